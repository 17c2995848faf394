#pragma once
// What a list of employees derives from the organisation's field layout
// (SYS_EMPLOYEE_FIELD_TABLE, read "SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE
// ORDER BY FIELD_ORDER"): the order and visibility of the list query's fields,
// the field descriptors handed to the query, the grid and the find dialog, the
// print fields offered to the templates, the sort choices, and the caption
// globals through which other windows learn the captions of the columns.
// The employee list, the structure chart and the purge preview all build
// their lists with these routines.

#include "Fun/QZFunTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

class TDataSet;

// The layout query's statement.
inline const QString kEmployeeLayoutSql =
    QStringLiteral("SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER");
// The field order used when the user makes no sort choice.
inline const QString kEmployeeDefaultOrder = QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME");

// The arrays a rebuild fills. FieldsData is required; a list left null is not written.
struct TEmployeeColumnSet {
    TFieldsDataArray* FieldsData = nullptr;
    TPrintFieldsArray* ListPrintFields = nullptr;     // list templates: "M", in both lists
    TPrintFieldsArray* RegisterPrintFields = nullptr; // the one-employee form: "M", master list only
    QStringList* SortCaptions = nullptr;
    QStringList* SortFieldNames = nullptr;
    // The descriptors that come before the layout's, in order (the employee
    // list: the department column).
    TFieldsDataArray LeadingEntries;
    // A hidden EMPLOYEE_PHOTO descriptor after EMPLOYEE_NOTE.
    bool PhotoEntry = false;
};

// The entry at `index` of a descriptor or print list, the list grown when a
// layout holds more rows than it was made for.
template <typename Array> typename Array::value_type& ColumnEntry(Array& array, int index) {
    if (index >= int(array.size()))
        array.resize(size_t(index) + 1);
    return array[size_t(index)];
}

// A descriptor of a column the program names itself, `alias` its table's alias.
TFieldsData ColumnDescriptor(const char* field, const char* label, int width, const char* kind,
                             const char* findKind, bool visible, bool required, const char* alias = "");

// The descriptor of the layout query's current row: its column, caption,
// display width, type letter and find kind, shown and not required, the sex
// column offering "男;女". The caption is kept in the caption globals
// (StoreColumnCaption).
TFieldsData LayoutRowDescriptor(const TDataSet& layout);

// The find dialog's entry right after EMPLOYEE_BIRTHDAY: not a field of the
// query; the window answers its pick with a condition on month and day.
TFieldsData BirthdayFindDescriptor(const char* alias = "");

// The bookkeeping descriptors that end a list: the creation and edit stamps
// (shown, their table's alias `stampAlias`), then the record id, the
// department id and the order number (hidden).
std::vector<TFieldsData> BookkeepingDescriptors(const char* stampAlias = "");

// The descriptor letter of a FIELD_TYPE: "String" "C", "Integer" and "Float"
// "N", "Date" "D"; anything else "C". Exact and case-sensitive.
void TypeLetterOfFieldType(const QString& fieldType, QString& letter);

// Keeps the caption of a column that has a caption global (the sixteen text
// columns, the number, the name and the identity card); others are ignored.
void StoreColumnCaption(const QString& column, const QString& caption);

// Declares the list query's fields, in the list's order, before it first
// opens: the table's columns, COMPANY_DEPT_NAME looked up by COMPANY_ID in
// `departments` (COMPANY_ID, COMPANY_NAME) after the identity card, and the
// empty calculated EMPLOYEE_RESUME and EMPLOYEE_NOTE at the end. The query
// then keeps that order, as arranged, across every reopen.
void DeclareEmployeeListFields(TDataSet& list, TDataSet* departments);

// Closes the list query and orders its fields by the layout rows: every field
// hidden but the first, the layout's columns from position 1 in row order,
// the department name right after the name, and the four bookkeeping fields
// shown. Which of them the grid shows is decided by the descriptors at the
// next opening.
void ArrangeGridFields(TDataSet& list, TDataSet& layout);

// Clears every array entry (the arrays keep their sizes), writes the leading
// descriptors and the department print entry, starts the sort lists with
// "排列序号", then builds the rest from the layout rows.
void InitColumnDescriptors(TDataSet& layout, const TEmployeeColumnSet& set);

// The part of the rebuild that reads the layout rows (or, when the layout is
// empty, writes the fixed fallback set).
void BuildColumnDescriptors(TDataSet& layout, const TEmployeeColumnSet& set);

// Drops the sort choices whose fields are not columns of the list query, so
// that only the program's own column names go behind " ORDER BY ".
void KeepSortChoicesOf(const TDataSet& list, QStringList& captions, QStringList& fieldNames);

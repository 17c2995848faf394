#pragma once
// What the two record list windows of a configurable record (the module's
// list and the per-employee list) share: their descriptors and print fields
// from the module's layout, the order of the list's fields, the mark of
// records not yet verified, the audit, the find's pick lists, the record
// editor's opening, the print chooser and the reset of saved grid columns.

#include "Fun/QZFunTypes.h"
#include "component/QZBaseFormUnit.h"
#include "platform/db/DataSet.h"

#include <QString>

#include <functional>
#include <utility>

struct TConfigRecordModule;
class TEditConfigRecordForm;
class TFindFormDialog;
class TSelectPrintTableForm;
struct TCellStyle;

namespace RecordListKit {

// The entry at `index`, the array grown to hold it.
template <typename Array> typename Array::value_type& entry(Array& array, int index) {
    if (index >= int(array.size()))
        array.resize(size_t(index) + 1);
    return array[size_t(index)];
}

inline TFieldsData descriptor(const QString& field, const QString& label, int width, const char* kind,
                              const char* findKind, const char* alias, bool visible) {
    TFieldsData d;
    d.FieldName = field;
    d.DisplayLabel = label;
    d.DisplayWidth = width;
    d.DataKind = QLatin1String(kind);
    d.FindKind = QLatin1String(findKind);
    d.TableAlias = QLatin1String(alias);
    d.Visible = visible;
    return d;
}

// A column of the current row as text; empty when the set has no such column.
inline QString text(const TDataSet& set, const char* column) {
    const TField* f = set.FindField(QLatin1String(column));
    return f ? f->AsString() : QString();
}

// The audit and bookkeeping columns every record carries, with their captions.
inline const std::pair<const char*, const char*> kBookkeeping[] = {
    {"VERIFY_NAME", "审核人员"}, {"VERIFY_DATE", "审核日期"}, {"CREATE_NAME", "建档人员"},
    {"CREATE_DATE", "建档日期"}, {"EDIT_NAME", "修改人员"},   {"EDIT_DATE", "修改日期"}};

// The status of a record not yet verified.
inline const QString kUnverified = QStringLiteral("未审核");
// The mark colour of records not yet verified in the lists.
const QColor& UnverifiedMark();

// The list's fields in the layout's order, only the layout's, the number and
// the bookkeeping columns shown; the list is closed first.
void ArrangeRecordFields(TDataSet& list, TDataSet& layout, const TConfigRecordModule& m);

// Every descriptor and print field emptied.
void ClearColumns(TFieldsDataArray& fields, std::initializer_list<TPrintFieldsArray*> prints);
// The status column ("状态"), first of the list's own.
TFieldsData StatusColumn();

// The descriptors of the layout's columns from `first` on, each with its
// print field through `print`, its caption kept global and its sort choice;
// a date-and-time column brings its hidden date, and `afterColumn` may add
// descriptors behind a column at `next`. The bookkeeping columns close the
// list. Nothing but the status print field when the layout is empty.
void BuildLayoutColumns(
    TDataSet& layout, const TConfigRecordModule& m, TFieldsDataArray& fields, int first,
    QStringList& sortCaptions, QStringList& sortFields,
    const std::function<void(const QString& field, const QString& caption)>& print,
    const std::function<void(const QString& field, const QString& caption, int& next)>& afterColumn = {});
// The list's order: the user's choice among the sort choices when none is
// chosen yet, a date-and-time column sorting by its date; the module's
// default while still none.
void ChooseRecordOrder(const TConfigRecordModule& m, const QStringList& captions, const QStringList& fields,
                       QString& orderBy);
// Keeps the caption of a column that has a caption global.
void StoreRecordColumnCaption(const TConfigRecordModule& m, const QString& column, const QString& caption);

// A record not yet verified shows in the mark colour.
void MarkUnverifiedCell(TField* field, TCellStyle& style, bool selected, const QWidget& grid);
// "审核": the current record's status chosen and, when changed, written.
void ChooseRecordStatus(QWidget* parent, TQZQuery& list);
// The find dialog's pick lists: the module's text columns.
void PickRecordFindValue(const TConfigRecordModule& m, QString& value, QString& id, const QString& fieldName);
// The find dialog of the module's records, captioned with its title.
void SetUpRecordFind(TFindFormDialog& dialog, const TConfigRecordModule& m);
// Before a delete: the stored documents of the current record, to go once it is gone.
void CollectRecordDocuments(TQZQuery& list, const TConfigRecordModule& m, QStringList& files);
// Refuses a list without records: "没有" + title + "记录,不能有" + title + "电子文档".
void RequireRecordForDocuments(TQZQuery& list, const TConfigRecordModule& m);
// Deletes every user's saved columns in `tables`; a failure leaves old widths only.
void DropSavedColumns(const QStringList& tables);

// How the record editor opens.
enum class TEditorMode { Add, Edit, Browse };
// The editor on `list` with the window's rights, layout and rules.
void PrepareRecordEditor(TEditConfigRecordForm& editor, TQZQuery& list, const TProgramRights& rights,
                         TDataSet* layout, TDataSet* depts, TCheckDataArray* rules, TEditorMode mode,
                         std::function<void()> deleteRecord);

// The print chooser of the list: templates of `kind` under `printIndex`,
// export to a workbook of `fields` with row numbers; it runs with the list's
// controls held.
void RunRecordPrint(TSelectPrintTableForm& chooser, TQZQuery& list, const TConfigRecordModule& m,
                    const QString& printIndex, int kind, const TPrintFieldsArray& fields);

} // namespace RecordListKit

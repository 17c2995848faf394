/*
 * Builds the employee register's column descriptors, its two print lists and its sort choices from
 * the field layout query, and arranges the list data set's fields to match. InitColumnDescriptors
 * clears every entry, restores the leading entries, the department print entry and the
 * order-number sort, then calls BuildColumnDescriptors. That function walks the layout rows, or
 * writes a fixed fallback set when the layout is closed or empty. While descriptors are made, the
 * captions of the ID, name, card and numbered text columns are stored in Shared().
 * ArrangeGridFields moves the fields that DeclareEmployeeListFields declares.
 */
#include "records/employee/EmployeeColumns.h"

#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "platform/Numbers.h"
#include "platform/db/DataSet.h"
#include "platform/db/Schema.h"

namespace {

const QString kYes = QStringLiteral("是");

TFieldsData descriptor(const char* field, const char* label, int width, const char* kind,
                       const char* findKind, bool visible, bool required) {
    return ColumnDescriptor(field, label, width, kind, findKind, visible, required);
}

// A null list is skipped, so a column set may carry only one of the two print lists. Every entry
// is bound to data set "M" and the master list, and only entries of the list print fields also go
// into the detail list.
void printEntry(TPrintFieldsArray* list, int index, const QString& field, const QString& caption,
                bool inDetailList) {
    if (!list)
        return;
    TPrintFields& p = ColumnEntry(*list, index);
    p.FieldName = field;
    p.Caption = caption;
    p.DataSetName = QStringLiteral("M");
    p.InMasterList = true;
    p.InDetailList = inDetailList;
}

// Writes an entry of both print lists.
void printEntries(const TEmployeeColumnSet& set, int index, const QString& field, const QString& caption) {
    printEntry(set.ListPrintFields, index, field, caption, true);
    printEntry(set.RegisterPrintFields, index, field, caption, false);
}

// Captions and field names are appended together, so index i of one matches index i of the other.
// Without both lists nothing is recorded.
void addSortChoice(const TEmployeeColumnSet& set, const QString& caption, const QString& fields) {
    if (set.SortCaptions && set.SortFieldNames) {
        *set.SortCaptions << caption;
        *set.SortFieldNames << fields;
    }
}

// A column that the layout query lacks reads as empty text instead of failing.
QString layoutColumnText(const TDataSet& layout, const char* column) {
    const TField* f = layout.FindField(QString::fromLatin1(column));
    return f ? f->AsString() : QString();
}

// The fixed set of an empty layout table.
void buildFallback(const TEmployeeColumnSet& set) {
    TFieldsDataArray& fields = *set.FieldsData;
    const TFieldsData rows[] = {
        descriptor("EMPLOYEE_TEXT_FIELD1", "性别", 6, "C", "DT", true, false),
        descriptor("EMPLOYEE_DATE_FIELD1", "出生日期", 10, "C", "D", true, false),
        descriptor("EMPLOYEE_TEXT_FIELD2", "身份证号", 20, "C", "T", true, false),
        descriptor("EMPLOYEE_TEXT_FIELD3", "文化水平", 20, "C", "DT", true, false),
        descriptor("EMPLOYEE_TEXT_FIELD4", "技术职称", 10, "C", "DT", true, false),
        descriptor("EMPLOYEE_TEXT_FIELD5", "工作职务", 10, "T", "DT", true, false),
        descriptor("EMPLOYEE_DATE_FIELD2", "任职日期", 10, "D", "D", true, false),
        descriptor("EMPLOYEE_TEXT_FIELD6", "联系电话", 10, "C", "DT", true, false),
        descriptor("EMPLOYEE_NUMBER_FIELD1", "养老保险", 10, "N", "T", true, false),
        descriptor("EMPLOYEE_NUMBER_FIELD2", "医疗保险", 10, "N", "T", true, false),
        descriptor("EMPLOYEE_TEXT_NOTE", "备注", 120, "C", "T", true, false),
        descriptor("CREATE_NAME", "建档人员", 0, "C", "T", true, false),
        descriptor("CREATE_DATE", "建档日期", 0, "D", "D", true, false),
        descriptor("EDIT_NAME", "修改人员", 0, "C", "T", true, false),
        descriptor("EDIT_DATE", "修改日期", 0, "D", "D", true, false),
        descriptor("EMPLOYEE_RECORD_ID", "纪录编号", 0, "C", "", false, true),
        descriptor("COMPANY_ID", "COMPANY_ID", 0, "C", "", false, true),
        descriptor("EMPLOYEE_ORDER_ID", "排列序号", 0, "N", "", false, true),
    };
    // Only the first eleven rows, up to EMPLOYEE_TEXT_NOTE, get print entries. They are numbered
    // from 1, which leaves index 0 for the department entry; the stamps and hidden keys are not
    // printed.
    constexpr int kPrinted = 11; // the columns up to the note
    // Descriptors start after the leading entries: with two leading entries, the first fallback
    // row lands at index 2.
    int d = int(set.LeadingEntries.size());
    int p = 1;
    for (const TFieldsData& row : rows) {
        TFieldsData& e = ColumnEntry(fields, d++);
        e = row;
        // Number columns get a sum footer.
        if (row.FieldName.startsWith(QLatin1String("EMPLOYEE_NUMBER_FIELD")))
            e.Footer = QStringLiteral("@Sum");
        if (p <= kPrinted) {
            printEntries(set, p, row.FieldName, row.DisplayLabel);
            ++p;
        }
        // Text-column captions go into Shared(), so the stored captions match the fallback labels.
        if (row.FieldName.startsWith(QLatin1String("EMPLOYEE_TEXT_FIELD")))
            StoreColumnCaption(row.FieldName, row.DisplayLabel);
    }
}

} // namespace

// Labels are read as UTF-8 so that the Chinese captions survive; names, kinds and aliases are read
// as Latin-1.
TFieldsData ColumnDescriptor(const char* field, const char* label, int width, const char* kind,
                             const char* findKind, bool visible, bool required, const char* alias) {
    TFieldsData d;
    d.FieldName = QString::fromLatin1(field);
    d.DisplayLabel = QString::fromUtf8(label);
    d.DisplayWidth = width;
    d.DataKind = QString::fromLatin1(kind);
    d.FindKind = QString::fromLatin1(findKind);
    d.TableAlias = QString::fromLatin1(alias);
    d.Visible = visible;
    d.Required = required;
    return d;
}

// Turns the current layout row into a visible, optional descriptor. The width text is parsed as a
// money amount and rounded half to even, so "10.5" gives 10 and "11.5" gives 12. EMPLOYEE_SEX gets
// the fixed value list 男;女.
TFieldsData LayoutRowDescriptor(const TDataSet& layout) {
    TFieldsData e;
    e.FieldName = layoutColumnText(layout, "FIELD_NAME");
    e.DisplayLabel = layoutColumnText(layout, "FIELD_DISPLAY_NAME");
    e.DisplayWidth = RoundHalfEven(ParseMoneyText(layoutColumnText(layout, "FIELD_DISPLAY_WIDTH")));
    TypeLetterOfFieldType(layoutColumnText(layout, "FIELD_TYPE"), e.DataKind);
    e.FindKind = layoutColumnText(layout, "FIELD_FIND_TYPE");
    e.Required = false;
    e.Visible = true;
    if (e.FieldName == QLatin1String("EMPLOYEE_SEX"))
        e.ValueList = QStringLiteral("男;女");
    StoreColumnCaption(e.FieldName, e.DisplayLabel);
    return e;
}

// A hidden date column for searching by birthday, which BuildColumnDescriptors places right after
// EMPLOYEE_BIRTHDAY.
TFieldsData BirthdayFindDescriptor(const char* alias) {
    return ColumnDescriptor("EMPLOYEE_BIRTHDAY_FIND", "员工生日", 0, "D", "BS", false, false, alias);
}

// The creation and edit stamps take stampAlias. The record id, company id and order id carry no
// alias and are required. The order id is visible with kind C here, whereas the fallback set has
// it hidden with kind N.
std::vector<TFieldsData> BookkeepingDescriptors(const char* stampAlias) {
    return {ColumnDescriptor("CREATE_NAME", "建档人员", 0, "C", "T", true, false, stampAlias),
            ColumnDescriptor("CREATE_DATE", "建档日期", 0, "D", "D", true, false, stampAlias),
            ColumnDescriptor("EDIT_NAME", "修改人员", 0, "C", "T", true, false, stampAlias),
            ColumnDescriptor("EDIT_DATE", "修改日期", 0, "D", "D", true, false, stampAlias),
            ColumnDescriptor("EMPLOYEE_RECORD_ID", "纪录编号", 0, "C", "", false, true),
            ColumnDescriptor("COMPANY_ID", "COMPANY_ID", 0, "C", "", false, true),
            ColumnDescriptor("EMPLOYEE_ORDER_ID", "排列序号", 0, "C", "", true, true)};
}

// Integer and Float both map to N; any other or empty type name gets C, the same as String.
void TypeLetterOfFieldType(const QString& fieldType, QString& letter) {
    if (fieldType == QLatin1String("String"))
        letter = QStringLiteral("C");
    else if (fieldType == QLatin1String("Integer") || fieldType == QLatin1String("Float"))
        letter = QStringLiteral("N");
    else if (fieldType == QLatin1String("Date"))
        letter = QStringLiteral("D");
    else
        letter = QStringLiteral("C");
}

// Captions are kept only for the ID, the name, the card number and the sixteen numbered text
// columns; any other column is ignored.
void StoreColumnCaption(const QString& column, const QString& caption) {
    TShared& s = Shared();
    if (column == QLatin1String("EMPLOYEE_ID")) {
        s.EmployeeIdCaption = caption;
    } else if (column == QLatin1String("EMPLOYEE_NAME")) {
        s.EmployeeNameCaption = caption;
    } else if (column == QLatin1String("EMPLOYEE_CARD_ID")) {
        s.EmployeeCardIdCaption = caption;
    } else if (column.startsWith(QLatin1String("EMPLOYEE_TEXT_FIELD"))) {
        bool ok = false;
        // For EMPLOYEE_TEXT_FIELD12 the digits are "12", and the caption goes into slot 12.
        const QString digits = column.mid(int(qstrlen("EMPLOYEE_TEXT_FIELD")));
        const int n = digits.toInt(&ok);
        // Exactly the sixteen names: no sign, blank or leading zero.
        if (ok && n >= 1 && n <= 16 && digits == QString::number(n))
            s.EmployeeTextFieldCaption[n] = caption;
    }
}

// Declares every schema column of QZ_EMPLOYEE_TABLE, then a 60-character lookup of the department
// name by COMPANY_ID in `departments`. The lookup is placed right after EMPLOYEE_CARD_ID when that
// column exists, followed by two calculated text fields. If the schema lacks the table, nothing is
// declared.
void DeclareEmployeeListFields(TDataSet& list, TDataSet* departments) {
    const TTableDef* table = TSchema::Program().Table(QStringLiteral("QZ_EMPLOYEE_TABLE"));
    if (!table)
        return;
    for (const TColumnDef& c : table->Columns)
        list.DeclareDataField(c.Name, c.DataType, c.Size);
    TField* dept =
        list.AddLookupField(QStringLiteral("COMPANY_DEPT_NAME"), ftString, 60, QStringLiteral("COMPANY_ID"),
                            departments, QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_NAME"));
    if (TField* card = list.FindField(QStringLiteral("EMPLOYEE_CARD_ID")))
        list.MoveField(dept, card->Index() + 1);
    list.AddCalculatedField(QStringLiteral("EMPLOYEE_RESUME"), ftString, 10);
    list.AddCalculatedField(QStringLiteral("EMPLOYEE_NOTE"), ftString, 10);
    list.KeepFieldOrder = true;
}

// Closes the list and hides every field after the first. It then moves each layout column found in
// the list to the next position, counting from 1. EMPLOYEE_NAME takes two positions, so the
// department name can fill the gap right after it.
void ArrangeGridFields(TDataSet& list, TDataSet& layout) {
    list.Close();
    for (int i = 1; i < list.FieldCount(); ++i)
        list.Fields(i)->SetVisible(false);
    int n = 0;
    int reserved = -1;
    if (layout.Active()) {
        layout.First();
        for (; !layout.Eof(); layout.Next()) {
            const QString name = layoutColumnText(layout, "FIELD_NAME");
            TField* f = list.FindField(name);
            if (!f)
                continue;
            list.MoveField(f, n + 1);
            // With the layout EMPLOYEE_ID, EMPLOYEE_NAME, X, the ID goes to 1 and the name to 2,
            // reserved becomes 3 and X goes to 4; the department then moves to 3.
            if (name == QLatin1String("EMPLOYEE_NAME")) {
                reserved = n + 2;
                n += 2;
            } else {
                n += 1;
            }
        }
    }
    if (reserved >= 0)
        if (TField* dept = list.FindField(QStringLiteral("COMPANY_DEPT_NAME")))
            list.MoveField(dept, reserved);
    // The four stamp fields are shown again, whatever the layout holds.
    for (const char* shown : {"CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
        if (TField* f = list.FindField(QString::fromLatin1(shown)))
            f->SetVisible(true);
}

// Every descriptor is reset and hidden, and every print entry cleared, before rebuilding. Without
// this, entries from an earlier, longer layout would linger past the new end.
void InitColumnDescriptors(TDataSet& layout, const TEmployeeColumnSet& set) {
    for (TFieldsData& d : *set.FieldsData) {
        d = TFieldsData{};
        d.Visible = false;
    }
    for (TPrintFieldsArray* list : {set.ListPrintFields, set.RegisterPrintFields})
        if (list)
            for (TPrintFields& p : *list)
                p = TPrintFields{};
    for (int i = 0; i < int(set.LeadingEntries.size()); ++i)
        ColumnEntry(*set.FieldsData, i) = set.LeadingEntries[size_t(i)];
    // Print entry 0 is always the department name, which is why the layout's print entries count
    // from 1.
    printEntries(set, 0, QStringLiteral("COMPANY_DEPT_NAME"), QStringLiteral("部门名称"));
    if (set.SortCaptions && set.SortFieldNames) {
        set.SortCaptions->clear();
        set.SortFieldNames->clear();
    }
    // The order-number sort, by order id and then employee id, always comes first.
    addSortChoice(set, QStringLiteral("排列序号"), QStringLiteral("EMPLOYEE_ORDER_ID,EMPLOYEE_ID"));
    BuildColumnDescriptors(layout, set);
}

void BuildColumnDescriptors(TDataSet& layout, const TEmployeeColumnSet& set) {
    // A closed or empty layout yields the fallback set instead.
    if (!layout.Active() || layout.IsEmpty()) {
        buildFallback(set);
        return;
    }
    TFieldsDataArray& fields = *set.FieldsData;
    int d = int(set.LeadingEntries.size());
    int p = 1;
    layout.First();
    for (; !layout.Eof(); layout.Next()) {
        TFieldsData& e = ColumnEntry(fields, d);
        e = LayoutRowDescriptor(layout);
        // Copies: the birthday's entry may grow the list under `e`.
        const QString name = e.FieldName;
        const QString caption = e.DisplayLabel;
        if (layoutColumnText(layout, "FIELD_ORDER_TYPE") == kYes)
            addSortChoice(set, caption, name);
        // Numeric columns get a sum footer. The ID column shows the total label instead, and the
        // name column the row count.
        e.Footer = e.DataKind == QLatin1String("N") ? QStringLiteral("@Sum") : QString();
        if (name == QLatin1String("EMPLOYEE_ID"))
            e.Footer = QStringLiteral("合计:");
        else if (name == QLatin1String("EMPLOYEE_NAME"))
            e.Footer = QStringLiteral("@Count");
        // EMPLOYEE_BIRTHDAY takes two descriptor slots, its own and the hidden birthday find
        // column, but only one print entry. From that row on, d runs one ahead of the print index.
        if (name == QLatin1String("EMPLOYEE_BIRTHDAY")) {
            ColumnEntry(fields, d + 1) = BirthdayFindDescriptor();
            d += 2;
        } else {
            d += 1;
        }
        printEntries(set, p, name, caption);
        ++p;
    }

    // After the layout rows come the resume and the note, then the photo only when the set asks
    // for it, then the bookkeeping columns with their default alias.
    std::vector<TFieldsData> tail = {descriptor("EMPLOYEE_RESUME", "员工简历", 0, "C", "", false, false),
                                     descriptor("EMPLOYEE_NOTE", "员工附注", 0, "C", "", false, false)};
    if (set.PhotoEntry)
        tail.push_back(descriptor("EMPLOYEE_PHOTO", "员工照片", 0, "C", "", false, false));
    for (const TFieldsData& row : BookkeepingDescriptors())
        tail.push_back(row);
    for (const TFieldsData& row : tail)
        ColumnEntry(fields, d++) = row;

    // Only the register print list gets the resume and the note, at p and p+1.
    if (set.RegisterPrintFields) {
        printEntry(set.RegisterPrintFields, p, QStringLiteral("EMPLOYEE_RESUME"), QStringLiteral("员工简历"),
                   false);
        printEntry(set.RegisterPrintFields, p + 1, QStringLiteral("EMPLOYEE_NOTE"),
                   QStringLiteral("员工附注"), false);
    }
    int q = p + 2; // the list's two entries after the layout stay unused
    // With five layout rows, p ends at 6, so the list's four stamps take entries 8 through 11.
    for (const auto& [field, caption] :
         {std::pair{"CREATE_NAME", "建档人员"}, std::pair{"CREATE_DATE", "建档日期"},
          std::pair{"EDIT_NAME", "修改人员"}, std::pair{"EDIT_DATE", "修改日期"}})
        printEntry(set.ListPrintFields, q++, QString::fromLatin1(field), QString::fromUtf8(caption), true);
}

// Walks backwards so that removals do not shift indexes still to be visited. A choice stays only
// when it is non-empty and every comma-separated name is a non-calculated field of the list;
// "EMPLOYEE_ORDER_ID,EMPLOYEE_ID" needs both fields. A caption at the same index is removed with
// its choice when it exists.
void KeepSortChoicesOf(const TDataSet& list, QStringList& captions, QStringList& fieldNames) {
    for (qsizetype i = fieldNames.size() - 1; i >= 0; --i) {
        bool known = !fieldNames[i].isEmpty();
        for (const QString& name : fieldNames[i].split(QLatin1Char(',')))
            known = known && list.FindField(name) && !list.FindField(name)->IsCalculated();
        if (!known) {
            fieldNames.removeAt(i);
            if (i < captions.size())
                captions.removeAt(i);
        }
    }
}

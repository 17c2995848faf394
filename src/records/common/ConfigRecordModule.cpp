/*
 * Implements the parameter table's derived names and the helpers that record windows share:
 * building a record query's insert, edit and check rules, declaring its fields in a fixed order,
 * filling the date-and-time pseudo-columns, rewriting sort clauses, stamping a new record's event,
 * and deleting a record with its stored documents. Every column name comes from ColumnPrefix plus
 * a pool name and a number, so each helper serves any instance. RunRecordDelete expects the
 * window's before-delete step, run inside deleteRow, to fill the collected list through
 * RecordDocumentIds.
 */
#include "records/common/ConfigRecordModule.h"

#include "records/employee/AttachmentFormUnit.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"

namespace {

// Packs one insert rule; width and prefix default to 0 and empty, and only the record-id and
// number rules in RecordInsertRules pass them.
TInsertData insertRule(const QString& field, const char* rule, const QString& value = QString(),
                       int width = 0, const QString& prefix = QString()) {
    TInsertData d;
    d.FieldName = field;
    d.Rule = QLatin1String(rule);
    d.Value = value;
    d.Width = width;
    d.Prefix = prefix;
    return d;
}

// A missing or null field gives empty text; otherwise the first ten characters are parsed as an
// ISO date and written again as yyyy-MM-dd, and text that does not parse is returned whole.
QString dateText(const TField* f) {
    if (!f || f->IsNull())
        return QString();
    const QString text = f->AsString();
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : text;
}

} // namespace

// With prefix "TIME_CARD_" and n 3 this gives TIME_CARD_TEXT_FIELD3; n is not checked against
// TextColumns.
QString TConfigRecordModule::TextColumn(int n) const {
    return ColumnPrefix + QStringLiteral("TEXT_FIELD") + QString::number(n);
}

QString TConfigRecordModule::DateColumn(int n) const {
    return ColumnPrefix + QStringLiteral("DATE_FIELD") + QString::number(n);
}

QString TConfigRecordModule::NumberColumnName(int n) const {
    return ColumnPrefix + QStringLiteral("NUMBER_FIELD") + QString::number(n);
}

QString TConfigRecordModule::NoteColumn() const {
    return ColumnPrefix + QStringLiteral("TEXT_NOTE");
}

// With prefix "TIME_CARD_" and n 2 this gives QZ_TIME_CARD_TEXT_FIELD2_TABLE.
QString TConfigRecordModule::PickListTable(int n) const {
    return QStringLiteral("QZ_") + TextColumn(n) + QStringLiteral("_TABLE");
}

int TConfigRecordModule::TextColumnNumber(const QString& column) const {
    // Numbering starts at 1, so 0 can mean that the column is not in the text pool.
    for (int n = 1; n <= TextColumns; ++n)
        if (column == TextColumn(n))
            return n;
    return 0;
}

// The pointer points into DateTimePairs and stays valid only while that vector is unchanged.
const TRecordDateTimePair* TConfigRecordModule::PairOf(const QString& column) const {
    for (const TRecordDateTimePair& p : DateTimePairs)
        if (p.Column == column)
            return &p;
    return nullptr;
}

QString TConfigRecordModule::LayoutSql() const {
    return QStringLiteral("SELECT * FROM ") + LayoutTable + QStringLiteral(" ORDER BY FIELD_ORDER");
}

QString TConfigRecordModule::TitleText() const {
    // Title is a member pointer into the shared logon state, so each call reads the current value;
    // when it is null the result is empty.
    return Title ? Shared().*Title : QString();
}

QString TConfigRecordModule::ListPrintIndex() const {
    return ListPrintKey.isEmpty() ? ListFormName : ListPrintKey;
}

QString TConfigRecordModule::PerEmployeePrintIndex() const {
    return PerEmployeePrintKey.isEmpty() ? PerEmployeeFormName : PerEmployeePrintKey;
}

QStringList TConfigRecordModule::ListResetTables() const {
    // When no tables are configured, the per-employee grid table is emptied first, then the list
    // grid table.
    return ListLayoutResetTables.isEmpty() ? QStringList{PerEmployeeGridTable, ListGridTable}
                                           : ListLayoutResetTables;
}

// ---------------------------------------------------------------- rules

TInsertDataArray RecordInsertRules(const TConfigRecordModule& m, const QString& idPrefix, bool autoNumber,
                                   const QString& userName, const QString& today) {
    // The record id is 12 wide and starts with idPrefix, so every rule array has four entries, or
    // five when autoNumber adds the 10-wide number rule.
    TInsertDataArray rules{insertRule(m.RecordIdColumn, "T", QString(), 12, idPrefix),
                           insertRule(QStringLiteral("CREATE_NAME"), "A", userName),
                           insertRule(QStringLiteral("CREATE_DATE"), "A", today),
                           insertRule(QStringLiteral("STATUS"), "A", QStringLiteral("未审核"))};
    if (autoNumber)
        rules.push_back(insertRule(m.NumberColumn, "Y", QString(), 10));
    return rules;
}

TEditDataArray RecordEditRules(const QString& userName, const QString& today) {
    return {{QStringLiteral("EDIT_NAME"), QString(), userName},
            {QStringLiteral("EDIT_DATE"), QString(), today}};
}

TCheckDataArray RecordCheckRules(const TConfigRecordModule& m, bool autoNumber) {
    // The three slots are filled by the enum indexes, so a caller can reach a rule by
    // RecordCheckNumber, RecordCheckEmployee or RecordCheckRecordId.
    TCheckDataArray rules(3);
    TCheckData& number = rules[RecordCheckNumber];
    number.Fields[0] = {m.NumberColumn, m.NumberColumn, {}, {}, QStringLiteral("C")};
    number.SqlPrefix = QStringLiteral("SELECT ") + m.NumberColumn + QStringLiteral(" FROM ") + m.RecordTable +
                       QStringLiteral(" WHERE ");
    number.KeyField = m.NumberColumn;
    number.MustBeUnique = true;
    number.Message = m.DuplicateNumberText;
    // The number rule runs on every save only when the numbering option is on and the instance
    // sets NumberCheckAlwaysWhenNumbered.
    number.CheckAlways = autoNumber && m.NumberCheckAlwaysWhenNumbered;

    TCheckData& employee = rules[RecordCheckEmployee];
    employee.Fields[0] = {
        QStringLiteral("EMPLOYEE_ID"), QStringLiteral("EMPLOYEE_ID"), {}, {}, QStringLiteral("C")};
    employee.Fields[1] = {
        QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("EMPLOYEE_NAME"), {}, {}, QStringLiteral("C")};
    // The employee rule matches both EMPLOYEE_ID and EMPLOYEE_NAME against the employee table and
    // names EMPLOYEE_RECORD_ID as its fill field.
    employee.SqlPrefix = QStringLiteral("SELECT EMPLOYEE_RECORD_ID FROM QZ_EMPLOYEE_TABLE WHERE ");
    employee.KeyField = QStringLiteral("EMPLOYEE_ID");
    employee.FillFields = QStringLiteral("EMPLOYEE_RECORD_ID");
    employee.Message = QStringLiteral("没有该员工编号和员工名称的员工资料,错误的员工编号或员工名称");

    TCheckData& id = rules[RecordCheckRecordId];
    id.Fields[0] = {m.RecordIdColumn, m.RecordIdColumn, {}, {}, QStringLiteral("C")};
    id.SqlPrefix = QStringLiteral("SELECT ") + m.RecordIdColumn + QStringLiteral(" FROM ") + m.RecordTable +
                   QStringLiteral(" WHERE ");
    id.KeyField = m.RecordIdColumn;
    id.MustBeUnique = true;
    id.CheckAlways = m.RecordIdCheckAlways;
    id.Message = QStringLiteral("纪录编号重复");
    return rules;
}

// ---------------------------------------------------------------- record queries

void DeclareRecordListFields(TDataSet& list, const TConfigRecordModule& m, TDataSet* departments,
                             int deptNameWidth) {
    const TTableDef* table = TSchema::Program().Table(m.RecordTable);
    const TTableDef* employees = TSchema::Program().Table(QStringLiteral("QZ_EMPLOYEE_TABLE"));
    // If either table is absent from the program schema, no field is declared.
    if (!table || !employees)
        return;
    auto declare = [&](const TTableDef* def, const QString& name) {
        for (const TColumnDef& c : def->Columns)
            if (c.Name == name)
                list.DeclareDataField(c.Name, c.DataType, c.Size);
    };
    // STATUS is declared first and skipped in the loop below, so it appears exactly once.
    declare(table, QStringLiteral("STATUS"));
    for (const TColumnDef& c : table->Columns) {
        if (c.Name == QLatin1String("STATUS"))
            continue;
        list.DeclareDataField(c.Name, c.DataType, c.Size);
        // Each pseudo-column is added straight after its time column, which gives the order the
        // grid shows.
        for (const TRecordDateTimePair& p : m.DateTimePairs)
            if (p.TimeColumn == c.Name)
                list.AddCalculatedField(p.Column, ftString, 18);
    }
    for (const char* name : {"COMPANY_ID", "EMPLOYEE_ID", "EMPLOYEE_NAME"})
        declare(employees, QLatin1String(name));
    list.AddLookupField(QStringLiteral("COMPANY_DEPT_NAME"), ftString, deptNameWidth,
                        QStringLiteral("COMPANY_ID"), departments, QStringLiteral("COMPANY_ID"),
                        QStringLiteral("COMPANY_NAME"));
    list.KeepFieldOrder = true;
}

// Pairs whose pseudo-column is absent from the record are skipped. With separator " ", a null date
// and time "08:30" give " 08:30".
void CalcDateTimeColumns(TDataSet& record, const TConfigRecordModule& m, const QString& separator) {
    for (const TRecordDateTimePair& p : m.DateTimePairs) {
        TField* target = record.FindField(p.Column);
        if (!target)
            continue;
        const TField* time = record.FindField(p.TimeColumn);
        target->SetAsString(dateText(record.FindField(p.DateColumn)) + separator +
                            (time ? time->AsString() : QString()));
    }
}

// The pseudo-column is a calculated field, so sorting uses its date column. For example, " ORDER
// BY A.TIME_CARD_DATE_TIME" becomes " ORDER BY A.TIME_CARD_DATE".
QString SortByDateColumns(const TConfigRecordModule& m, QString orderBy) {
    for (const TRecordDateTimePair& p : m.DateTimePairs) {
        const int at = orderBy.indexOf(p.Column);
        if (at >= 0)
            orderBy.replace(at, p.Column.size(), p.DateColumn);
    }
    return orderBy;
}

void StampNewRecordEvent(TDataSet& record, const TConfigRecordModule& m) {
    if (m.DateTimePairs.empty())
        return;
    // Only the first pair is stamped; later pairs keep whatever the insert gave them.
    const TRecordDateTimePair& event = m.DateTimePairs.front();
    record.FieldByName(event.DateColumn)->SetAsString(Shared().TodayText);
    record.FieldByName(event.TimeColumn)->SetAsString(Shared().NowTimeText);
}

QStringList RecordDocumentIds(const TConfigRecordModule& m, const QString& recordId) {
    // The record id is quoted into the WHERE clause on RecordIdColumn.
    return StoredAttachmentIds(QStringLiteral("SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM ") +
                               m.DocumentTable + QStringLiteral(" WHERE ") + m.RecordIdColumn +
                               QStringLiteral(" = ") + QuotedStr(recordId));
}

void RunRecordDelete(TDataSet& query, QStringList& collected, const std::function<void()>& deleteRow) {
    collected.clear();
    // An inactive query counts as 0 rows, and a count can never fall below that, so such a delete
    // removes no files.
    const int rows = query.Active() ? query.RecordCount() : 0;
    // The guard empties the collected ids on every exit, including when deleteRow throws, so no
    // ids carry over into a later delete.
    struct TForget {
        QStringList& Ids;
        ~TForget() { Ids.clear(); }
    } forget{collected};
    deleteRow();
    // Only a record really deleted loses its files.
    if (query.Active() && query.RecordCount() < rows)
        RemoveAttachmentFiles(collected);
}

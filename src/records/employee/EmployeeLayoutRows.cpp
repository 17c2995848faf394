/*
 * Keeps the default layout as a static table of text rows and writes it into an empty layout
 * query. EmployeeLayoutValue maps a column index to the row member at the same place in
 * EmployeeLayoutColumns, so SeedLayoutRows walks the columns by index and gets the column name and
 * its value together. OpenSeededLayout reopens the query and, only when the table is empty, runs
 * SeedLayoutRows inside a transaction on the program database. On failure it reopens the query
 * before rethrowing.
 */
#include "records/employee/EmployeeLayoutRows.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"

const std::array<TEmployeeLayoutRow, kDefaultEmployeeLayoutRowCount>& DefaultEmployeeLayoutRows() {
    // A function-local static is built on the first call and returned by reference, so every
    // caller shares one array.
    static const std::array<TEmployeeLayoutRow, kDefaultEmployeeLayoutRowCount> rows{{
        {"1", "EMPLOYEE_ID", "员工编号", "String", "T", "13", "10", "是"},
        {"2", "EMPLOYEE_NAME", "员工姓名", "String", "T", "20", "10", "是"},
        {"3", "EMPLOYEE_SEX", "性别", "String", "B", "50", "4", ""},
        // The birthday is typed "String"; its find kind "D" still makes it a date.
        {"4", "EMPLOYEE_BIRTHDAY", "出生日期", "String", "D", "0", "10", "是"},
        {"5", "EMPLOYEE_CARD_ID", "身份证号", "String", "T", "50", "20", ""},
        {"6", "EMPLOYEE_TEXT_FIELD1", "籍贯", "String", "DT", "50", "20", ""},
        {"7", "EMPLOYEE_TEXT_FIELD2", "民族", "String", "DT", "50", "20", ""},
        {"8", "EMPLOYEE_TEXT_FIELD3", "文化水平", "String", "DT", "50", "20", ""},
        {"9", "EMPLOYEE_TEXT_FIELD4", "技术职称", "String", "DT", "50", "20", ""},
        {"10", "EMPLOYEE_TEXT_FIELD5", "工作职务", "String", "DT", "50", "20", ""},
        {"11", "EMPLOYEE_DATE_FIELD1", "进单位日期", "Date", "D", "0", "10", "是"},
        {"12", "EMPLOYEE_TEXT_FIELD6", "是否签合同", "String", "DT", "50", "20", ""},
        {"13", "EMPLOYEE_DATE_FIELD2", "合同起日", "Date", "D", "0", "10", "是"},
        {"14", "EMPLOYEE_DATE_FIELD3", "合同止日", "Date", "D", "0", "10", "是"},
        // EMPLOYEE_TEXT_FIELD7 is left free by the default layout.
        {"15", "EMPLOYEE_TEXT_FIELD8", "联系电话", "String", "T", "50", "20", ""},
        {"16", "EMPLOYEE_NUMBER_FIELD1", "养老保险", "Float", "T", "0", "10", "是"},
        {"17", "EMPLOYEE_NUMBER_FIELD2", "医疗保险", "Float", "T", "0", "10", "是"},
        {"18", "EMPLOYEE_NUMBER_FIELD3", "基本工资", "Float", "T", "0", "10", "是"},
        {"19", "EMPLOYEE_NUMBER_FIELD4", "职务津贴", "Float", "T", "0", "10", "是"},
        {"37", "EMPLOYEE_TEXT_NOTE", "备注", "String", "T", "160", "80", ""},
    }};
    return rows;
}

const std::array<const char*, 8>& EmployeeLayoutColumns() {
    static const std::array<const char*, 8> columns{
        "FIELD_ORDER",     "FIELD_NAME",  "FIELD_DISPLAY_NAME",  "FIELD_TYPE",
        "FIELD_FIND_TYPE", "FIELD_WIDTH", "FIELD_DISPLAY_WIDTH", "FIELD_ORDER_TYPE"};
    return columns;
}

QString EmployeeLayoutValue(const TEmployeeLayoutRow& row, int column) {
    // The order here must match EmployeeLayoutColumns, because SeedLayoutRows uses one index c for
    // both the column name and this value.
    const char* const values[8] = {row.FieldOrder,        row.FieldName,     row.FieldDisplayName,
                                   row.FieldType,         row.FieldFindType, row.FieldWidth,
                                   row.FieldDisplayWidth, row.FieldOrderType};
    // An index outside 0..7 gives an empty QString, which SeedLayoutRows skips. UTF-8 decoding
    // carries the non-ASCII captions.
    return column >= 0 && column < 8 ? QString::fromUtf8(values[column]) : QString();
}

void SeedLayoutRows(TDataSet& layout, std::span<const TEmployeeLayoutRow> rows) {
    // A table holding any row is left as it is, even when its rows differ from the defaults.
    if (!layout.IsEmpty())
        return;
    try {
        const auto& columns = EmployeeLayoutColumns();
        for (const TEmployeeLayoutRow& row : rows) {
            layout.Append();
            for (int c = 0; c < int(columns.size()); ++c) {
                const QString value = EmployeeLayoutValue(row, c);
                // An empty text leaves the column as Append made it. For example, the sex row's
                // empty FIELD_ORDER_TYPE is never written.
                if (!value.isEmpty())
                    layout.FieldByName(QString::fromLatin1(columns[c]))->SetAsString(value);
            }
            layout.Post();
        }
    } catch (...) {
        // An exception from FieldByName, SetAsString or Post arrives with the current row half
        // filled. Cancelling it takes the query out of insert or edit state, and the rethrow lets
        // the caller's transaction fail.
        if (layout.State() == dsInsert || layout.State() == dsEdit)
            layout.Cancel();
        throw;
    }
}

void SeedDefaultEmployeeLayout(TDataSet& layout) {
    SeedLayoutRows(layout, DefaultEmployeeLayoutRows());
}

void OpenSeededLayout(TDataSet& layout, std::span<const TEmployeeLayoutRow> rows) {
    // Close before Open makes the query read the table afresh, even when it was already open.
    layout.Close();
    layout.Open();
    if (!layout.IsEmpty())
        return;
    // The database is looked up by name on each call. A missing one throws before anything is
    // written.
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: ") + kProgramDatabaseName);
    try {
        TTransaction transaction(*db);
        SeedLayoutRows(layout, rows);
        // Commit is reached only after every row has posted. Any exception skips it and goes to
        // the handler below.
        transaction.Commit();
    } catch (...) {
        // Reopening makes the query show the table as stored, not the rows posted before the
        // failure.
        layout.Close();
        layout.Open();
        throw;
    }
}

void OpenSeededEmployeeLayout(TDataSet& layout) {
    OpenSeededLayout(layout, DefaultEmployeeLayoutRows());
}

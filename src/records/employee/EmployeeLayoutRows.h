#pragma once
// The employee register's default field layout: the rows written into
// SYS_EMPLOYEE_FIELD_TABLE when a window finds the table empty. The employee
// list, the chart, attendance, rewards and the intake windows all seed from
// this one table, so every window starts from the same layout.

#include <QString>

#include <array>
#include <span>

// One layout row, every value as the text written into its column; an empty
// text leaves the column empty.
struct TEmployeeLayoutRow {
    const char* FieldOrder;        // FIELD_ORDER: the editor slot and the row order
    const char* FieldName;         // FIELD_NAME: the physical column
    const char* FieldDisplayName;  // FIELD_DISPLAY_NAME: the caption
    const char* FieldType;         // FIELD_TYPE: "String", "Integer", "Float" or "Date"
    const char* FieldFindType;     // FIELD_FIND_TYPE: "T", "DT", "D" or "B"
    const char* FieldWidth;        // FIELD_WIDTH: the editor's input width
    const char* FieldDisplayWidth; // FIELD_DISPLAY_WIDTH: the list's width in characters
    const char* FieldOrderType;    // FIELD_ORDER_TYPE: "是" when the list may sort by it
};

constexpr int kDefaultEmployeeLayoutRowCount = 20;

// The twenty default rows in the order they are written.
const std::array<TEmployeeLayoutRow, kDefaultEmployeeLayoutRowCount>& DefaultEmployeeLayoutRows();

// The eight layout columns in the order of TEmployeeLayoutRow's members.
const std::array<const char*, 8>& EmployeeLayoutColumns();

// The text of column `column` (0..7, as EmployeeLayoutColumns) of a row.
QString EmployeeLayoutValue(const TEmployeeLayoutRow& row, int column);

class TDataSet;

// Appends `rows` to an open, empty layout query and posts each (an empty text
// of a row leaves its column empty); the caller wraps the writes in its
// transaction. Does nothing when the query holds a row. Whatever happens the
// query is left out of insert or edit state.
void SeedLayoutRows(TDataSet& layout, std::span<const TEmployeeLayoutRow> rows);
// The same with the twenty default rows.
void SeedDefaultEmployeeLayout(TDataSet& layout);

// Opens (or reopens) a window's layout query on the program's database and,
// when its table is empty, writes `rows` in one transaction: all or none.
// After a failure the query shows the table as it is (empty) and the error
// travels on, so the next opening seeds again. A table holding any row is
// left alone. The employee layout and the layouts of the configurable records
// (attendance, rewards) all open this way.
void OpenSeededLayout(TDataSet& layout, std::span<const TEmployeeLayoutRow> rows);
// The same with the twenty default rows.
void OpenSeededEmployeeLayout(TDataSet& layout);

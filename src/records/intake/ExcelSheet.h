#pragma once
// The first worksheet of an Excel 97-2003 workbook, read with FreeXL: the
// header row names the columns, the rows below it are the data, every cell
// as text. Text stays as it is, numbers are written as plain decimals (no
// exponent), dates as "yyyy-mm-dd", date-times with the time of day after a
// blank, times as "hh:mm:ss". A blank header cell names its column "F" and
// its number (from 1).

#include <QList>
#include <QString>
#include <QStringList>

class TExcelSheet {
public:
    // Reads the whole first worksheet. On failure the sheet is left empty,
    // false is returned and Reason says why: "不是Excel 97-2003文件" when the
    // file is no compound document, otherwise "文件不完整或已损坏" (the
    // file could not be opened or not read to its end).
    bool Load(const QString& path);
    void Clear();

    bool IsOpen() const { return m_open; }
    QString Reason;
    // The header names in the sheet's order.
    QStringList ColumnNames;
    // The data rows, each with one text per column.
    QList<QStringList> Rows;
    int RowCount() const { return int(Rows.size()); }
    int ColumnCount() const { return int(ColumnNames.size()); }

    // The text of a number as the sheet gives it: the shortest plain decimal
    // that reads back as the same value.
    static QString NumberText(double value);

private:
    bool m_open = false;
};

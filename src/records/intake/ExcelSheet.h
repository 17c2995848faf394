#pragma once
// The first worksheet of an Excel 97-2003 workbook as a table: the sheet's
// used range (from its first non-empty row and column to its last) is read,
// its first row names the columns and the rows below it are the data, every
// cell as the text the sheet shows (see platform/XlsReader.h: formula cells
// give their stored result, dates come as "yyyy-mm-dd"). A blank header cell
// names its column "F" and its number within the range (from 1).

#include <QList>
#include <QString>
#include <QStringList>

class TExcelSheet {
public:
    // Reads the whole first worksheet. On failure the sheet is left empty,
    // false is returned and Reason says why: "不是Excel 97-2003文件" when the
    // file is no compound document or holds no workbook, otherwise
    // "文件不完整或已损坏" (the file could not be opened or not read whole).
    bool Load(const QString& path);
    void Clear();

    bool IsOpen() const { return m_open; }
    QString Reason;
    // The header names in the sheet's order.
    QStringList ColumnNames;
    // The data rows. A row holds its cells up to its last stored one and may
    // be shorter than ColumnNames: the cells past its end are empty.
    QList<QStringList> Rows;
    int RowCount() const { return int(Rows.size()); }
    int ColumnCount() const { return int(ColumnNames.size()); }
    QString Cell(int row, int column) const { return Rows.value(row).value(column); }
    // The sheet's own number (from 1) of the header row.
    int HeaderRow = 1;

    // The text of a number as the sheet shows it: at most 15 significant
    // digits as a plain decimal (XlsNumberText).
    static QString NumberText(double value);

private:
    bool m_open = false;
};

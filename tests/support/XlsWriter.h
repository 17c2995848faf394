#pragma once
// A small writer of Excel 97-2003 workbooks for test fixtures: one worksheet
// in a BIFF8 workbook stream inside a compound document, as the published
// layouts of both describe them. Cells: a QString becomes a shared string
// (SST + LABELSST), an int an RK number, a double a NUMBER, a QDate a NUMBER
// under a "yyyy-mm-dd" format, a QDateTime a NUMBER under a date-time format;
// an invalid QVariant leaves the cell out.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

using TXlsRows = QList<QVariantList>;

// The bytes of a workbook whose first sheet holds `rows` from its first row.
QByteArray BuildXls(const TXlsRows& rows);
// Writes BuildXls(rows) to `path`; false when the file cannot be written.
bool WriteXls(const QString& path, const TXlsRows& rows);

#pragma once
// A small writer of Excel 97-2003 workbooks for test fixtures: one worksheet
// in a BIFF8 workbook stream inside a compound document, as the published
// layouts of both describe them. Cells: a QString becomes a shared string
// (SST + LABELSST), an int an RK number, a double a NUMBER, a QDate a NUMBER
// under a "yyyy-mm-dd" format, a QDateTime a NUMBER under a date-time format,
// a bool a BOOLERR boolean, a TXlsFormula a FORMULA with its stored result;
// an invalid QVariant leaves the cell out.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

using TXlsRows = QList<QVariantList>;

// A formula cell. Its result: a QString (text, in a STRING record after the
// formula; an empty one is stored as an empty-text result), an int or double
// (a number), a QDate (a number under the date format), a bool; an invalid
// QVariant stores the error value `Error` (0x07 is #DIV/0!).
struct TXlsFormula {
    QVariant Result;
    quint8 Error = 0x07;
};
Q_DECLARE_METATYPE(TXlsFormula)
inline QVariant XlsFormula(const QVariant& result) {
    return QVariant::fromValue(TXlsFormula{result});
}

struct TXlsLayout {
    // A workbook stream under 4096 bytes is kept in the compound document's
    // mini stream, as office suites store small streams, instead of being
    // padded to a regular stream.
    bool MiniStream = false;
    // An Excel 5.0/95 workbook: a "Book" stream, BIFF5 records, text in code
    // page 936 in LABEL records (no shared strings).
    bool Biff5 = false;
};

// The bytes of a workbook whose first sheet holds `rows` from its first row.
QByteArray BuildXls(const TXlsRows& rows, const TXlsLayout& layout = {});
// Writes BuildXls(rows) to `path`; false when the file cannot be written.
bool WriteXls(const QString& path, const TXlsRows& rows, const TXlsLayout& layout = {});

// The two layers apart, for fixtures that damage one of them: the workbook
// stream (BIFF records), and a compound document around any stream (named as
// the layout's workbook stream); `streamAt` receives the file offset of the
// stream's first byte, as its sectors lie in a row.
QByteArray XlsWorkbookStream(const TXlsRows& rows, const TXlsLayout& layout = {});
QByteArray XlsCompoundFile(const QByteArray& stream, const TXlsLayout& layout = {}, int* streamAt = nullptr);
// Where each record of a workbook stream begins.
QList<int> XlsRecordStarts(const QByteArray& stream);

#pragma once
// Reads the cells of the first worksheet of an Excel 97-2003 workbook (BIFF8,
// and the Excel 5.0/95 BIFF5 that the same files may hold) out of its compound
// document. The file comes from outside and is not trusted: every length,
// count, index and offset is checked against the bytes before it is used,
// every sector chain is bounded by the file's size and may not visit a sector
// twice, and a file that breaks a rule is refused whole.
//
// Every cell comes as the text the sheet shows for it: text as it is, a
// number as a plain decimal of at most 15 significant digits (XlsNumberText),
// a number under a date or time format as "yyyy-mm-dd" with " hh:mm:ss"
// after it when it holds a time of day (a time format under one day gives
// "hh:mm:ss" alone), a boolean as "TRUE" or "FALSE". A formula cell gives
// its stored result the same way, its type taken from the result; an error
// value (a cell or a result such as #DIV/0!) gives an empty text.

#include <QByteArray>
#include <QList>
#include <QString>

struct TXlsCell {
    int Row = 0;    // from 0
    int Column = 0; // from 0, below 256
    QString Text;
};

enum class TXlsResult {
    Ok,
    NotAWorkbook, // no compound document, or one without a workbook stream
    Damaged,      // the file breaks the format somewhere, is cut short or is encrypted
};

// Reads the first worksheet of `file`. On Ok, `cells` holds the cells in the
// order the sheet stores them (a later cell at the same place replaces an
// earlier one); otherwise it is empty.
TXlsResult ReadXlsFirstSheet(const QByteArray& file, QList<TXlsCell>& cells);

// The text of a number as the sheet shows it: the value rounded to 15
// significant digits (the precision a spreadsheet keeps and shows), written
// as a plain decimal without exponent and without trailing zeros after the
// point. The places of a large number past its fifteenth digit are zeros
// (110101199003071008 gives "110101199003071000", 0.1 + 0.2 gives "0.3");
// empty for a value that is no finite number.
QString XlsNumberText(double value);

#pragma once
// SQL text helpers: the one quoting function for values, the one writer of date
// literals, and the translator from the program's SQL dialect to SQLite's.

#include <QDate>
#include <QString>

// The text as an SQL string literal: apostrophes doubled, enclosed in apostrophes.
QString QuotedStr(const QString& text);

// The one way a date reaches SQL text: an ISO literal 'YYYY-MM-DD'.
QString SqlDateLiteral(const QDate& date);
// The same from a date text "YYYY-MM-DD" or "YYYY/MM/DD"; throws EConvertError
// ("... is not a valid date") when the text is no date.
QString SqlDateLiteral(const QString& dateText);

// Rewrites the constructs of the program's dialect that SQLite lacks:
//   SUBSTRING(x FROM a FOR b)  ->  SUBSTR(x, a, b)
//   EXTRACT(YEAR|MONTH|DAY|HOUR|MINUTE|SECOND FROM x)  ->  CAST(strftime(..., x) AS INTEGER)
// and gives every ORDER BY term the GBK collation, so the program's lists sort
// text in code page 936 order (the schema declares no collation):
//   ORDER BY x [ASC|DESC]  ->  ORDER BY x COLLATE GBK [ASC|DESC]
// A term that names its own collation keeps it; a column position stays one.
// Keywords in any letter case; quoted text, quoted names and comments are never touched.
QString TranslateSql(const QString& sql);

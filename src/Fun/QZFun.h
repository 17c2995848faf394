#pragma once
// The general routines every window uses: message boxes, the SQL routines that
// run a statement or read one value, a row or a result, dates picked from the
// calendar, money and number texts with the named rounding modes, small text and
// file routines, and the nesting counters of command groups.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QMenuBar;
class QToolBar;
class QWidget;
class TDataSet;
class TQuery;

// SQL dialect of the text the program builds; every window works in urStandard.
enum TSqlType { urStandard = 0, urSql_Server = 1, urAccess = 2 };

// ---- message boxes
void ShowInfoBox(const QString& text);
void ShowErrorBox(const QString& text);
bool AskYesNo(const QString& text); // the text followed by " ?"; true on Yes
void ShowInfoBoxFor(QWidget* owner, const QString& text);
void ShowErrorBoxFor(QWidget* owner, const QString& text);
// Brings the window forward with the keyboard focus.
void ForceFocus(QWidget* window);

// The database folder of an alias; empty when the alias is not registered.
QString GetAliasPath(const QString& alias);
// Replaces the box's items with the field's text of every record, first to last.
void FillComboFromField(QComboBox* box, TDataSet* query, const QString& fieldName);

// ---- SQL routines on the database reached by name
// Runs a statement; false on a database error, with no message.
bool ExecBdeSql(const QString& databaseName, const QString& sql);
// Opens a query (parameter checking off) and hands it to the caller; raises on error.
std::unique_ptr<TQuery> OpenBdeQuery(const QString& databaseName, const QString& sql);
// The text of the first field of the first row; empty without a row. Raises on error.
QString QueryBdeText(const QString& databaseName, const QString& sql);
// ParseMoneyText of the first field of the first row; 0 without a row. Raises on error.
double QueryBdeNumber(const QString& databaseName, const QString& sql);
// The first row: null without a row, the value for one field, else a list. Raises on error.
QVariant QueryBdeValues(const QString& databaseName, const QString& sql);
// The formatting forms: %s, %d and %% in the pattern take the arguments in order.
// A text argument is put in as it is: callers quote values with QuotedStr.
QString FormatSql(const QString& pattern, const QVariantList& args);
bool ExecBdeSqlFmt(const QString& databaseName, const QString& pattern, const QVariantList& args);
QString QueryBdeTextFmt(const QString& databaseName, const QString& pattern, const QVariantList& args);
QVariant QueryBdeValuesFmt(const QString& databaseName, const QString& pattern, const QVariantList& args);

// ---- dates
// The calendar, started on the date of `text` (a time part is cut off) or on
// `defaultDate` when `text` is empty; the chosen date as "YYYY-MM-DD", or empty.
QString PickDate(const QString& text, const QString& defaultDate);
// On OK sets the date text and a condition on the field's month and day.
void PickMonthDayCondition(QString& dateText, QString& condition, const QString& fieldName, TSqlType sqlType);

// ---- money and number texts
// Commas and blanks dropped; empty, non-numeric or "￥" texts give 0.
double ParseMoneyText(const QString& text);
// The amount rounded to `decimals` (outside 1..9 counts as 0) under a named mode:
// "五舍六入", "三舍四入", "二舍三入", "一舍二入", or ordinary half-up rounding for
// any other name. Exact decimal arithmetic throughout.
QString RoundByMode(int decimals, const QString& modeName, double value);
QString RoundByMode(int decimals, const QString& modeName, const QString& valueText);
// The amount in Chinese upper-case money words ("壹佰贰拾叁元肆角伍分").
QString AmountToUpperWords(const QString& amountText);

// ---- text
QString ZeroPadLeft(const QString& text, int width);
QString GetDelimitedPart(const QString& text, const QString& delimiter, int n);
// Whether `text` is one figure and nothing else, which a clerk reads (and
// dials or types) as one word: one run of digits and the marks that join
// digits in numbers, telephone numbers and dates ("+", "-", "(", ")", "/",
// ".", ":"; thousands separators "," between two digits), holding at least
// one digit. A closing "X" (or "x") after digits alone counts as a digit, as
// in an identity card number. Blanks, line breaks, letters, ideographs and
// any other character make it text.
bool IsFigureText(QStringView text);

// The largest size from `least` to `size` - 1 at which `fits` holds, or 0
// when it holds at none: a text drawn smaller to stay on one line. The search
// starts at `estimate` (where the text would just fill its place) and steps
// up or down from there; `fits` must hold at every size below one where it holds.
int LargestFittingSize(int size, int least, double estimate, const std::function<bool(int)>& fits);

// A figure inside a text, from Start up to (not including) End.
struct TFigureRun {
    qsizetype Start = 0;
    qsizetype End = 0;
    bool operator==(const TFigureRun&) const = default;
};
// The figures inside `text` that hold at least two digits, in order: each a
// run of digits and the marks that join them, as IsFigureText reads a whole
// text. A figure begins at its first digit, or at the "(" that opens it, or
// at a sign "+" or "-" or a "." before it that does not follow a Latin letter
// or a digit (so "-1,234.50" is one figure, and "A-1" holds none); it ends at
// its last digit, or at a ")" or a closing "X" (or "x", not followed by a
// Latin letter or a digit) straight after it. One linear pass.
std::vector<TFigureRun> FigureRunsIn(QStringView text);
inline int IntMax(int a, int b) {
    return a > b ? a : b;
}
inline int IntMin(int a, int b) {
    return a < b ? a : b;
}

// ---- files
bool FolderExists(const QString& path);
// The system's temporary folder, with its closing separator.
QString GetTempFolder();
// Deletes loose table files of an older database left in the folder: files
// named like the program's tables ("QZ_..." or "SYS_...") ending in ".DB" or
// ".MB" in any case, never "SYS_BACK_TABLE.DB", nothing else.
void DeleteLooseTableFiles(const QString& folder);
// Copies a file or a whole folder (into `toPath`, created as needed); true on
// success. A folder copied into a folder of its own is not copied into itself.
bool ShellCopyFiles(const QString& fromPath, const QString& toPath);

// ---- command groups enabled and disabled by Tag, with nesting counters
void EnableTaggedCommands(QToolBar* toolBar, QMenuBar* menu, bool enable, bool second, int& count200,
                          int& count100);
void EnableTaggedSubCommands(QToolBar* toolBar, QMenuBar* menu, bool enable, bool second, int& count20,
                             int& count10);

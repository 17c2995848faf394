#pragma once
// What the two data grids draw, worked out apart from the painting so that it
// can be checked directly: the style a window may change before a data cell is
// drawn, the ledger digit boxes of money columns, the footer sums and counts
// and the footer text of number columns. The grids paint through these.

#include "Fun/Decimal.h"
#include "Fun/QZFunTypes.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QFocusEvent;
class QFontMetrics;
class QPainter;
class QWidget;
class QRect;
class TField;

// ---- the focus colour

// A grid's focus colour: the grid takes it when the focus enters and gets its
// own colour back when the focus leaves (a window only becoming active or
// inactive, or a pop-up, changes nothing).
class TGridFocusColor {
public:
    void Enter(QWidget* grid, const QFocusEvent* event, bool enabled, const QColor& focusColor);
    void Leave(QWidget* grid, const QFocusEvent* event, bool enabled);

private:
    QColor m_saved;
};

// ---- cell colouring

// The font, text colour and background of one data cell, as the window's
// colouring handler may change them.
struct TCellStyle {
    QFont Font;
    QColor FontColor;
    QBrush Brush;
};

// Raised for every data cell before it is drawn. The field's data set stands
// on the drawn row while the handler runs, so the handler reads that row's
// values; `selected` is true for a cell of the selected row.
using TApplyCellAttrEvent = std::function<void(TField* field, TCellStyle& style, bool selected)>;

// The first entry of the array that describes a field, or null.
const TFieldsData* FieldsDataEntry(const TFieldsDataArray* fieldsData, const QString& fieldName);

// ---- cell geometry

// The room a data or footer cell leaves on each side of its text.
inline constexpr int kCellTextMargin = 2;
// The grid line the table view takes from the right of every cell it draws.
inline constexpr int kGridLineWidth = 1;
// Where a cell drawn in `cell` (the rect the view gives the cell) writes its text.
QRect CellTextRect(const QRect& cell);

// A column's width in pixels for a display width of `chars` characters (at
// least one): that many of the widest character that dates, times, card
// numbers and amounts are written with ("0" to "9", "-", ".", ",", "X", ":",
// "/"), the text margins on both sides and the grid line, so that a column of
// N characters shows N characters of such data whole in the font measured.
int PixelWidthOfChars(const QFontMetrics& metrics, int chars);

// ---- cell text

// The smallest pixel size a figure is drawn at to stay whole in its cell.
inline constexpr int kLeastFigurePixels = 7;

// How a text is shown in a cell's text place.
struct TCellTextFit {
    QString Text;      // the text drawn: the cell's own, or a cut one with its mark
    int PixelSize = 0; // the pixel size of a figure drawn smaller; 0: the cell's font
};

// How `text` shows in a text place `width` pixels wide in `font`:
//   - a text that fits is shown as it is, in the font;
//   - a figure (IsFigureText: amounts, sums, counts, numbers, dates) that does
//     not fit takes the largest smaller pixel size that holds it on one line,
//     down to kLeastFigurePixels, so that it reads whole; it is drawn on the
//     baseline the cell's font has;
//   - a figure that not even that holds is cut in the font with a mark at the
//     side it runs past: a right-aligned figure keeps its right end (its units
//     stay under the units of the column) and shows the mark in front, any
//     other keeps its start and shows the mark at its end;
//   - any other text too wide for the place, or one holding a line break, is
//     shown on one line and ends in the mark when it is cut.
// Never a part of a character: what is cut is replaced by the mark (a column
// narrower than the mark itself shows what it holds of the mark alone).
TCellTextFit FitCellText(const QFont& font, int width, Qt::Alignment alignment, const QString& text);

// Draws a data or footer cell's text in its text place `place`, aligned by
// `alignment` and centred vertically, as FitCellText shows it: a smaller
// figure on the baseline the text has in `font`, so that it stands in line
// with the row's other cells. A text that fits is drawn exactly as a plain
// drawText in `font` draws it.
void DrawCellText(QPainter& painter, const QRect& place, Qt::Alignment alignment, const QFont& font,
                  const QString& text);

// ---- column titles

// How a column's title shows in its header section, the style writing it in
// `font` (the font the header writes it in) aligned by `alignment` in the
// label place `place` with `painter` (the header's: its device's resolution,
// the device pixels it maps the place to and its direction are those the
// style writes at).
// A title no wider than its place is shown as it is. The style clips one
// wider to its place: each line of which the clip takes no ink is shown as
// it is (a full-width bracket's blank half, or blanks, may stand past the
// place); each line of which the clip takes some ink (at the place's left
// or right edge, at the device's pixels) is cut to the place and ends in
// the mark, as a cell's text does (a column narrower than the mark shows
// what it holds of the mark alone). What the place takes above and below
// is left aside: the header loses that at any width. The lines stay apart:
// the header is as high as they need. Whatever a title's length, judging a
// width takes work and memory for the place and a margin around it only
// (the title is laid out once for its font).
QString FitTitleText(const QFont& font, const QRect& place, Qt::Alignment alignment, const QPainter& painter,
                     const QString& title);

// ---- ledger digit boxes

inline const QColor kLedgerGreen{0, 128, 0};
inline const QColor kLedgerRed{255, 0, 0};

// One box of a ledger cell.
struct TLedgerBox {
    QString Text; // the digit, "" where the amount has no digit here, " " for an empty source
    QColor Line;  // colour of the line on the box's right edge
};

// A ledger cell as drawn: its boxes from the right (hundredths first) and
// whether the amount is negative (its digits drawn red).
struct TLedgerCell {
    QList<TLedgerBox> Boxes;
    bool Negative = false;
    // The digits in hundredths without sign or separators ("4560" for -45.6).
    QString Digits;
    // The colour of the digits for a cell whose font colour is `fontColor`.
    QColor TextColor(const QColor& fontColor) const { return Negative ? kLedgerRed : fontColor; }
};

// The amount in hundredths without separators and sign ("567890" for 5678.9,
// "000" for 0); `negative` tells whether it was below zero.
QString LedgerDigits(const TDecimal& amount, bool* negative);
// The colour of the line on the right edge of box k (1 = the rightmost):
// green for the cell border and the digit groups, red at the decimal point,
// grey elsewhere.
QColor LedgerLineColor(int k);

// A data cell of the list grid: the field's text (empty for a null field), at
// least `digitBoxes` boxes, no more than the cell width allows at 11 pixels a box.
TLedgerCell LedgerDataCell(const QString& fieldText, int digitBoxes, int cellWidth);
// An empty row below the last record: boxes and lines only.
TLedgerCell LedgerEmptyCell(int digitBoxes, int columnWidth);
// A footer cell: the footer text, a leading "￥" removed.
TLedgerCell LedgerFooterCell(const QString& footerText, int digitBoxes, int columnWidth);
// A data cell of the plain data grid: exactly `digitBoxes` boxes.
TLedgerCell LedgerExactCell(const QString& fieldText, int digitBoxes);

// Draws the boxes at the right of the cell over a fill with `brush`; the box
// width is the width of "0" in the painter's font plus 4 pixels.
void DrawLedgerCell(QPainter& painter, const QRect& cell, const TLedgerCell& ledger, const QColor& fontColor,
                    const QBrush& brush);

// ---- footers

enum class TFooterKind { None, Sum, Count, Text };

// The footer of one column.
struct TFooterDef {
    TFooterKind Kind = TFooterKind::None;
    QString FieldName; // the summed or counted field
    QString Text;      // a static text
    QString Format;    // display format of a count
    Qt::Alignment Alignment = Qt::AlignLeft;
};

// The running values of one full recalculation of a grid's footers. Sums add
// the fields' texts as money amounts in exact decimals and are rounded after
// every addition to the decimals seen so far in any sum of the grid (at most 8).
class TFooterSums {
public:
    explicit TFooterSums(int items = 0) : m_values(size_t(items)), m_counts(size_t(items), 0) {}
    // One more record counted by a count item.
    void AddCount(int item) { ++m_counts[size_t(item)]; }
    // The text of a non-null field added to a sum item.
    void AddText(int item, const QString& text);
    const TDecimal& Sum(int item) const { return m_values[size_t(item)]; }
    qint64 Count(int item) const { return m_counts[size_t(item)]; }
    // The decimals the sums are rounded to.
    int Decimals() const { return m_decimals; }

private:
    std::vector<TDecimal> m_values;
    std::vector<qint64> m_counts;
    int m_decimals = 0;
};

// A number in a footer's display format: the first run of "0", "#", ",", "."
// is the number (a "," asks for thousands separators, "0" after "." for
// decimals), the rest is text; quotes around text are dropped. An empty format
// gives the shortest text of the number.
QString FormatFooterNumber(const QString& format, const TDecimal& value);

// The footer text of a number column as drawn: with the entry's decimals and
// data kind "N", rounded by the entry's rounding mode; a text that is no plain
// number, or a column without decimals, keeps its text.
QString NumberFooterText(const QString& text, const TFieldsData* entry);

#pragma once
// Letters written with combining marks ("e" followed by U+0301), as printed
// pages draw them. Printed text is drawn unshaped (QFont::PreferNoShaping
// keeps the text of a PDF readable), and unshaped a mark is a glyph of its
// own that stands beside its letter. So:
// - a letter and the marks after it are drawn in their composed form where
//   Unicode has one ("e" and U+0301 as "é": ComposeMarks);
// - a mark still left on a letter after that (no one letter holds "ọ" with a
//   grave accent) is placed over or under its letter by format ranges of its
//   own (PlaceMarks), taking no width, so that the blank after the word
//   keeps its width;
// - a mark with no letter before it (at the start of a text, after a blank, a
//   tab, a digit or a sign) is a standalone accent of its own width, drawn
//   as the font draws it.

#include <QList>
#include <QString>
#include <QStringView>
#include <QTextLayout>

#include <vector>

class QFont;
class QPaintDevice;

// Whether `c` is a combining mark (nonspacing, spacing or enclosing).
bool IsCombiningMark(char32_t c);
// The code point that begins at `at` of `text`, and how many code units it
// takes (two for a surrogate pair).
char32_t CodePointAt(const QString& text, int at, int* units = nullptr);
// Where the code point before `at` of `text` begins, a surrogate pair taken
// whole where both its halves stand at or after `from`.
int CodePointBefore(const QString& text, int at, int from = 0);
// Whether a combining mark stands at `at`, a position after the text's
// start: the character there belongs to the one before it, and no line or
// piece of a text begins there.
bool IsCombiningMarkAt(const QString& text, int at);
// The end of the combining marks that begin at `at` of `text`: `at` itself
// where none does.
int MarksEnd(const QString& text, int at);
// Whether `text` holds a combining mark anywhere.
bool HoldsCombiningMark(QStringView text);

// `text` with each letter and the combining marks after it in their
// composed form (Unicode NFC: "e" and U+0301 as "é"), which the font draws
// as one glyph as wide as the letter. A letter that Unicode normalises to
// another letter on its own (the compatibility ideograph U+F900 to U+8C48,
// the ohm sign U+2126 to omega) stays as written with its marks, so that the
// very letter written is drawn and printed. `origin`, when given, then
// gives for each position of the result and its end the position in `text`
// it comes from: a composed letter's all come from the letter's first, any
// other character's from its own. A text in which nothing composes comes
// back as it is, `origin` empty.
QString ComposeMarks(const QString& text, std::vector<int>* origin = nullptr);

// A letter that carries nonspacing or enclosing marks, in a script the font
// draws unshaped: the letter from Start, its marks from Marks up to End.
struct TMarkedLetter {
    int Start = 0;
    int Marks = 0;
    int End = 0;
};
// The marked letters of `text` (after ComposeMarks: the marks left over), in
// order. A mark after anything but a letter is none of them; nor is one
// after a letter of a script the font shapes (Arabic, Devanagari): the font
// places those marks itself.
std::vector<TMarkedLetter> MarkedLettersIn(const QString& text);
// The marked letters of `letters` that lie wholly between `from` and `to`,
// counted from `from`.
std::vector<TMarkedLetter> MarkedLettersWithin(const std::vector<TMarkedLetter>& letters, int from, int to);

// Format ranges for a layout of `text` in `font` that place the marks of
// `letters` (MarkedLettersIn) over or under their letters: each mark's ink
// centred on its letter's, raised clear of the letter (and of the marks
// already over it) where it would touch it, lowered so under it, and the
// letter with its marks as wide as the letter alone. `sizes` are format
// ranges the layout draws in already (a part drawn at a smaller pixel size),
// sorted and apart; they are kept, and the marks in them placed for their
// size. The placing is measured on `device` (the screen when none), the
// device the layout is made for.
QList<QTextLayout::FormatRange> PlaceMarks(const QString& text, const std::vector<TMarkedLetter>& letters,
                                           const QFont& font,
                                           const QList<QTextLayout::FormatRange>& sizes = {},
                                           QPaintDevice* device = nullptr);

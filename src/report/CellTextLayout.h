#pragma once
// The layout of a cell's text on the page: where its lines break, at which
// size each part is drawn, and how a letter and its marks stand. The report
// cell measures and paints its text through it (ReportCell.h).

#include <QFont>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPointF;
class QTextLayout;

// A cell text laid out in page pixels: CR LF (or LF) breaks lines, each
// paragraph wraps at word boundaries, a word wider than the width anywhere;
// lines follow one another at the font's line height. A figure inside the
// text (FigureRunsIn: a number, a telephone number, a date) is read as one
// word, never broken between two of its digits while it can stand whole: a
// line that would end inside it ends after it when the line holds it whole
// (a number glued to its unit, "0.75kg"), else before it, so that it begins
// a line of its own (blanks that open the paragraph stay with it where both
// fit a line at half the size, else on a line of their own);
// one wider than a line is drawn at the largest smaller size that holds it,
// down to half the font's size, its line as far from the others as ever and
// on the same baseline. One too wide even at half the size is laid out as
// pieces ("13800138000/" / "13900139000"; the ways it is cut, in order: see
// FigureCuts), each taking the same rule, all drawn at one size; only a run
// of digits too wide for a line at half the size breaks between digits. A
// paragraph that no line would end inside a figure of lays out as any
// paragraph does.
// A no-break space (U+00A0, U+2007, U+202F) joins what stands on its two
// sides as a letter would: the stretch it joins (out to where a line may end
// on either side) is kept whole as a figure is, drawn smaller down to half
// the font's size where it needs to ("0571" U+00A0 "8800-1234" on one
// line); only one too wide even at half the size is laid out as it would be
// with a blank in place of each of its no-break spaces: a line ends inside
// it after a no-break space (and the marks on it), which may reach past the
// width as a blank does, or where a part between two of them is too wide
// for a line on its own, as the line breaks that part.
// A letter and the combining marks after it are laid out, measured, cut
// between lines and drawn as one (MarkedLetters.h): as the one precomposed
// letter where Unicode has one ("Jose" with U+0301 as "José"); else the
// lines are laid out as the letter alone, and the marks are drawn over or
// under it, taking no width. A letter that Unicode normalises to another on
// its own (the compatibility ideograph U+F900, the ohm sign U+2126) keeps
// its marks so, and is drawn as written. A mark with no letter before it
// (at the start, after a blank, a tab or a digit) is an accent of its own
// width, and stays on the line of what it stands on: no line begins at a
// mark.
// A cell is measured and drawn through the same layout, so
// the lines it asks room for are the lines it draws, and LineStarts gives
// where they begin.
// The glyph positions are those of the font at its pixel size: drawing the
// layout on a printer or into a PDF places every glyph where measuring put
// it, whatever the device's resolution.
class TCellTextLayout {
public:
    // `horzAlign`: 0 left (and any value other than 1 and 2), 1 centre, 2 right.
    TCellTextLayout(const QString& text, const QFont& font, int width, int horzAlign);
    ~TCellTextLayout();
    TCellTextLayout(TCellTextLayout&&) noexcept;
    TCellTextLayout& operator=(TCellTextLayout&&) noexcept;

    int LineCount() const { return m_lineCount; }
    int LineStep() const { return m_lineStep; }
    int Height() const { return m_lineCount * m_lineStep; }
    // Draws the lines with the painter's pen, the first at `topLeft`, each
    // aligned within the width.
    void Draw(QPainter& painter, const QPointF& topLeft) const;
    // Where each line begins in `text`, the text this layout was made of:
    // one offset a line, in order. A page that ends inside a cell's text
    // cuts it at one of them.
    std::vector<int> LineStarts(const QString& text) const;

private:
    struct TParagraph;
    std::vector<std::unique_ptr<TParagraph>> m_paragraphs; // none for an empty paragraph
    int m_lineCount = 0;
    int m_lineStep = 0;
};

// The largest pixel size, from the font's own down to half of it, at which
// `text` stands on one line `width` wide as a cell lays it out; 0 when not
// even half the size holds it.
int FittingPixelSize(const QString& text, const QFont& font, int width);

// How a cell's text is laid out, rule by rule (CellTextLayout.h tells what
// each gives on paper):
// 1. Compose. A letter and the combining marks after it take their composed
//    form (ComposeMarks). Marks still left on a letter are kept out of the
//    text the lines are broken on, as they take no width, and are drawn
//    over or under their letters line by line (TParagraph::DrawLine,
//    PlaceMarks).
// 2. Keep whole. Figures (FigureRunsIn) and the stretches that no-break
//    spaces join (JoinedSpans) are runs kept on one line while they can,
//    drawn smaller where they need to (PlanFigures, PlannedSizes).
// 3. Break. The rest wraps at word boundaries, a word wider than a line
//    anywhere (WrapOption); a line that would end inside a kept run ends
//    after or before it (LayOutWithFigures); no line ends just before a
//    mark (KeepMarksOnLine).
// 4. Place. Each line stands a line's height below the one before, aligned
//    in the width, on the usual baseline (PlaceLine, LineTop).
// Text is drawn unshaped (FontOfLogFont), so that a PDF's text reads back
// as printed.

#include "CellTextLayout.h"

#include "Fun/QZFun.h"
#include "component/MarkedLetters.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The paragraphs of a cell text: CR LF, CR or LF end a line; a break at the
// very end opens no further line.
QStringList ParagraphsOf(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList parts = text.split(breaks);
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

// Cell text wraps at word boundaries, and a word wider than the line
// anywhere.
QTextOption WrapOption() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The no-break spaces: U+00A0, the figure space U+2007 and the narrow
// no-break space U+202F. Each joins the characters on its two sides as a
// letter would; the line-breaking rules never end a line beside one.
bool IsNoBreakSpace(QChar c) {
    return c == QChar(0x00A0) || c == QChar(0x2007) || c == QChar(0x202F);
}

// A blank a line may end after: a space other than a no-break space.
bool IsBreakingBlank(QChar c) {
    return c.isSpace() && !IsNoBreakSpace(c);
}

// A stretch of a paragraph, from Start up to (not including) End.
struct TSpan {
    int Start = 0;
    int End = 0;
};

// The end of the characters from `start` to `end` that have to stand on the
// line, less the no-break spaces they end with, the marks on them and the
// blanks around them: a no-break space where a line ends may reach past the
// width, as a blank does.
int MeasuredEnd(const QString& paragraph, int start, int end) {
    int kept = end;
    bool noBreak = false;
    for (int at = end; at > start;) {
        const int before = CodePointBefore(paragraph, at, start);
        const QChar c = paragraph.at(before);
        if (IsNoBreakSpace(c) || (noBreak && IsBreakingBlank(c))) {
            noBreak = true;
            kept = before;
        } else if (!IsBreakingBlank(c) && !IsCombiningMarkAt(paragraph, before)) {
            break;
        }
        at = before;
    }
    return kept;
}

// Whether the characters of `paragraph` from `from` up to `to`, in their
// formats, stand on one line `width` wide as a paragraph without figures
// wraps: what a figure's size is chosen against, and the test a line that
// would end inside a figure is put to before it ends after the figure.
// `noBreakAfter`: a no-break space follows them where the line ends, which
// stands there as a blank would (the last glyph before a blank may reach
// past the width, as an italic one does).
bool StandsOnOneLine(const QString& paragraph, int from, int to,
                     const QList<QTextLayout::FormatRange>& formats, const QFont& font, int width,
                     bool noBreakAfter = false) {
    QTextLayout layout(paragraph.mid(from, to - from) + (noBreakAfter ? QStringLiteral(" ") : QString()),
                       font);
    layout.setTextOption(WrapOption());
    // The ranges follow one another: those that reach into the characters
    // are found by their ends.
    QList<QTextLayout::FormatRange> clipped;
    auto range =
        std::lower_bound(formats.begin(), formats.end(), from,
                         [](const QTextLayout::FormatRange& r, int at) { return r.start + r.length <= at; });
    for (; range != formats.end() && range->start < to; ++range) {
        const int start = std::max(range->start, from);
        const int end = std::min(range->start + range->length, to);
        clipped.append({start - from, end - start, range->format});
    }
    layout.setFormats(clipped);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    bool one = true;
    if (line.isValid()) {
        line.setLineWidth(std::max(1, width));
        one = line.textLength() >= to - from;
    }
    layout.endLayout();
    return one;
}

// The largest pixel size, from the font's own down to half of it, at which
// `text` stays on one line `width` wide; 0 when not even half the size holds
// it.
int FittingPixels(const QString& text, QFont font, int width) {
    // Whether the text stays on one line at `pixels`: as the layout breaks
    // it. The advance alone can pass a size that the layout still breaks
    // (the last glyph of an italic figure reaches past its advance), so it
    // only turns down a size at once.
    const int size = font.pixelSize();
    auto advanceAt = [&](int pixels) {
        font.setPixelSize(pixels);
        return QFontMetricsF(font).horizontalAdvance(text);
    };
    auto fits = [&](int pixels, double advance) {
        if (advance > width + 1)
            return false;
        font.setPixelSize(pixels);
        return StandsOnOneLine(text, 0, int(text.size()), {}, font, width);
    };
    auto fitsAt = [&](int pixels) { return fits(pixels, advanceAt(pixels)); };
    const double fullAdvance = advanceAt(size);
    if (fits(size, fullAdvance))
        return size;
    const int least = (size + 1) / 2;
    if (least >= size || !fitsAt(least))
        return 0;
    // The advance grows with the size.
    return LargestFittingSize(size, least, size * double(width) / std::max(fullAdvance, 1.0), fitsAt);
}

// The marks a figure too wide for any line may break after: "0571-" /
// "88886666", "(0571)" / "88886666", "1,200," / "285,701.67".
bool IsFigureBreakMark(QChar c) {
    return QStringView(u"-/.:),").contains(c);
}

// How far above its baseline a line of the cell's usual text reaches: the
// font's own ascent, or that of the font its Chinese is drawn from where the
// cell's font has none (a Latin face, or a Chinese name the machine maps to
// one). Found once per font.
double UsualAscent(const QFont& font) {
    static QHash<QString, double> known;
    const QString key = font.key();
    if (auto it = known.constFind(key); it != known.constEnd())
        return *it;
    QTextLayout layout(QStringLiteral("国"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double ascent = QFontMetricsF(font).ascent();
    if (line.isValid()) {
        line.setLineWidth(1000);
        ascent = std::max(ascent, line.ascent());
    }
    layout.endLayout();
    known.insert(key, ascent);
    return ascent;
}

// The top of a line in the slot whose top is `top`. A line holding a
// character drawn from a taller font than the cell's usual text (one the
// usual fonts lack: 𠮷, ✓) stands on the baseline of the usual lines, the
// lines their height apart, none reaching into the next; so does a line
// holding a figure drawn smaller (`holdsSmaller`), on the baseline of the
// cell font's (`ascent`). Any other line fills its slot from the top.
double LineTop(const QTextLine& line, double top, double ascent, double usualAscent, bool holdsSmaller) {
    if (line.ascent() > usualAscent)
        return top + usualAscent - line.ascent();
    return holdsSmaller ? top + std::max(0.0, ascent - line.ascent()) : top;
}

// Places `line` of `paragraph` in the slot whose top is `top`, aligned
// within `width`. No-break spaces that end the line count as no width, as
// blanks there do not.
void PlaceLine(QTextLine& line, const QString& paragraph, int width, int horzAlign, double top) {
    double offset = 0;
    if (horzAlign == 1 || horzAlign == 2) {
        double natural = line.naturalTextWidth();
        const int start = line.textStart();
        const int end = start + line.textLength();
        if (const int kept = MeasuredEnd(paragraph, start, end); kept < end)
            natural = line.cursorToX(kept) - line.cursorToX(start);
        offset = horzAlign == 1 ? (width - natural) / 2 : width - natural;
    }
    line.setPosition(QPointF(offset, top));
}

// Ends `line` before `at`, a position after its start: the characters
// before `at` and no more, wherever the line would have wrapped. True when
// it does; otherwise the line keeps its own wrapping (a character cluster
// reaching over `at`) or ends short of `at`. `hanging` is how far the
// characters may reach past the width: the no-break spaces they end with.
bool EndLineAt(QTextLine& line, int at, int width, double hanging = 0) {
    auto endsAt = [&] { return line.textStart() + line.textLength() == at; };
    // A column is a glyph: characters that make one glyph (a surrogate pair)
    // count once, so the count is brought down until the line ends in time.
    int columns = at - line.textStart();
    while (columns > 0) {
        line.setNumColumns(columns, width + hanging);
        const int over = line.textStart() + line.textLength() - at;
        if (over <= 0)
            return endsAt();
        columns -= over;
    }
    // Blanks alone (those that open a paragraph before a figure) count as no
    // column: a line as narrow as a pixel holds them and nothing more.
    line.setLineWidth(1);
    if (endsAt())
        return true;
    line.setLineWidth(width);
    return false;
}

// Keeps a line from ending just before a combining mark, so that no line
// begins at one. A letter whose marks would go to the next line goes there
// with them, unless it begins the line. A mark with no letter, after a
// blank or a tab (a standalone accent, which the line-breaking rules take
// for the start of a word), goes to the next line with the word before its
// blank where the line holds something before that word; else the line
// holds it, and reaches as far past the width as it needs (to a tab's stop,
// an italic glyph's overhang). The line is set by its width (a tab defeats
// setting it by its characters), found by halving.
void KeepMarksOnLine(QTextLayout& layout, QTextLine& line, const QString& paragraph, int width) {
    const int start = line.textStart();
    auto endAt = [&](double lineWidth) {
        line.setLineWidth(lineWidth);
        return line.textStart() + line.textLength();
    };
    const int end = line.textStart() + line.textLength();
    if (!IsCombiningMarkAt(paragraph, end))
        return;
    // Ends the line at `target`, a place the line-breaking rules may end it:
    // at the widest width at which it ends there or before.
    auto endBefore = [&](int target) {
        double low = 0, high = width;
        for (int i = 0; i < 24 && high - low > 1.0 / 64; ++i) {
            const double middle = (low + high) / 2;
            (endAt(middle) <= target ? low : high) = middle;
        }
        if (endAt(low) == target)
            return true;
        endAt(width);
        return false;
    };
    int before = CodePointBefore(paragraph, end, start);
    while (before > start && IsCombiningMarkAt(paragraph, before))
        before = CodePointBefore(paragraph, before, start);
    // The word before the blanks, and the accents on blanks before it.
    int target = before;
    if (paragraph.at(before).isSpace()) {
        do {
            while (target > start && IsBreakingBlank(paragraph.at(target - 1)))
                --target;
            while (target > start && !IsBreakingBlank(paragraph.at(target - 1)))
                --target;
        } while (target > start && IsCombiningMarkAt(paragraph, target));
    }
    if (target > start && endBefore(target))
        return;
    // The narrowest width that holds the marks and the blanks after them
    // (with the accents on those), while a line may end between any two
    // characters.
    const QTextOption usual = layout.textOption();
    QTextOption anywhere = usual;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(anywhere);
    const int length = int(paragraph.size());
    for (int times = 0; times < 64 && IsCombiningMarkAt(paragraph, line.textStart() + line.textLength());
         ++times) {
        int target = line.textStart() + line.textLength();
        while (target < length &&
               (IsCombiningMarkAt(paragraph, target) || IsBreakingBlank(paragraph.at(target)) ||
                paragraph.at(target).isLowSurrogate()))
            ++target;
        double low = 0, high = std::max(1, width);
        while (endAt(high) < target && high < (1 << 24)) {
            low = high;
            high *= 2;
        }
        for (int i = 0; i < 24 && high - low > 1.0 / 64; ++i) {
            const double middle = (low + high) / 2;
            (endAt(middle) >= target ? high : low) = middle;
        }
        endAt(high);
    }
    layout.setTextOption(usual);
}

// A figure of a paragraph as its layout treats it: its span, whether its
// size was looked at, the smaller pixel size it is drawn at (0: the font's
// own), and whether it is too wide for a line even at half the size with
// nothing left to cut it at, so that it breaks where the line does.
struct TFigurePlan {
    int Start = 0;
    int End = 0;
    bool Sized = false;
    int Pixels = 0;
    bool Breaks = false;
};

// The ways a figure too wide for a line even at half the size is cut into
// pieces, tried in this order until one cuts it: after a mark outside its
// numbers that follows a digit ("13800138000/" and "13900139000"; never
// after a sign or bracket that opens it), at the end of a number
// ("2023.01.15" and "-", "33010219660830123" and "X"), at the start of one
// ("-" and "1,234,567.89"), after the separators inside a number ("1,234,"
// and "567.89"), and at last between digits and other characters. A number
// is a run of digits with the decimal points and thousands separators
// between them.
enum class TFigureCut { AfterMark, NumberEnd, NumberStart, InNumber, DigitEdge, None };

std::vector<int> FigureCuts(const QString& paragraph, int start, int end, TFigureCut way) {
    auto isDigit = [&](int at) {
        return at >= start && at < end && paragraph.at(at) >= u'0' && paragraph.at(at) <= u'9';
    };
    auto separates = [&](int at) {
        const QChar c = paragraph.at(at);
        return (c == u'.' || c == u',') && isDigit(at - 1) && isDigit(at + 1);
    };
    auto inNumber = [&](int at) { return isDigit(at) || separates(at); };
    std::vector<int> cuts;
    bool digitSeen = isDigit(start);
    for (int at = start + 1; at < end; ++at) {
        bool cut = false;
        switch (way) {
        case TFigureCut::AfterMark:
            cut = digitSeen && IsFigureBreakMark(paragraph.at(at - 1)) && !separates(at - 1);
            break;
        case TFigureCut::NumberEnd:
            cut = inNumber(at - 1) && !inNumber(at);
            break;
        case TFigureCut::NumberStart:
            cut = !inNumber(at - 1) && inNumber(at);
            break;
        case TFigureCut::InNumber:
            cut = separates(at - 1);
            break;
        case TFigureCut::DigitEdge:
            cut = isDigit(at - 1) != isDigit(at);
            break;
        case TFigureCut::None:
            break;
        }
        // A letter and its marks stay in one piece.
        if (cut && !IsCombiningMarkAt(paragraph, at))
            cuts.push_back(at);
        digitSeen = digitSeen || isDigit(at);
    }
    return cuts;
}

// What planning a paragraph's figures goes by: the paragraph, its font and
// width, and the sizes found for the pieces so far
// (the same piece recurs in a long text: a dialling code, a year).
struct TFigurePlanning {
    const QString& Paragraph;
    const QFont& Font;
    QFontMetricsF Metrics;
    int Width;
    QHash<QString, int> Fitting; // FittingPixels of a piece

    // The advance of the characters from `start` up to `end` at the font's size.
    double Advance(int start, int end) const {
        return Metrics.horizontalAdvance(Paragraph.mid(start, end - start));
    }
    // FittingPixels of the characters from `start` up to `end`.
    int FittingOf(int start, int end) {
        const QString piece = Paragraph.mid(start, end - start);
        auto found = Fitting.constFind(piece);
        if (found == Fitting.constEnd())
            found = Fitting.insert(piece, FittingPixels(piece, Font, Width));
        return *found;
    }
};

// Plans the figure from `start` to `end` of the paragraph, or a piece of one
// that the ways before `way` did not cut: a part no line ends inside while it
// can stand whole. One wider than the width at the font's size takes the
// largest size down to half that holds it on a line; one that not even half
// the size holds is planned as its pieces, cut the first way that cuts it.
// A piece then begins a line of its own where it does not fit on the line
// it would begin on, and is drawn smaller if need be; a piece of one
// character asks for no smaller size of its own, as nothing is gained (it
// takes the size of the figure's other pieces, PlanFigures). What no way
// cuts breaks where the line does.
void PlanPieces(std::vector<TFigurePlan>& plans, TFigurePlanning& planning, int start, int end,
                TFigureCut way) {
    const QString& paragraph = planning.Paragraph;
    if (planning.Advance(start, end) <= planning.Width) {
        plans.push_back({start, end});
        return;
    }
    if (end - start == 1) {
        plans.push_back({start, end, true});
        return;
    }
    const int pixels = planning.FittingOf(start, end);
    if (pixels > 0) {
        plans.push_back({start, end, true, pixels < planning.Font.pixelSize() ? pixels : 0});
        return;
    }
    for (; way != TFigureCut::None; way = TFigureCut(int(way) + 1)) {
        std::vector<int> cuts = FigureCuts(paragraph, start, end, way);
        if (cuts.empty())
            continue;
        cuts.push_back(end);
        int from = start;
        for (int cut : cuts) {
            PlanPieces(plans, planning, from, cut, TFigureCut(int(way) + 1));
            from = cut;
        }
        return;
    }
    plans.push_back({start, end, true, 0, true});
}

// Plans the figure from `start` to `end` (PlanPieces). The pieces of one
// figure are drawn at one size, the smallest any of them needs, so that the
// figure reads as one, unless one of them breaks anyway.
void PlanFigure(std::vector<TFigurePlan>& plans, TFigurePlanning& planning, int start, int end) {
    const size_t first = plans.size();
    PlanPieces(plans, planning, start, end, TFigureCut::AfterMark);
    if (plans.size() - first < 2)
        return;
    int pixels = planning.Font.pixelSize();
    bool breaks = false;
    for (size_t i = first; i < plans.size(); ++i) {
        breaks = breaks || plans[i].Breaks;
        if (plans[i].Pixels > 0)
            pixels = std::min(pixels, plans[i].Pixels);
    }
    if (breaks || pixels == planning.Font.pixelSize())
        return;
    for (size_t i = first; i < plans.size(); ++i) {
        plans[i].Sized = true;
        plans[i].Pixels = pixels;
    }
}

// A stretch of a paragraph its layout keeps whole while it can: a figure
// (FigureRunsIn), or text that no-break spaces join (Joined: JoinedSpans,
// with the figures it reaches into).
struct TKeptRun {
    int Start = 0;
    int End = 0;
    bool Joined = false;
};

// The stretches of a paragraph that no-break spaces join and that not even
// half the font's size holds on a line, and the places inside them where
// their lines may end, as after a blank: after each of their no-break
// spaces (those that follow one another and the marks on them taken as
// one). Both in order.
struct TJoinedBreaks {
    std::vector<TSpan> Stretches;
    std::vector<int> Places;
};

// Plans the figures of the part of a joined stretch from `start` to `end`
// that lies between two of its no-break spaces (or one and an end of the
// stretch), as a blank there would leave them; its other characters break
// where the line does. The no-break spaces that end the part go with a
// figure that ends it.
void PlanJoinedPart(std::vector<TFigurePlan>& plans, TFigurePlanning& planning, int start, int end,
                    const std::vector<TFigureRun>& figures) {
    const int measured = MeasuredEnd(planning.Paragraph, start, end);
    const size_t first = plans.size();
    auto figure = std::lower_bound(figures.begin(), figures.end(), start,
                                   [](const TFigureRun& f, int at) { return f.Start < at; });
    for (; figure != figures.end() && figure->End <= measured; ++figure)
        PlanFigure(plans, planning, int(figure->Start), int(figure->End));
    if (plans.size() > first && plans.back().End == measured)
        plans.back().End = end;
}

// Plans a stretch that no-break spaces join: kept whole on a line, drawn
// smaller where it needs to, down to half the font's size; only where not
// even that holds it may its lines end after its no-break spaces (`joined`
// takes the stretch and those places), each part then laid out as a blank
// there would leave it (PlanJoinedPart).
void PlanJoined(std::vector<TFigurePlan>& plans, TJoinedBreaks& joined, TFigurePlanning& planning, int start,
                int end, const std::vector<TFigureRun>& figures) {
    const QString& paragraph = planning.Paragraph;
    const int measured = MeasuredEnd(paragraph, start, end);
    if (planning.Advance(start, measured) <= planning.Width) {
        plans.push_back({start, end});
        return;
    }
    if (const int pixels = planning.FittingOf(start, measured); pixels > 0) {
        plans.push_back({start, end, true, pixels < planning.Font.pixelSize() ? pixels : 0});
        return;
    }
    joined.Stretches.push_back({start, end});
    int from = start;
    for (int at = start; at < end;) {
        if (!IsNoBreakSpace(paragraph.at(at))) {
            ++at;
            continue;
        }
        while (at < end && IsNoBreakSpace(paragraph.at(at)))
            at = MarksEnd(paragraph, at + 1);
        if (at < end) {
            PlanJoinedPart(plans, planning, from, at, figures);
            joined.Places.push_back(at);
            from = at;
        }
    }
    PlanJoinedPart(plans, planning, from, end, figures);
}

// The runs of a paragraph as its layout places them (PlanPieces, PlanJoined),
// and where the lines of its joined stretches too wide for a line may end
// (`joined`).
std::vector<TFigurePlan> PlanFigures(TFigurePlanning& planning, const std::vector<TKeptRun>& runs,
                                     const std::vector<TFigureRun>& figures, TJoinedBreaks& joined) {
    const QString& paragraph = planning.Paragraph;
    const int width = planning.Width;
    std::vector<TFigurePlan> plans;
    plans.reserve(runs.size());
    for (const TKeptRun& run : runs) {
        // Blanks that open the paragraph stand with the figure after them,
        // smaller if need be, where the two stand on a line at half the size
        // or more; else they are a place to break, on a line of their own.
        int start = run.Start;
        if (&run == &runs.front() && start > 0 &&
            std::all_of(paragraph.begin(), paragraph.begin() + start, [](QChar c) { return c.isSpace(); })) {
            const int end = MeasuredEnd(paragraph, 0, run.End);
            if (planning.Advance(0, end) <= width || planning.FittingOf(0, end) > 0)
                start = 0;
        }
        if (run.Joined)
            PlanJoined(plans, joined, planning, start, run.End, figures);
        else
            PlanFigure(plans, planning, start, run.End);
    }
    return plans;
}

// Sizes `run` (with `all`, every figure of `runs` not yet sized): each that
// fits a line at a smaller size, down to half, takes the largest such size.
// True when one of them did. (The figures wider than a line by their advance
// were sized when they were planned.)
bool SizeFigures(std::vector<TFigurePlan>& runs, TFigurePlan& run, TFigurePlanning& planning, bool all) {
    bool smaller = false;
    for (TFigurePlan& other : runs) {
        if (other.Sized || (!all && &other != &run))
            continue;
        other.Sized = true;
        const int pixels =
            planning.FittingOf(other.Start, MeasuredEnd(planning.Paragraph, other.Start, other.End));
        if (pixels > 0 && pixels < planning.Font.pixelSize()) {
            other.Pixels = pixels;
            smaller = true;
        }
    }
    return smaller;
}

// The stretches of `paragraph` that its no-break spaces join: each no-break
// space with the characters on its two sides, out to the nearest places
// where the layout may end a line (after a blank, or where the
// line-breaking rules allow one, as between two ideographs), less the
// blanks the stretch ends with. One span for the no-break spaces of one
// stretch, in order.
std::vector<TSpan> JoinedSpans(const QString& paragraph) {
    std::vector<TSpan> spans;
    const int n = int(paragraph.size());
    std::optional<QTextBoundaryFinder> finder;
    auto breaksAt = [&](int at) {
        if (at <= 0 || at >= n)
            return true;
        if (IsBreakingBlank(paragraph.at(at - 1)) && !IsBreakingBlank(paragraph.at(at)))
            return true;
        if (!finder)
            finder.emplace(QTextBoundaryFinder::Line, paragraph);
        finder->setPosition(at);
        return finder->isAtBoundary();
    };
    for (int at = 0; at < n; ++at) {
        if (!IsNoBreakSpace(paragraph.at(at)) || (!spans.empty() && at < spans.back().End))
            continue;
        int start = at;
        while (!breaksAt(start))
            --start;
        int end = at + 1;
        while (!breaksAt(end))
            ++end;
        while (end > at + 1 && IsBreakingBlank(paragraph.at(end - 1)))
            --end;
        spans.push_back({start, end});
    }
    return spans;
}

// The runs a paragraph's layout keeps whole while it can: its figures, and
// the stretches its no-break spaces join, each taking in the figures it
// reaches into. In order, none overlapping another.
std::vector<TKeptRun> KeptRuns(const std::vector<TFigureRun>& figures, const std::vector<TSpan>& joined) {
    std::vector<TKeptRun> runs;
    runs.reserve(figures.size() + joined.size());
    for (const TFigureRun& figure : figures)
        runs.push_back({int(figure.Start), int(figure.End), false});
    if (joined.empty())
        return runs;
    for (const TSpan& span : joined)
        runs.push_back({span.Start, span.End, true});
    std::stable_sort(runs.begin(), runs.end(),
                     [](const TKeptRun& a, const TKeptRun& b) { return a.Start < b.Start; });
    std::vector<TKeptRun> kept;
    for (const TKeptRun& run : runs) {
        if (!kept.empty() && run.Start < kept.back().End && (run.Joined || kept.back().Joined)) {
            kept.back().End = std::max(kept.back().End, run.End);
            kept.back().Joined = true;
        } else {
            kept.push_back(run);
        }
    }
    return kept;
}

// The sizes of a paragraph laid out with its figures: each planned run
// drawn smaller at its size, one range for neighbouring runs of one size
// (the fewer ranges, the quicker the layout).
QList<QTextLayout::FormatRange> PlannedSizes(const std::vector<TFigurePlan>& runs, const QFont& font) {
    QList<QTextLayout::FormatRange> formats;
    int lastEnd = -1, lastPixels = 0;
    for (const TFigurePlan& run : runs) {
        if (run.Start >= run.End || run.Pixels == 0)
            continue;
        if (lastEnd == run.Start && lastPixels == run.Pixels) {
            formats.last().length += run.End - run.Start;
        } else {
            QTextLayout::FormatRange range;
            range.start = run.Start;
            range.length = run.End - run.Start;
            QFont smaller = font;
            smaller.setPixelSize(run.Pixels);
            range.format.setFont(smaller);
            formats.append(range);
            lastPixels = run.Pixels;
        }
        lastEnd = run.End;
    }
    return formats;
}

// A paragraph as its layout takes it: its figures and the runs it keeps
// whole while it can (KeptRuns). A figure takes in the marks that follow its
// last character.
struct TParagraphPlan {
    std::vector<TFigureRun> Figures;
    std::vector<TKeptRun> Runs;
};

// What a paragraph holds that its layout treats apart: combining marks,
// no-break spaces. Found in one pass.
struct TParagraphMarks {
    bool CombiningMarks = false;
    bool NoBreakSpaces = false;
};

TParagraphMarks MarksIn(const QString& paragraph) {
    TParagraphMarks found;
    const int n = int(paragraph.size());
    for (int at = 0; at < n; ++at) {
        const char16_t c = paragraph.at(at).unicode();
        if (c < 0x300) {
            found.NoBreakSpaces = found.NoBreakSpaces || c == 0xA0;
        } else if (c == 0x2007 || c == 0x202F) {
            found.NoBreakSpaces = true;
        } else if (!found.CombiningMarks && (c < 0x3400 || c > 0x9FFF)) { // no marks among the ideographs
            found.CombiningMarks = IsCombiningMark(CodePointAt(paragraph, at));
        }
    }
    return found;
}

TParagraphPlan PlanParagraph(const QString& paragraph, const TParagraphMarks& marks) {
    TParagraphPlan plan;
    plan.Figures = FigureRunsIn(paragraph);
    if (marks.CombiningMarks)
        for (TFigureRun& figure : plan.Figures)
            figure.End = MarksEnd(paragraph, int(figure.End));
    plan.Runs = KeptRuns(plan.Figures, marks.NoBreakSpaces ? JoinedSpans(paragraph) : std::vector<TSpan>());
    return plan;
}

// Lays out `paragraph`, which holds runs to keep whole (`plan`), its lines
// following the `lineCount` lines laid out so far, `lineStep` apart;
// `lineCount` then counts its lines too.
std::unique_ptr<QTextLayout> LayOutWithFigures(const QString& paragraph, const TParagraphPlan& plan,
                                               const QFont& font, int width, int horzAlign, int lineStep,
                                               int& lineCount) {
    TFigurePlanning planning{paragraph, font, QFontMetricsF(font), width, {}};
    TJoinedBreaks joined;
    std::vector<TFigurePlan> runs = PlanFigures(planning, plan.Runs, plan.Figures, joined);
    const int firstLine = lineCount;
    // No-break spaces that end a line may reach past its width, as blanks
    // do, and so may the blanks after them; past a character that is wider
    // than the line on its own, too.
    const QFontMetricsF metrics(font);
    auto endLineAt = [&](QTextLine& line, int at) {
        const int kept = MeasuredEnd(paragraph, 0, at);
        if (kept == at)
            return EndLineAt(line, at, width);
        const double hanging = std::max(0.0, line.naturalTextWidth() - width) +
                               metrics.horizontalAdvance(paragraph.mid(kept, at - kept)) + 1;
        while (at < paragraph.size() && IsBreakingBlank(paragraph.at(at)))
            ++at;
        return EndLineAt(line, at, width, hanging);
    };
    // Where a line from `start` that would end at `end`, inside a joined
    // stretch too wide for a line (or at its start), ends instead, as it
    // would were there a blank in place of each no-break space: after the
    // last part of the stretch it holds whole, the line's width counting no
    // no-break space it ends with. -1 where it holds none: the part it ends
    // in began the line and breaks where the line does.
    auto joinedEnd = [&](int start, int end, const QList<QTextLayout::FormatRange>& formats) {
        const auto stretch = std::lower_bound(joined.Stretches.begin(), joined.Stretches.end(), end,
                                              [](const TSpan& s, int at) { return s.End <= at; });
        if (stretch == joined.Stretches.end() || stretch->Start > end)
            return -1;
        const std::vector<int>& places = joined.Places;
        auto after = std::upper_bound(places.begin(), places.end(), end);
        int at = stretch->Start > start ? stretch->Start : -1;
        if (after != places.begin() && *(after - 1) > std::max(start, stretch->Start))
            at = *(after - 1);
        // The line may hold more, its no-break spaces reaching past the
        // width: the parts after it, out to the end of the stretch.
        for (;; ++after) {
            const bool last = after == places.end() || *after >= stretch->End;
            const int place = last ? stretch->End : *after;
            const int kept = MeasuredEnd(paragraph, start, place);
            if (!StandsOnOneLine(paragraph, start, kept, formats, font, width, kept < place))
                break;
            at = place;
            if (last)
                break;
        }
        return at;
    };
    // A line that holds a figure drawn smaller keeps its baseline where the
    // font's own lines have it (LineTop).
    const double ascent = QFontMetricsF(font).ascent();
    const double usualAscent = UsualAscent(font);
    // A figure sized smaller lays the paragraph out again. The figures wider
    // than a line are sized before the first pass; a figure that still does
    // not stand whole where it begins a line is sized in the first, every
    // figure left in the second, so the paragraph is laid out at most three
    // times.
    for (int passes = 0;; ++passes) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font);
        layout->setTextOption(WrapOption());
        const QList<QTextLayout::FormatRange> formats = PlannedSizes(runs, font);
        layout->setFormats(formats);
        layout->beginLayout();
        lineCount = firstLine;
        bool resized = false;
        size_t next = 0;   // the first figure that ends after the line
        size_t onLine = 0; // the first figure that ends after the line's start
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            const int start = line.textStart();
            int end = start + line.textLength();
            if (!joined.Stretches.empty()) {
                if (const int at = joinedEnd(start, end, formats); at > start && at != end) {
                    endLineAt(line, at);
                    end = start + line.textLength();
                }
            }
            while (next < runs.size() && runs[next].End <= end)
                ++next;
            if (next < runs.size() && runs[next].Start < end) {
                // The line would end inside a figure.
                TFigurePlan& run = runs[next];
                // Where the line holds the figure whole, it ends after it
                // (a number glued to its unit: "0.75" / "kg").
                bool endsAfter = false;
                const int kept = MeasuredEnd(paragraph, start, run.End);
                if (!run.Breaks &&
                    StandsOnOneLine(paragraph, start, kept, formats, font, width, kept < run.End)) {
                    endsAfter = endLineAt(line, run.End);
                    if (!endsAfter)
                        line.setLineWidth(width);
                }
                if (!endsAfter && run.Start > start) {
                    // The figure goes to a line of its own, unless it breaks
                    // where the line does anyway and the line holds its
                    // first characters (it would not after a blank alone).
                    if (!run.Breaks || line.naturalTextWidth() > width)
                        endLineAt(line, run.Start);
                } else if (!endsAfter) {
                    // It begins the line, or goes on from the line before,
                    // and is too wide for it. A figure planned by its
                    // advance whose last glyph reaches past it (italic) is
                    // drawn smaller when it fits a line at half the size;
                    // else it breaks where the line does, after the last of
                    // its marks the line holds if it holds one.
                    if (run.Start == start && !run.Sized && SizeFigures(runs, run, planning, passes > 0)) {
                        resized = true;
                        break;
                    }
                    const int least = std::max(start, run.Start + 1);
                    int at = end;
                    while (at > least && !IsFigureBreakMark(paragraph.at(at - 1)))
                        --at;
                    if (at > least && at < end)
                        endLineAt(line, at);
                }
            }
            KeepMarksOnLine(*layout, line, paragraph, width);
            // The figures on the line: from the first that ends after its
            // start (the figures follow one another, and so do the lines).
            const int lineEnd = line.textStart() + line.textLength();
            while (onLine < runs.size() && runs[onLine].End <= start)
                ++onLine;
            bool holdsSmaller = false;
            if (!formats.isEmpty())
                for (size_t i = onLine; i < runs.size() && runs[i].Start < lineEnd && !holdsSmaller; ++i)
                    holdsSmaller = runs[i].Pixels > 0;
            PlaceLine(line, paragraph, width, horzAlign,
                      LineTop(line, double(lineCount) * lineStep, ascent, usualAscent, holdsSmaller));
            ++lineCount;
        }
        layout->endLayout();
        if (!resized)
            return layout;
    }
}

} // namespace

// One paragraph of a cell text as laid out.
struct TCellTextLayout::TParagraph {
    // The lines, laid out on the paragraph as its letters stand: composed,
    // less the marks placed over or under letters, which take no width.
    std::unique_ptr<QTextLayout> Layout;
    // Where in the paragraph as written each position of the laid-out text
    // comes from, and its end; empty where the two are one.
    std::vector<int> Origin;
    // Where marks are placed: the paragraph composed, with its marks, where
    // each position of the laid-out text and its end stand in it, and the
    // letters whose marks are placed. All empty where none is.
    QString Drawn;
    std::vector<int> DrawnAt;
    std::vector<TMarkedLetter> Marked;

    void DrawLine(QPainter& painter, const QPointF& topLeft, const QTextLine& line) const;
};

// Draws `line`, and the marks placed over or under its letters: the line's
// characters with their marks laid out on one line in the same font and
// sizes, its letters standing where the line has them (the marks add no
// width), on the line's baseline.
void TCellTextLayout::TParagraph::DrawLine(QPainter& painter, const QPointF& topLeft,
                                           const QTextLine& line) const {
    const int start = line.textStart();
    const int end = start + line.textLength();
    const int from = DrawnAt[size_t(start)];
    int to = DrawnAt[size_t(end)];
    // The blanks that end a line are not drawn.
    while (to > from && IsBreakingBlank(Drawn.at(to - 1)))
        --to;
    const std::vector<TMarkedLetter> letters = MarkedLettersWithin(Marked, from, to);
    if (letters.empty()) {
        line.draw(&painter, topLeft);
        return;
    }
    QList<QTextLayout::FormatRange> sizes;
    for (const QTextLayout::FormatRange& range : Layout->formats()) {
        const int first = std::max(range.start, start);
        if (first >= end)
            continue;
        const int last = std::min(DrawnAt[size_t(std::min(range.start + range.length, end))], to);
        if (DrawnAt[size_t(first)] < last)
            sizes.append({DrawnAt[size_t(first)] - from, last - DrawnAt[size_t(first)], range.format});
    }
    const QString text = Drawn.mid(from, to - from);
    QTextLayout drawn(text, Layout->font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    drawn.setTextOption(option);
    drawn.setFormats(PlaceMarks(text, letters, Layout->font(), sizes));
    drawn.beginLayout();
    QTextLine one = drawn.createLine();
    if (one.isValid()) {
        one.setLineWidth(line.width());
        one.setPosition(QPointF(line.x(), line.y() + line.ascent() - one.ascent()));
    }
    drawn.endLayout();
    drawn.draw(&painter, topLeft);
}

TCellTextLayout::TCellTextLayout(const QString& text, const QFont& font, int width, int horzAlign)
    : m_lineStep(QFontMetrics(font).height()) {
    width = std::max(1, width);
    const double ascent = QFontMetricsF(font).ascent();
    const double usualAscent = UsualAscent(font);
    for (const QString& written : ParagraphsOf(text)) {
        if (written.isEmpty()) {
            m_paragraphs.push_back(nullptr);
            ++m_lineCount;
            continue;
        }
        auto laidOut = std::make_unique<TParagraph>();
        const TParagraphMarks marks = MarksIn(written);
        QString paragraph = written;
        if (marks.CombiningMarks) {
            std::vector<int> composedFrom;
            QString composed = ComposeMarks(written, &composedFrom);
            std::vector<TMarkedLetter> marked = MarkedLettersIn(composed);
            if (marked.empty()) {
                paragraph = std::move(composed);
                laidOut->Origin = std::move(composedFrom);
            } else {
                // The letters alone: their placed marks left out.
                paragraph.clear();
                std::vector<int>& at = laidOut->DrawnAt;
                int kept = 0;
                for (const TMarkedLetter& letter : marked) {
                    paragraph += QStringView(composed).mid(kept, letter.Marks - kept);
                    for (int i = kept; i < letter.Marks; ++i)
                        at.push_back(i);
                    kept = letter.End;
                }
                paragraph += QStringView(composed).mid(kept);
                for (int i = kept; i <= int(composed.size()); ++i)
                    at.push_back(i);
                laidOut->Origin.reserve(at.size());
                for (int i : at)
                    laidOut->Origin.push_back(composedFrom.empty() ? i : composedFrom[size_t(i)]);
                laidOut->Drawn = std::move(composed);
                laidOut->Marked = std::move(marked);
            }
        }
        const TParagraphPlan plan = PlanParagraph(paragraph, marks);
        if (!plan.Runs.empty()) {
            laidOut->Layout =
                LayOutWithFigures(paragraph, plan, font, width, horzAlign, m_lineStep, m_lineCount);
            m_paragraphs.push_back(std::move(laidOut));
            continue;
        }
        auto layout = std::make_unique<QTextLayout>(paragraph, font);
        layout->setTextOption(WrapOption());
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            if (marks.CombiningMarks)
                KeepMarksOnLine(*layout, line, paragraph, width);
            PlaceLine(line, paragraph, width, horzAlign,
                      LineTop(line, double(m_lineCount) * m_lineStep, ascent, usualAscent, false));
            ++m_lineCount;
        }
        layout->endLayout();
        laidOut->Layout = std::move(layout);
        m_paragraphs.push_back(std::move(laidOut));
    }
}

std::vector<int> TCellTextLayout::LineStarts(const QString& text) const {
    // The paragraphs are found as ParagraphsOf finds them: each ends at CR LF,
    // CR or LF, and a break at the very end opens no further paragraph.
    std::vector<int> starts;
    const int length = int(text.size());
    int from = 0;
    for (const auto& paragraph : m_paragraphs) {
        if (!paragraph) {
            starts.push_back(from);
        } else {
            const std::vector<int>& origin = paragraph->Origin;
            for (int i = 0; i < paragraph->Layout->lineCount(); ++i) {
                const int start = paragraph->Layout->lineAt(i).textStart();
                starts.push_back(from + (origin.empty() ? start : origin[size_t(start)]));
            }
        }
        int end = from;
        while (end < length && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        if (end < length && text.at(end) == QLatin1Char('\r') && end + 1 < length &&
            text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        from = std::min(end + 1, length);
    }
    return starts;
}

TCellTextLayout::~TCellTextLayout() = default;
TCellTextLayout::TCellTextLayout(TCellTextLayout&&) noexcept = default;
TCellTextLayout& TCellTextLayout::operator=(TCellTextLayout&&) noexcept = default;

void TCellTextLayout::Draw(QPainter& painter, const QPointF& topLeft) const {
    for (const auto& paragraph : m_paragraphs) {
        if (!paragraph)
            continue;
        const QTextLayout& layout = *paragraph->Layout;
        if (paragraph->Marked.empty()) {
            layout.draw(&painter, topLeft);
            continue;
        }
        for (int i = 0; i < layout.lineCount(); ++i)
            paragraph->DrawLine(painter, topLeft, layout.lineAt(i));
    }
}

int FittingPixelSize(const QString& text, const QFont& font, int width) {
    return FittingPixels(text, font, width);
}

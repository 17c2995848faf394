#include "component/MarkedLetters.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace {

// The scripts whose letters the font draws unshaped (QFont::PreferNoShaping):
// the marks on their letters are placed by PlaceMarks. The font shapes the
// letters of the other scripts and places their marks itself.
bool IsDrawnUnshaped(QChar::Script script) {
    switch (script) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

// A mark that takes no width of its own: nonspacing or enclosing.
bool IsPlacedMark(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// Where a mark goes by its combining class: over the letter, under it, or
// neither (an overlay, an enclosing mark): then only centred on it.
enum class TMarkSide { Over, Under, On };

TMarkSide SideOf(char32_t mark) {
    switch (QChar::combiningClass(mark)) {
    case 214: // attached above
    case 216: // attached above right
    case 228: // above left
    case 230: // above
    case 232: // above right
    case 234: // double above
        return TMarkSide::Over;
    case 202: // attached below
    case 218: // below left
    case 220: // below
    case 222: // below right
    case 233: // double below
    case 240: // iota subscript
        return TMarkSide::Under;
    default:
        return TMarkSide::On;
    }
}

// How the parts of one marked letter are drawn: the letter's characters and
// then each mark (a code point each) as a range of `Units` code units, the
// letter spacing after each, in pixels, and how far each mark is raised, in
// per cent of the font's height (negative: lowered).
struct TPlacing {
    std::vector<int> Units;
    std::vector<double> Spacing;
    std::vector<double> Raise;
};

// The ink of the characters from `from` (`length` of them) of a one-line
// layout, and where the first of their glyphs stands; an empty box where
// they have no ink.
struct TInk {
    QRectF Box;
    double Origin = 0;
    bool HasGlyph = false;
};

TInk InkOf(const QTextLayout& layout, int from, int length) {
    TInk ink;
    for (const QGlyphRun& run : layout.glyphRuns(from, length)) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QRawFont font = run.rawFont();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            if (!ink.HasGlyph)
                ink.Origin = positions[i].x();
            ink.HasGlyph = true;
            const QRectF box = font.boundingRect(glyphs[i]).translated(positions[i]);
            if (!box.isEmpty())
                ink.Box = ink.Box.isEmpty() ? box : ink.Box.united(box);
        }
    }
    return ink;
}

// Measures where the marks of `letter` (one letter and its marks) stand when
// drawn unshaped in `font`, and how to place them: each mark's ink centred
// on the letter's (but drawn from no further left than the letter); one
// that goes over the letter raised until a gap of a
// sixteenth of the font's size (at least a pixel) parts it from the letter
// and the marks over it before it, one that goes under lowered so; the
// letter and its marks as wide as the letter alone. Every distance is a
// whole number of 1/64 pixels, the unit the layout keeps them in, so that
// the widths add up exactly.
TPlacing MeasurePlacing(const QString& letter, const QFont& font, QPaintDevice* device) {
    TPlacing placing;
    int marks = 0;
    CodePointAt(letter, 0, &marks);
    placing.Units.push_back(marks);
    for (int at = marks; at < letter.size();) {
        int units = 1;
        CodePointAt(letter, at, &units);
        placing.Units.push_back(units);
        at += units;
    }
    const size_t count = placing.Units.size() - 1; // the marks
    placing.Spacing.assign(count + 1, 0.0);
    placing.Raise.assign(count, 0.0);
    if (count == 0)
        return placing;

    // Each part in a format of its own, as the layout draws it: the font of
    // each part is then chosen for it alone, as it is there.
    QTextLayout probe(letter, font, device);
    QList<QTextLayout::FormatRange> parts;
    int start = 0;
    for (size_t i = 0; i < placing.Units.size(); ++i) {
        QTextLayout::FormatRange part;
        part.start = start;
        part.length = placing.Units[i];
        part.format.setProperty(QTextFormat::UserProperty, int(i));
        parts.append(part);
        start += placing.Units[i];
    }
    probe.setFormats(parts);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    if (!line.isValid()) {
        probe.endLayout();
        return placing;
    }
    line.setLineWidth(1e6);
    probe.endLayout();

    auto sixtyFourths = [](double pixels) { return qint64(std::llround(pixels * 64)); };
    const TInk base = InkOf(probe, 0, marks);
    std::vector<TInk> inks;
    for (int at = marks, i = 1; i < int(placing.Units.size()); at += placing.Units[size_t(i)], ++i)
        inks.push_back(InkOf(probe, at, placing.Units[size_t(i)]));
    // Where the pen stands after the marks (an italic letter's ink may
    // reach past it).
    const qint64 end = sixtyFourths(line.cursorToX(int(letter.size())));
    // Where the pen stands after the letter: where its first mark begins.
    const qint64 afterLetter = inks.front().HasGlyph ? sixtyFourths(inks.front().Origin) : end;
    // A mark is drawn from no further left than its letter, so that a
    // reader of the printed file finds it with its letter, not before it.
    std::vector<qint64> shift(count, 0);
    if (!base.Box.isEmpty()) {
        const qint64 centre = sixtyFourths(base.Box.center().x());
        for (size_t i = 0; i < count; ++i)
            if (!inks[i].Box.isEmpty())
                shift[i] = std::max(centre - sixtyFourths(inks[i].Box.center().x()),
                                    sixtyFourths(base.Origin) - sixtyFourths(inks[i].Origin));
    }
    placing.Spacing[0] = shift[0] / 64.0;
    for (size_t i = 1; i < count; ++i)
        placing.Spacing[i] = (shift[i] - shift[i - 1]) / 64.0;
    placing.Spacing[count] = (afterLetter - end - shift[count - 1]) / 64.0;

    if (base.Box.isEmpty())
        return placing;
    const QFontMetricsF metrics(font, device);
    const double height = metrics.ascent() + metrics.descent();
    if (height <= 0)
        return placing;
    const double gap = std::max(1.0, metrics.height() / 16);
    double top = base.Box.top();
    double bottom = base.Box.bottom();
    for (size_t i = 0, at = size_t(marks); i < count; at += size_t(placing.Units[i + 1]), ++i) {
        const QRectF& box = inks[i].Box;
        if (box.isEmpty())
            continue;
        double raise = 0;
        switch (SideOf(CodePointAt(letter, int(at)))) {
        case TMarkSide::Over:
            raise = std::max(0.0, box.bottom() - (top - gap));
            top = std::min(top, box.top() - raise);
            break;
        case TMarkSide::Under:
            raise = -std::max(0.0, bottom + gap - box.top());
            bottom = std::max(bottom, box.bottom() - raise);
            break;
        case TMarkSide::On:
            break;
        }
        placing.Raise[i] = raise / height * 100;
    }
    return placing;
}

// How far a format's absolute letter spacing of one pixel moves a glyph of
// a layout on `device`: the layout takes the spacing in pixels of the
// screen's resolution and scales it to the device's (a printer's pixels are
// smaller). Measured once for each resolution.
double SpacingScale(const QFont& font, QPaintDevice* device) {
    if (!device)
        return 1;
    thread_local QHash<int, double> known;
    const int dpi = device->logicalDpiY();
    if (auto found = known.constFind(dpi); found != known.constEnd())
        return *found;
    constexpr double kSpacing = 16;
    auto widthWith = [&](double spacing) {
        QTextLayout layout(QStringLiteral("x"), font, device);
        QTextLayout::FormatRange range{0, 1, {}};
        range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        range.format.setFontLetterSpacing(spacing);
        layout.setFormats({range});
        layout.beginLayout();
        QTextLine line = layout.createLine();
        double width = 0;
        if (line.isValid()) {
            line.setLineWidth(1e6);
            width = line.naturalTextWidth();
        }
        layout.endLayout();
        return width;
    };
    const double scale = (widthWith(kSpacing) - widthWith(0)) / kSpacing;
    return *known.insert(dpi, scale > 0 ? scale : 1);
}

// MeasurePlacing, kept for the letters and fonts met before: the same few
// marked letters recur through a page.
const TPlacing& PlacingOf(const QString& letter, const QFont& font, QPaintDevice* device) {
    thread_local QHash<QString, TPlacing> known;
    const int dpi = device ? device->logicalDpiY() : 0;
    const QString key = letter + QChar(0) + font.key() + QChar(0) + QString::number(dpi);
    if (auto found = known.constFind(key); found != known.constEnd())
        return *found;
    if (known.size() >= 4096)
        known.clear();
    return *known.insert(key, MeasurePlacing(letter, font, device));
}

} // namespace

bool IsCombiningMark(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

char32_t CodePointAt(const QString& text, int at, int* units) {
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        if (units)
            *units = 2;
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    }
    if (units)
        *units = 1;
    return c.unicode();
}

int CodePointBefore(const QString& text, int at, int from) {
    return at >= from + 2 && text.at(at - 1).isLowSurrogate() && text.at(at - 2).isHighSurrogate() ? at - 2
                                                                                                   : at - 1;
}

bool IsCombiningMarkAt(const QString& text, int at) {
    return at > 0 && at < text.size() && IsCombiningMark(CodePointAt(text, at));
}

int MarksEnd(const QString& text, int at) {
    int units = 1;
    while (at < text.size() && IsCombiningMark(CodePointAt(text, at, &units)))
        at += units;
    return at;
}

bool HoldsCombiningMark(QStringView text) {
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        // No marks among the ASCII letters and the common ideographs.
        if (c < 0x300 || (c >= 0x3400 && c <= 0x9FFF))
            continue;
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text.at(++at).unicode());
        if (IsCombiningMark(code))
            return true;
    }
    return false;
}

QString ComposeMarks(const QString& text, std::vector<int>* origin) {
    if (origin)
        origin->clear();
    const int n = int(text.size());
    QString composed;
    composed.reserve(n);
    std::vector<int> from;
    from.reserve(size_t(n) + 1);
    bool changed = false;
    // Whether normalising leaves the letter at `at`, `units` long, as it is:
    // one without a canonical decomposition always.
    auto keptAlone = [&](char32_t c, int at, int units) {
        if (QChar::decompositionTag(c) != QChar::Canonical)
            return true;
        const QString letter = text.mid(at, units);
        return letter.normalized(QString::NormalizationForm_C) == letter;
    };
    for (int at = 0; at < n;) {
        int units = 1;
        const char32_t c = CodePointAt(text, at, &units);
        const int end = MarksEnd(text, at + units);
        const QString written = text.mid(at, end - at);
        QString letter = written;
        if (end > at + units && keptAlone(c, at, units))
            letter = written.normalized(QString::NormalizationForm_C);
        if (letter == written) {
            for (int i = at; i < end; ++i)
                from.push_back(i);
        } else {
            changed = true;
            from.insert(from.end(), size_t(letter.size()), at);
        }
        composed += letter;
        at = end;
    }
    from.push_back(n);
    if (!changed)
        return text;
    if (origin)
        *origin = std::move(from);
    return composed;
}

std::vector<TMarkedLetter> MarkedLettersIn(const QString& text) {
    std::vector<TMarkedLetter> letters;
    const int n = int(text.size());
    for (int at = 0; at < n;) {
        int units = 1;
        const char32_t c = CodePointAt(text, at, &units);
        const int marks = at + units;
        int end = marks;
        while (end < n && IsPlacedMark(CodePointAt(text, end, &units)))
            end += units;
        if (end > marks && !IsCombiningMark(c) && QChar::isLetter(c) && IsDrawnUnshaped(QChar::script(c)))
            letters.push_back({at, marks, end});
        at = MarksEnd(text, marks);
    }
    return letters;
}

std::vector<TMarkedLetter> MarkedLettersWithin(const std::vector<TMarkedLetter>& letters, int from, int to) {
    std::vector<TMarkedLetter> within;
    auto letter = std::lower_bound(letters.begin(), letters.end(), from,
                                   [](const TMarkedLetter& l, int at) { return l.Start < at; });
    for (; letter != letters.end() && letter->End <= to; ++letter)
        within.push_back({letter->Start - from, letter->Marks - from, letter->End - from});
    return within;
}

QList<QTextLayout::FormatRange> PlaceMarks(const QString& text, const std::vector<TMarkedLetter>& letters,
                                           const QFont& font, const QList<QTextLayout::FormatRange>& sizes,
                                           QPaintDevice* device) {
    if (letters.empty())
        return sizes;
    const double scale = SpacingScale(font, device);
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(sizes.size() + qsizetype(letters.size()) * 3);
    auto size = sizes.begin();
    int copied = 0; // the formats before this position are in place
    // Takes the ranges of `sizes` from `copied` up to `to`.
    auto copySizes = [&](int to) {
        while (size != sizes.end() && size->start + size->length <= copied)
            ++size;
        for (auto range = size; range != sizes.end() && range->start < to; ++range) {
            const int start = std::max(range->start, copied);
            const int end = std::min(range->start + range->length, to);
            if (start < end)
                formats.append({start, end - start, range->format});
        }
        copied = std::max(copied, to);
    };
    for (const TMarkedLetter& letter : letters) {
        copySizes(letter.Start);
        while (size != sizes.end() && size->start + size->length <= letter.Start)
            ++size;
        QTextCharFormat format;
        QFont drawn = font;
        if (size != sizes.end() && size->start <= letter.Start) {
            format = size->format;
            if (format.hasProperty(QTextFormat::FontPixelSize))
                drawn.setPixelSize(format.intProperty(QTextFormat::FontPixelSize));
        }
        const TPlacing& placing = PlacingOf(text.mid(letter.Start, letter.End - letter.Start), drawn, device);
        int at = letter.Start;
        for (size_t i = 0; i < placing.Units.size(); ++i) {
            QTextLayout::FormatRange part{at, placing.Units[i], format};
            part.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            part.format.setFontLetterSpacing(placing.Spacing[i] / scale);
            if (i > 0 && placing.Raise[i - 1] != 0)
                part.format.setBaselineOffset(placing.Raise[i - 1]);
            formats.append(part);
            at += placing.Units[i];
        }
        copied = letter.End;
    }
    copySizes(int(text.size()));
    return formats;
}

#include "component/QZGridCells.h"

#include "Fun/QZFun.h"
#include "component/QZControlTypes.h"
#include "platform/Numbers.h"

#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRect>
#include <QStyle>
#include <QTextLayout>
#include <QTransform>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>

const TFieldsData* FieldsDataEntry(const TFieldsDataArray* fieldsData, const QString& fieldName) {
    if (!fieldsData)
        return nullptr;
    for (const TFieldsData& d : *fieldsData)
        if (d.FieldName == fieldName)
            return &d;
    return nullptr;
}

QRect CellTextRect(const QRect& cell) {
    return cell.adjusted(kCellTextMargin, 0, -kCellTextMargin, 0);
}

int PixelWidthOfChars(const QFontMetrics& metrics, int chars) {
    // The advances as the text is laid out, in fractions of a pixel: a face
    // whose digits are 6.4 pixels wide would lose a digit in ten when rounded.
    const QFontMetricsF exact(metrics);
    qreal widest = 0;
    for (const QChar c : QStringLiteral("0123456789-.,X:/"))
        widest = std::max(widest, exact.horizontalAdvance(c));
    // A product a rounding error above a whole number of pixels needs no pixel more.
    const int text = int(std::ceil(std::max(1, chars) * widest - 0.001));
    return text + 2 * kCellTextMargin + kGridLineWidth;
}

// ---------------------------------------------------------------- cell text

namespace {

// A little more than the rounding of the advances: a figure of N characters in
// a column sized for N of them fits exactly.
constexpr qreal kFitSlack = 0.01;

bool isLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The largest pixel size below `size`, down to kLeastFigurePixels, at which
// `text` is no wider than `width`; 0 when there is none.
int smallerFigureSize(const QFont& font, int size, qreal fullAdvance, int width, const QString& text) {
    QFont sized = font;
    // The advance grows about in step with the size.
    return LargestFittingSize(size, kLeastFigurePixels, size * qreal(width) / std::max<qreal>(fullAdvance, 1),
                              [&](int pixels) {
                                  sized.setPixelSize(pixels);
                                  return QFontMetricsF(sized).horizontalAdvance(text) <= width + kFitSlack;
                              });
}

constexpr qsizetype kShaping = 8;

// The length of the shortest of ever longer starts of `text` (64 characters,
// then each twice the one before, leaving kShaping characters after it)
// that reaches a little past `width`; 0 when none does. Measures about as
// much of the text as the width holds, whatever the text's length.
qsizetype startPastWidth(const QFontMetricsF& metrics, const QString& text, int width) {
    for (qsizetype length = 64; length + kShaping < text.size(); length *= 2)
        if (metrics.horizontalAdvance(text.left(length)) > width + 2 * metrics.height())
            return length;
    return 0;
}

// Of a long text cut at its end, the start that the cut reads: the
// characters up to a little past `width`, and a few more for the shaping
// around the cut. The whole text where its start would be written in another
// direction than the whole.
QString startForCut(const QFontMetricsF& metrics, const QString& text, int width) {
    if (const qsizetype length = startPastWidth(metrics, text, width)) {
        const QString start = text.left(length + kShaping);
        return start.isRightToLeft() == text.isRightToLeft() ? start : text;
    }
    return text;
}

// Whether the one line `text` is wider than `width`: a long line wider by
// far is told by its start alone.
bool widerThan(const QFontMetricsF& metrics, const QString& text, int width) {
    return startPastWidth(metrics, text, width) > 0 || metrics.horizontalAdvance(text) > width + kFitSlack;
}

// The one line `text` (its line breaks made blanks) cut with the mark on the
// `mode` side to `width`; the mark alone where not even it fits with a character.
QString cutText(const QFontMetricsF& metrics, const QString& text, Qt::TextElideMode mode, int width) {
    QString cut =
        metrics.elidedText(mode == Qt::ElideRight ? startForCut(metrics, text, width) : text, mode, width);
    // A single character too wide for the place comes back whole, and nothing
    // comes back where the mark itself is too wide: the mark stands for it.
    if (cut.isEmpty() || metrics.horizontalAdvance(cut) > width + kFitSlack)
        cut = QString(QChar(0x2026));
    return cut;
}

// A text that did not fit, in a font (by its key: no font object outlives the
// application in the cache) whose advance for the text tells its resolution.
struct FitKey {
    QString Font;
    QString Text;
    int Width;
    int Alignment;
    qreal Advance;
    bool operator==(const FitKey&) const = default;
};

size_t qHash(const FitKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.Font, key.Text, key.Width, key.Alignment, key.Advance);
}

// The texts that did not fit lately: a grid repaints the same cells as it
// scrolls, and each of them costs a few measurements at other sizes.
QHash<FitKey, TCellTextFit>& recentFits() {
    static QHash<FitKey, TCellTextFit> fits;
    return fits;
}
constexpr qsizetype kRecentFits = 2048;

} // namespace

TCellTextFit FitCellText(const QFont& font, int width, Qt::Alignment alignment, const QString& text) {
    if (text.isEmpty())
        return {text, 0};
    const QFontMetricsF metrics(font);
    const bool lineBreak = std::any_of(text.begin(), text.end(), isLineBreak);
    const qreal advance = lineBreak ? 0 : metrics.horizontalAdvance(text);
    if (!lineBreak && advance <= width + kFitSlack)
        return {text, 0};
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    FitKey key{font.key(), text, width, int(horizontal), advance};
    QHash<FitKey, TCellTextFit>& recent = recentFits();
    if (const auto it = recent.constFind(key); it != recent.constEnd())
        return *it;
    TCellTextFit fit;
    Qt::TextElideMode mode = Qt::ElideRight;
    if (!lineBreak && IsFigureText(text)) {
        if (const int pixels = smallerFigureSize(font, QFontInfo(font).pixelSize(), advance, width, text)) {
            fit = {text, pixels};
        } else if (horizontal & Qt::AlignRight) {
            mode = Qt::ElideLeft;
        }
    }
    if (fit.PixelSize == 0) {
        QString line = text;
        std::replace_if(line.begin(), line.end(), isLineBreak, QChar(u' '));
        fit.Text = cutText(metrics, line, mode, width);
    }
    if (recent.size() >= kRecentFits)
        recent.clear();
    recent.insert(std::move(key), fit);
    return fit;
}

void DrawCellText(QPainter& painter, const QRect& place, Qt::Alignment alignment, const QFont& font,
                  const QString& text) {
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    const int flags = int((horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter);
    painter.setFont(font);
    // Measured in the painter's font: the font as the device it draws on resolves it.
    const TCellTextFit fit = FitCellText(painter.font(), place.width(), horizontal, text);
    if (fit.PixelSize == 0) {
        painter.drawText(place, flags, fit.Text);
        return;
    }
    // The smaller figure stands on the line the cell's font would write on, so
    // that it reads across its row with the figures of the other cells.
    const QFontMetricsF own(painter.font());
    QFont smaller = painter.font();
    smaller.setPixelSize(fit.PixelSize);
    painter.setFont(smaller);
    const QFontMetricsF small(painter.font());
    const int down = qRound(((own.ascent() - small.ascent()) - (own.descent() - small.descent())) / 2);
    painter.drawText(place.translated(0, down), flags, fit.Text);
    painter.setFont(font);
}

// ---------------------------------------------------------------- column titles

namespace {

// A glyph that carries ink (a blank, such as a space, carries none): its
// font, index, place and the bounds of its ink, from the title's top left.
struct InkedGlyph {
    qsizetype Font;
    quint32 Index;
    QPointF Position;
    QRectF Ink;
};

// A title as the style's text drawing lays it out in one font at one
// resolution, apart from the place it is written in: the height its lines
// are centred by, and for each line its advance as measured for the fit (as
// ever) and as the drawing aligns the line by, its inked glyphs and the band
// from the top of their ink to its bottom.
struct TitleLayout {
    struct Line {
        qreal Fit = 0;
        qreal Advance = 0;
        QList<InkedGlyph> Inked;
        qreal InkTop = 0, InkBottom = 0;
    };
    QList<QRawFont> Fonts;
    QList<Line> Lines;
    qreal Height = 0;
};

// Whether a glyph leaves ink where it is written: one with an outline does;
// one without (a blank, also made bold, or a glyph of a face of bitmaps)
// where its image has some.
bool leavesInk(const QRawFont& font, quint32 glyph) {
    if (font.boundingRect(glyph).isEmpty())
        return false;
    if (!font.pathForGlyph(glyph).isEmpty())
        return true;
    // A map of coverage, or a coloured glyph's image with its own alpha.
    // Coverage in grey levels: a blank has no outline to read subpixels by.
    const QImage image = font.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing);
    const bool byAlpha = image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        if (std::any_of(row, row + pixels.width(),
                        [&](QRgb pixel) { return byAlpha ? qAlpha(pixel) != 0 : (pixel & RGB_MASK) != 0; }))
            return true;
    }
    return false;
}

// A title by its font's key (no font object outlives the application in the
// cache) at a resolution and pixel ratio, in a direction.
struct TitleLayoutKey {
    QString Font;
    QString Title;
    int DpiX, DpiY;
    qreal PixelRatio;
    int Direction;
    bool operator==(const TitleLayoutKey&) const = default;
};

size_t qHash(const TitleLayoutKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.Font, key.Title, key.DpiX, key.DpiY, key.PixelRatio, key.Direction);
}

// The title laid out as QPainter::drawText lays out a text it does not wrap
// in the painter's direction `direction`: a line break starts a line, a
// carriage return and a tab are written as a blank, trailing blanks count in
// a line's advance, and each line after the first stands on a whole pixel
// below the one before and the font's leading.
// One pass over the title, whatever its length; the titles laid out lately
// are kept, as a header writes its titles again at every step of a dragged
// column edge: up to a number of characters, lines and glyphs in all, the
// one used longest ago given up first (the last one laid out is kept
// whatever its size). Null when the layout does not give the title's lines.
std::shared_ptr<const TitleLayout> laidOutTitle(const QFont& font, const QPaintDevice& device,
                                                Qt::LayoutDirection direction, const QString& title) {
    struct Kept {
        TitleLayoutKey Key;
        std::shared_ptr<const TitleLayout> Layout; // null: not as the title's lines
        qsizetype Cost;
    };
    constexpr qsizetype kRecentCost = 1 << 17;
    // The most recently used first.
    static std::list<Kept> recent;
    static QHash<TitleLayoutKey, std::list<Kept>::iterator> byKey;
    static qsizetype recentCost = 0;
    TitleLayoutKey key{
        font.key(),    title, device.logicalDpiX(), device.logicalDpiY(), device.devicePixelRatio(),
        int(direction)};
    if (const auto it = byKey.constFind(key); it != byKey.constEnd()) {
        recent.splice(recent.begin(), recent, *it);
        return recent.front().Layout;
    }
    QString written = title;
    for (QChar& c : written) {
        if (c == u'\n')
            c = QChar::LineSeparator;
        else if (c == u'\r' || c == u'\t')
            c = u' ';
    }
    QTextLayout layout(written, font, &device);
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font, &device);
    const qreal leading = metrics.leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(0x01000000);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
    }
    layout.endLayout();
    auto out = std::make_shared<TitleLayout>();
    qsizetype cost = title.size();
    std::vector<QHash<quint32, bool>> inked; // by font, whether a glyph leaves ink
    const QStringList lines = title.split(QLatin1Char('\n'));
    if (layout.lineCount() == lines.size()) {
        out->Height = height;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine laid = layout.lineAt(i);
            TitleLayout::Line line{
                QFontMetricsF(font).horizontalAdvance(lines[i]), laid.horizontalAdvance(), {}};
            for (const QGlyphRun& run : laid.glyphRuns()) {
                const QRawFont raw = run.rawFont();
                qsizetype at = out->Fonts.indexOf(raw);
                if (at < 0) {
                    at = out->Fonts.size();
                    out->Fonts << raw;
                    inked.emplace_back();
                }
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype g = 0; g < glyphs.size(); ++g) {
                    auto leaves = inked[size_t(at)].find(glyphs[g]);
                    if (leaves == inked[size_t(at)].end())
                        leaves = inked[size_t(at)].insert(glyphs[g], leavesInk(raw, glyphs[g]));
                    if (!*leaves)
                        continue;
                    const QRectF ink = raw.boundingRect(glyphs[g]).translated(positions[g]);
                    line.InkTop = line.Inked.isEmpty() ? ink.top() : std::min(line.InkTop, ink.top());
                    line.InkBottom =
                        line.Inked.isEmpty() ? ink.bottom() : std::max(line.InkBottom, ink.bottom());
                    line.Inked << InkedGlyph{at, glyphs[g], positions[g], ink};
                }
            }
            cost += 1 + line.Inked.size();
            out->Lines << std::move(line);
        }
    }
    std::shared_ptr<const TitleLayout> laid;
    if (!out->Lines.isEmpty())
        laid = std::move(out);
    recent.push_front({key, laid, cost});
    byKey.insert(std::move(key), recent.begin());
    recentCost += cost;
    while (recentCost > kRecentCost && recent.size() > 1) {
        recentCost -= recent.back().Cost;
        byKey.remove(recent.back().Key);
        recent.pop_back();
    }
    return laid;
}

// The style's text drawing puts a line's start on the grid of 64ths of a
// pixel, the rest cut off.
qreal onDrawingGrid(qreal at) {
    return std::trunc(at * 64) / 64;
}

// Whether the style, writing line `index` of `title` in `place` aligned by
// `alignment` on a painter that maps it to its device by `toDevice` with the
// hints `hints`, keeps all of that line's ink across where it clips the
// title to the place (what the place takes above and below, the header
// loses at any width). Ink that stands farther than `margin` beyond the
// place's sides is lost without a look; otherwise the glyphs within the
// place and its margins are drawn, at the device's pixels (the same
// fractions of a pixel as the header's own drawing, so that the clip's
// edges fall on the same pixels), once clipped to the place and once
// clipped only above and below, black on an opaque white page so that their
// edges are smoothed as on the screen: where the two differ, the clip takes
// ink.
bool inkKept(const TitleLayout& title, qsizetype index, const QRect& place, Qt::Alignment alignment,
             const QTransform& toDevice, QPainter::RenderHints hints, qreal margin) {
    const TitleLayout::Line& line = title.Lines[index];
    if (line.Inked.isEmpty())
        return true;
    qreal across = place.x();
    if (alignment & Qt::AlignRight)
        across += place.width() - line.Advance;
    else if (alignment & Qt::AlignHCenter)
        across += (place.width() - line.Advance) / 2;
    qreal down = place.y();
    if (alignment & Qt::AlignBottom)
        down += place.height() - title.Height;
    else if (alignment & Qt::AlignVCenter)
        down += (place.height() - title.Height) / 2;
    const QPointF origin(onDrawingGrid(across), onDrawingGrid(down));
    const qreal top = place.y();
    const qreal bottom = place.y() + place.height();
    // A line wholly above or below the place loses its ink at any width.
    if (origin.y() + line.InkBottom <= top || origin.y() + line.InkTop >= bottom)
        return true;
    const qreal left = place.x() - margin;
    const qreal right = place.x() + place.width() + margin;
    QList<const InkedGlyph*> near;
    qreal inkTop = bottom, inkBottom = top;
    for (const InkedGlyph& glyph : line.Inked) {
        const QRectF ink = glyph.Ink.translated(origin);
        if (ink.bottom() <= top || ink.top() >= bottom)
            continue;
        if (ink.left() < left || ink.right() > right)
            return false;
        near << &glyph;
        inkTop = std::min(inkTop, ink.top());
        inkBottom = std::max(inkBottom, ink.bottom());
    }
    if (near.isEmpty())
        return true;
    // Only the rows of the line's own ink (and a pixel or two about it, for
    // the smoothing of its edges), within the place, are drawn: a line of a
    // title of many lines costs no more than a title of one.
    constexpr qreal kAbout = 2;
    const QRectF window(left, std::max(top, inkTop - kAbout), right - left,
                        std::min(bottom, inkBottom + kAbout) - std::max(top, inkTop - kAbout));
    const QRect pixels = toDevice.mapRect(window).toAlignedRect();
    QList<QGlyphRun> runs;
    for (const InkedGlyph* glyph : near) {
        QGlyphRun run;
        run.setRawFont(title.Fonts[glyph->Font]);
        run.setGlyphIndexes({glyph->Index});
        run.setPositions({glyph->Position});
        runs << run;
    }
    // One page of the window's rows twice: above clipped only above and
    // below, beneath (a whole number of device pixels lower) clipped to the
    // place.
    const int rows = pixels.height();
    QImage page(pixels.width(), 2 * rows, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHints(hints);
    painter.setPen(Qt::black);
    const auto draw = [&](int below, const QRectF& clip) {
        painter.setTransform(toDevice * QTransform::fromTranslate(-pixels.x(), below - pixels.y()));
        painter.setClipRect(clip);
        for (const QGlyphRun& run : runs)
            painter.drawGlyphRun(origin, run);
    };
    draw(0, QRectF(left - margin, top, right - left + 2 * margin, bottom - top));
    draw(rows, QRectF(place));
    painter.end();
    const size_t bytes = size_t(pixels.width()) * sizeof(QRgb);
    for (int y = 0; y < rows; ++y)
        if (std::memcmp(page.constScanLine(y), page.constScanLine(rows + y), bytes) != 0)
            return false;
    return true;
}

// A title as shown in a place of a size, by its font's key, at the
// resolution, the mapping to the device and the fractions of a device pixel
// its place starts on.
struct TitleKey {
    QString Font;
    QString Title;
    QSize Size;
    int Alignment;
    int DpiX, DpiY;
    qreal M11, M12, M21, M22;
    QPointF Phase;
    int Hints;
    int Direction;
    bool operator==(const TitleKey&) const = default;
};

size_t qHash(const TitleKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.Font, key.Title, key.Size, key.Alignment, key.DpiX, key.DpiY, key.M11,
                      key.M22, key.Phase.x(), key.Phase.y());
}

} // namespace

QString FitTitleText(const QFont& font, const QRect& place, Qt::Alignment alignment, const QPainter& painter,
                     const QString& title) {
    const QPaintDevice& device = *painter.device();
    const QTransform toDevice = painter.deviceTransform();
    const QPointF start = toDevice.map(QPointF(place.topLeft()));
    TitleKey key{font.key(),
                 title,
                 place.size(),
                 int(alignment),
                 device.logicalDpiX(),
                 device.logicalDpiY(),
                 toDevice.m11(),
                 toDevice.m12(),
                 toDevice.m21(),
                 toDevice.m22(),
                 start - QPointF(std::floor(start.x()), std::floor(start.y())),
                 int(painter.renderHints()),
                 int(painter.layoutDirection())};
    static QHash<TitleKey, QString> recent;
    if (const auto it = recent.constFind(key); it != recent.constEnd())
        return *it;
    const QFontMetricsF metrics(font);
    QStringList lines = title.split(QLatin1Char('\n'));
    const auto keep = [&](const QString& shown) {
        if (recent.size() >= kRecentFits)
            recent.clear();
        recent.insert(std::move(key), shown);
        return shown;
    };
    // The style clips a title to its place only where the title reaches past
    // it; a title within the place is written as it is, without a layout.
    const auto wider = [&](const QString& line) { return widerThan(metrics, line, place.width()); };
    if (std::none_of(lines.cbegin(), lines.cend(), wider))
        return keep(title);
    // Room beside the place for the ink a glyph carries past its advance.
    const qreal margin = std::ceil(metrics.height());
    const std::shared_ptr<const TitleLayout> laid =
        laidOutTitle(font, device, painter.layoutDirection(), title);
    // Left and right as the drawing reads them in the painter's direction.
    const Qt::Alignment visual = QStyle::visualAlignment(painter.layoutDirection(), alignment);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line within the place is written as it is.
        if (laid ? laid->Lines[i].Fit <= place.width() + kFitSlack : !wider(lines[i]))
            continue;
        if (!laid || !inkKept(*laid, i, place, visual, toDevice, painter.renderHints(), margin))
            lines[i] = cutText(metrics, lines[i], Qt::ElideRight, place.width());
    }
    return keep(lines.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------- ledger digit boxes

QString LedgerDigits(const TDecimal& amount, bool* negative) {
    QString digits = amount.ToFixed(2);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point >= 0)
        digits.remove(point, 1);
    const bool below = digits.startsWith(QLatin1Char('-'));
    if (below)
        digits = digits.mid(1).trimmed();
    if (negative)
        *negative = below;
    return digits;
}

QColor LedgerLineColor(int k) {
    switch (k) {
    case 1:
    case 6:
    case 9:
    case 12:
    case 15:
    case 18:
        return kLedgerGreen;
    case 3:
        return kLedgerRed;
    default:
        return GrayTextColor();
    }
}

namespace {

// The boxes of a cell showing `source` (empty: blanks only) with the digit
// string `digits`; `count` boxes.
TLedgerCell ledgerBoxes(const QString& source, const QString& digits, bool negative, int count) {
    TLedgerCell cell;
    cell.Digits = digits;
    cell.Negative = negative;
    for (int k = 1; k <= count; ++k) {
        TLedgerBox box;
        box.Line = LedgerLineColor(k);
        if (source.isEmpty())
            box.Text = QStringLiteral(" ");
        else if (k <= digits.size())
            box.Text = digits.at(digits.size() - k);
        cell.Boxes << box;
    }
    return cell;
}

// At least as many boxes as digits and as asked for, cut to the width at 11 pixels a box.
int boundedCount(int digits, int digitBoxes, int width) {
    const int n = std::max(digits, digitBoxes);
    const double limit = width / 11.0;
    return n > limit ? RoundHalfEven(limit) : n;
}

} // namespace

TLedgerCell LedgerDataCell(const QString& fieldText, int digitBoxes, int cellWidth) {
    bool negative = false;
    const QString digits = LedgerDigits(ParseMoneyDecimal(fieldText), &negative);
    return ledgerBoxes(fieldText, digits, negative, boundedCount(int(digits.size()), digitBoxes, cellWidth));
}

TLedgerCell LedgerEmptyCell(int digitBoxes, int columnWidth) {
    return ledgerBoxes(QString(), QString(), false, boundedCount(0, digitBoxes, columnWidth));
}

TLedgerCell LedgerFooterCell(const QString& footerText, int digitBoxes, int columnWidth) {
    QString source = footerText;
    if (source.startsWith(QStringLiteral("￥")))
        source.remove(0, 1);
    bool negative = false;
    const QString digits = source.isEmpty() ? QString() : LedgerDigits(ParseMoneyDecimal(source), &negative);
    return ledgerBoxes(source, digits, negative, boundedCount(int(digits.size()), digitBoxes, columnWidth));
}

TLedgerCell LedgerExactCell(const QString& fieldText, int digitBoxes) {
    bool negative = false;
    const QString digits = LedgerDigits(ParseMoneyDecimal(fieldText), &negative);
    return ledgerBoxes(fieldText, digits, negative, std::max(0, digitBoxes));
}

void DrawLedgerCell(QPainter& painter, const QRect& cell, const TLedgerCell& ledger, const QColor& fontColor,
                    const QBrush& brush) {
    painter.save();
    // Boxes wider than the cell allows stay inside it.
    painter.setClipRect(cell);
    painter.fillRect(cell, brush);
    const QFontMetrics metrics(painter.font());
    const int w = metrics.horizontalAdvance(QLatin1Char('0')) + 4;
    const int right = cell.right();
    const int textHeight = metrics.height();
    const int y = cell.top() + (cell.height() - textHeight) / 2;
    const QColor textColor = ledger.TextColor(fontColor);
    for (int k = 1; k <= ledger.Boxes.size(); ++k) {
        const TLedgerBox& box = ledger.Boxes[k - 1];
        if (!box.Text.trimmed().isEmpty()) {
            painter.setPen(textColor);
            painter.drawText(QRect(right - k * w + 2, y, w, textHeight), Qt::AlignLeft | Qt::AlignTop,
                             box.Text);
        }
        painter.setPen(box.Line);
        const int x = right - (k - 1) * w;
        painter.drawLine(x, cell.top(), x, cell.bottom());
    }
    painter.restore();
}

// ---------------------------------------------------------------- footers

void TFooterSums::AddText(int item, const QString& text) {
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const int fieldDecimals = point < 0 ? 0 : int(text.size() - point - 1);
    // The running value never holds more decimals than the shared count, having
    // been rounded to it after the last addition, so only the field can raise it.
    m_decimals = std::min(8, std::max(m_decimals, fieldDecimals));
    TDecimal& value = m_values[size_t(item)];
    // RoundByMode with no mode name: 18 significant digits, then half away
    // from zero at the shared decimals; done on the exact value in place of
    // formatting and parsing the text again.
    value = (value + ParseMoneyDecimal(text)).RoundedToSignificant(18).RoundedTo(m_decimals);
}

namespace {

bool isNumberChar(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

QString withoutQuotes(QString text) {
    text.remove(QLatin1Char('"'));
    text.remove(QLatin1Char('\''));
    return text;
}

} // namespace

QString FormatFooterNumber(const QString& format, const TDecimal& value) {
    if (format.isEmpty())
        return value.ToString();
    qsizetype start = 0;
    while (start < format.size() && format[start] != QLatin1Char('0') && format[start] != QLatin1Char('#'))
        ++start;
    if (start == format.size())
        return withoutQuotes(format);
    qsizetype end = start;
    while (end < format.size() && isNumberChar(format[end]))
        ++end;
    const QString pattern = format.mid(start, end - start);
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString integerPattern = point < 0 ? pattern : pattern.left(point);
    QString fractionPattern = point < 0 ? QString() : pattern.mid(point + 1);
    fractionPattern.remove(QLatin1Char(','));
    const int minInteger = int(integerPattern.count(QLatin1Char('0')));
    const int decimals = int(fractionPattern.size());
    const int minDecimals = int(fractionPattern.lastIndexOf(QLatin1Char('0')) + 1);

    const QString fixed = value.Abs().ToFixed(decimals);
    // A value that rounds to zero shows no sign.
    const bool negative = value.IsNegative() && std::any_of(fixed.begin(), fixed.end(), [](QChar c) {
                              return c >= QLatin1Char('1') && c <= QLatin1Char('9');
                          });
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    QString integer = dot < 0 ? fixed : fixed.left(dot);
    QString fraction = dot < 0 ? QString() : fixed.mid(dot + 1);
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (integer == QLatin1String("0") && minInteger == 0)
        integer.clear();
    while (integer.size() < minInteger)
        integer.prepend(QLatin1Char('0'));
    if (integerPattern.contains(QLatin1Char(',')))
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, QLatin1Char(','));
    QString number = integer;
    if (!fraction.isEmpty())
        number += QLatin1Char('.') + fraction;
    if (negative)
        number.prepend(QLatin1Char('-'));
    return withoutQuotes(format.left(start)) + number + withoutQuotes(format.mid(end));
}

QString NumberFooterText(const QString& text, const TFieldsData* entry) {
    if (!entry || entry->Decimals.isEmpty() || entry->DataKind != QLatin1String("N") || text.isEmpty())
        return text;
    const std::optional<TDecimal> value = TDecimal::FromText(text.trimmed());
    if (!value)
        return text; // such as a static text: shown as it is
    const int decimals = RoundHalfEven(ParseMoneyText(entry->Decimals));
    return ParseMoneyDecimal(RoundByMode(decimals, entry->RoundMode, *value)).ToString();
}

// ---------------------------------------------------------------- the focus colour

namespace {
bool movesFocus(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}
void setBase(QWidget* grid, const QColor& color) {
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, color);
    grid->setPalette(p);
}
} // namespace

void TGridFocusColor::Enter(QWidget* grid, const QFocusEvent* event, bool enabled, const QColor& focusColor) {
    if (!enabled || !movesFocus(event))
        return;
    m_saved = grid->palette().color(QPalette::Base);
    setBase(grid, focusColor);
}

void TGridFocusColor::Leave(QWidget* grid, const QFocusEvent* event, bool enabled) {
    if (enabled && movesFocus(event) && m_saved.isValid())
        setBase(grid, m_saved);
}

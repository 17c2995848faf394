#include "component/QZGridCells.h"

#include "Fun/QZFun.h"
#include "component/QZControlTypes.h"
#include "platform/Numbers.h"

#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cmath>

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

// The one line `text` (its line breaks made blanks) cut with the mark on the
// `mode` side to `width`; the mark alone where not even it fits with a character.
QString cutText(const QFontMetricsF& metrics, const QString& text, Qt::TextElideMode mode, int width) {
    QString cut = metrics.elidedText(text, mode, width);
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

// A line of a title as a header's style writes it in a place of a given
// width, by its font's key (no font object outlives the application in the
// cache).
struct InkKey {
    QString Font;
    QString Line;
    int Width;
    int Alignment;
    qreal PixelRatio;
    int DpiX, DpiY;
    bool operator==(const InkKey&) const = default;
};

size_t qHash(const InkKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.Font, key.Line, key.Width, key.Alignment, key.PixelRatio, key.DpiX, key.DpiY);
}

// Whether the ink of the one line `line`, written in `font` aligned by
// `horizontal` in a place `width` pixels wide, lies between the place's left
// and right edges. The line is written as the style writes it, unclipped, on
// an opaque page so that its edges are smoothed as on the screen, black on
// white, at the device's pixel ratio and resolution (a font sized in points
// takes as many pixels as on the device): every device pixel it touches
// beside the place is ink that a drawing clipped to the place loses.
bool inkWithinPlace(const QFont& font, int width, Qt::Alignment horizontal, const QPaintDevice& device,
                    const QString& line) {
    static QHash<InkKey, bool> recent;
    const qreal pixelRatio = device.devicePixelRatio();
    InkKey key{font.key(),          line, width, int(horizontal), pixelRatio, device.logicalDpiX(),
               device.logicalDpiY()};
    if (const auto it = recent.constFind(key); it != recent.constEnd())
        return *it;
    const QFontMetricsF metrics(font);
    // Room beside the place for all of the line past its edges and for the
    // ink that a glyph carries past its advance; above and below, for the ink
    // past the line's height.
    const int height = int(std::ceil(metrics.height()));
    const int room = int(std::ceil(metrics.horizontalAdvance(line))) + height;
    QImage page(QSize(width + 2 * room, 3 * height) * pixelRatio, QImage::Format_RGB32);
    page.setDevicePixelRatio(pixelRatio);
    page.setDotsPerMeterX(qRound(key.DpiX / 0.0254));
    page.setDotsPerMeterY(qRound(key.DpiY / 0.0254));
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(room, height, width, height),
                         int(horizontal | Qt::AlignVCenter) | Qt::TextDontClip, line);
    }
    const qsizetype left = qRound(room * pixelRatio);
    const qsizetype right = qRound((room + width) * pixelRatio);
    const QRgb white = QColor(Qt::white).rgb();
    const auto blank = [&](const QRgb* from, const QRgb* to) {
        return std::all_of(from, to, [&](QRgb pixel) { return pixel == white; });
    };
    bool within = true;
    for (int y = 0; y < page.height() && within; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        within = blank(row, row + left) && blank(row + right, row + page.width());
    }
    if (recent.size() >= kRecentFits)
        recent.clear();
    recent.insert(std::move(key), within);
    return within;
}

} // namespace

QString FitTitleText(const QFont& font, const QRect& place, Qt::Alignment alignment,
                     const QPaintDevice& device, const QString& title) {
    const QFontMetricsF metrics(font);
    // The style clips a title to its place only where the title reaches past it.
    if (QRectF(place).contains(metrics.boundingRect(QRectF(place), int(alignment), title)))
        return title;
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    QStringList lines = title.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (metrics.horizontalAdvance(line) > place.width() + kFitSlack &&
            !inkWithinPlace(font, place.width(), horizontal, device, line))
            line = cutText(metrics, line, Qt::ElideRight, place.width());
    return lines.join(QLatin1Char('\n'));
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

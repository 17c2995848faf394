// Money and number texts, the named rounding modes, the Chinese upper-case money
// words and the small text routines. Every amount is handled as an exact decimal
// (TDecimal); doubles are converted at the door.

#include "Decimal.h"
#include "QZFun.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Trims blanks and control characters (everything up to U+0020) at both ends.
QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

// The program's fixed-point number text: the value taken to 18 significant
// digits, then rounded half away from zero to `decimals` places.
QString FormatFixed(const TDecimal& value, int decimals) {
    return value.RoundedToSignificant(18).ToFixed(decimals);
}

// ---- money words

const QString kDigitWords = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString kOutOfRange = QStringLiteral("所处理数据超出范围!");

// A group of digits and its words, chosen by which digits are zero. In a
// pattern "x" is a non-zero digit; in the words the letters stand for the digit
// words of the thousands (k), hundreds (h), tens (t) and units (u) digit, or of
// the first (j) and second (f) decimal.
struct TWordPattern {
    const char* pattern;
    const char16_t* words;
};

constexpr TWordPattern kGroupPatterns[] = {
    {"0", u""},
    {"x", u"u"},

    {"00", u"零"},
    {"x0", u"t拾"},
    {"xx", u"t拾u"},
    {"0x", u"零u"},

    {"000", u"零"},
    {"0x0", u"零t拾"},
    {"x00", u"h佰"},
    {"00x", u"零u"},
    {"0xx", u"零t拾u"},
    {"xxx", u"h佰t拾u"},
    {"x0x", u"h佰零u"},
    {"xx0", u"h佰t拾"},

    {"xxxx", u"k仟h佰t拾u"},
    {"xxx0", u"k仟h佰t拾"},
    {"xx0x", u"k仟h佰零u"},
    {"xx00", u"k仟h佰"},
    {"x0xx", u"k仟零t拾u"},
    {"x0x0", u"k仟零t拾"},
    {"x00x", u"k仟零u"},
    {"x000", u"k仟"},
    // A zero thousands digit before a non-zero hundreds digit is written "零" only
    // when tens and units are both non-zero: 100123 is 壹拾万零壹佰贰拾叁元整,
    // 100120 is 壹拾万壹佰贰拾元整.
    {"0xxx", u"零h佰t拾u"},
    {"0xx0", u"h佰t拾"},
    {"0x0x", u"h佰零u"},
    {"0x00", u"h佰"},
    {"00xx", u"零t拾u"},
    {"00x0", u"零t拾"},
    {"000x", u"零u"},
    {"0000", u""},
};

constexpr TWordPattern kDecimalPatterns[] = {
    {"00", u""},
    {"0x", u"零f分"},
    {"x0", u"j角"},
    {"xx", u"j角f分"},
};

// The words of `digits` (ASCII digits) by the pattern table; `letters` names the
// places of the digits from the left, aligned at the right ("khtu", "jf").
template <size_t N>
QString PatternWords(const TWordPattern (&table)[N], const QString& digits, QLatin1String letters) {
    QByteArray pattern;
    for (const QChar c : digits)
        pattern += c == u'0' ? '0' : 'x';
    for (const TWordPattern& p : table) {
        if (pattern != p.pattern)
            continue;
        QString words;
        for (const QChar c : QStringView(p.words)) {
            const qsizetype place = letters.indexOf(c);
            if (place < 0) {
                words += c;
                continue;
            }
            const qsizetype index = digits.size() - (letters.size() - place);
            words += kDigitWords[digits[index].unicode() - u'0'];
        }
        return words;
    }
    return {};
}

QString GroupWords(const QString& digits) {
    return PatternWords(kGroupPatterns, digits, QLatin1String("khtu"));
}

bool HasNonZeroDigit(const QString& digits) {
    return std::any_of(digits.begin(), digits.end(), [](QChar c) { return c != u'0'; });
}

// The integer part (1 to 12 digits, no leading zero) in groups of four: the
// hundred-millions group with "亿", the ten-thousands group with "万" when it has
// a non-zero digit (100000000 is 壹亿元整, 100000001 壹亿零壹元整), the units group.
QString IntegerWords(const QString& digits) {
    const qsizetype n = digits.size();
    QString words;
    if (n > 8)
        words += GroupWords(digits.left(n - 8)) + QStringLiteral("亿");
    if (n > 4) {
        const QString tenThousands = digits.mid(std::max<qsizetype>(0, n - 8), std::min<qsizetype>(4, n - 4));
        if (HasNonZeroDigit(tenThousands))
            words += GroupWords(tenThousands) + QStringLiteral("万");
    }
    return words + GroupWords(digits.right(4));
}

} // namespace

// ---- money and number texts

TDecimal ParseMoneyDecimal(const QString& text) {
    if (text.contains(u'￥'))
        return {};
    QString plain = TrimBlanks(text);
    plain.remove(u',');
    plain = TrimBlanks(plain);
    if (plain.isEmpty())
        return {};
    const std::optional<TDecimal> value = TDecimal::FromText(plain);
    // Callers of ParseMoneyText receive a double: a value beyond its range is no
    // number for them, and so none for the exact twin either.
    if (!value || !std::isfinite(value->ToDouble()))
        return {};
    return *value;
}

double ParseMoneyText(const QString& text) {
    return ParseMoneyDecimal(text).ToDouble();
}

QString RoundByMode(int decimals, const QString& modeName, const TDecimal& value) {
    if (decimals < 1 || decimals > 9)
        decimals = 0;
    // The named modes move the amount by whole units of the digit after the last
    // kept decimal before ordinary rounding; the adjustment is added to the
    // signed amount, so for negatives the threshold moves the other way.
    struct TMode {
        const char16_t* name;
        int units;
    };
    static constexpr TMode kModes[] = {
        {u"五舍六入", -1},
        {u"三舍四入", 1},
        {u"二舍三入", 2},
        {u"一舍二入", 3},
    };
    for (const TMode& mode : kModes) {
        if (modeName != QStringView(mode.name))
            continue;
        // The amount first written with one decimal more, as the modes read it.
        const TDecimal written = value.RoundedToSignificant(18).RoundedTo(decimals + 1);
        const TDecimal adjustment = TDecimal(mode.units).MovedPoint(-(decimals + 1));
        return FormatFixed(written + adjustment, decimals);
    }
    return FormatFixed(value, decimals);
}

QString RoundByMode(int decimals, const QString& modeName, double value) {
    return RoundByMode(decimals, modeName, TDecimal::FromDouble(value));
}

QString RoundByMode(int decimals, const QString& modeName, const QString& valueText) {
    return RoundByMode(decimals, modeName, ParseMoneyDecimal(valueText));
}

QString AmountToUpperWords(const QString& amountText) {
    QString text = amountText.isEmpty() ? QStringLiteral("0") : amountText;
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text.remove(0, 1);
    }
    TDecimal amount = ParseMoneyDecimal(text);
    if (amount.IsNegative()) { // a sign after leading blanks
        negative = true;
        amount = amount.Abs();
    }

    const QString fixed = FormatFixed(amount, 2);
    const qsizetype point = fixed.indexOf(u'.');
    const QString integerPart = fixed.left(point);
    const QString decimals = fixed.mid(point + 1);
    if (integerPart == u"0" && decimals == u"00")
        return {};
    if (integerPart.size() > 12) {
        ShowInfoBox(kOutOfRange);
        return {};
    }

    QString words = negative ? QStringLiteral("负") : QString();
    // Below one yuan there is no "元", with or without a sign (负伍角整).
    if (integerPart != u"0")
        words += IntegerWords(integerPart) + QStringLiteral("元");
    words += PatternWords(kDecimalPatterns, decimals, QLatin1String("jf"));
    if (!words.contains(u'分'))
        words += QStringLiteral("整");
    return words;
}

// ---- text

QString ZeroPadLeft(const QString& text, int width) {
    if (width <= 0)
        return {};
    return (QStringLiteral("000000000") + text).right(width);
}

QString GetDelimitedPart(const QString& text, const QString& delimiter, int n) {
    if (n == 0 || n < -1)
        return {};
    if (delimiter.isEmpty())
        return n == -1 ? text : QString();
    // Walks the delimiters from the left; `start` is where the current part begins.
    qsizetype start = 0;
    int passed = 0;
    for (qsizetype at = text.indexOf(delimiter); at >= 0; at = text.indexOf(delimiter, start)) {
        start = at + delimiter.size();
        if (++passed == n) {
            const qsizetype next = text.indexOf(delimiter, start);
            return text.mid(start, next < 0 ? -1 : next - start);
        }
    }
    return n == -1 ? text.mid(start) : QString();
}

namespace {

// The marks that join the digits of a figure: signs, brackets, the separators
// of dates, times and telephone numbers, the decimal point.
bool IsFigureMark(QChar c) {
    return QStringView(u"+-()/.:").contains(c);
}

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

bool IsFigureText(QStringView text) {
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype at) { return at >= 0 && at < n && IsAsciiDigit(text[at]); };
    bool digit = false, digitsOnly = true;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (isDigit(i)) {
            digit = true;
            continue;
        }
        if ((c == u'X' || c == u'x') && i + 1 == n)
            return digit && digitsOnly;
        if (c == u',' ? !(isDigit(i - 1) && isDigit(i + 1)) : !IsFigureMark(c))
            return false;
        digitsOnly = false;
    }
    return digit;
}

std::vector<TFigureRun> FigureRunsIn(QStringView text) {
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype at) { return at >= 0 && at < n && IsAsciiDigit(text[at]); };
    auto isLatinOrDigit = [&](qsizetype at) {
        if (at < 0 || at >= n)
            return false;
        const char16_t c = text[at].unicode();
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    auto isClosingX = [&](qsizetype at) {
        return (text[at] == u'X' || text[at] == u'x') && isDigit(at - 1) && !isLatinOrDigit(at + 1);
    };
    auto joins = [&](qsizetype at) {
        const QChar c = text[at];
        return IsFigureMark(c) || (c == u',' && isDigit(at - 1) && isDigit(at + 1));
    };
    std::vector<TFigureRun> runs;
    qsizetype i = 0;
    while (i < n) {
        if (!isDigit(i)) {
            ++i;
            continue;
        }
        // The marks that open the figure: brackets, and signs or a decimal
        // point that do not follow a Latin letter or a digit.
        qsizetype start = i;
        while (start > 0) {
            const QChar c = text[start - 1];
            if (c != u'(' && !((c == u'+' || c == u'-' || c == u'.') && !isLatinOrDigit(start - 2)))
                break;
            --start;
        }
        // Then every digit and joining mark; the figure ends at its last
        // digit, or the closing bracket or "X" straight after it.
        qsizetype end = i, digits = 0;
        for (; i < n; ++i) {
            if (isDigit(i)) {
                ++digits;
                end = i + 1;
            } else if (isClosingX(i)) {
                end = ++i;
                break;
            } else if (joins(i)) {
                if (text[i] == u')' && end == i)
                    end = i + 1;
            } else {
                break;
            }
        }
        if (digits >= 2)
            runs.push_back({start, end});
    }
    return runs;
}

int LargestFittingSize(int size, int least, double estimate, const std::function<bool(int)>& fits) {
    if (least >= size)
        return 0;
    int pixels = int(std::clamp(std::floor(estimate), double(least), double(size - 1)));
    if (fits(pixels)) {
        while (pixels + 1 < size && fits(pixels + 1))
            ++pixels;
        return pixels;
    }
    while (pixels > least) {
        --pixels;
        if (fits(pixels))
            return pixels;
    }
    return 0;
}

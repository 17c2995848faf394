/*
 * TDecimal stores a sign, a digit string (most significant first) and a count of fraction digits.
 * The helpers do schoolbook arithmetic on those strings. Addition and comparison first pad the
 * shorter fraction with zeros, so both operands share a scale. RoundedAt does the rounding behind
 * RoundedTo, RoundedToSignificant and ToFixed. Each builder ends in Normalize, which keeps equal
 * values identical for the defaulted ==.
 */
#include "Decimal.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Exponents beyond the range of the widest floating type the amounts ever came
// in are refused, so a short text cannot ask for millions of digits.
constexpr long kMaxExponent = 4932;

// Only ASCII 0-9 count; any other digit ends the number, and FromText then refuses the trailing
// text.
bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Magnitudes are digit strings, most significant first; leading zeros allowed.
std::string_view WithoutLeadingZeros(std::string_view digits) {
    const auto first = digits.find_first_not_of('0');
    // All zeros or empty give an empty view, which compares as zero.
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

int CompareMagnitudes(std::string_view a, std::string_view b) {
    a = WithoutLeadingZeros(a);
    b = WithoutLeadingZeros(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // The lengths are equal here, so character order is numeric order.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string AddMagnitudes(const std::string& a, const std::string& b) {
    std::string sum;
    sum.reserve(std::max(a.size(), b.size()) + 1);
    int carry = 0;
    // The loop runs on while a carry remains: "999" + "1" pushes 0,0,0,1, reversed to "1000".
    for (size_t i = 0; i < a.size() || i < b.size() || carry; ++i) {
        int d = carry;
        if (i < a.size())
            d += a[a.size() - 1 - i] - '0';
        if (i < b.size())
            d += b[b.size() - 1 - i] - '0';
        sum.push_back(char('0' + d % 10));
        carry = d / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return sum;
}

// a - b for magnitudes with a >= b.
std::string SubtractMagnitudes(const std::string& a, const std::string& b) {
    std::string diff;
    diff.reserve(a.size());
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int d = (a[a.size() - 1 - i] - '0') - borrow;
        if (i < b.size())
            d -= b[b.size() - 1 - i] - '0';
        borrow = d < 0 ? 1 : 0;
        // "100" - "1" pushes 9, 9, 0, reversed to "099". The leading zero stays until Normalize.
        diff.push_back(char('0' + d + 10 * borrow));
    }
    std::reverse(diff.begin(), diff.end());
    return diff;
}

// Adds one to the last digit, carrying to the left.
void IncrementMagnitude(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when every digit was 9: "99" becomes "00", then "100".
    digits.insert(digits.begin(), '1');
}

} // namespace

TDecimal::TDecimal(long long value) {
    m_negative = value < 0;
    const unsigned long long magnitude =
        m_negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    m_digits = std::to_string(magnitude);
    Normalize();
}

std::optional<TDecimal> TDecimal::FromText(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    TDecimal r;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        r.m_negative = text[i] == u'-';
        ++i;
    }
    for (; i < n && IsAsciiDigit(text[i]); ++i)
        r.m_digits.push_back(char(text[i].unicode()));
    if (i < n && text[i] == u'.') {
        for (++i; i < n && IsAsciiDigit(text[i]); ++i) {
            // Integer and fraction digits share one string, and the scale counts the fraction:
            // "12.50" gives "1250" scale 2, normalized to "125" scale 1.
            r.m_digits.push_back(char(text[i].unicode()));
            ++r.m_scale;
        }
    }
    // "", "+", "." and "-e5" are refused here.
    if (r.m_digits.empty())
        return std::nullopt;
    long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        if (i >= n || !IsAsciiDigit(text[i]))
            return std::nullopt;
        for (; i < n && IsAsciiDigit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i].unicode() - u'0'), kMaxExponent + 1);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n || exponent > kMaxExponent || exponent < -kMaxExponent)
        return std::nullopt;
    // "1.5e3" gives "15" scale 1, then MovedPoint(3) gives "1500" scale 0.
    return r.MovedPoint(int(exponent));
}

TDecimal TDecimal::FromDouble(double value) {
    if (!std::isfinite(value))
        return {};
    return FromText(QString::number(value, 'g', QLocale::FloatingPointShortest)).value_or(TDecimal());
}

TDecimal TDecimal::Abs() const {
    TDecimal r = *this;
    r.m_negative = false;
    return r;
}

TDecimal TDecimal::operator-() const {
    TDecimal r = *this;
    // Negating zero leaves it non-negative, keeping the zero invariant.
    r.m_negative = !r.IsZero() && !r.m_negative;
    return r;
}

TDecimal operator+(const TDecimal& a, const TDecimal& b) {
    TDecimal r;
    r.m_scale = std::max(a.m_scale, b.m_scale);
    // 1.5 + 0.25 aligns to scale 2 as "150" + "25" = "175", which is 1.75.
    const std::string x = a.m_digits + std::string(size_t(r.m_scale - a.m_scale), '0');
    const std::string y = b.m_digits + std::string(size_t(r.m_scale - b.m_scale), '0');
    if (a.m_negative == b.m_negative) {
        r.m_digits = AddMagnitudes(x, y);
        r.m_negative = a.m_negative;
    } else if (CompareMagnitudes(x, y) >= 0) {
        r.m_digits = SubtractMagnitudes(x, y);
        r.m_negative = a.m_negative;
    } else {
        r.m_digits = SubtractMagnitudes(y, x);
        r.m_negative = b.m_negative;
    }
    r.Normalize();
    return r;
}

TDecimal operator-(const TDecimal& a, const TDecimal& b) {
    return a + (-b);
}

std::strong_ordering operator<=>(const TDecimal& a, const TDecimal& b) {
    // Zero is never negative, so the sign alone settles mixed signs.
    if (a.m_negative != b.m_negative)
        return a.m_negative ? std::strong_ordering::less : std::strong_ordering::greater;
    const int scale = std::max(a.m_scale, b.m_scale);
    const int c = CompareMagnitudes(a.m_digits + std::string(size_t(scale - a.m_scale), '0'),
                                    b.m_digits + std::string(size_t(scale - b.m_scale), '0'));
    // For two negatives the larger magnitude is the smaller value.
    const int signedCompare = a.m_negative ? -c : c;
    return signedCompare < 0
               ? std::strong_ordering::less
               : (signedCompare > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

TDecimal TDecimal::MovedPoint(int places) const {
    TDecimal r = *this;
    r.m_scale -= places;
    if (r.m_scale < 0) {
        if (!r.IsZero())
            r.m_digits.append(size_t(-r.m_scale), '0');
        r.m_scale = 0;
    }
    r.Normalize();
    return r;
}

TDecimal TDecimal::RoundedAt(int decimals) const {
    const int drop = m_scale - decimals;
    if (IsZero() || drop <= 0)
        return *this;
    std::string digits = m_digits;
    // 0.004 at 2 places pads "4" to "04", keeps "0" and checks '4', giving zero. 0.005 gives 0.01.
    if (digits.size() <= size_t(drop)) // value below the rounding place: lead with zeros
        digits.insert(0, size_t(drop) + 1 - digits.size(), '0');
    TDecimal r;
    r.m_negative = m_negative;
    r.m_digits = digits.substr(0, digits.size() - size_t(drop));
    // Only the first dropped digit matters: 2.345 at 2 keeps "234", sees '5' and gives 2.35. A
    // 9.96 at 1 carries to "100" scale 1, which is 10.
    if (digits[digits.size() - size_t(drop)] >= '5')
        IncrementMagnitude(r.m_digits);
    r.m_scale = decimals;
    if (decimals < 0) {
        // At negative decimals the kept digits are scaled back up: 1234 at -2 keeps "12" and
        // appends "00", giving 1200.
        r.m_digits.append(size_t(-decimals), '0');
        r.m_scale = 0;
    }
    r.Normalize();
    return r;
}

TDecimal TDecimal::RoundedTo(int decimals) const {
    return RoundedAt(std::max(decimals, 0));
}

TDecimal TDecimal::RoundedToSignificant(int digits) const {
    digits = std::max(digits, 1);
    if (m_digits.size() <= size_t(digits))
        return *this;
    // The leading digit stands at 10^(size - scale - 1); keep `digits` from there.
    return RoundedAt(digits - (int(m_digits.size()) - m_scale));
}

QString TDecimal::ToFixed(int decimals) const {
    decimals = std::max(decimals, 0);
    const TDecimal r = RoundedAt(decimals);
    std::string digits = r.m_digits;
    if (digits.size() <= size_t(r.m_scale))
        digits.insert(0, size_t(r.m_scale) + 1 - digits.size(), '0');
    const size_t integerDigits = digits.size() - size_t(r.m_scale);
    std::string text = r.m_negative ? "-" : "";
    text += digits.substr(0, integerDigits);
    if (decimals > 0) {
        text += '.';
        text += digits.substr(integerDigits);
        // Rounding drops trailing zeros, so 1.5 at 2 places gets one "0" back, giving "1.50".
        text.append(size_t(decimals - r.m_scale), '0');
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString TDecimal::ToString() const {
    // The value's own scale means no digit is dropped.
    return ToFixed(m_scale);
}

double TDecimal::ToDouble() const {
    if (IsZero())
        return 0.0;
    // Digits with an exponent, converted in one correctly rounded step; beyond
    // the double range the conversion gives an infinity or zero.
    const std::string text = (m_negative ? "-" : "") + m_digits + 'e' + std::to_string(-m_scale);
    return QString::fromLatin1(text.data(), qsizetype(text.size())).toDouble();
}

void TDecimal::Normalize() {
    const auto first = m_digits.find_first_not_of('0');
    m_digits.erase(0, first == std::string::npos ? m_digits.size() : first);
    // Trailing fraction zeros are removed only while scale is positive, so integers keep theirs:
    // 1200 stays "1200".
    while (m_scale > 0 && !m_digits.empty() && m_digits.back() == '0') {
        m_digits.pop_back();
        --m_scale;
    }
    if (m_digits.empty()) {
        m_scale = 0;
        m_negative = false;
    }
}

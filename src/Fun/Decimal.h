#pragma once
// An exact decimal number for money: amounts are parsed, added, compared and
// rounded digit by digit, so 2.345 stays 2.345 and a half rounds the same way
// on every value. No binary floating point takes part in the arithmetic; a
// double enters only through its shortest round-trip text and leaves only as
// the nearest double to the exact value.

#include <QString>
#include <compare>
#include <optional>
#include <string>

class TDecimal {
public:
    // Zero.
    TDecimal() = default;
    explicit TDecimal(long long value);

    // Strict number syntax, no blanks: an optional sign, digits with an
    // optional "." (at least one digit on either side) and an optional
    // exponent ("e" or "E", optional sign, digits). Empty when the text is
    // no number or its exponent lies beyond +-4932.
    static std::optional<TDecimal> FromText(const QString& text);
    // The value the double's shortest round-trip text denotes: 2.345 is exactly
    // 2.345, 0.1 + 0.2 is exactly 0.30000000000000004. Infinities and NaN give zero.
    static TDecimal FromDouble(double value);

    bool IsZero() const { return m_digits.empty(); }
    bool IsNegative() const { return m_negative; }
    TDecimal Abs() const;
    TDecimal operator-() const;
    friend TDecimal operator+(const TDecimal& a, const TDecimal& b);
    friend TDecimal operator-(const TDecimal& a, const TDecimal& b);
    TDecimal& operator+=(const TDecimal& other) { return *this = *this + other; }
    TDecimal& operator-=(const TDecimal& other) { return *this = *this - other; }
    friend bool operator==(const TDecimal& a, const TDecimal& b) = default;
    friend std::strong_ordering operator<=>(const TDecimal& a, const TDecimal& b);

    // The value times 10^places, exactly: MovedPoint(-3) of 2 is 0.002.
    TDecimal MovedPoint(int places) const;
    // Rounded to `decimals` places (0 for negative), half away from zero: the
    // first dropped digit 5 or more raises the magnitude.
    TDecimal RoundedTo(int decimals) const;
    // Rounded to `digits` significant digits, half away from zero.
    TDecimal RoundedToSignificant(int digits) const;
    // Fixed-point text with exactly `decimals` places (0 for negative), rounded
    // half away from zero, "-" only before a non-zero result, no separators.
    QString ToFixed(int decimals) const;
    // The shortest plain text of the exact value ("-12.5", "0.001", "0").
    QString ToString() const;
    // The double nearest to the exact value (infinite beyond the double range).
    double ToDouble() const;

private:
    // Rounds at 10^-decimals; `decimals` may be negative (tens, hundreds ...).
    TDecimal RoundedAt(int decimals) const;
    void Normalize();

    // value = (m_negative ? -1 : 1) * m_digits * 10^-m_scale; after Normalize()
    // m_digits has no leading zeros, no trailing zeros while m_scale > 0, and zero
    // is empty digits, scale 0, not negative, so equal values compare equal.
    bool m_negative = false;
    std::string m_digits;
    int m_scale = 0;
};

// ---- money texts in exact decimals; the double routines of QZFun.h and the
// money words use these (defined with them in QZFunText.cpp)

// The money parser's exact twin of ParseMoneyText: blanks and commas dropped;
// empty, non-numeric or "￥" texts, and values beyond the double range, give 0.
TDecimal ParseMoneyDecimal(const QString& text);
// RoundByMode on an exact amount.
QString RoundByMode(int decimals, const QString& modeName, const TDecimal& value);

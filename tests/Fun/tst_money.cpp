// Exact decimal money: the decimal type, the money parser, the named rounding
// modes, the Chinese upper-case money words and the small text routines.

#include "Fun/Decimal.h"
#include "Fun/QZFun.h"
#include "ScriptedUi.h"

#include <QTest>
#include <cmath>
#include <limits>

// Qt Test data-driven cases: each test slot has a matching _data slot that declares columns and
// adds rows, and QTest runs the test slot once per row, reading that row's values with QFETCH.
class TestMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decimalArithmetic_data();
    void decimalArithmetic();
    void decimalFromText_data();
    void decimalFromText();
    void decimalFromDouble_data();
    void decimalFromDouble();
    void decimalToFixed_data();
    void decimalToFixed();

    void parseMoneyText_data();
    void parseMoneyText();

    void roundByMode_data();
    void roundByMode();
    void roundByModeOfText_data();
    void roundByModeOfText();

    void amountToUpperWords_data();
    void amountToUpperWords();

    void zeroPadLeft_data();
    void zeroPadLeft();
    void getDelimitedPart_data();
    void getDelimitedPart();
};

// ---- the decimal type

void TestMoney::decimalArithmetic_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<int>("order"); // sign of a - b

    // 0.1 + 0.2 must give exactly 0.3, which binary doubles cannot do, so this row shows that the
    // decimal type keeps tenths exact.
    QTest::newRow("tenths are exact") << "0.1"
                                      << "0.2"
                                      << "0.3"
                                      << "-0.1" << -1;
    // 999.99 + 0.01 carries through every digit, and the sum prints as "1000" with no ".00", so
    // ToString drops trailing fractional zeros.
    QTest::newRow("carry through every digit") << "999.99"
                                               << "0.01"
                                               << "1000"
                                               << "999.98" << 1;
    // Adding -0.001 to 1000 borrows through all four integer digits to give 999.999, while
    // subtracting it gives 1000.001.
    QTest::newRow("borrow through every digit") << "1000"
                                                << "-0.001"
                                                << "999.999"
                                                << "1000.001" << 1;
    // 3 + (-5.25) takes its sign from the larger magnitude and gives -2.25; 3 - (-5.25) becomes an
    // addition of magnitudes, 8.25.
    QTest::newRow("signs differ, larger negative") << "3"
                                                   << "-5.25"
                                                   << "-2.25"
                                                   << "8.25" << 1;
    // -0.5 + 0.5 must print "0", never "-0".
    QTest::newRow("opposites give an unsigned zero") << "-0.5"
                                                     << "0.5"
                                                     << "0"
                                                     << "-1" << -1;
    QTest::newRow("both negative") << "-2"
                                   << "-1"
                                   << "-3"
                                   << "-1" << -1;
    // 2.50 and 25e-1 differ in scale but compare equal and subtract to "0", so equality and
    // ordering go by value, not by digits written.
    QTest::newRow("trailing zeros and exponent are the same value") << "2.50"
                                                                    << "25e-1"
                                                                    << "5"
                                                                    << "0" << 0;
    // 30 integer digits plus 21 fractional digits, far beyond a 64-bit integer; the sum and
    // difference keep all 51 digits, so the type has no fixed-width limit at this size.
    QTest::newRow("beyond 64 bits") << "123456789012345678901234567890"
                                    << "0.000000000000000000001"
                                    << "123456789012345678901234567890.000000000000000000001"
                                    << "123456789012345678901234567889.999999999999999999999" << 1;
    // -0 and 0.000 are the same value: they are equal, and both sum and difference print "0".
    QTest::newRow("negative zero is zero") << "-0"
                                           << "0.000"
                                           << "0"
                                           << "0" << 0;
}

// Both inputs are parsed with FromText and dereferenced without a check, so every row's a and b
// must be valid numbers.
void TestMoney::decimalArithmetic() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sum);
    QFETCH(QString, difference);
    QFETCH(int, order);
    const TDecimal x = *TDecimal::FromText(a);
    const TDecimal y = *TDecimal::FromText(b);
    QCOMPARE((x + y).ToString(), sum);
    QCOMPARE((x - y).ToString(), difference);
    // Compares the difference as a value as well, so parsing the expected text must give a decimal
    // equal to the computed one.
    QCOMPARE(x - y, *TDecimal::FromText(difference));
    const std::strong_ordering expected =
        order < 0 ? std::strong_ordering::less
                  : (order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    QVERIFY((x <=> y) == expected);
    QCOMPARE(x == y, order == 0);
    // 0 <=> expected mirrors the ordering: less becomes greater, greater becomes less, and equal
    // stays equal. The reverse comparison must therefore agree with the forward one.
    QVERIFY((y <=> x) == (0 <=> expected));
}

// The value column holds the ToString of the parsed number. Rows that must be rejected leave it
// empty, and it is not checked for them.
void TestMoney::decimalFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << "-12.50" << true << "-12.5";
    QTest::newRow("plus sign") << "+7" << true << "7";
    QTest::newRow("no integer digit") << ".5" << true << "0.5";
    QTest::newRow("no decimal digit") << "5." << true << "5";
    QTest::newRow("exponent") << "1.5E3" << true << "1500";
    QTest::newRow("negative exponent") << "-25e-4" << true << "-0.0025";
    // Leading zeros of the integer part and trailing zeros of the fraction are both dropped:
    // "000.0100" prints "0.01".
    QTest::newRow("leading zeros") << "000.0100" << true << "0.01";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("sign only") << "-" << false << "";
    QTest::newRow("point only") << "." << false << "";
    QTest::newRow("two points") << "1.2.3" << false << "";
    QTest::newRow("exponent without digits") << "1e+" << false << "";
    // FromText accepts only the bare number: no surrounding blanks, separators, hex prefix or
    // trailing letters. The money parser tested below strips blanks and commas before parsing.
    QTest::newRow("blank around") << " 1" << false << "";
    QTest::newRow("thousands comma") << "1,000" << false << "";
    QTest::newRow("hexadecimal") << "0x10" << false << "";
    QTest::newRow("letters after digits") << "12abc" << false << "";
    // Full-width digits are not taken as digits.
    QTest::newRow("full-width digits") << "１２" << false << "";
    QTest::newRow("infinity") << "inf" << false << "";
    // An exponent this large is rejected instead of being expanded into thousands of zeros.
    QTest::newRow("exponent beyond range") << "1e5000" << false << "";
}

void TestMoney::decimalFromText() {
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(QString, value);
    // Rejection is an empty optional, not a zero value, so callers can tell "0" from no number.
    const std::optional<TDecimal> parsed = TDecimal::FromText(text);
    QCOMPARE(parsed.has_value(), isNumber);
    if (parsed)
        QCOMPARE(parsed->ToString(), value);
}

// The expected text is the short decimal that reads back as the same double, not the double's full
// binary expansion. 2.345 gives "2.345", while the sum 0.1 + 0.2 keeps its binary error as
// 0.30000000000000004.
void TestMoney::decimalFromDouble_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("exact");

    QTest::newRow("short decimal stays short") << 2.345 << "2.345";
    QTest::newRow("a sum of doubles keeps its error") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("large") << 1e20 << "100000000000000000000";
    QTest::newRow("small negative") << -1e-7 << "-0.0000001";
    // Negative zero converts to an unsigned "0".
    QTest::newRow("negative zero") << -0.0 << "0";
    // NaN and infinity have no decimal value and convert to 0.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0";
}

void TestMoney::decimalFromDouble() {
    QFETCH(double, value);
    QFETCH(QString, exact);
    const TDecimal d = TDecimal::FromDouble(value);
    QCOMPARE(d.ToString(), exact);
    // NaN and infinity come back as 0, so only finite inputs are checked for the round trip.
    if (std::isfinite(value))
        QCOMPARE(d.ToDouble(), value); // the round trip returns the same double
}

// ToFixed rounds half away from zero on the exact decimal value, then pads with zeros to exactly
// the requested number of places.
void TestMoney::decimalToFixed_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("fixed");

    QTest::newRow("half rounds up") << "2.345" << 2 << "2.35";
    QTest::newRow("negative half rounds away from zero") << "-2.345" << 2 << "-2.35";
    QTest::newRow("below half rounds down") << "2.3449999" << 2 << "2.34";
    // 0.005 to 2 places: the dropped digit is 5, so it rounds up to 0.01, even though nothing but
    // zeros lies in the kept places.
    QTest::newRow("value below the last place rounds up") << "0.005" << 2 << "0.01";
    // -0.004 rounds to zero and prints "0.00" with no minus sign.
    QTest::newRow("negative result zero has no sign") << "-0.004" << 2 << "0.00";
    // 9.995 rounds up and carries through 9.99 into a new integer digit: 10.00.
    QTest::newRow("carry into a new digit") << "9.995" << 2 << "10.00";
    QTest::newRow("zero decimals") << "-2.5" << 0 << "-3";
    QTest::newRow("padded with zeros") << "7" << 3 << "7.000";
    // A negative number of places is treated as 0, so 1.5 rounds to "2".
    QTest::newRow("negative places count as none") << "1.5" << -2 << "2";
    // 99999999999999999.5 has 18 significant digits, more than a double holds exactly. The exact
    // half still rounds up, to 10^17.
    QTest::newRow("beyond double precision") << "99999999999999999.5" << 0 << "100000000000000000";
}

void TestMoney::decimalToFixed() {
    QFETCH(QString, value);
    QFETCH(int, decimals);
    QFETCH(QString, fixed);
    // FromText is dereferenced without a check, so every value in the rows above must parse.
    QCOMPARE(TDecimal::FromText(value)->ToFixed(decimals), fixed);
}

// ---- the money parser

void TestMoney::parseMoneyText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("exact");

    QTest::newRow("thousands commas") << "1,234.56"
                                      << "1234.56";
    QTest::newRow("commas and blanks around") << "  1,234,567.5  "
                                              << "1234567.5";
    // Commas are removed wherever they stand, the ends included, along with the outer blanks: "
    // ,5, " reads as 5.
    QTest::newRow("commas at the ends") << " ,5, "
                                        << "5";
    QTest::newRow("tab and newline") << "\t12.50\n"
                                     << "12.5";
    QTest::newRow("negative with commas") << "-1,234.5"
                                          << "-1234.5";
    QTest::newRow("plus sign") << "+7"
                               << "7";
    QTest::newRow("exponent") << "1e3"
                              << "1000";
    QTest::newRow("no integer digit") << ".5"
                                      << "0.5";
    // Any text that is not a number, empty text included, yields 0 instead of an error.
    QTest::newRow("empty") << ""
                           << "0";
    QTest::newRow("blanks only") << "   "
                                 << "0";
    // Removing the commas leaves nothing, which reads as 0.
    QTest::newRow("commas only") << ",,"
                                 << "0";
    QTest::newRow("letters") << "abc"
                             << "0";
    QTest::newRow("digits then letters") << "12abc"
                                         << "0";
    // Blanks are only trimmed from the ends. The blank left inside "1, 234" after the comma is
    // removed makes the whole text no number.
    QTest::newRow("blank inside the number") << "1, 234"
                                             << "0";
    // No currency sign is stripped: a yuan sign before, after or among the digits makes the text
    // no number.
    QTest::newRow("yuan sign in front") << "￥100"
                                        << "0";
    QTest::newRow("yuan sign behind") << "100￥"
                                      << "0";
    QTest::newRow("yuan sign among commas") << "1,0￥0"
                                            << "0";
    QTest::newRow("full-width digits") << "１２"
                                       << "0";
    QTest::newRow("beyond the double range") << "1e400"
                                             << "0";
    // The decimal result keeps all 25 significant digits. ParseMoneyText must equal the double
    // nearest to that exact text.
    QTest::newRow("more digits than a double holds") << "12,345,678,901,234,567,890.12345"
                                                     << "12345678901234567890.12345";
}

void TestMoney::parseMoneyText() {
    QFETCH(QString, text);
    QFETCH(QString, exact);
    QCOMPARE(ParseMoneyDecimal(text).ToString(), exact);
    QCOMPARE(ParseMoneyText(text), exact.toDouble());
}

// ---- rounding modes

// Every row is run on the double overload and on the text overload.
void TestMoney::roundByMode_data() {
    // The valid number of places is 0 to 9. The rows show that 10, 12 and any negative count are
    // treated as 0.
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("rounded");

    // Each named mode raises the last kept place once the next digit reaches its threshold: 6 for
    // 五舍六入, 4 for 三舍四入, 3 for 二舍三入 and 2 for 一舍二入.
    const QString five = QStringLiteral("五舍六入");
    const QString three = QStringLiteral("三舍四入");
    const QString two = QStringLiteral("二舍三入");
    const QString one = QStringLiteral("一舍二入");
    const QString ordinary = QStringLiteral("四舍五入");

    // Ordinary rounding (any other name): half away from zero, on the decimal value.
    QTest::newRow("ordinary, 0 places, half up") << 0 << ordinary << "2.5"
                                                 << "3";
    QTest::newRow("empty name, 0 places, negative half") << 0 << QString() << "-2.5"
                                                         << "-3";
    QTest::newRow("ordinary, 2.345 is exact") << 2 << ordinary << "2.345"
                                              << "2.35";
    // The double nearest 1.005 lies just under it, yet both overloads must give 1.01, so the
    // double overload may not round the raw binary value.
    QTest::newRow("ordinary, 1.005 is exact") << 2 << ordinary << "1.005"
                                              << "1.01";
    QTest::newRow("ordinary, -1.005") << 2 << ordinary << "-1.005"
                                      << "-1.01";
    // Likewise, the double for 0.15 lies just under 0.15 but must round to 0.2.
    QTest::newRow("ordinary, 0.15 to 1 place") << 1 << ordinary << "0.15"
                                               << "0.2";
    QTest::newRow("ordinary, padded") << 3 << ordinary << "7"
                                      << "7.000";
    QTest::newRow("ordinary, no thousands separators") << 2 << ordinary << "1234567.891"
                                                       << "1234567.89";
    QTest::newRow("ordinary, negative rounding to zero") << 2 << ordinary << "-0.004"
                                                         << "0.00";
    // 9 places is the largest count that is honoured.
    QTest::newRow("ordinary, 9 places") << 9 << ordinary << "1.0000000005"
                                        << "1.000000001";
    QTest::newRow("12 places count as 0") << 12 << ordinary << "1.5"
                                          << "2";
    QTest::newRow("10 places count as 0") << 10 << ordinary << "0.4"
                                          << "0";
    QTest::newRow("negative places count as 0") << -1 << ordinary << "1.5"
                                                << "2";
    // The trailing blank makes the name match no mode, so ordinary rounding gives 2.35 where 五舍六入
    // would give 2.34.
    QTest::newRow("a mode name with a blank is no mode") << 2 << five + u' ' << "2.345"
                                                         << "2.35";

    // 五舍六入: up from 6.
    QTest::newRow("5/6, 2.345 down") << 2 << five << "2.345"
                                     << "2.34";
    QTest::newRow("5/6, 2.346 up") << 2 << five << "2.346"
                                   << "2.35";
    // The adjustment is added to the signed amount: for negatives up from 4.
    QTest::newRow("5/6, -2.343 toward zero") << 2 << five << "-2.343"
                                             << "-2.34";
    // For negatives the threshold mirrors to 10 minus the positive one: 4 for 五舍六入, 6 for 三舍四入, 7
    // for 二舍三入 and 8 for 一舍二入, as the negative rows of each mode show.
    QTest::newRow("5/6, -2.344 away from zero") << 2 << five << "-2.344"
                                                << "-2.35";
    // Only the first digit past the kept places decides, so the trailing 1 in 2.3451 does not lift
    // the 5 to 6.
    QTest::newRow("5/6, only one digit more is read") << 2 << five << "2.3451"
                                                      << "2.34";
    // These rows fit this trace: 2.3456 is first rounded to one more place, giving 2.346. Shifting
    // that by -0.001 for 五舍六入 gives 2.345, which ordinary rounding takes to 2.35. The same trace
    // gives 2.3451 → 2.345 → 2.344 → 2.34.
    QTest::newRow("5/6, that digit is rounded first") << 2 << five << "2.3456"
                                                      << "2.35";
    QTest::newRow("5/6, 0 places down") << 0 << five << "2.5"
                                        << "2";
    QTest::newRow("5/6, 0 places up") << 0 << five << "2.6"
                                      << "3";
    // Zero must print "0.00" without a sign under a mode as well.
    QTest::newRow("5/6, zero stays unsigned") << 2 << five << "0"
                                              << "0.00";
    QTest::newRow("5/6, 9 places down") << 9 << five << "0.1234567895"
                                        << "0.123456789";
    QTest::newRow("5/6, 9 places up") << 9 << five << "0.1234567896"
                                      << "0.123456790";
    // The 12-place count falls back to 0 under a mode too. 1.5 then has a next digit of 5, below
    // 6, so it rounds down to 1.
    QTest::newRow("5/6, 12 places count as 0") << 12 << five << "1.5"
                                               << "1";

    // 三舍四入: up from 4.
    QTest::newRow("3/4, 1.234 up") << 2 << three << "1.234"
                                   << "1.24";
    QTest::newRow("3/4, 1.233 down") << 2 << three << "1.233"
                                     << "1.23";
    QTest::newRow("3/4, -1.234 toward zero") << 2 << three << "-1.234"
                                             << "-1.23";
    QTest::newRow("3/4, -1.236 away from zero") << 2 << three << "-1.236"
                                                << "-1.24";
    QTest::newRow("3/4, 0 places up") << 0 << three << "0.4"
                                      << "1";
    QTest::newRow("3/4, 0 places down") << 0 << three << "0.3"
                                        << "0";
    // 0.0000014 to 6 places: the seventh digit, 4, reaches the 三舍四入 threshold.
    QTest::newRow("3/4, 6 places up") << 6 << three << "0.0000014"
                                      << "0.000002";
    QTest::newRow("3/4, 6 places down") << 6 << three << "0.0000013"
                                        << "0.000001";

    // 二舍三入: up from 3.
    QTest::newRow("2/3, 0.13 up") << 1 << two << "0.13"
                                  << "0.2";
    QTest::newRow("2/3, 0.12 down") << 1 << two << "0.12"
                                    << "0.1";
    QTest::newRow("2/3, -0.16 toward zero") << 1 << two << "-0.16"
                                            << "-0.1";
    QTest::newRow("2/3, -0.17 away from zero") << 1 << two << "-0.17"
                                               << "-0.2";
    QTest::newRow("2/3, 8 places up") << 8 << two << "1.000000003"
                                      << "1.00000001";
    // A result that rounds down is still padded to all 8 places.
    QTest::newRow("2/3, 8 places down") << 8 << two << "1.000000002"
                                        << "1.00000000";

    // 一舍二入: up from 2.
    QTest::newRow("1/2, 0.12 up") << 1 << one << "0.12"
                                  << "0.2";
    QTest::newRow("1/2, 0.11 down") << 1 << one << "0.11"
                                    << "0.1";
    // 9.992 under 一舍二入 rounds up and carries through 9.99 into the integer part: 10.00.
    QTest::newRow("1/2, carry into the integer") << 2 << one << "9.992"
                                                 << "10.00";
    QTest::newRow("1/2, -0.17 toward zero") << 1 << one << "-0.17"
                                            << "-0.1";
    QTest::newRow("1/2, -0.18 away from zero") << 1 << one << "-0.18"
                                               << "-0.2";
    QTest::newRow("1/2, 7 places up") << 7 << one << "0.00000012"
                                      << "0.0000002";
    QTest::newRow("1/2, 7 places down") << 7 << one << "0.00000011"
                                        << "0.0000001";
}

void TestMoney::roundByMode() {
    QFETCH(int, decimals);
    QFETCH(QString, mode);
    QFETCH(QString, value);
    QFETCH(QString, rounded);
    QCOMPARE(RoundByMode(decimals, mode, value.toDouble()), rounded);
    QCOMPARE(RoundByMode(decimals, mode, value), rounded);
}

// What only the text overload can carry: money text and more digits than a double.
void TestMoney::roundByModeOfText_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("rounded");

    // Only the text overload goes through the money parser, so commas are accepted. The exact half
    // 1234.565 rounds up to 1234.57.
    QTest::newRow("thousands commas") << 2 << QString() << "1,234.565"
                                      << "1234.57";
    // Text that is no number counts as 0 and is still padded to the requested places.
    QTest::newRow("yuan sign gives 0") << 2 << QString() << "￥5"
                                       << "0.00";
    QTest::newRow("no number gives 0") << 0 << QStringLiteral("三舍四入") << "abc"
                                       << "0";
    // 123456789012345.675 has 18 significant digits, beyond a double. Ordinary rounding sees the
    // exact 5 and goes up to .68.
    QTest::newRow("18 digits exact") << 2 << QString() << "123456789012345.675"
                                     << "123456789012345.68";
    // Under 五舍六入 the same exact 5 is below 6, so it goes down to .67.
    QTest::newRow("18 digits, mode") << 2 << QStringLiteral("五舍六入") << "123456789012345.675"
                                     << "123456789012345.67";
    // The text has 20 significant digits. Cut to 18, it rounds to 2.50000000000000000, which then
    // rounds to 3.
    QTest::newRow("taken to 18 significant digits first") << 0 << QString() << "2.4999999999999999999"
                                                          << "3";
    // This text has exactly 18 significant digits, so it stays below 2.5 and rounds to 2.
    QTest::newRow("below 18 digits nothing is lost") << 0 << QString() << "2.49999999999999999"
                                                     << "2";
}

void TestMoney::roundByModeOfText() {
    QFETCH(int, decimals);
    QFETCH(QString, mode);
    QFETCH(QString, value);
    QFETCH(QString, rounded);
    QCOMPARE(RoundByMode(decimals, mode, value), rounded);
}

// ---- money words

void TestMoney::amountToUpperWords_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("outOfRange"); // the warning is shown

    // The documented amounts.
    QTest::newRow("123.45") << "123.45"
                            << "壹佰贰拾叁元肆角伍分" << false;
    QTest::newRow("100") << "100"
                         << "壹佰元整" << false;
    QTest::newRow("1005") << "1005"
                          << "壹仟零伍元整" << false;
    QTest::newRow("10.2") << "10.2"
                          << "壹拾元贰角整" << false;
    // 1010.01: the zero hundreds and the zero jiao each become one 零, and the zero ones digit
    // before 元 writes nothing.
    QTest::newRow("1010.01") << "1010.01"
                             << "壹仟零壹拾元零壹分" << false;
    QTest::newRow("0.5 without yuan") << "0.5"
                                      << "伍角整" << false;
    // With no yuan part and zero jiao, a single 零 precedes the fen.
    QTest::newRow("0.05 without yuan") << "0.05"
                                       << "零伍分" << false;
    // Zero and empty text both give empty text, not 零元整, and no warning.
    QTest::newRow("0") << "0"
                       << "" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
    QTest::newRow("100123") << "100123"
                            << "壹拾万零壹佰贰拾叁元整" << false;
    // Whether 零 follows 万 depends on the whole lower group, not only its leading zero: 100123
    // keeps it and 100120 does not. The group rows below pin down each pattern.
    QTest::newRow("100120 without 零") << "100120"
                                       << "壹拾万壹佰贰拾元整" << false;
    QTest::newRow("1234567890.12") << "1234567890.12"
                                   << "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元壹角贰分" << false;

    // No "万" after an empty ten-thousands group, no "元" below one yuan.
    QTest::newRow("100000000") << "100000000"
                               << "壹亿元整" << false;
    QTest::newRow("100000001") << "100000001"
                               << "壹亿零壹元整" << false;
    QTest::newRow("-0.5") << "-0.5"
                          << "负伍角整" << false;
    // A zero thousands digit after 亿 gives 零 before the 万 group 壹万.
    QTest::newRow("100010000") << "100010000"
                               << "壹亿零壹万元整" << false;
    // The minus sign becomes 负 in front, before the 零 of an amount below one jiao.
    QTest::newRow("-0.05") << "-0.05"
                           << "负零伍分" << false;

    // Groups of four, one row per pattern of zero and non-zero digits.
    QTest::newRow("xxxx") << "1234"
                          << "壹仟贰佰叁拾肆元整" << false;
    QTest::newRow("xxx0") << "1230"
                          << "壹仟贰佰叁拾元整" << false;
    QTest::newRow("xx0x") << "1204"
                          << "壹仟贰佰零肆元整" << false;
    QTest::newRow("xx00") << "1200"
                          << "壹仟贰佰元整" << false;
    QTest::newRow("x0xx") << "1034"
                          << "壹仟零叁拾肆元整" << false;
    QTest::newRow("x0x0") << "1030"
                          << "壹仟零叁拾元整" << false;
    QTest::newRow("x000") << "1000"
                          << "壹仟元整" << false;
    QTest::newRow("0xxx") << "10234"
                          << "壹万零贰佰叁拾肆元整" << false;
    QTest::newRow("0xx0") << "10230"
                          << "壹万贰佰叁拾元整" << false;
    QTest::newRow("0x0x") << "10204"
                          << "壹万贰佰零肆元整" << false;
    QTest::newRow("0x00") << "10200"
                          << "壹万贰佰元整" << false;
    QTest::newRow("00xx") << "10034"
                          << "壹万零叁拾肆元整" << false;
    QTest::newRow("00x0") << "10030"
                          << "壹万零叁拾元整" << false;
    QTest::newRow("000x") << "10004"
                          << "壹万零肆元整" << false;
    QTest::newRow("0000") << "10000"
                          << "壹万元整" << false;
    // Shorter leading groups.
    QTest::newRow("xxx") << "123"
                         << "壹佰贰拾叁元整" << false;
    QTest::newRow("x0x") << "105"
                         << "壹佰零伍元整" << false;
    QTest::newRow("xx0") << "120"
                         << "壹佰贰拾元整" << false;
    QTest::newRow("xx") << "12"
                        << "壹拾贰元整" << false;
    QTest::newRow("x0") << "10"
                        << "壹拾元整" << false;
    QTest::newRow("x") << "7"
                       << "柒元整" << false;
    QTest::newRow("8 digits") << "12345678"
                              << "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元整" << false;
    // 12 integer digits is the largest accepted size. All nines, with jiao and fen, must still be
    // spelled out in full.
    QTest::newRow("12 digits") << "999999999999.99"
                               << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分" << false;
    // 102030405: neither lower group gets a leading 零 here, but the zero tens inside 0203 and 0405
    // do.
    QTest::newRow("groups with a zero thousands digit") << "102030405"
                                                        << "壹亿贰佰零叁万肆佰零伍元整" << false;
    // Zero fen after a jiao digit gives 整, and the 1 before 拾亿 is written out as 壹.
    QTest::newRow("hundred millions and jiao") << "1000000000.5"
                                               << "壹拾亿元伍角整" << false;

    // Sign, money text and a third decimal.
    QTest::newRow("negative") << "-123.45"
                              << "负壹佰贰拾叁元肆角伍分" << false;
    QTest::newRow("negative zero") << "-0"
                                   << "" << false;
    // The amount goes through the money parser, which trims blanks, so " -5" reads as -5.
    QTest::newRow("sign after blanks") << " -5"
                                       << "负伍元整" << false;
    QTest::newRow("thousands commas") << "1,234.5"
                                      << "壹仟贰佰叁拾肆元伍角整" << false;
    // The yuan sign makes the text no amount: the result is empty and no warning is shown.
    QTest::newRow("yuan sign is no amount") << "￥100"
                                            << "" << false;
    QTest::newRow("no number") << "abc"
                               << "" << false;
    // Amounts are rounded to fen, half away from zero on the decimal value, so 2.345 reads as
    // 2.35.
    QTest::newRow("third decimal, exact half") << "2.345"
                                               << "贰元叁角伍分" << false;
    QTest::newRow("third decimal up") << "0.125"
                                      << "壹角叁分" << false;
    QTest::newRow("third decimal down") << "0.994"
                                        << "玖角玖分" << false;
    // 9999.995 rounds to 10000.00, which is spelled as 壹万元整.
    QTest::newRow("rounding carries to ten thousand") << "9999.995"
                                                      << "壹万元整" << false;
    // 0.004 rounds to 0.00, which gives empty text just like zero.
    QTest::newRow("rounding to zero") << "0.004"
                                      << "" << false;

    // More than 12 integer digits.
    QTest::newRow("13 digits") << "1234567890123"
                               << "" << true;
    QTest::newRow("13 digits negative") << "-9999999999999.5"
                                        << "" << true;
    // 999999999999.995 has 12 integer digits but rounds to 1000000000000.00, so the range is
    // checked after rounding.
    QTest::newRow("13 digits after rounding") << "999999999999.995"
                                              << "" << true;
}

void TestMoney::amountToUpperWords() {
    QFETCH(QString, amount);
    QFETCH(QString, words);
    QFETCH(bool, outOfRange);
    // ScriptedUi is created before the call so that it records every message the call shows. Only
    // the out-of-range rows may produce the one info message.
    ScriptedUi ui;
    QCOMPARE(AmountToUpperWords(amount), words);
    QCOMPARE(ui.Texts(),
             outOfRange ? QStringList{QStringLiteral("info: 所处理数据超出范围!")} : QStringList());
}

// ---- text

void TestMoney::zeroPadLeft_data() {
    // The result is the last width characters of the text after zeros are added on the left.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("padded");

    QTest::newRow("padded") << "7" << 3 << "007";
    // When the text is longer than width, its first characters are dropped: "ABC" at width 2 keeps
    // "BC".
    QTest::newRow("longer text loses its first characters") << "ABC" << 2 << "BC";
    QTest::newRow("exact width") << "12" << 2 << "12";
    // Width 12 would need eleven zeros before "7", but only nine are added, so the result has ten
    // characters.
    QTest::newRow("at most nine zeros") << "7" << 12 << "0000000007";
    QTest::newRow("empty text") << "" << 4 << "0000";
    // Width 0 gives empty text.
    QTest::newRow("width 0") << "7" << 0 << "";
    // Each Chinese character here is one QChar, so "张三" at width 3 needs exactly one zero.
    QTest::newRow("Chinese characters count as one") << "张三" << 3 << "0张三";
}

void TestMoney::zeroPadLeft() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, padded);
    QCOMPARE(ZeroPadLeft(text, width), padded);
}

// n = k returns the part after the k-th delimiter, up to the next one. n = -1 returns the part
// after the last delimiter, and 0 or anything below -1 returns empty text.
void TestMoney::getDelimitedPart_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("part");

    // In the C++ literals each doubled backslash is one character, so the delimiter is a single
    // backslash.
    QTest::newRow("file name of a path") << "C:\\Prog\\Data\\photo.jpg"
                                         << "\\" << -1 << "photo.jpg";
    QTest::newRow("first part after a delimiter") << "a,b,c"
                                                  << "," << 1 << "b";
    QTest::newRow("last numbered part") << "a,b,c"
                                        << "," << 2 << "c";
    QTest::newRow("after the last") << "a,b,c"
                                    << "," << -1 << "c";
    // With only two delimiters there is no third, so part 3 is empty.
    QTest::newRow("fewer delimiters than N") << "a,b,c"
                                             << "," << 3 << "";
    QTest::newRow("N = 0") << "a,b,c"
                           << "," << 0 << "";
    QTest::newRow("N below -1") << "a,b,c"
                                << "," << -2 << "";
    QTest::newRow("no delimiter, last part is the whole text") << "photo.jpg"
                                                               << "\\" << -1 << "photo.jpg";
    // Without a delimiter there is no numbered part, even though -1 returns the whole text.
    QTest::newRow("no delimiter, numbered part") << "abc"
                                                 << "," << 1 << "";
    QTest::newRow("empty part between delimiters") << "a,,c"
                                                   << "," << 1 << "";
    QTest::newRow("empty last part") << "a,b,"
                                     << "," << -1 << "";
    QTest::newRow("delimiter of two characters") << "a::bb::c"
                                                 << "::" << 1 << "bb";
    // Delimiters are matched from the left without overlap. "aa" matches at position 0, the search
    // goes on after it and finds no second match, so the last part is "a".
    QTest::newRow("delimiters found from the left") << "aaa"
                                                    << "aa" << -1 << "a";
    // An empty delimiter with n = -1 returns the whole text.
    QTest::newRow("empty delimiter") << "abc"
                                     << "" << -1 << "abc";
}

void TestMoney::getDelimitedPart() {
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(int, n);
    QFETCH(QString, part);
    QCOMPARE(GetDelimitedPart(text, delimiter, n), part);
}

// QTEST_MAIN supplies main, which runs every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMoney)
#include "tst_money.moc"

/*
 * Formats exact decimal values by a numeric picture. FormatByPicture splits the picture into
 * sections (SectionsOf) and picks one by the value's sign. ApplySection then reads that section's
 * placeholders into digit counts and rounds the magnitude with TDecimal::ToFixed. It trims or pads
 * the digits, groups thousands (Grouped) and puts the section's literal text around the number.
 */
#include "ReportFormat.h"

#include <QStringList>

namespace {

// The picture split into its ";" sections; quoted text may hold a ";".
QStringList SectionsOf(const QString& format) {
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar ch : format) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
        } else if (ch == QLatin1Char(';')) {
            // Only a ';' outside quotes ends a section. The quote characters stay in the text so
            // ApplySection can read them again, and a trailing ';' gives an empty last section.
            sections.append(current);
            current.clear();
            continue;
        }
        current.append(ch);
    }
    sections.append(current);
    return sections;
}

QString Grouped(const QString& digits) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that starts a group of three, counted from the right:
        // "1234567" gets commas before indexes 1 and 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out.append(QLatin1Char(','));
        out.append(digits[i]);
    }
    return out;
}

// One section applied to a magnitude; `minus` asks for a leading "-".
QString ApplySection(const QString& section, const TDecimal& magnitude, bool minus) {
    QString prefix, suffix;
    int intZeros = 0, fracZeros = 0, fracDigits = 0;
    bool point = false, thousands = false, seenDigit = false;
    QChar quote;
    for (const QChar ch : section) {
        QString& literal = seenDigit ? suffix : prefix;
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            else
                literal.append(ch);
            continue;
        }
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
        } else if (ch == QLatin1Char('0') || ch == QLatin1Char('#')) {
            seenDigit = true;
            if (point) {
                ++fracDigits;
                if (ch == QLatin1Char('0'))
                    fracZeros = fracDigits;
            } else if (ch == QLatin1Char('0')) {
                ++intZeros;
            }
        } else if (ch == QLatin1Char('.') && !point) {
            point = true;
            seenDigit = true;
        } else if (ch == QLatin1Char(',') && !point) {
            thousands = true;
        } else {
            literal.append(ch);
        }
    }
    if (!seenDigit)
        return (minus ? QStringLiteral("-") : QString()) + prefix + suffix;
    const QString fixed = magnitude.ToFixed(fracDigits);
    const int dot = int(fixed.indexOf(QLatin1Char('.')));
    QString intPart = dot < 0 ? fixed : fixed.left(dot);
    QString fracPart = dot < 0 ? QString() : fixed.mid(dot + 1);
    while (fracPart.size() > fracZeros && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    // A lone zero integer part comes back only through '0' placeholders: 0.5 by "#.00" gives
    // ".50", and by "0.00" gives "0.50".
    if (intPart == QLatin1String("0"))
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend(QLatin1Char('0'));
    if (thousands)
        intPart = Grouped(intPart);
    QString number = intPart;
    if (!fracPart.isEmpty())
        number += QLatin1Char('.') + fracPart;
    // The sign is tested on the rounded value, so -0.004 by "0.00" prints "0.00" with no minus.
    const bool nonZero = !magnitude.RoundedTo(fracDigits).IsZero();
    return (minus && nonZero ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

} // namespace

QString FormatByPicture(const QString& format, const TDecimal& value) {
    const QStringList sections = SectionsOf(format);
    // A negative section gets the magnitude and no minus, because its own literals show the sign:
    // -5 by "0.00;(0.00)" gives "(5.00)". When a zero or negative section is empty or absent, the
    // first section is used, with a leading minus for negatives.
    if (value.IsZero() && sections.size() >= 3 && !sections[2].isEmpty())
        return ApplySection(sections[2], value, false);
    if (value.IsNegative() && sections.size() >= 2 && !sections[1].isEmpty())
        return ApplySection(sections[1], value.Abs(), false);
    return ApplySection(sections[0], value.Abs(), value.IsNegative());
}

QString GeneralNumberText(const TDecimal& value) {
    return value.RoundedToSignificant(15).ToString();
}

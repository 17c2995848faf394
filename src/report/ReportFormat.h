#pragma once
// Number texts of report cells: the numeric pictures of the designer ("0",
// "0.00", "0,.00" ...) and the general form, on exact decimals.

#include "Fun/Decimal.h"

#include <QString>

// The value by a numeric picture: "0" a digit always shown, "#" a digit shown
// when significant, "." the decimal point, "," before the point turns on
// thousands separators, up to three sections split by ";" for positive,
// negative and zero values, quoted text kept. Rounded half away from zero to
// the picture's decimals.
QString FormatByPicture(const QString& format, const TDecimal& value);

// The shortest plain text of the value rounded to 15 significant digits.
QString GeneralNumberText(const TDecimal& value);

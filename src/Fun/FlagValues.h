#pragma once
// The values the program's tables store in their yes/no columns (rights,
// options, user flags).

#include <QString>

inline const QString kFlagYes = QStringLiteral("是");
inline const QString kFlagNo = QStringLiteral("否");

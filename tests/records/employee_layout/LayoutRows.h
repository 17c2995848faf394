#pragma once
// The rows of the employee field layout as text, for the designer's tests.

#include "DbTestUtil.h"

#include <QStringList>

// The rows that `where` selects, each "column|caption|type|width|display
// width|kind|sort|slot", ordered by column.
inline QStringList LayoutRows(TDatabase& db, const QString& where = QStringLiteral("1 = 1")) {
    const QString all = Scalar(
        db, QStringLiteral("SELECT group_concat(r, char(10)) FROM (SELECT FIELD_NAME || '|' || "
                           "IFNULL(FIELD_DISPLAY_NAME, '') || '|' || IFNULL(FIELD_TYPE, '') || '|' || "
                           "IFNULL(FIELD_WIDTH, '') || '|' || IFNULL(FIELD_DISPLAY_WIDTH, '') || '|' || "
                           "IFNULL(FIELD_FIND_TYPE, '') || '|' || IFNULL(FIELD_ORDER_TYPE, '') || '|' || "
                           "IFNULL(FIELD_ORDER, '') AS r FROM SYS_EMPLOYEE_FIELD_TABLE WHERE ") +
                where + QStringLiteral(" ORDER BY FIELD_NAME)"));
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

#pragma once
// The pick-list look-ups of the generic text columns: the employee's
// EMPLOYEE_TEXT_FIELD1..16, the attendance record's TIME_CARD_TEXT_FIELD1..12
// and the rewards record's REWARDS_TEXT_FIELD1..12 each have a table of allowed
// values, QZ_<column>_TABLE, with the one column <column>. When the user finds
// by such a column, the window shows the values containing what was typed in
// the grid picker and hands the chosen one back.

#include <QString>

enum class TPickListKind { Employee, TimeCard, Rewards };

// The column and its pick-list table, for the n-th text column of a record
// kind (employee 1..16, attendance and rewards 1..12); empty names otherwise.
struct TPickListNames {
    QString Column;
    QString Table;
};
TPickListNames PickListNames(TPickListKind kind, int n);
// The pick-list names of a record column, when it is one of the forty.
bool FindPickListColumn(const QString& fieldName, TPickListKind& kind, int& n);

// Shows the pick list of the n-th text column of a record kind, filtered by
// the typed `value` (every entry containing it; all of them when it is empty),
// in the grid picker with `caption` as its column title. On OK, `value` becomes
// the chosen entry and `id` "0"; Cancel leaves both. Nothing found shows
// "不能找到符合查找条件的" + caption and no picker. A database error travels on.
void PickTextFieldValue(TPickListKind kind, int n, QString& value, QString& id, const QString& caption);

// For a window's find handler: when `fieldName` is one of the forty columns,
// runs its look-up with the column's caption from the logon state and answers
// true; otherwise false and nothing happens.
bool PickTextFieldValueByName(const QString& fieldName, QString& value, QString& id);

// The look-ups by name, one per column.
inline void PickEmployeeTextField1Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 1, value, id, caption);
}
inline void PickEmployeeTextField2Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 2, value, id, caption);
}
inline void PickEmployeeTextField3Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 3, value, id, caption);
}
inline void PickEmployeeTextField4Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 4, value, id, caption);
}
inline void PickEmployeeTextField5Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 5, value, id, caption);
}
inline void PickEmployeeTextField6Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 6, value, id, caption);
}
inline void PickEmployeeTextField7Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 7, value, id, caption);
}
inline void PickEmployeeTextField8Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 8, value, id, caption);
}
inline void PickEmployeeTextField9Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 9, value, id, caption);
}
inline void PickEmployeeTextField10Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 10, value, id, caption);
}
inline void PickEmployeeTextField11Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 11, value, id, caption);
}
inline void PickEmployeeTextField12Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 12, value, id, caption);
}
inline void PickEmployeeTextField13Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 13, value, id, caption);
}
inline void PickEmployeeTextField14Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 14, value, id, caption);
}
inline void PickEmployeeTextField15Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 15, value, id, caption);
}
inline void PickEmployeeTextField16Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Employee, 16, value, id, caption);
}
inline void PickTimeCardTextField1Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::TimeCard, 1, value, id, caption);
}
inline void PickTimeCardTextField2Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::TimeCard, 2, value, id, caption);
}
inline void PickTimeCardTextField3Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::TimeCard, 3, value, id, caption);
}
inline void PickTimeCardTextField4Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::TimeCard, 4, value, id, caption);
}
inline void PickTimeCardTextField5Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::TimeCard, 5, value, id, caption);
}
inline void PickTimeCardTextField6Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::TimeCard, 6, value, id, caption);
}
inline void PickTimeCardTextField7Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::TimeCard, 7, value, id, caption);
}
inline void PickTimeCardTextField8Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::TimeCard, 8, value, id, caption);
}
inline void PickTimeCardTextField9Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::TimeCard, 9, value, id, caption);
}
inline void PickTimeCardTextField10Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::TimeCard, 10, value, id, caption);
}
inline void PickTimeCardTextField11Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::TimeCard, 11, value, id, caption);
}
inline void PickTimeCardTextField12Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::TimeCard, 12, value, id, caption);
}
inline void PickRewardsTextField1Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Rewards, 1, value, id, caption);
}
inline void PickRewardsTextField2Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Rewards, 2, value, id, caption);
}
inline void PickRewardsTextField3Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Rewards, 3, value, id, caption);
}
inline void PickRewardsTextField4Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Rewards, 4, value, id, caption);
}
inline void PickRewardsTextField5Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Rewards, 5, value, id, caption);
}
inline void PickRewardsTextField6Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Rewards, 6, value, id, caption);
}
inline void PickRewardsTextField7Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Rewards, 7, value, id, caption);
}
inline void PickRewardsTextField8Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Rewards, 8, value, id, caption);
}
inline void PickRewardsTextField9Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Rewards, 9, value, id, caption);
}
inline void PickRewardsTextField10Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Rewards, 10, value, id, caption);
}
inline void PickRewardsTextField11Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Rewards, 11, value, id, caption);
}
inline void PickRewardsTextField12Value(QString& value, QString& id, const QString& caption) {
    PickTextFieldValue(TPickListKind::Rewards, 12, value, id, caption);
}

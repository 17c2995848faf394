#pragma once
// Routines over a few system tables that every record window uses: the
// department-subtree condition, the yes/no options of SYS_ID_TABLE, today's
// date and time in the logon state, department paths, the module titles kept
// in SYS_PROGRAM_TABLE, and showing a picture file.

#include <QString>

// The condition selecting a department and every department below it; empty
// for the root (Level 0).
QString BuildDeptSubtreeCondition(const QString& deptId, int level, const QString& tableAlias = QString());

// The option names of SYS_ID_TABLE.
inline const QString kOptionEmployeeNumber = QStringLiteral("员工编号");
inline const QString kOptionTimeCardNumber = QStringLiteral("员工考勤编号");
inline const QString kOptionRewardsNumber = QStringLiteral("员工奖罚编号");
inline const QString kOptionBirthdayReminder = QStringLiteral("员工生日提醒");
inline const QString kOptionNoAutoBackup = QStringLiteral("不自动数据备份");
inline const QString kOptionFullPagePrint = QStringLiteral("整页打印");

// True only when the option's value is exactly "是"; a missing row reads "否".
bool GetYesNoOption(const QString& name);
// Updates or inserts the option's row; a failure shows "参数保存过程发生错误".
void SaveYesNoOption(const QString& name, const QString& value);

// TodayText := today "YYYY-MM-DD", NowTimeText := now "HH:MM".
void RefreshServerDateTime();

// The department names from the top level down to the id, joined by a blank,
// or run together. The company itself is never part of a path; the walk stops
// on a repeated id or past four levels.
QString GetDeptPath(const QString& companyId);
QString GetDeptPathCompact(const QString& companyId);

// The program's name with Suffix and everything after it cut off.
QString GetProgramTitle(const QString& composeId, const QString& programId, const QString& suffix);
// Renames an existing program row to NewTitle + Suffix; false when the row is
// missing or the update fails.
bool RenameProgramTitle(const QString& newTitle, const QString& composeId, const QString& programId,
                        const QString& suffix);

// Shows a picture file in the picture viewer; the kind comes from TypeName's extension.
void ShowPictureFile(const QString& caption, const QString& fileName, const QString& typeName);

#pragma once
// The process-wide settings and logon state that every window reads: who is
// logged on, the organisation, today's date and time as text, the folders, the
// interface colours and language, the module titles and the captions of the
// configurable columns. Plain variables of the one user-interface thread.

#include "Fun/QZFun.h"

#include <QColor>
#include <QString>

struct TShared {
    // logon state and organisation
    QString CurrentUserID = QStringLiteral("G001");
    QString CurrentUserName = QStringLiteral("系统");
    bool IsSystemUser = false;
    QString CompanyName = QStringLiteral("青竹");
    QString CompanyPhone, CompanyFax, CompanyAddress;
    QString CurrentImeName;

    // dates, folders and sizes
    QString TodayText;   // "YYYY-MM-DD"
    QString NowTimeText; // "HH:MM"
    QString DatabaseFolder;
    QString DataRootFolder; // the install folder: the database folder's parent
    QString TempFolder;
    int MainClientHeight = 0;
    int MainClientWidth = 0;

    // interface settings (constants)
    static const QColor BrowseColor;
    static const QColor FocusColor;
    static const QColor EditColor;
    static const QColor LabelColor;
    static inline const QString FontLanguage = QStringLiteral("GB");
    static constexpr TSqlType DatabaseSqlType = urStandard;
    static constexpr int ChildShowMode = 90;
    static constexpr int SetFormScreenWidth = 0;
    static inline const QString StatusBarText = QStringLiteral("青竹人事管理系统");

    // module titles
    QString TimeCardTitle, RewardsTitle;
    QString TimeCardProgramName, RewardsProgramName;

    // start-up flags and counters
    bool StartupFailed = false;
    bool SkipBackupPrompt = false;
    int CurrentProgramNo = 2;
    int Tag100LockCount = 0, Tag200LockCount = 0, Tag10LockCount = 0, Tag20LockCount = 0;

    // grid-reset flags of the attendance and rewards modules
    bool TimeCardGridResetPending = false;
    bool EmployeeTimeCardGridResetPending = false;
    bool EmployeeRewardsGridResetPending = false;
    bool RewardsGridResetPending = false;

    // captions of the configurable columns, as the last list window laid them out
    QString EmployeeTextFieldCaption[17]; // [1] .. [16]
    QString EmployeeIdCaption, EmployeeNameCaption, EmployeeCardIdCaption;
    QString TimeCardTextFieldCaption[13]; // [1] .. [12]
    QString TimeCardIdCaption;            // the attendance record number's caption
    QString RewardsTextFieldCaption[13];  // [1] .. [12]
    QString RewardsIdCaption;             // the rewards record number's caption

    // Sets DatabaseFolder and DataRootFolder (its parent, without a closing separator).
    void SetDatabaseFolder(const QString& folder);
    // Sets a module title and its program name (title + "资料管理").
    void SetTimeCardTitle(const QString& title);
    void SetRewardsTitle(const QString& title);
    // Back to the start values (used by tests and after a restore).
    void Reset();
};

// The parent folder of a path, without a closing separator.
QString ParentFolder(const QString& path);

TShared& Shared();

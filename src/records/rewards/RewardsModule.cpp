/*
 * Describes the rewards and punishments records as one configurable-record module, built on the
 * first call and returned by reference to every rewards window, designer and dialog. The settings
 * set the table names, column counts, date-and-time pairs, id prefixes, numbering and duplicate
 * checks, and the window names and print keys of both lists. They also hold pointers into the
 * shared state for titles and captions, and hooks for the default layout rows and the layout
 * designer.
 */
#include "records/rewards/RewardsModule.h"

#include "Fun/QZShellData.h"
#include "records/common/RecordModuleNaming.h"
#include "records/employee/RecordLayoutRows.h"
#include "records/rewards/SetRewardsFieldFormUnit.h"

namespace {

// Both rewards lists write the same six rows.
const std::vector<TEmployeeLayoutRow>& rewardsRows(bool) {
    return DefaultRewardsLayoutRows();
}

} // namespace

const TConfigRecordModule& RewardsModule() {
    // A function-local static: the lambda runs on the first call only, and later calls return the
    // same object.
    static const TConfigRecordModule m = [] {
        TConfigRecordModule r;
        NameModuleTables(r, QStringLiteral("REWARDS"));
        r.TextColumns = 12;
        r.DateColumns = 2;
        r.NumberColumns = 4;
        // Each pair names the combined column, then its date and its time column; the first pair
        // is the reward's date, whose Column the designer presets in slot 2.
        r.DateTimePairs = {{QStringLiteral("REWARDS_DATE_TIME"), QStringLiteral("REWARDS_DATE"),
                            QStringLiteral("REWARDS_TIME")},
                           {QStringLiteral("TRANSACT_DATE_TIME"), QStringLiteral("TRANSACT_DATE"),
                            QStringLiteral("TRANSACT_TIME")}};
        r.DocumentPrefix = QStringLiteral("C");
        r.DocumentEditorOpensStored = true;
        r.ListRecordPrefix = QStringLiteral("S");
        r.NumberingOption = kOptionRewardsNumber;
        r.DuplicateNumberText = QStringLiteral("员工奖罚编号重复");
        r.RecordIdCheckAlways = true;
        r.NumberCheckAlwaysWhenNumbered = true;
        r.DesignPairSlot = 2; // an empty layout leaves the REWARDS_DATE pair in slot 2
        r.ListFormName = QStringLiteral("RewardsAndPunishmentForm");
        r.ListPrintKey = QStringLiteral("RewardsForm");
        r.ListLayoutResetTables = {QStringLiteral("SYS_SELECT_EMPLOYEE_REWARDS_TABLE"),
                                   QStringLiteral("SYS_EMPLOYEE_REWARDS_QUERY_TABLE"),
                                   QStringLiteral("SYS_EMPLOYEE_REWARDS_TABLE")};
        r.ListFieldCount = 38;
        r.ProgramId = QStringLiteral("4");
        r.PerEmployeeFormName = QStringLiteral("SelectRewardsAndPunishmentForm");
        r.PerEmployeePrintKey = QStringLiteral("SelectRewardsForm");
        r.PerEmployeeFieldCount = 48;
        r.PerEmployeePrintCount = 58;
        r.PerEmployeePrintCopied = 49; // entries 0..48 into 48..96
        // These point at members of the shared state, so the module holds no copy of the titles
        // and captions, and SetTitle writes the title there.
        r.Title = &TShared::RewardsTitle;
        r.ProgramName = &TShared::RewardsProgramName;
        r.NumberCaption = &TShared::RewardsIdCaption;
        r.TextCaptions = &TShared::RewardsTextFieldCaption;
        r.ListGridResetPending = &TShared::RewardsGridResetPending;
        r.PerEmployeeGridResetPending = &TShared::EmployeeRewardsGridResetPending;
        r.SetTitle = &TShared::SetRewardsTitle;
        r.MenuItemName = QStringLiteral("N24");
        r.ToolButtonName = QStringLiteral("ToolButton1");
        r.DefaultRows = &rewardsRows;
        r.LayoutDesigner = &RunRewardsLayoutDesigner;
        return r;
    }();
    return m;
}

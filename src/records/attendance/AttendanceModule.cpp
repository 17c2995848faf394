/*
 * Builds the attendance module's configuration once and hands that same object to each caller.
 * NameModuleTables derives the table names from the TIME_CARD stem. The rest sets the column
 * counts, the three composite date-and-time columns, the id prefixes, the form names and field
 * counts, and member pointers into TShared for titles and captions.
 */
#include "records/attendance/AttendanceModule.h"

#include "Fun/QZShellData.h"
#include "records/attendance/SetTimeCardFieldFormUnit.h"
#include "records/common/RecordModuleNaming.h"
#include "records/employee/RecordLayoutRows.h"

const TConfigRecordModule& AttendanceModule() {
    // C++ runs this initializer only once, even when first calls overlap.
    static const TConfigRecordModule m = [] {
        TConfigRecordModule a;
        NameModuleTables(a, QStringLiteral("TIME_CARD"));
        a.TextColumns = 12;
        a.DateColumns = 2;
        a.NumberColumns = 4;
        // Each entry names the composite column, then its date part, then its time part.
        a.DateTimePairs = {
            {QStringLiteral("TIME_CARD_DATE_TIME"), QStringLiteral("TIME_CARD_DATE"),
             QStringLiteral("TIME_CARD_TIME")},
            {QStringLiteral("START_DATE_TIME"), QStringLiteral("START_DATE"), QStringLiteral("START_TIME")},
            {QStringLiteral("FINISH_DATE_TIME"), QStringLiteral("FINISH_DATE"),
             QStringLiteral("FINISH_TIME")}};
        a.DocumentPrefix = QStringLiteral("D");
        a.ListRecordPrefix = QStringLiteral("S");
        a.NumberingOption = kOptionTimeCardNumber;
        a.DuplicateNumberText = QStringLiteral("员工考勤编号重复");
        a.ListFormName = QStringLiteral("TimeCardForm");
        a.ListFieldCount = 48;
        a.ProgramId = QStringLiteral("3");
        a.PerEmployeeFormName = QStringLiteral("SelectTimeCardForm");
        a.PerEmployeeFieldCount = 48;
        a.PerEmployeePrintCount = 68;
        a.PerEmployeePrintCopied = 43;
        // These are member pointers, so every reader sees the current title after a rename in
        // TShared.
        a.Title = &TShared::TimeCardTitle;
        a.ProgramName = &TShared::TimeCardProgramName;
        a.NumberCaption = &TShared::TimeCardIdCaption;
        a.TextCaptions = &TShared::TimeCardTextFieldCaption;
        a.ListGridResetPending = &TShared::TimeCardGridResetPending;
        a.PerEmployeeGridResetPending = &TShared::EmployeeTimeCardGridResetPending;
        a.SetTitle = &TShared::SetTimeCardTitle;
        a.MenuItemName = QStringLiteral("N1");
        a.ToolButtonName = QStringLiteral("ToolButton5");
        a.DefaultRows = &DefaultAttendanceLayoutRows;
        a.LayoutDesigner = &RunTimeCardLayoutDesigner;
        return a;
    }();
    return m;
}

#include "records/attendance/AttendanceModule.h"

#include "Fun/QZShellData.h"
#include "records/attendance/SetTimeCardFieldFormUnit.h"
#include "records/employee/RecordLayoutRows.h"

const TConfigRecordModule& AttendanceModule() {
    static const TConfigRecordModule m = [] {
        TConfigRecordModule a;
        a.RecordTable = QStringLiteral("QZ_EMPLOYEE_TIME_CARD_TABLE");
        a.RecordIdColumn = QStringLiteral("TIME_CARD_RECORD_ID");
        a.NumberColumn = QStringLiteral("TIME_CARD_ID");
        a.ColumnPrefix = QStringLiteral("TIME_CARD_");
        a.TextColumns = 12;
        a.DateColumns = 2;
        a.NumberColumns = 4;
        a.DateTimePairs = {
            {QStringLiteral("TIME_CARD_DATE_TIME"), QStringLiteral("TIME_CARD_DATE"),
             QStringLiteral("TIME_CARD_TIME")},
            {QStringLiteral("START_DATE_TIME"), QStringLiteral("START_DATE"), QStringLiteral("START_TIME")},
            {QStringLiteral("FINISH_DATE_TIME"), QStringLiteral("FINISH_DATE"),
             QStringLiteral("FINISH_TIME")}};
        a.LayoutTable = QStringLiteral("SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE");
        a.DocumentTable = QStringLiteral("QZ_TIME_CARD_MASTER_FILE_TABLE");
        a.DocumentPrefix = QStringLiteral("D");
        a.DocumentGridTable = QStringLiteral("SYS_SELECT_EMPLOYEE_TIME_CARD_FILE_TABLE");
        a.ListRecordPrefix = QStringLiteral("S");
        a.NumberingOption = kOptionTimeCardNumber;
        a.DuplicateNumberText = QStringLiteral("员工考勤编号重复");
        a.ListFormName = QStringLiteral("TimeCardForm");
        a.ListGridTable = QStringLiteral("SYS_EMPLOYEE_TIME_CARD_TABLE");
        a.PerEmployeeGridTable = QStringLiteral("SYS_SELECT_EMPLOYEE_TIME_CARD_TABLE");
        a.ListDefaultOrder = QStringLiteral(" ORDER BY A.TIME_CARD_ID,A.TIME_CARD_DATE");
        a.ListFieldCount = 48;
        a.ProgramId = QStringLiteral("3");
        a.PerEmployeeFormName = QStringLiteral("SelectTimeCardForm");
        a.PerEmployeeFieldCount = 48;
        a.PerEmployeePrintCount = 68;
        a.PerEmployeePrintCopied = 43;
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

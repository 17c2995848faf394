/*
 * Builds the attendance slot dialog's table from the module once, with the three date-and-time
 * columns in the order given. Every TSelectTimeCardFieldForm shares that table and is a generic
 * slot dialog on it.
 */
#include "records/attendance/SelectTimeCardFieldFormUnit.h"

#include "records/attendance/AttendanceModule.h"
#include "records/employee_layout/RecordLayoutDesigner.h"

const TSlotDialogTable& TimeCardSlotDialogTable() {
    // The record's date and time, then the finish before the start.
    static const TSlotDialogTable table = RecordSlotDialogTable(
        AttendanceModule(), {QStringLiteral("TIME_CARD_DATE_TIME"), QStringLiteral("FINISH_DATE_TIME"),
                             QStringLiteral("START_DATE_TIME")});
    return table;
}

TSelectTimeCardFieldForm::TSelectTimeCardFieldForm(QWidget* parent)
    : TSlotFieldDialog(TimeCardSlotDialogTable(), parent) {
    setObjectName(QStringLiteral("SelectTimeCardFieldForm"));
}

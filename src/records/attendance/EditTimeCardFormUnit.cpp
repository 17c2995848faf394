/*
 * Binds the generic configurable-record editor to the attendance module and names its window.
 */
#include "records/attendance/EditTimeCardFormUnit.h"

#include "records/attendance/AttendanceModule.h"

TEditTimeCardForm::TEditTimeCardForm(QWidget* parent) : TEditConfigRecordForm(AttendanceModule(), parent) {
    setObjectName(QStringLiteral("EditTimeCardForm"));
}

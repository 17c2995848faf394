#include "records/attendance/TimeCardFormUnit.h"

#include "records/attendance/AttendanceModule.h"
#include "records/attendance/EditTimeCardFormUnit.h"

TTimeCardForm::TTimeCardForm(QWidget* parent) : TConfigRecordForm(AttendanceModule(), parent) {}

TFormPtr<TEditConfigRecordForm> TTimeCardForm::CreateEditor() {
    return TQZBaseForm::Create<TEditTimeCardForm>(this);
}

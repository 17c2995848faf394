/*
 * Binds the configurable-record list window to the attendance module. It opens the attendance
 * editor, parented to the window, and the attendance document list with no parent.
 */
#include "records/attendance/TimeCardFormUnit.h"

#include "records/attendance/AttendanceModule.h"
#include "records/attendance/EditTimeCardFormUnit.h"
#include "records/attendance/TimeCardFileFormUnit.h"

TTimeCardForm::TTimeCardForm(QWidget* parent) : TConfigRecordForm(AttendanceModule(), parent) {}

TFormPtr<TEditConfigRecordForm> TTimeCardForm::CreateEditor() {
    return TQZBaseForm::Create<TEditTimeCardForm>(this);
}

TFormPtr<TSelectRecordFileForm> TTimeCardForm::CreateDocumentList() {
    return TQZAppPopForm::Create<TSelectTimeCardFileForm>(nullptr);
}

/*
 * Binds the generic document list and its editor to the attendance module. The list's CreateEditor
 * makes the attendance document editor without a parent.
 */
#include "records/attendance/TimeCardFileFormUnit.h"

#include "records/attendance/AttendanceModule.h"

TEditTimeCardFileForm::TEditTimeCardFileForm(QWidget* parent)
    : TEditRecordFileForm(AttendanceModule(), parent) {
    setObjectName(QStringLiteral("EditTimeCardFileForm"));
}

TSelectTimeCardFileForm::TSelectTimeCardFileForm(QWidget* parent)
    : TSelectRecordFileForm(AttendanceModule(), parent) {
    setObjectName(QStringLiteral("SelectTimeCardFileForm"));
}

TFormPtr<TEditAttachmentForm> TSelectTimeCardFileForm::CreateEditor() {
    return TQZBaseForm::Create<TEditTimeCardFileForm>(nullptr);
}

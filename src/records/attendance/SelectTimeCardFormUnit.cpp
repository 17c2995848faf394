/*
 * Points the per-employee record list at the attendance module. Its editor is the attendance
 * editor, parented to the list, and its document list is the attendance one, made without a
 * parent. InstallTimeCardList stores a function in TEmployeeForm that makes a fresh list on each
 * press and hands it to RunPerEmployeeList.
 */
#include "records/attendance/SelectTimeCardFormUnit.h"

#include "records/attendance/AttendanceModule.h"
#include "records/attendance/EditTimeCardFormUnit.h"
#include "records/attendance/TimeCardFileFormUnit.h"
#include "records/employee/EmployeeFormUnit.h"

TSelectTimeCardForm::TSelectTimeCardForm(QWidget* parent)
    : TSelectConfigRecordForm(AttendanceModule(), parent) {}

TFormPtr<TEditConfigRecordForm> TSelectTimeCardForm::CreateEditor() {
    return TQZBaseForm::Create<TEditTimeCardForm>(this);
}

TFormPtr<TSelectRecordFileForm> TSelectTimeCardForm::CreateDocumentList() {
    return TQZAppPopForm::Create<TSelectTimeCardFileForm>(nullptr);
}

void InstallTimeCardList() {
    TEmployeeForm::TimeCardList = [](TEmployeeForm& opener, QAbstractButton* button,
                                     const TProgramRights& rights) {
        TFormPtr<TSelectTimeCardForm> list = TQZAppPopForm::Create<TSelectTimeCardForm>(nullptr);
        RunPerEmployeeList(*list, opener, button, rights);
    };
}

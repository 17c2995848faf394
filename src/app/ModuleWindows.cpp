#include "app/ModuleWindows.h"

#include "app/ModuleRegistry.h"
#include "app/PasswordChangeFormUnit.h"
#include "app/UserFormUnit.h"
#include "records/attendance/TimeCardFormUnit.h"
#include "records/employee/DeptFormUnit.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/employee/EmployeePictureFormUnit.h"
#include "records/intake/IntoArchiveFormUnit.h"

namespace {

template <typename Form> void registerWindow(const QString& name) {
    ModuleRegistry::RegisterWindow(
        name, [](QWidget* owner) -> TFormPtr<QWidget> { return TQZBaseForm::Create<Form>(owner); });
}

} // namespace

void RegisterModuleWindows() {
    registerWindow<TDeptForm>(ModuleRegistry::kDeptForm);
    registerWindow<TEmployeeForm>(ModuleRegistry::kEmployeeForm);
    registerWindow<TEmployeePictureForm>(ModuleRegistry::kEmployeePictureForm);
    registerWindow<TTimeCardForm>(ModuleRegistry::kTimeCardForm);
    registerWindow<TIntoArchiveForm>(ModuleRegistry::kIntoArchiveForm);
    registerWindow<TUserForm>(ModuleRegistry::kUserForm);
    registerWindow<TPasswordChangeForm>(ModuleRegistry::kPasswordChangeForm);
}

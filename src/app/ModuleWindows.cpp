/*
 * Registers each module window's form type with ModuleRegistry under its name, each with a factory
 * that builds the form only when the registry calls it. Two installer calls between the
 * registrations connect buttons of the employee list to further windows.
 */
#include "app/ModuleWindows.h"

#include "app/ModuleRegistry.h"
#include "app/PasswordChangeFormUnit.h"
#include "app/UserFormUnit.h"
#include "records/attendance/SelectTimeCardFormUnit.h"
#include "records/attendance/TimeCardFormUnit.h"
#include "records/employee/DeptFormUnit.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/employee/EmployeePictureFormUnit.h"
#include "records/employee_layout/SetEmployeeFieldFormUnit.h"
#include "records/intake/IntoArchiveFormUnit.h"
#include "records/rewards/RewardsFormUnit.h"

namespace {

// The lambda captures nothing, so each form type gets one stateless factory. It creates a Form for
// the given owner through TQZBaseForm::Create only when the registry invokes it.
template <typename Form> void registerWindow(const QString& name) {
    ModuleRegistry::RegisterWindow(
        name, [](QWidget* owner) -> TFormPtr<QWidget> { return TQZBaseForm::Create<Form>(owner); });
}

} // namespace

void RegisterModuleWindows() {
    registerWindow<TDeptForm>(ModuleRegistry::kDeptForm);
    registerWindow<TEmployeeForm>(ModuleRegistry::kEmployeeForm);
    // The list's "设 置" opens the field-layout designer.
    InstallEmployeeLayoutDesigner();
    registerWindow<TEmployeePictureForm>(ModuleRegistry::kEmployeePictureForm);
    registerWindow<TTimeCardForm>(ModuleRegistry::kTimeCardForm);
    // The employee list's attendance button opens the employee's attendance list.
    InstallTimeCardList();
    registerWindow<TIntoArchiveForm>(ModuleRegistry::kIntoArchiveForm);
    registerWindow<TUserForm>(ModuleRegistry::kUserForm);
    registerWindow<TPasswordChangeForm>(ModuleRegistry::kPasswordChangeForm);
    registerWindow<TRewardsAndPunishmentForm>(ModuleRegistry::kRewardsForm);
}

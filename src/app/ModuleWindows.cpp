#include "app/ModuleWindows.h"

#include "app/ModuleRegistry.h"
#include "records/employee/DeptFormUnit.h"

void RegisterModuleWindows() {
    ModuleRegistry::RegisterWindow(ModuleRegistry::kDeptForm, [](QWidget* owner) -> TFormPtr<QWidget> {
        return TQZBaseForm::Create<TDeptForm>(owner);
    });
}

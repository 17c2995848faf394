/*
 * Registers two window factories with the module registry; each lambda builds its form through
 * TQZBaseForm::Create with the owner the registry passes in.
 */
#include "app/AdminModules.h"

#include "app/ModuleRegistry.h"
#include "app/PasswordChangeFormUnit.h"
#include "app/UserFormUnit.h"

void RegisterAdminModules() {
    ModuleRegistry::RegisterWindow(ModuleRegistry::kUserForm, [](QWidget* owner) -> TFormPtr<QWidget> {
        return TQZBaseForm::Create<TUserForm>(owner);
    });
    ModuleRegistry::RegisterWindow(
        ModuleRegistry::kPasswordChangeForm,
        [](QWidget* owner) -> TFormPtr<QWidget> { return TQZBaseForm::Create<TPasswordChangeForm>(owner); });
}

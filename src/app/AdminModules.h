#pragma once
// The administration windows of the application, registered with the module
// registry so that the main window offers their commands.

// Registers "用户管理" (TUserForm) and "用户口令修改" (TPasswordChangeForm);
// called before the main window is made.
void RegisterAdminModules();

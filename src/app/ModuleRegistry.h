#pragma once
// The windows and procedures the main window's commands start, registered by
// name by the units that make them. The main window offers a command (its menu
// item, tool button and desktop icon) only while what it starts is registered;
// it never shows a stand-in window.
//
// Three kinds:
//   module windows: non-modal, at most one each, known to the main-window
//     manager by their window name; the window's class is "T" + that name and
//     it carries a TQZChild (the base windows do);
//   modal dialogs (the table repair): created owned by the main window, run
//     modally, freed through their destroy step;
//   procedures: run by the main window after its own checks.

#include "component/QZChildUnit.h"

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace ModuleRegistry {

// The module windows' names.
inline const QString kDeptForm = QStringLiteral("DeptForm");
inline const QString kEmployeeForm = QStringLiteral("EmployeeForm");
inline const QString kTimeCardForm = QStringLiteral("TimeCardForm");
inline const QString kRewardsForm = QStringLiteral("RewardsAndPunishmentForm");
inline const QString kEmployeePictureForm = QStringLiteral("EmployeePictureForm");
inline const QString kIntoArchiveForm = QStringLiteral("IntoArchiveForm");
inline const QString kUserForm = QStringLiteral("UserForm");
inline const QString kPasswordChangeForm = QStringLiteral("PasswordChangeForm");
inline const QString kDeleteDataForm = QStringLiteral("DeleteDataForm");
// The modal dialogs' names.
inline const QString kDataRebuildForm = QStringLiteral("DataRebuildForm");
// The procedures' names: the backup from the menu (the main window has checked
// the right and that no module window is open), the backup offered when the
// main window is first shown (the user has said Yes to "是否备份数据"), and the
// restore (the main window has checked the administrator flag and that no
// module window is open).
inline const QString kBackupDatabase = QStringLiteral("BackupDatabase");
inline const QString kStartUpBackup = QStringLiteral("StartUpBackup");
inline const QString kRestoreDatabase = QStringLiteral("RestoreDatabase");

// Makes the module window, owned by `owner` (a top-level window of its own),
// its create handler run; it is not shown yet. The caller holds it until it is
// shown and registered; a window that cannot be shown is freed.
using TWindowFactory = std::function<TFormPtr<QWidget>(QWidget* owner)>;
// Makes the dialog owned by `owner`; the caller runs it modally and frees it.
using TDialogFactory = std::function<TFormPtr<QDialog>(QWidget* owner)>;
using TProcedure = std::function<void(QWidget* mainWindow)>;

// Registering a name again replaces the earlier entry.
void RegisterWindow(const QString& name, TWindowFactory factory);
void RegisterDialog(const QString& name, TDialogFactory factory);
void RegisterProcedure(const QString& name, TProcedure procedure);
// Removes whatever is registered under the name.
void Unregister(const QString& name);

// What is registered under the name; empty when nothing is.
TWindowFactory Window(const QString& name);
TDialogFactory Dialog(const QString& name);
TProcedure Procedure(const QString& name);
bool IsRegistered(const QString& name);

} // namespace ModuleRegistry

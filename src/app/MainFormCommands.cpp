// The main window's commands: opening the module windows, the administration
// commands, the about box and exit.

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "app/AboutFormUnit.h"
#include "app/MainFormUnit.h"
#include "app/ModuleRegistry.h"
#include "app/SetAutoIDFormUnit.h"
#include "component/QZChildUnit.h"
#include "component/QZFormMessages.h"
#include "component/QZMainUnit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>

namespace {

const QString kCloseOthersFirst = QStringLiteral("请先关闭其它的窗口");

} // namespace

TMainForm::TModuleCommand* TMainForm::findCommand(const QString& formName) {
    for (TModuleCommand& c : m_commands)
        if (c.FormName == formName)
            return &c;
    return nullptr;
}

QWidget* TMainForm::ModuleWindow(const QString& formName) const {
    for (const TModuleCommand& c : m_commands)
        if (c.FormName == formName)
            return c.Window;
    return nullptr;
}

void TMainForm::refuseRight(const QString& program) {
    ShowInfoBoxFor(nullptr, QStringLiteral("您没有在程序\"") + program + QStringLiteral("\"中的权限"));
    throw EAbort();
}

void TMainForm::checkNoModuleWindowOpen(bool toApplicationWindow) {
    if (QZMain->OpenFormNames().isEmpty())
        return;
    if (toApplicationWindow)
        ShowInfoBoxFor(nullptr, kCloseOthersFirst);
    else
        ShowInfoBox(kCloseOthersFirst);
    throw EAbort();
}

void TMainForm::CheckExclusiveWindow() {
    if (!QZMain->ExclusiveChildOpen)
        return;
    ShowInfoBoxFor(nullptr,
                   QStringLiteral("当数据备份与恢复窗口或过时数据删除窗口打开时,不能打开其它的窗口"));
    throw EAbort();
}

void TMainForm::OpenModuleWindow(const QString& formName) {
    TModuleCommand* command = findCommand(formName);
    if (!command)
        return;
    const bool purge = formName == ModuleRegistry::kDeleteDataForm;

    // 1. The purge window keeps every other module window shut, and opens
    // itself only while no other is open.
    if (purge) {
        if (!QZMain->OpenFormNames().isEmpty() && !QZMain->ExclusiveChildOpen) {
            ShowInfoBoxFor(nullptr, kCloseOthersFirst);
            throw EAbort();
        }
    } else {
        CheckExclusiveWindow();
    }

    // 2. Open already: it has come forward; show it again.
    if (QZMain->ActivateChild(formName) == 1) {
        if (TQZChild* child = TQZChild::Of(command->Window))
            child->ShowChild(Shared().ChildShowMode);
        return;
    }

    // 3. The right to open it.
    switch (command->Check) {
    case TModuleCommand::BrowseRight: {
        const QString program = command->Program();
        if (!QZMain->HasBrowseRight(command->Group, program, Shared().CurrentUserID))
            refuseRight(program);
        break;
    }
    case TModuleCommand::SystemUser:
        if (!Shared().IsSystemUser)
            refuseRight(command->Program());
        break;
    case TModuleCommand::NoCheck:
        break;
    }

    // 4. Made, placed, shown and registered with the manager, whose entry in
    // "打开的窗口" runs this command again.
    const ModuleRegistry::TWindowFactory factory = ModuleRegistry::Window(formName);
    if (!factory)
        throw EAbort();
    TFormPtr<QWidget> window = factory(this);
    if (!window)
        throw EAbort();
    if (purge)
        QZMain->ExclusiveChildOpen = true;
    quintptr key = 0;
    if (TQZChild* child = TQZChild::Of(window.get())) {
        child->NotTopShow = true;
        key = child->ShowChild(Shared().ChildShowMode);
    } else {
        window->show();
        key = FormKey(window.get());
    }
    if (key == 0) {
        // The window could not be shown: nothing is registered, the purge gate
        // opens again and the window goes. It is deleted after the close
        // message it has posted is handled, so that its key cannot name a
        // window made after it.
        if (purge)
            QZMain->ExclusiveChildOpen = false;
        window->hide();
        window.release()->deleteLater();
        throw EAbort();
    }
    QZMain->RegisterChild(
        formName, key, [this, formName] { OpenModuleWindow(formName); }, command->MenuItem->text());
    // Shown and registered: from now on the window frees itself when it is closed.
    command->Window = window.release();
}

void TMainForm::DesktopIconDblClick(QAction* menuItem) {
    if (menuItem->isEnabled()) {
        menuItem->trigger();
        return;
    }
    ShowInfoBox(QStringLiteral("请先关闭打开的其它窗口"));
}

// ---------------------------------------------------------------- administration

void TMainForm::BackupCommand() {
    const QString program = QStringLiteral("数据备份管理");
    if (!QZMain->HasBrowseRight(QStringLiteral("系统管理"), program, Shared().CurrentUserID))
        refuseRight(program);
    checkNoModuleWindowOpen(false);
    if (const ModuleRegistry::TProcedure backup = ModuleRegistry::Procedure(ModuleRegistry::kBackupDatabase))
        backup(this);
}

void TMainForm::RestoreCommand() {
    if (!Shared().IsSystemUser) {
        ShowInfoBox(QStringLiteral("只有系统管理员才能有恢复数据库的权限"));
        throw EAbort();
    }
    checkNoModuleWindowOpen(false);
    if (const ModuleRegistry::TProcedure restore =
            ModuleRegistry::Procedure(ModuleRegistry::kRestoreDatabase))
        restore(this);
}

void TMainForm::RepairCommand() {
    // With the purge window open the repair may still run.
    if (!QZMain->ExclusiveChildOpen)
        checkNoModuleWindowOpen(true);
    if (!Shared().IsSystemUser)
        refuseRight(QStringLiteral("数据修复"));
    runDialog(ModuleRegistry::kDataRebuildForm);
}

void TMainForm::NumberingCommand() {
    if (!Shared().IsSystemUser) {
        ShowInfoBox(QStringLiteral("只有系统管理员才能有设置修改编号方式的权限"));
        throw EAbort();
    }
    checkNoModuleWindowOpen(true);
    TSetAutoIDForm dialog(this);
    Ui().RunModal(dialog);
}

void TMainForm::runDialog(const QString& name) {
    const ModuleRegistry::TDialogFactory factory = ModuleRegistry::Dialog(name);
    if (!factory)
        return;
    const TFormPtr<QDialog> dialog = factory(this);
    if (dialog)
        Ui().RunModal(*dialog);
}

void TMainForm::AboutCommand() {
    Ui().RunModal(*AboutForm);
}

// The manager refuses while a module window is open.
void TMainForm::ExitCommand() {
    close();
}

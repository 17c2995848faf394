// The program's entry point: the start-up sequence with the real windows.

#include "Fun/AppException.h"
#include "app/BackupProcedures.h"
#include "app/DataRebuildFormUnit.h"
#include "app/DeleteDataFormUnit.h"
#include "app/EnrolFormUnit.h"
#include "app/LogonFormUnit.h"
#include "app/MainFormUnit.h"
#include "app/ModuleWindows.h"
#include "app/StartUp.h"
#include "component/QZFonts.h"
#include "component/StandardServices.h"
#include "report/VreportFormUnit.h"

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    // The message boxes and dialogs the routines show, first of all.
    InstallStandardServices();
    QApplication::setApplicationName(QStringLiteral("青竹人事管理系统"));
    InstallChineseLocale();
    InstallTranslations();
    InstallFontSubstitutions();
    // Before the main window is made: it offers only what is registered.
    RegisterModuleWindows();
    RegisterBackupProcedures();
    RegisterDataRebuildForm();
    RegisterDeleteDataForm();
    RegisterTemplateDesigner();

    TMainForm* mainForm = nullptr;
    bool createFailed = false;
    TStartUpParts parts;
    parts.CreateMainWindow = [&]() -> std::unique_ptr<QWidget> {
        std::unique_ptr<TMainForm> form;
        // A database that cannot be opened is reported, and the program ends
        // with a failure code (a second running copy ends normally).
        createFailed = true;
        GuardedCall([&] {
            form = TMainForm::Create();
            createFailed = false;
        });
        mainForm = form.get();
        return form;
    };
    parts.RunLogon = [&] { return RunLogonDialog(mainForm); };
    parts.RunEnrol = [] { return RunEnrolDialog(); };
    parts.RunEventLoop = [&] {
        mainForm->show();
        return app.exec();
    };
    const int code = RunStartUp(parts);
    return createFailed ? 1 : code;
}

#include "app/StartUp.h"

#include "Fun/AppException.h"
#include "Fun/DMUnit.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "app/BackupProcedures.h"
#include "app/RestoreJournal.h"
#include "app/ShowFormUnit.h"
#include "platform/db/Installer.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {
TStartUpOutcome g_outcome = TStartUpOutcome::NotRun;
}

TStartUpOutcome LastStartUpOutcome() {
    return g_outcome;
}

void InstallChineseLocale() {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

bool InstallTranslations() {
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The users' language whatever the machine's locale: the program speaks Chinese only.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

int RunStartUp(const TStartUpParts& parts) {
    g_outcome = TStartUpOutcome::NotRun;
    {
        TShowForm splash(parts.SplashMilliseconds);
        splash.ShowAndWait();
    }
    Shared().StartupFailed = false;
    QApplication::setApplicationName(QStringLiteral("青竹人事管理系统"));

    // This copy's lock on the database folder, kept for the whole run; made
    // before the data module, so it goes only after the database has closed.
    std::unique_ptr<RestoreJournal::TRunLock> runLock;
    TDM dm;
    if (Shared().StartupFailed) {
        g_outcome = TStartUpOutcome::AliasMissing;
        return 0;
    }
    // A restore the last run did not live to end is finished or undone before
    // anything opens the database; one running in another copy, or one that
    // could not be undone, keeps it closed and ends the start. From here the
    // other copies' restores are refused until this run ends.
    runLock = RecoverRestoreAtStartUp(dm.MainDatabase);
    if (!runLock) {
        g_outcome = TStartUpOutcome::RestorePending;
        return 0;
    }
    std::unique_ptr<QWidget> mainWindow = parts.CreateMainWindow ? parts.CreateMainWindow() : nullptr;
    if (!mainWindow) {
        g_outcome = TStartUpOutcome::SecondCopy;
        return 0;
    }
    // A database error while counting shows through the error handler and
    // ends the program cleanly.
    double administrators = -1;
    GuardedCall([&] {
        administrators =
            QueryBdeNumber(kProgramDatabaseName,
                           QStringLiteral("SELECT  Count(USE_ID) from SYS_USER_TABLE WHERE  SYS_USER ='是'"));
    });
    if (administrators < 0) {
        g_outcome = TStartUpOutcome::CountFailed;
        return 1;
    }
    bool ok = false;
    GuardedCall([&] {
        ok = administrators > 0 ? (parts.RunLogon && parts.RunLogon()) : (parts.RunEnrol && parts.RunEnrol());
    });
    if (!ok) {
        g_outcome = TStartUpOutcome::Cancelled;
        return 0;
    }
    g_outcome = TStartUpOutcome::EventLoop;
    return parts.RunEventLoop ? parts.RunEventLoop() : 0;
}

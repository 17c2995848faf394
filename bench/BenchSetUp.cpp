// The start every benchmark shares; see BenchSetUp.h.

#include "BenchSetUp.h"

#include "platform/db/Installer.h"

#include <cstdio>

void PreferOffscreenPlatform() {
    // An already set QT_QPA_PLATFORM, even a different one, is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int BenchOption(const QStringList& args, const QString& name, int fallback) {
    // The value is the argument right after the first occurrence of name, so "--rows 5000" gives
    // 5000. A name that is absent or last gives fallback, and a value that is not a number gives 0
    // through toInt.
    const int at = int(args.indexOf(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

TBenchFolder::TBenchFolder(const QStringList& args) {
    if (!dir_.isValid())
        qFatal("cannot create a temporary folder");
    if (args.contains(QStringLiteral("--keep"))) { // leaves the database for a look afterwards
        // setAutoRemove(false) stops QTemporaryDir from deleting the folder when the object is
        // destroyed.
        dir_.setAutoRemove(false);
        std::printf("folder %s\n", qPrintable(dir_.path()));
    }
    // Both variables stay set in this process's environment for the rest of the run.
    qputenv("QZ_ALIAS_FILE", dir_.filePath(QStringLiteral("alias.ini")).toUtf8());
    qputenv("QZ_REGISTRY_FILE", dir_.filePath(QStringLiteral("registry.ini")).toUtf8());
}

QString TBenchFolder::Path() const {
    return dir_.path();
}

QString TBenchFolder::FilePath(const QString& name) const {
    return dir_.filePath(name);
}

bool TBenchFolder::Install(const QString& subfolder) const {
    const TInstallOutcome installed = InstallDatabase(dir_.filePath(subfolder));
    if (!installed.Ok)
        std::fprintf(stderr, "installer failed: %s\n", qPrintable(installed.Message));
    return installed.Ok;
}

void OpenProgramDatabase(TDatabase& db) {
    db.AliasName = kProgramAliasName;
    db.DatabaseName = kProgramDatabaseName;
    db.Open();
}

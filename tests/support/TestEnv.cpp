/*
 * Sets up and tears down a test's temporary world: the constructor points the alias and registry
 * variables into the temporary folder and may install the database, and the destructor unsets
 * both.
 */
#include "TestEnv.h"

#include "platform/db/Installer.h"

#include <QTest>

TestEnv::TestEnv(bool install) {
    // A missing folder or a failed install ends the whole test program through qFatal.
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder");
    qputenv("QZ_ALIAS_FILE", AliasFile().toUtf8());
    qputenv("QZ_REGISTRY_FILE", m_dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    if (install) {
        const TInstallOutcome outcome = InstallDatabase(DatabaseFolder());
        if (!outcome.Ok)
            qFatal("installer failed: %s", qPrintable(outcome.Message));
    }
}

TestEnv::~TestEnv() {
    qunsetenv("QZ_ALIAS_FILE");
    qunsetenv("QZ_REGISTRY_FILE");
}

std::unique_ptr<TDatabase> TestEnv::OpenDatabase() const {
    auto db = std::make_unique<TDatabase>();
    db->AliasName = kProgramAliasName;
    db->DatabaseName = kProgramDatabaseName;
    db->Open();
    return db;
}

#pragma once
// A test's own world: a temporary folder with its alias file, settings file and
// (unless asked otherwise) a freshly installed database. The environment
// variables point there for the life of the object, so no test touches the
// user's real configuration.

#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <memory>

class TestEnv {
public:
    explicit TestEnv(bool install = true);
    ~TestEnv();

    QString Root() const { return m_dir.path(); }
    QString InstallFolder() const { return m_dir.filePath(QStringLiteral("Install")); }
    QString DatabaseFolder() const { return m_dir.filePath(QStringLiteral("Install/Database")); }
    QString AliasFile() const { return m_dir.filePath(QStringLiteral("alias.ini")); }

    // A connection to the installed database under the program's alias and name.
    std::unique_ptr<TDatabase> OpenDatabase() const;

private:
    QTemporaryDir m_dir;
};

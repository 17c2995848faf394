/*
 * Keeps alias entries in the INI file at AppPaths::AliasFile under the key "<alias>/PATH". Each
 * call opens its own QSettings on that file, and Exists is only a non-empty Path.
 */
#include "AliasRegistry.h"

#include "../AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace AliasRegistry {

namespace {
QString key(const QString& alias) {
    return alias + QStringLiteral("/PATH");
}
} // namespace

bool Exists(const QString& alias) {
    return !Path(alias).isEmpty();
}

QString Path(const QString& alias) {
    QSettings s(AppPaths::AliasFile(), QSettings::IniFormat);
    return s.value(key(alias)).toString();
}

bool Register(const QString& alias, const QString& folder) {
    const QString file = AppPaths::AliasFile();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSettings s(file, QSettings::IniFormat);
    // A relative folder is resolved against the current directory and cleaned before it is stored.
    s.setValue(key(alias), QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace AliasRegistry

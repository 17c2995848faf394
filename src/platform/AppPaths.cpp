/*
 * Resolves where the program keeps its files. The alias and settings files use their environment
 * variable when it is set and non-empty; otherwise they sit under the QingzhuHR folder of the
 * user's generic config location. The database folder always comes from the generic data location.
 */
#include "AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace {

constexpr const char* kAppFolder = "QingzhuHR";

// An empty variable counts as unset, so it falls back to the standard location.
QString fromEnvOr(const char* variable, QStandardPaths::StandardLocation location, const char* fileName) {
    const QString fromEnv = qEnvironmentVariable(variable);
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QStandardPaths::writableLocation(location))
        .filePath(QLatin1String(kAppFolder) + QLatin1Char('/') + QLatin1String(fileName));
}

} // namespace

namespace AppPaths {

QString AliasFile() {
    return fromEnvOr("QZ_ALIAS_FILE", QStandardPaths::GenericConfigLocation, "alias.ini");
}

QString RegistryFile() {
    return fromEnvOr("QZ_REGISTRY_FILE", QStandardPaths::GenericConfigLocation, "registry.ini");
}

QString DefaultDatabaseFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QLatin1String(kAppFolder) + QLatin1String("/Database"));
}

} // namespace AppPaths

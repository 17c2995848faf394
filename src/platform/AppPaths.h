#pragma once
// Where the program keeps its files when no environment variable says otherwise.

#include <QString>

namespace AppPaths {

// The alias file: INI mapping a database alias to its folder (QZ_ALIAS_FILE).
QString AliasFile();
// The machine settings file, standing for the registry key (QZ_REGISTRY_FILE).
QString RegistryFile();
// The default database folder the installer creates: <user data>/QingzhuHR/Database.
QString DefaultDatabaseFolder();

} // namespace AppPaths

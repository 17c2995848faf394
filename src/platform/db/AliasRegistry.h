#pragma once
// The registry of database aliases: an INI file (AppPaths::AliasFile) with one
// section per alias whose PATH names the database folder.

#include <QString>

namespace AliasRegistry {

bool Exists(const QString& alias);
// The alias's database folder, empty when the alias is not registered.
QString Path(const QString& alias);
// Registers (or moves) an alias; false when the file cannot be written.
bool Register(const QString& alias, const QString& folder);

} // namespace AliasRegistry

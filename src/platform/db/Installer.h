#pragma once
// The installer: creates the database folder, "DataFile" beside it, the database
// file with every table of the schema and the rows the database ships with, and
// registers the alias. It never touches an existing database.

#include <QString>

class TSchema;

// The alias and database name the program reaches its database under.
inline const QString kProgramAliasName = QStringLiteral("VIRuzurizoVire");
inline const QString kProgramDatabaseName = QStringLiteral("VIRurevuduRozuVudu");

struct TInstallOutcome {
    bool Ok = false;
    QString Message;
    QString DatabaseFile;
};

TInstallOutcome InstallDatabase(const QString& folder, const QString& aliasName = kProgramAliasName,
                                const QString& databaseName = kProgramDatabaseName);
TInstallOutcome InstallDatabase(const QString& folder, const QString& aliasName, const QString& databaseName,
                                const TSchema& schema);

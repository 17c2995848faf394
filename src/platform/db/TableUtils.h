#pragma once
// Table utilities for repair and packing: list the tables, verify one, rebuild
// one by copying its rows into a fresh table, take the database exclusively,
// and pack (VACUUM). Failures raise the layer's engine errors.

#include <QString>
#include <QStringList>

class TDatabase;

namespace TableUtils {

// The user tables of the database, in name order.
QStringList ListTables(TDatabase& db);

// Problems the integrity check finds in one table (with its indexes); empty when sound.
QStringList VerifyTable(TDatabase& db, const QString& table);

// The table's CREATE statement, or empty when its structure cannot be read.
QString TableStructure(TDatabase& db, const QString& table);

// Copies the rows into a fresh table of the same structure that takes the old
// one's place, with its indexes made anew. All in one transaction: on any
// failure the table stays as it was and the error is raised.
void RebuildTable(TDatabase& db, const QString& table);

// Raises the "tables still open" engine error when a statement of this
// connection is still reading or another connection holds the database.
void TakeExclusive(TDatabase& db);

// Reclaims the space of deleted rows in every table. Needs the database
// exclusively and no transaction open; raises instead of waiting.
void PackDatabase(TDatabase& db);

} // namespace TableUtils

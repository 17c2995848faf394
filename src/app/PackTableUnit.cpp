/*
 * Packs all tables of the database set on TQZPackTable, and raises an error when none is set.
 */
#include "app/PackTableUnit.h"

#include "platform/Exceptions.h"
#include "platform/db/TableUtils.h"

void TQZPackTable::PackAllTables() {
    if (!DataBase)
        throw EDatabaseError(QStringLiteral("TQZPackTable has no database"));
    TableUtils::PackDatabase(*DataBase);
}

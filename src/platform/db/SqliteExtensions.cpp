/*
 * Prepares a fresh SQLite connection: the GBK collation, extended result codes, rollback journal
 * with foreign keys, and a two-second busy wait. The code of the first failing step is returned,
 * and the steps after it are skipped.
 */
#include "SqliteExtensions.h"

#include "../Gbk.h"
#include "Schema.h"

#include <sqlite3.h>

namespace {

// SQLite passes both texts as UTF-8 bytes with their lengths, not as terminated strings.
int gbkCollate(void*, int aSize, const void* a, int bSize, const void* b) {
    return Gbk::CompareUtf8(static_cast<const char*>(a), aSize, static_cast<const char*>(b), bSize);
}

} // namespace

int PrepareSqliteConnection(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    int rc = sqlite3_create_collation(db, kGbkCollation, SQLITE_UTF8, nullptr, gbkCollate);
    if (rc != SQLITE_OK)
        return rc;
    // Rollback journal, so the folder's files are whole whenever no transaction is open.
    rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    return sqlite3_busy_timeout(db, 2000);
}

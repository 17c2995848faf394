#include "SqliteExtensions.h"

#include "../Gbk.h"
#include "Schema.h"

#include <sqlite3.h>

namespace {

int gbkCollate(void*, int aSize, const void* a, int bSize, const void* b) {
    return Gbk::CompareUtf8(static_cast<const char*>(a), aSize, static_cast<const char*>(b), bSize);
}

void gbkLength(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    sqlite3_result_int(ctx, Gbk::ByteLengthUtf8(text, size));
}

} // namespace

int PrepareSqliteConnection(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    int rc = sqlite3_create_collation(db, kGbkCollation, SQLITE_UTF8, nullptr, gbkCollate);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_create_function(db, kGbkLengthFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                 gbkLength, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    // Rollback journal, so the folder's files are whole whenever no transaction is open.
    rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    return sqlite3_busy_timeout(db, 2000);
}

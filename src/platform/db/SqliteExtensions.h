#pragma once
// What every connection to the program's database needs before its first
// statement: the GBK collation that the program's ORDER BY clauses name,
// extended result codes, and the journal and foreign-key settings.

struct sqlite3;

// Registers the collation and applies the settings; returns SQLite's result
// code (SQLITE_OK on success).
int PrepareSqliteConnection(sqlite3* db);

#pragma once
// What every connection to the program's database needs before its first
// statement: the GBK collation of the text columns and the GBK length function
// of their width checks, extended result codes, and the journal and foreign-key
// settings.

struct sqlite3;

// Registers the collation and the function and applies the settings; returns
// SQLite's result code (SQLITE_OK on success).
int PrepareSqliteConnection(sqlite3* db);

#pragma once
// TQZPackTable: packs every table of a database (removes the space of deleted
// rows) before each backup and after the purge of all data. The database
// engine compacts all tables at once; it needs the database exclusively (no
// data set reading, no transaction open, no other connection).

class TDatabase;

class TQZPackTable {
public:
    // The database whose tables are packed.
    TDatabase* DataBase = nullptr;

    // Packs every table; raises the engine's error when the database is in use.
    void PackAllTables();
};

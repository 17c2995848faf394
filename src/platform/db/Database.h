#pragma once
// The database connection: one SQLite file in the folder that a registered alias
// names, opened through Qt Sql. Statements go through the dialect translator and
// SQLite's C interface on the connection's handle, so that failures keep their
// exact result codes.

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct sqlite3;
class TDataSet;

class TDatabase {
public:
    TDatabase();
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    QString AliasName;
    // The name under which data sets reach this connection.
    QString DatabaseName;
    bool KeepConnection = false;

    void Open();  // throws EDBEngineError (database failed to open)
    void Close(); // rolls back an open transaction
    bool Connected() const { return m_db != nullptr; }
    // Closes the connection for the rest of the run: every later Open fails,
    // so nothing reads or writes the file until the program starts again.
    void CloseUntilRestart();
    bool ClosedUntilRestart() const { return m_closedUntilRestart; }
    void SetConnected(bool on) { on ? Open() : Close(); }

    // The alias's database folder (empty when the alias is not registered).
    QString AliasPath() const;
    // The database file: <alias folder>/<DatabaseName>.sqlite.
    QString FileName() const;
    static QString FileNameIn(const QString& folder, const QString& databaseName);

    // Runs one or more statements (translated); returns the rows changed by the last.
    // Throws EDBEngineError on failure.
    int Execute(const QString& sql);

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_depth > 0; }

    sqlite3* Handle() const { return m_db; }

    // The data sets open on this connection; closing them leaves the connection open.
    void CloseDataSets();
    int DataSetCount() const { return int(m_dataSets.size()); }
    void RegisterDataSet(TDataSet* dataSet);
    void UnregisterDataSet(TDataSet* dataSet);
    // Throws the engine error for the connection's last failure.
    [[noreturn]] void RaiseLastError() const;

    // The connection registered under a database name, or null.
    static TDatabase* Find(const QString& databaseName);

private:
    friend class TTransaction;
    void beginLevel();
    void commitLevel();
    void rollbackLevel();
    void exec(const char* sql);

    QString m_connectionName;
    QList<TDataSet*> m_dataSets;
    sqlite3* m_db = nullptr;
    int m_depth = 0;
    bool m_closedUntilRestart = false;
};

// A scoped transaction: rolls back unless committed. Inside an open transaction
// it is a savepoint, so an inner failure undoes only its own part.
class TTransaction {
public:
    explicit TTransaction(TDatabase& db);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    void Commit();

private:
    TDatabase& m_db;
    int m_level;
    bool m_done = false;
};

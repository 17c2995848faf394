/*
 * Opens one SQLite file through a Qt Sql connection, then runs statements directly on the driver's
 * sqlite3 handle and turns SQLite failures into engine errors. Each TDatabase gets its own
 * connection name from a counter, and an open connection is listed under DatabaseName in a
 * process-wide table for Find. Transactions nest by depth: level one is BEGIN and COMMIT, deeper
 * levels are numbered savepoints, and TTransaction wraps one level so that it rolls back unless
 * committed in order. Close rolls back any open level and drops the Qt connection;
 * CloseUntilRestart makes every later Open throw.
 */
#include "Database.h"

#include "AliasRegistry.h"
#include "DataSet.h"
#include "DbErrors.h"
#include "SqlText.h"
#include "SqliteExtensions.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <sqlite3.h>

namespace {

QHash<QString, TDatabase*>& registry() {
    static QHash<QString, TDatabase*> r;
    return r;
}

int g_connectionSerial = 0;

} // namespace

// The first instance gets qz_connection_1 and the next qz_connection_2, so instances never share a
// Qt connection name.
TDatabase::TDatabase() : m_connectionName(QStringLiteral("qz_connection_%1").arg(++g_connectionSerial)) {}

TDatabase::~TDatabase() {
    try {
        CloseDataSets();
        Close();
    } catch (...) {
    }
    // Removes the entry only if it still points here, since a later Open under the same name
    // replaces it.
    if (!DatabaseName.isEmpty() && registry().value(DatabaseName) == this)
        registry().remove(DatabaseName);
}

TDatabase* TDatabase::Find(const QString& databaseName) {
    return registry().value(databaseName);
}

QString TDatabase::AliasPath() const {
    return AliasRegistry::Path(AliasName);
}

QString TDatabase::FileNameIn(const QString& folder, const QString& databaseName) {
    return QDir(folder).filePath(databaseName + QStringLiteral(".sqlite"));
}

QString TDatabase::FileName() const {
    const QString folder = AliasPath();
    return folder.isEmpty() ? QString() : FileNameIn(folder, DatabaseName);
}

void TDatabase::Open() {
    if (Connected())
        return;
    if (m_closedUntilRestart)
        throw MakeEngineError(
            TEngineErrorKind::OpenFailed,
            QStringLiteral("Database %1 is closed until the program is started again").arg(DatabaseName));
    const QString folder = AliasPath();
    if (folder.isEmpty())
        throw MakeEngineError(TEngineErrorKind::OpenFailed,
                              QStringLiteral("Unknown database: %1").arg(AliasName));
    const QString file = FileNameIn(folder, DatabaseName);
    // The program never creates its database: a missing file is an open failure,
    // not a new empty database.
    if (!QFileInfo(file).isFile())
        throw MakeEngineError(TEngineErrorKind::OpenFailed,
                              QStringLiteral("Cannot open database file: %1").arg(file));

    {
        // The QSqlDatabase copy lives only in this block, so it is gone before removeDatabase runs
        // here or in a later Close; on failure it is reset first for the same reason.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(file);
        if (!db.open()) {
            const QString why = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw MakeEngineError(TEngineErrorKind::OpenFailed, why);
        }
        const QVariant handle = db.driver()->handle();
        // The handle is taken only when the driver reports it as sqlite3*; otherwise m_db stays
        // null and the open fails just below.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3* const*>(handle.constData());
    }
    if (!m_db) {
        Close();
        throw MakeEngineError(TEngineErrorKind::OpenFailed, QStringLiteral("No SQLite handle"));
    }
    // A file that is no database fails here, on its first read.
    int rc = PrepareSqliteConnection(m_db);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // Any failure here closes the connection again before throwing, so Connected() stays false.
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
        Close();
        throw MakeEngineError(TEngineErrorKind::OpenFailed, why);
    }
    // Registered only after every check has passed; insert replaces an earlier connection under
    // the same name.
    if (!DatabaseName.isEmpty())
        registry().insert(DatabaseName, this);
}

void TDatabase::RegisterDataSet(TDataSet* dataSet) {
    if (!m_dataSets.contains(dataSet))
        m_dataSets.append(dataSet);
}

void TDatabase::UnregisterDataSet(TDataSet* dataSet) {
    m_dataSets.removeAll(dataSet);
}

void TDatabase::CloseDataSets() {
    // Closing a data set unregisters it, so work on a copy.
    const QList<TDataSet*> open = m_dataSets;
    for (TDataSet* ds : open)
        ds->Close();
    m_dataSets.clear();
}

void TDatabase::Close() {
    // Rolls back all levels at once and resets the depth, so no savepoint count survives into a
    // later connection.
    if (m_db && m_depth > 0) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_depth = 0;
    }
    m_db = nullptr;
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

void TDatabase::CloseUntilRestart() {
    Close();
    m_closedUntilRestart = true;
}

void TDatabase::RaiseLastError() const {
    if (!m_db)
        throw EDatabaseError(QStringLiteral("Database %1 is not connected").arg(DatabaseName));
    // Uses the extended code and message of the connection's most recent failure.
    throw EngineErrorFromSqlite(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void TDatabase::exec(const char* sql) {
    if (!m_db)
        RaiseLastError();
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        RaiseLastError();
}

// Runs the statements one by one, with prepare_v2 moving tail to the start of the next statement.
// For example, an INSERT followed by an UPDATE returns the UPDATE's count, and the rows of a
// SELECT are stepped through and discarded.
int TDatabase::Execute(const QString& sql) {
    if (!m_db)
        RaiseLastError();
    const QByteArray text = TranslateSql(sql).toUtf8();
    const char* tail = text.constData();
    const char* end = tail + text.size();
    int changed = 0;
    while (tail < end) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, tail, int(end - tail), &stmt, &tail) != SQLITE_OK)
            RaiseLastError();
        if (!stmt) // only blanks or comments left
            break;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        // The code and message are read first and the statement is freed before the throw.
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(m_db);
            const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(stmt);
            throw EngineErrorFromSqlite(code, why);
        }
        // sqlite3_changes counts the most recent completed INSERT, UPDATE or DELETE, so only the
        // last such statement's count is returned.
        changed = sqlite3_changes(m_db);
        sqlite3_finalize(stmt);
    }
    return changed;
}

// Depth 0 opens a real transaction, and at any depth d above zero the savepoint is named
// qz_level_d. Example: BEGIN takes the depth from 0 to 1, then SAVEPOINT qz_level_1 takes it to 2.
void TDatabase::beginLevel() {
    if (m_depth == 0)
        exec("BEGIN");
    else
        exec(QStringLiteral("SAVEPOINT qz_level_%1").arg(m_depth).toUtf8().constData());
    ++m_depth;
}

// At depth 2 this releases qz_level_1, the name that beginLevel gave at depth 1; at depth 1 it
// commits the whole transaction.
void TDatabase::commitLevel() {
    if (m_depth <= 0)
        throw EDatabaseError(QStringLiteral("No transaction is active"));
    if (m_depth == 1)
        exec("COMMIT");
    else
        exec(QStringLiteral("RELEASE SAVEPOINT qz_level_%1").arg(m_depth - 1).toUtf8().constData());
    --m_depth;
}

void TDatabase::rollbackLevel() {
    if (m_depth <= 0)
        throw EDatabaseError(QStringLiteral("No transaction is active"));
    // The depth drops even without a handle, so each level is counted off exactly once.
    --m_depth;
    if (!m_db)
        return;
    if (m_depth == 0) {
        // SQLite may already have rolled back by itself after some failures.
        if (!sqlite3_get_autocommit(m_db))
            exec("ROLLBACK");
    } else {
        // After the decrement, m_depth is this savepoint's number; rolling back to a savepoint
        // leaves it in place, so it is released as well.
        const QByteArray name = QStringLiteral("qz_level_%1").arg(m_depth).toUtf8();
        exec(QByteArray("ROLLBACK TO SAVEPOINT " + name + "; RELEASE SAVEPOINT " + name).constData());
    }
}

// Only a top-level start is allowed here; nesting goes through TTransaction.
void TDatabase::StartTransaction() {
    if (m_depth > 0)
        throw EDatabaseError(QStringLiteral("A transaction is already active"));
    beginLevel();
}

void TDatabase::Commit() {
    commitLevel();
}

void TDatabase::Rollback() {
    rollbackLevel();
}

// m_level is the depth this object's level reaches, for example 1 on a connection with no
// transaction.
TTransaction::TTransaction(TDatabase& db) : m_db(db), m_level(db.m_depth + 1) {
    m_db.beginLevel();
}

TTransaction::~TTransaction() {
    if (m_done)
        return;
    try {
        // Rolls back only while its own level is still the innermost one; if Close or an outer
        // rollback already undid it, nothing happens.
        if (m_db.m_depth == m_level)
            m_db.rollbackLevel();
    } catch (...) {
        // A destructor never throws; the connection rolls back on close.
    }
}

void TTransaction::Commit() {
    if (m_done)
        return;
    // Committing is allowed only while this level is innermost, so an inner TTransaction that is
    // still open makes this throw.
    if (m_db.m_depth != m_level)
        throw EDatabaseError(QStringLiteral("Transaction committed out of order"));
    m_db.commitLevel();
    m_done = true;
}

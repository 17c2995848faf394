/*
 * Runs the repair and packing steps through the connection's raw SQLite handle. Reads go through
 * column, which prepares one statement, binds its text parameters, collects the first column of
 * every row, and raises the connection's last error when the prepare or a step fails. Changes go
 * through db.Execute. RebuildTable reads the CREATE statements of the table and of its indexes
 * before its transaction opens, then creates, copies, drops, renames and re-indexes inside it.
 * PackDatabase runs VACUUM only after TakeExclusive passes, since VACUUM cannot run inside a
 * transaction.
 */
#include "TableUtils.h"

#include "Database.h"
#include "DbErrors.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace TableUtils {

namespace {

// For example a"b becomes "a""b", so any table name can be spliced into SQL text.
QString quoted(const QString& identifier) {
    QString s = identifier;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Rows of one text column of a query with bound text parameters.
QStringList column(TDatabase& db, const char* sql, const QStringList& params = {}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.Handle(), sql, -1, &stmt, nullptr) != SQLITE_OK)
        db.RaiseLastError();
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray p = params[i].toUtf8();
        // Parameters bind from position 1. SQLITE_TRANSIENT makes SQLite copy the bytes, because p
        // is freed at the end of each turn.
        sqlite3_bind_text(stmt, i + 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    }
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // The statement is finalized before the check, so it is released before any raise.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        db.RaiseLastError();
    return out;
}

bool statementsRunning(sqlite3* handle) {
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
        if (sqlite3_stmt_busy(s))
            return true;
    return false;
}

} // namespace

QStringList ListTables(TDatabase& db) {
    return column(
        db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
}

QStringList VerifyTable(TDatabase& db, const QString& table) {
    const QStringList result =
        column(db, QStringLiteral("PRAGMA integrity_check(%1)").arg(quoted(table)).toUtf8().constData());
    // A sound table yields the single row "ok", which is returned as an empty list.
    if (result == QStringList{QStringLiteral("ok")})
        return {};
    return result;
}

QString TableStructure(TDatabase& db, const QString& table) {
    return column(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", {table}).value(0);
}

void RebuildTable(TDatabase& db, const QString& table) {
    const QString create = TableStructure(db, table);
    if (create.isEmpty())
        throw EDatabaseError(QStringLiteral("Table %1 has no readable structure").arg(table));
    // The index statements are read now because DROP TABLE removes the indexes along with the
    // table. They are replayed after the rename.
    const QStringList indexes =
        column(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL",
               {table});
    const QString fresh = table + QStringLiteral("_QZREBUILD");
    // The same CREATE statement under the fresh name.
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"(?:[^\"]|\"\")*\"|\\S+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(create);
    if (!m.hasMatch())
        throw EDatabaseError(QStringLiteral("Table %1 has no readable structure").arg(table));
    QString createFresh = create;
    // Only the captured name changes, e.g. EMP becomes "EMP_QZREBUILD". Columns, keys and checks
    // are copied as written.
    createFresh.replace(m.capturedStart(1), m.capturedLength(1), quoted(fresh));

    TTransaction transaction(db);
    db.Execute(createFresh);
    // Row by row (the ORDER BY keeps SQLite from copying raw records), so every
    // copied row meets the table's key and checks again.
    db.Execute(
        QStringLiteral("INSERT INTO %1 SELECT * FROM %2 ORDER BY _rowid_").arg(quoted(fresh), quoted(table)));
    db.Execute(QStringLiteral("DROP TABLE %1").arg(quoted(table)));
    db.Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(fresh), quoted(table)));
    for (const QString& index : indexes)
        db.Execute(index);
    transaction.Commit();
}

void TakeExclusive(TDatabase& db) {
    if (!db.Connected())
        db.Open();
    // An open transaction or a stepped statement on this connection would make BEGIN EXCLUSIVE or
    // VACUUM fail, so either is reported as the tables-open error.
    if (db.InTransaction() || statementsRunning(db.Handle()))
        throw MakeEngineError(TEngineErrorKind::TablesOpen, QStringLiteral("Tables are still open"));
    // Taking and at once giving back the exclusive lock shows that no other
    // connection is using the database.
    if (sqlite3_exec(db.Handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        db.RaiseLastError();
    // The result is ignored, since this only gives back the lock taken just above.
    sqlite3_exec(db.Handle(), "COMMIT", nullptr, nullptr, nullptr);
}

void PackDatabase(TDatabase& db) {
    TakeExclusive(db);
    db.Execute(QStringLiteral("VACUUM"));
}

} // namespace TableUtils

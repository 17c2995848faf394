/*
 * Test helpers: one turns the engine error a callable raises into its first entry's codes, the
 * other runs SQL straight on the database's SQLite handle and reads one value as text.
 */
#include "DbTestUtil.h"

#include <sqlite3.h>

QList<int> EngineCode(const std::function<void()>& f) {
    try {
        f();
    } catch (const EDBEngineError& e) {
        if (e.ErrorCount() == 0)
            return {-1};
        const TDBError& x = e.Errors(0);
        // Only the first entry counts; the order matches the constants, e.g. a key violation gives
        // {9729, 38, 1, 0}.
        return {x.ErrorCode, x.Category, x.SubCode, x.NativeError};
    }
    return {};
}

QString Scalar(TDatabase& db, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db.Handle(), text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db.Handle()));
    QString out = QStringLiteral("<none>");
    if (sqlite3_step(stmt) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // Runs whether or not a row came back, so the statement is released on both paths.
    sqlite3_finalize(stmt);
    return out;
}

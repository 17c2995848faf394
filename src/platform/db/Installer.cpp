/*
 * Installs a fresh SQLite database for a schema. InstallDatabase finds the file path inside the
 * given folder and stops if that file already exists. It creates the folder and a "DataFile"
 * folder beside it, then has buildDatabase fill a temporary file, which is renamed into place.
 * buildDatabase runs every table's create statements and inserts the shipped rows inside one
 * transaction. Template files and alias registration follow, and each failure returns a
 * TInstallOutcome with Ok false and a message instead of throwing.
 */
#include "Installer.h"

#include "AliasRegistry.h"
#include "Database.h"
#include "Schema.h"
#include "ShippedFiles.h"
#include "SqliteExtensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <sqlite3.h>

namespace {

// Closes the handle when it leaves scope, so every early return in buildDatabase releases the
// connection, including a handle sqlite3_open_v2 returned for a failed open.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() {
        if (db)
            sqlite3_close(db);
    }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

// On failure the statement text is appended to the SQLite message, so the failing create statement
// can be identified.
bool exec(Connection& c, const QString& sql, QString& error) {
    if (sqlite3_exec(c.db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    error = c.error() + QStringLiteral(" in: ") + sql;
    return false;
}

// One prepared INSERT is reused for every row: table T with Columns {ID, NAME} gives INSERT INTO
// "T" ("ID","NAME") VALUES (?,?). The first failing row stops the loop.
bool insertRows(Connection& c, const TSchema& schema, const TShippedRows& rows, QString& error) {
    QStringList names, marks;
    for (const QString& col : rows.Columns) {
        names << QLatin1Char('"') + col + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(rows.Table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c.db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        error = c.error();
        return false;
    }
    bool ok = true;
    for (const QStringList& row : rows.Rows) {
        sqlite3_reset(stmt);
        for (int i = 0; i < row.size(); ++i) {
            const TColumnDef* col = schema.Column(rows.Table, rows.Columns[i]);
            // Cells arrive as text. Integer columns are bound as 64-bit integers, and non-numeric
            // text there becomes 0. Other cells are bound as text that SQLite copies, because v
            // dies before the step.
            if (col->DataType == ftInteger) {
                sqlite3_bind_int64(stmt, i + 1, row[i].toLongLong());
            } else {
                const QByteArray v = row[i].toUtf8();
                sqlite3_bind_text(stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            error = c.error();
            ok = false;
            break;
        }
    }
    sqlite3_finalize(stmt);
    return ok;
}

// Builds the whole database in `file` (which must not exist yet).
bool buildDatabase(const QString& file, const TSchema& schema, QString& error) {
    Connection c;
    if (sqlite3_open_v2(file.toUtf8().constData(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK ||
        PrepareSqliteConnection(c.db) != SQLITE_OK) {
        error = c.db ? c.error() : QStringLiteral("cannot open %1").arg(file);
        return false;
    }
    // An early return leaves this transaction uncommitted. Closing the connection discards it, and
    // the caller deletes the file anyway.
    if (!exec(c, QStringLiteral("BEGIN"), error))
        return false;
    for (const TTableDef& t : schema.Tables())
        for (const QString& statement : t.CreateStatements())
            if (!exec(c, statement, error))
                return false;
    for (const TShippedRows& rows : schema.ShippedRows())
        if (!insertRows(c, schema, rows, error))
            return false;
    return exec(c, QStringLiteral("COMMIT"), error);
}

} // namespace

TInstallOutcome InstallDatabase(const QString& folder, const QString& aliasName,
                                const QString& databaseName) {
    return InstallDatabase(folder, aliasName, databaseName, TSchema::Program());
}

TInstallOutcome InstallDatabase(const QString& folder, const QString& aliasName, const QString& databaseName,
                                const TSchema& schema) {
    TInstallOutcome out;
    const QString dbFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    out.DatabaseFile = TDatabase::FileNameIn(dbFolder, databaseName);
    if (QFileInfo::exists(out.DatabaseFile)) {
        out.Message = QStringLiteral("数据库已经存在,安装程序不会改动它: %1").arg(out.DatabaseFile);
        return out;
    }
    // The install folder is the database folder's parent; attachments go to its "DataFile".
    const QString installFolder = QFileInfo(dbFolder).absolutePath();
    // For folder "/opt/app/db", "/opt/app/DataFile" is created; mkpath also succeeds for folders
    // that already exist.
    if (!QDir().mkpath(dbFolder) ||
        !QDir().mkpath(QDir(installFolder).filePath(QStringLiteral("DataFile")))) {
        out.Message = QStringLiteral("不能建立数据库目录: %1").arg(dbFolder);
        return out;
    }
    // Built under a temporary name and renamed into place, so a failure never
    // leaves a half-made database under the real name.
    QString tempName;
    {
        // The random name sits in the database folder itself, so the later rename stays on one
        // file system. Auto-remove is off so the file is not deleted when temp goes out of scope.
        QTemporaryFile temp(QDir(dbFolder).filePath(databaseName + QStringLiteral(".XXXXXX.tmp")));
        if (!temp.open()) {
            out.Message = QStringLiteral("不能在数据库目录中写入文件: %1").arg(dbFolder);
            return out;
        }
        tempName = temp.fileName();
        temp.setAutoRemove(false);
    }
    QFile::remove(tempName); // SQLite creates the file itself
    QString error;
    const bool built = buildDatabase(tempName, schema, error);
    // QFile::rename does not overwrite. On any failure the temporary file and a rollback journal
    // SQLite may have left are removed.
    if (!built || !QFile::rename(tempName, out.DatabaseFile)) {
        QFile::remove(tempName);
        QFile::remove(tempName + QStringLiteral("-journal"));
        out.Message = QStringLiteral("建立数据库过程发生错误: %1").arg(built ? out.DatabaseFile : error);
        return out;
    }
    // The report templates the first-run rows name ship with the database;
    // a file already there is kept. When one cannot be written, the new
    // database file goes again, so the install can simply be run once more.
    for (const auto& [name, bytes] : ShippedTemplateFiles()) {
        const QString path = QDir(dbFolder).filePath(name);
        if (QFileInfo::exists(path))
            continue;
        // QSaveFile puts the file under its name only on commit, so no partial template appears.
        // Templates already written stay and are skipped on a rerun.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            QFile::remove(out.DatabaseFile);
            out.Message = QStringLiteral("不能在数据库目录中写入文件: %1").arg(dbFolder);
            return out;
        }
    }
    // On failure the database file and templates stay in place; only Ok remains false.
    if (!AliasRegistry::Register(aliasName, dbFolder)) {
        out.Message = QStringLiteral("不能登记数据库别名 %1").arg(aliasName);
        return out;
    }
    out.Ok = true;
    out.Message = QStringLiteral("数据库已建立: %1").arg(out.DatabaseFile);
    return out;
}

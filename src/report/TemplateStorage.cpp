/*
 * Reads, writes and deletes template streams either as files in a folder or as rows of a stream
 * table, choosing by TTemplateStore::InFolder on each call. File paths are made only from bare
 * ids, and table storage is limited to the two stream tables, because the table name is pasted
 * into the SQL while the id is bound. Write and delete catch database errors and return false with
 * a message, while read and count let them propagate. The last function installs the uniqueness
 * and id-generation rules for queries on the name table.
 */
#include "TemplateStorage.h"

#include "ReportTemplate.h"

#include "Fun/QZQuery.h"

#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Looks up the connection by name on every call and throws instead of returning null, so inside a
// try block a missing connection becomes that caller's failure message.
TDatabase& programDatabase() {
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("数据库没有连接"));
    return *db;
}

// A statement on the program's database with the id bound.
struct TIdStatement {
    TQuery query;
    TIdStatement(const QString& sql, const QString& id) {
        query.Database = &programDatabase();
        query.SQL = QStringList{sql};
        query.ParamByName(QStringLiteral("PRINT_ID")).SetAsString(id);
    }
};

const QString kSaveFailedText = QStringLiteral("报表模板保存过程发生错误");
const QString kDeleteFailedText = QStringLiteral("报表模板删除过程发生错误");

} // namespace

bool IsBareTemplateId(const QString& id) {
    if (id.isEmpty())
        return false;
    // Only ASCII letters and digits pass: "a1" is accepted, while "../x", "a.b" and non-ASCII
    // letters are rejected.
    for (const QChar c : id)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

bool IsTemplateStreamTable(const QString& table) {
    return table == kPrintDataTable || table == kPrintArchiveMasterTable;
}

QString TemplateFilePath(const QString& folder, const QString& id) {
    if (!IsBareTemplateId(id))
        return {};
    return QDir(folder).filePath(id);
}

QString MissingTemplateFileText(const QString& path) {
    return QStringLiteral("报表模版文件:") + path + QStringLiteral("\r\n") +
           QStringLiteral("没有找到报表模版文件");
}

bool ReadTemplateData(const TTemplateStore& store, const QString& id, QByteArray& bytes, QString& message) {
    bytes.clear();
    if (store.InFolder()) {
        const QString path = TemplateFilePath(store.Folder, id);
        QFile file(path);
        if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
            // When the id is not bare, the message still names folder plus id, so the user sees
            // what was looked for even though nothing was opened.
            message = MissingTemplateFileText(path.isEmpty() ? QDir(store.Folder).filePath(id) : path);
            return false;
        }
        bytes = file.readAll();
        return true;
    }
    // The table name is concatenated into the SQL, so only the two known stream tables pass.
    if (!IsTemplateStreamTable(store.Table))
        throw EDatabaseError(QStringLiteral("没有报表模板表"));
    TIdStatement read(
        QStringLiteral("SELECT * FROM ") + store.Table + QStringLiteral(" WHERE PRINT_ID = :PRINT_ID"), id);
    read.query.Open();
    if (read.query.IsEmpty()) {
        message = QStringLiteral("数据库里没有找到报表模版文件");
        return false;
    }
    bytes = read.query.FieldByName(QStringLiteral("PRINT_TABLE"))->Value().toByteArray();
    return true;
}

bool WriteTemplateData(const TTemplateStore& store, const QString& id, const QByteArray& bytes,
                       QString& message) {
    if (store.InFolder()) {
        const QString path = TemplateFilePath(store.Folder, id);
        if (path.isEmpty() || !WriteFileReplacing(path, bytes)) {
            message = kSaveFailedText;
            return false;
        }
        return true;
    }
    try {
        // Table writes also require a bare id.
        if (!IsTemplateStreamTable(store.Table) || !IsBareTemplateId(id))
            throw EDatabaseError(kSaveFailedText);
        TDatabase& db = programDatabase();
        // The update and any insert share one transaction, and Commit is reached only when both
        // statements complete without throwing.
        TTransaction transaction(db);
        TIdStatement update(QStringLiteral("UPDATE ") + store.Table +
                                QStringLiteral(" SET PRINT_TABLE = :PRINT_TABLE WHERE PRINT_ID = :PRINT_ID"),
                            id);
        update.query.ParamByName(QStringLiteral("PRINT_TABLE")).Value = bytes;
        update.query.ExecSQL();
        // No row updated means the id has no stream yet, so a row is added; an existing row is
        // overwritten in place.
        if (update.query.RowsAffected() == 0) {
            TIdStatement insert(
                QStringLiteral("INSERT INTO ") + store.Table +
                    QStringLiteral(" (PRINT_ID, PRINT_TABLE) VALUES (:PRINT_ID, :PRINT_TABLE)"),
                id);
            insert.query.ParamByName(QStringLiteral("PRINT_TABLE")).Value = bytes;
            insert.query.ExecSQL();
        }
        transaction.Commit();
        return true;
    } catch (const Exception&) {
        message = kSaveFailedText;
        return false;
    }
}

bool DeleteTemplateData(const TTemplateStore& store, const QString& id, QString& message) {
    if (store.InFolder()) {
        const QString path = TemplateFilePath(store.Folder, id);
        // A missing file or an id that is not bare counts as already deleted.
        if (path.isEmpty() || !QFileInfo::exists(path))
            return true;
        if (!QFile::remove(path)) {
            message = kDeleteFailedText;
            return false;
        }
        return true;
    }
    try {
        if (!IsTemplateStreamTable(store.Table))
            throw EDatabaseError(kDeleteFailedText);
        TIdStatement remove(
            QStringLiteral("DELETE FROM ") + store.Table + QStringLiteral(" WHERE PRINT_ID = :PRINT_ID"), id);
        // The affected row count is not checked, so deleting an absent row still succeeds.
        remove.query.ExecSQL();
        return true;
    } catch (const Exception&) {
        message = kDeleteFailedText;
        return false;
    }
}

int CountTemplates(const QString& printIndex) {
    TQuery count;
    count.Database = &programDatabase();
    count.SQL = QStringList{QStringLiteral("SELECT COUNT(*) FROM ") + kPrintNameTable +
                            QStringLiteral(" WHERE PRINT_INDEX = :PRINT_INDEX")};
    count.ParamByName(QStringLiteral("PRINT_INDEX")).SetAsString(printIndex);
    count.Open();
    // An empty result counts as zero templates.
    return count.IsEmpty() ? 0 : count.Fields(0)->AsInteger();
}

// PRINT_ID must be unique in SYS_PRINT_NAME_TABLE, and a new row's id follows rule T, 12 wide,
// with prefix BX. The arrays are filled before their addresses are handed to the query.
void InstallTemplateRecordRules(TQZQuery& query, TCheckDataArray& checks, TInsertDataArray& inserts) {
    TCheckData unique;
    unique.Fields[0].FieldName = QStringLiteral("PRINT_ID");
    unique.Fields[0].ColumnName = QStringLiteral("PRINT_ID");
    unique.Fields[0].DataKind = QStringLiteral("C");
    unique.Message = QStringLiteral("报表模板记录编号重复");
    unique.KeyField = QStringLiteral("PRINT_ID");
    unique.SqlPrefix = QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE ");
    unique.MustBeUnique = true;
    checks = {unique};
    query.SetCheckData(&checks);
    TInsertData id;
    id.FieldName = QStringLiteral("PRINT_ID");
    id.Rule = QStringLiteral("T");
    id.Width = 12;
    id.Prefix = QStringLiteral("BX");
    inserts = {id};
    query.SetInsertData(&inserts);
}

// Writing and deleting a record: the write step of Post and Delete, and
// writing through a key condition derived from the window's modify statement.

#include "Fun/QZFun.h"
#include "Fun/QZQuery.h"
#include "Fun/QZQueryDetail.h"
#include "Fun/Shared.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"

using namespace QZQueryDetail;

namespace {

// These types take a key value unquoted in SQL when its text reads as a number.
bool isNumericKind(TFieldType t) {
    return t == ftInteger || t == ftFloat || t == ftCurrency || t == ftBoolean;
}

} // namespace

// Picks the write path of Post. Without cached updates, the base Post writes directly. With cached
// updates, the row is written through SaveByKey when a table name and key condition exist;
// otherwise the cache is posted and applied. When SaveByKey returns false, nothing is posted and
// PostDone is left unchanged.
void TQZQuery::writeRecord(const QString& key, bool editing) {
    if (!CachedUpdates()) {
        TQuery::Post();
        PostDone = true;
        return;
    }
    if (SqlType == urStandard) {
        if (!m_tableName.isEmpty() && !key.isEmpty()) {
            if (SaveByKey(key, editing)) {
                PostDone = true;
                TQuery::Post(); // into the cache only: the row is already written
                // The change is marked as applied before committing, because SaveByKey has already
                // stored the row.
                MarkUpdateApplied(GetBookmark());
                CommitUpdates();
            }
        } else {
            TQuery::Post();
            ApplyUpdates();
            PostDone = true;
        }
        return;
    }
    // Other SQL types that write through their own SQL require both a table name and a key
    // condition; Refuse ends the call otherwise.
    if (OwnSqlWrite) {
        if (m_tableName.isEmpty() || key.isEmpty())
            Refuse(QStringLiteral("没有TableName或LSQLEND"));
        if (SaveByKey(key, editing)) {
            PostDone = true;
            TQuery::Post();
            MarkUpdateApplied(GetBookmark());
            CommitUpdates();
        }
        return;
    }
    TQuery::Post();
    ApplyUpdates();
    // Only urSql_Server commits the cache after applying it on this path.
    if (SqlType == urSql_Server)
        CommitUpdates();
    PostDone = true; // only once the change is written
}

// Deletes the current record and its detail rows inside one database transaction, with caching
// forced on for the duration. Throws EDatabaseError when no database is found. On any failure, the
// cached delete is cancelled and the original caching mode is restored before the exception is
// rethrown.
void TQZQuery::deleteRecord(const QString& key) {
    TDatabase* db = Database ? Database : TDatabase::Find(DatabaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: %1").arg(DatabaseName));
    const bool byKey = !m_tableName.isEmpty() && !key.isEmpty();
    // In cached mode, a type that writes through its own SQL cannot delete without a table name
    // and a key condition.
    if (CachedUpdates() && SqlType != urStandard && OwnSqlWrite && !byKey)
        Refuse(QStringLiteral("没有TableName或LSQLEND"));
    // The record leaves the data set through the cache, so that when writing it
    // or its detail rows fails, the whole delete is rolled back and the data set
    // gets the record back: the view and the table agree.
    // Writing the record's own row comes last: a change counts as applied once
    // written, so a failure after it could no longer bring the record back.
    const bool wasCached = CachedUpdates();
    SetCachedUpdates(true);
    const TBookmark record = GetBookmark();
    try {
        TQuery::Delete();
        TTransaction transaction(*db);
        // Detail rows always go first. Then the record's row is deleted: by ApplyUpdates when the
        // set was not cached, by DeleteByKey on the key path, and by ApplyUpdates otherwise.
        if (!wasCached) {
            DeleteDetailRows();
            ApplyUpdates(); // the live row
        } else if (byKey && (SqlType == urStandard || OwnSqlWrite)) {
            DeleteDetailRows();
            DeleteByKey(key);
        } else {
            DeleteDetailRows();
            ApplyUpdates();
        }
        transaction.Commit();
    } catch (...) {
        // Cancelling the cached updates brings the deleted record back into the data set.
        CancelUpdates();
        SetCachedUpdates(wasCached);
        if (wasCached && !(byKey && (SqlType == urStandard || OwnSqlWrite)))
            Cancel();
        throw;
    }
    // The record's bookmark is taken before the delete because the record is gone once Delete
    // runs; it is still needed to mark the change as applied.
    MarkUpdateApplied(record);
    CommitUpdates();
    SetCachedUpdates(wasCached);
    if (wasCached && byKey && (SqlType == urStandard || OwnSqlWrite))
        Cancel();
}

// ---------------------------------------------------------------- writing through a key condition

QString TQZQuery::keyValueText(const TField* field, const QString& text) const {
    // For numeric types, the trimmed text is used as is when it parses as a double, and quoted
    // otherwise: " 42 " becomes 42 and "4x" becomes '4x'. A non-blank date goes through
    // SqlDateLiteral. Everything else, including a blank date, is quoted.
    if (isNumericKind(field->DataType())) {
        bool ok = false;
        text.trimmed().toDouble(&ok);
        return ok ? text.trimmed() : QuotedStr(text); // never raw text in SQL
    }
    if (field->DataType() == ftDate && !text.trimmed().isEmpty())
        return SqlDateLiteral(text);
    return QuotedStr(text);
}

// Copies the update object's statements into m_saveUpdateSql, retargeting them to the table name
// when UpDateTable is set. It then rebuilds the modify statement's WHERE clause as "column=value"
// pairs holding literal values, joined by " AND ". Returns empty without an UpdateObject, without
// modify text, or without a SET followed by a WHERE. It also sets the SELECT prefix that SaveByKey
// uses.
QString TQZQuery::BuildKeyCondition() {
    if (!UpdateObject)
        return QString();
    m_saveUpdateSql.InsertSQL = UpdateObject->InsertSQL;
    m_saveUpdateSql.ModifySQL = UpdateObject->ModifySQL;
    m_saveUpdateSql.DeleteSQL = UpdateObject->DeleteSQL;
    if (UpDateTable) {
        // The first insert line keeps only its first 12 characters, the length of "insert into ",
        // followed by the table name. The first modify line keeps its first 7 characters, "update
        // ". Anything else on those lines is dropped. The contains tests are case-sensitive.
        if (!m_saveUpdateSql.InsertSQL.isEmpty() &&
            m_saveUpdateSql.InsertSQL[0].contains(QLatin1String("insert into")))
            m_saveUpdateSql.InsertSQL[0] =
                m_saveUpdateSql.InsertSQL[0].left(12) + m_tableName + QLatin1Char(' ');
        if (!m_saveUpdateSql.ModifySQL.isEmpty() &&
            m_saveUpdateSql.ModifySQL[0].contains(QLatin1String("update")))
            m_saveUpdateSql.ModifySQL[0] =
                m_saveUpdateSql.ModifySQL[0].left(7) + m_tableName + QLatin1Char(' ');
    }
    QString w;
    for (const QString& line : std::as_const(m_saveUpdateSql.ModifySQL))
        w += QLatin1Char(' ') + line;
    w = w.toUpper();
    if (w.isEmpty())
        return QString();
    const int set = w.indexOf(QLatin1String(" SET "));
    // WHERE is searched for only after SET.
    const int where = w.indexOf(QLatin1String(" WHERE "), set < 0 ? 0 : set);
    if (set < 0 || where < 0)
        return QString();
    m_selectPrefix = QStringLiteral("SELECT * FROM ");
    QString r = w.mid(where + 7);
    QStringList parts;
    const bool inserting = State() == dsInsert;
    // For "WHERE ID=:OLD_ID AND CODE=:OLD_CODE" the first pass takes ID, and r becomes
    // "CODE=:OLD_CODE" for the second pass. The loop ends when neither " AND " nor " OR " follows,
    // giving for example "ID=5 AND CODE='X'". Parts joined by OR are also joined by AND in the
    // result.
    while (r.contains(QLatin1Char('='))) {
        const int eq = r.indexOf(QLatin1Char('='));
        const QString column = r.left(eq).trimmed();
        TField* field = FieldByName(column);
        const int index = field->Index();
        // An inserted record uses its current value. An edited one uses the old value stored at
        // the field's index, or empty when none is stored.
        const QString text = inserting ? field->AsString() : m_oldValues.value(index);
        parts << r.left(eq + 1) + keyValueText(field, text);
        int next = r.indexOf(QLatin1String(" AND "), eq);
        int skip = 5;
        if (next < 0) {
            next = r.indexOf(QLatin1String(" OR "), eq);
            skip = 4;
        }
        if (next < 0)
            break;
        r = r.mid(next + skip);
    }
    return parts.join(QStringLiteral(" AND "));
}

// Calls the window's before-post handler, checks the key and field sizes, then selects the row by
// key through the save query. A missing row is appended, or reported as deleted when editing; an
// existing row is edited. Data fields are copied, posted and applied. Returns false when the
// edited row is gone, when a new row cannot be read back, or on a database error. Throws a key
// violation when a new record's key is already stored.
bool TQZQuery::SaveByKey(const QString& keyCondition, bool editing) {
    if (m_windowBeforePost)
        m_windowBeforePost(this);
    // The window's handler may have changed the record: its key and sizes are
    // checked after it, before anything is written.
    checkKeyNotEmpty();
    CheckFieldSizes();
    m_ownWrite = true;
    TQuery& sq = *m_saveQuery;
    const QString sql = m_selectPrefix + m_tableName + QStringLiteral("  WHERE ") + keyCondition;
    bool keyTaken = false;
    try {
        sq.Close();
        sq.Database = Database;
        sq.DatabaseName = DatabaseName;
        sq.SQL = QStringList{sql};
        sq.Open();
        if (sq.IsEmpty()) {
            if (editing) {
                sq.Close();
                // With QuietChange set, the data set's own edit is cancelled when the row was
                // deleted elsewhere.
                if (QuietChange)
                    TQuery::Cancel();
                ShowInfoBox(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
                return false;
            }
            sq.Append();
        } else if (editing) {
            sq.Edit();
        } else {
            // A new record never overwrites a stored one with its key.
            keyTaken = true;
            sq.Close();
        }
        if (!keyTaken) {
            // Only data fields are copied, matched by name; fields the table lacks are ignored.
            for (int i = 0; i < FieldCount(); ++i) {
                const TField* f = Fields(i);
                if (f->FieldKind() != fkData)
                    continue;
                if (TField* target = sq.FindField(f->FieldName()))
                    target->SetValue(f->Value());
            }
            sq.Post();
            sq.ApplyUpdates();
            sq.Close();
            // A new record is read back with the same key condition to confirm it was stored.
            if (!editing) {
                sq.Open();
                const bool found = !sq.IsEmpty();
                sq.Close();
                if (!found) {
                    ShowInfoBox(QStringLiteral(
                        "数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"));
                    return false;
                }
            }
        }
    } catch (const Exception&) {
        // A data set that has left edit state is put back into edit, keeping QuietChange as it
        // was, so its values stay in the editor after the error.
        if (State() != dsEdit && State() != dsInsert && !IsEmpty()) {
            NotEdit = true;
            const bool quiet = QuietChange;
            TQuery::Edit();
            QuietChange = quiet;
        }
        ShowInfoBox(QStringLiteral("数据保存过程发生错误"));
        // If the save query was still editing or inserting, it is cancelled and a silent abort is
        // thrown instead of returning false.
        if (sq.Active() && (sq.State() == dsEdit || sq.State() == dsInsert)) {
            sq.Cancel();
            sq.Close();
            throw EAbort();
        }
        sq.Close();
        return false;
    }
    // This error is thrown outside the try block, so the catch there does not turn it into a
    // general save error.
    if (keyTaken)
        throw MakeEngineError(TEngineErrorKind::KeyViolation,
                              QStringLiteral("Key violation: %1").arg(keyCondition));
    return true;
}

// Deletes the row matching the key condition through the save query. Refuse is noreturn, so both a
// database error and a delete that touched no row end the call, and true is returned only on
// success.
bool TQZQuery::DeleteByKey(const QString& keyCondition) {
    TQuery& sq = *m_saveQuery;
    try {
        sq.Close();
        sq.Database = Database;
        sq.DatabaseName = DatabaseName;
        sq.SQL = QStringList{QStringLiteral("DELETE FROM ") + m_tableName + QStringLiteral("  WHERE ") +
                             keyCondition};
        sq.ExecSQL();
    } catch (const Exception&) {
        Refuse(QStringLiteral("数据删除过程发生错误"));
    }
    // A delete that found no row did not happen: it is not reported as done.
    if (sq.RowsAffected() == 0)
        Refuse(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
    m_ownWrite = true;
    return true;
}

// Finds the table a write goes to. The sources are tried in order: the table name, the live table,
// the word after UPDATE in the modify statement, then the word after INSERT INTO in the insert
// statement, cut at "(". "INSERT INTO ORDERS(ID) ..." gives ORDERS. Returns empty when none of
// these applies.
QString TQZQuery::writtenTable() const {
    if (!m_tableName.trimmed().isEmpty())
        return m_tableName.trimmed();
    if (IsLive())
        return LiveTable();
    if (!UpdateObject)
        return QString();
    // "UPDATE table SET ..." or "INSERT INTO table (...) ..."
    const QStringList modify =
        UpdateObject->ModifySQL.join(QLatin1Char(' ')).simplified().split(QLatin1Char(' '));
    if (modify.size() > 1 && modify[0].compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0)
        return modify[1];
    const QStringList insert =
        UpdateObject->InsertSQL.join(QLatin1Char(' ')).simplified().split(QLatin1Char(' '));
    if (insert.size() > 2 && insert[0].compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0 &&
        insert[1].compare(QLatin1String("INTO"), Qt::CaseInsensitive) == 0)
        return insert[2].section(QLatin1Char('('), 0, 0);
    return QString();
}

// Only tables known to the program's schema are checked. Each key column present as a data field
// must have non-blank text. The first blank one shows a message, puts focus on its control and
// throws EAbort. The control is taken from the last settings entry that matches the field name
// case-insensitively and has a control; otherwise focus goes through FocusFieldControl.
void TQZQuery::checkKeyNotEmpty() {
    const TTableDef* table = TSchema::Program().Table(writtenTable());
    if (!table)
        return;
    for (const QString& column : table->Key) {
        TField* field = FindField(column);
        if (!field || field->FieldKind() != fkData || !field->AsString().trimmed().isEmpty())
            continue;
        ShowInfoBox(field->DisplayLabel() + QStringLiteral("必须有一个值"));
        QWidget* control = nullptr;
        if (m_fieldsData)
            for (const TFieldsData& d : *m_fieldsData)
                if (d.FieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0 && d.Control)
                    control = d.Control;
        if (control)
            control->setFocus();
        else
            FocusFieldControl(field->FieldName());
        throw EAbort();
    }
}

// Deletes every row of DetailTable whose KeyValue column equals the quoted m_keyText, closing
// QyDetail first. With no DetailTable there is nothing to do. A missing KeyValue, a missing
// database or a database error ends the call through Refuse.
bool TQZQuery::DeleteDetailRows() {
    if (DetailTable.isEmpty())
        return true;
    if (QyDetail)
        QyDetail->Close();
    if (KeyValue.isEmpty())
        Refuse(QStringLiteral("没有KeyValue 属性"));
    TDatabase* db = Database ? Database : TDatabase::Find(DatabaseName);
    const QString sql = QStringLiteral("DELETE FROM ") + DetailTable + QStringLiteral(" WHERE ") + KeyValue +
                        QStringLiteral(" = ") + QuotedStr(m_keyText);
    bool ok = false;
    if (db) {
        try {
            db->Execute(sql);
            ok = true;
        } catch (const EDatabaseError&) {
        }
    }
    if (!ok)
        Refuse(DetailDError + QStringLiteral("删除过程发生错误"));
    return true;
}

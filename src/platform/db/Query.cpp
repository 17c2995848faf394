/*
 * Runs SQL text on a TDatabase's SQLite connection. Names written as ":name" are parsed into
 * TParams; the text passes through TranslateSql and parameters are bound by name. Opening reads
 * every result row into a TRowStore and builds one data field per visible column. With
 * RequestLive, a single-table SELECT gets a hidden rowid column, so posted and deleted rows become
 * UPDATE, INSERT or DELETE by rowid on that table. Cached updates can instead run a TUpdateSQL's
 * statements, and ApplyAll wraps them in one transaction.
 */
#include "Query.h"

#include "Database.h"
#include "DbErrors.h"
#include "Schema.h"
#include "SqlText.h"

#include <QRegularExpression>
#include <sqlite3.h>

// ---------------------------------------------------------------- parameters

TParam* TParams::FindParam(const QString& name) {
    // Names match case-insensitively and the first match wins.
    for (TParam& p : m_items)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name) {
    TParam* p = FindParam(name);
    if (!p)
        throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

// Order follows names, and values survive for names already present: old {A=1, B=2} with names {b,
// C} gives {b=1? no, b=2, C unset}.
void TParams::Rebuild(const QStringList& names) {
    std::vector<TParam> items;
    items.reserve(size_t(names.size()));
    for (const QString& n : names) {
        TParam p(n);
        if (const TParam* old = FindParam(n))
            p.Value = old->Value;
        items.push_back(p);
    }
    m_items = std::move(items);
}

// Scans for ":name" outside quoted text. Names are letters, digits and underscores, and duplicates
// are kept once, first spelling first. For "WHERE A = :Id AND B = ':x' OR C = :id" the result is
// {"Id"}.
QStringList ParseParamNames(const QString& sql) {
    QStringList names;
    const int n = int(sql.size());
    auto isName = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // skip quoted text; a doubled quote stays inside
            for (++i; i < n; ++i) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
        } else if (c == QLatin1Char(':')) {
            // A doubled colon names no parameter and is passed over whole.
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
                ++i;
                continue;
            }
            // A colon right after a name character, as in "a:b", does not start a parameter.
            if (i > 0 && isName(sql[i - 1]))
                continue;
            int j = i + 1;
            while (j < n && isName(sql[j]))
                ++j;
            // A colon followed by no name character is ignored.
            if (j > i + 1) {
                const QString name = sql.mid(i + 1, j - i - 1);
                if (!names.contains(name, Qt::CaseInsensitive))
                    names << name;
                // i is set to the name's last character, so the loop's ++i resumes just after the
                // name.
                i = j - 1;
            }
        }
    }
    return names;
}

// ---------------------------------------------------------------- helpers

namespace {

// Finalizes the statement on scope exit, so a throw from raise or binding does not leak it.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() {
        if (stmt)
            sqlite3_finalize(stmt);
    }
};

// The extended error code and message of the connection's last failure are turned into the engine
// error that EngineErrorFromSqlite builds.
[[noreturn]] void raise(sqlite3* db) {
    throw EngineErrorFromSqlite(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

// Only the first statement in the text is compiled. Text holding only whitespace or comments
// prepares successfully with a null statement, which the second check reports.
void prepare(sqlite3* db, const QString& sql, Statement& s) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s.stmt, nullptr) != SQLITE_OK)
        raise(db);
    if (!s.stmt)
        throw EDatabaseError(QStringLiteral("No SQL statement available"));
}

// Invalid and null variants bind SQL NULL, and Bool binds 0 or 1. Integer types bind as 64-bit
// integers. Double, Float and ULongLong bind as doubles. Dates bind as "yyyy-MM-dd" text and
// date-times as "yyyy-MM-dd HH:mm:ss" text. Any other type binds its toString text.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::ULongLong:
        sqlite3_bind_double(stmt, index, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDate: {
        const QByteArray t = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime: {
        const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

// Rows the statement produces are discarded; any final result other than SQLITE_DONE raises.
void stepToEnd(sqlite3* db, sqlite3_stmt* stmt) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        raise(db);
}

// The order of checks matters. CHAR, TEXT and CLOB are tested before INT, so "VARCHAR(20)" is a
// string, while "BIGINT" contains INT and is an integer. DATETIME is tested before DATE, which it
// contains. A missing declared type yields ftUnknown.
TFieldType kindFromDeclaredType(const char* decl) {
    const QString d = QString::fromLatin1(decl ? decl : "").toUpper();
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) ||
        d.contains(QLatin1String("CLOB")))
        return ftString;
    if (d.contains(QLatin1String("INT")))
        return ftInteger;
    if (d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("REAL")) ||
        d.contains(QLatin1String("DOUB")))
        return ftFloat;
    if (d.contains(QLatin1String("DATETIME")))
        return ftDateTime;
    if (d.contains(QLatin1String("DATE")))
        return ftDate;
    if (d.contains(QLatin1String("BLOB")))
        return ftBlob;
    return ftUnknown;
}

// The kind of an expression column: that of its value in the first row.
TFieldType kindFromValue(TRowStore::CellType type) {
    // A NULL or text value in the first row gives a string field.
    switch (type) {
    case TRowStore::Int:
        return ftInteger;
    case TRowStore::Real:
        return ftFloat;
    case TRowStore::Blob:
        return ftBlob;
    default:
        return ftString;
    }
}

// Double quotes let keywords or odd names serve as identifiers.
QString quoted(const QString& identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// Two nulls count as equal, and null against any value counts as different, so NULL changed to 0
// or "" is written.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// For a SELECT that reads one table (no join, union, grouping or DISTINCT):
// the table and the name or alias its columns are qualified with.
bool oneTableSelect(const QString& sql, QString& table, QString& qualifier, int& selectEnd) {
    // selectEnd: where the select list ends
    static const QRegularExpression shape(
        QStringLiteral("^\\s*SELECT\\s+(.*?)\\s+FROM\\s+(\"?[A-Za-z_][A-Za-z0-9_]*\"?)(?:\\s+(?:AS\\s+)?([A-"
                       "Za-z_][A-Za-z0-9_]*))?"
                       "(\\s+(WHERE|ORDER)\\b.*)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression notLive(
        QStringLiteral("\\b(JOIN|UNION|INTERSECT|EXCEPT|GROUP|DISTINCT|HAVING)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // The select list is captured lazily up to the first whitespace-then-FROM. The table may be
    // quoted, and only a WHERE or ORDER tail may follow. The keyword check scans the whole text,
    // string literals included. For "SELECT a, b FROM "Items" i WHERE a > 0" the table is Items,
    // the qualifier is i, and selectEnd falls just after "b".
    const QRegularExpressionMatch m = shape.match(sql);
    if (!m.hasMatch() || notLive.match(sql).hasMatch())
        return false;
    // The optional alias group can swallow a keyword, as in a trailing "WHERE" with nothing after
    // it, and such text is refused.
    const QString alias = m.captured(3);
    if (!alias.isEmpty() && (alias.compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0 ||
                             alias.compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0))
        return false;
    table = m.captured(2);
    table.remove(QLatin1Char('"'));
    qualifier = alias.isEmpty() ? table : alias;
    selectEnd = int(m.capturedEnd(1));
    return true;
}

} // namespace

// Builds statements from the schema's column list and spelling. Table T with columns ID, NAME and
// key {ID} gives "UPDATE T SET ID = :ID, NAME = :NAME" plus "WHERE ID = :OLD_ID", an INSERT naming
// every column, and "DELETE FROM T WHERE ID = :OLD_ID". The OLD_ parameters are resolved by
// runUpdateStatement.
void TUpdateSQL::SetForTable(const QString& table, const QStringList& key) {
    const TTableDef* def = TSchema::Program().Table(table);
    if (!def)
        throw EDatabaseError(QStringLiteral("Unknown table: %1").arg(table));
    QStringList sets, cols, params, where;
    for (const TColumnDef& c : def->Columns) {
        sets << c.Name + QStringLiteral(" = :") + c.Name;
        cols << c.Name;
        params << QLatin1Char(':') + c.Name;
    }
    for (const QString& k : key)
        where << k + QStringLiteral(" = :OLD_") + k;
    const QString condition = QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "));
    ModifySQL = QStringList{QStringLiteral("UPDATE ") + def->Name + QStringLiteral(" SET ") +
                                sets.join(QStringLiteral(", ")),
                            condition};
    InsertSQL = QStringList{QStringLiteral("INSERT INTO ") + def->Name + QStringLiteral(" (") +
                            cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                            params.join(QLatin1Char(',')) + QLatin1Char(')')};
    DeleteSQL = QStringList{QStringLiteral("DELETE FROM ") + def->Name + QLatin1Char(' ') + condition};
}

// ---------------------------------------------------------------- the query

TQuery::TQuery() = default;

// An exception escaping a destructor would terminate the program, so errors from Close are
// swallowed.
TQuery::~TQuery() {
    try {
        Close();
    } catch (...) {
    }
}

// An explicit Database wins over a lookup by DatabaseName. The database is opened on demand, so
// any call here can connect.
TDatabase& TQuery::database() const {
    TDatabase* db = Database ? Database : TDatabase::Find(DatabaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: %1").arg(DatabaseName));
    if (!db->Connected())
        db->Open();
    return *db;
}

// Reparses only when the joined SQL text changed since the last parse. With ParamCheck off the
// list is emptied instead.
void TQuery::syncParams() {
    const QString text = SQL.join(QLatin1Char('\n'));
    if (text == m_paramsFor)
        return;
    m_paramsFor = text;
    if (ParamCheck)
        m_params.Rebuild(ParseParamNames(text));
    else
        m_params.Clear();
}

TParams& TQuery::Params() {
    syncParams();
    return m_params;
}

// Only parameters written with ':', '@' or '$' are bound, looked up without the prefix. Anonymous
// '?' slots and names missing from Params stay unbound, which SQLite treats as NULL.
void TQuery::bindParams(sqlite3_stmt* stmt) {
    syncParams();
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (!name || (name[0] != ':' && name[0] != '@' && name[0] != '$'))
            continue;
        if (const TParam* p = m_params.FindParam(QString::fromUtf8(name + 1)))
            bindValue(stmt, i, p->Value);
    }
}

// Editing is allowed on a live result, or with cached updates that have an UpdateObject to run.
bool TQuery::CanModify() const {
    return Active() && (m_live || (CachedUpdates() && UpdateObject));
}

void TQuery::InternalOpen() {
    TDatabase& db = database();
    QString text = TranslateSql(SQL.join(QLatin1Char('\n')));
    QString table, qualifier;
    int selectEnd = 0;
    m_live = false;
    m_liveTable.clear();
    // The table must also be known to the schema. m_liveTable takes the schema's spelling of its
    // name.
    if (RequestLive && oneTableSelect(text, table, qualifier, selectEnd) && TSchema::Program().Table(table)) {
        // The row id rides along as a hidden last column, so a posted row is
        // found again by it.
        text.insert(selectEnd, QStringLiteral(", ") + qualifier + QStringLiteral("._rowid_ AS QZ__ROWID"));
        m_live = true;
        m_liveTable = TSchema::Program().Table(table)->Name;
    }
    Statement s;
    prepare(db.Handle(), text, s);
    bindParams(s.stmt);
    const int total = sqlite3_column_count(s.stmt);
    // The hidden rowid column is last in the store, which keeps all total columns. Fields are
    // built only for the visible ones, and writeRow finds the rowid at m_store.Columns() - 1.
    m_hiddenColumns = m_live ? 1 : 0;
    const int columns = total - m_hiddenColumns;
    m_store.Clear(total);
    int rc;
    // Every row is read into the store at open; the statement is finalized when s leaves scope.
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW)
        m_store.AppendFromStatement(s.stmt);
    if (rc != SQLITE_DONE)
        raise(db.Handle());

    // Fields: kind and size from the schema for table columns, from the value
    // for expressions.
    m_columnOrigins.clear();
    QStringList used;
    std::vector<TRowStore::Cell> firstRow;
    // The first row is decoded only to guess the kinds of columns that no schema or declared type
    // describes.
    if (m_store.Count() > 0)
        m_store.Decode(m_store.OffsetAt(0), firstRow);
    for (int c = 0; c < columns; ++c) {
        const int sc = c;
        QString name = QString::fromUtf8(sqlite3_column_name(s.stmt, sc));
        const char* t = sqlite3_column_table_name(s.stmt, sc);
        const char* o = sqlite3_column_origin_name(s.stmt, sc);
        const QString originTable = QString::fromUtf8(t ? t : "");
        const QString originColumn = QString::fromUtf8(o ? o : "");
        TFieldType type = ftUnknown;
        int size = 0;
        // The schema definition wins and gives the size as well. A table column outside the schema
        // uses its declared type. An expression uses its first-row value, or ftString when there
        // are no rows. Size is 0 except from the schema.
        if (const TColumnDef* def = TSchema::Program().Column(originTable, originColumn)) {
            type = def->DataType;
            size = def->Size;
        } else if (!originColumn.isEmpty()) {
            type = kindFromDeclaredType(sqlite3_column_decltype(s.stmt, sc));
        }
        if (type == ftUnknown)
            type = firstRow.empty() ? ftString : kindFromValue(firstRow[size_t(c)].type);
        // A second column of the same name (a join) gets "_1", "_2", ...
        const QString base = name;
        // Two "ID" columns become "ID" and "ID_1", and a third becomes "ID_2".
        for (int n = 1; used.contains(name, Qt::CaseInsensitive); ++n)
            name = base + QLatin1Char('_') + QString::number(n);
        used << name;
        AddDataField(name, type, size,
                     originColumn.isEmpty() ? QString() : originTable + QLatin1Char('.') + originColumn);
        // Only columns from the live table keep their origin column name. Expressions and other
        // tables' columns get an empty name, which writeRow skips.
        m_columnOrigins << (m_live && originTable.compare(m_liveTable, Qt::CaseInsensitive) == 0
                                ? originColumn
                                : QString());
    }
    // The database this opened on is remembered, so InternalClose unregisters from that same one.
    db.RegisterDataSet(this);
    m_openOn = &db;
}

void TQuery::InternalClose() {
    if (m_openOn)
        m_openOn->UnregisterDataSet(this);
    m_openOn = nullptr;
    m_live = false;
    m_liveTable.clear();
    m_columnOrigins.clear();
    m_hiddenColumns = 0;
}

// Only the first statement is run and any rows are discarded; m_rowsAffected takes SQLite's change
// count for the connection.
void TQuery::ExecSQL() {
    TDatabase& db = database();
    Statement s;
    prepare(db.Handle(), TranslateSql(SQL.join(QLatin1Char('\n'))), s);
    bindParams(s.stmt);
    stepToEnd(db.Handle(), s.stmt);
    m_rowsAffected = sqlite3_changes(db.Handle());
}

// Writes one row to the live table by rowid, which is read from the hidden last column of
// oldValues. Only columns with an origin name take part.
void TQuery::writeRow(TUpdateKind kind, int row, std::vector<QVariant>* newValues,
                      const std::vector<QVariant>& oldValues) {
    if (!m_live)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    TDatabase& db = database();
    const int rowidColumn = m_store.Columns() - 1;
    QStringList names;
    QVariantList values;
    QString sql;
    switch (kind) {
    case ukModify:
        // Only changed columns are set, and an edit that changed nothing runs no statement. NAME
        // changed from "a" to "b" gives UPDATE "T" SET "NAME" = ? WHERE _rowid_ = ?, bound to "b"
        // and the old rowid.
        for (int c = 0; c < int(m_columnOrigins.size()); ++c) {
            if (m_columnOrigins[c].isEmpty() || sameValue((*newValues)[size_t(c)], oldValues[size_t(c)]))
                continue;
            names << quoted(m_columnOrigins[c]) + QStringLiteral(" = ?");
            values << (*newValues)[size_t(c)];
        }
        if (names.isEmpty())
            return;
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?")
                  .arg(quoted(m_liveTable), names.join(QStringLiteral(", ")));
        values << oldValues[size_t(rowidColumn)];
        break;
    case ukInsert: {
        QStringList marks;
        // Null values are left out so the table's defaults apply. With nothing left, DEFAULT
        // VALUES is used.
        for (int c = 0; c < int(m_columnOrigins.size()); ++c) {
            if (m_columnOrigins[c].isEmpty() || (*newValues)[size_t(c)].isNull())
                continue;
            names << quoted(m_columnOrigins[c]);
            marks << QStringLiteral("?");
            values << (*newValues)[size_t(c)];
        }
        sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_liveTable))
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(quoted(m_liveTable), names.join(QStringLiteral(", ")),
                                         marks.join(QStringLiteral(", ")));
        break;
    }
    case ukDelete:
        sql = QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(quoted(m_liveTable));
        values << oldValues[size_t(rowidColumn)];
        break;
    }
    Statement s;
    prepare(db.Handle(), sql, s);
    for (int i = 0; i < values.size(); ++i)
        bindValue(s.stmt, i + 1, values[i]);
    stepToEnd(db.Handle(), s.stmt);
    // An inserted row gets its new rowid in the hidden column, so a later edit or delete can find
    // it. An update or delete that touched no row means the row is gone or moved, and this raises
    // RecordChanged.
    if (kind == ukInsert)
        (*newValues)[size_t(rowidColumn)] = qlonglong(sqlite3_last_insert_rowid(db.Handle()));
    else if (sqlite3_changes(db.Handle()) == 0)
        throw MakeEngineError(TEngineErrorKind::RecordChanged,
                              QStringLiteral("Record changed by another user"));
    (void)row;
}

void TQuery::InternalPost(bool inserting, int row, std::vector<QVariant>& newValues,
                          const std::vector<QVariant>& oldValues) {
    writeRow(inserting ? ukInsert : ukModify, row, &newValues, oldValues);
}

void TQuery::InternalDelete(int row, const std::vector<QVariant>& oldValues) {
    writeRow(ukDelete, row, nullptr, oldValues);
}

// Each parameter takes the value at the FieldNo of the field with that name. ":OLD_ID" reads field
// ID from oldValues, and ":ID" reads it from newValues. A name with no data field, or a calculated
// or lookup field, throws. A statement that changes no row raises RecordChanged.
void TQuery::runUpdateStatement(TUpdateKind kind, const std::vector<QVariant>& newValues,
                                const std::vector<QVariant>& oldValues) {
    TDatabase& db = database();
    const QString text = UpdateObject->SQL(kind).join(QLatin1Char('\n'));
    Statement s;
    prepare(db.Handle(), TranslateSql(text), s);
    // ":COLUMN" takes the new value, ":OLD_COLUMN" the value read before the edit.
    const int count = sqlite3_bind_parameter_count(s.stmt);
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(s.stmt, i);
        if (!raw)
            continue;
        QString name = QString::fromUtf8(raw + 1);
        const std::vector<QVariant>* source = &newValues;
        if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            name = name.mid(4);
            source = &oldValues;
        }
        const TField* f = FindField(name);
        if (!f || f->FieldNo() < 0 || size_t(f->FieldNo()) >= source->size())
            throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(QString::fromUtf8(raw + 1)));
        bindValue(s.stmt, i, (*source)[size_t(f->FieldNo())]);
    }
    stepToEnd(db.Handle(), s.stmt);
    if (sqlite3_changes(db.Handle()) == 0)
        throw MakeEngineError(TEngineErrorKind::RecordChanged,
                              QStringLiteral("Record changed by another user"));
}

void TQuery::ApplyOne(TUpdateKind kind, TRowStore::RowId id, const std::vector<QVariant>& newValues,
                      const std::vector<QVariant>& oldValues) {
    // A non-blank UpdateObject statement for this kind wins over writing the live table.
    if (UpdateObject && !UpdateObject->SQL(kind).join(QString()).trimmed().isEmpty()) {
        runUpdateStatement(kind, newValues, oldValues);
        return;
    }
    // row is -1 when the store no longer holds id, and then an inserted row's new rowid is not
    // written back.
    const int row = m_store.IndexOf(id);
    std::vector<QVariant> values = newValues;
    writeRow(kind, row, kind == ukDelete ? nullptr : &values, oldValues);
    if (kind == ukInsert && row >= 0)
        m_store.Replace(row, m_store.Encode(values)); // keep the new row id
}

void TQuery::ApplyAll(const std::function<void()>& apply) {
    // Commit is reached only when apply returns normally; an exception from apply passes out with
    // the commit skipped.
    TTransaction transaction(database());
    apply();
    transaction.Commit();
}

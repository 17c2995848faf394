/*
 * Reads the line-based schema text into table definitions and shipped row sets, and turns a table
 * definition into SQLite CREATE statements. Parse keeps one current section: a "table" line opens
 * a table, and the column, key, unique and index lines after it fill that table. A "rows" line
 * opens a set of value lines that runs until the next table or rows line. Tables are found by
 * their upper-case name through m_byName, and columns are matched without regard to case. Program
 * parses the compiled-in text once and keeps the result.
 */
#include "Schema.h"

#include "../Exceptions.h"

#include <QRegularExpression>

// Defined in the source generated from schema/tables.schema at build time.
extern const char* const kProgramSchemaText;

namespace {

// The word is lower-cased, so "Text" and "TEXT" both work. An unknown word gives ftUnknown, which
// Parse rejects.
TFieldType kindOf(const QString& word) {
    static const QHash<QString, TFieldType> kinds = {
        {"text", ftString},     {"integer", ftInteger}, {"float", ftFloat}, {"money", ftCurrency},
        {"boolean", ftBoolean}, {"date", ftDate},       {"time", ftTime},   {"datetime", ftDateTime},
        {"memo", ftMemo},       {"blob", ftBlob},
    };
    return kinds.value(word.toLower(), ftUnknown);
}

QString quoted(const QString& identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

QString columnList(const QStringList& columns) {
    QStringList q;
    for (const QString& c : columns)
        q << quoted(c);
    return q.join(QStringLiteral(", "));
}

[[noreturn]] void fail(int line, const QString& what) {
    throw EDatabaseError(QStringLiteral("schema line %1: %2").arg(line).arg(what));
}

} // namespace

// The match ignores case. The pointer points into Columns and stays valid while that list is
// unchanged.
const TColumnDef* TTableDef::Column(const QString& name) const {
    for (const TColumnDef& c : Columns)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Only text columns use their width, so a column of width 20 gives VARCHAR(20). ftUnknown gives an
// empty string.
QString TSchema::SqlTypeOf(const TColumnDef& column) {
    switch (column.DataType) {
    case ftString:
        return QStringLiteral("VARCHAR(%1)").arg(column.Size);
    case ftMemo:
        return QStringLiteral("TEXT");
    case ftInteger:
        return QStringLiteral("INTEGER");
    case ftFloat:
        return QStringLiteral("FLOAT");
    case ftCurrency:
        return QStringLiteral("MONEY");
    case ftBoolean:
        return QStringLiteral("BOOLEAN");
    case ftDate:
        return QStringLiteral("DATE");
    case ftTime:
        return QStringLiteral("TIME");
    case ftDateTime:
        return QStringLiteral("DATETIME");
    case ftBlob:
        return QStringLiteral("BLOB");
    case ftUnknown:
        break;
    }
    return QString();
}

QStringList TTableDef::CreateStatements() const {
    QStringList parts;
    // Plain declarations only: no collation or function of the program's own,
    // so every SQLite tool reads, sorts and checks the file. The data-set layer
    // keeps the widths, and the program names the GBK collation in its own
    // ORDER BY clauses.
    for (const TColumnDef& c : Columns) {
        // Column names are double-quoted so that names which are SQL keywords still work.
        QString def = quoted(c.Name) + QLatin1Char(' ') + TSchema::SqlTypeOf(c);
        // SQLite lets a key column other than an integer row id hold NULL.
        if (Key.contains(c.Name, Qt::CaseInsensitive))
            def += QStringLiteral(" NOT NULL");
        parts << def;
    }
    // Several key columns form one composite primary key.
    if (!Key.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(columnList(Key));
    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
                      .arg(quoted(Name), parts.join(QStringLiteral(",\n  ")));
    int n = 0;
    // Unique indexes are numbered from 1 in declaration order, as TABLE_U1, TABLE_U2 and so on;
    // plain indexes restart at TABLE_I1. The letter keeps the two series apart.
    for (const QStringList& u : Uniques)
        statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                          .arg(quoted(QStringLiteral("%1_U%2").arg(Name).arg(++n)), quoted(Name),
                               columnList(u));
    n = 0;
    for (const QStringList& i : Indexes)
        statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                          .arg(quoted(QStringLiteral("%1_I%2").arg(Name).arg(++n)), quoted(Name),
                               columnList(i));
    return statements;
}

const TSchema& TSchema::Program() {
    // The function-local static is parsed on the first call. If that parse throws, the exception
    // reaches the caller and the next call parses again.
    static const TSchema schema = Parse(QString::fromUtf8(kProgramSchemaText));
    return schema;
}

TSchema TSchema::Parse(const QString& text) {
    TSchema s;
    TTableDef* table = nullptr;
    TShippedRows* rows = nullptr;
    // A trailing carriage return is removed later by trimmed.
    const QStringList lines = text.split(QLatin1Char('\n'));
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        // Comments run from " #" or a leading "#" to the end of the line; shipped
        // row values never hold "#".
        const int hash = line.indexOf(QLatin1Char('#'));
        // Any "#" cuts the rest of the line, so a value line cannot hold "#".
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList words = line.split(ws, Qt::SkipEmptyParts);
        const QString head = words.first();
        if (head == QLatin1String("table")) {
            if (words.size() != 2)
                fail(lineNo, QStringLiteral("table needs one name"));
            // Names are compared in upper case, so "Item" and "ITEM" clash.
            if (s.m_byName.contains(words[1].toUpper()))
                fail(lineNo, QStringLiteral("table %1 declared twice").arg(words[1]));
            s.m_tables.append(TTableDef{words[1], {}, {}, {}, {}});
            s.m_byName.insert(words[1].toUpper(), int(s.m_tables.size() - 1));
            // The pointer is taken right after the append and replaced at the next table line, so
            // later appends to m_tables do not leave it in use while stale.
            table = &s.m_tables.last();
            rows = nullptr;
        } else if (head == QLatin1String("rows")) {
            // rows TABLE: COL1, COL2, ...   then value lines "v1 | v2 | ..."
            const int colon = line.indexOf(QLatin1Char(':'));
            if (colon < 0)
                fail(lineNo, QStringLiteral("rows needs a table and columns"));
            TShippedRows r;
            // The offset of 4 skips the word "rows". For example, "rows ITEM: CODE, NAME" gives
            // table ITEM with the columns CODE and NAME. The table and its columns must be
            // declared earlier in the text.
            r.Table = line.mid(4, colon - 4).trimmed();
            for (const QString& c : line.mid(colon + 1).split(QLatin1Char(',')))
                r.Columns << c.trimmed();
            if (!s.Table(r.Table))
                fail(lineNo, QStringLiteral("rows for unknown table %1").arg(r.Table));
            for (const QString& c : r.Columns)
                if (!s.Column(r.Table, c))
                    fail(lineNo, QStringLiteral("unknown column %1").arg(c));
            s.m_rows.append(r);
            rows = &s.m_rows.last();
            // Clearing the table ends the column section, so from here on every line up to the
            // next table or rows line is read as values.
            table = nullptr;
        } else if (rows) {
            QStringList values;
            // Values are split on "|" and trimmed. For example, "A01 | Apple" gives two values,
            // and an empty field gives an empty string.
            for (const QString& v : line.split(QLatin1Char('|')))
                values << v.trimmed();
            if (values.size() != rows->Columns.size())
                fail(lineNo, QStringLiteral("row has %1 values for %2 columns")
                                 .arg(values.size())
                                 .arg(rows->Columns.size()));
            rows->Rows.append(values);
        } else if (!table) {
            // This branch is reached only by lines that come before the first table or rows line.
            fail(lineNo, QStringLiteral("column outside a table"));
        } else if (head == QLatin1String("key") || head == QLatin1String("unique") ||
                   head == QLatin1String("index")) {
            const QStringList cols = words.mid(1);
            if (cols.isEmpty())
                fail(lineNo, head + QStringLiteral(" needs columns"));
            // The columns must already be declared above in the same table.
            for (const QString& c : cols)
                if (!table->Column(c))
                    fail(lineNo, QStringLiteral("%1 names unknown column %2").arg(head, c));
            if (head == QLatin1String("key"))
                table->Key = cols;
            else if (head == QLatin1String("unique"))
                table->Uniques.append(cols);
            else
                table->Indexes.append(cols);
        } else {
            TColumnDef c;
            c.Name = words[0];
            if (words.size() < 2)
                fail(lineNo, QStringLiteral("column %1 needs a kind").arg(c.Name));
            c.DataType = kindOf(words[1]);
            if (c.DataType == ftUnknown)
                fail(lineNo, QStringLiteral("unknown kind %1").arg(words[1]));
            if (c.DataType == ftString) {
                bool ok = false;
                // A text column needs exactly three words with a positive width, as in "NAME text
                // 40". Every other kind needs exactly two.
                c.Size = words.size() == 3 ? words[2].toInt(&ok) : 0;
                if (!ok || c.Size <= 0)
                    fail(lineNo, QStringLiteral("text column %1 needs a width").arg(c.Name));
            } else if (words.size() != 2) {
                fail(lineNo, QStringLiteral("only text columns take a width"));
            }
            // The duplicate check ignores case, like TTableDef::Column.
            if (table->Column(c.Name))
                fail(lineNo, QStringLiteral("column %1 declared twice").arg(c.Name));
            table->Columns.append(c);
        }
    }
    return s;
}

const TTableDef* TSchema::Table(const QString& name) const {
    // The lookup is by upper-case name. The result points into m_tables and is null for an unknown
    // table.
    const auto it = m_byName.constFind(name.toUpper());
    return it == m_byName.cend() ? nullptr : &m_tables[*it];
}

const TColumnDef* TSchema::Column(const QString& table, const QString& column) const {
    const TTableDef* t = Table(table);
    // Returns null when either the table or the column is missing.
    return t ? t->Column(column) : nullptr;
}

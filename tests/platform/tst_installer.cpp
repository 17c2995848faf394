/*
 * Tests the database installer against the program's schema. Each slot builds a TestEnv and either
 * runs InstallDatabase into its folder or uses an installed one, then inspects the result through
 * raw sqlite3 calls, SHA-256 file digests, the alias registry and, in one slot, the external
 * sqlite3 shell. The helpers in the anonymous namespace read query results as text, fingerprint
 * files and write two typed rows into every schema table. The slots cover line-numbered schema
 * faults, a first install into an empty folder, refusal to overwrite an existing database, cleanup
 * after a failed build, and the file's readability outside the program.
 */
#include "TestEnv.h"
#include "platform/Exceptions.h"
#include "platform/db/AliasRegistry.h"
#include "platform/db/Installer.h"
#include "platform/db/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <sqlite3.h>

namespace {

// Returns every result row as a list of column texts, so a QCOMPARE can match whole result sets; a
// prepare failure becomes one row holding "error: " and SQLite's message, which makes the
// comparison fail while showing the reason.
QList<QStringList> rows(TDatabase& db, const QString& sql) {
    QList<QStringList> out;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db.Handle(), text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return {{QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db.Handle()))}};
    // A step error ends the loop just like SQLITE_DONE, so a query failing mid-way returns the
    // rows read so far.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList r;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
        out << r;
    }
    sqlite3_finalize(stmt);
    return out;
}

// Any change to a file changes its digest, so comparing digests taken before and after a call
// shows whether the file was touched; an unopenable file yields an empty array.
QByteArray digest(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A value of row `n` (0 or 1) for a column, that fits it; the two rows' texts
// sort one way in code page 936 and the other way by code point.
QVariant sampleValue(const TColumnDef& c, int n) {
    // The QVariant type chosen here decides the binding in fillEveryTable: LongLong binds as an
    // integer, Double as a real, QByteArray as a blob, anything else as text.
    switch (c.DataType) {
    case ftString:
    case ftMemo:
        // A string column with Size under 2 gets one ASCII letter instead, "b" for row 0 and "a"
        // for row 1.
        if (c.DataType == ftString && c.Size < 2)
            return QString(QLatin1Char(n == 0 ? 'b' : 'a'));
        return n == 0 ? QStringLiteral("张") : QStringLiteral("阿");
    case ftInteger:
        return qlonglong(100 + n); // clear of the shipped rows' ids
    case ftBoolean:
        return qlonglong(n);
    // Row 0 gets 0.5 and row 1 gets 1.5.
    case ftFloat:
    case ftCurrency:
        return n + 0.5;
    case ftDate:
        // n is only 0 or 1, so the single pasted digit gives 2024-01-01 and 2024-01-02; the same
        // holds for the times below.
        return QStringLiteral("2024-01-0%1").arg(n + 1);
    case ftTime:
        return QStringLiteral("08:0%1:00").arg(n);
    case ftDateTime:
        return QStringLiteral("2024-01-0%1 08:00:00").arg(n + 1);
    case ftBlob:
        // One-byte blobs, "A" for row 0 and "B" for row 1.
        return QByteArray(1, char('A' + n));
    case ftUnknown:
        break;
    }
    // An unknown type returns an invalid QVariant, which fillEveryTable binds as an empty text
    // through toString.
    return {};
}

// Two more rows in every table of the schema, written through the program's connection.
void fillEveryTable(TDatabase& db) {
    // Each column name is double-quoted and gets one ? mark, in schema order, so bind index i + 1
    // matches column i.
    for (const TTableDef& t : TSchema::Program().Tables()) {
        QStringList names, marks;
        for (const TColumnDef& c : t.Columns) {
            names << QLatin1Char('"') + c.Name + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                   .arg(t.Name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                   .toUtf8();
        // Each row is prepared, bound, stepped and finalized on its own, so the statement is
        // released before the result is checked.
        for (int n = 0; n < 2; ++n) {
            sqlite3_stmt* stmt = nullptr;
            // A failing QCOMPARE or QVERIFY returns only from this helper, which is why the caller
            // checks QTest::currentTestFailed afterwards.
            QCOMPARE(sqlite3_prepare_v2(db.Handle(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK);
            for (int i = 0; i < t.Columns.size(); ++i) {
                const QVariant v = sampleValue(t.Columns[i], n);
                if (v.typeId() == QMetaType::LongLong) {
                    sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
                } else if (v.typeId() == QMetaType::Double) {
                    sqlite3_bind_double(stmt, i + 1, v.toDouble());
                } else if (v.typeId() == QMetaType::QByteArray) {
                    const QByteArray b = v.toByteArray();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is destroyed at the
                    // end of this block, before sqlite3_step runs.
                    sqlite3_bind_blob(stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                } else {
                    const QByteArray b = v.toString().toUtf8();
                    sqlite3_bind_text(stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                }
            }
            // The step result is kept in rc so the statement can be finalized before the QVERIFY2
            // that may return.
            const int rc = sqlite3_step(stmt);
            sqlite3_finalize(stmt);
            QVERIFY2(rc == SQLITE_DONE,
                     qPrintable(t.Name + QLatin1Char(' ') + QString::fromUtf8(sqlite3_errmsg(db.Handle()))));
        }
    }
}

} // namespace

class TestInstaller : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void schemaIsWellFormed();
    void installsIntoEmptyFolder();
    void refusesExistingDatabase();
    void failedBuildLeavesNothing();
    void everySqliteToolReadsTheFile();
};

void TestInstaller::schemaIsWellFormed() {
    const TSchema& s = TSchema::Program();
    QVERIFY(!s.Tables().isEmpty());
    // The program schema must not define this table; Table returns something that tests false for
    // an absent name.
    QVERIFY(!s.Table(QStringLiteral("SYS_BACK_TABLE")));
    const TColumnDef* pw = s.Column(QStringLiteral("SYS_USER_TABLE"), QStringLiteral("USE_PASSWORD"));
    QVERIFY(pw);
    // The hash produced by Passwords must fit this column.
    QVERIFY(pw->Size >= 128); // room for a libsodium password hash
    // Faults in a schema text are reported with their line.
    for (const char* bad : {"table T\n  A text\n", "table T\n  A nokind\n", "  A text 3\n",
                            "table T\n  A text 3\n  key B\n", "table T\n  A integer\nrows T: A\n  1 | 2\n"}) {
        // QFAIL is reached only when Parse accepts the bad text; an exception of any other type
        // than EDatabaseError escapes the slot and fails it.
        try {
            TSchema::Parse(QString::fromLatin1(bad));
            QFAIL(bad);
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.Message().contains(QLatin1String("line")), qPrintable(e.Message()));
        }
    }
}

void TestInstaller::installsIntoEmptyFolder() {
    // The false argument gives an environment with nothing installed, as the next check confirms
    // by finding no alias.
    TestEnv env(false);
    QVERIFY(!AliasRegistry::Exists(kProgramAliasName));
    const TInstallOutcome out = InstallDatabase(env.DatabaseFolder());
    QVERIFY2(out.Ok, qPrintable(out.Message));
    QCOMPARE(AliasRegistry::Path(kProgramAliasName), env.DatabaseFolder());
    // The installer also creates the DataFile folder under the install folder.
    QVERIFY(QFileInfo(QDir(env.InstallFolder()).filePath(QStringLiteral("DataFile"))).isDir());
    QVERIFY(QFileInfo(out.DatabaseFile).isFile());
    // The database file and the five shipped report templates.
    QCOMPARE(QDir(env.DatabaseFolder()).entryList(QDir::Files),
             (QStringList{QStringLiteral("200700000007"), QStringLiteral("200700000008"),
                          QStringLiteral("200700000009"), QStringLiteral("200700000010"),
                          QStringLiteral("200700000011"), QFileInfo(out.DatabaseFile).fileName()}));

    auto db = env.OpenDatabase();
    // Every table of the schema, with its columns in order; key columns never
    // hold NULL.
    for (const TTableDef& t : TSchema::Program().Tables()) {
        const auto info = rows(*db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.Name));
        QStringList names, notNull, key;
        for (const QStringList& r : info) {
            names << r.value(1);
            if (r.value(3) == QLatin1String("1"))
                notNull << r.value(1);
            if (r.value(5) != QLatin1String("0"))
                key << r.value(1);
        }
        QStringList expected;
        for (const TColumnDef& c : t.Columns)
            expected << c.Name;
        QCOMPARE(names, expected);
        // Key columns are NOT NULL and no other column is; both lists follow column order, so they
        // compare directly.
        QCOMPARE(notNull, key);
        // Sets are compared because pk positions need not follow column order.
        QCOMPARE(QSet<QString>(key.cbegin(), key.cend()), QSet<QString>(t.Key.cbegin(), t.Key.cend()));
    }
    // Plain declarations: no collation, check or function of the program's own.
    QCOMPARE(rows(*db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE%' OR sql "
                                      "LIKE '%CHECK%' OR sql LIKE '%GBK%'"))
                 .value(0)
                 .value(0),
             QStringLiteral("0"));
    // The file holds exactly the schema's tables and no others.
    QCOMPARE(rows(*db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"))
                 .value(0)
                 .value(0),
             QString::number(TSchema::Program().Tables().size()));
    // Delete mode keeps the database a single file between transactions, as the folder listing
    // above expects.
    QCOMPARE(rows(*db, QStringLiteral("PRAGMA journal_mode")).value(0).value(0), QStringLiteral("delete"));

    // The rows the database ships with.
    QCOMPARE(rows(*db, QStringLiteral("SELECT COMPOSE_ID, COMPOSE_NAME FROM SYS_COMPOSE_TABLE ORDER BY 1")),
             (QList<QStringList>{{"1", "人事管理"}, {"2", "系统管理"}}));
    // Every shipped program row, with its BROWSE_RIGHT text.
    QCOMPARE(rows(*db, QStringLiteral("SELECT COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME, BROWSE_RIGHT FROM "
                                      "SYS_PROGRAM_TABLE ORDER BY 1, 2")),
             (QList<QStringList>{{"1", "1", "部门资料录入编辑", "是"},
                                 {"1", "2", "员工资料录入编辑", "是"},
                                 {"1", "3", "员工考勤资料管理", "是"},
                                 {"1", "4", "员工奖罚资料管理", "是"},
                                 {"1", "5", "员工结构分析图表", "是"},
                                 {"1", "6", "EXCEL资料导入管理", "是"},
                                 {"2", "1", "数据备份管理", "是"},
                                 {"2", "2", "过时数据删除", "是"}}));
    // Nothing else is seeded: the program seeds its own rows at first run.
    QCOMPARE(rows(*db, QStringLiteral("SELECT count(*) FROM SYS_USER_TABLE")).value(0).value(0),
             QStringLiteral("0"));
    // integrity_check returns the single row "ok" when it finds no fault.
    QCOMPARE(rows(*db, QStringLiteral("PRAGMA integrity_check")).value(0).value(0), QStringLiteral("ok"));
}

void TestInstaller::refusesExistingDatabase() {
    TestEnv env; // installed once
    // The path of the database file is what the digests below hash.
    const QString file = TDatabase::FileNameIn(env.DatabaseFolder(), kProgramDatabaseName);
    {
        // The extra user row makes this database differ from a fresh install; the braces end db's
        // lifetime before the file is hashed.
        auto db = env.OpenDatabase();
        db->Execute(
            QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('ADMIN', '管理员')"));
    }
    const QByteArray before = digest(file);
    const QByteArray aliasBefore = digest(env.AliasFile());
    // Even when asked to register the database under another alias.
    const TInstallOutcome out = InstallDatabase(env.DatabaseFolder(), QStringLiteral("OtherAlias"));
    QVERIFY(!out.Ok);
    QVERIFY(!out.Message.isEmpty());
    // Both the database file and the alias file must be byte-identical to before.
    QCOMPARE(digest(file), before);
    QCOMPARE(digest(env.AliasFile()), aliasBefore);
    QVERIFY(!AliasRegistry::Exists(QStringLiteral("OtherAlias")));
}

void TestInstaller::failedBuildLeavesNothing() {
    TestEnv env(false);
    // Two shipped rows with one key: the build fails half-way.
    const TSchema broken =
        TSchema::Parse(QStringLiteral("table T\n  A integer\n  key A\nrows T: A\n  1\n  1\n"));
    const TInstallOutcome out =
        InstallDatabase(env.DatabaseFolder(), kProgramAliasName, kProgramDatabaseName, broken);
    QVERIFY(!out.Ok);
    // The outcome message carries SQLite's constraint text.
    QVERIFY(out.Message.contains(QLatin1String("UNIQUE")));
    // No file at all may remain, neither the half-built database nor a report template.
    QCOMPARE(QDir(env.DatabaseFolder()).entryList(QDir::Files), QStringList{});
    QVERIFY(!AliasRegistry::Exists(kProgramAliasName));
}

// The database is a plain SQLite file: the stock sqlite3 shell, which knows
// nothing of the program, reads and sorts every table and checks the file.
void TestInstaller::everySqliteToolReadsTheFile() {
    // A missing shell fails the test rather than skipping it.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        QFAIL("the sqlite3 shell is not installed (scripts/install-deps installs it)");
    TestEnv env;
    const QString file = TDatabase::FileNameIn(env.DatabaseFolder(), kProgramDatabaseName);
    {
        auto db = env.OpenDatabase();
        fillEveryTable(*db);
        // Stops here when fillEveryTable failed, since its QCOMPARE and QVERIFY2 returned from it,
        // not from this slot.
        if (QTest::currentTestFailed())
            return;
    }
    // .bail on makes the shell stop with an error at the first failing statement; list mode with |
    // turns each count query into a line such as "== T|3".
    QString script = QStringLiteral(".bail on\n.mode list\n.separator |\n");
    QStringList expected;
    QHash<QString, int> shipped;
    // Shipped row counts per table; every table then holds these plus the two written by
    // fillEveryTable, so for example SYS_PROGRAM_TABLE, shipped with 8 rows, is expected as "==
    // SYS_PROGRAM_TABLE|10".
    for (const TShippedRows& r : TSchema::Program().ShippedRows())
        shipped[r.Table] += int(r.Rows.size());
    for (const TTableDef& t : TSchema::Program().Tables()) {
        // Ordered by its first text column, else by its first column.
        QString orderBy = t.Columns.first().Name;
        for (const TColumnDef& c : t.Columns) {
            if (c.DataType == ftString) {
                orderBy = c.Name;
                break;
            }
        }
        script += QStringLiteral("SELECT '== %1', count(*) FROM \"%1\";\n").arg(t.Name);
        script += QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"%2\";\n").arg(t.Name, orderBy);
        expected << QStringLiteral("== %1|%2").arg(t.Name).arg(shipped.value(t.Name) + 2);
    }
    script += QStringLiteral("PRAGMA integrity_check;\n");

    QProcess p;
    // The script is fed on standard input and the file is named on the command line.
    p.start(shell, {QStringLiteral("-batch"), file});
    QVERIFY(p.waitForStarted());
    p.write(script.toUtf8());
    // Closing standard input lets the shell reach the end of the script and exit.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Any message on standard error, such as a failed statement, fails the test and is shown.
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Each table: its count line, then as many rows as it counts.
    QStringList counts;
    int at = 0;
    // Walks the output table by table; for "== T|3" the three lines after the header must be rows,
    // not another header, and the next header is expected three lines further on.
    while (at < lines.size() && lines[at].startsWith(QLatin1String("== "))) {
        counts << lines[at];
        // section from index 1 takes the text after the first |, here the count.
        const int rowCount = lines[at].section(QLatin1Char('|'), 1).toInt();
        for (int i = 1; i <= rowCount; ++i)
            QVERIFY2(at + i < lines.size() && !lines[at + i].startsWith(QLatin1String("== ")),
                     qPrintable(lines[at]));
        at += rowCount + 1;
    }
    QCOMPARE(counts, expected);
    // After the last table only the single "ok" from integrity_check may remain.
    QCOMPARE(lines.mid(at), QStringList{"ok"});
}

QTEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"

/*
 * Checks the table utilities against a fresh database per test. The tests cover listing and
 * verifying the program schema's tables, rebuilding a table so that its rows, indexes and
 * constraints remain, and leaving the schema and data as they were when a rebuild fails. They also
 * check that packing is refused while a statement, a transaction or a second connection holds the
 * database, and that packing shrinks the file. Each slot builds its own TestEnv, so no state
 * carries from one slot to the next. addUsers gives the tests that need data three SYS_USER_TABLE
 * rows.
 */
#include "DbTestUtil.h"
#include "TestEnv.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Schema.h"
#include "platform/db/TableUtils.h"

#include <QTest>
#include <sqlite3.h>

namespace {

// Ordered by name under GBK, these rows come out as C丙, A甲, B乙, which differs from the id order.
// The string checked after the rebuild therefore shows that every row survived with its id and
// name still paired.
void addUsers(TDatabase& db) {
    db.Execute(QStringLiteral(
        "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('A', '甲'), ('B', '乙'), ('C', '丙')"));
}

} // namespace

class TestTableUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listAndVerify();
    void rebuildKeepsRowsAndIndexes();
    void failedRebuildLeavesTableAsItWas();
    void packRefusesWhileTablesAreOpen();
    void packReclaimsSpace();
};

void TestTableUtils::listAndVerify() {
    TestEnv env;
    auto db = env.OpenDatabase();
    const QStringList tables = TableUtils::ListTables(*db);
    // The count must equal the program schema's table count exactly, so a missing table or an
    // extra one fails here.
    QCOMPARE(tables.size(), TSchema::Program().Tables().size());
    QVERIFY(tables.contains(QStringLiteral("QZ_EMPLOYEE_TABLE")));
    // Users are added first so that at least one verified table holds rows and not only an empty
    // structure.
    addUsers(*db);
    // An empty result means the table passed; the table name is the failure message, so the report
    // names the table that failed.
    for (const QString& t : tables)
        QVERIFY2(TableUtils::VerifyTable(*db, t).isEmpty(), qPrintable(t));
    // An unknown table must give an empty structure; a throw would end the test as a failure.
    QVERIFY(TableUtils::TableStructure(*db, QStringLiteral("NO_SUCH_TABLE")).isEmpty());
}

void TestTableUtils::rebuildKeepsRowsAndIndexes() {
    TestEnv env;
    auto db = env.OpenDatabase();
    addUsers(*db);
    // The index names are taken before the rebuild, so the comparison afterwards shows that the
    // same set was recreated on the rebuilt table.
    const QString indexesBefore =
        Scalar(*db, QStringLiteral("SELECT group_concat(name) FROM sqlite_master WHERE tbl_name = "
                                   "'SYS_USER_TABLE' AND type = 'index'"));
    TableUtils::RebuildTable(*db, QStringLiteral("SYS_USER_TABLE"));
    QCOMPARE(Scalar(*db, QStringLiteral("SELECT group_concat(USE_ID || USE_NAME) FROM (SELECT * FROM "
                                        "SYS_USER_TABLE ORDER BY USE_NAME COLLATE GBK)")),
             QStringLiteral("C丙,A甲,B乙"));
    QCOMPARE(Scalar(*db, QStringLiteral("SELECT group_concat(name) FROM sqlite_master WHERE tbl_name = "
                                        "'SYS_USER_TABLE' AND type = 'index'")),
             indexesBefore);
    // The key, its NOT NULL and the unique index still hold.
    QCOMPARE(EngineCode([&] {
                 db->Execute(
                     QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('A', 'x')"));
             }),
             kKeyViolationCode);
    // With no USE_ID the insert must still be refused by the engine, which shows the column's NOT
    // NULL survived.
    QVERIFY_THROWS_EXCEPTION(
        EDBEngineError, db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_NAME) VALUES ('x')")));
    QCOMPARE(EngineCode([&] {
                 // 'D' is a new id but 甲 is already A's name, so the key violation here can only
                 // come from a unique index on USE_NAME.
                 db->Execute(
                     QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('D', '甲')"));
             }),
             kKeyViolationCode);
    QVERIFY(TableUtils::VerifyTable(*db, QStringLiteral("SYS_USER_TABLE")).isEmpty());
}

void TestTableUtils::failedRebuildLeavesTableAsItWas() {
    TestEnv env;
    auto db = env.OpenDatabase();
    // A table with a row that no longer meets its check cannot be copied: the
    // rebuild fails half-way.
    db->Execute(QStringLiteral("CREATE TABLE T (A TEXT PRIMARY KEY, B TEXT CHECK (length(B) <= 3));"
                               "INSERT INTO T VALUES ('1', 'abc'), ('2', 'def');"
                               "PRAGMA ignore_check_constraints = ON;"
                               "INSERT INTO T VALUES ('3', 'too long');"
                               "PRAGMA ignore_check_constraints = OFF"));
    // Every schema object's name and SQL are captured, so the comparison afterwards shows that the
    // failed rebuild left no extra or renamed table behind.
    const QString schemaBefore =
        Scalar(*db, QStringLiteral("SELECT group_concat(name || sql) FROM sqlite_master"));
    QVERIFY_THROWS_EXCEPTION(EDBEngineError, TableUtils::RebuildTable(*db, QStringLiteral("T")));
    // The failure must not leave a transaction open on the connection.
    QVERIFY(!db->InTransaction());
    QCOMPARE(Scalar(*db, QStringLiteral("SELECT group_concat(name || sql) FROM sqlite_master")),
             schemaBefore);
    // All three rows remain, including the 'too long' row that breaks the check and made the copy
    // fail.
    QCOMPARE(Scalar(*db, QStringLiteral("SELECT group_concat(B) FROM T")),
             QStringLiteral("abc,def,too long"));
}

void TestTableUtils::packRefusesWhileTablesAreOpen() {
    TestEnv env;
    auto db = env.OpenDatabase();
    addUsers(*db);
    sqlite3_stmt* reading = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db->Handle(), "SELECT * FROM SYS_USER_TABLE", -1, &reading, nullptr),
             SQLITE_OK);
    // A statement that has been stepped to its first row and not finalized keeps a read open on
    // the table.
    QCOMPARE(sqlite3_step(reading), SQLITE_ROW);
    QCOMPARE(EngineCode([&] { TableUtils::PackDatabase(*db); }), kTablesOpenCode);
    // The statement is finalized first, so the next refusal can only come from the open
    // transaction.
    sqlite3_finalize(reading);
    {
        TTransaction t(*db);
        QCOMPARE(EngineCode([&] { TableUtils::PackDatabase(*db); }), kTablesOpenCode);
    }
    // Another connection using the database: refused at once, no waiting.
    sqlite3* other = nullptr;
    // A second raw connection to the same file; BEGIN IMMEDIATE makes it hold the database for
    // writing.
    QCOMPARE(sqlite3_open(db->FileName().toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A short busy timeout bounds any wait on the other connection; the test expects the
    // tables-open code and not a timeout.
    sqlite3_busy_timeout(db->Handle(), 50);
    QCOMPARE(EngineCode([&] { TableUtils::PackDatabase(*db); }), kTablesOpenCode);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // With the statement, the transaction and the other connection all released, the pack must
    // succeed; a throw fails the test.
    TableUtils::PackDatabase(*db);
}

void TestTableUtils::packReclaimsSpace() {
    TestEnv env;
    auto db = env.OpenDatabase();
    {
        TTransaction t(*db);
        // 3000 rows, each with a 15-character note, spread the table over many pages; doing it in
        // one transaction keeps the inserts to a single commit.
        for (int i = 0; i < 3000; ++i)
            db->Execute(QStringLiteral(
                            "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, NOTE) VALUES ('%1', '%1', '%2')")
                            .arg(i)
                            .arg(QString(15, QChar(0x4EBA))));
        t.Commit();
    }
    // Deleting all rows but one frees most pages inside the file without shrinking it, so only the
    // pack can make it smaller.
    db->Execute(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID <> '7'"));
    const qint64 before = QFileInfo(db->FileName()).size();
    TableUtils::PackDatabase(*db);
    QVERIFY(QFileInfo(db->FileName()).size() < before);
    // The survivor's name is '7' because each row's name equals its id.
    QCOMPARE(Scalar(*db, QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE")), QStringLiteral("7"));
}

QTEST_GUILESS_MAIN(TestTableUtils)
#include "tst_tableutils.moc"

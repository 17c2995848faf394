/*
 * Tests the database layer: GBK ordering and byte counting of text, nested transaction guards,
 * rewriting of another SQL dialect by Execute, and the engine error codes raised by key
 * violations, syntax errors and failed opens. Each test builds its own TestEnv and opens a fresh
 * database from it, so no test sees another's rows. Several checks read results through the raw
 * SQLite handle with the column helper, apart from the query classes being tested. The data-driven
 * tests pair a slot ending in _data, which adds named rows, with a slot of the same name that
 * reads each row through QFETCH.
 */
#include "DbTestUtil.h"
#include "TestEnv.h"
#include "platform/Gbk.h"
#include "platform/db/AliasRegistry.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {

// Prepares sql on the database's SQLite handle and collects the first column of every row as text.
// A prepare failure returns a one-element list starting with "error: " and SQLite's message, so a
// failing QCOMPARE shows the cause instead of throwing. A NULL value becomes an empty string, and
// a step that is neither a row nor the end just stops the list early.
QStringList column(TDatabase& db, const QString& sql) {
    QStringList out;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db.Handle(), text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db.Handle()))};
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // Finalizing detaches the statement from the connection; a prepared statement left open would
    // keep the table in use for later statements on the same handle.
    sqlite3_finalize(stmt);
    return out;
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gbkCompare();
    void gbkOrder_data();
    void gbkOrder();
    void gbkByteLength_data();
    void gbkByteLength();
    void gbkCut_data();
    void gbkCut();
    void nestedGuardRollsBackOnlyItsPart();
    void guardWithoutCommitRollsBack();
    void executeTranslatesDialect();
    void keysRaiseEngineErrors();
    void openFailures();
};

// The plain QString comparison proves code-point order puts 张 first, so the Gbk::Compare checks
// that follow show a different order: 阿 before 白 before 张, Latin before Chinese, a prefix before
// its longer text, and 0 for equal texts.
void TestDatabase::gbkCompare() {
    // Code-point order puts 张 (U+5F20) before 阿 (U+963F); GBK order follows pinyin.
    QVERIFY(QStringLiteral("张") < QStringLiteral("阿"));
    QVERIFY(Gbk::Compare(QStringLiteral("阿"), QStringLiteral("白")) < 0);
    QVERIFY(Gbk::Compare(QStringLiteral("白"), QStringLiteral("张")) < 0);
    QVERIFY(Gbk::Compare(QStringLiteral("Z"), QStringLiteral("阿")) < 0);
    QVERIFY(Gbk::Compare(QStringLiteral("张"), QStringLiteral("张三")) < 0);
    QCOMPARE(Gbk::Compare(QStringLiteral("张三"), QStringLiteral("张三")), 0);
}

// Each row holds a statement and the rows it must return, with the fields of one row joined by
// '|'. The seeded names 张, 阿, 白 and abc sort differently by code point than by GBK, so any ORDER
// BY form that falls back to binary ordering gives a wrong list.
void TestDatabase::gbkOrder_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");
    const QString from = QStringLiteral(" FROM SYS_USER_TABLE");
    QTest::newRow("by a text column")
        << "SELECT USE_NAME" + from + " ORDER BY USE_NAME" << QStringList{"abc", "阿", "白", "张"};
    QTest::newRow("descending, lower case")
        << "select USE_NAME" + from + " order by USE_NAME desc" << QStringList{"张", "白", "阿", "abc"};
    QTest::newRow("by an alias") << "SELECT USE_NAME AS N" + from + " ORDER BY N"
                                 << QStringList{"abc", "阿", "白", "张"};
    QTest::newRow("by an expression")
        << "SELECT USE_NAME" + from + " ORDER BY SUBSTRING(USE_NAME FROM 1 FOR 1)"
        << QStringList{"abc", "阿", "白", "张"};
    // Column positions stay positions, and text among them sorts in GBK order.
    QTest::newRow("by a position") << "SELECT USE_NAME, USE_ID" + from + " ORDER BY 1"
                                   << QStringList{"abc|U4", "阿|U2", "白|U3", "张|U1"};
    // NOTE descending puts 乙 before 甲, and ties are broken by USE_NAME ascending: 阿 before 张 among
    // 乙, abc before 白 among 甲.
    QTest::newRow("by two positions") << "SELECT NOTE, USE_NAME" + from + " ORDER BY 1 DESC, 2"
                                      << QStringList{"乙|阿", "乙|张", "甲|abc", "甲|白"};
    // The union adds 八, which lands between 阿 and 白, so the position in a compound select is also
    // ordered as GBK text.
    QTest::newRow("a union by position") << "SELECT USE_NAME" + from + " UNION SELECT '八' ORDER BY 1"
                                         << QStringList{"abc", "阿", "八", "白", "张"};
    // The expected single string shows the inner DESC ordering reaching the concatenation: 张, 白,
    // 阿, then abc.
    QTest::newRow("a sub-select's order")
        << "SELECT group_concat(USE_NAME, '') FROM (SELECT USE_NAME" + from + " ORDER BY USE_NAME DESC)"
        << QStringList{"张白阿abc"};
    // Ordering comparisons with a text follow the same order; equality stays exact.
    QTest::newRow("at or after a name")
        << "SELECT USE_NAME" + from + " WHERE USE_NAME >= '白' ORDER BY 1" << QStringList{"白", "张"};
    // Written with no spaces around the operator, so the comparison must be recognised without
    // spacing.
    QTest::newRow("before a name") << "SELECT USE_NAME" + from + " WHERE USE_NAME<'白' ORDER BY 1"
                                   << QStringList{"abc", "阿"};
    // Inequality stays an exact comparison, so only the row that is exactly 白 drops out.
    QTest::newRow("not equal") << "SELECT USE_NAME" + from + " WHERE USE_NAME <> '白' ORDER BY 1"
                               << QStringList{"abc", "阿", "张"};
    // The dates are ISO texts, which compare the same under either order; <= keeps the equal date,
    // so companies 2 and 10 remain, listed in number order.
    QTest::newRow("dates compare as before")
        << "SELECT ORDER_ID FROM SYS_COMPANY_TABLE WHERE EDIT_DATE <= '2026-06-30' ORDER BY 1"
        << QStringList{"2", "10"};
    // The collation orders text only: numbers keep their order.
    QTest::newRow("numbers") << "SELECT ORDER_ID FROM SYS_COMPANY_TABLE ORDER BY ORDER_ID"
                             << QStringList{"2", "9", "10"};
}

// Seeds both tables with a single Execute call holding two statements, then walks the TQuery
// result with First, Eof and Next and joins each row's fields with '|' to match the data rows.
void TestDatabase::gbkOrder() {
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    TestEnv env;
    auto db = env.OpenDatabase();
    db->Execute(
        QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, NOTE) VALUES ('U1', '张', '乙'), "
                       "('U2', '阿', '乙'), ('U3', '白', '甲'), ('U4', 'abc', '甲');"
                       "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, EDIT_DATE) VALUES "
                       "('001', 'G001', 10, '2026-01-05'), ('002', 'G001', 2, '2026-06-30'), "
                       "('003', 'G001', 9, '2026-12-12')"));
    TQuery q;
    q.Database = db.get();
    q.SQL = QStringList{sql};
    q.Open();
    QStringList got;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList fields;
        for (int i = 0; i < q.FieldCount(); ++i)
            fields << q.Fields(i)->AsString();
        got << fields.join(QLatin1Char('|'));
    }
    QCOMPARE(got, rows);
}

// GBK stores an ASCII character in one byte and a Chinese character or full-width punctuation mark
// in two, e.g. "EXCEL资料" is 5 + 2 × 2 = 9.
void TestDatabase::gbkByteLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("ascii") << "ABC 12" << 6;
    QTest::newRow("chinese") << "人事管理" << 8;
    QTest::newRow("mixed") << "EXCEL资料" << 9;
    QTest::newRow("full-width punctuation") << "，：" << 4;
}

// The count from a QString, the count from UTF-8 bytes and the size of the actual encoding must
// all agree.
void TestDatabase::gbkByteLength() {
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(Gbk::ByteLength(text), bytes);
    const QByteArray u = text.toUtf8();
    // In UTF-8 "人事管理" takes 12 bytes against an expected 8, so ByteLengthUtf8 must count each
    // character by its GBK width and not return the input size.
    QCOMPARE(Gbk::ByteLengthUtf8(u.constData(), int(u.size())), bytes);
    QCOMPARE(int(Gbk::Encode(text).size()), bytes);
}

// The cut keeps the longest prefix that fits in the given bytes without splitting a two-byte
// character: "张三丰" at 5 bytes keeps 4, "A张B" at 2 keeps only A because 张 would need bytes 2 and 3,
// and twelve Chinese characters at 20 bytes keep ten.
void TestDatabase::gbkCut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("cut");
    QTest::newRow("fits") << "张三" << 4 << "张三";
    QTest::newRow("never half a character") << "张三丰" << 5 << "张三";
    QTest::newRow("mixed") << "A张B" << 2 << "A";
    QTest::newRow("ten Chinese characters in 20 bytes")
        << QString(12, QChar(0x4EBA)) << 20 << QString(10, QChar(0x4EBA));
    QTest::newRow("zero") << "abc" << 0 << "";
}

void TestDatabase::gbkCut() {
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(QString, cut);
    QCOMPARE(Gbk::CutToBytes(text, bytes), cut);
}

// A guard made while another is active covers only its own statements: the first inner guard
// leaves without Commit and discards B, the second commits C into the still-open outer
// transaction, and only the outer Commit makes A and C last.
void TestDatabase::nestedGuardRollsBackOnlyItsPart() {
    TestEnv env;
    auto db = env.OpenDatabase();
    {
        TTransaction outer(*db);
        db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('A', 'outer')"));
        {
            TTransaction inner(*db);
            db->Execute(
                QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('B', 'inner')"));
            // leaves without Commit: only B goes
        }
        {
            TTransaction inner(*db);
            db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('C', 'kept')"));
            inner.Commit();
        }
        // Committing an inner guard does not end the transaction; it stays open until the
        // outermost guard commits.
        QVERIFY(db->InTransaction());
        outer.Commit();
    }
    QVERIFY(!db->InTransaction());
    QCOMPARE(column(*db, QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE ORDER BY USE_ID")),
             (QStringList{"A", "C"}));
}

// The second insert reuses key A, so Execute throws EDBEngineError before Commit. Unwinding
// destroys the guard, which rolls back the first insert too, leaving no rows and no open
// transaction. QFAIL is reached only if the duplicate is accepted.
void TestDatabase::guardWithoutCommitRollsBack() {
    TestEnv env;
    auto db = env.OpenDatabase();
    try {
        TTransaction t(*db);
        db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('A', 'a')"));
        db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('A', 'dup')"));
        t.Commit();
        QFAIL("duplicate key accepted");
    } catch (const EDBEngineError&) {
    }
    QVERIFY(!db->InTransaction());
    QCOMPARE(column(*db, QStringLiteral("SELECT count(*) FROM SYS_USER_TABLE")), QStringList{"0"});
}

// EXTRACT(MONTH FROM …) and SUBSTRING(… FROM 1 FOR 1), in mixed case and with extra spaces, are
// not SQLite syntax as written, so the update succeeding shows Execute rewrites them first. Its
// result is the number of changed rows: only U1's date falls in December, giving 1.
void TestDatabase::executeTranslatesDialect() {
    TestEnv env;
    auto db = env.OpenDatabase();
    db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, CREATE_DATE) VALUES "
                               "('U1', 'a', '1990-12-31'), ('U2', 'b', '1985-06-15')"));
    QCOMPARE(db->Execute(
                 QStringLiteral("UPDATE SYS_USER_TABLE SET NOTE = 'x' WHERE EXTRACT(MONTH FROM CREATE_DATE) "
                                "=12 AND SubString(USE_ID FROM 1  FOR  1) = 'U'")),
             1);
    QCOMPARE(column(*db, QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE NOTE = 'x'")),
             QStringList{"U1"});
}

// EngineCode runs the lambda and returns the codes of the engine error it throws; the first insert
// expects an empty list, meaning nothing was thrown.
void TestDatabase::keysRaiseEngineErrors() {
    TestEnv env;
    auto db = env.OpenDatabase();
    QCOMPARE(EngineCode([&] {
                 db->Execute(
                     QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('张三丰', 'a')"));
             }),
             QList<int>{});
    QCOMPARE(EngineCode([&] {
                 db->Execute(
                     QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('张三丰', 'c')"));
             }),
             kKeyViolationCode);
    // USE_ID U2 is new here, so the violation can only come from USE_NAME 'a', already used by the
    // first row.
    QCOMPARE(EngineCode([&] {
                 db->Execute(
                     QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('U2', 'a')"));
             }),
             kKeyViolationCode); // the unique user name
    // A text key never holds NULL: the statement fails with SQLite's own code.
    QCOMPARE(EngineCode(
                 [&] { db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_NAME) VALUES ('b')")); }),
             (QList<int>{0, 0, 0, SQLITE_CONSTRAINT_NOTNULL}));
    // Only the first insert stored a row; each failed statement left nothing behind.
    QCOMPARE(column(*db, QStringLiteral("SELECT count(*) FROM SYS_USER_TABLE")), QStringList{"1"});
    // Any other failure keeps SQLite's code as native error.
    const QList<int> syntax = EngineCode([&] { db->Execute(QStringLiteral("SELEC 1")); });
    // The list has four entries, the first three zero for this kind of failure and SQLite's own
    // code last.
    QCOMPARE(syntax.size(), 4);
    QCOMPARE(syntax.mid(0, 3), (QList<int>{0, 0, 0}));
    QCOMPARE(syntax[3], int(SQLITE_ERROR));
}

// Open must throw with kOpenFailedCode and leave the database unconnected in three cases: no
// alias, an alias whose folder holds no database file, and a file whose bytes are no database.
void TestDatabase::openFailures() {
    const QList<int> openFailed = kOpenFailedCode;
    {
        TestEnv env(false); // no alias registered
        TDatabase db;
        db.AliasName = kProgramAliasName;
        db.DatabaseName = kProgramDatabaseName;
        QCOMPARE(EngineCode([&] { db.Open(); }), openFailed);
        QVERIFY(!db.Connected());
    }
    {
        TestEnv env(false); // alias registered, file missing: never created by opening
        QVERIFY(AliasRegistry::Register(kProgramAliasName, env.DatabaseFolder()));
        TDatabase db;
        db.AliasName = kProgramAliasName;
        db.DatabaseName = kProgramDatabaseName;
        QCOMPARE(EngineCode([&] { db.Open(); }), openFailed);
        // Opening must not create the missing file; otherwise the failed open would leave an empty
        // database behind for the next attempt to find.
        QVERIFY(!QFile::exists(TDatabase::FileNameIn(env.DatabaseFolder(), kProgramDatabaseName)));
    }
    {
        TestEnv env(false); // a file that is no database
        // The folder has to exist before the non-database file can be written into it.
        QVERIFY(QDir().mkpath(env.DatabaseFolder()));
        QVERIFY(AliasRegistry::Register(kProgramAliasName, env.DatabaseFolder()));
        QFile f(TDatabase::FileNameIn(env.DatabaseFolder(), kProgramDatabaseName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        TDatabase db;
        db.AliasName = kProgramAliasName;
        db.DatabaseName = kProgramDatabaseName;
        QCOMPARE(EngineCode([&] { db.Open(); }), openFailed);
        QVERIFY(!db.Connected());
    }
}

// QTEST_GUILESS_MAIN creates a QCoreApplication without a GUI and runs every private slot as a
// test function.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"

// Template storage: the stream of a template by its id, in a file of the
// template folder or in a row of a stream table; ids bound in SQL and taken
// as file names only when bare.

#include "report/TemplateStorage.h"

#include "DbTestUtil.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Each test runs on a new TestEnv and a database opened in it, made in init and dropped in
// cleanup, so the rows and files one test writes never reach the next.
class TestTemplateStorage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void bareIds_data();
    void bareIds();
    void roundTrip_data();
    void roundTrip();
    void missing_data();
    void missing();
    void hostileIdsTouchNothing_data();
    void hostileIdsTouchNothing();
    void countsPerKey();

private:
    // Sets only one place: the environment's database folder, or kPrintDataTable with an empty
    // folder; the tests then find the data as files in that folder or as rows of
    // SYS_PRINT_DATA_TABLE.
    TTemplateStore store(bool inFolder) const {
        return inFolder ? TTemplateStore{m_env->DatabaseFolder(), {}} : TTemplateStore{{}, kPrintDataTable};
    }
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<TDatabase> m_db;
};

void TestTemplateStorage::init() {
    m_env = std::make_unique<TestEnv>();
    m_db = m_env->OpenDatabase();
}

// The database is released before the environment it was opened in, so the connection is gone when
// the environment goes.
void TestTemplateStorage::cleanup() {
    m_db.reset();
    m_env.reset();
}

// Only ids of ASCII letters and digits count as bare: the empty id, dot names, either slash, a
// blank, a quote and full-width digits all fail.
void TestTemplateStorage::bareIds_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("bare");
    QTest::newRow("shipped") << "200700000007" << true;
    QTest::newRow("made") << "BX261212221530" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dots") << ".." << false;
    QTest::newRow("parent") << "../x" << false;
    QTest::newRow("path") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("blank") << "BX 1" << false;
    QTest::newRow("quote") << "x'y" << false;
    QTest::newRow("wide digit") << "１２" << false;
}

// TemplateFilePath must give an empty path for exactly the ids that are not bare, so no file name
// is ever built from "..", "a/b" or the like.
void TestTemplateStorage::bareIds() {
    QFETCH(QString, id);
    QFETCH(bool, bare);
    QCOMPARE(IsBareTemplateId(id), bare);
    QCOMPARE(TemplateFilePath(QStringLiteral("/data"), id).isEmpty(), !bare);
}

void TestTemplateStorage::roundTrip_data() {
    QTest::addColumn<bool>("inFolder");
    QTest::newRow("folder") << true;
    QTest::newRow("table") << false;
}

void TestTemplateStorage::roundTrip() {
    QFETCH(bool, inFolder);
    const TTemplateStore s = store(inFolder);
    const QString id = QStringLiteral("BX261212000001");
    const QString other = QStringLiteral("BX261212000002");
    QString message;
    QVERIFY(WriteTemplateData(s, id, QByteArray("first"), message));
    QVERIFY(WriteTemplateData(s, other, QByteArray("other"), message));
    QVERIFY(WriteTemplateData(s, id, QByteArray("second"), message)); // replaces, never adds
    QByteArray bytes;
    QVERIFY(ReadTemplateData(s, id, bytes, message));
    QCOMPARE(bytes, QByteArray("second"));
    // Three writes of two ids must leave two rows, or two BX files, so the rewrite replaced the
    // first id's data.
    if (!inFolder)
        QCOMPARE(Scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_DATA_TABLE")),
                 QStringLiteral("2"));
    else
        QCOMPARE(QDir(s.Folder).entryList({QStringLiteral("BX*")}, QDir::Files).size(),
                 2); // no temporary left

    // Deleting one id leaves the other readable with its own bytes.
    QVERIFY(DeleteTemplateData(s, id, message));
    QVERIFY(!ReadTemplateData(s, id, bytes, message));
    QVERIFY(ReadTemplateData(s, other, bytes, message));
    QCOMPARE(bytes, QByteArray("other"));
    // Deleting what is gone already is no failure.
    QVERIFY(DeleteTemplateData(s, id, message));
}

void TestTemplateStorage::missing_data() {
    QTest::addColumn<bool>("inFolder");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected"); // "%1": the template folder
    QTest::newRow("file") << true << "BX1"
                          << "报表模版文件:%1/BX1\r\n没有找到报表模版文件";
    QTest::newRow("id not bare") << true << "../BX1"
                                 << "报表模版文件:%1/../BX1\r\n没有找到报表模版文件";
    QTest::newRow("row") << false << "BX1"
                         << "数据库里没有找到报表模版文件";
}

void TestTemplateStorage::missing() {
    QFETCH(bool, inFolder);
    QFETCH(QString, id);
    QFETCH(QString, expected);
    // A file of that name one folder up must not be found through "..".
    QFile up(QDir(m_env->DatabaseFolder()).filePath(QStringLiteral("../BX1")));
    // The file written one folder above the template folder is what a joined "../BX1" would reach;
    // the "id not bare" row must still fail to read.
    QVERIFY(up.open(QIODevice::WriteOnly));
    up.write("x");
    up.close();
    // The output starts as "stale", so the check below shows a failed read empties it.
    QByteArray bytes("stale");
    QString message;
    QVERIFY(!ReadTemplateData(store(inFolder), id, bytes, message));
    QCOMPARE(message, expected.replace(QStringLiteral("%1"), m_env->DatabaseFolder()));
    QVERIFY(bytes.isEmpty());
}

// Both ids carry SQL quoting: spliced into a statement, the first would match every row and the
// second would delete them.
void TestTemplateStorage::hostileIdsTouchNothing_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("quote") << "x' OR '1'='1";
    QTest::newRow("comment") << "x'; DELETE FROM SYS_PRINT_DATA_TABLE; --";
}

// One real row "BX1" is stored first; the hostile id reads nothing, deletes nothing while
// reporting success, and is refused on write. The count of 1 and the unchanged "kept" show no
// statement reached other rows.
void TestTemplateStorage::hostileIdsTouchNothing() {
    QFETCH(QString, id);
    const TTemplateStore s = store(false);
    QString message;
    QVERIFY(WriteTemplateData(s, QStringLiteral("BX1"), QByteArray("kept"), message));
    QByteArray bytes;
    QVERIFY(!ReadTemplateData(s, id, bytes, message));
    QVERIFY(DeleteTemplateData(s, id, message));
    QVERIFY(!WriteTemplateData(s, id, QByteArray("new"), message));
    QCOMPARE(message, QStringLiteral("报表模板保存过程发生错误"));
    QCOMPARE(Scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_DATA_TABLE")), QStringLiteral("1"));
    QVERIFY(ReadTemplateData(s, QStringLiteral("BX1"), bytes, message));
    QCOMPARE(bytes, QByteArray("kept"));
}

// Two name rows under 'K', one under 'L', all of type 'M'. Counting goes by PRINT_INDEX: 'K' gives
// 2, the quoted key 0 rather than 3, and 'M', a PRINT_TYPE value, 0.
void TestTemplateStorage::countsPerKey() {
    m_db->Execute(
        QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE) "
                       "VALUES ('K', '1', 'a', 'M'), ('K', '2', 'b', 'M'), ('L', '3', 'c', 'M')"));
    QCOMPARE(CountTemplates(QStringLiteral("K")), 2);
    QCOMPARE(CountTemplates(QStringLiteral("K' OR 'a'='a")), 0);
    QCOMPARE(CountTemplates(QStringLiteral("M")), 0);
}

QTEST_MAIN(TestTemplateStorage)
#include "tst_templatestorage.moc"

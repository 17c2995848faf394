#include "TestEnv.h"
#include "platform/Exceptions.h"
#include "platform/db/AliasRegistry.h"
#include "platform/db/Installer.h"
#include "platform/db/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {

QList<QStringList> rows(TDatabase& db, const QString& sql) {
    QList<QStringList> out;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db.Handle(), text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return {{QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db.Handle()))}};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList r;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
        out << r;
    }
    sqlite3_finalize(stmt);
    return out;
}

QByteArray digest(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestInstaller : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void schemaIsWellFormed();
    void installsIntoEmptyFolder();
    void refusesExistingDatabase();
    void failedBuildLeavesNothing();
};

void TestInstaller::schemaIsWellFormed() {
    const TSchema& s = TSchema::Program();
    QVERIFY(!s.Tables().isEmpty());
    QVERIFY(!s.Table(QStringLiteral("SYS_BACK_TABLE")));
    const TColumnDef* pw = s.Column(QStringLiteral("SYS_USER_TABLE"), QStringLiteral("USE_PASSWORD"));
    QVERIFY(pw);
    QVERIFY(pw->Size >= 128); // room for a libsodium password hash
    // Faults in a schema text are reported with their line.
    for (const char* bad : {"table T\n  A text\n", "table T\n  A nokind\n", "  A text 3\n",
                            "table T\n  A text 3\n  key B\n", "table T\n  A integer\nrows T: A\n  1 | 2\n"}) {
        try {
            TSchema::Parse(QString::fromLatin1(bad));
            QFAIL(bad);
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.Message().contains(QLatin1String("line")), qPrintable(e.Message()));
        }
    }
}

void TestInstaller::installsIntoEmptyFolder() {
    TestEnv env(false);
    QVERIFY(!AliasRegistry::Exists(kProgramAliasName));
    const TInstallOutcome out = InstallDatabase(env.DatabaseFolder());
    QVERIFY2(out.Ok, qPrintable(out.Message));
    QCOMPARE(AliasRegistry::Path(kProgramAliasName), env.DatabaseFolder());
    QVERIFY(QFileInfo(QDir(env.InstallFolder()).filePath(QStringLiteral("DataFile"))).isDir());
    QVERIFY(QFileInfo(out.DatabaseFile).isFile());
    QCOMPARE(QDir(env.DatabaseFolder()).entryList(QDir::Files),
             QStringList{QFileInfo(out.DatabaseFile).fileName()});

    auto db = env.OpenDatabase();
    // Every table of the schema, with its columns in order.
    for (const TTableDef& t : TSchema::Program().Tables()) {
        const auto info = rows(*db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.Name));
        QStringList names;
        for (const QStringList& r : info)
            names << r.value(1);
        QStringList expected;
        for (const TColumnDef& c : t.Columns)
            expected << c.Name;
        QCOMPARE(names, expected);
    }
    QCOMPARE(rows(*db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"))
                 .value(0)
                 .value(0),
             QString::number(TSchema::Program().Tables().size()));
    QCOMPARE(rows(*db, QStringLiteral("PRAGMA journal_mode")).value(0).value(0), QStringLiteral("delete"));

    // The rows the database ships with.
    QCOMPARE(rows(*db, QStringLiteral("SELECT COMPOSE_ID, COMPOSE_NAME FROM SYS_COMPOSE_TABLE ORDER BY 1")),
             (QList<QStringList>{{"1", "人事管理"}, {"2", "系统管理"}}));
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
    // The integrity check runs clean with the collation registered.
    QCOMPARE(rows(*db, QStringLiteral("PRAGMA integrity_check")).value(0).value(0), QStringLiteral("ok"));
}

void TestInstaller::refusesExistingDatabase() {
    TestEnv env; // installed once
    const QString file = TDatabase::FileNameIn(env.DatabaseFolder(), kProgramDatabaseName);
    {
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
    QVERIFY(out.Message.contains(QLatin1String("UNIQUE")));
    QCOMPARE(QDir(env.DatabaseFolder()).entryList(QDir::Files), QStringList{});
    QVERIFY(!AliasRegistry::Exists(kProgramAliasName));
}

QTEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"

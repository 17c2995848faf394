// The table repair as the administrator runs it: the safety copy first (a
// snapshot of the live database and the folder's other files), then every
// table rebuilt in a transaction of its own; a table that cannot be rebuilt
// is listed and stays as it was, and the others are still rebuilt. Nothing is
// repaired without the safety copy.

#include "DbTestUtil.h"
#include "Fun/ErrorMsgFormUnit.h"
#include "Fun/Shared.h"
#include "WindowTestUtil.h"
#include "app/DataRebuildFormUnit.h"
#include "platform/db/SqlText.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

struct Fixture : WindowFixture {
    QTemporaryDir chosen;
    Fixture() {
        Shared().SetDatabaseFolder(env.DatabaseFolder());
        for (int i = 1; i <= 3; ++i)
            db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, "
                                       "EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('001', %1, %2, %3)")
                            .arg(QuotedStr(QStringLiteral("E%1").arg(i)),
                                 QuotedStr(QStringLiteral("%1").arg(i)),
                                 QuotedStr(QStringLiteral("员工%1").arg(i))));
        // A photo and a template file lie beside the database.
        writeFile(QDir(env.DatabaseFolder()).filePath(QStringLiteral("E1")), "photo");
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Every table with its root page: a rebuilt table lies on a new one.
    QMap<QString, QString> rootPages() {
        QMap<QString, QString> pages;
        for (const QString& row :
             Scalar(*db,
                    QStringLiteral("SELECT group_concat(name || '=' || rootpage, ';') FROM sqlite_master "
                                   "WHERE type = 'table'"))
                 .split(QLatin1Char(';')))
            pages.insert(row.section(QLatin1Char('='), 0, 0), row.section(QLatin1Char('='), 1));
        return pages;
    }
    QString contents() {
        return Scalar(*db, QStringLiteral("SELECT group_concat(EMPLOYEE_RECORD_ID || EMPLOYEE_NAME) FROM "
                                          "QZ_EMPLOYEE_TABLE")) +
               QLatin1Char('|') +
               Scalar(*db,
                      QStringLiteral("SELECT group_concat(name || ':' || sql, ';') FROM (SELECT name, sql "
                                     "FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER "
                                     "BY name)"));
    }
};

// The rows of the employee table in another database file.
QString rowsIn(const QString& file) {
    sqlite3* h = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(
                h, "SELECT group_concat(EMPLOYEE_RECORD_ID || EMPLOYEE_NAME) FROM QZ_EMPLOYEE_TABLE", -1, &st,
                nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

} // namespace

class TestDataRebuild : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void repairs_data();
    void repairs();
};

void TestDataRebuild::repairs_data() {
    QTest::addColumn<QString>("folder"); // "chosen", "cancel", or "unwritable"
    QTest::addColumn<bool>("badRow");    // a row forced past its table's check
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("errorLines");
    const QString ask = QStringLiteral("info: 修复前需要备份一下数据库文件,请选择保存备份文件的位置");
    const QString copied = QStringLiteral("info: 数据库文件成功备份到：");
    const QString hyphens = QString(51, QLatin1Char('-'));
    QTest::newRow("healthy database")
        << "chosen" << false << QStringList{ask, copied, QStringLiteral("info: 数据库文件修复完成")}
        << QStringList();
    QTest::newRow("a row too long for its column")
        << "chosen" << true << QStringList{ask, copied}
        << QStringList{QStringLiteral("T 数据文件修复失败！"), hyphens};
    QTest::newRow("folder choice cancelled") << "cancel" << true << QStringList{ask} << QStringList();
    QTest::newRow("safety copy fails")
        << "unwritable" << false << QStringList{ask, QStringLiteral("info: 数据库文件备份失败")}
        << QStringList();
}

void TestDataRebuild::repairs() {
    QFETCH(QString, folder);
    QFETCH(bool, badRow);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, errorLines);
    Fixture fx;
    if (badRow)
        fx.db->Execute(QStringLiteral("CREATE TABLE T (A TEXT PRIMARY KEY, B TEXT CHECK (length(B) <= 3));"
                                      "INSERT INTO T VALUES ('1', 'abc');"
                                      "PRAGMA ignore_check_constraints = ON;"
                                      "INSERT INTO T VALUES ('2', 'too long');"
                                      "PRAGMA ignore_check_constraints = OFF"));
    const QMap<QString, QString> pagesBefore = fx.rootPages();
    const QString before = fx.contents();
    const QString blocker = fx.chosen.filePath(QStringLiteral("a-file"));
    Fixture::writeFile(blocker, "x");
    if (folder == QLatin1String("chosen"))
        fx.ui.Directories << fx.chosen.path() + QLatin1Char('/');
    else if (folder == QLatin1String("unwritable"))
        fx.ui.Directories << blocker + QLatin1Char('/'); // a file cannot hold the copy
    QStringList listed;
    fx.ui.ModalSteps << [&](QDialog& d) {
        auto* errors = dynamic_cast<TErrorMsgForm*>(&d);
        QVERIFY(errors);
        listed = errors->Lines();
        d.close();
    };

    TDataRebuildForm form;
    form.Button_okClick();

    QStringList shown = fx.ui.Texts();
    // The copy's message names its folder.
    QString copy;
    for (QString& text : shown)
        if (text.startsWith(QStringLiteral("info: 数据库文件成功备份到："))) {
            copy = text.mid(QStringLiteral("info: 数据库文件成功备份到：").size());
            text = QStringLiteral("info: 数据库文件成功备份到：");
        }
    QCOMPARE(shown, messages);
    QCOMPARE(listed, errorLines);
    QCOMPARE(fx.contents(), before);
    // Only the forced row stands out to the integrity check.
    QCOMPARE(Scalar(*fx.db, QStringLiteral("PRAGMA integrity_check")),
             badRow ? QStringLiteral("CHECK constraint failed in T") : QStringLiteral("ok"));
    const QMap<QString, QString> pagesAfter = fx.rootPages();
    QCOMPARE(pagesAfter.keys(), pagesBefore.keys());
    const bool repaired = !copy.isEmpty();
    for (auto it = pagesBefore.begin(); it != pagesBefore.end(); ++it) {
        // Every table but the one that cannot be copied lies on new pages
        // after a repair; nothing moves without one.
        const bool rebuilt = repaired && it.key() != QLatin1String("T");
        QVERIFY2((pagesAfter.value(it.key()) != it.value()) == rebuilt, qPrintable(it.key()));
    }
    if (badRow)
        QCOMPARE(Scalar(*fx.db, QStringLiteral("SELECT group_concat(B) FROM T")),
                 QStringLiteral("abc,too long"));

    if (repaired) {
        QVERIFY(QFileInfo(copy).fileName().startsWith(QStringLiteral("人事管理系统数据修复前")));
        QVERIFY(copy.endsWith(QStringLiteral("备份文件")));
        QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(fx.chosen.path()).absoluteFilePath());
        const QString dbCopy = QDir(copy).filePath(QFileInfo(fx.db->FileName()).fileName());
        QCOMPARE(rowsIn(dbCopy), QStringLiteral("E1员工1,E2员工2,E3员工3"));
        QFile photo(QDir(copy).filePath(QStringLiteral("E1")));
        QVERIFY(photo.open(QIODevice::ReadOnly));
        QCOMPARE(photo.readAll(), QByteArray("photo"));
        QVERIFY(!QFileInfo::exists(dbCopy + QStringLiteral("-journal")));
    } else {
        // Nothing was made in the chosen folder either.
        QCOMPARE(QDir(fx.chosen.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("a-file")});
    }
}

QTEST_MAIN(TestDataRebuild)
#include "tst_datarebuild.moc"

/*
 * Checks the shell data helpers against a test database: a subtree SQL condition over company ids,
 * yes/no options kept in SYS_ID_TABLE, department paths built by following PRIOR_ID links, program
 * titles and their renaming, the server date and time held in shared state, and picture loading.
 * Fixture opens the database through TestEnv and seeds SYS_COMPANY_TABLE with a small tree, an
 * orphan and a two-row cycle. It also captures shown messages in a ScriptedUi. Its ids helper runs
 * a condition against that table, so a generated condition is judged by the rows it selects. Each
 * test that needs data builds its own Fixture, so every data row starts from the same table
 * contents.
 */
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "platform/db/Query.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Fixture {
    TestEnv env;
    // Members are built in declaration order, so env exists before db is opened from it.
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    // Collects the messages the code under test shows; options() reads them back through
    // fx.ui.Texts().
    ScriptedUi ui;
    Fixture() {
        // G001 is the company; 001 and 002 are first-level departments.
        db->Execute(QStringLiteral(
            "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES "
            "('G001', 'G002', '青竹公司'), ('001', 'G001', '总部'), ('001001', '001', '人事部'), "
            "('001001001', '001001', '招聘组'), ('001001001001', '001001001', '校园招聘'), "
            "('001002', '001', '财务部'), ('002', 'G001', '分厂'), ('0021', '002', '车间'), "
            "('009001', '009', '孤儿'), ('777', '778', '甲'), ('778', '777', '乙')"));
    }
    QStringList ids(const QString& condition) const {
        TQuery q;
        q.Database = db.get();
        // The condition follows " WHERE" with no space of its own, since generated conditions
        // begin with one. The alias X lets a condition built with prefix "X" refer to this table,
        // and ORDER BY makes the result comparable as a list.
        q.SQL = QStringList{QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE X") +
                            (condition.isEmpty() ? QString() : QStringLiteral(" WHERE") + condition) +
                            QStringLiteral(" ORDER BY COMPANY_ID")};
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0)->AsString();
        return out;
    }
};

} // namespace

class TestShellData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void subtreeCondition();
    void options();
    void deptPaths_data();
    void deptPaths();
    void programTitles();
    void todayAndNow();
    void pictureFile();
};

void TestShellData::subtreeCondition() {
    // The comparison is exact, spacing included. Level 2 gives a 6-character prefix, at 3
    // characters per level, and a table prefix changes the spacing around FROM and FOR.
    QCOMPARE(BuildDeptSubtreeCondition(QStringLiteral("001001"), 2),
             QStringLiteral(" SUBSTRING(COMPANY_ID FROM 1  FOR  6) = '001001'"));
    QCOMPARE(BuildDeptSubtreeCondition(QStringLiteral("001001"), 2, QStringLiteral("B")),
             QStringLiteral(" SUBSTRING(B.COMPANY_ID FROM  1  FOR  6) = '001001'"));
    // Level 0 yields no condition at all.
    QCOMPARE(BuildDeptSubtreeCondition(QStringLiteral("anything"), 0), QString());
    Fixture fx;
    // Selects 001001 and every id beneath it, but not its sibling 001002.
    QCOMPARE(fx.ids(BuildDeptSubtreeCondition(QStringLiteral("001001"), 2)),
             (QStringList{"001001", "001001001", "001001001001"}));
    // 0021 matches because only the first 3 characters are compared, although its id is not built
    // of 3-character steps.
    QCOMPARE(fx.ids(BuildDeptSubtreeCondition(QStringLiteral("002"), 1, QStringLiteral("X"))),
             (QStringList{"002", "0021"}));
    // An id holding a quote and an OR clause selects no rows, so it does not widen the match to
    // the whole table.
    QCOMPARE(fx.ids(BuildDeptSubtreeCondition(QStringLiteral("x' OR 1=1 --"), 1)), QStringList{});
}

void TestShellData::options() {
    Fixture fx;
    QVERIFY(!GetYesNoOption(kOptionBirthdayReminder)); // no row reads "否"
    SaveYesNoOption(kOptionBirthdayReminder, QStringLiteral("是"));
    QVERIFY(GetYesNoOption(kOptionBirthdayReminder));
    SaveYesNoOption(kOptionBirthdayReminder, QStringLiteral("否"));
    QVERIFY(!GetYesNoOption(kOptionBirthdayReminder));
    // Only an exact stored "是" reads as yes: a trailing space or "Y" reads as no.
    fx.db->Execute(QStringLiteral("INSERT INTO SYS_ID_TABLE VALUES ('整页打印', '是 '), ('员工编号', 'Y')"));
    QVERIFY(!GetYesNoOption(kOptionFullPagePrint));
    QVERIFY(!GetYesNoOption(kOptionEmployeeNumber));
    QCOMPARE(fx.ids(QString()).size(), 11); // untouched
    TQuery q;
    q.Database = fx.db.get();
    q.SQL = QStringList{QStringLiteral("SELECT count(*) FROM SYS_ID_TABLE WHERE NAME_ID = '员工生日提醒'")};
    q.Open();
    QCOMPARE(q.Fields(0)->AsInteger(), 1); // saved twice: inserted, then updated
    // A failed write is reported with the program's message.
    fx.db->Execute(QStringLiteral("CREATE TEMP TRIGGER REFUSE_OPTION BEFORE INSERT ON SYS_ID_TABLE "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // This option has no row yet, so saving it needs an insert, which the trigger aborts.
    SaveYesNoOption(kOptionNoAutoBackup, QStringLiteral("是"));
    // The failure surfaces as a single info message, not as an exception.
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 参数保存过程发生错误"});
    // Nothing was stored, so the option still reads as no.
    QVERIFY(!GetYesNoOption(kOptionNoAutoBackup));
}

// Names in a path run from the first level below G001 down to the id. A walk that reaches G001
// gives no leading space. A walk that stops elsewhere gives a leading space: a missing parent, the
// 777/778 cycle meeting an id again, or the company itself, whose parent G002 does not exist. The
// compact form drops every space.
void TestShellData::deptPaths_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("compact");
    QTest::newRow("level 1") << "001"
                             << "总部"
                             << "总部";
    QTest::newRow("level 2") << "001001"
                             << "总部 人事部"
                             << "总部人事部";
    QTest::newRow("level 3") << "001001001"
                             << "总部 人事部 招聘组"
                             << "总部人事部招聘组";
    QTest::newRow("level 4") << "001001001001"
                             << "总部 人事部 招聘组 校园招聘"
                             << "总部人事部招聘组校园招聘";
    QTest::newRow("unknown id") << "999"
                                << ""
                                << "";
    QTest::newRow("missing parent") << "009001"
                                    << " 孤儿"
                                    << "孤儿";
    QTest::newRow("a cycle ends") << "777"
                                  << " 乙 甲"
                                  << "乙甲";
    QTest::newRow("the company itself") << "G001"
                                        << " 青竹公司"
                                        << "青竹公司";
}

void TestShellData::deptPaths() {
    QFETCH(QString, id);
    QFETCH(QString, path);
    QFETCH(QString, compact);
    // A fresh Fixture per row gives each lookup the same table.
    Fixture fx;
    QCOMPARE(GetDeptPath(id), path);
    QCOMPARE(GetDeptPathCompact(id), compact);
}

void TestShellData::programTitles() {
    Fixture fx;
    // The fixture inserts no program rows; these titles are already in the database TestEnv opens.
    QCOMPARE(GetProgramTitle(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("资料管理")),
             QStringLiteral("员工考勤"));
    QCOMPARE(GetProgramTitle(QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("资料管理")),
             QStringLiteral("员工结构分析图表")); // no suffix: whole name
    // An unknown program gives an empty string.
    QCOMPARE(GetProgramTitle(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("资料管理")),
             QString());
    // A title with an apostrophe is written and read back unchanged.
    QVERIFY(RenameProgramTitle(QStringLiteral("O'Neil考勤"), QStringLiteral("1"), QStringLiteral("3"),
                               QStringLiteral("资料管理")));
    QCOMPARE(GetProgramTitle(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("资料管理")),
             QStringLiteral("O'Neil考勤"));
    // Renaming a program that does not exist returns false.
    QVERIFY(!RenameProgramTitle(QStringLiteral("新"), QStringLiteral("1"), QStringLiteral("9"),
                                QStringLiteral("资料管理")));
    // A title that cannot be written is reported, the old one stays.
    fx.db->Execute(QStringLiteral("CREATE TEMP TRIGGER REFUSE_TITLE BEFORE UPDATE ON SYS_PROGRAM_TABLE "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QVERIFY(!RenameProgramTitle(QStringLiteral("奖惩"), QStringLiteral("1"), QStringLiteral("4"),
                                QStringLiteral("资料管理")));
    QCOMPARE(GetProgramTitle(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("资料管理")),
             QStringLiteral("员工奖罚"));
    // The first argument is converted to a number, so text that is not one raises EConvertError.
    QVERIFY_THROWS_EXCEPTION(EConvertError,
                             GetProgramTitle(QStringLiteral("1 OR 1=1"), QStringLiteral("3"), QString()));
}

void TestShellData::todayAndNow() {
    // Reset runs first, so the values checked are the ones RefreshServerDateTime writes.
    Shared().Reset();
    RefreshServerDateTime();
    QCOMPARE(Shared().TodayText, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The time text is two digits, a colon and two digits: 5 characters with ':' at index 2.
    QCOMPARE(Shared().NowTimeText.size(), 5);
    QCOMPARE(Shared().NowTimeText[2], QLatin1Char(':'));
}

void TestShellData::pictureFile() {
    // No database is needed; ScriptedUi alone records the messages.
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("E2612120001"));
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    // The file holds text, not image data, so loading fails and two info messages appear in this
    // order.
    ShowPictureFile(QStringLiteral("照片"), broken, QStringLiteral("x.JPG"));
    QCOMPARE(ui.Texts(), (QStringList{"info: 图形文件装载过程发生错误", "info: 图片文件打开错误"}));
    ui.Clear();
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString good = dir.filePath(QStringLiteral("E2612120002"));
    QVERIFY(image.save(good, "BMP"));
    // A valid 8x6 BMP loads with no message shown.
    ShowPictureFile(QStringLiteral("照片"), good, QStringLiteral(".BMP"));
    QVERIFY(ui.Shown.isEmpty());
}

// QTEST_MAIN supplies main(); the moc include below is needed because TestShellData declares
// Q_OBJECT in this .cpp.
QTEST_MAIN(TestShellData)
#include "tst_shelldata.moc"

#include "FirstCopy.h"
#include "Fun/DMUnit.h"
#include "Fun/Decimal.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "app/RestoreJournal.h"
#include "app/StartUp.h"
#include "platform/db/SqlText.h"

#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <sys/file.h>

namespace {

// Records which steps of the start-up ran.
struct Run {
    QStringList steps;
    bool logonOk = true;
    bool enrolOk = true;
    bool secondCopy = false;
    TStartUpParts parts() {
        TStartUpParts p;
        p.SplashMilliseconds = 0;
        p.CreateMainWindow = [this]() -> std::unique_ptr<QWidget> {
            steps << QStringLiteral("main window (today %1)").arg(Shared().TodayText.size());
            if (secondCopy)
                return nullptr;
            DM()->MainDatabase.Open(); // the main window connects the database
            return std::make_unique<QWidget>();
        };
        p.RunLogon = [this] {
            steps << QStringLiteral("logon");
            return logonOk;
        };
        p.RunEnrol = [this] {
            steps << QStringLiteral("setup");
            return enrolOk;
        };
        p.RunEventLoop = [this] {
            steps << QStringLiteral("event loop");
            return 0;
        };
        return p;
    }
};

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sequence_data();
    void sequence();
    void leftoverRestoreBeforeDatabase();
    void restoreRunningInAnotherCopy();
    void startsSideBySide();
    void standardButtonsSpeakChinese();
    void chineseLocaleLeavesStoredFormsAlone();
};

void TestStartUp::sequence_data() {
    QTest::addColumn<QString>("database"); // "none", "fresh", "administrator", "broken"
    QTest::addColumn<bool>("dialogOk");
    QTest::addColumn<bool>("secondCopy");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("outcome");
    QTest::newRow("no alias") << "none" << true << false << QStringList{}
                              << int(TStartUpOutcome::AliasMissing);
    QTest::newRow("fresh database: setup")
        << "fresh" << true << false << QStringList{"main window (today 10)", "setup", "event loop"}
        << int(TStartUpOutcome::EventLoop);
    QTest::newRow("an administrator: logon")
        << "administrator" << true << false << QStringList{"main window (today 10)", "logon", "event loop"}
        << int(TStartUpOutcome::EventLoop);
    QTest::newRow("logon cancelled") << "administrator" << false << false
                                     << QStringList{"main window (today 10)", "logon"}
                                     << int(TStartUpOutcome::Cancelled);
    QTest::newRow("setup cancelled") << "fresh" << false << false
                                     << QStringList{"main window (today 10)", "setup"}
                                     << int(TStartUpOutcome::Cancelled);
    QTest::newRow("second copy") << "fresh" << true << true << QStringList{"main window (today 10)"}
                                 << int(TStartUpOutcome::SecondCopy);
    QTest::newRow("user table missing") << "broken" << true << false << QStringList{"main window (today 10)"}
                                        << int(TStartUpOutcome::CountFailed);
}

void TestStartUp::sequence() {
    QFETCH(QString, database);
    QFETCH(bool, dialogOk);
    QFETCH(bool, secondCopy);
    QFETCH(QStringList, steps);
    QFETCH(int, outcome);
    TestEnv env(database != QLatin1String("none"));
    if (database == QLatin1String("administrator") || database == QLatin1String("broken")) {
        auto db = env.OpenDatabase();
        if (database == QLatin1String("broken"))
            db->Execute(QStringLiteral("DROP TABLE SYS_USER_TABLE"));
        else
            db->Execute(QStringLiteral(
                "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER) VALUES ('ADMIN', '管理员', '是')"));
    }
    ScriptedUi ui;
    Shared().Reset();
    Run run;
    run.logonOk = run.enrolOk = dialogOk;
    run.secondCopy = secondCopy;
    RunStartUp(run.parts());
    QCOMPARE(run.steps, steps);
    QCOMPARE(int(LastStartUpOutcome()), outcome);
    if (database == QLatin1String("none"))
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("info: ") + kMissingAliasAdvice});
    else if (database == QLatin1String("broken"))
        QVERIFY(ui.Texts().size() >= 1); // the error handler reported the failure
    else
        QVERIFY(ui.Shown.isEmpty());
    QCOMPARE(DM(), nullptr); // the data module is gone with the run
}

// What a restore left in the database folder is dealt with, and the user
// told, before the main window opens the database.
void TestStartUp::leftoverRestoreBeforeDatabase() {
    TestEnv env;
    const QDir folder(env.DatabaseFolder());
    QVERIFY(folder.mkpath(QStringLiteral(".restore-Ab12Cd")));
    QVERIFY(folder.mkpath(QStringLiteral(".restore-old-Ef34Gh")));
    QFile old(folder.filePath(QStringLiteral(".restore-old-Ef34Gh/T0001")));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old template") == 12);
    old.close();
    ScriptedUi ui;
    Shared().Reset();
    Run run;
    QStringList shownFirst;
    TStartUpParts parts = run.parts();
    const auto createMainWindow = parts.CreateMainWindow;
    parts.CreateMainWindow = [&]() -> std::unique_ptr<QWidget> {
        shownFirst = ui.Texts();
        return createMainWindow();
    };
    RunStartUp(parts);
    QCOMPARE(shownFirst,
             QStringList{QStringLiteral("info: 数据库目录里有以前的数据恢复留下的原来的文件\r\n"
                                        "原来的文件保存在：") +
                         QDir::toNativeSeparators(folder.filePath(QStringLiteral(".restore-old-Ef34Gh")))});
    QVERIFY(!folder.exists(QStringLiteral(".restore-Ab12Cd")));
    QVERIFY(QFileInfo::exists(old.fileName()));
}

// A copy started while another copy holds the database folder's restore lock
// (a restore running there, in a login session of its own that the
// single-instance check does not see) says so once and ends: no main window,
// nothing opens the database. Once the other copy lets go, the start goes on.
void TestStartUp::restoreRunningInAnotherCopy() {
    TestEnv env;
    ScriptedUi ui;
    Shared().Reset();
    {
        // as a copy running a restore holds it
        const FirstCopy other([&](const Pause& pause) {
            RestoreJournal::TFolderLock lock(env.DatabaseFolder());
            pause(lock.Take() == RestoreJournal::TFolderLock::Taken ? "holds" : "failed");
            return QByteArray();
        });
        QCOMPARE(other.Words, QByteArray("holds"));
        Run run;
        QCOMPARE(RunStartUp(run.parts()), 0);
        QCOMPARE(run.steps, QStringList{});
        QCOMPARE(int(LastStartUpOutcome()), int(TStartUpOutcome::RestorePending));
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral(
                                 "info: 数据库正在进行数据恢复,请在数据恢复完成以后重新启动本系统")});
    }
    ui.Clear();
    Run run;
    RunStartUp(run.parts());
    QCOMPARE(run.steps, (QStringList{"main window (today 10)", "setup", "event loop"}));
    QCOMPARE(int(LastStartUpOutcome()), int(TStartUpOutcome::EventLoop));
    QVERIFY(ui.Shown.isEmpty());
}

// Two copies starting at the same moment (each in a login session of its
// own) do not take each other for a restore: a copy caught while it takes its
// lock on the database folder, and holding it, does not keep the other from
// starting.
void TestStartUp::startsSideBySide() {
    TestEnv env;
    ScriptedUi ui;
    Shared().Reset();
    FirstCopy other([&](const Pause& pause) {
        bool paused = false;
        RestoreJournal::LockStep = [&](int folder, int operation) {
            const int error = ::flock(folder, operation | LOCK_NB) == 0 ? 0 : errno;
            if (!paused) {
                paused = true;
                pause(error == 0 ? "taking its lock" : "refused");
            }
            return error;
        };
        Run run;
        RunStartUp(run.parts());
        return QByteArray();
    });
    QCOMPARE(other.Words, QByteArray("taking its lock"));
    Run run;
    RunStartUp(run.parts());
    QCOMPARE(run.steps, (QStringList{"main window (today 10)", "setup", "event loop"}));
    QCOMPARE(int(LastStartUpOutcome()), int(TStartUpOutcome::EventLoop));
    QVERIFY(ui.Shown.isEmpty());
    other.End();
}

// Message boxes and standard dialogs show Qt's own buttons in Chinese once the
// program's translations are in.
void TestStartUp::standardButtonsSpeakChinese() {
    if (!QFileInfo::exists(QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                               .filePath(QStringLiteral("qtbase_zh_CN.qm"))))
        QFAIL("Qt's simplified-Chinese translations are not installed (scripts/install-deps installs them)");
    QVERIFY(InstallTranslations());
    QVERIFY(InstallTranslations()); // a second call changes nothing
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    // Yes and No keep their keys, as on a Chinese desktop: "是(Y)" and "否(N)".
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("是(Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("否(N)"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

// The default locale is Chinese (China), for the standard dialogs' dates,
// sizes and type names; the texts the program stores and parses keep their
// own forms whatever the default locale.
void TestStartUp::chineseLocaleLeavesStoredFormsAlone() {
    InstallChineseLocale();
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().territory(), QLocale::China);
    QCOMPARE(QLocale().toString(QDate(2026, 12, 13), QLocale::ShortFormat), QStringLiteral("2026/12/13"));
    QCOMPARE(SqlDateLiteral(QDate(2026, 12, 13)), QStringLiteral("'2026-12-13'"));
    QCOMPARE(SqlDateLiteral(QStringLiteral("2026/12/13")), QStringLiteral("'2026-12-13'"));
    QCOMPARE(ParseMoneyText(QStringLiteral("1,234.5")), 1234.5);
    QCOMPARE(TDecimal::FromText(QStringLiteral("1234.56"))->ToString(), QStringLiteral("1234.56"));
    QLocale::setDefault(QLocale::c());
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"

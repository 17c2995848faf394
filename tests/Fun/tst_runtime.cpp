/*
 * Tests the program's runtime helpers: the handler that turns raised exceptions into messages, the
 * data module's startup check, SQL shortcuts that reach a database by its program name, SQL
 * formatting, date pickers, folder and file utilities, the error-list window and nested enabling
 * of tagged menu commands. ScriptedUi stands in for every dialog, answering from its queues and
 * recording shown texts, so most cases compare those texts with an expected list. Database cases
 * build a Fixture, whose TestEnv opens the program's database holding two user rows; file cases
 * work inside a QTemporaryDir.
 */
#include "Fun/AppException.h"
#include "Fun/DMUnit.h"
#include "Fun/ErrorMsgFormUnit.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "platform/Tag.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using ExceptionMaker = std::function<void()>;
// Registers the callable type so a data row can carry a function that raises that row's exception.
Q_DECLARE_METATYPE(ExceptionMaker)

namespace {

// Builds an engine error with one entry; on the general path its four numbers appear as
// (code,category,sub,native).
EDBEngineError engine(int code, int category, int sub, int native, const QString& text) {
    return EDBEngineError({TDBError{code, category, sub, native, text}});
}

// A database under the program's alias, reached by name as the windows reach it.
struct Fixture {
    TestEnv env;
    // Members initialise in declaration order, so env is ready before its database is opened here.
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    Fixture() {
        // NOTE holds a number with a thousands comma for A01 and letters for A02, which the number
        // look-ups rely on.
        db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, NOTE) VALUES "
                                   "('A01', '张三', '1,234.5'), ('A02', '李四', 'abc')"));
    }
};

} // namespace

class TestRuntime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handleAppException_data();
    void handleAppException();
    void uniqueViolationOnPostShowsOneMessage();
    void missingAliasShowsAdvice();
    void sqlRoutines();
    void formatSql();
    void askYesNoAppendsQuestionMark();
    void pickDate();
    void dataRootFolder();
    void deleteLooseTableFiles();
    void shellCopyFiles();
    void errorListSavesItsLines();
    void taggedCommandsNest();
};

void TestRuntime::handleAppException_data() {
    // Each row pairs a raising callable with the exact texts the handler should show.
    QTest::addColumn<ExceptionMaker>("raise");
    QTest::addColumn<QStringList>("shown");
    // Rows are named by their expected notice, and native is 0; only with native 0 does a matching
    // code get its specific notice, as the native-set row shows.
    auto engineCase = [](int code, int category, int sub, const char* message) {
        QTest::newRow(message) << ExceptionMaker([=] {
            throw engine(code, category, sub, 0, QStringLiteral("engine text"));
        }) << QStringList{QStringLiteral("info: ") + QString::fromUtf8(message)};
    };
    engineCase(9734, 38, 6, "其它的数据库表中存在对该纪录的引用,纪录不能删除");
    engineCase(10770, 42, 18, "数据库打开过程发生错误");
    engineCase(9729, 38, 1, "数据库主键重复");
    engineCase(10763, 42, 11, "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
    engineCase(10029, 39, 45, "数据太大,不能保存数据");
    engineCase(10243, 40, 3, "有未关闭的数据表");
    // An unmatched code shows the general notice, then the full error text ending in a tab, the
    // entry's text and a carriage return.
    QTest::newRow("unmatched code") << ExceptionMaker([] {
        throw engine(1, 2, 3, 0, QStringLiteral("boom"));
    }) << QStringList{"info: 数据库操作错误", "error: EDBEngineError:ErrorCode: (1,2,3,0)\tboom\r"};
    // 9729,38,1 matches the duplicate-key case, yet native 19 sends it down the general path.
    QTest::newRow("matching code, native error set")
        << ExceptionMaker([] { throw engine(9729, 38, 1, 19, QStringLiteral("dup")); })
        << QStringList{"info: 数据库操作错误", "error: EDBEngineError:ErrorCode: (9729,38,1,19)\tdup\r"};
    // With no entries, only the bare error line is shown, without the general notice.
    QTest::newRow("no entries") << ExceptionMaker([] { throw EDBEngineError({}, QStringLiteral("x")); })
                                << QStringList{"error: EDBEngineError:ErrorCode:\t"};
    // A conversion message about an invalid date maps to the date-format hint.
    QTest::newRow("not a valid date")
        << ExceptionMaker([] { throw EConvertError(QStringLiteral("'2026-13-01' is not a valid date")); })
        << QStringList{"info: 请按格式YYYY-MM-DD 输入日期"};
    // FormatSql with %d and a text argument raises the conversion error that maps to the mismatch
    // notice.
    QTest::newRow("format mismatch") << ExceptionMaker([] {
        FormatSql(QStringLiteral("SELECT %d"), {QStringLiteral("x")});
    }) << QStringList{"info: 指定的格式与参数类型不匹配!"};
    // Other conversion messages are shown as they are.
    QTest::newRow("other conversion")
        << ExceptionMaker([] { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); })
        << QStringList{"info: 'x' is not a valid integer value"};
    // EAbort is swallowed without any message.
    QTest::newRow("silent abort") << ExceptionMaker([] { throw EAbort(); }) << QStringList{};
    // Database and range errors are shown as error lines prefixed with their class name; a
    // standard exception is named plain Exception.
    QTest::newRow("database error") << ExceptionMaker([] {
        throw EDatabaseError(QStringLiteral("Field 'X' not found"));
    }) << QStringList{"error: EDatabaseError:Field 'X' not found"};
    QTest::newRow("range error") << ExceptionMaker([] {
        throw ERangeError(QStringLiteral("Range check error"));
    }) << QStringList{"error: ERangeError:Range check error"};
    QTest::newRow("foreign exception")
        << ExceptionMaker([] { throw std::runtime_error("bad"); }) << QStringList{"error: Exception:bad"};
}

void TestRuntime::handleAppException() {
    QFETCH(ExceptionMaker, raise);
    QFETCH(QStringList, shown);
    ScriptedUi ui;
    // GuardedCall catches what the callable throws, so the test carries on and only the shown
    // texts are compared.
    GuardedCall(raise);
    QCOMPARE(ui.Texts(), shown);
}

void TestRuntime::uniqueViolationOnPostShowsOneMessage() {
    Fixture fx;
    ScriptedUi ui;
    TQuery q;
    q.Database = fx.db.get();
    q.RequestLive = true;
    q.SQL = QStringList{QStringLiteral("SELECT * FROM SYS_USER_TABLE")};
    q.Open();
    // A01 already exists, so Post breaks the unique key and exactly one duplicate-key notice
    // appears.
    GuardedCall([&] {
        q.Append();
        q.FieldByName(QStringLiteral("USE_ID"))->SetAsString(QStringLiteral("A01"));
        q.Post();
    });
    QCOMPARE(ui.Texts(), QStringList{"info: 数据库主键重复"});
    QCOMPARE(q.State(), dsInsert); // the record stays in insert state
}

void TestRuntime::missingAliasShowsAdvice() {
    TestEnv env(false);
    ScriptedUi ui;
    // Resets shared state so StartupFailed from earlier tests cannot leak into this check.
    Shared().Reset();
    {
        // Constructing TDM without the alias marks startup failed and shows the advice; DM()
        // points at it only while it lives.
        TDM dm;
        QVERIFY(Shared().StartupFailed);
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("info: ") + kMissingAliasAdvice});
        QVERIFY(kMissingAliasAdvice.contains(QStringLiteral("打勾,然后重新打开软件。\n\r2.如果打勾后")));
        QCOMPARE(DM(), &dm);
    }
    // Destroying dm clears the global pointer again.
    QCOMPARE(DM(), nullptr);
    Shared().Reset();
    // A default TestEnv installs the alias, so this TDM starts without any message.
    TestEnv installed;
    ui.Clear();
    TDM dm;
    QVERIFY(!Shared().StartupFailed);
    QVERIFY(ui.Texts().isEmpty());
    // The main database is not connected on construction but keeps its connection once one is
    // made.
    QVERIFY(!dm.MainDatabase.Connected());
    QVERIFY(dm.MainDatabase.KeepConnection);
}

void TestRuntime::sqlRoutines() {
    Fixture fx;
    ScriptedUi ui;
    const QString db = kProgramDatabaseName;
    // ExecBdeSql answers false on a database error and shows nothing.
    QVERIFY(ExecBdeSql(db, QStringLiteral("UPDATE SYS_USER_TABLE SET NOTE = 'x:y' WHERE USE_ID = 'A02'")));
    QVERIFY(!ExecBdeSql(db, QStringLiteral("UPDATE NO_TABLE SET X = 1")));
    // A duplicate key also gives false rather than raising.
    QVERIFY(!ExecBdeSql(db, QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID) VALUES ('A01')")));
    QVERIFY(ui.Shown.isEmpty());
    // The open and look-up routines raise.
    QVERIFY_THROWS_EXCEPTION(EDBEngineError, OpenBdeQuery(db, QStringLiteral("SELECT * FROM NO_TABLE")));
    QVERIFY_THROWS_EXCEPTION(EDBEngineError,
                             QueryBdeText(db, QStringLiteral("SELECT NOPE FROM SYS_USER_TABLE")));
    // A syntax error raises from the number and values look-ups as well.
    QVERIFY_THROWS_EXCEPTION(EDBEngineError, QueryBdeNumber(db, QStringLiteral("SELEC 1")));
    QVERIFY_THROWS_EXCEPTION(EDBEngineError, QueryBdeValues(db, QStringLiteral("SELEC 1")));
    // Texts: no row and MAX over no rows both give an empty text.
    QCOMPARE(QueryBdeText(db, QStringLiteral("SELECT NOTE FROM SYS_USER_TABLE WHERE USE_ID = 'A02'")),
             QStringLiteral("x:y"));
    QCOMPARE(QueryBdeText(db, QStringLiteral("SELECT NOTE FROM SYS_USER_TABLE WHERE USE_ID = 'none'")),
             QString());
    QCOMPARE(QueryBdeText(db, QStringLiteral("SELECT MAX(USE_ID) FROM SYS_USER_TABLE WHERE USE_ID = 'none'")),
             QString());
    // Numbers drop commas and give 0 for letters.
    QCOMPARE(QueryBdeNumber(db, QStringLiteral("SELECT NOTE FROM SYS_USER_TABLE WHERE USE_ID = 'A01'")),
             1234.5);
    QCOMPARE(QueryBdeNumber(db, QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = 'A01'")),
             0.0);
    // No row also gives 0.
    QCOMPARE(QueryBdeNumber(db, QStringLiteral("SELECT NOTE FROM SYS_USER_TABLE WHERE 0")), 0.0);
    // Values: the first row only.
    QCOMPARE(QueryBdeValues(db, QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE ORDER BY USE_ID")),
             QVariant(QStringLiteral("A01")));
    // With two columns the value is a list in column order; with one column it is the bare value.
    QCOMPARE(QueryBdeValues(
                 db, QStringLiteral("SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE ORDER BY USE_ID DESC")),
             QVariant(QVariantList{QStringLiteral("A02"), QStringLiteral("李四")}));
    // No row gives a null QVariant.
    QVERIFY(QueryBdeValues(db, QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE 0")).isNull());
    // The combo box takes the field's text of every record.
    QComboBox box;
    auto q = OpenBdeQuery(db, QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE ORDER BY USE_NAME"));
    FillComboFromField(&box, q.get(), QStringLiteral("USE_NAME"));
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.itemText(0), QStringLiteral("李四"));
    auto none = OpenBdeQuery(db, QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE WHERE 0"));
    // The box is emptied first, so an empty result leaves no items rather than the two earlier
    // names.
    FillComboFromField(&box, none.get(), QStringLiteral("USE_NAME"));
    QCOMPARE(box.count(), 0);
    // GetAliasPath returns the alias's folder, and empty for an unknown alias.
    QCOMPARE(GetAliasPath(kProgramAliasName), fx.env.DatabaseFolder());
    QCOMPARE(GetAliasPath(QStringLiteral("NoSuchAlias")), QString());
}

void TestRuntime::formatSql() {
    // %s inserts its argument as given, so the caller supplies quotes; %d takes an integer and %%
    // gives one percent sign.
    QCOMPARE(FormatSql(QStringLiteral("SELECT * FROM T WHERE A = %s AND B = %d AND C LIKE '10%%'"),
                       {QStringLiteral("'x'"), 42}),
             QStringLiteral("SELECT * FROM T WHERE A = 'x' AND B = 42 AND C LIKE '10%'"));
    // Fewer arguments than placeholders raises EConvertError.
    QVERIFY_THROWS_EXCEPTION(EConvertError, FormatSql(QStringLiteral("%s %s"), {QStringLiteral("one")}));
}

void TestRuntime::askYesNoAppendsQuestionMark() {
    ScriptedUi ui;
    // The answers are used in order, and each prompt gains a space and a question mark.
    ui.Answers = {true, false};
    QVERIFY(AskYesNo(QStringLiteral("请确认是否删除")));
    QVERIFY(!AskYesNo(QStringLiteral("是否备份数据")));
    QCOMPARE(ui.Texts(), (QStringList{"ask: 请确认是否删除 ?", "ask: 是否备份数据 ?"}));
}

void TestRuntime::pickDate() {
    ScriptedUi ui;
    // Dates are returned in order; the invalid third one stands for a cancelled calendar.
    ui.Dates = {QDate(2026, 3, 4), QDate(2026, 3, 4), QDate(), QDate(2026, 12, 31), QDate(1990, 7, 9)};
    // The first argument seeds the calendar when it parses as a date; the second is the fallback
    // start.
    QCOMPARE(PickDate(QStringLiteral("2025-01-02 13:45"), QStringLiteral("2026-12-12")),
             QStringLiteral("2026-03-04"));
    QCOMPARE(ui.LastInitialDate, QDate(2025, 1, 2)); // the time part is cut off
    PickDate(QStringLiteral("2024-03-05 9:30"), QStringLiteral("2026-12-12"));
    QCOMPARE(ui.LastInitialDate, QDate(2024, 3, 5));                        // also before a one-digit hour
    // With an empty first argument, the fallback 2026-12-12 is the start date; the cancelled pick
    // returns empty.
    QCOMPARE(PickDate(QString(), QStringLiteral("2026-12-12")), QString()); // cancelled
    QCOMPARE(ui.LastInitialDate, QDate(2026, 12, 12));
    QCOMPARE(PickDate(QStringLiteral("no date"), QStringLiteral("2026-12-12")), QStringLiteral("2026-12-31"));
    QVERIFY(!ui.LastInitialDate.isValid()); // the calendar keeps its own date
    QString dateText = QStringLiteral("keep"), condition = QStringLiteral("keep");
    // The picked 1990-07-09 yields a condition on month 07 and day 09, both zero-padded, for the
    // named field.
    PickMonthDayCondition(dateText, condition, QStringLiteral("EMPLOYEE_BIRTHDAY"), urStandard);
    QCOMPARE(dateText, QStringLiteral("1990-07-09"));
    QCOMPARE(
        condition,
        QStringLiteral(
            " (EXTRACT(MONTH FROM EMPLOYEE_BIRTHDAY) =07 AND EXTRACT(DAY FROM EMPLOYEE_BIRTHDAY) = 09) "));
    // The five scripted dates are used up, so this pick is cancelled and both outputs stay as they
    // were.
    PickMonthDayCondition(dateText, condition, QStringLiteral("X"), urStandard); // cancelled: unchanged
    QCOMPARE(dateText, QStringLiteral("1990-07-09"));
}

void TestRuntime::dataRootFolder() {
    Shared().Reset();
    // Reset restores the default user ID.
    QCOMPARE(Shared().CurrentUserID, QStringLiteral("G001"));
    // The trailing separator is dropped, and the folder's parent becomes the data root.
    Shared().SetDatabaseFolder(QStringLiteral("/opt/Prog/Data/"));
    QCOMPARE(Shared().DatabaseFolder, QStringLiteral("/opt/Prog/Data"));
    QCOMPARE(Shared().DataRootFolder, QStringLiteral("/opt/Prog"));
    // The program name is the given title followed by a fixed suffix.
    Shared().SetTimeCardTitle(QStringLiteral("考勤"));
    QCOMPARE(Shared().TimeCardProgramName, QStringLiteral("考勤资料管理"));
    QCOMPARE(Shared().BrowseColor, QColor(0xFE, 0xFA, 0xF1)); // stored blue-green-red
    // Reset again so later tests see the defaults.
    Shared().Reset();
}

void TestRuntime::deleteLooseTableFiles() {
    QTemporaryDir dir;
    // The names vary in prefix, case and extension, so the remaining list shows which ones are
    // removed.
    const QStringList files{"QZ_X.DB",           "sys_y.mb", "SYS_BACK_TABLE.DB",
                            "sys_back_table.db", "notes.db", "VIRurevuduRozuVudu.sqlite",
                            "QZ_KEEP.txt"};
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("QZ_SUB.DB")));
    DeleteLooseTableFiles(dir.path());
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    // Only QZ_X.DB and sys_y.mb go: SYS_BACK_TABLE.DB stays in either case, QZ_KEEP.txt has
    // another extension, notes.db lacks the prefix and QZ_SUB.DB is a folder.
    QCOMPARE(left, (QStringList{"QZ_KEEP.txt", "QZ_SUB.DB", "SYS_BACK_TABLE.DB", "VIRurevuduRozuVudu.sqlite",
                                "notes.db", "sys_back_table.db"}));
    DeleteLooseTableFiles(dir.filePath(QStringLiteral("missing"))); // nothing happens
}

void TestRuntime::shellCopyFiles() {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(from + QStringLiteral("/sub")));
    QFile f(from + QStringLiteral("/sub/a.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    const QString to = dir.filePath(QStringLiteral("备份/数据修复前备份文件"));
    // Neither destination folder exists beforehand, so the copy creates the missing parents too.
    QVERIFY(ShellCopyFiles(from, to));
    QFile copy(to + QStringLiteral("/sub/a.txt"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("abc"));
    // A missing source returns false.
    QVERIFY(!ShellCopyFiles(dir.filePath(QStringLiteral("nothing")), to));
    QVERIFY(FolderExists(to));
    // FolderExists answers false for a file.
    QVERIFY(!FolderExists(to + QStringLiteral("/sub/a.txt")));
    QVERIFY(GetTempFolder().endsWith(QLatin1Char('/')));

    // A copy made inside the folder it copies, directly or further down, is
    // not copied into itself: the copy holds the folder's files once.
    for (const QString& inside : {QStringLiteral("/复制"), QStringLiteral("/sub/下一层/复制")}) {
        QVERIFY(ShellCopyFiles(from, from + inside));
        QStringList copied;
        QDirIterator it(from + inside, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            copied << QDir(from + inside).relativeFilePath(it.next());
        copied.sort();
        QStringList expected{"sub", "sub/a.txt"};
        // The deeper copy also holds the empty 下一层 folder it was placed in, copied as part of sub,
        // but never the copy itself.
        if (inside.startsWith(QLatin1String("/sub/")))
            expected << "sub/下一层";
        expected.sort();
        QCOMPARE(copied, expected);
        // Removes the copy so the next pass starts from the original tree.
        QVERIFY(QDir(from + inside).removeRecursively());
    }
}

void TestRuntime::errorListSavesItsLines() {
    QTemporaryDir dir;
    ScriptedUi ui;
    TErrorMsgForm form;
    QVERIFY(form.IsEmpty());
    QCOMPARE(form.windowTitle(), QStringLiteral("信息显示窗口"));
    form.AddLine(QStringLiteral("SYS_USER_TABLE 数据文件修复失败！"));
    form.AddLine(QString(51, QLatin1Char('-')));
    // SaveNames supplies the path the save dialog returns; once it is used up, the dialog counts
    // as cancelled.
    ui.SaveNames = {dir.filePath(QStringLiteral("list.txt"))};
    form.Button_Save->click();
    QFile saved(dir.filePath(QStringLiteral("list.txt")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Each line is written as UTF-8 followed by a single newline.
    QCOMPARE(QString::fromUtf8(saved.readAll()), QStringLiteral("SYS_USER_TABLE 数据文件修复失败！\n") +
                                                     QString(51, QLatin1Char('-')) + QLatin1Char('\n'));
    form.Button_Save->click(); // cancelled: nothing happens
    // Neither save shows any message.
    QVERIFY(ui.Shown.isEmpty());
}

void TestRuntime::taggedCommandsNest() {
    QMenuBar bar;
    QMenu* menu = bar.addMenu(QStringLiteral("人事管理"));
    QAction* a100 = menu->addAction(QStringLiteral("a"));
    QAction* a300 = menu->addAction(QStringLiteral("b"));
    QAction* a0 = menu->addAction(QStringLiteral("c"));
    // Only tagged actions are switched; the untagged one stays enabled throughout.
    SetTag(a100, 100);
    SetTag(a300, 300);
    int count200 = 0, count100 = 0;
    // Disables nest through the counters, so two disables need two enables before the actions come
    // back.
    EnableTaggedCommands(nullptr, &bar, false, false, count200, count100);
    EnableTaggedCommands(nullptr, &bar, false, false, count200, count100);
    QVERIFY(!a100->isEnabled() && !a300->isEnabled() && a0->isEnabled());
    EnableTaggedCommands(nullptr, &bar, true, false, count200, count100);
    QVERIFY(!a100->isEnabled()); // two disables, one enable: still disabled
    EnableTaggedCommands(nullptr, &bar, true, false, count200, count100);
    QVERIFY(a100->isEnabled() && a300->isEnabled());
    EnableTaggedCommands(nullptr, nullptr, false, false, count200, count100); // no menu: nothing
    // count100 is back at 0 after two disables and two enables, and the call without a menu leaves
    // it there.
    QCOMPARE(count100, 0);
}

QTEST_MAIN(TestRuntime)
#include "tst_runtime.moc"

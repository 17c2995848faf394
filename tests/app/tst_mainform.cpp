#include "Fun/DMUnit.h"
#include "Fun/QZFun.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "app/AboutFormUnit.h"
#include "app/MainFormUnit.h"
#include "app/ModuleRegistry.h"
#include "component/QZBaseFormUnit.h"
#include "component/QZMainUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QUuid>

// Module windows that live only in the tests. The manager knows an open module
// window by its class, "T" + its window name, so each name has its own class.
namespace {

// Common base of the module windows used here. Its two static fields are shared by every subclass
// and outlive each test, so whatever a test sets in them it must set back or clear.
class TTestModuleForm : public TQZBaseForm {
public:
    // Gives each module window a fixed size of 300 by 200 so it can be shown and counted without
    // any real content.
    explicit TTestModuleForm(QWidget* owner) : TQZBaseForm(owner) { resize(300, 200); }
    // While set, a module window fails when it is shown.
    static inline bool FailToShow = false;
    // The windows whose destroy handler ran.
    static inline QStringList Destroyed;
    // Records the object name each time the destroy handler runs, so a test can count destroy
    // steps after the main window is reset.
    void FormDestroy() override { Destroyed << objectName(); }
    // Throws only when the window is being shown. Hiding still reaches the base class, so a window
    // that failed to show can still be hidden and deleted.
    void setVisible(bool visible) override {
        if (visible && FailToShow)
            throw Exception(QStringLiteral("窗口不能显示"));
        TQZBaseForm::setVisible(visible);
    }
};

// Q_OBJECT gives each subclass its own meta-object. Without it, className() would report an
// ancestor's name, and the class-name counts below could not tell one module window from another.
class TDeptForm : public TTestModuleForm {
    Q_OBJECT
public:
    using TTestModuleForm::TTestModuleForm;
};
class TEmployeeForm : public TTestModuleForm {
    Q_OBJECT
public:
    using TTestModuleForm::TTestModuleForm;
};
class TTimeCardForm : public TTestModuleForm {
    Q_OBJECT
public:
    using TTestModuleForm::TTestModuleForm;
};
class TRewardsAndPunishmentForm : public TTestModuleForm {
    Q_OBJECT
public:
    using TTestModuleForm::TTestModuleForm;
};
class TEmployeePictureForm : public TTestModuleForm {
    Q_OBJECT
public:
    using TTestModuleForm::TTestModuleForm;
};
class TIntoArchiveForm : public TTestModuleForm {
    Q_OBJECT
public:
    using TTestModuleForm::TTestModuleForm;
};
class TUserForm : public TTestModuleForm {
    Q_OBJECT
public:
    using TTestModuleForm::TTestModuleForm;
};
class TPasswordChangeForm : public TTestModuleForm {
    Q_OBJECT
public:
    using TTestModuleForm::TTestModuleForm;
};
class TDeleteDataForm : public TTestModuleForm {
    Q_OBJECT
public:
    using TTestModuleForm::TTestModuleForm;
};
// A plain QDialog rather than a module window. It is registered as a dialog, and the
// administration tests expect its class name among ScriptedUi's modal windows.
class TDataRebuildForm : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
};

// Registers a captureless factory under the given name. The registry calls it with the owner
// widget and gets back a window of the requested subclass, made through TQZBaseForm::Create.
template <typename Form> void registerForm(const QString& name) {
    ModuleRegistry::RegisterWindow(
        name, [](QWidget* owner) -> TFormPtr<QWidget> { return TQZBaseForm::Create<Form>(owner); });
}

// Window names in the same order as registerAllModules, with DeleteDataForm last.
// purgeWindowIsExclusive takes the first eight names as the windows that the purge window must
// keep shut.
const QStringList kModuleNames{"DeptForm",
                               "EmployeeForm",
                               "TimeCardForm",
                               "RewardsAndPunishmentForm",
                               "EmployeePictureForm",
                               "IntoArchiveForm",
                               "UserForm",
                               "PasswordChangeForm",
                               "DeleteDataForm"};

// Registers all nine module windows. Tests that call this can open any module command their rights
// allow.
void registerAllModules() {
    registerForm<TDeptForm>(ModuleRegistry::kDeptForm);
    registerForm<TEmployeeForm>(ModuleRegistry::kEmployeeForm);
    registerForm<TTimeCardForm>(ModuleRegistry::kTimeCardForm);
    registerForm<TRewardsAndPunishmentForm>(ModuleRegistry::kRewardsForm);
    registerForm<TEmployeePictureForm>(ModuleRegistry::kEmployeePictureForm);
    registerForm<TIntoArchiveForm>(ModuleRegistry::kIntoArchiveForm);
    registerForm<TUserForm>(ModuleRegistry::kUserForm);
    registerForm<TPasswordChangeForm>(ModuleRegistry::kPasswordChangeForm);
    registerForm<TDeleteDataForm>(ModuleRegistry::kDeleteDataForm);
}

// Undoes every registration any test here makes, including the backup, restore and repair
// procedures and dialogs. The Fixture destructor calls it so that registrations from one test do
// not make commands visible in the next.
void unregisterAll() {
    for (const QString& name : kModuleNames)
        ModuleRegistry::Unregister(name);
    for (const QString& name : {ModuleRegistry::kDataRebuildForm, ModuleRegistry::kBackupDatabase,
                                ModuleRegistry::kStartUpBackup, ModuleRegistry::kRestoreDatabase})
        ModuleRegistry::Unregister(name);
}

// The windows of a class that exist, shown or not.
int existingWindowsOfClass(const QString& className) {
    // Counts hidden windows as well as shown ones. It proves that a window which failed to show
    // was deleted, not just left hidden, which the visible-only count below cannot tell apart.
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (className == QLatin1String(w->metaObject()->className()))
            ++n;
    return n;
}

// The open windows of a class, as the manager would find them.
int windowsOfClass(const QString& className) {
    // Counts only visible top-level windows of the class. A window that is closed but not yet
    // deleted is not counted.
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (className == QLatin1String(w->metaObject()->className()) && w->isVisible())
            ++n;
    return n;
}

// Calls QTest::qFail directly rather than QFAIL, so a failed statement records a failure but does
// not stop the calling test function.
void exec(const QString& sql) {
    if (!ExecBdeSql(kProgramDatabaseName, sql))
        QTest::qFail(qPrintable(QStringLiteral("statement failed: ") + sql), __FILE__, __LINE__);
}

// The program's world before the main window exists: a fresh database with its
// data module connected, a scripted user interface, a program title of its own
// (so the single-copy lock of a parallel test run does not interfere), and a
// logged-on user who is not an administrator.
struct Fixture {
    // Members are built in declaration order, so the test environment and the scripted interface
    // exist before the database is opened in the constructor body.
    TestEnv env;
    ScriptedUi ui;
    TDM dm;
    // Empty until create() runs. Tests reset it to end the program and call create() again to
    // check what was stored.
    std::unique_ptr<TMainForm> form;

    // Shared() is global state, so it is reset first to drop values left by an earlier test. User
    // U01 is the USE_ID that grant() writes, which ties the rights rows to this logged-on user.
    Fixture() {
        Shared().Reset();
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        // A new UUID in the title keeps parallel runs from seeing each other's single-copy lock.
        // secondCopyEndsTheStartUp relies on a second Create in the same fixture reusing this
        // title.
        QCoreApplication::setApplicationName(QStringLiteral("青竹人事管理系统 测试 ") +
                                             QUuid::createUuid().toString());
        dm.MainDatabase.Open();
    }
    // The main window goes first, while the registrations it may still use are in place. Only then
    // is the global registry emptied for the next test.
    ~Fixture() {
        form.reset();
        unregisterAll();
    }

    // Create returns null when it finds another copy running, as secondCopyEndsTheStartUp shows.
    // qFatal then ends the whole run, because no case here can go on without a window.
    TMainForm& create() {
        form = TMainForm::Create();
        if (!form)
            qFatal("the main window found another copy running");
        return *form;
    }
    // Showing is a separate step because the first showing runs the birthday reminder and the
    // backup question, which some tests want to see and others want to avoid.
    TMainForm& createAndShow() {
        create();
        form->show();
        return *form;
    }
    // Looks up an action by its objectName, which is why the data rows name commands that way. It
    // returns null when no action has that name.
    QAction* item(const QString& name) const { return form->findChild<QAction*>(name); }
    // Writes a rights row for U01. For example, grant(1, 2) inserts USE_ID 'U01', COMPOSE_ID 1,
    // PROGRAM_ID 2 and BROWSE_RIGHT '是', the row that lets the employee window open in
    // moduleOpening.
    void grant(int group, int program, const QString& browse = QStringLiteral("是")) {
        exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                            "VALUES ('U01', %1, %2, %3)")
                 .arg(group)
                 .arg(program)
                 .arg(QuotedStr(browse)));
    }
    // Returns the texts of the open-windows menu entries, or an empty list when the manager has no
    // such menu.
    QStringList openWindowEntries() const {
        QStringList texts;
        if (QMenu* menu = form->QZMain->OpenWindowsMenu())
            for (QAction* a : menu->actions())
                texts << a->text();
        return texts;
    }
    // Closes a module window as its user does; its close message reaches the manager.
    void closeWindow(const QString& formName) {
        // QVERIFY inside this void helper returns only from the helper. A failure is recorded, but
        // the calling test keeps running.
        QWidget* window = form->ModuleWindow(formName);
        QVERIFY(window);
        QVERIFY(window->close());
        // The close is reported to the manager through a posted event. Posted events and deferred
        // deletes are flushed so that OpenFormNames is already updated when the last check runs.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form->QZMain->OpenFormNames().contains(formName));
    }
};

// Expected message when a command is refused because another module window is open.
const QString kCloseOthers = QStringLiteral("info: 请先关闭其它的窗口");
// Expected message for every module command tried while the purge window is open.
const QString kPurgeOpen =
    QStringLiteral("info: 当数据备份与恢复窗口或过时数据删除窗口打开时,不能打开其它的窗口");

// Builds the expected refusal for a program name. For example, refusal("数据修复") is the text the
// repair row expects from a user who is not an administrator.
QString refusal(const QString& program) {
    return QStringLiteral("info: 您没有在程序\"") + program + QStringLiteral("\"中的权限");
}

} // namespace

// Each slot with a _data partner runs once for every row that partner adds, and QFETCH reads that
// row's columns.
class TestMainForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captionAndModuleTitles_data();
    void captionAndModuleTitles();
    void creationSetsFoldersAndCleansTheInstallFolder();
    void secondCopyEndsTheStartUp();
    void commandsOfferedOnlyWhenRegistered();
    void birthdayReminder_data();
    void birthdayReminder();
    void startUpBackupQuestion_data();
    void startUpBackupQuestion();
    void moduleOpening_data();
    void moduleOpening();
    void moduleWindowThatCannotBeShownGoes_data();
    void moduleWindowThatCannotBeShownGoes();
    void toolButtonsAndDesktopIcons();
    void purgeWindowIsExclusive();
    void openWindowsGoThroughTheirDestroyStepAtTheEnd();
    void administrationCommands_data();
    void administrationCommands();
    void aboutBoxAndExit();
    void appearanceSettings();
};

// ---------------------------------------------------------------- creation

void TestMainForm::captionAndModuleTitles_data() {
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("timeCardTitle");
    QTest::addColumn<QString>("rewardsTitle");

    // With no organisation rows the caption has no prefix, and the two titles take their standard
    // values.
    QTest::newRow("empty organisation table, shipped titles") << QStringList{} << "人事管理系统"
                                                              << "员工考勤"
                                                              << "员工奖罚";
    // A department stored before the organisation's own row does not name the organisation.
    QTest::newRow("the root row names the organisation")
        << QStringList{"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) "
                       "VALUES ('001', '销售部', 'G001', 1)",
                       "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) "
                       "VALUES ('G001', '青竹科技有限公司', 'G002', 0)"}
        << "青竹科技有限公司人事管理系统"
        << "员工考勤"
        << "员工奖罚";
    // A stored program name minus the trailing "资料管理" becomes the title. For example, "出勤记录资料管理"
    // gives the title "出勤记录", and the program name is then rebuilt as title plus suffix.
    QTest::newRow("renamed attendance and rewards")
        << QStringList{"UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = '出勤记录资料管理' WHERE COMPOSE_ID = 1 "
                       "AND "
                       "PROGRAM_ID = 3",
                       "UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = '赏罚资料管理' WHERE COMPOSE_ID = 1 AND "
                       "PROGRAM_ID = 4"}
        << "人事管理系统"
        << "出勤记录"
        << "赏罚";
    // An empty name for program 3 and a deleted row for program 4 must each fall back to the
    // standard title.
    QTest::newRow("empty or missing program names give the standard titles")
        << QStringList{"UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = '' WHERE COMPOSE_ID = 1 AND PROGRAM_ID = "
                       "3",
                       "DELETE FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1 AND PROGRAM_ID = 4"}
        << "人事管理系统"
        << "员工考勤"
        << "员工奖罚";
}

void TestMainForm::captionAndModuleTitles() {
    QFETCH(QStringList, statements);
    QFETCH(QString, caption);
    QFETCH(QString, timeCardTitle);
    QFETCH(QString, rewardsTitle);
    Fixture f;
    // The statements run before the window exists, because creation reads the organisation and
    // program tables.
    for (const QString& sql : statements)
        exec(sql);
    TMainForm& form = f.createAndShow();

    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(Shared().TimeCardTitle, timeCardTitle);
    QCOMPARE(Shared().RewardsTitle, rewardsTitle);
    // The program names shown in menus, labels and tool tips are each title plus "资料管理", checked
    // below against the shared values and every widget that displays them.
    const QString timeCardName = timeCardTitle + QStringLiteral("资料管理");
    const QString rewardsName = rewardsTitle + QStringLiteral("资料管理");
    QCOMPARE(Shared().TimeCardProgramName, timeCardName);
    QCOMPARE(Shared().RewardsProgramName, rewardsName);
    QCOMPARE(form.N1->text(), timeCardName);
    QCOMPARE(form.Label43->text(), timeCardName);
    QCOMPARE(form.ToolButton5->toolTip(), timeCardName);
    QCOMPARE(form.N24->text(), rewardsName);
    QCOMPARE(form.Label45->text(), rewardsName);
    QCOMPARE(form.ToolButton1->toolTip(), rewardsName);
    QCOMPARE(form.StatusPanel0->text(), QStringLiteral("青竹人事管理系统"));
    QCOMPARE(form.StatusPanel1->text(), QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
    // None of these rows may lead to any message or question during creation or first showing.
    QVERIFY(f.ui.Shown.isEmpty());
}

void TestMainForm::creationSetsFoldersAndCleansTheInstallFolder() {
    Fixture f;
    const QDir install(f.env.InstallFolder());
    const QDir database(f.env.DatabaseFolder());
    // Files with these names are expected to be removed from the install folder. The kept list
    // includes the same base name with another extension and unrelated names, which must survive.
    const QStringList loose{"QZ_EMPLOYEE_TABLE.DB", "SYS_USER_TABLE.MB", "sys_id_table.db"};
    const QStringList kept{"SYS_BACK_TABLE.DB", "readme.txt", "QZ_EMPLOYEE_TABLE.PX"};
    for (const QString& name : loose + kept) {
        QFile file(install.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QFile inDatabaseFolder(database.filePath(QStringLiteral("QZ_EMPLOYEE_TABLE.DB")));
    QVERIFY(inDatabaseFolder.open(QIODevice::WriteOnly));
    inDatabaseFolder.close();
    // Read before creation, so the check below proves the database file itself was not removed by
    // the cleanup.
    const QString databaseFile = f.dm.MainDatabase.FileName();

    f.create();
    QCOMPARE(QDir::cleanPath(Shared().DatabaseFolder), QDir::cleanPath(f.env.DatabaseFolder()));
    QCOMPARE(QDir::cleanPath(Shared().DataRootFolder), QDir::cleanPath(f.env.InstallFolder()));
    QVERIFY(!Shared().TempFolder.isEmpty());
    for (const QString& name : loose)
        QVERIFY2(!install.exists(name), qPrintable(name));
    for (const QString& name : kept)
        QVERIFY2(install.exists(name), qPrintable(name));
    // The database folder is not the install folder: nothing there is touched.
    QVERIFY(database.exists(QStringLiteral("QZ_EMPLOYEE_TABLE.DB")));
    QVERIFY(QFile::exists(databaseFile));
    QVERIFY(f.dm.MainDatabase.Connected());
    // Accepts either report of maximisation, since isMaximized can lag behind the requested state
    // before the window is shown.
    QVERIFY(f.form->isMaximized() || (f.form->windowState() & Qt::WindowMaximized));
}

void TestMainForm::secondCopyEndsTheStartUp() {
    Fixture f;
    f.create();
    // The first copy must not see itself as another running copy.
    QVERIFY(!f.form->FoundRunningCopy());
    // The same program started again in the same title.
    std::unique_ptr<TMainForm> second = TMainForm::Create();
    // The second Create finds the lock held by the first window, returns null and reports one
    // message.
    QVERIFY(!second);
    QCOMPARE(f.ui.Texts(), QStringList{"info: 程序已经运行"});
}

void TestMainForm::commandsOfferedOnlyWhenRegistered() {
    Fixture f;
    TMainForm& form = f.createAndShow();
    // With nothing registered, every module command and procedure command must be hidden, together
    // with the tool buttons, desktop icons and label tied to them.
    const QList<QAction*> moduleItems{
        form.MenuArchiveType,    form.N13, form.N1, form.N24, form.N23, form.EXCEL1, form.USERMENU,
        form.CHANGEPASSWORDMENU, form.N7};
    const QList<QAction*> procedureItems{form.N5, form.N22, form.N26};
    for (QAction* item : moduleItems + procedureItems)
        QVERIFY2(!item->isVisible(), qPrintable(item->objectName()));
    for (QWidget* w : std::initializer_list<QWidget*>{form.ToolButton2, form.ToolButton5, form.ToolButton1,
                                                      form.ToolButton6, form.ToolButton3, form.IconDept,
                                                      form.IconEmployee, form.IconTimeCard, form.IconRewards,
                                                      form.IconPicture, form.IconIntoArchive, form.Label43})
        QVERIFY2(!w->isVisibleTo(&form), qPrintable(w->objectName()));
    // The personnel menu is hidden as a whole while none of its commands can run.
    QVERIFY(!form.MenuPersonnel->menuAction()->isVisible());
    // What is there from the start: numbering, exit, help and about.
    for (QAction* item : {form.N28, form.EXITMENU, form.HelpItem, form.N2})
        QVERIFY2(item->isVisible(), qPrintable(item->objectName()));
    QVERIFY(form.ToolButton4->isVisibleTo(&form));
    // The appearance settings stay hidden whatever is registered.
    registerAllModules();
    ModuleRegistry::RegisterProcedure(ModuleRegistry::kBackupDatabase, [](QWidget*) {});
    form.UpdateCommands();
    for (QAction* item : {form.N10, form.N6, form.N11})
        QVERIFY(!item->isVisible());

    // Only the employee window is registered now, so only its menu item, tool button, icon and
    // label reappear, along with the personnel menu that holds the item.
    unregisterAll();
    registerForm<TEmployeeForm>(ModuleRegistry::kEmployeeForm);
    form.UpdateCommands();
    // isVisibleTo on a tool-bar button only reflects the new state after the pending layout
    // request is handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the tool bar lays out its buttons
    QVERIFY(form.N13->isVisible());
    QVERIFY(form.ToolButton2->isVisibleTo(&form));
    QVERIFY(form.IconEmployee->isVisibleTo(&form));
    QVERIFY(form.LabelEmployee->isVisibleTo(&form));
    QVERIFY(form.MenuPersonnel->menuAction()->isVisible());
    QVERIFY(!form.N1->isVisible());
    QVERIFY(!form.IconDept->isVisibleTo(&form));
    QVERIFY(!form.ToolButton3->isVisibleTo(&form));
}

// ---------------------------------------------------------------- first showing

void TestMainForm::birthdayReminder_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("shown");
    // The count is 2 in both rows: the option decides only whether the reminder is shown, not how
    // many birthdays are counted.
    QTest::newRow("reminder on") << "是" << 2 << true;
    QTest::newRow("reminder off") << "否" << 2 << false;
}

void TestMainForm::birthdayReminder() {
    QFETCH(QString, option);
    QFETCH(int, count);
    QFETCH(bool, shown);
    Fixture f;
    SaveYesNoOption(kOptionBirthdayReminder, option);
    const QDate today = QDate::currentDate();
    const QDate tomorrow = today.addDays(1);
    // Leap years, so that the 29th of February has a birthday too.
    const QString bornToday1 = QDate(1984, today.month(), today.day()).toString(Qt::ISODate);
    const QString bornToday2 = QDate(1992, today.month(), today.day()).toString(Qt::ISODate);
    const QString bornTomorrow = QDate(1988, tomorrow.month(), tomorrow.day()).toString(Qt::ISODate);
    // A day in the current month that is not today: the 2nd when today is the 1st, otherwise the
    // 1st.
    const QString sameMonthOtherDay =
        QDate(1980, today.month(), today.day() == 1 ? 2 : 1).toString(Qt::ISODate);
    // Only E1 and E2 give the expected count of 2. E3 has a different employee type, E4 was born
    // tomorrow, and E5 shares the month but not the day.
    const struct {
        const char* id;
        const char* type;
        QString birthday;
    } employees[] = {
        {"E1", "在职员工", bornToday1},        {"E2", "在职员工", bornToday2},
        {"E3", "离职员工", bornToday1},        {"E4", "在职员工", bornTomorrow},
        {"E5", "在职员工", sameMonthOtherDay},
    };
    for (const auto& e : employees)
        exec(QStringLiteral(
                 "INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                 "EMPLOYEE_NAME, EMPLOYEE_TYPE, EMPLOYEE_BIRTHDAY) VALUES ('001', %1, %1, '员工', %2, %3)")
                 .arg(QuotedStr(QLatin1String(e.id)), QuotedStr(QString::fromUtf8(e.type)),
                      QuotedStr(e.birthday)));

    // Counted before the window exists, through the static function alone. The call also leaves
    // today's ISO date in the shared TodayText.
    QCOMPARE(TMainForm::CountBirthdaysToday(), count);
    QCOMPARE(Shared().TodayText, today.toString(Qt::ISODate));

    // The reminder joins a date line and a count line with CRLF. For example, two birthdays give
    // the second line "有 2 个员工今天过生日".
    f.createAndShow();
    const QString reminder = QStringLiteral("info: 今天日期：") +
                             today.toString(QStringLiteral("yyyy年MM月dd日")) +
                             QStringLiteral("\r\n有 2 个员工今天过生日");
    QCOMPARE(f.ui.Texts(), shown ? QStringList{reminder} : QStringList{});

    // Shown only at the first showing.
    f.form->hide();
    f.form->show();
    QCOMPARE(f.ui.Texts().size(), shown ? 1 : 0);
}

void TestMainForm::startUpBackupQuestion_data() {
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("noAutoBackup");
    QTest::addColumn<bool>("afterSetup");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("backups");
    // The question is expected only in the first two rows. Each other row removes one condition:
    // the option set to "是", the setup flag, or no registered procedure.
    const QString ask = QStringLiteral("ask: 是否备份数据 ?");
    QTest::newRow("asked, yes") << true << "否" << false << true << QStringList{ask} << 1;
    QTest::newRow("asked, no") << true << "否" << false << false << QStringList{ask} << 0;
    QTest::newRow("option turns it off") << true << "是" << false << true << QStringList{} << 0;
    QTest::newRow("not right after setup") << true << "否" << true << true << QStringList{} << 0;
    QTest::newRow("no backup procedure") << false << "否" << false << true << QStringList{} << 0;
}

void TestMainForm::startUpBackupQuestion() {
    QFETCH(bool, registered);
    QFETCH(QString, noAutoBackup);
    QFETCH(bool, afterSetup);
    QFETCH(bool, answer);
    QFETCH(QStringList, texts);
    QFETCH(int, backups);
    Fixture f;
    int ran = 0;
    if (registered)
        ModuleRegistry::RegisterProcedure(ModuleRegistry::kStartUpBackup, [&](QWidget*) { ++ran; });
    SaveYesNoOption(kOptionNoAutoBackup, noAutoBackup);
    Shared().SkipBackupPrompt = afterSetup;
    // An answer is queued only when the question is expected, so the queue is empty in rows where
    // no question should come.
    if (!texts.isEmpty())
        f.ui.Answers << answer;
    f.createAndShow();
    QCOMPARE(f.ui.Texts(), texts);
    QCOMPARE(ran, backups);
}

// ---------------------------------------------------------------- module windows

void TestMainForm::moduleOpening_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("administrator");
    // A rights value such as "1,2,是" is split on commas into group 1, program 2 and browse flag
    // "是" before being passed to grant.
    QTest::addColumn<QString>("rights"); // "group,program,BROWSE_RIGHT" or empty for no rights row
    QTest::addColumn<bool>("renameAttendance");
    QTest::addColumn<QString>("refusedFor"); // empty: the window opens

    QTest::newRow("departments, granted") << "MenuArchiveType"
                                          << "DeptForm" << false << "1,1,是" << false << "";
    QTest::newRow("departments, missing") << "MenuArchiveType"
                                          << "DeptForm" << false << "" << false << "部门资料录入编辑";
    QTest::newRow("employees, granted") << "N13"
                                        << "EmployeeForm" << false << "1,2,是" << false << "";
    QTest::newRow("employees, browse 否")
        << "N13"
        << "EmployeeForm" << false << "1,2,否" << false << "员工资料录入编辑";
    // Being an administrator does not replace a missing rights row for the employee window or the
    // purge window. The user window, by contrast, opens for an administrator with no row at all.
    QTest::newRow("employees, administrator without the right")
        << "N13"
        << "EmployeeForm" << true << "" << false << "员工资料录入编辑";
    // A right granted for program 1 of group 1 does not cover program 2, so the employee window is
    // refused.
    QTest::newRow("employees, another program's right")
        << "N13"
        << "EmployeeForm" << false << "1,1,是" << false << "员工资料录入编辑";
    QTest::newRow("attendance, granted") << "N1"
                                         << "TimeCardForm" << false << "1,3,是" << false << "";
    QTest::newRow("attendance renamed, granted") << "N1"
                                                 << "TimeCardForm" << false << "1,3,是" << true << "";
    // With attendance renamed, the refusal names the stored program name rather than the standard
    // one.
    QTest::newRow("attendance renamed, missing")
        << "N1"
        << "TimeCardForm" << false << "" << true << "出勤记录资料管理";
    QTest::newRow("rewards, granted") << "N24"
                                      << "RewardsAndPunishmentForm" << false << "1,4,是" << false << "";
    QTest::newRow("rewards, missing")
        << "N24"
        << "RewardsAndPunishmentForm" << false << "" << false << "员工奖罚资料管理";
    QTest::newRow("structure chart, granted") << "N23"
                                              << "EmployeePictureForm" << false << "1,5,是" << false << "";
    QTest::newRow("intake, missing") << "EXCEL1"
                                     << "IntoArchiveForm" << false << "" << false << "EXCEL资料导入管理";
    QTest::newRow("intake, granted") << "EXCEL1"
                                     << "IntoArchiveForm" << false << "1,6,是" << false << "";
    QTest::newRow("users, administrator") << "USERMENU"
                                          << "UserForm" << true << "" << false << "";
    QTest::newRow("users, not administrator") << "USERMENU"
                                              << "UserForm" << false << "1,2,是" << false << "用户管理";
    // The password change window opens with no rights row for anyone.
    QTest::newRow("password change, anyone") << "CHANGEPASSWORDMENU"
                                             << "PasswordChangeForm" << false << "" << false << "";
    QTest::newRow("purge, granted") << "N7"
                                    << "DeleteDataForm" << false << "2,2,是" << false << "";
    QTest::newRow("purge, administrator without the right")
        << "N7"
        << "DeleteDataForm" << true << "" << false << "过时数据删除";
}

void TestMainForm::moduleOpening() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(bool, administrator);
    QFETCH(QString, rights);
    QFETCH(bool, renameAttendance);
    QFETCH(QString, refusedFor);
    Fixture f;
    registerAllModules();
    // Set before creation, so creation and command handling both see the same administrator flag.
    Shared().IsSystemUser = administrator;
    if (renameAttendance)
        exec(QStringLiteral("UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = '出勤记录资料管理' "
                            "WHERE COMPOSE_ID = 1 AND PROGRAM_ID = 3"));
    if (!rights.isEmpty()) {
        const QStringList r = rights.split(QLatin1Char(','));
        f.grant(r[0].toInt(), r[1].toInt(), r[2]);
    }
    TMainForm& form = f.createAndShow();
    QAction* item = f.item(command);
    // The command must be visible, since all modules are registered; a null item fails here before
    // trigger is called.
    QVERIFY(item && item->isVisible());
    const QString windowClass = QStringLiteral("T") + window;

    item->trigger();
    if (!refusedFor.isEmpty()) {
        QCOMPARE(f.ui.Texts(), QStringList{refusal(refusedFor)});
        QCOMPARE(windowsOfClass(windowClass), 0);
        QVERIFY(form.QZMain->OpenFormNames().isEmpty());
        QVERIFY(f.openWindowEntries().isEmpty());
        // A refused command must leave no window, no entry in the manager's list and no
        // open-windows menu entry, and the rest of the test does not apply.
        return;
    }
    QVERIFY(f.ui.Shown.isEmpty());
    QCOMPARE(windowsOfClass(windowClass), 1);
    QWidget* opened = form.ModuleWindow(window);
    QVERIFY(opened && opened->isVisible());
    QCOMPARE(opened->parentWidget(), &form);
    QVERIFY(!(opened->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(form.QZMain->OpenFormNames(), QStringList{window});
    QCOMPARE(f.openWindowEntries(), QStringList{item->text()});
    // Only the purge window marks the main window as having an exclusive child open.
    QCOMPARE(form.QZMain->ExclusiveChildOpen, window == QLatin1String("DeleteDataForm"));

    // Chosen again, and from "打开的窗口": the one window comes forward.
    opened->showMinimized();
    item->trigger();
    QVERIFY(!opened->isMinimized());
    // The single open-windows entry must also bring the same window forward, with no second window
    // of that class.
    form.QZMain->OpenWindowsMenu()->actions().constFirst()->trigger();
    QCOMPARE(windowsOfClass(windowClass), 1);
    QCOMPARE(form.ModuleWindow(window), opened);
    QVERIFY(f.ui.Shown.isEmpty());

    // Closed, it leaves the manager's list; chosen again, a new one opens.
    f.closeWindow(window);
    QVERIFY(!form.ModuleWindow(window));
    item->trigger();
    QCOMPARE(windowsOfClass(windowClass), 1);
    QVERIFY(form.ModuleWindow(window));
    QVERIFY(f.ui.Shown.isEmpty());
}

void TestMainForm::moduleWindowThatCannotBeShownGoes_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("program");
    // Two rows: an ordinary window and the exclusive purge window, which must also clear the
    // exclusive flag when it fails to show.
    QTest::newRow("employees") << "N13"
                               << "EmployeeForm" << 1 << 2;
    QTest::newRow("purge") << "N7"
                           << "DeleteDataForm" << 2 << 2;
}

// A module window that fails to show is neither registered nor left behind
// hidden: it is deleted, and the command opens a new one next time.
void TestMainForm::moduleWindowThatCannotBeShownGoes() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(int, group);
    QFETCH(int, program);
    Fixture f;
    registerAllModules();
    f.grant(group, program);
    TMainForm& form = f.createAndShow();
    const QString windowClass = QStringLiteral("T") + window;

    // The flag is cleared straight after the trigger so the second trigger below opens normally
    // and later tests are not affected.
    TTestModuleForm::FailToShow = true;
    f.item(command)->trigger();
    TTestModuleForm::FailToShow = false;
    // Posted events and deferred deletes are flushed so a window deleted later rather than at once
    // is gone before it is counted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The count includes hidden windows, so a window left hidden after failing would still fail
    // this check.
    QCOMPARE(existingWindowsOfClass(windowClass), 0);
    QVERIFY(!form.ModuleWindow(window));
    QVERIFY(form.QZMain->OpenFormNames().isEmpty());
    QVERIFY(f.openWindowEntries().isEmpty());
    QVERIFY(!form.QZMain->ExclusiveChildOpen);

    // The same command now opens the window normally, showing that the failed attempt left nothing
    // registered under that name.
    f.item(command)->trigger();
    QCOMPARE(windowsOfClass(windowClass), 1);
    QCOMPARE(form.QZMain->OpenFormNames(), QStringList{window});
    QVERIFY(f.ui.Shown.isEmpty());
}

void TestMainForm::toolButtonsAndDesktopIcons() {
    Fixture f;
    registerAllModules();
    // Grants for programs 1, 2 and 3 of group 1, the department, employee and attendance windows,
    // match the granted rows in moduleOpening.
    f.grant(1, 1);
    f.grant(1, 2);
    f.grant(1, 3);
    TMainForm& form = f.createAndShow();

    form.ToolButton2->click();
    QCOMPARE(windowsOfClass(QStringLiteral("TEmployeeForm")), 1);
    form.ToolButton5->click();
    QCOMPARE(windowsOfClass(QStringLiteral("TTimeCardForm")), 1);

    // A double click on the desktop icon opens the window just as its menu item does.
    QTest::mouseDClick(form.IconDept, Qt::LeftButton);
    QCOMPARE(windowsOfClass(QStringLiteral("TDeptForm")), 1);
    QVERIFY(f.ui.Shown.isEmpty());

    // While its menu item is disabled an icon only explains, and a tool button does nothing.
    f.closeWindow(QStringLiteral("DeptForm"));
    // With its menu item disabled, the icon gives the single message expected below and opens
    // nothing.
    form.MenuArchiveType->setEnabled(false);
    QTest::mouseDClick(form.IconDept, Qt::LeftButton);
    QCOMPARE(f.ui.Texts(), QStringList{"info: 请先关闭打开的其它窗口"});
    QCOMPARE(windowsOfClass(QStringLiteral("TDeptForm")), 0);
    f.closeWindow(QStringLiteral("EmployeeForm"));
    // With the employee item disabled, the tool button adds no message, so the message count stays
    // at the one from the icon.
    form.N13->setEnabled(false);
    form.ToolButton2->click();
    QCOMPARE(windowsOfClass(QStringLiteral("TEmployeeForm")), 0);
    QCOMPARE(f.ui.Texts().size(), 1);
}

// The program ending with a module window open (the main window goes first):
// the window's destroy step still runs.
void TestMainForm::openWindowsGoThroughTheirDestroyStepAtTheEnd() {
    Fixture f;
    registerAllModules();
    f.grant(1, 2);
    TMainForm& form = f.createAndShow();
    form.N13->trigger();
    QCOMPARE(windowsOfClass(QStringLiteral("TEmployeeForm")), 1);
    // Cleared here because the list is static and earlier tests add to it.
    TTestModuleForm::Destroyed.clear();
    // Resetting the main window while the employee window is still open must run that window's
    // destroy handler exactly once and leave no visible window of its class.
    f.form.reset();
    QCOMPARE(TTestModuleForm::Destroyed.size(), 1);
    QCOMPARE(windowsOfClass(QStringLiteral("TEmployeeForm")), 0);
}

void TestMainForm::purgeWindowIsExclusive() {
    Fixture f;
    registerAllModules();
    // Grants for the employee window (1,2) and the purge window (2,2). The purge row needs its own
    // grant even for an administrator.
    f.grant(1, 2);
    f.grant(2, 2);
    Shared().IsSystemUser = true;
    TMainForm& form = f.createAndShow();

    // Another module window open: the purge window does not open.
    form.N13->trigger();
    form.N7->trigger();
    QCOMPARE(f.ui.Texts(), QStringList{kCloseOthers});
    QCOMPARE(windowsOfClass(QStringLiteral("TDeleteDataForm")), 0);
    f.closeWindow(QStringLiteral("EmployeeForm"));
    // Cleared so the checks below count only the messages given while the purge window is open.
    f.ui.Clear();

    form.N7->trigger();
    QVERIFY(f.ui.Shown.isEmpty());
    QVERIFY(form.QZMain->ExclusiveChildOpen);
    // Every other module window is kept shut, from the menu, a tool button or "打开的窗口".
    const QList<QAction*> others{
        form.MenuArchiveType,   form.N13, form.N1, form.N24, form.N23, form.EXCEL1, form.USERMENU,
        form.CHANGEPASSWORDMENU};
    for (QAction* item : others)
        item->trigger();
    form.ToolButton2->click();
    QCOMPARE(f.ui.Texts(), QStringList(others.size() + 1, kPurgeOpen));
    for (const QString& name : kModuleNames.mid(0, 8))
        QCOMPARE(windowsOfClass(QStringLiteral("T") + name), 0);
    f.ui.Clear();

    // Chosen again, the purge window comes forward.
    form.N7->trigger();
    QVERIFY(f.ui.Shown.isEmpty());
    QCOMPARE(windowsOfClass(QStringLiteral("TDeleteDataForm")), 1);

    // Closed, the others open again.
    f.closeWindow(QStringLiteral("DeleteDataForm"));
    QVERIFY(!form.QZMain->ExclusiveChildOpen);
    form.N13->trigger();
    QVERIFY(f.ui.Shown.isEmpty());
    QCOMPARE(windowsOfClass(QStringLiteral("TEmployeeForm")), 1);
}

// ---------------------------------------------------------------- administration

void TestMainForm::administrationCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("moduleOpen");
    QTest::addColumn<bool>("backupRight");
    QTest::addColumn<QStringList>("texts");
    // Procedures append their names to a local list and dialogs appear in ScriptedUi's modal
    // windows. Both are compared in that order against this column.
    QTest::addColumn<QStringList>("ran"); // procedures run and modal windows shown

    const QString onlyAdminRestores = QStringLiteral("info: 只有系统管理员才能有恢复数据库的权限");
    const QString onlyAdminNumbers = QStringLiteral("info: 只有系统管理员才能有设置修改编号方式的权限");
    // Backup needs the rights row (group 2, program 1) but not administrator status. Restore needs
    // administrator status but not the rights row.
    QTest::newRow("backup") << "N5" << false << false << true << QStringList{}
                            << QStringList{"BackupDatabase"};
    QTest::newRow("backup, no right")
        << "N5" << true << false << false << QStringList{refusal("数据备份管理")} << QStringList{};
    QTest::newRow("backup, window open")
        << "N5" << true << true << true << QStringList{kCloseOthers} << QStringList{};
    QTest::newRow("restore") << "N22" << true << false << false << QStringList{}
                             << QStringList{"RestoreDatabase"};
    QTest::newRow("restore, not administrator")
        << "N22" << false << false << true << QStringList{onlyAdminRestores} << QStringList{};
    QTest::newRow("restore, window open")
        << "N22" << true << true << false << QStringList{kCloseOthers} << QStringList{};
    QTest::newRow("repair") << "N26" << true << false << false << QStringList{}
                            << QStringList{"TDataRebuildForm"};
    QTest::newRow("repair, not administrator")
        << "N26" << false << false << false << QStringList{refusal("数据修复")} << QStringList{};
    QTest::newRow("repair, window open")
        << "N26" << true << true << false << QStringList{kCloseOthers} << QStringList{};
    QTest::newRow("numbering") << "N28" << true << false << false << QStringList{}
                               << QStringList{"TSetAutoIDForm"};
    QTest::newRow("numbering, not administrator")
        << "N28" << false << false << false << QStringList{onlyAdminNumbers} << QStringList{};
    // For numbering, the administrator check comes before the open-window check: a
    // non-administrator with a window open still gets the administrator message.
    QTest::newRow("numbering, not administrator, window open")
        << "N28" << false << true << false << QStringList{onlyAdminNumbers} << QStringList{};
    QTest::newRow("numbering, window open")
        << "N28" << true << true << false << QStringList{kCloseOthers} << QStringList{};
}

void TestMainForm::administrationCommands() {
    QFETCH(QString, command);
    QFETCH(bool, administrator);
    QFETCH(bool, moduleOpen);
    QFETCH(bool, backupRight);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, ran);
    Fixture f;
    QStringList started;
    // The password change window is the one opened for moduleOpen rows, since it needs no rights
    // row.
    registerForm<TPasswordChangeForm>(ModuleRegistry::kPasswordChangeForm);
    ModuleRegistry::RegisterProcedure(ModuleRegistry::kBackupDatabase,
                                      [&](QWidget*) { started << QStringLiteral("BackupDatabase"); });
    ModuleRegistry::RegisterProcedure(ModuleRegistry::kRestoreDatabase,
                                      [&](QWidget*) { started << QStringLiteral("RestoreDatabase"); });
    ModuleRegistry::RegisterDialog(ModuleRegistry::kDataRebuildForm, [](QWidget* owner) {
        return TFormPtr<QDialog>(new TDataRebuildForm(owner));
    });
    // Backup rows expect group 2, program 1 as the backup right.
    if (backupRight)
        f.grant(2, 1);
    Shared().IsSystemUser = administrator;
    TMainForm& form = f.createAndShow();
    if (moduleOpen)
        form.CHANGEPASSWORDMENU->trigger();
    QAction* item = f.item(command);
    // The command must be visible here, since backup, restore and repair are all registered.
    QVERIFY(item->isVisible());

    item->trigger();
    QCOMPARE(f.ui.Texts(), texts);
    // started holds procedures run and ModalWindows holds dialogs shown, so one expected list
    // covers both kinds.
    QCOMPARE(started + f.ui.ModalWindows, ran);
}

void TestMainForm::aboutBoxAndExit() {
    Fixture f;
    registerAllModules();
    f.grant(1, 2);
    TMainForm& form = f.createAndShow();

    // The about box runs modally through ScriptedUi, which records its class name. Its caption and
    // fixed size are then checked on the window the main window keeps.
    form.N2->trigger();
    QCOMPARE(f.ui.ModalWindows, QStringList{"TAboutForm"});
    QCOMPARE(form.AboutForm->windowTitle(), QStringLiteral("关于"));
    QCOMPARE(form.AboutForm->size(), QSize(387, 244));

    // Exit is refused while a module window is open.
    form.N13->trigger();
    // The exit button is refused with a message while a module window is open, and the main window
    // stays visible.
    form.ToolButton4->click();
    QCOMPARE(f.ui.Texts(), QStringList{"info: 请先关闭打开的全部子程序后,才能退出系统"});
    QVERIFY(form.isVisible());
    f.closeWindow(QStringLiteral("EmployeeForm"));
    form.activateWindow();
    // The window must be active before the key click, so that Ctrl+T reaches it as a shortcut.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!form.isVisible());
    // The exit by key adds no new message, so the count stays at the one from the refused attempt.
    QCOMPARE(f.ui.Texts().size(), 1);
}

void TestMainForm::appearanceSettings() {
    Fixture f;
    TMainForm& form = f.createAndShow();

    // The queued colour is taken by the colour command, which also warns that a background picture
    // would hide the colour, and then paints the panel.
    f.ui.Colors << QColor(10, 120, 200);
    form.N11->trigger();
    QCOMPARE(f.ui.Texts(),
             QStringList{"info: 如果有主窗口图像，只有在\"改变主窗口图像\"菜单里清除窗口背景图像，"
                         "才能看到主窗口颜色"});
    QCOMPARE(form.Panel1->palette().color(QPalette::Window), QColor(10, 120, 200));

    // A picture chosen through "改变主窗口图像" and the stored colour come back next time.
    const QString picture = QDir(f.env.Root()).filePath(QStringLiteral("back.bmp"));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(picture, "BMP"));
    // Choice 1 picks the first item, "设置新的窗口背景图像", and the queued file name answers the file
    // dialog that follows.
    f.ui.Choices << 1;
    f.ui.OpenNames << picture;
    form.N6->trigger();
    QCOMPARE(f.ui.ChoiceRequests.size(), 1);
    QCOMPARE(f.ui.ChoiceRequests[0].Caption, QStringLiteral("操作选择窗口"));
    QCOMPARE(f.ui.ChoiceRequests[0].Items, (QStringList{"设置新的窗口背景图像", "清除窗口背景图像"}));
    // The 8 by 6 pixel image written above is what the picture label must now display.
    QCOMPARE(form.Image1->pixmap().size(), QSize(8, 6));

    // The queued input method name must end up as the shared current input method.
    f.ui.ImeNames << QStringLiteral("中文(简体) - 拼音");
    form.N10->trigger();
    QCOMPARE(Shared().CurrentImeName, QStringLiteral("中文(简体) - 拼音"));

    // A new main window in the same fixture must reload the stored colour and picture.
    f.form.reset();
    f.createAndShow();
    QCOMPARE(f.form->Panel1->palette().color(QPalette::Window), QColor(10, 120, 200));
    QCOMPARE(f.form->Image1->pixmap().size(), QSize(8, 6));

    // Cleared, the picture is gone, also the next time.
    f.ui.Choices << 2;
    f.form->N6->trigger();
    QVERIFY(!f.form->Image1->isVisible());
    f.form.reset();
    f.createAndShow();
    QVERIFY(f.form->Image1->pixmap().isNull());
}

// QTEST_MAIN supplies main(), creating the application object the widgets need and running every
// private slot. The moc include is required because classes with Q_OBJECT are declared in this
// file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"

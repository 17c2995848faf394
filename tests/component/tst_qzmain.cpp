#include "Fun/AppException.h"
#include "Fun/QZShell.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "component/QZFormMessages.h"
#include "component/QZMainUnit.h"
#include "component/QZPanelUnit.h"
#include "platform/AppPaths.h"
#include "platform/db/Installer.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>

// Module windows as the main window opens them: top-level windows owned by the
// main window, known by their class name "T" + window name.
class TDeptForm : public QWidget {
    Q_OBJECT
public:
    explicit TDeptForm(QWidget* owner) : QWidget(owner, Qt::Window) {}
};
class TEmployeeForm : public QWidget {
    Q_OBJECT
public:
    explicit TEmployeeForm(QWidget* owner) : QWidget(owner, Qt::Window) {}
};
class TTimeCardForm : public QWidget {
    Q_OBJECT
public:
    explicit TTimeCardForm(QWidget* owner) : QWidget(owner, Qt::Window) {}
};

namespace {

QString uniqueTitle() {
    return QStringLiteral("青竹人事管理系统 测试 ") + QUuid::createUuid().toString();
}

// A main window as the program builds it: four top-level menus, the fourth
// (blank) one for the open windows, a panel, a tool bar and a "MainPanel",
// and the manager started under a title of its own.
struct Fixture {
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    ScriptedUi ui;
    QMainWindow main;
    QMenuBar* menu = new QMenuBar;
    TQZPanel* panel = nullptr;
    QWidget* mainPanel = nullptr;
    QToolBar* toolBar = nullptr;
    TQZMain* manager = nullptr;
    QString title = uniqueTitle();

    Fixture() {
        menu->addMenu(QStringLiteral("系统维护"))->addAction(QStringLiteral("退出系统"));
        menu->addMenu(QStringLiteral("人事管理"))->addAction(QStringLiteral("员工资料录入编辑"));
        menu->addMenu(QStringLiteral("帮助"))->addAction(QStringLiteral("关于"));
        menu->addMenu(QStringLiteral(" "));
        main.setMenuBar(menu);
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        panel = new TQZPanel(central);
        layout->addWidget(panel);
        mainPanel = new QWidget(central);
        mainPanel->setObjectName(QStringLiteral("MainPanel"));
        layout->addWidget(mainPanel);
        main.setCentralWidget(central);
        toolBar = main.addToolBar(QStringLiteral("工具"));

        manager = new TQZMain(&main);
        manager->HideToolBar = false;
        manager->DataBaseName = kProgramDatabaseName;
        manager->IsHidePanel = false;
        manager->MainMenu = menu;
        manager->MainMenuIndex = 3;
        manager->ImageFile = QStringLiteral("DADurazuve");
        if (manager->Start(title) != TStartResult::Continue)
            qFatal("the manager did not start as the first copy");
        main.show();
    }

    QAction* openWindowsItem() const { return menu->actions().at(3); }
    QStringList entries() const {
        QStringList texts;
        if (QMenu* m = openWindowsItem()->menu())
            for (QAction* a : m->actions())
                texts << a->text();
        return texts;
    }
    QAction* entry(const QString& text) const {
        for (QAction* a : openWindowsItem()->menu()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    // Opens a module window the way the main window's commands do: created
    // owned by the main window, shown, then registered with its command.
    template <typename Form>
    Form* open(const QString& name, const QString& caption, std::function<void()> command = {}) {
        auto* form = new Form(&main);
        form->show();
        manager->RegisterChild(name, FormKey(form), std::move(command), caption);
        return form;
    }
    // Closes it as its companion does: the window goes and its close message follows.
    void close(QWidget* form) {
        const quintptr key = FormKey(form);
        delete form;
        PostFormMessage(TFormMessage::Close, key);
    }
};

// The value as the program's settings routines read it back.
QString storedSetting(const QString& name) {
    QString value;
    ReadRegString(name, value);
    return value;
}

} // namespace

class TestQZMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openWindowsMenuFollowsOpenAndClose();
    void choosingAnEntryRunsItsCommand();
    void activateChild();
    void windowGoneWithoutCloseMessage();
    void mainWindowStaysOpenWhileAModuleWindowIsOpen();
    void panelsAndBarsFollowTheModuleWindows_data();
    void panelsAndBarsFollowTheModuleWindows();
    void hasBrowseRight_data();
    void hasBrowseRight();
    void backgroundPicture();
    void backgroundPictureWithoutSettings();
    void oneManagerPerWindow();
    void secondCopyCallsTheFirstForward();
};

void TestQZMain::openWindowsMenuFollowsOpenAndClose() {
    Fixture f;
    QVERIFY(!f.manager->OpenWindowsMenu() || f.entries().isEmpty());

    auto* dept = f.open<TDeptForm>(QStringLiteral("DeptForm"), QStringLiteral("部门资料录入编辑"));
    auto* employee =
        f.open<TEmployeeForm>(QStringLiteral("EmployeeForm"), QStringLiteral("员工资料录入编辑"));
    auto* timeCard =
        f.open<TTimeCardForm>(QStringLiteral("TimeCardForm"), QStringLiteral("员工考勤资料管理"));
    QCOMPARE(f.openWindowsItem()->text(), QStringLiteral("打开的窗口"));
    QVERIFY(f.openWindowsItem()->isVisible());
    QCOMPARE(f.entries(), (QStringList{"部门资料录入编辑", "员工资料录入编辑", "员工考勤资料管理"}));
    QCOMPARE(f.manager->OpenFormNames(), (QStringList{"TimeCardForm", "EmployeeForm", "DeptForm"}));

    // A hide, show or close message of a window nobody registered changes nothing.
    f.manager->ExclusiveChildOpen = true;
    PostFormMessage(TFormMessage::Close, FormKey(&f.main));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(f.entries().size(), 3);
    QVERIFY(f.manager->ExclusiveChildOpen);

    f.close(employee);
    QTRY_COMPARE(f.entries(), (QStringList{"部门资料录入编辑", "员工考勤资料管理"}));
    QVERIFY(!f.manager->ExclusiveChildOpen); // any registered window's close ends the exclusive opening
    QVERIFY(f.openWindowsItem()->isVisible());

    f.close(dept);
    f.close(timeCard);
    QTRY_VERIFY(f.entries().isEmpty());
    QVERIFY(!f.openWindowsItem()->isVisible());
    QCOMPARE(f.openWindowsItem()->text(), QString());
    QVERIFY(f.manager->OpenFormNames().isEmpty());

    // Opened again, the item comes back.
    auto* again = f.open<TDeptForm>(QStringLiteral("DeptForm"), QStringLiteral("部门资料录入编辑"));
    QCOMPARE(f.entries(), QStringList{"部门资料录入编辑"});
    QVERIFY(f.openWindowsItem()->isVisible());
    f.close(again);
    QTRY_VERIFY(!f.openWindowsItem()->isVisible());
    QVERIFY(f.ui.Shown.isEmpty());
}

void TestQZMain::choosingAnEntryRunsItsCommand() {
    Fixture f;
    int deptCommands = 0;
    int reopened = 0;
    // The command that opened the employee window: an open window is brought
    // forward, a vanished one is opened afresh.
    const auto employeeCommand = [&] {
        if (f.manager->ActivateChild(QStringLiteral("EmployeeForm")) == 0)
            ++reopened;
    };
    f.open<TDeptForm>(QStringLiteral("DeptForm"), QStringLiteral("部门资料录入编辑"),
                      [&] { ++deptCommands; });
    auto* employee = f.open<TEmployeeForm>(QStringLiteral("EmployeeForm"), QStringLiteral("员工资料录入编辑"),
                                           employeeCommand);

    f.entry(QStringLiteral("部门资料录入编辑"))->trigger();
    QCOMPARE(deptCommands, 1);

    employee->showMinimized();
    QVERIFY(employee->isMinimized());
    f.entry(QStringLiteral("员工资料录入编辑"))->trigger();
    QVERIFY(!employee->isMinimized());
    QCOMPARE(reopened, 0);

    // The entry's own command finds its window gone and drops the entry it was chosen from.
    delete employee;
    f.entry(QStringLiteral("员工资料录入编辑"))->trigger();
    QCOMPARE(reopened, 1);
    QCOMPARE(f.entries(), QStringList{"部门资料录入编辑"});

    // A failing command reaches the error handler, not the event loop.
    f.manager->RegisterChild(
        QStringLiteral("RewardsAndPunishmentForm"), 42, [] { throw Exception(QStringLiteral("命令失败")); },
        QStringLiteral("员工奖罚资料管理"));
    f.entry(QStringLiteral("员工奖罚资料管理"))->trigger();
    QCOMPARE(f.ui.Texts(), QStringList{"error: Exception:命令失败"});
}

void TestQZMain::activateChild() {
    Fixture f;
    auto* dept = f.open<TDeptForm>(QStringLiteral("DeptForm"), QStringLiteral("部门资料录入编辑"));
    auto* employee =
        f.open<TEmployeeForm>(QStringLiteral("EmployeeForm"), QStringLiteral("员工资料录入编辑"));

    // Not registered (though such a window might exist), or another spelling: 0.
    QCOMPARE(f.manager->ActivateChild(QStringLiteral("TimeCardForm")), 0);
    QCOMPARE(f.manager->ActivateChild(QStringLiteral("employeeform")), 0);
    QCOMPARE(f.manager->OpenFormNames().size(), 2);

    // A minimised window comes back in the state it had before: normal, or maximised.
    dept->showMinimized();
    QCOMPARE(f.manager->ActivateChild(QStringLiteral("DeptForm")), 1);
    QVERIFY(!dept->isMinimized());
    QVERIFY(!dept->isMaximized());
    employee->showMaximized();
    employee->showMinimized();
    QCOMPARE(f.manager->ActivateChild(QStringLiteral("EmployeeForm")), 1);
    QVERIFY(!employee->isMinimized());
    QVERIFY(employee->isMaximized());
    QTRY_VERIFY(employee->isActiveWindow());
    QCOMPARE(f.manager->ActivateChild(QStringLiteral("DeptForm")), 1);
    QTRY_VERIFY(dept->isActiveWindow());
    QCOMPARE(f.entries().size(), 2);
}

void TestQZMain::windowGoneWithoutCloseMessage() {
    Fixture f;
    auto* dept = f.open<TDeptForm>(QStringLiteral("DeptForm"), QStringLiteral("部门资料录入编辑"));
    auto* employee =
        f.open<TEmployeeForm>(QStringLiteral("EmployeeForm"), QStringLiteral("员工资料录入编辑"));

    delete employee; // no close message follows
    QCOMPARE(f.manager->ActivateChild(QStringLiteral("EmployeeForm")), 0);
    QCOMPARE(f.manager->OpenFormNames(), QStringList{"DeptForm"});
    QCOMPARE(f.entries(), QStringList{"部门资料录入编辑"});
    QVERIFY(f.openWindowsItem()->isVisible());
    // Opened afresh, it is registered once more, after the others.
    f.open<TEmployeeForm>(QStringLiteral("EmployeeForm"), QStringLiteral("员工资料录入编辑"));
    QCOMPARE(f.entries(), (QStringList{"部门资料录入编辑", "员工资料录入编辑"}));
    QCOMPARE(f.manager->ActivateChild(QStringLiteral("EmployeeForm")), 1);

    // The last one gone as well: the item is hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TEmployeeForm*>(w))
            delete w;
    delete dept;
    QCOMPARE(f.manager->ActivateChild(QStringLiteral("EmployeeForm")), 0);
    QCOMPARE(f.manager->ActivateChild(QStringLiteral("DeptForm")), 0);
    QVERIFY(f.manager->OpenFormNames().isEmpty());
    QVERIFY(!f.openWindowsItem()->isVisible());
}

void TestQZMain::mainWindowStaysOpenWhileAModuleWindowIsOpen() {
    Fixture f;
    f.manager->IsHidePanel = true;
    auto* dept = f.open<TDeptForm>(QStringLiteral("DeptForm"), QStringLiteral("部门资料录入编辑"));
    auto* employee =
        f.open<TEmployeeForm>(QStringLiteral("EmployeeForm"), QStringLiteral("员工资料录入编辑"));
    // Both minimised: the panels are back.
    PostFormMessage(TFormMessage::Hide, FormKey(dept));
    PostFormMessage(TFormMessage::Hide, FormKey(employee));
    QTRY_VERIFY(!f.panel->isHidden());

    QVERIFY(!f.main.close());
    QVERIFY(f.main.isVisible());
    QCOMPARE(f.ui.Texts(), QStringList{"info: 请先关闭打开的全部子程序后,才能退出系统"});
    QVERIFY(f.panel->isHidden());

    // The newest window vanished without its message: the older one still keeps the main window open.
    delete employee;
    f.ui.Clear();
    QVERIFY(!f.main.close());
    QCOMPARE(f.ui.Texts(), QStringList{"info: 请先关闭打开的全部子程序后,才能退出系统"});

    f.close(dept);
    QTRY_COMPARE(f.manager->OpenFormNames(), QStringList{"EmployeeForm"});
    f.ui.Clear();
    QVERIFY(f.main.close());
    QVERIFY(!f.main.isVisible());
    QVERIFY(f.ui.Shown.isEmpty());
}

void TestQZMain::panelsAndBarsFollowTheModuleWindows_data() {
    // Each step's state: p = panel, t = tool bar, m = "MainPanel"; upper case = hidden.
    // Steps: open A, A minimised, A restored, open B, close A, close B.
    QTest::addColumn<bool>("hidePanel");
    QTest::addColumn<bool>("hideToolBar");
    QTest::addColumn<QStringList>("states");
    QTest::newRow("both off, as in the program")
        << false << false << QStringList{"ptm", "ptm", "ptm", "ptm", "ptm", "ptm"};
    QTest::newRow("panels") << true << false << QStringList{"Ptm", "ptm", "Ptm", "Ptm", "Ptm", "ptm"};
    QTest::newRow("bars: MainPanel stays hidden")
        << false << true << QStringList{"pTM", "ptM", "pTM", "pTM", "pTM", "ptM"};
}

void TestQZMain::panelsAndBarsFollowTheModuleWindows() {
    QFETCH(bool, hidePanel);
    QFETCH(bool, hideToolBar);
    QFETCH(QStringList, states);
    Fixture f;
    f.manager->IsHidePanel = hidePanel;
    f.manager->HideToolBar = hideToolBar;
    const auto state = [&] {
        QString s;
        s += f.panel->isHidden() ? u'P' : u'p';
        s += f.toolBar->isHidden() ? u'T' : u't';
        s += f.mainPanel->isHidden() ? u'M' : u'm';
        return s;
    };
    QCOMPARE(state(), QStringLiteral("ptm"));
    auto* a = f.open<TDeptForm>(QStringLiteral("DeptForm"), QStringLiteral("部门资料录入编辑"));
    QCOMPARE(state(), states[0]);
    // The module window's own panel, tool bar and "MainPanel" are its own:
    // the manager hides and shows only the main window's.
    QList<QWidget*> own{new TQZPanel(a), new QToolBar(a), new QWidget(a)};
    own.last()->setObjectName(QStringLiteral("MainPanel"));
    for (QWidget* w : own)
        w->show();
    const auto ownUntouched = [&] {
        return std::none_of(own.begin(), own.end(), [](QWidget* w) { return w->isHidden(); });
    };
    PostFormMessage(TFormMessage::Hide, FormKey(a));
    QTRY_COMPARE(state(), states[1]);
    PostFormMessage(TFormMessage::Show, FormKey(a));
    QTRY_COMPARE(state(), states[2]);
    QVERIFY(ownUntouched());
    auto* b = f.open<TEmployeeForm>(QStringLiteral("EmployeeForm"), QStringLiteral("员工资料录入编辑"));
    QCOMPARE(state(), states[3]);
    QVERIFY(ownUntouched());
    f.close(a);
    QTRY_COMPARE(f.manager->OpenFormNames().size(), 1);
    QCOMPARE(state(), states[4]);
    f.close(b);
    QTRY_VERIFY(f.manager->OpenFormNames().isEmpty());
    QCOMPARE(state(), states[5]);
}

void TestQZMain::hasBrowseRight_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QStringList>("messages");
    const QString hr = QStringLiteral("人事管理");
    const QString employees = QStringLiteral("员工资料录入编辑");
    const QString system = QStringLiteral("系统管理");
    const QString backup = QStringLiteral("数据备份管理");
    QTest::newRow("no rights row") << hr << QStringLiteral("员工结构分析图表") << "ZHANG" << false
                                   << QStringList{};
    QTest::newRow("browse 否") << hr << QStringLiteral("员工考勤资料管理") << "ZHANG" << false
                               << QStringList{};
    QTest::newRow("browse 是") << hr << employees << "ZHANG" << true << QStringList{};
    QTest::newRow("browse empty") << hr << QStringLiteral("员工奖罚资料管理") << "ZHANG" << false
                                  << QStringList{};
    QTest::newRow("another user's row") << hr << employees << "LI" << false << QStringList{};
    QTest::newRow("user id with an apostrophe") << hr << employees << "O'B" << true << QStringList{};
    QTest::newRow("same program id in the other group")
        << system << backup << "ZHANG" << false << QStringList{};
    QTest::newRow("second group") << system << backup << "LI" << true << QStringList{};
    QTest::newRow("unknown group") << QStringLiteral("财务管理") << employees << "ZHANG" << false
                                   << QStringList{"info: 财务管理程序组找不到"};
    QTest::newRow("group name with an apostrophe")
        << QStringLiteral("人事' OR '1'='1") << employees << "ZHANG" << false
        << QStringList{"info: 人事' OR '1'='1程序组找不到"};
    QTest::newRow("unknown program") << hr << QStringLiteral("工资管理") << "ZHANG" << false
                                     << QStringList{"info: 工资管理程序找不到"};
    QTest::newRow("program of the other group") << hr << QStringLiteral("数据备份管理") << "ZHANG" << false
                                                << QStringList{"info: 数据备份管理程序找不到"};
}

void TestQZMain::hasBrowseRight() {
    QFETCH(QString, group);
    QFETCH(QString, program);
    QFETCH(QString, user);
    QFETCH(bool, expected);
    QFETCH(QStringList, messages);
    Fixture f;
    // ZHANG may browse programs 1 and 2 of group 1, not 3 (attendance) nor 4 (no
    // value); his right for group 1 program 1 says nothing about group 2 program 1
    // (backup), which LI may browse.
    f.db->Execute(QStringLiteral(
        "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT) VALUES "
        "('ZHANG', 1, 1, '否', '是'), ('ZHANG', 1, 2, '否', '是'), ('ZHANG', 1, 3, '是', '否'), "
        "('ZHANG', 1, 4, '是', NULL), ('O''B', 1, 2, '否', '是'), ('LI', 1, 3, '是', '是'), "
        "('LI', 2, 1, '否', '是')"));
    QCOMPARE(f.manager->HasBrowseRight(group, program, user), expected);
    QCOMPARE(f.ui.Texts(), messages);
}

void TestQZMain::backgroundPicture() {
    Fixture f;
    const QString picture = f.env.Root() + QStringLiteral("/背景, 图片.jpg");
    {
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not really a picture");
    }
    QString path = QStringLiteral("old");

    // Cancelled: nothing stored.
    f.manager->ChooseBackgroundImage(path);
    QCOMPARE(path, QString());
    QCOMPARE(f.ui.OpenFilters, QStringList{"BMP,JPG,JPEG (*.Bmp *.jpg *.Jpeg)"});
    QVERIFY(
        !QSettings(AppPaths::RegistryFile(), QSettings::IniFormat).contains(QStringLiteral("DADurazuve")));

    f.ui.OpenNames = {picture};
    f.manager->ChooseBackgroundImage(path);
    QCOMPARE(path, picture);
    QCOMPARE(storedSetting(QStringLiteral("DADurazuve")), picture);
    f.manager->GetBackgroundImage(path);
    QCOMPARE(path, picture);
    QCOMPARE(MachineSettings::BackgroundImageFile(), picture);

    // A file that is not there is refused and the stored one stays.
    f.ui.OpenNames = {f.env.Root() + QStringLiteral("/没有.jpg")};
    f.manager->ChooseBackgroundImage(path);
    QCOMPARE(path, QString());
    QCOMPARE(f.ui.Texts(), QStringList{"info: 图像文件不存在"});
    QCOMPARE(storedSetting(QStringLiteral("DADurazuve")), picture);

    // The picture deleted: the stored path is no longer handed out.
    QVERIFY(QFile::remove(picture));
    path = QStringLiteral("old");
    f.manager->GetBackgroundImage(path);
    QCOMPARE(path, QString());
    QCOMPARE(storedSetting(QStringLiteral("DADurazuve")), picture);

    f.manager->ClearBackgroundImage();
    QVERIFY(
        !QSettings(AppPaths::RegistryFile(), QSettings::IniFormat).contains(QStringLiteral("DADurazuve")));

    // Without a value name the routines do nothing at all.
    f.manager->ImageFile.clear();
    f.ui.OpenNames = {picture};
    f.manager->ChooseBackgroundImage(path);
    QCOMPARE(f.ui.OpenFilters.size(), 3);
    QCOMPARE(f.ui.Shown.size(), 1);
}

void TestQZMain::backgroundPictureWithoutSettings() {
    Fixture f;
    // The settings file would have to live below a plain file.
    const QString blocker = f.env.Root() + QStringLiteral("/blocker");
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    qputenv("QZ_REGISTRY_FILE", (blocker + QStringLiteral("/registry.ini")).toUtf8());
    QString path = QStringLiteral("old");
    f.ui.OpenNames = {blocker};
    f.manager->ChooseBackgroundImage(path);
    QCOMPARE(path, QString());
    QVERIFY(f.ui.OpenFilters.isEmpty()); // no dialog after the failure
    f.manager->GetBackgroundImage(path);
    f.manager->ClearBackgroundImage();
    QCOMPARE(f.ui.Texts(), QStringList(3, QStringLiteral("info: RIRUREDARI键打开或建立错误")));
}

void TestQZMain::oneManagerPerWindow() {
    Fixture f;
    try {
        TQZMain second(&f.main);
        QFAIL("a second manager on the same window was accepted");
    } catch (const EInvalidOperation& e) {
        QCOMPARE(e.Message(), QStringLiteral("TQZMain"));
    }
    QCOMPARE(f.main.findChildren<TQZMain*>().size(), 1);
    // The first one still watches the window.
    f.open<TDeptForm>(QStringLiteral("DeptForm"), QStringLiteral("部门资料录入编辑"));
    QVERIFY(!f.main.close());

    QWidget other;
    TQZMain own(&other);
    QCOMPARE(own.IsHidePanel, true);
}

void TestQZMain::secondCopyCallsTheFirstForward() {
    Fixture first;
    first.main.showMaximized();
    first.main.showMinimized();
    QVERIFY(first.main.isMinimized());

    {
        QMainWindow window;
        TQZMain second(&window);
        QCOMPARE(second.Start(first.title), TStartResult::SecondCopy);
        QCOMPARE(first.ui.Texts(), QStringList{"info: 程序已经运行"});
        // The first copy keeps receiving its module windows' messages.
        QCOMPARE(MessageTargetWindow(), &first.main);
    }
    // Restored as it was before it was minimised.
    QTRY_VERIFY(!first.main.isMinimized());
    QVERIFY(first.main.isMaximized());

    // Not minimised: brought to the top and activated.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QTRY_VERIFY(elsewhere.isActiveWindow());
    {
        QMainWindow window;
        TQZMain second(&window);
        QCOMPARE(second.Start(first.title), TStartResult::SecondCopy);
    }
    QTRY_VERIFY(first.main.isActiveWindow());

    // Another title is another program.
    {
        QMainWindow window;
        TQZMain other(&window);
        QCOMPARE(other.Start(uniqueTitle()), TStartResult::Continue);
        QCOMPARE(MessageTargetWindow(), &window);
    }
    QCOMPARE(MessageTargetWindow(), nullptr);

    // The first copy's manager gone, its lock goes with it: the next copy runs.
    delete first.manager;
    first.manager = nullptr;
    QMainWindow window;
    TQZMain next(&window);
    QCOMPARE(next.Start(first.title), TStartResult::Continue);
}

QTEST_MAIN(TestQZMain)
#include "tst_qzmain.moc"

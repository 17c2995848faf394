// The main window reaches the rewards and punishments window: its menu item,
// tool button and desktop icon show once the window is registered, and the
// item opens the window under the browse right of program 4.

#include "Fun/DMUnit.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "app/MainFormUnit.h"
#include "app/ModuleRegistry.h"
#include "app/ModuleWindows.h"
#include "component/QZFindFormUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"
#include "records/rewards/RewardsFormUnit.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUuid>

namespace {

// Holds the environment, the scripted UI, the data module and the main window for one run.
// `browse` is the value written as the browse right of program 4, and the main database is opened
// before the rights row is written.
struct Fixture {
    TestEnv env;
    ScriptedUi ui;
    TDM dm;
    std::unique_ptr<TMainForm> form;
    explicit Fixture(const QString& browse) {
        Shared().Reset();
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        // Each run gets a unique application name. TMainForm::Create returns null when it finds
        // another copy running, and the test then stops at once.
        QCoreApplication::setApplicationName(QStringLiteral("青竹人事管理系统 测试 ") +
                                             QUuid::createUuid().toString());
        dm.MainDatabase.Open();
        ExecBdeSql(kProgramDatabaseName,
                   QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                  "BROWSE_RIGHT) VALUES ('U01', 1, 4, '是', ") +
                       QuotedStr(browse) + QLatin1Char(')'));
        form = TMainForm::Create();
        if (!form)
            qFatal("the main window found another copy running");
        form->show();
    }
    // The main window is destroyed before the shared state is reset, since it was built on that
    // state.
    ~Fixture() {
        form.reset();
        Shared().Reset();
    }
};

} // namespace

class TestRewardsMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theMainWindowOpensTheRewardsWindow_data();
    void theMainWindowOpensTheRewardsWindow();
};

void TestRewardsMenu::theMainWindowOpensTheRewardsWindow_data() {
    QTest::addColumn<QString>("browse");
    QTest::newRow("with the browse right") << "是";
    QTest::newRow("without it") << "否";
}

// Windows are registered before UpdateCommands, because the menu item, tool button, desktop icon
// and label show only for a registered window. The posted layout requests are flushed so the tool
// button's visibility is current.
void TestRewardsMenu::theMainWindowOpensTheRewardsWindow() {
    QFETCH(QString, browse);
    const bool right = browse == QStringLiteral("是");
    Fixture f(browse);
    RegisterModuleWindows();
    f.form->UpdateCommands();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the tool bar lays out its buttons
    QVERIFY(ModuleRegistry::IsRegistered(ModuleRegistry::kRewardsForm));
    QVERIFY(f.form->N24->isVisible());
    QCOMPARE(f.form->N24->text(), QStringLiteral("员工奖罚资料管理"));
    QVERIFY(f.form->ToolButton1->isVisibleTo(f.form.get()));
    QVERIFY(f.form->IconRewards->isVisibleTo(f.form.get()));
    QVERIFY(f.form->Label45->isVisibleTo(f.form.get()));
    // The window's first find is cancelled: it opens on an empty list.
    f.ui.ModalSteps << [](QDialog& d) { d.reject(); };
    // Triggering the menu item opens the window only with the browse right. Without the right, no
    // module window exists and exactly one info text names the program.
    f.form->N24->trigger();
    QWidget* window = f.form->ModuleWindow(ModuleRegistry::kRewardsForm);
    QCOMPARE(window != nullptr, right);
    if (right) {
        QVERIFY(qobject_cast<TRewardsAndPunishmentForm*>(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("员工奖罚资料管理窗口"));
        QVERIFY(f.ui.Texts().isEmpty());
    } else {
        QCOMPARE(f.ui.Texts(), QStringList{"info: 您没有在程序\"员工奖罚资料管理\"中的权限"});
    }
}

QTEST_MAIN(TestRewardsMenu)
#include "tst_rewardsmenu.moc"

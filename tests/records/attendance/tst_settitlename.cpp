// The module title dialog: a new attendance title is stored as the program's
// name, the running program takes it (titles, the main window's menu item and
// tool-button hint, not the desktop icon), and the rights stay with the program.

#include "DbTestUtil.h"
#include "Fun/DMUnit.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "app/MainFormUnit.h"
#include "app/ModuleRegistry.h"
#include "app/ModuleWindows.h"
#include "component/QZEditUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"
#include "records/attendance/AttendanceModule.h"
#include "records/attendance/TimeCardFormUnit.h"
#include "records/common/SetTitleNameFormUnit.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUuid>

namespace {

// Tests the module title dialog from a running main window. Each Fixture clears the shared state,
// logs in as U01 and opens the main database. It then grants U01 add and browse rights on program
// 3 of compose 1 and shows the main window. run() queues one step and shows TSetTitleNameForm
// modally with the current attendance title and module. The tests then check the stored program
// name, the shared titles, the main window's menu text and tool tip, and whether the rights still
// apply.
struct Fixture {
    TestEnv env;
    ScriptedUi ui;
    TDM dm;
    std::unique_ptr<TMainForm> form;
    Fixture() {
        Shared().Reset();
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        // A fresh UUID gives each run its own application name, so Create does not report another
        // copy running and stop the test through qFatal.
        QCoreApplication::setApplicationName(QStringLiteral("青竹人事管理系统 测试 ") +
                                             QUuid::createUuid().toString());
        dm.MainDatabase.Open();
        // Compose 1 and program 3 are the row that programName reads. renames() later checks that
        // these rights still apply after the rename.
        ExecBdeSql(
            kProgramDatabaseName,
            QStringLiteral(
                "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT) "
                "VALUES ('U01', 1, 3, '是', '是')"));
        form = TMainForm::Create();
        if (!form)
            qFatal("the main window found another copy running");
        form->show();
    }
    ~Fixture() {
        // The main window is destroyed first, while the shared state it was built with is still
        // set.
        form.reset();
        Shared().Reset();
    }
    QString programName() {
        return Scalar(*TDatabase::Find(kProgramDatabaseName),
                      QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1 AND "
                                     "PROGRAM_ID = 3"));
    }
    // Runs the dialog for the attendance module with a step acting on it.
    int run(std::function<void(TSetTitleNameForm&)> step) {
        // Starts from the current shared title, so the edit offers 员工考勤 on a fresh fixture.
        TSetTitleNameForm dialog;
        dialog.TimeCardTitleText = Shared().TimeCardTitle;
        dialog.TimeCardModule = &AttendanceModule();
        // The static_cast relies on the modal dialog being this TSetTitleNameForm.
        ui.ModalSteps << [step](QDialog& d) { step(static_cast<TSetTitleNameForm&>(d)); };
        // Returns the dialog's result, Accepted or Rejected.
        return Ui().RunModal(dialog);
    }
};

} // namespace

class TestSetTitleName : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void renames_data();
    void renames();
    void emptyTitleAndClose();
    void theMainWindowOpensTheRenamedModule();
};

void TestSetTitleName::renames_data() {
    // typed is the text entered, title is the trimmed title expected to be stored, and escape ends
    // the dialog with Esc instead of OK.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("escape");
    QTest::newRow("saved") << "出勤"
                           << "出勤" << false;
    // Esc still accepts and saves the title, as the Accepted check below requires.
    QTest::newRow("blanks trimmed, Esc saves") << "  出勤  "
                                               << "出勤" << true;
    // The apostrophe must reach the stored program name unchanged.
    QTest::newRow("an apostrophe") << "O'K"
                                   << "O'K" << false;
}

void TestSetTitleName::renames() {
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QFETCH(bool, escape);
    Fixture f;
    QCOMPARE(Shared().TimeCardTitle, QStringLiteral("员工考勤"));
    const int result = f.run([&](TSetTitleNameForm& d) {
        QCOMPARE(d.QZEdit1->text(), QStringLiteral("员工考勤"));
        d.QZEdit1->setText(typed);
        if (escape)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.Button_ok->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // For example, 出勤 gives 出勤资料管理, and this must match in the database, in Shared, in menu item
    // N1 and in the tool tip.
    const QString name = title + QStringLiteral("资料管理");
    QCOMPARE(f.programName(), name);
    QCOMPARE(Shared().TimeCardTitle, title);
    QCOMPARE(Shared().TimeCardProgramName, name);
    QCOMPARE(f.form->N1->text(), name);
    QCOMPARE(f.form->ToolButton5->toolTip(), name);
    // The desktop icon keeps its caption until the next start; rewards is untouched.
    QCOMPARE(f.form->Label43->text(), QStringLiteral("员工考勤资料管理"));
    QCOMPARE(f.form->N24->text(), QStringLiteral("员工奖罚资料管理"));
    // The rights granted before stay with the renamed program.
    TFormPtr<TTimeCardForm> window = TQZBaseForm::Create<TTimeCardForm>(nullptr);
    QCOMPARE(window->windowTitle(), title + QStringLiteral("资料管理窗口"));
    window->show();
    QVERIFY(window->Rights.BrowseRight);
    QVERIFY(window->button_add->isEnabled());
}

void TestSetTitleName::emptyTitleAndClose() {
    Fixture f;
    const int kept = f.run([&](TSetTitleNameForm& d) {
        // All blanks trim to empty, so OK shows 必须输入标题 and keeps the dialog open.
        d.QZEdit1->setText(QStringLiteral("   "));
        d.Button_ok->click();
        QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: 必须输入标题"));
        QVERIFY(d.isVisible());
        d.QZEdit1->setText(QStringLiteral("出勤"));
        // Close rejects the dialog even after a valid title is typed, so nothing is stored.
        d.Button_Close->click();
    });
    QCOMPARE(kept, int(QDialog::Rejected));
    QCOMPARE(f.programName(), QStringLiteral("员工考勤资料管理"));
    QCOMPARE(f.form->N1->text(), QStringLiteral("员工考勤资料管理"));
    // The edit holds at most 18 bytes: nine Chinese characters.
    TSetTitleNameForm dialog;
    QCOMPARE(dialog.QZEdit1->MaxLength(), 18);
}

void TestSetTitleName::theMainWindowOpensTheRenamedModule() {
    Fixture f;
    // The module windows are registered and the commands refreshed before the rename, so N1 is
    // shown and can open the module.
    RegisterModuleWindows();
    f.form->UpdateCommands();
    QVERIFY(ModuleRegistry::IsRegistered(ModuleRegistry::kTimeCardForm));
    f.run([](TSetTitleNameForm& d) {
        d.QZEdit1->setText(QStringLiteral("出勤"));
        d.Button_ok->click();
    });
    QVERIFY(f.form->N1->isVisible());
    f.form->N1->trigger();
    QWidget* window = f.form->ModuleWindow(ModuleRegistry::kTimeCardForm);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("出勤资料管理窗口"));
    // Opening the renamed module shows no message.
    QVERIFY(f.ui.Texts().isEmpty());
}

QTEST_MAIN(TestSetTitleName)
#include "tst_settitlename.moc"

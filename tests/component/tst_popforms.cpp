#include "DbTestUtil.h"
#include "Fun/AppException.h"
#include "Fun/Shared.h"
#include "ModalRun.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "component/QZAppPopFormUnit.h"
#include "component/QZBasePopFormUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/SetStatusFormUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Schema.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTable = QStringLiteral("QZ_EMPLOYEE_REWARDS_TABLE");

// Sets a window's query on the rewards rows matching `where`.
void bindRewards(TQZQuery* q, TUpdateSQL* u, const QString& where) {
    q->SetTableName(kTable);
    q->SQL = QStringList{QStringLiteral("SELECT * FROM QZ_EMPLOYEE_REWARDS_TABLE WHERE ") + where +
                         QStringLiteral(" ORDER BY REWARDS_RECORD_ID")};
    u->SetForTable(kTable, {QStringLiteral("REWARDS_RECORD_ID")});
}

struct Fixture {
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    ScriptedUi ui;
    Fixture() {
        Shared().Reset();
        Shared().CurrentUserID = QStringLiteral("A01");
        Shared().CurrentUserName = QStringLiteral("张三");
        db->Execute(QStringLiteral(
            "INSERT INTO QZ_EMPLOYEE_REWARDS_TABLE (REWARDS_RECORD_ID, EMPLOYEE_RECORD_ID, STATUS, "
            "REWARDS_TEXT_FIELD1) VALUES ('S1', 'E1', '未审核', '甲'), ('S2', 'E1', '未审核', '乙')"));
    }
    void grant(const QString& column) const {
        db->Execute(
            QStringLiteral(
                "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, %1) VALUES ('A01', 1, 2, '是')")
                .arg(column));
    }
    QString scalar(const QString& sql) const { return Scalar(*db, sql); }
};

// The opener's own query over the rewards rows, as a list window sets it up.
struct OpenerQuery {
    TUpdateSQL update;
    TQZQuery q;
    explicit OpenerQuery(const QString& where = QStringLiteral("EMPLOYEE_RECORD_ID = 'E1'")) {
        q.DatabaseName = kProgramDatabaseName;
        bindRewards(&q, &update, where);
        q.SetCachedUpdates(true);
        q.UpdateObject = &update;
        q.UserName = QStringLiteral("张三");
        q.Today = QStringLiteral("2026-12-12");
        q.Open();
    }
};

// A per-employee list: the rewards of one employee.
class RewardsList : public TQZAppPopForm {
public:
    QString where = QStringLiteral("EMPLOYEE_RECORD_ID = 'E1'");
    int shows = 0;
    void FormCreate() override {
        TQZAppPopForm::FormCreate();
        bindRewards(Query, UpdateSQL1, where);
    }
    void FormShow() override {
        TQZAppPopForm::FormShow();
        ++shows;
        Query->Open();
    }
};

// A notes window over its own query.
class NotesEditor : public TQZBasePopForm {
public:
    QString where = QStringLiteral("EMPLOYEE_RECORD_ID = 'E1'");
    // What the destroy handler saw.
    QStringList* destroyLog = nullptr;
    void FormCreate() override {
        TQZBasePopForm::FormCreate();
        bindRewards(Query, UpdateSQL1, where);
    }
    void FormShow() override {
        TQZBasePopForm::FormShow();
        Query->Open();
    }
    void FormDestroy() override {
        TQZBasePopForm::FormDestroy();
        if (destroyLog)
            *destroyLog << (Query->Active() ? QStringLiteral("FormDestroy, query open")
                                            : QStringLiteral("FormDestroy, query closed"));
    }
};

// A record editor on the opener's data set, with one field.
class RecordEditor : public TQZBasePopEditShowForm {
public:
    TQZDBEdit* text;
    RecordEditor() {
        text = new TQZDBEdit(Panel1);
        text->SetDataSource(DS);
        text->SetDataField(QStringLiteral("REWARDS_TEXT_FIELD1"));
        auto* layout = new QVBoxLayout(Panel1);
        layout->addWidget(text);
    }
};

void showAndFocus(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// A key as the user presses it: to the control with the focus.
void press(QWidget* window, Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : window, key);
}

QString enabledOf(std::initializer_list<std::pair<const char*, QWidget*>> buttons) {
    QStringList on;
    for (const auto& [name, b] : buttons)
        if (b->isEnabled())
            on << QLatin1String(name);
    return on.join(QLatin1Char(' '));
}

} // namespace

class TestPopForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rightsGovernTheButtons_data();
    void rightsGovernTheButtons();
    void popListKeysAndOk();
    void popListRecordHandlers();
    void popListCloseUnderAWindowOverIt();
    void popEditSaveCancelAndClose();
    void acceptAndDonePassTheCloseChecks_data();
    void acceptAndDonePassTheCloseChecks();
    void destroyStepOfAModalWindow();
    void editShowWorksOnTheOpenersDataSet();
    void editShowNavigation();
    void editShowActivationCancelsAnUnsavableEdit();
    void statusDialog();
    void auditWritesTheChosenStatus();
};

// The rights a window works with: from the rights table when it names its
// program, otherwise what its opener copied in (the list window presets add).
void TestPopForms::rightsGovernTheButtons_data() {
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("granted");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("editor");
    QTest::newRow("named: print right only") << true << "PRINT_RIGHT"
                                             << ""
                                             << "print"
                                             << "print";
    QTest::newRow("named: add right") << true << "ADD_RIGHT"
                                      << ""
                                      << "add edit delete"
                                      << "add edit delete";
    QTest::newRow("named: no rights row") << true << ""
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("named: the table wins over copied rights") << true << "PRINT_RIGHT"
                                                              << "add"
                                                              << "print"
                                                              << "print";
    QTest::newRow("not named, nothing copied") << false << ""
                                               << ""
                                               << "add edit delete"
                                               << "";
    QTest::newRow("not named, add copied") << false << ""
                                           << "add"
                                           << "add edit delete"
                                           << "add edit delete";
    QTest::newRow("not named, print copied") << false << ""
                                             << "print"
                                             << "add edit delete print"
                                             << "print";
}

void TestPopForms::rightsGovernTheButtons() {
    QFETCH(bool, named);
    QFETCH(QString, granted);
    QFETCH(QString, copied);
    QFETCH(QString, list);
    QFETCH(QString, editor);
    Fixture fx;
    if (!granted.isEmpty())
        fx.grant(granted);
    auto setUp = [&](QString& compose, QString& program, TProgramRights& rights) {
        if (named) {
            compose = QStringLiteral("人事管理");
            program = QStringLiteral("员工资料录入编辑");
        }
        if (copied.contains(QLatin1String("add")))
            rights.AddRight = true;
        if (copied.contains(QLatin1String("print")))
            rights.PrintRight = true;
    };
    OpenerQuery opener;

    auto l = TQZAppPopForm::Create<RewardsList>();
    setUp(l->ComposeName, l->ProgramName, l->Rights);
    l->show();
    QCOMPARE(enabledOf({{"add", l->button_add},
                        {"edit", l->button_edit},
                        {"delete", l->button_delete},
                        {"print", l->Button_Print}}),
             list);
    QVERIFY(l->button_Ok->isEnabled());

    auto n = TQZBaseForm::Create<NotesEditor>();
    setUp(n->ComposeName, n->ProgramName, n->Rights);
    n->show();
    QCOMPARE(enabledOf({{"add", n->Button_add},
                        {"edit", n->button_edit},
                        {"delete", n->button_delete},
                        {"print", n->Button_Print}}),
             editor);

    auto e = TQZBaseForm::Create<RecordEditor>();
    e->EditDataSet = &opener.q;
    setUp(e->ComposeName, e->ProgramName, e->Rights);
    e->show();
    QCOMPARE(enabledOf({{"add", e->Button_add},
                        {"edit", e->button_edit},
                        {"delete", e->button_delete},
                        {"print", e->Button_Print}}),
             editor);
    // The rights stay what they were: editing and coming back to browse keeps them.
    if (!editor.contains(QLatin1String("add"))) {
        opener.q.Edit();
        opener.q.Cancel();
        QVERIFY(!e->Button_add->isEnabled() && !e->button_edit->isEnabled());
        QVERIFY(e->button1_next->isEnabled());
    }
}

void TestPopForms::popListKeysAndOk() {
    Fixture fx;
    {
        // F3 on an empty list keeps the window.
        auto w = TQZAppPopForm::Create<RewardsList>();
        w->where = QStringLiteral("EMPLOYEE_RECORD_ID = 'E9'");
        bindRewards(w->Query, w->UpdateSQL1, w->where);
        showAndFocus(w.get());
        // The grid, not the OK button, has the focus at the first showing.
        QCOMPARE(QApplication::focusWidget(), w->DBGrid);
        press(w.get(), Qt::Key_F3);
        QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须选择一个记录"});
        QVERIFY(w->isVisible());
        // F12 closes with Cancel; the window is only hidden, its opener frees it.
        press(w.get(), Qt::Key_F12);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }
    auto w = TQZAppPopForm::Create<RewardsList>();
    showAndFocus(w.get());
    QCOMPARE(w->DBGrid->model()->rowCount(), 2);
    w->DBGrid->setCurrentIndex(w->DBGrid->model()->index(1, 0));
    QCOMPARE(w->Query->RecNo(), 2);
    fx.ui.Clear();

    // F5 with the add button off does nothing; on, it appends, and the grid
    // cannot leave the new record while it is edited.
    w->button_add->setEnabled(false);
    press(w.get(), Qt::Key_F5);
    QCOMPARE(w->Query->State(), dsBrowse);
    w->button_add->setEnabled(true);
    press(w.get(), Qt::Key_F5);
    QCOMPARE(w->Query->State(), dsInsert);
    QVERIFY(!w->DBGrid->isEnabled());
    QVERIFY(!w->button_close->isEnabled());
    // OK while inserting: the close checks refuse it, with one message.
    press(w.get(), Qt::Key_F3);
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须先保存或取消新增的数据或修改后的数据"});
    QVERIFY(w->isVisible());
    press(w.get(), Qt::Key_F9);
    QCOMPARE(w->Query->State(), dsBrowse);
    QVERIFY(w->DBGrid->isEnabled());
    // A query closed while a record was edited gives its grid back when it opens again.
    w->Query->Edit();
    QVERIFY(!w->DBGrid->isEnabled());
    w->Query->Close();
    w->Query->Open();
    QVERIFY(w->DBGrid->isEnabled());

    // OK on a record ends the modal run with OK; the opener reads the current record.
    w->Query->Locate(QStringLiteral("REWARDS_RECORD_ID"), QStringLiteral("S2"));
    w->DBGrid->setFocus();
    press(w.get(), Qt::Key_F3);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(w->Query->FieldByName(QStringLiteral("REWARDS_TEXT_FIELD1"))->AsString(), QStringLiteral("乙"));
    // Showing the same window again does not run its show handler again.
    w->show();
    QCOMPARE(w->shows, 1);
}

void TestPopForms::popListRecordHandlers() {
    Fixture fx;
    auto w = TQZAppPopForm::Create<RewardsList>();
    w->where = QStringLiteral("EMPLOYEE_RECORD_ID = 'E9'");
    bindRewards(w->Query, w->UpdateSQL1, w->where);
    w->show();
    // Edit and delete on an empty list end silently.
    w->button_edit->click();
    w->button_delete->click();
    QVERIFY(fx.ui.Shown.isEmpty());
    QCOMPARE(w->Query->State(), dsBrowse);
    // A new record is written by save.
    w->button_add->click();
    w->Query->FieldByName(QStringLiteral("REWARDS_RECORD_ID"))->SetAsString(QStringLiteral("S9"));
    w->Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->SetAsString(QStringLiteral("E9"));
    w->button_save->click();
    QVERIFY(w->Query->PostDone);
    QCOMPARE(w->Query->State(), dsBrowse);
    QCOMPARE(fx.scalar(QStringLiteral(
                 "SELECT EMPLOYEE_RECORD_ID FROM QZ_EMPLOYEE_REWARDS_TABLE WHERE REWARDS_RECORD_ID = 'S9'")),
             QStringLiteral("E9"));
    // Delete asks first; no keeps the record.
    fx.ui.Answers = {false, true};
    w->button_delete->click();
    QCOMPARE(w->Query->RecordCount(), 1);
    w->button_delete->click();
    QCOMPARE(fx.ui.Texts(), (QStringList{"ask: 请确认是否删除 ?", "ask: 请确认是否删除 ?"}));
    QCOMPARE(fx.scalar(QStringLiteral(
                 "SELECT count(*) FROM QZ_EMPLOYEE_REWARDS_TABLE WHERE REWARDS_RECORD_ID = 'S9'")),
             QStringLiteral("0"));
    // Add on a closed query ends silently.
    w->Query->Close();
    fx.ui.Clear();
    w->button_add->setEnabled(true);
    w->button_add->click();
    QVERIFY(fx.ui.Shown.isEmpty());
    QCOMPARE(w->Query->State(), dsInactive);
}

// A list's 关闭 follows its record's state, except while a window opened
// over the list runs: then it stays pressable whatever the state, and a press
// that reaches the list all the same is refused with its reason. Once that
// run has ended, it follows the state again.
void TestPopForms::popListCloseUnderAWindowOverIt() {
    Fixture fx;
    auto w = TQZAppPopForm::Create<RewardsList>();
    showAndFocus(w.get());
    w->button_add->click();
    QVERIFY(!w->button_close->isEnabled());
    QDialog over;
    bool pressable = false;
    pressUnderModalRun(over, w->button_close, [&] { pressable = w->button_close->isEnabled(); });
    QVERIFY(pressable);
    QVERIFY(w->isVisible());
    QCOMPARE(w->Query->State(), dsInsert);
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 请先关闭打开的其它窗口"});
    QVERIFY(!w->button_close->isEnabled());
    w->button_cancel->click();
    QVERIFY(w->button_close->isEnabled());
}

void TestPopForms::popEditSaveCancelAndClose() {
    Fixture fx;
    auto w = TQZBaseForm::Create<NotesEditor>();
    w->Rights.AddRight = true;
    showAndFocus(w.get());
    QVERIFY(w->button_Ok->isEnabled());

    // While a record is edited OK is off, so F3 does nothing, and close is refused.
    w->button_edit->click();
    QCOMPARE(w->Query->State(), dsEdit);
    QVERIFY(!w->button_Ok->isEnabled());
    press(w.get(), Qt::Key_F3);
    QVERIFY(fx.ui.Shown.isEmpty());
    QVERIFY(!w->close());
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须先保存或取消新增的数据或修改后的数据"});
    QVERIFY(w->isVisible());
    fx.ui.Clear();

    // A save that fails (a text too long for its column) is refused before
    // anything is written and keeps the record in edit state, PostDone off.
    w->Query->FieldByName(QStringLiteral("REWARDS_TEXT_FIELD1"))->SetAsString(QString(60, QLatin1Char('x')));
    w->button_save->click();
    QVERIFY(!w->Query->PostDone);
    QCOMPARE(w->Query->State(), dsEdit);
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 数据太大,不能保存数据"});
    // Cancel puts the record back; nothing was written.
    w->button_cancel->click();
    QCOMPARE(w->Query->State(), dsBrowse);
    QCOMPARE(fx.scalar(QStringLiteral(
                 "SELECT REWARDS_TEXT_FIELD1 FROM QZ_EMPLOYEE_REWARDS_TABLE WHERE REWARDS_RECORD_ID = 'S1'")),
             QStringLiteral("甲"));

    // A save that works writes the record, with the window's user as editor.
    w->button_edit->click();
    w->Query->FieldByName(QStringLiteral("REWARDS_TEXT_FIELD1"))->SetAsString(QStringLiteral("丙"));
    press(w.get(), Qt::Key_F8);
    QVERIFY(w->Query->PostDone);
    QCOMPARE(w->Query->State(), dsBrowse);
    QVERIFY(w->button_Ok->isEnabled());
    QCOMPARE(fx.scalar(QStringLiteral(
                 "SELECT REWARDS_TEXT_FIELD1 FROM QZ_EMPLOYEE_REWARDS_TABLE WHERE REWARDS_RECORD_ID = 'S1'")),
             QStringLiteral("丙"));

    // OK ends the modal run with OK; the window is hidden, not freed.
    QPointer<NotesEditor> alive(w.get());
    press(w.get(), Qt::Key_F3);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCoreApplication::processEvents();
    QVERIFY(!alive.isNull());
    // Close ends it with Cancel.
    w->show();
    w->button_close->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
}

// accept() and done() are no way around the close checks that close() and
// reject() pass: while a record is edited they keep the window open.
void TestPopForms::acceptAndDonePassTheCloseChecks_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("refusal");
    const QString ownSet = QStringLiteral("info: 必须先保存或取消新增的数据或修改后的数据");
    const QString openersSet = QStringLiteral("info: 必须先按“保存”或“取消”按钮后才能关闭窗口");
    QTest::newRow("notes editor, accept") << "notes"
                                          << "accept" << ownSet;
    QTest::newRow("notes editor, done") << "notes"
                                        << "done" << ownSet;
    QTest::newRow("record editor, accept") << "editor"
                                           << "accept" << openersSet;
    QTest::newRow("record editor, done") << "editor"
                                         << "done" << openersSet;
    QTest::newRow("list, accept") << "list"
                                  << "accept" << ownSet;
    QTest::newRow("list, done") << "list"
                                << "done" << ownSet;
    QTest::newRow("list, reject") << "list"
                                  << "reject" << ownSet;
}

void TestPopForms::acceptAndDonePassTheCloseChecks() {
    QFETCH(QString, window);
    QFETCH(QString, way);
    QFETCH(QString, refusal);
    Fixture fx;
    OpenerQuery opener;
    TFormPtr<QDialog> w;
    TQZQuery* edited = nullptr;
    if (window == QLatin1String("notes")) {
        auto n = TQZBaseForm::Create<NotesEditor>();
        n->show();
        edited = n->Query;
        w = std::move(n);
    } else if (window == QLatin1String("editor")) {
        auto e = TQZBaseForm::Create<RecordEditor>();
        e->EditDataSet = &opener.q;
        e->show();
        edited = &opener.q;
        w = std::move(e);
    } else {
        auto l = TQZAppPopForm::Create<RewardsList>();
        l->show();
        edited = l->Query;
        w = std::move(l);
    }
    const int result = way == QLatin1String("reject") ? QDialog::Rejected : QDialog::Accepted;
    const auto end = [&] {
        if (way == QLatin1String("accept"))
            w->accept();
        else if (way == QLatin1String("done"))
            w->done(result);
        else
            w->reject();
    };
    edited->Edit();
    end();
    QVERIFY(w->isVisible());
    QCOMPARE(fx.ui.Texts(), QStringList{refusal});
    QCOMPARE(edited->State(), dsEdit);
    // The edit cancelled, the same way ends the window with its result.
    edited->Cancel();
    end();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), result);
    QCOMPARE(fx.ui.Shown.size(), 1);
}

// The destroy step of a modal window runs when its opener's hold ends, after
// the modal run: the opener can still read the window's query, and the
// window's destroy handler sees it open before it is closed.
void TestPopForms::destroyStepOfAModalWindow() {
    Fixture fx;
    QStringList log;
    auto w = TQZBaseForm::Create<NotesEditor>();
    w->destroyLog = &log;
    w->Query->AfterClose = [&](TDataSet*) { log << QStringLiteral("query closed"); };
    QTimer::singleShot(0, w.get(), [&w] { w->button_close->click(); });
    QCOMPARE(w->exec(), int(QDialog::Rejected));
    QVERIFY(w->Query->Active());
    QVERIFY(log.isEmpty());
    w.reset();
    QCOMPARE(log, (QStringList{"FormDestroy, query open", "query closed"}));
}

void TestPopForms::editShowWorksOnTheOpenersDataSet() {
    Fixture fx;
    OpenerQuery opener;
    auto w = TQZBaseForm::Create<RecordEditor>();
    w->EditDataSet = &opener.q;
    w->Rights.AddRight = true;
    showAndFocus(w.get());
    QCOMPARE(w->text->text(), QStringLiteral("甲"));

    // The field is typed into while editing and handed to the record by save.
    press(w.get(), Qt::Key_F6);
    QCOMPARE(opener.q.State(), dsEdit);
    QVERIFY(w->button_save->isEnabled());
    // The opener's data set is not the window's: the window's own check refuses the close.
    QVERIFY(!w->close());
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须先按“保存”或“取消”按钮后才能关闭窗口"});
    QVERIFY(w->isVisible());
    w->text->setFocus();
    w->text->selectAll();
    QTest::keyClicks(w->text, QStringLiteral("ding"));
    press(w.get(), Qt::Key_F8);
    QVERIFY(opener.q.PostDone);
    QCOMPARE(opener.q.State(), dsBrowse);
    QCOMPARE(fx.scalar(QStringLiteral(
                 "SELECT REWARDS_TEXT_FIELD1 FROM QZ_EMPLOYEE_REWARDS_TABLE WHERE REWARDS_RECORD_ID = 'S1'")),
             QStringLiteral("ding"));

    // A cancelled edit leaves the record as stored.
    fx.ui.Clear();
    press(w.get(), Qt::Key_F6);
    opener.q.FieldByName(QStringLiteral("REWARDS_TEXT_FIELD1"))->SetAsString(QStringLiteral("戊"));
    press(w.get(), Qt::Key_F9);
    QCOMPARE(opener.q.State(), dsBrowse);
    QCOMPARE(w->text->text(), QStringLiteral("ding"));

    // Closing leaves the opener's data set open and on its record.
    w->button_close->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QVERIFY(opener.q.Active());
    QCOMPARE(opener.q.RecNo(), 1);
    QVERIFY(fx.ui.Shown.isEmpty());
}

void TestPopForms::editShowNavigation() {
    Fixture fx;
    OpenerQuery opener;
    auto w = TQZBaseForm::Create<RecordEditor>();
    w->EditDataSet = &opener.q;
    w->show();
    w->button1_prior->click();
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 已到第一个纪录"});
    QCOMPARE(opener.q.RecNo(), 1);
    fx.ui.Clear();
    w->button1_next->click();
    QVERIFY(fx.ui.Shown.isEmpty());
    QCOMPARE(w->text->text(), QStringLiteral("乙"));
    w->button1_next->click();
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 已到最后一个纪录"});
    w->button1_first->click();
    QCOMPARE(opener.q.RecNo(), 1);
    w->button1_last->click();
    QCOMPARE(opener.q.RecNo(), 2);

    // On an empty set nothing is said, except that OK needs a record.
    OpenerQuery empty(QStringLiteral("EMPLOYEE_RECORD_ID = 'E9'"));
    auto e = TQZBaseForm::Create<RecordEditor>();
    e->EditDataSet = &empty.q;
    e->show();
    fx.ui.Clear();
    for (QPushButton* b : {e->button1_prior, e->button1_next, e->button1_first, e->button1_last,
                           e->button_edit, e->button_delete})
        b->click();
    QVERIFY(fx.ui.Shown.isEmpty());
    e->button_Ok->click();
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须选择一个记录"});
    QVERIFY(e->isVisible());
    // The record handlers stop silently when the opener's data set is closed.
    empty.q.Close();
    fx.ui.Clear();
    for (QPushButton* b : {e->Button_add, e->button_edit, e->button_save, e->button_cancel}) {
        b->setEnabled(true);
        b->click();
    }
    QVERIFY(fx.ui.Shown.isEmpty());
    QCOMPARE(empty.q.State(), dsInactive);
}

void TestPopForms::editShowActivationCancelsAnUnsavableEdit() {
    Fixture fx;
    OpenerQuery opener;
    auto w = TQZBaseForm::Create<RecordEditor>();
    w->EditDataSet = &opener.q;
    w->Rights.AddRight = true;
    w->show();
    // An edit the window can save survives activation...
    opener.q.Edit();
    QVERIFY(w->button_save->isEnabled());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w.get(), &activate);
    QCOMPARE(opener.q.State(), dsEdit);
    // ...one it cannot save is cancelled.
    w->button_save->setEnabled(false);
    QApplication::sendEvent(w.get(), &activate);
    QCOMPARE(opener.q.State(), dsBrowse);
    QVERIFY(fx.ui.Shown.isEmpty());
}

void TestPopForms::statusDialog() {
    Fixture fx;
    TSetStatusForm f;
    QCOMPARE(f.windowTitle(), QStringLiteral("状态选择窗口"));
    f.QZComboBox1->addItems({QStringLiteral("未审核"), QStringLiteral("已审核")});
    showAndFocus(&f);
    QCOMPARE(QApplication::focusWidget(), f.QZComboBox1);
    // Nothing is chosen at first, and Escape (OK) refuses the empty choice.
    QCOMPARE(f.QZComboBox1->currentIndex(), -1);
    QTest::keyClick(f.QZComboBox1, Qt::Key_Escape);
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须选择状态"});
    QVERIFY(f.isVisible());
    QCOMPARE(QApplication::focusWidget(), f.QZComboBox1);
    // Enter in the list is no OK.
    f.QZComboBox1->setCurrentIndex(1);
    QTest::keyClick(f.QZComboBox1, Qt::Key_Return);
    QVERIFY(f.isVisible());
    f.Button_ok->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(f.QZComboBox1->currentText(), QStringLiteral("已审核"));

    TSetStatusForm g;
    g.QZComboBox1->addItems({QStringLiteral("在职员工"), QStringLiteral("离职员工")});
    g.show();
    g.Button_Close->click();
    QVERIFY(!g.isVisible());
    QCOMPARE(g.result(), int(QDialog::Rejected));
    QCOMPARE(fx.ui.Shown.size(), 1);
}

void TestPopForms::auditWritesTheChosenStatus() {
    Fixture fx;
    OpenerQuery opener;
    const QString audit = QStringLiteral(
        "SELECT STATUS || '/' || coalesce(VERIFY_NAME, '-') || '/' || coalesce(VERIFY_DATE, '-') "
        "|| '/' || coalesce(EDIT_NAME, '-') FROM QZ_EMPLOYEE_REWARDS_TABLE WHERE REWARDS_RECORD_ID = 'S1'");
    // A cancelled dialog and the record's own status write nothing.
    fx.ui.Statuses = {QString(), QStringLiteral("未审核")};
    QVERIFY(!AuditCurrentRecord(opener.q));
    QVERIFY(!AuditCurrentRecord(opener.q));
    QCOMPARE(fx.scalar(audit), QStringLiteral("未审核/-/-/-"));
    // Another status is written with the auditor and the day, not as an edit.
    fx.ui.Statuses = {QStringLiteral("已审核")};
    QVERIFY(AuditCurrentRecord(opener.q));
    QCOMPARE(fx.scalar(audit), QStringLiteral("已审核/张三/2026-12-12/-"));
    QCOMPARE(opener.q.State(), dsBrowse);
    QCOMPARE(fx.ui.StatusRequests.size(), 3);
    QCOMPARE(fx.ui.StatusRequests.first(),
             (QStringList{QString(), QStringLiteral("未审核"), QStringLiteral("已审核")}));
    // The audited record now refuses an edit by its status, but the audit can set it back.
    opener.q.ActiveStatus = true;
    opener.q.SetStatusEditValue(QStringLiteral("未审核"));
    fx.ui.Statuses = {QStringLiteral("未审核")};
    QVERIFY(AuditCurrentRecord(opener.q));
    QCOMPARE(fx.scalar(audit).left(4), QStringLiteral("未审核/"));
    // An empty list offers no dialog.
    OpenerQuery empty(QStringLiteral("EMPLOYEE_RECORD_ID = 'E9'"));
    QVERIFY(!AuditCurrentRecord(empty.q));
    QCOMPARE(fx.ui.StatusRequests.size(), 4);
}

QTEST_MAIN(TestPopForms)
#include "tst_popforms.moc"

/*
 * Checks the base-form layer: module list windows built on TQZDForm, the TQZChild companion, and
 * the TQZPageControl page guard. Each test builds a Fixture, which opens a test database holding
 * two users, records through ScriptedUi every message the program shows, and registers a
 * MessageSink as the window that receives form messages. Windows are made with TQZBaseForm::Create
 * and driven with QTest key and mouse events. The tests then compare focus, query state, the shown
 * texts and the form messages received. Several checks wait with QTRY or flush posted events,
 * because the form messages can arrive after the call that caused them.
 */
#include "DbTestUtil.h"
#include "FakeGrid.h"
#include "Fun/Shared.h"
#include "ModalRun.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "component/QZBaseFormUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZFormMessages.h"
#include "component/QZPageControlUnit.h"
#include "platform/db/Installer.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Stands in for the main window: records the window messages it receives.
class MessageSink : public QWidget {
public:
    // Stores each form message with its lParam, in the order they arrived; the close tests look
    // for a Close entry whose lParam is the window's FormKey.
    QList<QPair<TFormMessage, quintptr>> received;
    // The sink is the message target only while it exists: the constructor registers it, and the
    // destructor sets the target back to nullptr.
    MessageSink() { SetMessageTargetWindow(this); }
    ~MessageSink() override { SetMessageTargetWindow(nullptr); }

protected:
    // Form messages are recorded and consumed by returning true. Any other event goes on to
    // QWidget::event so the widget keeps working.
    bool event(QEvent* e) override {
        if (TQZFormMessageEvent::IsFormMessage(e)) {
            auto* m = static_cast<TQZFormMessageEvent*>(e);
            received.append({m->Message(), m->LParam()});
            return true;
        }
        return QWidget::event(e);
    }
};

// A grid whose saved layout is written to a log, with the state of the data
// set it shows at that moment.
class LoggingGrid : public FakeGrid {
public:
    LoggingGrid(QWidget* parent, const TDataSet* set, QStringList* log)
        : FakeGrid(parent), m_set(set), m_log(log) {}
    // Logs whether the watched data set is active at the moment the layout is saved. The destroy
    // test uses this to prove that layouts are saved before the window's queries close.
    void SaveLayout() override {
        *m_log << (m_set->Active() ? "layout saved, set open" : "layout saved, set closed");
    }

private:
    // Neither pointer is owned: the data set and the log must outlive the grid.
    const TDataSet* m_set;
    QStringList* m_log;
};

// A module list window over the users.
class UserWindow : public TQZDForm {
public:
    // shows counts FormShow calls and keys counts FormKeyDown calls; tests read them to see how
    // often the window's own handlers ran.
    int shows = 0;
    int keys = 0;
    TQZEdit* first;
    TQZEdit* second;
    TQZDBMemo* memo;
    // A query of the derived window's own, and what its destroy handler saw.
    TQZQuery groups{this};
    // While this stays null, FormDestroy logs nothing; only the destroy test sets it.
    QStringList* destroyLog = nullptr;
    // The derived window's own close check.
    std::function<void(bool&)> closeCheck;
    // The layout adds the three controls in the order they were created, so their screen order and
    // focus order agree; the Enter tests expect focus to go from first to memo.
    UserWindow() {
        // made in tab order
        first = new TQZEdit(Panel1);
        memo = new TQZDBMemo(Panel1);
        second = new TQZEdit(Panel1);
        auto* layout = new QVBoxLayout(Panel1);
        layout->addWidget(first);
        layout->addWidget(memo);
        layout->addWidget(second);
    }
    // Only sets the table and SQL. The query is not opened here; FormShow opens it.
    void FormCreate() override {
        TQZDForm::FormCreate();
        Query->SetTableName(QStringLiteral("SYS_USER_TABLE"));
        Query->SQL = QStringList{QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID")};
    }
    // The base handler runs first, then the counter goes up and the query opens.
    // showHandlerRunsOnce expects shows to be 1 after show, hide, show, so a second show must not
    // call this again.
    void FormShow() override {
        TQZDForm::FormShow();
        ++shows;
        Query->Open();
    }
    // The base check decides first, and the derived check can then clear canClose or throw.
    // failingChecksRefuse installs a closeCheck that throws.
    void FormCloseQuery(bool& canClose) override {
        TQZDForm::FormCloseQuery(canClose);
        if (closeCheck)
            closeCheck(canClose);
    }
    // Logs the state of both queries after the base destroy step. The destroy test expects "open
    // open" here, before either query's AfterClose entry.
    void FormDestroy() override {
        TQZDForm::FormDestroy();
        if (destroyLog)
            *destroyLog << QStringLiteral("FormDestroy, queries %1 %2")
                               .arg(Query->Active() ? "open" : "closed", groups.Active() ? "open" : "closed");
    }

protected:
    // Counts before delegating, so a key is counted even when the base handler uses it.
    void FormKeyDown(QKeyEvent* e) override {
        ++keys;
        TQZDForm::FormKeyDown(e);
    }
};

// Members are built in declaration order: the environment opens the database, then the UI recorder
// and the message sink are set up. The constructor resets the shared program state and inserts
// users A01 and A02.
struct Fixture {
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    ScriptedUi ui;
    MessageSink main;
    Fixture() {
        Shared().Reset();
        db->Execute(QStringLiteral(
            "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('A01', '甲'), ('A02', '乙')"));
    }
};

// QVERIFY inside a helper returns only from the helper, so a window that never becomes active
// fails the test but does not stop the caller.
void showAndFocus(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

class TestBaseForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneCompanionPerWindow();
    void showHandlerRunsOnce();
    void enterAndArrowsMoveTheFocus();
    void enterOnAFocusedButtonClicksIt_data();
    void enterOnAFocusedButtonClicksIt();
    void closeIsRefusedWhileEditingAndPostedOnce();
    void closeIsRefusedUnderAModalRun();
    void failingChecksRefuse_data();
    void failingChecksRefuse();
    void destroyStepRunsWhileTheWindowIsWhole();
    void childPosition_data();
    void childPosition();
    void rights();
    void functionKeysClickEnabledButtons();
    void buttonsFollowTheRights_data();
    void buttonsFollowTheRights();
    void navigationMessages();
    void pageControlGuardsPageChanges();
};

// A second TQZChild on a widget that already has one must throw EInvalidOperation with the
// expected message; QFAIL runs only if the constructor returns normally.
void TestBaseForms::oneCompanionPerWindow() {
    QWidget w;
    TQZChild first(&w);
    try {
        TQZChild second(&w);
        QFAIL("a second companion was accepted");
    } catch (const EInvalidOperation& e) {
        QCOMPARE(e.Message(), QStringLiteral("TQZChild控件只能有一个"));
    }
}

void TestBaseForms::showHandlerRunsOnce() {
    Fixture fx;
    // The window is released from its owning pointer because closing a module window destroys it;
    // the close at the end must not be followed by a second delete.
    auto* w = TQZBaseForm::Create<UserWindow>().release();
    w->show();
    w->hide();
    w->show();
    QCOMPARE(w->shows, 1);
    QVERIFY(w->Query->Active());
    w->close();
    // The single Close message can be posted, so the check waits for it.
    QTRY_VERIFY(fx.main.received.size() == 1);
}

// The memo is a data memo: Enter and Down stay inside it, while Enter in a plain edit and Up move
// the focus.
void TestBaseForms::enterAndArrowsMoveTheFocus() {
    Fixture fx;
    auto w = TQZBaseForm::Create<UserWindow>();
    showAndFocus(w.get());
    w->first->setFocus();
    QTest::keyClick(w->first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->memo);
    QTest::keyClick(w->memo, Qt::Key_Return); // a data memo keeps Enter
    QCOMPARE(QApplication::focusWidget(), w->memo);
    QTest::keyClick(w->memo, Qt::Key_Down); // and Down
    QCOMPARE(QApplication::focusWidget(), w->memo);
    w->second->setFocus();
    QTest::keyClick(w->second, Qt::Key_Up);
    QVERIFY(QApplication::focusWidget() != w->second);
    // An OnSelect that uses the Enter keeps the focus.
    w->first->OnSelect = [](bool& used) { used = true; };
    w->first->setFocus();
    QTest::keyClick(w->first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->first);
    // Movement off: the keys still reach the window's own handler.
    w->QZChild->EnterMove = false;
    // Earlier key presses were already counted, so the check compares against a snapshot taken
    // here.
    const int keys = w->keys;
    w->second->setFocus();
    QTest::keyClick(w->second, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->second);
    QCOMPARE(w->keys, keys + 1);
}

void TestBaseForms::enterOnAFocusedButtonClicksIt_data() {
    QTest::addColumn<QString>("kind");
    // Three rows: an auto-default push button, a push button that is not auto-default, and a tool
    // button. In every row Enter must click the focused button only.
    QTest::newRow("push button") << "push";
    QTest::newRow("push button, not a default one") << "plain push";
    QTest::newRow("tool button") << "tool";
}

void TestBaseForms::enterOnAFocusedButtonClicksIt() {
    QFETCH(QString, kind);
    Fixture fx;
    auto w = TQZBaseForm::Create<UserWindow>();
    QAbstractButton* button = nullptr;
    if (kind == QLatin1String("tool")) {
        button = new QToolButton(w->Panel1);
        // The tool button gets a focus policy that accepts focus, so setFocus can make it the
        // focused widget.
        button->setFocusPolicy(Qt::StrongFocus);
    } else {
        auto* push = new QPushButton(w->Panel1);
        // Only the "push" row turns autoDefault on; the other push row leaves it off.
        push->setAutoDefault(kind == QLatin1String("push"));
        button = push;
    }
    w->Panel1->layout()->addWidget(button);
    // A default button of the window is not pressed by the Enter either.
    auto* defaultButton = new QPushButton(w->Panel1);
    defaultButton->setDefault(true);
    w->Panel1->layout()->addWidget(defaultButton);
    int clicks = 0;
    int defaultClicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    QObject::connect(defaultButton, &QAbstractButton::clicked, [&] { ++defaultClicks; });
    showAndFocus(w.get());
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(clicks, 1);
    // The window's default button must stay unclicked: Enter is used by the focused button alone.
    QCOMPARE(defaultClicks, 0);
    QCOMPARE(QApplication::focusWidget(), button);
    // The window is still visible, so the Enter did not accept or close it.
    QVERIFY(w->isVisible());
    // Enter in a field still moves the focus on.
    w->first->setFocus();
    QTest::keyClick(w->first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->memo);
    QCOMPARE(clicks, 1);
}

void TestBaseForms::closeIsRefusedWhileEditingAndPostedOnce() {
    Fixture fx;
    QPointer<UserWindow> w(TQZBaseForm::Create<UserWindow>().release());
    w->show();
    // The key is read while the window exists; after the close the QPointer is null, and the Close
    // message must carry this same key.
    const quintptr key = FormKey(w);
    // An edit in progress makes close() return false and show the expected info message.
    w->Query->Edit();
    QVERIFY(!w->close());
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须先保存或取消新增的数据或修改后的数据"});
    w->Query->Cancel();
    QVERIFY(w->close());
    QTRY_VERIFY(w.isNull()); // a module window goes when closed
    QTRY_COMPARE(fx.main.received.size(), 1);
    QCOMPARE(fx.main.received.first().first, TFormMessage::Close);
    QCOMPARE(fx.main.received.first().second, key);
}

// A modal window opened from a module window (a record editor on its list)
// blocks it: a press of the module window's close button that reaches it all
// the same, as an accessibility client's does, is refused while the run
// lasts, and no close is announced. The modal window itself and a window
// opened over it still close; once the run has ended the module window closes.
void TestBaseForms::closeIsRefusedUnderAModalRun() {
    Fixture fx;
    QPointer<UserWindow> w(TQZBaseForm::Create<UserWindow>().release());
    showAndFocus(w);
    const quintptr key = FormKey(w);
    // The editor is a child of the module window, and its TFormPtr keeps it alive until the
    // explicit reset below.
    TFormPtr<TQZBaseForm> editor = TQZBaseForm::Create<TQZBaseForm>(w.data());
    editor->show();
    bool overClosed = false;
    bool editorClosed = false;
    pressUnderModalRun(*editor, w->button_close, [&] {
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(!w->close());
        TFormPtr<TQZBaseForm> over = TQZBaseForm::Create<TQZBaseForm>(editor.get());
        over->show();
        overClosed = over->close();
        editorClosed = editor->close();
    });
    QVERIFY(overClosed);
    QVERIFY(editorClosed);
    // Two copies of the same info message are expected, one for each refused close of the module
    // window during the run: the button press and the explicit close() call.
    QCOMPARE(fx.ui.Texts(), QStringList(2, QStringLiteral("info: 请先关闭打开的其它窗口")));
    QVERIFY(w);
    QVERIFY(w->isVisible());
    // Flushes posted events first, so a Close that was posted but not yet delivered is counted.
    // Only Close messages carrying this window's key are counted.
    const auto closesOfTheWindow = [&] {
        QCoreApplication::sendPostedEvents();
        return std::count_if(fx.main.received.cbegin(), fx.main.received.cend(), [&](const auto& m) {
            return m.first == TFormMessage::Close && m.second == key;
        });
    };
    QCOMPARE(closesOfTheWindow(), 0);
    // Destroying the editor ends the state that blocked the module window, so the next close()
    // succeeds.
    editor.reset();
    QVERIFY(w->close());
    QTRY_VERIFY(w.isNull());
    QCOMPARE(closesOfTheWindow(), 1);
}

// A close check or a page-change check that fails says no: the window stays
// open, the page stays; a silent abort says no without a message.
void TestBaseForms::failingChecksRefuse_data() {
    QTest::addColumn<QString>("check");
    // silent chooses between throwing EAbort, which must refuse with no text, and a plain
    // Exception, whose message appears as an error text.
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("close check raises") << "close" << false << QStringList{"error: Exception:检查失败"};
    QTest::newRow("close check aborts") << "close" << true << QStringList{};
    QTest::newRow("page check raises") << "page" << false << QStringList{"error: Exception:检查失败"};
    QTest::newRow("page check aborts") << "page" << true << QStringList{};
}

void TestBaseForms::failingChecksRefuse() {
    QFETCH(QString, check);
    QFETCH(bool, silent);
    QFETCH(QStringList, texts);
    Fixture fx;
    // Both branches throw, so every check that calls fail refuses.
    const auto fail = [silent](bool&) {
        if (silent)
            throw EAbort();
        throw Exception(QStringLiteral("检查失败"));
    };
    if (check == QLatin1String("close")) {
        auto w = TQZBaseForm::Create<UserWindow>();
        w->closeCheck = fail;
        w->show();
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(fx.ui.Texts(), texts);
        // Every way of closing asks the same check.
        w->reject();
        w->accept();
        QVERIFY(w->isVisible());
        // close(), reject() and accept() each ran the failing check once, so the text count is
        // three times the row's. For the silent rows this is 0 × 3 = 0.
        QCOMPARE(fx.ui.Texts().size(), texts.size() * 3);
        // Posted events are delivered first so that an announced close, if any, would be in
        // received.
        QCoreApplication::sendPostedEvents();
        QVERIFY(fx.main.received.isEmpty()); // no close was announced
        // With the derived check cleared, accept() goes through, hides the window and sets the
        // Accepted result.
        w->closeCheck = {};
        w->accept();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        return;
    }
    TQZPageControl pages;
    pages.addTab(new QWidget, QStringLiteral("一"));
    pages.addTab(new QWidget, QStringLiteral("二"));
    pages.OnChanging = fail;
    // HookChanging is called after OnChanging is set, so the tab change below runs the failing
    // check.
    pages.HookChanging();
    pages.show();
    // Clicks the middle of the second tab's rectangle. The refused change leaves index 0 current.
    QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(1).center());
    QCOMPARE(pages.currentIndex(), 0);
    QCOMPARE(fx.ui.Texts(), texts);
}

// The destroy step of a module window closed by its user runs before any part
// of the window is destroyed: its grids' layouts are saved from their data,
// its destroy handler sees its queries open, and then its data sets close.
void TestBaseForms::destroyStepRunsWhileTheWindowIsWhole() {
    Fixture fx;
    QStringList log;
    QPointer<UserWindow> w(TQZBaseForm::Create<UserWindow>().release());
    w->destroyLog = &log;
    // The derived window's own query reads the program database, so both queries are open when the
    // window closes.
    w->groups.DatabaseName = kProgramDatabaseName;
    w->groups.SQL = QStringList{QStringLiteral("SELECT * FROM SYS_USER_TABLE")};
    w->groups.AfterClose = [&](TDataSet*) { log << QStringLiteral("derived query closed"); };
    w->Query->AfterClose = [&](TDataSet*) { log << QStringLiteral("window query closed"); };
    // Parented to Panel1, this grid belongs to the window itself. Its save is the one "layout
    // saved" line expected in the log.
    new LoggingGrid(w->Panel1, w->Query, &log);
    // A dialog opened from the window saves its own grid's layout, not the window.
    auto* dialog = new QDialog(w);
    // The dialog's grid watches the same query, but the expected log has only one layout line, so
    // this grid must not save during the window's destroy step.
    new LoggingGrid(dialog, w->Query, &log);
    w->show();
    w->groups.Open();
    QVERIFY(w->close());
    QTRY_VERIFY(w.isNull());
    // Expected order: the window grid's layout is saved while its set is open, then FormDestroy
    // sees both queries open, then the window query closes, then the derived query closes.
    QCOMPARE(log, (QStringList{"layout saved, set open", "FormDestroy, queries open open",
                               "window query closed", "derived query closed"}));
}

void TestBaseForms::childPosition_data() {
    QTest::addColumn<int>("mainHeight");
    QTest::addColumn<int>("mainWidth");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("at");
    // The conditional evaluates to 90: a top of 105 is above the cap, so the row expects 90.
    QTest::newRow("centred") << 700 << 1000 << 500 << 600 << QPoint(199, 105 > 90 ? 90 : 105);
    QTest::newRow("top capped at 90") << 800 << 1000 << 610 << 600 << QPoint(199, 90);
    // A child taller than the main window gets a negative top; no lower bound is applied to y.
    QTest::newRow("taller than the main window") << 600 << 1000 << 622 << 600 << QPoint(199, -6);
    QTest::newRow("narrow main window") << 600 << 300 << 500 << 600 << QPoint(2, 55);
    QTest::newRow("halves to even") << 600 << 1001 << 501 << 600 << QPoint(200, 54);
}

void TestBaseForms::childPosition() {
    QFETCH(int, mainHeight);
    QFETCH(int, mainWidth);
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(QPoint, at);
    // ChildPosition is static and needs no window; each row is a pure calculation on the four
    // sizes.
    QCOMPARE(TQZChild::ChildPosition(mainHeight, mainWidth, height, width), at);
}

void TestBaseForms::rights() {
    Fixture fx;
    QWidget w;
    TQZChild child(&w);
    TProgramRights r = child.GetRights(QStringLiteral("人事管理"), QStringLiteral("员工资料录入编辑"),
                                       QStringLiteral("A01"));
    // With no rights rows at all, GetRights reports nothing found and all rights off, and shows no
    // message.
    QVERIFY(!r.Found && !r.AddRight && !r.BrowseRight);
    QVERIFY(fx.ui.Shown.isEmpty());
    QString value = QStringLiteral("x");
    // No row exists for this user, group and program, so the value is overwritten with the "no"
    // value even though it held "x".
    child.GetRight(QStringLiteral("A01"), QStringLiteral("1"), value, 4, QStringLiteral("2"));
    QCOMPARE(value, QStringLiteral("否"));
    // The first SetRight inserts the row and the second updates it; both return true.
    QVERIFY(child.SetRight(QStringLiteral("A01"), QStringLiteral("1"), QStringLiteral("是"), 4,
                           QStringLiteral("2"))); // inserts
    QVERIFY(child.SetRight(QStringLiteral("A01"), QStringLiteral("1"), QStringLiteral("是"), 2,
                           QStringLiteral("2"))); // updates
    // A value that cannot be written is not stored, and the caller is told.
    fx.db->Execute(QStringLiteral("CREATE TEMP TRIGGER REFUSE_RIGHT BEFORE UPDATE ON SYS_RIGHT_TABLE "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The temporary trigger aborts every update on the rights table, so SetRight returns false
    // instead of throwing.
    QVERIFY(!child.SetRight(QStringLiteral("A01"), QStringLiteral("1"), QStringLiteral("是"), 0,
                            QStringLiteral("2")));
    // A right index outside the seven rights is refused: nothing is read or written.
    for (int index : {-1, 7}) {
        value = QStringLiteral("是");
        QVERIFY_THROWS_EXCEPTION(ERangeError, child.GetRight(QStringLiteral("A01"), QStringLiteral("1"),
                                                             value, index, QStringLiteral("2")));
        // Even when the index is refused, the output value has been reset to the "no" value.
        QCOMPARE(value, QStringLiteral("否"));
        QVERIFY_THROWS_EXCEPTION(ERangeError,
                                 child.SetRight(QStringLiteral("B02"), QStringLiteral("1"),
                                                QStringLiteral("是"), index, QStringLiteral("2")));
    }
    // The refused SetRight calls for B02 left no row behind.
    QCOMPARE(Scalar(*fx.db, QStringLiteral("SELECT count(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'B02'")),
             QStringLiteral("0"));
    // Index 2 still reads "yes" from the earlier update, because the trigger only blocked the
    // later update of index 0.
    child.GetRight(QStringLiteral("A01"), QStringLiteral("1"), value, 2, QStringLiteral("2"));
    QCOMPARE(value, QStringLiteral("是"));
    r = child.GetRights(QStringLiteral("人事管理"), QStringLiteral("员工资料录入编辑"),
                        QStringLiteral("A01"));
    // The rights set through indexes 4 and 2 show up as print and delete. Add stays off because
    // the index-0 write was refused.
    QVERIFY(r.Found && r.PrintRight && r.DeleteRight && !r.AddRight);
    child.GetRights(QStringLiteral("没有的组"), QStringLiteral("员工资料录入编辑"), QStringLiteral("A01"));
    child.GetRights(QStringLiteral("人事管理"), QStringLiteral("没有的程序"), QStringLiteral("A01"));
    // An unknown group and an unknown program each produce one info message, in the order they
    // were asked.
    QCOMPARE(fx.ui.Texts(), (QStringList{"info: 没有的组程序组找不到", "info: 没有的程序程序找不到"}));
}

void TestBaseForms::functionKeysClickEnabledButtons() {
    Fixture fx;
    auto w = TQZBaseForm::Create<UserWindow>();
    showAndFocus(w.get());
    int finds = 0;
    QObject::connect(w->button_find, &QToolButton::clicked, [&] { ++finds; });
    w->first->setFocus();
    // F10 clicks the find button once.
    QTest::keyClick(w->first, Qt::Key_F10);
    QCOMPARE(finds, 1);
    w->button_add->setEnabled(false);
    // With the add button disabled, F5 does nothing and the query stays in browse.
    QTest::keyClick(w->first, Qt::Key_F5);
    QCOMPARE(w->Query->State(), dsBrowse);
    w->button_add->setEnabled(true);
    QTest::keyClick(w->first, Qt::Key_F5);
    // Once add is enabled again, F5 starts an insert. F9 then brings the query back to browse.
    QCOMPARE(w->Query->State(), dsInsert);
    QTest::keyClick(w->first, Qt::Key_F9);
    QCOMPARE(w->Query->State(), dsBrowse);
}

void TestBaseForms::buttonsFollowTheRights_data() {
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("granted");
    QTest::addColumn<QString>("enabled");
    // Rows: with no program named, add, edit and delete are enabled; a print right alone enables
    // only print; an add right enables add, edit and delete; a named program without a rights row
    // enables nothing.
    QTest::newRow("no program named") << false << ""
                                      << "add edit delete";
    QTest::newRow("print right only") << true << "PRINT_RIGHT"
                                      << "print";
    QTest::newRow("add right") << true << "ADD_RIGHT"
                               << "add edit delete";
    QTest::newRow("no rights row") << true << ""
                                   << "";
}

void TestBaseForms::buttonsFollowTheRights() {
    QFETCH(bool, named);
    QFETCH(QString, granted);
    QFETCH(QString, enabled);
    Fixture fx;
    Shared().CurrentUserID = QStringLiteral("A01");
    // The granted column name is put into the SQL with arg. Group 1 and program 2 match the names
    // set on the window below, as in the rights test.
    if (!granted.isEmpty())
        fx.db->Execute(
            QStringLiteral(
                "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, %1) VALUES ('A01', 1, 2, '是')")
                .arg(granted));
    auto w = TQZBaseForm::Create<UserWindow>();
    if (named) {
        w->ComposeName = QStringLiteral("人事管理");
        w->ProgramName = QStringLiteral("员工资料录入编辑");
    }
    w->show();
    QStringList on;
    // The buttons are listed in a fixed order, so the joined names can be compared with the row's
    // string.
    for (auto [name, button] : {std::pair{"add", w->button_add},
                                {"edit", w->button_edit},
                                {"delete", w->button_delete},
                                {"print", w->button_print},
                                {"check", w->button_check}})
        if (button->isEnabled())
            on << QLatin1String(name);
    QCOMPARE(on.join(QLatin1Char(' ')), enabled);
}

void TestBaseForms::navigationMessages() {
    Fixture fx;
    auto w = TQZBaseForm::Create<UserWindow>();
    w->show();
    w->button_Prior->click();
    // Prior on the first record shows the first-record message and leaves RecNo at 1.
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 已到第一个纪录"});
    QCOMPARE(w->Query->RecNo(), 1);
    fx.ui.Clear();
    // The first Next moves to the second and last user without a message; the second Next shows
    // the last-record message.
    w->button_next->click();
    QVERIFY(fx.ui.Shown.isEmpty());
    w->button_next->click();
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 已到最后一个纪录"});
    w->Query->Close();
    // WHERE 0 gives an empty result, so First reports that there are no records.
    w->Query->SQL = QStringList{QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE 0")};
    w->Query->Open();
    fx.ui.Clear();
    w->button_First->click();
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 没有数据记录"});
    // A record handler on a closed query stops silently.
    w->Query->Close();
    fx.ui.Clear();
    // The add button is enabled by hand so that the click reaches the record handler, which stops
    // because the query is closed.
    w->button_add->setEnabled(true);
    w->button_add->click();
    QVERIFY(fx.ui.Shown.isEmpty());
}

void TestBaseForms::pageControlGuardsPageChanges() {
    Fixture fx;
    TQZQuery master;
    // The master is a live query on the fixture's database, so Edit below puts it into edit state.
    master.Database = fx.db.get();
    master.RequestLive = true;
    master.SQL = QStringList{QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID")};
    master.Open();
    TDataSource source(&master);
    TQZPageControl pages;
    pages.addTab(new QWidget, QStringLiteral("用户列表"));
    pages.addTab(new QWidget, QStringLiteral("用户权限"));
    pages.addTab(new QWidget, QStringLiteral("其它"));
    pages.DataSource1 = &source;
    pages.QyMaster = &master;
    int windowGuards = 0;
    pages.OnChanging = [&](bool&) { ++windowGuards; };
    pages.HookChanging();
    // The page control is sized and shown before any click, so the tab rectangles used by clickTab
    // are laid out.
    pages.resize(400, 300);
    pages.show();
    auto clickTab = [&](int index) {
        QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(index).center());
    };
    // A free change to the second page runs the window's OnChanging guard once.
    clickTab(1);
    QCOMPARE(pages.currentIndex(), 1);
    QCOMPARE(windowGuards, 1);
    // Not while the record is being edited.
    master.Edit();
    // While the master is being edited the change is refused with the save-or-cancel info, and the
    // page stays at index 1.
    clickTab(2);
    QCOMPARE(pages.currentIndex(), 1);
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须先保存或取消新增的数据或修改后的数据"});
    master.Cancel();
    // An empty master: back to the first page, but not away from it.
    master.Close();
    master.SQL = QStringList{QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE 0")};
    master.Open();
    fx.ui.Clear();
    // With an empty master, moving back to the first page is allowed, but leaving it for the third
    // is refused with the no-master-data message.
    clickTab(0);
    QCOMPARE(pages.currentIndex(), 0);
    clickTab(2);
    QCOMPARE(pages.currentIndex(), 0);
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 没有主档数据记录，不能改变页面"});
    QCOMPARE(windowGuards, 1); // the window's own guard ran only when nothing refused
}

QTEST_MAIN(TestBaseForms)
#include "tst_baseforms.moc"

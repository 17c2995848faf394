#include "FakeGrid.h"
#include "Fun/QZDataSource.h"
#include "Fun/QZQuery.h"
#include "TestEnv.h"
#include "platform/Tag.h"
#include "platform/db/Installer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Stand-ins for the program's controls: each records what the data source set.
class FakeControl : public QLineEdit, public IQZControl {
public:
    FakeControl(QWidget* parent, Kind kind, int tag) : QLineEdit(parent), m_kind(kind) { SetTag(this, tag); }
    Kind ControlKind() const override { return m_kind; }
    void SetReadOnly(bool on) override { setReadOnly(on); }
    bool IsReadOnly() const override { return isReadOnly(); }
    void SetStateColors(const QColor& color, const QColor&, const QColor& focus) override {
        colour = color;
        focusColour = focus;
    }
    void SetButtonEnabled(bool on) override { buttonEnabled = on; }
    QColor colour, focusColour;
    bool buttonEnabled = false;

private:
    Kind m_kind;
};

struct Window {
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    QWidget form;
    TQZQuery query{&form};
    TQZDataSource ds{&form};
    QPushButton *add, *edit, *del, *print, *check, *save, *cancel, *find;
    Window() {
        db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('A', 'a')"));
        query.DatabaseName = kProgramDatabaseName;
        query.SetTableName(QStringLiteral("SYS_USER_TABLE"));
        query.RequestLive = true;
        query.QZDS = &ds;
        ds.SetDataSet(&query);
        auto button = [this](QPointer<QWidget>& slot) {
            auto* b = new QPushButton(&form);
            slot = b;
            return b;
        };
        add = button(ds.Button_Add);
        edit = button(ds.Button_Edit);
        del = button(ds.Button_Delete);
        print = button(ds.Button_Print);
        check = button(ds.Button_Check);
        save = button(ds.Button_Save);
        cancel = button(ds.Button_Cancel);
        find = button(ds.Button_Find);
        ds.ActiveColor = true;
    }
};

} // namespace

class TestQZDataSource : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controlsFollowState();
    void buttonsFollowStateAndRights_data();
    void buttonsFollowStateAndRights();
    void inactiveColourRunsOnlyTheWindowsHandler();
};

void TestQZDataSource::controlsFollowState() {
    Window w;
    auto* plain = new FakeControl(&w.form, IQZControl::DBEdit, 0);
    auto* fixed = new FakeControl(&w.form, IQZControl::DBEdit, 2);
    auto* skipped = new FakeControl(&w.form, IQZControl::DBEdit, 3);
    auto* comboEdit = new FakeControl(&w.form, IQZControl::DBComboEdit, 0);
    auto* pickOnly = new FakeControl(&w.form, IQZControl::DBComboEdit, 7);
    auto* selectList = new FakeControl(&w.form, IQZControl::DBLookupListBox, 2);
    auto* list = new FakeControl(&w.form, IQZControl::ListBox, 0);
    auto* untouched = new FakeControl(&w.form, IQZControl::DBEdit, 100);
    auto* grid = new FakeGrid(&w.form, 0);
    auto* keptGrid = new FakeGrid(&w.form, 1);
    untouched->setReadOnly(false);
    w.ds.HookStateChange();
    w.query.Open();
    const QColor browse = w.ds.BrowseColor;
    // browse state
    QVERIFY(plain->isReadOnly() && fixed->isReadOnly() && skipped->isReadOnly());
    QCOMPARE(plain->colour, browse);
    QCOMPARE(plain->focusColour, browse);
    QCOMPARE(skipped->focusPolicy(), Qt::ClickFocus);
    QVERIFY(!comboEdit->buttonEnabled);
    QVERIFY(pickOnly->buttonEnabled);
    QVERIFY(!selectList->isReadOnly()); // selectable while browsing
    QVERIFY(list->isEnabled());
    QVERIFY(grid->isEnabled() && keptGrid->isEnabled());
    // edit state
    w.query.Edit();
    QVERIFY(!plain->isReadOnly());
    QVERIFY(fixed->isReadOnly()); // Tag 2: read-only in every state
    QCOMPARE(plain->colour, QColor(Qt::white));
    QCOMPARE(plain->focusColour, w.ds.ColorOnFocus);
    QVERIFY(comboEdit->buttonEnabled && !comboEdit->isReadOnly());
    QVERIFY(pickOnly->isReadOnly() && !pickOnly->buttonEnabled);
    QVERIFY(!list->isEnabled());
    QVERIFY(!grid->isEnabled());
    QVERIFY(keptGrid->isEnabled());
    QVERIFY(!untouched->isReadOnly());
    w.query.Cancel();
    QVERIFY(plain->isReadOnly());
    QVERIFY(grid->isEnabled());
    // insert state behaves as edit
    w.query.Append();
    QVERIFY(!plain->isReadOnly());
    w.query.Cancel();
}

void TestQZDataSource::buttonsFollowStateAndRights_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("denied");  // one right withdrawn, or empty
    QTest::addColumn<QString>("enabled"); // the enabled buttons
    QTest::newRow("browse, all rights") << "browse"
                                        << ""
                                        << "add edit delete print check find";
    QTest::newRow("edit, all rights") << "edit"
                                      << ""
                                      << "save cancel";
    QTest::newRow("insert, all rights") << "insert"
                                        << ""
                                        << "save cancel";
    QTest::newRow("browse, no add right") << "browse"
                                          << "add"
                                          << "edit delete print check find";
    QTest::newRow("browse, no edit right") << "browse"
                                           << "edit"
                                           << "add delete print check find";
    QTest::newRow("browse, no delete right") << "browse"
                                             << "delete"
                                             << "add edit print check find";
    QTest::newRow("browse, no print right") << "browse"
                                            << "print"
                                            << "add edit delete check find";
    QTest::newRow("browse, no check right") << "browse"
                                            << "check"
                                            << "add edit delete print find";
    QTest::newRow("edit, no add right") << "edit"
                                        << "add"
                                        << "save cancel";
}

void TestQZDataSource::buttonsFollowStateAndRights() {
    QFETCH(QString, state);
    QFETCH(QString, denied);
    QFETCH(QString, enabled);
    Window w;
    w.ds.RightAdd = denied != QLatin1String("add");
    w.ds.RightEdit = denied != QLatin1String("edit");
    w.ds.RightDelete = denied != QLatin1String("delete");
    w.ds.RightPrint = denied != QLatin1String("print");
    w.ds.RightCheck = denied != QLatin1String("check");
    w.ds.HookStateChange();
    w.query.Open();
    if (state == QLatin1String("edit"))
        w.query.Edit();
    else if (state == QLatin1String("insert"))
        w.query.Append();
    // Back and forth once more: a forbidden button stays disabled after every change.
    if (state == QLatin1String("browse")) {
        w.query.Edit();
        w.query.Cancel();
    }
    const QList<QPair<const char*, QPushButton*>> buttons{
        {"add", w.add},     {"edit", w.edit}, {"delete", w.del},    {"print", w.print},
        {"check", w.check}, {"save", w.save}, {"cancel", w.cancel}, {"find", w.find}};
    QStringList on;
    for (const auto& b : buttons)
        if (b.second->isEnabled())
            on << QLatin1String(b.first);
    QCOMPARE(on.join(QLatin1Char(' ')), enabled);
}

void TestQZDataSource::inactiveColourRunsOnlyTheWindowsHandler() {
    Window w;
    auto* plain = new FakeControl(&w.form, IQZControl::DBEdit, 0);
    int windowCalls = 0;
    w.ds.OnStateChange = [&](TDataSource*) { ++windowCalls; };
    w.ds.HookStateChange();
    w.query.Open();
    const int afterOpen = windowCalls;
    QVERIFY(afterOpen >= 1);
    w.ds.ActiveColor = false;
    plain->setReadOnly(true);
    w.query.QuietChange = true; // a quiet change switches the colouring off
    w.query.Edit();
    QVERIFY(plain->isReadOnly());
    QVERIFY(w.save->isEnabled() == false);
    QCOMPARE(windowCalls, afterOpen + 1);
    w.query.Cancel(); // Cancel switches it on again
    QVERIFY(w.ds.ActiveColor);
}

QTEST_MAIN(TestQZDataSource)
#include "tst_qzdatasource.moc"

/*
 * Drives a TQZDataSource tied to a live TQZQuery over the user table and checks, after each Open,
 * Edit, Append and Cancel, what the data source left on the controls, buttons, panels and grids
 * placed on the same form. Window builds the shared setup in member order (environment, database,
 * form, query, data source) and links the query and data source to each other before the eight
 * buttons are put in the data source's slots. Each test calls HookStateChange before opening the
 * query, so the browse state already applies once Open returns.
 */
#include "FakeGrid.h"
#include "Fun/QZDataSource.h"
#include "Fun/QZQuery.h"
#include "TestEnv.h"
#include "platform/Tag.h"
#include "platform/db/Installer.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Stand-ins for the program's controls: each records what the data source set.
class FakeControl : public QLineEdit, public IQZControl {
public:
    // The tag goes through SetTag, so each control carries the number the cases vary (0, 1, 2, 3,
    // 7, 30, 100). The kind is fixed at construction and reported by ControlKind.
    FakeControl(QWidget* parent, Kind kind, int tag) : QLineEdit(parent), m_kind(kind) { SetTag(this, tag); }
    Kind ControlKind() const override { return m_kind; }
    void SetReadOnly(bool on) override { setReadOnly(on); }
    bool IsReadOnly() const override { return isReadOnly(); }
    // Only the first and third colours are kept, as colour and focusColour; the middle argument is
    // dropped, so no test can check it.
    void SetStateColors(const QColor& color, const QColor&, const QColor& focus) override {
        colour = color;
        focusColour = focus;
    }
    // buttonEnabled starts false, so reading true proves the data source switched the button on.
    void SetButtonEnabled(bool on) override { buttonEnabled = on; }
    QColor colour, focusColour;
    bool buttonEnabled = false;

private:
    Kind m_kind;
};

// Members are built in declaration order: env must exist before OpenDatabase runs, and form before
// the query and data source that take it as parent. Destruction runs the other way.
struct Window {
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    QWidget form;
    TQZQuery query{&form};
    TQZDataSource ds{&form};
    QPushButton *add, *edit, *del, *print, *check, *save, *cancel, *find;
    Window() {
        // The inserted row gives the query one record, so Edit and Cancel have something to act
        // on.
        db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('A', 'a')"));
        // QZDS and SetDataSet link query and data source both ways; RequestLive is set so the
        // opened query can be edited and appended to.
        query.DatabaseName = kProgramDatabaseName;
        query.SetTableName(QStringLiteral("SYS_USER_TABLE"));
        query.RequestLive = true;
        query.QZDS = &ds;
        ds.SetDataSet(&query);
        // Each button is created on the form, which owns and deletes it. It is stored in the data
        // source's QPointer slot and also returned, giving the test a plain pointer to check.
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
        // ActiveColor starts on; inactiveColourRunsOnlyTheWindowsHandler switches it off to see
        // the colouring skipped.
        ds.ActiveColor = true;
    }
};

} // namespace

// Each private slot is run by QTEST_MAIN as one test; a slot ending in _data supplies the rows for
// the slot of the same name.
class TestQZDataSource : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controlsFollowState();
    void buttonsFollowStateAndRights_data();
    void buttonsFollowStateAndRights();
    void buttonsInAPanelKeepTheirRights_data();
    void buttonsInAPanelKeepTheirRights();
    void aDialogOpenedFromTheWindowKeepsItsState();
    void inactiveColourRunsOnlyTheWindowsHandler();
};

void TestQZDataSource::controlsFollowState() {
    Window w;
    // As the checks below show: tag 0 is the default treatment, 2 stays read-only in edit, 3 is
    // read-only in browse and takes focus only by click, 7 on a combo edit keeps its button only
    // while browsing, 1 keeps a grid enabled in edit, and 100 is left as the test set it.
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
    // untouched is made writable before the hook runs, so still being writable in edit shows the
    // data source never set it.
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
    // In edit the first colour turns white and the focus colour becomes ColorOnFocus; in browse
    // both were BrowseColor.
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

// Each row gives the state, at most one withdrawn right, and the space-separated names of the
// buttons expected enabled, in the order of the list in the test, so a plain string comparison
// works.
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
    // Rights only shape the browse buttons: in edit and insert just save and cancel are on,
    // whatever right is missing.
    QTest::newRow("edit, no add right") << "edit"
                                        << "add"
                                        << "save cancel";
}

void TestQZDataSource::buttonsFollowStateAndRights() {
    QFETCH(QString, state);
    QFETCH(QString, denied);
    QFETCH(QString, enabled);
    Window w;
    // Each right is true unless denied names it; an empty denied keeps all five. Find has no right
    // here and is expected on in every browse row.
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
    // The list order fixes the order in which names are joined into on, matching the enabled
    // column.
    const QList<QPair<const char*, QPushButton*>> buttons{
        {"add", w.add},     {"edit", w.edit}, {"delete", w.del},    {"print", w.print},
        {"check", w.check}, {"save", w.save}, {"cancel", w.cancel}, {"find", w.find}};
    QStringList on;
    for (const auto& b : buttons)
        if (b.second->isEnabled())
            on << QLatin1String(b.first);
    QCOMPARE(on.join(QLatin1Char(' ')), enabled);
}

// A button is judged by its own enabled flag: rights applied while its panel
// is disabled by the state (isEnabled() reads false in there) leave it as
// its right says once the panel is enabled again.
void TestQZDataSource::buttonsInAPanelKeepTheirRights_data() {
    QTest::addColumn<bool>("right");
    QTest::newRow("with the right") << true;
    QTest::newRow("without the right") << false;
}

void TestQZDataSource::buttonsInAPanelKeepTheirRights() {
    QFETCH(bool, right);
    Window w;
    auto* panel = new QWidget(&w.form);
    SetTag(panel, 30); // enabled only while browsing
    auto* add = new QPushButton(panel);
    // A second data source of the window, whose add button lies in the panel.
    TQZDataSource details(&w.form);
    details.Button_Add = add;
    details.RightAdd = right;
    w.ds.HookStateChange();
    w.query.Open();
    w.query.Edit();
    QVERIFY(!panel->isEnabled());
    // ApplyRights runs between Edit and Cancel, exactly while the tag-30 panel reads disabled;
    // after Cancel re-enables the panel, add->isEnabled() must equal the right, true or false.
    details.ApplyRights();
    w.query.Cancel();
    QVERIFY(panel->isEnabled());
    QCOMPARE(add->isEnabled(), right);
}

// The data source steers the controls of its own window only: a dialog opened
// from the window (its child) keeps the state its own data source gave it.
void TestQZDataSource::aDialogOpenedFromTheWindowKeepsItsState() {
    // Every control here sits under the QDialog, a child of the form; the field is made writable
    // and white first, so finding it unchanged after Edit and Cancel shows the data source passed
    // it by.
    Window w;
    auto* dialog = new QDialog(&w.form);
    auto* field = new FakeControl(dialog, IQZControl::DBEdit, 0);
    auto* list = new FakeControl(dialog, IQZControl::ListBox, 0);
    auto* grid = new FakeGrid(dialog, 0);
    auto* panel = new QWidget(dialog);
    SetTag(panel, 30);
    // The dialog's record is being edited.
    field->setReadOnly(false);
    field->colour = Qt::white;
    w.ds.HookStateChange();
    w.query.Open();
    w.query.Edit();
    w.query.Cancel();
    QVERIFY(!field->isReadOnly());
    QCOMPARE(field->colour, QColor(Qt::white));
    QVERIFY(list->isEnabled() && grid->isEnabled() && panel->isEnabled());
    // Edit is tried once more because in edit the form's own list, grid and tag-30 panel would be
    // disabled; the dialog's copies must not be.
    w.query.Edit();
    QVERIFY(list->isEnabled() && grid->isEnabled() && panel->isEnabled());
    w.query.Cancel();
}

void TestQZDataSource::inactiveColourRunsOnlyTheWindowsHandler() {
    Window w;
    auto* plain = new FakeControl(&w.form, IQZControl::DBEdit, 0);
    // windowCalls counts calls of the window's own OnStateChange handler, which is set before
    // HookStateChange.
    int windowCalls = 0;
    w.ds.OnStateChange = [&](TDataSource*) { ++windowCalls; };
    w.ds.HookStateChange();
    w.query.Open();
    // The count after Open is taken as the base, and only the exact rise of one on Edit is
    // checked.
    const int afterOpen = windowCalls;
    QVERIFY(afterOpen >= 1);
    // With ActiveColor off and QuietChange set, Edit changes no control or button: plain stays
    // read-only and save stays disabled although the query is in edit.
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

// The employee record panel laid out from field-layout rows, by the editor's
// and the viewer's layouts alike (they differ only in the note's tab order):
// the default rows, the empty table, kinds, slots, columns and captions that
// no placer takes, widening over empty cells and the note closing up. A second
// layout made here with 21 slots and its own tables shows that the shape comes
// from the tables handed to the engine.

#include "Fun/QZDataSource.h"
#include "Fun/QZFun.h"
#include "TestEnv.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/employee/EmployeeLayoutRows.h"
#include "records/employee/EmployeeRecordPanel.h"
#include "records/employee/SlotLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// A layout row; `order` is the SQL literal written into FIELD_ORDER.
struct Row {
    // The fields map to FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_FIND_TYPE and FIELD_ORDER in that
    // order. Only `order` goes into the INSERT unquoted, so a case can store NULL, a quoted string
    // such as 'abc', or a fraction such as 3.5.
    QString name, caption, kind, order;
};

// Where a control of the panel stands after the layout and how it is bound.
// `tab` -1: never numbered; kNoteTab and kFallbackNoteTab stand for the
// instance's note tab orders.
struct Place {
    // checkPlace finds the control by this objectName, so it must match the name the panel gives
    // it exactly.
    QString control;
    // A negative left or width is not checked. `top` is either an exact Top or kParked. `tab` is
    // compared after noteTab maps the two note sentinels, so -1 demands ControlTabOrder of exactly
    // -1.
    int left, top, width, tab;
    // The expected ControlTabStop. The sex overlay and the untouched controls expect false even
    // when they are bound.
    bool stop;
    QString field; // empty: unbound
};

// A slot caption after the layout.
struct Caption {
    // Slot n is checked on Label(n), whose objectName must be "Label<n>".
    int slot;
    QString text;
    bool hidden;
};

// These are negative so they cannot collide with a real tab order. For example, kNoteTab becomes
// 22 for the viewer and 37 for the editor.
constexpr int kNoteTab = -100;
constexpr int kFallbackNoteTab = -101;
// Compared by identity in checkPlace. Such a Place accepts any Top from kFirstParkedTop upward
// except kParkedTop itself, which a Place must name explicitly.
constexpr int kParked = -1; // a Top at or below the panel's parked area

// Passed through the QTest data tables as an int and cast back with Instance(...).
enum Instance { Editor, Viewer };

} // namespace

// These declarations let QList<Row>, QList<Place> and QList<Caption> serve as QTest data columns
// read back with QFETCH.
Q_DECLARE_METATYPE(Row)
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Caption)

namespace {

// The literals are UTF-8 so the Chinese captions survive into QString.
Row row(const char* name, const char* caption, const char* kind, const char* order) {
    return {QString::fromUtf8(name), QString::fromUtf8(caption), QString::fromUtf8(kind),
            QString::fromUtf8(order)};
}

// When no field is given, it is the control name after its first underscore:
// "QZDBEdit_EMPLOYEE_TEXT_FIELD2" gives "EMPLOYEE_TEXT_FIELD2". Names without an underscore, such
// as QZDBEdit41, would give an empty field and so pass it explicitly.
Place at(const char* control, int left, int top, int width, int tab, const char* field = nullptr) {
    return {QString::fromUtf8(control),
            left,
            top,
            width,
            tab,
            true,
            field ? QString::fromUtf8(field) : QString::fromUtf8(control).section(QLatin1Char('_'), 1, -1)};
}

// Bound and a tab stop, but still where the panel parked it (or at Top 1000).
Place boundParked(const char* control, const char* field, int top = kParked) {
    // Left is unchecked, width must still be 135, and tab order must be -1, since a parked control
    // gets no slot number.
    return {QString::fromUtf8(control), -1, top, 135, -1, true, QString::fromUtf8(field)};
}

// Untouched by the layout: parked, no tab stop, unbound.
Place untouched(const char* control, int top = kParked) {
    // An empty field makes checkPlace require that the control has no data source at all.
    return {QString::fromUtf8(control), -1, top, -1, -1, false, QString()};
}

// When `hidden` is false, checkCaption also demands that the label is shown.
Caption cap(int slot, const char* text, bool hidden = false) {
    return {slot, QString::fromUtf8(text), hidden};
}

Caption hiddenEmpty(int slot) {
    // An unused slot must show kUndefinedSlotCaption and be hidden.
    return {slot, kUndefinedSlotCaption, true};
}

// Every column control of the pool with its column.
QList<QPair<QWidget*, QString>> poolControls(const TEmployeeRecordPanel& p) {
    // QZDBEdit41, QZDBEdit5 and the sex overlay are not in this pool, so checkOthersUntouched
    // never judges them.
    QList<QPair<QWidget*, QString>> list;
    for (int n = 1; n <= TEmployeeRecordPanel::kTextColumns; ++n) {
        // Each text column has two controls, a plain edit and a combo edit, and both are listed
        // against the same column.
        list.append({p.TextEdit(n), QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n)});
        list.append({p.TextComboEdit(n), QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n)});
    }
    for (int n = 1; n <= TEmployeeRecordPanel::kDateColumns; ++n)
        list.append({p.DateEdit(n), QStringLiteral("EMPLOYEE_DATE_FIELD%1").arg(n)});
    // The birthday combo edit is listed here next to the date columns.
    list.append({p.QZDBComboEdit_EMPLOYEE_BIRTHDAY, QStringLiteral("EMPLOYEE_BIRTHDAY")});
    for (int n = 1; n <= TEmployeeRecordPanel::kNumberColumns; ++n)
        list.append({p.NumberEdit(n), QStringLiteral("EMPLOYEE_NUMBER_FIELD%1").arg(n)});
    list.append({p.QZDBEdit_EMPLOYEE_CARD_ID, QStringLiteral("EMPLOYEE_CARD_ID")});
    list.append({p.QZDBComboBox_EMPLOYEE_SEX, QStringLiteral("EMPLOYEE_SEX")});
    // The note is part of the pool, so a case that leaves it out still has it checked as parked
    // and without a tab stop.
    list.append({p.QZDBEdit_EMPLOYEE_TEXT_NOTE, QStringLiteral("EMPLOYEE_TEXT_NOTE")});
    return list;
}

// A test database with an empty employee query behind the window's data source.
struct Fixture {
    // Members initialise in declaration order: env must come before db, which calls
    // env.OpenDatabase(), and db before the queries that use the program database.
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    // The employee query is opened and handed to DS so that bound controls can resolve their
    // fields; defaultRows asserts this through Field().
    TQuery employees;
    TQZDataSource DS;
    // The constructor leaves this query closed. putRows, defaultRows and shapeFromTables open it
    // before the layout reads it.
    TQuery layoutRows;

    Fixture() {
        employees.DatabaseName = kProgramDatabaseName;
        employees.SQL = {QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE")};
        employees.Open();
        DS.SetDataSet(&employees);
        layoutRows.DatabaseName = kProgramDatabaseName;
        // The window's query, with the column name breaking ties so two rows of one slot come in a known
        // order.
        layoutRows.SQL = {
            QStringLiteral("SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER, FIELD_NAME")};
    }
    // Replaces the whole layout table, so an empty list gives the empty-table case.
    void putRows(const QList<Row>& rows) {
        db->Execute(QStringLiteral("DELETE FROM SYS_EMPLOYEE_FIELD_TABLE"));
        for (const Row& r : rows)
            db->Execute(
                QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, "
                               "FIELD_FIND_TYPE, FIELD_ORDER) VALUES (%1, %2, %3, %4)")
                    .arg(QuotedStr(r.name), QuotedStr(r.caption), QuotedStr(r.kind), r.order));
        // Closing and reopening makes the query re-read the rows just written, sorted by
        // FIELD_ORDER and then FIELD_NAME.
        layoutRows.Close();
        layoutRows.Open();
    }
    // A panel laid out by the instance's layout.
    std::unique_ptr<TEmployeeRecordPanel> lay(Instance instance, TSlotLayout* keep = nullptr) {
        // The panel is bound to the fixture's DS, and checkPlace compares every bound control's
        // source against it.
        auto panel = std::make_unique<TEmployeeRecordPanel>(&DS);
        TSlotLayout layout = instance == Editor ? EmployeeEditorLayout(*panel) : EmployeeViewerLayout(*panel);
        // The layout reads the rows from the query's current position. rows() later expects the
        // query to be at Eof.
        layout.LoadFieldLayout(layoutRows);
        // The layout is copied out so a test can query SlotControl or run LoadFieldLayout again
        // after this function returns.
        if (keep)
            *keep = layout;
        return panel;
    }
};

// Maps the sentinels to each instance's note tab order: kNoteTab gives 37 for the editor and 22
// for the viewer, and kFallbackNoteTab gives 37 and 21. Every other value passes through
// unchanged.
int noteTab(Instance instance, int tab) {
    if (tab == kNoteTab)
        return instance == Editor ? 37 : 22;
    if (tab == kFallbackNoteTab)
        return instance == Editor ? 37 : 21;
    return tab;
}

// Each QVERIFY2 returns from this helper on failure, so the first mismatch for a control is the
// only one reported.
void checkPlace(const TEmployeeRecordPanel& panel, const Place& p, Instance instance, TDataSource* ds) {
    auto* w = panel.findChild<QWidget*>(p.control);
    QVERIFY2(w, qPrintable(p.control));
    // Builds messages such as "QZDBEdit5 left 264" so a failure names the control, the item and
    // the actual value.
    auto what = [&](const char* item, const QString& value) {
        return (p.control + QLatin1Char(' ') + QLatin1String(item) + QLatin1Char(' ') + value).toUtf8();
    };
    // This separates controls the panel left in its parked area from those sent to exactly
    // kParkedTop; the latter must be named by a Place with that Top.
    if (p.top == kParked)
        QVERIFY2(w->y() >= TEmployeeRecordPanel::kFirstParkedTop && w->y() != kParkedTop,
                 what("top", QString::number(w->y())).constData());
    else
        QVERIFY2(w->y() == p.top, what("top", QString::number(w->y())).constData());
    if (p.left >= 0)
        QVERIFY2(w->x() == p.left, what("left", QString::number(w->x())).constData());
    if (p.width >= 0)
        QVERIFY2(w->width() == p.width, what("width", QString::number(w->width())).constData());
    // The tab order is always checked, even for untouched controls, where -1 is expected.
    QVERIFY2(ControlTabOrder(w) == noteTab(instance, p.tab),
             what("tab order", QString::number(ControlTabOrder(w))).constData());
    QVERIFY2(ControlTabStop(w) == p.stop, what("tab stop", QString()).constData());
    // An unbound expectation checks only that no source is set. The field name is printed only to
    // explain a failure.
    if (p.field.isEmpty()) {
        QVERIFY2(ControlDataSource(w) == nullptr, what("bound", ControlDataField(w)).constData());
    } else {
        QVERIFY2(ControlDataField(w) == p.field, what("field", ControlDataField(w)).constData());
        QVERIFY2(ControlDataSource(w) == ds, what("source", QString()).constData());
    }
}

void checkCaption(const TEmployeeRecordPanel& panel, const Caption& c) {
    // Label(n) is taken as returning a real label, so the objectName check below confirms the
    // slot-to-label mapping.
    QLabel* label = panel.Label(c.slot);
    QCOMPARE(label->objectName(), QStringLiteral("Label%1").arg(c.slot));
    QVERIFY2(label->text() == c.text,
             qPrintable(QStringLiteral("Label%1: %2").arg(c.slot).arg(label->text())));
    QVERIFY2(label->isHidden() == c.hidden, qPrintable(QStringLiteral("Label%1 hidden").arg(c.slot)));
}

// Controls the case names nothing about must be as the panel built them.
void checkOthersUntouched(const TEmployeeRecordPanel& panel, const QList<Place>& named) {
    // The named controls are skipped because their Place already fixes where they stand.
    QStringList names;
    for (const Place& p : named)
        names << p.control;
    for (const auto& [w, column] : poolControls(panel)) {
        // Any bound control is also skipped, which lets a case ignore a control the layout bound
        // but the case does not name.
        if (names.contains(w->objectName()) || ControlDataSource(w))
            continue;
        // Everything else must lie from kFirstParkedTop down and be out of the tab sequence, as
        // the panel built it.
        QVERIFY2(w->y() >= TEmployeeRecordPanel::kFirstParkedTop && !ControlTabStop(w),
                 qPrintable(w->objectName()));
    }
}

// The direct children of the panel that Tab reaches, in focus-chain order from `first`.
QStringList tabSequence(QWidget* panel, QWidget* first) {
    QStringList names;
    QWidget* w = first;
    // Walks one full loop of the focus chain. It stops on returning to `first` or at a null, so it
    // always ends.
    do {
        // Only direct children that are tab stops count, so parked controls and widgets nested
        // inside the composite edits drop out.
        if (w->parentWidget() == panel && ControlTabStop(w))
            names << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first);
    return names;
}

} // namespace

// Each data-driven test runs once per data row. The rows tests also repeat every case for both
// instances.
class TestSlotLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultRows_data();
    void defaultRows();
    void rows_data();
    void rows();
    void placeFieldSlots_data();
    void placeFieldSlots();
    void shapeFromTables_data();
    void shapeFromTables();
    void editorButtonStep();
};

void TestSlotLayout::defaultRows_data() {
    QTest::addColumn<int>("instance");
    // The instance is stored as an int because the enum has no metatype declaration.
    QTest::newRow("editor") << int(Editor);
    QTest::newRow("viewer") << int(Viewer);
}

// The twenty default rows: every control's place, tab order and binding, the
// captions, the sex overlay in front, every twin parked and the tab sequence.
void TestSlotLayout::defaultRows() {
    QFETCH(int, instance);
    Fixture f;
    // The query must be live for SeedDefaultEmployeeLayout to write the twenty default rows
    // through it.
    f.layoutRows.RequestLive = true;
    f.layoutRows.Open();
    SeedDefaultEmployeeLayout(f.layoutRows);
    // Reopening re-reads the seeded rows in the query's order, so the layout sees them sorted by
    // FIELD_ORDER.
    f.layoutRows.Close();
    f.layoutRows.Open();
    TSlotLayout layout;
    auto panel = f.lay(Instance(instance), &layout);
    const Instance in = Instance(instance);

    // Slot s sits in grid row (s-1)/4 at Top 10+20·row and in column (s-1)%4 at Left 63+201·col.
    // Slot 12 gives Top 50 and Left 666, the place of TEXT_FIELD6. The id and name take tab orders
    // 0 and 1; the other slots use their own number.
    const QList<Place> places{
        at("QZDBEdit41", 63, 10, 135, 0, "EMPLOYEE_ID"),
        at("QZDBEdit5", 264, 10, 135, 1, "EMPLOYEE_NAME"),
        at("QZDBComboBox_EMPLOYEE_SEX", 465, 10, 135, 3, "EMPLOYEE_SEX"),
        at("QZDBComboEdit_EMPLOYEE_BIRTHDAY", 666, 10, 135, 4, "EMPLOYEE_BIRTHDAY"),
        at("QZDBEdit_EMPLOYEE_CARD_ID", 63, 30, 135, 5, "EMPLOYEE_CARD_ID"),
        at("QZDBComboEdit_EMPLOYEE_TEXT_FIELD1", 264, 30, 135, 6),
        at("QZDBComboEdit_EMPLOYEE_TEXT_FIELD2", 465, 30, 135, 7),
        at("QZDBComboEdit_EMPLOYEE_TEXT_FIELD3", 666, 30, 135, 8),
        at("QZDBComboEdit_EMPLOYEE_TEXT_FIELD4", 63, 50, 135, 9),
        at("QZDBComboEdit_EMPLOYEE_TEXT_FIELD5", 264, 50, 135, 10),
        at("QZDBComboEdit_EMPLOYEE_DATE_FIELD1", 465, 50, 135, 11),
        at("QZDBComboEdit_EMPLOYEE_TEXT_FIELD6", 666, 50, 135, 12),
        at("QZDBComboEdit_EMPLOYEE_DATE_FIELD2", 63, 70, 135, 13),
        at("QZDBComboEdit_EMPLOYEE_DATE_FIELD3", 264, 70, 135, 14),
        at("QZDBEdit_EMPLOYEE_TEXT_FIELD8", 465, 70, 135, 15),
        at("QZDBEdit_EMPLOYEE_NUMBER_FIELD1", 666, 70, 135, 16),
        at("QZDBEdit_EMPLOYEE_NUMBER_FIELD2", 63, 90, 135, 17),
        at("QZDBEdit_EMPLOYEE_NUMBER_FIELD3", 264, 90, 135, 18),
        at("QZDBEdit_EMPLOYEE_NUMBER_FIELD4", 465, 90, 135, 19),
        // the note closes up under row 5, the last used row
        at("QZDBEdit_EMPLOYEE_TEXT_NOTE", 63, 110, 738, kNoteTab, "EMPLOYEE_TEXT_NOTE"),
        // the overlay lies on the sex list, bound like it, out of the tab sequence
        {QStringLiteral("QZDBEdit_EMPLOYEE_SEX"), 465, 10, 135, -1, false, QStringLiteral("EMPLOYEE_SEX")},
        // the twins of the placed text columns
        untouched("QZDBEdit_EMPLOYEE_TEXT_FIELD1", kParkedTop),
        untouched("QZDBEdit_EMPLOYEE_TEXT_FIELD2", kParkedTop),
        untouched("QZDBEdit_EMPLOYEE_TEXT_FIELD3", kParkedTop),
        untouched("QZDBEdit_EMPLOYEE_TEXT_FIELD4", kParkedTop),
        untouched("QZDBEdit_EMPLOYEE_TEXT_FIELD5", kParkedTop),
        untouched("QZDBEdit_EMPLOYEE_TEXT_FIELD6", kParkedTop),
        untouched("QZDBComboEdit_EMPLOYEE_TEXT_FIELD8", kParkedTop),
        // columns the default layout leaves out
        untouched("QZDBEdit_EMPLOYEE_TEXT_FIELD7"),
        untouched("QZDBComboEdit_EMPLOYEE_TEXT_FIELD7"),
        untouched("QZDBComboEdit_EMPLOYEE_DATE_FIELD4"),
        untouched("QZDBEdit_EMPLOYEE_NUMBER_FIELD5"),
    };
    // Every expected control is checked against DS, so a control bound to another source fails.
    for (const Place& p : places)
        checkPlace(*panel, p, in, &f.DS);
    // Pool controls that are neither named nor bound must be unchanged.
    checkOthersUntouched(*panel, places);
    // The bound controls see their fields.
    QVERIFY(panel->QZDBComboEdit_EMPLOYEE_BIRTHDAY->Field());
    QVERIFY(panel->TextEdit(8)->Field());

    // Captions 1 to 19 come from the default rows in slot order. Slot 20 has no default row.
    const char* const captions[] = {"员工编号",   "员工姓名",   "性别",     "出生日期", "身份证号",
                                    "籍贯",       "民族",       "文化水平", "技术职称", "工作职务",
                                    "进单位日期", "是否签合同", "合同起日", "合同止日", "联系电话",
                                    "养老保险",   "医疗保险",   "基本工资", "职务津贴"};
    for (int s = 1; s <= 19; ++s)
        checkCaption(*panel, cap(s, captions[s - 1]));
    for (int s = 20; s <= 36; ++s)
        checkCaption(*panel, hiddenEmpty(s));
    checkCaption(*panel, cap(37, "备注"));
    // The note sits at Top 110, so its label sits 4 pixels lower at 114.
    QCOMPARE(panel->Label(37)->y(), 114);
    // Label right edges stop 2 pixels short of their control: 61 for the note at 63, and 664 for
    // slot 12 at 666.
    QCOMPARE(panel->Label(37)->x() + panel->Label(37)->width(), 61);
    QCOMPARE(panel->Label(12)->x() + panel->Label(12)->width(), 664);
    QCOMPARE(panel->Label(12)->y(), 54);

    // The overlay lies in front of the sex list.
    const QObjectList children = panel->children();
    // Qt keeps sibling stacking order in the children list, with later entries painted on top, so
    // the overlay must come after the sex list.
    QVERIFY(children.indexOf(panel->QZDBEdit_EMPLOYEE_SEX) >
            children.indexOf(panel->QZDBComboBox_EMPLOYEE_SEX));

    // The slot table holds the text controls and the note only.
    for (int s = 1; s <= 37; ++s) {
        QWidget* expected = nullptr;
        if (s >= 6 && s <= 10)
            expected = panel->TextComboEdit(s - 5);
        else if (s == 12)
            expected = panel->TextComboEdit(6);
        else if (s == 15)
            expected = panel->TextEdit(8);
        else if (s == 37)
            expected = panel->QZDBEdit_EMPLOYEE_TEXT_NOTE;
        QVERIFY2(layout.SlotControl(s) == expected, qPrintable(QString::number(s)));
    }

    // Tab runs through the slots in order and ends with the note.
    QStringList expectedTabs;
    for (const Place& p : places)
        if (p.stop)
            expectedTabs << p.control;
    QCOMPARE(tabSequence(panel.get(), panel->QZDBEdit41), expectedTabs);

    // The layout runs once: an emptied table later brings no fallback.
    f.putRows({});
    layout.LoadFieldLayout(f.layoutRows);
    QCOMPARE(ControlTabOrder(panel->QZDBEdit41), 0);
    QCOMPARE(panel->Label(2)->text(), QStringLiteral("员工姓名"));
    QCOMPARE(panel->QZDBEdit_EMPLOYEE_TEXT_NOTE->y(), 110);
}

void TestSlotLayout::rows_data() {
    QTest::addColumn<int>("instance");
    QTest::addColumn<QList<Row>>("layoutRows");
    QTest::addColumn<QList<Place>>("places");
    QTest::addColumn<QList<Caption>>("captions");
    // An empty list skips the tab check, which only one case below needs.
    QTest::addColumn<QStringList>("tabs"); // the tab sequence from QZDBEdit41, when given

    // `tabs` defaults to empty so most cases can leave it out of their brace initialiser.
    struct Case {
        const char* name;
        QList<Row> rows;
        QList<Place> places;
        QList<Caption> captions;
        QStringList tabs = {};
    };
    // These are the captions the empty-table fallback must leave hidden: every slot except 1, 2
    // and the note's 37.
    QList<Caption> allHidden;
    for (int s = 3; s <= 36; ++s)
        allHidden << hiddenEmpty(s);
    // Rows 2..9 used by plain text columns in their first cells (slots 5, 9, ... 33), except `skip`.
    auto textRows = [](QList<int> usedRows) {
        // Every generated table has the note row at slot 37. Text column r goes to slot 4r-3 with
        // caption 行r, so r = 2 gives slot 5 and r = 9 gives slot 33.
        QList<Row> rows{row("EMPLOYEE_TEXT_NOTE", "备注", "T", "37")};
        for (int r : usedRows)
            rows << Row{QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(r), QStringLiteral("行%1").arg(r),
                        QStringLiteral("T"), QString::number(4 * r - 3)};
        return rows;
    };
    // Widened widths reach the right edge of the last cell covered, 135 beyond its Left. Slot 5
    // over 6 to 8 gives 666+135-63 = 738; over 6 only gives 264+135-63 = 336; slot 3 over 4 gives
    // 336; and slot 6 over 7 and 8 gives 666+135-264 = 537. The note tops trace grid rows: row 6
    // is 110, row 5 is 90, row 3 is 50 and row 2 is 30.
    const QList<Case> cases{
        {"empty table: the fallback, the note under row 1",
         {},
         {at("QZDBEdit41", 63, 10, 135, 1, "EMPLOYEE_ID"), at("QZDBEdit5", 264, 10, 135, 2, "EMPLOYEE_NAME"),
          at("QZDBEdit_EMPLOYEE_TEXT_NOTE", 63, 30, 738, kFallbackNoteTab, "EMPLOYEE_TEXT_NOTE"),
          untouched("QZDBComboBox_EMPLOYEE_SEX"), untouched("QZDBEdit_EMPLOYEE_SEX")},
         QList<Caption>{cap(1, "员工编号"), cap(2, "员工名称"), cap(37, "备注")} + allHidden},
        {"rows without id and name: their edits stay in place, no tab stops",
         {row("EMPLOYEE_CARD_ID", "身份证", "B", "5")},
         {{QStringLiteral("QZDBEdit41"), 63, 10, 135, -1, false, QStringLiteral("EMPLOYEE_ID")},
          {QStringLiteral("QZDBEdit5"), 264, 10, 135, -1, false, QStringLiteral("EMPLOYEE_NAME")},
          at("QZDBEdit_EMPLOYEE_CARD_ID", 63, 30, 135, 5),
          untouched("QZDBEdit_EMPLOYEE_TEXT_NOTE")},
         {cap(1, "员工编号"), cap(2, "档案名称"), cap(5, "身份证"), hiddenEmpty(37)}},
        {"id, name and note go to their slots whatever their kind and order",
         {row("EMPLOYEE_ID", "编号", "D", "7"), row("EMPLOYEE_NAME", "姓名", "xx", "''"),
          row("EMPLOYEE_TEXT_NOTE", "说明", "DT", "5")},
         {at("QZDBEdit41", 63, 10, 135, 0, "EMPLOYEE_ID"), at("QZDBEdit5", 264, 10, 135, 1, "EMPLOYEE_NAME"),
          at("QZDBEdit_EMPLOYEE_TEXT_NOTE", 63, 30, 738, kNoteTab, "EMPLOYEE_TEXT_NOTE")},
         {cap(1, "编号"), cap(2, "姓名"), hiddenEmpty(5), hiddenEmpty(7), cap(37, "说明")}},
        {"kind d, D with a blank, sex with DT: not placed",
         {row("EMPLOYEE_DATE_FIELD1", "日期", "d", "5"), row("EMPLOYEE_DATE_FIELD2", "日期2", "D ", "6"),
          row("EMPLOYEE_SEX", "性别", "DT", "7"), row("EMPLOYEE_TEXT_FIELD1", "文字", "t", "8"),
          row("EMPLOYEE_NUMBER_FIELD1", "数字", "b", "9")},
         {untouched("QZDBComboEdit_EMPLOYEE_DATE_FIELD1"), untouched("QZDBComboEdit_EMPLOYEE_DATE_FIELD2"),
          untouched("QZDBComboBox_EMPLOYEE_SEX"), untouched("QZDBEdit_EMPLOYEE_SEX"),
          untouched("QZDBEdit_EMPLOYEE_TEXT_FIELD1"), untouched("QZDBComboEdit_EMPLOYEE_TEXT_FIELD1"),
          untouched("QZDBEdit_EMPLOYEE_NUMBER_FIELD1")},
         {hiddenEmpty(5), hiddenEmpty(6), hiddenEmpty(7), hiddenEmpty(8), hiddenEmpty(9)}},
        {"a date or text column in slot 1 or 2, slot 0, slot 37: bound but parked",
         {row("EMPLOYEE_DATE_FIELD1", "日期", "D", "1"), row("EMPLOYEE_TEXT_FIELD2", "文字", "DT", "2"),
          row("EMPLOYEE_TEXT_FIELD3", "无序", "T", "NULL"), row("EMPLOYEE_BIRTHDAY", "生日", "D", "37"),
          row("EMPLOYEE_TEXT_FIELD4", "非数", "T", "'abc'")},
         {boundParked("QZDBComboEdit_EMPLOYEE_DATE_FIELD1", "EMPLOYEE_DATE_FIELD1"),
          boundParked("QZDBComboEdit_EMPLOYEE_TEXT_FIELD2", "EMPLOYEE_TEXT_FIELD2"),
          untouched("QZDBEdit_EMPLOYEE_TEXT_FIELD2", kParkedTop),
          boundParked("QZDBEdit_EMPLOYEE_TEXT_FIELD3", "EMPLOYEE_TEXT_FIELD3"),
          untouched("QZDBComboEdit_EMPLOYEE_TEXT_FIELD3", kParkedTop),
          boundParked("QZDBComboEdit_EMPLOYEE_BIRTHDAY", "EMPLOYEE_BIRTHDAY"),
          boundParked("QZDBEdit_EMPLOYEE_TEXT_FIELD4", "EMPLOYEE_TEXT_FIELD4")},
         {cap(1, "员工编号"), cap(2, "档案名称"), hiddenEmpty(37)}},
        {"slot 3.5 and slot 40 place nothing; 5.0 and 0,006 are whole slots",
         {row("EMPLOYEE_TEXT_FIELD1", "半格", "DT", "3.5"), row("EMPLOYEE_NUMBER_FIELD1", "越界", "T", "40"),
          row("EMPLOYEE_TEXT_FIELD2", "五", "T", "5.0"), row("EMPLOYEE_DATE_FIELD1", "六", "D", "'0,006'")},
         {boundParked("QZDBComboEdit_EMPLOYEE_TEXT_FIELD1", "EMPLOYEE_TEXT_FIELD1"),
          boundParked("QZDBEdit_EMPLOYEE_NUMBER_FIELD1", "EMPLOYEE_NUMBER_FIELD1"),
          at("QZDBEdit_EMPLOYEE_TEXT_FIELD2", 63, 30, 135, 5),
          at("QZDBComboEdit_EMPLOYEE_DATE_FIELD1", 264, 30, 135, 6)},
         {hiddenEmpty(3), hiddenEmpty(4), cap(5, "五"), cap(6, "六")}},
        {"number, card and sex in slots 1, 2 and 36 share those cells and captions",
         {row("EMPLOYEE_NUMBER_FIELD6", "工号", "B", "1"), row("EMPLOYEE_CARD_ID", "证件", "T", "2"),
          row("EMPLOYEE_SEX", "性别", "T", "36")},
         {at("QZDBEdit_EMPLOYEE_NUMBER_FIELD6", 63, 10, 135, 1),
          at("QZDBEdit_EMPLOYEE_CARD_ID", 264, 10, 135, 2),
          at("QZDBComboBox_EMPLOYEE_SEX", 666, 170, 135, 36),
          {QStringLiteral("QZDBEdit_EMPLOYEE_SEX"), 666, 170, 135, -1, false,
           QStringLiteral("EMPLOYEE_SEX")}},
         {cap(1, "工号"), cap(2, "证件"), cap(36, "性别")}},
        {"number in slot 1 and the name share tab order 1: the number, set later, goes first",
         {row("EMPLOYEE_NUMBER_FIELD1", "工号", "T", "1"), row("EMPLOYEE_ID", "编号", "T", "1"),
          row("EMPLOYEE_NAME", "姓名", "T", "1"), row("EMPLOYEE_TEXT_FIELD1", "甲", "T", "3")},
         {at("QZDBEdit_EMPLOYEE_NUMBER_FIELD1", 63, 10, 135, 1),
          at("QZDBEdit41", 63, 10, 135, 0, "EMPLOYEE_ID"), at("QZDBEdit5", 264, 10, 135, 1, "EMPLOYEE_NAME")},
         {cap(1, "工号"), cap(2, "姓名"), cap(3, "甲")},
         {"QZDBEdit41", "QZDBEdit_EMPLOYEE_NUMBER_FIELD1", "QZDBEdit5", "QZDBEdit_EMPLOYEE_TEXT_FIELD1"}},
        {"two rows in one slot: both stand there, the later caption and control win",
         {row("EMPLOYEE_TEXT_FIELD1", "先", "T", "5"), row("EMPLOYEE_TEXT_FIELD2", "后", "DT", "5")},
         {at("QZDBEdit_EMPLOYEE_TEXT_FIELD1", 63, 30, 135, 5),
          at("QZDBComboEdit_EMPLOYEE_TEXT_FIELD2", 63, 30, 738, 5)},
         {cap(5, "后")}},
        {"unknown and lower-case columns place nothing",
         {row("EMPLOYEE_TEXT_FIELD17", "多", "T", "5"), row("employee_text_field1", "小写", "T", "6"),
          row("EMPLOYEE_RECORD_ID", "记录", "B", "7")},
         {untouched("QZDBEdit_EMPLOYEE_TEXT_FIELD1"), untouched("QZDBComboEdit_EMPLOYEE_TEXT_FIELD1")},
         {hiddenEmpty(5), hiddenEmpty(6), hiddenEmpty(7)}},
        {"slot 5 text with 6 to 8 empty spans the row",
         {row("EMPLOYEE_TEXT_FIELD1", "宽", "T", "5")},
         {at("QZDBEdit_EMPLOYEE_TEXT_FIELD1", 63, 30, 738, 5)},
         {cap(5, "宽"), hiddenEmpty(6), hiddenEmpty(7), hiddenEmpty(8)}},
        {"slot 5 text with only 7 used spans two cells",
         {row("EMPLOYEE_TEXT_FIELD1", "宽", "DT", "5"), row("EMPLOYEE_DATE_FIELD1", "日期", "D", "7")},
         {at("QZDBComboEdit_EMPLOYEE_TEXT_FIELD1", 63, 30, 336, 5),
          at("QZDBComboEdit_EMPLOYEE_DATE_FIELD1", 465, 30, 135, 7)},
         {hiddenEmpty(6), cap(7, "日期"), hiddenEmpty(8)}},
        {"slot 5 text with 6 used keeps its width",
         {row("EMPLOYEE_TEXT_FIELD1", "窄", "T", "5"), row("EMPLOYEE_NUMBER_FIELD1", "数", "T", "6")},
         {at("QZDBEdit_EMPLOYEE_TEXT_FIELD1", 63, 30, 135, 5),
          at("QZDBEdit_EMPLOYEE_NUMBER_FIELD1", 264, 30, 135, 6)},
         {}},
        {"a date, number or sex never widens; nor the name or column 4",
         {row("EMPLOYEE_DATE_FIELD1", "日期", "D", "5"), row("EMPLOYEE_NUMBER_FIELD1", "数", "T", "9"),
          row("EMPLOYEE_SEX", "性别", "B", "13"), row("EMPLOYEE_NAME", "姓名", "T", "2"),
          row("EMPLOYEE_TEXT_FIELD1", "末列", "T", "20")},
         {at("QZDBComboEdit_EMPLOYEE_DATE_FIELD1", 63, 30, 135, 5),
          at("QZDBEdit_EMPLOYEE_NUMBER_FIELD1", 63, 50, 135, 9),
          at("QZDBComboBox_EMPLOYEE_SEX", 63, 70, 135, 13), at("QZDBEdit5", 264, 10, 135, 1, "EMPLOYEE_NAME"),
          at("QZDBEdit_EMPLOYEE_TEXT_FIELD1", 666, 90, 135, 20)},
         {hiddenEmpty(3), hiddenEmpty(4)}},
        {"slot 3 with 4 empty, slot 6 with 7 and 8 empty",
         {row("EMPLOYEE_TEXT_FIELD1", "三", "T", "3"), row("EMPLOYEE_TEXT_FIELD2", "六", "DT", "6")},
         {at("QZDBEdit_EMPLOYEE_TEXT_FIELD1", 465, 10, 336, 3),
          at("QZDBComboEdit_EMPLOYEE_TEXT_FIELD2", 264, 30, 537, 6)},
         {hiddenEmpty(4), hiddenEmpty(5)}},
        {"a row captioned 未定义 counts as empty",
         {row("EMPLOYEE_TEXT_FIELD1", "宽", "T", "5"), row("EMPLOYEE_TEXT_FIELD2", "未定义", "T", "6")},
         {at("QZDBEdit_EMPLOYEE_TEXT_FIELD1", 63, 30, 738, 5),
          at("QZDBEdit_EMPLOYEE_TEXT_FIELD2", 264, 30, 537, 6)},
         {hiddenEmpty(6)}},
        {"rows 2 to 5 used: the note takes row 6",
         textRows({2, 3, 4, 5}),
         {at("QZDBEdit_EMPLOYEE_TEXT_NOTE", 63, 110, 738, kNoteTab, "EMPLOYEE_TEXT_NOTE")},
         {cap(37, "备注")}},
        {"row 5 empty between used rows: the note takes row 5",
         textRows({2, 3, 4, 6, 7, 8, 9}),
         {at("QZDBEdit_EMPLOYEE_TEXT_NOTE", 63, 90, 738, kNoteTab, "EMPLOYEE_TEXT_NOTE")},
         {}},
        {"row 2 empty, rows 3 to 9 used: the note stays",
         textRows({3, 4, 5, 6, 7, 8, 9}),
         {at("QZDBEdit_EMPLOYEE_TEXT_NOTE", 63, 190, 738, kNoteTab, "EMPLOYEE_TEXT_NOTE")},
         {}},
        {"rows 2 and 9 used: the note takes row 3",
         textRows({2, 9}),
         {at("QZDBEdit_EMPLOYEE_TEXT_NOTE", 63, 50, 738, kNoteTab, "EMPLOYEE_TEXT_NOTE")},
         {}},
        {"only row 1 used: the note goes under it",
         textRows({}),
         {at("QZDBEdit_EMPLOYEE_TEXT_NOTE", 63, 30, 738, kNoteTab, "EMPLOYEE_TEXT_NOTE")},
         {}},
        {"no note row: its caption hidden, nothing moves",
         {row("EMPLOYEE_TEXT_FIELD1", "一", "T", "5")},
         {untouched("QZDBEdit_EMPLOYEE_TEXT_NOTE")},
         {hiddenEmpty(37)}},
    };
    // Every case is registered twice, under names prefixed "editor: " and "viewer: ", so both
    // layouts must agree apart from the note's tab order.
    for (const Case& c : cases)
        for (Instance in : {Editor, Viewer})
            QTest::addRow("%s: %s", in == Editor ? "editor" : "viewer", c.name)
                << int(in) << c.rows << c.places << c.captions << c.tabs;
}

void TestSlotLayout::rows() {
    QFETCH(int, instance);
    QFETCH(QList<Row>, layoutRows);
    QFETCH(QList<Place>, places);
    QFETCH(QList<Caption>, captions);
    QFETCH(QStringList, tabs);
    Fixture f;
    // The table is rewritten and reopened before the panel is built, so each row starts from a
    // fresh panel.
    f.putRows(layoutRows);
    auto panel = f.lay(Instance(instance));
    for (const Place& p : places)
        checkPlace(*panel, p, Instance(instance), &f.DS);
    // The same untouched check as defaultRows runs for every case, so a case names only what it
    // expects to change.
    checkOthersUntouched(*panel, places);
    for (const Caption& c : captions)
        checkCaption(*panel, c);
    // The tab sequence is compared only when the case gives one; only the shared tab order case
    // does.
    if (!tabs.isEmpty())
        QCOMPARE(tabSequence(panel.get(), panel->QZDBEdit41), tabs);
    // The layout query is left after its last row.
    QVERIFY(f.layoutRows.Eof());
}

void TestSlotLayout::placeFieldSlots_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("slot");
    // The control is named by objectName; an empty string means PlaceField must return null.
    QTest::addColumn<QString>("control"); // the control returned, or empty for none
    // A Top of -1 means the control must be returned bound but left parked with tab order -1.
    QTest::addColumn<int>("top");         // its Top after the call
    QTest::addColumn<int>("left");

    // Slot 12 is row 2 and column 3, so Top is 10+20·2 = 50 and Left is 63+201·3 = 666.
    QTest::newRow("text DT slot 12") << "EMPLOYEE_TEXT_FIELD16"
                                     << "DT" << 12.0 << "QZDBComboEdit_EMPLOYEE_TEXT_FIELD16" << 50 << 666;
    QTest::newRow("text DT slot 3.5") << "EMPLOYEE_TEXT_FIELD16"
                                      << "DT" << 3.5 << "QZDBComboEdit_EMPLOYEE_TEXT_FIELD16" << -1 << -1;
    // Slot 36 is row (36-1)/4 = 8 and column (36-1)%4 = 3, giving Top 170 and Left 666.
    QTest::newRow("text T slot 36") << "EMPLOYEE_TEXT_FIELD13"
                                    << "T" << 36.0 << "QZDBEdit_EMPLOYEE_TEXT_FIELD13" << 170 << 666;
    // 2.9999 is not a whole number, so the birthday is bound but parked, while slot 3 below places
    // it at 465,10.
    QTest::newRow("date slot 2.9999") << "EMPLOYEE_BIRTHDAY"
                                      << "D" << 2.9999 << "QZDBComboEdit_EMPLOYEE_BIRTHDAY" << -1 << -1;
    QTest::newRow("date slot 3") << "EMPLOYEE_BIRTHDAY"
                                 << "D" << 3.0 << "QZDBComboEdit_EMPLOYEE_BIRTHDAY" << 10 << 465;
    QTest::newRow("number slot 36.5") << "EMPLOYEE_NUMBER_FIELD2"
                                      << "B" << 36.5 << "QZDBEdit_EMPLOYEE_NUMBER_FIELD2" << -1 << -1;
    // A kind that no placer of that column accepts returns null and leaves the whole pool parked
    // and unbound.
    QTest::newRow("text with B") << "EMPLOYEE_TEXT_FIELD1"
                                 << "B" << 5.0 << "" << -1 << -1;
    QTest::newRow("date with T") << "EMPLOYEE_DATE_FIELD1"
                                 << "T" << 5.0 << "" << -1 << -1;
    // The note is not taken by the T placer through PlaceField; it returns null here.
    QTest::newRow("note with T") << "EMPLOYEE_TEXT_NOTE"
                                 << "T" << 5.0 << "" << -1 << -1;
}

// PlaceField's result ends the chain; slots are whole numbers of the range only.
void TestSlotLayout::placeFieldSlots() {
    QFETCH(QString, column);
    QFETCH(QString, kind);
    QFETCH(double, slot);
    QFETCH(QString, control);
    QFETCH(int, top);
    QFETCH(int, left);
    Fixture f;
    // A fresh panel per instance keeps the editor's run from leaving controls moved for the
    // viewer's run.
    for (Instance in : {Editor, Viewer}) {
        TEmployeeRecordPanel panel(&f.DS);
        TSlotLayout layout = in == Editor ? EmployeeEditorLayout(panel) : EmployeeViewerLayout(panel);
        // PlaceField is called alone, without LoadFieldLayout, so only this one row can have moved
        // anything.
        QWidget* result = layout.PlaceField(column, kind, QStringLiteral("标题"), slot);
        if (control.isEmpty()) {
            QVERIFY(!result);
            for (const auto& [w, c] : poolControls(panel))
                QVERIFY2(w->y() >= TEmployeeRecordPanel::kFirstParkedTop && !ControlDataSource(w),
                         qPrintable(w->objectName()));
            continue;
        }
        QVERIFY(result);
        QCOMPARE(result->objectName(), control);
        QCOMPARE(ControlDataField(result), column);
        QVERIFY(ControlDataSource(result) == &f.DS);
        // Both placed and parked results are bound tab stops; the two differ only in Top, tab
        // order and slot table.
        QVERIFY(ControlTabStop(result));
        if (top < 0) {
            QVERIFY(result->y() >= TEmployeeRecordPanel::kFirstParkedTop);
            QCOMPARE(ControlTabOrder(result), -1);
            // A parked result must not be recorded under any slot from 1 to 37.
            for (int s = 1; s <= 37; ++s)
                QVERIFY(!layout.SlotControl(s));
        } else {
            QCOMPARE(result->y(), top);
            QCOMPARE(result->x(), left);
            // A placed control's tab order is the whole slot number, and its slot label takes the
            // caption passed in.
            QCOMPARE(ControlTabOrder(result), int(slot));
            QCOMPARE(panel.Label(int(slot))->text(), QStringLiteral("标题"));
        }
    }
}

namespace {

// A panel of 21 slots in five rows of four and a note row, with a record number,
// a date with its time edit beside it, one text column's pair, a number and the note.
struct SmallPanel : QWidget {
    // Labels are kept in slot order, so labels[s-1] is slot s. smallLayout hands them over as the
    // grid captions.
    std::vector<QWidget*> labels;
    // Every control is parented to the panel, which deletes them with itself.
    TQZDBEdit* id = new TQZDBEdit(this);
    TQZDBComboEdit* date = new TQZDBComboEdit(this);
    TQZDBEdit* time = new TQZDBEdit(this);
    TQZDBEdit* text = new TQZDBEdit(this);
    TQZDBComboEdit* textPick = new TQZDBComboEdit(this);
    TQZDBEdit* number = new TQZDBEdit(this);
    TQZDBEdit* note = new TQZDBEdit(this);

    SmallPanel() {
        resize(807, 160);
        // Only slots 1 and 2 start with real captions; the rest show kUndefinedSlotCaption.
        for (int s = 1; s <= 21; ++s) {
            auto* label = new QLabel(s == 1   ? QStringLiteral("档案编号")
                                     : s == 2 ? QStringLiteral("档案名称")
                                              : kUndefinedSlotCaption,
                                     this);
            label->setObjectName(QStringLiteral("Label%1").arg(s));
            // Slots 1 to 20 form five rows of four. Slot 21 is the note row at Top 110 and Left
            // 63. Slot 7, for example, gets Top 30 and Left 465.
            const int top = s == 21 ? 110 : 10 + 20 * ((s - 1) / 4);
            const int left = s == 21 ? 63 : 63 + 201 * ((s - 1) % 4);
            // Each label sits 62 pixels left of and 4 below its cell, so its right edge ends 2
            // pixels before the control, as in the employee panel.
            label->setGeometry(left - 62, top + 4, 60, 12);
            labels.push_back(label);
        }
        id->setGeometry(63, 10, 135, 20);
        // The other controls stack from Top 236 in 20-pixel steps: date 236, time 256, text 276,
        // pick 296, number 316 and note 336. The empty-table row expects exactly these places.
        int top = 236;
        for (QWidget* w : std::initializer_list<QWidget*>{date, time, text, textPick, number, note}) {
            w->setGeometry(63, top, w == date ? 96 : w == time ? 39 : w == note ? 738 : 135, 20);
            // All controls, the id included, start outside the tab sequence.
            SetControlTabStop(w, false);
            top += 20;
        }
        SetControlTabStop(id, false);
    }
};

TSlotLayout smallLayout(SmallPanel& p, TDataSource* ds) {
    TSlotLayout l;
    // These four lefts match the employee grid, so slot arithmetic such as slot 7 → 465,30 holds
    // here too.
    l.Grid.Lefts = {63, 264, 465, 666};
    l.Grid.LastGridSlot = 20;
    l.Grid.NoteSlot = 21;
    l.Grid.NoteTop = 110;
    l.Grid.Captions = p.labels;
    l.Binding.Source = ds;
    // The id is fixed to slot 1 and the note to slot 21; the note's fixed row is the one given two
    // extra flags.
    l.FixedRows = {{QStringLiteral("CARD_ID"), p.id, 1, 0},
                   {QStringLiteral("CARD_NOTE"), p.note, 21, 21, true, false}};
    // The layout row names CARD_DATE_TIME, but the date edit is bound to CARD_DATE, as the fields
    // column expects.
    TSlotColumn dateTime{QStringLiteral("CARD_DATE_TIME"), p.date, QStringLiteral("CARD_DATE")};
    // Runs after the date edit is placed and puts the time edit just right of it: a date at 465,30
    // with width 96 puts the time at 561,30.
    dateTime.After = [&p](QWidget* dateEdit) {
        p.time->move(dateEdit->x() + dateEdit->width(), dateEdit->y());
    };
    // CARD_TEXT1 is listed under DT with the pick control and its plain twin, and under T the
    // other way round; the unplaced twin lands at Top 1000. The number placer's first bound is 1
    // where the others have 2, and in the data below it is the one column placed in slot 1.
    l.Placers = {
        {{QStringLiteral("D")}, {dateTime}, 2, 20},
        {{QStringLiteral("DT")}, {{QStringLiteral("CARD_TEXT1"), p.textPick, {}, p.text, true}}, 2, 20},
        {{QStringLiteral("T")},
         {{QStringLiteral("CARD_TEXT1"), p.text, {}, p.textPick, true},
          {QStringLiteral("CARD_NOTE"), p.note}},
         2,
         20},
        {{QStringLiteral("T")}, {{QStringLiteral("CARD_NUMBER1"), p.number}}, 1, 20}};
    // The first-column slots 5, 9, 13 and 17 list 3, slots in the second column list 2 and the
    // third column lists 1; the fourth column and slots 1 and 4 have no entry.
    l.PostPass.Widen = {{{5, 9, 13, 17}, 3}, {{2, 6, 10, 14, 18}, 2}, {{3, 7, 11, 15, 19}, 1}};
    l.PostPass.Note = p.note;
    // In the second shapeFromTables row only grid row 2 holds a used slot (7) and the note lands
    // at Top 50, the top of the {3},{2} entry. In the third, row 2 is empty and the note lands at
    // 30, the top of the {2} entry.
    l.PostPass.NoteRules = {{{5}, {4}, 90, 94, true},
                            {{4}, {3}, 70, 74, true},
                            {{3}, {2}, 50, 54, true},
                            {{2}, {}, 30, 34, false}};
    return l;
}

} // namespace

void TestSlotLayout::shapeFromTables_data() {
    QTest::addColumn<QList<Row>>("layoutRows");
    QTest::addColumn<QList<int>>(
        "geometry"); // for id, date, time, text, textPick, number, note: left, top, width
    // Captions come as 21 strings, where "-" demands kUndefinedSlotCaption on a hidden label.
    QTest::addColumn<QStringList>("captions"); // Label1..Label21, "-" for hidden
    QTest::addColumn<QStringList>("fields");   // bound field of each control, "" for unbound

    // Starts every slot hidden except 1 and 2, which take the given texts, then overwrites the
    // listed slots.
    auto captions = [](std::initializer_list<std::pair<int, const char*>> set, const char* one,
                       const char* two) {
        QStringList list;
        for (int s = 1; s <= 21; ++s)
            list << (s == 1 ? QString::fromUtf8(one) : s == 2 ? QString::fromUtf8(two) : QStringLiteral("-"));
        for (const auto& [s, text] : set)
            list[s - 1] = QString::fromUtf8(text);
        return list;
    };
    // This layout has no fallback for an empty table: nothing moves, nothing is bound, and slots 1
    // and 2 keep the panel's own captions.
    QTest::newRow("empty table: no fallback")
        << QList<Row>{} << QList<int>{63,  10, 135, 63,  236, 96,  63,  256, 39,  63, 276,
                                      135, 63, 296, 135, 63,  316, 135, 63,  336, 738}
        << captions({}, "档案编号", "档案名称") << QStringList{"", "", "", "", "", "", ""};
    // CARD_ID and CARD_NUMBER1 both take slot 1 at 63,10. CARD_NUMBER1 sorts later by name, so its
    // caption 天数 wins. The pick at slot 2 widens over empty 3 and 4 to 537. EMPLOYEE_SEX and
    // CARD_NUMBER2 are unknown here, so slots 8 and 9 stay hidden.
    QTest::newRow("slot 2 widens; date and time share a cell; the note moves to row 3")
        << QList<Row>{row("CARD_ID", "编号", "T", "1"),        row("CARD_TEXT1", "类别", "DT", "2"),
                      row("CARD_DATE_TIME", "日期", "D", "7"), row("CARD_NUMBER1", "天数", "T", "1"),
                      row("CARD_NOTE", "备注", "T", "21"),     row("EMPLOYEE_SEX", "性别", "B", "8"),
                      row("CARD_NUMBER2", "未知", "T", "9")}
        << QList<int>{63,  10,  135, 465, 30, 96, 561, 30, 39, 63, 1000,
                      135, 264, 10,  537, 63, 10, 135, 63, 50, 738}
        << captions({{7, "日期"}, {21, "备注"}}, "天数", "类别")
        << QStringList{"CARD_ID", "CARD_DATE", "", "", "CARD_TEXT1", "CARD_NUMBER1", "CARD_NOTE"};
    // The text at slot 9 stands at 63,50 and widens over empty 10 to 12 to 738. The date at 13
    // stands at 63,70 with the time at 159 = 63+96. The number at 17 stands at 63,90, and the pick
    // twin goes to Top 1000.
    QTest::newRow("row 2 empty: the note goes to row 2 whatever lies below")
        << QList<Row>{row("CARD_TEXT1", "类别", "T", "9"), row("CARD_NOTE", "备注", "T", "21"),
                      row("CARD_DATE_TIME", "日期", "D", "13"), row("CARD_NUMBER1", "天数", "T", "17")}
        << QList<int>{63,  10, 135,  63,  70, 96, 159, 70, 39, 63, 50,
                      738, 63, 1000, 135, 63, 90, 135, 63, 30, 738}
        << captions({{9, "类别"}, {13, "日期"}, {17, "天数"}, {21, "备注"}}, "档案编号", "档案名称")
        << QStringList{"", "CARD_DATE", "", "CARD_TEXT1", "", "CARD_NUMBER1", "CARD_NOTE"};
}

// A layout of another shape, made only from its own tables.
void TestSlotLayout::shapeFromTables() {
    QFETCH(QList<Row>, layoutRows);
    QFETCH(QList<int>, geometry);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, fields);
    Fixture f;
    f.putRows(layoutRows);
    SmallPanel panel;
    TSlotLayout layout = smallLayout(panel, &f.DS);
    // The generic engine runs on the fixture's layout query, with no employee panel involved.
    layout.LoadFieldLayout(f.layoutRows);
    const QList<QWidget*> controls{panel.id,       panel.date,   panel.time, panel.text,
                                   panel.textPick, panel.number, panel.note};
    for (int i = 0; i < controls.size(); ++i) {
        const QWidget* w = controls[i];
        // The geometry list is flat, three numbers per control in the order of `controls`, so
        // control i is compared with geometry.mid(3i, 3).
        QCOMPARE(QList<int>({w->x(), w->y(), w->width()}), geometry.mid(3 * i, 3));
        // Only a binding to the fixture's DS counts; a control bound elsewhere reads as unbound
        // and fails.
        QCOMPARE(ControlDataSource(w) == &f.DS ? ControlDataField(w) : QString(), fields[i]);
    }
    for (int s = 1; s <= 21; ++s) {
        auto* label = static_cast<QLabel*>(panel.labels[size_t(s - 1)]);
        if (captions[s - 1] == QStringLiteral("-")) {
            // An unused slot must have kept the undefined caption and been hidden.
            QCOMPARE(label->text(), kUndefinedSlotCaption);
            QVERIFY(label->isHidden());
        } else {
            QCOMPARE(label->text(), captions[s - 1]);
            QVERIFY(!label->isHidden());
        }
    }
}

// The editor's post-pass sets its three buttons: the department choice off,
// copy and photo on, whatever they were.
void TestSlotLayout::editorButtonStep() {
    Fixture f;
    TEmployeeRecordPanel panel(&f.DS);
    // The buttons are local and outlive the layout, which only sets their enabled state during
    // LoadFieldLayout.
    QPushButton type, copy, photo;
    // Each button starts in the opposite state to the one expected, so every assertion below shows
    // a change the post-pass made.
    type.setEnabled(true);
    copy.setEnabled(false);
    photo.setEnabled(false);
    TSlotLayout layout = EmployeeEditorLayout(panel, &type, &copy, &photo);
    // The layout query is passed as the fixture left it; only the button states are asserted.
    layout.LoadFieldLayout(f.layoutRows);
    QVERIFY(!type.isEnabled());
    QVERIFY(copy.isEnabled());
    QVERIFY(photo.isEnabled());
}

// QTEST_MAIN creates the application that the widgets need and runs every private slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSlotLayout)
#include "tst_slotlayout.moc"

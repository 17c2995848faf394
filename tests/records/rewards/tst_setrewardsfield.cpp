// The rewards layout designer: its slot buttons run the rewards slot dialog
// on the slot's row or on the slot's preset (slot 2's only when the layout
// held rows), the dialog writes that slot's row or refuses with the table as
// it was, the reward's date and time stands in the slot its row names, and
// the title button renames the rewards module in the table and the main window.

#include "../common/RecordDesignerCases.h"
#include "Fun/DMUnit.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "app/MainFormUnit.h"
#include "records/employee/RecordLayoutRows.h"
#include "records/rewards/RewardsFormUnit.h"
#include "records/rewards/RewardsModule.h"
#include "records/rewards/SelectRewardsFieldFormUnit.h"
#include "records/rewards/SetRewardsFieldFormUnit.h"

#include <QAction>
#include <QUuid>

namespace {

// Builds the rewards case once, on first call, and returns that same object afterwards, so the
// fixture and every shared helper below compare against one set of rows, columns, captions, title
// and table names.
const RecordDesignerCase& rewards() {
    static const RecordDesignerCase c{
        &RewardsModule(),
        DefaultRewardsLayoutRows(),
        {QStringLiteral("REWARDS_DATE_TIME"), QStringLiteral("TRANSACT_DATE_TIME")},
        QStringLiteral("记录编号"),
        QStringLiteral("奖罚日期"),
        QStringLiteral("员工奖罚"),
        {QStringLiteral("SYS_SELECT_EMPLOYEE_REWARDS_TABLE"),
         QStringLiteral("SYS_EMPLOYEE_REWARDS_QUERY_TABLE"), QStringLiteral("SYS_EMPLOYEE_REWARDS_TABLE")}};
    return c;
}

// Binds the shared designer fixture to the rewards case. The start name picks the layout the table
// holds before the designer opens; these tests use "default", "moved" and "empty".
struct Fixture : RecordDesignerFixture {
    explicit Fixture(const QString& start = QStringLiteral("default"))
        : RecordDesignerFixture(rewards(), start) {}
    // Hands back the designer typed as the rewards form, so tests can reach its slot buttons and
    // panel; the caller owns it through the unique_ptr.
    std::unique_ptr<TSetRewardsFieldForm> open() {
        return RecordDesignerFixture::open<TSetRewardsFieldForm>();
    }
};

} // namespace

class TestSetRewardsField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void slotDialog_data();
    void slotDialog();
    void dialogOffersTheRewardsColumns();
    void showsTheLayout_data();
    void showsTheLayout();
    void titleButtonRenamesTheModule();
    void listRelaysOutAfterAChange_data();
    void listRelaysOutAfterAChange();
};

// Puts the rows every record designer shares first, then adds rewards-only rows. In the expected
// row string the last field is the slot number, 2 or 7, matching the slot the row opens.
void TestSetRewardsField::slotDialog_data() {
    AddSlotDialogColumns();
    AddSharedSlotDialogRows(rewards());
    // Slot 2 holds the reward's date and time in the default rows.
    QTest::newRow("laid out: slot 2 opens on its row") << "default" << 2 << "REWARDS_DATE_TIME|奖罚日期|D"
                                                       << "发生日期"
                                                       << ""
                                                       << ""
                                                       << ""
                                                       << "REWARDS_DATE_TIME|发生日期|String|17|17|D|否|2"
                                                       << "发生日期";
    // Only slots 1, 2 and 21 have presets.
    QTest::newRow("empty layout: slot 6 opens empty") << "empty" << 6 << "||"
                                                      << "-"
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << "未定义";
    // On an empty layout, choosing "1时间字段" for slot 7 writes a row for REWARDS_DATE_TIME, which is
    // the column that choice maps to in the next test, with 7 as its slot.
    QTest::newRow("the date and time bound to slot 7") << "empty" << 7 << "||"
                                                       << "奖罚日期"
                                                       << "1时间字段"
                                                       << ""
                                                       << ""
                                                       << "REWARDS_DATE_TIME|奖罚日期|String|17|17|D|否|7"
                                                       << "奖罚日期";
}

// Runs once per data row. The helper is templated on both the designer and the field selection
// dialog, so the rewards pair is checked with the generic steps.
void TestSetRewardsField::slotDialog() {
    CheckSlotDialogCase<TSetRewardsFieldForm, TSelectRewardsFieldForm>(rewards());
}

// Pairs each combo entry with the column it resolves to. The compare covers order as well as
// content: 12 text, 2 date, 4 number and 2 date-time fields, then id and note, 22 entries in all.
void TestSetRewardsField::dialogOffersTheRewardsColumns() {
    Fixture f(QStringLiteral("empty"));
    TSelectRewardsFieldForm d;
    QStringList offered;
    for (int i = 0; i < d.QZComboBox1->count(); ++i)
        offered << d.QZComboBox1->itemText(i) + QLatin1Char('=') +
                       d.ColumnOfFieldChoice(d.QZComboBox1->itemText(i));
    QStringList expected;
    for (int n = 1; n <= 12; ++n)
        expected << QStringLiteral("%1字符字段=REWARDS_TEXT_FIELD%1").arg(n);
    expected << "1日期字段=REWARDS_DATE_FIELD1"
             << "2日期字段=REWARDS_DATE_FIELD2";
    for (int n = 1; n <= 4; ++n)
        expected << QStringLiteral("%1数据字段=REWARDS_NUMBER_FIELD%1").arg(n);
    expected << "1时间字段=REWARDS_DATE_TIME"
             << "2时间字段=TRANSACT_DATE_TIME"
             << "编号字段=REWARDS_ID"
             << "备注字段=REWARDS_TEXT_NOTE";
    QCOMPARE(offered, expected);
    // The dialog must point at the rewards field table rather than the three tables named in the
    // case.
    QCOMPARE(d.Table().LayoutTable, QStringLiteral("SYS_EMPLOYEE_REWARDS_FIELD_TABLE"));
}

void TestSetRewardsField::showsTheLayout_data() {
    QTest::addColumn<QString>("start");
    // Index is slot minus one, so captions[8] is slot 9 and captions[20] is slot 21.
    QTest::addColumn<QStringList>("captions"); // the slot buttons 1..21
    // Each entry is a widget's object name, then '@', then its expected x,y inside the slot panel.
    QTest::addColumn<QStringList>("placed");   // "sample@left,top"
    // Widgets that exist but sit at or below the panel's height, so they cannot be seen.
    QTest::addColumn<QStringList>("hidden");   // samples out of sight
    const QString u = QStringLiteral("未定义");
    QStringList captions(21, u);
    captions[0] = QStringLiteral("记录编号");
    captions[1] = QStringLiteral("奖罚日期");
    captions[2] = QStringLiteral("奖罚类别");
    captions[4] = QStringLiteral("奖罚标题");
    captions[8] = QStringLiteral("原因");
    captions[20] = QStringLiteral("备注");
    QTest::newRow("default") << "default" << captions << QStringList{"QZDBEdit_REWARDS_ID@63,10",
                                                                     "QZDBComboEdit_REWARDS_DATE@264,10",
                                                                     "QZDBComboEdit_TEXT_FIELD1@466,10",
                                                                     "QZDBEdit_TEXT_FIELD8@63,30",
                                                                     "QZDBComboEdit_TEXT_FIELD12@63,50",
                                                                     "QZDBEdit_TEXT_NOTE@63,109"}
                             << QStringList{"QZDBEdit_TEXT_FIELD1", "QZDBComboEdit_TEXT_FIELD8",
                                            "QZDBComboEdit_TRANSACT_DATE", "QZDBEdit_NUMBER_FIELD1"};
    // The date and time stands where its row puts it, as the other dates do.
    captions[1] = u;
    captions[8] = QStringLiteral("奖罚日期");
    QTest::newRow("date and time in slot 9")
        << "moved" << captions
        << QStringList{"QZDBEdit_REWARDS_ID@63,10", "QZDBComboEdit_REWARDS_DATE@63,50",
                       "QZDBComboEdit_TEXT_FIELD1@466,10", "QZDBEdit_TEXT_NOTE@63,109"}
        << QStringList{"QZDBComboEdit_TEXT_FIELD12", "QZDBEdit_TEXT_FIELD12"};
    // With no rows, every slot reads "未定义" and only the id and note widgets keep their places.
    QTest::newRow("empty") << "empty" << QStringList(21, u)
                           << QStringList{"QZDBEdit_REWARDS_ID@63,10", "QZDBEdit_TEXT_NOTE@63,109"}
                           << QStringList{"QZDBComboEdit_REWARDS_DATE", "QZDBComboEdit_TEXT_FIELD1"};
}

void TestSetRewardsField::showsTheLayout() {
    QFETCH(QString, start);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, placed);
    QFETCH(QStringList, hidden);
    Fixture f(start);
    auto d = f.open();
    QCOMPARE(d->windowTitle(), QStringLiteral("员工奖罚资料字段设置窗口"));
    QCOMPARE(d->size(), QSize(809, 227));
    // LayoutLoaded is false only for the empty start.
    QCOMPARE(d->LayoutLoaded, start != QStringLiteral("empty"));
    QStringList shown;
    for (int slot = 1; slot <= 21; ++slot)
        shown << d->SlotButton(slot)->text();
    QCOMPARE(shown, captions);
    for (const QString& p : placed) {
        const QString name = p.section(QLatin1Char('@'), 0, 0);
        auto* w = d->SlotPanel->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        // Rebuilds the entry from the widget's real position, so a mismatch prints the actual
        // coordinates next to the expected ones.
        QCOMPARE(QStringLiteral("%1@%2,%3").arg(name).arg(w->x()).arg(w->y()), p);
    }
    for (const QString& name : hidden) {
        auto* w = d->SlotPanel->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        // Hidden is judged by position against the panel's height, not by the widget's visible
        // flag.
        QVERIFY2(w->y() >= d->SlotPanel->height(), qPrintable(name));
    }
    d->Button_Close->click();
    // Closing without any edit must leave the layout unchanged.
    QVERIFY(!d->LayoutChanged);
}

void TestSetRewardsField::titleButtonRenamesTheModule() {
    // The designer inside the running program: the new title names program 4
    // and the main window's rewards menu item and tool button.
    TestEnv env;
    ScriptedUi ui;
    TDM dm;
    Shared().Reset();
    Shared().CurrentUserID = QStringLiteral("U01");
    // A fresh UUID gives each run an application name no other run shares.
    QCoreApplication::setApplicationName(QStringLiteral("青竹人事管理系统 测试 ") +
                                         QUuid::createUuid().toString());
    dm.MainDatabase.Open();
    // Creates the main window before the designer, so the rename can be seen on the window's menu
    // item and tool button.
    std::unique_ptr<TMainForm> form = TMainForm::Create();
    QVERIFY(form);
    form->show();
    QCOMPARE(Shared().RewardsTitle, QStringLiteral("员工奖罚"));

    // The designer reads its layout through this query, which is opened on the program database
    // with the rewards module's layout SQL.
    TQuery layout;
    layout.DatabaseName = kProgramDatabaseName;
    layout.SQL = QStringList{RewardsModule().LayoutSql()};
    layout.Open();
    TSetRewardsFieldForm d;
    d.FieldLayoutQuery = &layout;
    showAndFocus(&d);
    QString offered;
    // The first modal dialog must be the title form. The step records the title it offers, enters
    // a new one padded with spaces, and confirms.
    ui.ModalSteps << [&](QDialog& dialog) {
        auto* t = qobject_cast<TSetTitleNameForm*>(&dialog);
        QVERIFY(t);
        offered = t->QZEdit1->text();
        t->QZEdit1->setText(QStringLiteral(" 员工奖惩 "));
        t->Button_ok->click();
    };
    d.BitBtn1->click();
    // The offered text is the current title, "员工奖罚".
    QCOMPARE(offered, QStringLiteral("员工奖罚"));
    // The spaces are trimmed, and the program name is the title plus "资料管理".
    const QString name = QStringLiteral("员工奖惩资料管理");
    // The program table row for compose 1, program 4 carries the new name.
    QCOMPARE(
        Scalar(*TDatabase::Find(kProgramDatabaseName),
               QStringLiteral(
                   "SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1 AND PROGRAM_ID = 4")),
        name);
    QCOMPARE(Shared().RewardsTitle, QStringLiteral("员工奖惩"));
    QCOMPARE(Shared().RewardsProgramName, name);
    QCOMPARE(form->N24->text(), name);
    QCOMPARE(form->ToolButton1->toolTip(), name);
    // Attendance keeps its name.
    QCOMPARE(form->N1->text(), QStringLiteral("员工考勤资料管理"));
    // The window title is rebuilt from the new title plus "资料字段设置窗口".
    QCOMPARE(d.windowTitle(), QStringLiteral("员工奖惩资料字段设置窗口"));
    QVERIFY(d.BitBtn1->isEnabled());
    // A rename does not count as a layout change.
    QVERIFY(!d.LayoutChanged);
    d.close();
    // The main window is destroyed before the shared state is reset, so later tests start from
    // clean shared values.
    form.reset();
    Shared().Reset();
}

void TestSetRewardsField::listRelaysOutAfterAChange_data() {
    AddListRelayoutRows();
}

// Reuses the shared relayout rows. The lambda builds a parentless rewards list form each time the
// helper needs a fresh list to check.
void TestSetRewardsField::listRelaysOutAfterAChange() {
    CheckListRelayout<TRewardsAndPunishmentForm, TSetRewardsFieldForm, TSelectRewardsFieldForm>(
        rewards(), [] { return TQZBaseForm::Create<TRewardsAndPunishmentForm>(nullptr); });
}

QTEST_MAIN(TestSetRewardsField)
#include "tst_setrewardsfield.moc"

// The attendance layout designer: its slot buttons run the attendance slot
// dialog on the slot's row or on the slot's preset, the dialog writes that
// slot's row or refuses with the table as it was (a preset naming a column
// bound elsewhere never empties the other slot), the title button renames the
// module, and the list's "设 置" rebuilds the list and empties both grid tables.

#include "../common/RecordDesignerCases.h"
#include "Fun/Shared.h"
#include "component/QZNDBGridUnit.h"
#include "records/attendance/AttendanceModule.h"
#include "records/attendance/SelectTimeCardFieldFormUnit.h"
#include "records/attendance/SetTimeCardFieldFormUnit.h"
#include "records/attendance/TimeCardFormUnit.h"
#include "records/employee/RecordLayoutRows.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Exercises the attendance field designer through the shared record-designer helpers, all fed by
// this one case. The case holds the module, its default layout rows, three date-time columns, the
// captions, the module title and the two grid tables. Fixture opens the designer from a named
// start, "default" unless told otherwise, and "empty" is the other start the rows use. The
// slot-dialog test adds attendance presets to the shared rows, and CheckListRelayout gets a
// factory for the attendance list.
const RecordDesignerCase& attendance() {
    // Built once on first call and then shared by every test, so no test may change it.
    static const RecordDesignerCase c{&AttendanceModule(),
                                      DefaultAttendanceLayoutRows(false),
                                      {QStringLiteral("TIME_CARD_DATE_TIME"),
                                       QStringLiteral("FINISH_DATE_TIME"), QStringLiteral("START_DATE_TIME")},
                                      QStringLiteral("往来编号"),
                                      QStringLiteral("往来时间"),
                                      QStringLiteral("员工考勤"),
                                      {QStringLiteral("SYS_EMPLOYEE_TIME_CARD_TABLE"),
                                       QStringLiteral("SYS_SELECT_EMPLOYEE_TIME_CARD_TABLE")}};
    return c;
}

// Narrows the shared fixture to the attendance case, so each test only has to name its start.
struct Fixture : RecordDesignerFixture {
    explicit Fixture(const QString& start = QStringLiteral("default"))
        : RecordDesignerFixture(attendance(), start) {}
    // The caller owns the returned designer, which is destroyed when the test's pointer goes out
    // of scope.
    std::unique_ptr<TSetTimeCardFieldForm> open() {
        return RecordDesignerFixture::open<TSetTimeCardFieldForm>();
    }
};

} // namespace

class TestSetTimeCardField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void slotDialog_data();
    void slotDialog();
    void showsTheLayout();
    void titleButtonRenamesTheModule();
    void listRelaysOutAfterAChange_data();
    void listRelaysOutAfterAChange();
};

// Each expected row ends with the slot number, so the same preset column shows up as slot 6 in one
// row and slot 9 in another.
void TestSetTimeCardField::slotDialog_data() {
    AddSlotDialogColumns();
    AddSharedSlotDialogRows(attendance());
    // The presets of an empty layout beyond the number and the note.
    QTest::newRow("empty layout: slot 6's finish") << "empty" << 6 << "FINISH_DATE_TIME|结束时间|T"
                                                   << "-"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "FINISH_DATE_TIME|结束时间|String|17|17|D|否|6"
                                                   << "结束时间";
    // Differs from the slot 9 row only by the 选择输入 value, and it expects DT where slot 9 expects
    // T.
    QTest::newRow("empty layout: slot 7's text") << "empty" << 7 << "TIME_CARD_TEXT_FIELD1|员工反馈|T"
                                                 << "-"
                                                 << "" << QStringLiteral("选择输入") << ""
                                                 << "TIME_CARD_TEXT_FIELD1|员工反馈|String|50|20|DT|否|7"
                                                 << "员工反馈";
    QTest::newRow("empty layout: slot 9's text") << "empty" << 9 << "TIME_CARD_TEXT_FIELD2|处理结果|T"
                                                 << "-"
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "TIME_CARD_TEXT_FIELD2|处理结果|String|50|20|T|否|9"
                                                 << "处理结果";
    // In the default layout slot 6 is bound to nothing (its caption below is 未定义). The dialog
    // therefore opens with the empty preset "||", writes no row and leaves the button at 未定义.
    QTest::newRow("laid out: slot 6 opens empty") << "default" << 6 << "||"
                                                  << "-"
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "未定义";
}

void TestSetTimeCardField::slotDialog() {
    CheckSlotDialogCase<TSetTimeCardFieldForm, TSelectTimeCardFieldForm>(attendance());
}

void TestSetTimeCardField::showsTheLayout() {
    // The default layout: each row's caption on its slot's button and its
    // sample in the slot; a pick-list text shows its drop-down sample, the
    // plain one out of sight; the number and the note keep their places.
    Fixture f;
    auto d = f.open();
    QCOMPARE(d->windowTitle(), QStringLiteral("员工考勤资料字段设置窗口"));
    QVERIFY(d->LayoutLoaded);
    // Indexed by slot - 1 for slots 1 to 21, where 未定义 marks a slot that has no column.
    const QStringList captions{"记录编号", "考勤类别", "迟到时间", "未定义", "迟到原因", "未定义",
                               "未定义",   "未定义",   "处理结果", "未定义", "未定义",   "未定义",
                               "请假时间", "返回时间", "请假原因", "未定义", "未定义",   "未定义",
                               "未定义",   "未定义",   "备注"};
    for (int slot = 1; slot <= 21; ++slot)
        QCOMPARE(d->SlotButton(slot)->text(), captions[slot - 1]);
    // Samples sit in three columns at x 63, 264 and 466, on rows at y 10, 30, 50 and 70, and the
    // note lies lower at y 109.
    const std::pair<const char*, QPoint> samples[] = {
        {"QZDBEdit_TIME_CARD_ID", {63, 10}},         {"QZDBComboEdit_TEXT_FIELD1", {264, 10}},
        {"QZDBComboEdit_TIME_CARD_DATE", {466, 10}}, {"QZDBComboEdit_TEXT_FIELD2", {63, 30}},
        {"QZDBComboEdit_TEXT_FIELD12", {63, 50}},    {"QZDBComboEdit_START_DATE", {63, 70}},
        {"QZDBComboEdit_FINISH_DATE", {264, 70}},    {"QZDBComboEdit_TEXT_FIELD3", {466, 70}},
        {"QZDBEdit_TEXT_NOTE", {63, 109}},
    };
    for (const auto& [name, at] : samples) {
        // Found by object name inside SlotPanel only, and QVERIFY2 prints the name when the lookup
        // misses.
        auto* w = d->SlotPanel->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(w, name);
        QCOMPARE(w->pos(), at);
    }
    // Text field 1's plain edit is parked at y 1000, while its combo sample shows at (264, 10).
    QCOMPARE(d->TextEdit(1)->y(), 1000);
    // An unplaced column's sample lies below the slot area.
    QVERIFY(d->TextEdit(5)->y() >= d->SlotPanel->height());
    QVERIFY(d->NumberEdit(1)->y() >= d->SlotPanel->height());
    // Closing the designer reports no change.
    d->Button_Close->click();
    QVERIFY(!d->LayoutChanged);
}

void TestSetTimeCardField::titleButtonRenamesTheModule() {
    Fixture f;
    QStringList told;
    // Records the menu item, button and name that the rename reports to the main window.
    SetModuleTitleListener([&](const QString& item, const QString& button, const QString& name) {
        told << item << button << name;
    });
    auto d = f.open();
    QString offered;
    // Queued before the click, so the step runs once the title dialog opens modally.
    f.ui.ModalSteps << [&](QDialog& dialog) {
        auto* t = qobject_cast<TSetTitleNameForm*>(&dialog);
        QVERIFY(t);
        offered = t->QZEdit1->text();
        t->QZEdit1->setText(QStringLiteral("员工出勤"));
        t->Button_ok->click();
    };
    d->BitBtn1->click();
    // Cleared here so the listener does not outlive the captured list.
    SetModuleTitleListener(nullptr);
    QCOMPARE(offered, QStringLiteral("员工考勤"));
    // The stored program name is the new title plus 资料管理, so 员工出勤 becomes 员工出勤资料管理.
    QCOMPARE(Scalar(*f.db, QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1 "
                                          "AND PROGRAM_ID = 3")),
             QStringLiteral("员工出勤资料管理"));
    QCOMPARE(Shared().TimeCardTitle, QStringLiteral("员工出勤"));
    QCOMPARE(told, (QStringList{"N1", "ToolButton5", "员工出勤资料管理"}));
    QCOMPARE(d->windowTitle(), QStringLiteral("员工出勤资料字段设置窗口"));
    // The button is usable again after the dialog, and a rename does not count as a layout change.
    QVERIFY(d->BitBtn1->isEnabled());
    QVERIFY(!d->LayoutChanged);
}

void TestSetTimeCardField::listRelaysOutAfterAChange_data() {
    AddListRelayoutRows();
}

void TestSetTimeCardField::listRelaysOutAfterAChange() {
    // The factory builds a fresh attendance list each time the helper asks for one.
    CheckListRelayout<TTimeCardForm, TSetTimeCardFieldForm, TSelectTimeCardFieldForm>(
        attendance(), [] { return TQZBaseForm::Create<TTimeCardForm>(nullptr); });
}

QTEST_MAIN(TestSetTimeCardField)
#include "tst_settimecardfield.moc"

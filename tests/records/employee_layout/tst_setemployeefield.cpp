// The employee layout designer: the mock-up it shows for a layout, where the
// placers put a sample for one row (the edge cases of every kind, column and
// slot), and the slot buttons that run the slot dialog on the slot's current
// row and report the layout as changed whatever the dialog returned.

#include "DbTestUtil.h"
#include "LayoutRows.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/employee/EmployeeColumns.h"
#include "records/employee/EmployeeLayoutRows.h"
#include "records/employee/SlotLayout.h"
#include "records/employee_layout/SelectEmployeeFieldFormUnit.h"
#include "records/employee_layout/SetEmployeeFieldFormUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Test world for the layout form: a window fixture plus one open query over the employee field
// layout table. The constructor optionally seeds the default rows, and open() builds a form that
// reads through that query.
struct Fixture : WindowFixture {
    TQuery layout;
    // Seeding must come before layout.Open() so the query sees the rows. Fixture(false) writes no
    // layout rows here, which the empty-layout tests rely on.
    explicit Fixture(bool seeded = true) {
        if (seeded)
            for (const auto& row : DefaultEmployeeLayoutRows()) {
                QStringList values, columns;
                for (int c = 0; c < 8; ++c) {
                    const QString v = EmployeeLayoutValue(row, c);
                    // An empty value becomes the bare NULL keyword, so the column stores NULL
                    // rather than an empty quoted string.
                    values << (v.isEmpty() ? QStringLiteral("NULL") : QuotedStr(v));
                    columns << QString::fromLatin1(EmployeeLayoutColumns()[size_t(c)]);
                }
                // Columns and values are both built in order c = 0..7, so the two joined lists
                // pair up by position.
                db->Execute(QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (%1) VALUES (%2)")
                                .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
            }
        layout.DatabaseName = QStringLiteral("VIRurevuduRozuVudu");
        layout.SQL = QStringList{kEmployeeLayoutSql};
        layout.Open();
    }
    // The form keeps a raw pointer to the fixture's query, so the fixture must outlive the
    // returned form. The tests declare the fixture first so the form is destroyed before it.
    std::unique_ptr<TSetEmployeeFieldForm> open() {
        auto d = std::make_unique<TSetEmployeeFieldForm>();
        d->FieldLayoutQuery = &layout;
        showAndFocus(d.get());
        return d;
    }
};

// Slot numbers run 1..37 throughout these tests.
QString caption(const TSetEmployeeFieldForm& d, int slot) {
    return d.SlotButton(slot)->text();
}

// findChild searches recursively under SlotPanel by object name and returns null when no sample
// has that name.
QWidget* sample(TSetEmployeeFieldForm& d, const QString& name) {
    return d.SlotPanel->findChild<QWidget*>(name);
}

// The step of one slot dialog: the caption, then the column item and the input
// kind (when given and the list lets them be chosen), then OK.
std::function<void(QDialog&)> bind(const QString& caption, const QString& choice, const QString& kind,
                                   QStringList* opened = nullptr) {
    // Everything is captured by value because the step runs later, when the form opens its modal
    // dialog.
    return [=](QDialog& dialog) {
        auto* d = qobject_cast<TSelectEmployeeFieldForm*>(&dialog);
        QVERIFY(d);
        // Records what the dialog opened on, before any edit, as
        // column|caption|kind|slot|sorted-or-dash. A free slot shows as "|||20|-".
        if (opened)
            *opened << d->ColumnName + QLatin1Char('|') + d->FieldCaption + QLatin1Char('|') + d->FindKind +
                           QLatin1Char('|') + d->SlotText + QLatin1Char('|') +
                           (d->CheckBox1->isChecked() ? QStringLiteral("sorted") : QStringLiteral("-"));
        d->QZEdit1->setText(caption);
        // An empty choice leaves the column combo as the dialog opened it, so a used slot keeps
        // its row's column.
        if (!choice.isEmpty())
            d->QZComboBox1->setCurrentIndex(d->QZComboBox1->findText(choice));
        // The kind is set only while the second combo is enabled. When the chosen column allows no
        // choice, the dialog's own kind stands.
        if (!kind.isEmpty() && d->QZComboBox2->isEnabled())
            d->QZComboBox2->setCurrentIndex(d->QZComboBox2->findText(kind));
        d->Button_ok->click();
    };
}

} // namespace

class TestSetEmployeeField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placesOneRow_data();
    void placesOneRow();
    void showsTheLayout();
    void showsAnEmptyLayout();
    void slotButtonRunsTheDialogOnTheSlotsRow();
    void closingTheDialogStillReportsAChange();
    void bindAndRebindOnAnEmptyLayoutLeaveOneRow();
};

// Each row names a column, an input kind and a slot, then the expected result of PlaceField. The
// slot is a double so that a fractional slot such as 3.5 can be tried.
void TestSetEmployeeField::placesOneRow_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("slot");
    QTest::addColumn<QString>("sample"); // the sample returned; "" none, and nothing changes
    QTest::addColumn<QPoint>("at");      // where it stands; (-1, -1) where it stood
    QTest::addColumn<QString>("parked"); // the twin sent to Top 1000
    QTest::addColumn<int>("button");     // the slot button captioned, 0 none

    // The expected points follow x = 63, 264, 466, 668 for (slot−1) % 4 and y = 10 +
    // 20·((slot−1)/4). For example, slot 12 gives 11 % 4 = 3 → 668 and 11 / 4 = 2 → 50.
    const QPoint stays(-1, -1);
    // D and DT return the QZDBComboEdit_ sample and T and B the QZDBEdit_ sample. When a column
    // has both samples, the one not chosen is parked.
    QTest::newRow("birthday in 7") << "EMPLOYEE_BIRTHDAY"
                                   << "D" << 7.0 << "QZDBComboEdit_EMPLOYEE_BIRTHDAY" << QPoint(466, 30) << ""
                                   << 7;
    QTest::newRow("date 3 in 3") << "EMPLOYEE_DATE_FIELD3"
                                 << "D" << 3.0 << "QZDBComboEdit_EMPLOYEE_DATE_FIELD3" << QPoint(466, 10)
                                 << "" << 3;
    QTest::newRow("date 3 in 4") << "EMPLOYEE_DATE_FIELD3"
                                 << "D" << 4.0 << "QZDBComboEdit_EMPLOYEE_DATE_FIELD3" << QPoint(668, 10)
                                 << "" << 4;
    QTest::newRow("date 3 in 5") << "EMPLOYEE_DATE_FIELD3"
                                 << "D" << 5.0 << "QZDBComboEdit_EMPLOYEE_DATE_FIELD3" << QPoint(63, 30) << ""
                                 << 5;
    QTest::newRow("text 16 DT in 12") << "EMPLOYEE_TEXT_FIELD16"
                                      << "DT" << 12.0 << "QZDBComboEdit_EMPLOYEE_TEXT_FIELD16"
                                      << QPoint(668, 50) << "QZDBEdit_EMPLOYEE_TEXT_FIELD16" << 12;
    QTest::newRow("text 1 T in 6") << "EMPLOYEE_TEXT_FIELD1"
                                   << "T" << 6.0 << "QZDBEdit_EMPLOYEE_TEXT_FIELD1" << QPoint(264, 30)
                                   << "QZDBComboEdit_EMPLOYEE_TEXT_FIELD1" << 6;
    QTest::newRow("text 1 B in 6") << "EMPLOYEE_TEXT_FIELD1"
                                   << "B" << 6.0 << "QZDBEdit_EMPLOYEE_TEXT_FIELD1" << QPoint(264, 30)
                                   << "QZDBComboEdit_EMPLOYEE_TEXT_FIELD1" << 6;
    QTest::newRow("text 9 narrows in 36") << "EMPLOYEE_TEXT_FIELD9"
                                          << "T" << 36.0 << "QZDBEdit_EMPLOYEE_TEXT_FIELD9"
                                          << QPoint(668, 170) << "QZDBComboEdit_EMPLOYEE_TEXT_FIELD9" << 36;
    // Slot 37 returns the sample and parks its twin but neither moves the sample nor captions a
    // button.
    QTest::newRow("text 12 in 37 parks only its twin") << "EMPLOYEE_TEXT_FIELD12"
                                                       << "T" << 37.0 << "QZDBEdit_EMPLOYEE_TEXT_FIELD12"
                                                       << stays << "QZDBComboEdit_EMPLOYEE_TEXT_FIELD12" << 0;
    QTest::newRow("DT in 3.5 parks only its twin") << "EMPLOYEE_TEXT_FIELD2"
                                                   << "DT" << 3.5 << "QZDBComboEdit_EMPLOYEE_TEXT_FIELD2"
                                                   << stays << "QZDBEdit_EMPLOYEE_TEXT_FIELD2" << 0;
    // Slot 0 returns the sample while moving nothing and captioning no button.
    QTest::newRow("date in 0") << "EMPLOYEE_DATE_FIELD1"
                               << "D" << 0.0 << "QZDBComboEdit_EMPLOYEE_DATE_FIELD1" << stays << "" << 0;
    // The sex sample moves to slot 3 but stays disabled; see the enabled check at the end of
    // placesOneRow.
    QTest::newRow("sex B in 3 stays disabled")
        << "EMPLOYEE_SEX"
        << "B" << 3.0 << "QZDBEdit_EMPLOYEE_SEX" << QPoint(466, 10) << "" << 3;
    // Slot 1 already holds the number, so the card sample is returned where it stood and no button
    // changes.
    QTest::newRow("card in 1 is taken, not moved")
        << "EMPLOYEE_CARD_ID"
        << "T" << 1.0 << "QZDBEdit_EMPLOYEE_CARD_ID" << stays << "" << 0;
    QTest::newRow("number T in 16") << "EMPLOYEE_NUMBER_FIELD1"
                                    << "T" << 16.0 << "QZDBEdit_EMPLOYEE_NUMBER_FIELD1" << QPoint(668, 70)
                                    << "" << 16;
    // From here on, each combination returns null and leaves every geometry and caption untouched.
    QTest::newRow("number B: none") << "EMPLOYEE_NUMBER_FIELD2"
                                    << "B" << 8.0 << "" << stays << "" << 0;
    // Kind and column are matched case-sensitively: "t" and a lower-case column both yield
    // nothing.
    QTest::newRow("lower-case kind: none") << "EMPLOYEE_TEXT_FIELD1"
                                           << "t" << 6.0 << "" << stays << "" << 0;
    QTest::newRow("lower-case column: none") << "employee_text_field1"
                                             << "T" << 6.0 << "" << stays << "" << 0;
    QTest::newRow("sex DT: none") << "EMPLOYEE_SEX"
                                  << "DT" << 3.0 << "" << stays << "" << 0;
    QTest::newRow("card DT: none") << "EMPLOYEE_CARD_ID"
                                   << "DT" << 3.0 << "" << stays << "" << 0;
    QTest::newRow("date with DT: none") << "EMPLOYEE_DATE_FIELD1"
                                        << "DT" << 3.0 << "" << stays << "" << 0;
    QTest::newRow("text with D: none") << "EMPLOYEE_TEXT_FIELD1"
                                       << "D" << 3.0 << "" << stays << "" << 0;
    QTest::newRow("the number: none") << "EMPLOYEE_ID"
                                      << "T" << 1.0 << "" << stays << "" << 0;
    QTest::newRow("the note: none") << "EMPLOYEE_TEXT_NOTE"
                                    << "T" << 37.0 << "" << stays << "" << 0;
    QTest::newRow("an empty column: none") << ""
                                           << "T" << 20.0 << "" << stays << "" << 0;
}

// The form is opened on an empty layout so only PlaceField moves anything. Every direct child's
// geometry and all 37 captions are snapshotted first and compared afterwards.
void TestSetEmployeeField::placesOneRow() {
    QFETCH(QString, column);
    QFETCH(QString, kind);
    QFETCH(double, slot);
    QFETCH(QString, sample);
    QFETCH(QPoint, at);
    QFETCH(QString, parked);
    QFETCH(int, button);
    Fixture f(false);
    auto d = f.open();
    // Where everything stood, and every button's caption.
    QHash<QWidget*, QRect> before;
    for (QWidget* w : d->SlotPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        before.insert(w, w->geometry());
    QStringList captions;
    for (int s = 1; s <= 37; ++s)
        captions << caption(*d, s);

    QWidget* placed = d->PlaceField(column, kind, QStringLiteral("标题"), slot);
    QCOMPARE(placed ? placed->objectName() : QString(), sample);
    for (int s = 1; s <= 37; ++s)
        QCOMPARE(caption(*d, s), s == button ? QStringLiteral("标题") : captions[s - 1]);
    for (auto it = before.begin(); it != before.end(); ++it) {
        QWidget* w = it.key();
        // A placed sample takes a 135×20 box at the expected point and a tab order equal to the
        // slot. It is also raised to the last child, in front of the rest.
        if (w == placed && at != QPoint(-1, -1)) {
            QCOMPARE(w->geometry(), QRect(at, QSize(135, 20)));
            QCOMPARE(ControlTabOrder(w), int(slot));
            QVERIFY(d->SlotPanel->children().last() == w); // in front
        } else if (w->objectName() == parked && !parked.isEmpty()) {
            // A parked twin keeps its x and size and has its top moved to exactly 1000. For
            // example, a top of 30 is translated by 970.
            QCOMPARE(w->geometry(), it.value().translated(0, 1000 - it.value().top()));
        } else {
            // Every other widget must keep its geometry; the message names any that moved.
            QVERIFY2(w->geometry() == it.value(), qPrintable(w->objectName()));
        }
    }
    // The returned sample is bound to the column with no data source. Only QZDBEdit_ samples other
    // than sex are enabled, so combo-edit samples come back disabled.
    if (placed) {
        QCOMPARE(ControlDataField(placed), column);
        QVERIFY(!ControlDataSource(placed));
        QCOMPARE(placed->isEnabled(), sample.startsWith(QStringLiteral("QZDBEdit_")) &&
                                          sample != QStringLiteral("QZDBEdit_EMPLOYEE_SEX"));
    }
}

// A seeded layout loads without being marked changed. Slots 1–19 show the default captions, slot
// 37 the note and the rest "未定义".
void TestSetEmployeeField::showsTheLayout() {
    Fixture f;
    auto d = f.open();
    QVERIFY(d->LayoutLoaded);
    QVERIFY(!d->LayoutChanged);
    QCOMPARE(d->windowTitle(), QStringLiteral("员工资料字段设置窗口"));
    const QStringList expected{"员工编号",   "员工姓名",   "性别",     "出生日期", "身份证号",
                               "籍贯",       "民族",       "文化水平", "技术职称", "工作职务",
                               "进单位日期", "是否签合同", "合同起日", "合同止日", "联系电话",
                               "养老保险",   "医疗保险",   "基本工资", "职务津贴"};
    for (int s = 1; s <= 37; ++s)
        QCOMPARE(caption(*d, s), s <= 19   ? expected[s - 1]
                                 : s == 37 ? QStringLiteral("备注")
                                           : QStringLiteral("未定义"));
    // Button 37 at the left of the note row; the samples in their slots.
    QCOMPARE(d->SlotButton(37)->geometry(), QRect(0, 190, 65, 20));
    QCOMPARE(d->SlotButton(8)->geometry(), QRect(600, 30, 70, 20));
    QCOMPARE(sample(*d, "QZDBEdit_EMPLOYEE_SEX")->pos(), QPoint(466, 10));
    QCOMPARE(sample(*d, "QZDBComboEdit_EMPLOYEE_TEXT_FIELD1")->pos(), QPoint(264, 30));
    QCOMPARE(sample(*d, "QZDBEdit_EMPLOYEE_TEXT_FIELD8")->pos(), QPoint(466, 70));
    QCOMPARE(sample(*d, "QZDBEdit_EMPLOYEE_NUMBER_FIELD4")->pos(), QPoint(466, 90));
    QCOMPARE(sample(*d, "QZDBEdit_EMPLOYEE_TEXT_NOTE")->geometry(), QRect(63, 189, 740, 20));
    // No post-pass: an unplaced sample stays out of sight, empty captions stay shown.
    QVERIFY(sample(*d, "QZDBEdit_EMPLOYEE_TEXT_FIELD7")->y() >= 260);
    QVERIFY(d->SlotButton(36)->isVisible());
}

// With no layout rows, slots 1, 2 and 37 still carry their captions. Only three samples (number,
// name and note) stand above y 260, not counting tool buttons and Label10.
void TestSetEmployeeField::showsAnEmptyLayout() {
    Fixture f(false);
    auto d = f.open();
    QVERIFY(!d->LayoutLoaded);
    for (int s = 1; s <= 37; ++s)
        QCOMPARE(caption(*d, s), s == 1    ? QStringLiteral("员工编号")
                                 : s == 2  ? QStringLiteral("员工姓名")
                                 : s == 37 ? QStringLiteral("备注")
                                           : QStringLiteral("未定义"));
    int shown = 0;
    for (QWidget* w : d->SlotPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QToolButton*>(w) && w != d->Label10 && w->y() < 260)
            ++shown;
    QCOMPARE(shown, 3); // the number, the name and the note
}

// ModalSteps are consumed in click order, so the three binds answer the dialogs for slots 20, 4
// and 1 in turn.
void TestSetEmployeeField::slotButtonRunsTheDialogOnTheSlotsRow() {
    Fixture f;
    auto d = f.open();
    QStringList opened;
    // A free slot gets a text with a pick list; a used slot opens on its row.
    f.ui.ModalSteps << bind(QStringLiteral("爱好"), QStringLiteral("7字符字段"), QStringLiteral("选择输入"),
                            &opened)
                    << bind(QStringLiteral("出生年月"), QString(), QString(), &opened)
                    << bind(QStringLiteral("工号"), QString(), QString(), &opened);
    d->SlotButton(20)->click();
    d->SlotButton(4)->click();
    d->SlotButton(1)->click();
    QCOMPARE(f.ui.ModalWindows, QStringList(3, QStringLiteral("TSelectEmployeeFieldForm")));
    // The free slot opens with no column, caption or kind and the check box clear. Used slots open
    // on their row's column, caption and kind with the check box checked.
    QCOMPARE(opened, (QStringList{"|||20|-", "EMPLOYEE_BIRTHDAY|出生日期|D|4|sorted",
                                  "EMPLOYEE_ID|员工编号|T|1|sorted"}));
    QVERIFY(d->LayoutChanged);
    QCOMPARE(caption(*d, 20), QStringLiteral("爱好"));
    QWidget* pick = sample(*d, "QZDBComboEdit_EMPLOYEE_TEXT_FIELD7");
    QCOMPARE(pick->pos(), QPoint(668, 90));
    QCOMPARE(ControlTabOrder(pick), 20);
    QCOMPARE(caption(*d, 4), QStringLiteral("出生年月"));
    QCOMPARE(sample(*d, "QZDBComboEdit_EMPLOYEE_BIRTHDAY")->pos(), QPoint(668, 10));
    QCOMPARE(caption(*d, 1), QStringLiteral("工号"));
    // The kind stored follows the input choice: "选择输入" wrote DT for slot 20 and, in the last test,
    // "直接输入" wrote T. "7字符字段" picked EMPLOYEE_TEXT_FIELD7.
    QCOMPARE(LayoutRows(*f.db, QStringLiteral("FIELD_ORDER IN (1, 20)")),
             (QStringList{"EMPLOYEE_ID|工号|String|20|13|T|是|1",
                          "EMPLOYEE_TEXT_FIELD7|爱好|String|50|20|DT|否|20"}));

    // Clearing a slot captions its button "未定义" and leaves its sample.
    f.ui.ModalSteps << bind(QString(), QString(), QString());
    d->SlotButton(20)->click();
    QCOMPARE(caption(*d, 20), QStringLiteral("未定义"));
    QCOMPARE(pick->pos(), QPoint(668, 90));
    QCOMPARE(LayoutRows(*f.db, QStringLiteral("FIELD_ORDER = 20")), QStringList());
}

// Closing the slot dialog without OK still sets LayoutChanged, though the caption and every table
// row stay as they were. The form's own Close then hides it.
void TestSetEmployeeField::closingTheDialogStillReportsAChange() {
    Fixture f;
    auto d = f.open();
    const QStringList before = LayoutRows(*f.db);
    f.ui.ModalSteps << [](QDialog& dialog) {
        auto* s = qobject_cast<TSelectEmployeeFieldForm*>(&dialog);
        s->QZEdit1->setText(QStringLiteral("别的"));
        s->Button_Close->click();
    };
    d->SlotButton(6)->click();
    QVERIFY(d->LayoutChanged);
    QCOMPARE(caption(*d, 6), QStringLiteral("籍贯"));
    QCOMPARE(LayoutRows(*f.db), before);
    d->Button_Close->click();
    QVERIFY(!d->isVisible());
}

// Two saves on the same slot of an empty layout leave one row. The second dialog opens on the row
// the first wrote, and its OK replaces that row rather than adding one.
void TestSetEmployeeField::bindAndRebindOnAnEmptyLayoutLeaveOneRow() {
    Fixture f(false);
    auto d = f.open();
    QStringList opened;
    f.ui.ModalSteps << bind(QStringLiteral("爱好"), QStringLiteral("7字符字段"), QStringLiteral("直接输入"),
                            &opened)
                    << bind(QStringLiteral("特长"), QStringLiteral("8字符字段"), QStringLiteral("直接输入"),
                            &opened);
    d->SlotButton(20)->click();
    d->SlotButton(20)->click();
    // The second press opened on the row the first wrote.
    QCOMPARE(opened.last(), QStringLiteral("EMPLOYEE_TEXT_FIELD7|爱好|T|20|-"));
    QCOMPARE(LayoutRows(*f.db), QStringList{"EMPLOYEE_TEXT_FIELD8|特长|String|50|20|T|否|20"});
    QCOMPARE(caption(*d, 20), QStringLiteral("特长"));
    QCOMPARE(sample(*d, "QZDBEdit_EMPLOYEE_TEXT_FIELD8")->pos(), QPoint(668, 90));
}

QTEST_MAIN(TestSetEmployeeField)
#include "tst_setemployeefield.moc"

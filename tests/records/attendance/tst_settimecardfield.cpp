// The attendance layout designer: its slot buttons run the attendance slot
// dialog on the slot's row or on the slot's preset, the dialog writes that
// slot's row or refuses with the table as it was (a preset naming a column
// bound elsewhere never empties the other slot), the title button renames the
// module, and the list's "设 置" rebuilds the list and empties both grid tables.

#include "DbTestUtil.h"
#include "Fun/Shared.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZNDBGridUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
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

const QString kLayoutTable = QStringLiteral("SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE");

// The layouts a test starts from: "empty"; "default", the list's nine
// default rows; "moved", the default rows with slot 2 free and the record's
// date and time moved from slot 3 to slot 9 (in place of its text).
struct Fixture : WindowFixture {
    TQuery layout;
    explicit Fixture(const QString& start = QStringLiteral("default")) {
        Shared().SetTimeCardTitle(QStringLiteral("员工考勤"));
        if (start != QStringLiteral("empty"))
            for (const TEmployeeLayoutRow& r : DefaultAttendanceLayoutRows(false))
                db->Execute(QStringLiteral("INSERT INTO %1 (FIELD_ORDER, FIELD_NAME, FIELD_DISPLAY_NAME, "
                                           "FIELD_TYPE, FIELD_FIND_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH, "
                                           "FIELD_ORDER_TYPE) VALUES (%2, %3, %4, %5, %6, %7, %8, '否')")
                                .arg(kLayoutTable, QString::fromUtf8(r.FieldOrder),
                                     QuotedStr(QString::fromUtf8(r.FieldName)),
                                     QuotedStr(QString::fromUtf8(r.FieldDisplayName)),
                                     QuotedStr(QString::fromUtf8(r.FieldType)),
                                     QuotedStr(QString::fromUtf8(r.FieldFindType)),
                                     QString::fromUtf8(r.FieldWidth),
                                     QString::fromUtf8(r.FieldDisplayWidth)));
        if (start == QStringLiteral("moved")) {
            db->Execute(QStringLiteral("DELETE FROM %1 WHERE FIELD_ORDER IN (2, 9)").arg(kLayoutTable));
            db->Execute(
                QStringLiteral("UPDATE %1 SET FIELD_ORDER = 9 WHERE FIELD_NAME = 'TIME_CARD_DATE_TIME'")
                    .arg(kLayoutTable));
        }
        layout.DatabaseName = kProgramDatabaseName;
        layout.SQL = QStringList{AttendanceModule().LayoutSql()};
        layout.Open();
    }
    // The rows, each "column|caption|type|width|display width|kind|sort|slot", by column.
    QStringList rows(const QString& where = QStringLiteral("1 = 1")) {
        const QString all = Scalar(
            *db,
            QStringLiteral("SELECT group_concat(r, char(10)) FROM (SELECT FIELD_NAME || '|' || "
                           "IFNULL(FIELD_DISPLAY_NAME, '') || '|' || IFNULL(FIELD_TYPE, '') || '|' || "
                           "IFNULL(FIELD_WIDTH, '') || '|' || IFNULL(FIELD_DISPLAY_WIDTH, '') || '|' || "
                           "IFNULL(FIELD_FIND_TYPE, '') || '|' || IFNULL(FIELD_ORDER_TYPE, '') || '|' || "
                           "IFNULL(FIELD_ORDER, '') AS r FROM ") +
                kLayoutTable + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY FIELD_NAME)"));
        return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
    }
    QStringList slotRows(int slot) { return rows(QStringLiteral("FIELD_ORDER = %1").arg(slot)); }
    std::unique_ptr<TSetTimeCardFieldForm> open() {
        auto d = std::make_unique<TSetTimeCardFieldForm>();
        d->FieldLayoutQuery = &layout;
        showAndFocus(d.get());
        return d;
    }
};

// One slot dialog as the administrator works it: records what it opened with
// ("column|caption|kind"), types the caption ("-" keeps it), picks the column
// item ("" keeps it) and the input kind where the list lets it, presses OK
// and, when the dialog stays open on a refusal, "关闭".
std::function<void(QDialog&)> work(const QString& caption, const QString& choice, const QString& kind,
                                   QString* opened = nullptr) {
    return [=](QDialog& dialog) {
        auto* d = qobject_cast<TSelectTimeCardFieldForm*>(&dialog);
        QVERIFY(d);
        if (opened)
            *opened = d->ColumnName + QLatin1Char('|') + d->FieldCaption + QLatin1Char('|') + d->FindKind;
        if (caption != QStringLiteral("-"))
            d->QZEdit1->setText(caption);
        if (!choice.isEmpty())
            d->QZComboBox1->setCurrentIndex(d->QZComboBox1->findText(choice));
        if (!kind.isEmpty() && d->QZComboBox2->isEnabled())
            d->QZComboBox2->setCurrentIndex(d->QZComboBox2->findText(kind));
        d->Button_ok->click();
        if (d->isVisible())
            d->Button_Close->click();
    };
}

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

void TestSetTimeCardField::slotDialog_data() {
    QTest::addColumn<QString>("start");   // the layout, as the fixture names it
    QTest::addColumn<int>("slot");        // the button pressed
    QTest::addColumn<QString>("opened");  // what the dialog opened with: the slot's row or preset
    QTest::addColumn<QString>("caption"); // "-" keeps the opened one
    QTest::addColumn<QString>("choice");  // "" keeps the opened one
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    QTest::addColumn<QString>("row");     // the slot's one row after OK ("" none)
    QTest::addColumn<QString>("button");  // the slot button's caption afterwards

    const QString pick = QStringLiteral("选择输入");
    const QString direct = QStringLiteral("直接输入");
    // Bound: type, widths and default kind from the dialog's table.
    QTest::newRow("text under 选择输入") << "default" << 4 << "||"
                                         << "加班"
                                         << "4字符字段" << pick << ""
                                         << "TIME_CARD_TEXT_FIELD4|加班|String|50|20|DT|否|4"
                                         << "加班";
    QTest::newRow("text under 直接输入") << "default" << 4 << "||"
                                         << "加班"
                                         << "4字符字段" << direct << ""
                                         << "TIME_CARD_TEXT_FIELD4|加班|String|50|20|T|否|4"
                                         << "加班";
    QTest::newRow("1时间字段 stays D") << "empty" << 4 << "||"
                                       << "打卡时间"
                                       << "1时间字段" << direct << ""
                                       << "TIME_CARD_DATE_TIME|打卡时间|String|17|17|D|否|4"
                                       << "打卡时间";
    QTest::newRow("2时间字段 is the finish") << "empty" << 8 << "||"
                                             << "结束"
                                             << "2时间字段" << direct << ""
                                             << "FINISH_DATE_TIME|结束|String|17|17|D|否|8"
                                             << "结束";
    QTest::newRow("3时间字段 is the start") << "empty" << 8 << "||"
                                            << "开始"
                                            << "3时间字段"
                                            << ""
                                            << ""
                                            << "START_DATE_TIME|开始|String|17|17|D|否|8"
                                            << "开始";
    QTest::newRow("a number ignores 选择输入") << "default" << 4 << "||"
                                               << "扣款"
                                               << "2数据字段" << pick << ""
                                               << "TIME_CARD_NUMBER_FIELD2|扣款|Float|0|10|T|否|4"
                                               << "扣款";
    QTest::newRow("a date") << "default" << 4 << "||"
                            << "批准日期"
                            << "2日期字段"
                            << ""
                            << ""
                            << "TIME_CARD_DATE_FIELD2|批准日期|Date|0|10|D|否|4"
                            << "批准日期";
    QTest::newRow("re-saving a slot edits its row") << "default" << 5 << "TIME_CARD_TEXT_FIELD2|迟到原因|DT"
                                                    << "原因"
                                                    << "" << direct << ""
                                                    << "TIME_CARD_TEXT_FIELD2|原因|String|50|20|T|否|5"
                                                    << "原因";
    QTest::newRow("a caption with an apostrophe") << "default" << 4 << "||"
                                                  << "O'Neil"
                                                  << "4字符字段" << direct << ""
                                                  << "TIME_CARD_TEXT_FIELD4|O'Neil|String|50|20|T|否|4"
                                                  << "O'Neil";

    // Presets of the empty slots.
    QTest::newRow("empty layout: slot 1's number") << "empty" << 1 << "TIME_CARD_ID|往来编号|T"
                                                   << "-"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "TIME_CARD_ID|往来编号|String|20|13|T|否|1"
                                                   << "往来编号";
    QTest::newRow("empty layout: slot 6's finish") << "empty" << 6 << "FINISH_DATE_TIME|结束时间|T"
                                                   << "-"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "FINISH_DATE_TIME|结束时间|String|17|17|D|否|6"
                                                   << "结束时间";
    QTest::newRow("empty layout: slot 7's text") << "empty" << 7 << "TIME_CARD_TEXT_FIELD1|员工反馈|T"
                                                 << "-"
                                                 << "" << pick << ""
                                                 << "TIME_CARD_TEXT_FIELD1|员工反馈|String|50|20|DT|否|7"
                                                 << "员工反馈";
    QTest::newRow("empty layout: slot 9's text") << "empty" << 9 << "TIME_CARD_TEXT_FIELD2|处理结果|T"
                                                 << "-"
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "TIME_CARD_TEXT_FIELD2|处理结果|String|50|20|T|否|9"
                                                 << "处理结果";
    QTest::newRow("empty layout: slot 21's note") << "empty" << 21 << "TIME_CARD_TEXT_NOTE|备注|T"
                                                  << "-"
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "TIME_CARD_TEXT_NOTE|备注|String|160|80|T|否|21"
                                                  << "备注";
    QTest::newRow("empty layout: slot 2 opens empty") << "empty" << 2 << "||"
                                                      << "-"
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << "未定义";
    QTest::newRow("laid out: slot 6 opens empty") << "default" << 6 << "||"
                                                  << "-"
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "未定义";
    // Slot 2's preset names the record's date and time, which slot 9 holds: slot 9 keeps it.
    QTest::newRow("slot 2's preset replaced, slot 9 kept") << "moved" << 2 << "TIME_CARD_DATE_TIME|往来时间|T"
                                                           << "类别"
                                                           << "1字符字段" << direct << ""
                                                           << "TIME_CARD_TEXT_FIELD1|类别|String|50|20|T|否|2"
                                                           << "类别";
    QTest::newRow("slot 2's preset cleared, slot 9 kept") << "moved" << 2 << "TIME_CARD_DATE_TIME|往来时间|T"
                                                          << ""
                                                          << ""
                                                          << ""
                                                          << ""
                                                          << ""
                                                          << "未定义";

    // Refused: the table stays as it was.
    QTest::newRow("编号字段 in slot 4") << "default" << 4 << "||"
                                        << "号"
                                        << "编号字段"
                                        << ""
                                        << "第一个字段才能是\"编号字段\""
                                        << ""
                                        << "未定义";
    QTest::newRow("备注字段 in slot 20") << "default" << 20 << "||"
                                         << "说明"
                                         << "备注字段"
                                         << ""
                                         << "最后一个字段才能是\"备注字段\""
                                         << ""
                                         << "未定义";
    QTest::newRow("a caption another column uses") << "default" << 4 << "||"
                                                   << " 请假原因 "
                                                   << "4字符字段" << direct << "字段名称重复"
                                                   << ""
                                                   << "未定义";
    QTest::newRow("a refused rebind keeps the row")
        << "default" << 5 << "TIME_CARD_TEXT_FIELD2|迟到原因|DT"
        << "迟到原因"
        << "1字符字段" << direct << "该字段已被定义为：考勤类别\r\n不能重复定义"
        << "TIME_CARD_TEXT_FIELD2|迟到原因|String|50|40|DT|否|5"
        << "迟到原因";
    QTest::newRow("the number cannot be cleared") << "default" << 1 << "TIME_CARD_ID|记录编号|T"
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "该字段是关键字段,必须输入字段名称"
                                                  << "TIME_CARD_ID|记录编号|String|20|13|T|否|1"
                                                  << "记录编号";
    QTest::newRow("slot 2's preset bound in slot 9 stays there")
        << "moved" << 2 << "TIME_CARD_DATE_TIME|往来时间|T"
        << "-"
        << ""
        << ""
        << "该字段已被定义为：迟到时间\r\n不能重复定义"
        << ""
        << "未定义";
}

void TestSetTimeCardField::slotDialog() {
    QFETCH(QString, start);
    QFETCH(int, slot);
    QFETCH(QString, opened);
    QFETCH(QString, caption);
    QFETCH(QString, choice);
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QFETCH(QString, row);
    QFETCH(QString, button);
    Fixture f(start);
    const QStringList before = f.rows();
    auto d = f.open();
    QString openedWith;
    f.ui.ModalSteps << work(caption, choice, kind, &openedWith);
    d->SlotButton(slot)->click();
    QCOMPARE(openedWith, opened);
    QVERIFY(d->LayoutChanged);
    QCOMPARE(d->SlotButton(slot)->text(), button);
    if (!refusal.isEmpty()) {
        QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: ") + refusal});
        QCOMPARE(f.rows(), before);
    } else {
        QCOMPARE(f.ui.Texts(), QStringList());
        // Nothing but the slot's row changed.
        QStringList others = f.rows(QStringLiteral("FIELD_ORDER <> %1").arg(slot));
        QStringList expected = before;
        expected.removeIf(
            [&](const QString& r) { return r.endsWith(QLatin1Char('|') + QString::number(slot)); });
        QCOMPARE(others, expected);
    }
    QCOMPARE(f.slotRows(slot), row.isEmpty() ? QStringList() : QStringList{row});
}

void TestSetTimeCardField::showsTheLayout() {
    // The default layout: each row's caption on its slot's button and its
    // sample in the slot; a pick-list text shows its drop-down sample, the
    // plain one out of sight; the number and the note keep their places.
    Fixture f;
    auto d = f.open();
    QCOMPARE(d->windowTitle(), QStringLiteral("员工考勤资料字段设置窗口"));
    QVERIFY(d->LayoutLoaded);
    const QStringList captions{"记录编号", "考勤类别", "迟到时间", "未定义", "迟到原因", "未定义",
                               "未定义",   "未定义",   "处理结果", "未定义", "未定义",   "未定义",
                               "请假时间", "返回时间", "请假原因", "未定义", "未定义",   "未定义",
                               "未定义",   "未定义",   "备注"};
    for (int slot = 1; slot <= 21; ++slot)
        QCOMPARE(d->SlotButton(slot)->text(), captions[slot - 1]);
    const std::pair<const char*, QPoint> samples[] = {
        {"QZDBEdit_TIME_CARD_ID", {63, 10}},         {"QZDBComboEdit_TEXT_FIELD1", {264, 10}},
        {"QZDBComboEdit_TIME_CARD_DATE", {466, 10}}, {"QZDBComboEdit_TEXT_FIELD2", {63, 30}},
        {"QZDBComboEdit_TEXT_FIELD12", {63, 50}},    {"QZDBComboEdit_START_DATE", {63, 70}},
        {"QZDBComboEdit_FINISH_DATE", {264, 70}},    {"QZDBComboEdit_TEXT_FIELD3", {466, 70}},
        {"QZDBEdit_TEXT_NOTE", {63, 109}},
    };
    for (const auto& [name, at] : samples) {
        auto* w = d->SlotPanel->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(w, name);
        QCOMPARE(w->pos(), at);
    }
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
    SetModuleTitleListener([&](const QString& item, const QString& button, const QString& name) {
        told << item << button << name;
    });
    auto d = f.open();
    QString offered;
    f.ui.ModalSteps << [&](QDialog& dialog) {
        auto* t = qobject_cast<TSetTitleNameForm*>(&dialog);
        QVERIFY(t);
        offered = t->QZEdit1->text();
        t->QZEdit1->setText(QStringLiteral("员工出勤"));
        t->Button_ok->click();
    };
    d->BitBtn1->click();
    SetModuleTitleListener(nullptr);
    QCOMPARE(offered, QStringLiteral("员工考勤"));
    QCOMPARE(Scalar(*f.db, QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1 "
                                          "AND PROGRAM_ID = 3")),
             QStringLiteral("员工出勤资料管理"));
    QCOMPARE(Shared().TimeCardTitle, QStringLiteral("员工出勤"));
    QCOMPARE(told, (QStringList{"N1", "ToolButton5", "员工出勤资料管理"}));
    QCOMPARE(d->windowTitle(), QStringLiteral("员工出勤资料字段设置窗口"));
    QVERIFY(d->BitBtn1->isEnabled());
    QVERIFY(!d->LayoutChanged);
}

void TestSetTimeCardField::listRelaysOutAfterAChange_data() {
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<int>("slot"); // the slot dialog run in the designer, 0 none
    QTest::addColumn<bool>("changed");
    QTest::newRow("a slot dialog ran") << true << 4 << true;
    QTest::newRow("closed at once") << true << 0 << false;
    QTest::newRow("not an administrator") << false << 4 << false;
}

void TestSetTimeCardField::listRelaysOutAfterAChange() {
    QFETCH(bool, administrator);
    QFETCH(int, slot);
    QFETCH(bool, changed);
    Fixture f;
    Shared().CurrentUserID = QStringLiteral("U01");
    Shared().IsSystemUser = administrator;
    f.db->Execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                 "BROWSE_RIGHT) VALUES ('U01', 1, 3, '是', '是')"));
    for (const char* table : {"SYS_EMPLOYEE_TIME_CARD_TABLE", "SYS_SELECT_EMPLOYEE_TIME_CARD_TABLE"})
        for (const char* form : {"TimeCardForm", "SelectTimeCardForm"})
            f.db->Execute(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, "
                                         "FIELD_WIDTH, FIELD_ORDER) VALUES ('U02', '%2', 'DBGrid1', "
                                         "'TIME_CARD_ID', 80, 1)")
                              .arg(QLatin1String(table), QLatin1String(form)));
    auto gridRows = [&] {
        return Scalar(*f.db, QStringLiteral("SELECT (SELECT COUNT(*) FROM SYS_EMPLOYEE_TIME_CARD_TABLE) + "
                                            "(SELECT COUNT(*) FROM SYS_SELECT_EMPLOYEE_TIME_CARD_TABLE)"))
            .toInt();
    };
    auto findCaptions = [](const TTimeCardForm& form) {
        QStringList captions;
        for (const TFieldsData& d : form.FieldsData)
            if (!d.FieldName.isEmpty())
                captions << d.DisplayLabel;
        return captions;
    };
    TFormPtr<TTimeCardForm> form = TQZBaseForm::Create<TTimeCardForm>(nullptr);
    showAndFocus(form.get());
    QCOMPARE(form->Button_Other->isVisible(), administrator);
    QVERIFY(!findCaptions(*form).contains(QStringLiteral("加班")));
    f.ui.Clear();
    f.ui.ModalWindows.clear();

    f.ui.ModalSteps << [slot](QDialog& dialog) {
        auto* d = qobject_cast<TSetTimeCardFieldForm*>(&dialog);
        QVERIFY(d);
        if (slot)
            d->SlotButton(slot)->click();
        d->Button_Close->click();
    };
    if (slot)
        f.ui.ModalSteps << work(QStringLiteral("加班"), QStringLiteral("4字符字段"),
                                QStringLiteral("直接输入"));
    form->Button_Other->click();

    if (!administrator) {
        QCOMPARE(f.ui.Texts(), QStringList{"info: 只有系统管理员才能设置"});
        QCOMPARE(f.ui.ModalWindows, QStringList());
        f.ui.ModalSteps.clear();
    } else {
        QCOMPARE(f.ui.Texts(), QStringList());
        QCOMPARE(f.ui.ModalWindows.first(), QStringLiteral("TSetTimeCardFieldForm"));
    }
    QCOMPARE(gridRows(), changed ? 0 : 4);
    QCOMPARE(Shared().EmployeeTimeCardGridResetPending, changed);
    QCOMPARE(findCaptions(*form).contains(QStringLiteral("加班")), changed);
    QVERIFY(form->DBGrid1->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("员工考勤资料管理窗口"));
}

QTEST_MAIN(TestSetTimeCardField)
#include "tst_settimecardfield.moc"

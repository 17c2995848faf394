// The attendance record editor: its record area laid out from the layout
// rows (places, widths, the date-and-time pairs, the note row closing up),
// and its flows on the list window's query (a new record carries the
// current record's employee, the save refusals, the audit, the employee
// viewer of a browsed record).

#include "DbTestUtil.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZFindFormUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/attendance/AttendanceModule.h"
#include "records/attendance/EditTimeCardFormUnit.h"
#include "records/attendance/TimeCardFormUnit.h"
#include "records/common/ConfigRecordPanel.h"
#include "records/employee/ShowEmployeeFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The shared user, title and today's date are set in the constructor, so every form created later
// in a test sees user U01 and the title 员工考勤.
struct Fixture : WindowFixture {
    Fixture() {
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().SetTimeCardTitle(QStringLiteral("员工考勤"));
        Shared().TodayText = QDate::currentDate().toString(Qt::ISODate);
    }
    // Layout rows as "FIELD_NAME|FIELD_FIND_TYPE|FIELD_DISPLAY_NAME|FIELD_ORDER".
    void layout(const QStringList& rows) {
        // Each row is split on '|' into four parts. The first three are quoted, while the fourth
        // goes in bare, so FIELD_ORDER is stored as the slot number. FIELD_TYPE is always
        // 'String'. A row with fewer than four parts would index past the list.
        for (const QString& row : rows) {
            const QStringList v = row.split(QLatin1Char('|'));
            db->Execute(
                QStringLiteral("INSERT INTO SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE (FIELD_NAME, "
                               "FIELD_FIND_TYPE, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_ORDER) VALUES (%1, "
                               "%2, %3, 'String', %4)")
                    .arg(QuotedStr(v[0]), QuotedStr(v[1]), QuotedStr(v[2]), v[3]));
        }
    }
};

// The rows for the text column n in `slots` ("DT" pick lists) and the note in slot 21.
QStringList textRows(const QList<int>& slots, bool note = true) {
    // For slots {2, 3, 4} this gives TIME_CARD_TEXT_FIELD1 in slot 2, FIELD2 in slot 3 and FIELD3
    // in slot 4, captioned 文本1 to 文本3. It then adds the note, of kind T, in slot 21 unless note is
    // false.
    QStringList rows;
    int n = 1;
    for (int s : slots)
        rows << QStringLiteral("TIME_CARD_TEXT_FIELD%1|DT|文本%1|%2").arg(n++).arg(s);
    if (note)
        rows << QStringLiteral("TIME_CARD_TEXT_NOTE|T|备注|21");
    return rows;
}

} // namespace

class TestEditTimeCardForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout_data();
    void layout();
    void addCarriesTheCurrentEmployeeAndSaveChecks();
    void auditFromTheEditor();
    void employeeButtonWhileBrowsing_data();
    void employeeButtonWhileBrowsing();
};

void TestEditTimeCardForm::layout_data() {
    QTest::addColumn<QStringList>("rows");
    // "Name=left,top,width" for a control, "Name=hidden" / "Name=caption" for a label.
    QTest::addColumn<QStringList>("expected");
    // A date-and-time row splits its cell into a date combo at x 465, 96 wide, and a time edit at
    // 561, 39 wide, so together they end at 600. With no rows of their own, slot 4's label is
    // hidden while slot 2 keeps the caption 档案名称.
    QTest::newRow("date and time in slot 3")
        << QStringList{"TIME_CARD_ID|T|记录编号|1", "TIME_CARD_DATE_TIME|D|迟到时间|3"}
        << QStringList{"QZDBComboEdit_TIME_CARD_DATE=465,10,96",
                       "QZDBEdit_TIME_CARD_TIME=561,10,39",
                       "Label3=迟到时间",
                       "Label4=hidden",
                       "Label1=记录编号",
                       "Label2=档案名称"};
    // With slots 7 and 8 empty, the pick list widens from 264 to 801 (width 537). Its plain edit
    // of the same field is put at y 1000, below the panel.
    QTest::newRow("pick list in slot 6, slots 7 and 8 empty")
        << QStringList{"TIME_CARD_TEXT_FIELD1|DT|类别|6"}
        << QStringList{"QZDBComboEdit_TIME_CARD_TEXT_FIELD1=264,30,537",
                       "QZDBEdit_TIME_CARD_TEXT_FIELD1=y1000"};
    // Slot 8 is in use, so the pick list widens over slot 7 only (264 + 336 = 600), and slot 8's
    // edit keeps its own cell from 666 to 801.
    QTest::newRow("pick list in slot 6, slot 8 used")
        << QStringList{"TIME_CARD_TEXT_FIELD1|DT|类别|6", "TIME_CARD_NUMBER_FIELD1|T|金额|8"}
        << QStringList{"QZDBComboEdit_TIME_CARD_TEXT_FIELD1=264,30,336",
                       "QZDBEdit_TIME_CARD_NUMBER_FIELD1=666,30,135"};
    // Slot 5 starts the second row at x 63, and a plain text there takes the whole row: 63 + 738 =
    // 801.
    QTest::newRow("text in slot 5 spreads over the row")
        << QStringList{"TIME_CARD_TEXT_FIELD2|T|原因|5"}
        << QStringList{"QZDBEdit_TIME_CARD_TEXT_FIELD2=63,30,738"};
    // The same slot with a date field keeps the single cell width of 135.
    QTest::newRow("a date in slot 5 stays one cell")
        << QStringList{"TIME_CARD_DATE_FIELD1|D|日期|5"}
        << QStringList{"QZDBComboEdit_TIME_CARD_DATE_FIELD1=63,30,135"};
    // Slot 4 stays a single 135 cell at 666. Slot 2 widens over slot 3 to end at 600 but stops
    // short of slot 4, which is in use.
    QTest::newRow("slot 4 never widens, slot 2 over slot 3 only")
        << QStringList{"TIME_CARD_TEXT_FIELD1|T|甲|4", "TIME_CARD_TEXT_FIELD2|T|乙|2"}
        << QStringList{"QZDBEdit_TIME_CARD_TEXT_FIELD1=666,10,135",
                       "QZDBEdit_TIME_CARD_TEXT_FIELD2=264,10,336"};
    // Because slot 3's caption reads 未定义, slots 3 and 4 both count as empty. Slot 2 therefore
    // widens to 537, and Label3 is hidden.
    QTest::newRow("a caption reading 未定义 is an empty cell")
        << QStringList{"TIME_CARD_TEXT_FIELD1|T|甲|2", "TIME_CARD_TEXT_FIELD2|T|未定义|3"}
        << QStringList{"QZDBEdit_TIME_CARD_TEXT_FIELD1=264,10,537", "Label3=hidden"};
    // Both fields stand at 264,10. The later row gets the label and the widened cell, while the
    // earlier one keeps the single width of 135.
    QTest::newRow("two rows in one slot: the later caption")
        << QStringList{"TIME_CARD_TEXT_FIELD1|T|甲|2", "TIME_CARD_TEXT_FIELD2|T|乙|2"}
        << QStringList{"Label2=乙", "QZDBEdit_TIME_CARD_TEXT_FIELD2=264,10,537",
                       "QZDBEdit_TIME_CARD_TEXT_FIELD1=264,10,135"};
    // Rows are 20 pixels apart from y 10, and a label stands 4 pixels below its edit. Slots 2 to 8
    // fill rows 1 and 2, so the note moves up to row 3 at y 50.
    QTest::newRow("rows 2 to 8: the note into row 3")
        << textRows({2, 3, 4, 5, 6, 7, 8})
        << QStringList{"Label21=y54", "QZDBEdit_TIME_CARD_TEXT_NOTE=63,50,738"};
    // Only row 1 is in use, so the note takes row 2 at y 30.
    QTest::newRow("rows 2 to 4: the note into row 2")
        << textRows({2, 3, 4}) << QStringList{"Label21=y34", "QZDBEdit_TIME_CARD_TEXT_NOTE=63,30,738"};
    // One slot is used in each of the five rows (y 10 to 90), so no row is free and the note keeps
    // its own place at y 110.
    QTest::newRow("every row used: the note stays")
        << textRows({2, 5, 9, 13, 17})
        << QStringList{"Label21=y114", "QZDBEdit_TIME_CARD_TEXT_NOTE=63,110,738"};
    // Rows 1, 2, 3 and 5 are in use. The note takes the place of row 4, the first unused row, at y
    // 70, even though row 5 below it is used.
    QTest::newRow("row 4 empty between used rows")
        << textRows({2, 5, 9, 10, 11, 12, 17, 18, 19, 20})
        << QStringList{"Label21=y74", "QZDBEdit_TIME_CARD_TEXT_NOTE=63,70,738"};
    // Without a note row, the note's label is hidden.
    QTest::newRow("no note row") << textRows({2}, false) << QStringList{"Label21=hidden"};
    // A number field in slot 1 takes over slot 1's caption and cell.
    QTest::newRow("a number in slot 1 takes its caption")
        << QStringList{"TIME_CARD_NUMBER_FIELD2|T|次数|1"}
        << QStringList{"Label1=次数", "QZDBEdit_TIME_CARD_NUMBER_FIELD2=63,10,135"};
    // Without a TIME_CARD_ID row, slot 1 keeps the caption 档案编号 and the record-number edit
    // QZDBEdit41 stays in the slot's cell.
    QTest::newRow("no record-number row") << QStringList{"TIME_CARD_TEXT_FIELD1|T|甲|2"}
                                          << QStringList{"Label1=档案编号", "QZDBEdit41=63,10,135"};
    // A date field given kind T and a number field given kind DT are both kept out of view: their
    // labels are hidden and the date combo is moved to or below the panel's height.
    QTest::newRow("a kind that does not fit stays out of sight")
        << QStringList{"TIME_CARD_DATE_FIELD1|T|日期|6", "TIME_CARD_NUMBER_FIELD1|DT|数|7"}
        << QStringList{"Label6=hidden", "Label7=hidden", "QZDBComboEdit_TIME_CARD_DATE_FIELD1=away"};
}

// The layout rows are written, then the module's layout query is opened on the program database
// and loaded into a fresh record panel. Each expectation "Name=want" is looked up by object name.
// The want is read as hidden, yN (checks y only), away, a label's text, or else "x,y,width"
// compared as strings.
void TestEditTimeCardForm::layout() {
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    Fixture f;
    f.layout(rows);
    TQuery layoutQuery;
    layoutQuery.DatabaseName = kProgramDatabaseName;
    layoutQuery.SQL = QStringList{AttendanceModule().LayoutSql()};
    layoutQuery.Open();
    TConfigRecordPanel panel(AttendanceModule(), nullptr);
    TSlotLayout l = RecordEditorLayout(panel);
    l.LoadFieldLayout(layoutQuery);
    for (const QString& e : expected) {
        // Section 0 is the text before the first '=', and section 1 onwards is everything after
        // it.
        const QString name = e.section(QLatin1Char('='), 0, 0);
        const QString want = e.section(QLatin1Char('='), 1);
        QWidget* w = panel.findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        if (want == QLatin1String("hidden")) {
            QVERIFY2(w->isHidden(), qPrintable(name));
        } else if (want.startsWith(QLatin1Char('y'))) {
            QCOMPARE(w->y(), want.mid(1).toInt());
        } else if (want == QLatin1String("away")) {
            QVERIFY2(w->y() >= TConfigRecordPanel::kHeight, qPrintable(name));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            QCOMPARE(label->text(), want);
            QVERIFY(!label->isHidden());
        } else {
            const QStringList g = want.split(QLatin1Char(','));
            QCOMPARE(
                QStringList({QString::number(w->x()), QString::number(w->y()), QString::number(w->width())}),
                g);
        }
    }
}

void TestEditTimeCardForm::addCarriesTheCurrentEmployeeAndSaveChecks() {
    Fixture f;
    f.db->Execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                 "BROWSE_RIGHT, VERIFY_RIGHT) VALUES ('U01', 1, 3, '是', '是', '是')"));
    f.db->Execute(
        QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                       "VALUES ('001', 'G001', 1, '销售部')"));
    f.db->Execute(
        QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                       "EMPLOYEE_NAME, EMPLOYEE_TYPE) VALUES ('001', 'EA', 'A', '甲一', '在职员工')"));
    f.db->Execute(
        QStringLiteral("INSERT INTO QZ_EMPLOYEE_TIME_CARD_TABLE (TIME_CARD_RECORD_ID, EMPLOYEE_RECORD_ID, "
                       "TIME_CARD_ID, STATUS) VALUES ('S1', 'EA', 'N1', '未审核')"));
    TFormPtr<TTimeCardForm> form = TQZBaseForm::Create<TTimeCardForm>(nullptr);
    // The find window that opens with the list is answered with all data, so the grid holds the
    // one seeded record N1. The step is queued before the window opens.
    f.ui.ModalSteps << [](QDialog& d) { qobject_cast<TQZFindForm*>(&d)->AllDataButton->click(); };
    showAndFocus(form.get());
    QCOMPARE(form->Query->RecordCount(), 1);

    // Add on A's record: the new record carries A; a blank number and then no
    // employee are refused; with a number it is saved.
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* editor = qobject_cast<TEditTimeCardForm*>(&d);
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("员工考勤资料录入编辑窗口"));
        TQZQuery& q = *form->Query;
        // Add is pressed while N1 is current, so the new record already carries N1's employee EA,
        // the name 甲一 and the department 销售部 from company 001.
        QCOMPARE(q.State(), dsInsert);
        QCOMPARE(q.FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString(), QStringLiteral("EA"));
        QCOMPARE(q.FieldByName(QStringLiteral("EMPLOYEE_NAME"))->AsString(), QStringLiteral("甲一"));
        QCOMPARE(q.FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))->AsString(), QStringLiteral("销售部"));
        QCOMPARE(editor->Label24->Caption(), QStringLiteral("员工编号:A  员工姓名:甲一"));
        QCOMPARE(editor->RecordPanel->Label(1)->text(), QStringLiteral("记录编号"));
        QCOMPARE(editor->RecordPanel->Panel3->text(), QStringLiteral("未审核"));
        // An unaudited status is shown in red.
        QCOMPARE(editor->RecordPanel->Panel3->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        editor->button_save->click();
        // The first save is refused because the record number is empty.
        QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: 必须输入记录编号"));
        editor->RecordPanel->QZDBEdit41->setText(QStringLiteral("N2"));
        // The record number is now filled in, so clearing the employee id makes the missing
        // employee the only reason left for the second refusal.
        q.FieldByName(QStringLiteral("EMPLOYEE_ID"))->SetAsString(QString());
        editor->button_save->click();
        QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: 必须选择一个员工"));
        // After a refusal the record stays in insert state, so it can still be corrected.
        QCOMPARE(q.State(), dsInsert);
        q.FieldByName(QStringLiteral("EMPLOYEE_ID"))->SetAsString(QStringLiteral("A"));
        editor->button_save->click();
        // With a number and an employee the save posts, and the query returns to browse.
        QCOMPARE(q.State(), dsBrowse);
        editor->button_close->click();
    };
    // The queued step runs while the editor is open modally; the checks below run after it has
    // closed.
    form->button_add->click();
    // The saved N2 belongs to employee record EA, taken over from N1's employee.
    QCOMPARE(Scalar(*f.db, QStringLiteral("SELECT EMPLOYEE_RECORD_ID FROM QZ_EMPLOYEE_TIME_CARD_TABLE WHERE "
                                          "TIME_CARD_ID = 'N2'")),
             QStringLiteral("EA"));
    // The rule's focus target went with the editor.
    QVERIFY(!form->CheckData.front().Control);
}

void TestEditTimeCardForm::auditFromTheEditor() {
    Fixture f;
    // The rights row includes VERIFY_RIGHT, which the audit button needs to be enabled.
    f.db->Execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                 "BROWSE_RIGHT, VERIFY_RIGHT) VALUES ('U01', 1, 3, '是', '是', '是')"));
    f.db->Execute(
        QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                       "EMPLOYEE_NAME, EMPLOYEE_TYPE) VALUES ('001', 'EA', 'A', '甲一', '在职员工')"));
    f.db->Execute(
        QStringLiteral("INSERT INTO QZ_EMPLOYEE_TIME_CARD_TABLE (TIME_CARD_RECORD_ID, EMPLOYEE_RECORD_ID, "
                       "TIME_CARD_ID, STATUS) VALUES ('S1', 'EA', 'N1', '未审核')"));
    TFormPtr<TTimeCardForm> form = TQZBaseForm::Create<TTimeCardForm>(nullptr);
    f.ui.ModalSteps << [](QDialog& d) { qobject_cast<TQZFindForm*>(&d)->AllDataButton->click(); };
    showAndFocus(form.get());
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* editor = qobject_cast<TEditTimeCardForm*>(&d);
        QVERIFY(editor);
        QVERIFY(editor->Button_Check->isEnabled());
        // Browsing, the employee button offers the employee's record.
        QVERIFY(editor->Button_Client->isVisible());
        QCOMPARE(editor->Button_Client->text(), QStringLiteral("员工资料"));
        // The queued status answers the audit's prompt. Choosing 未审核 writes no verifier name, so
        // the count stays 0.
        f.ui.Statuses << QStringLiteral("未审核");
        editor->Button_Check->click();
        QCOMPARE(Scalar(*f.db, QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TIME_CARD_TABLE WHERE "
                                              "VERIFY_NAME IS NOT NULL")),
                 QStringLiteral("0"));
        // Choosing 已审核 updates the status panel at once, and its text is no longer red.
        f.ui.Statuses << QStringLiteral("已审核");
        editor->Button_Check->click();
        QCOMPARE(editor->RecordPanel->Panel3->text(), QStringLiteral("已审核"));
        QVERIFY(editor->RecordPanel->Panel3->palette().color(QPalette::WindowText) != QColor(255, 0, 0));
        editor->button_close->click();
    };
    // A double-click on the grid opens the editor on the current record; after it closes, the
    // stored status must read 已审核.
    form->DBGrid1DblClick();
    QCOMPARE(Scalar(*f.db, QStringLiteral("SELECT STATUS FROM QZ_EMPLOYEE_TIME_CARD_TABLE")),
             QStringLiteral("已审核"));
}

void TestEditTimeCardForm::employeeButtonWhileBrowsing_data() {
    QTest::addColumn<bool>("records");
    QTest::newRow("a record: its employee") << true;
    QTest::newRow("no record: refused") << false;
}

void TestEditTimeCardForm::employeeButtonWhileBrowsing() {
    QFETCH(bool, records);
    Fixture f;
    // Unlike the other tests, no VERIFY_RIGHT is granted here.
    f.db->Execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                 "BROWSE_RIGHT) VALUES ('U01', 1, 3, '是', '是')"));
    f.db->Execute(
        QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                       "EMPLOYEE_NAME, EMPLOYEE_TYPE) VALUES ('001', 'EA', 'A', '甲一', '在职员工')"));
    if (records)
        f.db->Execute(QStringLiteral(
            "INSERT INTO QZ_EMPLOYEE_TIME_CARD_TABLE (TIME_CARD_RECORD_ID, EMPLOYEE_RECORD_ID, "
            "TIME_CARD_ID, STATUS) VALUES ('S1', 'EA', 'N1', '未审核')"));
    TFormPtr<TTimeCardForm> form = TQZBaseForm::Create<TTimeCardForm>(nullptr);
    f.ui.ModalSteps << [](QDialog& d) { qobject_cast<TQZFindForm*>(&d)->AllDataButton->click(); };
    showAndFocus(form.get());
    // The employee layout is opened for the viewer when it is closed.
    form->QyEmployeeFieldName->Close();
    bool viewed = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* editor = qobject_cast<TEditTimeCardForm*>(&d);
        QVERIFY(editor);
        // The viewer step is queued from inside the editor step, so it answers the dialog that
        // Button_Client opens and not the editor.
        f.ui.ModalSteps << [&](QDialog& v) {
            viewed = true;
            auto* viewer = qobject_cast<TShowEmployeeForm*>(&v);
            QVERIFY(viewer);
            QCOMPARE(viewer->EmployeeRecordId, QStringLiteral("EA"));
            QCOMPARE(viewer->FieldLayoutQuery, static_cast<TDataSet*>(form->QyEmployeeFieldName));
            QVERIFY(form->QyEmployeeFieldName->Active());
            QCOMPARE(viewer->DeptLookupQuery, static_cast<TDataSet*>(form->QyDept));
            QVERIFY(!editor->Button_Client->isEnabled());
            viewer->button_close->click();
        };
        editor->Button_Client->click();
        // With no record the viewer never opens, so the viewer step is dropped to keep it from
        // answering a later dialog.
        if (!records)
            f.ui.ModalSteps.clear();
        QVERIFY(editor->Button_Client->isEnabled());
        editor->button_close->click();
    };
    form->DBGrid1DblClick();
    QCOMPARE(viewed, records);
    // A message is shown only in the no-record case, and it is the refusal 没有员工考勤记录.
    QCOMPARE(f.ui.Texts(), records ? QStringList() : QStringList{"info: 没有员工考勤记录"});
}

QTEST_MAIN(TestEditTimeCardForm)
#include "tst_edittimecardform.moc"

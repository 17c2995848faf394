// One employee's attendance list as the employee list window opens it: the
// button's refusals and what it hands over, the bare ids of the records made
// here, a find that stays within the employee's records (a date-and-time
// column found by its date), the print fields written after the employee
// window's own, the grid resets after a layout change, the layout designer
// for administrators and the current record's documents.

#include "DbTestUtil.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZNDBGridUnit.h"
#include "platform/db/SqlText.h"
#include "records/attendance/AttendanceModule.h"
#include "records/attendance/SelectTimeCardFieldFormUnit.h"
#include "records/attendance/SelectTimeCardFormUnit.h"
#include "records/attendance/SetTimeCardFieldFormUnit.h"
#include "records/attendance/TimeCardFileFormUnit.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/employee/EmployeeLayoutRows.h"
#include "report/SelectPrintTableFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

// A user with the employee program's rights and, unless told otherwise, the
// attendance program's; employees A1 张一 and A2 张二 in department 001.
struct Fixture : WindowFixture {
    // The rights rows are chosen by joining programs to the 人事管理 compose, granting add, browse,
    // print and verify. The SQL leaves a parenthesis open that either branch closes: with
    // attendanceRights it also takes PROGRAM_ID 3. The database folder is set here because the
    // print test expects it as the template folder.
    explicit Fixture(bool attendanceRights = true) {
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().SetTimeCardTitle(QStringLiteral("员工考勤"));
        Shared().TodayText = QDate::currentDate().toString(Qt::ISODate);
        Shared().SetDatabaseFolder(env.DatabaseFolder());
        db->Execute(
            QStringLiteral(
                "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
                "PRINT_RIGHT, VERIFY_RIGHT) SELECT 'U01', P.COMPOSE_ID, P.PROGRAM_ID, '是', '是', '是', '是' "
                "FROM SYS_PROGRAM_TABLE P, SYS_COMPOSE_TABLE C WHERE P.COMPOSE_ID = C.COMPOSE_ID AND "
                "C.COMPOSE_NAME = '人事管理' AND (P.PROGRAM_NAME = '员工资料录入编辑'") +
            (attendanceRights ? QStringLiteral(" OR P.PROGRAM_ID = 3)") : QStringLiteral(")")));
        db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, "
                                   "COMPANY_NAME) VALUES ('001', 'G001', 1, '销售部')"));
        employee("A1", "张一");
        employee("A2", "张二");
    }
    // The record id is "E" followed by the employee id, so A1 becomes EA1; every employee is in
    // company 001 with the type 在职员工.
    void employee(const QString& id, const QString& name) {
        db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, "
                                   "EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_TYPE) VALUES ('001', %1, %2, %3, "
                                   "'在职员工')")
                        .arg(QuotedStr(QStringLiteral("E") + id), QuotedStr(id), QuotedStr(name)));
    }
    // emp is an employee id such as "A1", stored as the record id EA1. Every record has the time
    // 08:15 and the status 未审核, and its reason goes in TIME_CARD_TEXT_FIELD11.
    void record(const QString& id, const QString& number, const QString& emp, const QString& date,
                const QString& reason) {
        db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TIME_CARD_TABLE (TIME_CARD_RECORD_ID, "
                                   "EMPLOYEE_RECORD_ID, TIME_CARD_ID, TIME_CARD_DATE, TIME_CARD_TIME, "
                                   "TIME_CARD_TEXT_FIELD11, STATUS) VALUES (%1, %2, %3, %4, '08:15', %5, "
                                   "'未审核')")
                        .arg(QuotedStr(id), QuotedStr(QStringLiteral("E") + emp), QuotedStr(number),
                             QuotedStr(date), QuotedStr(reason)));
    }
    // The scalar is read as an int; text that is not a number gives 0.
    int count(const QString& sql) { return Scalar(*db, sql).toInt(); }
};

// The list of employee A1 (or `emp`), opened as the employee window opens it,
// with the given print fields as the opener's.
struct OpenList {
    // The 100 entries are named OWN0 to OWN99, so the test can tell which ones the list overwrote.
    TPrintFieldsArray employeeFields = TPrintFieldsArray(100);
    TFormPtr<TSelectTimeCardForm> form;
    // The employee, the print fields and the rights are assigned before showAndFocus, so the list
    // opens already bound to that employee.
    explicit OpenList(const QString& emp = QStringLiteral("A1")) {
        for (int i = 0; i < 100; ++i)
            employeeFields[size_t(i)].FieldName = QStringLiteral("OWN%1").arg(i);
        form = TQZAppPopForm::Create<TSelectTimeCardForm>(nullptr);
        form->EmployeeRecordId = QStringLiteral("E") + emp;
        form->EmployeeId = emp;
        form->EmployeePrintFields = &employeeFields;
        form->Rights.AddRight = form->Rights.BrowseRight = form->Rights.PrintRight = true;
        form->Rights.VerifyRight = true;
        showAndFocus(form.get());
    }
};

// Gives each row's TIME_CARD_ID in the query's row order.
QStringList listed(TSelectTimeCardForm& form) {
    QStringList values;
    TDataSet* q = form.Query;
    for (int r = 0; r < q->RecordCount(); ++r)
        values << q->ReadRow(r, [&] { return q->FieldByName(QStringLiteral("TIME_CARD_ID"))->AsString(); });
    return values;
}

} // namespace

class TestSelectTimeCardForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void employeeButtonRefuses_data();
    void employeeButtonRefuses();
    void employeeButtonOpensTheCurrentEmployeesList();
    void recordsMadeHereCarryTheBareTime();
    void findStaysWithinTheEmployee_data();
    void findStaysWithinTheEmployee();
    void printWritesAfterTheEmployeeWindowsFields();
    void layoutChangeResetsBothGrids();
    void designerButton_data();
    void designerButton();
    void documentsButton_data();
    void documentsButton();
};

void TestSelectTimeCardForm::employeeButtonRefuses_data() {
    QTest::addColumn<bool>("rights");
    QTest::addColumn<bool>("employees");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty list") << true << false << QStringLiteral("没有员工记录,不能有员工考勤资料");
    QTest::newRow("no browse right") << false << true
                                     << QStringLiteral("您没有在程序\"员工考勤资料管理\"中的权限");
}

void TestSelectTimeCardForm::employeeButtonRefuses() {
    QFETCH(bool, rights);
    QFETCH(bool, employees);
    QFETCH(QString, message);
    Fixture f(rights);
    // Emptying the employee table leaves the opener's grid with no current employee.
    if (!employees)
        f.db->Execute(QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE"));
    InstallTimeCardList();
    auto opener = TQZBaseForm::Create<TEmployeeForm>(nullptr);
    showAndFocus(opener.get());
    QVERIFY(opener->SpeedButton6->isVisibleTo(opener.get()));
    opener->SpeedButton6->click();
    // Exactly one message must be shown, and its text (the pair's second part) is checked.
    QCOMPARE(f.ui.Shown.size(), 1);
    QCOMPARE(f.ui.Shown.first().second, message);
    QVERIFY(f.ui.ModalWindows.isEmpty());
    // After a refusal the button is usable again, and no modal window was opened.
    QVERIFY(opener->SpeedButton6->isEnabled());
}

void TestSelectTimeCardForm::employeeButtonOpensTheCurrentEmployeesList() {
    Fixture f;
    f.record(QStringLiteral("R1"), QStringLiteral("N1"), QStringLiteral("A1"), QStringLiteral("2024-03-05"),
             QString());
    f.record(QStringLiteral("R2"), QStringLiteral("N2"), QStringLiteral("A2"), QStringLiteral("2024-03-05"),
             QString());
    InstallTimeCardList();
    auto opener = TQZBaseForm::Create<TEmployeeForm>(nullptr);
    showAndFocus(opener.get());
    QCOMPARE(opener->SpeedButton6->text(), QStringLiteral("员工考勤资料"));
    // Moving the opener to A2 must make the list show A2's N2 only and not A1's N1.
    QVERIFY(opener->Query->Locate(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("A2")));
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* list = qobject_cast<TSelectTimeCardForm*>(&d);
        QVERIFY(list);
        ran = true;
        QCOMPARE(list->EmployeeRecordId, QStringLiteral("EA2"));
        QCOMPARE(list->EmployeeName, QStringLiteral("张二"));
        // The print fields are passed by address, so the list writes into the opener's own
        // RegisterPrintFields.
        QCOMPARE(list->EmployeePrintFields, &opener->RegisterPrintFields);
        QCOMPARE(list->EmployeeQuery, static_cast<TDataSet*>(opener->Query));
        QCOMPARE(list->OpenerButton, static_cast<QAbstractButton*>(opener->SpeedButton6));
        QVERIFY(list->Rights.BrowseRight);
        QVERIFY(!opener->SpeedButton6->isEnabled());
        QCOMPARE(listed(*list), QStringList{"N2"});
        QVERIFY(list->Label24->Caption().endsWith(QStringLiteral(":A2  ") + Shared().EmployeeNameCaption +
                                                  QStringLiteral(":张二")));
        // The record's department name comes from the opener's department query.
        QCOMPARE(list->Query->FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))->AsString(),
                 QStringLiteral("销售部"));
        d.reject();
    };
    opener->SpeedButton6->click();
    QVERIFY(ran);
    QVERIFY(opener->SpeedButton6->isEnabled());
}

void TestSelectTimeCardForm::recordsMadeHereCarryTheBareTime() {
    Fixture f;
    OpenList list;
    TQZQuery& q = *list.form->Query;
    // Only the id, the name and the number are set. The employee record id EA1 checked below
    // therefore comes from the list's EmployeeRecordId, since the opener passes no employee query
    // here.
    for (const char* number : {"K1", "K2"}) {
        // The editor's add: the employee comes from the opener's employee query, here none.
        q.Append();
        q.FieldByName(QStringLiteral("EMPLOYEE_ID"))->SetAsString(QStringLiteral("A1"));
        q.FieldByName(QStringLiteral("EMPLOYEE_NAME"))->SetAsString(QStringLiteral("张一"));
        q.FieldByName(QStringLiteral("TIME_CARD_ID"))->SetAsString(QLatin1String(number));
        q.Post();
    }
    // The record ids are listed in TIME_CARD_ID order, K1 first.
    const QStringList ids =
        Scalar(*f.db, QStringLiteral("SELECT GROUP_CONCAT(TIME_CARD_RECORD_ID, ',') FROM (SELECT "
                                     "TIME_CARD_RECORD_ID FROM QZ_EMPLOYEE_TIME_CARD_TABLE ORDER BY "
                                     "TIME_CARD_ID)"))
            .split(QLatin1Char(','));
    QCOMPARE(ids.size(), 2);
    for (const QString& id : ids)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{12}$")).match(id).hasMatch(), qPrintable(id));
    QVERIFY(ids[0] != ids[1]);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TIME_CARD_TABLE WHERE "
                                    "EMPLOYEE_RECORD_ID = 'EA1' AND STATUS = '未审核'")),
             2);
    // Made here as in the list window, a record happens now.
    QCOMPARE(
        f.count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TIME_CARD_TABLE WHERE TIME_CARD_DATE = ") +
                QuotedStr(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))) +
                QStringLiteral(" AND TIME_CARD_TIME <> ''")),
        2);
}

// Among the seeded records, A1 owns N1 (2024-03-05, 下雨), N3 (2024-04-01, 堵车) and N4 (2023-12-31),
// while A2 owns N2 (2024-03-05, 堵车). For example, the date equal to 2024-03-05 matches N1 and N2,
// but only N1 is A1's, so the find returns N1 alone.
void TestSelectTimeCardForm::findStaysWithinTheEmployee_data() {
    QTest::addColumn<QString>("caption"); // empty: all data
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("records");
    QTest::newRow("late time: equal date") << "迟到时间"
                                           << "等于"
                                           << "2024-03-05" << QStringList{"N1"};
    QTest::newRow("late time: from a date") << "迟到时间"
                                            << "大于等于"
                                            << "2024-03-01" << QStringList{"N1", "N3"};
    QTest::newRow("text column") << "迟到原因"
                                 << "相似"
                                 << "堵车" << QStringList{"N3"};
    QTest::newRow("all data: the employee's only") << ""
                                                   << ""
                                                   << "" << QStringList{"N1", "N3", "N4"};
}

void TestSelectTimeCardForm::findStaysWithinTheEmployee() {
    QFETCH(QString, caption);
    QFETCH(QString, relation);
    QFETCH(QString, value);
    QFETCH(QStringList, records);
    Fixture f;
    f.record(QStringLiteral("R1"), QStringLiteral("N1"), QStringLiteral("A1"), QStringLiteral("2024-03-05"),
             QStringLiteral("下雨"));
    f.record(QStringLiteral("R2"), QStringLiteral("N2"), QStringLiteral("A2"), QStringLiteral("2024-03-05"),
             QStringLiteral("堵车"));
    f.record(QStringLiteral("R3"), QStringLiteral("N3"), QStringLiteral("A1"), QStringLiteral("2024-04-01"),
             QStringLiteral("堵车"));
    f.record(QStringLiteral("R4"), QStringLiteral("N4"), QStringLiteral("A1"), QStringLiteral("2023-12-31"),
             QString());
    OpenList list;
    QCOMPARE(listed(*list.form), (QStringList{"N1", "N3", "N4"}));
    f.ui.ModalSteps << [=](QDialog& d) {
        auto* find = qobject_cast<TQZFindForm*>(&d);
        QVERIFY(find);
        if (caption.isEmpty()) {
            find->AllDataButton->click();
            return;
        }
        const int field = find->ComboBox1->findText(caption);
        QVERIFY2(field >= 0, qPrintable(caption));
        find->ComboBox1->setCurrentIndex(field);
        find->ComboBox2->setCurrentIndex(find->ComboBox2->findText(relation));
        // A date column shows the date edit, so the value goes into whichever edit is visible.
        if (find->DateEdit->isHidden())
            find->TextEdit->setText(value);
        else
            find->DateEdit->setText(value);
        find->DownButton->click();
        find->SureButton->click();
    };
    list.form->button_findClick();
    // The find must run without showing any message.
    QVERIFY(f.ui.Shown.isEmpty());
    QStringList found = listed(*list.form);
    // The results are sorted so the comparison does not depend on the list's row order.
    found.sort();
    QCOMPARE(found, records);
}

void TestSelectTimeCardForm::printWritesAfterTheEmployeeWindowsFields() {
    Fixture f;
    OpenList list;
    // A copy of the opener's entries is taken before the first print, so untouched entries can be
    // compared with it afterwards.
    const TPrintFieldsArray own = list.employeeFields;
    // Printing twice shows that a second print writes the same entries again and does not shift
    // them.
    for (int round = 0; round < 2; ++round) {
        bool ran = false;
        f.ui.ModalSteps << [&](QDialog& d) {
            auto* choice = qobject_cast<TSelectPrintTableForm*>(&d);
            QVERIFY(choice);
            ran = true;
            QCOMPARE(choice->PrintIndex, QStringLiteral("SelectTimeCardForm"));
            QCOMPARE(choice->MasterDataSetName, QStringLiteral("M,EmployeeForm.Query"));
            QCOMPARE(choice->TemplateKind, 2);
            QCOMPARE(choice->TemplateFolder, Shared().DatabaseFolder);
            QCOMPARE(choice->PrintDataSet, static_cast<TDataSet*>(list.form->Query));
            QCOMPARE(int(choice->DetailPrintFields.size()), 100);
            QCOMPARE(choice->DetailPrintFields[51].FieldName, QStringLiteral("STATUS"));
            QVERIFY(choice->Button_Excel->isEnabled());
            QCOMPARE(choice->ExcelFields.first().FieldName, QStringLiteral("COMPANY_DEPT_NAME"));
        };
        list.form->Button_Print->click();
        QVERIFY(ran);
        for (int i = 0; i < 100; ++i) {
            const TPrintFields& got = list.employeeFields[size_t(i)];
            const TPrintFields& want =
                i >= 48 && i <= 90 ? list.form->PrintFields[size_t(i - 48)] : own[size_t(i)];
            QCOMPARE(got.FieldName, want.FieldName);
            QCOMPARE(got.Caption, want.Caption);
        }
    }
    // The list's entries: STATUS at 3, the layout's columns from 4, then the bookkeeping ones.
    QCOMPARE(list.employeeFields[51].FieldName, QStringLiteral("STATUS"));
    QCOMPARE(list.employeeFields[52].FieldName, QStringLiteral("TIME_CARD_ID"));
    QCOMPARE(list.employeeFields[54].Caption, QStringLiteral("迟到时间"));
    QCOMPARE(list.employeeFields[54].DataSetName, QStringLiteral("D"));
}

void TestSelectTimeCardForm::layoutChangeResetsBothGrids() {
    Fixture f;
    // Saved columns are stored for another user, U02, in both grid tables, so the reset below is
    // seen to reach every user's rows.
    for (const char* table : {"SYS_SELECT_EMPLOYEE_TIME_CARD_TABLE", "SYS_EMPLOYEE_TIME_CARD_TABLE"})
        f.db->Execute(
            QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, "
                           "FIELD_WIDTH, FIELD_ORDER) VALUES ('U02', 'X', 'DBGrid', 'STATUS', 9, 1)")
                .arg(QLatin1String(table)));
    // A plain QToolButton serves as the opener's button, so its text can be checked after the
    // title changes.
    QToolButton opener;
    {
        OpenList list;
        list.form->OpenerButton = &opener;
        Shared().SetTimeCardTitle(QStringLiteral("出勤"));
        // Without a layout change, the new title 出勤 still reaches the opener's button and the
        // window title. No reset is flagged, and the saved columns remain.
        list.form->AfterLayoutDesigner(false);
        QCOMPARE(opener.text(), QStringLiteral("出勤资料"));
        QCOMPARE(list.form->windowTitle(), QStringLiteral("出勤录入编辑窗口"));
        QVERIFY(!Shared().TimeCardGridResetPending);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_TIME_CARD_TABLE")), 1);
        // A layout change flags both grids for reset and removes every user's saved columns for
        // the attendance window at once. The list's query is reopened and PanelShow is hidden.
        list.form->AfterLayoutDesigner(true);
        QVERIFY(Shared().TimeCardGridResetPending);
        QVERIFY(Shared().EmployeeTimeCardGridResetPending);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_TIME_CARD_TABLE")), 0);
        QVERIFY(list.form->Query->Active());
        QVERIFY(!list.form->PanelShow->isVisible());
    }
    // The list consumes its flag when it goes, with every user's saved columns;
    // the attendance window's flag waits for that window.
    QVERIFY(!Shared().EmployeeTimeCardGridResetPending);
    QVERIFY(Shared().TimeCardGridResetPending);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_SELECT_EMPLOYEE_TIME_CARD_TABLE")), 0);
}

void TestSelectTimeCardForm::designerButton_data() {
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<int>("slot"); // the slot dialog run in the designer, 0 none
    QTest::addColumn<bool>("changed");
    QTest::newRow("a slot dialog ran") << true << 4 << true;
    QTest::newRow("closed at once") << true << 0 << false;
    QTest::newRow("not an administrator") << false << 4 << false;
}

void TestSelectTimeCardForm::designerButton() {
    QFETCH(bool, administrator);
    QFETCH(int, slot);
    QFETCH(bool, changed);
    Fixture f;
    // Only a system user may run the designer, so this flag decides whether the button is shown
    // and whether pressing it is refused.
    Shared().IsSystemUser = administrator;
    for (const char* table : {"SYS_SELECT_EMPLOYEE_TIME_CARD_TABLE", "SYS_EMPLOYEE_TIME_CARD_TABLE"})
        f.db->Execute(
            QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, "
                           "FIELD_WIDTH, FIELD_ORDER) VALUES ('U02', 'X', 'DBGrid', 'STATUS', 9, 1)")
                .arg(QLatin1String(table)));
    // Both grid tables start with one row each, so the sum is 2 until a change clears them.
    auto gridRows = [&] {
        return f.count(QStringLiteral("SELECT (SELECT COUNT(*) FROM SYS_EMPLOYEE_TIME_CARD_TABLE) + "
                                      "(SELECT COUNT(*) FROM SYS_SELECT_EMPLOYEE_TIME_CARD_TABLE)"));
    };
    auto captions = [](const TSelectTimeCardForm& form) {
        QStringList out;
        for (const TFieldsData& d : form.FieldsData)
            out << d.DisplayLabel;
        return out;
    };
    QToolButton opener;
    OpenList list;
    TSelectTimeCardForm& form = *list.form;
    form.OpenerButton = &opener;
    QCOMPARE(form.button_Ok->isVisible(), administrator);
    QCOMPARE(form.button_Ok->text(), QStringLiteral("设置"));
    QVERIFY(!captions(form).contains(QStringLiteral("加班")));
    // Earlier messages and windows are cleared, so the checks below see only what the designer
    // button did.
    f.ui.Clear();
    // The first step answers the slot designer. Clicking a slot opens the field dialog, which the
    // second step fills as 加班, a 4-character field entered directly; the designer is then closed.
    f.ui.ModalSteps << [slot](QDialog& dialog) {
        auto* d = qobject_cast<TSetTimeCardFieldForm*>(&dialog);
        QVERIFY(d);
        if (slot)
            d->SlotButton(slot)->click();
        d->Button_Close->click();
    };
    if (slot)
        f.ui.ModalSteps << [](QDialog& dialog) {
            auto* d = qobject_cast<TSelectTimeCardFieldForm*>(&dialog);
            QVERIFY(d);
            d->QZEdit1->setText(QStringLiteral("加班"));
            d->QZComboBox1->setCurrentIndex(d->QZComboBox1->findText(QStringLiteral("4字符字段")));
            d->QZComboBox2->setCurrentIndex(d->QZComboBox2->findText(QStringLiteral("直接输入")));
            d->Button_ok->click();
        };
    // The administrator reaches the designer through F3. Only TSetTimeCardFieldForm must open
    // first, with no message.
    if (administrator) {
        // F3 is the button's key.
        press(Qt::Key_F3);
        QCOMPARE(f.ui.Texts(), QStringList());
        QVERIFY(!f.ui.ModalWindows.isEmpty());
        QCOMPARE(f.ui.ModalWindows.first(), QStringLiteral("TSetTimeCardFieldForm"));
        // The opener's button and the captions follow the title, whatever the designer did.
        QCOMPARE(opener.text(), QStringLiteral("员工考勤资料"));
    } else {
        // For other users the call is made directly and must be refused with a message; no window
        // opens, and the queued steps are dropped unused.
        GuardedCall([&] { form.button_OkClick(); });
        QCOMPARE(f.ui.Texts(), QStringList{"info: 只有系统管理员才能设置"});
        QCOMPARE(f.ui.ModalWindows, QStringList());
        f.ui.ModalSteps.clear();
    }
    // The grid rows are cleared, both resets flagged and the new caption 加班 listed only when a
    // slot dialog actually saved a field.
    QCOMPARE(gridRows(), changed ? 0 : 2);
    QCOMPARE(Shared().TimeCardGridResetPending, changed);
    QCOMPARE(Shared().EmployeeTimeCardGridResetPending, changed);
    QCOMPARE(captions(form).contains(QStringLiteral("加班")), changed);
    QVERIFY(form.Query->Active());
    QVERIFY(!form.PanelShow->isVisible());

    // Like the audit, the designer waits for a browsed record.
    form.Query->Append();
    // While a record is being added the designer button is disabled, and it is enabled again once
    // the insert is cancelled.
    QVERIFY(!form.button_Ok->isEnabled());
    form.Query->Cancel();
    QVERIFY(form.button_Ok->isEnabled());
}

void TestSelectTimeCardForm::documentsButton_data() {
    QTest::addColumn<bool>("records");
    QTest::addColumn<bool>("editRight");
    QTest::addColumn<QString>("message"); // empty: the document list opens
    QTest::newRow("the record's documents") << true << true << QString();
    QTest::newRow("empty list") << false << true
                                << QStringLiteral("info: 没有员工考勤记录,不能有员工考勤电子文档");
    QTest::newRow("no documents right")
        << true << false << QStringLiteral("info: 您没有在程序\"员工考勤资料管理\"中的权限");
}

void TestSelectTimeCardForm::documentsButton() {
    QFETCH(bool, records);
    QFETCH(bool, editRight);
    QFETCH(QString, message);
    Fixture f;
    // The refusal message quotes this program name.
    Shared().TimeCardProgramName = QStringLiteral("员工考勤资料管理");
    if (records) {
        f.record(QStringLiteral("R1"), QStringLiteral("N1"), QStringLiteral("A1"),
                 QStringLiteral("2024-03-05"), QString());
        f.record(QStringLiteral("R2"), QStringLiteral("N2"), QStringLiteral("A1"),
                 QStringLiteral("2024-03-06"), QString());
        // D1 belongs to R2 and D2 to R1, so the document list must hold only the current record's
        // document.
        f.db->Execute(QStringLiteral("INSERT INTO QZ_TIME_CARD_MASTER_FILE_TABLE (TIME_CARD_RECORD_ID, "
                                     "FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) VALUES ('R2', 'D1', "
                                     "'a.doc', 1), ('R1', 'D2', 'b.doc', 1)"));
    }
    OpenList list;
    TSelectTimeCardForm& form = *list.form;
    // EditRight alone decides between opening the documents and the rights refusal.
    form.Rights.EditRight = editRight;
    QVERIFY(form.button_File->isVisible());
    if (records)
        QVERIFY(form.Query->Locate(QStringLiteral("TIME_CARD_RECORD_ID"), QStringLiteral("R2")));
    f.ui.Clear();
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        ran = true;
        auto* documents = qobject_cast<TSelectTimeCardFileForm*>(&d);
        QVERIFY(documents);
        QVERIFY(!form.button_File->isEnabled());
        QCOMPARE(documents->TimeCardRecordId, QStringLiteral("R2"));
        QCOMPARE(documents->height(), 360);
        QCOMPARE(documents->HeaderLabel->text(), QStringLiteral("记录编号:N2  ") +
                                                     Shared().EmployeeIdCaption + QStringLiteral(":A1  ") +
                                                     Shared().EmployeeNameCaption + QStringLiteral(":张一"));
        QCOMPARE(documents->Query->RecordCount(), 1);
        QCOMPARE(documents->Query->FieldByName(QStringLiteral("FILE_TITLE_NAME"))->AsString(),
                 QStringLiteral("a.doc"));
        // With the edit right the document list allows adding.
        QVERIFY(documents->button_add->isEnabled());
        documents->close();
    };
    form.button_File->click();
    // The step runs only when no refusal is expected, and the message list is then empty.
    QCOMPARE(ran, message.isEmpty());
    QCOMPARE(f.ui.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // A refusal leaves the step unused, so it is dropped to keep it from answering a later dialog.
    if (!ran)
        f.ui.ModalSteps.clear();
    QVERIFY(form.button_File->isEnabled());
}

QTEST_MAIN(TestSelectTimeCardForm)
#include "tst_selecttimecardform.moc"

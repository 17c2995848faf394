// The employee list's "设 置": only administrators see and use it; the designer
// runs on the list's layout, and a layout it reports as changed reaches the
// list's columns and find fields and the editor when next opened, while every
// user's saved grid columns of the list go.

#include "DbTestUtil.h"
#include "Fun/Shared.h"
#include "LayoutRows.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "app/ModuleWindows.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZNDBGridUnit.h"
#include "platform/db/SqlText.h"
#include "records/employee/EditEmployeeFormUnit.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/employee/EmployeeRecordPanel.h"
#include "records/employee_layout/SelectEmployeeFieldFormUnit.h"
#include "records/employee_layout/SetEmployeeFieldFormUnit.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// A user with every right of the employee window, one department with one
// employee, and saved grid columns of the list for two users and of another window.
struct Fixture : WindowFixture {
    // The fixture signs in U01 as a system user and grants it rights to the employee program. The
    // rights row is built by joining the program and compose tables on their names, so it gets
    // whatever IDs the seeded tables hold. It then adds one department with one employee, and
    // saved grid columns: two EmployeeForm rows (U01 and U02) and one UserForm row. So gridRows
    // starts at 2 for EmployeeForm and at 1 for UserForm.
    Fixture() {
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().IsSystemUser = true;
        db->Execute(QStringLiteral(
            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
            "PRINT_RIGHT) SELECT 'U01', P.COMPOSE_ID, P.PROGRAM_ID, '是', '是', '是' FROM SYS_PROGRAM_TABLE "
            "P, "
            "SYS_COMPOSE_TABLE C WHERE P.COMPOSE_ID = C.COMPOSE_ID AND C.COMPOSE_NAME = '人事管理' "
            "AND P.PROGRAM_NAME = '员工资料录入编辑'"));
        db->Execute(
            QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                           "VALUES ('001', 'G001', 1, '销售部')"));
        db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                           "EMPLOYEE_NAME, EMPLOYEE_TYPE, EMPLOYEE_ORDER_ID) VALUES ('001', 'EA1', 'A1', "
                           "'张一', '在职员工', '00001')"));
        for (const char* row : {"'U01', 'EmployeeForm'", "'U02', 'EmployeeForm'", "'U02', 'UserForm'"})
            db->Execute(
                QStringLiteral("INSERT INTO SYS_EMPLOYEE_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, "
                               "FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) VALUES (%1, 'DBGrid1', "
                               "'EMPLOYEE_ID', 80, 1)")
                    .arg(QString::fromUtf8(row)));
        InstallEmployeeLayoutDesigner();
    }
    // Clears the static TEmployeeForm::LayoutDesigner, so a hook set during one test does not
    // carry into the next Fixture.
    ~Fixture() { TEmployeeForm::LayoutDesigner = nullptr; }
    // Counts saved grid rows by form name for all users together, so it shows whether the list's
    // columns were dropped for everyone.
    int gridRows(const char* form) {
        return Scalar(*db,
                      QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_DBGRID_TABLE WHERE FORM_NAME = '%1'")
                          .arg(QLatin1String(form)))
            .toInt();
    }
};

// The list has no parent and is shown and focused here, so the Button_Other visibility checks see
// its real on-screen state.
TFormPtr<TEmployeeForm> openList() {
    TFormPtr<TEmployeeForm> form = TQZBaseForm::Create<TEmployeeForm>(nullptr);
    showAndFocus(form.get());
    return form;
}

// Walks the header by visual position and maps each position to its logical column. It skips
// hidden sections and columns with no field, so the result is in on-screen order. That order is
// what lets the test check that one column sits right after another.
QStringList shownColumns(TEmployeeForm& form) {
    QStringList names;
    QHeaderView* header = form.DBGrid1->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            if (TField* f = form.DBGrid1->ColumnField(logical))
                names << f->FieldName();
    }
    return names;
}

QString findCaption(const TEmployeeForm& form, const QString& column) {
    for (const TFieldsData& d : form.FieldsData)
        if (d.FieldName == column)
            return d.DisplayLabel;
    return QStringLiteral("<none>");
}

// The designer as the administrator works it: presses a slot's button, then closes.
std::function<void(QDialog&)> inDesigner(int slot) {
    // Slot 0 closes the designer without pressing any slot button. With a non-zero slot, the slot
    // dialog opens inside this step, so its own step must be queued right after this one.
    return [slot](QDialog& dialog) {
        auto* d = qobject_cast<TSetEmployeeFieldForm*>(&dialog);
        QVERIFY(d);
        if (slot)
            d->SlotButton(slot)->click();
        d->Button_Close->click();
    };
}

} // namespace

class TestEmployeeLayoutDesign : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theProgramInstallsTheDesigner();
    void onlyAdministratorsSet_data();
    void onlyAdministratorsSet();
    void aChangedLayoutReachesListAndEditor();
    void whatTheDesignerReports_data();
    void whatTheDesignerReports();
};

// Clears the hook before RegisterModuleWindows, so the designer can only come from the program's
// own registration.
void TestEmployeeLayoutDesign::theProgramInstallsTheDesigner() {
    Fixture f;
    TEmployeeForm::LayoutDesigner = nullptr;
    RegisterModuleWindows();
    auto form = openList();
    QVERIFY(form->Button_Other->isVisible());
    f.ui.ModalSteps << inDesigner(0);
    form->Button_Other->click();
    QCOMPARE(f.ui.ModalWindows, QStringList{"TSetEmployeeFieldForm"});
}

// The button is shown only when the user is an administrator and a designer is installed; each row
// turns off one of the two.
void TestEmployeeLayoutDesign::onlyAdministratorsSet_data() {
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("designer");
    QTest::addColumn<bool>("shown");
    QTest::newRow("administrator") << true << true << true;
    QTest::newRow("other user") << false << true << false;
    QTest::newRow("no designer in the program") << true << false << false;
}

void TestEmployeeLayoutDesign::onlyAdministratorsSet() {
    QFETCH(bool, administrator);
    QFETCH(bool, designer);
    QFETCH(bool, shown);
    Fixture f;
    // Set after the fixture and before openList, so the list opens as this user.
    Shared().IsSystemUser = administrator;
    if (!designer)
        TEmployeeForm::LayoutDesigner = nullptr;
    auto form = openList();
    QCOMPARE(form->Button_Other->isVisible(), shown);
    QCOMPARE(form->Button_Other->text(), QStringLiteral("设 置"));
    // QAbstractButton::click fires even on a hidden button, so this also checks what a click does
    // when the button is not shown: a non-administrator gets one info text and no dialog, and an
    // administrator with no designer gets nothing.
    form->Button_Other->click();
    if (!administrator) {
        QCOMPARE(f.ui.Texts(), QStringList{"info: 只有系统管理员才能设置"});
        QCOMPARE(f.ui.ModalWindows, QStringList());
    } else {
        QCOMPARE(f.ui.ModalWindows, designer ? QStringList{"TSetEmployeeFieldForm"} : QStringList());
    }
}

// Two steps are queued: the designer presses slot 20, then the slot dialog binds text field 7 as
// "爱好" and presses OK.
void TestEmployeeLayoutDesign::aChangedLayoutReachesListAndEditor() {
    Fixture f;
    auto form = openList();
    QVERIFY(!shownColumns(*form).contains(QStringLiteral("EMPLOYEE_TEXT_FIELD7")));
    f.ui.ModalSteps << inDesigner(20) << [](QDialog& dialog) {
        auto* d = qobject_cast<TSelectEmployeeFieldForm*>(&dialog);
        QVERIFY(d);
        d->QZEdit1->setText(QStringLiteral("爱好"));
        d->QZComboBox1->setCurrentIndex(d->QZComboBox1->findText(QStringLiteral("7字符字段")));
        d->QZComboBox2->setCurrentIndex(1);
        d->Button_ok->click();
    };
    form->Button_Other->click();
    // No info texts means the slot dialog refused nothing.
    QCOMPARE(f.ui.Texts(), QStringList());
    QCOMPARE(f.ui.ModalWindows, (QStringList{"TSetEmployeeFieldForm", "TSelectEmployeeFieldForm"}));
    // The stored row carries the DT kind set through index 1 and "否" for sort, because the
    // checkbox was left as the empty slot opened it.
    QCOMPARE(LayoutRows(*f.db, QStringLiteral("FIELD_ORDER = 20")),
             QStringList{"EMPLOYEE_TEXT_FIELD7|爱好|String|50|20|DT|否|20"});

    // The list: its columns and find fields, and no saved columns of it for anyone.
    const QStringList columns = shownColumns(*form);
    // The new column must sit directly after EMPLOYEE_NUMBER_FIELD4 in on-screen order, not only
    // be present.
    QCOMPARE(columns.indexOf(QStringLiteral("EMPLOYEE_TEXT_FIELD7")),
             columns.indexOf(QStringLiteral("EMPLOYEE_NUMBER_FIELD4")) + 1);
    QCOMPARE(findCaption(*form, QStringLiteral("EMPLOYEE_TEXT_FIELD7")), QStringLiteral("爱好"));
    // Both users' saved EmployeeForm columns are gone, while the row of the other window is kept.
    QCOMPARE(f.gridRows("EmployeeForm"), 0);
    QCOMPARE(f.gridRows("UserForm"), 1);
    QVERIFY(form->DBGrid1->isVisible());

    // The editor, opened afterwards, has the pick list in slot 20.
    f.ui.ModalSteps << [](QDialog& dialog) {
        auto* e = qobject_cast<TEditEmployeeForm*>(&dialog);
        QVERIFY(e);
        QCOMPARE(e->RecordPanel->TextComboEdit(7)->pos(), QPoint(666, 90));
        QCOMPARE(e->RecordPanel->TextEdit(7)->y(), 1000);
        QCOMPARE(e->RecordPanel->Label(20)->text(), QStringLiteral("爱好"));
        e->close();
    };
    // A double-click opens the editor modally. The empty queue afterwards proves every queued step
    // ran.
    form->DBGrid1DblClick();
    QCOMPARE(f.ui.ModalWindows.last(), QStringLiteral("TEditEmployeeForm"));
    QCOMPARE(f.ui.ModalSteps.size(), 0);
}

// Closing the slot dialog with "关闭" still counts as a change: both saved EmployeeForm rows go,
// leaving 0. Without a slot dialog, the 2 rows stay.
void TestEmployeeLayoutDesign::whatTheDesignerReports_data() {
    QTest::addColumn<bool>("pressSlot"); // a slot dialog ran, closed with "关闭"
    QTest::addColumn<int>("savedColumnsLeft");
    QTest::newRow("a dialog closed with 关闭 still re-lays the list out") << true << 0;
    QTest::newRow("no dialog: nothing to re-lay") << false << 2;
}

void TestEmployeeLayoutDesign::whatTheDesignerReports() {
    QFETCH(bool, pressSlot);
    QFETCH(int, savedColumnsLeft);
    Fixture f;
    auto form = openList();
    // Pressing slot 6 opens the slot dialog, so a second step is queued to close it. The test then
    // expects ModalSteps to be empty.
    f.ui.ModalSteps << inDesigner(pressSlot ? 6 : 0);
    if (pressSlot)
        f.ui.ModalSteps <<
            [](QDialog& dialog) { qobject_cast<TSelectEmployeeFieldForm*>(&dialog)->Button_Close->click(); };
    form->Button_Other->click();
    QCOMPARE(f.ui.ModalSteps.size(), 0);
    QCOMPARE(f.gridRows("EmployeeForm"), savedColumnsLeft);
}

QTEST_MAIN(TestEmployeeLayoutDesign)
#include "tst_employeelayoutdesign.moc"

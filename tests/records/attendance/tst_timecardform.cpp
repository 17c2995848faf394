// The attendance list as its user works it: the layouts seeded all or
// nothing, the records of the serving employees of a department subtree
// narrowed by a find and sorted (a date-and-time column by its date), the
// record rules (ids, numbers by year, the checks, the status rule), the
// audit, a delete that takes the record's documents and their files, the
// record's documents, its employee in the viewer, and printing through the
// template choice window.

#include "DbTestUtil.h"
#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "ReportTestUtil.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZExcelUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/attendance/AttendanceModule.h"
#include "records/attendance/EditTimeCardFormUnit.h"
#include "records/attendance/TimeCardFileFormUnit.h"
#include "records/attendance/TimeCardFormUnit.h"
#include "records/employee/EmployeeLayoutRows.h"
#include "records/employee/RecordLayoutRows.h"
#include "records/employee/ShowEmployeeFormUnit.h"
#include "report/ReportRunTime.h"
#include "report/SelectPrintTableFormUnit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Drives the attendance list window as its user would. A Fixture seeds a user with rights, the
// department tree and five employees into the test database. Each test then opens TTimeCardForm
// through openForm or openOn and plays its dialogs through the fixture's scripted UI: queued
// ModalSteps run in turn against each modal dialog, while Answers, Choices, Statuses and OpenNames
// feed the prompts, and Texts keeps the messages shown. Helpers pick a tree node by its captions,
// read one column of the listed query, and script the find dialog either to one condition or to
// all data. The first show of the form leaves the find cancelled, so a test must press the find
// button before any record is listed. kServing and kDeparted are the two EMPLOYEE_TYPE values the
// fixture writes.
const QString kServing = QStringLiteral("在职员工");
// Only employees in the kServing state are listed. Giving this state to a single employee, A6
// under 001001, lets the department rows check that a departed employee's record is left out even
// inside the chosen subtree.
const QString kDeparted = QStringLiteral("离职员工");

// A user with every right of the attendance program, a department tree and
// employees of both states:
//   001 销售部 ── 001001 华东区
//            └── 001002 华北区
//   002 生产部
struct Fixture : WindowFixture {
    // Runs at the start of every test body, so no two tests share rows. The rights row covers add,
    // browse, print and verify for user U01. EDIT_RIGHT is not written here, so the document tests
    // set it through grantDocuments.
    Fixture() {
        // The user id must match the USE_ID of the rights row. The name is what the form writes
        // into CREATE_NAME on a new record and into VERIFY_NAME on an audit, as recordRules and
        // auditAndTheStatusRule check.
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().SetTimeCardTitle(QStringLiteral("员工考勤"));
        // Kept in yyyy-MM-dd form. New records take this text as their TIME_CARD_DATE, so
        // recordRules compares the appended row against it.
        Shared().TodayText = QDate::currentDate().toString(Qt::ISODate);
        // The print chooser test expects this same folder as the chooser's template folder. The
        // print fields test also loads the template file from it.
        Shared().SetDatabaseFolder(env.DatabaseFolder());
        db->Execute(
            QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                           "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES ('U01', 1, 3, '是', '是', "
                           "'是', '是')"));
        // Writes the tree drawn above. The two top-level departments share the parent G001, and
        // ORDER_ID orders siblings. chooseNode finds nodes by caption only, so the order does not
        // matter to it. ORDER_ID is written unquoted as a number, and every other value goes
        // through QuotedStr.
        for (const auto& [id, parent, order, name] :
             {std::tuple{"001", "G001", 1, "销售部"}, std::tuple{"001001", "001", 1, "华东区"},
              std::tuple{"001002", "001", 2, "华北区"}, std::tuple{"002", "G001", 2, "生产部"}})
            db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, "
                                       "COMPANY_NAME) VALUES (%1, %2, %3, %4)")
                            .arg(QuotedStr(QString::fromUtf8(id)), QuotedStr(QString::fromUtf8(parent)))
                            .arg(order)
                            .arg(QuotedStr(QString::fromUtf8(name))));
        // Four serving employees sit one per department, with A1 directly under 001, and A6 is
        // departed under 001001. This spread lets each data row tell the whole company, a subtree,
        // a sibling department and the employee state apart.
        employee("A1", "张一", "001", kServing);
        employee("A2", "张二", "001001", kServing);
        employee("A4", "王四", "001002", kServing);
        employee("A5", "赵五", "002", kServing);
        employee("A6", "张六", "001001", kDeparted);
    }
    // EMPLOYEE_RECORD_ID is built as "E" plus the id, so A2 becomes EA2. record() rebuilds it the
    // same way to point a record at its employee, and the viewer test expects that key.
    void employee(const QString& id, const QString& name, const QString& dept, const QString& state) {
        db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                           "EMPLOYEE_NAME, EMPLOYEE_TYPE) VALUES (%1, %2, %3, %4, %5)")
                .arg(QuotedStr(dept), QuotedStr(QStringLiteral("E") + id), QuotedStr(id), QuotedStr(name),
                     QuotedStr(state)));
    }
    // A record of employee `emp` (an id of the fixture).
    void record(const QString& id, const QString& number, const QString& emp,
                const QString& start = QString(), const QString& status = QStringLiteral("未审核")) {
        // Every record gets the same date, time and start time. START_DATE is SQL NULL when start
        // is empty, which is why the calculated START_DATE_TIME reads " 09:00" with its leading
        // blank in listsByDepartmentAndFind. The status defaults to the unverified text, the same
        // one a new record receives on Append.
        db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TIME_CARD_TABLE (TIME_CARD_RECORD_ID, "
                           "EMPLOYEE_RECORD_ID, TIME_CARD_ID, TIME_CARD_DATE, TIME_CARD_TIME, START_DATE, "
                           "START_TIME, STATUS) VALUES (%1, %2, %3, '2024-03-05', '08:15', %4, '09:00', %5)")
                .arg(QuotedStr(id), QuotedStr(QStringLiteral("E") + emp), QuotedStr(number),
                     start.isEmpty() ? QStringLiteral("NULL") : QuotedStr(start), QuotedStr(status)));
    }
    // The default attendance layout, with the given columns sortable.
    void layout(const QStringList& sortable = {}) {
        // Writes the default rows itself, so the form finds a layout that already has rows and
        // adds none of its own. This is the only path that marks columns sortable:
        // FIELD_ORDER_TYPE is the yes text for names in sortable and empty for the rest. Widths
        // and FIELD_ORDER are written unquoted as numbers.
        for (const TEmployeeLayoutRow& r : DefaultAttendanceLayoutRows(false)) {
            const QString name = QString::fromUtf8(r.FieldName);
            db->Execute(
                QStringLiteral("INSERT INTO SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE (FIELD_NAME, "
                               "FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH, "
                               "FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (%1, %2, %3, %4, %5, "
                               "%6, %7, %8)")
                    .arg(QuotedStr(name), QuotedStr(QString::fromUtf8(r.FieldDisplayName)),
                         QuotedStr(QString::fromUtf8(r.FieldType)), QString::fromUtf8(r.FieldWidth),
                         QString::fromUtf8(r.FieldDisplayWidth),
                         QuotedStr(QString::fromUtf8(r.FieldFindType)),
                         QuotedStr(sortable.contains(name) ? QStringLiteral("是") : QString()),
                         QString::fromUtf8(r.FieldOrder)));
        }
    }
    // Reads the single value a query returns as an int. Every COUNT(*) check goes through it.
    int count(const QString& sql) { return Scalar(*db, sql).toInt(); }
};

// Creates the window with no parent, shows it and gives it focus. The tests then see the first
// find cancelled, leaving the list active but empty.
TFormPtr<TTimeCardForm> openForm() {
    TFormPtr<TTimeCardForm> form = TQZBaseForm::Create<TTimeCardForm>(nullptr);
    showAndFocus(form.get());
    return form;
}

// Searches only the direct children, by their column-0 text. The first of equal captions wins, and
// a null node or no match gives nullptr.
QTreeWidgetItem* childNamed(QTreeWidgetItem* node, const QString& text) {
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// Walks down from the root node, one caption per path entry, expanding each level before looking
// among its children. An empty path leaves the root current, which lists the whole company. A
// caption that is not found fails the test inside this helper, and the caller then goes on with
// the tree left as it was.
void chooseNode(TTimeCardForm& form, const QStringList& path) {
    QTreeWidgetItem* node = form.QZTreeView->RootNode();
    for (const QString& name : path) {
        node->setExpanded(true);
        node = childNamed(node, name);
        QVERIFY2(node, qPrintable(name));
    }
    // The current item is the department the next find works under, as the department rows of
    // listsByDepartmentAndFind show.
    form.QZTreeView->setCurrentItem(node);
}

// The listed records' values of a column, in list order.
QStringList listed(TTimeCardForm& form, const QString& column = QStringLiteral("TIME_CARD_ID")) {
    QStringList values;
    // Gives one string per record, in the query's order. sortsADateTimeColumnByItsDate compares
    // that order directly, while listsByDepartmentAndFind sorts the values first.
    TDataSet* q = form.Query;
    for (int r = 0; r < q->RecordCount(); ++r)
        values << q->ReadRow(r, [&] { return q->FieldByName(column)->AsString(); });
    return values;
}

// Queues a step for the next modal dialog and captures by value, because the step runs later,
// after the caller's strings are gone. The step picks the field by caption and the relation by
// text. It then types into whichever editor that field shows: the date editor for date fields, the
// text editor otherwise. Last, it presses DownButton and then SureButton, in that order.
void scriptFind(ScriptedUi& ui, const QString& caption, const QString& relation, const QString& value) {
    ui.ModalSteps << [=](QDialog& d) {
        auto* form = qobject_cast<TQZFindForm*>(&d);
        QVERIFY(form);
        const int field = form->ComboBox1->findText(caption);
        QVERIFY2(field >= 0, qPrintable(caption));
        form->ComboBox1->setCurrentIndex(field);
        // findText gives -1 for a relation that is not offered, which clears the choice instead of
        // failing here.
        form->ComboBox2->setCurrentIndex(form->ComboBox2->findText(relation));
        // Which editor is hidden follows from the field chosen above, so this test has to come
        // after setCurrentIndex.
        if (form->DateEdit->isHidden())
            form->TextEdit->setText(value);
        else
            form->DateEdit->setText(value);
        form->DownButton->click();
        form->SureButton->click();
    };
}

// Presses the all-data button, which lists every record under the chosen node with no condition.
// The cast assumes the next modal dialog is the find dialog.
void scriptAllData(ScriptedUi& ui) {
    ui.ModalSteps << [](QDialog& d) { qobject_cast<TQZFindForm*>(&d)->AllDataButton->click(); };
}

} // namespace

// Each slot builds its own Fixture. Each _data slot supplies the rows for the slot of the same
// name, and that slot runs once per row.
class TestTimeCardForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void seedsBothLayoutsOnce();
    void leavesALayoutWithRowsAlone();
    void aFailingSeedRowLeavesTheTableEmptyAndOpensNoWindow();
    void listsByDepartmentAndFind_data();
    void listsByDepartmentAndFind();
    void sortsADateTimeColumnByItsDate();
    void columnsDescriptorsAndCaptions();
    void recordRules_data();
    void recordRules();
    void numbersByYearUnderTheOption();
    void auditAndTheStatusRule();
    void deleteTakesTheRecordsDocumentsAndOnlyThem();
    void printFieldsResolveTheShippedTemplate();
    void printHandsTheListToTheChooser();
    void relatedWindowsRefuseAnEmptyList_data();
    void relatedWindowsRefuseAnEmptyList();
    void viewerShowsTheRowsEmployee();
    void storesReplacesAndDeletesDocuments();
    void documentRights_data();
    void documentRights();
    void staysOpenUnderTheWindowsItRuns_data();
    void staysOpenUnderTheWindowsItRuns();
};

// Starting from empty layout tables, one opening seeds both layouts. The inner scope closes the
// form before the counts are read, and a second opening must leave both counts unchanged.
void TestTimeCardForm::seedsBothLayoutsOnce() {
    Fixture f;
    {
        auto form = openForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("员工考勤资料管理窗口"));
    }
    // The seed writes nine rows, with TIME_CARD_TEXT_FIELD2 at order 5 and no sortable column.
    // That is why the sort test writes its own layout through layout().
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE")), 9);
    QCOMPARE(Scalar(*f.db, QStringLiteral("SELECT FIELD_NAME FROM SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE WHERE "
                                          "FIELD_ORDER = 5")),
             QStringLiteral("TIME_CARD_TEXT_FIELD2"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE WHERE "
                                    "FIELD_ORDER_TYPE = '是'")),
             0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE")),
             kDefaultEmployeeLayoutRowCount);
    // A second opening writes nothing more.
    { auto form = openForm(); }
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE")), 9);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE")),
             kDefaultEmployeeLayoutRowCount);
}

// A table holding even one row counts as set up. The form adds nothing to either layout and takes
// the id captions from the rows that are present.
void TestTimeCardForm::leavesALayoutWithRowsAlone() {
    Fixture f;
    f.db->Execute(
        QStringLiteral("INSERT INTO SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, "
                       "FIELD_TYPE, FIELD_FIND_TYPE, FIELD_ORDER) VALUES ('TIME_CARD_ID', '单号', "
                       "'String', 'T', 1)"));
    f.db->Execute(QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, "
                                 "FIELD_TYPE, FIELD_FIND_TYPE, FIELD_ORDER) VALUES ('EMPLOYEE_ID', '工号', "
                                 "'String', 'T', 1)"));
    auto form = openForm();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE")), 1);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE")), 1);
    QCOMPARE(Shared().TimeCardIdCaption, QStringLiteral("单号"));
    QCOMPARE(Shared().EmployeeIdCaption, QStringLiteral("工号"));
}

// The seed runs as one unit. When the database refuses a row, the form's creation throws and the
// rows written before it are gone too. Create is called directly rather than through openForm, so
// the throw is caught before anything is shown.
void TestTimeCardForm::aFailingSeedRowLeavesTheTableEmptyAndOpensNoWindow() {
    Fixture f;
    // The fifth default row (slot 9) is refused by the database.
    f.db->Execute(
        QStringLiteral("CREATE TRIGGER REFUSE_FIFTH BEFORE INSERT ON SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE "
                       "WHEN NEW.FIELD_ORDER = 9 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    bool failed = false;
    try {
        TFormPtr<TTimeCardForm> form = TQZBaseForm::Create<TTimeCardForm>(nullptr);
    } catch (const std::exception&) {
        failed = true;
    }
    QVERIFY(failed);
    // Zero rather than four, because the rows before the refused one were undone with it.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE")), 0);
    // Without the fault the next opening seeds the whole layout.
    f.db->Execute(QStringLiteral("DROP TRIGGER REFUSE_FIFTH"));
    { auto form = openForm(); }
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE")), 9);
}

void TestTimeCardForm::listsByDepartmentAndFind_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("find"); // "" none, "*" all data, else a name the employee's name contains
    QTest::addColumn<QStringList>("records");
    // Each record number is N plus the digit of its employee, so N6 belongs to the departed A6 and
    // never appears. The expected lists are kept sorted, because the test sorts what it reads.
    QTest::newRow("company: every serving employee")
        << QStringList() << "*" << QStringList{"N1", "N2", "N4", "N5"};
    QTest::newRow("level 1 with its subtree")
        << QStringList{"销售部"} << "*" << QStringList{"N1", "N2", "N4"};
    QTest::newRow("level 2: sibling and departed out")
        << QStringList{"销售部", "华东区"} << "*" << QStringList{"N2"};
    // The name condition matches A1, A2 and A6. A6 is departed, which leaves N1 and N2.
    QTest::newRow("find on the company") << QStringList() << "张" << QStringList{"N1", "N2"};
    // No employee in this department matches, so the list comes back empty. The find does not
    // widen to the company.
    QTest::newRow("find inside a department") << QStringList{"生产部"} << "张" << QStringList();
}

void TestTimeCardForm::listsByDepartmentAndFind() {
    QFETCH(QStringList, path);
    QFETCH(QString, find);
    QFETCH(QStringList, records);
    Fixture f;
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    f.record(QStringLiteral("S2"), QStringLiteral("N2"), QStringLiteral("A2"));
    f.record(QStringLiteral("S4"), QStringLiteral("N4"), QStringLiteral("A4"));
    f.record(QStringLiteral("S5"), QStringLiteral("N5"), QStringLiteral("A5"));
    f.record(QStringLiteral("S6"), QStringLiteral("N6"), QStringLiteral("A6"));
    auto form = openForm();
    // The find was cancelled at the first show: the list is empty and asked for no order.
    QCOMPARE(form->Query->RecordCount(), 0);
    // The query is open even with no rows, so the RecordCount reads that follow are valid.
    QVERIFY(form->Query->Active());
    chooseNode(*form, path);
    // "*" presses all data. Any other value becomes a "similar" condition on the employee name
    // caption.
    if (find == QLatin1String("*"))
        scriptAllData(f.ui);
    else
        scriptFind(f.ui, QStringLiteral("员工姓名"), QStringLiteral("相似"), find);
    // Runs the queued dialog step, then lists again under the node chosen above.
    form->button_findClick();
    QStringList got = listed(*form);
    got.sort();
    QCOMPARE(got, records);
    // The calculated date-and-time columns: date, one blank, time; no date leaves the blank.
    if (!got.isEmpty()) {
        // Checked only when something is listed, because first() needs a row. Every fixture record
        // has the same date, time and start time, so the first listed row stands for all of them.
        QCOMPARE(listed(*form, QStringLiteral("TIME_CARD_DATE_TIME")).first(),
                 QStringLiteral("2024-03-05 08:15"));
        QCOMPARE(listed(*form, QStringLiteral("START_DATE_TIME")).first(), QStringLiteral(" 09:00"));
    }
}

// Three records with start dates out of order show that the start column sorts by its stored date.
// The sort clause names A.START_DATE, not the calculated text.
void TestTimeCardForm::sortsADateTimeColumnByItsDate() {
    Fixture f;
    f.layout({QStringLiteral("TIME_CARD_ID"), QStringLiteral("START_DATE_TIME")});
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"), QStringLiteral("2024-05-01"));
    f.record(QStringLiteral("S2"), QStringLiteral("N2"), QStringLiteral("A2"), QStringLiteral("2023-01-01"));
    f.record(QStringLiteral("S3"), QStringLiteral("N3"), QStringLiteral("A4"), QStringLiteral("2024-02-01"));
    auto form = openForm();
    // Only the two columns marked in layout() become sort choices, in layout order, each captioned
    // by its display name.
    QCOMPARE(form->SortCaptions, (QStringList{"记录编号", "请假时间"}));
    scriptAllData(f.ui);
    // Choices are counted from 1. Choice 2 is the second caption, the start column, in the sort
    // prompt that follows the find. Ascending start dates then give N2, N3, N1.
    f.ui.Choices << 2; // "按请假时间排序"
    form->button_findClick();
    QCOMPARE(f.ui.ChoiceRequests.last().Caption, QStringLiteral("排序方式选择"));
    QCOMPARE(form->SortClause, QStringLiteral(" ORDER BY A.START_DATE"));
    QCOMPARE(listed(*form), (QStringList{"N2", "N3", "N1"}));
    // Finding by the date-and-time column finds by its date.
    scriptFind(f.ui, QStringLiteral("请假时间"), QStringLiteral("大于等于"), QStringLiteral("2024-01-01"));
    // Choice 1 sorts by record number, so the two records found come back as N1, N3. The find
    // dropped N2, whose start date falls before the bound.
    f.ui.Choices << 1;
    form->button_findClick();
    QCOMPARE(listed(*form), (QStringList{"N1", "N3"}));
}

// The descriptor list holds 48 entries, named and unnamed. Only the 22 named ones are compared, in
// their order.
void TestTimeCardForm::columnsDescriptorsAndCaptions() {
    Fixture f;
    auto form = openForm();
    QStringList fields;
    for (const TFieldsData& d : form->FieldsData)
        if (!d.FieldName.isEmpty())
            fields << d.FieldName;
    QCOMPARE(fields, (QStringList{"STATUS",
                                  "TIME_CARD_ID",
                                  "EMPLOYEE_ID",
                                  "EMPLOYEE_NAME",
                                  "COMPANY_DEPT_NAME",
                                  "TIME_CARD_TEXT_FIELD1",
                                  "TIME_CARD_DATE_TIME",
                                  "TIME_CARD_DATE",
                                  "TIME_CARD_TEXT_FIELD2",
                                  "TIME_CARD_TEXT_FIELD12",
                                  "START_DATE_TIME",
                                  "START_DATE",
                                  "FINISH_DATE_TIME",
                                  "FINISH_DATE",
                                  "TIME_CARD_TEXT_FIELD3",
                                  "TIME_CARD_TEXT_NOTE",
                                  "VERIFY_NAME",
                                  "VERIFY_DATE",
                                  "CREATE_NAME",
                                  "CREATE_DATE",
                                  "EDIT_NAME",
                                  "EDIT_DATE"}));
    QCOMPARE(int(form->FieldsData.size()), 48);
    QCOMPARE(int(form->PrintFields.size()), 48);
    // The named fields come first in FieldsData. Index 0 is therefore STATUS and index 1 is
    // TIME_CARD_ID, so the footer puts the total label under the status and a count under the
    // record number.
    QCOMPARE(form->FieldsData[0].Footer, QStringLiteral("合计"));
    QCOMPARE(form->FieldsData[1].Footer, QStringLiteral("@Count"));
    QCOMPARE(form->FieldsData[2].DisplayLabel, QStringLiteral("员工编号"));
    // The calculated date-and-time column at index 6 has no find kind. Its hidden date column at
    // index 7 carries "D", so a find on the combined caption works through the date.
    QCOMPARE(form->FieldsData[6].FindKind, QString());
    QCOMPARE(form->FieldsData[7].FindKind, QStringLiteral("D"));
    QVERIFY(!form->FieldsData[7].Visible);
    QCOMPARE(form->PrintFields[2].Caption, QStringLiteral("员工编号"));
    QCOMPARE(form->PrintFields[4].Caption, QStringLiteral("部门名称"));
    QCOMPARE(Shared().TimeCardIdCaption, QStringLiteral("记录编号"));
    QCOMPARE(Shared().TimeCardTextFieldCaption[2], QStringLiteral("迟到原因"));
    QCOMPARE(Shared().EmployeeNameCaption, QStringLiteral("员工姓名"));
}

// The number N1 is already taken by the fixture's record S1. The third row pairs A2's id with A1's
// name, a pair no employee has.
void TestTimeCardForm::recordRules_data() {
    QTest::addColumn<QString>("number");   // the record number typed
    QTest::addColumn<QString>("employee"); // "id|name"
    QTest::addColumn<QString>("message");  // empty: saved
    QTest::newRow("saved") << "K9"
                           << "A2|张二"
                           << "";
    QTest::newRow("duplicate number") << "N1"
                                      << "A2|张二"
                                      << "员工考勤编号重复";
    QTest::newRow("unknown employee") << "K9"
                                      << "A2|张一"
                                      << "没有该员工编号和员工名称的员工资料,错误的员工编号或员工名称";
}

// Append fills defaults before anything is typed: an id of S followed by twelve digits, the
// unverified status, the current user as creator and today's text as the date.
void TestTimeCardForm::recordRules() {
    QFETCH(QString, number);
    QFETCH(QString, employee);
    QFETCH(QString, message);
    Fixture f;
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    auto form = openForm();
    TQZQuery& q = *form->Query;
    q.Append();
    const QString id = q.FieldByName(QStringLiteral("TIME_CARD_RECORD_ID"))->AsString();
    QVERIFY2(QRegularExpression(QStringLiteral("^S\\d{12}$")).match(id).hasMatch(), qPrintable(id));
    QCOMPARE(q.FieldByName(QStringLiteral("STATUS"))->AsString(), QStringLiteral("未审核"));
    QCOMPARE(q.FieldByName(QStringLiteral("CREATE_NAME"))->AsString(), QStringLiteral("张三"));
    QCOMPARE(q.FieldByName(QStringLiteral("TIME_CARD_DATE"))->AsString(), Shared().TodayText);
    // The employee is given by both id and name. On a successful Post the record is bound to the
    // matching EMPLOYEE_RECORD_ID.
    q.FieldByName(QStringLiteral("TIME_CARD_ID"))->SetAsString(number);
    q.FieldByName(QStringLiteral("EMPLOYEE_ID"))->SetAsString(employee.section(QLatin1Char('|'), 0, 0));
    q.FieldByName(QStringLiteral("EMPLOYEE_NAME"))->SetAsString(employee.section(QLatin1Char('|'), 1, 1));
    bool refused = false;
    try {
        // A refused Post throws EAbort after showing its message. The row stays in insert state,
        // so the user can correct it.
        q.Post();
    } catch (const EAbort&) {
        refused = true;
    }
    QCOMPARE(refused, !message.isEmpty());
    if (refused) {
        QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: ") + message);
        QCOMPARE(q.State(), dsInsert);
        // Cancel drops the pending row, so only the fixture's S1 is left in the table.
        q.Cancel();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TIME_CARD_TABLE")), 1);
    } else {
        // The employee check bound the record to its employee.
        QCOMPARE(
            Scalar(*f.db, QStringLiteral("SELECT EMPLOYEE_RECORD_ID FROM QZ_EMPLOYEE_TIME_CARD_TABLE WHERE "
                                         "TIME_CARD_ID = 'K9'")),
            QStringLiteral("EA2"));
    }
}

// With the numbering option on, each Append proposes the current year followed by a six-digit
// serial. The first record gives year000001, and after its Post the next gives year000002.
void TestTimeCardForm::numbersByYearUnderTheOption() {
    Fixture f;
    // Saved before the form opens, which then reports AutoNumber as set.
    SaveYesNoOption(kOptionTimeCardNumber, QStringLiteral("是"));
    auto form = openForm();
    QVERIFY(form->AutoNumber);
    const QString year = QString::number(QDate::currentDate().year());
    for (const char* serial : {"000001", "000002"}) {
        TQZQuery& q = *form->Query;
        q.Append();
        QCOMPARE(q.FieldByName(QStringLiteral("TIME_CARD_ID"))->AsString(), year + QLatin1String(serial));
        q.FieldByName(QStringLiteral("EMPLOYEE_ID"))->SetAsString(QStringLiteral("A1"));
        q.FieldByName(QStringLiteral("EMPLOYEE_NAME"))->SetAsString(QStringLiteral("张一"));
        q.Post();
    }
    // The per-employee list's ids carry no prefix.
    const TInsertDataArray bare =
        RecordInsertRules(AttendanceModule(), QString(), false, QString(), QString());
    // Rules built with no prefix still give a twelve-digit id width, spread over four rules in
    // all.
    QCOMPARE(bare.front().Prefix, QString());
    QCOMPARE(bare.front().Width, 12);
    QCOMPARE(int(bare.size()), 4);
}

// The verify button offers a status. Choosing the current one again writes nothing. Choosing the
// verified one writes it together with the current user as verifier, and after that Edit is
// refused with a message.
void TestTimeCardForm::auditAndTheStatusRule() {
    Fixture f;
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    auto form = openForm();
    scriptAllData(f.ui);
    form->button_findClick();
    QVERIFY(form->button_check->isVisible());
    QVERIFY(form->button_check->isEnabled());
    // The same status again writes nothing.
    f.ui.Statuses << QStringLiteral("未审核");
    form->button_check->click();
    // One press gives one status prompt. The unchanged status left VERIFY_NAME empty on every row.
    QCOMPARE(f.ui.StatusRequests.size(), 1);
    QCOMPARE(
        f.count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TIME_CARD_TABLE WHERE VERIFY_NAME IS NOT "
                               "NULL")),
        0);
    f.ui.Statuses << QStringLiteral("已审核");
    form->button_check->click();
    QCOMPARE(
        Scalar(*f.db, QStringLiteral("SELECT STATUS || '/' || VERIFY_NAME FROM QZ_EMPLOYEE_TIME_CARD_TABLE")),
        QStringLiteral("已审核/张三"));
    // A verified record is neither edited nor deleted.
    bool refused = false;
    try {
        form->Query->Edit();
    } catch (const EAbort&) {
        refused = true;
    }
    QVERIFY(refused);
    QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: 状态为： “ 已审核 ”  的记录不能编辑"));
}

// Each document row has a file under DataRootFolder/DataFile, named by its FILE_RECORD_ID.
// Deleting S1 must remove S1's two rows and both their files, and leave S2's document and the
// orphan's in place.
void TestTimeCardForm::deleteTakesTheRecordsDocumentsAndOnlyThem() {
    Fixture f;
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    f.record(QStringLiteral("S2"), QStringLiteral("N2"), QStringLiteral("A2"));
    const QDir files(QDir(Shared().DataRootFolder).filePath(QStringLiteral("DataFile")));
    QVERIFY(QDir().mkpath(files.path()));
    // Two documents of S1, one of S2, and an orphan row whose record is gone.
    for (const auto& [record, doc] :
         {std::pair{"S1", "D1"}, std::pair{"S1", "D2"}, std::pair{"S2", "D3"}, std::pair{"S9", "D4"}}) {
        f.db->Execute(
            QStringLiteral("INSERT INTO QZ_TIME_CARD_MASTER_FILE_TABLE (TIME_CARD_RECORD_ID, "
                           "FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) VALUES (%1, %2, 'a.doc', 1)")
                .arg(QuotedStr(QLatin1String(record)), QuotedStr(QLatin1String(doc))));
        QFile file(files.filePath(QLatin1String(doc)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto form = openForm();
    scriptAllData(f.ui);
    form->button_findClick();
    // The delete button acts on the current record, so the list is moved onto S1 first.
    QVERIFY(form->Query->Locate(QStringLiteral("TIME_CARD_RECORD_ID"), QStringLiteral("S1")));
    // "No" keeps everything.
    f.ui.Answers << false;
    form->button_delete->click();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM QZ_TIME_CARD_MASTER_FILE_TABLE")), 4);
    QVERIFY(files.exists(QStringLiteral("D1")));
    // Answering yes deletes S1 itself, which leaves one record.
    f.ui.Answers << true;
    form->button_delete->click();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM QZ_EMPLOYEE_TIME_CARD_TABLE")), 1);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM QZ_TIME_CARD_MASTER_FILE_TABLE WHERE "
                                    "TIME_CARD_RECORD_ID = 'S1'")),
             0);
    QVERIFY(!files.exists(QStringLiteral("D1")));
    QVERIFY(!files.exists(QStringLiteral("D2")));
    QVERIFY(files.exists(QStringLiteral("D3")));
    QVERIFY(files.exists(QStringLiteral("D4")));
    // Two rows remain: D3 of S2 and the orphan D4, whose record S9 never existed. The delete goes
    // by the current record's id and does not sweep away rows that have no record.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM QZ_TIME_CARD_MASTER_FILE_TABLE")), 2);
}

// Runs the shipped template against the list's query with the form's print fields, and builds the
// page texts. A text that still starts with {, [, < or ` would mean a placeholder was left as
// written. No runtime message may appear either.
void TestTimeCardForm::printFieldsResolveTheShippedTemplate() {
    Fixture f;
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    auto form = openForm();
    scriptAllData(f.ui);
    form->button_findClick();
    TReportRunTime rt;
    QStringList messages;
    rt.OnMessage = [&](const QString& text) { messages.append(text); };
    rt.PrintFields = form->PrintFields;
    // The template is loaded from the database folder, under the same print id that
    // printHandsTheListToTheChooser registers.
    rt.SetReportFile(QDir(f.env.DatabaseFolder()).filePath(QStringLiteral("200700000011")));
    rt.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("青竹公司"));
    rt.DefaultDataSet = form->Query;
    // Makes the fixture's only record current. Its name, its department and its combined date and
    // time must all appear in the built pages.
    form->Query->First();
    const QStringList shown = BuiltPageTexts(rt);
    QVERIFY(!shown.isEmpty());
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    for (const QString& text :
         {QStringLiteral("张一"), QStringLiteral("销售部"), QStringLiteral("2024-03-05 08:15")})
        QVERIFY2(shown.contains(text),
                 qPrintable(text + QStringLiteral(" not in ") + shown.join(QLatin1Char('|'))));
    for (const QString& text : shown)
        QVERIFY2(!text.startsWith(QLatin1Char('{')) && !text.startsWith(QLatin1Char('[')) &&
                     !text.startsWith(QLatin1Char('<')) && !text.startsWith(QLatin1Char('`')),
                 qPrintable(text));
}

namespace {

// The list of every record, standing on `record`.
TFormPtr<TTimeCardForm> openOn(Fixture& f, const QString& record) {
    // Lists every record and moves onto the named one. A record that is not listed only produces a
    // warning, so the caller's own checks are what then fail on the wrong row.
    auto form = openForm();
    scriptAllData(f.ui);
    form->button_findClick();
    if (!form->Query->Locate(QStringLiteral("TIME_CARD_RECORD_ID"), record))
        qWarning("record %s not listed", qPrintable(record));
    return form;
}

// Updates every rights row at once. ADD_RIGHT and EDIT_RIGHT take the yes or no text, and
// documentRights shows which pair opens the documents and which pair allows changes.
void grantDocuments(Fixture& f, const QString& add, const QString& edit) {
    f.db->Execute(QStringLiteral("UPDATE SYS_RIGHT_TABLE SET ADD_RIGHT = %1, EDIT_RIGHT = %2")
                      .arg(QuotedStr(add), QuotedStr(edit)));
}

} // namespace

// Registers a template under the print index the form passes, opens the chooser from the list
// while it stands on S2, and checks what the chooser is handed. Afterwards the list's cursor must
// still be on S2.
void TestTimeCardForm::printHandsTheListToTheChooser() {
    Fixture f;
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    f.record(QStringLiteral("S2"), QStringLiteral("N2"), QStringLiteral("A2"));
    f.db->Execute(
        QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, "
                       "PRINT_TYPE) VALUES ('200700000011', 'TimeCardForm', '员工考勤资料报表', 'M')"));
    auto form = openOn(f, QStringLiteral("S2"));
    QVERIFY(form->button_print->isVisible());
    QVERIFY(form->button_print->isEnabled());
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        ran = true;
        auto* chooser = qobject_cast<TSelectPrintTableForm*>(&d);
        QVERIFY(chooser);
        QCOMPARE(chooser->PrintIndex, QStringLiteral("TimeCardForm"));
        QCOMPARE(chooser->TemplateKind, 1);
        QCOMPARE(chooser->KindChoiceText1, QStringLiteral("设置员工考勤报表(报表模版)"));
        QCOMPARE(chooser->KindChoiceText2, QString());
        QCOMPARE(chooser->MasterDataSetName, QString());
        QCOMPARE(chooser->TemplateFolder, Shared().DatabaseFolder);
        QCOMPARE(chooser->TemplateTable, QString());
        QCOMPARE(chooser->PrintDataSet, static_cast<TDataSet*>(form->Query));
        // Only the one template registered for this index is listed.
        QCOMPARE(chooser->ListedIds(), QStringList{"200700000011"});
        QStringList handed, own;
        for (const TPrintFields& p : chooser->MasterPrintFields)
            handed << p.FieldName + QLatin1Char('=') + p.Caption;
        for (const TPrintFields& p : form->PrintFields)
            own << p.FieldName + QLatin1Char('=') + p.Caption;
        QCOMPARE(handed, own);
        // The export: the list with a row number, one column per print field.
        QCOMPARE(chooser->QZExcel->DataSet, static_cast<TDataSet*>(form->Query));
        QCOMPARE(chooser->QZExcel->ReportName, QStringLiteral("员工考勤报表"));
        QVERIFY(chooser->ExcelRowNumbers);
        QVERIFY(chooser->Button_Excel->isVisible());
        QStringList columns;
        for (const TExcelFieldName& e : chooser->ExcelFields)
            columns << e.FieldName + QLatin1Char('=') + e.Caption;
        // An unnamed print field joins to "=" because both its name and caption are empty. The
        // export has no column for those, so they are removed before comparing, and the rest must
        // match one for one.
        own.removeAll(QStringLiteral("="));
        QCOMPARE(columns, own);
        QCOMPARE(columns.first(), QStringLiteral("STATUS=状态"));
        // The list is held still while the chooser is open.
        QVERIFY(form->Query->ControlsDisabled());
    };
    form->button_print->click();
    QVERIFY(ran);
    // The list's controls come back on once the chooser closes, and the cursor has not moved.
    QVERIFY(!form->Query->ControlsDisabled());
    QCOMPARE(form->Query->FieldByName(QStringLiteral("TIME_CARD_RECORD_ID"))->AsString(),
             QStringLiteral("S2"));
    // Without the print right the chooser never opens.
    f.ui.ModalWindows.clear();
    // With PrintRight cleared, the click is refused before any dialog. GuardedCall runs it so the
    // refusal does not end the test.
    form->Rights.PrintRight = false;
    GuardedCall([&] { form->button_printClick(); });
    QVERIFY(f.ui.ModalWindows.isEmpty());
}

void TestTimeCardForm::relatedWindowsRefuseAnEmptyList_data() {
    QTest::addColumn<bool>("documents");
    QTest::addColumn<QString>("message");
    QTest::newRow("employee") << false << "info: 没有员工考勤记录";
    QTest::newRow("documents") << true << "info: 没有员工考勤记录,不能有员工考勤电子文档";
}

void TestTimeCardForm::relatedWindowsRefuseAnEmptyList() {
    QFETCH(bool, documents);
    QFETCH(QString, message);
    Fixture f;
    grantDocuments(f, QStringLiteral("是"), QStringLiteral("是"));
    auto form = openForm(); // the find was cancelled: the list is empty
    f.ui.ModalWindows.clear();
    // SpeedButton4 opens the record's documents and SpeedButton1 opens the employee viewer.
    QToolButton* button = documents ? form->SpeedButton4 : form->SpeedButton1;
    QVERIFY(button->isVisible());
    button->click();
    // Exactly one message is shown, no window opens, and the button stays usable.
    QCOMPARE(f.ui.Texts(), QStringList{message});
    QVERIFY(f.ui.ModalWindows.isEmpty());
    QVERIFY(button->isEnabled());
}

void TestTimeCardForm::viewerShowsTheRowsEmployee() {
    Fixture f;
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    f.record(QStringLiteral("S2"), QStringLiteral("N2"), QStringLiteral("A2"));
    // S2 belongs to A2, so the viewer must receive EA2. It is handed the list's own layout query
    // and department query.
    auto form = openOn(f, QStringLiteral("S2"));
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        ran = true;
        auto* viewer = qobject_cast<TShowEmployeeForm*>(&d);
        QVERIFY(viewer);
        QCOMPARE(viewer->EmployeeRecordId, QStringLiteral("EA2"));
        QCOMPARE(viewer->FieldLayoutQuery, static_cast<TDataSet*>(form->QyEmployeeFieldName));
        QCOMPARE(viewer->DeptLookupQuery, static_cast<TDataSet*>(form->QyDept));
        QCOMPARE(viewer->QyMaster->FieldByName(QStringLiteral("EMPLOYEE_NAME"))->AsString(),
                 QStringLiteral("张二"));
        // The button is disabled while the viewer runs, so a second press cannot open another
        // viewer. It is enabled again once the viewer closes.
        QVERIFY(!form->SpeedButton1->isEnabled());
        viewer->button_close->click();
    };
    form->SpeedButton1->click();
    QVERIFY(ran);
    QVERIFY(form->SpeedButton1->isEnabled());
    QCOMPARE(f.ui.Texts(), QStringList());
}

// Stores two documents, replaces the first and deletes the second, all through the list and editor
// dialogs. After each step it checks S1's rows and the stored copies.
void TestTimeCardForm::storesReplacesAndDeletesDocuments() {
    Fixture f;
    grantDocuments(f, QStringLiteral("是"), QStringLiteral("是"));
    // The source files live in a temporary directory that is removed at scope end. The stored
    // copies go under DataFile, named by their document id.
    QTemporaryDir sources;
    auto source = [&](const QString& name, const QByteArray& content) {
        QFile file(QDir(sources.path()).filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return file.fileName();
    };
    const QDir files(QDir(Shared().DataRootFolder).filePath(QStringLiteral("DataFile")));
    auto stored = [&](const QString& id) {
        QFile file(files.filePath(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };
    // The rows of S1 as "order:title", in order.
    auto rows = [&] {
        QStringList out;
        // Reads through a separate query on the program database, which shows what the dialogs
        // have written.
        std::unique_ptr<TQuery> q = OpenBdeQuery(
            kProgramDatabaseName, QStringLiteral("SELECT FILE_ORDER, FILE_TITLE_NAME FROM "
                                                 "QZ_TIME_CARD_MASTER_FILE_TABLE WHERE TIME_CARD_RECORD_ID = "
                                                 "'S1' ORDER BY FILE_ORDER"));
        for (q->First(); !q->Eof(); q->Next())
            out << q->Fields(0)->AsString() + QLatin1Char(':') + q->Fields(1)->AsString();
        return out.join(QLatin1Char(' '));
    };
    auto idOf = [&](int order) {
        return Scalar(*f.db, QStringLiteral("SELECT FILE_RECORD_ID FROM QZ_TIME_CARD_MASTER_FILE_TABLE WHERE "
                                            "TIME_CARD_RECORD_ID = 'S1' AND FILE_ORDER = %1")
                                 .arg(order));
    };
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    f.record(QStringLiteral("S2"), QStringLiteral("N2"), QStringLiteral("A2"));
    // Another record's document: the order numbers are per record.
    f.db->Execute(
        QStringLiteral("INSERT INTO QZ_TIME_CARD_MASTER_FILE_TABLE (TIME_CARD_RECORD_ID, FILE_RECORD_ID, "
                       "FILE_TITLE_NAME, FILE_ORDER) VALUES ('S2', 'D0', 'z.txt', 7)"));
    // Opens the list on S1, the record the dialogs work on. S2's row at order 7 must come through
    // untouched.
    auto form = openOn(f, QStringLiteral("S1"));

    // The editor run from the list: add or edit, the file's button, save.
    auto store = [&](TSelectAttachmentForm& list, bool add, const QString& file) {
        // Queues the file name for the open-file prompt that the editor's file button raises. It
        // then queues a step for the editor that checks its captions, presses the file button and
        // saves only when saving is enabled.
        f.ui.OpenNames << file;
        f.ui.ModalSteps << [](QDialog& d) {
            auto* e = qobject_cast<TEditTimeCardFileForm*>(&d);
            QVERIFY(e);
            QCOMPARE(e->windowTitle(), QStringLiteral("员工考勤电子文档保存窗口"));
            QCOMPARE(e->HeaderLabel->text(), QStringLiteral("记录编号:N1  员工编号:A1  员工姓名:张一"));
            QCOMPARE(e->QZDBEdit2->MaxLength(), 5);
            e->QZDBComboEdit1->Button()->click();
            if (e->button_save->isEnabled())
                e->button_save->click();
        };
        (add ? list.button_add : list.button_edit)->click();
    };
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        ran = true;
        auto* list = qobject_cast<TSelectTimeCardFileForm*>(&d);
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("员工考勤电子文档保存浏览窗口"));
        QCOMPARE(list->height(), 360);
        QCOMPARE(list->TimeCardRecordId, QStringLiteral("S1"));
        QCOMPARE(list->HeaderLabel->text(), QStringLiteral("记录编号:N1  员工编号:A1  员工姓名:张一"));
        QCOMPARE(list->DBGrid->LayoutTable, QStringLiteral("SYS_SELECT_EMPLOYEE_TIME_CARD_FILE_TABLE"));
        QCOMPARE(list->DBGrid->FormName, QStringLiteral("SelectClientFileForm"));
        // Edit on an empty document list only reports that there is nothing to edit. Clear empties
        // the recorded texts so the next checks start fresh.
        list->button_edit->click();
        QCOMPARE(f.ui.Texts(), QStringList{"info: 没有员工考勤电子文档资料"});
        f.ui.Clear();

        // Two documents: ids "D" + the time, copies under the ids, orders 1 and 2 of this record.
        store(*list, true, source(QStringLiteral("a.txt"), "AAA"));
        store(*list, true, source(QStringLiteral("b.doc"), "BBB"));
        QCOMPARE(f.ui.Texts(), QStringList());
        QCOMPARE(rows(), QStringLiteral("1:a.txt 2:b.doc"));
        const QString first = idOf(1);
        // A document id is D followed by twelve digits, just as a record id is S followed by
        // twelve digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^D\\d{12}$")).match(first).hasMatch(), qPrintable(first));
        QCOMPARE(stored(first), QByteArray("AAA"));
        QCOMPARE(stored(idOf(2)), QByteArray("BBB"));

        // Replacing asks, then keeps the id and takes the new file.
        QVERIFY(list->Query->Locate(QStringLiteral("FILE_RECORD_ID"), first));
        // Answers yes to the replace question. The row keeps its id and order 1 but takes the new
        // title, and the copy under that id now holds the new bytes.
        f.ui.Answers << true;
        store(*list, false, source(QStringLiteral("c.txt"), "CCC"));
        QCOMPARE(f.ui.Texts(),
                 QStringList{"ask: 以前保存的电子文档\"a.txt\"将被新选的电子文档替换，是否继续 ?"});
        QCOMPARE(rows(), QStringLiteral("1:c.txt 2:b.doc"));
        QCOMPARE(stored(first), QByteArray("CCC"));

        // Deleting a document takes its copy.
        const QString second = idOf(2);
        QVERIFY(list->Query->Locate(QStringLiteral("FILE_RECORD_ID"), second));
        // Answers yes to the delete question, which removes the row and its stored copy.
        f.ui.Answers << true;
        list->button_delete->click();
        QCOMPARE(rows(), QStringLiteral("1:c.txt"));
        QCOMPARE(stored(second), QByteArray("<none>"));
        // Closing the list ends the modal run, and control returns to the SpeedButton4 click
        // below.
        list->close();
    };
    form->SpeedButton4->click();
    QVERIFY(ran);
    QVERIFY(form->SpeedButton4->isEnabled());
    // Order numbers count per record. S1's documents started at 1 despite S2's order 7, and that
    // row is still there.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM QZ_TIME_CARD_MASTER_FILE_TABLE WHERE "
                                    "TIME_CARD_RECORD_ID = 'S2' AND FILE_ORDER = 7")),
             1);
}

void TestTimeCardForm::documentRights_data() {
    QTest::addColumn<QString>("add");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("changes");
    // The add right alone does not open the documents. The edit right opens them with no change
    // buttons enabled, and both rights together allow add, edit and delete.
    QTest::newRow("add only") << "是"
                              << "否" << false << false;
    QTest::newRow("documents right") << "否"
                                     << "是" << true << false;
    QTest::newRow("both") << "是"
                          << "是" << true << true;
}

void TestTimeCardForm::documentRights() {
    QFETCH(QString, add);
    QFETCH(QString, edit);
    QFETCH(bool, opens);
    QFETCH(bool, changes);
    Fixture f;
    grantDocuments(f, add, edit);
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    auto form = openOn(f, QStringLiteral("S1"));
    f.ui.ModalWindows.clear();
    bool ran = false;
    f.ui.ModalSteps << [&](QDialog& d) {
        ran = true;
        auto* list = qobject_cast<TSelectTimeCardFileForm*>(&d);
        QVERIFY(list);
        for (QPushButton* b : {list->button_add, list->button_edit, list->button_delete})
            QCOMPARE(b->isEnabled(), changes);
        QVERIFY(list->button_find->isEnabled());
        // Whatever reaches the command, nothing is stored without the rights.
        GuardedCall([&] { list->button_addClick(); });
        // The count includes the list window itself: 2 when the editor opened as well, 1 when only
        // the list did.
        QCOMPARE(f.ui.ModalWindows.size(), changes ? 2 : 1);
        list->close();
    };
    form->SpeedButton4->click();
    // When the list never opened, its step is still queued, so it is cleared before it can reach
    // another dialog.
    if (!opens)
        f.ui.ModalSteps.clear();
    QCOMPARE(ran, opens);
    QCOMPARE(f.ui.Texts(),
             opens ? QStringList() : QStringList{"info: 您没有在程序\"员工考勤资料管理\"中的权限"});
    QVERIFY(form->SpeedButton4->isEnabled());
}

void TestTimeCardForm::staysOpenUnderTheWindowsItRuns_data() {
    QTest::addColumn<QString>("opener");
    QTest::newRow("the editor, its new record cancelled") << "add";
    QTest::newRow("the employee viewer") << "employee";
}

// The editor works on the list's query, the viewer on its layout and
// department names: while either runs, a press of the list's "关闭F12" that
// reaches the list all the same (an accessibility client's) is refused; once
// it is gone the list closes.
void TestTimeCardForm::staysOpenUnderTheWindowsItRuns() {
    QFETCH(QString, opener);
    Fixture f;
    f.record(QStringLiteral("S1"), QStringLiteral("N1"), QStringLiteral("A1"));
    auto form = openOn(f, QStringLiteral("S1"));
    bool ran = false;
    // The step first brings the dialog to its state: the editor with its new record cancelled, or
    // the viewer just shown. It then presses the list's close button from inside the modal run.
    f.ui.ModalSteps << [&](QDialog& d) {
        ran = true;
        if (opener == QLatin1String("add")) {
            auto* editor = qobject_cast<TEditTimeCardForm*>(&d);
            QVERIFY(editor);
            editor->button_cancel->click();
        } else {
            QVERIFY(qobject_cast<TShowEmployeeForm*>(&d));
        }
        pressUnderModalRun(d, form->button_close);
    };
    (opener == QLatin1String("add") ? form->button_add : form->SpeedButton1)->click();
    QVERIFY(ran);
    // The press was refused. The list is still shown, and its last message asks for the other
    // windows to be closed first.
    QVERIFY(form->isVisible());
    QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: 请先关闭打开的其它窗口"));
    // With the dialog gone, closing the list succeeds.
    QVERIFY(form->close());
}

// Generates main for the test class. The moc include supplies the meta-object code for a Q_OBJECT
// class defined in a .cpp file.
QTEST_MAIN(TestTimeCardForm)
#include "tst_timecardform.moc"

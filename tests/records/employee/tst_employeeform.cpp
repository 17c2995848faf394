// The employee list as its user works it: the employees of a department and
// of every department below it, in one state, narrowed by a find; the sort
// chooser at the first load and after a find or a state switch; the layout
// seeded once and turned into columns, sort choices and captions; the order
// of the columns kept across every reload; the re-layout after the designer.

#include "DbTestUtil.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZGridCells.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"
#include "records/employee/EditEmployeeFormUnit.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/employee/EmployeeLayoutRows.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

namespace {

const QString kServing = QStringLiteral("在职员工");
const QString kDeparted = QStringLiteral("离职员工");

// A logged-on user with every right of the employee window, a three-level
// department tree and employees of both states:
//   001 销售部 ── 001001 华东区 ── 001001001 南京组
//            └── 001002 华北区
//   002 生产部
struct Fixture : WindowFixture {
    Fixture() {
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().CompanyName = QStringLiteral("青竹公司");
        db->Execute(QStringLiteral(
            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
            "PRINT_RIGHT) "
            "SELECT 'U01', P.COMPOSE_ID, P.PROGRAM_ID, '是', '是', '是' FROM SYS_PROGRAM_TABLE P, "
            "SYS_COMPOSE_TABLE C WHERE P.COMPOSE_ID = C.COMPOSE_ID AND C.COMPOSE_NAME = '人事管理' "
            "AND P.PROGRAM_NAME = '员工资料录入编辑'"));
        for (const auto& [id, parent, order, name] :
             {std::tuple{"001", "G001", 1, "销售部"}, std::tuple{"001001", "001", 1, "华东区"},
              std::tuple{"001001001", "001001", 1, "南京组"}, std::tuple{"001002", "001", 2, "华北区"},
              std::tuple{"002", "G001", 2, "生产部"}})
            db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, "
                                       "COMPANY_NAME) VALUES (%1, %2, %3, %4)")
                            .arg(QuotedStr(QString::fromUtf8(id)), QuotedStr(QString::fromUtf8(parent)))
                            .arg(order)
                            .arg(QuotedStr(QString::fromUtf8(name))));
        employee("A1", "张一", "001", kServing);
        employee("A2", "张二", "001001", kServing);
        employee("A3", "李三", "001001001", kServing);
        employee("A4", "王四", "001002", kServing);
        employee("A5", "赵五", "002", kServing);
        employee("A6", "张六", "001001", kDeparted);
    }
    void employee(const QString& id, const QString& name, const QString& dept, const QString& state) {
        db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                           "EMPLOYEE_NAME, EMPLOYEE_TYPE, EMPLOYEE_ORDER_ID, EMPLOYEE_NUMBER_FIELD1) "
                           "VALUES (%1, %2, %3, %4, %5, %6, 10)")
                .arg(QuotedStr(dept), QuotedStr(QStringLiteral("E") + id), QuotedStr(id), QuotedStr(name),
                     QuotedStr(state), QuotedStr(QStringLiteral("0000") + id.right(1))));
    }
    int count(const QString& sql) { return Scalar(*db, sql).toInt(); }
};

TFormPtr<TEmployeeForm> openForm() {
    TFormPtr<TEmployeeForm> form = TQZBaseForm::Create<TEmployeeForm>(nullptr);
    showAndFocus(form.get());
    return form;
}

QTreeWidgetItem* childNamed(QTreeWidgetItem* node, const QString& text) {
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// Opens the tree along the names and selects the last node (the company for none).
void chooseNode(TEmployeeForm& form, const QStringList& path) {
    QTreeWidgetItem* node = form.QZTreeView->RootNode();
    for (const QString& name : path) {
        node->setExpanded(true);
        node = childNamed(node, name);
        QVERIFY2(node, qPrintable(name));
    }
    form.QZTreeView->setCurrentItem(node);
}

QStringList listedIds(TEmployeeForm& form) {
    QStringList ids;
    TDataSet* q = form.Query;
    for (int r = 0; r < q->RecordCount(); ++r)
        ids << q->ReadRow(r, [&] { return q->FieldByName(QStringLiteral("EMPLOYEE_ID"))->AsString(); });
    ids.sort();
    return ids;
}

// The fields of the grid's shown columns, left to right.
QStringList shownColumns(TEmployeeForm& form) {
    QStringList names;
    QHeaderView* header = form.DBGrid1->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (header->isSectionHidden(logical))
            continue;
        if (TField* f = form.DBGrid1->ColumnField(logical))
            names << f->FieldName();
    }
    return names;
}

// A find of one condition, entered as the user would.
void scriptFind(ScriptedUi& ui, const QString& caption, const QString& relation, const QString& value) {
    ui.ModalSteps << [=](QDialog& d) {
        auto* form = qobject_cast<TQZFindForm*>(&d);
        QVERIFY(form);
        form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(caption));
        form->ComboBox2->setCurrentIndex(form->ComboBox2->findText(relation));
        form->TextEdit->setText(value);
        form->DownButton->click();
        form->SureButton->click();
    };
}

int sortRequests(const ScriptedUi& ui) {
    int n = 0;
    for (const auto& r : ui.ChoiceRequests)
        n += r.Caption == QStringLiteral("排序方式选择");
    return n;
}

const QStringList kDefaultColumns{"EMPLOYEE_ID",
                                  "EMPLOYEE_NAME",
                                  "COMPANY_DEPT_NAME",
                                  "EMPLOYEE_SEX",
                                  "EMPLOYEE_BIRTHDAY",
                                  "EMPLOYEE_CARD_ID",
                                  "EMPLOYEE_TEXT_FIELD1",
                                  "EMPLOYEE_TEXT_FIELD2",
                                  "EMPLOYEE_TEXT_FIELD3",
                                  "EMPLOYEE_TEXT_FIELD4",
                                  "EMPLOYEE_TEXT_FIELD5",
                                  "EMPLOYEE_DATE_FIELD1",
                                  "EMPLOYEE_TEXT_FIELD6",
                                  "EMPLOYEE_DATE_FIELD2",
                                  "EMPLOYEE_DATE_FIELD3",
                                  "EMPLOYEE_TEXT_FIELD8",
                                  "EMPLOYEE_NUMBER_FIELD1",
                                  "EMPLOYEE_NUMBER_FIELD2",
                                  "EMPLOYEE_NUMBER_FIELD3",
                                  "EMPLOYEE_NUMBER_FIELD4",
                                  "EMPLOYEE_TEXT_NOTE",
                                  "EDIT_NAME",
                                  "EDIT_DATE",
                                  "CREATE_NAME",
                                  "CREATE_DATE",
                                  "EMPLOYEE_ORDER_ID"};

} // namespace

class TestEmployeeForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsTheChosenDepartmentStateAndFind_data();
    void listsTheChosenDepartmentStateAndFind();
    void reloadsOnlyWhenSomethingChanged();
    void seedsTheDefaultLayoutOnceAndWhole();
    void columnsSortChoicesAndCaptionsFollowTheLayout();
    void layoutWithoutNameAndEmptyLayout();
    void relayoutDropsEveryUsersGridLayout();
    void findPicksAndMarkedRows();
    void datesAndCardNumbersShowWhole();
    void figuresAndTotalsShowWhole();
    void keys();
    void failedLoadsLeaveTheWindowWhole();
    void newEmployeeGetsItsValuesAndChecks();
    void staysOpenUnderItsEditor();
};

void TestEmployeeForm::listsTheChosenDepartmentStateAndFind_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("find"); // "" none, "*" all data, else a name that the name contains
    QTest::addColumn<bool>("departed");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("company, serving")
        << QStringList() << "" << false << QStringList{"A1", "A2", "A3", "A4", "A5"};
    QTest::newRow("level 1 with its subtree")
        << QStringList{"销售部"} << "" << false << QStringList{"A1", "A2", "A3", "A4"};
    QTest::newRow("level 2: descendants in, sibling out")
        << QStringList{"销售部", "华东区"} << "" << false << QStringList{"A2", "A3"};
    QTest::newRow("level 3") << QStringList{"销售部", "华东区", "南京组"} << "" << false << QStringList{"A3"};
    QTest::newRow("departed only when switched")
        << QStringList{"销售部", "华东区"} << "" << true << QStringList{"A6"};
    QTest::newRow("find inside the department")
        << QStringList{"销售部"} << "张" << false << QStringList{"A1", "A2"};
    QTest::newRow("find on the company") << QStringList() << "张" << false << QStringList{"A1", "A2"};
    QTest::newRow("all data keeps department and state")
        << QStringList{"销售部", "华东区"} << "*" << false << QStringList{"A2", "A3"};
    QTest::newRow("find and departed") << QStringList() << "张" << true << QStringList{"A6"};
}

void TestEmployeeForm::listsTheChosenDepartmentStateAndFind() {
    QFETCH(QStringList, path);
    QFETCH(QString, find);
    QFETCH(bool, departed);
    QFETCH(QStringList, listed);
    Fixture f;
    auto form = openForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("员工资料录入编辑窗口"));
    QCOMPARE(Shared().CurrentProgramNo, 19);
    // The first show lists every serving employee; the chooser was cancelled.
    QCOMPARE(listedIds(*form), (QStringList{"A1", "A2", "A3", "A4", "A5"}));
    QCOMPARE(form->OrderBySql, QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME"));
    chooseNode(*form, path);
    if (departed) {
        f.ui.Choices << 2;
        form->SpeedButton1->click();
        QCOMPARE(form->SpeedButton1->text(), QStringLiteral("显示离职员工"));
    }
    if (find == QLatin1String("*")) {
        f.ui.ModalSteps << [](QDialog& d) { qobject_cast<TQZFindForm*>(&d)->AllDataButton->click(); };
        form->button_findClick();
        QCOMPARE(form->FindCondition, QString());
    } else if (!find.isEmpty()) {
        scriptFind(f.ui, QStringLiteral("员工姓名"), QStringLiteral("相似"), find);
        form->button_findClick();
        QVERIFY(form->FindCaption.startsWith(QStringLiteral("查找条件：")));
        QCOMPARE(form->QZ3DLabel1->Caption(), form->FindCaption);
    }
    QCOMPARE(listedIds(*form), listed);
}

void TestEmployeeForm::reloadsOnlyWhenSomethingChanged() {
    Fixture f;
    auto form = openForm();
    QCOMPARE(sortRequests(f.ui), 1);
    QCOMPARE(f.ui.ChoiceRequests.last().Items.size(), 11);
    int opens = 0;
    auto previous = form->Query->AfterOpen;
    form->Query->AfterOpen = [&, previous](TDataSet* ds) {
        ++opens;
        if (previous)
            previous(ds);
    };
    chooseNode(*form, {"销售部"});
    QCOMPARE(opens, 1);
    // Choosing the department again runs no query, and no chooser comes.
    form->QZTreeView->setCurrentItem(form->QZTreeView->RootNode());
    form->QZTreeView->setCurrentItem(childNamed(form->QZTreeView->RootNode(), QStringLiteral("销售部")));
    QCOMPARE(opens, 3);
    form->CurrentDeptId = QStringLiteral("001");
    form->RefreshEmployeeQuery();
    QCOMPARE(opens, 3);
    QCOMPARE(sortRequests(f.ui), 1);

    // A find offers the chooser again; its choice orders the list.
    f.ui.Choices << 3; // "按员工姓名排序"
    scriptFind(f.ui, QStringLiteral("员工编号"), QStringLiteral("不等于"), QStringLiteral("A9"));
    form->button_findClick();
    QCOMPARE(sortRequests(f.ui), 2);
    QCOMPARE(form->OrderBySql, QStringLiteral(" ORDER BY EMPLOYEE_NAME"));
    QVERIFY(form->Query->SQL.join(QString()).endsWith(
        QStringLiteral("= '001' AND EMPLOYEE_TYPE = '在职员工' ORDER BY EMPLOYEE_NAME")));

    // Choosing the state already shown does nothing; the other state reloads and asks again.
    f.ui.Choices << 1;
    form->SpeedButton1->click();
    QCOMPARE(sortRequests(f.ui), 2);
    QCOMPARE(opens, 4);
    f.ui.Choices << 2 << 0;
    form->SpeedButton1->click();
    QCOMPARE(sortRequests(f.ui), 3);
    QCOMPARE(opens, 5);
    QCOMPARE(form->OrderBySql, QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME"));
    // A cancelled state choice changes nothing either.
    f.ui.Choices << 0;
    form->SpeedButton1->click();
    QCOMPARE(form->EmployeeState, kDeparted);
    QCOMPARE(opens, 5);

    // The statement's pieces as they join: the find, then the department.
    QCOMPARE(form->Query->SQL.join(QString()),
             QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE  WHERE (EMPLOYEE_ID <>  'A9') AND  "
                            "SUBSTRING(COMPANY_ID FROM 1  FOR  3) = '001' AND EMPLOYEE_TYPE = '离职员工' "
                            "ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME"));
}

void TestEmployeeForm::seedsTheDefaultLayoutOnceAndWhole() {
    Fixture f;
    // A failure part-way leaves the table empty, and the error travels on.
    f.db->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON SYS_EMPLOYEE_FIELD_TABLE "
                                 "WHEN NEW.FIELD_NAME = 'EMPLOYEE_NUMBER_FIELD3' BEGIN SELECT RAISE(ABORT, "
                                 "'refused'); END"));
    bool failed = false;
    try {
        TQZBaseForm::Create<TEmployeeForm>(nullptr);
    } catch (const std::exception&) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE"), 0);
    f.db->Execute(QStringLiteral("DROP TRIGGER refuse"));

    for (int opening = 0; opening < 2; ++opening) {
        auto form = openForm();
        QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE"), kDefaultEmployeeLayoutRowCount);
    }
    const auto& columns = EmployeeLayoutColumns();
    for (const TEmployeeLayoutRow& row : DefaultEmployeeLayoutRows()) {
        for (int c = 0; c < int(columns.size()); ++c) {
            const QString stored =
                Scalar(*f.db, QStringLiteral("SELECT COALESCE(%1, '') FROM "
                                             "SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = %2")
                                  .arg(QLatin1String(columns[c]), QuotedStr(row.FieldName)));
            QCOMPARE(stored, EmployeeLayoutValue(row, c));
        }
    }
    QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_ORDER_TYPE = '是'"), 10);
}

void TestEmployeeForm::columnsSortChoicesAndCaptionsFollowTheLayout() {
    Fixture f;
    auto form = openForm();
    QCOMPARE(form->SortCaptions,
             (QStringList{"排列序号", "员工编号", "员工姓名", "出生日期", "进单位日期", "合同起日",
                          "合同止日", "养老保险", "医疗保险", "基本工资", "职务津贴"}));
    QCOMPARE(form->SortFieldNames.first(), QStringLiteral("EMPLOYEE_ORDER_ID,EMPLOYEE_ID"));
    QCOMPARE(shownColumns(*form), kDefaultColumns);
    // Captions and footers come from the layout.
    const int name = form->DBGrid1->ColumnOfField(QStringLiteral("EMPLOYEE_NAME"));
    QCOMPARE(form->DBGrid1->model()->headerData(name, Qt::Horizontal).toString(), QStringLiteral("员工姓名"));
    QCOMPARE(form->DBGrid1->FooterText(name), QStringLiteral("5"));
    QCOMPARE(form->DBGrid1->FooterText(form->DBGrid1->ColumnOfField(QStringLiteral("EMPLOYEE_ID"))),
             QStringLiteral("合计:"));
    QVERIFY(form->DBGrid1->FooterText(form->DBGrid1->ColumnOfField(QStringLiteral("EMPLOYEE_NUMBER_FIELD1")))
                .startsWith(QStringLiteral("50")));
    QCOMPARE(form->Query->FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))->AsString().isEmpty(), false);
    // The print lists and the caption globals.
    QCOMPARE(form->ListPrintFields[0].Caption, QStringLiteral("部门名称"));
    QCOMPARE(form->ListPrintFields[1].FieldName, QStringLiteral("EMPLOYEE_ID"));
    QVERIFY(form->ListPrintFields[1].InDetailList);
    QVERIFY(!form->RegisterPrintFields[1].InDetailList);
    QCOMPARE(form->RegisterPrintFields[21].FieldName, QStringLiteral("EMPLOYEE_RESUME"));
    QCOMPARE(form->ListPrintFields[21].FieldName, QString());
    QCOMPARE(form->ListPrintFields[23].FieldName, QStringLiteral("CREATE_NAME"));
    QCOMPARE(Shared().EmployeeTextFieldCaption[3], QStringLiteral("文化水平"));
    QCOMPARE(form->CheckData[TEmployeeForm::CheckEmployeeName].Message, QStringLiteral("员工姓名重复"));
    QCOMPARE(form->CheckData[TEmployeeForm::CheckCardId].Message, QStringLiteral("身份证号重复"));

    // Every find reopens the list: the columns keep their order.
    scriptFind(f.ui, QStringLiteral("员工编号"), QStringLiteral("不等于"), QStringLiteral("A1"));
    form->button_findClick();
    QCOMPARE(listedIds(*form), (QStringList{"A2", "A3", "A4", "A5"}));
    QCOMPARE(shownColumns(*form), kDefaultColumns);
}

void TestEmployeeForm::layoutWithoutNameAndEmptyLayout() {
    Fixture f;
    { auto seeded = openForm(); }
    f.db->Execute(QStringLiteral("DELETE FROM SYS_EMPLOYEE_DBGRID_TABLE"));
    f.db->Execute(QStringLiteral("DELETE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_NAME'"));
    f.db->Execute(QStringLiteral("UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_ORDER_TYPE = '' "));
    // A sortable row naming no column of the list is never offered as an order.
    f.db->Execute(
        QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, "
                       "FIELD_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES ('EMPLOYEE_GONE', '旧列', "
                       "'String', '是', 30)"));
    f.ui.ChoiceRequests.clear();
    auto form = openForm();
    // Without a sortable column the chooser never comes.
    QCOMPARE(sortRequests(f.ui), 0);
    QCOMPARE(form->SortCaptions, QStringList{"排列序号"});
    QStringList expected = kDefaultColumns;
    expected.removeAll(QStringLiteral("EMPLOYEE_NAME"));
    expected.removeAll(QStringLiteral("COMPANY_DEPT_NAME"));
    // The department keeps its own place behind the layout's columns, after the name.
    expected.insert(expected.indexOf(QStringLiteral("EDIT_NAME")), QStringLiteral("EMPLOYEE_NAME"));
    expected.insert(expected.indexOf(QStringLiteral("EDIT_NAME")), QStringLiteral("COMPANY_DEPT_NAME"));
    QCOMPARE(shownColumns(*form), expected);

    // The administrator empties the layout: the fallback set.
    f.db->Execute(QStringLiteral("DELETE FROM SYS_EMPLOYEE_FIELD_TABLE"));
    form->RelayoutAfterDesign();
    QCOMPARE(form->SortCaptions, QStringList{"排列序号"});
    QCOMPARE(form->FieldsData[1].FieldName, QStringLiteral("EMPLOYEE_TEXT_FIELD1"));
    QCOMPARE(form->FieldsData[1].DisplayLabel, QStringLiteral("性别"));
    QCOMPARE(Shared().EmployeeTextFieldCaption[1], QStringLiteral("性别"));
    QCOMPARE(Shared().EmployeeTextFieldCaption[6], QStringLiteral("联系电话"));
    QCOMPARE(form->ListPrintFields[11].FieldName, QStringLiteral("EMPLOYEE_TEXT_NOTE"));
    QCOMPARE(form->ListPrintFields[12].FieldName, QString());
    const auto footerOf = [&](const char* field) {
        for (const TFieldsData& d : form->FieldsData)
            if (d.FieldName == QLatin1String(field))
                return d.Footer;
        return QStringLiteral("<none>");
    };
    QCOMPARE(footerOf("EMPLOYEE_NUMBER_FIELD2"), QStringLiteral("@Sum"));
    QCOMPARE(footerOf("EMPLOYEE_ORDER_ID"), QString());
    const QStringList shown = shownColumns(*form);
    QVERIFY(shown.contains(QStringLiteral("EMPLOYEE_TEXT_FIELD1")));
    QVERIFY(shown.contains(QStringLiteral("EMPLOYEE_NUMBER_FIELD2")));
    QVERIFY(!shown.contains(QStringLiteral("EMPLOYEE_SEX")));
    QVERIFY(!shown.contains(QStringLiteral("EMPLOYEE_RECORD_ID")));
    QCOMPARE(listedIds(*form), (QStringList{"A1", "A2", "A3", "A4", "A5"}));
}

void TestEmployeeForm::relayoutDropsEveryUsersGridLayout() {
    Fixture f;
    auto form = openForm();
    for (const char* user : {"U01", "U02"})
        f.db->Execute(QStringLiteral("INSERT INTO SYS_EMPLOYEE_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, "
                                     "FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) VALUES ('%1', 'EmployeeForm', "
                                     "'DBGrid1', 'EMPLOYEE_ID', 80, 1)")
                          .arg(QLatin1String(user)));
    f.db->Execute(
        QStringLiteral("INSERT INTO SYS_EMPLOYEE_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, "
                       "FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) VALUES ('U02', 'UserForm', 'DBGrid1', "
                       "'USE_ID', 80, 1)"));
    // A renamed caption reaches the check messages and the caption globals.
    f.db->Execute(QStringLiteral("UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '姓名' WHERE "
                                 "FIELD_NAME = 'EMPLOYEE_NAME'"));
    f.db->Execute(QStringLiteral("UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '学历' WHERE "
                                 "FIELD_NAME = 'EMPLOYEE_TEXT_FIELD3'"));
    form->RelayoutAfterDesign();
    QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_EMPLOYEE_DBGRID_TABLE WHERE FORM_NAME = 'EmployeeForm'"), 0);
    QCOMPARE(f.count("SELECT COUNT(*) FROM SYS_EMPLOYEE_DBGRID_TABLE"), 1);
    QCOMPARE(form->CheckData[TEmployeeForm::CheckEmployeeName].Message, QStringLiteral("姓名重复"));
    QCOMPARE(Shared().EmployeeTextFieldCaption[3], QStringLiteral("学历"));
    QCOMPARE(shownColumns(*form), kDefaultColumns);
    QVERIFY(form->DBGrid1->isVisible());
}

void TestEmployeeForm::findPicksAndMarkedRows() {
    Fixture f;
    f.db->Execute(
        QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_BIRTHDAY = '1990-05-17' WHERE EMPLOYEE_ID "
                       "IN ('A1', 'A4')"));
    f.db->Execute(
        QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_BIRTHDAY = '1985-05-18' WHERE EMPLOYEE_ID = "
                       "'A2'"));
    f.db->Execute(
        QStringLiteral("INSERT INTO QZ_EMPLOYEE_TEXT_FIELD3_TABLE (EMPLOYEE_TEXT_FIELD3) VALUES ('本科')"));
    auto form = openForm();

    // The birthday: a picked date becomes a condition on month and day.
    f.ui.Dates << QDate(2001, 5, 17);
    QString value, id, field = QStringLiteral("EMPLOYEE_BIRTHDAY_FIND");
    form->FindFormDialogPopupWindow(value, id, field);
    QVERIFY(!id.isEmpty());
    QCOMPARE(
        QueryBdeText(kProgramDatabaseName, QStringLiteral("SELECT group_concat(EMPLOYEE_ID) FROM (SELECT "
                                                          "EMPLOYEE_ID FROM QZ_EMPLOYEE_TABLE WHERE ") +
                                               id + QStringLiteral(" ORDER BY EMPLOYEE_ID)")),
        QStringLiteral("A1,A4"));
    // A text column: its pick list, titled with the column's caption.
    f.ui.RecordRows << 0;
    value.clear();
    field = QStringLiteral("EMPLOYEE_TEXT_FIELD3");
    form->FindFormDialogPopupWindow(value, id, field);
    QCOMPARE(value, QStringLiteral("本科"));
    QCOMPARE(f.ui.OfferedTitles.last(), QStringLiteral("文化水平"));
    // Any other field: nothing.
    value.clear();
    field = QStringLiteral("EMPLOYEE_NAME");
    form->FindFormDialogPopupWindow(value, id, field);
    QCOMPARE(value, QString());

    // A row whose state changed after the load is drawn in the mark colour.
    form->Query->Locate(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("A2"));
    form->Query->QuietChange = true;
    form->Query->Edit();
    form->Query->FieldByName(QStringLiteral("EMPLOYEE_TYPE"))->SetAsString(kDeparted);
    form->Query->Post();
    QCOMPARE(listedIds(*form).size(), 5);
    // On the list's own background (the program's colour, not the desktop's)
    // the mark fills the cell and the text keeps the window-text colour; on
    // the selection the text takes the mark.
    TField* cell = form->Query->FieldByName(QStringLiteral("EMPLOYEE_NAME"));
    const QPalette pal = form->DBGrid1->palette();
    QVERIFY(pal.color(QPalette::Base) != TEmployeeForm::MarkColor);
    TCellStyle plain{QFont(), pal.color(QPalette::Text), pal.brush(QPalette::Base)};
    form->DBGrid1ApplyCellAttr(cell, plain, false);
    QCOMPARE(plain.Brush.color(), TEmployeeForm::MarkColor);
    QCOMPARE(plain.FontColor, pal.color(QPalette::WindowText));
    TCellStyle chosen{QFont(), pal.color(QPalette::HighlightedText), pal.brush(QPalette::Highlight)};
    form->DBGrid1ApplyCellAttr(cell, chosen, true);
    QCOMPARE(chosen.Brush.color(), pal.color(QPalette::Highlight));
    QCOMPARE(chosen.FontColor, TEmployeeForm::MarkColor);
    // As drawn: the marked row, not the current one, shows the mark behind its text.
    const int markedRow = form->Query->RecNo() - 1;
    form->Query->Locate(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("A3"));
    const int nameColumn = form->DBGrid1->ColumnOfField(QStringLiteral("EMPLOYEE_NAME"));
    const QRect rect = form->DBGrid1->visualRect(form->DBGrid1->model()->index(markedRow, nameColumn));
    QVERIFY(rect.isValid());
    const QImage drawn = form->DBGrid1->viewport()->grab().toImage();
    QCOMPARE(drawn.pixelColor(rect.left() + 1, rect.top() + 2), TEmployeeForm::MarkColor);
    TCellStyle unchanged;
    form->DBGrid1ApplyCellAttr(cell, unchanged, false);
    QVERIFY(!unchanged.FontColor.isValid());
}

// A birthday and an identity card's number in the columns the layout sizes
// for them are drawn whole: the cell shows the same ink as the text drawn
// unclipped in the grid's font at the cell's text place, and that ink stands
// within the cell's margins.
void TestEmployeeForm::datesAndCardNumbersShowWhole() {
    Fixture f;
    f.db->Execute(QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET EMPLOYEE_BIRTHDAY = '1966-08-30', "
                                 "EMPLOYEE_CARD_ID = '33010219900101123X'"));
    auto form = openForm();
    TQZNDBGrid* grid = form->DBGrid1;
    const int row = form->Query->RecNo() == 1 ? 1 : 0; // a row the selection leaves uncoloured
    for (const auto& [field, text] : {std::pair{"EMPLOYEE_BIRTHDAY", "1966-08-30"},
                                      std::pair{"EMPLOYEE_CARD_ID", "33010219900101123X"}}) {
        const QModelIndex index = grid->model()->index(row, grid->ColumnOfField(QLatin1String(field)));
        QVERIFY(index.isValid());
        QCOMPARE(CellTextCut(grid, index, QString::fromUtf8(text)), QString());
    }
}

// Figures wider than the columns the layout gives them: a total of eleven
// characters in a column of ten, amounts of eleven characters and a number of
// thirteen digits in columns of ten. Each reads whole, drawn smaller, from
// the grabbed cell; a name longer than its column ends in the mark, and so
// does a title once its column is dragged narrower than it.
void TestEmployeeForm::figuresAndTotalsShowWhole() {
    Fixture f;
    for (const auto& [id, set] :
         {std::pair{"A2", "EMPLOYEE_NUMBER_FIELD3 = 59385.35, EMPLOYEE_NUMBER_FIELD2 = 99999999.99"},
          std::pair{"A3", "EMPLOYEE_NUMBER_FIELD3 = 30000000, EMPLOYEE_NUMBER_FIELD2 = 10000000.01"},
          std::pair{"A4", "EMPLOYEE_NAME = '欧阳诸葛司马上官长名'"},
          std::pair{"A5", "EMPLOYEE_ID = '2026000000123'"}})
        f.db->Execute(QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET %1 WHERE EMPLOYEE_RECORD_ID = 'E%2'")
                          .arg(QString::fromUtf8(set), QString::fromLatin1(id)));
    auto form = openForm();
    TQZNDBGrid* grid = form->DBGrid1;
    // The first employee is the current one, so the rows looked at are not selected.
    QVERIFY(form->Query->Locate(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EA1")));
    auto rowOf = [&](const char* record) {
        TDataSet* q = form->Query;
        for (int r = 0; r < q->RecordCount(); ++r)
            if (q->ReadRow(r, [&] {
                    return q->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString();
                }) == QLatin1String(record))
                return r;
        return -1;
    };
    auto cellOf = [&](const char* record, const char* field) {
        return GrabDataCell(grid,
                            grid->model()->index(rowOf(record), grid->ColumnOfField(QLatin1String(field))));
    };
    const int own = QFontInfo(grid->font()).pixelSize();
    for (const auto& [record, field, text] : {std::tuple{"EA2", "EMPLOYEE_NUMBER_FIELD2", "99999999.99"},
                                              std::tuple{"EA3", "EMPLOYEE_NUMBER_FIELD2", "10000000.01"},
                                              std::tuple{"EA5", "EMPLOYEE_ID", "2026000000123"}}) {
        const int pixels = PixelSizeShownWhole(cellOf(record, field), Qt::AlignLeft, QString::fromUtf8(text));
        QVERIFY2(pixels >= 7 && pixels < own, text);
    }
    // The other amounts fit and are drawn as they always were.
    QCOMPARE(PixelSizeShownWhole(cellOf("EA2", "EMPLOYEE_NUMBER_FIELD3"), Qt::AlignLeft,
                                 QStringLiteral("59385.35")),
             own);
    // The totals under the columns, right-aligned.
    const int salary = grid->ColumnOfField(QStringLiteral("EMPLOYEE_NUMBER_FIELD3"));
    QCOMPARE(grid->FooterText(salary), QStringLiteral("30059385.35"));
    QCOMPARE(grid->columnWidth(salary), PixelWidthOfChars(grid->fontMetrics(), 10));
    const int total =
        PixelSizeShownWhole(GrabFooterCell(grid, salary), Qt::AlignRight, QStringLiteral("30059385.35"));
    QVERIFY(total >= 7 && total < own);
    const int insurance = grid->ColumnOfField(QStringLiteral("EMPLOYEE_NUMBER_FIELD2"));
    QCOMPARE(
        PixelSizeShownWhole(GrabFooterCell(grid, insurance), Qt::AlignRight, grid->FooterText(insurance)),
        own);
    // The long name is cut at the column's edge with the mark.
    QCOMPARE(CutMarkMissing(cellOf("EA4", "EMPLOYEE_NAME"), Qt::AlignLeft, Qt::ElideRight,
                            QStringLiteral("欧阳诸葛司马上官长名")),
             QString());
    // The list as the clerk sees it: its start, then the summed columns.
    if (const QByteArray shot = qgetenv("QZ_GRID_SCREENSHOT"); !shot.isEmpty()) {
        const QString name = QString::fromLocal8Bit(shot);
        grid->horizontalScrollBar()->setValue(0);
        form->grab().save(name);
        grid->scrollTo(grid->model()->index(0, salary), QAbstractItemView::PositionAtCenter);
        form->grab().save(name.left(name.lastIndexOf(QLatin1Char('.'))) + QStringLiteral("-sums.png"));
    }
    // The salary's title fits its column, written bold over the current
    // employee's row; the clerk drags the column narrow and it ends in the mark.
    QVERIFY(TitleFont(grid, salary).bold());
    QCOMPARE(TitleNotShownAs(grid, salary, QStringLiteral("基本工资")), QString());
    grid->horizontalHeader()->resizeSection(salary, 30);
    QApplication::processEvents();
    QCOMPARE(TitleMarkMissing(grid, salary, QStringLiteral("基本工资")), QString());
}

void TestEmployeeForm::keys() {
    Fixture f;
    auto form = openForm();
    QVERIFY(form->button_find->isVisible());
    QVERIFY(form->button_find->isEnabled());
    QVERIFY(form->button_add->isVisible() && form->button_edit->isVisible());
    QVERIFY(!form->button_save->isVisible());
    QVERIFY(!form->Button_Other->isVisible());
    // F8 and F9 do nothing; F10 finds; F5 adds and F6 edits; F12 closes.
    press(Qt::Key_F8);
    press(Qt::Key_F9);
    QVERIFY(form->isVisible());
    f.ui.ModalSteps << [](QDialog& d) { d.reject(); };
    press(Qt::Key_F10);
    QVERIFY(f.ui.ModalSteps.isEmpty());
    // The key ran the find once, though the focus was gone when it came back.
    QCOMPARE(f.ui.ModalWindows, QStringList{"TQZFindForm"});
    showAndFocus(form.get());
    form->DBGrid1->setFocus();
    // F5 and F6 open the record editor.
    press(Qt::Key_F5);
    press(Qt::Key_F6);
    QCOMPARE(f.ui.ModalWindows, (QStringList{"TQZFindForm", "TEditEmployeeForm", "TEditEmployeeForm"}));
    press(Qt::Key_F12);
    QVERIFY(!form->isVisible());
}

void TestEmployeeForm::failedLoadsLeaveTheWindowWhole() {
    Fixture f;
    auto form = openForm();
    const auto loadFails = [&] {
        try {
            form->RefreshEmployeeQuery();
        } catch (const std::exception&) {
            return true;
        }
        return false;
    };
    form->OrderBySql = QStringLiteral(" ORDER BY NO_SUCH_COLUMN");
    form->LoadedDeptId.clear();
    form->FindCaption = QStringLiteral("查找条件： 员工编号 等于 A1");
    QVERIFY(loadFails());
    // The controls work again and the caption shows, failure or not.
    QVERIFY(!form->Query->ControlsDisabled());
    QCOMPARE(form->QZ3DLabel1->Caption(), form->FindCaption);
    // The next load has every column in its place.
    form->OrderBySql = QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME");
    form->RefreshEmployeeQuery();
    QCOMPARE(shownColumns(*form), kDefaultColumns);

    // A re-layout that fails still brings the grid back.
    form->OrderBySql = QStringLiteral(" ORDER BY NO_SUCH_COLUMN");
    bool failed = false;
    try {
        form->RelayoutAfterDesign();
    } catch (const std::exception&) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(form->GridStack->currentWidget(), form->DBGrid1);
}

void TestEmployeeForm::newEmployeeGetsItsValuesAndChecks() {
    Fixture f;
    Shared().TodayText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    auto form = openForm();
    TQZQuery* q = form->Query;
    const auto set = [&](const char* field, const QString& value) {
        q->FieldByName(QLatin1String(field))->SetAsString(value);
    };
    const auto post = [&] {
        try {
            q->Post();
        } catch (const std::exception&) {
            return false;
        }
        return true;
    };
    q->Append();
    set("COMPANY_ID", QStringLiteral("002"));
    set("EMPLOYEE_ID", QStringLiteral("A1"));
    set("EMPLOYEE_NAME", QStringLiteral("新人"));
    QVERIFY(!post());
    QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: 员工编号重复"));
    set("EMPLOYEE_ID", QStringLiteral("B1"));
    set("EMPLOYEE_NAME", QStringLiteral("张一"));
    QVERIFY(!post());
    QCOMPARE(f.ui.Texts().last(), QStringLiteral("info: 员工姓名重复"));
    set("EMPLOYEE_NAME", QStringLiteral("新人"));
    QVERIFY(post());
    QCOMPARE(Scalar(*f.db, QStringLiteral(
                               "SELECT EMPLOYEE_ORDER_ID || '|' || EMPLOYEE_TYPE || '|' || CREATE_NAME || "
                               "'|' || CREATE_DATE || '|' || length(EMPLOYEE_RECORD_ID) || "
                               "substr(EMPLOYEE_RECORD_ID, 1, 1) FROM QZ_EMPLOYEE_TABLE WHERE "
                               "EMPLOYEE_ID = 'B1'")),
             QStringLiteral("00007|在职员工|张三|") + Shared().TodayText + QStringLiteral("|13E"));
}

// The editor works on the list's query: while it runs, a press of the list's
// "关闭F12" that reaches the list all the same (an accessibility client's) is
// refused, the editor's added and cancelled record notwithstanding; once the
// editor is gone the list closes.
void TestEmployeeForm::staysOpenUnderItsEditor() {
    Fixture f;
    auto form = openForm();
    checkListStaysOpenUnderEditor<TEditEmployeeForm>(f.ui, *form, form->button_add, form->button_closeNew);
}

QTEST_MAIN(TestEmployeeForm)
#include "tst_employeeform.moc"

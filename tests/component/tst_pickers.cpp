// The pickers as the windows use them, each run modally through the UI
// service while a step acts on it as the user would: the department picker
// and the condition it gives, the employee picker and its list, and the
// pick-list dialog with its search, additions, edits and deletions.

#include "DbTestUtil.h"
#include "Fun/QZQuery.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZEditUnit.h"
#include "component/QZGridCells.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "component/SelectEditFormUnit.h"
#include "component/SelectEmployeeFormUnit.h"
#include "platform/db/Installer.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <cstring>
#include <sqlite3.h>

namespace {

// Counts the statements the connection runs while it lives.
class StatementCounter {
public:
    explicit StatementCounter(TDatabase& db) : m_db(db.Handle()) {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementCounter::onTrace, this);
    }
    ~StatementCounter() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;
    int Count = 0;

private:
    static int onTrace(unsigned, void* context, void*, void* text) {
        const char* sql = static_cast<const char*>(text);
        if (sql && std::strncmp(sql, "--", 2) != 0)
            ++static_cast<StatementCounter*>(context)->Count;
        return 0;
    }
    sqlite3* m_db;
};

// The department tree under the company G001 and its employees: one in each
// department, one of them no longer serving, one of the company itself.
struct Fixture : WindowFixture {
    Fixture() {
        Shared().CompanyName = QStringLiteral("青竹公司");
        Shared().EmployeeIdCaption = QStringLiteral("员工编号");
        Shared().EmployeeNameCaption = QStringLiteral("员工姓名");
        db->Execute(QStringLiteral(
            "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES "
            "('001', '销售部', 'G001', 1), ('002', '生产部', 'G001', 2), ('003', '财务部', 'G001', 3), "
            "('001001', '华东区', '001', 1), ('001002', '华南区', '001', 2), "
            "('001001001', '上海', '001001', 1), ('001001001001', '浦东', '001001001', 1), "
            "('002001', '一车间', '002', 1)"));
        db->Execute(QStringLiteral(
            "INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
            "EMPLOYEE_TYPE) VALUES "
            "('001', 'R01', 'E01', '张一', '在职员工'), ('001001', 'R02', 'E02', '李二', '在职员工'), "
            "('001001001', 'R03', 'E03', '王三', '在职员工'), "
            "('001001001001', 'R04', 'E04', '赵四', '在职员工'), ('002', 'R05', 'E05', '钱五', '在职员工'), "
            "('003', 'R06', 'E06', '孙六', '在职员工'), ('001002', 'R07', 'E07', '周七', '离职员工'), "
            "('G001', 'R08', 'E08', '吴八', '在职员工')"));
    }
};

QTreeWidgetItem* childNamed(QTreeWidgetItem* node, const QString& text) {
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// Opens the tree along the path of names from the root and selects the last
// node (the root for an empty path), as the user's clicks do.
QTreeWidgetItem* chooseNode(TQZTreeView* tree, const QStringList& path) {
    QTreeWidgetItem* node = tree->RootNode();
    for (const QString& name : path) {
        node->setExpanded(true);
        node = childNamed(node, name);
        if (!node)
            return nullptr;
    }
    tree->setCurrentItem(node);
    return node;
}

// The names of the employees a condition selects (all when it is empty).
QString employeesWhere(const QString& condition) {
    return QueryBdeText(kProgramDatabaseName,
                        QStringLiteral("SELECT group_concat(EMPLOYEE_ID, ',') FROM (SELECT A.EMPLOYEE_ID AS "
                                       "EMPLOYEE_ID FROM QZ_EMPLOYEE_TABLE A WHERE 1 = 1") +
                            (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition) +
                            QStringLiteral(" ORDER BY A.EMPLOYEE_ID)"));
}

// A data set's rows as "field|field" of the named fields.
QStringList rowsOf(TDataSet* ds, const QStringList& fields) {
    QStringList out;
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << ds->ReadRow(r, [&] {
            QStringList cells;
            for (const QString& f : fields)
                cells << ds->FieldByName(f)->AsString();
            return cells.join(QLatin1Char('|'));
        });
    return out;
}

// The values stored in the pick list, in the order of their characters' codes.
QStringList pickList() {
    QStringList values = QueryBdeText(kProgramDatabaseName, "SELECT group_concat(EMPLOYEE_TEXT_FIELD1, ',') "
                                                            "FROM QZ_EMPLOYEE_TEXT_FIELD1_TABLE")
                             .split(QLatin1Char(','), Qt::SkipEmptyParts);
    values.sort();
    return values;
}

// The pick-list dialog over the pick list of EMPLOYEE_TEXT_FIELD1, opened as
// a record editor opens it.
struct PickListFixture : WindowFixture {
    TSelectEditForm dialog;
    PickListFixture() {
        Shared().CurrentUserName = QStringLiteral("管理员");
        db->Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TEXT_FIELD1_TABLE (EMPLOYEE_TEXT_FIELD1) VALUES "
                                   "('北京'), ('上海'), ('a''b')"));
        dialog.SetCodeTable(QStringLiteral("EMPLOYEE_TEXT_FIELD1"), QStringLiteral("籍贯"),
                            QStringLiteral("QZ_EMPLOYEE_TEXT_FIELD1_TABLE "));
        dialog.Query->Open();
    }
    QStringList shown() { return rowsOf(dialog.Query, {QStringLiteral("EMPLOYEE_TEXT_FIELD1")}); }
    void select(const QString& value) {
        QVERIFY(dialog.Query->Locate(QStringLiteral("EMPLOYEE_TEXT_FIELD1"), value));
    }
    // Types a value over the value's edit, as an input method hands it over.
    void type(const QString& text) {
        QCOMPARE(QApplication::focusWidget(), dialog.QZDBEdit1);
        dialog.QZDBEdit1->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(dialog.QZDBEdit1, &typed);
    }
};

} // namespace

class TestPickers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void departmentCondition_data();
    void departmentCondition();
    void departmentPickerShownAgain();
    void departmentPickerRefusals();
    void employeeList_data();
    void employeeList();
    void employeePickerKeysAndReload();
    void employeeDeptOnly();
    void pickListWindow();
    void pickListAddEditDelete();
    void pickListSearch_data();
    void pickListSearch();
    void pickListRefusesOtherTables_data();
    void pickListRefusesOtherTables();
};

// The chosen node's condition selects the department and everything below
// it; the root gives no condition (all employees). Cancel leaves both texts.
void TestPickers::departmentCondition_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("deptName");
    QTest::addColumn<QString>("employees");
    QTest::newRow("root") << QStringList() << "青竹公司"
                          << "E01,E02,E03,E04,E05,E06,E07,E08";
    QTest::newRow("first level") << QStringList{"销售部"} << "销售部"
                                 << "E01,E02,E03,E04,E07";
    QTest::newRow("second level") << QStringList{"销售部", "华东区"} << "华东区"
                                  << "E02,E03,E04";
    QTest::newRow("fourth level") << QStringList{"销售部", "华东区", "上海", "浦东"} << "浦东"
                                  << "E04";
    QTest::newRow("no sub-department") << QStringList{"财务部"} << "财务部"
                                       << "E06";
}

void TestPickers::departmentCondition() {
    QFETCH(QStringList, path);
    QFETCH(QString, deptName);
    QFETCH(QString, employees);
    Fixture fx;
    TSelectDeptForm form;
    form.RootId = QStringLiteral("G001");
    form.RootName = Shared().CompanyName;
    QString name = QStringLiteral("unchanged");
    QString condition = QStringLiteral("unchanged");
    fx.ui.ModalSteps << [](QDialog&) {}; // left open: cancelled
    QVERIFY(PickDepartmentCondition(&form, name, condition, QStringLiteral("A")));
    QCOMPARE(name, QStringLiteral("unchanged"));
    QCOMPARE(condition, QStringLiteral("unchanged"));

    fx.ui.ModalSteps << [&](QDialog&) {
        QVERIFY(chooseNode(form.QZTreeView, path));
        form.Button_ok->click();
    };
    QVERIFY(!PickDepartmentCondition(&form, name, condition, QStringLiteral("A")));
    QCOMPARE(fx.ui.ModalWindows, (QStringList{"TSelectDeptForm", "TSelectDeptForm"}));
    QCOMPARE(name, deptName);
    QCOMPARE(condition.isEmpty(), path.isEmpty());
    QCOMPARE(employeesWhere(condition), employees);
    QCOMPARE(fx.ui.Texts(), QStringList());
}

// After a sub-department the picker starts again from the root, chosen, with
// only the first level read; after the root it keeps the tree as it was.
void TestPickers::departmentPickerShownAgain() {
    Fixture fx;
    TSelectDeptForm form;
    form.RootId = QStringLiteral("G001");
    form.RootName = QString(); // shown as "单位部门"
    QTreeWidgetItem* east = nullptr;
    fx.ui.ModalSteps << [&](QDialog&) {
        QCOMPARE(form.windowTitle(), QStringLiteral("部门选择窗口"));
        QCOMPARE(form.QZTreeView->RootNode()->text(0), QStringLiteral("单位部门"));
        QCOMPARE(form.QZTreeView->currentItem(), form.QZTreeView->RootNode());
        east = chooseNode(form.QZTreeView, {"销售部", "华东区"});
        const QPoint at = form.QZTreeView->visualItemRect(east).center();
        QTest::mouseClick(form.QZTreeView->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form.QZTreeView->viewport(), Qt::LeftButton, {}, at);
    };
    QCOMPARE(Ui().RunModal(form), int(QDialog::Accepted));
    QCOMPARE(form.DeptId, QStringLiteral("001001"));
    QCOMPARE(form.DeptName, QStringLiteral("华东区"));
    QCOMPARE(form.SelectedLevel(), 2);

    QTreeWidgetItem* sales = nullptr;
    fx.ui.ModalSteps << [&](QDialog&) {
        TQZTreeView* tree = form.QZTreeView;
        QCOMPARE(tree->currentItem(), tree->RootNode());
        QCOMPARE(form.DeptId, QStringLiteral("G001"));
        sales = childNamed(tree->RootNode(), "销售部");
        QVERIFY(sales);
        QVERIFY(TQZTreeView::IsPlaceholder(sales->child(0))); // read afresh, not opened
        sales->setExpanded(true);
        form.Button_ok->click();
    };
    QCOMPARE(Ui().RunModal(form), int(QDialog::Accepted));
    QCOMPARE(form.DeptId, QStringLiteral("G001"));
    QCOMPARE(form.SelectedLevel(), 0);

    StatementCounter counter(*fx.db);
    fx.ui.ModalSteps << [&](QDialog&) {
        TQZTreeView* tree = form.QZTreeView;
        QCOMPARE(childNamed(tree->RootNode(), "销售部"), sales);
        QVERIFY(sales->isExpanded());
        QCOMPARE(sales->childCount(), 2);
        QCOMPARE(tree->currentItem(), tree->RootNode());
        form.Button_Close->click();
    };
    QCOMPARE(Ui().RunModal(form), int(QDialog::Rejected));
    QCOMPARE(counter.Count, 0);
}

// OK needs a node; Escape is OK.
void TestPickers::departmentPickerRefusals() {
    Fixture fx;
    TSelectDeptForm form;
    form.RootId = QStringLiteral("G001");
    form.RootName = Shared().CompanyName;
    fx.ui.ModalSteps << [&](QDialog&) {
        form.QZTreeView->setCurrentItem(nullptr);
        form.Button_ok->click();
        QVERIFY(form.isVisible());
        chooseNode(form.QZTreeView, {"生产部"});
        QTest::keyClick(form.QZTreeView, Qt::Key_Escape);
    };
    QCOMPARE(Ui().RunModal(form), int(QDialog::Accepted));
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须选择一个业务单位节点"});
    QCOMPARE(form.DeptId, QStringLiteral("002"));
}

// The serving employees of the chosen department and of every department
// below it, each with its department's name; the root lists all of them.
void TestPickers::employeeList_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("root") << QStringList() << QStringList{"E01|销售部", "E02|华东区", "E03|上海", "E04|浦东",
                                                          "E05|生产部", "E06|财务部", "E08|"};
    QTest::newRow("first level") << QStringList{"销售部"}
                                 << QStringList{"E01|销售部", "E02|华东区", "E03|上海", "E04|浦东"};
    QTest::newRow("third level") << QStringList{"销售部", "华东区", "上海"}
                                 << QStringList{"E03|上海", "E04|浦东"};
    QTest::newRow("only a leaver") << QStringList{"销售部", "华南区"} << QStringList();
}

void TestPickers::employeeList() {
    QFETCH(QStringList, path);
    QFETCH(QStringList, rows);
    Fixture fx;
    TSelectEmployeeForm form;
    QStringList shown;
    fx.ui.ModalSteps << [&](QDialog&) {
        QCOMPARE(form.windowTitle(), QStringLiteral("员工选择窗口"));
        QCOMPARE(form.QZTreeView->RootNode()->text(0), QStringLiteral("青竹公司"));
        QVERIFY(chooseNode(form.QZTreeView, path));
        shown = rowsOf(form.Query_Select, {"EMPLOYEE_ID", "COMPANY_NAME"});
        QCOMPARE(form.DBGrid->model()->headerData(form.DBGrid->ColumnOfField("COMPANY_NAME"), Qt::Horizontal),
                 QVariant(QStringLiteral("部门名称")));
        QCOMPARE(form.DBGrid->ColumnOfField("EMPLOYEE_RECORD_ID"), -1);
        form.Button_Cancel->click();
    };
    QCOMPARE(Ui().RunModal(form), int(QDialog::Rejected));
    QCOMPARE(shown, rows);
}

// Enter takes the current employee, F3 too, a double click too, F12 closes;
// a list already read for the department is not read again.
void TestPickers::employeePickerKeysAndReload() {
    Fixture fx;
    TSelectEmployeeForm form;
    fx.ui.ModalSteps << [&](QDialog&) {
        chooseNode(form.QZTreeView, {"销售部", "华东区"});
        QVERIFY(form.Query_Select->Locate("EMPLOYEE_ID", "E03"));
        form.DBGrid->setFocus();
        press(Qt::Key_Return);
    };
    QCOMPARE(Ui().RunModal(form), int(QDialog::Accepted));
    QCOMPARE(form.Query_Select->FieldByName("EMPLOYEE_RECORD_ID")->AsString(), QStringLiteral("R03"));
    QCOMPARE(form.Query_Select->FieldByName("EMPLOYEE_NAME")->AsString(), QStringLiteral("王三"));
    QCOMPARE(form.Query_Select->FieldByName("COMPANY_ID")->AsString(), QStringLiteral("001001001"));
    QCOMPARE(form.DeptId, QStringLiteral("001001"));
    QCOMPARE(form.DeptName, QStringLiteral("华东区"));

    StatementCounter counter(*fx.db);
    fx.ui.ModalSteps << [&](QDialog&) {
        QCOMPARE(form.Query_Select->FieldByName("EMPLOYEE_ID")->AsString(), QStringLiteral("E03"));
        press(Qt::Key_F3);
    };
    QCOMPARE(Ui().RunModal(form), int(QDialog::Accepted));
    QCOMPARE(counter.Count, 0); // same tree, same department, same list

    fx.ui.ModalSteps << [&](QDialog&) {
        chooseNode(form.QZTreeView, {"生产部"});
        QCOMPARE(rowsOf(form.Query_Select, {"EMPLOYEE_ID"}), QStringList{"E05"});
        const QPoint at = form.DBGrid->visualRect(form.DBGrid->model()->index(0, 0)).center();
        QTest::mouseClick(form.DBGrid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form.DBGrid->viewport(), Qt::LeftButton, {}, at);
    };
    QCOMPARE(Ui().RunModal(form), int(QDialog::Accepted));
    QCOMPARE(form.Query_Select->FieldByName("EMPLOYEE_ID")->AsString(), QStringLiteral("E05"));

    fx.ui.ModalSteps << [&](QDialog&) { press(Qt::Key_F12); };
    QCOMPARE(Ui().RunModal(form), int(QDialog::Rejected));
    QCOMPARE(fx.ui.Texts(), QStringList());
}

// With DeptOnly a selected department is enough, even without employees;
// without it an employee is needed.
void TestPickers::employeeDeptOnly() {
    Fixture fx;
    TSelectEmployeeForm form;
    fx.ui.ModalSteps << [&](QDialog&) {
        chooseNode(form.QZTreeView, {"生产部", "一车间"});
        QVERIFY(form.Query_Select->IsEmpty());
        form.Button_OK->click();
        QVERIFY(form.isVisible());
        form.DeptOnly = true;
        form.Button_OK->click();
    };
    QCOMPARE(Ui().RunModal(form), int(QDialog::Accepted));
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须选择一个人员记录"});
    QCOMPARE(form.DeptId, QStringLiteral("002001"));
    QCOMPARE(form.DeptName, QStringLiteral("一车间"));

    fx.ui.Clear();
    fx.ui.ModalSteps << [&](QDialog&) {
        form.QZTreeView->setCurrentItem(nullptr);
        QVERIFY(!form.Query_Select->Active());
        form.Button_OK->click();
    };
    QCOMPARE(Ui().RunModal(form), int(QDialog::Rejected));
    QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须选择一个部门[节点]"});
}

// The caption, the buttons in tab order, the search box in front while
// browsing, the value column 60 characters wide.
void TestPickers::pickListWindow() {
    PickListFixture fx;
    TSelectEditForm& d = fx.dialog;
    QCOMPARE(d.windowTitle(), QStringLiteral("籍贯数据选择编辑窗口"));
    QCOMPARE(d.BaseSql(),
             QStringLiteral("SELECT *  FROM QZ_EMPLOYEE_TEXT_FIELD1_TABLE ORDER BY EMPLOYEE_TEXT_FIELD1"));
    fx.ui.ModalSteps << [&](QDialog&) {
        QStringList order;
        QWidget* w = d.button_close;
        for (int i = 0; i < 8; ++i, w = w->nextInFocusChain())
            if (auto* b = qobject_cast<QPushButton*>(w))
                order << b->text();
        QCOMPARE(order, (QStringList{"关闭[F12]", "确定[F3]", "增加[F5]", "编辑[F6]", "删除[F7]", "保存[F8]",
                                     "取消[F9]", "全部数据"}));
        QCOMPARE(d.Label1->text(), QStringLiteral("按回车键进行查找"));
        QVERIFY(d.QZEdit1->isVisible());
        QVERIFY(!d.QZDBEdit1->isVisible());
        QCOMPARE(d.Query->Fields(0)->DisplayWidth(), 60);
        QCOMPARE(d.DBGrid->columnWidth(0), PixelWidthOfChars(d.DBGrid->fontMetrics(), 60));
        QCOMPARE(d.DBGrid->model()->headerData(0, Qt::Horizontal), QVariant(QStringLiteral("籍贯")));
        QCOMPARE(fx.shown(), (QStringList{"a'b", "北京", "上海"}));
        fx.select(QStringLiteral("北京"));
        press(Qt::Key_F3);
    };
    QCOMPARE(Ui().RunModal(d), int(QDialog::Accepted));
    QCOMPARE(d.Query->FieldByName("EMPLOYEE_TEXT_FIELD1")->AsString(), QStringLiteral("北京"));
}

// Adding, editing and deleting write the table at once; a value another row
// has is refused, an unchanged one passes; F3 waits while a value is typed;
// the dialog does not close while a value is being changed.
void TestPickers::pickListAddEditDelete() {
    PickListFixture fx;
    TSelectEditForm& d = fx.dialog;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    fx.ui.ModalSteps << [&](QDialog&) {
        press(Qt::Key_F5);
        QCOMPARE(d.Label1->text(), QStringLiteral("籍贯"));
        QVERIFY(d.QZDBEdit1->isVisible());
        QVERIFY(!d.button_Ok->isEnabled());
        fx.type(QStringLiteral("天津"));
        press(Qt::Key_F3); // nothing: the value is being typed
        QVERIFY(d.isVisible());
        press(Qt::Key_F8);
        QCOMPARE(pickList(), (QStringList{"a'b", "上海", "北京", "天津"}));
        QCOMPARE(Scalar(*fx.db, "SELECT CREATE_NAME || ' ' || CREATE_DATE FROM QZ_EMPLOYEE_TEXT_FIELD1_TABLE "
                                "WHERE EMPLOYEE_TEXT_FIELD1 = '天津'"),
                 QStringLiteral("管理员 ") + today);
        QCOMPARE(d.Label1->text(), QStringLiteral("按回车键进行查找"));
        QVERIFY(d.button_Ok->isEnabled());

        // A value another row has.
        press(Qt::Key_F5);
        fx.type(QStringLiteral("北京"));
        press(Qt::Key_F8);
        QCOMPARE(fx.ui.Texts(), QStringList{"info: 籍贯重复"});
        QCOMPARE(d.Query->State(), dsInsert);
        d.close();
        QVERIFY(d.isVisible());
        press(Qt::Key_F9);
        fx.ui.Clear();

        // Saved unchanged, then changed.
        fx.select(QStringLiteral("上海"));
        press(Qt::Key_F6);
        press(Qt::Key_F8);
        QCOMPARE(fx.ui.Texts(), QStringList());
        QCOMPARE(Scalar(*fx.db, "SELECT EDIT_NAME || ' ' || EDIT_DATE FROM QZ_EMPLOYEE_TEXT_FIELD1_TABLE "
                                "WHERE EMPLOYEE_TEXT_FIELD1 = '上海'"),
                 QStringLiteral("管理员 ") + today);
        fx.select(QStringLiteral("上海"));
        press(Qt::Key_F6);
        fx.type(QStringLiteral("北京"));
        press(Qt::Key_F8);
        QCOMPARE(fx.ui.Texts(), QStringList{"info: 籍贯重复"});
        fx.type(QStringLiteral("广州"));
        press(Qt::Key_F8);
        QCOMPARE(pickList(), (QStringList{"a'b", "北京", "天津", "广州"}));

        // Deleted after the question.
        fx.select(QStringLiteral("广州"));
        fx.ui.Answers << true;
        press(Qt::Key_F7);
        QCOMPARE(pickList(), (QStringList{"a'b", "北京", "天津"}));
        QCOMPARE(fx.ui.Texts().last(), QStringLiteral("ask: 请确认是否删除 ?"));

        // Closing while a value is being changed.
        fx.ui.Clear();
        press(Qt::Key_F6);
        QVERIFY(!d.button_close->isEnabled());
        d.close();
        QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须保存或取消新增、修改的数据"});
        QVERIFY(d.isVisible());
        press(Qt::Key_F9);
        press(Qt::Key_F12);
    };
    QCOMPARE(Ui().RunModal(d), int(QDialog::Rejected));
}

// The search box finds the values containing its text, the text always a
// value; "全部数据" shows all again.
void TestPickers::pickListSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("part") << "京" << QStringList{"北京"};
    QTest::newRow("apostrophe") << "a'b" << QStringList{"a'b"};
    QTest::newRow("injection") << "x' OR '1'='1" << QStringList();
    QTest::newRow("injection, every row") << "x' OR EMPLOYEE_TEXT_FIELD1 LIKE '" << QStringList();
    QTest::newRow("nothing") << "广" << QStringList();
    QTest::newRow("all") << "  " << QStringList{"a'b", "北京", "上海"};
}

void TestPickers::pickListSearch() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    PickListFixture fx;
    TSelectEditForm& d = fx.dialog;
    fx.ui.ModalSteps << [&](QDialog&) {
        d.QZEdit1->setFocus();
        d.QZEdit1->setText(typed);
        press(Qt::Key_Return);
        QCOMPARE(fx.shown(), found);
        QCOMPARE(QApplication::focusWidget(), d.QZEdit1);
        QCOMPARE(d.QZEdit1->text(), found.value(0)); // the current value
        if (found.isEmpty()) {
            press(Qt::Key_F3);
            QCOMPARE(fx.ui.Texts(), QStringList{"info: 必须选择一个记录"});
        }
        d.button_All->click();
        QCOMPARE(fx.shown(), (QStringList{"a'b", "北京", "上海"}));
        d.button_close->click();
    };
    QCOMPARE(Ui().RunModal(d), int(QDialog::Rejected));
    QCOMPARE(pickList(), (QStringList{"a'b", "上海", "北京"}));
}

// Only a pick list of the program is shown; anything else is refused before
// any statement is prepared.
void TestPickers::pickListRefusesOtherTables_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("table");
    QTest::newRow("another table") << "USE_NAME"
                                   << "SYS_USER_TABLE";
    QTest::newRow("another column") << "EMPLOYEE_TEXT_FIELD2"
                                    << "QZ_EMPLOYEE_TEXT_FIELD1_TABLE";
    QTest::newRow("lower case") << "employee_text_field1"
                                << "QZ_EMPLOYEE_TEXT_FIELD1_TABLE";
    QTest::newRow("more text") << "EMPLOYEE_TEXT_FIELD1"
                               << "QZ_EMPLOYEE_TEXT_FIELD1_TABLE; DELETE FROM X";
    QTest::newRow("out of range") << "EMPLOYEE_TEXT_FIELD17"
                                  << "QZ_EMPLOYEE_TEXT_FIELD17_TABLE";
}

void TestPickers::pickListRefusesOtherTables() {
    QFETCH(QString, field);
    QFETCH(QString, table);
    WindowFixture fx;
    TSelectEditForm dialog;
    StatementCounter counter(*fx.db);
    QVERIFY_THROWS_EXCEPTION(Exception, dialog.SetCodeTable(field, QStringLiteral("籍贯"), table));
    QCOMPARE(dialog.Query->SQL, QStringList());
    QCOMPARE(dialog.TableName(), QString());
    QVERIFY_THROWS_EXCEPTION(EAbort, dialog.Query->Open());
    fx.ui.ModalSteps << [&](QDialog&) { QVERIFY(!dialog.Query->Active()); };
    Ui().RunModal(dialog);
    QCOMPARE(counter.Count, 0);
}

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"

// The department window as its user works it: new departments get their ids
// and order numbers under the selected node and appear in the loaded tree,
// the delete refusals keep every row, the company row is created and renames
// the organisation, and the print buffer holds the selected sub-tree depth
// first, every row whole.

#include "DbTestUtil.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "app/ModuleRegistry.h"
#include "app/ModuleWindows.h"
#include "component/PrevFormUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZTreeViewUnit.h"
#include "platform/Gbk.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"
#include "records/employee/DeptFormUnit.h"

#include <QStackedWidget>
#include <QTest>

namespace {

// A logged-on user with every right of the department window.
struct Fixture : WindowFixture {
    // Puts a logged-on user and a company name into the shared state before any window opens. With
    // no company row stored, the tree's root shows that company name, as opensOnTheCompanyRow
    // checks.
    Fixture() {
        Shared().CurrentUserID = QStringLiteral("U01");
        Shared().CurrentUserName = QStringLiteral("张三");
        Shared().CompanyName = QStringLiteral("青竹公司");
        // The rights row takes its compose and program ids from a join of the program and compose
        // tables. It therefore matches whatever ids the installed data gives the department entry
        // program, with add, browse and print all set.
        db->Execute(QStringLiteral(
            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
            "PRINT_RIGHT) "
            "SELECT 'U01', P.COMPOSE_ID, P.PROGRAM_ID, '是', '是', '是' FROM SYS_PROGRAM_TABLE P, "
            "SYS_COMPOSE_TABLE C WHERE P.COMPOSE_ID = C.COMPOSE_ID AND C.COMPOSE_NAME = '人事管理' "
            "AND P.PROGRAM_NAME = '部门资料录入编辑'"));
    }
    // Departments as (id, parent, order, name).
    void departments(const QList<QStringList>& rows) {
        // Each row is (id, parent, order, name). The id, parent and name pass through QuotedStr,
        // while the order number goes into the statement bare, so order values must be plain
        // numbers such as "7".
        for (const QStringList& r : rows)
            db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, "
                                       "COMPANY_NAME) VALUES (%1, %2, %3, %4)")
                            .arg(QuotedStr(r[0]), QuotedStr(r[1]), r[2], QuotedStr(r[3])));
    }
    // Counts department rows matching the given SQL condition. The default "1 = 1" counts the
    // whole table, which is how the refusal tests confirm no row was removed.
    int rows(const QString& where = QStringLiteral("1 = 1")) {
        return Scalar(*db, QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE WHERE ") + where).toInt();
    }
    // Reads one column of the row whose COMPANY_ID is the given id, as text, so order numbers come
    // back as strings such as "8". The column name is spliced in unquoted; only the id is quoted.
    QString value(const QString& column, const QString& id) {
        return Scalar(*db, QStringLiteral("SELECT ") + column +
                               QStringLiteral(" FROM SYS_COMPANY_TABLE WHERE "
                                              "COMPANY_ID = ") +
                               QuotedStr(id));
    }
};

// Creates the window under the given owner, then shows and focuses it, so the tree, panels and
// query are live before a test presses any button. The company-row tests pass an owner so they can
// watch its title.
TFormPtr<TDeptForm> openForm(QWidget* owner = nullptr) {
    TFormPtr<TDeptForm> form = TQZBaseForm::Create<TDeptForm>(owner);
    showAndFocus(form.get());
    return form;
}

// Looks only at direct children and compares column 0. It returns the first match, and a null node
// or no match gives nullptr, which chooseNode turns into failure.
QTreeWidgetItem* childNamed(QTreeWidgetItem* node, const QString& text) {
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// Opens the tree along the names from the root and selects the last node
// (the root for an empty path) without opening it.
QTreeWidgetItem* chooseNode(TDeptForm& form, const QStringList& path) {
    TQZTreeView* tree = form.QZTreeView;
    QTreeWidgetItem* node = tree->RootNode();
    for (const QString& name : path) {
        // Each node on the way is expanded before its children are searched. A node not yet opened
        // holds only a placeholder child, as newDepartmentIds shows, so its real children would
        // not be found.
        node->setExpanded(true);
        node = childNamed(node, name);
        if (!node)
            return nullptr;
    }
    // Only the final node is selected, and it is left unexpanded. newDepartmentIds depends on this
    // to tell a parent whose children are loaded from one still holding the placeholder.
    tree->setCurrentItem(node);
    return node;
}

void setField(TDeptForm& form, const char* field, const QString& text) {
    // Writes straight to the form's query field rather than typing into a control, so the value
    // reaches the record whichever panel is showing.
    form.Query->FieldByName(QLatin1String(field))->SetAsString(text);
}

QStringList bufferNames(TDeptForm& form) {
    QStringList names;
    // QyPrint is the buffer button_printClick fills. Each row's COMPANY_NAME is read through
    // ReadRow in buffer order, so the list shows the order and indentation the report gets.
    TDataSet* rows = form.QyPrint;
    for (int r = 0; r < rows->RecordCount(); ++r)
        names << rows->ReadRow(r,
                               [&] { return rows->FieldByName(QStringLiteral("COMPANY_NAME"))->AsString(); });
    return names;
}

} // namespace

class TestDeptForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Print tests leave a preview window in PrevForm. Deleting it after each test function keeps
    // the next one's checks on PrevForm, such as bool(PrevForm) in printFromTheRootAndEmpty, from
    // seeing an old window.
    void cleanup() {
        if (PrevForm)
            delete PrevForm.data();
    }

    void opensOnTheCompanyRow() {
        Fixture f;
        f.departments({{"001", "G001", "1", "销售部"}, {"002", "G001", "2", "生产部"}});
        auto form = openForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("部门资料录入编辑窗口"));
        QCOMPARE(QString::fromLatin1(form->metaObject()->className()), QStringLiteral("TDeptForm"));
        // Opening the window sets the shared current program number to 11.
        QCOMPARE(Shared().CurrentProgramNo, 11);
        QTreeWidgetItem* root = form->QZTreeView->RootNode();
        QVERIFY(root);
        QCOMPARE(root->text(0), QStringLiteral("青竹公司"));
        QCOMPARE(root->childCount(), 2);
        QCOMPARE(root->child(0)->text(0), QStringLiteral("销售部"));
        // With nothing chosen yet, the root is current: its id is the company id G001 and the
        // company panel Panel5 shows. The query is open but empty because only two departments
        // were inserted.
        QCOMPARE(form->SelectedDeptId, QStringLiteral("G001"));
        QCOMPARE(form->PanelStack->currentWidget(), form->Panel5);
        QVERIFY(form->Query->Active());
        QVERIFY(form->Query->IsEmpty()); // no company row yet

        // Choosing a department moves the window to that node. Its id becomes SelectedDeptId, the
        // department panel Panel4 replaces the company panel, and its name is loaded into
        // DeptNameEdit.
        chooseNode(*form, {QStringLiteral("生产部")});
        QCOMPARE(form->SelectedDeptId, QStringLiteral("002"));
        QCOMPARE(form->PanelStack->currentWidget(), form->Panel4);
        QCOMPARE(form->DeptNameEdit->text(), QStringLiteral("生产部"));
    }

    // The program registers the window under its name, so the main window offers it.
    void registeredForTheMainWindow() {
        Fixture f;
        // The factory comes from the registry after RegisterModuleWindows, so this fails if the
        // window is not registered under kDeptForm.
        RegisterModuleWindows();
        const ModuleRegistry::TWindowFactory factory = ModuleRegistry::Window(ModuleRegistry::kDeptForm);
        QVERIFY(factory);
        QWidget owner;
        // The factory must create a TDeptForm named DeptForm and parent it to the widget it is
        // given.
        TFormPtr<QWidget> window = factory(&owner);
        QVERIFY(qobject_cast<TDeptForm*>(window.get()));
        QCOMPARE(window->objectName(), QStringLiteral("DeptForm"));
        QCOMPARE(window->parentWidget(), &owner);
        // The window is destroyed while its owner still exists. The registration is then removed
        // so later test functions in the same process start without it.
        window.reset();
        ModuleRegistry::Unregister(ModuleRegistry::kDeptForm);
    }

    void rootNameWithoutCompanyName() {
        Fixture f;
        // With the shared company name cleared and no company row, the root falls back to a fixed
        // caption.
        Shared().CompanyName.clear();
        auto form = openForm();
        QCOMPARE(form->QZTreeView->RootNode()->text(0), QStringLiteral("单位名称"));
    }

    // The id and order number of a new department, and whether its node shows
    // at once (its parent's children are loaded) or when the parent is opened.
    void newDepartmentIds_data() {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("nodeAdded");
        // The first row runs on an empty table, so the first department under the company gets 001
        // and order 1.
        QTest::newRow("first under the root") << QStringList{} << "001"
                                              << "1" << true;
        QTest::newRow("next under the root") << QStringList{} << "004"
                                             << "8" << true;
        // 003 has no children, so it counts as loaded and the new node appears under it at once.
        // 001 and 001001001 have unopened children, so their node appears only when they are
        // expanded.
        QTest::newRow("first under 003 (a leaf)") << QStringList{"财务部"} << "003001"
                                                  << "1" << true;
        QTest::newRow("under 001, not opened") << QStringList{"销售部"} << "001003"
                                               << "3" << false;
        QTest::newRow("level 3 takes a child") << QStringList{"销售部", "华东区", "上海"} << "001001001002"
                                               << "2" << false;
    }
    void newDepartmentIds() {
        QFETCH(QStringList, path);
        QFETCH(QString, id);
        QFETCH(QString, order);
        QFETCH(bool, nodeAdded);
        Fixture f;
        // The department tree is inserted for every row except the empty-table one, recognised by
        // its expected id 001.
        if (id != QLatin1String("001"))
            f.departments({{"001", "G001", "1", "销售部"},
                           {"002", "G001", "7", "生产部"},
                           {"003", "G001", "3", "财务部"},
                           {"001001", "001", "1", "华东区"},
                           {"001002", "001", "2", "华南区"},
                           {"001001001", "001001", "1", "上海"},
                           {"001001001001", "001001001", "1", "浦东"}});
        auto form = openForm();
        QTreeWidgetItem* parent = chooseNode(*form, path);
        QVERIFY(parent);
        // The child count and the selected id are taken before the add. The parent stays selected
        // afterwards, and the count shows whether a node was added.
        const int childrenBefore = parent->childCount();
        const QString parentId = form->SelectedDeptId;
        // Selecting the root gives the company id G001 even though no company row exists; any
        // other node gives that node's own id.
        QCOMPARE(parentId, path.isEmpty() ? QStringLiteral("G001") : form->QZTreeView->GetNodeId(parent));

        // Adding opens a new record in insert state, locks the tree panel Panel6 and shows the
        // department panel. The name is then set through the query before saving.
        form->button_addClick();
        QCOMPARE(form->Query->State(), dsInsert);
        QVERIFY(!form->Panel6->isEnabled()); // the tree is locked while the record is open
        QCOMPARE(form->PanelStack->currentWidget(), form->Panel4);
        setField(*form, "COMPANY_NAME", QStringLiteral("新部门"));
        form->button_saveClick();
        QCOMPARE(form->Query->State(), dsBrowse);
        QVERIFY(form->Panel6->isEnabled());

        // The saved row is checked column by column: the worked id and order number from the data
        // row, the selected node as parent, and the current user name and a creation date as
        // stamps.
        QCOMPARE(f.value(QStringLiteral("COMPANY_NAME"), id), QStringLiteral("新部门"));
        QCOMPARE(f.value(QStringLiteral("PRIOR_ID"), id), parentId);
        QCOMPARE(f.value(QStringLiteral("ORDER_ID"), id), order);
        QCOMPARE(f.value(QStringLiteral("CREATE_NAME"), id), QStringLiteral("张三"));
        QVERIFY(!f.value(QStringLiteral("CREATE_DATE"), id).isEmpty());
        QCOMPARE(bool(childNamed(parent, QStringLiteral("新部门"))), nodeAdded);
        if (!nodeAdded) {
            // An unopened parent still holds only its placeholder, so its child count is
            // unchanged. Expanding it loads the children from the table, the new row included.
            QCOMPARE(parent->childCount(), childrenBefore); // still the placeholder
            parent->setExpanded(true);
            QVERIFY(childNamed(parent, QStringLiteral("新部门")));
        }
        // The window shows the selected node's row again.
        QCOMPARE(form->SelectedDeptId, parentId);
        // After the save the query holds the selected node's row again. For the root no company
        // row exists, so COMPANY_ID reads empty; otherwise it is the parent's id.
        QCOMPARE(form->Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString(),
                 path.isEmpty() ? QString() : parentId);
        // No info message with the duplicate wording may have been shown during the add or save.
        QVERIFY(f.ui.Texts().filter(QStringLiteral("info:")).filter(QStringLiteral("重复")).isEmpty());
    }

    void addRefusals_data() {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<bool>("noNode");
        QTest::addColumn<QString>("message");
        // An add needs a selected node. A level-4 node takes no children, so the deepest
        // department, 001001001001, is refused, while level 3 accepts one in newDepartmentIds.
        QTest::newRow("no node") << QStringList{} << true << "info: 必须选择一个节点";
        QTest::newRow("level 4") << QStringList{"销售部", "华东区", "上海", "浦东"} << false
                                 << "info: 部门只能有四级";
    }
    void addRefusals() {
        QFETCH(QStringList, path);
        QFETCH(bool, noNode);
        QFETCH(QString, message);
        Fixture f;
        f.departments({{"001", "G001", "1", "销售部"},
                       {"001001", "001", "1", "华东区"},
                       {"001001001", "001001", "1", "上海"},
                       {"001001001001", "001001001", "1", "浦东"}});
        auto form = openForm();
        // The path is opened first, so it must exist. The no-node case then clears the selection
        // so the add finds nothing current.
        QVERIFY(chooseNode(*form, path));
        if (noNode)
            form->QZTreeView->setCurrentItem(nullptr);
        form->button_addClick();
        // Exactly the one refusal message is shown, the query is not put into insert state, and
        // all four rows remain.
        QCOMPARE(f.ui.Texts(), QStringList{message});
        QVERIFY(form->Query->State() != dsInsert);
        QCOMPARE(f.rows(), 4);
    }

    void deleteRefusals_data() {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<bool>("noNode");
        QTest::addColumn<bool>("openIt");
        QTest::addColumn<QString>("message");
        // In every case shown the refusal comes without the delete question. Sub-departments
        // refuse a delete whether or not the node was expanded, so the check does not rest on the
        // loaded tree. Employees refuse it whether serving, departed or only in the staged import
        // table.
        QTest::newRow("no node") << QStringList{} << true << false << "info: 必须选择一个节点";
        QTest::newRow("root") << QStringList{} << false << false << "info: 根节点不能删除";
        QTest::newRow("sub-departments loaded")
            << QStringList{"销售部"} << false << true << "info: 请先删除该部门的下级部门";
        QTest::newRow("sub-departments not loaded")
            << QStringList{"销售部"} << false << false << "info: 请先删除该部门的下级部门";
        QTest::newRow("serving employee")
            << QStringList{"生产部"} << false << false << "info: 员工数据库中有对该记录的引用,记录不能删除";
        QTest::newRow("departed employee") << QStringList{"销售部", "华南区"} << false << false
                                           << "info: 员工数据库中有对该记录的引用,记录不能删除";
        // An imported row not yet verified refers to its department as well.
        QTest::newRow("staged row only") << QStringList{"销售部", "华东区"} << false << false
                                         << "info: 员工数据库中有对该记录的引用,记录不能删除";
    }
    void deleteRefusals() {
        QFETCH(QStringList, path);
        QFETCH(bool, noNode);
        QFETCH(bool, openIt);
        QFETCH(QString, message);
        Fixture f;
        f.departments({{"001", "G001", "1", "销售部"},
                       {"002", "G001", "2", "生产部"},
                       {"001001", "001", "1", "华东区"},
                       {"001002", "001", "2", "华南区"}});
        // The employee rows tie 002 to a serving employee and 001002 to a departed one, and 001001
        // to a staged row in QZ_INTO_EMPLOYEE_TABLE. 001 itself has no employee, so only its
        // sub-departments can refuse it.
        f.db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                           "EMPLOYEE_NAME, EMPLOYEE_TYPE) VALUES ('002', 'R01', 'E01', '张一', "
                           "'在职员工'), ('001002', 'R02', 'E02', '李二', '离职员工')"));
        f.db->Execute(QStringLiteral("INSERT INTO QZ_INTO_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, "
                                     "EMPLOYEE_ID, EMPLOYEE_NAME) VALUES ('001001', 'R03', 'E03', '王三')"));
        auto form = openForm();
        QTreeWidgetItem* node = chooseNode(*form, path);
        QVERIFY(node);
        // Expanding the node in the loaded case turns its children into real nodes, unlike the
        // other case, where they are still a placeholder.
        if (openIt)
            node->setExpanded(true);
        if (noNode)
            form->QZTreeView->setCurrentItem(nullptr);
        // The node count is taken after all selection changes, so the comparison shows the refusal
        // removed no node.
        const int nodes = form->QZTreeView->NodeCount();
        form->button_deleteClick();
        QCOMPARE(f.ui.Texts(), QStringList{message}); // no question was asked
        QCOMPARE(f.rows(), 4);
        QCOMPARE(form->QZTreeView->NodeCount(), nodes);
    }

    void deleteRemovesRowAndNode() {
        Fixture f;
        f.departments({{"001", "G001", "1", "销售部"}, {"002", "G001", "2", "生产部"}});
        auto form = openForm();
        chooseNode(*form, {QStringLiteral("生产部")});
        // One yes answer is queued for the confirmation. The single ask in the texts shows the
        // question came once and nothing else was reported.
        f.ui.Answers = {true};
        form->button_deleteClick();
        QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("ask: 请确认是否删除 ?")});
        // Row 002 is gone from the table and its node from the tree, leaving one child under the
        // root.
        QCOMPARE(f.rows(QStringLiteral("COMPANY_ID = '002'")), 0);
        QTreeWidgetItem* root = form->QZTreeView->RootNode();
        QCOMPARE(root->childCount(), 1);
        QVERIFY(!childNamed(root, QStringLiteral("生产部")));
        // The window follows the node the tree selected instead.
        QCOMPARE(form->SelectedNode, form->QZTreeView->currentItem());
        QCOMPARE(form->SelectedDeptId, form->QZTreeView->GetNodeId(form->QZTreeView->currentItem()));
    }

    void renameShowsInTheTree() {
        Fixture f;
        f.departments({{"001", "G001", "1", "销售部"}});
        auto form = openForm();
        QTreeWidgetItem* node = chooseNode(*form, {QStringLiteral("销售部")});
        // Editing a department puts the query into edit state. Saving the new name updates the
        // node's text and the name the tree keeps for it, besides the table row.
        form->button_editClick();
        QCOMPARE(form->Query->State(), dsEdit);
        setField(*form, "COMPANY_NAME", QStringLiteral("市场部"));
        form->button_saveClick();
        QCOMPARE(node->text(0), QStringLiteral("市场部"));
        QCOMPARE(form->QZTreeView->GetNodeName(node), QStringLiteral("市场部"));
        QCOMPARE(f.value(QStringLiteral("COMPANY_NAME"), QStringLiteral("001")), QStringLiteral("市场部"));
        // The save stamps the current user as the editor.
        QCOMPARE(f.value(QStringLiteral("EDIT_NAME"), QStringLiteral("001")), QStringLiteral("张三"));
    }

    // A taken order number given to an edited department is renumbered among
    // its own siblings, whatever parent the last add was under.
    void editRenumbersAmongOwnSiblings() {
        Fixture f;
        f.departments({{"001", "G001", "1", "销售部"},
                       {"002", "G001", "5", "生产部"},
                       {"001001", "001", "1", "华东区"},
                       {"001002", "001", "2", "华南区"}});
        auto form = openForm();
        // With nothing chosen the add goes under the root, where orders 1 and 5 are taken, so the
        // new 003 gets order 6 and the last add's parent is the root.
        form->button_addClick(); // under the root
        setField(*form, "COMPANY_NAME", QStringLiteral("财务部"));
        form->button_saveClick();
        QCOMPARE(f.value(QStringLiteral("ORDER_ID"), QStringLiteral("003")), QStringLiteral("6"));

        chooseNode(*form, {QStringLiteral("销售部"), QStringLiteral("华东区")});
        form->button_editClick();
        // Order 2 is already held by 001002 among 001001's siblings under 001. The save renumbers
        // 001001 to 3, one above the largest sibling order 2; counting among the root's children
        // would have given 7.
        setField(*form, "ORDER_ID", QStringLiteral("2"));
        form->button_saveClick();
        QCOMPARE(form->Query->State(), dsBrowse);
        QCOMPARE(f.value(QStringLiteral("ORDER_ID"), QStringLiteral("001001")), QStringLiteral("3"));
    }

    void companyRowCreatedFromTheRoot() {
        Fixture f;
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("青竹公司人事管理系统"));
        auto form = openForm(&owner);
        // The table is empty, so with the root current there is no company row to show.
        QVERIFY(form->Query->IsEmpty());
        // Editing at the root with no company row starts an insert instead, sets RootEditing and
        // keeps the company panel.
        form->button_editClick();
        QCOMPARE(form->Query->State(), dsInsert);
        QVERIFY(form->RootEditing);
        QCOMPARE(form->PanelStack->currentWidget(), form->Panel5);
        setField(*form, "COMPANY_NAME", QStringLiteral("新华公司"));
        setField(*form, "COMPANY_PHONE", QStringLiteral("010-1234"));
        // Saving stores the company row as G001 under G002. The new name reaches the shared
        // company name, the root's text and the owner's title, where it replaces the old name
        // before the fixed suffix.
        form->button_saveClick();
        QCOMPARE(form->Query->State(), dsBrowse);
        QCOMPARE(f.rows(), 1);
        QCOMPARE(f.value(QStringLiteral("PRIOR_ID"), QStringLiteral("G001")), QStringLiteral("G002"));
        QCOMPARE(f.value(QStringLiteral("COMPANY_NAME"), QStringLiteral("G001")), QStringLiteral("新华公司"));
        QCOMPARE(Shared().CompanyName, QStringLiteral("新华公司"));
        QCOMPARE(owner.windowTitle(), QStringLiteral("新华公司人事管理系统"));
        QCOMPARE(form->QZTreeView->RootNode()->text(0), QStringLiteral("新华公司"));
        // The root now shows the company row, and editing it changes that row.
        QCOMPARE(form->CompanyNameEdit->text(), QStringLiteral("新华公司"));
        // Now that the company row exists, the same button edits it instead of inserting; the
        // cancel returns the window to browse.
        form->button_editClick();
        QCOMPARE(form->Query->State(), dsEdit);
        form->button_cancelClick();
    }

    // The company row as first-run setup writes it, without an order number,
    // which the company panel has no field for.
    void companyRowFromSetupEdited() {
        Fixture f;
        f.db->Execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) "
                                     "VALUES ('G001', 'G002', '青竹公司')"));
        QWidget owner;
        auto form = openForm(&owner);
        QCOMPARE(form->CompanyNameEdit->text(), QStringLiteral("青竹公司"));
        form->button_editClick();
        QCOMPARE(form->Query->State(), dsEdit);
        setField(*form, "COMPANY_NAME", QStringLiteral("青竹集团"));
        form->button_saveClick();
        // Saving the row without an order number shows no message, so the missing order is not
        // refused for the company row.
        QCOMPARE(f.ui.Texts(), QStringList{});
        QCOMPARE(form->Query->State(), dsBrowse);
        QCOMPARE(f.value(QStringLiteral("COMPANY_NAME"), QStringLiteral("G001")), QStringLiteral("青竹集团"));
        QCOMPARE(f.rows(), 1);
        // The owner had no title before, so its title is built from the new name and the fixed
        // suffix rather than edited from an old one.
        QCOMPARE(owner.windowTitle(), QStringLiteral("青竹集团人事管理系统"));
    }

    void addingUnderTheRootKeepsTheCaption() {
        Fixture f;
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("青竹公司人事管理系统"));
        auto form = openForm(&owner);
        // The add goes under the root. The saved department 001 must leave the company name, the
        // owner's title and the root's text as they were.
        form->button_addClick();
        setField(*form, "COMPANY_NAME", QStringLiteral("销售部"));
        form->button_saveClick();
        QCOMPARE(f.value(QStringLiteral("COMPANY_NAME"), QStringLiteral("001")), QStringLiteral("销售部"));
        QCOMPARE(Shared().CompanyName, QStringLiteral("青竹公司"));
        QCOMPARE(owner.windowTitle(), QStringLiteral("青竹公司人事管理系统"));
        QCOMPARE(form->QZTreeView->RootNode()->text(0), QStringLiteral("青竹公司"));
    }

    void requiredNameRefused() {
        Fixture f;
        auto form = openForm();
        form->button_addClick();
        // Saving with no name shows the required-value message and throws EAbort out of
        // button_saveClick. The record stays in insert state, with nothing written and no node
        // added.
        QVERIFY_THROWS_EXCEPTION(EAbort, form->button_saveClick());
        QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: 单位名称必须有一个值")});
        QCOMPARE(form->Query->State(), dsInsert);
        QCOMPARE(f.rows(), 0);
        QCOMPARE(form->QZTreeView->RootNode()->childCount(), 0);
        // Cancelling the refused insert unlocks the tree panel again.
        form->button_cancelClick();
        QVERIFY(form->Panel6->isEnabled());
    }

    void levelNumberPadding_data() {
        // The pad is spaces filling the number out to the digit count, and only counts 2 and 3
        // pad. In 2 digits, 9 gets one space; in 3 digits, 9 gets two and 99 one. Counts 1 and 4
        // give none, e.g. 5 in 4 digits.
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("pad");
        QTest::newRow("1 digit") << 1 << 7 << "";
        QTest::newRow("2 digits, 9") << 2 << 9 << " ";
        QTest::newRow("2 digits, 10") << 2 << 10 << "";
        QTest::newRow("3 digits, 9") << 3 << 9 << "  ";
        QTest::newRow("3 digits, 10") << 3 << 10 << " ";
        QTest::newRow("3 digits, 99") << 3 << 99 << " ";
        QTest::newRow("3 digits, 100") << 3 << 100 << "";
        QTest::newRow("4 digits") << 4 << 5 << "";
    }
    void levelNumberPadding() {
        QFETCH(int, digits);
        QFETCH(int, number);
        QFETCH(QString, pad);
        // out starts as "x", so an empty expected pad also shows the call replaces the string
        // rather than appending to it.
        QString out = QStringLiteral("x");
        TDeptForm::LevelNumberPadding(digits, number, out);
        QCOMPARE(out, pad);
    }

    // A department with twelve sub-departments, the first with a nested
    // level down to level 4 whose name fills its column (58 bytes).
    void printBuffer_data() {
        // Rows are indented two spaces per level below the selected department, which has none.
        // With choice 1 each child carries its number among its siblings. Twelve siblings make it
        // two digits, so 1 to 9 get "1. " with a pad space, while the lone 小组 and the long name
        // get "1." with none.
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("names");
        const QString longName = QString(29, QChar(0x90E8)); // 29 × "部": 58 GBK bytes
        QStringList numbered{QStringLiteral("总部"), QStringLiteral("  1. 部门01"),
                             QStringLiteral("    1.小组"), QStringLiteral("      1.") + longName};
        // With choice 2 the names keep only their indentation; numbering is left to the report's
        // row-number column.
        QStringList plain{QStringLiteral("总部"), QStringLiteral("  部门01"), QStringLiteral("    小组"),
                          QStringLiteral("      ") + longName};
        // Departments 02 to 12 follow, depth first, after the whole sub-tree of 部门01.
        for (int i = 2; i <= 12; ++i) {
            const QString name = QStringLiteral("部门%1").arg(i, 2, 10, QLatin1Char('0'));
            numbered << QStringLiteral("  ") + QString::number(i) +
                            (i < 10 ? QStringLiteral(". ") : QStringLiteral(".")) + name;
            plain << QStringLiteral("  ") + name;
        }
        QTest::newRow("numbers in the names") << 1 << numbered;
        QTest::newRow("number column") << 2 << plain;
    }
    void printBuffer() {
        QFETCH(int, choice);
        QFETCH(QStringList, names);
        Fixture f;
        const QString longName = QString(29, QChar(0x90E8));
        // Twenty-nine copies of a two-byte GBK character give the 58 bytes the data comment speaks
        // of.
        QCOMPARE(Gbk::ByteLength(longName), 58);
        // The sibling 其它 under the root must stay out of the buffer, since only the selected
        // department's sub-tree is printed.
        QList<QStringList> rows{{"001", "G001", "1", "总部"}, {"002", "G001", "2", "其它"}};
        for (int i = 12; i >= 1; --i) // stored out of order: the order number decides
            rows << QStringList{QStringLiteral("001%1").arg(i, 3, 10, QLatin1Char('0')), "001",
                                QString::number(i), QStringLiteral("部门%1").arg(i, 2, 10, QLatin1Char('0'))};
        rows << QStringList{"001001001", "001001", "1", "小组"}
             << QStringList{"001001001001", "001001001", "1", longName};
        f.departments(rows);
        // Only the selected department gets a phone and a note, so the first buffer row shows they
        // are carried into the buffer.
        f.db->Execute(QStringLiteral("UPDATE SYS_COMPANY_TABLE SET COMPANY_PHONE = '8888', NOTE = '总部备注' "
                                     "WHERE COMPANY_ID = '001'"));
        auto form = openForm();
        chooseNode(*form, {QStringLiteral("总部")});
        // Choice 1 picks the first item of the choice dialog and choice 2 the second;
        // printFromTheRootAndEmpty shows 0 is the dialog closed without a choice.
        f.ui.Choices = {choice};
        form->button_printClick();
        QCOMPARE(f.ui.ChoiceRequests.size(), 1);
        QCOMPARE(f.ui.ChoiceRequests[0].Caption, QStringLiteral("打印选择窗口"));
        QCOMPARE(f.ui.ChoiceRequests[0].Items,
                 (QStringList{QStringLiteral("不打印序号"), QStringLiteral("打印序号")}));
        // The buffer follows the order numbers, not the stored order. It lists the selected
        // department first and each child's sub-tree right after that child.
        QCOMPARE(bufferNames(*form), names);
        form->QyPrint->First();
        QCOMPARE(form->QyPrint->FieldByName(QStringLiteral("COMPANY_PHONE"))->AsString(),
                 QStringLiteral("8888"));
        QCOMPARE(form->QyPrint->FieldByName(QStringLiteral("NOTE"))->AsString(), QStringLiteral("总部备注"));

        QVERIFY(PrevForm);
        QCOMPARE(PrevForm->Report().Title, QStringLiteral("单位部门资料"));
        // Only choice 2 turns on the row-number column of both the report and the Excel export.
        QCOMPARE(PrevForm->Report().RowNumbers, choice == 2);
        QCOMPARE(PrevForm->ExcelRowNumbers, choice == 2);
        // The report has one row per buffer row, 35 rows to a page, and the page title matches the
        // Excel report name.
        QCOMPARE(PrevForm->Report().Rows().size(), names.size());
        QCOMPARE(PrevForm->Report().Rows()[3][0], names[3]); // the long row reaches the page whole
        QCOMPARE(PrevForm->Report().RowsPerPage, 35);
        QVERIFY(PrevForm->Button_Excel->isVisibleTo(PrevForm));
        QCOMPARE(PrevForm->QZExcel->ReportName, QStringLiteral("单位部门资料"));
        QStringList captions;
        // The Excel columns are the department name, phone and note captions, in that order.
        for (const TExcelFieldName& e : PrevForm->ExcelFields)
            captions << e.Caption;
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("部门名称"), QStringLiteral("电话"), QStringLiteral("备注")}));

        // A second print starts from an empty buffer.
        delete PrevForm.data();
        f.ui.Choices = {choice};
        form->button_printClick();
        QCOMPARE(bufferNames(*form), names);
    }

    void printFromTheRootAndEmpty_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("previewed");
        QTest::addColumn<QStringList>("messages");
        // With an empty table and the root current there is nothing to print. Closing the dialog
        // does nothing, choice 1 still opens a preview with no rows, and choice 2 refuses with a
        // message.
        QTest::newRow("closed without a choice") << 0 << false << QStringList{};
        QTest::newRow("choice 1 previews an empty list") << 1 << true << QStringList{};
        QTest::newRow("choice 2 refuses")
            << 2 << false << QStringList{QStringLiteral("info: 没有数据，不能打印")};
    }
    void printFromTheRootAndEmpty() {
        QFETCH(int, choice);
        QFETCH(bool, previewed);
        QFETCH(QStringList, messages);
        Fixture f;
        auto form = openForm();
        f.ui.Choices = {choice};
        form->button_printClick();
        QCOMPARE(bool(PrevForm), previewed);
        QStringList texts = f.ui.Texts();
        // The printer error message is dropped before comparing, so whether it appears does not
        // decide the result.
        texts.removeAll(QStringLiteral("info: 打印机错误或打印机驱动程序错误 !"));
        QCOMPARE(texts, messages);
    }

    void printFromTheRootListsEveryDepartment() {
        Fixture f;
        // 生产部 has order 1, so it comes before 销售部 although it was stored second. From the root,
        // top departments have no indentation and the root itself is no row.
        f.departments({{"001", "G001", "2", "销售部"},
                       {"002", "G001", "1", "生产部"},
                       {"001001", "001", "1", "华东区"}});
        auto form = openForm();
        f.ui.Choices = {1};
        form->button_printClick();
        QCOMPARE(bufferNames(*form), (QStringList{QStringLiteral("1.生产部"), QStringLiteral("2.销售部"),
                                                  QStringLiteral("  1.华东区")}));
    }
};

QTEST_MAIN(TestDeptForm)
#include "tst_deptform.moc"

/*
 * Runs a department-and-employee picker: a department tree on the left drives a grid of employees
 * on the right. Choosing a tree node records its id and name and, once the window has been
 * activated, reloads the grid through LoadEmployees. LoadEmployees builds its SQL from BaseSql, an
 * optional department condition and OrderSql. Query_Select shows COMPANY_NAME through a lookup
 * into QyDept, which is reopened with every load. The form filters its children's key presses to
 * map F3, Enter and F12 onto the buttons, and Button_OKClick checks the choice before accepting.
 */
#include "component/SelectEmployeeFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZQuery.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "component/QZWidgetHelpers.h"
#include "component/SelectDeptFormUnit.h"
#include "platform/db/Installer.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// Id of the tree's root node; it is also DeptId's starting value and the value DeptId falls back
// to when the tree has no current node.
const QString kRootId = QStringLiteral("G001");

// Builds a character-kind field description for FieldsData; findKind stays empty unless given, and
// only EMPLOYEE_NAME passes one below.
TFieldsData fieldOf(const QString& name, const QString& label, bool required, bool visible,
                    const QString& findKind = QString()) {
    TFieldsData f;
    f.FieldName = name;
    f.DisplayLabel = label;
    f.DataKind = QStringLiteral("C");
    f.Required = required;
    f.Visible = visible;
    f.FindKind = findKind;
    return f;
}

// A visible, optional field of kind D, used for the two date columns.
TFieldsData dateOf(const QString& name, const QString& label) {
    TFieldsData f = fieldOf(name, label, false, true);
    f.DataKind = QStringLiteral("D");
    return f;
}

// Changes only the Base role of the widget's palette and leaves its other roles as they were.
void paintBase(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

} // namespace

TSelectEmployeeForm::TSelectEmployeeForm(QWidget* parent)
    : QDialog(parent), m_query(std::make_unique<TQZQuery>(this)) {
    setWindowTitle(QStringLiteral("员工选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(700, 450);

    QZTreeView = new TQZTreeView(this);
    QZTreeView->setObjectName(QStringLiteral("QZTreeView"));
    QZTreeView->setGeometry(0, 0, 278, 410);
    QZTreeView->setCursor(Qt::PointingHandCursor);
    QZTreeView->setRootIsDecorated(false);
    QZTreeView->SetColor = true;

    DBGrid = NewRowPickGrid(this);
    DBGrid->setGeometry(280, 0, 420, 410);

    Button_OK = new QPushButton(QStringLiteral("确认[F3]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setGeometry(232, 417, 75, 25);
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("关闭[F12]"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    Button_Cancel->setGeometry(392, 417, 75, 25);
    // OK runs its checks through Button_OKClick; Cancel rejects directly without any checks.
    connect(Button_OK, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button_OKClick(); }); });
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The list and its department names.
    Query_Select = m_query.get();
    Query_Select->Name = QStringLiteral("Query_Select");
    Query_Select->DatabaseName = kProgramDatabaseName;
    Query_Select->SetCachedUpdates(true);
    QyDept.Name = QStringLiteral("QyDept");
    QyDept.Owner = this;
    QyDept.DatabaseName = kProgramDatabaseName;
    QyDept.ParamCheck = false;
    QyDept.SQL = QStringList{QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE")};
    // COMPANY_NAME is not in BaseSql's column list; the lookup matches each row's COMPANY_ID
    // against QyDept's COMPANY_ID, which is why LoadEmployees opens QyDept before Query_Select.
    Query_Select
        ->AddLookupField(QStringLiteral("COMPANY_NAME"), ftString, 50, QStringLiteral("COMPANY_ID"), &QyDept,
                         QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_NAME"))
        ->SetDisplayWidth(32);
    DS_Select.Name = QStringLiteral("DS_Select");
    DS_Select.Owner = this;
    DS_Select.SetDataSet(Query_Select);
    DBGrid->SetDataSource(&DS_Select);
    Query_Select->DBNGride = DBGrid;
    // A double click goes through Button_OK, so it gets the same checks as the button.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { Button_OK->click(); });

    // Creation.
    const TShared& s = Shared();
    // EMPLOYEE_RECORD_ID and COMPANY_ID are hidden columns; the caller still reads them from the
    // current row.
    FieldsData = {
        fieldOf(QStringLiteral("EMPLOYEE_ID"), s.EmployeeIdCaption, true, true),
        fieldOf(QStringLiteral("EMPLOYEE_NAME"), s.EmployeeNameCaption, true, true, QStringLiteral("T")),
        fieldOf(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EMPLOYEE_RECORD_ID"), false, false),
        fieldOf(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), false, true),
        dateOf(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期")),
        fieldOf(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), false, true),
        dateOf(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期")),
        fieldOf(QStringLiteral("COMPANY_ID"), QStringLiteral("选择"), true, false),
        fieldOf(QStringLiteral("COMPANY_NAME"), QStringLiteral("部门名称"), false, true),
    };
    // The query and the grid both receive this member's address, so they share one field list.
    Query_Select->SetFieldsData(&FieldsData);
    DBGrid->SetFieldsData(&FieldsData);
    DBGrid->ShowEmptyRows = true;

    QZTreeView->OnExpanding = [this](QTreeWidgetItem* node, bool& allow) {
        QZTreeViewExpanding(node, allow);
    };
    QZTreeView->OnChange = [this](QTreeWidgetItem* node) { QZTreeViewChange(node); };
    QZTreeView->DataBaseName = kProgramDatabaseName;
    QZTreeView->HookEvents();
    paintBase(QZTreeView, TShared::BrowseColor);
    paintBase(DBGrid, TShared::BrowseColor);

    // Only employees whose EMPLOYEE_TYPE is '在职员工' are listed; the trailing space lets
    // LoadEmployees append ' AND ' or the ORDER BY clause.
    BaseSql = QStringLiteral("SELECT COMPANY_ID,EMPLOYEE_ID,EMPLOYEE_NAME,EMPLOYEE_RECORD_ID FROM "
                             "QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_TYPE = '在职员工' ");
    OrderSql = QStringLiteral(" ORDER BY EMPLOYEE_ID");
    DeptId = kRootId;
    DeptName = s.CompanyName;
    QZTreeView->RootId = kRootId;
    QZTreeView->RootName = s.CompanyName;
    QZTreeView->LevelSql[TQZTreeView::CountQuery].KeyType = QStringLiteral("A");

    // The window sees the keys first.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Only the children that exist at this point get the filter; the form itself is added too, so
    // keys aimed at it also pass through eventFilter.
    installEventFilter(this);
}

TSelectEmployeeForm::~TSelectEmployeeForm() {
    // The grid is detached from DS_Select before the queries close. Closing may throw, and an
    // exception leaving a destructor would terminate the program, so any exception is swallowed.
    DBGrid->SetDataSource(nullptr);
    try {
        Query_Select->Close();
        QyDept.Close();
    } catch (...) {
    }
}

void TSelectEmployeeForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs after the base class has shown the window, so the focus and the tree's current
    // item are set on a visible window.
    GuardedCall([this] { FormShow(); });
}

bool TSelectEmployeeForm::event(QEvent* event) {
    // Loading stays true until the first activation, so node changes made while showing, such as
    // FormShow making the root current, do not read the list a second time.
    if (event->type() == QEvent::WindowActivate)
        GuardedCall([this] { FormActivate(); });
    return QDialog::event(event);
}

void TSelectEmployeeForm::FormShow() {
    // The tree is built once; an empty tree is tried again.
    if (QZTreeView->NodeCount() <= 1) {
        QZTreeView->CreateRootNode();
        if (QTreeWidgetItem* root = QZTreeView->RootNode()) {
            QZTreeView->setCurrentItem(root);
            // The root has level 0, so the load below lists all serving employees without a
            // department condition.
            m_selectedNode = root;
        }
    }
    // Runs on every showing; LoadEmployees itself skips the read when the list is already open for
    // DeptId.
    LoadEmployees();
    DBGrid->viewport()->update();
    DBGrid->setFocus();
}

void TSelectEmployeeForm::FormActivate() {
    Loading = false;
}

void TSelectEmployeeForm::QZTreeViewExpanding(QTreeWidgetItem* node, bool&) {
    // Each expansion hands the node and the root id to SetDeptLevelQueries; the allow flag is left
    // as the tree passed it.
    SetDeptLevelQueries(QZTreeView, node, kRootId);
}

void TSelectEmployeeForm::QZTreeViewChange(QTreeWidgetItem* node) {
    // A null node means there is no current item: the list is closed and DeptId returns to the
    // root, while DeptName keeps its last value.
    if (!node) {
        Query_Select->Close();
        DeptId = kRootId;
        m_selectedNode = nullptr;
        return;
    }
    m_selectedNode = node;
    DeptId = QZTreeView->GetNodeId(node);
    DeptName = QZTreeView->GetNodeName(node);
    // Before the first activation only the choice is recorded; FormShow does the first read.
    if (!Loading)
        LoadEmployees();
}

void TSelectEmployeeForm::LoadEmployees() {
    const TDataSetState state = Query_Select->State();
    // An edit or insert in progress is never discarded by a reload.
    if (state == dsEdit || state == dsInsert)
        return;
    // Choosing the same node twice leaves LoadedDeptId equal to DeptId, so the open list is kept;
    // closing the list on a null node forces the next read.
    if (Query_Select->Active() && LoadedDeptId == DeptId)
        return;
    LoadedDeptId = DeptId;
    // With no selected node the level is 0. Level 0 gives BaseSql plus ' ORDER BY EMPLOYEE_ID';
    // any other level inserts ' AND ' and the condition BuildDeptSubtreeCondition builds from
    // DeptId and that level.
    const int level = m_selectedNode ? TQZTreeView::NodeLevel(m_selectedNode) : 0;
    const QString sql =
        level != 0 ? BaseSql + QStringLiteral(" AND ") + BuildDeptSubtreeCondition(DeptId, level) + OrderSql
                   : BaseSql + OrderSql;
    // The department names are read afresh with every list.
    QyDept.Close();
    QyDept.Open();
    // Query_Select is closed before its SQL is replaced, then reopened.
    Query_Select->Close();
    Query_Select->SQL = QStringList{sql};
    Query_Select->Open();
}

void TSelectEmployeeForm::Button_OKClick() {
    QTreeWidgetItem* node = QZTreeView->currentItem();
    // With DeptOnly a tree node is enough even when the list is empty; otherwise at least one
    // employee row is needed, and the caller reads the current one.
    if (DeptOnly) {
        if (!node) {
            ShowInfoBox(QStringLiteral("必须选择一个部门[节点]"));
            return;
        }
    } else if (Query_Select->IsEmpty()) {
        ShowInfoBox(QStringLiteral("必须选择一个人员记录"));
        return;
    }
    // The department is the node the user sees selected.
    if (node) {
        DeptId = QZTreeView->GetNodeId(node);
        DeptName = QZTreeView->GetNodeName(node);
    }
    accept();
}

bool TSelectEmployeeForm::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses reaching widgets are handled here; everything else goes to QDialog's
    // filter.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys that IsPlainKey rejects pass on untouched.
    if (!IsPlainKey(key))
        return false;
    switch (key->key()) {
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // ClickButtonByKey's result becomes the filter's result, so a key it handles does not
        // reach the focused widget; Enter is taken here before the grid or the tree can act on it.
        return ClickButtonByKey(key, Button_OK);
    case Qt::Key_F12:
        return ClickButtonByKey(key, Button_Cancel);
    default:
        return false;
    }
}

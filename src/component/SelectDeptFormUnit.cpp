/*
 * Builds the department picker and its helpers. SetDeptLevelQueries gives the tree its child and
 * count statements each time a node opens. The tree's change handler keeps DeptId and DeptName on
 * the current node, and OK reads the current node again before accepting. FormShow rebuilds the
 * tree from RootId only when the last choice was not the root. PickDepartmentCondition runs the
 * dialog modally and turns DeptId and the selected level into a subtree condition.
 */
#include "component/SelectDeptFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShellData.h"
#include "Fun/UiService.h"
#include "component/QZTreeViewUnit.h"
#include "component/QZWidgetHelpers.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"

#include <QKeyEvent>
#include <QPushButton>

// Both queries are cleared first, so no statement from an earlier opening is left behind. At the
// root (level 0) the children statement is complete, with the quoted rootId after PRIOR_ID = . For
// deeper nodes, and for the count, the text stops at PRIOR_ID = and carries KeyType "C" instead of
// a value.
void SetDeptLevelQueries(TQZTreeView* tree, const QTreeWidgetItem* node, const QString& rootId) {
    tree->SetNodeQuery(TQZTreeView::ChildrenQuery, {});
    tree->SetNodeQuery(TQZTreeView::CountQuery, {});
    const QString children = QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE "
                                            "WHERE PRIOR_ID = ");
    const QString orderBy = QStringLiteral(" ORDER BY ORDER_ID");
    if (TQZTreeView::NodeLevel(node) == 0)
        tree->SetNodeQuery(TQZTreeView::ChildrenQuery,
                           {.Sql = children + QuotedStr(rootId), .OrderBy = orderBy});
    else
        tree->SetNodeQuery(TQZTreeView::ChildrenQuery,
                           {.Sql = children, .OrderBy = orderBy, .KeyType = QStringLiteral("C")});
    tree->SetNodeQuery(
        TQZTreeView::CountQuery,
        {.Sql = QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = "),
         .KeyType = QStringLiteral("C")});
}

TSelectDeptForm::TSelectDeptForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("部门选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The size fits the 441-high tree above a button row placed at y 453, 25 high: 453 + 25 + 10 =
    // 488.
    setFixedSize(417, 488);

    QZTreeView = new TQZTreeView(this);
    QZTreeView->setObjectName(QStringLiteral("QZTreeView"));
    QZTreeView->setGeometry(0, 0, 417, 441);
    QZTreeView->setCursor(Qt::PointingHandCursor);
    QZTreeView->SetColor = true;

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(96, 453, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(246, 453, 75, 25);
    // Neither is the default button: Enter in the tree chooses nothing by itself.
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);
    connect(Button_ok, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button_okClick(); }); });
    // Close only rejects: DeptId and DeptName keep whatever the change handler last wrote.
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);

    // The window's tree handlers, behind the tree's own steps.
    QZTreeView->OnExpanding = [this](QTreeWidgetItem* node, bool& allow) {
        QZTreeViewExpanding(node, allow);
    };
    QZTreeView->OnChange = [this](QTreeWidgetItem* node) { QZTreeViewChange(node); };
    QZTreeView->HookEvents();
    QZTreeView->DataBaseName = kProgramDatabaseName;
    connect(QZTreeView, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { GuardedCall([&] { QZTreeViewCollapsed(node); }); });
    // A double click goes through Button_ok, so it meets the same check and acceptance as the
    // button.
    connect(QZTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { Button_ok->click(); });
}

int TSelectDeptForm::SelectedLevel() const {
    const QTreeWidgetItem* node = QZTreeView->currentItem();
    // No current item gives -1, which PickDepartmentCondition treats as nothing to filter by.
    return node ? TQZTreeView::NodeLevel(node) : -1;
}

void TSelectDeptForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    GuardedCall([this] { FormShow(); });
}

void TSelectDeptForm::FormShow() {
    // The root was the last choice: the tree stays as the user left it.
    if (RootId == DeptId)
        return;
    // Setting DeptId to the root here lets the next showing skip the rebuild, unless the user
    // moves to another node.
    DeptId = RootId;
    DeptName = RootName;
    QZTreeView->ClearTree();
    QZTreeView->RootId = RootId;
    QZTreeView->RootName = RootName.isEmpty() ? QStringLiteral("单位部门") : RootName;
    // The root always shows its expand button.
    QZTreeView->LevelSql[TQZTreeView::CountQuery].KeyType = QStringLiteral("A");
    QZTreeView->CreateRootNode();
    if (QTreeWidgetItem* root = QZTreeView->RootNode())
        QZTreeView->setCurrentItem(root);
}

void TSelectDeptForm::QZTreeViewExpanding(QTreeWidgetItem* node, bool&) {
    SetDeptLevelQueries(QZTreeView, node, RootId);
}

void TSelectDeptForm::QZTreeViewChange(QTreeWidgetItem* node) {
    if (node) {
        DeptId = QZTreeView->GetNodeId(node);
        DeptName = QZTreeView->GetNodeName(node);
    } else {
        // A null node falls back to the root's id and name.
        DeptId = QZTreeView->RootId;
        DeptName = QZTreeView->RootName;
    }
}

void TSelectDeptForm::QZTreeViewCollapsed(QTreeWidgetItem* node) {
    QZTreeView->SetImageIndex(node, 0);
}

void TSelectDeptForm::Button_okClick() {
    QTreeWidgetItem* node = QZTreeView->currentItem();
    // Without a current node the message is shown and the dialog stays open.
    if (!node) {
        ShowInfoBox(QStringLiteral("必须选择一个业务单位节点"));
        return;
    }
    // The choice is the node the user sees selected, also when its selection
    // change was the one the tree swallowed.
    QZTreeViewChange(node);
    accept();
}

void TSelectDeptForm::keyPressEvent(QKeyEvent* event) {
    // Only Escape without modifiers is taken here; every other key goes to QDialog's own handling.
    if (!EscapeClicksOk(event, Button_ok))
        QDialog::keyPressEvent(event);
}

bool PickDepartmentCondition(TSelectDeptForm* form, QString& deptName, QString& condition,
                             const QString& tableAlias) {
    ForceFocus(form);
    // Any result but Accepted counts as a cancel and leaves deptName and condition untouched.
    if (Ui().RunModal(*form) != QDialog::Accepted)
        return true;
    const int level = form->SelectedLevel();
    // A form accepted without a current item also returns true, with both outputs left as they
    // were.
    if (level < 0)
        return true; // no department to filter by
    condition = BuildDeptSubtreeCondition(form->DeptId, level, tableAlias);
    deptName = form->DeptName;
    return false;
}

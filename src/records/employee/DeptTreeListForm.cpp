/*
 * Builds the list window on the department tree that other record windows extend: the tree on the
 * left, and on the right a find caption over a stack that holds the grid and, once coverWithNotice
 * has run, its "processing" cover. Selecting a tree node stores its id in CurrentDeptId and calls
 * the extender's RefreshList, unless TreeChangeMuted is set; expanding a node loads its level
 * through SetDeptLevelQueries. The protected helpers are meant to be called in order by the
 * extender: coverWithNotice before runRelayout, and watchGridMouse before eventFilter routes any
 * grid clicks.
 */
#include "records/employee/DeptTreeListForm.h"

#include "Fun/AppException.h"
#include "Fun/QZQuery.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "records/employee/ListWindowKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using ListWindowKit::kRootDeptId;

TDeptTreeListForm::TDeptTreeListForm(QWidget* parent) : TQZDForm(parent) {
    resize(ListWindowKit::kModuleDesignWidth, ListWindowKit::kModuleDesignHeight);

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    TreeColumn = new QVBoxLayout(Panel2);
    TreeColumn->setContentsMargins(0, 0, 0, 0);
    QZTreeView = new TQZTreeView(Panel2);
    QZTreeView->setObjectName(QStringLiteral("QZTreeView"));
    QZTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeColumn->addWidget(QZTreeView, 1);
    body->addWidget(Panel2);

    auto* right = new QWidget(Panel1);
    ListColumn = new QVBoxLayout(right);
    ListColumn->setContentsMargins(0, 0, 0, 0);
    ListColumn->setSpacing(2);
    QZ3DLabel1 = new TQZ3DLabel(right);
    QZ3DLabel1->setObjectName(QStringLiteral("QZ3DLabel1"));
    QZ3DLabel1->SetCaption(ListWindowKit::kFindCaption);
    QZ3DLabel1->SetAlignment(taCenter);
    QZ3DLabel1->setFixedHeight(22);
    ListColumn->addWidget(QZ3DLabel1, 0, Qt::AlignHCenter);
    GridStack = new QStackedWidget(right);
    DBGrid1 = new TQZNDBGrid(GridStack);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    GridStack->addWidget(DBGrid1);
    ListColumn->addWidget(GridStack, 1);
    body->addWidget(right, 1);

    // QyDept is created here and owned by the window; the destructor deletes it.
    QyDept = ListWindowKit::NewDeptNameQuery(this);

    FindFormDialog =
        ListWindowKit::NewFindDialog(this, QString(), [this](QString& value, QString& id, QString& field) {
            FindFormDialogPopupWindow(value, id, field);
        });

    // The grid shows DS, and Query keeps a pointer to the grid in DBNGride.
    DBGrid1->SetDataSource(DS);
    Query->DBNGride = DBGrid1;
    QZTreeView->OnExpanding = [this](QTreeWidgetItem* node, bool& allow) {
        QZTreeViewExpanding(node, allow);
    };
    QZTreeView->OnChange = [this](QTreeWidgetItem* node) { QZTreeViewChange(node); };
    bindClick(button_find, [this] { button_findClick(); });
}

// QyFieldName and QyFieldNameUpdate start as nullptr and may be left unset by an extender;
// deleting a null pointer does nothing.
TDeptTreeListForm::~TDeptTreeListForm() {
    delete QyDept;
    delete QyFieldName;
    delete QyFieldNameUpdate;
}

QToolButton* TDeptTreeListForm::addCloseF12Button(const char* name) {
    m_closeF12 = new QToolButton(ToolBar1);
    m_closeF12->setObjectName(QLatin1String(name));
    m_closeF12->setText(QStringLiteral("关闭F12"));
    m_closeF12->setMinimumSize(49, 51);
    m_closeF12->setAutoRaise(true);
    m_closeF12->setCursor(Qt::PointingHandCursor);
    m_closeF12->setFocusPolicy(Qt::NoFocus);
    // The button goes into a layout only when the tool bar's layout is a QHBoxLayout. If
    // button_close is not in that row, indexOf returns -1, so the insert index is 0 and the button
    // comes first.
    if (auto* row = qobject_cast<QHBoxLayout*>(ToolBar1->layout()))
        row->insertWidget(row->indexOf(button_close) + 1, m_closeF12);
    return m_closeF12;
}

// Once addCloseF12Button has run, F12 goes to that button instead of the base class's close
// button.
QAbstractButton* TDeptTreeListForm::closeKeyButton() const {
    if (m_closeF12)
        return m_closeF12;
    return TQZDForm::closeKeyButton();
}

void TDeptTreeListForm::styleListGrid() {
    DBGrid1->FooterColor = QColor(Qt::yellow);
    QFont gridFont = DBGrid1->font();
    gridFont.setFamily(QStringLiteral("隶书"));
    DBGrid1->setFont(gridFont);
}

void TDeptTreeListForm::coverWithNotice() {
    PanelShow = new QLabel(QStringLiteral("正在处理数据......"), GridStack);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelShow->setAlignment(Qt::AlignCenter);
    GridStack->addWidget(PanelShow);
    GridStack->setCurrentWidget(DBGrid1);
}

void TDeptTreeListForm::runRelayout(const std::function<void()>& steps) {
    GridStack->setCurrentWidget(PanelShow);
    // The grid comes back to the front however the re-layout ends.
    struct ShowGrid {
        TDeptTreeListForm* form;
        ~ShowGrid() { form->GridStack->setCurrentWidget(form->DBGrid1); }
    } showGrid{this};
    // The field layout is read again before the list is closed and the grid's saved layouts are
    // cleared, so steps starts from the new layout and an empty grid.
    QyFieldName->Close();
    QyFieldName->Open();
    Query->Close();
    DBGrid1->ResetLayoutForAllUsers();
    DBGrid1->ClearSetupGuard();
    steps();
}

void TDeptTreeListForm::watchGridMouse() {
    m_watchGridMouse = true;
    DBGrid1->viewport()->installEventFilter(this);
}

void TDeptTreeListForm::FormCreate() {
    ListWindowKit::FitToMainClient(*this);
    TQZDForm::FormCreate();
}

void TDeptTreeListForm::setUpTree() {
    ListWindowKit::SetUpDeptTree(*QZTreeView);
    // Muting stops the selection made while the window opens from loading a list; nothing in this
    // file clears the flag.
    TreeChangeMuted = true;
    CurrentDeptId = kRootDeptId;
}

void TDeptTreeListForm::showRootNode() {
    QZTreeView->CreateRootNode();
    // RootNode may return nothing, and a node is selected only when it exists.
    if (QTreeWidgetItem* root = QZTreeView->RootNode())
        QZTreeView->setCurrentItem(root);
}

void TDeptTreeListForm::QZTreeViewChange(QTreeWidgetItem* node) {
    if (node) {
        CurrentDeptId = QZTreeView->GetNodeId(node);
        if (!TreeChangeMuted)
            RefreshList();
    } else {
        Query->Close();
        CurrentDeptId = kRootDeptId;
    }
}

// The allow-expansion flag is left as it came; only the node's child level is loaded.
void TDeptTreeListForm::QZTreeViewExpanding(QTreeWidgetItem* node, bool&) {
    SetDeptLevelQueries(QZTreeView, node, kRootDeptId);
}

void TDeptTreeListForm::FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName) {
    ListWindowKit::PickEmployeeFindValue(value, id, fieldName);
}

void TDeptTreeListForm::DBGrid1MouseDown() {
    DBGrid1->RestoreUserLayout();
}

bool TDeptTreeListForm::eventFilter(QObject* watched, QEvent* event) {
    // The filter acts only after watchGridMouse has set the flag. A right press still passes on to
    // the grid, while a left double click is consumed so the grid does not handle it too.
    if (m_watchGridMouse) {
        if (ListWindowKit::IsGridMouse(watched, event, *DBGrid1, QEvent::MouseButtonPress, Qt::RightButton))
            GuardedCall([this] { DBGrid1MouseDown(); });
        // A double click anywhere in the grid, rows or none, is the window's.
        if (ListWindowKit::IsGridMouse(watched, event, *DBGrid1, QEvent::MouseButtonDblClick,
                                       Qt::LeftButton)) {
            GuardedCall([this] { DBGrid1DblClick(); });
            return true;
        }
    }
    return TQZDForm::eventFilter(watched, event);
}

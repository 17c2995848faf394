/*
 * Edits the organisation's department tree. A lazily filled tree sits on the left. On the right, a
 * stack holds a department panel and a company panel, both bound to one query on
 * SYS_COMPANY_TABLE, with read-only bookkeeping fields below them. Choosing a node reopens the
 * query on that node's COMPANY_ID and shows the company panel for the root (level 0) or the
 * department panel for deeper nodes. SelectedNode, SelectedDeptId and RootEditing carry the
 * selection and mode between the tree handlers and the add, edit, save and delete buttons, which
 * keep tree and table in step. Printing walks the table recursively from the selected node into an
 * in-memory three-column buffer for a report preview.
 */
#include "records/employee/DeptFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "Fun/Shared.h"
#include "component/PrevFormUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZTreeViewUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

namespace {

const QString kTable = QStringLiteral("SYS_COMPANY_TABLE");
// The company row's COMPANY_ID: it is the tree's root id and the PRIOR_ID of every first-level
// department.
const QString kRootId = QStringLiteral("G001");
// The company row's own PRIOR_ID, so the row is not read back as a child of the root it stands
// for.
const QString kRootParentId = QStringLiteral("G002");
const QString kSelectPrefix = QStringLiteral("SELECT  *  FROM  SYS_COMPANY_TABLE");
// Uniqueness checks append their conditions to this prefix.
const QString kCheckPrefix = QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE ");
const QString kChooseNode = QStringLiteral("必须选择一个节点");
// Departments go four levels deep under the organisation.
constexpr int kMaxDeptLevel = 4;

// The condition on a node's children: two blanks, then PRIOR_ID = the id quoted.
QString priorCondition(const QString& parentId) {
    return QStringLiteral("  PRIOR_ID = ") + QuotedStr(parentId);
}

// Every field built here is visible; the label is read as UTF-8, while the field name and data
// kind are read as Latin-1.
TFieldsData fieldSetting(const char* field, const char* label, const char* kind, bool required) {
    TFieldsData d;
    d.FieldName = QLatin1String(field);
    d.DisplayLabel = QString::fromUtf8(label);
    d.DataKind = QLatin1String(kind);
    d.Required = required;
    d.Visible = true;
    return d;
}

QFrame* makePanel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

QLabel* heading(QWidget* parent, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(12);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A labelled data edit on row `row` of the grid.
TQZDBEdit* fieldEdit(QWidget* parent, QGridLayout* grid, int row, const char* label, const char* field,
                     const char* name, TDataSource* source) {
    // The caption is set as the edit's buddy. Captions go right-aligned in column 0 and edits in
    // column 1 of the given row.
    auto* caption = new QLabel(QString::fromUtf8(label), parent);
    auto* edit = new TQZDBEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetDataSource(source);
    edit->SetDataField(QLatin1String(field));
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0, Qt::AlignRight);
    grid->addWidget(edit, row, 1);
    return edit;
}

// Each widget is linked after the one before it; a list of fewer than two widgets changes nothing.
void chainTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

} // namespace

// ---------------------------------------------------------------- TDeptPrintRows

void TDeptPrintRows::InternalOpen() {
    m_store.Clear(3);
    // Width 0: no column limit, so no row is ever cut or refused.
    AddDataField(QStringLiteral("COMPANY_NAME"), ftString, 0, QString());
    AddDataField(QStringLiteral("COMPANY_PHONE"), ftString, 0, QString());
    AddDataField(QStringLiteral("NOTE"), ftString, 0, QString());
}

// Each call appends and posts one row, so each call is one printed line; the buffer must be open
// first, as FormCreate and button_printClick ensure.
void TDeptPrintRows::AddRow(const QString& name, const QString& phone, const QString& note) {
    Append();
    FieldByName(QStringLiteral("COMPANY_NAME"))->SetAsString(name);
    FieldByName(QStringLiteral("COMPANY_PHONE"))->SetAsString(phone);
    FieldByName(QStringLiteral("NOTE"))->SetAsString(note);
    Post();
}

// ---------------------------------------------------------------- TDeptForm

TDeptForm::TDeptForm(QWidget* parent) : TQZDForm(parent) {
    setObjectName(QStringLiteral("DeptForm"));
    setWindowTitle(QStringLiteral("部门资料录入编辑窗口"));
    resize(760, 540);
    button_find->setVisible(false);

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    // The tree at the left, filling what the right side leaves.
    Panel6 = new QWidget(Panel1);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto* treeLayout = new QVBoxLayout(Panel6);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    QZTreeView = new TQZTreeView(Panel6);
    QZTreeView->setObjectName(QStringLiteral("QZTreeView"));
    QZTreeView->setCursor(Qt::PointingHandCursor);
    QZTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QZTreeView->SetColor = true;
    treeLayout->addWidget(QZTreeView);
    // Stretch 1 gives the tree every pixel the fixed-width right side does not take.
    body->addWidget(Panel6, 1);

    // The right side: the department and company panels in one place, the
    // bookkeeping panel below them.
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(403);
    auto* right = new QVBoxLayout(Panel2);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    PanelStack = new QStackedWidget(Panel2);
    right->addWidget(PanelStack, 1);

    // Both panels live in the stack; choosePanel switches between them by the node's level.
    Panel4 = makePanel(PanelStack, "Panel4");
    {
        auto* v = new QVBoxLayout(Panel4);
        v->addWidget(heading(Panel4, "部门资料"));
        auto* grid = new QGridLayout;
        DeptNameEdit = fieldEdit(Panel4, grid, 0, "部门名称", "COMPANY_NAME", "DeptNameEdit", DS);
        DeptPhoneEdit = fieldEdit(Panel4, grid, 1, "部门电话", "COMPANY_PHONE", "DeptPhoneEdit", DS);
        DeptOrderEdit = fieldEdit(Panel4, grid, 2, "序号", "ORDER_ID", "DeptOrderEdit", DS);
        DeptOrderEdit->SetEditType(etInteger);
        DeptNoteEdit = fieldEdit(Panel4, grid, 3, "备注", "NOTE", "DeptNoteEdit", DS);
        v->addLayout(grid);
        v->addStretch();
        chainTabOrder({DeptNameEdit, DeptPhoneEdit, DeptOrderEdit, DeptNoteEdit});
    }
    Panel5 = makePanel(PanelStack, "Panel5");
    {
        auto* v = new QVBoxLayout(Panel5);
        v->addWidget(heading(Panel5, "单位资料"));
        auto* grid = new QGridLayout;
        CompanyNameEdit = fieldEdit(Panel5, grid, 0, "单位名称", "COMPANY_NAME", "CompanyNameEdit", DS);
        CompanyAddressEdit =
            fieldEdit(Panel5, grid, 1, "单位地址", "COMPANY_ADDRESS", "CompanyAddressEdit", DS);
        CompanyPostcodeEdit =
            fieldEdit(Panel5, grid, 2, "邮编", "COMPANY_POSTCODE", "CompanyPostcodeEdit", DS);
        CompanyPhoneEdit = fieldEdit(Panel5, grid, 3, "电话", "COMPANY_PHONE", "CompanyPhoneEdit", DS);
        CompanyFaxEdit = fieldEdit(Panel5, grid, 4, "传真", "COMPANY_FAX", "CompanyFaxEdit", DS);
        AccountNumberEdit = fieldEdit(Panel5, grid, 5, "公司帐号", "ACCOUNT_NUMBER", "AccountNumberEdit", DS);
        CompanyBankEdit = fieldEdit(Panel5, grid, 6, "开户银行", "COMPANY_BANK", "CompanyBankEdit", DS);
        CompanyNoteEdit = fieldEdit(Panel5, grid, 7, "备注", "NOTE", "CompanyNoteEdit", DS);
        CompanyEmailEdit = fieldEdit(Panel5, grid, 8, "E_MAIL", "COMPANY_EMAIL", "CompanyEmailEdit", DS);
        v->addLayout(grid);
        v->addStretch();
        // The tab order differs from the rows' order: postcode and fax come before phone and
        // address, and bank comes before account.
        chainTabOrder({CompanyNameEdit, CompanyPostcodeEdit, CompanyFaxEdit, CompanyPhoneEdit,
                       CompanyAddressEdit, CompanyBankEdit, AccountNumberEdit, CompanyNoteEdit,
                       CompanyEmailEdit});
    }
    PanelStack->addWidget(Panel4);
    PanelStack->addWidget(Panel5);
    // The company panel shows until a node picks a panel.
    PanelStack->setCurrentWidget(Panel5);

    Panel3 = makePanel(Panel2, "Panel3");
    {
        auto* grid = new QGridLayout(Panel3);
        EditNameEdit = fieldEdit(Panel3, grid, 0, "修改人员", "EDIT_NAME", "EditNameEdit", DS);
        EditDateEdit = fieldEdit(Panel3, grid, 1, "修改日期", "EDIT_DATE", "EditDateEdit", DS);
        CreateNameEdit = fieldEdit(Panel3, grid, 2, "建档人员", "CREATE_NAME", "CreateNameEdit", DS);
        CreateDateEdit = fieldEdit(Panel3, grid, 3, "建档日期", "CREATE_DATE", "CreateDateEdit", DS);
        // These four are filled by the insert rules (CREATE_*) and the edit data (EDIT_*) set in
        // FormShow, never by typing.
        for (TQZDBEdit* e : {EditNameEdit, EditDateEdit, CreateNameEdit, CreateDateEdit})
            e->SetReadOnly(true);
    }
    right->addWidget(Panel3);
    body->addWidget(Panel2);

    // The window's query on the department table, written by COMPANY_ID and PRIOR_ID.
    Query->SetTableName(kTable);
    // Without a WHERE clause; OpenCurrentDept replaces this before every open.
    Query->SQL = QStringList{kSelectPrefix};
    Query->ActiveControl = DeptNameEdit->objectName();
    // Keyed by COMPANY_ID and PRIOR_ID as read.
    UpdateSQL1->SetForTable(kTable, {QStringLiteral("COMPANY_ID"), QStringLiteral("PRIOR_ID")});
    Query->AfterInsert = [this](TDataSet*) { QueryAfterInsert(); };
    Query->AfterEdit = [this](TDataSet*) { QueryAfterEdit(); };
    DS->OnStateChange = [this](TDataSource*) { DSStateChange(); };

    // Made with new here and deleted only in the destructor.
    QyPrint = new TDeptPrintRows;
    QyPrint->Name = QStringLiteral("QyPrint");
    QyPrint->Owner = this;
    // The close check leaves the buffer alone.
    QyPrint->Tag = 1;

    // ORDER_ID, COMPANY_ID, COMPANY_NAME and PRIOR_ID are the required fields.
    FieldsData = {
        fieldSetting("ORDER_ID", "序号", "C", true),
        fieldSetting("COMPANY_ID", "纪录编号", "C", true),
        fieldSetting("COMPANY_NAME", "单位名称", "C", true),
        fieldSetting("COMPANY_ADDRESS", "单位地址", "C", false),
        fieldSetting("COMPANY_POSTCODE", "邮编", "C", false),
        fieldSetting("COMPANY_PHONE", "电话", "C", false),
        fieldSetting("COMPANY_FAX", "传真", "C", false),
        fieldSetting("COMPANY_EMAIL", "电子邮箱", "C", false),
        fieldSetting("ACCOUNT_NUMBER", "银行账号", "C", false),
        fieldSetting("COMPANY_BANK", "开户银行", "C", false),
        fieldSetting("PRIOR_ID", "PRIOR_ID", "C", true),
        fieldSetting("NOTE", "备注", "C", false),
        fieldSetting("CREATE_NAME", "建档人员", "C", false),
        fieldSetting("CREATE_DATE", "建档日期", "D", false),
        fieldSetting("EDIT_NAME", "修改人员", "C", false),
        fieldSetting("EDIT_DATE", "修改日期", "D", false),
    };

    // The order number is checked together with PRIOR_ID. A clash reports 序号重复 against
    // DeptOrderEdit.
    TCheckData order;
    order.Fields[0] = {QStringLiteral("PRIOR_ID"), QStringLiteral("PRIOR_ID"), {}, {}, QStringLiteral("C")};
    order.Fields[1] = {QStringLiteral("ORDER_ID"), QStringLiteral("ORDER_ID"), {}, {}, QStringLiteral("C")};
    order.KeyField = QStringLiteral("ORDER_ID");
    order.Message = QStringLiteral("序号重复");
    order.Control = DeptOrderEdit;
    order.SqlPrefix = kCheckPrefix;
    order.MustBeUnique = true;
    // COMPANY_ID is checked on its own, across the whole table.
    TCheckData id;
    id.Fields[0] = {QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_ID"), {}, {}, QStringLiteral("C")};
    id.KeyField = QStringLiteral("COMPANY_ID");
    id.Message = QStringLiteral("纪录编号重复");
    id.SqlPrefix = kCheckPrefix;
    id.MustBeUnique = true;
    CheckData = {order, id};

    // Sized for the four indices InsertCompanyId, InsertCreateName, InsertCreateDate and
    // InsertOrderId used by the lambda below.
    InsertData.resize(4);
    const auto rule = [this](int index, const char* field, const char* label, const char* kind, int width) {
        TInsertData& d = InsertData[size_t(index)];
        d.FieldName = QLatin1String(field);
        d.Label = QString::fromUtf8(label);
        d.Rule = QLatin1String(kind);
        d.Width = width;
    };
    rule(InsertCompanyId, "COMPANY_ID", "纪录编号", "C", 3);
    // The two "A" rules receive their Value in FormShow.
    rule(InsertCreateName, "CREATE_NAME", "建档人员", "A", 0);
    rule(InsertCreateDate, "CREATE_DATE", "建档日期", "A", 0);
    rule(InsertOrderId, "ORDER_ID", "序号", "C", 0);

    // The tree's handlers, behind its own steps.
    QZTreeView->OnExpanding = [this](QTreeWidgetItem* node, bool& allow) {
        QZTreeViewExpanding(node, allow);
    };
    QZTreeView->OnChange = [this](QTreeWidgetItem* node) { QZTreeViewChange(node); };
    // Click and collapse arrive as Qt signals and run through GuardedCall; change and expanding
    // are the tree's own callbacks.
    connect(QZTreeView, &QTreeWidget::itemClicked, this,
            [this] { GuardedCall([this] { QZTreeViewClick(); }); });
    connect(QZTreeView, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { GuardedCall([&] { QZTreeViewCollapsing(node); }); });
    bindClick(button_print, [this] { button_printClick(); });
}

TDeptForm::~TDeptForm() {
    delete QyPrint;
}

void TDeptForm::FormCreate() {
    TQZDForm::FormCreate();
    Query->SetFieldsData(&FieldsData);
    Query->SetCheckData(&CheckData);
    ComposeName = QStringLiteral("人事管理");
    ProgramName = QStringLiteral("部门资料录入编辑");
    QZTreeView->HookEvents();
    // Opening runs InternalOpen, which builds the buffer's columns.
    QyPrint->Open();
    OrderBySql = QStringLiteral(" ORDER BY ORDER_ID");
    // Until a node is chosen, the query follows the company row.
    SelectedDeptId = kRootId;

    QZTreeView->DataBaseName = kProgramDatabaseName;
    QZTreeView->RootId = kRootId;
    // When no company name is known, the root falls back to the caption 单位名称.
    QZTreeView->RootName = Shared().CompanyName.isEmpty() ? QStringLiteral("单位名称") : Shared().CompanyName;
    // The root always shows its expand button.
    QZTreeView->SetNodeQuery(TQZTreeView::CountQuery, {.KeyType = QStringLiteral("A")});
    QZTreeView->CreateRootNode();
    if (QTreeWidgetItem* root = QZTreeView->RootNode()) {
        // The tree swallows this first change (SetColor).
        QZTreeView->setCurrentItem(root);
        // Read back from the tree, so SelectedNode is whatever the tree really made current.
        SelectedNode = QZTreeView->currentItem();
        OpenCurrentDept();
    }
}

void TDeptForm::FormShow() {
    TQZDForm::FormShow();
    // Refreshed on every show, so the creator and date rules use the user and day current at that
    // moment.
    InsertData[InsertCreateName].Value = Shared().CurrentUserName;
    InsertData[InsertCreateDate].Value = Shared().TodayText;
    Query->SetInsertData(&InsertData);
    EditData = {{QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), Shared().CurrentUserName},
                {QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), Shared().TodayText}};
    Query->SetEditData(&EditData);
    QZTreeView->setFocus();
}

void TDeptForm::FormActivate() {
    Shared().CurrentProgramNo = 11;
}

bool TDeptForm::IsDepartment(const QTreeWidgetItem* node) {
    // A null node or the root (level 0) is not a department.
    return node && TQZTreeView::NodeLevel(node) > 0;
}

void TDeptForm::choosePanel(const QTreeWidgetItem* node) {
    if (!node)
        return;
    PanelStack->setCurrentWidget(TQZTreeView::NodeLevel(node) == 0 ? Panel5 : Panel4);
}

// While a record is being edited this does nothing, so unsaved input survives tree events. It also
// skips the reopen when the loaded row already has the selected id. For example, with
// SelectedDeptId "G001", the query reads only the company row.
void TDeptForm::OpenCurrentDept() {
    if (FormKit::IsEditing(Query))
        return;
    if (Query->Active() && !Query->IsEmpty() &&
        Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString() == SelectedDeptId)
        return;
    Query->Close();
    Query->SQL = QStringList{kSelectPrefix + QStringLiteral(" WHERE COMPANY_ID = ") +
                             QuotedStr(SelectedDeptId) + OrderBySql};
    Query->Open();
}

// ---------------------------------------------------------------- tree

void TDeptForm::QZTreeViewChange(QTreeWidgetItem* node) {
    if (node) {
        choosePanel(node);
        SelectedNode = node;
        SelectedDeptId = QZTreeView->GetNodeId(node);
        OpenCurrentDept();
    } else {
        // With no node, the query closes and the selection falls back to the root id.
        Query->Close();
        SelectedDeptId = kRootId;
        SelectedNode = nullptr;
    }
}

void TDeptForm::QZTreeViewClick() {
    choosePanel(QZTreeView->currentItem());
}

void TDeptForm::QZTreeViewCollapsing(QTreeWidgetItem* node) {
    QZTreeView->SetImageIndex(node, 0);
}

void TDeptForm::QZTreeViewExpanding(QTreeWidgetItem* node, bool&) {
    // The queries that read this node's children are set, relative to the root id, before the node
    // expands.
    SetDeptLevelQueries(QZTreeView, node, kRootId);
}

void TDeptForm::DSStateChange() {
    // The tree is disabled while a record is being edited, so the selection cannot leave it. Once
    // editing ends, the panel is chosen again for the current node, since QueryAfterInsert may
    // have switched it.
    const bool editing = FormKit::IsEditing(Query);
    Panel6->setEnabled(!editing);
    if (!editing)
        choosePanel(QZTreeView->currentItem());
}

// ---------------------------------------------------------------- records

void TDeptForm::QueryAfterInsert() {
    // The new row's parent is the selected node; under the root this is "G001".
    Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(SelectedDeptId);
    // The add button always clears RootEditing, so it always takes this branch. Only an Append
    // from root editing (an empty company query) reaches the else branch.
    if (IsDepartment(SelectedNode) || !RootEditing) {
        PanelStack->setCurrentWidget(Panel4);
        DeptNameEdit->setFocus();
    } else {
        // The company row is being created.
        Query->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(kRootId);
        Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(kRootParentId);
        PanelStack->setCurrentWidget(Panel5);
        CompanyNameEdit->setFocus();
    }
}

void TDeptForm::QueryAfterEdit() {
    if (IsDepartment(SelectedNode))
        DeptNameEdit->setFocus();
    else
        CompanyNameEdit->setFocus();
}

void TDeptForm::button_addClick() {
    if (!QZTreeView->currentItem() || !SelectedNode) {
        ShowInfoBox(kChooseNode);
        return;
    }
    // Adding under a node of level 4 or deeper is refused. Counting the root as level 0,
    // departments therefore stop at level 4.
    if (TQZTreeView::NodeLevel(SelectedNode) >= kMaxDeptLevel) {
        ShowInfoBox(QStringLiteral("部门只能有四级"));
        return;
    }
    // Under the root the new id gets no prefix; under a department, that department's id is the
    // prefix. The id rule and the order rule are both scoped to rows whose PRIOR_ID is the
    // selected id.
    InsertData[InsertCompanyId].Prefix = SelectedDeptId == kRootId ? QString() : SelectedDeptId;
    InsertData[InsertCompanyId].Condition = priorCondition(SelectedDeptId);
    InsertData[InsertOrderId].Condition = priorCondition(SelectedDeptId);
    // Cleared before the inherited add, because that add runs QueryAfterInsert, which reads this
    // flag.
    RootEditing = false;
    TQZDForm::button_addClick();
}

void TDeptForm::button_editClick() {
    if (!QZTreeView->currentItem() || !SelectedNode) {
        ShowInfoBox(kChooseNode);
        return;
    }
    if (IsDepartment(SelectedNode)) {
        RootEditing = false;
        // A taken order number is renumbered among the department's own siblings.
        if (Query->Active() && !Query->IsEmpty())
            InsertData[InsertOrderId].Condition =
                priorCondition(Query->FieldByName(QStringLiteral("PRIOR_ID"))->AsString());
        TQZDForm::button_editClick();
        return;
    }
    // The root is edited here instead of through the inherited edit. If no company row exists yet,
    // Append creates one, and QueryAfterInsert then writes "G001" and "G002" into it.
    RootEditing = true;
    TQZQuery& query = FormKit::OpenSet(Query);
    if (query.IsEmpty())
        query.Append();
    else
        query.Edit();
}

void TDeptForm::button_deleteClick() {
    if (!SelectedNode) {
        ShowInfoBox(kChooseNode);
        return;
    }
    if (!IsDepartment(SelectedNode)) {
        ShowInfoBox(QStringLiteral("根节点不能删除"));
        return;
    }
    // Any child counts, also the placeholder of sub-departments not read yet.
    if (SelectedNode->childCount() > 0) {
        ShowInfoBox(QStringLiteral("请先删除该部门的下级部门"));
        return;
    }
    // Employees of every employment state refer to their department, and so
    // do the imported rows still waiting for verification: a department id
    // freed here is handed to the next department added under the same
    // parent, and those rows would join it.
    const QString id = Query->Active() && !Query->IsEmpty()
                           ? Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString()
                           : SelectedDeptId;
    const auto referringRows = [&id](const char* table) {
        return QueryBdeNumber(kProgramDatabaseName,
                              QStringLiteral("SELECT COUNT(COMPANY_ID) FROM ") + QLatin1String(table) +
                                  QStringLiteral(" WHERE COMPANY_ID =") + QuotedStr(id));
    };
    if (referringRows("QZ_EMPLOYEE_TABLE") > 0 || referringRows("QZ_INTO_EMPLOYEE_TABLE") > 0) {
        ShowInfoBox(QStringLiteral("员工数据库中有对该记录的引用,记录不能删除"));
        return;
    }
    // Reset first, so only a delete that went through sets it. A refused or declined delete leaves
    // the tree untouched.
    Query->PostDone = false;
    TQZDForm::button_deleteClick();
    if (!Query->PostDone)
        return;
    QZTreeView->DeleteNode(SelectedNode, false);
    // The tree has chosen another node, or none.
    QTreeWidgetItem* current = QZTreeView->currentItem();
    // When the tree's current item changed or none is left, the change handler re-reads it, so
    // SelectedNode and the query follow the tree.
    if (current != SelectedNode || !current)
        QZTreeViewChange(current);
}

void TDeptForm::button_saveClick() {
    if (!FormKit::IsEditing(Query))
        return;
    // Both flags are taken before posting, because the post ends the insert state.
    const bool inserting = Query->State() == dsInsert;
    const bool department = IsDepartment(SelectedNode) || !RootEditing;
    // The text still being typed belongs to the record.
    TQZAppForm::button_saveClick();
    // Copies the pending text into the fields, so the name read next is the typed one.
    Query->UpdateRecord();
    const QString name = Query->FieldByName(QStringLiteral("COMPANY_NAME"))->AsString();
    if (!department) {
        Query->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(kRootId);
        Query->FieldByName(QStringLiteral("PRIOR_ID"))->SetAsString(kRootParentId);
        // The company row first-run setup writes has no order number, and the
        // company panel has no field for one: it is the only row under "G002".
        TField* order = Query->FieldByName(QStringLiteral("ORDER_ID"));
        if (order->AsString().trimmed().isEmpty())
            order->SetAsString(QStringLiteral("1"));
    }
    Query->PostDone = false;
    TQZDForm::button_saveClick(); // a refusal ends here, the record still open
    // Taken straight after the inherited save, before OpenCurrentDept can reopen the query.
    const bool written = Query->PostDone;
    const QString id = Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString();
    OpenCurrentDept();
    if (written) {
        // A new department becomes a child node. It is skipped when the parent still holds only
        // its unread placeholder, because expanding that parent reads the department from the
        // table.
        if (inserting && !RootEditing) {
            // A parent whose children were never read shows the new department when it is opened.
            if (SelectedNode && SelectedNode->childCount() == 1 &&
                TQZTreeView::IsPlaceholder(SelectedNode->child(0)))
                return;
            QZTreeView->AddChildNode(SelectedNode, name, id);
        } else if (SelectedDeptId != id) {
            QZTreeView->SetNodeTextById(id, name);
        } else if (SelectedNode) {
            SelectedNode->setText(0, name);
            QZTreeView->SetNodeName(SelectedNode, name);
        }
    }
    choosePanel(QZTreeView->currentItem());
    // Called again after the panel switch, once the record is surely no longer being edited.
    OpenCurrentDept();
    // Only the company row's own save renames the organisation.
    if (written && !department) {
        Shared().CompanyName = name;
        if (QWidget* owner = parentWidget())
            owner->window()->setWindowTitle(Shared().CompanyName + QStringLiteral("人事管理系统"));
    }
}

// ---------------------------------------------------------------- print

void TDeptForm::LevelNumberPadding(int digits, int number, QString& pad) {
    // Pads a sibling number so the text after "n." lines up, given the digit count of the sibling
    // total. For example, with 12 children (digits 2), child 3 gets one blank, so "3. " is as wide
    // as "12.". Only digit counts of 2 and 3 are padded.
    pad.clear();
    if (digits == 2 && number < 10)
        pad = QStringLiteral(" ");
    else if (digits == 3 && number < 10)
        pad = QStringLiteral("  ");
    else if (digits == 3 && number < 100)
        pad = QStringLiteral(" ");
}

void TDeptForm::FillDeptPrintRows(const QString& indent, bool numbered, const QString& parentId,
                                  const QString* firstName, const QString& firstPhone,
                                  const QString& firstNote) {
    // The heading row is printed as given, without indent or number.
    if (firstName)
        QyPrint->AddRow(*firstName, firstPhone, firstNote);
    struct TChild {
        QString Id, Name, Phone, Note;
    };
    std::vector<TChild> children;
    {
        std::unique_ptr<TQuery> q = OpenBdeQuery(
            kProgramDatabaseName, QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,COMPANY_PHONE,NOTE FROM "
                                                 "SYS_COMPANY_TABLE WHERE PRIOR_ID = ") +
                                      QuotedStr(parentId) + OrderBySql);
        for (q->First(); !q->Eof(); q->Next())
            children.push_back({q->Fields(0)->AsString(), q->Fields(1)->AsString(), q->Fields(2)->AsString(),
                                q->Fields(3)->AsString()});
    }
    // The digit count of the sibling total, for example 2 for 12 children; numbering restarts at 1
    // under each parent.
    const int digits = int(QString::number(children.size()).size());
    int n = 0;
    for (const TChild& child : children) {
        ++n;
        QString prefix = indent;
        if (numbered) {
            QString pad;
            LevelNumberPadding(digits, n, pad);
            prefix += QString::number(n) + QLatin1Char('.') + pad;
        }
        QyPrint->AddRow(prefix + child.Name, child.Phone, child.Note);
        // Depth first: each child is followed by its whole subtree, indented two more blanks.
        // Numbered children of A give "1.A", then "  1.X" for A's child X, then "2.B".
        FillDeptPrintRows(indent + QStringLiteral("  "), numbered, child.Id);
    }
}

void TDeptForm::button_printClick() {
    if (!SelectedNode)
        return;
    const int choice = ChooseOneOfTwo(QStringLiteral("不打印序号"), QStringLiteral("打印序号"),
                                      QStringLiteral("打印选择窗口"));
    // Any answer other than 1 or 2 ends without printing.
    if (choice != 1 && choice != 2)
        return;
    // The buffer holds none of the rows of an earlier print.
    QyPrint->Close();
    QyPrint->Open();
    const bool numbered = choice == 1;
    // A department prints its own row first and then its subtree one indent deeper. The root
    // prints the whole tree from "G001" with no heading row.
    if (IsDepartment(SelectedNode)) {
        const auto field = [this](const char* name) {
            return Query->Active() && !Query->IsEmpty() ? Query->FieldByName(QLatin1String(name))->AsString()
                                                        : QString();
        };
        const QString name = field("COMPANY_NAME");
        FillDeptPrintRows(QStringLiteral("  "), numbered, SelectedDeptId, &name, field("COMPANY_PHONE"),
                          field("NOTE"));
    } else {
        FillDeptPrintRows(QString(), numbered, kRootId);
    }
    // The empty-buffer check is made only for choice 2.
    if (choice == 2 && QyPrint->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有数据，不能打印"));
        return;
    }
    PreviewDeptReport(this, *QyPrint, choice == 2);
}

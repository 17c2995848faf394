#include "records/intake/IntoArchiveFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZPickLists.h"
#include "Fun/QZShell.h"
#include "Fun/QZShellData.h"
#include "Fun/QZThread.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"
#include "records/employee/EmployeeColumns.h"
#include "records/employee/EmployeeLayoutRows.h"
#include "records/intake/EditIntoEmployeeFormUnit.h"
#include "records/intake/IntakeImport.h"
#include "records/intake/SelectExcelIntoFormUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kRootId = QStringLiteral("G001");
const QString kFindCaption = QStringLiteral("查找条件：");
const QString kNoRows = QStringLiteral("EMPLOYEE_RECORD_ID = 'EMPLOYEE_RECORD_ID'");
const QString kBaseSql = QStringLiteral("SELECT * FROM QZ_INTO_EMPLOYEE_TABLE ");
constexpr int kDesignWidth = 1011;
constexpr int kDesignHeight = 651;

TInsertData insertRule(const char* field, const char* rule, const QString& value = QString(), int width = 0,
                       const QString& prefix = QString()) {
    TInsertData d;
    d.FieldName = QLatin1String(field);
    d.Rule = QLatin1String(rule);
    d.Value = value;
    d.Width = width;
    d.Prefix = prefix;
    return d;
}

TDatabase& programDatabase() {
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: ") + kProgramDatabaseName);
    return *db;
}

} // namespace

TIntoArchiveForm::TIntoArchiveForm(QWidget* parent) : TQZDForm(parent) {
    setObjectName(QStringLiteral("IntoArchiveForm"));
    setWindowTitle(QStringLiteral("EXCEL资料导入管理窗口"));
    resize(kDesignWidth, kDesignHeight);

    button_add->setText(QStringLiteral("导入F5"));
    for (QToolButton* b : {button_save, button_cancel, button_print})
        b->setVisible(false);
    for (QToolButton* b : {button_First, button_Prior, button_next, button_Last, Button_Other, button_check})
        b->setVisible(true);
    Button_Other->setText(QStringLiteral("批处理"));
    button_check->setText(QStringLiteral("审核"));
    button_close->setText(QStringLiteral("移动"));
    Button_Move = new QToolButton(ToolBar1);
    Button_Move->setObjectName(QStringLiteral("Button_Move"));
    Button_Move->setText(QStringLiteral("关闭F12"));
    Button_Move->setMinimumSize(49, 51);
    Button_Move->setAutoRaise(true);
    Button_Move->setCursor(Qt::PointingHandCursor);
    Button_Move->setFocusPolicy(Qt::NoFocus);
    if (auto* row = qobject_cast<QHBoxLayout*>(ToolBar1->layout()))
        row->insertWidget(row->indexOf(button_close) + 1, Button_Move);

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(220);
    auto* left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    QZTreeView = new TQZTreeView(Panel2);
    QZTreeView->setObjectName(QStringLiteral("QZTreeView"));
    QZTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QZTreeView->setCursor(Qt::PointingHandCursor);
    left->addWidget(QZTreeView);
    body->addWidget(Panel2);

    auto* right = new QWidget(Panel1);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QZ3DLabel1 = new TQZ3DLabel(right);
    QZ3DLabel1->setObjectName(QStringLiteral("QZ3DLabel1"));
    QZ3DLabel1->SetCaption(kFindCaption);
    QZ3DLabel1->SetAlignment(taCenter);
    QZ3DLabel1->setFixedHeight(22);
    column->addWidget(QZ3DLabel1, 0, Qt::AlignHCenter);
    GridStack = new QStackedWidget(right);
    DBGrid1 = new TQZNDBGrid(GridStack);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridShow = new TQZNDBGrid(GridStack);
    DBGridShow->setObjectName(QStringLiteral("DBGridShow"));
    DBGridShow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridStack->addWidget(DBGrid1);
    GridStack->addWidget(DBGridShow);
    GridStack->setCurrentWidget(DBGridShow);
    column->addWidget(GridStack, 1);
    NoteLabel = new QLabel(QStringLiteral("审核后的临时人员数据库中人员将移动到正式的人员数据库中"), right);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setStyleSheet(QStringLiteral("color: red;"));
    NoteLabel->setAlignment(Qt::AlignCenter);
    NoteLabel->setFixedHeight(22);
    column->addWidget(NoteLabel);
    body->addWidget(right, 1);

    QyDept = new TQuery;
    QyDept->Name = QStringLiteral("QyDept");
    QyDept->Owner = this;
    QyDept->DatabaseName = kProgramDatabaseName;
    QyDept->SQL = QStringList{QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE")};

    // The list: the staging table, written by COMPANY_ID and EMPLOYEE_RECORD_ID.
    Query->SetTableName(kStagingTable);
    UpdateSQL1->SetForTable(kStagingTable,
                            {QStringLiteral("COMPANY_ID"), QStringLiteral("EMPLOYEE_RECORD_ID")});
    if (const TTableDef* table = TSchema::Program().Table(kStagingTable))
        for (const TColumnDef& c : table->Columns)
            Query->DeclareDataField(c.Name, c.DataType, c.Size);
    Query->AddLookupField(QStringLiteral("COMPANY_DEPT_NAME"), ftString, 60, QStringLiteral("COMPANY_ID"),
                          QyDept, QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_NAME"));
    Query->AddCalculatedField(QStringLiteral("EMPLOYEE_RESUME"), ftString, 10);
    Query->AddCalculatedField(QStringLiteral("EMPLOYEE_NOTE"), ftString, 10);
    Query->KeepFieldOrder = true;
    DS->ButtonNew = button_close;
    DS->ButtonCheck = nullptr;
    DS->OnStateChange = [this](TDataSource*) { DSStateChange(); };

    QyFieldName = new TQZQuery(this);
    QyFieldName->Name = QStringLiteral("QyFieldName");
    QyFieldName->DatabaseName = kProgramDatabaseName;
    QyFieldName->SQL = QStringList{kEmployeeLayoutSql};
    QyFieldNameUpdate = new TUpdateSQL;
    QyFieldNameUpdate->SetForTable(QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE"),
                                   {QStringLiteral("FIELD_NAME")});
    QyFieldName->SetCachedUpdates(true);
    QyFieldName->UpdateObject = QyFieldNameUpdate;

    FindFormDialog = new TFindFormDialog(this);
    FindFormDialog->Caption = QStringLiteral("临时人员");
    FindFormDialog->SqlType = urStandard;
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& field) {
        FindFormDialogPopupWindow(value, id, field);
    };

    QZThread = new TQZThread(this);
    QZThread->Caption = QStringLiteral("正在处理......");
    BatchStop = [this] { return QZThread->CheckStop(); };

    DBGrid1->SetDataSource(DS);
    Query->DBNGride = DBGrid1;
    QZTreeView->OnExpanding = [this](QTreeWidgetItem* node, bool& allow) {
        QZTreeViewExpanding(node, allow);
    };
    QZTreeView->OnChange = [this](QTreeWidgetItem* node) { QZTreeViewChange(node); };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { DBGrid1DblClick(); }); });
    bindClick(button_find, [this] { button_findClick(); });
    bindClick(Button_Other, [this] { Button_OtherClick(); });
    bindClick(Button_Move, [this] { Button_MoveClick(); });
}

TIntoArchiveForm::~TIntoArchiveForm() {
    delete QyDept;
    delete QyFieldName;
    delete QyFieldNameUpdate;
}

void TIntoArchiveForm::FormCreate() {
    const TShared& s = Shared();
    if (s.MainClientHeight > 35 && s.MainClientWidth > 10)
        setFixedSize(s.MainClientWidth - 10, s.MainClientHeight - 35);
    else
        setFixedSize(kDesignWidth, kDesignHeight);
    TQZDForm::FormCreate();
    Descriptors.assign(48, TFieldsData{});

    DBGrid1->ShowEmptyRows = true;
    DBGrid1->FormName = QStringLiteral("IntoArchiveForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_EMPLOYEE_REWARDS_TABLE");
    DBGrid1->DatabaseName = kProgramDatabaseName;
    DBGrid1->UserId = s.CurrentUserID;
    DBGrid1->SetSaveColumnOrder(true);
    DBGrid1->SetFooterSumsActive(true);

    TCheckData rule;
    rule.Fields[0] = {QStringLiteral("EMPLOYEE_RECORD_ID"),
                      QStringLiteral("EMPLOYEE_RECORD_ID"),
                      {},
                      {},
                      QStringLiteral("C")};
    rule.SqlPrefix = QStringLiteral("SELECT EMPLOYEE_RECORD_ID FROM QZ_INTO_EMPLOYEE_TABLE WHERE ");
    rule.KeyField = QStringLiteral("EMPLOYEE_RECORD_ID");
    rule.Message = QStringLiteral("纪录编号重复");
    rule.MustBeUnique = true;
    rule.CheckAlways = true;
    CheckRules = {rule};
    Query->SetCheckData(&CheckRules);

    SortCaptions.clear();
    SortFields.clear();
    ComposeName = QStringLiteral("人事管理");
    ProgramName = QStringLiteral("EXCEL资料导入管理");
    ConditionCaption = kFindCaption;

    FindFormDialog->ColorOnFocus = s.FocusColor;
    FindFormDialog->ColorNotOnFocus = s.EditColor;
    FindFormDialog->Color = s.EditColor;
    FindFormDialog->AllDataSql = kStagingTable;

    QZTreeView->HookEvents();
    CurrentDeptId = kRootId;
    QZTreeView->LevelImages = true;
    QZTreeView->DataBaseName = kProgramDatabaseName;
    Initialising = true;
    QZTreeView->RootName = s.CompanyName.isEmpty() ? QStringLiteral("单位部门") : s.CompanyName;
    QZTreeView->RootId = kRootId;
    QZTreeView->SetNodeQuery(TQZTreeView::CountQuery, {.KeyType = QStringLiteral("A")});
}

void TIntoArchiveForm::FormShow() {
    TQZDForm::FormShow();
    const TShared& s = Shared();
    InsertRules = {insertRule("EMPLOYEE_RECORD_ID", "T", QString(), 12, QStringLiteral("N")),
                   insertRule("CREATE_NAME", "A", s.CurrentUserName),
                   insertRule("CREATE_DATE", "A", s.TodayText), insertRule("EMPLOYEE_ORDER_ID", "C")};
    Query->SetInsertData(&InsertRules);
    EditRules = {{QStringLiteral("EDIT_NAME"), QString(), s.CurrentUserName},
                 {QStringLiteral("EDIT_DATE"), QString(), s.TodayText}};
    Query->SetEditData(&EditRules);

    // Verification follows the add right, whatever happens below.
    struct FollowAddRight {
        TIntoArchiveForm* f;
        ~FollowAddRight() { f->DSStateChange(); }
    } follow{this};

    QZTreeView->CreateRootNode();
    if (QTreeWidgetItem* root = QZTreeView->RootNode())
        QZTreeView->setCurrentItem(root);
    {
        struct ClearInitialising {
            bool& flag;
            ~ClearInitialising() { flag = false; }
        } clear{Initialising};
        SeedDefaultEmployeeLayout();
        QyDept->Close();
        QyDept->Open();
        ArrangeGridFields();
        InitColumnDescriptors();
        Query->SetCheckData(&CheckRules);
    }
    if (!QZTreeView->RootNode()) {
        FindCondition = kNoRows;
        ConditionCaption = kFindCaption + QStringLiteral("不显示资料");
    } else if (!FindFormDialog->Execute()) {
        FindCondition = kNoRows;
        ConditionCaption = kFindCaption + QStringLiteral("不显示资料");
    } else if (FindFormDialog->GetAllData()) {
        FindCondition.clear();
        ConditionCaption = kFindCaption;
    } else {
        FindCondition = QLatin1Char('(') + FindFormDialog->GetSqlLines().join(QString()) + QLatin1Char(')');
        QString text;
        FindFormDialog->GetConditionText(text);
        ConditionCaption = kFindCaption + text;
    }
    RefreshStagingQuery();
}

void TIntoArchiveForm::FormDestroy() {
    TQZDForm::FormDestroy();
    SortCaptions.clear();
    SortFields.clear();
    delete DeptPicker;
    DeptPicker = nullptr;
}

void TIntoArchiveForm::SeedDefaultEmployeeLayout() {
    OpenSeededEmployeeLayout(*QyFieldName);
}

// ---------------------------------------------------------------- the list

QString TIntoArchiveForm::StagingWhere() const {
    if (DeptCondition.isEmpty())
        return QStringLiteral(" WHERE ") + kNoRows;
    if (!FindCondition.isEmpty())
        return QStringLiteral(" WHERE ") + FindCondition + QStringLiteral(" AND ") + DeptCondition;
    return QStringLiteral(" WHERE ") + DeptCondition;
}

void TIntoArchiveForm::RefreshStagingQuery() {
    if (!Query->Active() || ListedDeptId != CurrentDeptId || !ListBuilt) {
        const QTreeWidgetItem* node = QZTreeView->currentItem();
        if (!node)
            DeptCondition = QStringLiteral("COMPANY_ID = 'A'");
        else if (ListedDeptId != CurrentDeptId)
            DeptCondition = TQZTreeView::NodeLevel(node) > 0
                                ? BuildDeptSubtreeCondition(CurrentDeptId, TQZTreeView::NodeLevel(node))
                                : QString();
        ListedDeptId = CurrentDeptId;
        Query->DisableControls();
        struct Enable {
            TIntoArchiveForm* f;
            ~Enable() {
                f->Query->EnableControls();
                if (f->Query->Active()) {
                    f->DBGrid1->ClearSetupGuard();
                    f->DBGrid1->ApplyFieldsData();
                }
            }
        } enable{this};
        if (OrderBy.isEmpty() && SortCaptions.size() > 1)
            ChooseSortOrder(SortCaptions, SortFields, QString(), OrderBy, QStringLiteral("排序方式选择"));
        if (OrderBy.isEmpty())
            OrderBy = QStringLiteral(" ORDER BY EMPLOYEE_ID");
        Query->Close();
        Query->SQL = QStringList{kBaseSql + StagingWhere() + OrderBy};
        Query->Open();
        ListBuilt = true;
    }
    GridStack->setCurrentWidget(DBGrid1);
    QZ3DLabel1->SetCaption(ConditionCaption);
    QZ3DLabel1->setFixedWidth(std::max(100, GridStack->width() - 10));
}

void TIntoArchiveForm::ReopenList() {
    GridStack->setCurrentWidget(DBGridShow);
    struct Back {
        TIntoArchiveForm* f;
        ~Back() { f->GridStack->setCurrentWidget(f->DBGrid1); }
    } back{this};
    Query->Close();
    QyDept->Close();
    QyDept->Open();
    Query->Open();
    DBGrid1->ClearSetupGuard();
    DBGrid1->ApplyFieldsData();
}

void TIntoArchiveForm::ArrangeGridFields() {
    ::ArrangeGridFields(*Query, *QyFieldName);
}

void TIntoArchiveForm::InitColumnDescriptors() {
    TEmployeeColumnSet set;
    set.FieldsData = &Descriptors;
    set.SortCaptions = &SortCaptions;
    set.SortFieldNames = &SortFields;
    set.PhotoEntry = true;
    TFieldsData dept;
    dept.FieldName = QStringLiteral("COMPANY_DEPT_NAME");
    dept.DisplayLabel = QStringLiteral("任职部门");
    dept.DisplayWidth = 20;
    dept.DataKind = QStringLiteral("C");
    dept.Visible = true;
    set.LeadingEntries = {dept};
    ::InitColumnDescriptors(*QyFieldName, set);
    KeepSortChoicesOf(*Query, SortCaptions, SortFields);
    Query->SetFieldsData(&Descriptors);
    DBGrid1->SetFieldsData(&Descriptors);
    DBGridShow->SetFieldsData(&Descriptors);
    FindFormDialog->SetFieldsData(Descriptors);
}

// ---------------------------------------------------------------- tree and find

void TIntoArchiveForm::QZTreeViewChange(QTreeWidgetItem* node) {
    if (node) {
        CurrentDeptId = QZTreeView->GetNodeId(node);
        CurrentDeptName = QZTreeView->GetNodeName(node);
        if (!Initialising)
            RefreshStagingQuery();
    } else {
        Query->Close();
        CurrentDeptId = kRootId;
        CurrentDeptName.clear();
    }
}

void TIntoArchiveForm::QZTreeViewExpanding(QTreeWidgetItem* node, bool&) {
    SetDeptLevelQueries(QZTreeView, node, kRootId);
}

void TIntoArchiveForm::button_findClick() {
    if (!FindFormDialog->Execute())
        return;
    if (FindFormDialog->GetAllData()) {
        FindCondition.clear();
        ConditionCaption = kFindCaption;
    } else {
        FindCondition = QLatin1Char('(') + FindFormDialog->GetSqlLines().join(QString()) + QLatin1Char(')');
        QString text;
        FindFormDialog->GetConditionText(text);
        ConditionCaption = kFindCaption + text;
    }
    ListedDeptId.clear();
    OrderBy.clear();
    ListBuilt = false;
    RefreshStagingQuery();
}

void TIntoArchiveForm::FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName) {
    TPickListKind kind;
    int n = 0;
    if (FindPickListColumn(fieldName, kind, n) && kind == TPickListKind::Employee) {
        PickTextFieldValue(kind, n, value, id, Shared().EmployeeTextFieldCaption[n]);
        return;
    }
    if (fieldName == QLatin1String("EMPLOYEE_BIRTHDAY_FIND"))
        PickMonthDayCondition(value, id, QStringLiteral("EMPLOYEE_BIRTHDAY"), Shared().DatabaseSqlType);
}

// ---------------------------------------------------------------- departments

TSelectDeptForm* TIntoArchiveForm::Picker() {
    if (!DeptPicker) {
        DeptPicker = new TSelectDeptForm(this);
        DeptPicker->RootId = kRootId;
        DeptPicker->RootName = Shared().CompanyName;
    }
    return DeptPicker;
}

bool TIntoArchiveForm::PickStagingDepartment(QString& deptId, QString& deptName) {
    TSelectDeptForm* picker = Picker();
    ForceFocus(picker);
    if (Ui().RunModal(*picker) != QDialog::Accepted)
        return false;
    if (picker->DeptId.isEmpty() || picker->DeptId == kRootId) {
        ShowInfoBox(QStringLiteral("必须选择一个部门节点"));
        return false;
    }
    deptId = picker->DeptId;
    deptName = picker->DeptName;
    return true;
}

// ---------------------------------------------------------------- import

void TIntoArchiveForm::button_addClick() {
    if (!QZTreeView->RootNode()) {
        ShowInfoBox(QStringLiteral("1 您没有看任何部门的权限,请与系统管理员联系给您授权!") +
                    QStringLiteral("\r\n") +
                    QStringLiteral("2 必须先关闭这个窗口，然后打开“部门资料录入编辑”窗口输入部门资料"));
        return;
    }
    const QTreeWidgetItem* node = QZTreeView->currentItem();
    if (!node || TQZTreeView::NodeLevel(node) == 0) {
        ShowInfoBox(QStringLiteral("必须选择一个部门节点"));
        return;
    }
    TFormPtr<TSelectExcelIntoForm> form = TQZBaseForm::Create<TSelectExcelIntoForm>(nullptr);
    form->DeptId = CurrentDeptId;
    form->DeptName = CurrentDeptName;
    form->DeptPicker = [this](QString& id, QString& name) { return PickStagingDepartment(id, name); };
    ForceFocus(form.get());
    if (Ui().RunModal(*form) == QDialog::Accepted) {
        Query->Close();
        ConditionCaption = kFindCaption;
        FindCondition.clear();
        RefreshStagingQuery();
    }
}

// ---------------------------------------------------------------- staging editor

namespace {
bool noDepartments() {
    return QueryBdeText(kProgramDatabaseName, QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE"))
               .toInt() == 0;
}
const QString kEnterDepartmentsFirst =
    QStringLiteral("还没有部门资料,请先在“部门资料录入编辑”窗口输入部门资料");
} // namespace

void TIntoArchiveForm::button_editClick() {
    if (noDepartments()) {
        ShowInfoBox(kEnterDepartmentsFirst);
        return;
    }
    if (!QZTreeView->currentItem()) {
        ShowInfoBox(QStringLiteral("必须选择一个部门名称节点"));
        return;
    }
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有员工资料"));
        return;
    }
    OpenStagingEditor(true);
}

void TIntoArchiveForm::DBGrid1DblClick() {
    if (noDepartments()) {
        ShowInfoBox(kEnterDepartmentsFirst);
        return;
    }
    const QTreeWidgetItem* node = QZTreeView->currentItem();
    if (!node || ((!Query->Active() || Query->IsEmpty()) && TQZTreeView::NodeLevel(node) == 0)) {
        ShowInfoBox(QStringLiteral("必须选择一个部门名称节点"));
        return;
    }
    OpenStagingEditor(false);
}

void TIntoArchiveForm::OpenStagingEditor(bool autoEdit) {
    TFormPtr<TEditIntoEmployeeForm> editor = TQZBaseForm::Create<TEditIntoEmployeeForm>(this);
    editor->EditDataSet = Query;
    editor->Rights = Rights;
    editor->FieldLayoutQuery = QyFieldName;
    editor->DeptId = CurrentDeptId;
    editor->DeptName = GetDeptPathCompact(CurrentDeptId);
    editor->CheckRules = &CheckRules;
    editor->DeptPicker = [this](QString& id, QString& name) { return PickStagingDepartment(id, name); };
    editor->AutoEdit = autoEdit;
    ForceFocus(editor.get());
    Ui().RunModal(*editor);
}

// ---------------------------------------------------------------- verification

QList<TStagedKey> TIntoArchiveForm::listedKeys() {
    QList<TStagedKey> keys;
    if (!Query->Active())
        return keys;
    for (int r = 0; r < Query->RecordCount(); ++r)
        keys << Query->ReadRow(r, [&] {
            auto text = [&](const char* name) { return Query->FieldByName(QLatin1String(name))->AsString(); };
            return TStagedKey{text("COMPANY_ID"), text("EMPLOYEE_RECORD_ID"), text("EMPLOYEE_ID"),
                              text("EMPLOYEE_NAME")};
        });
    return keys;
}

void TIntoArchiveForm::button_checkClick() {
    TQZDForm::button_checkClick();
    if (!Query->Active() || Query->IsEmpty())
        return;
    auto text = [&](const char* name) { return Query->FieldByName(QLatin1String(name))->AsString(); };
    const TStagedKey key{text("COMPANY_ID"), text("EMPLOYEE_RECORD_ID"), text("EMPLOYEE_ID"),
                         text("EMPLOYEE_NAME")};
    const int row = Query->RecNo();
    QString reason;
    if (!VerifyStagedRow(programDatabase(), key, kServingState, reason)) {
        ShowInfoBox(QStringLiteral("数据保存过程发生错误") + QStringLiteral("\r\n") + reason);
        return;
    }
    // The list moves on to the row after the verified one.
    ReopenList();
    if (!Query->IsEmpty())
        Query->SetRecNo(std::min(row, Query->RecordCount()));
}

void TIntoArchiveForm::Button_OtherClick() {
    if (!Query->Active() || Query->IsEmpty())
        return;
    QZThread->TallWindow = true;
    const int choice = ChooseOneOfTwo(QStringLiteral("批量导入审核"), QStringLiteral("批量删除"),
                                      QStringLiteral("操作选择"));
    if (choice == 2) {
        BatchDelete();
        return;
    }
    if (choice != 1)
        return;
    const int state = ChooseOneOfTwoDefault(1, QStringLiteral("在职员工导入审核"),
                                            QStringLiteral("离职员工导入审核"), QStringLiteral("操作选择"));
    BatchVerify(state == 1 ? kServingState : kDepartedState);
}

void TIntoArchiveForm::BatchVerify(const QString& state) {
    const QList<TStagedKey> keys = listedKeys();
    QZThread->Kind = crCopy;
    QZThread->SetProgressBar1(true);
    QZThread->SetMax1(std::max(0, int(keys.size()) - 1));
    QZThread->Start();
    TBatchOutcome outcome;
    {
        struct Finish {
            TIntoArchiveForm* f;
            ~Finish() {
                f->QZThread->Finish();
                // A failed reopen has shown its message; nothing may leave a destructor.
                GuardedCall([this] { f->ReopenList(); });
            }
        } finish{this};
        outcome = VerifyStagedRows(programDatabase(), keys, state, BatchStop,
                                   [this](int handled) { QZThread->SetPosition1(handled); });
    }
    if (!outcome.Stopped)
        ShowInfoBox(BatchReport(outcome));
}

void TIntoArchiveForm::BatchDelete() {
    QZThread->Kind = crDelete;
    QZThread->SetProgressBar1(false);
    QZThread->Start();
    Query->DisableControls();
    bool done = false;
    {
        struct Finish {
            TIntoArchiveForm* f;
            ~Finish() {
                f->Query->EnableControls();
                f->QZThread->Finish();
            }
        } finish{this};
        // The same conditions as the list, so exactly the listed rows go.
        done = ExecBdeSql(kProgramDatabaseName,
                          QStringLiteral("DELETE FROM QZ_INTO_EMPLOYEE_TABLE") + StagingWhere());
        ReopenList();
    }
    ShowInfoBox(done ? QStringLiteral("数据删除完成") : QStringLiteral("数据删除过程发生错误"));
}

// ---------------------------------------------------------------- move and close

void TIntoArchiveForm::button_closeClick() {
    const QString recordId = Query->Active() && !Query->IsEmpty()
                                 ? Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString()
                                 : QString();
    if (recordId.isEmpty()) {
        ShowInfoBox(QStringLiteral("没有员工记录"));
        return;
    }
    QString deptId, deptName;
    if (!PickStagingDepartment(deptId, deptName))
        return;
    if (deptId == Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString())
        return;
    struct CancelPending {
        TQZQuery* q;
        ~CancelPending() {
            if (q->State() == dsEdit || q->State() == dsInsert)
                q->Cancel();
        }
    } cancel{Query};
    Query->QuietChange = true;
    Query->Edit();
    Query->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(deptId);
    Query->FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))->SetAsString(deptName);
    Query->Post();
}

void TIntoArchiveForm::Button_MoveClick() {
    close();
}

void TIntoArchiveForm::DSStateChange() {
    button_check->setEnabled(button_add->isEnabled());
    Button_Other->setEnabled(button_check->isEnabled());
}

void TIntoArchiveForm::FormKeyDown(QKeyEvent* event) {
    const std::pair<int, QToolButton*> keys[] = {{Qt::Key_F5, button_add},    {Qt::Key_F6, button_edit},
                                                 {Qt::Key_F7, button_delete}, {Qt::Key_F8, button_save},
                                                 {Qt::Key_F9, button_cancel}, {Qt::Key_F10, button_find},
                                                 {Qt::Key_F11, button_print}, {Qt::Key_F12, Button_Move}};
    for (const auto& [key, button] : keys) {
        if (event->key() != key)
            continue;
        if (button && button->isEnabled() && !button->isHidden())
            button->click();
        return;
    }
}

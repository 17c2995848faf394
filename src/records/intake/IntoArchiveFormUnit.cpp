/*
 * The module window over the staging table QZ_INTO_EMPLOYEE_TABLE. It lists the staged rows of the
 * selected department and its subtree, and from that list rows are imported, edited, moved to
 * another department, deleted in batch or verified into the register. The list's SQL is built by
 * RefreshStagingQuery from three stored pieces: DeptCondition from the tree, FindCondition from
 * the find dialog, and OrderBy. ListedDeptId and ListBuilt decide whether the list must be
 * rebuilt. Single verification goes through VerifyStagedRow and batch verification through
 * VerifyStagedRows, and both end in ReopenList so the list shows what remains staged.
 */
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
#include "records/employee/ListWindowKit.h"
#include "records/intake/EditIntoEmployeeFormUnit.h"
#include "records/intake/IntakeImport.h"
#include "records/intake/SelectExcelIntoFormUnit.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Compares the column with a string literal of its own name, so it matches no row unless a record
// id is literally that text; it is used wherever the list must show nothing.
const QString kNoRows = QStringLiteral("EMPLOYEE_RECORD_ID = 'EMPLOYEE_RECORD_ID'");
const QString kBaseSql = QStringLiteral("SELECT * FROM QZ_INTO_EMPLOYEE_TABLE ");
// Looks the program database up by name and throws EDatabaseError when it is not registered, so
// the verification calls always get a usable reference.
TDatabase& programDatabase() {
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: ") + kProgramDatabaseName);
    return *db;
}

} // namespace

using ListWindowKit::InsertRule;
using ListWindowKit::kFindCaption;
using ListWindowKit::kRootDeptId;

TIntoArchiveForm::TIntoArchiveForm(QWidget* parent) : TDeptTreeListForm(parent) {
    setObjectName(QStringLiteral("IntoArchiveForm"));
    setWindowTitle(QStringLiteral("EXCEL资料导入管理窗口"));

    button_add->setText(QStringLiteral("导入F5"));
    for (QToolButton* b : {button_save, button_cancel, button_print})
        b->setVisible(false);
    for (QToolButton* b : {button_First, button_Prior, button_next, button_Last, Button_Other, button_check})
        b->setVisible(true);
    Button_Other->setText(QStringLiteral("批处理"));
    button_check->setText(QStringLiteral("审核"));
    // button_close is repurposed: its click (button_closeClick) moves the current row to another
    // department. Closing the window is done by the separate Button_Move added next.
    button_close->setText(QStringLiteral("移动"));
    Button_Move = addCloseF12Button("Button_Move");

    Panel2->setFixedWidth(220);
    QZTreeView->setCursor(Qt::PointingHandCursor);
    // Cover grid: ReopenList shows it in GridStack while the query is closed and reopened, then
    // switches back to DBGrid1.
    DBGridShow = new TQZNDBGrid(GridStack);
    DBGridShow->setObjectName(QStringLiteral("DBGridShow"));
    DBGridShow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridStack->addWidget(DBGridShow);
    GridStack->setCurrentWidget(DBGridShow);
    NoteLabel = new QLabel(QStringLiteral("审核后的临时人员数据库中人员将移动到正式的人员数据库中"),
                           ListColumn->parentWidget());
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setStyleSheet(QStringLiteral("color: red;"));
    NoteLabel->setAlignment(Qt::AlignCenter);
    NoteLabel->setFixedHeight(22);
    ListColumn->addWidget(NoteLabel);

    // The list: the staging table, written by COMPANY_ID and EMPLOYEE_RECORD_ID.
    Query->SetTableName(kStagingTable);
    // Rows are written back by the two key columns, the same pair that TStagedKey and the batch
    // report's lookup use.
    UpdateSQL1->SetForTable(kStagingTable,
                            {QStringLiteral("COMPANY_ID"), QStringLiteral("EMPLOYEE_RECORD_ID")});
    if (const TTableDef* table = TSchema::Program().Table(kStagingTable))
        for (const TColumnDef& c : table->Columns)
            Query->DeclareDataField(c.Name, c.DataType, c.Size);
    // The department name is resolved from QyDept by COMPANY_ID. currentKey reads it for the
    // report, and the move writes it together with the new COMPANY_ID.
    Query->AddLookupField(QStringLiteral("COMPANY_DEPT_NAME"), ftString, 60, QStringLiteral("COMPANY_ID"),
                          QyDept, QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_NAME"));
    Query->AddCalculatedField(QStringLiteral("EMPLOYEE_RESUME"), ftString, 10);
    Query->AddCalculatedField(QStringLiteral("EMPLOYEE_NOTE"), ftString, 10);
    Query->KeepFieldOrder = true;
    // The move button takes the data source's new-button slot and no button takes its check slot.
    // DSStateChange, run on every state change, sets the check and batch buttons from the add
    // button instead.
    DS->ButtonNew = button_close;
    DS->ButtonCheck = nullptr;
    DS->OnStateChange = [this](TDataSource*) { DSStateChange(); };

    QyFieldName =
        ListWindowKit::NewLayoutQuery(this, QStringLiteral("QyFieldName"), kEmployeeLayoutSql,
                                      QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE"), QyFieldNameUpdate);

    FindFormDialog->Caption = QStringLiteral("临时人员");

    QZThread = new TQZThread(this);
    QZThread->Caption = QStringLiteral("正在处理......");
    // The default stop test asks the progress thread; VerifyStagedRows calls it before each row.
    BatchStop = [this] { return QZThread->CheckStop(); };

    // Only a double click on a row opens the staging editor.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { DBGrid1DblClick(); }); });
    bindClick(Button_Other, [this] { Button_OtherClick(); });
    bindClick(Button_Move, [this] { Button_MoveClick(); });
}

TIntoArchiveForm::~TIntoArchiveForm() = default;

void TIntoArchiveForm::FormCreate() {
    TDeptTreeListForm::FormCreate();
    // Forty-eight blank descriptors are prepared before InitColumnDescriptors fills them from the
    // field layout.
    Descriptors.assign(48, TFieldsData{});
    ListWindowKit::SetUpSavedLayoutGrid(*DBGrid1, QStringLiteral("IntoArchiveForm"),
                                        QStringLiteral("SYS_EMPLOYEE_REWARDS_TABLE"), true);

    // The single check rule: EMPLOYEE_RECORD_ID must be unique within the staging table, applied
    // always and reported as "纪录编号重复". The same array is handed to the staging editor.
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

    ListWindowKit::SetUpFindDialog(*FindFormDialog, kStagingTable);
    QZTreeView->LevelImages = true;
    setUpTree();
}

void TIntoArchiveForm::FormShow() {
    TQZDForm::FormShow();
    const TShared& s = Shared();
    // Insert rules for new staged rows: the record id (width 12), the current user's name, today's
    // text and the order id. Edits get the stamp rules.
    InsertRules = {InsertRule("EMPLOYEE_RECORD_ID", "T", QString(), 12, QStringLiteral("N")),
                   InsertRule("CREATE_NAME", "A", s.CurrentUserName),
                   InsertRule("CREATE_DATE", "A", s.TodayText), InsertRule("EMPLOYEE_ORDER_ID", "C")};
    Query->SetInsertData(&InsertRules);
    EditRules = ListWindowKit::EditStampRules();
    Query->SetEditData(&EditRules);

    // Verification follows the add right, whatever happens below.
    struct FollowAddRight {
        TIntoArchiveForm* f;
        ~FollowAddRight() { f->DSStateChange(); }
    } follow{this};

    showRootNode();
    {
        // TreeChangeMuted is reset to false when this block ends, normally or by exception, so
        // tree changes are handled again once the layout, department lookup and descriptors are
        // ready.
        struct ClearInitialising {
            bool& flag;
            ~ClearInitialising() { flag = false; }
        } clear{TreeChangeMuted};
        SeedDefaultEmployeeLayout();
        QyDept->Close();
        QyDept->Open();
        ArrangeGridFields();
        InitColumnDescriptors();
        Query->SetCheckData(&CheckRules);
    }
    // Four outcomes. No root node (no department rights) or a cancelled find both list nothing,
    // with the caption "不显示资料". Choosing all data drops the find condition. Otherwise the dialog's
    // condition and caption are used.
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
        FindCondition = ListWindowKit::FindConditionOf(*FindFormDialog);
        ConditionCaption = ListWindowKit::FindCaptionOf(*FindFormDialog);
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
    // An empty department condition (the company level) always lists nothing, whatever the find
    // says. Otherwise the find is ANDed before the department, e.g. find "X" and department "Y"
    // give " WHERE X AND Y".
    if (DeptCondition.isEmpty())
        return QStringLiteral(" WHERE ") + kNoRows;
    if (!FindCondition.isEmpty())
        return QStringLiteral(" WHERE ") + FindCondition + QStringLiteral(" AND ") + DeptCondition;
    return QStringLiteral(" WHERE ") + DeptCondition;
}

void TIntoArchiveForm::RefreshStagingQuery() {
    // Rebuilds only when the query is closed, the department changed since the last listing, or
    // ListBuilt was cleared. Otherwise only the grid and caption are refreshed.
    if (!Query->Active() || ListedDeptId != CurrentDeptId || !ListBuilt) {
        const QTreeWidgetItem* node = QZTreeView->currentItem();
        // With no tree item, a fixed COMPANY_ID condition is used. A level-0 node gives an empty
        // condition and so the empty list. A same-department rebuild keeps the stored condition.
        if (!node)
            DeptCondition = QStringLiteral("COMPANY_ID = 'A'");
        else if (ListedDeptId != CurrentDeptId)
            DeptCondition = TQZTreeView::NodeLevel(node) > 0
                                ? BuildDeptSubtreeCondition(CurrentDeptId, TQZTreeView::NodeLevel(node))
                                : QString();
        ListedDeptId = CurrentDeptId;
        // Picks the ORDER BY from the sort choices, falling back to " ORDER BY EMPLOYEE_ID".
        ListWindowKit::ChooseListOrder(SortCaptions, SortFields, QString(), OrderBy,
                                       QStringLiteral(" ORDER BY EMPLOYEE_ID"));
        ListWindowKit::ReloadList(*Query, nullptr, *DBGrid1, kBaseSql + StagingWhere() + OrderBy);
        ListBuilt = true;
    }
    GridStack->setCurrentWidget(DBGrid1);
    QZ3DLabel1->SetCaption(ConditionCaption);
    // The caption label is kept 10 pixels narrower than the grid but never under 100, e.g. a grid
    // 80 wide still gives 100.
    QZ3DLabel1->setFixedWidth(std::max(100, GridStack->width() - 10));
}

// The Back guard returns to DBGrid1 even if a reopen throws. QyDept is reopened before Query so
// the looked-up department names reflect any moves.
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
    set.LeadingEntries = {ListWindowKit::DeptNameColumn()};
    ListWindowKit::ApplyEmployeeColumns(*QyFieldName, set, *Query, {DBGrid1, DBGridShow}, *FindFormDialog);
}

// ---------------------------------------------------------------- tree and find

void TIntoArchiveForm::QZTreeViewChange(QTreeWidgetItem* node) {
    // The base class keeps the department id; the name is stored here for the import form.
    CurrentDeptName = node ? QZTreeView->GetNodeName(node) : QString();
    TDeptTreeListForm::QZTreeViewChange(node);
}

void TIntoArchiveForm::button_findClick() {
    // A cancelled find leaves the list as it is.
    if (!FindFormDialog->Execute())
        return;
    if (FindFormDialog->GetAllData()) {
        FindCondition.clear();
        ConditionCaption = kFindCaption;
    } else {
        FindCondition = ListWindowKit::FindConditionOf(*FindFormDialog);
        ConditionCaption = ListWindowKit::FindCaptionOf(*FindFormDialog);
    }
    // Clearing these forces a full rebuild: the department condition is recomputed when the
    // current id is not empty, the order is chosen again, and the list is reloaded.
    ListedDeptId.clear();
    OrderBy.clear();
    ListBuilt = false;
    RefreshStagingQuery();
}

// ---------------------------------------------------------------- departments

TSelectDeptForm* TIntoArchiveForm::Picker() {
    // Created on first use and owned by this window; FormDestroy deletes it.
    if (!DeptPicker)
        DeptPicker = ListWindowKit::NewDeptPicker(this);
    return DeptPicker;
}

bool TIntoArchiveForm::PickStagingDepartment(QString& deptId, QString& deptName) {
    TSelectDeptForm* picker = Picker();
    ForceFocus(picker);
    if (Ui().RunModal(*picker) != QDialog::Accepted)
        return false;
    // An empty id or the root id counts as no department: the message is shown and false returned,
    // so callers keep their values.
    if (picker->DeptId.isEmpty() || picker->DeptId == kRootDeptId) {
        ShowInfoBox(QStringLiteral("必须选择一个部门节点"));
        return false;
    }
    deptId = picker->DeptId;
    deptName = picker->DeptName;
    return true;
}

// ---------------------------------------------------------------- import

void TIntoArchiveForm::button_addClick() {
    // Import needs at least one visible department and a current node below the company level.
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
    // The import form may pick another department through the same picker and its refusal rules.
    form->DeptPicker = [this](QString& id, QString& name) { return PickStagingDepartment(id, name); };
    ForceFocus(form.get());
    // Only on acceptance: closing the query and clearing the find make RefreshStagingQuery reload
    // the whole department.
    if (Ui().RunModal(*form) == QDialog::Accepted) {
        Query->Close();
        ConditionCaption = kFindCaption;
        FindCondition.clear();
        RefreshStagingQuery();
    }
}

// ---------------------------------------------------------------- staging editor

namespace {
// True when SYS_COMPANY_TABLE has no rows. A count text that does not parse as a number also gives
// 0, so it counts as none.
bool noDepartments() {
    return QueryBdeText(kProgramDatabaseName, QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE"))
               .toInt() == 0;
}
const QString kEnterDepartmentsFirst =
    QStringLiteral("还没有部门资料,请先在“部门资料录入编辑”窗口输入部门资料");
} // namespace

// Editing needs departments, a current tree node and at least one listed row; the editor then
// opens in edit mode.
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
    // Unlike edit, a company-level node is refused only when the list is empty. With rows listed,
    // the editor opens even at level 0, without starting an edit.
    if (!node || ((!Query->Active() || Query->IsEmpty()) && TQZTreeView::NodeLevel(node) == 0)) {
        ShowInfoBox(QStringLiteral("必须选择一个部门名称节点"));
        return;
    }
    OpenStagingEditor(false);
}

// The editor works directly on this window's Query, so its saves go through the insert, edit and
// check rules set up here.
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

// The key of the list's current row, which is row `listRow` (from 1).
TStagedKey TIntoArchiveForm::currentKey(int listRow) {
    // Values are read from the query's current row, in TStagedKey's field order.
    auto text = [&](const char* name) { return Query->FieldByName(QLatin1String(name))->AsString(); };
    return TStagedKey{text("COMPANY_ID"),    text("EMPLOYEE_RECORD_ID"), text("EMPLOYEE_ID"),
                      text("EMPLOYEE_NAME"), text("COMPANY_DEPT_NAME"),  listRow};
}

QList<TStagedKey> TIntoArchiveForm::listedKeys() {
    QList<TStagedKey> keys;
    if (!Query->Active())
        return keys;
    // ReadRow places row r for the callback, so each key gets its list position r + 1; a closed
    // query gives no keys.
    for (int r = 0; r < Query->RecordCount(); ++r)
        keys << Query->ReadRow(r, [&] { return currentKey(r + 1); });
    return keys;
}

void TIntoArchiveForm::button_checkClick() {
    TQZDForm::button_checkClick();
    if (!Query->Active() || Query->IsEmpty())
        return;
    // RecNo is taken before verifying, so the list can return to the same position afterwards.
    const int row = Query->RecNo();
    const TStagedKey key = currentKey(row);
    QString reason;
    // Single verification always uses the serving state; only the batch offers the departed state.
    if (!VerifyStagedRow(programDatabase(), key, kServingState, reason)) {
        // The reason first, as the register's editor shows a broken rule,
        // then the failure of the save.
        if (!reason.isEmpty())
            ShowInfoBox(reason);
        ShowInfoBox(QStringLiteral("数据保存过程发生错误"));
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
    // Answer 2 deletes, answer 1 verifies, and any other answer does nothing.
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
    // Any answer other than 1 to the second question verifies as departed.
    BatchVerify(state == 1 ? kServingState : kDepartedState);
}

void TIntoArchiveForm::BatchVerify(const QString& state) {
    // The keys are taken once, before the batch starts; rows staged later are not part of it.
    const QList<TStagedKey> keys = listedKeys();
    QZThread->Kind = crCopy;
    QZThread->SetProgressBar1(true);
    // The progress bar runs from 0 to count − 1, clamped to 0 for an empty list, e.g. 10 rows give
    // a maximum of 9.
    QZThread->SetMax1(std::max(0, int(keys.size()) - 1));
    QZThread->Start();
    TBatchOutcome outcome;
    {
        // Its destructor ends the progress thread and reopens the list whether the batch returns
        // or throws.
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
    // A stopped batch shows no report.
    if (outcome.Stopped)
        return;
    // The rows left are named by their rows in the list as it now stands.
    QHash<QString, int> rowOf;
    // Rows are matched by company and record id joined with a line break. A left row missing from
    // the new list gets row 0, which BatchReport treats as not known.
    for (const TStagedKey& listed : listedKeys())
        rowOf.insert(listed.CompanyId + QLatin1Char('\n') + listed.RecordId, listed.ListRow);
    for (TStagedKey& left : outcome.Left)
        left.ListRow = rowOf.value(left.CompanyId + QLatin1Char('\n') + left.RecordId);
    ShowInfoBox(BatchReport(outcome));
}

void TIntoArchiveForm::BatchDelete() {
    // Deletion shows no progress bar, and the grid's controls are disabled until the Finish guard
    // re-enables them.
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
        // Reopened inside the guarded block, so it happens before the controls are re-enabled; the
        // message then reports only the DELETE's result.
        ReopenList();
    }
    ShowInfoBox(done ? QStringLiteral("数据删除完成") : QStringLiteral("数据删除过程发生错误"));
}

// ---------------------------------------------------------------- move and close

void TIntoArchiveForm::button_closeClick() {
    // Moving needs a listed row with a record id.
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
    // Choosing the row's own department is a silent no-op.
    if (deptId == Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString())
        return;
    // If the edit is still pending when the handler leaves, for instance because Post threw, the
    // guard cancels it so the query does not stay in edit or insert state.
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
    // The check button follows the add button's enabled state, and the batch button follows the
    // check button.
    button_check->setEnabled(button_add->isEnabled());
    Button_Other->setEnabled(button_check->isEnabled());
}

/*
 * Runs the employee window: a department tree on one side and, on the other, a grid of employees
 * filtered by the chosen department's subtree, an optional find condition and the state shown
 * (serving or departed). The constructor builds the widgets, the list query, the layout query and
 * the print buffers. FormCreate then sizes the descriptor arrays, opens the layout, arranges the
 * grid's fields and builds the descriptors, in that order. FormShow sets the insert and edit rules
 * and loads the list. LoadedDeptId and OrderBySql are shared between the refresh and its callers:
 * clearing them forces the next refresh to rebuild the statement. Delete, move, state change,
 * printing and the related windows all act on the list query's current row, keyed by
 * EMPLOYEE_RECORD_ID.
 */
#include "records/employee/EmployeeFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZPickLists.h"
#include "Fun/QZShell.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZGridCells.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/employee/AttachmentFormUnit.h"
#include "records/employee/EditEmployeeFormUnit.h"
#include "records/employee/EmployeeCheckRules.h"
#include "records/employee/EmployeeColumns.h"
#include "records/employee/EmployeeLayoutRows.h"
#include "records/employee/EmployeePhoto.h"
#include "records/employee/ListWindowKit.h"
#include "records/employee/SetResumeFormUnit.h"
#include "report/SelectPrintTableFormUnit.h"

#include <QBuffer>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

const QString kEmployeeTable = QStringLiteral("QZ_EMPLOYEE_TABLE");
// The two EMPLOYEE_TYPE values the window filters by and writes; the same strings are the choices
// offered by the state switch and by the state change.
const QString kServing = QStringLiteral("在职员工");
const QString kDeparted = QStringLiteral("离职员工");

// Makes an auto-raised, hand-cursor tool button owned by `parent` and appends it to `row`, so the
// buttons sit in the strip in call order.
QToolButton* stripButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    row->addWidget(b);
    return b;
}

} // namespace

using ListWindowKit::InsertRule;

// Background of the cells of rows whose EMPLOYEE_TYPE differs from the state being shown, as
// applied by DBGrid1ApplyCellAttr.
const QColor TEmployeeForm::MarkColor(255, 210, 255);
// Optional hook that edits the field layout. While it is null, the settings button is hidden and
// its click does nothing. A true result makes the window re-apply the layout.
std::function<bool(TQZQuery&)> TEmployeeForm::LayoutDesigner;
// Optional hooks for the attendance and rewards lists. Each is read in the constructor to decide
// whether its strip button shows, so it must be set before the window is built. A null hook makes
// runRecordList abort.
std::function<void(TEmployeeForm&, QAbstractButton*, const TProgramRights&)> TEmployeeForm::TimeCardList;
std::function<void(TEmployeeForm&, QAbstractButton*, const TProgramRights&)> TEmployeeForm::RewardsList;

TEmployeeForm::TEmployeeForm(QWidget* parent) : TDeptTreeListForm(parent) {
    setObjectName(QStringLiteral("EmployeeForm"));
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));

    // The tool bar as this window uses it: adding and editing go through the
    // record editor; delete, move ("移动") and the state change ("审核") work on
    // the current row; save and cancel have no use here.
    for (QToolButton* b : {button_save, button_cancel, Button_Other})
        b->setVisible(false);
    button_check->setVisible(true);
    for (QToolButton* b : {button_First, button_Prior, button_next, button_Last})
        b->setVisible(true);
    Button_Other->setText(QStringLiteral("设 置"));
    button_check->setText(QStringLiteral("移动"));
    button_close->setText(QStringLiteral("审核"));
    button_closeNew = addCloseF12Button("button_closeNew");

    // The tree's side: the state switch above the tree.
    Panel2->setFixedWidth(200);
    TreeColumn->setSpacing(2);
    // The state switch. Its text names the state chosen last in SpeedButton1Click; the list itself
    // follows EmployeeState.
    SpeedButton1 = new QToolButton(Panel2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("显示在职员工"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet(QStringLiteral("color: blue;"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Index 0 places the switch above the tree in the tree column.
    TreeColumn->insertWidget(0, SpeedButton1);
    // Tab reaches the switch before the tree it sits above.
    QWidget::setTabOrder(QZTreeView->previousInFocusChain(), SpeedButton1);
    QZTreeView->setCursor(Qt::PointingHandCursor);

    // The list's side: the find caption, the grid (or PanelShow) and the strip below it.
    styleListGrid();
    coverWithNotice();
    // The strip of the related windows stays centred under the grid; the
    // rewards button comes with its window, the attendance button with its list.
    Panel6 = new QWidget(ListColumn->parentWidget());
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto* strip = new QHBoxLayout(Panel6);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addStretch();
    SpeedButton5 = stripButton(Panel6, strip, "SpeedButton5", QStringLiteral("员工附注"));
    SpeedButton4 = stripButton(Panel6, strip, "SpeedButton4", QStringLiteral("员工简历"));
    SpeedButton3 = stripButton(Panel6, strip, "SpeedButton3", QStringLiteral("相关图片资料"));
    SpeedButton2 = stripButton(Panel6, strip, "SpeedButton2", QStringLiteral("相关电子文档资料"));
    // These two captions are left empty here and filled in FormCreate from the shared titles, with
    // "资料" appended.
    SpeedButton6 = stripButton(Panel6, strip, "SpeedButton6", QString());
    SpeedButton7 = stripButton(Panel6, strip, "SpeedButton7", QString());
    strip->addStretch();
    // Visibility is fixed here from the hooks as they are at construction time; setting a hook
    // later does not show its button.
    SpeedButton6->setVisible(bool(TimeCardList));
    SpeedButton7->setVisible(bool(RewardsList));
    ListColumn->addWidget(Panel6);

    // The list query: the employee table, written by COMPANY_ID and EMPLOYEE_RECORD_ID.
    Query->SetTableName(kEmployeeTable);
    UpdateSQL1->SetForTable(kEmployeeTable,
                            {QStringLiteral("COMPANY_ID"), QStringLiteral("EMPLOYEE_RECORD_ID")});
    // This has to run before the list query first opens, because the query keeps its declared
    // field order across every reopen. QyDept supplies the department-name lookup.
    DeclareEmployeeListFields(*Query, QyDept);
    DS->ButtonNew = button_check;
    DS->ButtonCheck = nullptr;
    // Keeps the state-change button ("审核") enabled exactly when the add button is.
    DS->OnStateChange = [this](TDataSource*) { DSStateChange(); };
    // The related rows are removed and their file ids collected inside the delete, so the cascade
    // shares the delete's transaction.
    Query->BeforeDelete = [this](TDataSet*) { QueryBeforeDelete(); };

    // The field layout, written by FIELD_NAME.
    QyFieldName =
        ListWindowKit::NewLayoutQuery(this, QStringLiteral("QyFieldName"), kEmployeeLayoutSql,
                                      QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE"), QyFieldNameUpdate);

    // The register form's print buffer: its rows stay in the cache and go
    // when it closes, so the table only lends its structure.
    QyPrint = new TQuery;
    QyPrint->Name = QStringLiteral("QyPrint");
    QyPrint->Owner = this;
    QyPrint->DatabaseName = kProgramDatabaseName;
    QyPrint->SQL = QStringList{QStringLiteral(
        "SELECT  * FROM  QZ_EMPLOYEE_PRINT_TABLE WHERE  EMPLOYEE_RECORD_ID = :EMPLOYEE_RECORD_ID")};
    QyPrintUpdate = new TUpdateSQL;
    QyPrintUpdate->SetForTable(QStringLiteral("QZ_EMPLOYEE_PRINT_TABLE"),
                               {QStringLiteral("COMPANY_ID"), QStringLiteral("EMPLOYEE_RECORD_ID")});
    QyPrint->SetCachedUpdates(true);
    QyPrint->UpdateObject = QyPrintUpdate;
    // Gives the buffer the department name by COMPANY_ID, the same lookup the list query has, so
    // register templates can print it.
    QyPrint->AddLookupField(QStringLiteral("COMPANY_DEPT_NAME"), ftString, 60, QStringLiteral("COMPANY_ID"),
                            QyDept, QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_NAME"));
    // Supplies the note and resume texts of one employee for the register row.
    QyNote = new TQZQuery(this);
    QyNote->Name = QStringLiteral("QyNote");
    QyNote->DatabaseName = kProgramDatabaseName;
    QyNote->SQL = QStringList{QStringLiteral(
        "SELECT  *  FROM  QZ_EMPLOYEE_NOTE_TABLE WHERE EMPLOYEE_RECORD_ID = :EMPLOYEE_RECORD_ID")};
    QyNote->SetCachedUpdates(true);

    FindFormDialog->Caption = QStringLiteral("员工资料");

    // Every grid cell passes through DBGrid1ApplyCellAttr, which marks the rows of the other
    // state.
    DBGrid1->OnApplyCellAttr = [this](TField* f, TCellStyle& s, bool selected) {
        DBGrid1ApplyCellAttr(f, s, selected);
    };
    watchGridMouse();
    bindClick(button_closeNew, [this] { button_closeNewClick(); });
    bindClick(SpeedButton1, [this] { SpeedButton1Click(); });
    bindClick(Button_Other, [this] { Button_OtherClick(); });
    bindClick(button_print, [this] { button_printClick(); });
    bindClick(SpeedButton2, [this] { SpeedButton2Click(); });
    bindClick(SpeedButton3, [this] { SpeedButton3Click(); });
    bindClick(SpeedButton4, [this] { SpeedButton4Click(); });
    bindClick(SpeedButton5, [this] { SpeedButton5Click(); });
    bindClick(SpeedButton6, [this] { SpeedButton6Click(); });
    bindClick(SpeedButton7, [this] { SpeedButton7Click(); });
}

TEmployeeForm::~TEmployeeForm() {
    delete QyPrint;
    delete QyPrintUpdate;
    delete QyNote;
}

// The order of steps matters. The arrays are sized before the descriptors are built, because the
// rebuild clears entries but keeps sizes; ColumnEntry grows them when the layout has more rows.
// The layout is opened before ArrangeGridFields and InitColumnDescriptors read its rows.
void TEmployeeForm::FormCreate() {
    TDeptTreeListForm::FormCreate();
    const TShared& s = Shared();
    FieldsData.assign(48, TFieldsData{});
    ListPrintFields.assign(48, TPrintFields{});
    RegisterPrintFields.assign(100, TPrintFields{});

    ListWindowKit::SetUpSavedLayoutGrid(*DBGrid1, QStringLiteral("EmployeeForm"),
                                        QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE"), true);

    SpeedButton6->setText(s.TimeCardTitle + QStringLiteral("资料"));
    SpeedButton7->setText(s.RewardsTitle + QStringLiteral("资料"));

    CheckData = EmployeeCheckRules();
    // The query keeps a pointer to the member CheckData, so the rules must be assigned before any
    // post.
    Query->SetCheckData(&CheckData);

    SortCaptions.clear();
    SortFieldNames.clear();
    ComposeName = QStringLiteral("人事管理");
    ProgramName = QStringLiteral("员工资料录入编辑");
    openFieldLayout();
    FindCaption = ListWindowKit::kFindCaption;

    ListWindowKit::SetUpFindDialog(*FindFormDialog, kEmployeeTable);
    // Read once here; FormShow adds the EMPLOYEE_ID numbering rule only when this option is on.
    AutoEmployeeId = GetYesNoOption(kOptionEmployeeNumber);

    // The department query is opened before the descriptors and the list, since the
    // COMPANY_DEPT_NAME lookups read it.
    QyDept->Open();
    ArrangeGridFields();
    InitColumnDescriptors();

    setUpTree();
}

void TEmployeeForm::openFieldLayout() {
    OpenSeededEmployeeLayout(*QyFieldName);
}

void TEmployeeForm::FormShow() {
    TQZDForm::FormShow();
    const TShared& s = Shared();
    // The rules applied to every new row are the record id, the creator and creation date, and the
    // order number. An employee number is added when the numbering option is on, and the last rule
    // carries the serving state for EMPLOYEE_TYPE.
    InsertData = {InsertRule("EMPLOYEE_RECORD_ID", "T", QString(), 12, QStringLiteral("E")),
                  InsertRule("CREATE_NAME", "A", s.CurrentUserName),
                  InsertRule("CREATE_DATE", "A", s.TodayText),
                  InsertRule("EMPLOYEE_ORDER_ID", "C", QString(), 5)};
    if (AutoEmployeeId)
        InsertData.push_back(InsertRule("EMPLOYEE_ID", "C", QString(), 5));
    InsertData.push_back(InsertRule("EMPLOYEE_TYPE", "A", kServing));
    Query->SetInsertData(&InsertData);
    EditData = ListWindowKit::EditStampRules();
    Query->SetEditData(&EditData);
    // Each showing starts on serving employees, and the settings button appears only for a system
    // user when a layout designer hook is set.
    EmployeeState = kServing;
    Button_Other->setVisible(s.IsSystemUser && LayoutDesigner);
    showRootNode();
    // The query is not yet active, so this call always builds the statement and loads the list.
    RefreshEmployeeQuery();
}

void TEmployeeForm::FormActivate() {
    // Records this window in the shared state each time it becomes active.
    Shared().CurrentProgramNo = 19;
}

// ---------------------------------------------------------------- the list

void TEmployeeForm::RefreshEmployeeQuery() {
    TreeChangeMuted = false;
    // Whatever happened, the caption shows.
    auto finish = [&] {
        QZ3DLabel1->SetCaption(FindCaption);
        QZ3DLabel1->setFixedWidth(782);
    };
    try {
        // The statement is rebuilt only when the query is closed or the tree's department changed
        // since the last load. Callers that need a reload for the same department clear
        // LoadedDeptId, which makes this comparison fail.
        if (!(Query->Active() && LoadedDeptId == CurrentDeptId)) {
            const QTreeWidgetItem* node = QZTreeView->currentItem();
            // With no current node, or at level 0, the department condition stays empty, so the
            // whole company's employees are listed.
            const int level = node ? TQZTreeView::NodeLevel(node) : 0;
            const QString dept = level > 0 ? BuildDeptSubtreeCondition(CurrentDeptId, level) : QString();
            LoadedDeptId = CurrentDeptId;
            BaseSql = QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE ");
            QString text = BaseSql;
            if (!dept.isEmpty() && !FindCondition.isEmpty())
                text += QStringLiteral(" WHERE ") + FindCondition + QStringLiteral(" AND ") + dept;
            else if (!dept.isEmpty())
                text += QStringLiteral(" WHERE ") + dept;
            else if (!FindCondition.isEmpty())
                text += QStringLiteral(" WHERE ") + FindCondition;
            // Settles OrderBySql from the sort choices, with kEmployeeDefaultOrder as the order
            // when none is chosen.
            ListWindowKit::ChooseListOrder(SortCaptions, SortFieldNames, QString(), OrderBySql,
                                           kEmployeeDefaultOrder);
            // The state filter is always added. It uses AND when a WHERE is already present,
            // detected by " WHERE " with its spaces. With no department or find condition the
            // result is "... WHERE EMPLOYEE_TYPE = <quoted state>" followed by the order clause.
            text += (text.contains(QLatin1String(" WHERE ")) ? QStringLiteral(" AND EMPLOYEE_TYPE = ")
                                                             : QStringLiteral(" WHERE EMPLOYEE_TYPE = ")) +
                    QuotedStr(EmployeeState) + OrderBySql;
            // After the reload, these six fields are forced visible, whatever the layout or
            // descriptors decided.
            ListWindowKit::ReloadList(*Query, QyDept, *DBGrid1, text, [this] {
                for (const char* shown :
                     {"EMPLOYEE_ID", "EMPLOYEE_NAME", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
                    if (TField* f = Query->FindField(QLatin1String(shown)))
                        f->SetVisible(true);
            });
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Re-arranges the list query's fields from the layout rows and resets the base statement used by
// the next reload.
void TEmployeeForm::ArrangeGridFields() {
    ::ArrangeGridFields(*Query, *QyFieldName);
    BaseSql = QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE ");
}

// The arrays the rebuild fills, with the department-name column leading. PhotoEntry stays false,
// so this list gets no photo descriptor.
TEmployeeColumnSet TEmployeeForm::columnSet() {
    TEmployeeColumnSet set;
    set.FieldsData = &FieldsData;
    set.ListPrintFields = &ListPrintFields;
    set.RegisterPrintFields = &RegisterPrintFields;
    set.SortCaptions = &SortCaptions;
    set.SortFieldNames = &SortFieldNames;
    set.LeadingEntries = {ListWindowKit::DeptNameColumn()};
    return set;
}

void TEmployeeForm::InitColumnDescriptors() {
    // Hands the rebuilt descriptors to the query, the grid and the find dialog, then rebuilds the
    // check messages held in CheckData.
    ListWindowKit::ApplyEmployeeColumns(*QyFieldName, columnSet(), *Query, {DBGrid1}, *FindFormDialog);
    recomposeCheckMessages();
}

void TEmployeeForm::BuildColumnDescriptors() {
    ::BuildColumnDescriptors(*QyFieldName, columnSet());
}

void TEmployeeForm::TypeLetterOfFieldType(const QString& fieldType, QString& letter) {
    ::TypeLetterOfFieldType(fieldType, letter);
}

void TEmployeeForm::StoreColumnCaption(const QString& column, const QString& caption) {
    ::StoreColumnCaption(column, caption);
}

void TEmployeeForm::recomposeCheckMessages() {
    ComposeEmployeeCheckMessages(CheckData);
}

// Runs after a layout change. The fields are arranged first, so the descriptors are built against
// the new order, and the list is reloaded last.
void TEmployeeForm::RelayoutAfterDesign() {
    runRelayout([this] {
        ArrangeGridFields();
        InitColumnDescriptors();
        RefreshEmployeeQuery();
    });
}

void TEmployeeForm::Button_OtherClick() {
    // Only a system user may design. A false answer from the designer leaves the grid and
    // descriptors as they are.
    ListWindowKit::RequireSystemUser();
    if (LayoutDesigner && LayoutDesigner(*QyFieldName))
        RelayoutAfterDesign();
}

// ---------------------------------------------------------------- find and state

void TEmployeeForm::button_findClick() {
    // A cancelled find dialog keeps the previous condition and list.
    if (!FindFormDialog->Execute())
        return;
    FindCondition = ListWindowKit::FindConditionOf(*FindFormDialog);
    FindCaption = ListWindowKit::FindCaptionOf(*FindFormDialog);
    // Both are cleared so the refresh rebuilds the statement and order, even when the department
    // is unchanged.
    LoadedDeptId.clear();
    OrderBySql.clear();
    RefreshEmployeeQuery();
}

// Only answers 1 and 2 change anything; any other result, such as closing the chooser, leaves
// state and list alone.
void TEmployeeForm::SpeedButton1Click() {
    QString state;
    switch (ChooseOneOfTwo(QStringLiteral("显示在职员工"), QStringLiteral("显示离职员工"),
                           QStringLiteral("操作选择窗口"))) {
    case 1:
        state = kServing;
        SpeedButton1->setText(QStringLiteral("显示在职员工"));
        break;
    case 2:
        state = kDeparted;
        SpeedButton1->setText(QStringLiteral("显示离职员工"));
        break;
    default:
        return;
    }
    // Choosing the state already shown does not reload the list.
    if (state == EmployeeState)
        return;
    EmployeeState = state;
    LoadedDeptId.clear();
    OrderBySql.clear();
    RefreshEmployeeQuery();
}

// ---------------------------------------------------------------- grid, state, keys

void TEmployeeForm::DBGrid1ApplyCellAttr(TField* field, TCellStyle& style, bool selected) {
    // Only rows whose EMPLOYEE_TYPE differs from the state shown are marked. Such rows appear
    // after the state change ("审核"), which rewrites EMPLOYEE_TYPE without reloading: the row stays
    // in the list, marked, until the next reload.
    if (!field || !field->DataSet())
        return;
    const TField* type = field->DataSet()->FindField(QStringLiteral("EMPLOYEE_TYPE"));
    if (!type || type->AsString() == EmployeeState)
        return;
    // A cell on the desktop's selection colour keeps it and shows the mark in
    // its text; the list's own background (the program's grid colour, not a
    // desktop colour) gives way to the mark, with the text in the window-text
    // colour, so that the pale mark never becomes the colour of the text.
    ListWindowKit::MarkRowCell(style, selected, MarkColor, *DBGrid1);
}

// Called on every data-source state change, so the state-change button follows the add button's
// enabled state.
void TEmployeeForm::DSStateChange() {
    button_close->setEnabled(button_add->isEnabled());
}

void TEmployeeForm::button_closeNewClick() {
    close();
}

// Requires the add right and an open list; otherwise the delete stops silently.
void TEmployeeForm::button_deleteClick() {
    if (!Rights.AddRight || !Query->Active())
        throw EAbort();
    // A stored row (not a new one only dropped) brings its files with it.
    const bool stored = !Query->IsEmpty() && Query->State() != dsInsert;
    // The photo kind and record id are read before the row goes, because DeleteEmployeePhotoFile
    // needs them after the commit.
    const QString kind =
        stored ? Query->FieldByName(QStringLiteral("EMPLOYEE_PICTURE"))->AsString() : QString();
    const QString id =
        stored ? Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString() : QString();
    // Uses the query's own database, or else the one registered under the query's database name;
    // without one the delete stops.
    TDatabase* db = Query->Database ? Query->Database : TDatabase::Find(Query->DatabaseName);
    if (!db)
        throw EAbort();
    // The rows that hang on the employee and the employee's own row go
    // together or not at all; the query's own transaction nests in this one.
    m_cascadeFiles.clear();
    // Reset so that a delete the base click cancelled or refused is seen as not done.
    Query->PostDone = false;
    {
        TTransaction transaction(*db);
        TQZDForm::button_deleteClick();
        // A delete that did not happen leaves the block without Commit and drops any file ids the
        // cascade collected.
        if (!Query->PostDone) {
            m_cascadeFiles.clear();
            return;
        }
        transaction.Commit();
    }
    // The files go only once nothing refers to them any more.
    const QStringList files = std::exchange(m_cascadeFiles, {});
    // A row only dropped from insert state has no stored files to remove.
    if (!stored)
        return;
    RemoveAttachmentFiles(files);
    DeleteEmployeePhotoFile(kind, id);
}

// Runs as the list query's BeforeDelete, inside the delete's transaction. Each step first reads
// the ids of the stored files of the rows it is about to remove, because those rows are gone
// afterwards. The attendance and rewards file rows are removed before their parent rows, because
// their conditions select through the parent tables by EMPLOYEE_RECORD_ID.
void TEmployeeForm::QueryBeforeDelete() {
    m_cascadeFiles.clear();
    const QString id = Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString();
    const QString employee = QStringLiteral("EMPLOYEE_RECORD_ID = ") + QuotedStr(id);
    const TShared& s = Shared();
    const QString timeCards = QStringLiteral("(TIME_CARD_RECORD_ID IN( SELECT TIME_CARD_RECORD_ID FROM "
                                             "QZ_EMPLOYEE_TIME_CARD_TABLE WHERE ") +
                              employee + QStringLiteral("))");
    const QString rewards = QStringLiteral("(REWARDS_RECORD_ID IN( SELECT REWARDS_RECORD_ID FROM "
                                           "QZ_EMPLOYEE_REWARDS_TABLE WHERE ") +
                            employee + QStringLiteral("))");
    // Each step: the stored files of the rows it removes, then the rows.
    struct Step {
        // An empty FilesSql means the step's rows have no stored files to collect.
        QString FilesSql; // record id and title of the rows with files; empty: none
        QString DeleteSql;
        QString Failure;
    };
    const Step steps[] = {
        {QStringLiteral("SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM QZ_TIME_CARD_MASTER_FILE_TABLE WHERE ") +
             timeCards,
         QStringLiteral("DELETE FROM QZ_TIME_CARD_MASTER_FILE_TABLE WHERE ") + timeCards,
         QStringLiteral("该员工的") + s.TimeCardTitle + QStringLiteral("电子文档记录删除过程发生错误")},
        {QString(), QStringLiteral("DELETE FROM QZ_EMPLOYEE_TIME_CARD_TABLE WHERE ") + employee,
         QStringLiteral("该员工的") + s.TimeCardTitle + QStringLiteral("记录删除过程发生错误")},
        {QStringLiteral("SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM QZ_REWARDS_MASTER_FILE_TABLE WHERE ") +
             rewards,
         QStringLiteral("DELETE FROM QZ_REWARDS_MASTER_FILE_TABLE WHERE ") + rewards,
         QStringLiteral("该员工的") + s.RewardsTitle + QStringLiteral("电子文档记录删除过程发生错误")},
        {QString(), QStringLiteral("DELETE FROM QZ_EMPLOYEE_REWARDS_TABLE WHERE ") + employee,
         QStringLiteral("该员工的") + s.RewardsTitle + QStringLiteral("记录删除过程发生错误")},
        {QStringLiteral("SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM QZ_EMPLOYEE_MASTER_FILE_TABLE WHERE ") +
             employee,
         QStringLiteral("DELETE FROM QZ_EMPLOYEE_MASTER_FILE_TABLE WHERE ") + employee,
         QStringLiteral("该员工的电子文档记录删除过程发生错误")},
        {QStringLiteral(
             "SELECT PICTURE_RECORD_ID,PICTURE_TITLE_NAME FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE WHERE ") +
             employee,
         QStringLiteral("DELETE FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE WHERE ") + employee,
         QStringLiteral("该员工的图片记录删除过程发生错误")},
    };
    // The ids are gathered locally and stored only once every step succeeded, so a failed cascade
    // leaves m_cascadeFiles empty.
    QStringList files;
    for (const Step& step : steps) {
        if (!step.FilesSql.isEmpty())
            files << StoredAttachmentIds(step.FilesSql);
        // The first failing statement shows its own message and aborts, which stops the delete and
        // the remaining steps.
        if (!ExecBdeSql(kProgramDatabaseName, step.DeleteSql)) {
            ShowInfoBox(step.Failure);
            throw EAbort();
        }
    }
    m_cascadeFiles = files;
}

// ---------------------------------------------------------------- printing

namespace {

// Both the parameter name of the buffer and note queries and the list column read for the current
// employee.
const QString kPrintNoteId = QStringLiteral("EMPLOYEE_RECORD_ID");

// The export columns of the print fields that name a field, in order.
TExcelFieldArray ExcelFieldsOf(const TPrintFieldsArray& fields) {
    TExcelFieldArray out;
    for (const TPrintFields& f : fields)
        if (!f.FieldName.isEmpty())
            out.push_back({f.FieldName, QString(), f.Caption});
    return out;
}

// The picture as the bytes of a bitmap file; empty when it cannot be written.
QByteArray BitmapBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "BMP"))
        return {};
    return bytes;
}

// Runs `run` when the scope ends, also when it is left by an exception.
template <typename F> struct TAtScopeEnd {
    F Run;
    ~TAtScopeEnd() { Run(); }
};
template <typename F> TAtScopeEnd(F) -> TAtScopeEnd<F>;

} // namespace

// Answer 1 prints the list, answer 2 the single register; any other answer prints nothing.
void TEmployeeForm::button_printClick() {
    switch (ChooseOneOfTwo(QStringLiteral("打印多个员工资料列表"), QStringLiteral("打印单个员工登记表"),
                           QStringLiteral("打印选择窗口"))) {
    case 1:
        printEmployeeList();
        break;
    case 2:
        printEmployeeRegister();
        break;
    default:
        break;
    }
}

void TEmployeeForm::printEmployeeList() {
    // The grid does not follow the list query while the templates walk it;
    // it follows again once the window is gone, however it ended.
    Query->DisableControls();
    TAtScopeEnd enableControls{[this] { Query->EnableControls(); }};
    TFormPtr<TSelectPrintTableForm> form = TQZBaseForm::Create<TSelectPrintTableForm>(nullptr);
    form->KindChoiceText1 = QStringLiteral("设置员工资料报表(报表模版)");
    form->MasterPrintFields = ListPrintFields;
    // The name by which the list templates refer to the master data, paired with ListPrintFields.
    form->MasterDataSetName = QStringLiteral("M,EmployeeForm.Query");
    // The templates walk the list; it comes back to the employee it stood on.
    form->PrintDataSet = Query;
    form->TemplateTable.clear();
    form->TemplateFolder = Shared().DatabaseFolder;
    form->PrintIndex = QStringLiteral("EmployeeFormMaster1");
    form->TemplateKind = 1;
    form->ExcelRowNumbers = true;
    form->Button_Excel->setEnabled(true);
    form->QZExcel->DataSet = Query;
    form->QZExcel->ReportName = QStringLiteral("员工资料");
    form->ExcelFields = ExcelFieldsOf(ListPrintFields);
    ForceFocus(form.get());
    Ui().RunModal(*form);
}

// Prints one employee from an assembled row when one can be built; otherwise the templates are
// given the list query.
void TEmployeeForm::printEmployeeRegister() {
    // The assembled row is dropped with the buffer once the window is gone,
    // however it ended.
    TAtScopeEnd closeBuffers{[this] {
        QyPrint->Close();
        QyNote->Close();
    }};
    TFormPtr<TSelectPrintTableForm> form = TQZBaseForm::Create<TSelectPrintTableForm>(nullptr);
    form->KindChoiceText1 = QStringLiteral("设置员工登记表(报表模版)");
    form->MasterPrintFields = RegisterPrintFields;
    form->TemplateTable.clear();
    form->TemplateFolder = Shared().DatabaseFolder;
    form->PrintIndex = QStringLiteral("EmployeeFormMaster2");
    form->TemplateKind = 1;
    form->ExcelRowNumbers = false;
    form->Button_Excel->setEnabled(false);
    form->QZExcel->DataSet = QyPrint;
    form->QZExcel->ReportName = QStringLiteral("员工登记表");
    form->ExcelFields = ExcelFieldsOf(ListPrintFields);
    // False when the list is empty or the photo could not be loaded; the register then prints from
    // Query.
    const bool filled = FillEmployeePrintRow();
    form->PrintDataSet = filled ? static_cast<TDataSet*>(QyPrint) : static_cast<TDataSet*>(Query);
    ForceFocus(form.get());
    Ui().RunModal(*form);
}

// Builds one row in the print buffer from the current employee. The buffer opens for the record id
// and a row is appended. Stored fields of matching name are copied, the photo is added as a
// bitmap, and the note and resume come from the note table. Post keeps the row in the cache only.
// Any exception cancels the unposted row and is rethrown.
bool TEmployeeForm::FillEmployeePrintRow() {
    if (!Query->Active() || Query->IsEmpty())
        return false;
    const QString recordId = Query->FieldByName(kPrintNoteId)->AsString();
    try {
        QyPrint->Close();
        QyPrint->ParamByName(kPrintNoteId).SetAsString(recordId);
        QyPrint->Open();
        QyPrint->Append();
        // The list row's stored values, field by field of the same name.
        for (int i = 0; i < Query->FieldCount(); ++i) {
            const TField* from = Query->Fields(i);
            TField* to = QyPrint->FindField(from->FieldName());
            // Only stored fields on both sides are copied, so lookup and calculated fields such as
            // COMPANY_DEPT_NAME are left to the buffer's own definitions.
            if (to && to->FieldKind() == fkData && from->FieldKind() == fkData)
                to->SetValue(from->Value());
        }
        // The photo goes into the buffer as a bitmap, whatever kind its file is.
        const QString kind = Query->FieldByName(QStringLiteral("EMPLOYEE_PICTURE"))->AsString();
        // An empty EMPLOYEE_PICTURE, or a kind IsShownPhotoKind rejects, leaves the photo out
        // without any error.
        if (!kind.isEmpty() && IsShownPhotoKind(kind)) {
            TField* photo = QyPrint->FieldByName(QStringLiteral("EMPLOYEE_PHOTO"));
            photo->Clear();
            QImage picture;
            const QByteArray bitmap = ReadEmployeePhoto(EmployeePhotoFile(recordId), kind, picture)
                                          ? BitmapBytes(picture)
                                          : QByteArray();
            if (bitmap.isEmpty()) {
                ShowInfoBox(QStringLiteral("图形文件装载过程发生错误"));
                QyPrint->Cancel();
                return false;
            }
            photo->SetValue(bitmap);
        }
        QyNote->Close();
        QyNote->ParamByName(kPrintNoteId).SetAsString(recordId);
        QyNote->Open();
        // With no note row, the note and resume fields of the buffer stay unset.
        if (!QyNote->IsEmpty()) {
            for (const char* text : {"EMPLOYEE_NOTE", "EMPLOYEE_RESUME"})
                QyPrint->FieldByName(QLatin1String(text))
                    ->SetAsString(QyNote->FieldByName(QLatin1String(text))->AsString());
        }
        QyPrint->Post();
        // If the post left the buffer still editing, the edit is cancelled so the buffer closes
        // cleanly later.
        if (FormKit::IsEditing(QyPrint))
            QyPrint->Cancel();
        return true;
    } catch (...) {
        if (FormKit::IsEditing(QyPrint))
            QyPrint->Cancel();
        throw;
    }
}

// ---------------------------------------------------------------- record editor

void TEmployeeForm::button_addClick() {
    openEditor(TEditorMode::Add);
}

void TEmployeeForm::button_editClick() {
    openEditor(TEditorMode::Edit);
}

void TEmployeeForm::DBGrid1DblClick() {
    openEditor(TEditorMode::Browse);
}

// True when the tree can offer no department. That is the case with no root, or a root without
// children. When every child is a placeholder, the root has not been opened yet, and the answer
// comes from counting departments whose PRIOR_ID is the root id. Any real child node means
// departments exist.
bool TEmployeeForm::treeHoldsOnlyCompany() const {
    const QTreeWidgetItem* root = QZTreeView->RootNode();
    if (!root)
        return true;
    for (int i = 0; i < root->childCount(); ++i)
        if (!TQZTreeView::IsPlaceholder(root->child(i)))
            return false;
    if (root->childCount() == 0)
        return true;
    // Not opened yet: the company shows its mark whether or not it has departments.
    return QueryBdeNumber(
               kProgramDatabaseName,
               QStringLiteral("SELECT COUNT(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ") +
                   QuotedStr(ListWindowKit::kRootDeptId)) <= 0;
}

// Add, edit and browse all stop here, with a message, when there is no department, no current
// node, nothing to edit, or an empty list browsed at the company root.
void TEmployeeForm::openEditor(TEditorMode mode) {
    if (treeHoldsOnlyCompany()) {
        ShowInfoBox(
            mode == TEditorMode::Add
                ? QStringLiteral("必须先关闭这个窗口，然后打开“公司部门资料录入编辑”窗口输入部门名称资料")
                : QStringLiteral(
                      "必须先在“基本数据录入编辑”菜单下打开“公司部门资料录入编辑”窗口输入部门名称资料"));
        throw EAbort();
    }
    const QTreeWidgetItem* node = QZTreeView->currentItem();
    if (!node) {
        ShowInfoBox(QStringLiteral("必须选择一个部门名称节点"));
        throw EAbort();
    }
    if (mode == TEditorMode::Edit && Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有员工资料"));
        throw EAbort();
    }
    if (mode == TEditorMode::Browse && Query->IsEmpty() && TQZTreeView::NodeLevel(node) == 0) {
        ShowInfoBox(QStringLiteral("必须选择一个部门名称节点"));
        throw EAbort();
    }
    // The picker is created before the editor, since the editor is handed DeptPicker.
    deptPicker();
    TFormPtr<TEditEmployeeForm> editor = TQZBaseForm::Create<TEditEmployeeForm>(this);
    editor->EditDataSet = Query;
    editor->Rights = Rights;
    // New records go to the department selected in the tree, shown by its compact path.
    editor->NewRecordDeptId = CurrentDeptId;
    editor->NewRecordDeptName = GetDeptPathCompact(CurrentDeptId);
    editor->FieldLayoutQuery = QyFieldName;
    editor->CheckRules = &CheckData;
    editor->DeptPicker = DeptPicker;
    editor->AutoAdd = mode == TEditorMode::Add;
    editor->AutoEdit = mode == TEditorMode::Edit;
    editor->ListWindow = this;
    ForceFocus(editor.get());
    Ui().RunModal(*editor);
}

// Created on first use and kept; the editor and the move share the same picker.
TSelectDeptForm* TEmployeeForm::deptPicker() {
    if (!DeptPicker)
        DeptPicker = ListWindowKit::NewDeptPicker(this);
    return DeptPicker;
}

// ---------------------------------------------------------------- move and state change

void TEmployeeForm::quietChange(const QString& column, const QString& value) {
    try {
        Query->QuietChange = true;
        Query->Edit();
        Query->FieldByName(column)->SetAsString(value);
        Query->Post();
    } catch (...) {
        Query->QuietChange = false;
        if (FormKit::IsEditing(Query))
            Query->Cancel();
        throw;
    }
    Query->QuietChange = false;
    if (FormKit::IsEditing(Query))
        Query->Cancel();
}

// The base click runs first; the checks after it still stop the move without the add right, an
// open list or a current record.
void TEmployeeForm::button_checkClick() {
    TQZDForm::button_checkClick();
    if (!Rights.AddRight || !Query->Active())
        throw EAbort();
    const QString id =
        Query->IsEmpty() ? QString() : Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString();
    if (id.isEmpty()) {
        ShowInfoBox(QStringLiteral("没有员工记录"));
        throw EAbort();
    }
    TSelectDeptForm* picker = deptPicker();
    ForceFocus(picker);
    // A cancelled picker, a picker with no department, or the row's current department all leave
    // the row untouched.
    if (Ui().RunModal(*picker) != QDialog::Accepted || picker->DeptId.isEmpty())
        return;
    if (picker->DeptId == Query->FieldByName(QStringLiteral("COMPANY_ID"))->AsString())
        return;
    // The department name is looked up from the new department id.
    quietChange(QStringLiteral("COMPANY_ID"), picker->DeptId);
}

// Without the right or a current row, the state change does nothing and shows no message.
void TEmployeeForm::button_closeClick() {
    if (!Rights.AddRight || !Query->Active() || Query->IsEmpty())
        return;
    QString chosen;
    if (!Ui().ChooseStatus(this, QString(), {kServing, kDeparted}, chosen))
        return;
    // Choosing the state the row already has writes nothing.
    if (chosen == Query->FieldByName(QStringLiteral("EMPLOYEE_TYPE"))->AsString())
        return;
    quietChange(QStringLiteral("EMPLOYEE_TYPE"), chosen);
}

// ---------------------------------------------------------------- related windows

void TEmployeeForm::SpeedButton5Click() {
    // The note window is given the employee's record id and the window's rights; an empty list
    // stops with a message.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有员工记录,不能有员工附注资料"));
        throw EAbort();
    }
    ListWindowKit::RunWithButtonOff(SpeedButton5, [this] {
        TFormPtr<TSetNoteForm> form = TQZBaseForm::Create<TSetNoteForm>(nullptr);
        form->EmployeeRecordId = Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString();
        form->Rights = Rights;
        ForceFocus(form.get());
        Ui().RunModal(*form);
    });
}

// Same pattern as the note: the resume window is keyed by the current employee's record id.
void TEmployeeForm::SpeedButton4Click() {
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有员工记录,不能有员工简历资料"));
        throw EAbort();
    }
    ListWindowKit::RunWithButtonOff(SpeedButton4, [this] {
        TFormPtr<TSetResumeForm> form = TQZBaseForm::Create<TSetResumeForm>(nullptr);
        form->EmployeeRecordId = Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString();
        form->Rights = Rights;
        ForceFocus(form.get());
        Ui().RunModal(*form);
    });
}

namespace {

// Hands the current employee to an attachment list and runs it.
void runAttachments(TSelectAttachmentForm& list, TQZQuery& query, const TProgramRights& rights,
                    const QString& programName) {
    list.HeaderText1 = GetDeptPathCompact(query.FieldByName(QStringLiteral("COMPANY_ID"))->AsString());
    list.HeaderText2 = query.FieldByName(QStringLiteral("EMPLOYEE_NAME"))->AsString();
    list.OwnerRecordId = query.FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString();
    RunAttachmentList(list, rights, programName);
}

} // namespace

// Pictures and electronic documents share runAttachments; only the list type and the empty-list
// message differ.
void TEmployeeForm::SpeedButton3Click() {
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有员工记录,不能有员工图片资料"));
        throw EAbort();
    }
    ListWindowKit::RunWithButtonOff(SpeedButton3, [this] {
        TFormPtr<TSelectEmployeePictureForm> list =
            TQZAppPopForm::Create<TSelectEmployeePictureForm>(nullptr);
        runAttachments(*list, *Query, Rights, ProgramName);
    });
}

void TEmployeeForm::SpeedButton2Click() {
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有员工记录，不能有员工电子文档"));
        throw EAbort();
    }
    ListWindowKit::RunWithButtonOff(SpeedButton2, [this] {
        TFormPtr<TSelectEmployeeFileForm> list = TQZAppPopForm::Create<TSelectEmployeeFileForm>(nullptr);
        runAttachments(*list, *Query, Rights, ProgramName);
    });
}

void TEmployeeForm::SpeedButton6Click() {
    runRecordList(SpeedButton6, Shared().TimeCardTitle, Shared().TimeCardProgramName, TimeCardList);
}

void TEmployeeForm::SpeedButton7Click() {
    runRecordList(SpeedButton7, Shared().RewardsTitle, Shared().RewardsProgramName, RewardsList);
}

// Rights come from the other program's name under "人事管理" for the current user, not from this
// window's rights. Browsing is required, and a null hook aborts silently.
void TEmployeeForm::runRecordList(
    QToolButton* button, const QString& title, const QString& programName,
    const std::function<void(TEmployeeForm&, QAbstractButton*, const TProgramRights&)>& list) {
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有员工记录,不能有") + title + QStringLiteral("资料"));
        throw EAbort();
    }
    const TProgramRights rights =
        QZChild->GetRights(QStringLiteral("人事管理"), programName, Shared().CurrentUserID);
    if (!rights.BrowseRight) {
        ShowInfoBox(QStringLiteral("您没有在程序\"") + programName + QStringLiteral("\"中的权限"));
        throw EAbort();
    }
    if (!list)
        throw EAbort();
    ListWindowKit::RunWithButtonOff(button, [this, button, &rights, &list] { list(*this, button, rights); });
}

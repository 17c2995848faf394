/*
 * A modal list of one employee's records in a configurable record module, opened by
 * RunPerEmployeeList from the employee window's current row. The constructor wires one record
 * query, a layout query, the find dialog and the button rows. FormCreate turns the layout into
 * field order and column descriptors. FormShow sets the insert and edit rules, and then builds the
 * SQL, which joins the module's record table to QZ_EMPLOYEE_TABLE and filters on the employee. The
 * editor, audit, print chooser, find and document list all act on that same Query and its current
 * row. The layout designer reloads the layout, rebuilds the descriptors and query, and raises
 * Shared() flags so that saved grid columns are reset for every user.
 */
#include "records/common/SelectConfigRecordFormUnit.h"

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
#include "platform/Numbers.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/common/RecordListKit.h"
#include "records/employee/AttachmentFormUnit.h"
#include "records/employee/EmployeeColumns.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/employee/ListWindowKit.h"
#include "report/SelectPrintTableFormUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The department name's width in the per-employee list.
constexpr int kPerEmployeeDeptNameWidth = 20;
// The employee window's own print fields end here; a print writes this list's after them.
constexpr int kEmployeeMasterFields = 48;

using RecordListKit::descriptor;
using RecordListKit::entry;
using RecordListKit::kUnverified;
using RecordListKit::TEditorMode;

} // namespace

TSelectConfigRecordForm::TSelectConfigRecordForm(const TConfigRecordModule& module, QWidget* parent)
    : TQZAppPopForm(parent), m_module(module) {
    setObjectName(module.PerEmployeeFormName);
    // Label24's width of 892 is set later, in FormShow, to fit this fixed 900-pixel window.
    setFixedSize(900, 520);

    // The employee line above the grid.
    Panel3->setFixedHeight(30);
    auto* top = new QVBoxLayout(Panel3);
    top->setContentsMargins(2, 2, 2, 2);
    Label24 = new TQZ3DLabel(Panel3);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setFixedHeight(22);
    top->addWidget(Label24, 0, Qt::AlignHCenter);

    // This panel stays hidden until AfterLayoutDesigner lays it over the grid while the list
    // reloads.
    PanelShow = new QLabel(QStringLiteral("正在处理数据......"), Panel1000);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelShow->setAlignment(Qt::AlignCenter);
    PanelShow->setAutoFillBackground(true);
    PanelShow->setVisible(false);

    // The buttons in two rows: 新增, 编辑, 删除, 保存, 取消, 查找, 打印 and 审核;
    // below them the layout designer ("设置", for administrators of a module
    // with a designer), the documents and 关闭.
    Button_Check = new QPushButton(QStringLiteral("审核"), Panel2);
    Button_Check->setObjectName(QStringLiteral("Button_Check"));
    button_File = new QPushButton(QStringLiteral("电子文档"), Panel2);
    button_File->setObjectName(QStringLiteral("button_File"));
    button_Ok->setText(QStringLiteral("设置"));
    // Panel2's existing layout is deleted first, because a Qt widget holds only one layout and a
    // second could not be installed.
    delete Panel2->layout();
    auto* rows = new QVBoxLayout(Panel2);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(4);
    // Each row is centred by a stretch on either side; its buttons are 76 wide with no spacing
    // between them.
    auto addRow = [&](std::initializer_list<QPushButton*> buttons) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addStretch();
        for (QPushButton* b : buttons) {
            b->setCursor(Qt::PointingHandCursor);
            b->setFixedWidth(76);
            row->addWidget(b);
        }
        row->addStretch();
        rows->addLayout(row);
    };
    addRow({button_add, button_edit, button_delete, button_save, button_cancel, button_find, Button_Print,
            Button_Check});
    addRow({button_Ok, button_File, button_close});
    // The button stays hidden until FormShow checks the user and the module's designer.
    button_Ok->setVisible(false);
    // Designer and documents wait for a browsed record, like the audit.
    DS->Button_First = button_Ok;
    DS->Button_Last = button_File;
    // The audit waits for a browsed record and needs the verify right.
    DS->Button_Check = Button_Check;

    Query->DatabaseName = kProgramDatabaseName;
    Query->SetTableName(module.RecordTable);
    Query->ActiveStatus = true;
    // Updates go to the record table, keyed on the module's record id column.
    UpdateSQL1->SetForTable(module.RecordTable, {module.RecordIdColumn});
    DeclareRecordListFields(*Query, module, nullptr, kPerEmployeeDeptNameWidth);
    // A record's document rows go in the delete's own transaction.
    Query->DetailTable = module.DocumentTable;
    Query->KeyValue = module.RecordIdColumn;
    // These hooks fill in each new row's employee, collect the documents before a delete, and
    // compute the date-and-time columns.
    Query->AfterInsert = [this](TDataSet*) { QueryAfterInsert(); };
    Query->BeforeDelete = [this](TDataSet*) { QueryBeforeDelete(); };
    Query->OnCalcFields = [this](TDataSet*) { QueryCalcFields(); };

    QyFieldName = ListWindowKit::NewLayoutQuery(this, QStringLiteral("QyFieldName"), module.LayoutSql(),
                                                module.LayoutTable, UPFieldName);

    FindFormDialog =
        ListWindowKit::NewFindDialog(this, QString(), [this](QString& value, QString& id, QString& field) {
            FindFormDialogPopupWindow(value, id, field);
        });

    DBGrid->OnApplyCellAttr = [this](TField* f, TCellStyle& s, bool selected) {
        DBGridApplyCellAttr(f, s, selected);
    };
    // The filter sits on the viewport, where mouse presses inside the grid arrive, so that
    // eventFilter sees right-button presses.
    DBGrid->viewport()->installEventFilter(this);
    bindClick(button_find, [this] { button_findClick(); });
    bindClick(Button_Print, [this] { Button_PrintClick(); });
    bindClick(Button_Check, [this] { Button_CheckClick(); });
    bindClick(button_File, [this] { button_FileClick(); });
}

TSelectConfigRecordForm::~TSelectConfigRecordForm() {
    delete QyFieldName;
    delete UPFieldName;
}

// ---------------------------------------------------------------- create and show

void TSelectConfigRecordForm::FormCreate() {
    TQZAppPopForm::FormCreate();
    // When the child is destroyed, any pending per-employee grid reset is carried out.
    QZChild->OnDestroy = [this] { resetPendingGridLayout(); };
    // These are sized from the module's counts; entry() grows them when the layout yields more
    // columns.
    FieldsData.assign(size_t(m_module.PerEmployeeFieldCount), TFieldsData{});
    PrintFields.assign(size_t(m_module.PerEmployeePrintCount), TPrintFields{});
    ExcelFieldList.assign(size_t(m_module.PerEmployeeFieldCount), TPrintFields{});

    ListWindowKit::SetUpSavedLayoutGrid(*DBGrid, m_module.PerEmployeeFormName, m_module.PerEmployeeGridTable,
                                        true);

    // Both FormShow and the number column's caption write into this vector later.
    CheckData = RecordCheckRules(m_module);
    Query->SetCheckData(&CheckData);
    SortCaptions.clear();
    SortFields.clear();
    setWindowTitle(m_module.TitleText() + QStringLiteral("录入编辑窗口"));
    Query->SetStatusEditValue(kUnverified);

    // An empty layout gets the per-employee default rows, all or none.
    OpenSeededLayout(*QyFieldName, m_module.DefaultRows(true));

    RecordListKit::SetUpRecordFind(*FindFormDialog, m_module);
    // The numbering option is read once, here; FormShow relies on this value.
    AutoNumbering = GetYesNoOption(m_module.NumberingOption);

    // The fields are arranged before the descriptors are built, and both need the layout query
    // opened just above.
    ArrangeGridFields();
    InitColumnDescriptors();
}

void TSelectConfigRecordForm::FormShow() {
    TQZAppPopForm::FormShow();
    const TShared& s = Shared();
    // Records made here carry the bare time as their id.
    InsertData = RecordInsertRules(m_module, QString(), AutoNumbering, s.CurrentUserName, s.TodayText);
    Query->SetInsertData(&InsertData);
    // The number check runs on every save only when numbering is automatic and the module asks for
    // it.
    CheckData[RecordCheckNumber].CheckAlways = AutoNumbering && m_module.NumberCheckAlwaysWhenNumbered;
    EditData = RecordEditRules(s.CurrentUserName, s.TodayText);
    Query->SetEditData(&EditData);

    // The captions come from Shared(), which InitColumnDescriptors has just refreshed from the
    // layout.
    Label24->SetCaption(s.EmployeeIdCaption + QLatin1Char(':') + EmployeeId + QStringLiteral("  ") +
                        s.EmployeeNameCaption + QLatin1Char(':') + EmployeeName);
    Label24->setFixedWidth(892);
    Label24->SetAlignment(taCenter);

    // The designer button appears only for a system user, and only when the module has a designer.
    button_Ok->setVisible(s.IsSystemUser && m_module.LayoutDesigner);
    if (TField* dept = Query->FindField(QStringLiteral("COMPANY_DEPT_NAME")))
        dept->LookupDataSet = DeptLookupQuery;
    BuildRecordQuery();
}

// ---------------------------------------------------------------- the record query

void TSelectConfigRecordForm::BuildRecordQuery() {
    SqlBase = QStringLiteral("SELECT A.*,B.COMPANY_ID,B.EMPLOYEE_ID,B.EMPLOYEE_NAME FROM ") +
              m_module.RecordTable +
              QStringLiteral(" A,QZ_EMPLOYEE_TABLE B WHERE A.EMPLOYEE_RECORD_ID = B.EMPLOYEE_RECORD_ID AND "
                             "A.EMPLOYEE_RECORD_ID = ") +
              QuotedStr(EmployeeRecordId) + QStringLiteral("  ");
    // SortClause persists between calls and is only changed through ChooseRecordOrder, which falls
    // back to the module's default order.
    RecordListKit::ChooseRecordOrder(m_module, SortCaptions, SortFields, SortClause);
    QString sql = SqlBase;
    // The find narrows the employee's records, never replaces them.
    if (!FindCondition.isEmpty())
        sql += QStringLiteral(" AND ") + FindCondition;
    ListWindowKit::ReloadList(*Query, nullptr, *DBGrid, sql + SortClause);
}

void TSelectConfigRecordForm::ArrangeGridFields() {
    RecordListKit::ArrangeRecordFields(*Query, *QyFieldName, m_module);
}

void TSelectConfigRecordForm::InitColumnDescriptors() {
    // ExcelFieldList 0..2 hold the three fixed columns and descriptor 3 holds the status. The
    // layout's descriptors start at 4.
    RecordListKit::ClearColumns(FieldsData, {&PrintFields, &ExcelFieldList});
    const TShared& s = Shared();
    const std::pair<QString, QString> fixed[] = {
        {QStringLiteral("COMPANY_DEPT_NAME"), QStringLiteral("部门名称")},
        {QStringLiteral("EMPLOYEE_ID"), s.EmployeeIdCaption},
        {QStringLiteral("EMPLOYEE_NAME"), s.EmployeeNameCaption}};
    for (int i = 0; i < 3; ++i) {
        // These three descriptors are hidden, 20 wide and of kind "C", with no find kind and no
        // alias.
        entry(FieldsData, i) = descriptor(fixed[i].first, fixed[i].second, 20, "C", "", "", false);
        TPrintFields& x = entry(ExcelFieldList, i);
        x.FieldName = fixed[i].first;
        x.Caption = fixed[i].second;
    }
    entry(FieldsData, 3) = RecordListKit::StatusColumn();
    SortCaptions.clear();
    SortFields.clear();
    BuildColumnDescriptors();
    // The same descriptors go to the query, the grid and the find dialog, so all three agree on
    // columns.
    Query->SetFieldsData(&FieldsData);
    DBGrid->SetFieldsData(&FieldsData);
    FindFormDialog->SetFieldsData(FieldsData);
}

void TSelectConfigRecordForm::BuildColumnDescriptors() {
    // p starts at 3, and the first print call is STATUS. So PrintFields[3] is the status,
    // PrintFields 0..2 stay empty, and ExcelFieldList keeps its fixed entries at 0..2.
    int p = 3;
    auto print = [this, &p](const QString& field, const QString& caption) {
        TPrintFields& e = entry(PrintFields, p);
        e.FieldName = field;
        e.Caption = caption;
        e.DataSetName = QStringLiteral("D");
        e.InMasterList = true;
        e.InDetailList = true;
        TPrintFields& x = entry(ExcelFieldList, p++);
        x.FieldName = field;
        x.Caption = caption;
    };
    // A repeated record number names its column.
    auto afterColumn = [this](const QString& name, const QString& caption, int&) {
        // The index check guards against a rule vector shorter than RecordCheckNumber.
        if (name == m_module.NumberColumn && RecordCheckNumber < int(CheckData.size()))
            CheckData[RecordCheckNumber].Message = caption + QStringLiteral("重复");
    };
    RecordListKit::BuildLayoutColumns(*QyFieldName, m_module, FieldsData, 4, SortCaptions, SortFields, print,
                                      afterColumn);
}

void TSelectConfigRecordForm::StoreColumnCaption(const QString& column, const QString& caption) {
    RecordListKit::StoreRecordColumnCaption(m_module, column, caption);
}

// ---------------------------------------------------------------- find

void TSelectConfigRecordForm::button_findClick() {
    // If the dialog is cancelled, the previous find condition and the list stay as they are.
    if (!FindFormDialog->Execute())
        return;
    // The new condition replaces the old one; it is not combined with it.
    FindCondition = ListWindowKit::FindConditionOf(*FindFormDialog);
    BuildRecordQuery();
}

void TSelectConfigRecordForm::FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName) {
    RecordListKit::PickRecordFindValue(m_module, value, id, fieldName);
}

// ---------------------------------------------------------------- query events

void TSelectConfigRecordForm::QueryAfterInsert() {
    RefreshServerDateTime();
    StampNewRecordEvent(*Query, m_module);
    // Without an open, non-empty employee query, the new row keeps these three fields unset.
    if (!EmployeeQuery || !EmployeeQuery->Active() || EmployeeQuery->IsEmpty())
        return;
    for (const char* f : {"EMPLOYEE_RECORD_ID", "EMPLOYEE_NAME", "EMPLOYEE_ID"})
        Query->FieldByName(QLatin1String(f))->SetAsString(RecordListKit::text(*EmployeeQuery, f));
}

void TSelectConfigRecordForm::QueryBeforeDelete() {
    // The ids are gathered into m_documentFiles, which button_deleteClick hands to RunRecordDelete
    // along with the base delete.
    RecordListKit::CollectRecordDocuments(*Query, m_module, m_documentFiles);
}

void TSelectConfigRecordForm::QueryCalcFields() {
    CalcDateTimeColumns(*Query, m_module, QStringLiteral("  "));
}

void TSelectConfigRecordForm::button_deleteClick() {
    RunRecordDelete(*Query, m_documentFiles, [this] { TQZAppPopForm::button_deleteClick(); });
}

// ---------------------------------------------------------------- grid, audit, print

void TSelectConfigRecordForm::DBGridApplyCellAttr(TField* field, TCellStyle& style, bool selected) {
    RecordListKit::MarkUnverifiedCell(field, style, selected, *DBGrid);
}

bool TSelectConfigRecordForm::eventFilter(QObject* watched, QEvent* event) {
    // A right-button press on the grid restores the user's layout; the event is still passed on to
    // the base filter.
    if (ListWindowKit::IsGridMouse(watched, event, *DBGrid, QEvent::MouseButtonPress, Qt::RightButton))
        GuardedCall([this] { DBGridMouseDown(); });
    return TQZAppPopForm::eventFilter(watched, event);
}

void TSelectConfigRecordForm::DBGridMouseDown() {
    DBGrid->RestoreUserLayout();
}

void TSelectConfigRecordForm::Button_CheckClick() {
    // The audit needs the verify right and an open, non-empty list that is not being edited;
    // otherwise it does nothing, without any message.
    if (!Rights.VerifyRight || !Query->Active() || Query->IsEmpty() || FormKit::IsEditing(Query))
        return;
    RecordListKit::ChooseRecordStatus(this, *Query);
}

void TSelectConfigRecordForm::Button_PrintClick() {
    // Without the print right, or without the employee window's print fields, printing aborts
    // silently.
    if (!Rights.PrintRight || !EmployeePrintFields)
        throw EAbort();
    // The employee window's own fields stay in 0..47; this list's follow them.
    const int copied = qMin(m_module.PerEmployeePrintCopied, int(PrintFields.size()));
    for (int i = 0; i < copied; ++i)
        entry(*EmployeePrintFields, kEmployeeMasterFields + i) = PrintFields[size_t(i)];

    const QString title = m_module.TitleText();
    // The chooser prints master and detail: the employee query as master, and the employee's print
    // array (now holding this list's fields) as detail. Template kind is 2 and the export uses
    // ExcelFieldList.
    TFormPtr<TSelectPrintTableForm> form = TQZBaseForm::Create<TSelectPrintTableForm>();
    form->KindChoiceText1 = QStringLiteral("设置") + title + QStringLiteral("报表(主从报表模版)");
    form->MasterDataSetName = QStringLiteral("M,EmployeeForm.Query");
    form->DetailPrintFields = *EmployeePrintFields;
    RecordListKit::RunRecordPrint(*form, *Query, m_module, m_module.PerEmployeePrintIndex(), 2,
                                  ExcelFieldList);
}

// ---------------------------------------------------------------- the editor

void TSelectConfigRecordForm::button_addClick() {
    openEditor(TEditorMode::Add);
}

void TSelectConfigRecordForm::button_editClick() {
    // Edit needs a record, while add does not; a double-click opens the browse mode without this
    // check.
    if (!Query->Active() || Query->IsEmpty())
        return;
    openEditor(TEditorMode::Edit);
}

void TSelectConfigRecordForm::DBGridDblClick() {
    openEditor(TEditorMode::Browse);
}

TFormPtr<TEditConfigRecordForm> TSelectConfigRecordForm::CreateEditor() {
    return TQZBaseForm::Create<TEditConfigRecordForm>(m_module, this);
}

void TSelectConfigRecordForm::openEditor(TEditorMode mode) {
    TFormPtr<TEditConfigRecordForm> editor = CreateEditor();
    RecordListKit::PrepareRecordEditor(*editor, *Query, Rights, QyFieldName, DeptLookupQuery, &CheckData,
                                       mode, [this] { button_deleteClick(); });
    editor->EmployeeQuery = EmployeeQuery;
    // The employee is fixed by this window, so the editor hides its employee choice.
    editor->HideEmployeeChoice = true;
    editor->Button_Client->setVisible(false);
    ForceFocus(editor.get());
    Ui().RunModal(*editor);
}

// ---------------------------------------------------------------- documents

TFormPtr<TSelectRecordFileForm> TSelectConfigRecordForm::CreateDocumentList() {
    return TQZAppPopForm::Create<TSelectRecordFileForm>(m_module, nullptr);
}

void TSelectConfigRecordForm::button_FileClick() {
    // With no record, a message is shown and the action aborts. A record still being edited aborts
    // silently instead.
    RecordListKit::RequireRecordForDocuments(*Query, m_module);
    if (FormKit::IsEditing(Query))
        throw EAbort();
    // The button is off while the document list runs. The program name comes from the module's
    // Shared() member, or is empty when the module has none.
    ListWindowKit::RunWithButtonOff(button_File, [this] {
        TFormPtr<TSelectRecordFileForm> list = CreateDocumentList();
        RunRecordDocuments(*list, *Query, Rights,
                           m_module.ProgramName ? Shared().*m_module.ProgramName : QString());
    });
}

// ---------------------------------------------------------------- the layout designer

void TSelectConfigRecordForm::button_OkClick() {
    // This must be a system user. The action aborts when the module has no designer or a record is
    // being edited.
    ListWindowKit::RequireSystemUser();
    // The re-layout closes the record query: never under a record being edited.
    if (!m_module.LayoutDesigner || FormKit::IsEditing(Query))
        throw EAbort();
    AfterLayoutDesigner(m_module.LayoutDesigner(*QyFieldName));
}

void TSelectConfigRecordForm::AfterLayoutDesigner(bool layoutChanged) {
    // The title texts are refreshed even when the layout did not change.
    const QString title = m_module.TitleText();
    if (OpenerButton)
        OpenerButton->setText(title + QStringLiteral("资料"));
    setWindowTitle(title + QStringLiteral("录入编辑窗口"));
    FindFormDialog->Caption = title + QStringLiteral("资料");
    if (!layoutChanged)
        return;
    // The ShowGrid guard's destructor hides the panel again when the function leaves, including
    // when it throws.
    PanelShow->setGeometry(DBGrid->geometry());
    PanelShow->setVisible(true);
    PanelShow->raise();
    struct ShowGrid {
        QLabel* panel;
        ~ShowGrid() { panel->setVisible(false); }
    } showGrid{PanelShow};
    // The layout is reopened and the record query closed before the grid is reset; the rebuild at
    // the end needs both.
    QyFieldName->Close();
    QyFieldName->Open();
    Query->Close();
    DBGrid->ResetLayoutForAllUsers();
    // Both lists' saved columns go for every user; a failure here leaves only old widths behind.
    RecordListKit::DropSavedColumns({m_module.PerEmployeeGridTable, m_module.ListGridTable});
    TShared& s = Shared();
    // Each list's flag is set only when the module provides one; the per-employee flag is consumed
    // when this window's child is destroyed.
    if (m_module.ListGridResetPending)
        s.*m_module.ListGridResetPending = true;
    if (m_module.PerEmployeeGridResetPending)
        s.*m_module.PerEmployeeGridResetPending = true;
    DBGrid->ClearSetupGuard();
    // The order is fields, then descriptors, then query, the same as in FormCreate and FormShow.
    ArrangeGridFields();
    InitColumnDescriptors();
    BuildRecordQuery();
}

void TSelectConfigRecordForm::resetPendingGridLayout() {
    // The reset runs only when the module has the flag and it is set; clearing the flag makes it
    // happen once.
    if (!m_module.PerEmployeeGridResetPending)
        return;
    bool& pending = Shared().*m_module.PerEmployeeGridResetPending;
    if (!pending)
        return;
    DBGrid->ResetLayoutForAllUsers();
    pending = false;
}

// ---------------------------------------------------------------- opening from the employee list

void RunPerEmployeeList(TSelectConfigRecordForm& list, TEmployeeForm& opener, QAbstractButton* button,
                        const TProgramRights& rights) {
    // Everything is read from the opener's current employee row. The opener's query must be on the
    // chosen employee, and these fields are set before the modal run so that FormShow and
    // BuildRecordQuery can use them.
    TQZQuery& employees = *opener.Query;
    list.EmployeeRecordId = employees.FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString();
    list.CompanyId = employees.FieldByName(QStringLiteral("COMPANY_ID"))->AsString();
    list.EmployeeId = employees.FieldByName(QStringLiteral("EMPLOYEE_ID"))->AsString();
    list.EmployeeName = employees.FieldByName(QStringLiteral("EMPLOYEE_NAME"))->AsString();
    // This points into the opener's array; a print writes this list's fields into it from index 48
    // on.
    list.EmployeePrintFields = &opener.RegisterPrintFields;
    list.Rights = rights;
    list.EmployeeQuery = &employees;
    list.DeptLookupQuery = opener.QyDept;
    list.OpenerButton = button;
    ForceFocus(&list);
    Ui().RunModal(list);
}

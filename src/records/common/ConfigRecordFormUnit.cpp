/*
 * Implements the list window shared by the configurable-record modules: a department tree beside a
 * grid of one module's records joined to their employees. All of it is shaped by the
 * TConfigRecordModule kept as m_module. The constructor builds the widgets, the record query with
 * its event hooks, and the two layout queries. FormCreate seeds and opens the layouts and builds
 * the column descriptors and the tree; FormShow installs the insert and edit rules and loads the
 * list. RefreshRecordQuery alone composes the list SQL, from SqlBase, the department subtree,
 * FindCondition and SortClause. Subclasses choose their editor and document list through
 * CreateEditor and CreateDocumentList.
 */
#include "records/common/ConfigRecordFormUnit.h"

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
#include "component/SelectEmployeeFormUnit.h"
#include "platform/Numbers.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/common/RecordListKit.h"
#include "records/employee/EmployeeColumns.h"
#include "records/employee/EmployeeLayoutRows.h"
#include "records/employee/ListWindowKit.h"
#include "report/SelectPrintTableFormUnit.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The department name's width in the module's list.
constexpr int kListDeptNameWidth = 60;

using ListWindowKit::kFindCaption;
using RecordListKit::descriptor;
using RecordListKit::entry;
using RecordListKit::kUnverified;
using RecordListKit::TEditorMode;

} // namespace

const QColor TConfigRecordForm::UnverifiedColor(255, 210, 255);

TConfigRecordForm::TConfigRecordForm(const TConfigRecordModule& module, QWidget* parent)
    : TDeptTreeListForm(parent), m_module(module) {
    // The window's object name is the module's list form name, e.g. TimeCardForm for attendance.
    setObjectName(module.ListFormName);

    // The tool bar: editing happens in the editor, so save and cancel stay off.
    // The designer's button shows for administrators when the module has one
    // (at show).
    for (QToolButton* b : {button_First, button_Prior, button_next, button_Last, button_check})
        b->setVisible(true);
    Button_Other->setVisible(false);
    button_print->setVisible(true);
    Button_Other->setText(QStringLiteral("设 置"));
    bindClick(Button_Other, [this] { Button_OtherClick(); });
    button_check->setText(QStringLiteral("审核"));
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;

    Panel2->setFixedWidth(220);
    styleListGrid();
    coverWithNotice();
    Panel6 = new QWidget(ListColumn->parentWidget());
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedHeight(22);
    Panel3 = new QWidget(Panel6);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // Two buttons of 137 pixels sit side by side, and Panel6Resize centres this pair in Panel6.
    Panel3->setFixedSize(2 * 137, 22);
    auto speedButton = [this](const char* name, const QString& caption, int left) {
        auto* b = new QToolButton(Panel3);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setGeometry(left, 0, 137, 22);
        return b;
    };
    SpeedButton1 = speedButton("SpeedButton1", QStringLiteral("相关员工资料"), 0);
    SpeedButton4 = speedButton("SpeedButton4", QStringLiteral("相关电子文档资料"), 137);
    ListColumn->addWidget(Panel6);

    // The record query: the records joined to their employees, written by the record id.
    Query->SetTableName(module.RecordTable);
    // RefreshRecordQuery builds its own SQL from SqlBase, which adds the employee-type filter that
    // this statement lacks.
    Query->SQL = QStringList{
        QStringLiteral("SELECT B.COMPANY_ID,B.EMPLOYEE_ID,B.EMPLOYEE_NAME,A.* FROM ") + module.RecordTable +
        QStringLiteral(" A,QZ_EMPLOYEE_TABLE B WHERE A.EMPLOYEE_RECORD_ID = B.EMPLOYEE_RECORD_ID")};
    Query->ActiveStatus = true;
    // Updates go to the record table, keyed by the record id alone; the joined employee columns
    // belong to QZ_EMPLOYEE_TABLE.
    UpdateSQL1->SetForTable(module.RecordTable, {module.RecordIdColumn});
    DeclareRecordListFields(*Query, module, QyDept, kListDeptNameWidth);
    // A record's document rows go in the delete's own transaction.
    Query->DetailTable = module.DocumentTable;
    Query->KeyValue = module.RecordIdColumn;
    // Each query event is routed to a member of this window further down.
    Query->BeforeInsert = [this](TDataSet*) { QueryBeforeInsert(); };
    Query->AfterInsert = [this](TDataSet*) { QueryAfterInsert(); };
    Query->BeforeEdit = [this](TDataSet*) { QueryBeforeEdit(); };
    Query->BeforeDelete = [this](TDataSet*) { QueryBeforeDelete(); };
    Query->OnCalcFields = [this](TDataSet*) { QueryCalcFields(); };

    // QyFieldName holds this module's column layout. QyEmployeeFieldName holds the employee
    // layout, which supplies the captions for the employee number and name.
    QyFieldName = ListWindowKit::NewLayoutQuery(this, QStringLiteral("QyFieldName"), module.LayoutSql(),
                                                module.LayoutTable, QyFieldNameUpdate);
    QyEmployeeFieldName =
        ListWindowKit::NewLayoutQuery(this, QStringLiteral("QyEmployeeFieldName"), kEmployeeLayoutSql,
                                      QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE"), UPEmployeeFieldName);

    DBGrid1->OnApplyCellAttr = [this](TField* f, TCellStyle& s, bool selected) {
        DBGrid1ApplyCellAttr(f, s, selected);
    };
    watchGridMouse();
    // The buttons stay centred in the strip below the grid whenever the strip
    // changes size (the window's own resize comes before the layout's).
    Panel6->installEventFilter(this);

    bindClick(button_print, [this] { button_printClick(); });
    bindClick(SpeedButton1, [this] { SpeedButton1Click(); });
    bindClick(SpeedButton4, [this] { SpeedButton4Click(); });
}

TConfigRecordForm::~TConfigRecordForm() {
    delete QyEmployeeFieldName;
    delete UPEmployeeFieldName;
}

// ---------------------------------------------------------------- create and show

void TConfigRecordForm::FormCreate() {
    TDeptTreeListForm::FormCreate();
    const TShared& s = Shared();
    // Each vector gets ListFieldCount slots (48 for attendance), filled by index as the columns
    // are built.
    FieldsData.assign(size_t(m_module.ListFieldCount), TFieldsData{});
    PrintFields.assign(size_t(m_module.ListFieldCount), TPrintFields{});
    Query->SetStatusEditValue(kUnverified);

    ListWindowKit::SetUpSavedLayoutGrid(*DBGrid1, m_module.ListFormName, m_module.ListGridTable, true);

    // The query keeps a pointer to CheckData, which FormShow later changes in place.
    CheckData = RecordCheckRules(m_module);
    Query->SetCheckData(&CheckData);

    SortCaptions.clear();
    SortFields.clear();
    ComposeName = QStringLiteral("人事管理");
    ProgramName = s.*m_module.ProgramName;
    // This stays set until the first RefreshRecordQuery, called from FormShow, clears it.
    TreeChangeMuted = true;
    setWindowTitle(m_module.TitleText() + QStringLiteral("资料管理窗口"));

    // Each seed is all or nothing; a failure ends the creation, so no window opens.
    OpenSeededLayout(*QyFieldName, m_module.DefaultRows(false));
    OpenSeededEmployeeLayout(*QyEmployeeFieldName);

    RecordListKit::SetUpRecordFind(*FindFormDialog, m_module);
    // Read once per window; FormShow's insert and check rules depend on it.
    AutoNumber = GetYesNoOption(m_module.NumberingOption);

    QyDept->Open();
    ArrangeGridFields();
    InitColumnDescriptors();

    setUpTree();
}

void TConfigRecordForm::FormShow() {
    TDeptTreeListForm::FormShow();
    const TShared& s = Shared();
    // Rebuilt at each show from the user and date text that the shared state holds at that moment.
    InsertData =
        RecordInsertRules(m_module, m_module.ListRecordPrefix, AutoNumber, s.CurrentUserName, s.TodayText);
    Query->SetInsertData(&InsertData);
    // The number is checked on every save only when numbering is automatic and the module asks for
    // it.
    CheckData[RecordCheckNumber].CheckAlways = AutoNumber && m_module.NumberCheckAlwaysWhenNumbered;
    EditData = RecordEditRules(s.CurrentUserName, s.TodayText);
    Query->SetEditData(&EditData);
    // Editing happens in the editor.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    Button_Other->setVisible(Shared().IsSystemUser && m_module.LayoutDesigner);
    showRootNode();
    if (!runFind()) {
        // The list opens empty, with its columns and footers, and asks for no order.
        FindCondition =
            m_module.RecordIdColumn + QStringLiteral(" ='") + m_module.RecordIdColumn + QLatin1Char('\'');
        // The condition above compares the id column with its own name as text, e.g. X ='X' for a
        // column X. It matches only a record whose id is that very text.
        SortClause = QStringLiteral(" ORDER BY ") + m_module.NumberColumn;
    }
    RefreshRecordQuery();
}

// Centres the button pair on activation as well as on resizes.
void TConfigRecordForm::FormActivate() {
    Panel6Resize();
}

void TConfigRecordForm::FormClose() {
    TDeptTreeListForm::FormClose();
    // A reset requested through the shared flag is carried out once, at close, for all users, and
    // then the flag is cleared.
    bool& pending = Shared().*m_module.ListGridResetPending;
    if (pending) {
        DBGrid1->ResetLayoutForAllUsers();
        pending = false;
    }
}

void TConfigRecordForm::FormDestroy() {
    TDeptTreeListForm::FormDestroy();
    SortCaptions.clear();
    SortFields.clear();
    delete EmployeePicker;
    // Nulled after the delete, because openEditor makes a new picker whenever this is null.
    EmployeePicker = nullptr;
}

void TConfigRecordForm::resizeEvent(QResizeEvent* event) {
    TDeptTreeListForm::resizeEvent(event);
    Panel6Resize();
}

void TConfigRecordForm::Panel6Resize() {
    // For example, a 500-pixel strip puts the 274-pixel pair at x = 113.
    Panel3->move(qRound((Panel6->width() - Panel3->width()) / 2.0), 0);
}

// ---------------------------------------------------------------- the list

void TConfigRecordForm::RefreshRecordQuery() {
    TreeChangeMuted = false;
    // Skips the reload when the list is open and the department is the one last loaded.
    // button_findClick clears QueryDeptId to force a reload.
    if (Query->Active() && CurrentDeptId == QueryDeptId)
        return;
    const QTreeWidgetItem* node = QZTreeView->currentItem();
    // Level 0, meaning the root or no selection, leaves dept empty, so there is no department
    // filter.
    const int level = node ? TQZTreeView::NodeLevel(node) : 0;
    QString dept;
    if (level > 0) {
        const QString subtree = BuildDeptSubtreeCondition(CurrentDeptId, level, QStringLiteral("B"));
        // With an empty subtree condition, only the department's own id filters, e.g. '
        // B.COMPANY_ID = 'D01' '. Otherwise the filter is the id or its subtree, in parentheses.
        dept = subtree.isEmpty()
                   ? QStringLiteral(" B.COMPANY_ID = ") + QuotedStr(CurrentDeptId) + QLatin1Char(' ')
                   : QStringLiteral(" (B.COMPANY_ID = ") + QuotedStr(CurrentDeptId) + QStringLiteral(" OR ") +
                         subtree + QStringLiteral(") ");
    }
    QueryDeptId = CurrentDeptId;
    // Only employees whose type is '在职员工' are listed.
    SqlBase = QStringLiteral("SELECT B.COMPANY_ID,B.EMPLOYEE_ID,B.EMPLOYEE_NAME,A.* FROM ") +
              m_module.RecordTable +
              QStringLiteral(" A,QZ_EMPLOYEE_TABLE B WHERE A.EMPLOYEE_RECORD_ID = B.EMPLOYEE_RECORD_ID and "
                             "B.EMPLOYEE_TYPE = '在职员工' ");
    QString sql = SqlBase;
    // The find and department conditions are each optional and are joined with AND.
    if (!FindCondition.isEmpty() && !dept.isEmpty())
        sql += QStringLiteral(" AND ") + FindCondition + QStringLiteral(" AND ") + dept;
    else if (!dept.isEmpty())
        sql += QStringLiteral(" AND ") + dept;
    else if (!FindCondition.isEmpty())
        sql += QStringLiteral(" AND ") + FindCondition;
    RecordListKit::ChooseRecordOrder(m_module, SortCaptions, SortFields, SortClause);

    // The caption is set from a destructor, so the find label and its width are set as the
    // function leaves, even when the reload throws. The width is at least 100, e.g. 290 for a
    // 300-pixel strip.
    struct ShowCaption {
        TConfigRecordForm* form;
        ~ShowCaption() {
            form->QZ3DLabel1->SetCaption(form->FindCaption.isEmpty() ? kFindCaption : form->FindCaption);
            form->QZ3DLabel1->setFixedWidth(qMax(100, form->Panel6->width() - 10));
        }
    } showCaption{this};
    // The callback makes the number, employee and audit columns visible whenever the query has
    // them, whatever the layout says.
    ListWindowKit::ReloadList(*Query, QyDept, *DBGrid1, sql + SortClause, [this] {
        for (const QString& shown :
             {m_module.NumberColumn, QStringLiteral("EMPLOYEE_ID"), QStringLiteral("EMPLOYEE_NAME"),
              QStringLiteral("CREATE_NAME"), QStringLiteral("VERIFY_DATE"), QStringLiteral("VERIFY_NAME"),
              QStringLiteral("CREATE_DATE"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")})
            if (TField* f = Query->FindField(shown))
                f->SetVisible(true);
    });
}

void TConfigRecordForm::ArrangeGridFields() {
    RecordListKit::ArrangeRecordFields(*Query, *QyFieldName, m_module);
}

void TConfigRecordForm::InitColumnDescriptors() {
    RecordListKit::ClearColumns(FieldsData, {&PrintFields});
    // Column 0 is the status column; the layout columns start at 1, the index passed to
    // BuildLayoutColumns.
    entry(FieldsData, 0) = RecordListKit::StatusColumn();
    SortFields.clear();
    SortCaptions.clear();
    BuildColumnDescriptors();
    // Shared with the query, the grid and the find dialog, so this runs after ArrangeGridFields
    // both at creation and after a design change.
    Query->SetFieldsData(&FieldsData);
    DBGrid1->SetFieldsData(&FieldsData);
    FindFormDialog->SetFieldsData(FieldsData);
}

void TConfigRecordForm::BuildColumnDescriptors() {
    // Reopened so the captions read below come from the current employee layout.
    QyEmployeeFieldName->Close();
    QyEmployeeFieldName->Open();
    int p = 0;
    // Appends at the running index p, for data set D, in both the master and detail lists.
    auto print = [this, &p](const QString& field, const QString& caption) {
        TPrintFields& e = entry(PrintFields, p++);
        e.FieldName = field;
        e.Caption = caption;
        e.DataSetName = QStringLiteral("D");
        e.InMasterList = true;
        e.InDetailList = true;
    };
    // The employee's number and name, and the department, follow the record's number.
    auto afterColumn = [this, &print](const QString& name, const QString&, int& d) {
        // Called for each layout column. Only for the number column does it add the employee
        // number, name and department at d, advancing d by three, along with their three print
        // entries.
        if (name != m_module.NumberColumn)
            return;
        QString idCaption, nameCaption;
        ColumnCaptionOf(QStringLiteral("EMPLOYEE_ID"), idCaption);
        ColumnCaptionOf(QStringLiteral("EMPLOYEE_NAME"), nameCaption);
        StoreColumnCaption(QStringLiteral("EMPLOYEE_ID"), idCaption);
        StoreColumnCaption(QStringLiteral("EMPLOYEE_NAME"), nameCaption);
        entry(FieldsData, d++) =
            descriptor(QStringLiteral("EMPLOYEE_ID"), idCaption, 20, "C", "T", "B", true);
        entry(FieldsData, d++) =
            descriptor(QStringLiteral("EMPLOYEE_NAME"), nameCaption, 30, "C", "T", "B", true);
        entry(FieldsData, d++) = descriptor(QStringLiteral("COMPANY_DEPT_NAME"), QStringLiteral("部门名称"),
                                            20, "C", "", "", false);
        print(QStringLiteral("EMPLOYEE_ID"), idCaption);
        print(QStringLiteral("EMPLOYEE_NAME"), nameCaption);
        print(QStringLiteral("COMPANY_DEPT_NAME"), QStringLiteral("部门名称"));
    };
    RecordListKit::BuildLayoutColumns(*QyFieldName, m_module, FieldsData, 1, SortCaptions, SortFields, print,
                                      afterColumn);
}

void TConfigRecordForm::ColumnCaptionOf(const QString& column, QString& caption) {
    // Scans for the row whose FIELD_NAME equals column. The caption stays empty when the query is
    // closed or nothing matches. The scan moves the query's cursor.
    caption.clear();
    if (!QyEmployeeFieldName->Active())
        return;
    for (QyEmployeeFieldName->First(); !QyEmployeeFieldName->Eof(); QyEmployeeFieldName->Next())
        if (RecordListKit::text(*QyEmployeeFieldName, "FIELD_NAME") == column) {
            caption = RecordListKit::text(*QyEmployeeFieldName, "FIELD_DISPLAY_NAME");
            return;
        }
}

void TConfigRecordForm::StoreColumnCaption(const QString& column, const QString& caption) {
    RecordListKit::StoreRecordColumnCaption(m_module, column, caption);
}

// ---------------------------------------------------------------- find

bool TConfigRecordForm::runFind() {
    // FindCondition and FindCaption change only when the dialog is confirmed, so a cancel keeps
    // the last search.
    if (!FindFormDialog->Execute())
        return false;
    FindCondition = ListWindowKit::FindConditionOf(*FindFormDialog);
    FindCaption = ListWindowKit::FindCaptionOf(*FindFormDialog);
    return true;
}

void TConfigRecordForm::button_findClick() {
    if (!runFind())
        return;
    // Clearing QueryDeptId defeats the same-department skip in RefreshRecordQuery, and the empty
    // SortClause drops the previous order.
    QueryDeptId.clear();
    SortClause.clear();
    RefreshRecordQuery();
}

void TConfigRecordForm::FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName) {
    RecordListKit::PickRecordFindValue(m_module, value, id, fieldName);
}

// ---------------------------------------------------------------- query events

void TConfigRecordForm::QueryBeforeInsert() {
    // The server time is refreshed before an insert or an edit begins.
    RefreshServerDateTime();
}

void TConfigRecordForm::QueryAfterInsert() {
    StampNewRecordEvent(*Query, m_module);
}

void TConfigRecordForm::QueryBeforeEdit() {
    RefreshServerDateTime();
}

void TConfigRecordForm::QueryBeforeDelete() {
    // The documents are gathered into m_documentFiles before the row goes; button_deleteClick
    // hands them to RunRecordDelete.
    RecordListKit::CollectRecordDocuments(*Query, m_module, m_documentFiles);
}

void TConfigRecordForm::QueryCalcFields() {
    CalcDateTimeColumns(*Query, m_module, QStringLiteral(" "));
}

void TConfigRecordForm::button_deleteClick() {
    // The base delete runs inside RunRecordDelete, which also gets the documents that
    // QueryBeforeDelete gathered.
    RunRecordDelete(*Query, m_documentFiles, [this] { TDeptTreeListForm::button_deleteClick(); });
}

// ---------------------------------------------------------------- grid and audit

void TConfigRecordForm::DBGrid1ApplyCellAttr(TField* field, TCellStyle& style, bool selected) {
    RecordListKit::MarkUnverifiedCell(field, style, selected, *DBGrid1);
}

bool TConfigRecordForm::eventFilter(QObject* watched, QEvent* event) {
    // Only Panel6's resizes re-centre the buttons; every event still reaches the base filter.
    if (watched == Panel6 && event->type() == QEvent::Resize)
        Panel6Resize();
    return TDeptTreeListForm::eventFilter(watched, event);
}

void TConfigRecordForm::button_checkClick() {
    TDeptTreeListForm::button_checkClick();
    // After the base handler runs, an open, non-empty list offers the status choice for the
    // current record.
    if (!Query->Active() || Query->IsEmpty())
        return;
    RecordListKit::ChooseRecordStatus(this, *Query);
}

// ---------------------------------------------------------------- the layout designer

void TConfigRecordForm::Button_OtherClick() {
    ListWindowKit::RequireSystemUser();
    // The list is relaid only when the designer reports a change. A module without a designer does
    // nothing here.
    if (m_module.LayoutDesigner && m_module.LayoutDesigner(*QyFieldName))
        RelayoutAfterDesign();
}

void TConfigRecordForm::RelayoutAfterDesign() {
    // The designer may have renamed the module.
    setWindowTitle(m_module.TitleText() + QStringLiteral("资料管理窗口"));
    FindFormDialog->Caption = m_module.TitleText() + QStringLiteral("资料");
    runRelayout([this] {
        // Every user's saved columns of both lists describe the old layout. The
        // layout itself is written by now, so a failure here stops nothing.
        RecordListKit::DropSavedColumns(m_module.ListResetTables());
        // Flags the per-employee list's grid for reset, the counterpart of the flag that FormClose
        // honours for this list.
        Shared().*m_module.PerEmployeeGridResetPending = true;
        // Fields, then descriptors, then the reload: the same order as at creation and show.
        ArrangeGridFields();
        InitColumnDescriptors();
        RefreshRecordQuery();
    });
}

// ---------------------------------------------------------------- the editor

void TConfigRecordForm::button_addClick() {
    openEditor(TEditorMode::Add);
}

void TConfigRecordForm::button_editClick() {
    // Editing needs a current record; without one, the message shows and EAbort ends the click.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有") + m_module.TitleText() + QStringLiteral("资料"));
        throw EAbort();
    }
    openEditor(TEditorMode::Edit);
}

void TConfigRecordForm::DBGrid1DblClick() {
    openEditor(TEditorMode::Browse);
}

TFormPtr<TEditConfigRecordForm> TConfigRecordForm::CreateEditor() {
    return TQZBaseForm::Create<TEditConfigRecordForm>(m_module, this);
}

void TConfigRecordForm::openEditor(TEditorMode mode) {
    // One picker, made on first use, is shared by every editor this window opens; FormDestroy
    // deletes it.
    if (!EmployeePicker)
        EmployeePicker = new TSelectEmployeeForm(this);
    // This call is virtual, so a module's window opens its own editor class. The base version
    // makes the generic editor on m_module.
    TFormPtr<TEditConfigRecordForm> editor = CreateEditor();
    RecordListKit::PrepareRecordEditor(*editor, *Query, Rights, QyFieldName, QyDept, &CheckData, mode,
                                       [this] { button_deleteClick(); });
    editor->EmployeePicker = EmployeePicker;
    editor->EmployeeLayoutQuery = QyEmployeeFieldName;
    editor->HideEmployeeChoice = false;
    ForceFocus(editor.get());
    Ui().RunModal(*editor);
}

// ---------------------------------------------------------------- print, employee, documents

void TConfigRecordForm::button_printClick() {
    // Printing needs the print right; without it, EAbort ends the click.
    if (!Rights.PrintRight)
        throw EAbort();
    const QString title = m_module.TitleText();
    TFormPtr<TSelectPrintTableForm> chooser = TQZBaseForm::Create<TSelectPrintTableForm>(nullptr);
    chooser->KindChoiceText1 = QStringLiteral("设置") + title + QStringLiteral("报表(报表模版)");
    chooser->MasterPrintFields = PrintFields;
    RecordListKit::RunRecordPrint(*chooser, *Query, m_module, m_module.ListPrintIndex(), 1, PrintFields);
}

void TConfigRecordForm::SpeedButton1Click() {
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有") + m_module.TitleText() + QStringLiteral("记录"));
        throw EAbort();
    }
    ListWindowKit::RunWithButtonOff(SpeedButton1, [this] {
        // The viewer gets the current row's employee record id, together with the employee layout
        // and department queries.
        RunEmployeeViewer(Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString(),
                          QyEmployeeFieldName, QyDept);
    });
}

TFormPtr<TSelectRecordFileForm> TConfigRecordForm::CreateDocumentList() {
    return TQZAppPopForm::Create<TSelectRecordFileForm>(m_module, nullptr);
}

void TConfigRecordForm::SpeedButton4Click() {
    // Checked before the button is turned off and the document list is made.
    RecordListKit::RequireRecordForDocuments(*Query, m_module);
    ListWindowKit::RunWithButtonOff(SpeedButton4, [this] {
        TFormPtr<TSelectRecordFileForm> list = CreateDocumentList();
        RunRecordDocuments(*list, *Query, Rights, ProgramName);
    });
}

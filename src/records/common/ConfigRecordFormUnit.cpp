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

const QString kRootId = QStringLiteral("G001");
const QString kFindCaption = QStringLiteral("查找条件：");
const QString kUnverified = QStringLiteral("未审核");
const QString kYes = QStringLiteral("是");
constexpr int kDesignWidth = 1011;
constexpr int kDesignHeight = 651;
constexpr int kDeptNameWidth = 60;

using RecordListKit::descriptor;
using RecordListKit::entry;
using RecordListKit::kBookkeeping;
using RecordListKit::text;

} // namespace

const QColor TConfigRecordForm::UnverifiedColor(255, 210, 255);

TConfigRecordForm::TConfigRecordForm(const TConfigRecordModule& module, QWidget* parent)
    : TQZDForm(parent), m_module(module) {
    setObjectName(module.ListFormName);
    resize(kDesignWidth, kDesignHeight);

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
    DBGrid1->FooterColor = QColor(Qt::yellow);
    QFont gridFont = DBGrid1->font();
    gridFont.setFamily(QStringLiteral("隶书"));
    DBGrid1->setFont(gridFont);
    PanelShow = new QLabel(QStringLiteral("正在处理数据......"), GridStack);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelShow->setAlignment(Qt::AlignCenter);
    GridStack->addWidget(DBGrid1);
    GridStack->addWidget(PanelShow);
    GridStack->setCurrentWidget(DBGrid1);
    column->addWidget(GridStack, 1);
    Panel6 = new QWidget(right);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedHeight(22);
    Panel3 = new QWidget(Panel6);
    Panel3->setObjectName(QStringLiteral("Panel3"));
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
    column->addWidget(Panel6);
    body->addWidget(right, 1);

    QyDept = new TQuery;
    QyDept->Name = QStringLiteral("QyDept");
    QyDept->Owner = this;
    QyDept->DatabaseName = kProgramDatabaseName;
    QyDept->SQL = QStringList{QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE")};

    // The record query: the records joined to their employees, written by the record id.
    Query->SetTableName(module.RecordTable);
    Query->SQL = QStringList{
        QStringLiteral("SELECT B.COMPANY_ID,B.EMPLOYEE_ID,B.EMPLOYEE_NAME,A.* FROM ") + module.RecordTable +
        QStringLiteral(" A,QZ_EMPLOYEE_TABLE B WHERE A.EMPLOYEE_RECORD_ID = B.EMPLOYEE_RECORD_ID")};
    Query->ActiveStatus = true;
    UpdateSQL1->SetForTable(module.RecordTable, {module.RecordIdColumn});
    DeclareRecordListFields(*Query, module, QyDept, kDeptNameWidth);
    // A record's document rows go in the delete's own transaction.
    Query->DetailTable = module.DocumentTable;
    Query->KeyValue = module.RecordIdColumn;
    Query->BeforeInsert = [this](TDataSet*) { QueryBeforeInsert(); };
    Query->AfterInsert = [this](TDataSet*) { QueryAfterInsert(); };
    Query->BeforeEdit = [this](TDataSet*) { QueryBeforeEdit(); };
    Query->BeforeDelete = [this](TDataSet*) { QueryBeforeDelete(); };
    Query->OnCalcFields = [this](TDataSet*) { QueryCalcFields(); };

    QyFieldName = new TQZQuery(this);
    QyFieldName->Name = QStringLiteral("QyFieldName");
    QyFieldName->DatabaseName = kProgramDatabaseName;
    QyFieldName->SQL = QStringList{module.LayoutSql()};
    UPFieldName = new TUpdateSQL;
    UPFieldName->SetForTable(module.LayoutTable, {QStringLiteral("FIELD_NAME")});
    QyFieldName->SetCachedUpdates(true);
    QyFieldName->UpdateObject = UPFieldName;

    QyEmployeeFieldName = new TQZQuery(this);
    QyEmployeeFieldName->Name = QStringLiteral("QyEmployeeFieldName");
    QyEmployeeFieldName->DatabaseName = kProgramDatabaseName;
    QyEmployeeFieldName->SQL = QStringList{kEmployeeLayoutSql};
    UPEmployeeFieldName = new TUpdateSQL;
    UPEmployeeFieldName->SetForTable(QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE"),
                                     {QStringLiteral("FIELD_NAME")});
    QyEmployeeFieldName->SetCachedUpdates(true);
    QyEmployeeFieldName->UpdateObject = UPEmployeeFieldName;

    FindFormDialog = new TFindFormDialog(this);
    FindFormDialog->SqlType = urStandard;
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& field) {
        FindFormDialogPopupWindow(value, id, field);
    };

    DBGrid1->OnApplyCellAttr = [this](TField* f, TCellStyle& s, bool selected) {
        DBGrid1ApplyCellAttr(f, s, selected);
    };
    DBGrid1->SetDataSource(DS);
    Query->DBNGride = DBGrid1;
    DBGrid1->viewport()->installEventFilter(this);
    // The buttons stay centred in the strip below the grid whenever the strip
    // changes size (the window's own resize comes before the layout's).
    Panel6->installEventFilter(this);

    QZTreeView->OnExpanding = [this](QTreeWidgetItem* node, bool& allow) {
        QZTreeViewExpanding(node, allow);
    };
    QZTreeView->OnChange = [this](QTreeWidgetItem* node) { QZTreeViewChange(node); };
    bindClick(button_find, [this] { button_findClick(); });
    bindClick(button_print, [this] { button_printClick(); });
    bindClick(SpeedButton1, [this] { SpeedButton1Click(); });
    bindClick(SpeedButton4, [this] { SpeedButton4Click(); });
}

TConfigRecordForm::~TConfigRecordForm() {
    delete QyDept;
    delete QyFieldName;
    delete UPFieldName;
    delete QyEmployeeFieldName;
    delete UPEmployeeFieldName;
}

// ---------------------------------------------------------------- create and show

void TConfigRecordForm::FormCreate() {
    const TShared& s = Shared();
    if (s.MainClientHeight > 35 && s.MainClientWidth > 10)
        setFixedSize(s.MainClientWidth - 10, s.MainClientHeight - 35);
    else
        setFixedSize(kDesignWidth, kDesignHeight);
    TQZDForm::FormCreate();
    FieldsData.assign(size_t(m_module.ListFieldCount), TFieldsData{});
    PrintFields.assign(size_t(m_module.ListFieldCount), TPrintFields{});
    Query->SetStatusEditValue(kUnverified);

    DBGrid1->ShowEmptyRows = true;
    DBGrid1->FormName = m_module.ListFormName;
    DBGrid1->LayoutTable = m_module.ListGridTable;
    DBGrid1->DatabaseName = kProgramDatabaseName;
    DBGrid1->UserId = s.CurrentUserID;
    DBGrid1->SetSaveColumnOrder(true);
    DBGrid1->SetFooterSumsActive(true);

    CheckData = RecordCheckRules(m_module);
    Query->SetCheckData(&CheckData);

    SortCaptions.clear();
    SortFields.clear();
    ComposeName = QStringLiteral("人事管理");
    ProgramName = s.*m_module.ProgramName;
    SuppressTreeRefresh = true;
    setWindowTitle(m_module.TitleText() + QStringLiteral("资料管理窗口"));
    FindFormDialog->Caption = m_module.TitleText() + QStringLiteral("资料");

    // Each seed is all or nothing; a failure ends the creation, so no window opens.
    OpenSeededLayout(*QyFieldName, m_module.DefaultRows(false));
    OpenSeededEmployeeLayout(*QyEmployeeFieldName);

    FindFormDialog->ColorOnFocus = s.FocusColor;
    FindFormDialog->ColorNotOnFocus = s.EditColor;
    FindFormDialog->Color = s.EditColor;
    FindFormDialog->AllDataSql = m_module.RecordTable;
    AutoNumber = GetYesNoOption(m_module.NumberingOption);

    QyDept->Open();
    ArrangeGridFields();
    InitColumnDescriptors();

    QZTreeView->HookEvents();
    CurrentDeptId = kRootId;
    QZTreeView->RootName = s.CompanyName.isEmpty() ? QStringLiteral("单位部门") : s.CompanyName;
    QZTreeView->RootId = kRootId;
    QZTreeView->DataBaseName = kProgramDatabaseName;
    QZTreeView->SetNodeQuery(TQZTreeView::CountQuery, {.KeyType = QStringLiteral("A")});
}

void TConfigRecordForm::FormShow() {
    TQZDForm::FormShow();
    const TShared& s = Shared();
    InsertData =
        RecordInsertRules(m_module, m_module.ListRecordPrefix, AutoNumber, s.CurrentUserName, s.TodayText);
    Query->SetInsertData(&InsertData);
    CheckData[RecordCheckNumber].CheckAlways = AutoNumber && m_module.NumberCheckAlwaysWhenNumbered;
    EditData = RecordEditRules(s.CurrentUserName, s.TodayText);
    Query->SetEditData(&EditData);
    // Editing happens in the editor.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    Button_Other->setVisible(Shared().IsSystemUser && m_module.LayoutDesigner);
    QZTreeView->CreateRootNode();
    if (QTreeWidgetItem* first = QZTreeView->RootNode())
        QZTreeView->setCurrentItem(first);
    if (!runFind()) {
        // The list opens empty, with its columns and footers, and asks for no order.
        FindCondition =
            m_module.RecordIdColumn + QStringLiteral(" ='") + m_module.RecordIdColumn + QLatin1Char('\'');
        SortClause = QStringLiteral(" ORDER BY ") + m_module.NumberColumn;
    }
    RefreshRecordQuery();
}

void TConfigRecordForm::FormActivate() {
    Panel6Resize();
}

void TConfigRecordForm::FormClose() {
    TQZDForm::FormClose();
    bool& pending = Shared().*m_module.ListGridResetPending;
    if (pending) {
        DBGrid1->ResetLayoutForAllUsers();
        pending = false;
    }
}

void TConfigRecordForm::FormDestroy() {
    TQZDForm::FormDestroy();
    SortCaptions.clear();
    SortFields.clear();
    delete EmployeePicker;
    EmployeePicker = nullptr;
}

void TConfigRecordForm::resizeEvent(QResizeEvent* event) {
    TQZDForm::resizeEvent(event);
    Panel6Resize();
}

void TConfigRecordForm::Panel6Resize() {
    Panel3->move(qRound((Panel6->width() - Panel3->width()) / 2.0), 0);
}

// ---------------------------------------------------------------- the list

void TConfigRecordForm::RefreshRecordQuery() {
    SuppressTreeRefresh = false;
    if (Query->Active() && CurrentDeptId == QueryDeptId)
        return;
    const QTreeWidgetItem* node = QZTreeView->currentItem();
    const int level = node ? TQZTreeView::NodeLevel(node) : 0;
    QString dept;
    if (level > 0) {
        const QString subtree = BuildDeptSubtreeCondition(CurrentDeptId, level, QStringLiteral("B"));
        dept = subtree.isEmpty()
                   ? QStringLiteral(" B.COMPANY_ID = ") + QuotedStr(CurrentDeptId) + QLatin1Char(' ')
                   : QStringLiteral(" (B.COMPANY_ID = ") + QuotedStr(CurrentDeptId) + QStringLiteral(" OR ") +
                         subtree + QStringLiteral(") ");
    }
    QueryDeptId = CurrentDeptId;
    SqlBase = QStringLiteral("SELECT B.COMPANY_ID,B.EMPLOYEE_ID,B.EMPLOYEE_NAME,A.* FROM ") +
              m_module.RecordTable +
              QStringLiteral(" A,QZ_EMPLOYEE_TABLE B WHERE A.EMPLOYEE_RECORD_ID = B.EMPLOYEE_RECORD_ID and "
                             "B.EMPLOYEE_TYPE = '在职员工' ");
    QString sql = SqlBase;
    if (!FindCondition.isEmpty() && !dept.isEmpty())
        sql += QStringLiteral(" AND ") + FindCondition + QStringLiteral(" AND ") + dept;
    else if (!dept.isEmpty())
        sql += QStringLiteral(" AND ") + dept;
    else if (!FindCondition.isEmpty())
        sql += QStringLiteral(" AND ") + FindCondition;
    if (SortClause.isEmpty() && SortCaptions.size() >= 2) {
        ChooseSortOrder(SortCaptions, SortFields, QStringLiteral("A"), SortClause,
                        QStringLiteral("排序方式选择"));
        SortClause = SortByDateColumns(m_module, SortClause);
    }
    if (SortClause.isEmpty())
        SortClause = m_module.ListDefaultOrder;

    bool disabled = true;
    Query->DisableControls();
    auto finish = [&] {
        if (disabled)
            Query->EnableControls();
        disabled = false;
        QZ3DLabel1->SetCaption(FindCaption.isEmpty() ? kFindCaption : FindCaption);
        QZ3DLabel1->setFixedWidth(qMax(100, Panel6->width() - 10));
        if (Query->Active()) {
            DBGrid1->ClearSetupGuard();
            DBGrid1->ApplyFieldsData();
        }
    };
    try {
        Query->Close();
        // The department names may have changed since the last load.
        QyDept->Close();
        QyDept->Open();
        Query->SQL = QStringList{sql + SortClause};
        Query->Open();
        for (const QString& shown :
             {m_module.NumberColumn, QStringLiteral("EMPLOYEE_ID"), QStringLiteral("EMPLOYEE_NAME"),
              QStringLiteral("CREATE_NAME"), QStringLiteral("VERIFY_DATE"), QStringLiteral("VERIFY_NAME"),
              QStringLiteral("CREATE_DATE"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")})
            if (TField* f = Query->FindField(shown))
                f->SetVisible(true);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TConfigRecordForm::ArrangeGridFields() {
    Query->Close();
    for (int i = 1; i < Query->FieldCount(); ++i)
        Query->Fields(i)->SetVisible(false);
    int k = 0;
    if (QyFieldName->Active())
        for (QyFieldName->First(); !QyFieldName->Eof(); QyFieldName->Next())
            if (TField* f = Query->FindField(text(*QyFieldName, "FIELD_NAME")))
                Query->MoveField(f, ++k);
    for (const QString& shown :
         {m_module.NumberColumn, QStringLiteral("CREATE_NAME"), QStringLiteral("VERIFY_NAME"),
          QStringLiteral("VERIFY_DATE"), QStringLiteral("STATUS"), QStringLiteral("CREATE_DATE"),
          QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")})
        if (TField* f = Query->FindField(shown))
            f->SetVisible(true);
}

void TConfigRecordForm::InitColumnDescriptors() {
    for (TFieldsData& d : FieldsData)
        d = TFieldsData{};
    for (TPrintFields& p : PrintFields)
        p = TPrintFields{};
    TFieldsData& status = entry(FieldsData, 0) =
        descriptor(QStringLiteral("STATUS"), QStringLiteral("状态"), 8, "C", "B", "A", true);
    status.ValueList = QStringLiteral("未审核;已审核");
    status.Footer = QStringLiteral("合计");
    status.Required = true;
    SortFields.clear();
    SortCaptions.clear();
    BuildColumnDescriptors();
    Query->SetFieldsData(&FieldsData);
    DBGrid1->SetFieldsData(&FieldsData);
    FindFormDialog->SetFieldsData(FieldsData);
}

void TConfigRecordForm::BuildColumnDescriptors() {
    QyEmployeeFieldName->Close();
    QyEmployeeFieldName->Open();
    auto print = [this](int index, const QString& field, const QString& caption) {
        TPrintFields& p = entry(PrintFields, index);
        p.FieldName = field;
        p.Caption = caption;
        p.DataSetName = QStringLiteral("D");
        p.InMasterList = true;
        p.InDetailList = true;
    };
    print(0, QStringLiteral("STATUS"), QStringLiteral("状态"));
    if (!QyFieldName->Active() || QyFieldName->IsEmpty())
        return;
    int d = 1;
    int p = 1;
    for (QyFieldName->First(); !QyFieldName->Eof(); QyFieldName->Next()) {
        const QString name = text(*QyFieldName, "FIELD_NAME");
        const QString caption = text(*QyFieldName, "FIELD_DISPLAY_NAME");
        TFieldsData& e = entry(FieldsData, d++);
        e = TFieldsData{};
        e.FieldName = name;
        e.DisplayLabel = caption;
        e.DisplayWidth = int(RoundHalfEven(ParseMoneyText(text(*QyFieldName, "FIELD_DISPLAY_WIDTH"))));
        TypeLetterOfFieldType(text(*QyFieldName, "FIELD_TYPE"), e.DataKind);
        e.FindKind = text(*QyFieldName, "FIELD_FIND_TYPE");
        e.TableAlias = QStringLiteral("A");
        e.Visible = true;
        if (e.DataKind == QLatin1String("N"))
            e.Footer = QStringLiteral("@Sum");
        if (name == m_module.NumberColumn)
            e.Footer = QStringLiteral("@Count");
        StoreColumnCaption(name, caption);
        if (text(*QyFieldName, "FIELD_ORDER_TYPE") == kYes) {
            SortCaptions << caption;
            SortFields << name;
        }
        print(p++, name, caption);
        if (const TRecordDateTimePair* pair = m_module.PairOf(name)) {
            // Finding by a date-and-time column finds by its date.
            e.FindKind.clear();
            entry(FieldsData, d++) = descriptor(pair->DateColumn, caption, -2, "D", "D", "A", false);
        }
        if (name == m_module.NumberColumn) {
            QString idCaption, nameCaption;
            ColumnCaptionOf(QStringLiteral("EMPLOYEE_ID"), idCaption);
            ColumnCaptionOf(QStringLiteral("EMPLOYEE_NAME"), nameCaption);
            StoreColumnCaption(QStringLiteral("EMPLOYEE_ID"), idCaption);
            StoreColumnCaption(QStringLiteral("EMPLOYEE_NAME"), nameCaption);
            entry(FieldsData, d++) =
                descriptor(QStringLiteral("EMPLOYEE_ID"), idCaption, 20, "C", "T", "B", true);
            entry(FieldsData, d++) =
                descriptor(QStringLiteral("EMPLOYEE_NAME"), nameCaption, 30, "C", "T", "B", true);
            entry(FieldsData, d++) = descriptor(QStringLiteral("COMPANY_DEPT_NAME"),
                                                QStringLiteral("部门名称"), 20, "C", "", "", false);
            print(p++, QStringLiteral("EMPLOYEE_ID"), idCaption);
            print(p++, QStringLiteral("EMPLOYEE_NAME"), nameCaption);
            print(p++, QStringLiteral("COMPANY_DEPT_NAME"), QStringLiteral("部门名称"));
        }
    }
    for (const auto& [field, caption] : kBookkeeping) {
        const bool date = QByteArray(field).endsWith("_DATE");
        entry(FieldsData, d++) = descriptor(QLatin1String(field), QString::fromUtf8(caption), 0,
                                            date ? "D" : "C", date ? "D" : "T", "A", true);
        print(p++, QLatin1String(field), QString::fromUtf8(caption));
    }
}

void TConfigRecordForm::ColumnCaptionOf(const QString& column, QString& caption) {
    caption.clear();
    if (!QyEmployeeFieldName->Active())
        return;
    for (QyEmployeeFieldName->First(); !QyEmployeeFieldName->Eof(); QyEmployeeFieldName->Next())
        if (text(*QyEmployeeFieldName, "FIELD_NAME") == column) {
            caption = text(*QyEmployeeFieldName, "FIELD_DISPLAY_NAME");
            return;
        }
}

void TConfigRecordForm::StoreColumnCaption(const QString& column, const QString& caption) {
    TShared& s = Shared();
    if (column == QLatin1String("EMPLOYEE_ID"))
        s.EmployeeIdCaption = caption;
    else if (column == QLatin1String("EMPLOYEE_NAME"))
        s.EmployeeNameCaption = caption;
    else if (column == m_module.NumberColumn && m_module.NumberCaption)
        s.*m_module.NumberCaption = caption;
    else if (const int n = m_module.TextColumnNumber(column); n > 0 && m_module.TextCaptions)
        (s.*m_module.TextCaptions)[n] = caption;
}

// ---------------------------------------------------------------- tree and find

void TConfigRecordForm::QZTreeViewChange(QTreeWidgetItem* node) {
    if (node) {
        CurrentDeptId = QZTreeView->GetNodeId(node);
        if (!SuppressTreeRefresh)
            RefreshRecordQuery();
    } else {
        Query->Close();
        CurrentDeptId = kRootId;
    }
}

void TConfigRecordForm::QZTreeViewExpanding(QTreeWidgetItem* node, bool&) {
    SetDeptLevelQueries(QZTreeView, node, kRootId);
}

bool TConfigRecordForm::runFind() {
    if (!FindFormDialog->Execute())
        return false;
    FindCondition.clear();
    if (!FindFormDialog->GetAllData())
        FindCondition = QLatin1Char('(') + FindFormDialog->GetSqlLines().join(QString()) + QLatin1Char(')');
    QString description;
    FindFormDialog->GetConditionText(description);
    FindCaption = kFindCaption + description;
    return true;
}

void TConfigRecordForm::button_findClick() {
    if (!runFind())
        return;
    QueryDeptId.clear();
    SortClause.clear();
    RefreshRecordQuery();
}

void TConfigRecordForm::FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName) {
    const int n = m_module.TextColumnNumber(fieldName);
    if (n > 0)
        PickTextFieldValueByName(fieldName, value, id);
}

// ---------------------------------------------------------------- query events

void TConfigRecordForm::QueryBeforeInsert() {
    RefreshServerDateTime();
}

void TConfigRecordForm::QueryAfterInsert() {
    StampNewRecordEvent(*Query, m_module);
}

void TConfigRecordForm::QueryBeforeEdit() {
    RefreshServerDateTime();
}

void TConfigRecordForm::QueryBeforeDelete() {
    // The stored copies of this record's documents; they go once the delete is committed.
    m_documentFiles = RecordDocumentIds(m_module, Query->FieldByName(m_module.RecordIdColumn)->AsString());
    Query->DetailDError = QStringLiteral("该") + m_module.TitleText() + QStringLiteral("的电子文档记录");
}

void TConfigRecordForm::QueryCalcFields() {
    CalcDateTimeColumns(*Query, m_module, QStringLiteral(" "));
}

void TConfigRecordForm::button_deleteClick() {
    RunRecordDelete(*Query, m_documentFiles, [this] { TQZDForm::button_deleteClick(); });
}

// ---------------------------------------------------------------- grid and audit

void TConfigRecordForm::DBGrid1ApplyCellAttr(TField* field, TCellStyle& style, bool selected) {
    if (!field || !field->DataSet())
        return;
    const TField* status = field->DataSet()->FindField(QStringLiteral("STATUS"));
    if (!status || status->AsString() != kUnverified)
        return;
    if (selected) {
        style.FontColor = UnverifiedColor;
    } else {
        style.Brush = UnverifiedColor;
        style.FontColor = DBGrid1->palette().color(QPalette::WindowText);
    }
}

bool TConfigRecordForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel6 && event->type() == QEvent::Resize)
        Panel6Resize();
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        GuardedCall([this] { DBGrid1MouseDown(); });
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        GuardedCall([this] { DBGrid1DblClick(); });
        return true;
    }
    return TQZDForm::eventFilter(watched, event);
}

void TConfigRecordForm::DBGrid1MouseDown() {
    DBGrid1->RestoreUserLayout();
}

void TConfigRecordForm::button_checkClick() {
    TQZDForm::button_checkClick();
    if (!Query->Active() || Query->IsEmpty())
        return;
    QString chosen;
    if (!Ui().ChooseStatus(this, QString(), {kUnverified, QStringLiteral("已审核")}, chosen))
        return;
    if (chosen != Query->FieldByName(QStringLiteral("STATUS"))->AsString())
        Query->SetVerifyStatus(chosen);
}

// ---------------------------------------------------------------- the layout designer

void TConfigRecordForm::Button_OtherClick() {
    if (!Shared().IsSystemUser) {
        ShowInfoBox(QStringLiteral("只有系统管理员才能设置"));
        throw EAbort();
    }
    if (m_module.LayoutDesigner && m_module.LayoutDesigner(*QyFieldName))
        RelayoutAfterDesign();
}

void TConfigRecordForm::RelayoutAfterDesign() {
    // The designer may have renamed the module.
    setWindowTitle(m_module.TitleText() + QStringLiteral("资料管理窗口"));
    FindFormDialog->Caption = m_module.TitleText() + QStringLiteral("资料");
    GridStack->setCurrentWidget(PanelShow);
    // The grid comes back to the front however the re-layout ends.
    struct ShowGrid {
        TConfigRecordForm* form;
        ~ShowGrid() { form->GridStack->setCurrentWidget(form->DBGrid1); }
    } showGrid{this};
    QyFieldName->Close();
    QyFieldName->Open();
    Query->Close();
    DBGrid1->ResetLayoutForAllUsers();
    DBGrid1->ClearSetupGuard();
    // Every user's saved columns of both lists describe the old layout. The
    // layout itself is written by now, so a failure here stops nothing.
    for (const QString& table : m_module.ListResetTables())
        try {
            ExecBdeSql(kProgramDatabaseName, QStringLiteral("DELETE FROM ") + table);
        } catch (const Exception&) {
        }
    Shared().*m_module.PerEmployeeGridResetPending = true;
    ArrangeGridFields();
    InitColumnDescriptors();
    RefreshRecordQuery();
}

// ---------------------------------------------------------------- the editor

void TConfigRecordForm::button_addClick() {
    openEditor(TEditorMode::Add);
}

void TConfigRecordForm::button_editClick() {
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
    if (!EmployeePicker)
        EmployeePicker = new TSelectEmployeeForm(this);
    TFormPtr<TEditConfigRecordForm> editor = CreateEditor();
    editor->EditDataSet = Query;
    editor->Rights = Rights;
    editor->EmployeePicker = EmployeePicker;
    editor->FieldLayoutQuery = QyFieldName;
    editor->EmployeeLayoutQuery = QyEmployeeFieldName;
    editor->DeptLookupQuery = QyDept;
    editor->CheckRules = &CheckData;
    editor->AddOnShow = mode == TEditorMode::Add;
    editor->EditOnShow = mode == TEditorMode::Edit;
    editor->HideEmployeeChoice = false;
    editor->DeleteRecord = [this] { button_deleteClick(); };
    ForceFocus(editor.get());
    Ui().RunModal(*editor);
}

// ---------------------------------------------------------------- print, employee, documents

void TConfigRecordForm::button_printClick() {
    if (!Rights.PrintRight)
        throw EAbort();
    const QString title = m_module.TitleText();
    TFormPtr<TSelectPrintTableForm> chooser = TQZBaseForm::Create<TSelectPrintTableForm>(nullptr);
    chooser->KindChoiceText1 = QStringLiteral("设置") + title + QStringLiteral("报表(报表模版)");
    chooser->MasterPrintFields = PrintFields;
    chooser->TemplateTable.clear();
    chooser->TemplateFolder = Shared().DatabaseFolder;
    chooser->PrintIndex = m_module.ListPrintIndex();
    chooser->TemplateKind = 1;
    chooser->ExcelRowNumbers = true;
    chooser->Button_Excel->setEnabled(true);
    chooser->QZExcel->DataSet = Query;
    chooser->QZExcel->ReportName = title + QStringLiteral("报表");
    for (const TPrintFields& p : PrintFields)
        if (!p.FieldName.isEmpty())
            chooser->ExcelFields.append({p.FieldName, QString(), p.Caption});
    chooser->PrintDataSet = Query;
    Query->DisableControls();
    struct Enable {
        TQZQuery* q;
        ~Enable() { q->EnableControls(); }
    } enable{Query};
    ForceFocus(chooser.get());
    Ui().RunModal(*chooser);
}

void TConfigRecordForm::runRelated(QToolButton* button, const std::function<void()>& open) {
    button->setEnabled(false);
    struct Enable {
        QToolButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{button};
    open();
}

void TConfigRecordForm::SpeedButton1Click() {
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有") + m_module.TitleText() + QStringLiteral("记录"));
        throw EAbort();
    }
    runRelated(SpeedButton1, [this] {
        RunEmployeeViewer(Query->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID"))->AsString(),
                          QyEmployeeFieldName, QyDept);
    });
}

TFormPtr<TSelectRecordFileForm> TConfigRecordForm::CreateDocumentList() {
    return TQZAppPopForm::Create<TSelectRecordFileForm>(m_module, nullptr);
}

void TConfigRecordForm::SpeedButton4Click() {
    const QString title = m_module.TitleText();
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有") + title + QStringLiteral("记录,不能有") + title +
                    QStringLiteral("电子文档"));
        throw EAbort();
    }
    runRelated(SpeedButton4, [this] {
        TFormPtr<TSelectRecordFileForm> list = CreateDocumentList();
        RunRecordDocuments(*list, *Query, Rights, ProgramName);
    });
}

#include "app/DeleteArchivesFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZPickLists.h"
#include "Fun/QZShell.h"
#include "Fun/Shared.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZGridCells.h"
#include "component/QZNDBGridUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "records/employee/EmployeeLayoutRows.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTable = QStringLiteral("QZ_EMPLOYEE_TABLE");
const QString kFindCaption = QStringLiteral("查找条件：");
const QString kDeparted = QStringLiteral("离职员工");
const QString kWarning = QStringLiteral(
    "(包括员工电子文档资料,建议删除前先做个数据备份,在删除了不该删除的资料有用刚做的数据备份恢复)");

TFieldsData leading(const char* field, const char* label, const char* findKind, const QString& values) {
    TFieldsData d;
    d.FieldName = QLatin1String(field);
    d.DisplayLabel = QString::fromUtf8(label);
    d.DisplayWidth = 20;
    d.DataKind = QStringLiteral("C");
    d.Visible = true;
    d.FindKind = QLatin1String(findKind);
    d.ValueList = values;
    return d;
}

} // namespace

const QString TDeleteArchivesForm::kNoEmployeeCondition =
    QStringLiteral("EMPLOYEE_RECORD_ID = 'ARCHIVE_RECORD_ID'");

TDeleteArchivesForm::TDeleteArchivesForm(QWidget* parent) : TQZAppPopForm(parent) {
    setObjectName(QStringLiteral("DeleteArchivesForm"));
    setWindowTitle(QStringLiteral("员工资料删除窗口"));
    resize(900, 560);

    // Of the buttons only find, "删除" and close.
    for (QPushButton* b : {button_add, button_delete, button_edit, button_save, button_cancel, Button_Print})
        b->setVisible(false);
    button_Ok->setText(QStringLiteral("删除"));

    Panel3->setFixedHeight(30);
    auto* top = new QVBoxLayout(Panel3);
    top->setContentsMargins(2, 2, 2, 2);
    Label24 = new TQZ3DLabel(Panel3);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->SetCaption(kFindCaption);
    top->addWidget(Label24, 0, Qt::AlignHCenter);

    QyDept = new TQuery;
    QyDept->Name = QStringLiteral("QyDept");
    QyDept->Owner = this;
    QyDept->DatabaseName = kProgramDatabaseName;
    QyDept->SQL = QStringList{QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE")};

    Query->SetTableName(kTable);
    DeclareEmployeeListFields(*Query, QyDept);

    QyFieldName = new TQZQuery(this);
    QyFieldName->Name = QStringLiteral("QyFieldName");
    QyFieldName->DatabaseName = kProgramDatabaseName;
    QyFieldName->SQL = QStringList{kEmployeeLayoutSql};
    // The default rows are written through it when the layout is empty.
    QyFieldNameUpdate = new TUpdateSQL;
    QyFieldNameUpdate->SetForTable(QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE"),
                                   {QStringLiteral("FIELD_NAME")});
    QyFieldName->SetCachedUpdates(true);
    QyFieldName->UpdateObject = QyFieldNameUpdate;

    FindFormDialog = new TFindFormDialog(this);
    FindFormDialog->Caption = QStringLiteral("员工");
    FindFormDialog->SqlType = urStandard;
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& field) {
        FindFormDialogPopupWindow(value, id, field);
    };

    DBGrid->OnApplyCellAttr = [this](TField* f, TCellStyle& s, bool selected) {
        DBGridApplyCellAttr(f, s, selected);
    };
    DBGrid->viewport()->installEventFilter(this);
    bindClick(button_find, [this] { button_findClick(); });
}

TDeleteArchivesForm::~TDeleteArchivesForm() {
    delete QyDept;
    delete QyFieldName;
    delete QyFieldNameUpdate;
}

void TDeleteArchivesForm::FormCreate() {
    TQZAppPopForm::FormCreate();
    FieldsData.assign(40, TFieldsData{});
    const TShared& s = Shared();
    // Its own per-user column layout, apart from the employee window's.
    DBGrid->ShowEmptyRows = true;
    DBGrid->SetSaveColumnOrder(true);
    DBGrid->FormName = QStringLiteral("DeleteArchivesForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE");
    DBGrid->DatabaseName = kProgramDatabaseName;
    DBGrid->UserId = s.CurrentUserID;
    Query->SetFieldsData(&FieldsData);
    DBGrid->SetFieldsData(&FieldsData);
    SortCaptions.clear();
    SortFieldNames.clear();
    FindFormDialog->ColorOnFocus = s.FocusColor;
    FindFormDialog->ColorNotOnFocus = s.EditColor;
    FindFormDialog->Color = s.EditColor;
    // Any text: the find dialog then offers "全部数据".
    FindFormDialog->AllDataSql = QStringLiteral("ARCHIVE_RECORD_TABLE");
}

void TDeleteArchivesForm::openFieldLayout() {
    OpenSeededEmployeeLayout(*QyFieldName);
}

void TDeleteArchivesForm::FormShow() {
    TQZAppPopForm::FormShow();
    openFieldLayout();
    QyDept->Open();
    ArrangeGridFields();
    InitColumnDescriptors();
    runFind(true);
    RefreshPurgeQuery();
}

bool TDeleteArchivesForm::runFind(bool first) {
    QString caption = kFindCaption;
    if (!FindFormDialog->Execute()) {
        // The first find cancelled lists nobody; a later one keeps the list.
        if (!first)
            return false;
        PurgeCondition = kNoEmployeeCondition;
    } else if (FindFormDialog->GetAllData()) {
        PurgeCondition.clear();
    } else {
        PurgeCondition = QLatin1Char('(') + FindFormDialog->GetSqlLines().join(QString()) + QLatin1Char(')');
        QString description;
        FindFormDialog->GetConditionText(description);
        caption += description;
    }
    Label24->SetCaption(caption);
    Label24->setFixedWidth(810);
    Label24->SetAlignment(taCenter);
    return true;
}

void TDeleteArchivesForm::button_findClick() {
    if (runFind(false))
        RefreshPurgeQuery();
}

void TDeleteArchivesForm::RefreshPurgeQuery() {
    if (SortOrder.isEmpty() && SortCaptions.size() > 1)
        ChooseSortOrder(SortCaptions, SortFieldNames, QString(), SortOrder, QStringLiteral("排序方式选择"));
    if (SortOrder.isEmpty())
        SortOrder = QStringLiteral(" ORDER BY EMPLOYEE_ID");
    const QString text =
        PurgeCondition.isEmpty()
            ? QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE ") + SortOrder
            : QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE WHERE ") + PurgeCondition + SortOrder;
    Query->DisableControls();
    try {
        Query->Close();
        QyDept->Close();
        QyDept->Open();
        Query->SQL = QStringList{text};
        Query->Open();
    } catch (...) {
        Query->EnableControls();
        throw;
    }
    Query->EnableControls();
    if (Query->Active()) {
        DBGrid->ClearSetupGuard();
        DBGrid->ApplyFieldsData();
    }
}

void TDeleteArchivesForm::button_OkClick() {
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有要被删除的档案记录"));
        return;
    }
    const QString question = PurgeCondition.isEmpty() ? QStringLiteral("是否要删除全部员工资料") + kWarning
                                                      : QStringLiteral("是否要删除这些员工资料") + kWarning;
    if (AskYesNo(question))
        TQZAppPopForm::button_OkClick();
}

// ---------------------------------------------------------------- columns

void TDeleteArchivesForm::ArrangeGridFields() {
    ::ArrangeGridFields(*Query, *QyFieldName);
}

TEmployeeColumnSet TDeleteArchivesForm::columnSet() {
    TEmployeeColumnSet set;
    set.FieldsData = &FieldsData;
    set.SortCaptions = &SortCaptions;
    set.SortFieldNames = &SortFieldNames;
    set.LeadingEntries = {leading("EMPLOYEE_TYPE", "在职情况", "B", QStringLiteral("在职员工;离职员工")),
                          leading("COMPANY_DEPT_NAME", "任职部门", "BS", QString())};
    set.PhotoEntry = true;
    return set;
}

void TDeleteArchivesForm::InitColumnDescriptors() {
    ::InitColumnDescriptors(*QyFieldName, columnSet());
    // Only the list's own columns go behind " ORDER BY ".
    KeepSortChoicesOf(*Query, SortCaptions, SortFieldNames);
    Query->SetFieldsData(&FieldsData);
    DBGrid->SetFieldsData(&FieldsData);
    FindFormDialog->SetFieldsData(FieldsData);
}

void TDeleteArchivesForm::BuildColumnDescriptors() {
    ::BuildColumnDescriptors(*QyFieldName, columnSet());
}

void TDeleteArchivesForm::TypeLetterOfFieldType(const QString& fieldType, QString& letter) {
    ::TypeLetterOfFieldType(fieldType, letter);
}

void TDeleteArchivesForm::StoreColumnCaption(const QString& column, const QString& caption) {
    ::StoreColumnCaption(column, caption);
}

// ---------------------------------------------------------------- find picks and grid

void TDeleteArchivesForm::FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName) {
    TPickListKind kind;
    int n = 0;
    if (FindPickListColumn(fieldName, kind, n) && kind == TPickListKind::Employee) {
        PickTextFieldValue(kind, n, value, id, Shared().EmployeeTextFieldCaption[n]);
        return;
    }
    if (fieldName == QLatin1String("EMPLOYEE_BIRTHDAY_FIND")) {
        PickMonthDayCondition(value, id, QStringLiteral("EMPLOYEE_BIRTHDAY"), Shared().DatabaseSqlType);
        return;
    }
    if (fieldName == QLatin1String("COMPANY_DEPT_NAME")) {
        if (!DeptPicker) {
            DeptPicker = new TSelectDeptForm(this);
            DeptPicker->RootId = QStringLiteral("G001");
            DeptPicker->RootName = Shared().CompanyName;
        }
        PickDepartmentCondition(DeptPicker, value, id);
    }
}

void TDeleteArchivesForm::DBGridApplyCellAttr(TField* field, TCellStyle& style, bool selected) {
    if (!field || !field->DataSet())
        return;
    const TField* type = field->DataSet()->FindField(QStringLiteral("EMPLOYEE_TYPE"));
    if (!type || type->AsString() != kDeparted)
        return;
    // Departed staff: on the window's or the selection's own colour only the
    // text turns grey; a cell of a colour of its own becomes light grey.
    const QPalette& p = DBGrid->palette();
    const bool systemColour = selected || style.Brush.style() == Qt::NoBrush ||
                              style.Brush.color() == p.color(QPalette::Base) ||
                              style.Brush.color() == p.color(QPalette::Highlight);
    if (systemColour) {
        style.FontColor = QColor(0x99, 0x99, 0x99);
    } else {
        style.Brush = QColor(0xF7, 0xF7, 0xF7);
        style.FontColor = p.color(QPalette::WindowText);
    }
}

bool TDeleteArchivesForm::eventFilter(QObject* watched, QEvent* event) {
    // The right mouse button on the grid offers to drop the user's saved columns.
    if (watched == DBGrid->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        GuardedCall([this] { DBGridMouseDown(); });
    return TQZAppPopForm::eventFilter(watched, event);
}

void TDeleteArchivesForm::DBGridMouseDown() {
    DBGrid->RestoreUserLayout();
}

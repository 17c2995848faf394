/*
 * Shows the employees a purge would delete and hands their WHERE condition to the window that
 * opened it. The constructor builds the queries, the find dialog and the grid hooks, FormCreate
 * points the query and the grid at one FieldsData vector, and FormShow opens the layout, builds
 * the columns, runs the first find and loads the list. Each later find rebuilds PurgeCondition and
 * reloads the list through RefreshPurgeQuery. OK asks for confirmation before the base handler
 * runs. While painting, the grid greys the rows of departed staff, and a right press on the grid
 * restores the user's column layout.
 */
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
#include "records/employee/ListWindowKit.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Query is bound to this table, and RefreshPurgeQuery also names the same table in its SELECT
// text, so both places must change together.
const QString kTable = QStringLiteral("QZ_EMPLOYEE_TABLE");
// The EMPLOYEE_TYPE value that DBGridApplyCellAttr greys out; it is one of the two values the
// leading "在职情况" column offers in columnSet.
const QString kDeparted = QStringLiteral("离职员工");
// Appended to both confirmation questions in button_OkClick.
const QString kWarning = QStringLiteral(
    "(包括员工电子文档资料,建议删除前先做个数据备份,在删除了不该删除的资料有用刚做的数据备份恢复)");

// Builds one leading column entry: 20 wide, kind "C" and visible; the find kind and the
// semicolon-separated value list go to the find dialog.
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

using ListWindowKit::kFindCaption;

// Because this condition is not empty, button_OkClick would pick the "these employees" question.
// The empty list it produces stops OK before that question is reached.
const QString TDeleteArchivesForm::kNoEmployeeCondition =
    QStringLiteral("EMPLOYEE_RECORD_ID = 'ARCHIVE_RECORD_ID'");

TDeleteArchivesForm::TDeleteArchivesForm(QWidget* parent) : TQZAppPopForm(parent) {
    setObjectName(QStringLiteral("DeleteArchivesForm"));
    setWindowTitle(QStringLiteral("员工资料删除窗口"));
    resize(900, 560);

    // Of the buttons only find, "删除" and close.
    for (QPushButton* b : {button_add, button_delete, button_edit, button_save, button_cancel, Button_Print})
        b->setVisible(false);
    // OK keeps the base handler and only its caption changes; button_OkClick puts the checks and
    // the confirmation in front of it.
    button_Ok->setText(QStringLiteral("删除"));

    Panel3->setFixedHeight(30);
    auto* top = new QVBoxLayout(Panel3);
    top->setContentsMargins(2, 2, 2, 2);
    // Shows the condition in words; runFind sets its caption, width and alignment again after
    // every find.
    Label24 = new TQZ3DLabel(Panel3);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->SetCaption(kFindCaption);
    top->addWidget(Label24, 0, Qt::AlignHCenter);

    // Opened in FormShow; DeclareEmployeeListFields and ReloadList both receive it so the list can
    // show department names.
    QyDept = ListWindowKit::NewDeptNameQuery(this);

    Query->SetTableName(kTable);
    DeclareEmployeeListFields(*Query, QyDept);

    // The default rows are written through it when the layout is empty.
    QyFieldName =
        ListWindowKit::NewLayoutQuery(this, QStringLiteral("QyFieldName"), kEmployeeLayoutSql,
                                      QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE"), QyFieldNameUpdate);

    FindFormDialog = ListWindowKit::NewFindDialog(
        this, QStringLiteral("员工"),
        [this](QString& value, QString& id, QString& field) { FindFormDialogPopupWindow(value, id, field); });

    // Called for each cell as the grid paints it; the colouring rules are in DBGridApplyCellAttr.
    DBGrid->OnApplyCellAttr = [this](TField* f, TCellStyle& s, bool selected) {
        DBGridApplyCellAttr(f, s, selected);
    };
    // On a scroll area the mouse presses over the cells reach the viewport, so the filter sits
    // there; eventFilter tests for the grid's mouse.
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
    // Resets the vector to 40 blank entries before the query and the grid are pointed at it. The
    // columns that InitColumnDescriptors writes later through columnSet are then seen by both.
    FieldsData.assign(40, TFieldsData{});
    // Its own per-user column layout, apart from the employee window's.
    ListWindowKit::SetUpSavedLayoutGrid(*DBGrid, QStringLiteral("DeleteArchivesForm"),
                                        QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE"), false);
    Query->SetFieldsData(&FieldsData);
    DBGrid->SetFieldsData(&FieldsData);
    // Emptied here so the column pass in FormShow fills them afresh; ChooseListOrder reads them on
    // the refresh.
    SortCaptions.clear();
    SortFieldNames.clear();
    // Any text: the find dialog then offers "全部数据".
    ListWindowKit::SetUpFindDialog(*FindFormDialog, QStringLiteral("ARCHIVE_RECORD_TABLE"));
}

void TDeleteArchivesForm::openFieldLayout() {
    OpenSeededEmployeeLayout(*QyFieldName);
}

void TDeleteArchivesForm::FormShow() {
    TQZAppPopForm::FormShow();
    // The layout has to be open before ArrangeGridFields and InitColumnDescriptors read
    // QyFieldName. The first find runs before the list is loaded so that a condition already
    // exists.
    openFieldLayout();
    QyDept->Open();
    ArrangeGridFields();
    InitColumnDescriptors();
    // With first set, runFind returns true on every path, so the result is not checked.
    runFind(true);
    RefreshPurgeQuery();
}

// Has three outcomes. A cancel on the first find gives kNoEmployeeCondition, and a cancel on a
// later find returns false and changes nothing. "全部数据" gives an empty condition. Any other choice
// takes the condition and caption from the dialog. In the first two cases the label shows
// kFindCaption alone.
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
        PurgeCondition = ListWindowKit::FindConditionOf(*FindFormDialog);
        caption = ListWindowKit::FindCaptionOf(*FindFormDialog);
    }
    Label24->SetCaption(caption);
    Label24->setFixedWidth(810);
    Label24->SetAlignment(taCenter);
    return true;
}

void TDeleteArchivesForm::button_findClick() {
    // A cancelled later find leaves PurgeCondition and the list as they were.
    if (runFind(false))
        RefreshPurgeQuery();
}

void TDeleteArchivesForm::RefreshPurgeQuery() {
    // The default starts with a space because SortOrder is appended straight after the table name
    // or the condition.
    ListWindowKit::ChooseListOrder(SortCaptions, SortFieldNames, QString(), SortOrder,
                                   QStringLiteral(" ORDER BY EMPLOYEE_ID"));
    // An empty condition lists the whole table, which matches the unconditional DELETE the purge
    // window runs for an empty condition.
    const QString text =
        PurgeCondition.isEmpty()
            ? QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE ") + SortOrder
            : QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE WHERE ") + PurgeCondition + SortOrder;
    ListWindowKit::ReloadList(*Query, QyDept, *DBGrid, text);
}

void TDeleteArchivesForm::button_OkClick() {
    // Tests the listed result rather than the condition, so an empty list refuses OK, including
    // the one left by a cancelled first find.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有要被删除的档案记录"));
        return;
    }
    const QString question = PurgeCondition.isEmpty() ? QStringLiteral("是否要删除全部员工资料") + kWarning
                                                      : QStringLiteral("是否要删除这些员工资料") + kWarning;
    // Only Yes reaches the base OK handler; No leaves the window open with the same list.
    if (AskYesNo(question))
        TQZAppPopForm::button_OkClick();
}

// ---------------------------------------------------------------- columns

void TDeleteArchivesForm::ArrangeGridFields() {
    ::ArrangeGridFields(*Query, *QyFieldName);
}

// Built fresh on each call. The pointers let the shared column functions write into this form's
// FieldsData and sort lists, and the two leading entries come before the layout's columns.
TEmployeeColumnSet TDeleteArchivesForm::columnSet() {
    TEmployeeColumnSet set;
    set.FieldsData = &FieldsData;
    set.SortCaptions = &SortCaptions;
    set.SortFieldNames = &SortFieldNames;
    // The department column has no value list; FindFormDialogPopupWindow supplies its values
    // through the department picker.
    set.LeadingEntries = {leading("EMPLOYEE_TYPE", "在职情况", "B", QStringLiteral("在职员工;离职员工")),
                          leading("COMPANY_DEPT_NAME", "任职部门", "BS", QString())};
    set.PhotoEntry = true;
    return set;
}

void TDeleteArchivesForm::InitColumnDescriptors() {
    // The columns go to the query, the single grid and the find dialog in one pass.
    ListWindowKit::ApplyEmployeeColumns(*QyFieldName, columnSet(), *Query, {DBGrid}, *FindFormDialog);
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
    // The shared employee picker is tried first, and a true result means it handled the field. The
    // department picker is created on its first use and reused after that.
    if (ListWindowKit::PickEmployeeFindValue(value, id, fieldName))
        return;
    if (fieldName == QLatin1String("COMPANY_DEPT_NAME")) {
        if (!DeptPicker)
            DeptPicker = ListWindowKit::NewDeptPicker(this);
        PickDepartmentCondition(DeptPicker, value, id);
    }
}

void TDeleteArchivesForm::DBGridApplyCellAttr(TField* field, TCellStyle& style, bool selected) {
    // Returns with the style unchanged when there is no dataset. It reads EMPLOYEE_TYPE of the
    // record that is being painted.
    if (!field || !field->DataSet())
        return;
    const TField* type = field->DataSet()->FindField(QStringLiteral("EMPLOYEE_TYPE"));
    if (!type || type->AsString() != kDeparted)
        return;
    // Departed staff: on the window's or the selection's own colour only the
    // text turns grey; a cell of a colour of its own becomes light grey.
    const QPalette& p = DBGrid->palette();
    // For example, a selected cell of a departed employee keeps the highlight and gets grey text
    // (0x99). An unselected cell with a colour of its own gets the F7F7F7 ground and the palette's
    // window text colour.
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
    if (ListWindowKit::IsGridMouse(watched, event, *DBGrid, QEvent::MouseButtonPress, Qt::RightButton))
        GuardedCall([this] { DBGridMouseDown(); });
    // The base result is returned, so the grid still receives the right press.
    return TQZAppPopForm::eventFilter(watched, event);
}

void TDeleteArchivesForm::DBGridMouseDown() {
    DBGrid->RestoreUserLayout();
}

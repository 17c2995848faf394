/*
 * Provides the modal editor of a configurable record: a banner for the record's employee, the
 * record area and a button bar. The constructor builds these, places the record panel on the
 * form's data source and wires the handlers. FormShow loads the field layout, then applies the
 * flags the opener set. The record actions run the base editor's steps and then refresh the banner
 * and the status label. The employee button opens the employee viewer while browsing and the
 * employee picker while editing. The audit button writes a new status through SetVerifyStatus.
 */
#include "records/common/EditConfigRecordFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboEditUnit.h"
#include "component/QZEditUnit.h"
#include "component/SelectEmployeeFormUnit.h"
#include "records/common/ConfigRecordModule.h"
#include "records/common/ConfigRecordPanel.h"
#include "records/employee/ShowEmployeeFormUnit.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kRecordEditorWidth = TConfigRecordPanel::kWidth;
constexpr int kRecordBannerHeight = 32;
constexpr int kRecordButtonBarHeight = 72;
constexpr int kRecordBannerWidth = 777;
constexpr int kCheckLeftAlone = 359; // the audit button without the employee button
// The status text colour for the unverified status.
const QColor kUnverifiedStatusColor(255, 0, 0);

// Returns an empty string both when the set is null and when it lacks the field, so callers treat
// missing data as blank.
QString recordText(const TDataSet* set, const char* field) {
    const TField* f = set ? set->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString() : QString();
}

} // namespace

TEditConfigRecordForm::TEditConfigRecordForm(const TConfigRecordModule& module, QWidget* parent)
    : TRecordEditorForm(parent), m_module(module) {
    // Fixed height 32 + 165 + 72 = 269, the banner, the record panel and the button bar stacked.
    setFixedSize(kRecordEditorWidth,
                 kRecordBannerHeight + TConfigRecordPanel::kHeight + kRecordButtonBarHeight);

    // The banner strip with the record's employee.
    const THeaderStrip banner = addHeaderStrip(kRecordEditorWidth, kRecordBannerWidth, "Label24");
    Panel4 = banner.Strip;
    QZPanel1 = banner.Inner;
    Label24 = banner.Label;
    Label24->SetCaption(QStringLiteral("查找条件："));

    // The record area takes the place of the base's field panel.
    RecordPanel = new TConfigRecordPanel(module, DS, this);
    replaceFieldPanel(RecordPanel);

    freeButtonBar(kRecordButtonBarHeight);
    Button_Client = addBarButton("Button_Client", "员工选择", {313, 8, 90, 27});
    Button_Check = addBarButton("Button_Check", "审核", {403, 8, 90, 27});
    placeRecordButtons(23, 35, 76, 76);
    Button_add->setText(QStringLiteral("增加[F5]"));
    button_edit->setText(QStringLiteral("编辑[F6]"));
    button_delete->setText(QStringLiteral("删除[F7]"));
    button_save->setText(QStringLiteral("保存[F8]"));
    button_cancel->setText(QStringLiteral("取消[F9]"));
    button1_first->setText(QStringLiteral("首条"));
    button1_prior->setText(QStringLiteral("前条"));
    button1_next->setText(QStringLiteral("下条"));
    button1_last->setText(QStringLiteral("末条"));
    button_close->setText(QStringLiteral("关闭[F12]"));
    hidePrintAndCheck();
    // The data source enables the audit button by state and the verify right.
    DS->Button_Check = Button_Check;

    FormKit::BindClick(this, Button_Client, [this] { Button_ClientClick(); });
    FormKit::BindClick(this, Button_Check, [this] { Button_CheckClick(); });
    DS->OnStateChange = [this](TDataSource*) { DSStateChange(); };

    // The date edits open the calendar and the pick-list edits their dialog.
    wireDateEdits(RecordPanel->DateEditColumns());
    // The lambda returns TextComboEdit(n), which is null for any n outside 1..TextColumns.
    wirePickListEdits(m_module.TextColumns, [this](int n) { return RecordPanel->TextComboEdit(n); });
}

TEditConfigRecordForm::~TEditConfigRecordForm() = default;

// ---------------------------------------------------------------- create and show

void TEditConfigRecordForm::FormCreate() {
    TRecordEditorForm::FormCreate();
    setWindowTitle(m_module.TitleText() + QStringLiteral("资料录入编辑窗口"));
}

void TEditConfigRecordForm::FormShow() {
    // Order matters here. The layout is loaded before any add or edit, and an add runs before an
    // edit when both flags are set. The banner is then drawn from EmployeeQuery when one is set.
    // DSStateChange is called directly so the button caption is correct even if no state change
    // fired.
    TRecordEditorForm::FormShow();
    // Centred over the window it was opened from, at Top 50.
    PlaceOverOpener();
    LoadFieldLayout();
    if (HideEmployeeChoice) {
        Button_Client->setVisible(false);
        // Without the employee button, the audit button moves from left 403 to 359.
        Button_Check->move(kCheckLeftAlone, Button_Check->y());
    }
    if (AddOnShow)
        Button_addClick();
    if (EditOnShow)
        button_editClick();
    ShowEmployeeBanner(true);
    ShowRecordStatus();
    DSStateChange();
    if (editing())
        RecordPanel->QZDBEdit41->setFocus();
}

void TEditConfigRecordForm::LoadFieldLayout() {
    loadFieldLayout(RecordEditorLayout(*RecordPanel));
}

void TEditConfigRecordForm::ShowEmployeeBanner(bool fromEmployeeQuery) {
    // When fromEmployeeQuery is true but no EmployeeQuery is set, the banner falls back to the
    // record being edited.
    const TDataSet* source = fromEmployeeQuery && EmployeeQuery ? EmployeeQuery : EditDataSet;
    QString caption;
    const QString id = recordText(source, "EMPLOYEE_ID");
    const QString name = recordText(source, "EMPLOYEE_NAME");
    // An id "E01" with a name "Ann" gives "<id caption>:E01  <name caption>:Ann". With no id, the
    // caption begins with the two spaces.
    if (!id.isEmpty())
        caption = Shared().EmployeeIdCaption + QLatin1Char(':') + id;
    if (!name.isEmpty())
        caption += QStringLiteral("  ") + Shared().EmployeeNameCaption + QLatin1Char(':') + name;
    Label24->SetCaption(caption);
    Label24->setFixedWidth(kRecordBannerWidth);
    Label24->SetAlignment(taCenter);
}

void TEditConfigRecordForm::ShowRecordStatus() {
    const QString status = recordText(EditDataSet, "STATUS");
    RecordPanel->Panel3->setText(status);
    QPalette p = RecordPanel->Panel3->palette();
    // Red appears only for the exact text 未审核. Any other status, including empty, takes the form's
    // own text colour.
    p.setColor(QPalette::WindowText, status == QStringLiteral("未审核")
                                         ? kUnverifiedStatusColor
                                         : palette().color(QPalette::WindowText));
    RecordPanel->Panel3->setPalette(p);
}

// ---------------------------------------------------------------- records

void TEditConfigRecordForm::Button_addClick() {
    // The new record starts with the employee of the list's record (or the per-employee list's employee).
    const TDataSet* from = EmployeeQuery ? EmployeeQuery : EditDataSet;
    // The values are read before the base add runs, so they come from the row that is current
    // before the new record. They are blank when the source is null, closed or empty.
    const char* const carried[] = {"EMPLOYEE_RECORD_ID", "EMPLOYEE_ID", "EMPLOYEE_NAME", "COMPANY_ID",
                                   "COMPANY_DEPT_NAME"};
    QStringList values;
    for (const char* f : carried)
        values << (from && from->Active() && !from->IsEmpty() ? recordText(from, f) : QString());
    TRecordEditorForm::Button_addClick();
    // If the base add did not enter editing, nothing is copied. Carried fields that the edit set
    // lacks are skipped.
    if (!editing())
        return;
    for (int i = 0; i < int(std::size(carried)); ++i)
        if (TField* f = EditDataSet->FindField(QLatin1String(carried[i])))
            f->SetAsString(values[i]);
    ShowEmployeeBanner();
    focusNumberEditForChecks();
}

TQZDBEdit* TEditConfigRecordForm::numberEdit() const {
    return RecordPanel->QZDBEdit41;
}

void TEditConfigRecordForm::button_saveClick() {
    // The record number must have text, and the slot 1 caption names it. A missing employee shows
    // a message, and EAbort then stops the save before the base save runs.
    requireText(RecordPanel->QZDBEdit41, RecordPanel->Label(1)->text());
    if (EditDataSet && recordText(EditDataSet, "EMPLOYEE_ID").isEmpty()) {
        ShowInfoBox(QStringLiteral("必须选择一个员工"));
        throw EAbort();
    }
    TRecordEditorForm::button_saveClick();
}

void TEditConfigRecordForm::button_cancelClick() {
    TRecordEditorForm::button_cancelClick();
    ShowRecordStatus();
}

void TEditConfigRecordForm::button_deleteClick() {
    // The opener's delete, when given, replaces the base delete. The status and the banner are
    // refreshed either way.
    if (DeleteRecord)
        DeleteRecord();
    else
        TRecordEditorForm::button_deleteClick();
    ShowRecordStatus();
    ShowEmployeeBanner();
}

void TEditConfigRecordForm::showCurrentRecord() {
    ShowEmployeeBanner();
    ShowRecordStatus();
}

void TEditConfigRecordForm::DSStateChange() {
    ShowRecordStatus();
    const bool edit = editing();
    // The button caption follows the state: employee choice while editing, employee data while
    // browsing.
    Button_Client->setText(edit ? QStringLiteral("员工选择") : QStringLiteral("员工资料"));
}

// ---------------------------------------------------------------- employee and audit

void RunEmployeeViewer(const QString& employeeRecordId, TDataSet* layout, TDataSet* departments) {
    // A closed layout query is opened first, while a null one is passed on as it is.
    if (layout && !layout->Active())
        layout->Open();
    TFormPtr<TShowEmployeeForm> viewer = TQZBaseForm::Create<TShowEmployeeForm>(nullptr);
    viewer->EmployeeRecordId = employeeRecordId;
    viewer->FieldLayoutQuery = layout;
    viewer->DeptLookupQuery = departments;
    ForceFocus(viewer.get());
    Ui().RunModal(*viewer);
}

void TEditConfigRecordForm::Button_ClientClick() {
    // Browsing: the record's employee in the viewer.
    if (!editing()) {
        // With no record to show, a message appears and EAbort ends the click.
        if (!EditDataSet || !EditDataSet->Active() || EditDataSet->IsEmpty()) {
            ShowInfoBox(QStringLiteral("没有") + m_module.TitleText() + QStringLiteral("记录"));
            throw EAbort();
        }
        // The button is disabled for the run. The local struct's destructor re-enables it on every
        // exit from the block, whether by return or by exception.
        Button_Client->setEnabled(false);
        struct Enable {
            QPushButton* b;
            ~Enable() { b->setEnabled(true); }
        } enable{Button_Client};
        RunEmployeeViewer(recordText(EditDataSet, "EMPLOYEE_RECORD_ID"), EmployeeLayoutQuery,
                          DeptLookupQuery);
        return;
    }
    if (!EmployeePicker)
        return;
    Button_Client->setEnabled(false);
    struct Enable {
        QPushButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{Button_Client};
    // DeptOnly is set on the opener's picker before every run.
    EmployeePicker->DeptOnly = true;
    ForceFocus(EmployeePicker);
    if (Ui().RunModal(*EmployeePicker) != QDialog::Accepted)
        return;
    TDataSet* picked = EmployeePicker->Query_Select;
    // After an accepted dialog with no selected row, the employee fields are cleared. The
    // department name field is filled from the picked COMPANY_NAME.
    const bool any = picked && picked->Active() && !picked->IsEmpty();
    for (const char* f : {"EMPLOYEE_RECORD_ID", "EMPLOYEE_ID", "EMPLOYEE_NAME", "COMPANY_ID"})
        EditDataSet->FieldByName(QLatin1String(f))->SetAsString(any ? recordText(picked, f) : QString());
    EditDataSet->FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))
        ->SetAsString(any ? recordText(picked, "COMPANY_NAME") : QString());
    ShowEmployeeBanner();
}

void TEditConfigRecordForm::Button_CheckClick() {
    // Nothing happens without a current record. Nothing happens while it is being added or edited
    // either.
    if (!EditDataSet || !EditDataSet->Active() || EditDataSet->IsEmpty())
        return;
    // The audit is for a stored record: while one is being added or edited it waits.
    if (editing())
        return;
    QString chosen;
    // The status is written only when a choice was made and it differs from the stored STATUS. The
    // label is refreshed in every case past the checks.
    if (Ui().ChooseStatus(this, QString(), {QStringLiteral("未审核"), QStringLiteral("已审核")}, chosen) &&
        chosen != recordText(EditDataSet, "STATUS"))
        EditDataSet->SetVerifyStatus(chosen);
    ShowRecordStatus();
}

// ---------------------------------------------------------------- dates and pick lists

bool TEditConfigRecordForm::PickTextFieldValue(int n) {
    // Positions outside 1..TextColumns return false without opening a dialog. The caption is blank
    // when the module has no caption list, and otherwise the list is indexed with n itself.
    if (n < 1 || n > m_module.TextColumns)
        return false;
    return pickListValue(m_module.TextColumn(n),
                         m_module.TextCaptions ? (Shared().*m_module.TextCaptions)[n] : QString(),
                         m_module.PickListTable(n));
}

#include "records/common/EditConfigRecordFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboEditUnit.h"
#include "component/QZEditUnit.h"
#include "component/SelectEditFormUnit.h"
#include "component/SelectEmployeeFormUnit.h"
#include "records/common/ConfigRecordModule.h"
#include "records/common/ConfigRecordPanel.h"
#include "records/employee/ShowEmployeeFormUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 807;
constexpr int kBannerHeight = 32;
constexpr int kButtonBarHeight = 72;
constexpr int kBannerWidth = 777;
constexpr int kRestoreTop = 160;
constexpr int kShownTop = 50;
constexpr int kCheckLeftAlone = 359; // the audit button without the employee button
const QColor kUnverifiedColor(255, 0, 0);

QString text(const TDataSet* set, const char* field) {
    const TField* f = set ? set->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString() : QString();
}

} // namespace

TEditConfigRecordForm::TEditConfigRecordForm(const TConfigRecordModule& module, QWidget* parent)
    : TQZBasePopEditShowForm(parent), m_module(module) {
    setFixedSize(kWidth, kBannerHeight + TConfigRecordPanel::kHeight + kButtonBarHeight);
    auto* top = qobject_cast<QVBoxLayout*>(layout());

    // The banner strip with the record's employee.
    auto* banner = new QFrame(this);
    banner->setObjectName(QStringLiteral("Panel4"));
    banner->setFixedHeight(kBannerHeight);
    Panel4 = banner;
    auto* inner = new QFrame(Panel4);
    inner->setObjectName(QStringLiteral("QZPanel1"));
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setGeometry(0, 0, kWidth, kBannerHeight);
    QZPanel1 = inner;
    Label24 = new TQZ3DLabel(QZPanel1);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->SetCaption(QStringLiteral("查找条件："));
    Label24->setGeometry((kWidth - kBannerWidth) / 2, 5, kBannerWidth, 22);
    top->insertWidget(0, Panel4);

    // The record area takes the place of the base's field panel.
    RecordPanel = new TConfigRecordPanel(module, DS, this);
    QWidget* designed = Panel1;
    delete top->replaceWidget(designed, RecordPanel);
    delete designed;
    Panel1 = RecordPanel;

    Panel2->setFixedHeight(kButtonBarHeight);
    delete Panel2->layout();
    auto ownButton = [this](const char* name, const char* caption, int left) {
        auto* b = new QPushButton(QString::fromUtf8(caption), Panel2);
        b->setObjectName(QLatin1String(name));
        b->setCursor(Qt::PointingHandCursor);
        b->setGeometry(left, 8, 90, 27);
        return b;
    };
    Button_Client = ownButton("Button_Client", "员工选择", 313);
    Button_Check = ownButton("Button_Check", "审核", 403);
    const std::pair<QPushButton*, int> row[] = {
        {Button_add, 23},     {button_edit, 99},    {button_delete, 175}, {button_save, 251},
        {button_cancel, 327}, {button1_first, 403}, {button1_prior, 479}, {button1_next, 555},
        {button1_last, 631},  {button_close, 707}};
    for (const auto& [b, left] : row) {
        b->setFixedSize(76, 27);
        b->move(left, 35);
    }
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
    button_Ok->setText(QStringLiteral("审核[F3]"));
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    // The data source enables the audit button by state and the verify right.
    DS->Button_Check = Button_Check;

    FormKit::BindClick(this, Button_Client, [this] { Button_ClientClick(); });
    FormKit::BindClick(this, Button_Check, [this] { Button_CheckClick(); });
    DS->OnStateChange = [this](TDataSource*) { DSStateChange(); };
    wireFieldInput();
}

TEditConfigRecordForm::~TEditConfigRecordForm() = default;

void TEditConfigRecordForm::wireFieldInput() {
    std::vector<std::pair<TQZDBComboEdit*, QString>> dates;
    for (int n = 1; n <= m_module.DateColumns; ++n)
        dates.emplace_back(RecordPanel->DateEdit(n), m_module.DateColumn(n));
    for (int i = 1; i <= int(m_module.DateTimePairs.size()); ++i)
        dates.emplace_back(RecordPanel->PairDateEdit(i), m_module.DateTimePairs[size_t(i - 1)].DateColumn);
    for (const auto& [edit, column] : dates) {
        edit->OnButtonClick = [this, edit = edit, column = column] { DateButtonClick(edit, column); };
        edit->OnSelect = [this, edit = edit, column = column](bool& value) {
            DateSelect(edit, column, value);
        };
    }
    for (int n = 1; n <= m_module.TextColumns; ++n) {
        TQZDBComboEdit* edit = RecordPanel->TextComboEdit(n);
        edit->OnButtonClick = [this, n] { PickTextFieldValue(n); };
        edit->OnSelect = [this, n](bool& value) { value = PickTextFieldValue(n); };
    }
}

// ---------------------------------------------------------------- create and show

void TEditConfigRecordForm::FormCreate() {
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = kRestoreTop;
    setWindowTitle(m_module.TitleText() + QStringLiteral("资料录入编辑窗口"));
}

void TEditConfigRecordForm::FormShow() {
    TQZBasePopEditShowForm::FormShow();
    // Centred over the window it was opened from, at Top 50.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over ? over->frameGeometry() : screen()->availableGeometry();
    move(area.center().x() - frameGeometry().width() / 2, kShownTop);
    LoadFieldLayout();
    if (HideEmployeeChoice) {
        Button_Client->setVisible(false);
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
    Layout = RecordEditorLayout(*RecordPanel);
    if (FieldLayoutQuery)
        Layout.LoadFieldLayout(*FieldLayoutQuery);
}

bool TEditConfigRecordForm::editing() const {
    return FormKit::IsEditing(EditDataSet);
}

void TEditConfigRecordForm::ShowEmployeeBanner(bool fromEmployeeQuery) {
    const TDataSet* source = fromEmployeeQuery && EmployeeQuery ? EmployeeQuery : EditDataSet;
    QString caption;
    const QString id = text(source, "EMPLOYEE_ID");
    const QString name = text(source, "EMPLOYEE_NAME");
    if (!id.isEmpty())
        caption = Shared().EmployeeIdCaption + QLatin1Char(':') + id;
    if (!name.isEmpty())
        caption += QStringLiteral("  ") + Shared().EmployeeNameCaption + QLatin1Char(':') + name;
    Label24->SetCaption(caption);
    Label24->setFixedWidth(kBannerWidth);
    Label24->SetAlignment(taCenter);
}

void TEditConfigRecordForm::ShowRecordStatus() {
    const QString status = text(EditDataSet, "STATUS");
    RecordPanel->Panel3->setText(status);
    QPalette p = RecordPanel->Panel3->palette();
    p.setColor(QPalette::WindowText,
               status == QStringLiteral("未审核") ? kUnverifiedColor : palette().color(QPalette::WindowText));
    RecordPanel->Panel3->setPalette(p);
}

// ---------------------------------------------------------------- records

void TEditConfigRecordForm::Button_addClick() {
    // The new record starts with the employee of the list's record (or the per-employee list's employee).
    const TDataSet* from = EmployeeQuery ? EmployeeQuery : EditDataSet;
    const char* const carried[] = {"EMPLOYEE_RECORD_ID", "EMPLOYEE_ID", "EMPLOYEE_NAME", "COMPANY_ID",
                                   "COMPANY_DEPT_NAME"};
    QStringList values;
    for (const char* f : carried)
        values << (from && from->Active() && !from->IsEmpty() ? text(from, f) : QString());
    TQZBasePopEditShowForm::Button_addClick();
    if (!editing())
        return;
    for (int i = 0; i < int(std::size(carried)); ++i)
        if (TField* f = EditDataSet->FindField(QLatin1String(carried[i])))
            f->SetAsString(values[i]);
    ShowEmployeeBanner();
    // A taken record number found on save focuses this window's edit; the
    // rule holds it guarded, so a freed editor leaves no target behind.
    if (CheckRules && !CheckRules->empty())
        CheckRules->front().Control = RecordPanel->QZDBEdit41;
    RecordPanel->QZDBEdit41->setFocus();
}

void TEditConfigRecordForm::button_editClick() {
    TQZBasePopEditShowForm::button_editClick();
    RecordPanel->QZDBEdit41->setFocus();
}

void TEditConfigRecordForm::button_saveClick() {
    if (RecordPanel->QZDBEdit41->text().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("必须输入") + RecordPanel->Label(1)->text());
        RecordPanel->QZDBEdit41->setFocus();
        throw EAbort();
    }
    if (EditDataSet && text(EditDataSet, "EMPLOYEE_ID").isEmpty()) {
        ShowInfoBox(QStringLiteral("必须选择一个员工"));
        throw EAbort();
    }
    TQZBasePopEditShowForm::button_saveClick();
}

void TEditConfigRecordForm::button_cancelClick() {
    TQZBasePopEditShowForm::button_cancelClick();
    ShowRecordStatus();
}

void TEditConfigRecordForm::button_deleteClick() {
    if (DeleteRecord)
        DeleteRecord();
    else
        TQZBasePopEditShowForm::button_deleteClick();
    ShowRecordStatus();
    ShowEmployeeBanner();
}

void TEditConfigRecordForm::button1_firstClick() {
    TQZBasePopEditShowForm::button1_firstClick();
    ShowEmployeeBanner();
    ShowRecordStatus();
}

void TEditConfigRecordForm::button1_priorClick() {
    TQZBasePopEditShowForm::button1_priorClick();
    ShowEmployeeBanner();
    ShowRecordStatus();
}

void TEditConfigRecordForm::button1_nextClick() {
    TQZBasePopEditShowForm::button1_nextClick();
    ShowEmployeeBanner();
    ShowRecordStatus();
}

void TEditConfigRecordForm::button1_lastClick() {
    TQZBasePopEditShowForm::button1_lastClick();
    ShowEmployeeBanner();
    ShowRecordStatus();
}

void TEditConfigRecordForm::DSStateChange() {
    ShowRecordStatus();
    const bool edit = editing();
    Button_Client->setText(edit ? QStringLiteral("员工选择") : QStringLiteral("员工资料"));
}

void TEditConfigRecordForm::FormKeyDown(QKeyEvent* event) {
    // Only a shown, enabled button answers its key: the hidden OK and print
    // buttons neither close the editor nor speak.
    clickFunctionKey(event, nullptr, /*shownOnly=*/true);
}

// ---------------------------------------------------------------- employee and audit

void RunEmployeeViewer(const QString& employeeRecordId, TDataSet* layout, TDataSet* departments) {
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
        if (!EditDataSet || !EditDataSet->Active() || EditDataSet->IsEmpty()) {
            ShowInfoBox(QStringLiteral("没有") + m_module.TitleText() + QStringLiteral("记录"));
            throw EAbort();
        }
        Button_Client->setEnabled(false);
        struct Enable {
            QPushButton* b;
            ~Enable() { b->setEnabled(true); }
        } enable{Button_Client};
        RunEmployeeViewer(text(EditDataSet, "EMPLOYEE_RECORD_ID"), EmployeeLayoutQuery, DeptLookupQuery);
        return;
    }
    if (!EmployeePicker)
        return;
    Button_Client->setEnabled(false);
    struct Enable {
        QPushButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{Button_Client};
    EmployeePicker->DeptOnly = true;
    ForceFocus(EmployeePicker);
    if (Ui().RunModal(*EmployeePicker) != QDialog::Accepted)
        return;
    TDataSet* picked = EmployeePicker->Query_Select;
    const bool any = picked && picked->Active() && !picked->IsEmpty();
    for (const char* f : {"EMPLOYEE_RECORD_ID", "EMPLOYEE_ID", "EMPLOYEE_NAME", "COMPANY_ID"})
        EditDataSet->FieldByName(QLatin1String(f))->SetAsString(any ? text(picked, f) : QString());
    EditDataSet->FieldByName(QStringLiteral("COMPANY_DEPT_NAME"))
        ->SetAsString(any ? text(picked, "COMPANY_NAME") : QString());
    ShowEmployeeBanner();
}

void TEditConfigRecordForm::Button_CheckClick() {
    if (!EditDataSet || !EditDataSet->Active() || EditDataSet->IsEmpty())
        return;
    // The audit is for a stored record: while one is being added or edited it waits.
    if (editing())
        return;
    QString chosen;
    if (Ui().ChooseStatus(this, QString(), {QStringLiteral("未审核"), QStringLiteral("已审核")}, chosen) &&
        chosen != text(EditDataSet, "STATUS"))
        EditDataSet->SetVerifyStatus(chosen);
    ShowRecordStatus();
}

// ---------------------------------------------------------------- dates and pick lists

void TEditConfigRecordForm::DateButtonClick(TQZDBComboEdit* edit, const QString& column) {
    if (!editing())
        return;
    const QString chosen = PickDate(edit->text(), Shared().TodayText);
    if (!chosen.isEmpty())
        EditDataSet->FieldByName(column)->SetAsString(chosen);
}

void TEditConfigRecordForm::DateSelect(TQZDBComboEdit* edit, const QString& column, bool& keepFocus) {
    if (!editing() || !edit->text().trimmed().isEmpty())
        return;
    const QString chosen = PickDate(edit->text(), Shared().TodayText);
    if (chosen.isEmpty()) {
        keepFocus = true;
        return;
    }
    keepFocus = false;
    EditDataSet->FieldByName(column)->SetAsString(chosen);
}

bool TEditConfigRecordForm::PickTextFieldValue(int n) {
    if (!editing() || n < 1 || n > m_module.TextColumns)
        return false;
    const QString column = m_module.TextColumn(n);
    const QString caption = m_module.TextCaptions ? (Shared().*m_module.TextCaptions)[n] : QString();
    TSelectEditForm dialog;
    dialog.SetCodeTable(column, caption, m_module.PickListTable(n));
    dialog.Query->Open();
    ForceFocus(&dialog);
    if (Ui().RunModal(dialog) != QDialog::Accepted)
        return true;
    EditDataSet->FieldByName(column)->SetAsString(dialog.Query->FieldByName(column)->AsString());
    return false;
}

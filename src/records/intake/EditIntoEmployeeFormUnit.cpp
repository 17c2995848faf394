#include "records/intake/EditIntoEmployeeFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/SelectEditFormUnit.h"
#include "records/employee/EmployeeRecordPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kRootId = QStringLiteral("G001");
QString numbered(const char* stem, int n) {
    return QLatin1String(stem) + QString::number(n);
}
} // namespace

TEditIntoEmployeeForm::TEditIntoEmployeeForm(QWidget* parent) : TQZBasePopEditShowForm(parent) {
    setObjectName(QStringLiteral("EditIntoEmployeeForm"));
    setWindowTitle(QStringLiteral("临时员工资料录入编辑窗口"));
    resize(839, 338);

    // The header strip above the record panel.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("HeaderPanel"));
    header->setFixedHeight(32);
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, QColor(0x46, 0xC2, 0xFF));
    header->setPalette(pal);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    Label2400 = new TQZ3DLabel(header);
    Label2400->setObjectName(QStringLiteral("Label2400"));
    Label2400->SetAlignment(taCenter);
    headerRow->addWidget(Label2400);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->insertWidget(0, header);

    RecordPanel = new TEmployeeRecordPanel(DS, Panel1);
    RecordPanel->setObjectName(QStringLiteral("RecordPanel"));
    RecordPanel->setFixedSize(839, 234);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(RecordPanel);
    Panel1->setFixedHeight(234);
    QZDBEdit41 = RecordPanel->QZDBEdit41;
    QZDBEdit5 = RecordPanel->QZDBEdit5;

    // The order number and the department choice in the button strip.
    auto* orderLabel = new QLabel(QStringLiteral("排列序号"), Panel2);
    orderLabel->move(10, 6);
    QZDBEdit1 = new TQZDBEdit(Panel2);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit1->setGeometry(62, 2, 135, 20);
    QZDBEdit1->setReadOnly(true);
    QZDBEdit1->SetDataField(QStringLiteral("EMPLOYEE_ORDER_ID"));
    QZDBEdit1->SetDataSource(DS);
    Button_Type = new QPushButton(QStringLiteral("部门选择"), Panel2);
    Button_Type->setObjectName(QStringLiteral("Button_Type"));
    Button_Type->setGeometry(366, 9, 107, 27);
    Button_Type->setCursor(Qt::PointingHandCursor);
    Button_Type->setEnabled(false);
    FormKit::BindClick(this, Button_Type, [this] { Button_TypeClick(); });

    Button_Print->setVisible(false);
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_Ok->setVisible(false);

    // The date pickers and the pick lists of the configurable columns.
    auto dateControl = [this](TQZDBComboEdit* control, const QString& column) {
        control->OnButtonClick = [this, control, column] {
            GuardedCall([&] { PickDateInto(control, column); });
        };
        control->OnSelect = [this, control, column](bool& value) {
            if (!editing() || !control->text().trimmed().isEmpty())
                return;
            value = PickDateInto(control, column);
        };
    };
    for (int n = 1; n <= TEmployeeRecordPanel::kDateColumns; ++n)
        dateControl(RecordPanel->DateEdit(n), numbered("EMPLOYEE_DATE_FIELD", n));
    dateControl(RecordPanel->QZDBComboEdit_EMPLOYEE_BIRTHDAY, QStringLiteral("EMPLOYEE_BIRTHDAY"));
    for (int n = 1; n <= TEmployeeRecordPanel::kTextColumns; ++n) {
        TQZDBComboEdit* control = RecordPanel->TextComboEdit(n);
        control->OnButtonClick = [this, n] { GuardedCall([&] { PickTextFieldValue(n); }); };
        control->OnSelect = [this, n](bool& value) { value = PickTextFieldValue(n); };
    }
    DS->OnStateChange = [this](TDataSource*) { DSStateChange(); };

    Layout = EmployeeEditorLayout(*RecordPanel, Button_Type);
}

TEditIntoEmployeeForm::~TEditIntoEmployeeForm() = default;

bool TEditIntoEmployeeForm::editing() const {
    return EditDataSet && (EditDataSet->State() == dsEdit || EditDataSet->State() == dsInsert);
}

void TEditIntoEmployeeForm::FormCreate() {
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
}

void TEditIntoEmployeeForm::FormShow() {
    TQZBasePopEditShowForm::FormShow();
    move(x(), 50);
    if (FieldLayoutQuery && !Layout.Loaded())
        Layout.LoadFieldLayout(*FieldLayoutQuery);
    ShowHeader();
    if (Label2400->Caption().isEmpty())
        Label2400->SetCaption(DeptName);
    DSStateChange();
    if (AutoEdit)
        button_editClick();
    if (editing())
        QZDBEdit41->setFocus();
}

void TEditIntoEmployeeForm::ShowHeader() {
    QString text;
    if (EditDataSet && EditDataSet->Active() && !EditDataSet->IsEmpty()) {
        const QString company = EditDataSet->FieldByName(QStringLiteral("COMPANY_ID"))->AsString();
        if (!company.isEmpty())
            text = GetDeptPath(company);
    }
    Label2400->SetCaption(text);
    Label2400->setFixedWidth(std::min(940, std::max(100, width() - 10)));
}

void TEditIntoEmployeeForm::Button_addClick() {
    TQZBasePopEditShowForm::Button_addClick();
    if (!editing())
        return;
    Label2400->SetCaption(DeptName);
    EditDataSet->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(DeptId);
    if (TField* name = EditDataSet->FindField(QStringLiteral("COMPANY_DEPT_NAME")))
        name->SetAsString(DeptName);
    if (CheckRules && !CheckRules->empty())
        (*CheckRules)[0].Control = QZDBEdit41;
    QZDBEdit41->setFocus();
}

void TEditIntoEmployeeForm::button_editClick() {
    TQZBasePopEditShowForm::button_editClick();
    QZDBEdit41->setFocus();
}

void TEditIntoEmployeeForm::button_saveClick() {
    if (QZDBEdit41->text().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("必须输入") + Shared().EmployeeIdCaption);
        QZDBEdit41->setFocus();
        return;
    }
    if (QZDBEdit5->text().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("必须输入") + Shared().EmployeeNameCaption);
        QZDBEdit5->setFocus();
        return;
    }
    if (EditDataSet)
        EditDataSet->QuietChange = false;
    TQZBasePopEditShowForm::button_saveClick();
    ShowHeader();
}

void TEditIntoEmployeeForm::button_cancelClick() {
    if (EditDataSet)
        EditDataSet->QuietChange = false;
    TQZBasePopEditShowForm::button_cancelClick();
    ShowHeader();
}

void TEditIntoEmployeeForm::button_deleteClick() {
    TQZBasePopEditShowForm::button_deleteClick();
    ShowHeader();
}

void TEditIntoEmployeeForm::button1_firstClick() {
    TQZBasePopEditShowForm::button1_firstClick();
    ShowHeader();
}

void TEditIntoEmployeeForm::button1_priorClick() {
    TQZBasePopEditShowForm::button1_priorClick();
    ShowHeader();
}

void TEditIntoEmployeeForm::button1_nextClick() {
    TQZBasePopEditShowForm::button1_nextClick();
    ShowHeader();
}

void TEditIntoEmployeeForm::button1_lastClick() {
    TQZBasePopEditShowForm::button1_lastClick();
    ShowHeader();
}

void TEditIntoEmployeeForm::Button_TypeClick() {
    if (!editing() || !DeptPicker)
        return;
    QString id, name;
    if (!DeptPicker(id, name))
        return;
    EditDataSet->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(id);
    if (TField* dept = EditDataSet->FindField(QStringLiteral("COMPANY_DEPT_NAME")))
        dept->SetAsString(name);
    DeptId = id;
    DeptName = name;
    Label2400->SetCaption(GetDeptPath(id));
}

void TEditIntoEmployeeForm::DSStateChange() {
    const bool on = editing();
    Button_Type->setEnabled(on);
    if (on)
        RecordPanel->QZDBComboBox_EMPLOYEE_SEX->raise();
    else
        RecordPanel->QZDBEdit_EMPLOYEE_SEX->raise();
}

bool TEditIntoEmployeeForm::PickDateInto(TQZDBComboEdit* control, const QString& column) {
    if (!editing())
        return false;
    const QString chosen = ::PickDate(control->text(), Shared().TodayText);
    if (chosen.isEmpty())
        return true;
    EditDataSet->FieldByName(column)->SetAsString(chosen);
    return false;
}

bool TEditIntoEmployeeForm::PickTextFieldValue(int n) {
    if (!editing())
        return false;
    const QString column = numbered("EMPLOYEE_TEXT_FIELD", n);
    TSelectEditForm dialog(this);
    dialog.SetCodeTable(column, Shared().EmployeeTextFieldCaption[n],
                        QStringLiteral("QZ_EMPLOYEE_TEXT_FIELD%1_TABLE ").arg(n));
    dialog.Query->Open();
    ForceFocus(&dialog);
    if (Ui().RunModal(dialog) != QDialog::Accepted)
        return true;
    EditDataSet->FieldByName(column)->SetAsString(dialog.Query->FieldByName(column)->AsString());
    return false;
}

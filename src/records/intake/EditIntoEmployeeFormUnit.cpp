/*
 * Editor window for records of its EditDataSet, built on TRecordEditorForm. The constructor adds a
 * coloured header strip showing the record's department path and embeds a TEmployeeRecordPanel
 * bound to DS. It adds a read-only order-number edit and a department button to the button bar,
 * wires date pickers and pick lists, and hooks DS state changes. FormShow loads the field layout
 * once, refreshes the header, optionally enters edit mode and focuses the number edit. Every add,
 * save, cancel, delete or record change calls ShowHeader again. The department button works only
 * while editing and writes COMPANY_ID and, when the field exists, the department name.
 */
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
#include "records/employee/EmployeeRecordPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Example: ("EMPLOYEE_TEXT_FIELD", 3) gives "EMPLOYEE_TEXT_FIELD3".
QString stagedColumn(const char* stem, int n) {
    return QLatin1String(stem) + QString::number(n);
}
} // namespace

TEditIntoEmployeeForm::TEditIntoEmployeeForm(QWidget* parent) : TRecordEditorForm(parent) {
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
    // The header goes in at index 0 of the form's vertical layout, so it sits above everything the
    // base form placed there.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->insertWidget(0, header);

    RecordPanel = new TEmployeeRecordPanel(DS, Panel1);
    RecordPanel->setObjectName(QStringLiteral("RecordPanel"));
    // The panel's height of 234 matches the fixed height given to Panel1 below.
    RecordPanel->setFixedSize(839, 234);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(RecordPanel);
    Panel1->setFixedHeight(234);
    // These aliases for the panel's number and name edits are used by the save checks, numberEdit
    // and the focus in FormShow.
    QZDBEdit41 = RecordPanel->QZDBEdit41;
    QZDBEdit5 = RecordPanel->QZDBEdit5;

    // The button strip, 72 high: the order number and the department choice
    // above the record buttons, which stand in one row from left 45 in steps
    // of 75.
    freeButtonBar(72);
    placeRecordButtons(45, 40, 73, 75);
    auto* orderLabel = new QLabel(QStringLiteral("排列序号"), Panel2);
    orderLabel->move(10, 6);
    QZDBEdit1 = new TQZDBEdit(Panel2);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit1->setGeometry(62, 2, 135, 20);
    QZDBEdit1->setReadOnly(true);
    QZDBEdit1->SetDataField(QStringLiteral("EMPLOYEE_ORDER_ID"));
    QZDBEdit1->SetDataSource(DS);
    Button_Type = addBarButton("Button_Type", "部门选择", {366, 9, 107, 27});
    // DSStateChange turns the button on and off with the edit state; it starts off.
    Button_Type->setEnabled(false);
    FormKit::BindClick(this, Button_Type, [this] { Button_TypeClick(); });

    hidePrintAndCheck();

    // The date pickers and the pick lists of the configurable columns.
    wireDateEdits(RecordPanel->DateEditColumns());
    wirePickListEdits(TEmployeeRecordPanel::kTextColumns,
                      [this](int n) { return RecordPanel->TextComboEdit(n); });
    DS->OnStateChange = [this](TDataSource*) { DSStateChange(); };

    // Layout is built from the panel's samples and the department button; FormShow loads it from
    // FieldLayoutQuery.
    Layout = EmployeeEditorLayout(*RecordPanel, Button_Type);
}

TEditIntoEmployeeForm::~TEditIntoEmployeeForm() = default;

void TEditIntoEmployeeForm::FormShow() {
    TRecordEditorForm::FormShow();
    PlaceOverOpener();
    // Loaded() limits this to the first show, so a second show does not apply the layout again.
    if (FieldLayoutQuery && !Layout.Loaded())
        Layout.LoadFieldLayout(*FieldLayoutQuery);
    ShowHeader();
    // ShowHeader leaves the caption empty when there is no record or no COMPANY_ID; the current
    // DeptName is shown instead.
    if (Label2400->Caption().isEmpty())
        Label2400->SetCaption(DeptName);
    // Called once here so the button and the sex samples match the state the data set is in when
    // the window opens.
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
    // The label is the form's width less 10, kept between 100 and 940. Example: a width of 839
    // gives 829, and a width of 60 gives 100.
    Label2400->setFixedWidth(std::min(940, std::max(100, width() - 10)));
}

void TEditIntoEmployeeForm::Button_addClick() {
    TRecordEditorForm::Button_addClick();
    // The base add may not enter edit mode; the company fields are then left untouched.
    if (!editing())
        return;
    Label2400->SetCaption(DeptName);
    EditDataSet->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(DeptId);
    // COMPANY_DEPT_NAME is optional, so FindField is used and a missing field is skipped.
    if (TField* name = EditDataSet->FindField(QStringLiteral("COMPANY_DEPT_NAME")))
        name->SetAsString(DeptName);
    focusNumberEditForChecks();
}

TQZDBEdit* TEditIntoEmployeeForm::numberEdit() const {
    return QZDBEdit41;
}

void TEditIntoEmployeeForm::button_saveClick() {
    // Both checks run before the base save, so a record with no number or name never reaches it.
    requireText(QZDBEdit41, Shared().EmployeeIdCaption);
    requireText(QZDBEdit5, Shared().EmployeeNameCaption);
    if (EditDataSet)
        EditDataSet->QuietChange = false;
    TRecordEditorForm::button_saveClick();
    ShowHeader();
}

void TEditIntoEmployeeForm::button_cancelClick() {
    if (EditDataSet)
        EditDataSet->QuietChange = false;
    TRecordEditorForm::button_cancelClick();
    ShowHeader();
}

void TEditIntoEmployeeForm::button_deleteClick() {
    TRecordEditorForm::button_deleteClick();
    ShowHeader();
}

void TEditIntoEmployeeForm::showCurrentRecord() {
    ShowHeader();
}

void TEditIntoEmployeeForm::Button_TypeClick() {
    if (!editing() || !DeptPicker)
        return;
    QString id, name;
    // A false result leaves the record and DeptId unchanged.
    if (!DeptPicker(id, name))
        return;
    EditDataSet->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(id);
    if (TField* dept = EditDataSet->FindField(QStringLiteral("COMPANY_DEPT_NAME")))
        dept->SetAsString(name);
    // The choice also becomes DeptId and DeptName, which later adds assign to new records.
    DeptId = id;
    DeptName = name;
    Label2400->SetCaption(GetDeptPath(id));
}

void TEditIntoEmployeeForm::DSStateChange() {
    const bool on = editing();
    Button_Type->setEnabled(on);
    // The sex combo box and the sex edit overlap. Raising one shows the combo box while editing
    // and the edit otherwise.
    if (on)
        RecordPanel->QZDBComboBox_EMPLOYEE_SEX->raise();
    else
        RecordPanel->QZDBEdit_EMPLOYEE_SEX->raise();
}

bool TEditIntoEmployeeForm::PickTextFieldValue(int n) {
    const QString column = stagedColumn("EMPLOYEE_TEXT_FIELD", n);
    // Each text column's list table is named after it. Example: n = 4 reads
    // "QZ_EMPLOYEE_TEXT_FIELD4_TABLE", titled with EmployeeTextFieldCaption[4].
    return pickListValue(column, Shared().EmployeeTextFieldCaption[n],
                         QStringLiteral("QZ_") + column + QStringLiteral("_TABLE"), this);
}

#pragma once
// TEditIntoEmployeeForm ("临时员工资料录入编辑窗口"): the modal editor of one
// staged personnel row, on the staging list's own query. Its record panel is
// the employee record panel, laid out from the employee field layout by the
// employee editor's slot layout, so a staged row looks like the employee
// record it is to become. Beyond its base it shows the department path of
// the row, chooses the department (never the company itself), checks the
// number and the name before saving, and offers the date picker and the pick
// lists of the configurable columns while the row is being added or edited.

#include "Fun/QZFunTypes.h"
#include "records/employee/RecordEditorForm.h"
#include "records/employee/SlotLayout.h"

#include <functional>
#include <memory>

class QPushButton;
class TDataSet;
class TEmployeeRecordPanel;
class TQZ3DLabel;
class TQZDBEdit;

class TEditIntoEmployeeForm : public TRecordEditorForm {
    Q_OBJECT
public:
    explicit TEditIntoEmployeeForm(QWidget* parent = nullptr);
    ~TEditIntoEmployeeForm() override;

    TQZ3DLabel* Label2400; // the department path
    TEmployeeRecordPanel* RecordPanel;
    TQZDBEdit* QZDBEdit41;    // EMPLOYEE_ID
    TQZDBEdit* QZDBEdit5;     // EMPLOYEE_NAME
    TQZDBEdit* QZDBEdit1;     // EMPLOYEE_ORDER_ID, read-only
    QPushButton* Button_Type; // "部门选择"

    // Set by the opener before showing (with the frame's FieldLayoutQuery and CheckRules).
    QString DeptId;
    QString DeptName;
    bool AutoEdit = false;
    // Chooses a department (id, name); false when cancelled or refused.
    std::function<bool(QString&, QString&)> DeptPicker;

    void FormShow() override;
    void Button_addClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_deleteClick() override;
    void Button_TypeClick();
    void DSStateChange();
    // The pick list of text column n; true when it was cancelled (false when
    // not offered). The date pickers are the frame's.
    bool PickTextFieldValue(int n) override;
    // The header line: the department path of the row, or empty.
    void ShowHeader();

private:
    // The header line of the row moved to.
    void showCurrentRecord() override;
    TQZDBEdit* numberEdit() const override;
};

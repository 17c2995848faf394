#pragma once
// The modal editor of a configurable record (attendance, rewards): one record
// is entered, changed, audited or deleted on the open record query of the
// window that opens it, so every step lands in that window's list under its
// automatic values, edit values and checks. The record area is laid out from
// the module's field layout when the window is first shown.
//
// The opener creates it (TQZBaseForm::Create), sets the fields below, runs it
// through Ui().RunModal and frees it.

#include "records/employee/RecordEditorForm.h"
#include "records/employee/SlotLayout.h"

#include <QPointer>
#include <QString>

#include <functional>

class TConfigRecordPanel;
class TDataSet;
class TQZ3DLabel;
class TSelectEmployeeForm;
struct TConfigRecordModule;

// Shows the employee `employeeRecordId` read-only in the employee viewer,
// modally, laid out by the open (or here opened) employee layout `layout`,
// its department named through `departments`.
void RunEmployeeViewer(const QString& employeeRecordId, TDataSet* layout, TDataSet* departments);

class TEditConfigRecordForm : public TRecordEditorForm {
    Q_OBJECT
public:
    TEditConfigRecordForm(const TConfigRecordModule& module, QWidget* parent = nullptr);
    ~TEditConfigRecordForm() override;

    const TConfigRecordModule& Module() const { return m_module; }

    // ---- controls
    QWidget* Panel4;                 // the banner strip
    QWidget* QZPanel1;               //
    TQZ3DLabel* Label24;             // the employee banner
    TConfigRecordPanel* RecordPanel; // the record area (Panel1) with the status panel Panel3
    QPushButton* Button_Client;      // "员工选择" while editing
    QPushButton* Button_Check;       // "审核"

    // ---- handed over by the opener before the window is shown
    TDataSet* EmployeeLayoutQuery = nullptr;      // the employee field layout, for the employee viewer
    TDataSet* DeptLookupQuery = nullptr;          // the departments' names, for the employee viewer
    QPointer<TSelectEmployeeForm> EmployeePicker; // the opener's picker; shown, never freed here
    TDataSet* EmployeeQuery = nullptr; // the per-employee list's employee; null from the list window
    bool AddOnShow = false;
    bool EditOnShow = false;
    bool HideEmployeeChoice = false;
    // The opener's delete of the current record (its documents and their
    // files go with it); without one the base delete runs.
    std::function<void()> DeleteRecord;

    // ---- handlers
    void FormCreate() override;
    void FormShow() override;
    void Button_addClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_deleteClick() override;
    void DSStateChange();
    void Button_ClientClick();
    void Button_CheckClick();
    // The pick-and-edit dialog of text column n over the module's pick-list
    // table; true keeps the focus. The date edits are the frame's.
    bool PickTextFieldValue(int n) override;

    // ---- own operations
    void LoadFieldLayout();
    void ShowRecordStatus();
    // The banner from the employee query when `fromEmployeeQuery` and it is
    // set, else from the record being edited.
    void ShowEmployeeBanner(bool fromEmployeeQuery = false);

private:
    // The banner and the status of the record moved to.
    void showCurrentRecord() override;
    // The record-number edit of the record area.
    TQZDBEdit* numberEdit() const override;
    const TConfigRecordModule& m_module;
};

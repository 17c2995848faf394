#pragma once
// TShowEmployeeForm ("员工资料录入编辑窗口"): the modal window that shows one
// employee record read-only, laid out by the employee field layout as the
// record editor lays it out, with the record's photo right of the slot grid
// and its department path as the header. The attendance and rewards windows
// open it on the employee of their current row.
//
// The opener creates it (TQZBaseForm::Create), sets EmployeeRecordId,
// FieldLayoutQuery and DeptLookupQuery, runs it through Ui().RunModal and
// frees it. It reads its record with its own query QyMaster; the two queries
// it borrows stay the opener's: it never closes or frees them, and the layout
// query is left on its last row.
//
// Nothing in it changes the record: it hands over no rights, the record
// buttons are hidden, its data source never starts an edit, and only the
// close button "关闭[F12]" acts.

#include "records/employee/EmployeeRecordWindow.h"
#include "records/employee/SlotLayout.h"

#include <QString>

#include <memory>

class QLabel;
class QKeyEvent;
class TDataSet;
class TEmployeePhotoBox;
class TEmployeeRecordPanel;
class TQZ3DLabel;
class TQZDBEdit;

class TShowEmployeeForm : public TEmployeeRecordWindow {
    Q_OBJECT
public:
    explicit TShowEmployeeForm(QWidget* parent = nullptr);
    ~TShowEmployeeForm() override;

    // ---- controls
    // The record: "SELECT * FROM QZ_EMPLOYEE_TABLE" narrowed to the one id.
    TQZQuery* QyMaster;

    // ---- handed over by the opener before the window is shown
    // The EMPLOYEE_RECORD_ID of the employee to show. The frame's
    // FieldLayoutQuery is the opener's open query "SELECT  *  FROM
    // SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER".
    QString EmployeeRecordId;
    // The opener's "SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE",
    // which names the record's department (COMPANY_DEPT_NAME).
    TDataSet* DeptLookupQuery = nullptr;

    // ---- handlers
    void FormShow() override;

    // ---- own operations
    // Lays out the panel from FieldLayoutQuery once (the note at tab order 22,
    // 21 in the fallback of an empty layout).
    void LoadFieldLayout();
    // The box shows the photo of QyMaster's record, or hides.
    void ShowEmployeePhoto();

private:
    std::unique_ptr<TQZQuery> m_master;
};

#pragma once
// TEmployeeRecordWindow: the frame the employee record editor and the
// read-only viewer share. A header with the department path of the record,
// the slot panel laid out from the employee field layout with the photo box
// right of its grid, and below it the button bar with the order number.
// Both windows open centred over their opener at Top 50 and go back to Top
// 160 when restored; only a shown, enabled button answers its function key.

#include "records/employee/RecordEditorForm.h"

class QLabel;
class TEmployeePhotoBox;
class TEmployeeRecordPanel;
class TQZ3DLabel;
class TQZDBEdit;

class TEmployeeRecordWindow : public TRecordEditorForm {
    Q_OBJECT
public:
    explicit TEmployeeRecordWindow(QWidget* parent = nullptr);

    // ---- controls
    QWidget* Panel4;                   // the header
    QWidget* QZPanel1;                 //
    TQZ3DLabel* Label2400;             // the department path of the record
    TEmployeeRecordPanel* RecordPanel; // the slot panel (Panel1)
    TEmployeePhotoBox* PhotoBox;       // Panel3, on the slot panel
    QLabel* Label220;                  // "排列序号"
    TQZDBEdit* QZDBEdit1;              // EMPLOYEE_ORDER_ID, read-only

    // Shows `path` centred in the header, 940 wide.
    void SetHeaderText(const QString& path);

protected:
    static constexpr int kWidth = 950;
    static constexpr int kHeaderWidth = 940;
    static constexpr int kButtonBarHeight = 72;

    // The employee number edit of the slot panel.
    TQZDBEdit* numberEdit() const override;
};

#pragma once
// TEditEmployeeForm ("员工资料录入编辑窗口"): the modal window in which the user
// adds, edits, deletes, copies and browses employee records. The employee
// list window opens it on its own list query: the editor has no query of its
// own, walks exactly the rows the list shows, and every change lands in the
// list's data set under the list's automatic values, edit values and checks.
//
// The record panel is laid out from the field layout when the window is first
// shown. A header above it shows the department path of the record; the
// button bar below carries the order number, the department choice, the copy
// and the record buttons. Date edits open the calendar and pick-list edits
// the pick-list dialog of their column, both only while a record is edited.
// The photo box right of the slot grid shows the photo of the current record;
// the photo button loads, deletes and exports it (EmployeePhoto.h).
//
// The opener creates it (TQZBaseForm::Create), sets the fields below, runs it
// through Ui().RunModal and frees it.

#include "records/employee/EmployeeRecordWindow.h"
#include "records/employee/SlotLayout.h"

#include <QPointer>
#include <QString>

class QLabel;
class QKeyEvent;
class TDataSet;
class TEmployeeForm;
class TEmployeePhotoBox;
class TEmployeeRecordPanel;
class TQZ3DLabel;
class TQZDBEdit;
class TSelectDeptForm;

class TEditEmployeeForm : public TEmployeeRecordWindow {
    Q_OBJECT
public:
    explicit TEditEmployeeForm(QWidget* parent = nullptr);
    ~TEditEmployeeForm() override;

    // ---- controls
    QPushButton *Button_Type, *button_photo, *Button_Copy;

    // ---- handed over by the opener before the window is shown (with the
    // frame's FieldLayoutQuery and CheckRules)
    // The department that records added here receive: its COMPANY_ID and the
    // name written into COMPANY_DEPT_NAME (also the header on add).
    QString NewRecordDeptId;
    QString NewRecordDeptName;
    // The list window's department picker, which the list window owns.
    QPointer<TSelectDeptForm> DeptPicker;
    // Start adding, or start editing the current record, when shown.
    bool AutoAdd = false;
    bool AutoEdit = false;
    // The list window whose delete routine the editor's delete runs.
    QPointer<TEmployeeForm> ListWindow;

    // ---- handlers
    void FormShow() override;
    void Button_addClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void Button_CopyClick();
    void Button_TypeClick();
    void DSStateChange();
    // The photo button: with the add right the choice of load, delete or
    // export ("操作选择窗口"), without it the export at once.
    void button_photoClick();

    // ---- the photo of the current record
    // Loads a picture file chosen by the user as the record's photo: the file
    // is copied beside the old photo, the kind posted quietly (no edit
    // stamps), and only then the copy replaces the old photo; a failure
    // anywhere keeps the old photo, its kind and the box as they were.
    void LoadEmployeePhoto();
    // Checks a chosen file and loads a picture of a shown kind into the box:
    // the upper-cased extension of `shortName`, or empty when refused (a
    // missing or unreadable file with its message; no extension silently).
    QString CheckPhotoFile(const QString& fileName, const QString& shortName);
    // Clears the kind in an edit of the record, left for the user to save or
    // cancel; the file goes only when that record is saved without a kind.
    void DeleteEmployeePhoto();
    // Copies the photo to a file the user names (suggested: name + kind).
    void ExportEmployeePhoto();
    // The box shows the current record's photo, or hides.
    void ShowEmployeePhoto();

    // ---- the pick-list edits
    // The pick-list dialog of text column n (1..16) over
    // QZ_EMPLOYEE_TEXT_FIELDn_TABLE; the chosen value goes into
    // EMPLOYEE_TEXT_FIELDn. The date edits are the frame's.
    bool PickTextFieldValue(int n) override;

    // ---- own operations
    void LoadFieldLayout();
    // The header of the current record: its department path, empty without one.
    void ShowRecordHeader();

private:
    // Whether the data set stands on a record; the text of one of its fields
    // (empty without a record).
    bool onRecord() const;
    QString field(const QString& name) const;
    TQZDBEdit* nameEdit() const;
    // Turns ActiveColor on again for this window's and the list's data source.
    void restoreColouring();
    // The header and the photo of the record moved to.
    void showCurrentRecord() override;
    // Posts `kind` into EMPLOYEE_PICTURE of the current record quietly; the
    // record ends in browse, also when the post fails (then it throws).
    void postPhotoKind(const QString& kind);
    // The record whose photo file goes once it is saved without a kind.
    QString m_photoToRemove;
};

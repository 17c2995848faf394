#pragma once
// The employee record panel ("Panel1") that the record editor and the record
// viewer host, and the two layouts that lay it out from the employee field
// layout: a grid of 36 slots in nine rows of four cells with the note row
// (slot 37) below, a caption label per slot, and one control per column of the
// layout's column pool (two for each of the sixteen text columns: a plain edit
// and a pick-list edit). As built, every column control but the ID and name
// edits lies below the visible part of the panel, is no tab stop and is bound
// to nothing; the ID and name edits stand in slots 1 and 2, bound to their
// columns through the window's data source, no tab stops yet.
//
// A window makes the panel with its data source, takes the layout of its kind
// (EmployeeEditorLayout or EmployeeViewerLayout) and calls its LoadFieldLayout
// with its open query "SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY
// FIELD_ORDER" once, before the first add or edit.

#include "records/employee/SlotPanel.h"

#include <array>

class QLabel;
class TDataSource;
class TQZDBComboBox;
class TQZDBComboEdit;
class TQZDBEdit;

class TEmployeeRecordPanel : public TSlotPanel {
    Q_OBJECT
public:
    static constexpr int kSlotCount = 37;       // the note row is the last
    static constexpr int kTextColumns = 16;     // EMPLOYEE_TEXT_FIELD1..16
    static constexpr int kDateColumns = 5;      // EMPLOYEE_DATE_FIELD1..5
    static constexpr int kNumberColumns = 6;    // EMPLOYEE_NUMBER_FIELD1..6
    static constexpr int kFirstParkedTop = 388; // the parked controls lie here and below
    static constexpr int kWidth = 950;
    static constexpr int kHeight = 234;

    explicit TEmployeeRecordPanel(TDataSource* source, QWidget* parent = nullptr);

    // Label(n), the caption of slot n (1..37): Label1..Label37.
    // EMPLOYEE_TEXT_FIELDn: the plain edit QZDBEdit_EMPLOYEE_TEXT_FIELDn and the
    // pick-list edit QZDBComboEdit_EMPLOYEE_TEXT_FIELDn (n 1..16).
    TQZDBEdit* TextEdit(int n) const;
    TQZDBComboEdit* TextComboEdit(int n) const;
    // EMPLOYEE_DATE_FIELDn: the date edit QZDBComboEdit_EMPLOYEE_DATE_FIELDn (n 1..5).
    TQZDBComboEdit* DateEdit(int n) const;
    // EMPLOYEE_NUMBER_FIELDn: QZDBEdit_EMPLOYEE_NUMBER_FIELDn (n 1..6).
    TQZDBEdit* NumberEdit(int n) const;
    // The six date edits with their columns: EMPLOYEE_DATE_FIELD1..5 and EMPLOYEE_BIRTHDAY.
    TDateEditColumns DateEditColumns() const;

    TQZDBEdit* QZDBEdit41; // EMPLOYEE_ID, slot 1
    TQZDBEdit* QZDBEdit5;  // EMPLOYEE_NAME, slot 2
    TQZDBComboEdit* QZDBComboEdit_EMPLOYEE_BIRTHDAY;
    TQZDBEdit* QZDBEdit_EMPLOYEE_CARD_ID;
    TQZDBComboBox* QZDBComboBox_EMPLOYEE_SEX; // "男", "女"
    TQZDBEdit* QZDBEdit_EMPLOYEE_SEX;         // the read-only overlay of the sex list
    TQZDBEdit* QZDBEdit_EMPLOYEE_TEXT_NOTE;   // slot 37, four cells wide

private:
    std::array<TQZDBEdit*, kTextColumns> m_textEdits{};
    std::array<TQZDBComboEdit*, kTextColumns> m_textComboEdits{};
    std::array<TQZDBComboEdit*, kDateColumns> m_dateEdits{};
    std::array<TQZDBEdit*, kNumberColumns> m_numberEdits{};
};

// The record editor's layout of its panel. The post-pass disables
// `buttonType` ("部门选择") and enables `buttonCopy` ("员工资料复制") and
// `buttonPhoto` ("照片选择"), the look of a record being browsed; any of them
// may be null.
TSlotLayout EmployeeEditorLayout(TEmployeeRecordPanel& panel, QWidget* buttonType = nullptr,
                                 QWidget* buttonCopy = nullptr, QWidget* buttonPhoto = nullptr);
// The record viewer's layout: the editor's, but the note takes tab order 22
// (21 in the fallback) and no button is touched.
TSlotLayout EmployeeViewerLayout(TEmployeeRecordPanel& panel);

#pragma once
// TSetEmployeeFieldForm ("员工资料字段设置窗口"): the administrator's designer of
// the employee record layout (SYS_EMPLOYEE_FIELD_TABLE). 37 slot buttons in
// nine rows of four and the note row, over one read-only, unbound sample per
// employee column (two for each text column: a plain edit and a pick-list
// edit). The number, name and note samples stand in slots 1, 2 and 37 and
// never move; every other sample starts out of sight and is moved into its
// slot (3..36) by the placers: dates with kind "D", pick lists with "DT", plain
// text, card and sex with "T" or "B", numbers with "T". The slot dialog is
// TSelectEmployeeFieldForm.

#include "records/employee_layout/LayoutDesigner.h"

#include <array>

class TQZDBComboBox;
class TQZDBComboEdit;
class TQZDBEdit;
class TQZQuery;

class TSetEmployeeFieldForm : public TLayoutDesignerForm {
    Q_OBJECT
public:
    explicit TSetEmployeeFieldForm(QWidget* parent = nullptr);

    // The samples, named after their columns.
    TQZDBEdit* QZDBEdit_EMPLOYEE_ID;
    TQZDBEdit* QZDBEdit_EMPLOYEE_NAME;
    TQZDBEdit* QZDBEdit_EMPLOYEE_TEXT_NOTE;
    TQZDBComboEdit* QZDBComboEdit_EMPLOYEE_BIRTHDAY;
    TQZDBEdit* QZDBEdit_EMPLOYEE_CARD_ID;
    TQZDBEdit* QZDBEdit_EMPLOYEE_SEX;
    TQZDBComboBox* QZDBComboBox_EMPLOYEE_SEX; // never placed
    // EMPLOYEE_TEXT_FIELDn: QZDBEdit_EMPLOYEE_TEXT_FIELDn and QZDBComboEdit_EMPLOYEE_TEXT_FIELDn (n 1..16).
    TQZDBEdit* TextEdit(int n) const;
    TQZDBComboEdit* TextComboEdit(int n) const;
    // QZDBComboEdit_EMPLOYEE_DATE_FIELDn (n 1..5) and QZDBEdit_EMPLOYEE_NUMBER_FIELDn (n 1..6).
    TQZDBComboEdit* DateEdit(int n) const;
    TQZDBEdit* NumberEdit(int n) const;

protected:
    std::unique_ptr<TSlotFieldDialog> CreateSlotDialog() override;

private:
    std::array<TQZDBEdit*, 16> m_textEdits{};
    std::array<TQZDBComboEdit*, 16> m_textComboEdits{};
    std::array<TQZDBComboEdit*, 5> m_dateEdits{};
    std::array<TQZDBEdit*, 6> m_numberEdits{};
};

// The list window's "设 置": runs the designer modally on the list's open
// layout query (created without owner, freed afterwards) and answers its
// LayoutChanged.
bool RunEmployeeLayoutDesigner(TQZQuery& fieldLayoutQuery);
// Installs RunEmployeeLayoutDesigner as the employee list's designer.
void InstallEmployeeLayoutDesigner();

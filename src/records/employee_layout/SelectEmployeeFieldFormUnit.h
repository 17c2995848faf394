#pragma once
// TSelectEmployeeFieldForm: the slot dialog of the employee layout designer.
// Its 33 column items are the employee columns: sixteen text, five date and
// six number columns, then the employee number, name, sex, birthday, identity
// card and note. The number stands only in slot 1, the name in slot 2 and the
// note in slot 37; a text column is stored with "DT" (a pick list) under
// "选择输入". The type, widths and default kind of a written row always come
// from this table, never from what the row held before.

#include "records/employee_layout/SlotFieldDialog.h"

// The employee dialog's table (SYS_EMPLOYEE_FIELD_TABLE).
const TSlotDialogTable& EmployeeSlotDialogTable();

class TSelectEmployeeFieldForm : public TSlotFieldDialog {
    Q_OBJECT
public:
    explicit TSelectEmployeeFieldForm(QWidget* parent = nullptr);
};

#pragma once
// TSelectTimeCardFieldForm: the slot dialog of the attendance layout designer.
// Its 23 column items: twelve text, two date and four number columns, the
// three date-and-time columns ("1时间字段" the record's, "2时间字段" the
// finish, "3时间字段" the start; stored with kind "D"), the record number
// (slot 1 only) and the note (slot 21 only). A text column is stored with
// "DT" (a pick list) under "选择输入".

#include "records/employee_layout/SlotFieldDialog.h"

// The attendance dialog's table (SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE).
const TSlotDialogTable& TimeCardSlotDialogTable();

class TSelectTimeCardFieldForm : public TSlotFieldDialog {
    Q_OBJECT
public:
    explicit TSelectTimeCardFieldForm(QWidget* parent = nullptr);
};

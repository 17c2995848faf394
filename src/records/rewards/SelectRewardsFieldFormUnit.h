#pragma once
// TSelectRewardsFieldForm: the slot dialog of the rewards layout designer.
// Its 22 column items: twelve text, two date and four number columns, the
// two date-and-time columns ("1时间字段" the reward's or punishment's date,
// "2时间字段" the transaction's; stored with kind "D"), the record number
// (slot 1 only) and the note (slot 21 only). A text column is stored with
// "DT" (a pick list) under "选择输入".

#include "records/employee_layout/SlotFieldDialog.h"

// The rewards dialog's table (SYS_EMPLOYEE_REWARDS_FIELD_TABLE).
const TSlotDialogTable& RewardsSlotDialogTable();

class TSelectRewardsFieldForm : public TSlotFieldDialog {
    Q_OBJECT
public:
    explicit TSelectRewardsFieldForm(QWidget* parent = nullptr);
};

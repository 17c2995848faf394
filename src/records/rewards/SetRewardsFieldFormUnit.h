#pragma once
// TSetRewardsFieldForm (the module title + "资料字段设置窗口"): the
// administrator's designer of the rewards record layout
// (SYS_EMPLOYEE_REWARDS_FIELD_TABLE), the record designer on the rewards
// module. An empty slot offers a preset column: slot 1 the record number and
// slot 21 the note whenever they have no row, slot 2 the reward's date and
// time only when the layout held rows. The date and time stands in the slot
// its row names, as the other date columns do. Its slot dialog is
// TSelectRewardsFieldForm; its title button renames the rewards module.

#include "records/employee_layout/RecordLayoutDesigner.h"

class TSetRewardsFieldForm : public TSetRecordFieldForm {
    Q_OBJECT
public:
    explicit TSetRewardsFieldForm(QWidget* parent = nullptr);
};

// The list windows' "设 置": runs the designer modally on the opener's open
// layout query and answers its LayoutChanged.
bool RunRewardsLayoutDesigner(TDataSet& fieldLayoutQuery);

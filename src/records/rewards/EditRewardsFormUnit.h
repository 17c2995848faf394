#pragma once
// TEditRewardsAndPunishmentForm: the rewards and punishments record editor,
// the configurable-record editor on the rewards module
// ("员工奖罚资料录入编辑窗口" under the default title). As built, before any
// layout, the record number stands in slot 1 and the REWARDS_DATE pair in slot 2.

#include "records/common/EditConfigRecordFormUnit.h"

class TEditRewardsAndPunishmentForm : public TEditConfigRecordForm {
    Q_OBJECT
public:
    explicit TEditRewardsAndPunishmentForm(QWidget* parent = nullptr);
};

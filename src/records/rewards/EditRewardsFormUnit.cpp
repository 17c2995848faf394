/*
 * Builds the rewards record editor by handing the rewards module to the configurable-record
 * editor.
 */
#include "records/rewards/EditRewardsFormUnit.h"

#include "records/rewards/RewardsModule.h"

TEditRewardsAndPunishmentForm::TEditRewardsAndPunishmentForm(QWidget* parent)
    : TEditConfigRecordForm(RewardsModule(), parent) {
    setObjectName(QStringLiteral("EditRewardsAndPunishmentForm"));
}

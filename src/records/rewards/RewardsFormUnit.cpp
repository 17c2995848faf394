/*
 * Sets up the rewards list window on the rewards module; its overrides give a rewards editor
 * parented to this window and a rewards document list with no parent.
 */
#include "records/rewards/RewardsFormUnit.h"

#include "records/rewards/EditRewardsFormUnit.h"
#include "records/rewards/RewardsFileFormUnit.h"
#include "records/rewards/RewardsModule.h"

TRewardsAndPunishmentForm::TRewardsAndPunishmentForm(QWidget* parent)
    : TConfigRecordForm(RewardsModule(), parent) {}

TFormPtr<TEditConfigRecordForm> TRewardsAndPunishmentForm::CreateEditor() {
    return TQZBaseForm::Create<TEditRewardsAndPunishmentForm>(this);
}

TFormPtr<TSelectRecordFileForm> TRewardsAndPunishmentForm::CreateDocumentList() {
    return TQZAppPopForm::Create<TSelectRewardsAndPunishmentFileForm>(nullptr);
}

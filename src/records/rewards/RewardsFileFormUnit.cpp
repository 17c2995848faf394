/*
 * Binds the record document list and its editor to the rewards module; the list's CreateEditor
 * makes a rewards document editor with no parent.
 */
#include "records/rewards/RewardsFileFormUnit.h"

#include "records/rewards/RewardsModule.h"

TEditRewardsAndPunishmentFileForm::TEditRewardsAndPunishmentFileForm(QWidget* parent)
    : TEditRecordFileForm(RewardsModule(), parent) {
    setObjectName(QStringLiteral("EditRewardsAndPunishmentFileForm"));
}

TSelectRewardsAndPunishmentFileForm::TSelectRewardsAndPunishmentFileForm(QWidget* parent)
    : TSelectRecordFileForm(RewardsModule(), parent) {
    setObjectName(QStringLiteral("SelectRewardsAndPunishmentFileForm"));
}

TFormPtr<TEditAttachmentForm> TSelectRewardsAndPunishmentFileForm::CreateEditor() {
    return TQZBaseForm::Create<TEditRewardsAndPunishmentFileForm>(nullptr);
}

/*
 * Binds the per-employee record list to the rewards module, with rewards editors and document
 * lists, and installs the hook the employee list window's rewards button calls.
 */
#include "records/rewards/SelectRewardsFormUnit.h"

#include "records/employee/EmployeeFormUnit.h"
#include "records/rewards/EditRewardsFormUnit.h"
#include "records/rewards/RewardsFileFormUnit.h"
#include "records/rewards/RewardsModule.h"

TSelectRewardsAndPunishmentForm::TSelectRewardsAndPunishmentForm(QWidget* parent)
    : TSelectConfigRecordForm(RewardsModule(), parent) {}

TFormPtr<TEditConfigRecordForm> TSelectRewardsAndPunishmentForm::CreateEditor() {
    return TQZBaseForm::Create<TEditRewardsAndPunishmentForm>(this);
}

TFormPtr<TSelectRecordFileForm> TSelectRewardsAndPunishmentForm::CreateDocumentList() {
    return TQZAppPopForm::Create<TSelectRewardsAndPunishmentFileForm>(nullptr);
}

// Stores a callback in TEmployeeForm::RewardsList, replacing any set before; each call makes a new
// list with no parent and hands it, with the opener, button and rights, to RunPerEmployeeList.
void InstallRewardsList() {
    TEmployeeForm::RewardsList = [](TEmployeeForm& opener, QAbstractButton* button,
                                    const TProgramRights& rights) {
        TFormPtr<TSelectRewardsAndPunishmentForm> list =
            TQZAppPopForm::Create<TSelectRewardsAndPunishmentForm>(nullptr);
        RunPerEmployeeList(*list, opener, button, rights);
    };
}

/*
 * Builds the rewards slot dialog from a table derived once from the rewards module, with the two
 * date-and-time columns listed in the order of the module's pairs.
 */
#include "records/rewards/SelectRewardsFieldFormUnit.h"

#include "records/employee_layout/RecordLayoutDesigner.h"
#include "records/rewards/RewardsModule.h"

const TSlotDialogTable& RewardsSlotDialogTable() {
    static const TSlotDialogTable table = RecordSlotDialogTable(
        RewardsModule(), {QStringLiteral("REWARDS_DATE_TIME"), QStringLiteral("TRANSACT_DATE_TIME")});
    return table;
}

TSelectRewardsFieldForm::TSelectRewardsFieldForm(QWidget* parent)
    : TSlotFieldDialog(RewardsSlotDialogTable(), parent) {
    setObjectName(QStringLiteral("SelectRewardsFieldForm"));
}

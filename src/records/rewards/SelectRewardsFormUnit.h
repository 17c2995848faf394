#pragma once
// TSelectRewardsAndPunishmentForm (window name "SelectRewardsAndPunishmentForm"):
// one employee's reward and punishment records, the configurable-record
// per-employee list on the rewards module, opened by the employee list
// window's rewards button. Records added here get the bare time as their id;
// its templates are printed under "SelectRewardsForm" with the employee
// window's record as the master.

#include "records/common/SelectConfigRecordFormUnit.h"

class TSelectRewardsAndPunishmentForm : public TSelectConfigRecordForm {
    Q_OBJECT
public:
    explicit TSelectRewardsAndPunishmentForm(QWidget* parent = nullptr);

protected:
    TFormPtr<TEditConfigRecordForm> CreateEditor() override;
    TFormPtr<TSelectRecordFileForm> CreateDocumentList() override;
};

// Lets the employee list window's rewards button open this list.
void InstallRewardsList();

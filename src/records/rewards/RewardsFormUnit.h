#pragma once
// TRewardsAndPunishmentForm (window name "RewardsAndPunishmentForm"): the
// rewards and punishments module window, the configurable-record list window
// on the rewards module. Its caption is the module title + "资料管理窗口";
// records it adds get ids "S" + the time; it prints under "RewardsForm".

#include "records/common/ConfigRecordFormUnit.h"

class TRewardsAndPunishmentForm : public TConfigRecordForm {
    Q_OBJECT
public:
    explicit TRewardsAndPunishmentForm(QWidget* parent = nullptr);

    void RefreshRewardsQuery() { RefreshRecordQuery(); }

protected:
    TFormPtr<TEditConfigRecordForm> CreateEditor() override;
    TFormPtr<TSelectRecordFileForm> CreateDocumentList() override;
};

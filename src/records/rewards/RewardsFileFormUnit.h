#pragma once
// The rewards documents: TSelectRewardsAndPunishmentFileForm, the list of one
// reward or punishment record's documents (title + "电子文档保存浏览窗口"), and
// TEditRewardsAndPunishmentFileForm, its editor (title + "电子文档保存窗口"),
// whose file button also views or exports the stored copy while the row is
// browsed. Rows live in QZ_REWARDS_MASTER_FILE_TABLE with ids "C" + the time.

#include "records/common/RecordFileFormUnit.h"

class TEditRewardsAndPunishmentFileForm : public TEditRecordFileForm {
    Q_OBJECT
public:
    explicit TEditRewardsAndPunishmentFileForm(QWidget* parent = nullptr);
    QString& RewardsRecordId = OwnerRecordId;
};

class TSelectRewardsAndPunishmentFileForm : public TSelectRecordFileForm {
    Q_OBJECT
public:
    explicit TSelectRewardsAndPunishmentFileForm(QWidget* parent = nullptr);
    QString& RewardsRecordId = OwnerRecordId;
    QString& RewardsId = RecordNumber;

protected:
    TFormPtr<TEditAttachmentForm> CreateEditor() override;
};

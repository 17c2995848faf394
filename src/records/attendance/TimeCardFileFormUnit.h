#pragma once
// The attendance documents: TSelectTimeCardFileForm, the list of one
// attendance record's documents (title + "电子文档保存浏览窗口"), and
// TEditTimeCardFileForm, its editor (title + "电子文档保存窗口"). Rows live in
// QZ_TIME_CARD_MASTER_FILE_TABLE with ids "D" + the time.

#include "records/common/RecordFileFormUnit.h"

class TEditTimeCardFileForm : public TEditRecordFileForm {
    Q_OBJECT
public:
    explicit TEditTimeCardFileForm(QWidget* parent = nullptr);
    QString& TimeCardRecordId = OwnerRecordId;
};

class TSelectTimeCardFileForm : public TSelectRecordFileForm {
    Q_OBJECT
public:
    explicit TSelectTimeCardFileForm(QWidget* parent = nullptr);
    QString& TimeCardRecordId = OwnerRecordId;
    QString& TimeCardId = RecordNumber;

protected:
    TFormPtr<TEditAttachmentForm> CreateEditor() override;
};

#pragma once
// TTimeCardForm (window name "TimeCardForm"): the attendance module window,
// the configurable-record list window on the attendance module. Its caption
// is the module title + "资料管理窗口"; records it adds get ids "S" + the time.

#include "records/common/ConfigRecordFormUnit.h"

class TTimeCardForm : public TConfigRecordForm {
    Q_OBJECT
public:
    explicit TTimeCardForm(QWidget* parent = nullptr);

    void RefreshTimeCardQuery() { RefreshRecordQuery(); }

protected:
    TFormPtr<TEditConfigRecordForm> CreateEditor() override;
    TFormPtr<TSelectRecordFileForm> CreateDocumentList() override;
};

#pragma once
// TSelectTimeCardForm (window name "SelectTimeCardForm"): one employee's
// attendance records, the configurable-record per-employee list on the
// attendance module. Records added here get the bare time as their id; its
// templates are printed under "SelectTimeCardForm" with the employee window's
// record as the master.

#include "records/common/SelectConfigRecordFormUnit.h"

class TSelectTimeCardForm : public TSelectConfigRecordForm {
    Q_OBJECT
public:
    explicit TSelectTimeCardForm(QWidget* parent = nullptr);

protected:
    TFormPtr<TEditConfigRecordForm> CreateEditor() override;
    TFormPtr<TSelectRecordFileForm> CreateDocumentList() override;
};

// Lets the employee list window's attendance button open this list.
void InstallTimeCardList();

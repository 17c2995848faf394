#pragma once
// TEditTimeCardForm: the attendance record editor, the configurable-record
// editor on the attendance module ("员工考勤资料录入编辑窗口" under the default
// title).

#include "records/common/EditConfigRecordFormUnit.h"

class TEditTimeCardForm : public TEditConfigRecordForm {
    Q_OBJECT
public:
    explicit TEditTimeCardForm(QWidget* parent = nullptr);
};

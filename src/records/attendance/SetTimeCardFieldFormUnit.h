#pragma once
// TSetTimeCardFieldForm (the module title + "资料字段设置窗口"): the
// administrator's designer of the attendance record layout
// (SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE), the record designer on the attendance
// module. An empty slot offers a preset column: slot 1 the record number and
// slot 21 the note whenever they have no row, slot 2 the record's date and
// time when the layout held rows, slots 6, 7 and 9 (the finish, two texts)
// when it was empty. Its slot dialog is TSelectTimeCardFieldForm; its title
// button renames the attendance module.

#include "records/employee_layout/RecordLayoutDesigner.h"

class TSetTimeCardFieldForm : public TSetRecordFieldForm {
    Q_OBJECT
public:
    explicit TSetTimeCardFieldForm(QWidget* parent = nullptr);
};

// The list windows' "设 置": runs the designer modally on the opener's open
// layout query and answers its LayoutChanged.
bool RunTimeCardLayoutDesigner(TDataSet& fieldLayoutQuery);

#pragma once
// The default field layouts of attendance and rewards records, as data beside
// the employee rows: the rows their list windows write into
// SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE and SYS_EMPLOYEE_REWARDS_FIELD_TABLE when
// the table is empty, and from which the shipped report templates take their
// captions. Each row's values are in the order of TEmployeeLayoutRow.

#include "records/employee/EmployeeLayoutRows.h"

#include <vector>

// The nine attendance rows. Slot 5 names TIME_CARD_TEXT_FIELD2 when the
// attendance list seeds and TIME_CARD_TEXT_FIELD11 when the per-employee list
// does; the rows are otherwise the same. No row is a sort key.
const std::vector<TEmployeeLayoutRow>& DefaultAttendanceLayoutRows(bool perEmployeeList);

// The six rewards rows; no row is a sort key.
const std::vector<TEmployeeLayoutRow>& DefaultRewardsLayoutRows();

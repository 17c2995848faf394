#pragma once
// The rewards and punishments records: the second instance of the
// configurable-record module. One row per reward or punishment of an employee
// in QZ_EMPLOYEE_REWARDS_TABLE, laid out by SYS_EMPLOYEE_REWARDS_FIELD_TABLE,
// with documents in QZ_REWARDS_MASTER_FILE_TABLE.

#include "records/common/ConfigRecordModule.h"

const TConfigRecordModule& RewardsModule();

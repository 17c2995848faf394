#pragma once
// The attendance records: the first instance of the configurable-record
// module. One row per attendance event of an employee (lateness, leave and
// the like) in QZ_EMPLOYEE_TIME_CARD_TABLE, laid out by
// SYS_EMPLOYEE_TIME_CARD_FIELD_TABLE, with documents in
// QZ_TIME_CARD_MASTER_FILE_TABLE.

#include "records/common/ConfigRecordModule.h"

const TConfigRecordModule& AttendanceModule();

#pragma once
// The employee register the benchmarks fill.

#include "platform/db/Database.h"
#include "platform/db/Schema.h"

// The schema's QZ_EMPLOYEE_TABLE; when the schema has none, prints so and
// returns null.
const TTableDef* EmployeeTable();

// Fills the table (QZ_EMPLOYEE_TABLE) with `count` employees in one
// transaction, as a real register holds them; every run fills the same rows.
void FillEmployeeRegister(TDatabase& db, const TTableDef& table, int count);

#pragma once
// The check rules of the employee register QZ_EMPLOYEE_TABLE: what every way
// into the register keeps, the register's own list query and its record
// editor as well as the verification of staged rows. No engine key guards
// these columns; the rules do.
//   - the employee number is unique ("员工编号重复");
//   - the name is unique unless it is empty (its caption + "重复");
//   - the identity card number is unique unless it is empty (its caption + "重复");
//   - the record id is unique, checked even when unchanged ("纪录编号重复").

#include "Fun/QZFunTypes.h"

// The indexes of the rules in the array.
enum { EmployeeCheckId = 0, EmployeeCheckName = 1, EmployeeCheckCardId = 2, EmployeeCheckRecordId = 3 };

// The four rules, their messages composed from the captions of the current
// field layout (EmployeeNameCaption, EmployeeCardIdCaption).
TCheckDataArray EmployeeCheckRules();

// Composes the messages of the name and card-number rules again from the
// captions as they now stand (after the layout changed).
void ComposeEmployeeCheckMessages(TCheckDataArray& rules);

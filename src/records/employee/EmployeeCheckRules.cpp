/*
 * Builds the four uniqueness rules of the employee register. Each rule tests one column with a
 * SELECT over QZ_EMPLOYEE_TABLE. The name and card-number messages are taken from the captions
 * held in Shared(), and ComposeEmployeeCheckMessages can compose them again after those captions
 * change.
 */
#include "records/employee/EmployeeCheckRules.h"

#include "Fun/Shared.h"

namespace {

TCheckData uniqueRule(const char* field, const char* selected, const QString& message) {
    TCheckData rule;
    rule.Fields[0] = {QLatin1String(field), QLatin1String(field), {}, {}, QStringLiteral("C")};
    rule.KeyField = QLatin1String(field);
    // The card-number rule selects EMPLOYEE_ID even though its key column is EMPLOYEE_CARD_ID.
    rule.SqlPrefix = QStringLiteral("SELECT ") + QLatin1String(selected) +
                     QStringLiteral(" FROM QZ_EMPLOYEE_TABLE WHERE ");
    rule.Message = message;
    rule.MustBeUnique = true;
    return rule;
}

} // namespace

TCheckDataArray EmployeeCheckRules() {
    TCheckDataArray rules = {
        uniqueRule("EMPLOYEE_ID", "EMPLOYEE_ID", QStringLiteral("员工编号重复")),
        uniqueRule("EMPLOYEE_NAME", "EMPLOYEE_NAME", QString()),
        uniqueRule("EMPLOYEE_CARD_ID", "EMPLOYEE_ID", QString()),
        uniqueRule("EMPLOYEE_RECORD_ID", "EMPLOYEE_RECORD_ID", QStringLiteral("纪录编号重复"))};
    rules[EmployeeCheckName].SkipWhenEmpty = true;
    rules[EmployeeCheckCardId].SkipWhenEmpty = true;
    rules[EmployeeCheckRecordId].CheckAlways = true;
    ComposeEmployeeCheckMessages(rules);
    return rules;
}

void ComposeEmployeeCheckMessages(TCheckDataArray& rules) {
    // An array holding fewer than three rules is left as it is, so the card and name rules are
    // only indexed when they exist.
    if (rules.size() <= size_t(EmployeeCheckCardId))
        return;
    rules[EmployeeCheckCardId].Message = Shared().EmployeeCardIdCaption + QStringLiteral("重复");
    rules[EmployeeCheckName].Message = Shared().EmployeeNameCaption + QStringLiteral("重复");
}

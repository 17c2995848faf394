#include "records/intake/IntakeVerify.h"

#include "Fun/QZQuery.h"
#include "Fun/Shared.h"
#include "platform/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"
#include "records/employee/EmployeeCheckRules.h"

#include <QStringList>

namespace {

// The staged columns, every one of which the register has too.
QString stagedColumns() {
    static const QString columns = [] {
        QStringList names;
        if (const TTableDef* t = TSchema::Program().Table(QStringLiteral("QZ_INTO_EMPLOYEE_TABLE")))
            for (const TColumnDef& c : t->Columns)
                names << c.Name;
        return names.join(QStringLiteral(", "));
    }();
    return columns;
}

// The fields the register's editor will not save without, in its order of
// asking: the employee number, then the name; blanks only count as empty.
// True, with the editor's message in `message`, when one is empty.
bool missesRequiredField(const std::function<QString(const QString&)>& valueOf, QString& message) {
    const std::pair<const char*, QString> required[] = {{"EMPLOYEE_ID", Shared().EmployeeIdCaption},
                                                        {"EMPLOYEE_NAME", Shared().EmployeeNameCaption}};
    for (const auto& [field, caption] : required)
        if (valueOf(QLatin1String(field)).trimmed().isEmpty()) {
            message = QStringLiteral("必须输入") + caption;
            return true;
        }
    return false;
}

} // namespace

bool VerifyStagedRow(TDatabase& db, const TStagedKey& key, const QString& state, QString& reason) {
    try {
        TTransaction transaction(db);
        const QString where = QStringLiteral(" WHERE COMPANY_ID = ") + QuotedStr(key.CompanyId) +
                              QStringLiteral(" AND EMPLOYEE_RECORD_ID = ") + QuotedStr(key.RecordId);
        // The register's own rules, as its editor applies them to a new
        // employee, decide on the staged values: its required fields first,
        // then its check rules.
        TQuery staged;
        staged.Database = &db;
        staged.SQL = QStringList{QStringLiteral("SELECT * FROM QZ_INTO_EMPLOYEE_TABLE") + where};
        staged.Open();
        if (staged.IsEmpty()) {
            reason = QStringLiteral("临时库中已没有这条人员记录");
            return false;
        }
        const auto valueOf = [&](const QString& name) {
            const TField* field = staged.FindField(name);
            return field ? field->AsString() : QString();
        };
        const bool broken = missesRequiredField(valueOf, reason) ||
                            BreaksCheckRule(db, EmployeeCheckRules(), valueOf, reason);
        staged.Close();
        if (broken)
            return false;
        const int inserted =
            db.Execute(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (") + stagedColumns() +
                       QStringLiteral(", EMPLOYEE_TYPE) SELECT ") + stagedColumns() + QStringLiteral(", ") +
                       QuotedStr(state) + QStringLiteral(" FROM QZ_INTO_EMPLOYEE_TABLE") + where);
        if (inserted != 1) {
            reason = QStringLiteral("临时库中已没有这条人员记录");
            return false;
        }
        db.Execute(QStringLiteral("DELETE FROM QZ_INTO_EMPLOYEE_TABLE") + where);
        transaction.Commit();
        return true;
    } catch (const Exception& e) {
        reason = e.Message();
        return false;
    }
}

TBatchOutcome VerifyStagedRows(TDatabase& db, const QList<TStagedKey>& rows, const QString& state,
                               const std::function<bool()>& stop, const std::function<void(int)>& progress) {
    TBatchOutcome outcome;
    QList<TStagedKey> remaining = rows;
    int handled = 0;
    for (;;) {
        QList<TStagedKey> left;
        QStringList reasons;
        int movedThisPass = 0;
        for (int i = 0; i < remaining.size(); ++i) {
            const TStagedKey& key = remaining[i];
            if (stop && stop()) {
                outcome.Stopped = true;
                outcome.Left = left + remaining.mid(i);
                return outcome;
            }
            if (progress)
                progress(handled);
            ++handled;
            QString reason;
            if (VerifyStagedRow(db, key, state, reason)) {
                ++movedThisPass;
                ++outcome.Moved;
            } else {
                left << key;
                reasons << reason;
            }
        }
        remaining = left;
        outcome.Left = left;
        outcome.Reasons = reasons;
        if (movedThisPass == 0 || remaining.isEmpty())
            return outcome;
    }
}

namespace {

// How the report names a row left: by its number and name, each on one line
// of the report; where it has neither, as the clerk finds it in the list.
QString reportedRow(const TStagedKey& row) {
    const QString id = row.EmployeeId.simplified();
    const QString name = row.EmployeeName.simplified();
    if (!id.isEmpty() || !name.isEmpty())
        return id + QLatin1Char(' ') + name;
    QStringList where;
    if (!row.DeptName.simplified().isEmpty())
        where << row.DeptName.simplified();
    if (row.ListRow > 0)
        where << QStringLiteral("列表第%1行").arg(row.ListRow);
    // Its record id only when nothing else tells the row.
    if (where.isEmpty())
        where << QStringLiteral("纪录编号 ") + row.RecordId.simplified();
    return where.join(QLatin1Char(' '));
}

} // namespace

QString BatchReport(const TBatchOutcome& outcome) {
    if (outcome.Left.isEmpty())
        return QStringLiteral("数据导入审核完成");
    QStringList lines;
    for (int i = 0; i < outcome.Left.size(); ++i)
        lines << reportedRow(outcome.Left[i]) + QStringLiteral(": ") + outcome.Reasons.value(i);
    return QStringLiteral("数据导入审核完成,没导入的资料是下面的原因造成的") + QStringLiteral("\n\r") +
           lines.join(QStringLiteral("\r\n"));
}

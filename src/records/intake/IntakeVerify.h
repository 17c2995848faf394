#pragma once
// Verification of staged rows: a staged row of QZ_INTO_EMPLOYEE_TABLE becomes
// a row of the employee register QZ_EMPLOYEE_TABLE with the chosen employee
// state, carrying every staged value, and leaves the staging table. Each row
// moves in one transaction: either it is in the register and gone from the
// staging table, or nothing changed.

#include <QList>
#include <QString>
#include <functional>

class TDatabase;

inline const QString kServingState = QStringLiteral("在职员工");
inline const QString kDepartedState = QStringLiteral("离职员工");

// One staged row, by its key.
struct TStagedKey {
    QString CompanyId;
    QString RecordId;
    QString EmployeeId;   // for the report
    QString EmployeeName; // for the report
    // For the report of a row with neither number nor name: its department's
    // name and its row in the list shown with the report (from 1; 0 when not
    // known).
    QString DeptName;
    int ListRow = 0;
};

// Moves one staged row into the register. The row must keep the register's
// rules as its editor applies them to a new employee: an employee number and
// a name ("必须输入" + the caption; blanks only count as empty), and the check
// rules (EmployeeCheckRules): no other employee with its number, its name or
// its identity card number (an empty card number is not compared), nor with
// its record id. False with `reason` set when the row was refused (the broken rule's
// message, the row no longer staged, or the database's refusal); nothing
// changed then.
bool VerifyStagedRow(TDatabase& db, const TStagedKey& key, const QString& state, QString& reason);

struct TBatchOutcome {
    int Moved = 0;
    bool Stopped = false;
    QList<TStagedKey> Left; // rows that stay staged
    QStringList Reasons;    // the reason of each row left, same index
};

// Verifies the rows in passes until one pass moves no row (or every row has
// moved). `stop` is asked before each row; true ends the batch at once.
// `progress` is told how many rows were handled so far.
TBatchOutcome VerifyStagedRows(TDatabase& db, const QList<TStagedKey>& rows, const QString& state,
                               const std::function<bool()>& stop, const std::function<void(int)>& progress);

// The report of a batch that was not stopped: each row left on a line of its
// own, named by its employee number and name (blanks and line breaks in them
// folded to single spaces), or where it has neither, by its department and
// its row in the list, followed by its reason.
QString BatchReport(const TBatchOutcome& outcome);

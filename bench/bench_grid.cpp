// Benchmark of the list grid's footer sums on a full employee register.
//
// In a temporary folder (its own alias and settings files) the installer makes
// a fresh database and QZ_EMPLOYEE_TABLE is filled with the register that
// bench_dataset fills. Then, on that one file:
//   - the stock sqlite3 shell runs the employee list's SELECT (serving staff,
//     ordered by number and name in the shell's own collation, as the shell has
//     no GBK collation) to /dev/null, and then the SUM of the two summed columns,
//     in one run of the shell;
//   - the program opens the same list through TQZQuery into a TQZNDBGrid with
//     the list's field settings, "@Sum" on EMPLOYEE_NUMBER_FIELD1 and
//     EMPLOYEE_NUMBER_FIELD2: the time from Open until the footers are set.
// Each is run several times after a warm-up and the best time counts. The
// footers are checked against the shell's sums.
//
// Prints the times and their ratio; exits with 1 when the target is missed.
//
// Options: --rows N (100000), --repeat R (5), --keep (leave the folder).

#include "BenchSetUp.h"
#include "EmployeeRegister.h"
#include "Fun/QZQuery.h"
#include "component/QZNDBGridUnit.h"
#include "platform/db/DataSource.h"
#include "platform/db/Installer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

const QString kState = QStringLiteral("在职");
// The list of the company node, serving staff, in the default order.
const QString kListSelect = QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE  WHERE EMPLOYEE_TYPE = '") +
                            kState +
                            QStringLiteral("' ORDER BY EMPLOYEE_ID COLLATE GBK,EMPLOYEE_NAME COLLATE GBK");
const QString kShellSelect = QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE  WHERE EMPLOYEE_TYPE = '") +
                             kState +
                             QStringLiteral("' COLLATE BINARY ORDER BY EMPLOYEE_ID COLLATE BINARY,"
                                            "EMPLOYEE_NAME COLLATE BINARY;");
const QString kShellSums = QStringLiteral("SELECT SUM(EMPLOYEE_NUMBER_FIELD1), SUM(EMPLOYEE_NUMBER_FIELD2) "
                                          "FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_TYPE = '") +
                           kState + QStringLiteral("' COLLATE BINARY;");
constexpr double kTimeTarget = 5.0;

TFieldsData column(const char* name, const char* label, int width, const char* kind,
                   const char* footer = "") {
    TFieldsData d;
    d.FieldName = QString::fromUtf8(name);
    d.DisplayLabel = QString::fromUtf8(label);
    d.DisplayWidth = width;
    d.DataKind = QString::fromUtf8(kind);
    d.Footer = QString::fromUtf8(footer);
    return d;
}

// The employee list's columns as its default layout gives them.
TFieldsDataArray listFields() {
    TFieldsDataArray a{column("EMPLOYEE_ID", "员工编号", 10, "C", "合计:"),
                       column("EMPLOYEE_NAME", "员工姓名", 10, "C", "@Count"),
                       column("EMPLOYEE_SEX", "性别", 6, "C"),
                       column("EMPLOYEE_BIRTHDAY", "出生日期", 10, "D"),
                       column("EMPLOYEE_CARD_ID", "身份证号", 20, "C"),
                       column("EMPLOYEE_TEXT_FIELD4", "文化水平", 20, "C"),
                       column("EMPLOYEE_TEXT_FIELD8", "技术职称", 10, "C"),
                       column("EMPLOYEE_TEXT_FIELD7", "工作职务", 10, "C"),
                       column("EMPLOYEE_DATE_FIELD2", "任职日期", 10, "D"),
                       column("EMPLOYEE_TEXT_FIELD10", "联系电话", 10, "C"),
                       column("EMPLOYEE_NUMBER_FIELD1", "养老保险", 10, "N", "@Sum"),
                       column("EMPLOYEE_NUMBER_FIELD2", "医疗保险", 10, "N", "@Sum"),
                       column("EMPLOYEE_TEXT_NOTE", "备注", 120, "C"),
                       column("CREATE_NAME", "建档人员", 0, "C"),
                       column("CREATE_DATE", "建档日期", 0, "D"),
                       column("EDIT_NAME", "修改人员", 0, "C"),
                       column("EDIT_DATE", "修改日期", 0, "D"),
                       column("EMPLOYEE_RECORD_ID", "纪录编号", 0, "C"),
                       column("COMPANY_ID", "COMPANY_ID", 0, "C"),
                       column("EMPLOYEE_ORDER_ID", "排列序号", 0, "N")};
    for (size_t i = a.size() - 3; i < a.size(); ++i)
        a[i].Visible = false;
    return a;
}

struct Shell {
    qint64 ns = 0;
    QString sums; // "sum1|sum2"
};

Shell runShell(const QString& file) {
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    // The list goes to /dev/null; the sums come back on the last line.
    p.start(QStringLiteral("sqlite3"), {file, QStringLiteral(".output /dev/null"), kShellSelect,
                                        QStringLiteral(".output stdout"), kShellSums});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("sqlite3 failed: %s", p.readAllStandardError().constData());
    Shell s;
    s.ns = timer.nsecsElapsed();
    s.sums = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return s;
}

struct Grid {
    qint64 ns = 0;
    qint64 footersNs = 0; // a full recalculation alone, on the open list
    int rows = 0;
    QString sums;
};

// Opens the list into its grid and reads the footers.
Grid openList() {
    TFieldsDataArray fields = listFields();
    QWidget window;
    TQZQuery query(&window);
    query.DatabaseName = kProgramDatabaseName;
    query.SQL = QStringList{kListSelect};
    query.SetFieldsData(&fields);
    TDataSource source(&query);
    auto* grid = new TQZNDBGrid(&window);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->FormName = QStringLiteral("EmployeeForm");
    grid->UserId = QStringLiteral("A01");
    grid->DatabaseName = kProgramDatabaseName;
    grid->LayoutTable = QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE");
    grid->SetSaveColumnOrder(true);
    grid->SetFieldsData(&fields);
    grid->ShowEmptyRows = true;
    grid->SetDataSource(&source);
    query.DBNGride = grid;
    QElapsedTimer timer;
    timer.start();
    query.Open();
    Grid g;
    g.ns = timer.nsecsElapsed();
    g.rows = query.RecordCount();
    g.sums = grid->FooterText(grid->ColumnOfField(QStringLiteral("EMPLOYEE_NUMBER_FIELD1"))) +
             QLatin1Char('|') +
             grid->FooterText(grid->ColumnOfField(QStringLiteral("EMPLOYEE_NUMBER_FIELD2")));
    timer.restart();
    grid->RecomputeFooters();
    g.footersNs = timer.nsecsElapsed();
    return g;
}

} // namespace

int main(int argc, char** argv) {
    PreferOffscreenPlatform();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int repeat = std::max(1, BenchOption(args, QStringLiteral("--repeat"), 5));
    const int rows = BenchOption(args, QStringLiteral("--rows"), 100000);

    const TTableDef* table = EmployeeTable();
    if (!table)
        return 2;
    const TBenchFolder dir(args);
    if (!dir.Install())
        return 2;
    TDatabase db;
    OpenProgramDatabase(db);
    const QString file = db.FileName();
    {
        QElapsedTimer timer;
        timer.start();
        FillEmployeeRegister(db, *table, rows);
        std::printf("filled %d rows in %.1f s\n", rows, timer.elapsed() / 1000.0);
    }

    runShell(file); // warm-up: the file into the page cache
    Shell shell = runShell(file);
    for (int r = 1; r < repeat; ++r)
        shell.ns = std::min(shell.ns, runShell(file).ns);

    openList(); // warm-up
    Grid grid = openList();
    for (int r = 1; r < repeat; ++r) {
        const Grid again = openList();
        grid.ns = std::min(grid.ns, again.ns);
        grid.footersNs = std::min(grid.footersNs, again.footersNs);
    }

    // The shell prints its sums as doubles; compare them as amounts in cents.
    auto cents = [](const QString& pair) {
        QStringList out;
        for (const QString& part : pair.split(QLatin1Char('|')))
            out << QString::number(qRound64(part.toDouble() * 100));
        return out.join(QLatin1Char('|'));
    };
    const bool sameSums = cents(shell.sums) == cents(grid.sums);
    const double ratio = double(grid.ns) / double(shell.ns);
    const bool timeOk = ratio <= kTimeTarget;

    QTextStream out(stdout);
    auto line = [&](const char* label, const QString& value) {
        out << QString::fromLatin1(label).leftJustified(22) << value << '\n';
    };
    line("rows", QStringLiteral("%1 in the table, %2 listed").arg(rows).arg(grid.rows));
    line("sqlite3 shell",
         QStringLiteral("%1 ms (best of %2, list SELECT to /dev/null, then SUM of two columns)")
             .arg(shell.ns / 1e6, 0, 'f', 1)
             .arg(repeat));
    line("list grid", QStringLiteral("%1 ms (best of %2, Open until the footers are set)")
                          .arg(grid.ns / 1e6, 0, 'f', 1)
                          .arg(repeat));
    line("  of which footers",
         QStringLiteral("%1 ms (a full recalculation alone)").arg(grid.footersNs / 1e6, 0, 'f', 1));
    line("footers",
         QStringLiteral("%1 (shell: %2) %3")
             .arg(grid.sums, shell.sums, sameSums ? QStringLiteral("agree") : QStringLiteral("DIFFER")));
    line("time ratio", QStringLiteral("%1 (target <= %2) %3")
                           .arg(ratio, 0, 'f', 2)
                           .arg(kTimeTarget)
                           .arg(timeOk ? QStringLiteral("met") : QStringLiteral("MISSED")));
    if (!sameSums)
        return 2;
    return timeOk ? 0 : 1;
}

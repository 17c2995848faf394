// Benchmark of the employee list window on a large department.
//
// In a temporary folder (its own alias and settings files) the installer makes
// a fresh database; QZ_EMPLOYEE_TABLE is filled with the register that
// bench_dataset fills, every employee serving in the one department 001001
// (under 001). Then, on that one file:
//   - the stock sqlite3 shell runs the list's SELECT for that department to
//     /dev/null, ordered by number and name in the shell's own collation (the
//     shell has no GBK collation);
//   - the program's employee window, seeded with the default layout, loads the
//     list of that department: from the reload until the grid has its
//     columns, footers and first rows drawn.
// Each is run several times after a warm-up and the best time counts.
//
// Prints the times and their ratio; exits with 1 when the target is missed.
//
// Options: --rows N (100000), --repeat R (5), --keep (leave the folder).

#include "BenchSetUp.h"
#include "EmployeeRegister.h"
#include "Fun/Shared.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "records/employee/EmployeeFormUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstdio>

namespace {

const QString kDept = QStringLiteral("001001");
const QString kShellSelect = QStringLiteral(
    "SELECT * FROM QZ_EMPLOYEE_TABLE  WHERE  substr(COMPANY_ID, 1, 6) = '001001' AND "
    "EMPLOYEE_TYPE = '在职员工' ORDER BY EMPLOYEE_ID COLLATE BINARY,EMPLOYEE_NAME COLLATE BINARY;");
constexpr double kTimeTarget = 5.0;

qint64 runShell(const QString& file) {
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(QStringLiteral("sqlite3"), {file, QStringLiteral(".output /dev/null"), kShellSelect});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("sqlite3 failed: %s", p.readAllStandardError().constData());
    return timer.nsecsElapsed();
}

QTreeWidgetItem* childWithId(TQZTreeView* tree, QTreeWidgetItem* node, const QString& id) {
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
        if (tree->GetNodeId(node->child(i)) == id)
            return node->child(i);
    return nullptr;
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
    FillEmployeeRegister(db, *table, rows);
    db.Execute(
        QStringLiteral("UPDATE QZ_EMPLOYEE_TABLE SET COMPANY_ID = '001001', EMPLOYEE_TYPE = '在职员工'"));
    db.Execute(
        QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) VALUES "
                       "('001', 'G001', 1, '销售部'), ('001001', '001', 1, '华东区')"));
    Shared().CurrentUserID = QStringLiteral("A01");
    Shared().CompanyName = QStringLiteral("青竹公司");
    Shared().IsSystemUser = true;

    runShell(file); // warm-up: the file into the page cache
    qint64 shell = runShell(file);
    for (int r = 1; r < repeat; ++r)
        shell = std::min(shell, runShell(file));

    auto form = TQZBaseForm::Create<TEmployeeForm>(nullptr);
    // The first load (every department) takes the default order without asking.
    form->OrderBySql = QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME");
    form->show();
    QApplication::processEvents();
    TQZTreeView* tree = form->QZTreeView;
    QTreeWidgetItem* node = childWithId(tree, tree->RootNode(), QStringLiteral("001"));
    node = node ? childWithId(tree, node, kDept) : nullptr;
    if (!node)
        qFatal("the department is not in the tree");
    tree->setCurrentItem(node);
    QApplication::processEvents();

    qint64 list = 0;
    int listed = 0;
    QString count;
    for (int r = 0; r <= repeat; ++r) {
        QElapsedTimer timer;
        timer.start();
        form->LoadedDeptId.clear();
        form->RefreshEmployeeQuery();
        form->DBGrid1->repaint();
        const qint64 ns = timer.nsecsElapsed();
        if (r > 0) // the first run is the warm-up
            list = list == 0 ? ns : std::min(list, ns);
        listed = form->Query->RecordCount();
        count = form->DBGrid1->FooterText(form->DBGrid1->ColumnOfField(QStringLiteral("EMPLOYEE_NAME")));
    }
    form.reset();

    const double ratio = double(list) / double(shell);
    const bool timeOk = ratio <= kTimeTarget;
    const bool countOk = listed == rows && count == QString::number(rows);
    QTextStream out(stdout);
    auto line = [&](const char* label, const QString& value) {
        out << QString::fromLatin1(label).leftJustified(22) << value << '\n';
    };
    line("rows",
         QStringLiteral("%1 in the department, %2 listed, footer count %3").arg(rows).arg(listed).arg(count));
    line("sqlite3 shell", QStringLiteral("%1 ms (best of %2, the list SELECT to /dev/null)")
                              .arg(shell / 1e6, 0, 'f', 1)
                              .arg(repeat));
    line("employee window", QStringLiteral("%1 ms (best of %2, reload until the grid is drawn)")
                                .arg(list / 1e6, 0, 'f', 1)
                                .arg(repeat));
    line("time ratio", QStringLiteral("%1 (target <= %2) %3")
                           .arg(ratio, 0, 'f', 2)
                           .arg(kTimeTarget)
                           .arg(timeOk ? QStringLiteral("met") : QStringLiteral("MISSED")));
    if (!countOk)
        return 2;
    return timeOk ? 0 : 1;
}

// Benchmark of the data-set layer on a full employee register.
//
// In a temporary folder (its own alias and settings files) the installer makes
// a fresh database; QZ_EMPLOYEE_TABLE is filled in one transaction with rows as
// a real register holds them. Then, on that one file:
//   - the stock sqlite3 shell runs `SELECT * FROM QZ_EMPLOYEE_TABLE` to /dev/null;
//   - the layer opens the same statement through TQuery and walks it from First
//     to Eof, reading every field of every record as text.
// Each is run several times after a warm-up and the best time counts, so both
// read the file from the page cache.
//
// Peak memory: the layer's part runs in a child process (this program again,
// with --walk), so that the memory of the fill and of Qt's start-up in this
// process does not count. The child resets its peak resident size
// (/proc/self/clear_refs, "5") and reads VmRSS just before the first open; the
// growth of VmHWM over that figure when the walk has ended is the peak the open
// and the walk needed. Where the kernel refuses the reset, VmHWM before and after
// are compared instead.
//
// Prints the times, their ratio, the peak and its ratio to the database file's
// size; exits with 1 when a target is missed.
//
// Options: --rows N (100000), --repeat R (5), --keep (leave the folder).

#include "BenchSetUp.h"
#include "EmployeeRegister.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

const QString kSelect = QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE");
constexpr double kTimeTarget = 2.5;
constexpr double kMemoryTarget = 3.0;

// ---------------------------------------------------------------- measuring

qint64 statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

struct Walk {
    qint64 rows = 0;
    qint64 chars = 0;
};

// Opens the statement and reads every field of every record as text.
Walk openAndWalk(TDatabase& db) {
    TQuery q;
    q.Database = &db;
    q.SQL = QStringList{kSelect};
    q.Open();
    Walk w;
    const int fields = q.FieldCount();
    for (q.First(); !q.Eof(); q.Next()) {
        for (int f = 0; f < fields; ++f)
            w.chars += q.Fields(f)->AsString().size();
        ++w.rows;
    }
    return w;
}

// The child: measures the layer alone and prints "key value" lines.
int walkMain(int repeat) {
    TDatabase db;
    OpenProgramDatabase(db);
    const bool reset = resetPeak();
    const qint64 before = reset ? statusKb("VmRSS") : statusKb("VmHWM");
    QElapsedTimer timer;
    timer.start();
    const Walk first = openAndWalk(db);
    qint64 best = timer.nsecsElapsed();
    const qint64 peak = statusKb("VmHWM") - before;
    for (int r = 1; r < repeat; ++r) {
        timer.restart();
        openAndWalk(db);
        best = std::min(best, timer.nsecsElapsed());
    }
    std::printf("rows %lld\nchars %lld\nwalk_ns %lld\npeak_kb %lld\npeak_method %s\n", first.rows,
                first.chars, best, peak, reset ? "reset" : "hwm");
    return 0;
}

qint64 runShell(const QString& file) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(QStringLiteral("sqlite3"), {file, kSelect});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("sqlite3 failed: %s", p.readAllStandardError().constData());
    return timer.nsecsElapsed();
}

QString megabytes(double bytes) {
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const int repeat = std::max(1, BenchOption(args, QStringLiteral("--repeat"), 5));
    if (args.contains(QStringLiteral("--walk")))
        return walkMain(repeat);
    const int rows = BenchOption(args, QStringLiteral("--rows"), 100000);

    const TTableDef* table = EmployeeTable();
    if (!table)
        return 2;
    const TBenchFolder dir(args);
    if (!dir.Install())
        return 2;
    QString file;
    {
        TDatabase db;
        OpenProgramDatabase(db);
        file = db.FileName();
        QElapsedTimer timer;
        timer.start();
        FillEmployeeRegister(db, *table, rows);
        std::printf("filled %d rows in %.1f s\n", rows, timer.elapsed() / 1000.0);
    }
    const qint64 fileSize = QFileInfo(file).size();

    runShell(file); // warm-up: the file into the page cache
    qint64 shell = runShell(file);
    for (int r = 1; r < repeat; ++r)
        shell = std::min(shell, runShell(file));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--walk"), QStringLiteral("--repeat"), QString::number(repeat)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "the measuring child failed\n");
        return 2;
    }
    QHash<QString, QString> result;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const int space = line.indexOf(' ');
        if (space > 0)
            result.insert(QString::fromUtf8(line.left(space)), QString::fromUtf8(line.mid(space + 1)));
    }
    if (result.value(QStringLiteral("rows")).toLongLong() != rows) {
        std::fprintf(stderr, "the walk read %s rows of %d\n",
                     qPrintable(result.value(QStringLiteral("rows"))), rows);
        return 2;
    }
    const double layer = result.value(QStringLiteral("walk_ns")).toDouble();
    const double peak = result.value(QStringLiteral("peak_kb")).toDouble() * 1024.0;
    const double timeRatio = layer / double(shell);
    const double memoryRatio = peak / double(fileSize);
    const bool timeOk = timeRatio <= kTimeTarget;
    const bool memoryOk = memoryRatio <= kMemoryTarget;

    QTextStream out(stdout);
    auto line = [&](const char* label, const QString& value) {
        out << QString::fromLatin1(label).leftJustified(22) << value << '\n';
    };
    line("rows", QString::number(rows));
    line("database file", megabytes(double(fileSize)));
    line("sqlite3 shell",
         QStringLiteral("%1 ms (best of %2, SELECT * to /dev/null)").arg(shell / 1e6, 0, 'f', 1).arg(repeat));
    line("data-set layer", QStringLiteral("%1 ms (best of %2, open + walk reading every field as text)")
                               .arg(layer / 1e6, 0, 'f', 1)
                               .arg(repeat));
    line("time ratio", QStringLiteral("%1 (target <= %2) %3")
                           .arg(timeRatio, 0, 'f', 2)
                           .arg(kTimeTarget)
                           .arg(timeOk ? QStringLiteral("met") : QStringLiteral("MISSED")));
    line("layer peak memory", QStringLiteral("%1 (VmHWM growth over open + walk, %2)")
                                  .arg(megabytes(peak), result.value(QStringLiteral("peak_method"))));
    line("memory ratio", QStringLiteral("%1 (target <= %2) %3")
                             .arg(memoryRatio, 0, 'f', 2)
                             .arg(kMemoryTarget)
                             .arg(memoryOk ? QStringLiteral("met") : QStringLiteral("MISSED")));
    return timeOk && memoryOk ? 0 : 1;
}

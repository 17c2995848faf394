// Benchmark of the database backup and restore on about 200 MB.
//
// In a temporary folder (its own alias and settings files) the installer makes
// a fresh database; QZ_EMPLOYEE_TABLE is filled with a real register's rows and
// the database folder gets incompressible files (photos) until the folder
// holds about --mb megabytes. Then, in the same run:
//   backup:  the program packs the database and writes its archive of the
//            folder (the database through SQLite's online backup), against
//            the stock tools: `sqlite3 .backup` of the database, then the copy
//            and the other files through `tar | gzip -1`;
//   restore: the program restores its archive into the database folder
//            (staging, integrity check, files renamed into place), against
//            `gzip -dc | tar -x` into a fresh folder and `sqlite3 "PRAGMA
//            integrity_check"` on the database there.
// Each is run --repeat times and the best time counts. Prints the times and
// their ratios; exits with 1 when a ratio is above the target.
//
// Options: --rows N (employees, 150000), --mb M (folder size, 200),
// --repeat R (3), --keep (leave the folder).

#include "BenchSetUp.h"
#include "EmployeeRegister.h"
#include "app/BackupFileUnit.h"
#include "app/BackupProcedures.h"
#include "app/PackTableUnit.h"
#include "platform/db/Installer.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr double kTarget = 1.5;

qint64 folderBytes(const QString& folder) {
    qint64 total = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        total += f.size();
    return total;
}

void writeRandomFile(const QString& path, qint64 size, std::mt19937_64& gen) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        auto* words = reinterpret_cast<quint64*>(chunk.data());
        for (int i = 0; i < chunk.size() / 8; ++i)
            words[i] = gen();
        const qint64 n = std::min<qint64>(left, chunk.size());
        f.write(chunk.constData(), n);
        left -= n;
    }
}

qint64 runShell(const QString& script) {
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("set -euo pipefail; ") + script});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("shell failed: %s", p.readAllStandardError().constData());
    return timer.nsecsElapsed();
}

QString quoted(const QString& path) {
    QString q = path;
    return QLatin1Char('\'') + q.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

double seconds(qint64 ns) {
    return double(ns) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = BenchOption(args, QStringLiteral("--rows"), 150000);
    const int megabytes = BenchOption(args, QStringLiteral("--mb"), 200);
    const int repeat = std::max(1, BenchOption(args, QStringLiteral("--repeat"), 3));

    const TTableDef* table = EmployeeTable();
    if (!table)
        return 2;

    const TBenchFolder dir(args);
    qputenv("TMPDIR", dir.Path().toUtf8()); // the program's own temporary copies land here too
    const QString installFolder = QStringLiteral("Install/Database");
    if (!dir.Install(installFolder))
        return 2;
    const QString folder = dir.FilePath(installFolder);

    TDatabase db;
    OpenProgramDatabase(db);
    const QString live = db.FileName();
    FillEmployeeRegister(db, *table, rows);
    std::mt19937_64 gen(2024);
    const qint64 wanted = qint64(megabytes) * 1024 * 1024;
    for (int n = 0; folderBytes(folder) < wanted; ++n)
        writeRandomFile(QDir(folder).filePath(QStringLiteral("E24%1").arg(n, 9, 10, QLatin1Char('0'))),
                        std::min<qint64>(2 << 20, wanted - folderBytes(folder)), gen);
    std::printf("folder %.1f MB (database %.1f MB, %d employees)\n", folderBytes(folder) / 1048576.0,
                QFileInfo(live).size() / 1048576.0, rows);

    const QString work = dir.FilePath(QStringLiteral("work"));
    QDir().mkpath(work);
    const QString archive = QDir(work).filePath(QStringLiteral("青竹rizadad备份文件"));
    const QString copy = QDir(work).filePath(QStringLiteral("copy.sqlite"));
    const QString tarball = QDir(work).filePath(QStringLiteral("backup.tar.gz"));
    const QString unpacked = QDir(work).filePath(QStringLiteral("unpacked"));
    QStringList others;
    for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (f != QFileInfo(live).fileName())
            others << quoted(f);

    qint64 ours = -1, tools = -1, oursRestore = -1, toolsRestore = -1;
    for (int r = 0; r < repeat; ++r) {
        QFile::remove(archive);
        QElapsedTimer timer;
        timer.start();
        TQZPackTable pack;
        pack.DataBase = &db;
        pack.PackAllTables();
        TQZBackupFile backupFile;
        if (!BackupSteps::ArchiveDatabaseFolder(db, archive, backupFile))
            qFatal("the backup failed");
        const qint64 t = timer.nsecsElapsed();
        ours = ours < 0 ? t : std::min(ours, t);

        QFile::remove(copy);
        QFile::remove(tarball);
        const qint64 s =
            runShell(QStringLiteral("sqlite3 %1 \".backup %2\"; tar -cf - -C %3 %4 -C %5 copy.sqlite | "
                                    "gzip -1 > %6")
                         .arg(quoted(live), quoted(copy), quoted(folder), others.join(' '), quoted(work),
                              quoted(tarball)));
        tools = tools < 0 ? s : std::min(tools, s);
    }
    std::printf("archive %.1f MB, tar.gz %.1f MB\n", QFileInfo(archive).size() / 1048576.0,
                QFileInfo(tarball).size() / 1048576.0);

    db.Close();
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer timer;
        timer.start();
        TQZBackupFile backupFile;
        const auto fault =
            BackupSteps::RestoreDatabaseFolder(archive, folder, kProgramDatabaseName, backupFile);
        if (fault != BackupSteps::TRestoreFault::None)
            qFatal("the restore failed: %s", qPrintable(BackupSteps::FaultText(fault)));
        const qint64 t = timer.nsecsElapsed();
        oursRestore = oursRestore < 0 ? t : std::min(oursRestore, t);

        QDir(unpacked).removeRecursively();
        QDir().mkpath(unpacked);
        const qint64 s =
            runShell(QStringLiteral("gzip -dc %1 | tar -xf - -C %2; test \"$(sqlite3 %2/copy.sqlite "
                                    "'PRAGMA integrity_check')\" = ok")
                         .arg(quoted(tarball), quoted(unpacked)));
        toolsRestore = toolsRestore < 0 ? s : std::min(toolsRestore, s);
    }

    const double backupRatio = double(ours) / double(tools);
    const double restoreRatio = double(oursRestore) / double(toolsRestore);
    std::printf("backup:  program %.2f s, sqlite3 .backup + gzip -1 %.2f s, ratio %.2f (target <= %.1f)\n",
                seconds(ours), seconds(tools), backupRatio, kTarget);
    std::printf("restore: program %.2f s, gzip -dc + integrity_check %.2f s, ratio %.2f (target <= %.1f)\n",
                seconds(oursRestore), seconds(toolsRestore), restoreRatio, kTarget);
    return backupRatio <= kTarget && restoreRatio <= kTarget ? 0 : 1;
}

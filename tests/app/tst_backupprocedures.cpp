// The database backup and restore procedures under a scripted user interface:
// both backup forms, the folder rules, the document copy, the stop button, the
// restore's questions, damaged and foreign archives, and the lock-out.

#include "DbTestUtil.h"
#include "FirstCopy.h"
#include "Fun/DMUnit.h"
#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "Fun/QZThread.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "app/BackupFileUnit.h"
#include "app/BackupProcedures.h"
#include "app/RestoreJournal.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <zlib.h>

namespace {

const QString kCompany = QStringLiteral("青竹");
const QString kDone = QStringLiteral("info: 数据库成功备份到：");
const QString kManualCopy =
    QStringLiteral("rizadad电子文档需要手工备份,如果要备份电子文档请将软件安装目录下的"
                   "DataFile目录下的文件复制到其他地方保存起来");
const QString kRestored =
    QStringLiteral("info: 备份的数据库文件已成功恢复\r\n档案电子文档需要手工恢复,如果要恢复档案"
                   "电子文档请将备份的档案电子文档复制到软件安装目录下的DataFile目录里");
const QString kRestoreFailed = QStringLiteral("info: 备份的数据库文件恢复失败\r\n");

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Every file of a folder tree with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        files.insert(root.relativeFilePath(f), readAll(f));
    }
    return files;
}

// Every row of every table of a database file, as text.
QStringList rowsOf(const QString& file) {
    QStringList out;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(h);
        return {"<cannot open>"};
    }
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st,
                       nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString& t : tables) {
        sqlite3_prepare_v2(h,
                           QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t).toUtf8().constData(),
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row{t};
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            out << row.join(QLatin1Char('|'));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    out.sort(); // packing may renumber the rows
    return out;
}

QString integrity(const QString& file) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QString result = QStringLiteral("<failed>");
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return result;
}

// Every file and folder of a tree, files with their bytes.
QMap<QString, QByteArray> tree(const QString& folder) {
    QMap<QString, QByteArray> entries;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        entries.insert(root.relativeFilePath(f), QFileInfo(f).isDir() ? QByteArray("<folder>") : readAll(f));
    }
    return entries;
}

// Hand-made archives by the format's tables.
QByteArray le(qint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}
const QByteArray kMagic("EC2\0", 4);
QByteArray storedSegment(const QByteArray& data) {
    QByteArray s = kMagic;
    for (int at = 0; at < data.size(); at += 16384) {
        const QByteArray block = data.mid(at, 16384);
        s += le(-qint32(block.size())) + block;
    }
    return s + le(0);
}
QByteArray record(const QByteArray& name, const QByteArray& segment) {
    return le(qint32(name.size())) + name + le(0x52cf5000) + segment;
}
QByteArray archive(const QList<QByteArray>& records) {
    QByteArray a = le(0) + le(0) + le(qint32(records.size()));
    for (const QByteArray& r : records)
        a += r;
    return a + le(0);
}

// Clicks "停止" as soon as the progress window shows.
struct StopClicker {
    QTimer timer;
    StopClicker() {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<TThreadForm*>(w); form && form->isVisible()) {
                    form->Button_Stop->click();
                    timer.stop();
                }
        });
        timer.start();
    }
};

// A fresh installed database, connected through the data module, with two
// users; the organisation "青竹"; a backup folder of its own.
struct Fixture {
    TestEnv env;
    ScriptedUi ui;
    TDM dm;
    QString backups;

    Fixture() {
        Shared().Reset();
        Shared().SetDatabaseFolder(env.DatabaseFolder());
        Shared().CompanyName = kCompany;
        Shared().CurrentUserID = QStringLiteral("ADMIN");
        Shared().IsSystemUser = true;
        dm.MainDatabase.Open();
        dm.MainDatabase.Execute(QStringLiteral(
            "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
            "VALUES ('ADMIN', '管理员', 'x', '是', '有效'), ('U2', '张三', 'y', '否', '有效')"));
        backups = env.Root() + QStringLiteral("/Backups/");
        QDir().mkpath(backups);
    }
    QString databaseFile() const { return dm.MainDatabase.FileName(); }
    QString dataFiles() const { return env.InstallFolder() + QStringLiteral("/DataFile"); }
    // The archive names the backup may take in the minute it runs.
    QStringList namesAround(const QString& folder, const QDateTime& before, const QString& suffix) const {
        return {BackupSteps::ArchiveName(folder, kCompany, before, suffix),
                BackupSteps::ArchiveName(folder, kCompany, before.addSecs(60), suffix)};
    }
};

// A restore's case: a database folder backed up by the program itself (the
// database, photos E2401010000 and E2401010001, template T0001), then changed:
// rows and files changed, one photo gone, a journal beside the database. The
// database is closed.
struct RestoreCase {
    Fixture f;
    QString archive;
    QString folder;
    QStringList atBackup;
    QMap<QString, QByteArray> restored; // the folder as a restore leaves it

    RestoreCase() {
        folder = f.env.DatabaseFolder();
        MachineSettings::SetBackupFolder(f.backups);
        QDir(f.dataFiles()).removeRecursively();
        writeFile(folder + QStringLiteral("/E2401010000"), "old photo");
        writeFile(folder + QStringLiteral("/E2401010001"), "photo gone since");
        writeFile(folder + QStringLiteral("/T0001"), "old template");
        atBackup = rowsOf(f.databaseFile());
        if (!BackupDatabase(nullptr, true))
            return;
        archive = f.ui.Texts().last().mid(kDone.size());
        f.ui.Clear();
        restored = tree(folder);
        f.dm.MainDatabase.Execute(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = 'U2'"));
        f.dm.MainDatabase.Close();
        writeFile(folder + QStringLiteral("/E2401010000"), "photo changed since");
        QFile::remove(folder + QStringLiteral("/E2401010001"));
        writeFile(folder + QStringLiteral("/T0001"), "template changed since");
        writeFile(f.databaseFile() + QStringLiteral("-journal"), "journal");
    }
    // The restore command, answered: the text it ends with.
    QString restore(const QString& chosen = QString()) {
        f.ui.Clear();
        f.ui.OpenNames = {chosen.isEmpty() ? archive : chosen};
        f.ui.Answers = {true};
        RestoreDatabase(nullptr);
        return f.ui.Texts().value(f.ui.Texts().size() - 1);
    }
};

// Replaces the restore's rename for the life of the object: every step is
// recorded as "from > to" (the database folder "db", the staging folder
// "staged", the folder of old files "old"), and the steps named fail.
struct RenameSteps {
    QStringList Steps;
    QList<int> Failing;
    explicit RenameSteps(const QString& folder) {
        RestoreJournal::RenameStep = [this, folder](const QString& from, const QString& to) {
            const auto label = [&](const QString& path) {
                QString rel = QDir(folder).relativeFilePath(path);
                static const QRegularExpression old(QStringLiteral("^\\.restore-old-[^/]*"));
                static const QRegularExpression staged(QStringLiteral("^\\.restore-[^/]*"));
                rel.replace(old, QStringLiteral("old")).replace(staged, QStringLiteral("staged"));
                return rel.contains(QLatin1Char('/')) ? rel : QStringLiteral("db/") + rel;
            };
            const bool fail = Failing.contains(int(Steps.size()));
            Steps << label(from) + QStringLiteral(" > ") + label(to);
            return !fail &&
                   ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
    }
    ~RenameSteps() { RestoreJournal::RenameStep = nullptr; }
};

const QString kCannotWrite = QStringLiteral("info: 备份的数据库文件恢复失败\r\n不能写入数据库目录");
const QString kUndone = QStringLiteral("info: 上次中断的数据恢复已经撤销,数据库目录里还是恢复前的文件");
const QString kRunning = QStringLiteral("info: 数据库正在进行数据恢复,请在数据恢复完成以后重新启动本系统");
const QString kInUse = kRestoreFailed + QStringLiteral("还有其它正在运行的本系统在使用数据库,"
                                                       "请先退出其它正在运行的本系统再恢复数据库");
const QString kPending =
    kRestoreFailed + QStringLiteral("数据库目录里有上次没有完成的数据恢复,请重新启动本系统后再恢复");
const QString kFinished =
    QStringLiteral("info: 上次中断的数据恢复已经完成,备份的数据库文件已成功恢复\r\n档案电子文档需要手工恢复,"
                   "如果要恢复档案电子文档请将备份的档案电子文档复制到软件安装目录下的DataFile目录里");

// How a restore run in a child process ended.
constexpr int kEndedAtStep = 10;     // the process ended at the step asked for
constexpr int kRestoreReturned = 11; // the restore returned: it had no such step

// Runs the case's restore in a child process that ends with _exit at the
// first rename for which `atStep(renames made before it, target)` holds:
// before making it, or with `after`, right after it. The exit code of the
// child, or -1 when it did not exit.
int restoreEndedWhere(RestoreCase& c, const std::function<bool(int, const QString&)>& atStep, bool after) {
    c.f.ui.Clear();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        int made = 0;
        RestoreJournal::RenameStep = [&](const QString& from, const QString& to) {
            const bool here = atStep(made++, to);
            if (here && !after)
                ::_exit(kEndedAtStep);
            const bool ok =
                ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
            if (here)
                ::_exit(kEndedAtStep);
            return ok;
        };
        TQZBackupFile backupFile;
        BackupSteps::RestoreDatabaseFolder(c.archive, c.folder, kProgramDatabaseName, backupFile);
        ::_exit(kRestoreReturned);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The restore ended at rename `step` (counted from 0).
int restoreInChild(RestoreCase& c, int step, bool after) {
    return restoreEndedWhere(
        c, [step](int made, const QString&) { return made == step; }, after);
}

// The restore ended at the rename that puts the database file in place.
int restoreEndedAtDatabase(RestoreCase& c, bool after) {
    const QString database = QDir::cleanPath(c.f.databaseFile());
    return restoreEndedWhere(
        c, [database](int, const QString& to) { return QDir::cleanPath(to) == database; }, after);
}

// Whether a query of the program's database gets through (it opens the
// database when closed).
bool queryOpensDatabase() {
    try {
        QueryBdeText(kProgramDatabaseName, QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE"));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Replaces the folder lock for the life of the object: the operations named
// (LOCK_SH, LOCK_EX or both) fail with `error`, the others are taken.
struct LockFailing {
    explicit LockFailing(int error, int failing = LOCK_SH | LOCK_EX) {
        RestoreJournal::LockStep = [error, failing](int folder, int operation) {
            if (operation & failing)
                return error;
            return ::flock(folder, operation | LOCK_NB) == 0 ? 0 : errno;
        };
    }
    ~LockFailing() { RestoreJournal::LockStep = nullptr; }
};

// Replaces the folder lock for the life of the object: turning a shared lock
// exclusive fails with `exclusive`, and the shared lock taken again right
// after fails with `sharedAgain` (0: taken). Every other lock is taken.
struct TurnFailing {
    TurnFailing(int exclusive, int sharedAgain) {
        RestoreJournal::LockStep = [exclusive, sharedAgain, turned = false](int folder,
                                                                            int operation) mutable {
            if (operation == LOCK_EX) {
                turned = true;
                return exclusive;
            }
            if (std::exchange(turned, false) && sharedAgain != 0)
                return sharedAgain;
            return ::flock(folder, operation | LOCK_NB) == 0 ? 0 : errno;
        };
    }
    ~TurnFailing() { RestoreJournal::LockStep = nullptr; }
};

// The database folder as a whole restore of the case leaves it: the archived
// files (the database among them) replace their old ones, the live
// database's journal is gone, every other file stays.
QMap<QString, QByteArray> expectedRestore(const RestoreCase& c) {
    QMap<QString, QByteArray> expected = tree(c.folder);
    expected.remove(QFileInfo(c.f.databaseFile()).fileName() + QStringLiteral("-journal"));
    QTemporaryDir out;
    TQZBackupFile reader;
    if (!reader.Restore(c.archive, out.path()))
        return {};
    const QMap<QString, QByteArray> archived = tree(out.path());
    for (auto it = archived.cbegin(); it != archived.cend(); ++it)
        expected.insert(it.key(), it.value());
    return expected;
}

} // namespace

class TestBackupProcedures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void archiveName();
    void backupForms_data();
    void backupForms();
    void stopButton();
    void restoreWriteFailure();
    void backupWhileConnectedRestores();
    void restoreFlow_data();
    void restoreFlow();
    void hostileArchives_data();
    void hostileArchives();
    void traversalNamesLandInside_data();
    void traversalNamesLandInside();
    void failedRenameLeavesFolderAsItWas();
    void folderInTheWay_data();
    void folderInTheWay();
    void failedUndoKeepsOldFiles();
    void failedUndoLeftToItsCopy();
    void restoreRunningInAnotherCopy();
    void restoreRefusedWhileAnotherCopyRuns();
    void restoreWhileThisCopyRuns();
    void undoFailingAtStartUp();
    void journalUsedUpByAReader();
    void interruptedRestore();
    void changedDatabaseKeepsItsJournal_data();
    void changedDatabaseKeepsItsJournal();
    void recordAfterReboot_data();
    void recordAfterReboot();
    void lockFailures_data();
    void lockFailures();
    void lockFailsWhileTurned_data();
    void lockFailsWhileTurned();
    void newFolderChosenAtStartUp_data();
    void newFolderChosenAtStartUp();
    void damagedRecord_data();
    void damagedRecord();
    void leftoversWithoutRecord();
    void damageTable();
};

// An archive the program wrote (the database and the folder's files), damaged
// in many ways and put through the restore command: every copy is either
// restored whole (a sound database in place) or refused with the folder as it
// was; none ends the program or takes more than a moment.
void TestBackupProcedures::damageTable() {
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const QByteArray good = readAll(c.archive);
    const QMap<QString, QByteArray> before = tree(c.folder);
    const QString file = c.f.backups + QStringLiteral("damaged.bak");
    const QString db = c.f.databaseFile();
    int restored = 0, refused = 0;
    QElapsedTimer slowest;
    qint64 longest = 0;
    const auto run = [&](const QByteArray& bytes, const QString& what) {
        writeFile(file, bytes);
        Shared().CurrentUserID = QStringLiteral("ADMIN");
        Shared().IsSystemUser = true;
        slowest.start();
        const QString last = c.restore(file);
        longest = std::max(longest, slowest.elapsed());
        if (last == kRestored) {
            ++restored;
            QVERIFY2(integrity(db) == QLatin1String("ok"), qPrintable(what));
            // the folder back as it was, for the next copy
            for (const QString& name : QDir(c.folder).entryList(QDir::Files | QDir::Hidden))
                if (!before.contains(name))
                    QFile::remove(QDir(c.folder).filePath(name));
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                writeFile(QDir(c.folder).filePath(it.key()), it.value());
        } else {
            ++refused;
            QVERIFY2(last.startsWith(kRestoreFailed), qPrintable(what + QStringLiteral(": ") + last));
        }
        QVERIFY2(tree(c.folder) == before, qPrintable(what));
    };
    // Where the structure is: the header, and in every record its name, date,
    // magic, block lengths and end. Each of those bytes is changed, the
    // archive is cut at each of those places, and one byte in 251 of the
    // block data is changed too (zlib's own check guards the rest).
    QList<int> structure, cuts;
    int at = 0;
    const auto num = [&](int& value) {
        for (int k = 0; k < 4; ++k)
            structure << at + k;
        value = qFromLittleEndian<qint32>(good.constData() + at);
        at += 4;
    };
    int n = 0;
    num(n);
    at += n;
    num(n); // total
    num(n); // count
    for (;;) {
        cuts << at;
        num(n);
        if (n == 0)
            break;
        for (int k = 0; k < n; ++k)
            structure << at + k;
        at += n;
        num(n); // date
        num(n); // magic
        for (num(n); n != 0; num(n)) {
            cuts << at;
            at += std::abs(n);
        }
    }
    QCOMPARE(at, good.size()); // the whole archive walked
    for (int k = 0; k < good.size(); k += 251)
        structure << k;
    for (int k : structure) {
        QByteArray changed = good;
        changed[k] = char(changed[k] ^ 0xff);
        run(changed, QStringLiteral("byte %1 changed").arg(k));
        if (QTest::currentTestFailed())
            return;
    }
    for (int k : cuts)
        for (int cut : {k - 1, k, k + 1, k + 3}) {
            run(good.left(cut), QStringLiteral("cut after %1 bytes").arg(cut));
            if (QTest::currentTestFailed())
                return;
        }
    run(good + "x", QStringLiteral("a byte after the end"));
    run(good, QStringLiteral("whole"));
    qInfo("%lld bytes: %d copies restored, %d refused; the longest took %lld ms", qint64(good.size()),
          restored, refused, longest);
    QVERIFY(restored > 0 && refused > structure.size() / 2);
    QVERIFY(longest < 5000);
}

// A rename that fails at any step of putting the files in place (the first,
// any in the middle, the database's, the last) leaves the database folder as
// it was, names and bytes, journal included; then one that does not fail
// puts the archive in place.
void TestBackupProcedures::failedRenameLeavesFolderAsItWas() {
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const QMap<QString, QByteArray> before = tree(c.folder);
    const QString db = QFileInfo(c.f.databaseFile()).fileName();
    // Each archived file in name order: the old one aside (when there is
    // one), the new one in; then the journal aside; the database last.
    QStringList sequence;
    for (const QString& name : c.restored.keys()) {
        if (name == db)
            continue;
        if (before.contains(name))
            sequence << "db/" + name + " > old/" + name;
        sequence << "staged/" + name + " > db/" + name;
    }
    sequence << "db/" + db + "-journal > old/" + db + "-journal"
             << "staged/" + db + " > db/" + db;
    QVERIFY(sequence.contains("staged/E2401010001 > db/E2401010001")); // one that was not there
    QVERIFY(sequence.size() > 10);
    for (int step = 0; step < sequence.size(); ++step) {
        RenameSteps renames(c.folder);
        renames.Failing = {step};
        QCOMPARE(c.restore(), kCannotWrite);
        QCOMPARE(renames.Steps.mid(0, step + 1), sequence.mid(0, step + 1));
        QVERIFY2(tree(c.folder) == before, qPrintable(QStringLiteral("step %1").arg(step)));
        QVERIFY(Shared().IsSystemUser);
    }
    RenameSteps renames(c.folder);
    QCOMPARE(c.restore(), kRestored);
    QCOMPARE(renames.Steps, sequence);
    QMap<QString, QByteArray> after = tree(c.folder);
    QCOMPARE(rowsOf(c.f.databaseFile()), c.atBackup);
    QCOMPARE(integrity(c.f.databaseFile()), QStringLiteral("ok"));
    after.remove(db);
    c.restored.remove(db);
    QCOMPARE(after, c.restored);
}

// A folder where an archived file would go makes that file's rename fail, on
// the file system itself: the files already moved go back, the folder stays.
void TestBackupProcedures::folderInTheWay_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << "E2401010000";
    QTest::newRow("middle") << "E2401010001";
    QTest::newRow("last before the database") << "T0001";
}

void TestBackupProcedures::folderInTheWay() {
    QFETCH(QString, name);
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    QFile::remove(c.folder + QLatin1Char('/') + name);
    writeFile(c.folder + QLatin1Char('/') + name + QStringLiteral("/inside"), "kept");
    const QMap<QString, QByteArray> before = tree(c.folder);
    QCOMPARE(c.restore(), kCannotWrite);
    QCOMPARE(tree(c.folder), before);
}

// When a step cannot be undone either, the old file is not lost: it stays in
// the folder of old files inside the database folder, the message says so and
// names that folder, a second restore is refused, and until the program is
// started again the database stays closed (nothing may change it while its
// journal may be among the files set aside) and the logon state locked out.
void TestBackupProcedures::failedUndoKeepsOldFiles() {
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const QMap<QString, QByteArray> before = tree(c.folder);
    const QString first = c.restored.firstKey(); // the first file put in place
    const QByteArray old = readAll(QDir(c.folder).filePath(first));
    {
        RenameSteps renames(c.folder);
        renames.Failing = {1, 2}; // the first file's move in, then its way back
        const QString shown = c.restore();
        QCOMPARE(renames.Steps.value(2), "old/" + first + " > db/" + first);
        const QMap<QString, QByteArray> after = tree(c.folder);
        QStringList kept;
        QString keptIn;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (it.key().startsWith(QLatin1String(".restore-old-")) && it.value() != "<folder>") {
                kept << QFileInfo(it.key()).fileName() + QLatin1Char('=') + it.value();
                keptIn = QFileInfo(QDir(c.folder).filePath(it.key())).absolutePath();
            }
        QCOMPARE(kept, QStringList{first + QLatin1Char('=') + old});
        QCOMPARE(shown, kRestoreFailed +
                            QStringLiteral("不能写入数据库目录,原来的文件没能全部放回\r\n"
                                           "原来的文件保存在：") +
                            QDir::toNativeSeparators(keptIn));
    }
    QVERIFY(!c.f.dm.MainDatabase.Connected());
    QCOMPARE(Shared().CurrentUserID, QStringLiteral("GQZThread.Close"));
    QVERIFY(!Shared().IsSystemUser);
    const QMap<QString, QByteArray> halfDone = tree(c.folder);
    QCOMPARE(c.restore(), kPending);
    QCOMPARE(tree(c.folder), halfDone);
    // The next query does not open the database again.
    QVERIFY(!queryOpensDatabase());
    QVERIFY(!c.f.dm.MainDatabase.Connected());
    QCOMPARE(tree(c.folder), halfDone);
    QVERIFY(before != halfDone);
}

// A restore that could not be undone, in a copy of the program that still
// runs: another copy starting meanwhile leaves its folder alone and keeps the
// database closed; once the first has ended, the next start puts the old
// files back.
void TestBackupProcedures::failedUndoLeftToItsCopy() {
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const QMap<QString, QByteArray> before = tree(c.folder);
    FirstCopy first([&](const Pause&) {
        RenameSteps renames(c.folder);
        renames.Failing = {1, 2}; // the first file's move in, then its way back
        TQZBackupFile backupFile;
        const auto fault =
            BackupSteps::RestoreDatabaseFolder(c.archive, c.folder, kProgramDatabaseName, backupFile);
        return QByteArray::number(int(fault));
    });
    QCOMPARE(first.Words, QByteArray::number(int(BackupSteps::TRestoreFault::UndoFailed)));
    const QMap<QString, QByteArray> halfDone = tree(c.folder);
    QVERIFY(halfDone != before);
    c.f.ui.Clear();
    QVERIFY(!RecoverRestoreAtStartUp(c.f.dm.MainDatabase));
    QCOMPARE(c.f.ui.Texts(), QStringList{kRunning});
    QVERIFY(c.f.dm.MainDatabase.ClosedUntilRestart());
    QCOMPARE(tree(c.folder), halfDone);

    first.End();
    c.f.ui.Clear();
    QVERIFY(RecoverRestoreAtStartUp(c.f.dm.MainDatabase));
    QCOMPARE(c.f.ui.Texts(), QStringList{kUndone});
    QCOMPARE(tree(c.folder), before);
}

// A copy started while another copy's restore is putting its files in place
// (here stopped midway, between two renames) says so and touches nothing: it
// neither finishes nor undoes the restore, and its database stays closed, so
// nothing it does can land in the old file the restore is replacing. The
// restore then ends whole, and the next start goes ahead.
void TestBackupProcedures::restoreRunningInAnotherCopy() {
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const QMap<QString, QByteArray> restoredSet = expectedRestore(c);
    QVERIFY(!restoredSet.isEmpty());
    FirstCopy first([&](const Pause& pause) {
        int made = 0;
        RestoreJournal::RenameStep = [&](const QString& from, const QString& to) {
            if (made++ == 3)
                pause("midway");
            return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        TQZBackupFile backupFile;
        BackupSteps::RestoreDatabaseFolder(c.archive, c.folder, kProgramDatabaseName, backupFile);
        return QByteArray();
    });
    QCOMPARE(first.Words, QByteArray("midway"));
    const QMap<QString, QByteArray> midway = tree(c.folder);
    QVERIFY(midway.contains(QStringLiteral(".restore-journal")));

    QVERIFY(!RecoverRestoreAtStartUp(c.f.dm.MainDatabase));
    QCOMPARE(c.f.ui.Texts(), QStringList{kRunning});
    QCOMPARE(tree(c.folder), midway);
    QVERIFY(!queryOpensDatabase());
    QVERIFY(!c.f.dm.MainDatabase.Connected());

    first.End();
    QCOMPARE(tree(c.folder), restoredSet);
    c.f.ui.Clear();
    QVERIFY(RecoverRestoreAtStartUp(c.f.dm.MainDatabase));
    QCOMPARE(c.f.ui.Texts(), QStringList{});
}

// A copy of the program at work on the database (started in a login session
// of its own, which the single-instance check does not see) holds the folder
// shared for its whole run: a restore in another copy is refused, saying so,
// and changes nothing, byte for byte. Once that copy has ended, the restore
// goes ahead.
void TestBackupProcedures::restoreRefusedWhileAnotherCopyRuns() {
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const QMap<QString, QByteArray> before = tree(c.folder);
    {
        const FirstCopy other([&](const Pause& pause) {
            const auto runs = RecoverRestoreAtStartUp(c.f.dm.MainDatabase);
            pause(runs ? "runs" : "ended");
            return QByteArray();
        });
        QCOMPARE(other.Words, QByteArray("runs"));
        QCOMPARE(c.restore(), kInUse);
        QCOMPARE(tree(c.folder), before);
        QVERIFY(Shared().IsSystemUser);
        QVERIFY(!c.f.dm.MainDatabase.ClosedUntilRestart());
    }
    QCOMPARE(c.restore(), kRestored);
    QCOMPARE(rowsOf(c.f.databaseFile()), c.atBackup);
}

// This copy's own lock is no obstacle to its own restore. While it runs, a
// restore in another copy is refused and changes nothing; its own restore
// turns the lock exclusive and goes ahead, then shares the folder again: a
// copy starting afterwards goes on beside it, and a restore there is still
// refused. When another copy's restore takes the folder in the moment the
// lock is turned (the system lets it go first), this copy's database stays
// closed until the program starts again.
void TestBackupProcedures::restoreWhileThisCopyRuns() {
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const auto runLock = RecoverRestoreAtStartUp(c.f.dm.MainDatabase);
    QVERIFY(runLock);
    const auto restoreInOther = [&] {
        const FirstCopy other([&](const Pause&) {
            TQZBackupFile backupFile;
            return QByteArray::number(int(
                BackupSteps::RestoreDatabaseFolder(c.archive, c.folder, kProgramDatabaseName, backupFile)));
        });
        return other.Words;
    };
    const QByteArray refused = QByteArray::number(int(BackupSteps::TRestoreFault::InUse));
    const QMap<QString, QByteArray> before = tree(c.folder);
    QCOMPARE(restoreInOther(), refused);
    QCOMPARE(tree(c.folder), before);

    QCOMPARE(c.restore(), kRestored);
    QCOMPARE(rowsOf(c.f.databaseFile()), c.atBackup);
    const FirstCopy start([&](const Pause&) {
        c.f.ui.Clear();
        const bool goesOn = bool(RecoverRestoreAtStartUp(c.f.dm.MainDatabase));
        return QByteArray(goesOn ? "goes on" : "ends") + c.f.ui.Texts().join(QLatin1Char('\n')).toUtf8();
    });
    QCOMPARE(start.Words, QByteArray("goes on"));
    const QMap<QString, QByteArray> restoredSet = tree(c.folder);
    QCOMPARE(restoreInOther(), refused);
    QCOMPARE(tree(c.folder), restoredSet);

    const LockFailing takenMeanwhile(EWOULDBLOCK);
    QCOMPARE(c.restore(), kRestoreFailed + kRunning.mid(6));
    QVERIFY(c.f.dm.MainDatabase.ClosedUntilRestart());
    QVERIFY(!queryOpensDatabase());
    QCOMPARE(Shared().CurrentUserID, QStringLiteral("GQZThread.Close"));
    QCOMPARE(tree(c.folder), restoredSet);
}

// The start cannot undo a restore left half done (no old file can be moved
// back): it says where the old files are and keeps the database closed, as
// the running program does after a failed undo. The record stays, and the
// next start, once that one has ended, puts everything back.
void TestBackupProcedures::undoFailingAtStartUp() {
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const QMap<QString, QByteArray> before = tree(c.folder);
    QCOMPARE(restoreInChild(c, 3, false), kEndedAtStep);
    const QMap<QString, QByteArray> halfDone = tree(c.folder);
    QString old;
    for (const QString& name : halfDone.keys())
        if (name.startsWith(QLatin1String(".restore-old-")) && !name.contains(QLatin1Char('/')))
            old = name;
    QVERIFY(!old.isEmpty());
    FirstCopy start([&](const Pause&) {
        RenameSteps renames(c.folder);
        for (int step = 0; step < 100; ++step)
            renames.Failing << step;
        c.f.ui.Clear();
        const bool goesOn = bool(RecoverRestoreAtStartUp(c.f.dm.MainDatabase));
        return QByteArray(goesOn ? "goes on" : "ends") + (queryOpensDatabase() ? " opened\n" : " closed\n") +
               c.f.ui.Texts().join(QLatin1Char('\n')).toUtf8();
    });
    QCOMPARE(
        QString::fromUtf8(start.Words),
        QStringLiteral("ends closed\ninfo: 上次中断的数据恢复不能撤销,原来的文件没能全部放回数据库目录\r\n"
                       "原来的文件保存在：") +
            QDir::toNativeSeparators(QDir(c.folder).filePath(old)) +
            QStringLiteral("\r\n为了不损坏数据库,本系统没有打开数据库"));
    QCOMPARE(tree(c.folder), halfDone);

    start.End();
    QVERIFY(RecoverRestoreAtStartUp(c.f.dm.MainDatabase));
    QCOMPARE(c.f.ui.Texts(), QStringList{kUndone});
    QCOMPARE(tree(c.folder), before);
}

// A writer of the old database ended midway through a transaction, leaving
// its hot journal beside the database; a restore ended before that journal
// was moved aside, and before the next start a reader of the old database
// rolled the journal back and removed it. The record is whole and so are its
// moves: the journal counts as put back, the rest is undone, and the old
// database is as it was before the broken transaction.
void TestBackupProcedures::journalUsedUpByAReader() {
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const QString db = c.f.databaseFile();
    const QString journal = db + QStringLiteral("-journal");
    QVERIFY(QFile::remove(journal));
    const QByteArray clean = readAll(db);
    const QStringList rows = rowsOf(db);
    std::fflush(nullptr);
    const pid_t writer = ::fork();
    if (writer == 0) {
        sqlite3* h = nullptr;
        sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(
            h,
            "PRAGMA cache_size = 2; BEGIN; UPDATE SYS_USER_TABLE SET USE_NAME = USE_NAME || 'x'; "
            "CREATE TABLE SPILLED (X); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 300) INSERT INTO SPILLED SELECT randomblob(600) FROM n",
            nullptr, nullptr, nullptr);
        ::_exit(0); // no commit, no rollback
    }
    QVERIFY(writer > 0 && ::waitpid(writer, nullptr, 0) == writer);
    QVERIFY(QFileInfo::exists(journal));
    QVERIFY(readAll(db) != clean); // the transaction's pages spilled into the file
    QMap<QString, QByteArray> expected = tree(c.folder);
    expected.remove(QFileInfo(journal).fileName());
    expected.insert(QFileInfo(db).fileName(), clean);

    QCOMPARE(restoreInChild(c, 3, false), kEndedAtStep);
    QVERIFY(QFileInfo::exists(journal)); // not yet moved aside
    sqlite3* reader = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(db).constData(), &reader, SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(reader, "SELECT COUNT(*) FROM SYS_USER_TABLE", nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(reader);
    QVERIFY(!QFileInfo::exists(journal)); // rolled back and removed
    QCOMPARE(readAll(db), clean);

    QVERIFY(RecoverRestoreAtStartUp(c.f.dm.MainDatabase));
    QCOMPARE(c.f.ui.Texts(), QStringList{kUndone});
    QCOMPARE(tree(c.folder), expected);
    QCOMPARE(rowsOf(db), rows);
    QCOMPARE(integrity(db), QStringLiteral("ok"));
}

// A restore ended before its database file went in, and the database changed
// afterwards (written, or only its time changed): the start puts every other
// old file back, but the old journal of SQLite's stays in the folder of old
// files, which the message names; rolled into the changed database it would
// damage it. An unchanged database gets its journal back.
void TestBackupProcedures::changedDatabaseKeepsItsJournal_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("unchanged") << "none";
    QTest::newRow("written") << "written";
    QTest::newRow("its time changed") << "touched";
}

void TestBackupProcedures::changedDatabaseKeepsItsJournal() {
    QFETCH(QString, change);
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    QMap<QString, QByteArray> expected = tree(c.folder);
    const QString db = c.f.databaseFile();
    const QString journal = QFileInfo(db).fileName() + QStringLiteral("-journal");
    QCOMPARE(restoreEndedAtDatabase(c, false), kEndedAtStep);
    QVERIFY(!QFileInfo::exists(QDir(c.folder).filePath(journal))); // set aside
    if (change == QLatin1String("written")) {
        sqlite3* h = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_exec(h, "CREATE TABLE GROWN (X); INSERT INTO GROWN VALUES (zeroblob(100000))",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(h);
    } else if (change == QLatin1String("touched")) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(db).constData(), &st), 0);
        const struct timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 100, st.st_mtim.tv_nsec}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(db).constData(), times, 0), 0);
    }
    RecoverRestoreAtStartUp(c.f.dm.MainDatabase);
    if (change == QLatin1String("none")) {
        QCOMPARE(c.f.ui.Texts(), QStringList{kUndone});
        QCOMPARE(tree(c.folder), expected);
        return;
    }
    QString old;
    for (const QString& name : QDir(c.folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name.startsWith(QLatin1String(".restore-old-")))
            old = name;
    QVERIFY(!old.isEmpty());
    QCOMPARE(c.f.ui.Texts(),
             QStringList{kUndone +
                         QStringLiteral("\r\n数据库在中断以后已经改动,原来的数据库日志文件没有放回,"
                                        "保存在：") +
                         QDir::toNativeSeparators(QDir(c.folder).filePath(old))});
    expected.insert(old, "<folder>");
    expected.insert(old + QLatin1Char('/') + journal, expected.take(journal));
    expected.insert(QFileInfo(db).fileName(), readAll(db));
    QCOMPARE(tree(c.folder), expected);
    QCOMPARE(integrity(db), QStringLiteral("ok"));
}

// The record names the staged database file by its inode alone: after a
// reboot that numbered the file system's device anew, the start still
// undoes or finishes the restore.
void TestBackupProcedures::recordAfterReboot_data() {
    QTest::addColumn<bool>("databaseIn");
    QTest::newRow("ended midway: undone") << false;
    QTest::newRow("ended after the database went in: finished") << true;
}

void TestBackupProcedures::recordAfterReboot() {
    QFETCH(bool, databaseIn);
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const QMap<QString, QByteArray> before = tree(c.folder);
    const QMap<QString, QByteArray> restoredSet = expectedRestore(c);
    QCOMPARE(databaseIn ? restoreEndedAtDatabase(c, true) : restoreInChild(c, 3, false), kEndedAtStep);
    const QString journal = QDir(c.folder).filePath(QStringLiteral(".restore-journal"));
    const QByteArray text = readAll(journal);
    QByteArray body = text.left(text.lastIndexOf("check "));
    static const QRegularExpression staged(QStringLiteral("\nstaged (\\d+) "));
    const QRegularExpressionMatch m = staged.match(QString::fromLatin1(body));
    QVERIFY(m.hasMatch());
    body.replace("\nstaged " + m.captured(1).toLatin1() + ' ',
                 "\nstaged " + QByteArray::number(m.captured(1).toULongLong() + 7) + ' ');
    writeFile(journal,
              body + "check " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n');
    RecoverRestoreAtStartUp(c.f.dm.MainDatabase);
    QCOMPARE(c.f.ui.Texts(), QStringList{databaseIn ? kFinished : kUndone});
    QCOMPARE(tree(c.folder), databaseIn ? restoredSet : before);
}

// Only a lock held by another process means another copy is at work. Held
// shared (other copies running): a restore is refused, and a start that finds
// a restore's record leaves it to them and ends. Held exclusive (a restore
// running): a start says so and ends. Where the file system has no locks (any
// other failure), a restore is refused as one that cannot write the folder,
// and the start goes ahead without a lock.
void TestBackupProcedures::lockFailures_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("failing");
    QTest::addColumn<bool>("held");
    QTest::newRow("shared by other copies") << int(EWOULDBLOCK) << int(LOCK_EX) << true;
    QTest::newRow("taken by a restore in another copy") << int(EWOULDBLOCK) << int(LOCK_SH | LOCK_EX) << true;
    QTest::newRow("no locks on this file system") << int(ENOLCK) << int(LOCK_SH | LOCK_EX) << false;
    QTest::newRow("locks not supported") << int(EINVAL) << int(LOCK_SH | LOCK_EX) << false;
}

void TestBackupProcedures::lockFailures() {
    QFETCH(int, error);
    QFETCH(int, failing);
    QFETCH(bool, held);
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const QMap<QString, QByteArray> before = tree(c.folder);
    {
        const LockFailing failed(error, failing);
        QCOMPARE(c.restore(), held ? kInUse : kCannotWrite);
        QCOMPARE(tree(c.folder), before);
        QVERIFY(Shared().IsSystemUser);
    }
    QCOMPARE(restoreInChild(c, 3, false), kEndedAtStep);
    const QMap<QString, QByteArray> halfDone = tree(c.folder);
    const LockFailing failed(error, failing);
    QCOMPARE(bool(RecoverRestoreAtStartUp(c.f.dm.MainDatabase)), !held);
    QCOMPARE(c.f.ui.Texts(), QStringList{held ? kRunning : kUndone});
    QCOMPARE(tree(c.folder), held ? halfDone : before);
}

// The system refuses a lock (short of memory, say) while this copy turns its
// shared lock exclusive. When the shared lock cannot be taken back, this copy
// holds none: its database stays closed until the program starts again, as
// when another copy took the folder in between. When it is taken back, the
// restore is refused and the database goes on under it; at start-up a
// restore left half done waits, since other copies may share the folder.
void TestBackupProcedures::lockFailsWhileTurned_data() {
    QTest::addColumn<int>("exclusive");
    QTest::addColumn<int>("sharedAgain");
    QTest::newRow("refused, taken back") << int(ENOMEM) << 0;
    QTest::newRow("refused, not taken back") << int(ENOMEM) << int(ENOMEM);
    QTest::newRow("shared by other copies, not taken back") << int(EWOULDBLOCK) << int(ENOMEM);
    QTest::newRow("shared by other copies, no locks to take back") << int(EWOULDBLOCK) << int(ENOLCK);
}

void TestBackupProcedures::lockFailsWhileTurned() {
    QFETCH(int, exclusive);
    QFETCH(int, sharedAgain);
    const bool lost = sharedAgain != 0;
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const QMap<QString, QByteArray> before = tree(c.folder);
    {
        const auto runLock = RecoverRestoreAtStartUp(c.f.dm.MainDatabase);
        QVERIFY(runLock);
        const TurnFailing failing(exclusive, sharedAgain);
        QCOMPARE(c.restore(), lost ? kRestoreFailed + kRunning.mid(6)
                                   : (exclusive == EWOULDBLOCK ? kInUse : kCannotWrite));
        QCOMPARE(c.f.dm.MainDatabase.ClosedUntilRestart(), lost);
        QCOMPARE(tree(c.folder), before);
        QCOMPARE(queryOpensDatabase(), !lost);
    }
    QCOMPARE(restoreInChild(c, 3, false), kEndedAtStep);
    const QMap<QString, QByteArray> halfDone = tree(c.folder);
    const TurnFailing failing(exclusive, sharedAgain);
    c.f.ui.Clear();
    QVERIFY(!RecoverRestoreAtStartUp(c.f.dm.MainDatabase));
    QCOMPARE(c.f.ui.Texts(), QStringList{kRunning});
    QCOMPARE(tree(c.folder), halfDone);
}

// At start-up a stored folder that no longer exists makes the user choose a
// new one; a choice of the documents folder, a folder inside it or the
// database folder is no place for the backup either: it lands in the install
// folder, and nothing is written into the documents or the database folder.
void TestBackupProcedures::newFolderChosenAtStartUp_data() {
    QTest::addColumn<QString>("chosen");
    QTest::newRow("the documents folder") << "documents";
    QTest::newRow("a folder inside the documents folder") << "in documents";
    QTest::newRow("the database folder") << "database";
}

void TestBackupProcedures::newFolderChosenAtStartUp() {
    QFETCH(QString, chosen);
    Fixture f;
    const QString gone = f.env.Root() + QStringLiteral("/Gone");
    MachineSettings::SetBackupFolder(gone + QLatin1Char('/'));
    writeFile(f.dataFiles() + QStringLiteral("/E2401010000"), "document bytes");
    QString folder = chosen == QLatin1String("database") ? f.env.DatabaseFolder() : f.dataFiles();
    if (chosen == QLatin1String("in documents")) {
        folder += QStringLiteral("/备份");
        QVERIFY(QDir().mkpath(folder));
    }
    const QMap<QString, QByteArray> documentsBefore = tree(f.dataFiles());
    const QStringList databaseFiles = QDir(f.env.DatabaseFolder()).entryList(QDir::Files | QDir::Hidden);
    f.ui.Directories = {folder};
    f.ui.Answers = {true, true}; // choose a new folder; copy the documents
    const QDateTime before = QDateTime::currentDateTime();

    QVERIFY(BackupDatabase(nullptr, true));

    QVERIFY(f.ui.Answers.isEmpty());
    QCOMPARE(f.ui.DirectoryRequests, 1);
    const QStringList shown = f.ui.Texts();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0], QStringLiteral("ask: 指定保存数据备份文件的路径是:") + QDir::toNativeSeparators(gone) +
                           QStringLiteral("\n\r此路径不存在,是否选择新的保存数据备份文件的路径 ?"));
    QString archive;
    for (const QString& name :
         f.namesAround(f.env.InstallFolder() + QLatin1Char('/'), before, QStringLiteral("备份文件")))
        if (shown.last() == kDone + name)
            archive = name;
    QVERIFY2(!archive.isEmpty(), qPrintable(shown.join('\n')));
    QVERIFY(QFileInfo(archive).isFile());
    QCOMPARE(tree(archive.chopped(4) + QStringLiteral("电子文档备份文件")), documentsBefore);
    QCOMPARE(tree(f.dataFiles()), documentsBefore);
    QCOMPARE(QDir(f.env.DatabaseFolder()).entryList(QDir::Files | QDir::Hidden), databaseFiles);
}

// The process ends (as in a crash or a power cut) at each rename of a
// restore, and a start follows: before the database file went in, the folder
// is the old one again, byte for byte; once it went in, the restored one;
// either way nothing is left beside it, and the user is told which.
void TestBackupProcedures::interruptedRestore() {
    int steps = 0;
    for (int step = 0;; ++step) {
        RestoreCase c;
        QVERIFY(!c.archive.isEmpty());
        const QMap<QString, QByteArray> before = tree(c.folder);
        const int ended = restoreInChild(c, step, false);
        QVERIFY2(ended == kEndedAtStep || ended == kRestoreReturned, qPrintable(QString::number(ended)));
        if (ended == kRestoreReturned) { // every rename was made: no step `step`
            steps = step;
            break;
        }
        QVERIFY(tree(c.folder) != before || step == 0); // something is half done
        QVERIFY(QFileInfo::exists(QDir(c.folder).filePath(QStringLiteral(".restore-journal"))));
        RecoverRestoreAtStartUp(c.f.dm.MainDatabase);
        QCOMPARE(c.f.ui.Texts(), QStringList{kUndone});
        QVERIFY2(tree(c.folder) == before, qPrintable(QStringLiteral("ended at rename %1").arg(step)));
        // A second start finds nothing to do.
        c.f.ui.Clear();
        RecoverRestoreAtStartUp(c.f.dm.MainDatabase);
        QCOMPARE(c.f.ui.Texts(), QStringList{});
    }
    QVERIFY(steps > 10);
    // Ended right after the last rename, the database's: the start finishes.
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    const QMap<QString, QByteArray> restoredSet = expectedRestore(c);
    QVERIFY(!restoredSet.isEmpty());
    QCOMPARE(restoreInChild(c, steps - 1, true), kEndedAtStep);
    QVERIFY(tree(c.folder) != restoredSet); // the leftovers are still there
    RecoverRestoreAtStartUp(c.f.dm.MainDatabase);
    QCOMPARE(c.f.ui.Texts(), QStringList{kFinished});
    QCOMPARE(tree(c.folder), restoredSet);
    QCOMPARE(rowsOf(c.f.databaseFile()), c.atBackup);
}

// A damaged record, or files that do not agree with a whole one, make the
// start touch nothing: no file is moved or removed, and the user is told which
// of the two it found and where to look. When the folder of old files holds
// the database's journal (or write-ahead log), the database stays closed
// until the program starts again: opened without its journal and written, it
// would be damaged for good.
void TestBackupProcedures::damagedRecord_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("recordWhole");
    QTest::addColumn<QString>("aside"); // the journal of the database's set aside: "-journal", "-wal" or none
    QTest::newRow("empty") << "empty" << false << "";
    QTest::newRow("cut at the end") << "cut end" << false << "";
    QTest::newRow("cut in the middle") << "cut middle" << false << "";
    QTest::newRow("one byte changed") << "byte" << false << "";
    QTest::newRow("garbage") << "garbage" << false << "";
    QTest::newRow("a folder in its place") << "folder" << false << "";
    QTest::newRow("names leaving the folder, well summed") << "traversal" << false << "";
    QTest::newRow("a line too many, well summed") << "extra line" << false << "";
    QTest::newRow("the staged database gone") << "staged gone" << true << "";
    QTest::newRow("the old file gone from its folder") << "old gone" << true << "";
    QTest::newRow("the folder of old files a link out of the folder") << "linked" << true << "";
    QTest::newRow("the journal gone, the database replaced") << "journal gone" << true << "";
    QTest::newRow("one byte changed, the journal set aside") << "byte" << false << "-journal";
    QTest::newRow("the staged database gone, the journal set aside") << "staged gone" << true << "-journal";
    QTest::newRow("the staged database gone, the write-ahead log set aside")
        << "staged gone" << true << "-wal";
}

void TestBackupProcedures::damagedRecord() {
    QFETCH(QString, damage);
    QFETCH(bool, recordWhole);
    QFETCH(QString, aside);
    RestoreCase c;
    QVERIFY(!c.archive.isEmpty());
    if (aside.isEmpty()) {
        QCOMPARE(restoreInChild(c, 3, false), kEndedAtStep); // the first file aside and in, the next aside
    } else {
        if (aside == QLatin1String("-wal"))
            QVERIFY(
                QFile::rename(c.f.databaseFile() + QStringLiteral("-journal"), c.f.databaseFile() + aside));
        QCOMPARE(restoreEndedAtDatabase(c, false), kEndedAtStep); // every step made but the database's
    }
    const QDir folder(c.folder);
    const QString journal = folder.filePath(QStringLiteral(".restore-journal"));
    const QByteArray text = readAll(journal);
    QVERIFY(text.startsWith("QZRESTORE 2\n"));
    // A record made by hand, summed as the program sums it.
    const auto summed = [](const QByteArray& body) {
        return body + "check " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
    };
    const QByteArray body = text.left(text.lastIndexOf("check "));
    QString oldFolder, stagingFolder;
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        (name.startsWith(QLatin1String(".restore-old-")) ? oldFolder : stagingFolder) = name;
    if (damage == QLatin1String("empty"))
        writeFile(journal, "");
    else if (damage == QLatin1String("cut end"))
        writeFile(journal, text.chopped(1));
    else if (damage == QLatin1String("cut middle"))
        writeFile(journal, text.left(text.size() / 2));
    else if (damage == QLatin1String("byte")) {
        QByteArray changed = text;
        changed[text.size() / 3] = char(changed[text.size() / 3] ^ 0x01);
        writeFile(journal, changed);
    } else if (damage == QLatin1String("garbage"))
        writeFile(journal, QByteArray(5000, '\xff'));
    else if (damage == QLatin1String("folder")) {
        QVERIFY(QFile::remove(journal));
        writeFile(journal + QStringLiteral("/inside"), text);
    } else if (damage == QLatin1String("traversal")) {
        QByteArray changed = body;
        changed.replace("staging " + stagingFolder.toUtf8().toHex(),
                        "staging " + QByteArray("../..").toHex());
        changed.replace("move 1 1 ", "move 1 1 " + QByteArray("../../x").toHex() + "\nmove 1 1 ");
        QVERIFY(changed != body);
        writeFile(journal, summed(changed));
    } else if (damage == QLatin1String("extra line"))
        writeFile(journal, summed(body + "unknown line\n"));
    else if (damage == QLatin1String("staged gone"))
        QVERIFY(QFile::remove(
            folder.filePath(stagingFolder + QLatin1Char('/') + QFileInfo(c.f.databaseFile()).fileName())));
    else if (damage == QLatin1String("old gone")) {
        const QStringList old = QDir(folder.filePath(oldFolder)).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(!old.isEmpty());
        QVERIFY(QFile::remove(folder.filePath(oldFolder + QLatin1Char('/') + old.last())));
    } else if (damage == QLatin1String("linked")) {
        // the old files elsewhere, and a link to them in their place
        const QString elsewhere = c.f.env.Root() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().rename(folder.filePath(oldFolder), elsewhere));
        QVERIFY(QFile::link(elsewhere, folder.filePath(oldFolder)));
    } else if (damage == QLatin1String("journal gone")) {
        // a journal is used up only by a reader of the database the record saw
        const QString db = c.f.databaseFile();
        QVERIFY(QFile::remove(db + QStringLiteral("-journal")));
        writeFile(db + QStringLiteral(".copy"), readAll(db));
        QVERIFY(::rename(QFile::encodeName(db + QStringLiteral(".copy")).constData(),
                         QFile::encodeName(db).constData()) == 0);
    }
    const QMap<QString, QByteArray> damaged = tree(c.f.env.Root());
    QCOMPARE(bool(RecoverRestoreAtStartUp(c.f.dm.MainDatabase)), aside.isEmpty());
    QCOMPARE(c.f.dm.MainDatabase.ClosedUntilRestart(), !aside.isEmpty());
    QString shown = (recordWhole ? QStringLiteral("info: 数据库目录里的文件与上次中断的数据恢复的记录不符,"
                                                  "不能完成也不能撤销,没有删除任何文件")
                                 : QStringLiteral("info: 上次中断的数据恢复的记录已损坏,不能完成也不能撤销,"
                                                  "没有删除任何文件")) +
                    QStringLiteral("\r\n请检查数据库目录：") + QDir::toNativeSeparators(c.folder);
    if (!aside.isEmpty()) {
        QVERIFY(QFileInfo::exists(folder.filePath(oldFolder + QLatin1Char('/') +
                                                  QFileInfo(c.f.databaseFile()).fileName() + aside)));
        shown += QStringLiteral("\r\n原来的数据库日志文件保存在：") +
                 QDir::toNativeSeparators(folder.filePath(oldFolder)) +
                 QStringLiteral("\r\n为了不损坏数据库,本系统没有打开数据库");
    }
    QCOMPARE(c.f.ui.Texts(), QStringList{shown});
    QCOMPARE(tree(c.f.env.Root()), damaged);
}

// Leftovers without a record: a restore that ended before its record was
// written moved nothing, so its staged copies and an unfinished record go; a
// folder of old files that holds files stays, and the user is told. While
// another process holds the folder (a restore running), nothing is touched
// and the start says a restore is running.
void TestBackupProcedures::leftoversWithoutRecord() {
    Fixture f;
    const QDir folder(f.env.DatabaseFolder());
    writeFile(folder.filePath(QStringLiteral(".restore-Ab12Cd/E2401010000")), "staged photo");
    writeFile(folder.filePath(QStringLiteral(".restore-draft-journal")), "QZRESTORE 1\nstag");
    QVERIFY(folder.mkdir(QStringLiteral(".restore-old-Ef34Gh")));
    writeFile(folder.filePath(QStringLiteral(".restore-old-Xy56Zw/T0001")), "old template");
    const QMap<QString, QByteArray> before = tree(folder.path());

    const int held = ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0);
    QVERIFY(!RecoverRestoreAtStartUp(f.dm.MainDatabase));
    ::close(held);
    QCOMPARE(f.ui.Texts(), QStringList{kRunning});
    QCOMPARE(tree(folder.path()), before);

    f.ui.Clear();
    QVERIFY(RecoverRestoreAtStartUp(f.dm.MainDatabase));
    const QString kept = QDir::toNativeSeparators(folder.filePath(QStringLiteral(".restore-old-Xy56Zw")));
    QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: 数据库目录里有以前的数据恢复留下的原来的文件\r\n"
                                                      "原来的文件保存在：") +
                                       kept});
    QMap<QString, QByteArray> expected = before;
    for (const char* gone :
         {".restore-Ab12Cd", ".restore-Ab12Cd/E2401010000", ".restore-draft-journal", ".restore-old-Ef34Gh"})
        expected.remove(QString::fromUtf8(gone));
    QCOMPARE(tree(folder.path()), expected);
}

void TestBackupProcedures::archiveName() {
    const QDateTime t(QDate(2024, 3, 5), QTime(9, 7, 59));
    QCOMPARE(BackupSteps::ArchiveName(QStringLiteral("/b/"), QStringLiteral("青竹"), t,
                                      QStringLiteral("备份文件")),
             QStringLiteral("/b/青竹rizadad2024-03-05 09.07备份文件"));
    QCOMPARE(BackupSteps::ArchiveName(QStringLiteral("/b/"), QStringLiteral("A/B") + QChar(0), t,
                                      QStringLiteral("电子文档备份文件")),
             QStringLiteral("/b/A_B_rizadad2024-03-05 09.07电子文档备份文件"));
}

// Both forms, the folder rules and the document copy. `texts` holds "{B}"
// for the archive's name, "{S}" for the stored folder.
void TestBackupProcedures::backupForms_data() {
    QTest::addColumn<bool>("startUp");
    QTest::addColumn<QString>("stored");    // "backups", "database", "documents", "in documents" or "none"
    QTest::addColumn<QString>("documents"); // "none", "declined", "accepted", "failing"
    QTest::addColumn<bool>("existing");     // an older file of the archive's name
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("result");
    const QString askFolder = QStringLiteral("ask: 是否备份文件保存到:\r{S} ?");
    const QString askDocs = QStringLiteral("ask: 是否备份电子文件 ?");
    QTest::newRow("menu, no documents folder")
        << false << "backups"
        << "none" << false << QList<bool>{true} << QStringList{askFolder, kDone + "{B}"} << true;
    QTest::newRow("start-up, documents declined")
        << true << "backups"
        << "declined" << false << QList<bool>{false} << QStringList{askDocs, kDone + "{B}"} << true;
    QTest::newRow("menu, documents accepted, older file replaced")
        << false << "backups"
        << "accepted" << true << QList<bool>{true, true} << QStringList{askFolder, askDocs, kDone + "{B}"}
        << true;
    QTest::newRow("start-up, documents copy failing")
        << true << "backups"
        << "failing" << false << QList<bool>{true} << QStringList{askDocs, kDone + "{B}\r\n" + kManualCopy}
        << true;
    QTest::newRow("start-up, folder is the database folder")
        << true << "database"
        << "none" << false << QList<bool>{} << QStringList{kDone + "{B}"} << true;
    // The documents folder, or one inside it, is no place for the backup:
    // the document copy would go into the folder it copies.
    QTest::newRow("start-up, folder is the documents folder, documents accepted")
        << true << "documents"
        << "accepted" << false << QList<bool>{true} << QStringList{askDocs, kDone + "{B}"} << true;
    QTest::newRow("menu, folder inside the documents folder, documents accepted")
        << false << "in documents"
        << "accepted" << false << QList<bool>{true, true} << QStringList{askFolder, askDocs, kDone + "{B}"}
        << true;
    QTest::newRow("menu, no folder chosen")
        << false << "none"
        << "none" << false << QList<bool>{}
        << QStringList{QStringLiteral("info: 没有指定保存备份文件的位置,不能备份数据")} << false;
}

void TestBackupProcedures::backupForms() {
    QFETCH(bool, startUp);
    QFETCH(QString, stored);
    QFETCH(QString, documents);
    QFETCH(bool, existing);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, texts);
    QFETCH(bool, result);
    Fixture f;
    QString folder;
    if (stored == QLatin1String("backups"))
        folder = f.backups;
    else if (stored == QLatin1String("database"))
        folder = f.env.DatabaseFolder() + QLatin1Char('/');
    else if (stored == QLatin1String("documents"))
        folder = f.dataFiles() + QLatin1Char('/');
    else if (stored == QLatin1String("in documents"))
        folder = f.dataFiles() + QStringLiteral("/备份/");
    if (!folder.isEmpty())
        MachineSettings::SetBackupFolder(folder);
    // The archive lands in the install folder when the stored folder is the
    // database's, the documents folder or one inside it.
    const QString target = stored == QLatin1String("backups") || stored == QLatin1String("none")
                               ? folder
                               : f.env.InstallFolder() + QLatin1Char('/');
    if (documents == QLatin1String("none"))
        QVERIFY(QDir(f.dataFiles()).removeRecursively());
    else
        writeFile(f.dataFiles() + QStringLiteral("/E2401010000"), "document bytes");
    if (stored == QLatin1String("in documents"))
        QVERIFY(QDir().mkpath(folder));
    const QMap<QString, QByteArray> documentsBefore = tree(f.dataFiles());
    const QDateTime before = QDateTime::currentDateTime();
    if (existing)
        for (const QString& name : f.namesAround(target, before, QStringLiteral("备份文件")))
            writeFile(name, "older archive");
    if (documents == QLatin1String("failing")) // a file stands where the copy's folder would go
        for (const QString& name : f.namesAround(target, before, QStringLiteral("电子文档备份文件")))
            writeFile(name, "in the way");
    f.ui.Answers = answers;

    QCOMPARE(BackupDatabase(nullptr, startUp), result);

    QVERIFY(f.ui.Answers.isEmpty());
    QVERIFY(!f.dm.MainDatabase.KeepConnection);
    const QStringList shown = f.ui.Texts();
    QString archive;
    for (const QString& name : f.namesAround(target, before, QStringLiteral("备份文件")))
        if (!shown.isEmpty() && shown.last().startsWith(kDone + name))
            archive = name;
    if (result)
        QVERIFY2(!archive.isEmpty(), qPrintable(shown.join('\n')));
    QStringList expected;
    for (QString t : texts)
        expected << t.replace(QStringLiteral("{B}"), archive).replace(QStringLiteral("{S}"), folder);
    QCOMPARE(shown, expected);
    if (!result) {
        QCOMPARE(QDir(f.backups).entryList(QDir::Files | QDir::Hidden), QStringList{});
        return;
    }

    // The archive holds the database folder's files, the database a sound copy.
    QTemporaryDir out;
    TQZBackupFile reader;
    QVERIFY(reader.Restore(archive, out.path()));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
             QDir(f.env.DatabaseFolder()).entryList(QDir::Files | QDir::Hidden));
    const QString copy = out.filePath(QFileInfo(f.databaseFile()).fileName());
    QCOMPARE(integrity(copy), QStringLiteral("ok"));
    QCOMPARE(rowsOf(copy), rowsOf(f.databaseFile()));
    QCOMPARE(QFileInfo(copy).lastModified().toSecsSinceEpoch() / 2,
             QFileInfo(f.databaseFile()).lastModified().toSecsSinceEpoch() / 2);

    const QString docs = archive.chopped(4) + QStringLiteral("电子文档备份文件");
    if (documents == QLatin1String("accepted"))
        QCOMPARE(tree(docs), documentsBefore); // the documents once, nothing nested
    else if (documents != QLatin1String("failing"))
        QVERIFY(!QFileInfo::exists(docs));
    QCOMPARE(tree(f.dataFiles()), documentsBefore); // nothing written into the documents
}

// "停止" ends the backup: "数据备份失败", and no archive is left.
void TestBackupProcedures::stopButton() {
    Fixture f;
    MachineSettings::SetBackupFolder(f.backups);
    // enough rows for several blocks
    TTransaction t(f.dm.MainDatabase);
    for (int i = 0; i < 3000; ++i)
        f.dm.MainDatabase.Execute(
            QStringLiteral(
                "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                "VALUES ('X%1', '用户%1', '%2', '否', '有效')")
                .arg(i)
                .arg(QString(QByteArray::number(qHash(i), 16).repeated(6))));
    t.Commit();
    // An archive of the same name from earlier in the minute survives the stop.
    const QStringList older =
        f.namesAround(f.backups, QDateTime::currentDateTime(), QStringLiteral("备份文件"));
    for (const QString& name : older)
        writeFile(name, "older archive");
    StopClicker clicker;
    QVERIFY(!BackupDatabase(nullptr, true));
    QCOMPARE(f.ui.Texts(), QStringList{QStringLiteral("info: 数据备份失败")});
    QCOMPARE(QDir(f.backups).entryList(QDir::Files | QDir::Hidden).size(), older.size());
    for (const QString& name : older)
        QCOMPARE(readAll(name), QByteArray("older archive"));
}

// A file that cannot be written while restoring is the disk's fault, not the
// archive's: the user is told so and nothing in the folder changes.
void TestBackupProcedures::restoreWriteFailure() {
    Fixture f;
    MachineSettings::SetBackupFolder(f.backups);
    QVERIFY(QDir(f.dataFiles()).removeRecursively());
    QVERIFY(BackupDatabase(nullptr, true));
    const QString archive = f.ui.Texts().last().mid(kDone.size());
    f.dm.MainDatabase.Close();
    const QMap<QString, QByteArray> before = snapshot(f.env.InstallFolder());
    TQZBackupFile backupFile;
    // The staging folder goes away under the first file's last write.
    backupFile.OnFileRestored = [](QObject*, QString& target, QFileDevice&) {
        QDir(QFileInfo(target).absolutePath()).removeRecursively();
    };
    QCOMPARE(
        BackupSteps::RestoreDatabaseFolder(archive, f.env.DatabaseFolder(), kProgramDatabaseName, backupFile),
        BackupSteps::TRestoreFault::Write);
    QCOMPARE(snapshot(f.env.InstallFolder()), before);
}

// A backup taken while connected (with a query open) restores into place:
// integrity ok, the rows of the moment of the backup, a stale journal gone,
// and the logon state locked out.
void TestBackupProcedures::backupWhileConnectedRestores() {
    Fixture f;
    MachineSettings::SetBackupFolder(f.backups);
    QVERIFY(QDir(f.dataFiles()).removeRecursively());
    auto open = OpenBdeQuery(kProgramDatabaseName, QStringLiteral("SELECT * FROM SYS_USER_TABLE"));
    const QStringList atBackup = rowsOf(f.databaseFile());
    QVERIFY(BackupDatabase(nullptr, true));
    const QString archive = f.ui.Texts().last().mid(kDone.size());

    f.dm.MainDatabase.Execute(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = 'U2'"));
    f.dm.MainDatabase.Execute(
        QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, "
                       "STOP_RIGHT) VALUES ('U3', '李四', 'z', '否', '有效')"));
    QVERIFY(rowsOf(f.databaseFile()) != atBackup);
    writeFile(f.databaseFile() + QStringLiteral("-journal"), "stale journal");
    writeFile(f.env.DatabaseFolder() + QStringLiteral("/T0001"), "template changed since");

    f.ui.Clear();
    f.ui.OpenNames = {archive};
    f.ui.Answers = {true};
    RestoreDatabase(nullptr);
    QCOMPARE(f.ui.Texts().last(), kRestored);
    QVERIFY(!f.dm.MainDatabase.Connected());
    QVERIFY(!QFileInfo::exists(f.databaseFile() + QStringLiteral("-journal")));
    QCOMPARE(integrity(f.databaseFile()), QStringLiteral("ok"));
    QCOMPARE(rowsOf(f.databaseFile()), atBackup);
    // a file not in the archive stays; no staging folder is left
    QCOMPARE(readAll(f.env.DatabaseFolder() + QStringLiteral("/T0001")),
             QByteArray("template changed since"));
    QCOMPARE(QDir(f.env.DatabaseFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{});
    QCOMPARE(Shared().CurrentUserID, QStringLiteral("GQZThread.Close"));
    QCOMPARE(Shared().CurrentUserName, QStringLiteral("GQZThread.Close"));
    QVERIFY(!Shared().IsSystemUser);
    // the next query connects again
    QCOMPARE(QueryBdeText(kProgramDatabaseName, QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")),
             QStringLiteral("2"));
}

void TestBackupProcedures::restoreFlow_data() {
    QTest::addColumn<QString>("choice"); // "cancel", "no", "damaged", "good"
    QTest::addColumn<QStringList>("tail");
    QTest::addColumn<bool>("lockedOut");
    QTest::newRow("cancelled") << "cancel" << QStringList{} << false;
    QTest::newRow("answered No") << "no" << QStringList{"ask"} << false;
    QTest::newRow("damaged") << "damaged" << QStringList{"ask", kRestoreFailed + "备份文件已损坏或不完整"}
                             << false;
    QTest::newRow("succeeding") << "good" << QStringList{"ask", kRestored} << true;
}

void TestBackupProcedures::restoreFlow() {
    QFETCH(QString, choice);
    QFETCH(QStringList, tail);
    QFETCH(bool, lockedOut);
    Fixture f;
    const QByteArray database = readAll(f.databaseFile());
    const QString file = f.backups + QStringLiteral("chosen.bak");
    writeFile(file, choice == QLatin1String("damaged")
                        ? archive({record("VIRurevuduRozuVudu.sqlite", storedSegment(database))}).chopped(10)
                        : archive({record("VIRurevuduRozuVudu.sqlite", storedSegment(database))}));
    if (choice != QLatin1String("cancel"))
        f.ui.OpenNames = {file};
    if (choice != QLatin1String("cancel"))
        f.ui.Answers = {choice != QLatin1String("no")};
    RestoreDatabase(nullptr);
    QStringList expected;
    for (const QString& t : tail)
        expected
            << (t == QLatin1String("ask")
                    ? QStringLiteral(
                          "ask: "
                          "如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，\r\n是否用文件：\"") +
                          file + QStringLiteral("\" 恢复数据库 ?")
                    : t);
    QCOMPARE(f.ui.Texts(), expected);
    QVERIFY(!f.dm.MainDatabase.Connected()); // disconnected in every case
    QCOMPARE(Shared().CurrentUserID == QLatin1String("GQZThread.Close"), lockedOut);
    QCOMPARE(Shared().IsSystemUser, !lockedOut);
}

// Damaged and foreign archives put nothing in place: the database folder is
// byte-identical afterwards, the user still logged on.
void TestBackupProcedures::hostileArchives_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("component"); // what the archive component reported itself
    const QString broken = QStringLiteral("备份文件已损坏或不完整");
    for (const char* kind : {"bad magic", "block over 16384", "inflates past 16384", "truncated",
                             "name over 4096", "negative lengths", "journal beside the database",
                             "records short of the count", "bytes after the end"})
        QTest::newRow(kind) << kind << broken
                            << (QByteArray(kind) == "bad magic" || QByteArray(kind) == "block over 16384"
                                    ? QStringList{"error: 不能读文件"}
                                : QByteArray(kind) == "inflates past 16384" ? QStringList{"error: 压缩错误"}
                                                                            : QStringList{});
    QTest::newRow("Paradox archive") << "paradox" << QStringLiteral("备份文件里没有本系统的数据库文件")
                                     << QStringList{};
    QTest::newRow("not a database") << "garbage" << QStringLiteral("备份的数据库文件已损坏") << QStringList{};
    QTest::newRow("database cut short")
        << "cut database" << QStringLiteral("备份的数据库文件已损坏") << QStringList{};
    QTest::newRow("another program's database")
        << "foreign" << QStringLiteral("备份的数据库文件不是本系统的数据库") << QStringList{};
}

void TestBackupProcedures::hostileArchives() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(QStringList, component);
    Fixture f;
    f.dm.MainDatabase.Close();
    const QByteArray database = readAll(f.databaseFile());
    const QByteArray db = record("VIRurevuduRozuVudu.sqlite", storedSegment(database));
    const QByteArray photo = record("E2401010000", storedSegment("new photo"));
    QByteArray bytes;
    if (kind == QLatin1String("bad magic"))
        bytes = archive({photo, record("T0001", "EC3" + QByteArray(1, '\0') + le(0)), db});
    else if (kind == QLatin1String("block over 16384"))
        bytes = archive({photo, db, record("T0001", kMagic + le(-16385) + QByteArray(16385, 't') + le(0))});
    else if (kind == QLatin1String("inflates past 16384")) {
        QByteArray out(1000, '\0');
        uLongf size = uLongf(out.size());
        const QByteArray big(20000, 'y');
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(big.data()),
                  uLong(big.size()), 1);
        bytes = archive({db, record("T0001", kMagic + le(qint32(size)) + out.left(int(size)) + le(0))});
    } else if (kind == QLatin1String("truncated"))
        bytes = archive({photo, db}).chopped(4);
    else if (kind == QLatin1String("name over 4096"))
        bytes = archive({db, record(QByteArray(4097, 'n'), storedSegment("x"))});
    else if (kind == QLatin1String("negative lengths"))
        bytes = archive({photo, db}).chopped(4) + le(-1) + le(-1);
    else if (kind == QLatin1String("records short of the count"))
        bytes = archive({photo, db}).replace(8, 4, le(3));
    else if (kind == QLatin1String("bytes after the end"))
        bytes = archive({photo, db}) + "x";
    else if (kind == QLatin1String("journal beside the database"))
        bytes = archive({db, record("VIRurevuduRozuVudu.sqlite-journal", storedSegment("journal"))});
    else if (kind == QLatin1String("paradox"))
        bytes = archive({record("c:\\qz\\database\\qz_employee_table.db", storedSegment("paradox")),
                         record("c:\\qz\\database\\sys_user_table.db", storedSegment("paradox"))});
    else if (kind == QLatin1String("garbage"))
        bytes = archive({record("VIRurevuduRozuVudu.sqlite", storedSegment(QByteArray(8192, 'g')))});
    else if (kind == QLatin1String("cut database"))
        bytes =
            archive({record("VIRurevuduRozuVudu.sqlite", storedSegment(database.left(database.size() / 2)))});
    else if (kind == QLatin1String("foreign")) {
        QTemporaryDir other;
        sqlite3* h = nullptr;
        const QString file = other.filePath(QStringLiteral("x.sqlite"));
        sqlite3_open(QFile::encodeName(file).constData(), &h);
        sqlite3_exec(h, "CREATE TABLE SYS_USER_TABLE (USE_ID TEXT); INSERT INTO SYS_USER_TABLE VALUES ('A')",
                     nullptr, nullptr, nullptr);
        sqlite3_close(h);
        bytes = archive({record("VIRurevuduRozuVudu.sqlite", storedSegment(readAll(file)))});
    }
    const QString file = f.backups + QStringLiteral("hostile.bak");
    writeFile(file, bytes);
    writeFile(f.env.DatabaseFolder() + QStringLiteral("/E2401010000"), "old photo");
    const QMap<QString, QByteArray> before = snapshot(f.env.InstallFolder());

    f.ui.OpenNames = {file};
    f.ui.Answers = {true};
    RestoreDatabase(nullptr);
    QStringList texts = f.ui.Texts();
    QVERIFY(!texts.isEmpty());
    QCOMPARE(texts.takeLast(), kRestoreFailed + reason);
    QCOMPARE(texts.mid(1), component);
    QCOMPARE(snapshot(f.env.InstallFolder()), before);
    QCOMPARE(Shared().CurrentUserID, QStringLiteral("ADMIN"));
    QVERIFY(Shared().IsSystemUser);
}

// Names that climb out of the folder are cut to their base name: beside a
// valid database they land inside the database folder and nowhere else.
void TestBackupProcedures::traversalNamesLandInside_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("../evil") << QByteArray("../evil");
    QTest::newRow("x\\..\\evil") << QByteArray("x\\..\\evil");
}

void TestBackupProcedures::traversalNamesLandInside() {
    QFETCH(QByteArray, stored);
    Fixture f;
    f.dm.MainDatabase.Close();
    const QByteArray database = readAll(f.databaseFile());
    const QString file = f.backups + QStringLiteral("climb.bak");
    writeFile(file, archive({record(stored, storedSegment("evil")),
                             record("VIRurevuduRozuVudu.sqlite", storedSegment(database))}));
    QMap<QString, QByteArray> expected = snapshot(f.env.Root());
    expected.insert(QStringLiteral("Install/Database/evil"), "evil");
    f.ui.OpenNames = {file};
    f.ui.Answers = {true};
    RestoreDatabase(nullptr);
    QCOMPARE(f.ui.Texts().last(), kRestored);
    QMap<QString, QByteArray> after = snapshot(f.env.Root());
    after.remove(QStringLiteral("registry.ini"));
    expected.remove(QStringLiteral("registry.ini"));
    QCOMPARE(after.keys(), expected.keys());
    QCOMPARE(after.value(QStringLiteral("Install/Database/evil")), QByteArray("evil"));
}

QTEST_MAIN(TestBackupProcedures)
#include "tst_backupprocedures.moc"

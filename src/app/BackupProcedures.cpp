#include "app/BackupProcedures.h"

#include "Fun/DMUnit.h"
#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "Fun/QZThread.h"
#include "Fun/Shared.h"
#include "Fun/StagedFileCopy.h"
#include "Fun/UiService.h"
#include "app/BackupFileUnit.h"
#include "app/ModuleRegistry.h"
#include "app/PackTableUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kBackupSuffix = QStringLiteral("备份文件");
const QString kDocumentsSuffix = QStringLiteral("电子文档备份文件");
const QString kManualDocumentsRestore =
    QStringLiteral("档案电子文档需要手工恢复,如果要恢复档案电子文档请将备份的档案电子文档复制到软件"
                   "安装目录下的DataFile目录里");
const QString kJournalSuffixes[] = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                    QStringLiteral("-shm")};

// The real path of a folder (links resolved) when it exists, else its clean
// absolute path.
QString realFolder(const QString& folder) {
    const QFileInfo info(folder);
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}

// The two name one folder (links resolved).
bool sameFolder(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    return realFolder(a) == realFolder(b);
}

// `folder` is `outer` or lies somewhere inside it.
bool withinFolder(const QString& folder, const QString& outer) {
    if (folder.isEmpty() || outer.isEmpty())
        return false;
    const QString f = realFolder(folder);
    const QString o = realFolder(outer);
    return f == o || f.startsWith(o.endsWith(QLatin1Char('/')) ? o : o + QLatin1Char('/'));
}

// Where a backup into `folder` goes: never into the database folder itself,
// nor into the documents folder or a folder inside it (the document copy would
// land in the folder it copies, and every later copy would copy the earlier
// ones again); the install folder takes their place. Every folder the backup
// is given, stored or newly chosen, comes through here.
QString backupTarget(const QString& folder) {
    const TShared& shared = Shared();
    const QString documents = QDir(shared.DataRootFolder).filePath(QStringLiteral("DataFile"));
    if (sameFolder(folder, shared.DatabaseFolder) ||
        (!shared.DataRootFolder.isEmpty() && withinFolder(folder, documents)))
        return shared.DataRootFolder + QLatin1Char('/');
    return folder;
}

// Lets the progress window's "停止" end the archive's work.
void stopThrough(TQZThread& thread, TQZBackupFile& backupFile) {
    backupFile.OnProgress = [&thread](QObject*, const QString&, int, bool& carryOn) {
        if (thread.CheckStop())
            carryOn = false;
    };
}

// The progress window goes and keep-connection is switched off however the
// backup ends.
struct TBackupEnd {
    TQZThread& Thread;
    TDatabase& Db;
    ~TBackupEnd() {
        Thread.Finish();
        Db.KeepConnection = false;
    }
};

// A consistent copy of the live database, through SQLite's online backup.
bool copyLiveDatabase(TDatabase& db, const QString& to) {
    if (!db.Connected())
        db.Open();
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(to).constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* copy = sqlite3_backup_init(dest, "main", db.Handle(), "main");
        if (copy) {
            rc = sqlite3_backup_step(copy, -1);
            const int finish = sqlite3_backup_finish(copy);
            rc = rc == SQLITE_DONE ? finish : (rc == SQLITE_OK ? SQLITE_ERROR : rc);
        } else {
            rc = sqlite3_errcode(dest);
        }
    }
    if (sqlite3_close(dest) != SQLITE_OK)
        rc = SQLITE_ERROR;
    return rc == SQLITE_OK;
}

// Why a database file cannot take the live one's place; None when it can.
BackupSteps::TRestoreFault checkDatabase(const QString& file) {
    using BackupSteps::TRestoreFault;
    sqlite3* h = nullptr;
    TRestoreFault fault = TRestoreFault::None;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(h);
        return TRestoreFault::Damaged;
    }
    auto rows = [h](const char* sql, QStringList& out) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    };
    QStringList check, tables;
    if (!rows("PRAGMA integrity_check", check) || check != QStringList{QStringLiteral("ok")}) {
        fault = TRestoreFault::Damaged;
    } else if (!rows("SELECT upper(name) FROM sqlite_master WHERE type = 'table'", tables)) {
        fault = TRestoreFault::Damaged;
    } else {
        const QSet<QString> present(tables.begin(), tables.end());
        for (const TTableDef& table : TSchema::Program().Tables())
            if (!present.contains(table.Name.toUpper())) {
                fault = TRestoreFault::Foreign;
                break;
            }
    }
    sqlite3_close(h);
    return fault;
}

bool moveInto(const QString& from, const QString& to) {
    if (BackupSteps::RenameStep)
        return BackupSteps::RenameStep(from, to);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            error);
    return !error;
}

// Something of that name is in the folder, a file or a link; a folder does
// not count: nothing is moved over it and renaming a file onto it fails.
bool occupied(const QString& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(QFile::encodeName(path).toStdString(), error);
    return !error && status.type() != std::filesystem::file_type::not_found &&
           status.type() != std::filesystem::file_type::directory;
}

// ---- putting the files in place, and the record that lets a later start
// finish or undo it
//
// The restore keeps a record of its steps (the restore journal) in the
// database folder, written whole and flushed to the disk before the first
// rename: the staging folder, the folder of old files, the database file with
// the identity of its staged copy, the size and time of the live database,
// and each name with whether its old file moves aside and whether a new file
// moves in. Every step is a rename inside the folder, so each name is always
// in one of a few states, which the files themselves show; the database file
// moves last, by one rename: while its staged copy is still in the staging
// folder nothing is committed, and once the live file is that copy everything
// before it is done. While a restore runs it holds a lock on the database
// folder, so a second copy of the program starting meanwhile leaves its files
// alone; a run that leaves the record behind (a restore it could not undo, or
// one the start could not finish or undo) keeps the lock until it ends, so no
// other copy acts on the folder while this one still runs.

// The record's name: it ends like a database journal, so a backup never
// archives it and no archive can restore a file of that name.
const QString kJournalName = QStringLiteral(".restore-journal");
// Where the record is written before it takes its name, so it is never seen
// half written.
const QString kJournalDraftName = QStringLiteral(".restore-draft-journal");
const QString kStagingPattern = QStringLiteral(".restore-XXXXXX");
const QString kAsidePattern = QStringLiteral(".restore-old-XXXXXX");
const QByteArray kJournalHeader("QZRESTORE 2");
// A record longer than this is none of ours.
constexpr qint64 kMaxJournalSize = 64 * 1024 * 1024;

// One name in the database folder: its old file is moved aside first (when
// there is one), then the new one moved in (when there is one; a journal of
// the live database only goes aside).
struct TPlannedMove {
    QString Name;
    bool Aside = false;
    bool MoveIn = false;
};

// The live database file as the record saw it: a journal of SQLite's goes
// back beside it only while it is still that file, unchanged.
struct TLiveState {
    bool Present = false;
    quint64 Inode = 0, Size = 0;
    qint64 Seconds = 0, Nanoseconds = 0; // the time of its last change
    bool operator==(const TLiveState&) const = default;
};

TLiveState liveState(const QString& path) {
    struct stat st {};
    TLiveState live;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return live;
    live.Present = true;
    live.Inode = quint64(st.st_ino);
    live.Size = quint64(st.st_size);
    live.Seconds = qint64(st.st_mtim.tv_sec);
    live.Nanoseconds = qint64(st.st_mtim.tv_nsec);
    return live;
}

struct TRestorePlan {
    QString Staging;               // the staging folder's name in the database folder
    QString Aside;                 // the old files' folder's name
    QString Database;              // the database file's name
    quint64 Device = 0, Inode = 0; // the staged database file (only the inode is compared)
    TLiveState Live;               // the live database file when the record was written
    QList<TPlannedMove> Moves;     // in the order they are made, the database file not among them
};

bool fileIdentity(const QString& path, quint64& device, quint64& inode) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    device = quint64(st.st_dev);
    inode = quint64(st.st_ino);
    return true;
}

// The file is the one recorded. Only its inode is compared: both files live
// in the database folder, and the device number a file system gets can change
// from one boot to the next.
bool isFile(const QString& path, quint64 inode) {
    quint64 d = 0, i = 0;
    return fileIdentity(path, d, i) && i == inode;
}

// Flushes a folder's entries (names made, renamed, removed) to the disk.
bool syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The lock a restore holds on the database folder while it changes it; the
// system drops it when the process ends, however it ends.
class TFolderLock {
public:
    enum TTake {
        Taken,
        Held,       // another copy of the program holds it
        Unavailable // the folder cannot be opened, or its file system has no locks
    };
    explicit TFolderLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~TFolderLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    // Takes the lock without waiting. Only a lock that another process holds
    // counts as held; any other failure says nothing about other copies.
    TTake Take() {
        if (m_fd < 0)
            return Unavailable;
        const int error = BackupSteps::LockStep ? BackupSteps::LockStep(m_fd)
                                                : (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno);
        m_taken = error == 0;
        return m_taken ? Taken : (error == EWOULDBLOCK || error == EAGAIN) ? Held : Unavailable;
    }
    // Keeps a lock taken until the process ends: the descriptor is never
    // closed, and the system drops the lock with the process.
    void KeepForRun() {
        if (m_taken)
            m_fd = -1;
    }

private:
    int m_fd;
    bool m_taken = false;
};

QByteArray hexName(const QString& name) {
    return name.toUtf8().toHex();
}

// A name written by hexName; empty when the text is not one.
QString nameFromHex(const QByteArray& hex) {
    static const QRegularExpression digits(QStringLiteral("^(?:[0-9a-f]{2})+$"));
    if (!digits.match(QString::fromLatin1(hex)).hasMatch())
        return QString();
    const QByteArray bytes = QByteArray::fromHex(hex);
    const QString name = QString::fromUtf8(bytes);
    return name.toUtf8() == bytes && IsBareFileName(name) ? name : QString();
}

QByteArray journalText(const TRestorePlan& plan) {
    QByteArray text = kJournalHeader + '\n';
    text += "staging " + hexName(plan.Staging) + '\n';
    text += "aside " + hexName(plan.Aside) + '\n';
    text += "database " + hexName(plan.Database) + '\n';
    text += "staged " + QByteArray::number(plan.Device) + ' ' + QByteArray::number(plan.Inode) + '\n';
    if (plan.Live.Present)
        text += "live " + QByteArray::number(plan.Live.Inode) + ' ' + QByteArray::number(plan.Live.Size) +
                ' ' + QByteArray::number(plan.Live.Seconds) + ' ' +
                QByteArray::number(plan.Live.Nanoseconds) + '\n';
    else
        text += "live none\n";
    for (const TPlannedMove& move : plan.Moves)
        text += "move " + QByteArray(move.Aside ? "1" : "0") + ' ' + QByteArray(move.MoveIn ? "1" : "0") +
                ' ' + hexName(move.Name) + '\n';
    return text + "check " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n';
}

// Reads a record; false when it is damaged, cut short or not one of ours.
bool readJournal(const QByteArray& text, TRestorePlan& plan) {
    if (!text.endsWith('\n'))
        return false;
    QList<QByteArray> lines = text.chopped(1).split('\n');
    if (lines.size() < 7 || !lines.last().startsWith("check "))
        return false;
    const QByteArray body = text.left(text.size() - lines.last().size() - 1);
    if (lines.last().mid(6) != QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex())
        return false;
    lines.removeLast();
    if (lines[0] != kJournalHeader)
        return false;
    const auto field = [&](int line, const QByteArray& key) {
        const QList<QByteArray> parts = lines[line].split(' ');
        return parts.size() == 2 && parts[0] == key ? nameFromHex(parts[1]) : QString();
    };
    plan.Staging = field(1, "staging");
    plan.Aside = field(2, "aside");
    plan.Database = field(3, "database");
    static const QRegularExpression staging(QStringLiteral("^\\.restore-[A-Za-z0-9]{6}$"));
    static const QRegularExpression aside(QStringLiteral("^\\.restore-old-[A-Za-z0-9]{6}$"));
    if (!staging.match(plan.Staging).hasMatch() || !aside.match(plan.Aside).hasMatch() ||
        plan.Database.isEmpty() || plan.Database.startsWith(QLatin1String(".restore-")))
        return false;
    const QList<QByteArray> id = lines[4].split(' ');
    bool deviceOk = false, inodeOk = false;
    if (id.size() != 3 || id[0] != "staged")
        return false;
    plan.Device = id[1].toULongLong(&deviceOk);
    plan.Inode = id[2].toULongLong(&inodeOk);
    if (!deviceOk || !inodeOk)
        return false;
    const QList<QByteArray> live = lines[5].split(' ');
    plan.Live = TLiveState();
    if (live.size() == 5 && live[0] == "live") {
        bool ok[4] = {};
        plan.Live.Present = true;
        plan.Live.Inode = live[1].toULongLong(&ok[0]);
        plan.Live.Size = live[2].toULongLong(&ok[1]);
        plan.Live.Seconds = live[3].toLongLong(&ok[2]);
        plan.Live.Nanoseconds = live[4].toLongLong(&ok[3]);
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3])
            return false;
    } else if (lines[5] != "live none") {
        return false;
    }
    QSet<QString> seen{plan.Database};
    plan.Moves.clear();
    for (int i = 6; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        if (parts.size() != 4 || parts[0] != "move" || (parts[1] != "0" && parts[1] != "1") ||
            (parts[2] != "0" && parts[2] != "1") || (parts[1] == "0" && parts[2] == "0"))
            return false;
        const QString name = nameFromHex(parts[3]);
        if (name.isEmpty() || seen.contains(name))
            return false;
        seen.insert(name);
        plan.Moves << TPlannedMove{name, parts[1] == "1", parts[2] == "1"};
    }
    return true;
}

// Writes the record under its own name, flushed to the disk; false when it
// could not be written (nothing is then left of it).
bool writeJournal(const QString& folder, const TRestorePlan& plan) {
    const QDir dir(folder);
    const QString draft = dir.filePath(kJournalDraftName);
    QFile::remove(draft);
    QFile file(draft);
    const QByteArray text = journalText(plan);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(text) == text.size() &&
              file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    ok = ok && ::rename(QFile::encodeName(draft).constData(),
                        QFile::encodeName(dir.filePath(kJournalName)).constData()) == 0;
    ok = ok && syncFolder(folder);
    if (!ok) {
        QFile::remove(draft);
        QFile::remove(dir.filePath(kJournalName));
    }
    return ok;
}

// What the files show of one planned name: whether the database folder, the
// folder of old files and the staging folder hold a file of that name.
struct TMoveState {
    bool InFolder, InAside, InStaging;
};

TMoveState stateOf(const QDir& folder, const TRestorePlan& plan, const TPlannedMove& move) {
    return {occupied(folder.filePath(move.Name)),
            occupied(folder.filePath(plan.Aside + QLatin1Char('/') + move.Name)),
            occupied(folder.filePath(plan.Staging + QLatin1Char('/') + move.Name))};
}

// Whether the state is one the restore's steps leave: before the move, the
// old file aside, or both steps made.
bool knownState(const TPlannedMove& move, const TMoveState& s) {
    if (move.Aside && move.MoveIn)
        return (s.InFolder && !s.InAside && s.InStaging) || (!s.InFolder && s.InAside && s.InStaging) ||
               (s.InFolder && s.InAside && !s.InStaging);
    if (move.Aside)
        return s.InFolder != s.InAside;
    return s.InFolder != s.InStaging;
}

// How far taking back a plan went. LogsKept: every old file is back but
// SQLite's own journals of a database that has changed since the record was
// written; they stay in the folder of old files, since rolled into the
// changed database they would damage it.
enum class TUndo { Whole, LogsKept, Broken };

// A journal of the live database's that the restore only moved aside.
bool isSqliteJournal(const TRestorePlan& plan, const TPlannedMove& move) {
    if (move.MoveIn)
        return false;
    for (const QString& suffix : kJournalSuffixes)
        if (move.Name == plan.Database + suffix)
            return true;
    return false;
}

// Takes back the steps made of a plan not committed, last first: a new file
// goes back into the staging folder, then the old file back to its place.
// Each name is looked at as the files show it, so an undo broken off can be
// taken up again. What was not put back stays in the folder of old files.
TUndo undoPlan(const QDir& folder, const TRestorePlan& plan) {
    bool whole = true, logsKept = false;
    const bool liveUnchanged = liveState(folder.filePath(plan.Database)) == plan.Live;
    for (auto it = plan.Moves.crbegin(); it != plan.Moves.crend(); ++it) {
        const TMoveState s = stateOf(folder, plan, *it);
        const QString here = folder.filePath(it->Name);
        const QString aside = folder.filePath(plan.Aside + QLatin1Char('/') + it->Name);
        const QString staged = folder.filePath(plan.Staging + QLatin1Char('/') + it->Name);
        if (!knownState(*it, s)) {
            whole = false;
            continue;
        }
        bool inFolder = s.InFolder;
        if (it->MoveIn && !s.InStaging) {
            if (!moveInto(here, staged)) {
                whole = false;
                continue;
            }
            inFolder = false;
        }
        if (!it->Aside || !s.InAside || inFolder)
            continue;
        if (isSqliteJournal(plan, *it) && !liveUnchanged)
            logsKept = true;
        else if (!moveInto(aside, here))
            whole = false;
    }
    return !whole ? TUndo::Broken : logsKept ? TUndo::LogsKept : TUndo::Whole;
}

// Makes the moves of the plan in order, the database file last; true when
// all were made.
bool carryOut(const QDir& folder, const TRestorePlan& plan) {
    for (const TPlannedMove& move : plan.Moves) {
        if (move.Aside &&
            !moveInto(folder.filePath(move.Name), folder.filePath(plan.Aside + QLatin1Char('/') + move.Name)))
            return false;
        if (move.MoveIn && !moveInto(folder.filePath(plan.Staging + QLatin1Char('/') + move.Name),
                                     folder.filePath(move.Name)))
            return false;
    }
    return moveInto(folder.filePath(plan.Staging + QLatin1Char('/') + plan.Database),
                    folder.filePath(plan.Database));
}

// After the database file went in: the old files and the staging folder go,
// the record last. False when something could not be removed (the record
// then stays, and the next start removes the rest).
bool finishPlan(const QDir& folder, const TRestorePlan& plan) {
    syncFolder(folder.path());
    bool ok = QDir(folder.filePath(plan.Aside)).removeRecursively();
    ok = QDir(folder.filePath(plan.Staging)).removeRecursively() && ok;
    if (ok)
        ok = QFile::remove(folder.filePath(kJournalName)) && syncFolder(folder.path());
    return ok;
}

// After every step was taken back: the record goes first (the folder is as it
// was), then the staging folder with the new files and the folder of old
// files when it is empty (it holds the journals of a changed database when
// they were kept).
bool dropUndonePlan(const QDir& folder, const TRestorePlan& plan) {
    syncFolder(folder.path());
    if (!QFile::remove(folder.filePath(kJournalName)))
        return false;
    syncFolder(folder.path());
    QDir(folder.filePath(plan.Staging)).removeRecursively();
    folder.rmdir(plan.Aside); // only when empty
    return true;
}

// A restore's record is in the folder (whatever it holds).
bool recordLeft(const QDir& folder) {
    const QFileInfo info(folder.filePath(kJournalName));
    return info.exists() || info.isSymLink();
}

// Finishes or undoes a restore left half done, from its record; without
// a record, removes what a restore left before it wrote one.
BackupSteps::TRecoveryResult recoverFromLeftovers(const QString& databaseFolder) {
    using BackupSteps::TRecovery;
    BackupSteps::TRecoveryResult result;
    const QDir folder(databaseFolder);

    const QString journal = folder.filePath(kJournalName);
    const QFileInfo journalInfo(journal);
    if (journalInfo.exists() || journalInfo.isSymLink()) {
        // Whatever the record is, nothing is removed or moved unless it is
        // whole and the files agree with it.
        result.Outcome = TRecovery::Unclear;
        result.Folder = QDir::toNativeSeparators(databaseFolder);
        TRestorePlan plan;
        QFile file(journal);
        if (journalInfo.isSymLink() || !journalInfo.isFile() || journalInfo.size() > kMaxJournalSize ||
            !file.open(QIODevice::ReadOnly))
            return result;
        const QByteArray text = file.read(kMaxJournalSize + 1);
        file.close();
        if (!readJournal(text, plan))
            return result;
        // The two folders are folders of the database folder, not links out of it.
        for (const QString& name : {plan.Staging, plan.Aside}) {
            const QFileInfo info(folder.filePath(name));
            if (info.isSymLink() || (info.exists() && !info.isDir()))
                return result;
        }
        const QString staged = folder.filePath(plan.Staging + QLatin1Char('/') + plan.Database);
        if (isFile(staged, plan.Inode)) {
            // The database file did not go in: the steps made are taken back.
            for (const TPlannedMove& move : plan.Moves)
                if (!knownState(move, stateOf(folder, plan, move)))
                    return result;
            const TUndo undo = undoPlan(folder, plan);
            if (undo == TUndo::Whole && dropUndonePlan(folder, plan)) {
                result.Outcome = TRecovery::Undone;
                result.Folder.clear();
            } else if (undo == TUndo::LogsKept && dropUndonePlan(folder, plan)) {
                result.Outcome = TRecovery::UndoneLogsKept;
                result.Folder = QDir::toNativeSeparators(folder.filePath(plan.Aside));
            } else {
                result.Outcome = TRecovery::UndoFailed;
                result.Folder = QDir::toNativeSeparators(folder.filePath(plan.Aside));
            }
            return result;
        }
        if (!occupied(staged) && isFile(folder.filePath(plan.Database), plan.Inode)) {
            // The database file went in, and every step before it was made.
            finishPlan(folder, plan);
            result.Outcome = TRecovery::Finished;
            result.Folder.clear();
        }
        return result;
    }

    // No record: what is left was left before the record was written (nothing
    // was moved yet) or after it went with everything put back. Staged copies
    // go; a folder of old files that is not empty stays, and the user is told.
    static const QRegularExpression staging(QStringLiteral("^\\.restore-[A-Za-z0-9]{6}$"));
    static const QRegularExpression aside(QStringLiteral("^\\.restore-old-[A-Za-z0-9]{6}$"));
    for (const QFileInfo& entry :
         folder.entryInfoList({QStringLiteral(".restore-*")}, QDir::Dirs | QDir::Files | QDir::Hidden |
                                                                  QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        if (entry.isSymLink())
            continue;
        if (name == kJournalDraftName && entry.isFile()) {
            QFile::remove(entry.filePath());
        } else if (entry.isDir() && staging.match(name).hasMatch()) {
            QDir(entry.filePath()).removeRecursively();
        } else if (entry.isDir() && aside.match(name).hasMatch() && !folder.rmdir(name)) {
            result.Outcome = TRecovery::OldFilesKept;
            result.Folder = QDir::toNativeSeparators(entry.filePath());
        }
    }
    return result;
}

} // namespace

namespace BackupSteps {

std::function<bool(const QString& from, const QString& to)> RenameStep;
std::function<int(int folder)> LockStep;

bool CopyLiveDatabase(TDatabase& db, const QString& to) {
    return copyLiveDatabase(db, to);
}

QString ArchiveName(const QString& folder, const QString& companyName, const QDateTime& now,
                    const QString& suffix) {
    QString company = companyName;
    company.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QChar(0), QLatin1Char('_'));
    return folder + company + QStringLiteral("rizadad") + now.toString(QStringLiteral("yyyy-MM-dd hh.mm")) +
           suffix;
}

bool ArchiveDatabaseFolder(TDatabase& db, const QString& archive, TQZBackupFile& backupFile) {
    const QFileInfo live(db.FileName());
    QTemporaryDir temp(QDir(GetTempFolder()).filePath(QStringLiteral("qz-backup-XXXXXX")));
    if (!temp.isValid())
        return false;
    const QString copy = temp.filePath(live.fileName());
    if (!copyLiveDatabase(db, copy))
        return false;
    backupFile.StandIns.clear();
    backupFile.StandIns.insert(live.absoluteFilePath(), copy);
    const bool ok = backupFile.Backup(live.absolutePath(), archive, true);
    backupFile.StandIns.clear();
    return ok;
}

TRestoreFault RestoreDatabaseFolder(const QString& archive, const QString& databaseFolder,
                                    const QString& databaseName, TQZBackupFile& backupFile, QString* keptIn) {
    if (!QFileInfo(archive).isFile())
        return TRestoreFault::Archive;
    const QDir folder(databaseFolder);
    // One restore at a time, and none over one left half done: that one is
    // finished or undone at the next start.
    TFolderLock lock(databaseFolder);
    switch (lock.Take()) {
    case TFolderLock::Taken:
        break;
    case TFolderLock::Held:
        return TRestoreFault::Pending;
    case TFolderLock::Unavailable:
        return TRestoreFault::Write;
    }
    if (recordLeft(folder))
        return TRestoreFault::Pending;
    // On the database's own file system, so the files move in by renaming.
    QTemporaryDir staging(folder.filePath(kStagingPattern));
    if (!staging.isValid())
        return TRestoreFault::Write;
    bool whole = false;
    try {
        whole = backupFile.Restore(archive, staging.path());
    } catch (const EBackupFileError&) {
        return backupFile.WriteFailed() ? TRestoreFault::Write : TRestoreFault::Archive;
    }
    // A full or read-only disk is not a damaged archive: the user keeps it.
    if (!whole && backupFile.WriteFailed())
        return TRestoreFault::Write;
    if (!whole)
        return backupFile.ErrorCode() == 0 ? TRestoreFault::Stopped : TRestoreFault::Archive;

    const QString fileName = QFileInfo(TDatabase::FileNameIn(databaseFolder, databaseName)).fileName();
    const QString staged = QDir(staging.path()).filePath(fileName);
    if (!QFileInfo(staged).isFile())
        return TRestoreFault::NoDatabase;
    if (const TRestoreFault fault = checkDatabase(staged); fault != TRestoreFault::None)
        return fault;

    // The check above may leave journals of the staged copy beside it; they stay behind.
    QStringList files = QDir(staging.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeIf([&](const QString& name) {
        if (name == fileName)
            return true;
        for (const QString& suffix : kJournalSuffixes)
            if (name.endsWith(suffix, Qt::CaseInsensitive))
                return true;
        return false;
    });
    // The old files wait here until the new ones are all in place.
    QTemporaryDir aside(folder.filePath(kAsidePattern));
    if (!aside.isValid())
        return TRestoreFault::Write;

    // Each archived file in name order, its old file aside first; then the
    // live database's journals out of the way (a journal left beside the live
    // file would be rolled into the restored one); the database file last.
    TRestorePlan plan;
    plan.Staging = QFileInfo(staging.path()).fileName();
    plan.Aside = QFileInfo(aside.path()).fileName();
    plan.Database = fileName;
    if (!fileIdentity(staged, plan.Device, plan.Inode))
        return TRestoreFault::Write;
    plan.Live = liveState(folder.filePath(fileName));
    for (const QString& name : files)
        plan.Moves << TPlannedMove{name, occupied(folder.filePath(name)), true};
    for (const QString& suffix : kJournalSuffixes)
        if (occupied(folder.filePath(fileName + suffix)))
            plan.Moves << TPlannedMove{fileName + suffix, true, false};
    if (!writeJournal(databaseFolder, plan))
        return TRestoreFault::Write;

    // From here the record speaks for the folders: they go with it. While
    // it is left, this run keeps the folder locked to its end: the next
    // start, not another copy running meanwhile, finishes or undoes it.
    staging.setAutoRemove(false);
    aside.setAutoRemove(false);
    const auto leave = [&](TRestoreFault fault) {
        if (recordLeft(folder))
            lock.KeepForRun();
        return fault;
    };
    if (carryOut(folder, plan)) {
        finishPlan(folder, plan);
        return leave(TRestoreFault::None);
    }
    const TUndo undo = undoPlan(folder, plan);
    if (undo == TUndo::Whole) {
        dropUndonePlan(folder, plan);
        return leave(TRestoreFault::Write);
    }
    // What could not be put back stays in the folder of old files; the
    // record stays for the next start to try again, unless all that stays
    // is the journals of a database changed meanwhile.
    if (undo == TUndo::LogsKept)
        dropUndonePlan(folder, plan);
    if (keptIn)
        *keptIn = QDir::toNativeSeparators(aside.path());
    return leave(TRestoreFault::UndoFailed);
}

TRecoveryResult RecoverInterruptedRestore(const QString& databaseFolder) {
    TRecoveryResult result;
    const QDir folder(databaseFolder);
    if (databaseFolder.isEmpty() ||
        folder
            .entryList({QStringLiteral(".restore-*")},
                       QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .isEmpty())
        return result;
    // A restore running in another copy of the program, or left by a copy
    // still running, is left alone. Where the file system has no locks the
    // start goes ahead without one.
    TFolderLock lock(databaseFolder);
    if (lock.Take() == TFolderLock::Held)
        return result;
    result = recoverFromLeftovers(databaseFolder);
    // A record still there is this run's to keep from other copies.
    if (recordLeft(folder))
        lock.KeepForRun();
    return result;
}

QString RecoveryText(const TRecoveryResult& result) {
    switch (result.Outcome) {
    case TRecovery::Nothing:
        return QString();
    case TRecovery::Undone:
        return QStringLiteral("上次中断的数据恢复已经撤销,数据库目录里还是恢复前的文件");
    case TRecovery::UndoneLogsKept:
        return QStringLiteral("上次中断的数据恢复已经撤销,数据库目录里还是恢复前的文件") +
               QStringLiteral("\r\n") +
               QStringLiteral("数据库在中断以后已经改动,原来的数据库日志文件没有放回,保存在：") +
               result.Folder;
    case TRecovery::Finished:
        return QStringLiteral("上次中断的数据恢复已经完成,备份的数据库文件已成功恢复") +
               QStringLiteral("\r\n") + kManualDocumentsRestore;
    case TRecovery::UndoFailed:
        return QStringLiteral("上次中断的数据恢复不能撤销,原来的文件没能全部放回数据库目录") +
               QStringLiteral("\r\n") + QStringLiteral("原来的文件保存在：") + result.Folder;
    case TRecovery::Unclear:
        return QStringLiteral("上次中断的数据恢复的记录已损坏,不能完成也不能撤销,没有删除任何文件") +
               QStringLiteral("\r\n") + QStringLiteral("请检查数据库目录：") + result.Folder;
    case TRecovery::OldFilesKept:
        return QStringLiteral("数据库目录里有以前的数据恢复留下的原来的文件") + QStringLiteral("\r\n") +
               QStringLiteral("原来的文件保存在：") + result.Folder;
    }
    return QString();
}

QString FaultText(TRestoreFault fault, const QString& keptIn) {
    switch (fault) {
    case TRestoreFault::None:
        return QString();
    case TRestoreFault::Archive:
        return QStringLiteral("备份文件已损坏或不完整");
    case TRestoreFault::Stopped:
        return QStringLiteral("恢复操作已停止");
    case TRestoreFault::NoDatabase:
        return QStringLiteral("备份文件里没有本系统的数据库文件");
    case TRestoreFault::Damaged:
        return QStringLiteral("备份的数据库文件已损坏");
    case TRestoreFault::Foreign:
        return QStringLiteral("备份的数据库文件不是本系统的数据库");
    case TRestoreFault::Write:
        return QStringLiteral("不能写入数据库目录");
    case TRestoreFault::UndoFailed:
        return QStringLiteral("不能写入数据库目录,原来的文件没能全部放回") + QStringLiteral("\r\n") +
               QStringLiteral("原来的文件保存在：") + keptIn;
    case TRestoreFault::Pending:
        return QStringLiteral("数据库目录里有上次没有完成的数据恢复,请重新启动本系统后再恢复");
    }
    return QString();
}

} // namespace BackupSteps

bool BackupDatabase(QWidget*, bool startUp) {
    TDatabase& db = DM()->MainDatabase;
    TQZThread thread;
    thread.Caption = QStringLiteral("正在备份数据.....");
    const TBackupEnd end{thread, db};
    // Both forms close the data sets first: packing needs the database to
    // itself.
    db.CloseDataSets();
    db.KeepConnection = true;

    QString folder;
    GetBackupFolder(kRegBackupFolder, !startUp, folder);
    if (folder.isEmpty()) {
        ShowInfoBox(QStringLiteral("没有指定保存备份文件的位置,不能备份数据"));
        return false;
    }
    const TShared& shared = Shared();
    const QString documents = QDir(shared.DataRootFolder).filePath(QStringLiteral("DataFile"));
    folder = backupTarget(folder);
    const QString chosen = folder; // the routine clears its result first
    CheckBackupFolder(kRegBackupFolder, chosen, startUp, folder);
    if (folder.isEmpty())
        return false;
    // The start-up form may have had a new folder chosen just now.
    folder = backupTarget(folder);

    thread.Start();
    TQZPackTable pack;
    pack.DataBase = &db;
    pack.PackAllTables();

    const QDateTime now = QDateTime::currentDateTime();
    const QString archive = BackupSteps::ArchiveName(folder, shared.CompanyName, now, kBackupSuffix);
    // An archive of the same name is replaced only by a finished one: a failed
    // or stopped backup leaves it as it was.
    TQZBackupFile backupFile;
    stopThrough(thread, backupFile);
    if (!BackupSteps::ArchiveDatabaseFolder(db, archive, backupFile)) {
        thread.Finish();
        ShowInfoBox(QStringLiteral("数据备份失败"));
        return false;
    }

    const QString done = QStringLiteral("数据库成功备份到：") + archive;
    thread.Finish();
    if (!FolderExists(documents) || !AskYesNo(QStringLiteral("是否备份电子文件"))) {
        ShowInfoBox(done);
        return true;
    }
    thread.Start();
    const bool copied = ShellCopyFiles(
        documents, BackupSteps::ArchiveName(folder, shared.CompanyName, now, kDocumentsSuffix));
    thread.Finish();
    ShowInfoBox(copied
                    ? done
                    : done + QStringLiteral("\r\n") +
                          QStringLiteral("rizadad电子文档需要手工备份,如果要备份电子文档请将软件安装目录下的"
                                         "DataFile目录下的文件复制到其他地方保存起来"));
    return true;
}

void RestoreDatabase(QWidget* mainWindow) {
    TDatabase& db = DM()->MainDatabase;
    db.CloseDataSets();
    db.Close();
    const QString file = Ui().OpenFileName(mainWindow, QString());
    if (file.isEmpty())
        return;
    if (!AskYesNo(QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，") +
                  QStringLiteral("\r\n") + QStringLiteral("是否用文件：\"") + file +
                  QStringLiteral("\" 恢复数据库")))
        return;

    TQZThread thread;
    thread.Caption = QStringLiteral("正在恢复数据.....");
    BackupSteps::TRestoreFault fault;
    QString keptIn;
    {
        const TBackupEnd end{thread, db};
        thread.Start();
        TQZBackupFile backupFile;
        stopThrough(thread, backupFile);
        const QString folder = Shared().DatabaseFolder.isEmpty() ? db.AliasPath() : Shared().DatabaseFolder;
        fault = BackupSteps::RestoreDatabaseFolder(file, folder, db.DatabaseName, backupFile, &keptIn);
    }
    const auto lockOut = [] {
        TShared& shared = Shared();
        shared.CurrentUserID = kRestoredLockOut;
        shared.CurrentUserName = kRestoredLockOut;
        shared.IsSystemUser = false;
    };
    if (fault == BackupSteps::TRestoreFault::UndoFailed) {
        // Some old file is not back: the database stays closed and the
        // logon state locked out until the program is started again, when
        // the start puts the rest back. Nothing may change the database
        // meanwhile: its journals may be among the files set aside.
        db.CloseUntilRestart();
        lockOut();
    }
    if (fault != BackupSteps::TRestoreFault::None) {
        ShowInfoBox(QStringLiteral("备份的数据库文件恢复失败") + QStringLiteral("\r\n") +
                    BackupSteps::FaultText(fault, keptIn));
        return;
    }
    ShowInfoBox(QStringLiteral("备份的数据库文件已成功恢复") + QStringLiteral("\r\n") +
                kManualDocumentsRestore);
    lockOut();
}

void RecoverRestoreAtStartUp(const QString& databaseFolder) {
    const QString text = BackupSteps::RecoveryText(BackupSteps::RecoverInterruptedRestore(databaseFolder));
    if (!text.isEmpty())
        ShowInfoBox(text);
}

void RegisterBackupProcedures() {
    ModuleRegistry::RegisterProcedure(ModuleRegistry::kBackupDatabase,
                                      [](QWidget* mainWindow) { BackupDatabase(mainWindow, false); });
    ModuleRegistry::RegisterProcedure(ModuleRegistry::kStartUpBackup,
                                      [](QWidget* mainWindow) { BackupDatabase(mainWindow, true); });
    ModuleRegistry::RegisterProcedure(ModuleRegistry::kRestoreDatabase, RestoreDatabase);
}

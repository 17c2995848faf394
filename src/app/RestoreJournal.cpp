#include "app/RestoreJournal.h"

#include "Fun/StagedFileCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RestoreJournal {

std::function<bool(const QString& from, const QString& to)> RenameStep;
std::function<int(int folder, int operation)> LockStep;

namespace {

// Every name a restore leaves in the database folder begins so.
const QString kRestorePrefix = QStringLiteral(".restore-");
const QString kJournalSuffixes[] = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                    QStringLiteral("-shm")};

// The name of one of a restore's folders: its prefix and the six letters or
// digits QTemporaryDir puts for "XXXXXX".
struct TFolderName {
    QString Prefix;
    QString Template() const { return Prefix + QStringLiteral("XXXXXX"); }
    bool Matches(const QString& name) const {
        if (name.size() != Prefix.size() + 6 || !name.startsWith(Prefix))
            return false;
        for (const QChar c : QStringView(name).mid(Prefix.size()))
            if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
                return false;
        return true;
    }
};
// The staging folder, and the folder of old files.
const TFolderName kStaging{kRestorePrefix};
const TFolderName kAside{kRestorePrefix + QStringLiteral("old-")};

bool moveInto(const QString& from, const QString& to) {
    if (RenameStep)
        return RenameStep(from, to);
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

// The record's name: it ends like a database journal, so a backup never
// archives it and no archive can restore a file of that name.
const QString kJournalName = kRestorePrefix + QStringLiteral("journal");
// Where the record is written before it takes its name, so it is never seen
// half written.
const QString kJournalDraftName = kRestorePrefix + QStringLiteral("draft-journal");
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
    if (!kStaging.Matches(plan.Staging) || !kAside.Matches(plan.Aside) || plan.Database.isEmpty() ||
        plan.Database.startsWith(kRestorePrefix))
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

// A journal of SQLite's that the restore was to move aside, gone from both the
// database folder and the folder of old files while the live database is
// still the file the record saw: before it was moved, a reader of the old
// database rolled it back into that file and removed it, as SQLite does with
// a journal it finds beside its database. Nothing is left of it to put back,
// so it counts as put back.
bool usedUp(const QDir& folder, const TRestorePlan& plan, const TPlannedMove& move, const TMoveState& s) {
    if (!isSqliteJournal(plan, move) || s.InFolder || s.InAside || s.InStaging || !plan.Live.Present)
        return false;
    const TLiveState live = liveState(folder.filePath(plan.Database));
    return live.Present && live.Inode == plan.Live.Inode;
}

// The files of one planned name are as the restore's steps leave them.
bool agrees(const QDir& folder, const TRestorePlan& plan, const TPlannedMove& move) {
    const TMoveState s = stateOf(folder, plan, move);
    return knownState(move, s) || usedUp(folder, plan, move, s);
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
        if (usedUp(folder, plan, *it, s))
            continue;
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

// A folder of old files (or what stands under such a name) holding a journal
// of the database's that SQLite would roll into it: the database must not be
// opened without it. Empty when none does.
QString journalAside(const QDir& folder, const QString& databaseFile) {
    for (const QString& name :
         folder.entryList({kAside.Prefix + QLatin1Char('*')},
                          QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!kAside.Matches(name))
            continue;
        for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")})
            if (occupied(folder.filePath(name + QLatin1Char('/') + databaseFile + suffix)))
                return QDir::toNativeSeparators(folder.filePath(name));
    }
    return QString();
}

// Finishes or undoes a restore left half done, from its record; without
// a record, removes what a restore left before it wrote one.
TRecoveryResult recoverFromLeftovers(const QString& databaseFolder) {
    TRecoveryResult result;
    const QDir folder(databaseFolder);

    const QString journal = folder.filePath(kJournalName);
    const QFileInfo journalInfo(journal);
    if (journalInfo.exists() || journalInfo.isSymLink()) {
        // Whatever the record is, nothing is removed or moved unless it is
        // whole and the files agree with it.
        result.Outcome = TRecovery::RecordDamaged;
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
        result.Outcome = TRecovery::FilesDisagree;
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
                if (!agrees(folder, plan, move))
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
    for (const QFileInfo& entry :
         folder.entryInfoList({kRestorePrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Files | QDir::Hidden |
                                                                       QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        if (entry.isSymLink())
            continue;
        if (name == kJournalDraftName && entry.isFile()) {
            QFile::remove(entry.filePath());
        } else if (entry.isDir() && kStaging.Matches(name)) {
            QDir(entry.filePath()).removeRecursively();
        } else if (entry.isDir() && kAside.Matches(name) && !folder.rmdir(name)) {
            result.Outcome = TRecovery::OldFilesKept;
            result.Folder = QDir::toNativeSeparators(entry.filePath());
        }
    }
    return result;
}

} // namespace

TFolderLock::TFolderLock(const QString& folder)
    : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

TFolderLock::~TFolderLock() {
    if (m_fd >= 0 && !m_kept)
        ::close(m_fd);
}

int TFolderLock::lock(int operation) {
    if (LockStep)
        return LockStep(m_fd, operation);
    return ::flock(m_fd, operation | LOCK_NB) == 0 ? 0 : errno;
}

namespace {
TFolderLock::TTake takeOf(int error) {
    if (error == 0)
        return TFolderLock::Taken;
    return error == EWOULDBLOCK || error == EAGAIN ? TFolderLock::Held : TFolderLock::Unavailable;
}
} // namespace

TFolderLock::TTake TFolderLock::Share() {
    if (m_fd < 0)
        return Unavailable;
    if (m_kept || m_mode == TMode::Shared)
        return Taken;
    const TTake take = takeOf(lock(LOCK_SH));
    if (take == Taken)
        m_mode = TMode::Shared;
    return take;
}

TFolderLock::TTake TFolderLock::Take() {
    if (m_fd < 0)
        return Unavailable;
    if (m_mode == TMode::Exclusive)
        return Taken;
    const TTake take = takeOf(lock(LOCK_EX));
    if (take == Taken) {
        m_mode = TMode::Exclusive;
        return Taken;
    }
    if (m_mode == TMode::Shared) {
        // flock turns a lock by letting it go first: the shared lock is taken
        // again. When that fails (another copy took the folder in between, or
        // the system refused), this copy holds no lock at all: it is lost.
        m_mode = TMode::None;
        if (takeOf(lock(LOCK_SH)) != Taken)
            return Lost;
        m_mode = TMode::Shared;
    }
    return take;
}

void TFolderLock::KeepForRun() {
    if (m_mode == TMode::Exclusive)
        m_kept = true;
}

namespace {
// The run locks of this process, the newest last.
QList<TRunLock*>& runLocks() {
    static QList<TRunLock*> locks;
    return locks;
}

// The folder's identity, whatever path names it; false when it cannot be read.
bool folderIdentity(const QString& folder, quint64& device, quint64& inode) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    device = quint64(st.st_dev);
    inode = quint64(st.st_ino);
    return true;
}
} // namespace

TRunLock::TRunLock(const QString& databaseFolder) : m_process(::getpid()), m_lock(databaseFolder) {
    m_known = folderIdentity(databaseFolder, m_device, m_inode);
    runLocks().append(this);
}

TRunLock::~TRunLock() {
    runLocks().removeOne(this);
}

TRunLock* TRunLock::Of(const QString& databaseFolder) {
    quint64 device = 0, inode = 0;
    if (!folderIdentity(databaseFolder, device, inode))
        return nullptr;
    const QList<TRunLock*>& locks = runLocks();
    for (auto it = locks.crbegin(); it != locks.crend(); ++it)
        if ((*it)->m_known && (*it)->m_process == ::getpid() && (*it)->m_device == device &&
            (*it)->m_inode == inode)
            return *it;
    return nullptr;
}

TRestoreLock::TRestoreLock(const QString& databaseFolder) : m_run(TRunLock::Of(databaseFolder)) {
    if (!m_run)
        m_own = std::make_unique<TFolderLock>(databaseFolder);
}

TRestoreLock::~TRestoreLock() {
    // The run goes on sharing the folder (a lock kept for the run stays
    // exclusive); a lock of the restore's own goes with it.
    if (m_run && m_run->Lock().Exclusive())
        m_run->Lock().Share();
}

QString StagingTemplate(const QString& databaseFolder) {
    return QDir(databaseFolder).filePath(kStaging.Template());
}

bool RecordLeft(const QString& databaseFolder) {
    return recordLeft(QDir(databaseFolder));
}

TPlaced PlaceStagedFiles(const QString& databaseFolder, QTemporaryDir& staging, const QString& databaseFile,
                         TFolderLock& lock, QString* keptIn) {
    const QDir folder(databaseFolder);
    const QString staged = QDir(staging.path()).filePath(databaseFile);
    // Journals of the staged copy, which a check of it may leave beside it, stay behind.
    QStringList files = QDir(staging.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeIf([&](const QString& name) {
        if (name == databaseFile)
            return true;
        for (const QString& suffix : kJournalSuffixes)
            if (name.endsWith(suffix, Qt::CaseInsensitive))
                return true;
        return false;
    });
    // The old files wait here until the new ones are all in place.
    QTemporaryDir aside(folder.filePath(kAside.Template()));
    if (!aside.isValid())
        return TPlaced::NotPlaced;

    // Each staged file in name order, its old file aside first; then the live
    // database's journals out of the way; the database file last.
    TRestorePlan plan;
    plan.Staging = QFileInfo(staging.path()).fileName();
    plan.Aside = QFileInfo(aside.path()).fileName();
    plan.Database = databaseFile;
    if (!fileIdentity(staged, plan.Device, plan.Inode))
        return TPlaced::NotPlaced;
    plan.Live = liveState(folder.filePath(databaseFile));
    for (const QString& name : files)
        plan.Moves << TPlannedMove{name, occupied(folder.filePath(name)), true};
    for (const QString& suffix : kJournalSuffixes)
        if (occupied(folder.filePath(databaseFile + suffix)))
            plan.Moves << TPlannedMove{databaseFile + suffix, true, false};
    if (!writeJournal(databaseFolder, plan))
        return TPlaced::NotPlaced;

    // From here the record speaks for the folders: they go with it. While
    // it is left, this run keeps the folder locked to its end: the next
    // start, not another copy running meanwhile, finishes or undoes it.
    staging.setAutoRemove(false);
    aside.setAutoRemove(false);
    const auto leave = [&](TPlaced placed) {
        if (recordLeft(folder))
            lock.KeepForRun();
        return placed;
    };
    if (carryOut(folder, plan)) {
        finishPlan(folder, plan);
        return leave(TPlaced::Placed);
    }
    const TUndo undo = undoPlan(folder, plan);
    if (undo == TUndo::Whole) {
        dropUndonePlan(folder, plan);
        return leave(TPlaced::NotPlaced);
    }
    // What could not be put back stays in the folder of old files; the
    // record stays for the next start to try again, unless all that stays
    // is the journals of a database changed meanwhile.
    if (undo == TUndo::LogsKept)
        dropUndonePlan(folder, plan);
    if (keptIn)
        *keptIn = QDir::toNativeSeparators(aside.path());
    return leave(TPlaced::UndoFailed);
}

TRecoveryResult RecoverInterruptedRestore(const QString& databaseFolder, const QString& databaseFile,
                                          TFolderLock& lock) {
    TRecoveryResult result;
    if (databaseFolder.isEmpty())
        return result;
    // A restore running in another copy of the program (or one left by a copy
    // still running) holds the lock exclusive: its folder is left alone,
    // whatever is in it. Where the file system has no locks the start goes
    // ahead without one.
    const TFolderLock::TTake shared = lock.Share();
    if (shared == TFolderLock::Held) {
        result.Outcome = TRecovery::Running;
        return result;
    }
    const QDir folder(databaseFolder);
    if (folder
            .entryList({kRestorePrefix + QLatin1Char('*')},
                       QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .isEmpty())
        return result;
    // Leftovers are finished, undone or removed with the folder to this copy
    // alone. While other copies share it (they started at the same moment),
    // a record keeps this one closed, and leftovers without a record (nothing
    // of them is in use) wait for a later start.
    TFolderLock::TTake take = lock.Take();
    // Going ahead without the lock is right only where the file system has
    // none; once the folder is shared, a refused exclusive lock may be one
    // that other copies stand in the way of.
    if (take == TFolderLock::Unavailable && shared == TFolderLock::Taken)
        take = TFolderLock::Held;
    switch (take) {
    case TFolderLock::Taken:
    case TFolderLock::Unavailable:
        break;
    case TFolderLock::Held:
        if (recordLeft(folder))
            result.Outcome = TRecovery::Running;
        return result;
    case TFolderLock::Lost:
        result.Outcome = TRecovery::Running;
        return result;
    }
    result = recoverFromLeftovers(databaseFolder);
    if (result.Outcome == TRecovery::RecordDamaged || result.Outcome == TRecovery::FilesDisagree)
        result.JournalIn = journalAside(folder, databaseFile);
    // A record still there is this run's to keep from other copies.
    if (recordLeft(folder))
        lock.KeepForRun();
    lock.Share();
    return result;
}

} // namespace RestoreJournal

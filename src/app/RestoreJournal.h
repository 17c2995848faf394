#pragma once
// Putting a restore's files in place in the database folder so that the
// process may end at any moment, and the record of the steps (the restore
// journal) that lets the next start finish or undo what it left.
//
// The new files wait in a staging folder inside the database folder. Every
// step is a rename inside the database folder: each old file moves aside into
// a folder of old files, its new one moves in, the live database's journals
// move aside (a journal left beside the live file would be rolled into the
// restored one), and the database file goes last, by one rename over the old
// one. Before the first rename the steps are recorded in the database folder,
// written whole and flushed to the disk: the staging folder, the folder of old
// files, the database file with the identity of its staged copy, the size and
// time of the live database, and each name with whether its old file moves
// aside and whether a new file moves in. So each name is always in one of a
// few states, which the files themselves show: while the staged database file
// is still in the staging folder nothing is committed, and once the live file
// is that copy everything before it is done. A failed step takes every step
// back; what cannot be put back stays in the folder of old files, and the
// record stays for the next start.
//
// Every copy of the program holds a lock on the database folder for its whole
// run: shared while it works on the database, so copies run side by side, and
// exclusive while it finishes or undoes a restore left half done at its start
// or runs a restore of its own. So a restore is refused while another copy
// works on the database it would replace, and a copy does not start while a
// restore runs elsewhere. A run that leaves the record behind keeps the lock
// exclusive until it ends, so no other copy acts on the folder while this one
// still runs.

#include <QString>
#include <functional>
#include <memory>

class QTemporaryDir;

namespace RestoreJournal {

// A lock on the database folder, shared or exclusive, taken without waiting
// on one descriptor of the folder; the system drops it when the process ends,
// however it ends.
class TFolderLock {
public:
    enum TTake {
        Taken,
        Held,        // another copy of the program holds it
        Unavailable, // the folder cannot be opened, or the system refused the lock (a file system without
                     // locks)
        Lost         // not taken, and the shared lock this one had is gone: another copy took the folder
                     // meanwhile, or the system refused it back
    };
    explicit TFolderLock(const QString& folder);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    // Shares the folder with the other copies at work on the database; only
    // an exclusive lock conflicts with it. An exclusive lock held here turns
    // shared. Only a lock that another process holds counts as held; any
    // other failure says nothing about other copies.
    TTake Share();
    // Takes the folder for this copy alone. A shared lock held here turns
    // exclusive on the same descriptor (a lock on a second descriptor would
    // conflict with it). The system lets the shared lock go before it tries,
    // so when the attempt fails the shared lock is taken again; Lost when that
    // failed too.
    TTake Take();
    bool Exclusive() const { return m_mode == TMode::Exclusive; }
    // Keeps an exclusive lock until the process ends: the descriptor is never
    // closed and the lock no longer turns shared.
    void KeepForRun();

private:
    enum class TMode { None, Shared, Exclusive };
    int lock(int operation);
    int m_fd;
    TMode m_mode = TMode::None;
    bool m_kept = false;
};

// This copy's lock on its database folder for the whole run, from before the
// database opens to after it closes. The start takes it (through
// RecoverInterruptedRestore), and a restore in this copy finds it through Of()
// to turn it exclusive.
class TRunLock {
public:
    explicit TRunLock(const QString& databaseFolder);
    ~TRunLock();
    TRunLock(const TRunLock&) = delete;
    TRunLock& operator=(const TRunLock&) = delete;
    TFolderLock& Lock() { return m_lock; }
    // The run lock this process holds on the folder; null when it holds
    // none. A process made by fork shares its parent's descriptors, and so
    // their locks, but not its run: it finds none.
    static TRunLock* Of(const QString& databaseFolder);

private:
    bool m_known = false; // the folder's identity, when it could be read
    quint64 m_device = 0, m_inode = 0;
    qint64 m_process;
    TFolderLock m_lock;
};

// This copy's hold on the database folder for one restore: the run's lock
// turned exclusive, or where the run holds none, an exclusive lock of its
// own. When the restore ends the run's lock turns shared again, unless the
// restore left its record (the lock is then kept exclusive to the end of the
// process); a lock of its own goes.
class TRestoreLock {
public:
    explicit TRestoreLock(const QString& databaseFolder);
    ~TRestoreLock();
    TRestoreLock(const TRestoreLock&) = delete;
    TRestoreLock& operator=(const TRestoreLock&) = delete;
    TFolderLock::TTake Take() { return Lock().Take(); }
    TFolderLock& Lock() { return m_run ? m_run->Lock() : *m_own; }

private:
    TRunLock* m_run;
    std::unique_ptr<TFolderLock> m_own;
};

// The template (for QTemporaryDir) of the staging folder a restore unpacks
// into: inside the database folder, on its file system, so the files move in
// by renaming.
QString StagingTemplate(const QString& databaseFolder);

// A restore's record is in the folder (whatever it holds): a restore left half
// done there, to be finished or undone at the next start.
bool RecordLeft(const QString& databaseFolder);

// How putting the staged files in place ended. NotPlaced: nothing in the
// database folder changed (the record could not be written, or every step was
// taken back). UndoFailed: a step failed and some old file could not be put
// back; it is in the folder of old files.
enum class TPlaced { Placed, NotPlaced, UndoFailed };

// Moves every file of the staging folder (`databaseFile` among them, its
// journals left behind) into the database folder, the database file last,
// with `lock` taken. From the record on, the staging folder and the folder of
// old files go with the record; while the record is left, `lock` is kept until
// the process ends. With UndoFailed, `keptIn` receives the folder holding the
// old files not put back.
TPlaced PlaceStagedFiles(const QString& databaseFolder, QTemporaryDir& staging, const QString& databaseFile,
                         TFolderLock& lock, QString* keptIn = nullptr);

// What the start made of a restore left half done. Undone: every old file is
// back and the staged files gone. Finished: the restored database was in
// place, the leftovers are gone. UndoFailed: some old file could not be put
// back; `Folder` holds it. UndoneLogsKept: undone, but the database changed
// after the record was written, so SQLite's journals of the old one stay in
// `Folder`, the folder of old files. RecordDamaged: the record cannot be read
// or is not whole; FilesDisagree: the record is whole but the files are in no
// state its steps leave; either way nothing was touched (`Folder` is the
// database folder), and `JournalIn` names a folder of old files holding a
// journal of the database, when one does. OldFilesKept: a folder of old files
// without a record; `Folder` names it. Running: another copy of the program
// holds the folder's lock exclusive (a restore running there, or one left by
// a copy still running), or holds it shared while a record is left;
// nothing was looked at.
enum class TRecovery {
    Nothing,
    Undone,
    UndoneLogsKept,
    Finished,
    UndoFailed,
    RecordDamaged,
    FilesDisagree,
    OldFilesKept,
    Running
};
struct TRecoveryResult {
    TRecovery Outcome = TRecovery::Nothing;
    QString Folder;
    QString JournalIn;
};

// At the start: shares the database folder with `lock` (this run's lock),
// and finishes or undoes a restore left half done there (`databaseFile` is
// the database file's name) with the lock turned exclusive, shared again
// afterwards. Running while another copy holds the lock exclusive; leftovers
// without a record wait for a later start while other copies share the
// folder. Where the file system has no locks it goes ahead without one. A
// record it leaves behind keeps the folder locked until the process ends.
TRecoveryResult RecoverInterruptedRestore(const QString& databaseFolder, const QString& databaseFile,
                                          TFolderLock& lock);

// The rename the files move with; empty for the file system's own. Tests set
// it to make one step fail.
extern std::function<bool(const QString& from, const QString& to)> RenameStep;
// The lock taken on the database folder (given open), without waiting:
// `operation` is LOCK_SH or LOCK_EX; empty for flock. 0 when taken, else the
// error number: EWOULDBLOCK when another process holds a lock in the way.
// Tests set it to make the lock fail, or to stop the process there.
extern std::function<int(int folder, int operation)> LockStep;

} // namespace RestoreJournal

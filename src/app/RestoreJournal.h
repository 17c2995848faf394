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
// While the files move the database folder is locked, so a second copy of the
// program starting meanwhile leaves it alone; a run that leaves the record
// behind keeps the lock until it ends, so no other copy acts on the folder
// while this one still runs.

#include <QString>
#include <functional>

class QTemporaryDir;

namespace RestoreJournal {

// The lock a restore holds on the database folder while it changes it; the
// system drops it when the process ends, however it ends.
class TFolderLock {
public:
    enum TTake {
        Taken,
        Held,       // another copy of the program holds it
        Unavailable // the folder cannot be opened, or its file system has no locks
    };
    explicit TFolderLock(const QString& folder);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    // Takes the lock without waiting. Only a lock that another process holds
    // counts as held; any other failure says nothing about other copies.
    TTake Take();
    // Keeps a lock taken until the process ends: the descriptor is never
    // closed, and the system drops the lock with the process.
    void KeepForRun();

private:
    int m_fd;
    bool m_taken = false;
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
// database folder). OldFilesKept: a folder of old files without a record;
// `Folder` names it. Running: another copy of the program holds the folder's
// lock (a restore running there); nothing was looked at.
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
};

// Finishes or undoes a restore left half done in the database folder. Leaves
// the folder alone while another copy of the program holds its lock (Running);
// where the file system has no locks it goes ahead without one. A record it
// leaves behind keeps the folder locked until the process ends.
TRecoveryResult RecoverInterruptedRestore(const QString& databaseFolder);

// The rename the files move with; empty for the file system's own. Tests set
// it to make one step fail.
extern std::function<bool(const QString& from, const QString& to)> RenameStep;
// The lock taken on the database folder (given open); empty for flock. 0 when
// taken, else the error number: EWOULDBLOCK when another process holds it.
// Tests set it to make the lock fail.
extern std::function<int(int folder)> LockStep;

} // namespace RestoreJournal

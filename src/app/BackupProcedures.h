#pragma once
// The database backup and restore that the main window runs: the backup from
// its menu and the one offered at start-up, and the restore (administrators
// only). The main window makes its own checks first (rights, no module window
// open) and finds these through its registry.
//
// The backup packs the database and archives every file directly in the
// database folder; the live database is archived as a consistent copy made
// with SQLite's online backup, under the live file's name and date, and no
// journal file is ever archived. The restore unpacks into a staging folder
// beside the database and puts the files in place only when the whole archive
// was read and its database is sound and this program's; putting them in place
// is a run of renames inside the database folder, the database file last, and
// a failed rename puts every old file back. A record of the renames, written
// before the first, lets the next start finish or undo a restore the process
// did not live to end.

#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;
class TDatabase;
class TQZBackupFile;

// The backup, menu form (`startUp` false: a stored folder is confirmed first)
// or start-up form (the stored folder is taken; a missing one may be chosen
// anew). True after a successful archive.
bool BackupDatabase(QWidget* mainWindow, bool startUp);
// The restore: the archive chosen, the question, the files in place and the
// logon state locked out until the program is started again. When some old
// file could not be put back, the logon state is locked out too and the
// database stays closed until then.
void RestoreDatabase(QWidget* mainWindow);
// At start-up, before the database is opened: a restore left half done in the
// database folder is finished or undone, and the user told which.
void RecoverRestoreAtStartUp(const QString& databaseFolder);
// Registers the backup, the start-up backup and the restore with the main
// window's registry, before the main window is made.
void RegisterBackupProcedures();

// The logon state after a restore: no user has this id, so every rights check
// fails until the program is started again.
inline const QString kRestoredLockOut = QStringLiteral("GQZThread.Close");

namespace BackupSteps {

// The name of an archive (suffix "备份文件") or document copy (suffix
// "电子文档备份文件"): folder, organisation name, "rizadad", the time as
// "yyyy-mm-dd hh.mm" and the suffix, without separators. A "/" or NUL in the
// organisation name becomes "_", so the name stays in the folder.
QString ArchiveName(const QString& folder, const QString& companyName, const QDateTime& now,
                    const QString& suffix);

// A consistent copy of the live database into the file `to`, made with
// SQLite's online backup (the copy the archive takes). False on failure.
bool CopyLiveDatabase(TDatabase& db, const QString& to);

// Writes the archive of the database's folder (the database packed already,
// its data sets closed). False when the copy or the archive failed or was
// stopped; the archive file then does not exist.
bool ArchiveDatabaseFolder(TDatabase& db, const QString& archive, TQZBackupFile& backupFile);

// Why a restore put nothing in place. UndoFailed: a step failed and some old
// file could not be put back either; it is in the folder of old files.
// Pending: a restore left half done (or running in another copy) is in the
// folder.
enum class TRestoreFault { None, Archive, Stopped, NoDatabase, Damaged, Foreign, Write, UndoFailed, Pending };

// Restores the archive into the database folder through a staging folder (the
// database disconnected). Nothing in the folder changes unless the result is
// None: the old files (and the live database's journals) are moved aside into
// a folder of their own beside the staging folder, the new ones moved in, the
// database file last by one rename over the old one, and a failed step moves
// everything back. Before the first rename the steps are recorded in the
// database folder (".restore-journal"), flushed to the disk; should the
// program die midway, the database file is whole (the old one or the restored
// one) and the next start finishes or undoes the rest from the record
// (RecoverInterruptedRestore). With UndoFailed, `keptIn` receives the folder
// holding the old files not put back. The record holds the live database's
// size and time too: a journal of SQLite's is put back beside it only while
// the database is unchanged. A restore that leaves the record behind keeps the
// folder locked until the process ends, so no other copy acts on it.
TRestoreFault RestoreDatabaseFolder(const QString& archive, const QString& databaseFolder,
                                    const QString& databaseName, TQZBackupFile& backupFile,
                                    QString* keptIn = nullptr);

// What the start made of a restore left half done. Undone: every old file is
// back and the staged files gone. Finished: the restored database was in
// place, the leftovers are gone. UndoFailed: some old file could not be put
// back; `Folder` holds it. UndoneLogsKept: undone, but the database changed
// after the record was written, so SQLite's journals of the old one stay in
// `Folder`, the folder of old files. Unclear: the record is damaged or the files do not
// agree with it; nothing was touched (`Folder` is the database folder).
// OldFilesKept: a folder of old files without a record; `Folder` names it.
enum class TRecovery { Nothing, Undone, UndoneLogsKept, Finished, UndoFailed, Unclear, OldFilesKept };
struct TRecoveryResult {
    TRecovery Outcome = TRecovery::Nothing;
    QString Folder;
};
// Finishes or undoes a restore left half done in the database folder. Leaves
// the folder alone while another copy of the program holds its lock (a restore
// running, or one left behind by a copy still running); where the file system
// has no locks it goes ahead without one. A record it leaves behind keeps the
// folder locked until the process ends.
TRecoveryResult RecoverInterruptedRestore(const QString& databaseFolder);
// The message that tells the user; empty for Nothing.
QString RecoveryText(const TRecoveryResult& result);

// The rename the restore moves files with; empty for the file system's own.
// Tests set it to make one step fail.
extern std::function<bool(const QString& from, const QString& to)> RenameStep;
// The lock taken on the database folder (given open); empty for flock. 0 when
// taken, else the error number: EWOULDBLOCK when another process holds it.
// Tests set it to make the lock fail.
extern std::function<int(int folder)> LockStep;

// The words shown on the line after "备份的数据库文件恢复失败"; `keptIn`
// is the folder named for UndoFailed.
QString FaultText(TRestoreFault fault, const QString& keptIn = QString());

} // namespace BackupSteps

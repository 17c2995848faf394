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
#include <memory>

class QWidget;
class TDatabase;
class TQZBackupFile;
namespace RestoreJournal {
class TRunLock;
}

// The backup, menu form (`startUp` false: a stored folder is confirmed first)
// or start-up form (the stored folder is taken; a missing one may be chosen
// anew). True after a successful archive.
bool BackupDatabase(QWidget* mainWindow, bool startUp);
// The restore: the archive chosen, the question, the files in place and the
// logon state locked out until the program is started again. When some old
// file could not be put back, the logon state is locked out too and the
// database stays closed until then.
void RestoreDatabase(QWidget* mainWindow);
// At start-up, before the database is opened: this copy's lock on the
// database's folder is taken, shared with the other copies at work, and a
// restore left half done there is finished or undone, and the user told which.
// Returns the lock, to be kept as long as the database may be open. Null when
// the database must not be opened (a restore is running in another copy of the
// program, the one left could not be undone, or its folder of old files holds
// the database's journal): the user is told, and the database stays closed
// until the program is started again.
std::unique_ptr<RestoreJournal::TRunLock> RecoverRestoreAtStartUp(TDatabase& db);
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
// Pending: a restore left half done is in the folder. InUse: another copy of
// the program works on the database (or runs a restore). Running: another
// copy's restore took the folder while this copy tried to; this copy's
// database must stay closed until the program is started again.
enum class TRestoreFault {
    None,
    Archive,
    Stopped,
    NoDatabase,
    Damaged,
    Foreign,
    Write,
    UndoFailed,
    Pending,
    InUse,
    Running
};

// Restores the archive into the database folder through a staging folder (the
// database disconnected): the archive is unpacked there whole and its database
// checked, then RestoreJournal puts the files in place, crash-safe. Nothing in
// the folder changes unless the result is None. With UndoFailed, `keptIn`
// receives the folder holding the old files not put back.
TRestoreFault RestoreDatabaseFolder(const QString& archive, const QString& databaseFolder,
                                    const QString& databaseName, TQZBackupFile& backupFile,
                                    QString* keptIn = nullptr);

// The words shown on the line after "备份的数据库文件恢复失败"; `keptIn`
// is the folder named for UndoFailed.
QString FaultText(TRestoreFault fault, const QString& keptIn = QString());

} // namespace BackupSteps

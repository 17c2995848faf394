#include "app/BackupProcedures.h"

#include "Fun/DMUnit.h"
#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "Fun/QZThread.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "app/BackupFileUnit.h"
#include "app/ModuleRegistry.h"
#include "app/PackTableUnit.h"
#include "app/RestoreJournal.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

const QString kBackupSuffix = QStringLiteral("备份文件");
const QString kDocumentsSuffix = QStringLiteral("电子文档备份文件");
const QString kRestoreRunning = QStringLiteral("数据库正在进行数据恢复,请在数据恢复完成以后重新启动本系统");
// Closes a start's message when it leaves the database closed.
const QString kDatabaseLeftClosed = QStringLiteral("为了不损坏数据库,本系统没有打开数据库");
const QString kManualDocumentsRestore =
    QStringLiteral("档案电子文档需要手工恢复,如果要恢复档案电子文档请将备份的档案电子文档复制到软件"
                   "安装目录下的DataFile目录里");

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

} // namespace

namespace BackupSteps {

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
    // One restore at a time, none while another copy of the program works on
    // the database (each holds the folder shared for its run), and none over
    // one left half done: that one is finished or undone at the next start.
    // The folder is this copy's alone until the restore ends.
    using RestoreJournal::TFolderLock;
    RestoreJournal::TRestoreLock lock(databaseFolder);
    switch (lock.Take()) {
    case TFolderLock::Taken:
        break;
    case TFolderLock::Held:
        return RestoreJournal::RecordLeft(databaseFolder) ? TRestoreFault::Pending : TRestoreFault::InUse;
    case TFolderLock::Lost:
        return TRestoreFault::Running;
    case TFolderLock::Unavailable:
        return TRestoreFault::Write;
    }
    if (RestoreJournal::RecordLeft(databaseFolder))
        return TRestoreFault::Pending;
    QTemporaryDir staging(RestoreJournal::StagingTemplate(databaseFolder));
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

    switch (RestoreJournal::PlaceStagedFiles(databaseFolder, staging, fileName, lock.Lock(), keptIn)) {
    case RestoreJournal::TPlaced::Placed:
        return TRestoreFault::None;
    case RestoreJournal::TPlaced::NotPlaced:
        return TRestoreFault::Write;
    case RestoreJournal::TPlaced::UndoFailed:
        return TRestoreFault::UndoFailed;
    }
    return TRestoreFault::Write;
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
    case TRestoreFault::InUse:
        return QStringLiteral(
            "还有其它正在运行的本系统在使用数据库,请先退出其它正在运行的本系统再恢复数据库");
    case TRestoreFault::Running:
        return kRestoreRunning;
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
    if (fault == BackupSteps::TRestoreFault::UndoFailed || fault == BackupSteps::TRestoreFault::Running) {
        // Some old file is not back, or another copy's restore is replacing
        // the database: the database stays closed and the logon state locked
        // out until the program is started again, when the start puts the
        // rest back. Nothing may change the database meanwhile: its journals
        // may be among the files set aside.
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

namespace {

// What the start tells the user of a restore left half done; empty for
// Nothing.
QString recoveryText(const RestoreJournal::TRecoveryResult& result) {
    using RestoreJournal::TRecovery;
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
               QStringLiteral("\r\n") + QStringLiteral("原来的文件保存在：") + result.Folder +
               QStringLiteral("\r\n") + kDatabaseLeftClosed;
    case TRecovery::RecordDamaged:
    case TRecovery::FilesDisagree: {
        QString text =
            result.Outcome == TRecovery::RecordDamaged
                ? QStringLiteral("上次中断的数据恢复的记录已损坏,不能完成也不能撤销,没有删除任何文件")
                : QStringLiteral("数据库目录里的文件与上次中断的数据恢复的记录不符,不能完成也不能撤销,"
                                 "没有删除任何文件");
        text += QStringLiteral("\r\n") + QStringLiteral("请检查数据库目录：") + result.Folder;
        if (!result.JournalIn.isEmpty())
            text += QStringLiteral("\r\n") + QStringLiteral("原来的数据库日志文件保存在：") +
                    result.JournalIn + QStringLiteral("\r\n") + kDatabaseLeftClosed;
        return text;
    }
    case TRecovery::Running:
        return kRestoreRunning;
    case TRecovery::OldFilesKept:
        return QStringLiteral("数据库目录里有以前的数据恢复留下的原来的文件") + QStringLiteral("\r\n") +
               QStringLiteral("原来的文件保存在：") + result.Folder;
    }
    return QString();
}

} // namespace

std::unique_ptr<RestoreJournal::TRunLock> RecoverRestoreAtStartUp(TDatabase& db) {
    auto runLock = std::make_unique<RestoreJournal::TRunLock>(db.AliasPath());
    const RestoreJournal::TRecoveryResult result = RestoreJournal::RecoverInterruptedRestore(
        db.AliasPath(), QFileInfo(db.FileName()).fileName(), runLock->Lock());
    const QString text = recoveryText(result);
    if (!text.isEmpty())
        ShowInfoBox(text);
    // While another copy puts its files in place, or while old files are
    // still set aside with the database's journal among them, nothing may
    // open the database.
    if (result.Outcome != RestoreJournal::TRecovery::Running &&
        result.Outcome != RestoreJournal::TRecovery::UndoFailed && result.JournalIn.isEmpty())
        return runLock;
    db.CloseUntilRestart();
    return nullptr;
}

void RegisterBackupProcedures() {
    ModuleRegistry::RegisterProcedure(ModuleRegistry::kBackupDatabase,
                                      [](QWidget* mainWindow) { BackupDatabase(mainWindow, false); });
    ModuleRegistry::RegisterProcedure(ModuleRegistry::kStartUpBackup,
                                      [](QWidget* mainWindow) { BackupDatabase(mainWindow, true); });
    ModuleRegistry::RegisterProcedure(ModuleRegistry::kRestoreDatabase, RestoreDatabase);
}

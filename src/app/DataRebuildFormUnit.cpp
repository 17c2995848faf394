/*
 * The administrator's table repair dialog: "修复" first copies the database folder into a time-named
 * folder the user picks, then verifies and rebuilds each table. Button_okClick chains the two
 * steps, and the repair runs only when BackupBeforeRepair returns true. The copy goes through
 * copyDatabaseFolder, which snapshots the live file with BackupSteps::CopyLiveDatabase and copies
 * the other entries with ShellCopyFiles. RepairAllTables walks the table list, collecting failures
 * in a TErrorMsgForm and moving the progress bar per table, and its finish lambda restores the
 * cursor and reports on every way out.
 */
#include "app/DataRebuildFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/ErrorMsgFormUnit.h"
#include "Fun/QZFun.h"
#include "Fun/ScreenCursor.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "app/BackupProcedures.h"
#include "app/ModuleRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Installer.h"
#include "platform/db/TableUtils.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kBackupFailed = QStringLiteral("数据库文件备份失败");

// A word-wrapped red label whose object name is set from `name`, so it can be found by that name.
QLabel* redNote(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

// The files of the database folder into `target`: the live database as a
// snapshot, its journals never, everything else as it lies.
bool copyDatabaseFolder(TDatabase& db, const QString& folder, const QString& target) {
    const QDir source(folder);
    const QString live = QFileInfo(db.FileName()).fileName();
    // The listing is taken before the target is made, so a new target created inside the database
    // folder never appears in it.
    const QStringList entries =
        source.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    if (!QDir().mkpath(target))
        return false;
    // Cleaned absolute path, compared below so that a target inside the database folder is skipped
    // rather than copied into itself.
    const QString targetPath = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    // The snapshot comes first; if it fails, nothing else is copied.
    if (!BackupSteps::CopyLiveDatabase(db, QDir(target).filePath(live)))
        return false;
    for (const QString& name : entries) {
        // The live file is already in the target as a snapshot; for a live file named X,
        // X-journal, X-wal and X-shm are left out.
        if (name == live || name == live + QStringLiteral("-journal") ||
            name == live + QStringLiteral("-wal") || name == live + QStringLiteral("-shm"))
            continue;
        const QString from = source.filePath(name);
        // A copy chosen inside the database folder is not copied into itself.
        if (QDir::cleanPath(QFileInfo(from).absoluteFilePath()) == targetPath)
            continue;
        // The first failed copy ends the whole copy and leaves the target partly filled; the
        // caller deals with that.
        if (!ShellCopyFiles(from, QDir(target).filePath(name)))
            return false;
    }
    return true;
}

} // namespace

const QString TDataRebuildForm::kErrorSeparator = QString(51, QLatin1Char('-'));

TDataRebuildForm::TDataRebuildForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DataRebuildForm"));
    setWindowTitle(QStringLiteral("数据修复管理窗口"));
    // A fixed dialog without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("宋体"), 9));

    auto* column = new QVBoxLayout(this);
    Label1 =
        redNote(this, "Label1",
                QStringLiteral("如果数据库文件损坏，可在此按修复按钮修复数据，如果数据库能正常备份，"
                               "就说明数据库文件是好的，就不要使用数据修复功能，以免修复过程发生错误后，"
                               "影响系统使用！修复前请先将软件安装目录下的data文件夹复制到其他地方备份下,"
                               "如果修复失败用备份的data文件做手工修复!!!"));
    column->addWidget(Label1);
    auto* progress = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("修复进度:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    PBProgressBar = new QProgressBar(this);
    PBProgressBar->setObjectName(QStringLiteral("PBProgressBar"));
    PBProgressBar->setTextVisible(false);
    progress->addWidget(Label2);
    progress->addWidget(PBProgressBar, 1);
    column->addLayout(progress);
    Label3 = redNote(this, "Label3",
                     QStringLiteral("到软件所在的目录下的data目录,把data目录复制到其他地方作个备份,"
                                    "然后用系统管理菜单下的数据修复!"));
    column->addWidget(Label3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_ok = new QPushButton(QStringLiteral("修复"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setAutoDefault(false);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    column->addLayout(buttons);
    setFixedSize(460, 220);

    connect(Button_ok, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { close(); });
}

// Each showing starts in the warning view, with the progress row hidden until RepairAllTables
// shows it.
void TDataRebuildForm::showEvent(QShowEvent* event) {
    Label2->setVisible(false);
    PBProgressBar->setVisible(false);
    Label1->setVisible(true);
    QDialog::showEvent(event);
}

void TDataRebuildForm::keyPressEvent(QKeyEvent* event) {
    // Enter presses no button and Escape does not close the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Returning without calling QDialog::keyPressEvent keeps QDialog from pressing its default
        // button on Enter or rejecting on Escape.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

TDatabase& TDataRebuildForm::database() const {
    // The database is looked up by name on each call; an unknown name throws EDatabaseError
    // instead of returning null.
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: ") + kProgramDatabaseName);
    return *db;
}

void TDataRebuildForm::Button_okClick() {
    if (BackupBeforeRepair())
        RepairAllTables();
}

bool TDataRebuildForm::BackupBeforeRepair() {
    TDatabase& db = database();
    db.CloseDataSets();
    db.KeepConnection = true;
    ShowInfoBox(QStringLiteral("修复前需要备份一下数据库文件,请选择保存备份文件的位置"));
    QString chosen;
    // A cancelled or empty choice returns false, so no table is touched.
    if (!Ui().ChooseDirectory(nullptr, chosen) || chosen.isEmpty())
        return false;
    // The name is the chosen folder, the fixed words, the time as "yyyy-MM-dd hh.mm" and the
    // suffix, so two repairs in the same minute aim at the same folder.
    const QString target =
        QDir(chosen).filePath(QStringLiteral("人事管理系统") + QStringLiteral("数据修复前") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm")) +
                              QStringLiteral("备份文件"));
    const QString folder = Shared().DatabaseFolder;
    if (folder.isEmpty() || !FolderExists(folder))
        return false;
    // Taken before copying: a target that was already there is never removed on failure, so an
    // earlier copy of the same minute survives.
    const bool existed = QFileInfo::exists(target);
    if (!copyDatabaseFolder(db, folder, target)) {
        // A half-made copy is no backup.
        if (!existed)
            QDir(target).removeRecursively();
        ShowInfoBox(kBackupFailed);
        return false;
    }
    ShowInfoBox(QStringLiteral("数据库文件成功备份到：") + target);
    return true;
}

void TDataRebuildForm::RepairAllTables() {
    Label2->setVisible(true);
    PBProgressBar->setVisible(true);
    Label1->setVisible(false);
    TDatabase& db = database();
    const QStringList tables = TableUtils::ListTables(db);
    PBProgressBar->setValue(0);
    SetScreenCursor(Qt::WaitCursor);
    TErrorMsgForm errors(this);
    // The bar runs from 0 to the last index, and the value is set to i after each table, so it is
    // full when the last is done; with 5 tables the range is 0..4, and with none it is 0..0.
    PBProgressBar->setRange(0, qMax(0, int(tables.size()) - 1));

    // However the repair ends: the cursor, then the message or the list.
    auto finish = [&](bool completed) {
        ResetScreenCursor();
        // A repair an error broke off is not reported as done; the error follows.
        if (errors.IsEmpty() && !completed)
            return;
        if (errors.IsEmpty()) {
            ShowInfoBox(QStringLiteral("数据库文件修复完成"));
        } else {
            errors.raise();
            Ui().RunModal(errors);
        }
    };
    try {
        for (int i = 0; i < tables.size(); ++i) {
            const QString& table = tables[i];
            // What the check finds does not decide anything: every table is rebuilt.
            TableUtils::VerifyTable(db, table);
            // An empty structure means the table cannot be rebuilt; it is listed and skipped, not
            // rebuilt.
            if (TableUtils::TableStructure(db, table).isEmpty()) {
                errors.AddLine(table + QStringLiteral(" 数据文件数据结构错误，不能修复！"));
                errors.AddLine(kErrorSeparator);
            } else {
                try {
                    TableUtils::RebuildTable(db, table);
                } catch (const EDatabaseError&) {
                    // The rebuild left the table as it was.
                    errors.AddLine(table + QStringLiteral(" 数据文件修复失败！"));
                    errors.AddLine(kErrorSeparator);
                }
            }
            PBProgressBar->setValue(i);
            // Lets the bar repaint between tables while clicks and keys stay out, so the buttons
            // cannot start a second run mid-repair.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } catch (...) {
        // An exception from outside the per-table catch still restores the cursor and shows any
        // errors gathered so far before it is rethrown.
        finish(false);
        throw;
    }
    finish(true);
}

void RegisterDataRebuildForm() {
    // Each request makes a new dialog with `owner` as its parent.
    ModuleRegistry::RegisterDialog(ModuleRegistry::kDataRebuildForm, [](QWidget* owner) -> TFormPtr<QDialog> {
        return TFormPtr<QDialog>(new TDataRebuildForm(owner));
    });
}

/*
 * Purges personnel data in one of two ways: the employees that match a condition chosen in the
 * TDeleteArchivesForm preview, or every personnel table. FormShow loads the rights, and the add
 * right alone enables the choices. It also closes the open datasets and keeps the connection alive
 * until FormDestroy. Button_okClick sends the user to PurgeByCondition or PurgeAll. Both show the
 * progress thread for the whole run and execute their statements in one transaction. Files in the
 * DataFile folder are touched only after the commit.
 */
#include "app/DeleteDataFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "app/DeleteArchivesFormUnit.h"
#include "app/ModuleRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The closing message of a purge that succeeded; kFailed is shown when the catch-all handler runs.
const QString kDone = QStringLiteral("数据成功删除");
const QString kFailed = QStringLiteral("数据删除过程发生错误");

// The rows whose owner is gone, and the stored files they name.
const char* const kOrphanEmployeeFiles =
    "SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM QZ_EMPLOYEE_MASTER_FILE_TABLE WHERE "
    "NOT(EMPLOYEE_RECORD_ID IN( SELECT EMPLOYEE_RECORD_ID FROM  QZ_EMPLOYEE_TABLE))";
const char* const kOrphanPictures =
    "SELECT PICTURE_RECORD_ID,PICTURE_TITLE_NAME FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE WHERE "
    "NOT(EMPLOYEE_RECORD_ID IN( SELECT EMPLOYEE_RECORD_ID FROM  QZ_EMPLOYEE_TABLE))";
// The first two statements remove the rows whose file ids were collected just before, so the
// collection has to run first. The time card and rewards deletes leave behind the documents that
// the next two selects find.
const char* const kOrphanRows[] = {
    "DELETE FROM QZ_EMPLOYEE_MASTER_FILE_TABLE WHERE NOT(EMPLOYEE_RECORD_ID IN( SELECT EMPLOYEE_RECORD_ID "
    "FROM  QZ_EMPLOYEE_TABLE))",
    "DELETE FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE WHERE NOT(EMPLOYEE_RECORD_ID IN( SELECT EMPLOYEE_RECORD_ID "
    "FROM  QZ_EMPLOYEE_TABLE))",
    "DELETE FROM QZ_EMPLOYEE_TIME_CARD_TABLE WHERE NOT(EMPLOYEE_RECORD_ID IN( SELECT EMPLOYEE_RECORD_ID FROM "
    " "
    "QZ_EMPLOYEE_TABLE))",
    "DELETE FROM QZ_EMPLOYEE_REWARDS_TABLE WHERE NOT(EMPLOYEE_RECORD_ID IN( SELECT EMPLOYEE_RECORD_ID FROM  "
    "QZ_EMPLOYEE_TABLE))",
    "DELETE FROM QZ_EMPLOYEE_NOTE_TABLE WHERE NOT(EMPLOYEE_RECORD_ID IN( SELECT EMPLOYEE_RECORD_ID FROM  "
    "QZ_EMPLOYEE_TABLE))"};
// Finds anything only after kOrphanRows has removed the time cards of the deleted employees.
const char* const kOrphanTimeCardFiles =
    "SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM QZ_TIME_CARD_MASTER_FILE_TABLE WHERE "
    "NOT(TIME_CARD_RECORD_ID IN( SELECT TIME_CARD_RECORD_ID FROM  QZ_EMPLOYEE_TIME_CARD_TABLE))";
const char* const kOrphanRewardsFiles =
    "SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM QZ_REWARDS_MASTER_FILE_TABLE WHERE "
    "NOT(REWARDS_RECORD_ID IN( SELECT REWARDS_RECORD_ID FROM  QZ_EMPLOYEE_REWARDS_TABLE))";
const char* const kOrphanDocumentRows[] = {
    "DELETE FROM QZ_TIME_CARD_MASTER_FILE_TABLE WHERE NOT(TIME_CARD_RECORD_ID IN( SELECT TIME_CARD_RECORD_ID "
    "FROM  QZ_EMPLOYEE_TIME_CARD_TABLE))",
    "DELETE FROM QZ_REWARDS_MASTER_FILE_TABLE WHERE NOT(REWARDS_RECORD_ID IN( SELECT REWARDS_RECORD_ID FROM  "
    "QZ_EMPLOYEE_REWARDS_TABLE))"};
// No statement has a WHERE clause; they run in this order inside one transaction.
const char* const kAllRows[] = {"DELETE FROM QZ_EMPLOYEE_TIME_CARD_TABLE",
                                "DELETE FROM QZ_TIME_CARD_MASTER_FILE_TABLE",
                                "DELETE FROM QZ_REWARDS_MASTER_FILE_TABLE",
                                "DELETE FROM QZ_EMPLOYEE_REWARDS_TABLE",
                                "DELETE FROM QZ_EMPLOYEE_TABLE",
                                "DELETE FROM QZ_EMPLOYEE_MASTER_FILE_TABLE",
                                "DELETE FROM QZ_EMPLOYEE_MASTER_PICTURE_TABLE",
                                "DELETE FROM QZ_EMPLOYEE_NOTE_TABLE"};

// The documents folder; empty when the install folder is not known as an
// absolute path, so that nothing relative to the working folder is ever deleted.
QString documentFolder() {
    // For example, a root of "/opt/hr" gives "/opt/hr/DataFile". An empty root or a relative root
    // such as "data" gives an empty result, and both purges then leave the files alone.
    const QString root = Shared().DataRootFolder;
    if (root.isEmpty() || QDir::isRelativePath(root))
        return QString();
    return QDir(root).filePath(QStringLiteral("DataFile"));
}

// The record ids of the rows the statement lists that have a title: the names
// of their stored files. Only a bare name can name a file in the folder.
void collectStoredFiles(const char* sql, QStringList& files) {
    // Rows with an empty title are skipped. An id is rejected if it is empty, "." or "..", or
    // contains '/', '\\' or NUL, so "../x" and "a\\b" are never queued.
    const std::unique_ptr<TQuery> query = OpenBdeQuery(kProgramDatabaseName, QString::fromUtf8(sql));
    for (query->First(); !query->Eof(); query->Next()) {
        const QString id = query->Fields(0)->AsString();
        if (query->Fields(1)->AsString().isEmpty())
            continue;
        if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..") ||
            id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')) || id.contains(QChar(0)))
            continue;
        files << id;
    }
}

// The progress window goes however the purge ends.
struct TThreadEnd {
    TQZThread* Thread;
    // Finish runs on every exit, including an EAbort that is thrown again and the catch-all
    // failure.
    ~TThreadEnd() { Thread->Finish(); }
};

} // namespace

TDeleteDataForm::TDeleteDataForm(QWidget* parent) : TQZBaseForm(parent) {
    setObjectName(QStringLiteral("DeleteDataForm"));
    setWindowTitle(QStringLiteral("数据删除选择窗口"));

    auto* column = new QVBoxLayout(this);
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // Off until the rights are read: a failed read leaves them off.
    RadioGroup1->setEnabled(false);
    auto* items = new QVBoxLayout(RadioGroup1);
    RadioButton0 = new QRadioButton(QStringLiteral("删除指定条件的员工纪录"), RadioGroup1);
    RadioButton1 = new QRadioButton(QStringLiteral("删除全部资料"), RadioGroup1);
    items->addWidget(RadioButton0);
    items->addWidget(RadioButton1);
    // The ids 0 and 1 are what ItemIndex returns; checkedId gives -1 while no button is checked.
    m_items = new QButtonGroup(this);
    m_items->addButton(RadioButton0, 0);
    m_items->addButton(RadioButton1, 1);
    column->addWidget(RadioGroup1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setAutoDefault(false);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    column->addLayout(buttons);
    setFixedSize(360, 170);

    QZThread = new TQZThread(this);
    QZThread->Caption = QStringLiteral("正在处理数据.....");
    FormKit::BindClick(this, Button_ok, [this] { Button_okClick(); });
    FormKit::BindClick(this, Button_Close, [this] { close(); });
}

void TDeleteDataForm::FormCreate() {
    TQZBaseForm::FormCreate();
    ComposeName = QStringLiteral("系统管理");
    ProgramName = QStringLiteral("过时数据删除");
}

void TDeleteDataForm::FormShow() {
    TQZBaseForm::FormShow();
    // Rights is filled here, and only AddRight enables the choices.
    FormKit::LoadRights(QZChild, ComposeName, ProgramName, Rights);
    RadioGroup1->setEnabled(Rights.AddRight);
    QZPackTable.DataBase = &database();
    // The open datasets are closed and the connection is kept for the purges; FormDestroy sets
    // KeepConnection back to false.
    database().CloseDataSets();
    database().KeepConnection = true;
}

void TDeleteDataForm::FormDestroy() {
    // Uses Find rather than database(), so the destroy step cannot throw when the database is not
    // registered.
    if (TDatabase* db = TDatabase::Find(kProgramDatabaseName))
        db->KeepConnection = false;
}

bool TDeleteDataForm::DeleteFolderTree(const QString& folder) {
    // Continues past entries it cannot remove and returns false if any remain; PurgeAll ignores
    // the result.
    return QDir(folder).removeRecursively();
}

// Throws EDatabaseError when the database is not registered. Both purges call it before their try
// block, so that error reaches their caller.
TDatabase& TDeleteDataForm::database() const {
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: ") + kProgramDatabaseName);
    return *db;
}

int TDeleteDataForm::ItemIndex() const {
    // Without the add right the choices cannot be made.
    if (!Rights.AddRight || !RadioGroup1->isEnabled())
        return -1;
    return m_items->checkedId();
}

void TDeleteDataForm::Button_okClick() {
    const int item = ItemIndex();
    if (item < 0) {
        ShowInfoBox(QStringLiteral("必须选择删除选项"));
        return;
    }
    QZThread->Caption = QStringLiteral("正在删除数据.....");
    if (item == 0) {
        QString condition;
        {
            // The preview exists only inside this block; just its PurgeCondition copy is carried
            // out of it.
            TFormPtr<TDeleteArchivesForm> preview = TDeleteArchivesForm::Create<TDeleteArchivesForm>(nullptr);
            if (Ui().RunModal(*preview) != QDialog::Accepted)
                return;
            condition = preview->PurgeCondition;
        }
        PurgeByCondition(condition);
        return;
    }
    // The "all data" choice is confirmed here, while the condition choice was confirmed inside the
    // preview.
    if (AskYesNo(QStringLiteral("是否要删除全部员工资料(包括员工电子文档资料,建议删除前先做个数据备份,"
                                "在删除了不该删除的资料有用刚做的数据备份恢复)")))
        PurgeAll();
}

// Steps in order: start the progress window, open the transaction, delete the employees, collect
// the ids of their now-orphaned files and pictures, then delete those rows and the other rows
// keyed to the employee. After that it collects the time-card and rewards documents orphaned by
// those deletes, deletes them and commits. For example, deleting employee E1 removes time card T1,
// so T1's document is queued at kOrphanTimeCardFiles.
bool TDeleteDataForm::PurgeByCondition(const QString& condition) {
    TDatabase& db = database();
    QStringList files;
    try {
        const TThreadEnd end{QZThread};
        QZThread->Start();
        TTransaction transaction(db);
        db.Execute(condition.isEmpty() ? QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE")
                                       : QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE WHERE ") + condition);
        collectStoredFiles(kOrphanEmployeeFiles, files);
        collectStoredFiles(kOrphanPictures, files);
        for (const char* sql : kOrphanRows)
            db.Execute(QString::fromUtf8(sql));
        collectStoredFiles(kOrphanTimeCardFiles, files);
        collectStoredFiles(kOrphanRewardsFiles, files);
        for (const char* sql : kOrphanDocumentRows)
            db.Execute(QString::fromUtf8(sql));
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        ShowErrorBoxFor(nullptr, kFailed);
        return false;
    }
    // The rows are gone for good: now their files may go (a missing one is no error).
    if (const QString documents = documentFolder(); !documents.isEmpty())
        for (const QString& id : files)
            QFile::remove(QDir(documents).filePath(id));
    ShowInfoBoxFor(nullptr, kDone);
    return true;
}

// Deletes every row, then the document folder tree, then packs the tables. A throw from the folder
// removal or the packing reaches the same catch and shows kFailed even though the rows are already
// committed.
bool TDeleteDataForm::PurgeAll() {
    TDatabase& db = database();
    try {
        const TThreadEnd end{QZThread};
        QZThread->Start();
        {
            // The inner block commits and ends the transaction before any files are touched or
            // tables packed.
            TTransaction transaction(db);
            for (const char* sql : kAllRows)
                db.Execute(QString::fromUtf8(sql));
            transaction.Commit();
        }
        if (const QString documents = documentFolder(); !documents.isEmpty())
            DeleteFolderTree(documents);
        QZPackTable.DataBase = &db;
        QZPackTable.PackAllTables();
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        ShowErrorBoxFor(nullptr, kFailed);
        return false;
    }
    ShowInfoBoxFor(nullptr, kDone);
    return true;
}

void RegisterDeleteDataForm() {
    // The registry's factory creates a fresh form owned by the given window each time.
    ModuleRegistry::RegisterWindow(ModuleRegistry::kDeleteDataForm, [](QWidget* owner) -> TFormPtr<QWidget> {
        return TQZBaseForm::Create<TDeleteDataForm>(owner);
    });
}

/*
 * Keeps documents and pictures attached to an owner row, such as an employee, each stored as a
 * file named by its record id under the data root's DataFile folder. A TAttachmentKind describes
 * one sort of attachment: its table, columns, id prefix, captions and accepted extensions.
 * TSelectAttachmentForm lists one owner's rows. It opens TEditAttachmentForm on the same query for
 * adding and editing, and it views or exports a row's stored file. The editor stages the chosen
 * file's copy until the row is saved, then commits it. A failed commit restores the row's previous
 * title, or removes the row. Deleting a row removes its stored file only after the delete went
 * through.
 */
#include "records/employee/AttachmentFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZComboEditUnit.h"
#include "component/QZEditUnit.h"
#include "platform/Tag.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

const QString kRemarkColumn = QStringLiteral("NOTE");

// Builds one grid column setting; a width of 0 leaves the column at its default width.
TFieldsData column(const QString& field, const QString& caption, const char* kind, bool required,
                   bool visible, int width = 0) {
    TFieldsData d;
    d.FieldName = field;
    d.DisplayWidth = width;
    d.DisplayLabel = caption;
    d.DataKind = QLatin1String(kind);
    d.Required = required;
    d.Visible = visible;
    return d;
}

TInsertData insertRule(const QString& field, const char* rule, const QString& value = QString(),
                       int width = 0, const QString& prefix = QString(),
                       const QString& condition = QString()) {
    TInsertData d;
    d.FieldName = field;
    d.Rule = QLatin1String(rule);
    d.Value = value;
    d.Width = width;
    d.Prefix = prefix;
    d.Condition = condition;
    return d;
}

// The header line: the two texts a blank apart, or the first alone.
QString headerText(const QString& first, const QString& second) {
    // Example: "A" and "B" give "A B", and "A" with an empty second text gives "A".
    return second.isEmpty() ? first : first + QLatin1Char(' ') + second;
}

// Wraps a title in double quotes for the messages: abc becomes "abc".
QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The private folder (0700) of this run's copies for viewing, made on first use.
QString viewFolder() {
    // Kept for the whole run and made again when it is invalid or its folder has been deleted.
    // Auto-removal is off, so the viewed copies are not deleted when the object goes.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid() || !QFileInfo(folder->path()).isDir()) {
        QString base = Shared().TempFolder;
        // An empty or relative temp setting falls back to the system temp folder, so the copies
        // never go under the working folder.
        if (base.isEmpty() || QDir::isRelativePath(base))
            base = QDir::tempPath();
        folder = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("qz-view-XXXXXX")));
        folder->setAutoRemove(false);
        // An empty result makes viewCopy report a copy error instead of writing anywhere.
        if (!folder->isValid())
            return QString();
        QFile::setPermissions(folder->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder->path();
}

// Copies a stored copy where the user chooses; a failed copy says `exportError`.
void exportCopy(QWidget* owner, const TAttachmentKind& kind, const QString& title, const QString& source,
                const QString& exportError) {
    // The target is asked for before the source is checked, so cancelling the save dialog returns
    // without any message.
    const QString target = Ui().SaveFileName(owner, QString(), QFileInfo(title).fileName());
    if (target.isEmpty())
        return;
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        ShowInfoBox(quoted(title) + kind.Noun + QStringLiteral("不存在"));
        return;
    }
    if (!CopyFileReplacing(source, target)) {
        ShowInfoBox(exportError);
        return;
    }
    ShowInfoBox(kind.Noun + QStringLiteral("成功导出到：") + target);
}

// Opens a copy of a stored copy with the desktop's handler (or the picture viewer).
void viewCopy(const TAttachmentKind& kind, const QString& title, const QString& source) {
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        ShowInfoBox(quoted(title) + kind.Noun + QStringLiteral("不存在"));
        return;
    }
    // The copy is named by the title's own name, in this run's private folder,
    // and can be read and written by its owner only.
    QString name = QFileInfo(title).fileName();
    if (!IsBareFileName(name)) {
        // A title no folder can take is replaced by the record id, keeping
        // the title's extension, by which the picture viewer reads it.
        const QString suffix = QFileInfo(title).suffix();
        // Example: a stored copy named by record id R with the title x.jpg gives "R.jpg".
        name = QFileInfo(source).fileName() + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    }
    const QString folder = viewFolder();
    const QString copy = folder.isEmpty() ? QString() : QDir(folder).filePath(name);
    if (copy.isEmpty() || !CopyFileReplacing(source, copy)) {
        ShowInfoBox(kind.Noun + QStringLiteral("复制错误"));
        return;
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (kind.ViewInPictureViewer)
        ShowPictureFile(kind.ViewerCaption, copy, name);
    else
        Ui().OpenWithDesktop(copy);
}

// Views or exports the stored copy of the current row of `rows` after asking
// which; a failed export says `exportError`.
void openStoredCopy(QWidget* owner, TQZQuery& rows, const TAttachmentKind& kind, const QString& exportError) {
    // An empty title means the row has no stored copy: the documents kind says nothing, and the
    // pictures kind shows its NoStoredMessage.
    const QString title = rows.IsEmpty() ? QString() : rows.FieldByName(kind.TitleColumn)->AsString();
    if (title.isEmpty()) {
        if (!kind.NoStoredMessage.isEmpty())
            ShowInfoBox(kind.NoStoredMessage);
        return;
    }
    const QString id = rows.FieldByName(kind.RecordIdColumn)->AsString();
    const int choice = kind.ExportFirst
                           ? ChooseOneOfTwo(kind.ExportChoice, kind.ViewChoice, kind.ChoiceCaption)
                           : ChooseOneOfTwo(kind.ViewChoice, kind.ExportChoice, kind.ChoiceCaption);
    // 0 is taken as no choice, and nothing happens.
    if (choice == 0)
        return;
    // The first choice is export when ExportFirst is set. Documents (ExportFirst true): 1 exports,
    // 2 views. Pictures (ExportFirst false): 1 gives false == false... no: (true == false) is
    // false, so 1 views, and 2 gives (false == false), so it exports.
    const bool exporting = (choice == 1) == kind.ExportFirst;
    const QString source = AttachmentFilePath(id);
    if (exporting)
        exportCopy(owner, kind, title, source, exportError);
    else
        viewCopy(kind, title, source);
}

} // namespace

// ---------------------------------------------------------------- the parameter tables

const TAttachmentKind& TAttachmentKind::EmployeeFiles() {
    // Built once on first call; the returned reference stays valid for the whole run.
    static const TAttachmentKind kind = [] {
        TAttachmentKind k;
        k.Table = QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE");
        k.OwnerColumn = QStringLiteral("EMPLOYEE_RECORD_ID");
        k.RecordIdColumn = QStringLiteral("FILE_RECORD_ID");
        k.TitleColumn = QStringLiteral("FILE_TITLE_NAME");
        k.OrderColumn = QStringLiteral("FILE_ORDER");
        k.IdPrefix = QStringLiteral("F");
        k.GridFormName = QStringLiteral("SelectClientFileForm");
        k.GridTable = QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE");
        k.ListCaption = QStringLiteral("员工电子文档保存浏览窗口");
        k.EditorCaption = QStringLiteral("员工电子文档保存窗口");
        k.ViewButtonCaption = QStringLiteral("浏览电子文档");
        k.TitleCaption = QStringLiteral("文件名称");
        k.Noun = QStringLiteral("电子文档");
        k.NoRowsMessage = QStringLiteral("没有员工电子文档资料");
        k.NoTitleMessage = QStringLiteral("必须选择要保存的电子文档");
        k.ChoiceCaption = QStringLiteral("操作选择窗口");
        k.ExportChoice = QStringLiteral("导出电子文档");
        k.ViewChoice = QStringLiteral("浏览电子文档");
        // No Extensions are set for documents, so StoreAttachedFile accepts any file.
        k.ExportFirst = true;
        k.EditorHeight = 177;
        return k;
    }();
    return kind;
}

const TAttachmentKind& TAttachmentKind::EmployeePictures() {
    static const TAttachmentKind kind = [] {
        TAttachmentKind k;
        k.Table = QStringLiteral("QZ_EMPLOYEE_MASTER_PICTURE_TABLE");
        k.OwnerColumn = QStringLiteral("EMPLOYEE_RECORD_ID");
        k.RecordIdColumn = QStringLiteral("PICTURE_RECORD_ID");
        k.TitleColumn = QStringLiteral("PICTURE_TITLE_NAME");
        k.OrderColumn = QStringLiteral("PICTURE_ORDER");
        k.IdPrefix = QStringLiteral("G");
        k.GridFormName = QStringLiteral("SelectEmployeePictureForm");
        k.GridTable = QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE");
        k.ListCaption = QStringLiteral("员工图片资料保存浏览窗口");
        k.EditorCaption = QStringLiteral("员工图片保存窗口");
        k.ViewButtonCaption = QStringLiteral("浏览图片");
        k.TitleCaption = QStringLiteral("图片名称");
        // Only this kind has an OrderCaption, so only the picture list shows the order column.
        k.OrderCaption = QStringLiteral("序号");
        k.Noun = QStringLiteral("图片文件");
        k.NoRowsMessage = QStringLiteral("没有员工图片资料");
        k.NoTitleMessage = QStringLiteral("必须选择要保存的图片文件");
        k.NoStoredMessage = QStringLiteral("没有保存的图片");
        k.ChoiceCaption = QStringLiteral("操作选择窗口");
        k.ExportChoice = QStringLiteral("导出图片");
        k.ViewChoice = QStringLiteral("浏览图片");
        k.ExportFirst = false;
        k.OpenFilter = QStringLiteral("BMP JPG JPEG (*.BMP *.JPG *.JPEG)");
        // Kept in upper case because StoreAttachedFile upper-cases the chosen extension before
        // looking it up.
        k.Extensions = {QStringLiteral(".BMP"), QStringLiteral(".JPG"), QStringLiteral(".JPEG")};
        k.ExtensionMessage = QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式");
        k.ViewInPictureViewer = true;
        k.ViewerCaption = QStringLiteral("图片显示窗口");
        k.EditorHeight = 185;
        return k;
    }();
    return kind;
}

// ---------------------------------------------------------------- the stored copies

QString AttachmentFolder() {
    const QString root = Shared().DataRootFolder;
    // A missing or relative data root gives no folder; every caller treats the empty path as a
    // failure.
    if (root.isEmpty() || QDir::isRelativePath(root))
        return QString();
    return QDir(root).filePath(QStringLiteral("DataFile"));
}

QString AttachmentFilePath(const QString& recordId) {
    const QString folder = AttachmentFolder();
    // A record id that IsBareFileName rejects maps to no path, so a stored copy always sits
    // directly in the DataFile folder.
    if (folder.isEmpty() || !IsBareFileName(recordId))
        return QString();
    return QDir(folder).filePath(recordId);
}

void RemoveAttachmentFiles(const QStringList& recordIds) {
    for (const QString& id : recordIds) {
        const QString file = AttachmentFilePath(id);
        // Ids without a path or file are skipped, and the result of each remove is not checked.
        if (!file.isEmpty() && QFileInfo(file).isFile())
            QFile::remove(file);
    }
}

// The sql must select the record id first and the title second; rows with an empty title own no
// stored copy and are left out.
QStringList StoredAttachmentIds(const QString& sql) {
    QStringList ids;
    const std::unique_ptr<TQuery> query = OpenBdeQuery(kProgramDatabaseName, sql);
    for (query->First(); !query->Eof(); query->Next())
        if (!query->Fields(1)->AsString().isEmpty())
            ids << query->Fields(0)->AsString();
    return ids;
}

void DeleteAttachmentRow(TQZQuery& query, const TAttachmentKind& kind) {
    if (!query.Active() || query.IsEmpty())
        throw EAbort();
    // The title as stored decides whether the row owns a copy, not an edit in progress.
    const QString id = query.FieldByName(kind.RecordIdColumn)->AsString();
    const QString owner = query.FieldByName(kind.OwnerColumn)->AsString();
    // An inserted row is not yet in the table and owns no copy; any other row is checked against
    // the committed title, so a title picked in an unsaved edit does not count.
    const bool stored =
        query.State() != dsInsert &&
        !QueryBdeText(kProgramDatabaseName,
                      QStringLiteral("SELECT ") + kind.TitleColumn + QStringLiteral(" FROM ") + kind.Table +
                          QStringLiteral(" WHERE ") + kind.OwnerColumn + QStringLiteral(" = ") +
                          QuotedStr(owner) + QStringLiteral(" AND ") + kind.RecordIdColumn +
                          QStringLiteral(" = ") + QuotedStr(id))
             .isEmpty();
    query.Delete();
    // PostDone gates the file removal, so a declined or failed delete keeps the stored copy.
    if (query.PostDone && stored)
        RemoveAttachmentFiles({id});
}

// ---------------------------------------------------------------- the editor

TEditAttachmentForm::TEditAttachmentForm(const TAttachmentKind& kind, QWidget* parent)
    : TQZBasePopEditShowForm(parent), Kind(kind) {
    setWindowTitle(kind.EditorCaption);
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);

    auto* fields = new QVBoxLayout(Panel1);
    HeaderLabel = new QLabel(Panel1);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    HeaderLabel->setAlignment(Qt::AlignCenter);
    HeaderLabel->setFixedWidth(793);
    fields->addWidget(HeaderLabel, 0, Qt::AlignHCenter);
    auto row = [&](const QString& caption, QWidget* edit) {
        auto* line = new QHBoxLayout;
        auto* label = new QLabel(caption, Panel1);
        label->setFixedWidth(56);
        line->addWidget(label);
        line->addWidget(edit);
        line->addStretch();
        fields->addLayout(line);
    };
    QZDBComboEdit1 = new TQZDBComboEdit(Panel1);
    QZDBComboEdit1->setObjectName(QStringLiteral("QZDBComboEdit1"));
    QZDBComboEdit1->setFixedWidth(740);
    QZDBComboEdit1->SetButtonHint(QStringLiteral("电子文件选择"));
    QZDBComboEdit1->SetDataField(kind.TitleColumn);
    QZDBComboEdit1->SetDataSource(DS);
    // Never typed in: the title comes only from the chosen file.
    SetTag(QZDBComboEdit1, 2);
    QZDBComboEdit1->OnButtonClick = [this] { GuardedCall([this] { QZDBComboEdit1ButtonClick(); }); };
    DS->OnStateChange = [this](TDataSource*) { followState(); };
    row(kind.TitleCaption, QZDBComboEdit1);
    QZDBEdit1 = new TQZDBEdit(Panel1);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit1->setFixedWidth(740);
    QZDBEdit1->SetDataField(kRemarkColumn);
    QZDBEdit1->SetDataSource(DS);
    row(QStringLiteral("备注"), QZDBEdit1);
    QZDBEdit2 = new TQZDBEdit(Panel1);
    QZDBEdit2->setObjectName(QStringLiteral("QZDBEdit2"));
    QZDBEdit2->setFixedWidth(120);
    QZDBEdit2->SetEditType(etInteger);
    QZDBEdit2->SetMaxLength(kind.OrderMaxLength);
    QZDBEdit2->SetDataField(kind.OrderColumn);
    QZDBEdit2->SetDataSource(DS);
    row(QStringLiteral("序号"), QZDBEdit2);
    // The window height is the kind's height plus 70: 247 for documents and 255 for pictures.
    resize(807, kind.EditorHeight + 70);
}

void TEditAttachmentForm::FormCreate() {
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
}

void TEditAttachmentForm::FormShow() {
    TQZBasePopEditShowForm::FormShow();
    // Centred on the screen, at Top 50.
    const QRect area = screen()->availableGeometry();
    // The x position centres the frame on the available screen: the centre minus half the frame's
    // width.
    move(area.center().x() - frameGeometry().width() / 2, 50);
    HeaderLabel->setText(headerText(HeaderText1, HeaderText2));
    // followState runs before the opening mode so the title button's state is set before an add or
    // edit starts.
    followState();
    if (OpenInAddMode)
        Button_addClick();
    else if (OpenInEditMode)
        button_editClick();
    if (FormKit::IsEditing(EditDataSet))
        QZDBComboEdit1->setFocus();
}

void TEditAttachmentForm::checkAddRight() const {
    // Add, edit, delete and file choice all require AddRight; RunAttachmentList grants it only
    // alongside EditRight.
    if (!Rights.AddRight)
        throw EAbort();
}

void TEditAttachmentForm::Button_addClick() {
    checkAddRight();
    TQZBasePopEditShowForm::Button_addClick();
    // The owner id is written after the base add has put the row in insert state, so every new row
    // belongs to this window's owner.
    EditDataSet->FieldByName(Kind.OwnerColumn)->SetAsString(OwnerRecordId);
}

void TEditAttachmentForm::button_editClick() {
    checkAddRight();
    TQZBasePopEditShowForm::button_editClick();
    QZDBComboEdit1->setFocus();
}

void TEditAttachmentForm::button_deleteClick() {
    checkAddRight();
    if (!EditDataSet)
        throw EAbort();
    DeleteAttachmentRow(*EditDataSet, Kind);
}

void TEditAttachmentForm::FormActivate() {
    TQZBasePopEditShowForm::FormActivate();
    // The base window may have given up an edit it could not save.
    if (!FormKit::IsEditing(EditDataSet))
        dropUnsavedRow();
}

void TEditAttachmentForm::button_saveClick() {
    if (QZDBComboEdit1->text().trimmed().isEmpty()) {
        ShowInfoBox(Kind.NoTitleMessage);
        QZDBComboEdit1->setFocus();
        throw EAbort();
    }
    TQZBasePopEditShowForm::button_saveClick();
    // A save the database refused keeps the row, and its staged copy, in the
    // edit: the user may try again or cancel.
    if (FormKit::IsEditing(EditDataSet))
        return;
    // m_untitledRowId is cleared here, so a later cancel or activation no longer deletes the
    // now-saved row; a non-empty value tells the commit that the title step created the row.
    commitStagedCopy(!std::exchange(m_untitledRowId, QString()).isEmpty());
}

void TEditAttachmentForm::button_cancelClick() {
    TQZBasePopEditShowForm::button_cancelClick();
    dropUnsavedRow();
}

void TEditAttachmentForm::dropUnsavedRow() {
    m_stagedCopy.reset();
    m_storedTitle.clear();
    // The id is taken and cleared at once, so the same row is never deleted twice.
    const QString id = std::exchange(m_untitledRowId, QString());
    TQZQuery* q = EditDataSet;
    // A row is removed only while the query is active, not editing and not empty.
    if (id.isEmpty() || !q || !q->Active() || FormKit::IsEditing(q) || q->IsEmpty())
        return;
    // When the current row is another one, the row is first looked up by its id; a row that no
    // longer exists is left alone.
    if (q->FieldByName(Kind.RecordIdColumn)->AsString() != id && !q->Locate(Kind.RecordIdColumn, id))
        return;
    // The row is one the user never finished, so it is deleted without the confirmation prompt.
    q->SkipDeleteConfirm = true;
    DeleteAttachmentRow(*q, Kind);
}

void TEditAttachmentForm::commitStagedCopy(bool titleStepRow) {
    const std::unique_ptr<TStagedFileCopy> copy = std::move(m_stagedCopy);
    const QString storedTitle = std::exchange(m_storedTitle, QString());
    // No staged copy, or a successful commit, leaves the saved row as it is.
    if (!copy || copy->Commit())
        return;
    // The stored copy is as it was: the row names it again, and a row the
    // title step made goes, as it would have gone had its copy failed at once.
    TQZQuery& q = *EditDataSet;
    if (titleStepRow) {
        q.SkipDeleteConfirm = true;
        q.Delete();
    } else {
        q.QuietChange = true;
        q.Edit();
        q.FieldByName(Kind.TitleColumn)->SetAsString(storedTitle);
        // Set again before Post because Edit and Post each run with QuietChange set.
        q.QuietChange = true;
        q.Post();
        // A post that left the row editing is cancelled, so the list is not left in an edit.
        if (FormKit::IsEditing(&q))
            q.Cancel();
    }
    ShowErrorBox(Kind.Noun + QStringLiteral("保存过程发生错误"));
}

void TEditAttachmentForm::QZDBComboEdit1ButtonClick() {
    if (FormKit::IsEditing(EditDataSet))
        StoreAttachedFile();
    else if (Kind.EditorOpensStored)
        OpenAttachedFile();
}

void TEditAttachmentForm::OpenAttachedFile() {
    if (!EditDataSet || !EditDataSet->Active() || FormKit::IsEditing(EditDataSet))
        return;
    openStoredCopy(this, *EditDataSet, Kind, Kind.Noun + QStringLiteral("导出错误"));
}

void TEditAttachmentForm::followState() {
    // The data source offers the button only while editing; this kind also
    // views and exports from it while browsing.
    if (Kind.EditorOpensStored)
        QZDBComboEdit1->SetButtonEnabled(true);
}

void TEditAttachmentForm::StoreAttachedFile() {
    TQZQuery* q = EditDataSet;
    if (!FormKit::IsEditing(q))
        return;
    checkAddRight();
    const QString oldTitle = q->FieldByName(Kind.TitleColumn)->AsString();
    // A row that already has a title asks before its file is replaced; answering no keeps the edit
    // unchanged.
    if (!oldTitle.isEmpty() &&
        !AskYesNo(QStringLiteral("以前保存的") + Kind.Noun + quoted(oldTitle) + QStringLiteral("将被新选的") +
                  Kind.Noun + QStringLiteral("替换，是否继续")))
        return;
    // A new row is saved first, without its title, so that its copy always
    // has a row. A row the database refuses (reported by the save) ends the
    // step here, still new: nothing is chosen or copied for it.
    if (q->State() == dsInsert) {
        q->QuietChange = true;
        q->Post();
        // A post still editing or not done means the database refused the new row; the EAbort ends
        // the step with no file chosen.
        if (FormKit::IsEditing(q) || !q->PostDone)
            throw EAbort();
        // Remembered so that cancelling, or a failed copy later, deletes this titleless row again.
        m_untitledRowId = q->FieldByName(Kind.RecordIdColumn)->AsString();
    }
    if (!FormKit::IsEditing(q)) {
        if (q->IsEmpty())
            return;
        try {
            // If the row cannot enter edit, the row just saved by the title step is removed before
            // the error goes on.
            q->Edit();
        } catch (...) {
            dropUnsavedRow();
            throw;
        }
    }
    const QString chosen = Ui().OpenFileName(this, Kind.OpenFilter);
    // Cancelling the file dialog keeps the edit and any earlier staged copy as they are.
    if (chosen.isEmpty())
        return;
    // The title is the chosen file's own name, without its folder.
    const QString name = QFileInfo(chosen).fileName();
    if (name.isEmpty()) {
        ShowInfoBox(Kind.NoTitleMessage);
        return;
    }
    if (!Kind.Extensions.isEmpty()) {
        // The extension is everything from the last dot, in upper case: "photo.jpeg" gives ".JPEG"
        // (accepted), "a.b.png" gives ".PNG" (rejected), and "photo" gives an empty extension
        // (rejected).
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? QString() : name.mid(dot).toUpper();
        if (!Kind.Extensions.contains(extension)) {
            ShowInfoBox(Kind.ExtensionMessage);
            return;
        }
    }
    const QString folder = AttachmentFolder();
    if (folder.isEmpty() || (!FolderExists(folder) && !QDir().mkpath(folder))) {
        ShowInfoBox(QStringLiteral("文件夹 ") + folder + QStringLiteral(" 建立过程发生错误"));
        return;
    }
    // The copy waits under a temporary name beside the stored one until the
    // row is saved; a failed copy gives up the edit, and the stored copy and
    // title stay as they were.
    const QString target = AttachmentFilePath(q->FieldByName(Kind.RecordIdColumn)->AsString());
    auto copy = std::make_unique<TStagedFileCopy>(chosen, target);
    // An empty target (no data folder or an odd record id) is treated like a failed copy.
    if (target.isEmpty() || !copy->Copied()) {
        copy.reset();
        q->Cancel();
        dropUnsavedRow();
        ShowErrorBox(Kind.Noun + QStringLiteral("保存过程发生错误"));
        return;
    }
    if (!m_stagedCopy)
        m_storedTitle = oldTitle;
    m_stagedCopy = std::move(copy);
    q->FieldByName(Kind.TitleColumn)->SetAsString(name);
}

// ---------------------------------------------------------------- the list

TSelectAttachmentForm::TSelectAttachmentForm(const TAttachmentKind& kind, QWidget* parent)
    : TQZAppPopForm(parent), Kind(kind) {
    setWindowTitle(kind.ListCaption);
    setFixedSize(790, 450);
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    button_find->setText(kind.ViewButtonCaption);

    Panel3->setFixedHeight(30);
    auto* top = new QVBoxLayout(Panel3);
    top->setContentsMargins(2, 2, 2, 2);
    HeaderLabel = new QLabel(Panel3);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    HeaderLabel->setAlignment(Qt::AlignCenter);
    HeaderLabel->setFixedWidth(769);
    top->addWidget(HeaderLabel, 0, Qt::AlignHCenter);

    Query->DatabaseName = kProgramDatabaseName;
    Query->SetTableName(kind.Table);
    // Updates are keyed on the owner and record id columns together.
    UpdateSQL1->SetForTable(kind.Table, {kind.OwnerColumn, kind.RecordIdColumn});
    // Watches the grid's viewport so that a right-click reaches DBGridMouseDown.
    DBGrid->viewport()->installEventFilter(this);
    bindClick(button_find, [this] { button_findClick(); });
}

void TSelectAttachmentForm::FormCreate() {
    TQZAppPopForm::FormCreate();
    FieldsData.clear();
    if (!Kind.OrderCaption.isEmpty())
        FieldsData.push_back(column(Kind.OrderColumn, Kind.OrderCaption, "N", true, true));
    // The title and the remark hold up to 255 characters: their columns show a part.
    FieldsData.push_back(column(Kind.TitleColumn, Kind.TitleCaption, "C", true, true, 30));
    FieldsData.push_back(column(kRemarkColumn, QStringLiteral("备注"), "C", false, true, 30));
    FieldsData.push_back(column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), "C", false, true));
    FieldsData.push_back(column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), "D", false, true));
    FieldsData.push_back(column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), "C", false, true));
    FieldsData.push_back(column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), "D", false, true));
    // The owner and record id columns are loaded but hidden; the id column's caption is the
    // duplicate-id message.
    FieldsData.push_back(column(Kind.OwnerColumn, Kind.OwnerColumn, "C", true, false));
    FieldsData.push_back(column(Kind.RecordIdColumn, QStringLiteral("纪录编号重复"), "C", true, false));
    Query->SetFieldsData(&FieldsData);
    DBGrid->SetFieldsData(&FieldsData);
    // The fields stand in the order of the column settings, the table's other
    // columns after them: so a user without a saved layout sees the columns.
    if (const TTableDef* table = TSchema::Program().Table(Kind.Table); table && !Query->Active()) {
        // Each column is declared at most once, with its type and size from the program schema, so
        // the settings' columns come first.
        auto declare = [&](const QString& name) {
            for (const TColumnDef& c : table->Columns)
                if (c.Name == name && !Query->FindField(name))
                    Query->DeclareDataField(c.Name, c.DataType, c.Size);
        };
        for (const TFieldsData& d : FieldsData)
            declare(d.FieldName);
        for (const TColumnDef& c : table->Columns)
            declare(c.Name);
        Query->KeepFieldOrder = true;
    }

    TCheckData rule;
    rule.Fields[0] = {Kind.RecordIdColumn, Kind.RecordIdColumn, {}, {}, QStringLiteral("C")};
    rule.SqlPrefix = QStringLiteral("SELECT ") + Kind.RecordIdColumn + QStringLiteral(" FROM ") + Kind.Table +
                     QStringLiteral(" WHERE ");
    rule.Message = QStringLiteral("纪录编号重复");
    rule.KeyField = Kind.RecordIdColumn;
    rule.MustBeUnique = true;
    // A new row's record id must be unique in the table; a duplicate is refused with "纪录编号重复".
    CheckData = {rule};
    Query->SetCheckData(&CheckData);

    DBGrid->FormName = Kind.GridFormName;
    DBGrid->LayoutTable = Kind.GridTable;
    DBGrid->DatabaseName = kProgramDatabaseName;
    DBGrid->UserId = Shared().CurrentUserID;
    DBGrid->SetSaveColumnOrder(true);
    // Rows sort by their order number, then by title.
    OrderBySql = QStringLiteral(" ORDER BY ") + Kind.OrderColumn + QLatin1Char(',') + Kind.TitleColumn;
}

void TSelectAttachmentForm::FormShow() {
    TQZAppPopForm::FormShow();
    const TShared& s = Shared();
    // Built at show time because OwnerRecordId and the user are set by then. The order rule's
    // condition limits it to this owner's rows, for example " EMPLOYEE_RECORD_ID = 'x'".
    InsertData = {
        insertRule(QStringLiteral("CREATE_NAME"), "A", s.CurrentUserName),
        insertRule(QStringLiteral("CREATE_DATE"), "A", s.TodayText),
        insertRule(Kind.RecordIdColumn, "T", QString(), 12, Kind.IdPrefix),
        insertRule(Kind.OrderColumn, "C", QString(), 0, QString(),
                   QLatin1Char(' ') + Kind.OwnerColumn + QStringLiteral(" = ") + QuotedStr(OwnerRecordId))};
    Query->SetInsertData(&InsertData);
    // Each edit stamps the current user and today's date.
    EditData = {{QStringLiteral("EDIT_NAME"), QString(), s.CurrentUserName},
                {QStringLiteral("EDIT_DATE"), QString(), s.TodayText}};
    Query->SetEditData(&EditData);
    HeaderLabel->setText(headerText(HeaderText1, HeaderText2));
    RefreshList();
}

void TSelectAttachmentForm::RefreshList() {
    // Documents example: SELECT * FROM QZ_EMPLOYEE_MASTER_FILE_TABLE WHERE EMPLOYEE_RECORD_ID =
    // 'x'  ORDER BY FILE_ORDER,FILE_TITLE_NAME.
    const QString sql = QStringLiteral("SELECT * FROM ") + Kind.Table + QStringLiteral(" WHERE ") +
                        Kind.OwnerColumn + QStringLiteral(" = ") + QuotedStr(OwnerRecordId) +
                        QLatin1Char(' ') + OrderBySql;
    Query->Close();
    Query->SQL = QStringList{sql};
    Query->Open();
}

void TSelectAttachmentForm::button_addClick() {
    if (!Rights.AddRight)
        throw EAbort();
    runEditor(true);
}

void TSelectAttachmentForm::button_editClick() {
    if (!Rights.AddRight)
        throw EAbort();
    // Editing an empty or closed list shows the kind's no-rows message instead of opening the
    // editor.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(Kind.NoRowsMessage);
        throw EAbort();
    }
    runEditor(false);
}

void TSelectAttachmentForm::button_deleteClick() {
    if (!Rights.AddRight)
        throw EAbort();
    DeleteAttachmentRow(*Query, Kind);
}

TFormPtr<TEditAttachmentForm> TSelectAttachmentForm::CreateEditor() {
    // Subclasses override this to make their own editor; this one builds the base editor for the
    // list's kind.
    return TQZBaseForm::Create<TEditAttachmentForm>(Kind, nullptr);
}

void TSelectAttachmentForm::runEditor(bool add) {
    TFormPtr<TEditAttachmentForm> editor = CreateEditor();
    // The editor works on the list's own query, so rows it adds or changes show in the list when
    // it closes.
    editor->EditDataSet = Query;
    editor->Rights = Rights;
    editor->OwnerRecordId = OwnerRecordId;
    editor->HeaderText1 = HeaderText1;
    editor->HeaderText2 = HeaderText2;
    // Exactly one of the two modes is set, and the editor's FormShow starts the matching add or
    // edit.
    editor->OpenInAddMode = add;
    editor->OpenInEditMode = !add;
    ForceFocus(editor.get());
    // The TFormPtr frees the editor when runEditor returns.
    Ui().RunModal(*editor);
}

void TSelectAttachmentForm::button_findClick() {
    // This button carries the kind's view caption, so it opens the current row's stored copy.
    OpenAttachedFile();
}

void TSelectAttachmentForm::DBGridDblClick() {
    OpenAttachedFile();
}

void TSelectAttachmentForm::DBGridMouseDown() {
    // A right-click on the grid restores the user's saved column layout.
    DBGrid->RestoreUserLayout();
}

bool TSelectAttachmentForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        GuardedCall([this] { DBGridMouseDown(); });
    // The event always goes on to the base filter, so the grid still gets the click.
    return TQZAppPopForm::eventFilter(watched, event);
}

void TSelectAttachmentForm::OpenAttachedFile() {
    // Nothing opens while a row is being edited, since its title may not be saved yet.
    if (!Query->Active() || FormKit::IsEditing(Query))
        return;
    openStoredCopy(this, *Query, Kind, Kind.Noun + QStringLiteral("复制错误"));
}

void RunAttachmentList(TSelectAttachmentForm& list, const TProgramRights& rights,
                       const QString& programName) {
    // Without EditRight the list is never shown; the message names the program, and the EAbort
    // ends the caller's action.
    if (!rights.EditRight) {
        ShowInfoBox(QStringLiteral("您没有在程序\"") + programName + QStringLiteral("\"中的权限"));
        throw EAbort();
    }
    TProgramRights granted = rights;
    // AddRight is passed on only together with EditRight, and the list gives every editing action
    // through it.
    granted.AddRight = rights.AddRight && rights.EditRight;
    list.Rights = granted;
    ForceFocus(&list);
    Ui().RunModal(list);
}

// ---------------------------------------------------------------- the employee instances

TEditEmployeeFileForm::TEditEmployeeFileForm(QWidget* parent)
    : TEditAttachmentForm(TAttachmentKind::EmployeeFiles(), parent) {}

// Binds the list to the document kind; its CreateEditor gives the matching document editor.
TSelectEmployeeFileForm::TSelectEmployeeFileForm(QWidget* parent)
    : TSelectAttachmentForm(TAttachmentKind::EmployeeFiles(), parent) {}

TFormPtr<TEditAttachmentForm> TSelectEmployeeFileForm::CreateEditor() {
    // Overrides the base editor with the employee document editor, which has the same kind.
    return TQZBaseForm::Create<TEditEmployeeFileForm>(nullptr);
}

TEditEmployeePictureForm::TEditEmployeePictureForm(QWidget* parent)
    : TEditAttachmentForm(TAttachmentKind::EmployeePictures(), parent) {}

TSelectEmployeePictureForm::TSelectEmployeePictureForm(QWidget* parent)
    : TSelectAttachmentForm(TAttachmentKind::EmployeePictures(), parent) {}

// Gives the picture editor, so the editor always has the same kind as the list.
TFormPtr<TEditAttachmentForm> TSelectEmployeePictureForm::CreateEditor() {
    return TQZBaseForm::Create<TEditEmployeePictureForm>(nullptr);
}

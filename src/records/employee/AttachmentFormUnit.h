#pragma once
// Attached files: a list window of the files attached to one owner record and
// its editor, built on a parameter table (TAttachmentKind) that names the
// table, the owner's key column, the record id column and its letter, the
// title and order columns, the grid layout key, the captions and the texts.
// The employee documents ("F") and pictures ("G") are instances here; the
// documents of the configurable records (attendance, rewards) are further
// instances of the same pair, their kind made from the module's parameters.
//
// A row of an attachment table owns one stored copy, named by its record id
// without extension, in "DataFile" under the install folder, while its title
// (the chosen file's name without folder) is not empty. Storing copies the
// chosen file to a temporary name in that folder, which is renamed over the
// old copy once the row naming it is saved and dropped when the edit is
// cancelled; viewing copies the stored copy into a private temporary folder;
// exporting copies it where the user chooses. A row's stored copy goes only
// after the row itself is deleted.

#include "Fun/StagedFileCopy.h"
#include "component/QZAppPopFormUnit.h"
#include "component/QZBasePopFormUnit.h"

#include <QString>
#include <QStringList>
#include <memory>

class QLabel;
class TQZDBComboEdit;
class TQZDBEdit;

struct TAttachmentKind {
    QString Table;          // the attachment table
    QString OwnerColumn;    // the owner record's key column
    QString RecordIdColumn; // the row's record id: the stored copy's name
    QString TitleColumn;    // the chosen file's name; empty while nothing is stored
    QString OrderColumn;    // order number within the owner's rows
    QString IdPrefix;       // the record id's letter
    QString GridFormName;   // the saved column layout's form name
    QString GridTable;      // and its table
    QString ListCaption;
    QString EditorCaption;
    QString ViewButtonCaption; // the list's find button (F10)
    QString TitleCaption;      // the title column's caption
    QString OrderCaption;      // the order column's caption, when the grid shows it
    // The files' name in the texts: "电子文档" or "图片文件".
    QString Noun;
    QString NoRowsMessage;            // editing an empty list
    QString NoTitleMessage;           // saving without a stored file
    QString NoStoredMessage;          // viewing a row without title; empty: nothing is said
    QString ChoiceCaption;            // the view-or-export chooser
    QString ExportChoice;             // its two items, in the order they are offered
    QString ViewChoice;               //
    bool ExportFirst = true;          // the export item comes first
    QString OpenFilter;               // the open dialog's filter (Qt's form); empty: every file
    QStringList Extensions;           // the accepted upper-case extensions; empty: any file
    QString ExtensionMessage;         // a file of another kind
    bool ViewInPictureViewer = false; // the picture viewer instead of the desktop's handler
    QString ViewerCaption;
    // The editor's file button also works while the row is browsed: it views
    // or exports the stored copy as the list's view button does.
    bool EditorOpensStored = false;
    int EditorHeight = 177;
    int OrderMaxLength = 4; // the order number's edit takes this many digits

    // The employee instances.
    static const TAttachmentKind& EmployeeFiles();
    static const TAttachmentKind& EmployeePictures();
};

// The folder of the stored copies ("DataFile" under the install folder); empty
// while the install folder is not known as an absolute path.
QString AttachmentFolder();
// The stored copy of a record id; empty for an id that is not a bare name or
// without a known folder.
QString AttachmentFilePath(const QString& recordId);
// Removes the stored copies of the record ids; a missing or undeletable file
// is passed over.
void RemoveAttachmentFiles(const QStringList& recordIds);
// The record ids of the rows with a title that the statement (record id and
// title, in this order) lists.
QStringList StoredAttachmentIds(const QString& sql);
// Deletes the current row of an attachment query (the query asks first) and,
// once the row is gone, its stored copy.
void DeleteAttachmentRow(TQZQuery& query, const TAttachmentKind& kind);

class TSelectAttachmentForm;

class TEditAttachmentForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditAttachmentForm(const TAttachmentKind& kind, QWidget* parent = nullptr);

    // A copy: an instance may build its kind when the window is made.
    const TAttachmentKind Kind;
    QLabel* HeaderLabel;
    TQZDBComboEdit* QZDBComboEdit1; // the title, chosen through its button
    TQZDBEdit* QZDBEdit1;           // the remark
    TQZDBEdit* QZDBEdit2;           // the order number

    QString OwnerRecordId;
    QString HeaderText1, HeaderText2;
    bool OpenInAddMode = false;
    bool OpenInEditMode = false;

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    // Stores a file while the row is added or edited; otherwise, where the
    // kind allows it, views or exports the stored copy.
    void QZDBComboEdit1ButtonClick();
    // Stages the file the user picks as the current row's copy; the copy
    // replaces the stored one when the row is saved.
    void StoreAttachedFile();
    // Views or exports the current row's stored copy.
    void OpenAttachedFile();

private:
    // Adding, editing and deleting need the add right that the list handed over.
    void checkAddRight() const;
    // The file button stays usable while browsing when the kind views from it.
    void followState();
    // Once the edit is given up: the staged copy goes, and so does a row that
    // the title step saved without its title.
    void dropUnsavedRow();
    // After a save: the staged copy replaces the stored one. When that fails,
    // the row gets its stored title back, or goes when the title step made it.
    void commitStagedCopy(bool titleStepRow);

    // The copy chosen for the row being edited, beside its stored copy until
    // the row is saved.
    std::unique_ptr<TStagedFileCopy> m_stagedCopy;
    // The title the row has in the table while a copy is staged.
    QString m_storedTitle;
    // The record id of the row the title step saved without a title, while
    // it is still being edited.
    QString m_untitledRowId;
};

class TSelectAttachmentForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TSelectAttachmentForm(const TAttachmentKind& kind, QWidget* parent = nullptr);

    // A copy: an instance may build its kind when the window is made.
    const TAttachmentKind Kind;
    QLabel* HeaderLabel;
    QString OwnerRecordId;
    QString HeaderText1, HeaderText2;

    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;
    QString OrderBySql;

    void FormCreate() override;
    void FormShow() override;
    void RefreshList();
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_findClick();
    void DBGridDblClick() override;
    void DBGridMouseDown();
    // Views or exports the current row's stored copy.
    void OpenAttachedFile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The editor of this kind, made for `add` or to edit the current row.
    virtual TFormPtr<TEditAttachmentForm> CreateEditor();

private:
    void runEditor(bool add);
};

// Opens an attachment list modally for one owner record. The list opens only
// with the edit right (the documents right) of `rights`; otherwise "您没有在程序"
// + the program in quotes + "中的权限" and a silent abort. Storing and deleting
// need the add right as well.
void RunAttachmentList(TSelectAttachmentForm& list, const TProgramRights& rights, const QString& programName);

// ---- the employee instances
class TEditEmployeeFileForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditEmployeeFileForm(QWidget* parent = nullptr);
    QString& EmployeeRecordId = OwnerRecordId;
};

class TSelectEmployeeFileForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeFileForm(QWidget* parent = nullptr);
    QString& EmployeeRecordId = OwnerRecordId;

protected:
    TFormPtr<TEditAttachmentForm> CreateEditor() override;
};

class TEditEmployeePictureForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    explicit TEditEmployeePictureForm(QWidget* parent = nullptr);
    QString& EmployeeRecordId = OwnerRecordId;
};

class TSelectEmployeePictureForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectEmployeePictureForm(QWidget* parent = nullptr);
    QString& EmployeeRecordId = OwnerRecordId;

protected:
    TFormPtr<TEditAttachmentForm> CreateEditor() override;
};

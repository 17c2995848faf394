#pragma once
// TUserForm: the administrator's window "用户管理". Its first page lists,
// finds, adds, edits, deletes and prints the users; its second page grants and
// withdraws each user's rights per program, one check box per right, each
// click written to the database at once. Closing the window purges the
// per-user tables of users that no longer exist.
//
// Passwords are kept as hashes: a new user gets a fresh hash of the new-user
// password (a machine setting, "739" unless set) when the row is saved.

#include "component/QZBaseFormUnit.h"

#include <QString>
#include <array>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;
class TFindSimpleFormDialog;
class TQZDBComboBox;
class TQZDBEdit;
class TQZDBLookupComboBox;
class TQZDBLookupListBox;
class TQZNDBGrid;
class TQZPageControl;
struct TCellStyle;
class TField;

// The machine setting that holds the password a new user gets; "739" when unset.
inline const QString kRegNewUserPassword = QStringLiteral("NewUserPassword");
QString NewUserPassword();

// The per-user tables purged of users that no longer exist when the window closes.
const QStringList& PerUserTables();
// Deletes the rows of users that no longer exist from the per-user tables, in
// one transaction; a table that cannot be purged is passed over.
void PurgeRemovedUsers();

class TUserForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TUserForm(QWidget* parent = nullptr);
    ~TUserForm() override;

    static constexpr int ProgramNo = 27;

    TQZPageControl* PageControl1;
    QWidget* SheetUser;
    QWidget* SheetUserRight;
    TQZDBEdit* EditUseId;
    TQZDBEdit* EditUseName;
    TQZDBComboBox* ComboStopRight;
    TQZDBEdit* EditNote;
    TQZNDBGrid* DBGrid1;

    TQZDBLookupListBox* QZDBListBoxUser;
    TQZDBLookupComboBox* QZDBComboBoxCompose;
    TQZDBLookupListBox* QZDBListBoxProgram;
    QFrame* PanelRight;
    QToolButton* SpeedButton3; // "全选"
    QToolButton* SpeedButton4; // "反选"
    QGroupBox* GroupRight;
    QCheckBox *CB1, *CB2, *CB3, *CB4, *CB5;
    QLabel* LabelNote;

    TQZQuery* QueryCompose;
    TQZQuery* QueryProgram;
    TDataSource* DSCompose;
    TDataSource* DSProgram;
    TFindSimpleFormDialog* FindDialog;

    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;

    // The selection of the rights page: the remembered ids (empty at the start).
    QString SelUserId, SelComposeId, SelProgramId;
    bool RightsLoaded = false;
    bool Loading = false;
    bool UserListClicked = false;
    bool ProgramListClicked = false;

    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void FormActivate() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    virtual void button_findClick();
    virtual void button_printClick();
    void PageControl1Change();
    void DSStateChange();
    void QueryBeforePost();
    void DBGrid1ApplyCellAttr(TField* field, TCellStyle& style, bool selected);

    void QZDBComboBoxComposeClick();
    void QZDBListBoxUserClick();
    void QZDBListBoxProgramClick();
    // The click of box `index` (0 for CB1 .. 4 for CB5).
    void CBClick(int index);
    void SpeedButton3Click();
    void SpeedButton4Click();
    void CheckSelect();
    void checked_enabled();
    void checked_cancel();

    // The five boxes, CB1 to CB5, and the right index each stands for.
    std::array<QCheckBox*, 5> Boxes() const { return {CB1, CB2, CB3, CB4, CB5}; }
    static constexpr std::array<int, 5> BoxRightIndex{0, 3, 4, 5, 1};

private:
    void setBoxChecked(QCheckBox* box, bool checked);
    // Stores one box's state as its right; a failure is reported and the box
    // shows the stored state again.
    void storeBox(int index);
    QString currentUserId() const;
    void trimEntries();
};

/*
 * Builds and runs the administrator's user window over SYS_USER_TABLE: the constructor only lays
 * out the two pages, FormCreate binds the master Query, its update SQL, field and uniqueness
 * metadata, the grid and the rights-page lookups, and FormShow fills the insert and edit stamps.
 * On the list page a save goes trimEntries, then the base post, and QueryBeforePost adds the
 * password hash on insert. On the rights page the user and program lists must both be clicked
 * before CheckSelect records the chosen ids, and checked_enabled then reads each box's right
 * through QZChild->GetRight. Every later box click is written at once by storeBox, while the
 * Loading and RightsLoaded flags keep programmatic changes from being written. Closing the window
 * purges the per-user tables.
 */
#include "app/UserFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/FlagValues.h"
#include "Fun/QZShell.h"
#include "Fun/Shared.h"
#include "component/PrevFormUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZFindSimpleFormUnit.h"
#include "component/QZGridCells.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZPageControlUnit.h"
#include "platform/Colors.h"
#include "platform/Passwords.h"
#include "platform/Tag.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The two values STOP_RIGHT can hold; the combo items, the ValueList, the insert default and the
// administrator check in QueryBeforePost all compare against these exact texts.
const QString kActive = QStringLiteral("有效");
const QString kStopped = QStringLiteral("停用");
const QString kUserTable = QStringLiteral("SYS_USER_TABLE");
// The find dialog's condition goes between these two parts, e.g. the prefix plus "USE_ID = 'A1'"
// plus the order clause.
const QString kFindPrefix = QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE ");
const QString kFindOrder = QStringLiteral(" ORDER BY USE_ID");
// The applicability flag of SYS_PROGRAM_TABLE behind each box, CB1 to CB5.
const char* const kBoxFlags[5] = {"ADD_RIGHT", "BROWSE_RIGHT", "PRINT_RIGHT", "VERIFY_RIGHT", "EDIT_RIGHT"};
// Index of CB2 in Boxes(); CBClick treats it apart because the other rights pull browsing along
// with them.
constexpr int kBrowseBox = 1;

// Labels get tag 3, while the rights-page lookups get tag 100 in the constructor.
QLabel* fieldLabel(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    SetTag(l, 3);
    return l;
}

// Builds one FieldsData entry from UTF-8 literals; hidden columns and the date columns pass width
// 0.
TFieldsData fieldEntry(const char* name, const char* caption, const char* kind, const char* findKind,
                       bool required, bool shown, int width) {
    TFieldsData d;
    d.FieldName = QString::fromUtf8(name);
    d.DisplayLabel = QString::fromUtf8(caption);
    d.DataKind = QString::fromUtf8(kind);
    d.FindKind = QString::fromUtf8(findKind);
    d.Required = required;
    d.Visible = shown;
    d.DisplayWidth = width;
    return d;
}

// One rule that makes the field unique in SYS_USER_TABLE; SqlPrefix ends at WHERE, so the
// condition has to be appended to it.
TCheckData uniqueRule(const QString& field, const QString& message, QWidget* control) {
    TCheckData rule;
    rule.Fields[0].FieldName = field;
    rule.Fields[0].ColumnName = field;
    rule.Fields[0].DataKind = QStringLiteral("C");
    rule.KeyField = field;
    rule.Message = message;
    rule.SqlPrefix = QStringLiteral("SELECT ") + field + QStringLiteral(" FROM SYS_USER_TABLE WHERE ");
    rule.MustBeUnique = true;
    rule.NoRenumber = true;
    rule.Control = control;
    return rule;
}

// Returns an empty string when the set is null, closed, empty or lacks the field, so callers
// compare with kFlagYes without checks, and an empty id reads as no selection.
QString fieldText(const TDataSet* set, const char* name) {
    if (!set || !set->Active() || set->IsEmpty())
        return QString();
    const TField* f = set->FindField(QString::fromUtf8(name));
    return f ? f->AsString() : QString();
}

} // namespace

// Read on every call, so the hash made in QueryBeforePost and the text shown after the save agree
// as long as the setting does not change between the two.
QString NewUserPassword() {
    QString value;
    ReadRegString(kRegNewUserPassword, value);
    return value.isEmpty() ? QStringLiteral("739") : value;
}

// A function-local static, built once on the first call and shared by every later caller.
const QStringList& PerUserTables() {
    static const QStringList tables{
        QStringLiteral("SYS_RIGHT_TABLE"),
        QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE"),
        QStringLiteral("SYS_EMPLOYEE_REWARDS_QUERY_TABLE"),
        QStringLiteral("SYS_EMPLOYEE_REWARDS_TABLE"),
        QStringLiteral("SYS_EMPLOYEE_TIME_CARD_QUERY_TABLE"),
        QStringLiteral("SYS_EMPLOYEE_TIME_CARD_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_REWARDS_FILE_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_REWARDS_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_TIME_CARD_FILE_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_TIME_CARD_TABLE"),
    };
    // The grid layout table set on DBGrid1 is in this list, so saved layouts of removed users are
    // purged too.
    return tables;
}

// Returns quietly when the program database cannot be found; nothing is purged then.
void PurgeRemovedUsers() {
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    if (!db)
        return;
    // Every DELETE runs inside this one transaction, and the commit comes only after all twelve
    // tables.
    TTransaction transaction(*db);
    for (const QString& table : PerUserTables())
        ExecBdeSql(kProgramDatabaseName, QStringLiteral("DELETE FROM ") + table +
                                             QStringLiteral(" WHERE NOT (USE_ID IN(SELECT USE_ID FROM "
                                                            "SYS_USER_TABLE))"));
    // Reached only when no statement threw.
    transaction.Commit();
}

// ---------------------------------------------------------------- TUserForm

TUserForm::TUserForm(QWidget* parent) : TQZDForm(parent) {
    // Only widgets are made here; binding them to data waits for FormCreate.
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("用户管理"));
    resize(760, 520);

    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    PageControl1 = new TQZPageControl(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    panelLayout->addWidget(PageControl1);

    // ---- "用户列表"
    SheetUser = new QWidget;
    SheetUser->setObjectName(QStringLiteral("SheetUser"));
    auto* userLayout = new QVBoxLayout(SheetUser);
    auto* entries = new QGridLayout;
    EditUseId = new TQZDBEdit(SheetUser);
    EditUseId->setObjectName(QStringLiteral("EditUseId"));
    EditUseName = new TQZDBEdit(SheetUser);
    EditUseName->setObjectName(QStringLiteral("EditUseName"));
    ComboStopRight = new TQZDBComboBox(SheetUser);
    ComboStopRight->setObjectName(QStringLiteral("ComboStopRight"));
    // The combo offers only the two states and accepts no typed text.
    ComboStopRight->SetDropDownList();
    ComboStopRight->addItems({kActive, kStopped});
    EditNote = new TQZDBEdit(SheetUser);
    EditNote->setObjectName(QStringLiteral("EditNote"));
    entries->addWidget(fieldLabel(SheetUser, QStringLiteral("用户编号")), 0, 0);
    entries->addWidget(EditUseId, 0, 1);
    entries->addWidget(fieldLabel(SheetUser, QStringLiteral("用户姓名")), 0, 2);
    entries->addWidget(EditUseName, 0, 3);
    entries->addWidget(fieldLabel(SheetUser, QStringLiteral("用户状态")), 1, 0);
    entries->addWidget(ComboStopRight, 1, 1);
    entries->addWidget(fieldLabel(SheetUser, QStringLiteral("备注")), 1, 2);
    entries->addWidget(EditNote, 1, 3);
    // The note column gets twice the stretch of the id column.
    entries->setColumnStretch(1, 1);
    entries->setColumnStretch(3, 2);
    userLayout->addLayout(entries);
    DBGrid1 = new TQZNDBGrid(SheetUser);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Whole rows, one at a time, so the grid's current row is the record the edits show.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    userLayout->addWidget(DBGrid1, 1);
    PageControl1->addTab(SheetUser, QStringLiteral("用户列表"));

    // ---- "用户权限": its controls are the window's own, never steered by the data source (Tag 100)
    SheetUserRight = new QWidget;
    SheetUserRight->setObjectName(QStringLiteral("SheetUserRight"));
    auto* rightLayout = new QHBoxLayout(SheetUserRight);
    auto* userColumn = new QVBoxLayout;
    userColumn->addWidget(fieldLabel(SheetUserRight, QStringLiteral("用户")));
    QZDBListBoxUser = new TQZDBLookupListBox(SheetUserRight);
    QZDBListBoxUser->setObjectName(QStringLiteral("QZDBListBoxUser"));
    userColumn->addWidget(QZDBListBoxUser, 1);
    rightLayout->addLayout(userColumn, 1);
    auto* programColumn = new QVBoxLayout;
    programColumn->addWidget(fieldLabel(SheetUserRight, QStringLiteral("程序组")));
    QZDBComboBoxCompose = new TQZDBLookupComboBox(SheetUserRight);
    QZDBComboBoxCompose->setObjectName(QStringLiteral("QZDBComboBoxCompose"));
    programColumn->addWidget(QZDBComboBoxCompose);
    programColumn->addWidget(fieldLabel(SheetUserRight, QStringLiteral("程序")));
    QZDBListBoxProgram = new TQZDBLookupListBox(SheetUserRight);
    QZDBListBoxProgram->setObjectName(QStringLiteral("QZDBListBoxProgram"));
    programColumn->addWidget(QZDBListBoxProgram, 1);
    rightLayout->addLayout(programColumn, 1);
    auto* boxColumn = new QVBoxLayout;
    PanelRight = new QFrame(SheetUserRight);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    PanelRight->setFrameShape(QFrame::StyledPanel);
    auto* panelRightLayout = new QVBoxLayout(PanelRight);
    auto* selectRow = new QHBoxLayout;
    SpeedButton3 = new QToolButton(PanelRight);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("全选"));
    SpeedButton4 = new QToolButton(PanelRight);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setText(QStringLiteral("反选"));
    selectRow->addWidget(SpeedButton3);
    selectRow->addWidget(SpeedButton4);
    selectRow->addStretch();
    panelRightLayout->addLayout(selectRow);
    GroupRight = new QGroupBox(QStringLiteral("权限"), PanelRight);
    GroupRight->setObjectName(QStringLiteral("GroupRight"));
    auto* groupLayout = new QVBoxLayout(GroupRight);
    // Index i ties captions[i], kBoxFlags[i], BoxRightIndex[i] and the name CBi+1 together; a
    // reorder here must be matched in all four.
    const char* captions[5] = {" 编辑", " 浏览", " 打印", " 审核", " 资料"};
    QCheckBox** boxes[5] = {&CB1, &CB2, &CB3, &CB4, &CB5};
    for (int i = 0; i < 5; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(captions[i]), GroupRight);
        box->setObjectName(QStringLiteral("CB%1").arg(i + 1));
        groupLayout->addWidget(box);
        *boxes[i] = box;
        // Capturing i lets each box report its own index; QCheckBox::clicked comes from the user
        // or click(), not from setChecked, so loading the boxes does not reach CBClick.
        connect(box, &QCheckBox::clicked, this, [this, i] { GuardedCall([this, i] { CBClick(i); }); });
    }
    // CB4 is hidden but stays in Boxes(), so the select-all and invert loops still set and store
    // it when it is enabled.
    CB4->setVisible(false);
    panelRightLayout->addWidget(GroupRight);
    panelRightLayout->addStretch();
    boxColumn->addWidget(PanelRight, 1);
    LabelNote =
        new QLabel(QStringLiteral("有资料权限的操作人员可以提取和浏览电子文档和图片资料，有编辑和资料权"
                                  "限的可以保存和删除电子文档和图片资料。"),
                   SheetUserRight);
    LabelNote->setWordWrap(true);
    boxColumn->addWidget(LabelNote);
    rightLayout->addLayout(boxColumn, 1);
    PageControl1->addTab(SheetUserRight, QStringLiteral("用户权限"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{QZDBListBoxUser, QZDBComboBoxCompose, QZDBListBoxProgram})
        SetTag(w, 100);

    // QueryProgram is built here but only opened once a program group is chosen in
    // QZDBComboBoxComposeClick.
    QueryCompose = new TQZQuery(this);
    QueryCompose->Name = QStringLiteral("QueryCompose");
    QueryProgram = new TQZQuery(this);
    QueryProgram->Name = QStringLiteral("QueryProgram");
    // Each data source is made over its query and given the form as Owner.
    DSCompose = new TDataSource(QueryCompose);
    DSCompose->Owner = this;
    DSProgram = new TDataSource(QueryProgram);
    DSProgram->Owner = this;
    FindDialog = new TFindSimpleFormDialog(this);

    bindClick(button_find, [this] { button_findClick(); });
    bindClick(button_print, [this] { button_printClick(); });
    FormKit::BindClick(this, SpeedButton3, [this] { SpeedButton3Click(); });
    FormKit::BindClick(this, SpeedButton4, [this] { SpeedButton4Click(); });
    // Switching tabs resets the toolbar and can move the rights page to the grid's current user.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this] { GuardedCall([this] { PageControl1Change(); }); });
}

TUserForm::~TUserForm() {
    // The data sources go before the queries they show.
    delete DSCompose;
    delete DSProgram;
    delete QueryCompose;
    delete QueryProgram;
}

void TUserForm::FormCreate() {
    // The base call runs first; everything after configures the Query, UpdateSQL1 and DS used
    // below.
    TQZDForm::FormCreate();
    Query->SetTableName(kUserTable);
    Query->SQL = QStringList{QStringLiteral("SELECT  *  FROM  SYS_USER_TABLE ")};
    const QString columns = QStringLiteral("USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT, NOTE, "
                                           "CREATE_NAME, CREATE_DATE, EDIT_NAME, EDIT_DATE");
    // Updates find the row by :OLD_USE_ID, the id as stored, which is why the id is settled before
    // a write begins.
    UpdateSQL1->ModifySQL = QStringList{QStringLiteral(
        "update SYS_USER_TABLE set USE_ID = :USE_ID, USE_NAME = :USE_NAME, USE_PASSWORD = :USE_PASSWORD, "
        "SYS_USER = :SYS_USER, STOP_RIGHT = :STOP_RIGHT, NOTE = :NOTE, CREATE_NAME = :CREATE_NAME, "
        "CREATE_DATE = :CREATE_DATE, EDIT_NAME = :EDIT_NAME, EDIT_DATE = :EDIT_DATE where USE_ID = "
        ":OLD_USE_ID")};
    UpdateSQL1->InsertSQL = QStringList{
        QStringLiteral("insert into SYS_USER_TABLE (") + columns +
        QStringLiteral(") values (:USE_ID, :USE_NAME, :USE_PASSWORD, :SYS_USER, :STOP_RIGHT, :NOTE, "
                       ":CREATE_NAME, :CREATE_DATE, :EDIT_NAME, :EDIT_DATE)")};
    UpdateSQL1->DeleteSQL =
        QStringList{QStringLiteral("delete from SYS_USER_TABLE where USE_ID = :OLD_USE_ID")};
    // A deleted user's rights go with him, in the same transaction.
    Query->DetailTable = QStringLiteral("SYS_RIGHT_TABLE");
    Query->KeyValue = QStringLiteral("USE_ID");
    Query->DetailDError = QStringLiteral("用户权限");

    // Positions 0, 1 and 3 are indexed below; a new entry must not shift them.
    FieldsData = {
        fieldEntry("USE_ID", "用户编号", "C", "T", true, true, 8),
        fieldEntry("USE_NAME", "用户姓名", "C", "T", true, true, 12),
        fieldEntry("SYS_USER", "是否系统用户", "C", "", false, false, 0),
        fieldEntry("STOP_RIGHT", "用户状态", "C", "B", true, true, 8),
        fieldEntry("NOTE", "备注", "C", "", false, true, 20),
        fieldEntry("CREATE_NAME", "建档人员", "C", "", false, true, 10),
        fieldEntry("CREATE_DATE", "建档日期", "D", "", false, true, 0),
        fieldEntry("EDIT_NAME", "修改人员", "C", "", false, true, 10),
        fieldEntry("EDIT_DATE", "修改日期", "D", "", false, true, 0),
        fieldEntry("USE_PASSWORD", "用户口令", "C", "", false, false, 0),
    };
    FieldsData[0].Control = EditUseId;
    FieldsData[1].Control = EditUseName;
    FieldsData[3].Control = ComboStopRight;
    FieldsData[3].ValueList = QStringLiteral("有效;停用");
    // Two uniqueness checks, each bound to the edit it reports on.
    CheckData = {uniqueRule(QStringLiteral("USE_ID"), QStringLiteral("用户编号重复"), EditUseId),
                 uniqueRule(QStringLiteral("USE_NAME"), QStringLiteral("用户名称重复"), EditUseName)};
    // The form's own arrays are passed by address, so the InsertData and EditData filled later in
    // FormShow are the ones the query sees.
    Query->SetFieldsData(&FieldsData);
    Query->SetCheckData(&CheckData);
    Query->SetInsertData(&InsertData);
    Query->SetEditData(&EditData);
    // Trims the name, keeps an administrator active and sets a new user's hash.
    Query->BeforePost = [this](TDataSet*) { QueryBeforePost(); };
    Query->BeforeDelete = [this](TDataSet* ds) {
        // Whatever path a delete takes, an administrator stays.
        if (fieldText(ds, "SYS_USER") == kFlagYes) {
            ShowInfoBox(QStringLiteral("该用户是系统管理员，不能被删除"));
            // EAbort stops the delete after the box is shown.
            throw EAbort();
        }
    };
    // Each state change of the data source switches QZChild's key options.
    DS->OnStateChange = [this](TDataSource*) { DSStateChange(); };

    for (TQZDBEdit* e : {EditUseId, EditUseName, EditNote})
        e->SetDataSource(DS);
    ComboStopRight->SetDataSource(DS);
    EditUseId->SetDataField(QStringLiteral("USE_ID"));
    EditUseName->SetDataField(QStringLiteral("USE_NAME"));
    ComboStopRight->SetDataField(QStringLiteral("STOP_RIGHT"));
    EditNote->SetDataField(QStringLiteral("NOTE"));
    // The id is kept in upper case as it is typed.
    connect(EditUseId, &QLineEdit::textEdited, this, [this](const QString& text) {
        // When the text is already upper case nothing is reset, so the cursor and undo history
        // stay; setText does not emit textEdited, so this does not loop.
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int at = EditUseId->cursorPosition();
        EditUseId->setText(upper);
        EditUseId->setCursorPosition(at);
    });

    // Column layouts are kept per form and user in SYS_EMPLOYEE_DBGRID_TABLE.
    DBGrid1->FormName = QStringLiteral("UserForm");
    DBGrid1->UserId = Shared().CurrentUserID;
    DBGrid1->DatabaseName = kProgramDatabaseName;
    DBGrid1->LayoutTable = QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE");
    DBGrid1->SetSaveColumnOrder(true);
    DBGrid1->SetFieldsData(&FieldsData);
    // The grid paints empty rows below the data.
    DBGrid1->ShowEmptyRows = true;
    DBGrid1->OnApplyCellAttr = [this](TField* f, TCellStyle& s, bool selected) {
        DBGrid1ApplyCellAttr(f, s, selected);
    };
    DBGrid1->SetDataSource(DS);
    Query->DBNGride = DBGrid1;

    QueryCompose->DatabaseName = kProgramDatabaseName;
    QueryCompose->SQL = QStringList{QStringLiteral("SELECT  *  FROM  SYS_COMPOSE_TABLE ")};
    QueryProgram->DatabaseName = kProgramDatabaseName;
    // One parameter, COMPOSE_ID, set from QueryCompose's current row before each open.
    QueryProgram->SQL =
        QStringList{QStringLiteral("SELECT  *  FROM  SYS_PROGRAM_TABLE   WHERE COMPOSE_ID = :COMPOSE_ID")};
    // The user list draws from DS, the grid's own source; CheckSelect reads the user from Query,
    // not from the list.
    QZDBListBoxUser->SetListSource(DS);
    QZDBListBoxUser->SetKeyField(QStringLiteral("USE_ID"));
    QZDBListBoxUser->SetListField(QStringLiteral("USE_NAME"));
    QZDBListBoxUser->OnClick = [this] { QZDBListBoxUserClick(); };
    QZDBComboBoxCompose->SetListSource(DSCompose);
    QZDBComboBoxCompose->SetKeyField(QStringLiteral("COMPOSE_ID"));
    QZDBComboBoxCompose->SetListField(QStringLiteral("COMPOSE_NAME"));
    QZDBComboBoxCompose->OnClick = [this] { QZDBComboBoxComposeClick(); };
    QZDBListBoxProgram->SetListSource(DSProgram);
    QZDBListBoxProgram->SetKeyField(QStringLiteral("PROGRAM_ID"));
    QZDBListBoxProgram->SetListField(QStringLiteral("PROGRAM_NAME"));
    QZDBListBoxProgram->OnClick = [this] { QZDBListBoxProgramClick(); };
    // A click on the row already current chooses it as well.
    connect(QZDBListBoxUser, &QListWidget::itemClicked, this,
            [this] { GuardedCall([this] { QZDBListBoxUserClick(); }); });
    connect(QZDBListBoxProgram, &QListWidget::itemClicked, this,
            [this] { GuardedCall([this] { QZDBListBoxProgramClick(); }); });

    // Only the users and the program groups open now; programs wait for a group.
    Query->Open();
    QueryCompose->Open();

    PageControl1->QyMaster = Query;
    PageControl1->DataSource1 = DS;
    PageControl1->HookChanging();
    FindDialog->SetFieldsData(FieldsData);
    // The show-all search keeps the same USE_ID order as a filtered one.
    FindDialog->AllDataSql = QStringLiteral("SELECT * FROM SYS_USER_TABLE   ") + kFindOrder;
    PageControl1->setCurrentWidget(SheetUser);
    // The rights page starts with the panel disabled and every box clear.
    checked_cancel();
}

void TUserForm::FormShow() {
    // The administrator's window: every right is granted, whatever the rights table says.
    Rights.AddRight = Rights.EditRight = Rights.DeleteRight = Rights.BrowseRight = Rights.PrintRight = true;
    TQZDForm::FormShow();
    FindDialog->ColorOnFocus = Shared().FocusColor;
    FindDialog->ColorNotOnFocus = Shared().EditColor;
    // These four are enabled here without reference to the page; PageControl1Change below sets
    // them for the current page.
    for (QWidget* b : {button_add, button_edit, button_delete, button_print})
        b->setEnabled(true);
    const QString user = Shared().CurrentUserName;
    const QString today = Shared().TodayText;
    // Each insert stamp uses rule "A" with a fixed value taken when the window is shown.
    auto insertRule = [](const char* field, const QString& value) {
        TInsertData d;
        d.FieldName = QString::fromUtf8(field);
        d.Rule = QStringLiteral("A");
        d.Value = value;
        return d;
    };
    // The password is not among them: a new user's hash is made when the row is saved.
    InsertData = {insertRule("CREATE_NAME", user), insertRule("CREATE_DATE", today),
                  insertRule("STOP_RIGHT", kActive), insertRule("SYS_USER", kFlagNo)};
    // Edit stamps record who changed the row and the date text taken at show time.
    EditData = {{QStringLiteral("EDIT_NAME"), QString(), user},
                {QStringLiteral("EDIT_DATE"), QString(), today}};
    // Sets the buttons, and the rights selection, for whichever page is current.
    PageControl1Change();
}

void TUserForm::FormClose() {
    // The purge runs after the base close, so users deleted in this session lose their rows in the
    // per-user tables.
    TQZDForm::FormClose();
    PurgeRemovedUsers();
}

void TUserForm::FormActivate() {
    // Marks this window's program number as current each time it is activated.
    Shared().CurrentProgramNo = ProgramNo;
}

void TUserForm::PageControl1Change() {
    // On the list page add, edit and delete all follow AddRight; save and cancel stay off until a
    // record is being changed.
    if (PageControl1->currentWidget() == SheetUser) {
        for (QWidget* b : {button_add, button_edit, button_delete})
            b->setEnabled(Rights.AddRight);
        button_save->setEnabled(false);
        button_cancel->setEnabled(false);
        button_find->setEnabled(true);
        button_print->setEnabled(Rights.PrintRight);
        return;
    }
    // On the rights page every toolbar button is off, so no record edit can be started there.
    for (QWidget* b :
         {button_add, button_edit, button_delete, button_save, button_cancel, button_find, button_print})
        b->setEnabled(false);
    // The rights page stands on the user the list page left current.
    if (Query->Active() && !Query->IsEmpty()) {
        // E.g. grid on A1 and list on B2: the list moves to A1 and CheckSelect reruns; when both
        // already show A1 nothing reloads.
        const QString id = Query->FieldByName(QStringLiteral("USE_ID"))->AsString();
        if (QZDBListBoxUser->KeyValue().toString() != id) {
            QZDBListBoxUser->SetKeyValue(id);
            CheckSelect();
        }
    }
}

void TUserForm::DSStateChange() {
    // While Query is editing or inserting, moUpDn is added to moEnter; otherwise only moEnter
    // stays.
    QZChild->Options = FormKit::IsEditing(Query) ? (moEnter | moUpDn) : moEnter;
}

void TUserForm::button_addClick() {
    TQZDForm::button_addClick();
    // A new record starts at the id field.
    EditUseId->setFocus();
}

void TUserForm::button_editClick() {
    TQZDForm::button_editClick();
    // The base may not enter edit mode, e.g. on an empty set; then the id is left as it was.
    if (Query->State() != dsEdit)
        return;
    // A user id never changes.
    EditUseId->SetReadOnly(true);
    // All three state colours are the browse colour, so the locked id looks read-only.
    EditUseId->SetStateColors(Shared().BrowseColor, Shared().BrowseColor, Shared().BrowseColor);
    EditUseName->setFocus();
}

// Example: " ab1 " becomes "AB1"; a name "  Li " becomes "Li"; nothing happens outside edit or
// insert.
void TUserForm::trimEntries() {
    if (!FormKit::IsEditing(Query))
        return;
    // Texts still pending in the controls first: the record is written by its
    // key, so the key must not change once the write has begun.
    Query->UpdateRecord();
    TField* id = Query->FieldByName(QStringLiteral("USE_ID"));
    const QString idText = id->AsString().trimmed().toUpper();
    // Written only when it differs, so an unchanged field is not touched.
    if (id->AsString() != idText)
        id->SetAsString(idText);
    TField* name = Query->FieldByName(QStringLiteral("USE_NAME"));
    if (name->AsString() != name->AsString().trimmed())
        name->SetAsString(name->AsString().trimmed());
}

void TUserForm::QueryBeforePost() {
    // The id was trimmed before the record was checked (a key changed now
    // would no longer find the row written); the name is trimmed here as well.
    TField* name = Query->FieldByName(QStringLiteral("USE_NAME"));
    // Covers posts that did not come through button_saveClick.
    if (name->AsString() != name->AsString().trimmed())
        name->SetAsString(name->AsString().trimmed());
    // An administrator set to stopped is switched back to active and the post goes on; it is not
    // aborted.
    if (fieldText(Query, "SYS_USER") == kFlagYes && fieldText(Query, "STOP_RIGHT") == kStopped) {
        ShowInfoBox(QStringLiteral("该用户是系统管理员,不能被停用"));
        Query->FieldByName(QStringLiteral("STOP_RIGHT"))->SetAsString(kActive);
    }
    // Only inserts get a hash; an edit keeps the stored password.
    if (Query->State() == dsInsert)
        Query->FieldByName(QStringLiteral("USE_PASSWORD"))->SetAsString(Passwords::Hash(NewUserPassword()));
}

void TUserForm::button_saveClick() {
    // The text being typed reaches its field, and the id and name are trimmed
    // before the record is checked, so the checks see what is stored.
    TQZAppForm::button_saveClick();
    trimEntries();
    // Read before the post, because a successful post leaves dsInsert.
    const bool adding = Adding && Query->State() == dsInsert;
    TQZDForm::button_saveClick();
    // The password is shown only when the new row was actually posted.
    if (adding && Query->PostDone)
        ShowInfoBox(QStringLiteral("新用户的口令是: ") + NewUserPassword() + QStringLiteral(" "));
    // Cleared whether or not the post succeeded.
    Adding = false;
}

void TUserForm::button_deleteClick() {
    // Nothing to delete on a closed or empty set.
    if (!Query->Active() || Query->IsEmpty())
        return;
    // Refused here with a message before the base delete starts; BeforeDelete repeats the check
    // for other delete paths.
    if (fieldText(Query, "SYS_USER") == kFlagYes) {
        ShowInfoBox(QStringLiteral("该用户是系统管理员，不能被删除"));
        return;
    }
    TQZDForm::button_deleteClick();
}

void TUserForm::button_findClick() {
    // A cancelled dialog leaves the query as it is.
    if (!FindDialog->Execute())
        return;
    if (FindDialog->GetAllData()) {
        ReopenQueryShowCount(*Query, FindDialog->AllDataSql);
        return;
    }
    QString condition;
    FindDialog->GetSqlText(condition);
    // The dialog's condition is placed between the SELECT ... WHERE prefix and the ORDER BY.
    ReopenQueryShowCount(*Query, kFindPrefix + condition + kFindOrder);
}

void TUserForm::button_printClick() {
    // The set is opened first, so the report has rows to read.
    FormKit::OpenSet(Query);
    PreviewUsersReport(this, *Query);
}

void TUserForm::DBGrid1ApplyCellAttr(TField* field, TCellStyle& style, bool selected) {
    // Reads SYS_USER from the set's current record; only rows of system users are styled.
    if (!field || !field->DataSet() || fieldText(field->DataSet(), "SYS_USER") != kFlagYes)
        return;
    style.Brush = ColorFromBgr(0xD6FFC8);
    // The font colour depends on whether the cell is selected.
    style.FontColor = selected ? ColorFromBgr(0xE6FFE6) : QColor(Qt::black);
}

// ---------------------------------------------------------------- the rights page

QString TUserForm::currentUserId() const {
    // Taken from Query, so it follows the grid and is empty when the set is closed or empty.
    return fieldText(Query, "USE_ID");
}

void TUserForm::QZDBListBoxUserClick() {
    // Set on the first click and never cleared, so CheckSelect works once both lists have been
    // clicked.
    UserListClicked = true;
    CheckSelect();
}

void TUserForm::QZDBListBoxProgramClick() {
    ProgramListClicked = true;
    CheckSelect();
}

void TUserForm::QZDBComboBoxComposeClick() {
    // No group chosen: the boxes are cleared and disabled.
    if (QZDBComboBoxCompose->currentIndex() < 0) {
        checked_cancel();
        return;
    }
    // Reopened with the new group's id so the program list shows that group only.
    QueryProgram->Close();
    QueryProgram->ParamByName(QStringLiteral("COMPOSE_ID"))
        .SetAsString(fieldText(QueryCompose, "COMPOSE_ID"));
    QueryProgram->Open();
    // The program list marks a program only when the data set stands on it.
    const QVariant program = QZDBListBoxProgram->KeyValue();
    // A program not in the new group is cleared from the list; a remembered one is located so the
    // set stands on it.
    if (!program.isValid() || program.isNull() ||
        !QueryProgram->Locate(QStringLiteral("PROGRAM_ID"), program))
        QZDBListBoxProgram->SetKeyValue(QVariant());
    // With a full earlier selection the boxes are reloaded for those ids, taking their enabled
    // state from the current program row; CheckSelect then replaces the ids if the rows differ.
    if (!SelUserId.isEmpty() && !SelComposeId.isEmpty() && !SelProgramId.isEmpty())
        checked_enabled();
    else
        checked_cancel();
    CheckSelect();
}

void TUserForm::CheckSelect() {
    // Does nothing until both lists have been clicked at least once.
    if (!UserListClicked || !ProgramListClicked)
        return;
    // A list with no current row means no selection, so the boxes are cleared.
    if (QZDBListBoxUser->currentRow() < 0 || QZDBListBoxProgram->currentRow() < 0) {
        checked_cancel();
        return;
    }
    const QString user = currentUserId();
    const QString compose = fieldText(QueryCompose, "COMPOSE_ID");
    const QString program = fieldText(QueryProgram, "PROGRAM_ID");
    // The same three ids as before: the boxes are already loaded, so repeated clicks on one row do
    // not reread rights.
    if (user == SelUserId && compose == SelComposeId && program == SelProgramId)
        return;
    SelUserId = user;
    SelComposeId = compose;
    SelProgramId = program;
    checked_enabled();
}

void TUserForm::setBoxChecked(QCheckBox* box, bool checked) {
    // QScopedValueRollback restores the old value on exit, even on a throw, so a nested call
    // leaves an outer true in place.
    const QScopedValueRollback<bool> loading(Loading, true);
    box->setChecked(checked);
}

void TUserForm::checked_enabled() {
    {
        // The block ends the guard before the checks below, so Loading is false while a message is
        // shown.
        const QScopedValueRollback<bool> loading(Loading, true);
        for (QCheckBox* box : Boxes())
            box->setChecked(false);
        PanelRight->setEnabled(true);
        for (int i = 0; i < 5; ++i)
            Boxes()[size_t(i)]->setEnabled(fieldText(QueryProgram, kBoxFlags[i]) == kFlagYes);
    }
    // Stays false until every box is loaded, so CBClick ignores clicks meanwhile and for good when
    // an id is empty.
    RightsLoaded = false;
    if (SelUserId.isEmpty()) {
        ShowInfoBox(QStringLiteral("用户编号为空"));
        return;
    }
    if (SelComposeId.isEmpty()) {
        ShowInfoBox(QStringLiteral("程序组编号为空"));
        return;
    }
    if (SelProgramId.isEmpty()) {
        ShowInfoBox(QStringLiteral("程序编号为空"));
        return;
    }
    const QScopedValueRollback<bool> loading(Loading, true);
    for (int i = 0; i < 5; ++i) {
        QCheckBox* box = Boxes()[size_t(i)];
        if (!box->isEnabled())
            continue;
        QString value;
        // BoxRightIndex maps the box to its right, e.g. CB2 reads right 3 and CB5 right 1.
        QZChild->GetRight(SelUserId, SelComposeId, value, BoxRightIndex[size_t(i)], SelProgramId);
        box->setChecked(value == kFlagYes);
    }
    RightsLoaded = true;
}

void TUserForm::checked_cancel() {
    const QScopedValueRollback<bool> loading(Loading, true);
    RightsLoaded = false;
    PanelRight->setEnabled(false);
    for (QCheckBox* box : Boxes()) {
        // Every box is enabled but the panel is not, so none can be clicked; checked_enabled later
        // sets each box's own state.
        box->setEnabled(true);
        box->setChecked(false);
    }
}

// A false result or an exception from SetRight counts as a failure.
void TUserForm::storeBox(int index) {
    QCheckBox* box = Boxes()[size_t(index)];
    const int right = BoxRightIndex[size_t(index)];
    bool stored = false;
    try {
        stored = QZChild->SetRight(SelUserId, SelComposeId, box->isChecked() ? kFlagYes : kFlagNo, right,
                                   SelProgramId);
    } catch (const Exception&) {
        stored = false;
    }
    if (stored)
        return;
    ShowInfoBox(QStringLiteral("权限设置过程发生错误"));
    // The stored value is read back, and counts as no when the read fails too, so the box shows
    // what is in the table.
    QString value = kFlagNo;
    try {
        QZChild->GetRight(SelUserId, SelComposeId, value, right, SelProgramId);
    } catch (const Exception&) {
        value = kFlagNo;
    }
    setBoxChecked(box, value == kFlagYes);
    // The abort stops the caller too: the recursion in CBClick and the loops of the select buttons
    // go no further.
    throw EAbort();
}

void TUserForm::CBClick(int index) {
    // Loading covers programmatic changes, RightsLoaded a selection whose rights were not read.
    if (!RightsLoaded || Loading)
        return;
    QCheckBox* box = Boxes()[size_t(index)];
    if (index == kBrowseBox) {
        // Browsing cannot be withdrawn while adding, printing or auditing is granted.
        if (CB1->isChecked() || CB3->isChecked() || CB4->isChecked())
            setBoxChecked(CB2, true);
        storeBox(index);
        return;
    }
    storeBox(index);
    // CB5 and withdrawals stop after their own store.
    if (index == 4 || !box->isChecked())
        return;
    // Granting one of these grants browsing too.
    if (!CB2->isChecked()) {
        // E.g. CB3 turned on with CB2 off: CB3 is stored as yes, then CB2 is checked and stored
        // through the browse path.
        setBoxChecked(CB2, true);
        CBClick(kBrowseBox);
    }
}

void TUserForm::SpeedButton3Click() {
    for (int i = 0; i < 5; ++i) {
        QCheckBox* box = Boxes()[size_t(i)];
        // Enabled boxes are checked and disabled ones unchecked; only boxes that change go through
        // CBClick and are stored.
        const bool wanted = box->isEnabled();
        if (box->isChecked() == wanted)
            continue;
        setBoxChecked(box, wanted);
        // Order matters: turning CB1 on checks and stores CB2 first, so the pass for CB2 finds it
        // already checked and skips it.
        CBClick(i);
    }
}

void TUserForm::SpeedButton4Click() {
    for (int i = 0; i < 5; ++i) {
        QCheckBox* box = Boxes()[size_t(i)];
        if (!box->isEnabled())
            continue;
        // Each enabled box is flipped and stored, but the browse rule can undo a flip: with CB1
        // on, turning CB2 off is put back and stored as yes.
        setBoxChecked(box, !box->isChecked());
        CBClick(i);
    }
}

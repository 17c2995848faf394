/*
 * Holds FormKit, the helpers shared by the program's window bases, and the base window chain
 * TQZBaseForm, TQZAppForm and TQZDForm. FormKit makes buttons, binds clicks under GuardedCall,
 * maps function keys to buttons, copies the shared settings, rights and colours into companions,
 * queries and data sources, and wraps the record operations with open-set and empty-set checks.
 * TQZBaseForm is a top-level window with a companion and a set-form; TQZAppForm adds a toolbar of
 * tool buttons over a client layout; TQZDForm adds its own query, data source and body panel with
 * record navigation. Each level's FormCreate, FormShow and FormClose first calls the level below,
 * then adds its own steps.
 */
#include "component/QZBaseFormUnit.h"
#include "component/QZWidgetHelpers.h"

#include "Fun/AppException.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "platform/Tag.h"
#include "platform/db/Installer.h"

#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- FormKit

namespace FormKit {

void BindClick(QObject* context, QAbstractButton* button, std::function<void()> handler) {
    // The connection is tied to `context`, so it goes with that object; the handler runs under
    // GuardedCall, so an exception from it is handled there.
    QObject::connect(button, &QAbstractButton::clicked, context,
                     [handler = std::move(handler)] { GuardedCall(handler); });
}

QPushButton* AddRowButton(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    // All row buttons share the 27-pixel height; widths are left to the caller.
    b->setFixedHeight(27);
    b->setCursor(Qt::PointingHandCursor);
    row->addWidget(b);
    return b;
}

void ClickByKey(QKeyEvent* event, std::initializer_list<std::pair<int, QAbstractButton*>> keys) {
    // The first pair whose key matches is pressed and the search stops; unmatched keys are left
    // alone.
    for (const auto& [key, b] : keys)
        if (event->key() == key) {
            PressButtonByKey(b);
            return;
        }
}

void ClickFunctionKey(QKeyEvent* event, const FunctionKeyButtons& b) {
    // F5 add, F6 edit, F7 delete, F8 save, F9 cancel, F10 find, F11 print, F12 close, F3 OK.
    ClickByKey(event, {{Qt::Key_F5, b.add},
                       {Qt::Key_F7, b.del},
                       {Qt::Key_F9, b.cancel},
                       {Qt::Key_F8, b.save},
                       {Qt::Key_F12, b.close},
                       {Qt::Key_F6, b.edit},
                       {Qt::Key_F10, b.find},
                       {Qt::Key_F11, b.print},
                       {Qt::Key_F3, b.ok}});
}

bool IgnoreDialogKey(QKeyEvent* event) {
    // Return, Enter and Escape are marked ignored and reported with true, so the caller can skip
    // its own handling and the key goes on to the parent.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();
        return true;
    default:
        return false;
    }
}

void ApplySharedSettings(TQZChild* child) {
    child->DataBaseName = kProgramDatabaseName;
    child->Language = Shared().FontLanguage;
    child->Color = Shared().BrowseColor;
    child->LabelColor = Shared().LabelColor;
    child->EditColor = Shared().EditColor;
    child->ColorOnFocus = Shared().FocusColor;
    child->SqlType = Shared().DatabaseSqlType;
}

void LinkQuery(TQZQuery* query, TQZDataSource* dataSource, TUpdateSQL* update) {
    query->Name = QStringLiteral("Query");
    dataSource->Name = QStringLiteral("DS");
    // Cached updates with the update object; AutoEdit off means typing never starts an edit, only
    // the edit step does.
    query->SetCachedUpdates(true);
    query->UpdateObject = update;
    query->QZDS = dataSource;
    dataSource->SetDataSet(query);
    dataSource->AutoEdit = false;
    dataSource->ActiveColor = true;
}

void LoadRights(TQZChild* child, const QString& composeName, const QString& programName,
                TProgramRights& rights) {
    // Without both names the rights are left as the caller preset them.
    if (!composeName.isEmpty() && !programName.isEmpty())
        rights = child->GetRights(composeName, programName, Shared().CurrentUserID);
}

void EnableByRights(const TProgramRights& rights, QWidget* add, QWidget* edit, QWidget* del, QWidget* print) {
    // Add, edit and delete all follow AddRight; only print has its own right.
    add->setEnabled(rights.AddRight);
    edit->setEnabled(rights.AddRight);
    del->setEnabled(rights.AddRight);
    print->setEnabled(rights.PrintRight);
}

void SetDataSourceRights(TQZDataSource* dataSource, const TProgramRights& rights) {
    dataSource->RightAdd = rights.AddRight;
    dataSource->RightEdit = rights.AddRight;
    dataSource->RightDelete = rights.AddRight;
    dataSource->RightPrint = rights.PrintRight;
    dataSource->RightCheck = rights.VerifyRight;
}

void SetDataSourceColours(TQZDataSource* dataSource) {
    dataSource->EditColor = Shared().EditColor;
    dataSource->BrowseColor = Shared().BrowseColor;
    dataSource->ColorOnFocus = Shared().FocusColor;
}

void SetQueryContext(TQZQuery* query) {
    const QString today = Shared().TodayText;
    // For a TodayText in yyyy-MM-dd form, characters 0 to 3 and 5 to 6 give YearMonth as yyyyMM.
    query->YearMonth = today.left(4) + today.mid(5, 2);
    query->UserName = Shared().CurrentUserName;
    query->Today = today;
    query->ColorOnFocus = Shared().FocusColor;
    query->SqlType = Shared().DatabaseSqlType;
}

bool IsEditing(const TDataSet* set) {
    // A null set counts as not editing.
    return set && (set->State() == dsEdit || set->State() == dsInsert);
}

TQZQuery& OpenSet(TQZQuery* set) {
    // A null or closed set throws EAbort, so every wrapper below stops before touching it.
    if (!set || !set->Active())
        throw EAbort();
    return *set;
}

void AppendRecord(TQZQuery* set) {
    TQZQuery& open = OpenSet(set);
    // The server's date and time are refreshed before a new record is appended, and likewise
    // before an edit.
    RefreshServerDateTime();
    open.Append();
}

bool EditRecord(TQZQuery* set) {
    TQZQuery& open = OpenSet(set);
    // Returns false on an empty set, so the caller can tell that no edit began.
    if (open.IsEmpty())
        return false;
    RefreshServerDateTime();
    open.Edit();
    return true;
}

void DeleteRecord(TQZQuery* set) {
    TQZQuery& open = OpenSet(set);
    // Deleting from an empty set does nothing.
    if (!open.IsEmpty())
        open.Delete();
}

void PostRecord(TQZQuery* set) {
    TQZQuery& open = OpenSet(set);
    // Posting in browse state does nothing.
    if (IsEditing(&open))
        open.Post();
}

void CancelRecord(TQZQuery* set) {
    OpenSet(set).Cancel();
}

void PriorRecord(TQZQuery& set) {
    set.Prior();
    // Bof and Eof turn true after a move tried to pass the first or last record, and only then the
    // message is shown.
    if (set.Bof())
        ShowInfoBox(QStringLiteral("已到第一个纪录"));
}

void NextRecord(TQZQuery& set) {
    set.Next();
    if (set.Eof())
        ShowInfoBox(QStringLiteral("已到最后一个纪录"));
}

} // namespace FormKit

// ---------------------------------------------------------------- TQZSetForm

void TQZSetForm::ResetImeNames(const QString& imeName) {
    // Controls keep no input-method name of their own: Qt never switches input
    // methods on focus by itself, and the program's controls switch them, so
    // there is no name to clear.
    Q_UNUSED(imeName)
}

// ---------------------------------------------------------------- TQZBaseForm

TQZBaseForm::TQZBaseForm(QWidget* parent) : TQZCheckedDialog(parent) {
    // Unlike the pop-up list, a base window is a top-level window with a minimise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("宋体"), 9));
    QZChild = new TQZChild(this);
    QZSetForm = new TQZSetForm(this);
}

TQZBaseForm::~TQZBaseForm() {
    // Only when the window went without its destroy step (see TQZChild).
    QZChild->OwnerDestroyedWithoutStep();
}

// The hooks are set before AttachToOwner, so the companion has them from the start; only this
// chain sets OnDestroy.
void TQZBaseForm::FormCreate() {
    QZSetForm->DataBaseName = kProgramDatabaseName;
    FormKit::ApplySharedSettings(QZChild);
    QZChild->OnShow = [this] { FormShow(); };
    QZChild->OnKeyDown = [this](QKeyEvent* e) { FormKeyDown(e); };
    QZChild->OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    QZChild->OnDestroy = [this] { FormDestroy(); };
    QZChild->AttachToOwner();
    QZSetForm->ResetImeNames(Shared().CurrentImeName);
    QZSetForm->ScreenWidth = Shared().SetFormScreenWidth;
    m_forwarding = true;
    RefreshServerDateTime();
}

void TQZBaseForm::FormShow() {
    // The font is set again once, at the first showing.
    if (!m_fontApplied) {
        setFont(QFont(QStringLiteral("宋体"), 9));
        m_fontApplied = true;
    }
}

void TQZBaseForm::FormClose() {
    // A module window goes when it is closed; a modal one belongs to its opener.
    if (!isModal())
        setAttribute(Qt::WA_DeleteOnClose, true);
    m_forwarding = false;
}

bool TQZBaseForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        GuardedCall([this] { FormActivate(); });
    return TQZCheckedDialog::event(event);
}

void TQZBaseForm::closeEvent(QCloseEvent* event) {
    // Reached only when the companion's close checks let the window go.
    GuardedCall([this] { FormClose(); });
    TQZCheckedDialog::closeEvent(event);
}

void TQZBaseForm::PrepareQuery(TQZQuery* query) {
    FormKit::SetQueryContext(query);
    // DateStamp uses the local date as yyyyMMdd, separate from the shared TodayText.
    query->DateStamp = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // The database name is filled in only when no database object is set on the query.
    if (!query->Database)
        query->DatabaseName = kProgramDatabaseName;
}

void TQZBaseForm::PrepareDataSource(TQZDataSource* dataSource) {
    // The state hook goes on first, then the rights and ApplyRights, then the colours.
    dataSource->HookStateChange();
    FormKit::SetDataSourceRights(dataSource, Rights);
    dataSource->ApplyRights();
    FormKit::SetDataSourceColours(dataSource);
}

// ---------------------------------------------------------------- TQZAppForm

namespace {
QToolButton* toolButton(QWidget* bar, QHBoxLayout* row, const char* name, const char* caption) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(QString::fromUtf8(caption));
    b->setMinimumSize(49, 51);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // Tool buttons never take the focus, so the save handler moves it to ToolBar1 itself.
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    return b;
}
} // namespace

TQZAppForm::TQZAppForm(QWidget* parent) : TQZBaseForm(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* cool = new QFrame(this);
    cool->setObjectName(QStringLiteral("CoolBar1"));
    cool->setFrameShape(QFrame::StyledPanel);
    cool->setFrameShadow(QFrame::Raised);
    CoolBar1 = cool;
    auto* coolLayout = new QHBoxLayout(cool);
    coolLayout->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QWidget(cool);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFocusPolicy(Qt::ClickFocus);
    coolLayout->addWidget(ToolBar1);
    auto* row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    button_add = toolButton(ToolBar1, row, "button_add", "增加F5");
    button_edit = toolButton(ToolBar1, row, "button_edit", "编辑F6");
    button_delete = toolButton(ToolBar1, row, "button_delete", "删除F7");
    button_save = toolButton(ToolBar1, row, "button_save", "保存F8");
    button_cancel = toolButton(ToolBar1, row, "button_cancel", "取消F9");
    button_find = toolButton(ToolBar1, row, "button_find", "查找F10");
    button_First = toolButton(ToolBar1, row, "button_First", "头一条");
    button_Prior = toolButton(ToolBar1, row, "button_Prior", "前一条 ");
    button_next = toolButton(ToolBar1, row, "button_next", "下一条");
    button_Last = toolButton(ToolBar1, row, "button_Last", "末一条");
    Button_Other = toolButton(ToolBar1, row, "Button_Other", "补充");
    button_check = toolButton(ToolBar1, row, "button_check", "确认");
    button_print = toolButton(ToolBar1, row, "button_print", "打印F11");
    button_close = toolButton(ToolBar1, row, "button_close", "关闭F12");
    row->addStretch();
    // The navigation buttons and 补充 are built but hidden until a derived window shows them.
    for (QToolButton* hidden : {button_First, button_Prior, button_next, button_Last, Button_Other})
        hidden->setVisible(false);
    SetTag(button_check, 1);
    SetTag(button_close, 1);
    layout->addWidget(CoolBar1);
    // Derived windows put their body into this layout below the toolbar; stretch 1 gives it all
    // spare height.
    ClientLayout = new QVBoxLayout;
    ClientLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(ClientLayout, 1);
    // Only save, check and close are bound here; TQZDForm binds the record and navigation buttons.
    bindClick(button_save, [this] { button_saveClick(); });
    bindClick(button_check, [this] { button_checkClick(); });
    bindClick(button_close, [this] { button_closeClick(); });
}

void TQZAppForm::bindClick(QAbstractButton* button, std::function<void()> handler) {
    FormKit::BindClick(this, button, std::move(handler));
}

void TQZAppForm::FormKeyDown(QKeyEvent* event) {
    // There is no OK key here, and F12 presses whatever closeKeyButton returns.
    FormKit::ClickFunctionKey(event, {.add = button_add,
                                      .edit = button_edit,
                                      .del = button_delete,
                                      .save = button_save,
                                      .cancel = button_cancel,
                                      .find = button_find,
                                      .print = button_print,
                                      .close = closeKeyButton()});
}

QAbstractButton* TQZAppForm::closeKeyButton() const {
    return button_close;
}

void TQZAppForm::button_saveClick() {
    // The control being edited loses the focus and hands its text to its field.
    ToolBar1->setFocus();
}

void TQZAppForm::button_closeClick() {
    close();
}

void TQZAppForm::FormClose() {
    TQZBaseForm::FormClose();
    if (!isModal())
        setAttribute(Qt::WA_DeleteOnClose, true);
}

void TQZAppForm::FormShow() {
    TQZBaseForm::FormShow();
    // The toolbar takes the focus only when it is visible.
    if (CoolBar1->isVisible())
        ToolBar1->setFocus();
}

// ---------------------------------------------------------------- TQZDForm

TQZDForm::TQZDForm(QWidget* parent)
    : TQZAppForm(parent), m_query(std::make_unique<TQZQuery>(this)),
      m_ds(std::make_unique<TQZDataSource>(this)), m_update(std::make_unique<TUpdateSQL>()) {
    Query = m_query.get();
    DS = m_ds.get();
    UpdateSQL1 = m_update.get();
    Query->SQL = QStringList{QStringLiteral("SELECT  *  FROM  ")};
    // Links query, data source and update object as the pop-up list does; the buttons below let
    // the data source follow the record's state.
    FormKit::LinkQuery(Query, DS, UpdateSQL1);
    DS->ButtonAdd = button_add;
    DS->ButtonEdit = button_edit;
    DS->ButtonPrint = button_print;
    DS->ButtonCheck = button_check;
    DS->ButtonDelete = button_delete;
    DS->ButtonCancel = button_cancel;
    DS->ButtonSave = button_save;
    DS->ButtonFind = button_find;
    DS->ButtonPrior = button_Prior;
    DS->ButtonNext = button_next;
    DS->ButtonFirst = button_First;
    DS->ButtonLast = button_Last;
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    Panel1 = panel;
    ClientLayout->addWidget(Panel1, 1);
    // Save and cancel wait for an add or edit; the check button stays hidden until a derived
    // window shows it.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    button_check->setVisible(false);
    bindClick(button_add, [this] { button_addClick(); });
    bindClick(button_edit, [this] { button_editClick(); });
    bindClick(button_delete, [this] { button_deleteClick(); });
    bindClick(button_cancel, [this] { button_cancelClick(); });
    bindClick(button_First, [this] { button_FirstClick(); });
    bindClick(button_Prior, [this] { Button_PriorClick(); });
    bindClick(button_next, [this] { Button_NextClick(); });
    bindClick(button_Last, [this] { button_LastClick(); });
}

TQZDForm::~TQZDForm() {
    // Only when the window went without its destroy step: its query closes
    // before it is destroyed.
    QZChild->OwnerDestroyedWithoutStep();
}

void TQZDForm::FormCreate() {
    TQZAppForm::FormCreate();
    // Sets the query's status edit value and points it at the program's database with the shared
    // SQL type.
    Query->SetStatusEditValue(QStringLiteral("未审核"));
    Query->SqlType = Shared().DatabaseSqlType;
    Query->DatabaseName = kProgramDatabaseName;
}

void TQZDForm::FormShow() {
    TQZAppForm::FormShow();
    // With both names set, rights come from the companion and the check button follows
    // VerifyRight; otherwise add, edit and delete are allowed, and print and check keep their
    // state.
    if (!ProgramName.isEmpty() && !ComposeName.isEmpty()) {
        Rights = QZChild->GetRights(ComposeName, ProgramName, Shared().CurrentUserID);
        FormKit::EnableByRights(Rights, button_add, button_edit, button_delete, button_print);
        button_check->setEnabled(Rights.VerifyRight);
    } else {
        Rights.AddRight = true;
        button_add->setEnabled(true);
        button_edit->setEnabled(true);
        button_delete->setEnabled(true);
    }
    // Query and data source are prepared only after the rights are final, since PrepareDataSource
    // copies Rights.
    PrepareQuery(Query);
    PrepareDataSource(DS);
    DS->ApplyStateToControls();
}

void TQZDForm::FormClose() {
    TQZAppForm::FormClose();
    if (!isModal())
        setAttribute(Qt::WA_DeleteOnClose, true);
}

void TQZDForm::button_addClick() {
    FormKit::AppendRecord(Query);
    // Set only after the append succeeds; when AppendRecord throws, Adding keeps its old value.
    Adding = true;
}

void TQZDForm::button_editClick() {
    // Adding changes only when an edit really began; an empty set leaves it alone.
    if (FormKit::EditRecord(Query))
        Adding = false;
}

void TQZDForm::button_deleteClick() {
    FormKit::DeleteRecord(Query);
}

void TQZDForm::button_saveClick() {
    // The focus moves first so the edited control hands its text to the field before the post.
    TQZAppForm::button_saveClick();
    FormKit::PostRecord(Query);
}

void TQZDForm::button_cancelClick() {
    FormKit::CancelRecord(Query);
}

void TQZDForm::button_checkClick() {
    // An empty set leaves Adding unchanged.
    if (Query->IsEmpty())
        return;
    Adding = false;
}

namespace {
// Tells that there is no record, when there is none.
bool tellWhenEmpty(const TQZQuery& query) {
    // Returns false without a message when there are records; otherwise tells the user and returns
    // true so the move is skipped.
    if (!query.IsEmpty())
        return false;
    ShowInfoBox(QStringLiteral("没有数据记录"));
    return true;
}
} // namespace

void TQZDForm::button_FirstClick() {
    // On an empty set the user is told and the query does not move.
    if (tellWhenEmpty(*Query))
        return;
    Query->First();
}

void TQZDForm::button_LastClick() {
    if (tellWhenEmpty(*Query))
        return;
    Query->Last();
}

void TQZDForm::Button_PriorClick() {
    if (tellWhenEmpty(*Query))
        return;
    // The prior and next moves go through FormKit, which also reports reaching either end of the
    // records.
    FormKit::PriorRecord(*Query);
}

void TQZDForm::Button_NextClick() {
    if (tellWhenEmpty(*Query))
        return;
    FormKit::NextRecord(*Query);
}

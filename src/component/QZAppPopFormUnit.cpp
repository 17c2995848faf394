/*
 * Builds TQZAppPopForm: nested panels holding a parent-details strip, the grid and a row of nine
 * function-key buttons, plus its own query, data source and update object linked together. The
 * data source is told the buttons and the query is told the grid, so both follow the record's
 * state. FormCreate wires the companion's show, key and close-query hooks before attaching it;
 * FormShow then loads the rights and applies them, with the record-state step last. The button
 * handlers turn clicks into the query's Append, Edit, Delete, Post and Cancel, and OK and close
 * end the modal run with a result.
 */
#include "component/QZAppPopFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZShell.h"
#include "Fun/Shared.h"
#include "component/QZBaseFormUnit.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Installer.h"

#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// Keeps the grid disabled while the record is being edited, so that a click on
// another row cannot carry the edited record past the window's own save.
namespace {

QFrame* panel(QWidget* parent, const char* name, QFrame::Shape shape, QFrame::Shadow shadow) {
    // Each panel gets an object name, so it can be found by name.
    auto* p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    p->setFrameShape(shape);
    p->setFrameShadow(shadow);
    return p;
}

// The list windows' buttons are also 76 wide.
QPushButton* button(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption) {
    QPushButton* b = FormKit::AddRowButton(parent, row, name, caption);
    // The shared helper fixes only the height; the width is fixed here.
    b->setFixedWidth(76);
    return b;
}

} // namespace

TQZAppPopForm::TQZAppPopForm(QWidget* parent)
    : TQZCheckedDialog(parent), m_query(std::make_unique<TQZQuery>(this)),
      m_ds(std::make_unique<TQZDataSource>(this)), m_update(std::make_unique<TUpdateSQL>()) {
    // A dialog frame with title, system menu and close button, but no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QZChild = new TQZChild(this);
    // Preset so that a window naming no program may add, edit and delete; FormCreate sets it
    // again.
    Rights.AddRight = true;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel400 = panel(this, "Panel400", QFrame::NoFrame, QFrame::Plain);
    layout->addWidget(Panel400);
    auto* whole = new QVBoxLayout(Panel400);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);

    Panel1 = panel(Panel400, "Panel1", QFrame::NoFrame, QFrame::Plain);
    whole->addWidget(Panel1, 1);
    auto* client = new QVBoxLayout(Panel1);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    Panel3 = panel(Panel1, "Panel3", QFrame::StyledPanel, QFrame::Sunken);
    // Panel3 keeps a fixed height for the parent's details, while Panel1000 takes stretch 1 so the
    // grid gets all remaining room.
    Panel3->setFixedHeight(95);
    client->addWidget(Panel3);
    Panel1000 = panel(Panel1, "Panel1000", QFrame::Panel, QFrame::Sunken);
    client->addWidget(Panel1000, 1);
    auto* gridLayout = new QVBoxLayout(Panel1000);
    gridLayout->setContentsMargins(1, 1, 1, 1);
    DBGrid = NewRowPickGrid(Panel1000);
    gridLayout->addWidget(DBGrid);

    Panel2 = panel(Panel400, "Panel2", QFrame::StyledPanel, QFrame::Raised);
    // Panel2 stays fixed-height under the stretching Panel1.
    Panel2->setFixedHeight(70);
    // Focused by the save button, so that the edited control hands its text to its field.
    Panel2->setFocusPolicy(Qt::ClickFocus);
    whole->addWidget(Panel2);
    auto* row = new QHBoxLayout(Panel2);
    row->setSpacing(4);
    button_add = button(Panel2, row, "button_add", "新增[F5]");
    button_delete = button(Panel2, row, "button_delete", "删除[F7]");
    button_edit = button(Panel2, row, "button_edit", "编辑[F6]");
    button_save = button(Panel2, row, "button_save", "保存[F8]");
    button_cancel = button(Panel2, row, "button_cancel", "取消[F9]");
    button_close = button(Panel2, row, "button_close", "关闭[F12]");
    button_find = button(Panel2, row, "button_find", "查找[F10]");
    Button_Print = button(Panel2, row, "Button_Print", "打印[F11]");
    button_Ok = button(Panel2, row, "button_Ok", "确定[F3]");
    row->addStretch();
    // Nothing is being edited yet, so save and cancel start disabled.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);

    // The unique_ptrs own these objects; the plain pointers are what derived windows use.
    Query = m_query.get();
    DS = m_ds.get();
    UpdateSQL1 = m_update.get();
    FormKit::LinkQuery(Query, DS, UpdateSQL1);
    // The data source gets every button so that its state hook can enable them by the record's
    // state.
    DS->Button_Add = button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Find = button_find;
    DS->Button_Print = Button_Print;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Close = button_close;

    DBGridModel = new TDataSetModel(DS, this);
    // Errors from the grid model are rethrown inside GuardedCall, so they are reported the way a
    // failing click is.
    DBGridModel->OnError = [](std::exception_ptr error) {
        GuardedCall([&] { std::rethrow_exception(error); });
    };
    DBGridModel->AttachView(DBGrid);
    // The query disables its grid while a record is edited.
    Query->DBNGride = DBGrid;
    connect(DBGrid, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { DBGridDblClick(); }); });

    // button_find and Button_Print get no click handler here.
    bindClick(button_add, [this] { button_addClick(); });
    bindClick(button_edit, [this] { button_editClick(); });
    bindClick(button_delete, [this] { button_deleteClick(); });
    bindClick(button_save, [this] { button_saveClick(); });
    bindClick(button_cancel, [this] { button_cancelClick(); });
    bindClick(button_close, [this] { button_closeClick(); });
    bindClick(button_Ok, [this] { button_OkClick(); });

    resize(598, 360);
    setMinimumWidth(553);
}

TQZAppPopForm::~TQZAppPopForm() {
    // Only when the window went without its destroy step: its query closes
    // before it is destroyed.
    QZChild->OwnerDestroyedWithoutStep();
}

void TQZAppPopForm::bindClick(QAbstractButton* b, std::function<void()> handler) {
    FormKit::BindClick(this, b, std::move(handler));
}

void TQZAppPopForm::FormCreate() {
    Rights.AddRight = true;
    FormKit::ApplySharedSettings(QZChild);
    QZChild->OnShow = [this] { FormShow(); };
    QZChild->OnKeyDown = [this](QKeyEvent* e) { FormKeyDown(e); };
    QZChild->OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    QZChild->AttachToOwner();
    // Unlike the base windows, this window hands the configured input method to its controls.
    ApplyImeName(this, Shared().CurrentImeName);
    // On databases other than SQL Server the date comes from the local clock, in the yyyy-MM-dd
    // form that SetQueryContext cuts into year and month.
    if (Shared().DatabaseSqlType != urSql_Server)
        Shared().TodayText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

void TQZAppPopForm::FormShow() {
    FormKit::LoadRights(QZChild, ComposeName, ProgramName, Rights);
    FormKit::EnableByRights(Rights, button_add, button_edit, button_delete, Button_Print);
    // Must follow LoadRights only in so far as the query's context never depends on rights; it
    // needs TodayText from FormCreate.
    FormKit::SetQueryContext(Query);

    DS->HookStateChange();
    FormKit::SetDataSourceRights(DS, Rights);
    // The state step of the hook governs these three by the record's state;
    // the rights alone decide them here.
    button_add->setEnabled(Rights.AddRight);
    button_edit->setEnabled(Rights.AddRight);
    button_delete->setEnabled(Rights.AddRight);
    DS->ApplyRights();
    FormKit::SetDataSourceColours(DS);
    // Runs last so that the record's state has the final say over the buttons the rights enabled.
    DS->ApplyStateToControls();

    // The grid has the focus at the end, after the OK button had it.
    if (button_Ok->isEnabled() && button_Ok->isVisibleTo(this))
        button_Ok->setFocus();
    DBGrid->setFocus();
}

void TQZAppPopForm::FormKeyDown(QKeyEvent* event) {
    // F3 presses OK here; the base windows' toolbar has no OK key.
    FormKit::ClickFunctionKey(event, {.add = button_add,
                                      .edit = button_edit,
                                      .del = button_delete,
                                      .save = button_save,
                                      .cancel = button_cancel,
                                      .find = button_find,
                                      .print = Button_Print,
                                      .close = button_close,
                                      .ok = button_Ok});
}

void TQZAppPopForm::FormCloseQuery(bool& canClose) {
    // Closing is refused while a record is added or edited, by any close path, since all pass
    // these checks.
    if (FormKit::IsEditing(Query)) {
        ShowInfoBox(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
        canClose = false;
    }
}

void TQZAppPopForm::button_addClick() {
    // EAbort leaves the click handler without appending; the click runs under GuardedCall through
    // bindClick.
    if (!Query->Active())
        throw EAbort();
    Query->Append();
}

void TQZAppPopForm::button_editClick() {
    // An empty list has no record to edit or delete, so the click is abandoned.
    if (Query->IsEmpty())
        throw EAbort();
    Query->Edit();
}

void TQZAppPopForm::button_deleteClick() {
    if (Query->IsEmpty())
        throw EAbort();
    Query->Delete();
}

void TQZAppPopForm::button_saveClick() {
    // Moving the focus away from the editor first makes it hand its text to the field before Post.
    Panel2->setFocus();
    // A save press in browse state does nothing.
    if (FormKit::IsEditing(Query))
        Query->Post();
}

void TQZAppPopForm::button_cancelClick() {
    Query->Cancel();
}

void TQZAppPopForm::button_OkClick() {
    // Ends the modal run with the current record of the query.
    acceptCurrentRecord(*Query);
}

void TQZAppPopForm::button_closeClick() {
    // Ends the modal run as rejected, through the same close checks as the other paths.
    closeWithResult(QDialog::Rejected);
}

bool TQZAppPopForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
        DS->SetOwnerBlocked(event->type() == QEvent::WindowBlocked);
    return TQZCheckedDialog::event(event);
}

void TQZAppPopForm::closeEvent(QCloseEvent* event) {
    // Reached only when the companion's close checks let the window go; it is
    // hidden, and its opener frees it.
    GuardedCall([this] { FormClose(); });
    // FormClose runs before the base close handling.
    TQZCheckedDialog::closeEvent(event);
}

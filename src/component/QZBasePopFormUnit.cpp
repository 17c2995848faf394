/*
 * Builds and runs the two modal record-edit windows on a shared base that lays out a field panel
 * over a fixed button row, hands the buttons to the data source DS and binds their clicks to
 * virtual handlers. Those handlers work on whatever recordSet() returns: TQZBasePopForm returns
 * its own query, and TQZBasePopEditShowForm returns the opener's EditDataSet. Each constructor
 * must call buildPanels, then addButton for every button, then endButtonRow, and only then
 * linkButtons, after DS is set. At the first showing, the rights are taken before the data source
 * is prepared and its state is applied to the controls.
 */
#include "component/QZBasePopFormUnit.h"

#include "Fun/AppException.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- TQZPopEditBase

TQZPopEditBase::TQZPopEditBase(QWidget* parent) : TQZBaseForm(parent) {}

// Panel1 for the fields above Panel2 (70 high) for the buttons.
void TQZPopEditBase::buildPanels() {
    // The layout belongs to the window, and zero margins and spacing let the two panels fill it
    // edge to edge.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* p1 = new QFrame(this);
    p1->setObjectName(QStringLiteral("Panel1"));
    // Stretch factor 1 gives Panel1 all spare height, while Panel2 keeps its fixed 70.
    layout->addWidget(p1, 1);
    auto* p2 = new QFrame(this);
    p2->setObjectName(QStringLiteral("Panel2"));
    p2->setFrameShape(QFrame::StyledPanel);
    p2->setFrameShadow(QFrame::Raised);
    p2->setFixedHeight(70);
    // Focused by the save button, so that the edited control hands its text to its field.
    p2->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(p2);
    // addButton and endButtonRow use this row, so buildPanels must run before either of them.
    m_row = new QHBoxLayout(p2);
    m_row->setSpacing(4);
    Panel1 = p1;
    Panel2 = p2;
}

QPushButton* TQZPopEditBase::addButton(const char* name, const char* caption) {
    // Buttons are appended in call order, so the order of addButton calls is the order on screen.
    return FormKit::AddRowButton(Panel2, m_row, name, caption);
}

void TQZPopEditBase::endButtonRow() {
    // The stretch after the last button packs the row to the left.
    m_row->addStretch();
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
}

void TQZPopEditBase::linkButtons() {
    // DS must already exist and every shared button must already be made, because this writes
    // straight into DS.
    DS->Button_Add = Button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Print = Button_Print;
    DS->Button_Close = button_close;

    FormKit::BindClick(this, Button_add, [this] { Button_addClick(); });
    FormKit::BindClick(this, button_edit, [this] { button_editClick(); });
    FormKit::BindClick(this, button_delete, [this] { button_deleteClick(); });
    FormKit::BindClick(this, button_save, [this] { button_saveClick(); });
    FormKit::BindClick(this, button_cancel, [this] { button_cancelClick(); });
    FormKit::BindClick(this, button_Ok, [this] { button_OkClick(); });
    FormKit::BindClick(this, button_close, [this] { button_closeClick(); });
}

// When the names are not both set, LoadRights leaves the Rights copied in by the opener, and those
// still govern the buttons.
void TQZPopEditBase::takeRights() {
    FormKit::LoadRights(QZChild, ComposeName, ProgramName, Rights);
    FormKit::EnableByRights(Rights, Button_add, button_edit, button_delete, Button_Print);
}

void TQZPopEditBase::FormClose() {
    TQZBaseForm::FormClose();
    // This runs after the base close handler and turns off delete-on-close, so closing only hides
    // the window.
    setAttribute(Qt::WA_DeleteOnClose, false); // hidden only: the opener frees it
}

void TQZPopEditBase::FormKeyDown(QKeyEvent* event) {
    // The shared base has no find button, so F10 clicks nothing here.
    clickFunctionKey(event, nullptr);
}

void TQZPopEditBase::clickFunctionKey(QKeyEvent* event, QPushButton* find) {
    FormKit::ClickFunctionKey(event, {.add = Button_add,
                                      .edit = button_edit,
                                      .del = button_delete,
                                      .save = button_save,
                                      .cancel = button_cancel,
                                      .find = find,
                                      .print = Button_Print,
                                      .close = button_close,
                                      .ok = button_Ok});
}

void TQZPopEditBase::Button_addClick() {
    FormKit::AppendRecord(recordSet());
}

void TQZPopEditBase::button_editClick() {
    FormKit::EditRecord(recordSet());
}

void TQZPopEditBase::button_deleteClick() {
    FormKit::DeleteRecord(recordSet());
}

void TQZPopEditBase::button_saveClick() {
    // Panel2 takes focus before the post, so the control being edited hands its text to its field
    // first; reversing the two steps would post the old value.
    Panel2->setFocus();
    FormKit::PostRecord(recordSet());
}

void TQZPopEditBase::button_cancelClick() {
    FormKit::CancelRecord(recordSet());
}

void TQZPopEditBase::button_OkClick() {
    const TQZQuery* set = recordSet();
    // The null test comes first, so RecordCount is never called on a missing set; with no record,
    // the window stays open after the message.
    if (!set || set->RecordCount() == 0) {
        ShowInfoBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    // closeWithResult is used rather than done(), so the modal run ends with Accepted only after
    // the record check passes.
    closeWithResult(QDialog::Accepted);
}

void TQZPopEditBase::button_closeClick() {
    closeWithResult(QDialog::Rejected);
}

// ---------------------------------------------------------------- TQZBasePopForm

TQZBasePopForm::TQZBasePopForm(QWidget* parent)
    : TQZPopEditBase(parent), m_query(std::make_unique<TQZQuery>(this)),
      m_ds(std::make_unique<TQZDataSource>(this)), m_update(std::make_unique<TUpdateSQL>()) {
    // The order matters: buildPanels, the buttons, endButtonRow, then DS, and linkButtons last.
    buildPanels();
    Button_add = addButton("Button_add", "增加[F5]");
    button_edit = addButton("button_edit", "编辑[F6]");
    button_delete = addButton("button_delete", "删除[F7]");
    button_find = addButton("button_find", "查找[F10]");
    button_save = addButton("button_save", "保存[F8]");
    button_cancel = addButton("button_cancel", "取消[F9]");
    Button_Print = addButton("Button_Print", "打印[F11]");
    button_Ok = addButton("button_Ok", "确定[F3]");
    button_close = addButton("button_close", "关闭[F12]");
    endButtonRow();
    button_close->setDefault(true);

    Query = m_query.get();
    DS = m_ds.get();
    UpdateSQL1 = m_update.get();
    // The query, the data source and the update object are linked before DS gets its extra buttons
    // and the shared ones in linkButtons.
    FormKit::LinkQuery(Query, DS, UpdateSQL1);
    DS->Button_Find = button_find;
    // The OK button sits in the last-record place: enabled only while browsing.
    DS->Button_Last = button_Ok;
    linkButtons();
    resize(610, 365);
}

TQZBasePopForm::~TQZBasePopForm() {
    // Only when the window went without its destroy step: its query closes
    // before it is destroyed.
    QZChild->OwnerDestroyedWithoutStep();
}

TQZQuery* TQZBasePopForm::recordSet() const {
    return Query;
}

void TQZBasePopForm::FormCreate() {
    TQZBaseForm::FormCreate();
    // Runs after the base create handler, so the companion is already bound when the query gets
    // this status value.
    Query->SetStatusEditValue(QStringLiteral("未审核"));
}

void TQZBasePopForm::FormShow() {
    TQZBaseForm::FormShow();
    // The rights are taken before the query and data source are prepared, and ApplyStateToControls
    // comes last, so the buttons reflect both state and rights.
    takeRights();
    PrepareQuery(Query);
    PrepareDataSource(DS);
    DS->ApplyStateToControls();
}

void TQZBasePopForm::FormKeyDown(QKeyEvent* event) {
    // This overrides the shared key handler only to give F10 the find button.
    clickFunctionKey(event, button_find);
}

// ---------------------------------------------------------------- TQZBasePopEditShowForm

TQZBasePopEditShowForm::TQZBasePopEditShowForm(QWidget* parent)
    : TQZPopEditBase(parent), m_ds(std::make_unique<TQZDataSource>(this)) {
    // With only title, system-menu and close hints, the window has no minimize or maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildPanels();
    Button_add = addButton("Button_add", "增加[F5]");
    button_edit = addButton("button_edit", "编辑[F6]");
    button_delete = addButton("button_delete", "删除[F7]");
    button_save = addButton("button_save", "保存[F8]");
    button_cancel = addButton("button_cancel", "取消[F9]");
    Button_Print = addButton("Button_Print", "打印[F11]");
    button_Ok = addButton("button_Ok", "确定[F3]");
    button_close = addButton("button_close", "关闭[F12]");
    button1_first = addButton("button1_first", "首条");
    button1_prior = addButton("button1_prior", "前条");
    button1_next = addButton("button1_next", "下条");
    button1_last = addButton("button1_last", "末条");
    endButtonRow();

    DS = m_ds.get();
    DS->Name = QStringLiteral("DS");
    DS->AutoEdit = false;
    DS->ActiveColor = true;
    DS->Button_Find = Button_add;
    DS->Button_First = button1_first;
    DS->Button_Prior = button1_prior;
    DS->Button_Next = button1_next;
    DS->Button_Last = button1_last;

    linkButtons();
    FormKit::BindClick(this, button1_first, [this] { button1_firstClick(); });
    FormKit::BindClick(this, button1_prior, [this] { button1_priorClick(); });
    FormKit::BindClick(this, button1_next, [this] { button1_nextClick(); });
    FormKit::BindClick(this, button1_last, [this] { button1_lastClick(); });
    resize(726, 365);
}

TQZBasePopEditShowForm::~TQZBasePopEditShowForm() {
    // Same as the other base, for the companion of this window.
    QZChild->OwnerDestroyedWithoutStep();
}

TQZQuery* TQZBasePopEditShowForm::recordSet() const {
    return EditDataSet;
}

void TQZBasePopEditShowForm::FormShow() {
    TQZBaseForm::FormShow();
    takeRights();
    // The opener's data set keeps its own query settings.
    DS->SetDataSet(EditDataSet);
    PrepareDataSource(DS);
    DS->ApplyStateToControls();
}

void TQZBasePopEditShowForm::button1_firstClick() {
    // With a missing or empty set, nothing happens; First and Last move directly, while prior and
    // next go through FormKit so the end of the set is reported.
    if (EditDataSet && !EditDataSet->IsEmpty())
        EditDataSet->First();
}

void TQZBasePopEditShowForm::button1_lastClick() {
    if (EditDataSet && !EditDataSet->IsEmpty())
        EditDataSet->Last();
}

void TQZBasePopEditShowForm::button1_priorClick() {
    if (EditDataSet && !EditDataSet->IsEmpty())
        FormKit::PriorRecord(*EditDataSet);
}

void TQZBasePopEditShowForm::button1_nextClick() {
    if (EditDataSet && !EditDataSet->IsEmpty())
        FormKit::NextRecord(*EditDataSet);
}

// The companion checks only the window's own data sets; this check covers the opener's.
void TQZBasePopEditShowForm::FormCloseQuery(bool& canClose) {
    TQZPopEditBase::FormCloseQuery(canClose);
    // This check runs only when the base check still allows the close, so a refusal shows one
    // message.
    if (canClose && FormKit::IsEditing(EditDataSet)) {
        ShowInfoBox(QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
        canClose = false;
    }
}

void TQZBasePopEditShowForm::FormActivate() {
    TQZPopEditBase::FormActivate();
    // An edit the window cannot save (its save button is off) is not left hanging.
    if (FormKit::IsEditing(EditDataSet) && !button_save->isEnabled())
        EditDataSet->Cancel();
}

#include "component/QZBasePopFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Panel1 for the fields above Panel2 (70 high) for the buttons.
void buildPanels(QDialog* form, QWidget*& panel1, QWidget*& panel2, QHBoxLayout*& row) {
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* p1 = new QFrame(form);
    p1->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(p1, 1);
    auto* p2 = new QFrame(form);
    p2->setObjectName(QStringLiteral("Panel2"));
    p2->setFrameShape(QFrame::StyledPanel);
    p2->setFrameShadow(QFrame::Raised);
    p2->setFixedHeight(70);
    // Focused by the save button, so that the edited control hands its text to its field.
    p2->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(p2);
    row = new QHBoxLayout(p2);
    row->setSpacing(4);
    panel1 = p1;
    panel2 = p2;
}

QPushButton* button(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedHeight(27);
    b->setCursor(Qt::PointingHandCursor);
    row->addWidget(b);
    return b;
}

// Connects a button's click to a handler that runs as an entry point.
void bindClick(QObject* context, QAbstractButton* b, std::function<void()> handler) {
    QObject::connect(b, &QAbstractButton::clicked, context,
                     [handler = std::move(handler)] { GuardedCall(handler); });
}

// Clicks the button of a function key when it is enabled; the key is not consumed.
void clickByKey(QKeyEvent* event, std::initializer_list<std::pair<int, QPushButton*>> keys) {
    for (const auto& [key, b] : keys)
        if (event->key() == key) {
            if (b && b->isEnabled())
                b->click();
            return;
        }
}

// The rights at the first showing: from the companion when the window names
// its program, otherwise those the opener copied in; they govern the buttons.
void takeRights(TQZBaseForm* form, QPushButton* add, QPushButton* edit, QPushButton* del,
                QPushButton* print) {
    if (!form->ComposeName.isEmpty() && !form->ProgramName.isEmpty())
        form->Rights = form->QZChild->GetRights(form->ComposeName, form->ProgramName, Shared().CurrentUserID);
    add->setEnabled(form->Rights.AddRight);
    edit->setEnabled(form->Rights.AddRight);
    del->setEnabled(form->Rights.AddRight);
    print->setEnabled(form->Rights.PrintRight);
}

bool editing(const TDataSet* set) {
    return set && (set->State() == dsEdit || set->State() == dsInsert);
}

} // namespace

// ---------------------------------------------------------------- TQZBasePopForm

TQZBasePopForm::TQZBasePopForm(QWidget* parent)
    : TQZBaseForm(parent), m_query(std::make_unique<TQZQuery>(this)),
      m_ds(std::make_unique<TQZDataSource>(this)), m_update(std::make_unique<TUpdateSQL>()),
      m_closeResult(QDialog::Rejected) {
    QHBoxLayout* row = nullptr;
    buildPanels(this, Panel1, Panel2, row);
    Button_add = button(Panel2, row, "Button_add", "增加[F5]");
    button_edit = button(Panel2, row, "button_edit", "编辑[F6]");
    button_delete = button(Panel2, row, "button_delete", "删除[F7]");
    button_find = button(Panel2, row, "button_find", "查找[F10]");
    button_save = button(Panel2, row, "button_save", "保存[F8]");
    button_cancel = button(Panel2, row, "button_cancel", "取消[F9]");
    Button_Print = button(Panel2, row, "Button_Print", "打印[F11]");
    button_Ok = button(Panel2, row, "button_Ok", "确定[F3]");
    button_close = button(Panel2, row, "button_close", "关闭[F12]");
    row->addStretch();
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    button_close->setDefault(true);

    Query = m_query.get();
    Query->Name = QStringLiteral("Query");
    DS = m_ds.get();
    DS->Name = QStringLiteral("DS");
    UpdateSQL1 = m_update.get();
    Query->SetCachedUpdates(true);
    Query->UpdateObject = UpdateSQL1;
    Query->QZDS = DS;
    DS->SetDataSet(Query);
    DS->AutoEdit = false;
    DS->ActiveColor = true;
    DS->Button_Add = Button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Find = button_find;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Print = Button_Print;
    // The OK button sits in the last-record place: enabled only while browsing.
    DS->Button_Last = button_Ok;
    DS->Button_Close = button_close;

    bindClick(this, Button_add, [this] { Button_addClick(); });
    bindClick(this, button_edit, [this] { button_editClick(); });
    bindClick(this, button_delete, [this] { button_deleteClick(); });
    bindClick(this, button_save, [this] { button_saveClick(); });
    bindClick(this, button_cancel, [this] { button_cancelClick(); });
    bindClick(this, button_Ok, [this] { button_OkClick(); });
    bindClick(this, button_close, [this] { button_closeClick(); });
    resize(610, 365);
}

TQZBasePopForm::~TQZBasePopForm() {
    // The query goes with the window: close it first.
    QZChild->OwnerDestroy();
}

void TQZBasePopForm::FormCreate() {
    TQZBaseForm::FormCreate();
    Query->SetStatusEditValue(QStringLiteral("未审核"));
}

void TQZBasePopForm::FormShow() {
    TQZBaseForm::FormShow();
    takeRights(this, Button_add, button_edit, button_delete, Button_Print);
    PrepareQuery(Query);
    PrepareDataSource(DS);
    DS->ApplyStateToControls();
}

void TQZBasePopForm::FormClose() {
    TQZBaseForm::FormClose();
    setAttribute(Qt::WA_DeleteOnClose, false); // hidden only: the opener frees it
}

void TQZBasePopForm::FormKeyDown(QKeyEvent* event) {
    clickByKey(event, {{Qt::Key_F5, Button_add},
                       {Qt::Key_F7, button_delete},
                       {Qt::Key_F9, button_cancel},
                       {Qt::Key_F8, button_save},
                       {Qt::Key_F12, button_close},
                       {Qt::Key_F6, button_edit},
                       {Qt::Key_F10, button_find},
                       {Qt::Key_F11, Button_Print},
                       {Qt::Key_F3, button_Ok}});
}

void TQZBasePopForm::Button_addClick() {
    if (!Query->Active())
        throw EAbort();
    RefreshServerDateTime();
    Query->Append();
}

void TQZBasePopForm::button_editClick() {
    if (!Query->Active())
        throw EAbort();
    if (Query->IsEmpty())
        return;
    RefreshServerDateTime();
    Query->Edit();
}

void TQZBasePopForm::button_deleteClick() {
    if (!Query->Active())
        throw EAbort();
    if (!Query->IsEmpty())
        Query->Delete();
}

void TQZBasePopForm::button_saveClick() {
    Panel2->setFocus();
    if (!Query->Active())
        throw EAbort();
    if (editing(Query))
        Query->Post();
}

void TQZBasePopForm::button_cancelClick() {
    if (!Query->Active())
        throw EAbort();
    Query->Cancel();
}

void TQZBasePopForm::button_OkClick() {
    if (Query->RecordCount() == 0) {
        ShowInfoBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    closeWithResult(QDialog::Accepted);
}

void TQZBasePopForm::button_closeClick() {
    closeWithResult(QDialog::Rejected);
}

void TQZBasePopForm::closeWithResult(int result) {
    m_closeResult = result;
    close();
    m_closeResult = QDialog::Rejected;
}

void TQZBasePopForm::reject() {
    // Every allowed close ends here: the modal run ends with the result the
    // closing button asked for.
    done(m_closeResult);
}

// ---------------------------------------------------------------- TQZBasePopEditShowForm

TQZBasePopEditShowForm::TQZBasePopEditShowForm(QWidget* parent)
    : TQZBaseForm(parent), m_ds(std::make_unique<TQZDataSource>(this)), m_closeResult(QDialog::Rejected) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QHBoxLayout* row = nullptr;
    buildPanels(this, Panel1, Panel2, row);
    Button_add = button(Panel2, row, "Button_add", "增加[F5]");
    button_edit = button(Panel2, row, "button_edit", "编辑[F6]");
    button_delete = button(Panel2, row, "button_delete", "删除[F7]");
    button_save = button(Panel2, row, "button_save", "保存[F8]");
    button_cancel = button(Panel2, row, "button_cancel", "取消[F9]");
    Button_Print = button(Panel2, row, "Button_Print", "打印[F11]");
    button_Ok = button(Panel2, row, "button_Ok", "确定[F3]");
    button_close = button(Panel2, row, "button_close", "关闭[F12]");
    button1_first = button(Panel2, row, "button1_first", "首条");
    button1_prior = button(Panel2, row, "button1_prior", "前条");
    button1_next = button(Panel2, row, "button1_next", "下条");
    button1_last = button(Panel2, row, "button1_last", "末条");
    row->addStretch();
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);

    DS = m_ds.get();
    DS->Name = QStringLiteral("DS");
    DS->AutoEdit = false;
    DS->ActiveColor = true;
    DS->Button_Add = Button_add;
    DS->Button_Find = Button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Print = Button_Print;
    DS->Button_Close = button_close;
    DS->Button_First = button1_first;
    DS->Button_Prior = button1_prior;
    DS->Button_Next = button1_next;
    DS->Button_Last = button1_last;

    // The companion checks only the window's own data sets; this check covers the opener's.
    QZChild->OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };

    bindClick(this, Button_add, [this] { Button_addClick(); });
    bindClick(this, button_edit, [this] { button_editClick(); });
    bindClick(this, button_delete, [this] { button_deleteClick(); });
    bindClick(this, button_save, [this] { button_saveClick(); });
    bindClick(this, button_cancel, [this] { button_cancelClick(); });
    bindClick(this, button_Ok, [this] { button_OkClick(); });
    bindClick(this, button_close, [this] { button_closeClick(); });
    bindClick(this, button1_first, [this] { button1_firstClick(); });
    bindClick(this, button1_prior, [this] { button1_priorClick(); });
    bindClick(this, button1_next, [this] { button1_nextClick(); });
    bindClick(this, button1_last, [this] { button1_lastClick(); });
    resize(726, 365);
}

TQZBasePopEditShowForm::~TQZBasePopEditShowForm() {
    QZChild->OwnerDestroy();
}

void TQZBasePopEditShowForm::FormShow() {
    TQZBaseForm::FormShow();
    takeRights(this, Button_add, button_edit, button_delete, Button_Print);
    // The opener's data set keeps its own query settings.
    DS->SetDataSet(EditDataSet);
    PrepareDataSource(DS);
    DS->ApplyStateToControls();
}

void TQZBasePopEditShowForm::FormClose() {
    TQZBaseForm::FormClose();
    setAttribute(Qt::WA_DeleteOnClose, false); // hidden only: the opener frees it
}

void TQZBasePopEditShowForm::FormKeyDown(QKeyEvent* event) {
    clickByKey(event, {{Qt::Key_F5, Button_add},
                       {Qt::Key_F7, button_delete},
                       {Qt::Key_F9, button_cancel},
                       {Qt::Key_F8, button_save},
                       {Qt::Key_F12, button_close},
                       {Qt::Key_F6, button_edit},
                       {Qt::Key_F11, Button_Print},
                       {Qt::Key_F3, button_Ok}});
}

TQZQuery& TQZBasePopEditShowForm::openSet() const {
    if (!EditDataSet || !EditDataSet->Active())
        throw EAbort();
    return *EditDataSet;
}

void TQZBasePopEditShowForm::Button_addClick() {
    TQZQuery& set = openSet();
    RefreshServerDateTime();
    set.Append();
}

void TQZBasePopEditShowForm::button_editClick() {
    TQZQuery& set = openSet();
    if (set.IsEmpty())
        return;
    RefreshServerDateTime();
    set.Edit();
}

void TQZBasePopEditShowForm::button_deleteClick() {
    TQZQuery& set = openSet();
    if (!set.IsEmpty())
        set.Delete();
}

void TQZBasePopEditShowForm::button_saveClick() {
    Panel2->setFocus();
    TQZQuery& set = openSet();
    if (editing(&set))
        set.Post();
}

void TQZBasePopEditShowForm::button_cancelClick() {
    openSet().Cancel();
}

void TQZBasePopEditShowForm::button_OkClick() {
    if (!EditDataSet || EditDataSet->RecordCount() == 0) {
        ShowInfoBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    closeWithResult(QDialog::Accepted);
}

void TQZBasePopEditShowForm::button_closeClick() {
    closeWithResult(QDialog::Rejected);
}

void TQZBasePopEditShowForm::button1_firstClick() {
    if (EditDataSet && !EditDataSet->IsEmpty())
        EditDataSet->First();
}

void TQZBasePopEditShowForm::button1_lastClick() {
    if (EditDataSet && !EditDataSet->IsEmpty())
        EditDataSet->Last();
}

void TQZBasePopEditShowForm::button1_priorClick() {
    if (!EditDataSet || EditDataSet->IsEmpty())
        return;
    EditDataSet->Prior();
    if (EditDataSet->Bof())
        ShowInfoBox(QStringLiteral("已到第一个纪录"));
}

void TQZBasePopEditShowForm::button1_nextClick() {
    if (!EditDataSet || EditDataSet->IsEmpty())
        return;
    EditDataSet->Next();
    if (EditDataSet->Eof())
        ShowInfoBox(QStringLiteral("已到最后一个纪录"));
}

void TQZBasePopEditShowForm::FormCloseQuery(bool& canClose) {
    if (editing(EditDataSet)) {
        ShowInfoBox(QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
        canClose = false;
    }
}

void TQZBasePopEditShowForm::FormActivate() {
    // An edit the window cannot save (its save button is off) is not left hanging.
    if (editing(EditDataSet) && !button_save->isEnabled())
        EditDataSet->Cancel();
}

bool TQZBasePopEditShowForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        GuardedCall([this] { FormActivate(); });
    return TQZBaseForm::event(e);
}

void TQZBasePopEditShowForm::closeWithResult(int result) {
    m_closeResult = result;
    close();
    m_closeResult = QDialog::Rejected;
}

void TQZBasePopEditShowForm::reject() {
    done(m_closeResult);
}

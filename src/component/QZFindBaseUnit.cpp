/*
 * Builds and drives the controls both find forms share. CreateInputs lays out the captions and
 * inputs on InputPanel. FieldChange sets them up from FindFieldSetup for the chosen field, and
 * BuildInputCondition checks the inputs and turns them into a condition through
 * BuildFindCondition. TFindDialogBase owns the form and hooks OnValueButton and OnFieldChange in
 * its constructor. On Execute it pushes its settings (SQL type, colors, input method, presets,
 * caption) into the form before running it modally. The form refills its field and relation boxes
 * on show only while NeedsRefill is set, and its keys are handled by eventFilter once a subclass
 * calls WatchKeys.
 */
#include "component/QZFindBaseUnit.h"

#include "Fun/AppException.h"
#include "Fun/UiService.h"
#include "component/DateFormUnit.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZWidgetHelpers.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

// A null form does nothing, and only children that are TQZFocusStyle controls get the name; every
// other child is skipped.
void SetControlsImeName(QWidget* form, const QString& imeName) {
    if (!form)
        return;
    for (QObject* object : form->findChildren<QObject*>())
        if (auto* style = dynamic_cast<TQZFocusStyle*>(object))
            style->ImeName = imeName;
}

// ---------------------------------------------------------------- TQZFindFormBase

TQZFindFormBase::TQZFindFormBase(TFindFormKind kind) : QDialog(nullptr), m_kind(kind) {
    setWindowTitle(QStringLiteral("查找窗口"));
    // With CustomizeWindowHint and only WindowTitleHint, the title bar shows no close, minimize or
    // maximize button, so the form closes only through its buttons or F12.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    setFont(font);
}

void TQZFindFormBase::CreateInputs() {
    // The single-condition form gives each value input the same width, 151; the multi-condition
    // form keeps 150 for the text input, 153 for the value box and 155 for the value list.
    const bool single = m_kind == TFindFormKind::Single;
    const int valueWidth = single ? 151 : 0;
    // Captions start at top 8; PlaceCaptions later resizes them and may raise them.
    auto label = [this](const QString& text, int left) {
        auto* l = new QLabel(text, InputPanel);
        l->move(left, 8);
        return l;
    };
    Label1 = label(QStringLiteral("查找字段"), 12);
    Label2 = label(QStringLiteral("查找关系"), 175);
    // Label3 and Label4 share left 264, and showInput shows only one of them at a time.
    Label3 = label(QStringLiteral("查找值"), 264);
    Label4 = label(QStringLiteral("查找年份"), 264);
    Label5 = label(QStringLiteral("查找月份"), 339);
    Label4->hide();
    Label5->hide();

    ComboBox1 = new TQZComboBox(InputPanel);
    ComboBox1->SetDropDownList();
    ComboBox1->setGeometry(8, kBoxTop, 155, 21);
    ComboBox2 = new TQZComboBox(InputPanel);
    ComboBox2->SetDropDownList();
    ComboBox2->setGeometry(172, kBoxTop, 81, 21);
    // The text input, value box and value list overlap at left 262; showInput shows exactly one of
    // them, or the year and month pair instead.
    TextEdit = new TQZEdit(InputPanel);
    TextEdit->setGeometry(262, kBoxTop, valueWidth ? valueWidth : 150, 21);
    DateEdit = new TQZComboEdit(InputPanel);
    DateEdit->SetGlyphKind(gkEllipsis);
    DateEdit->setGeometry(262, kBoxTop, valueWidth ? valueWidth : 153, 21);
    DateEdit->hide();
    ComboBox3 = new TQZComboBox(InputPanel);
    ComboBox3->setGeometry(262, kBoxTop, valueWidth ? valueWidth : 155, 21);
    ComboBox3->hide();
    YearEdit = new TQZEdit(InputPanel);
    YearEdit->SetEditType(etInteger);
    YearEdit->SetMaxLength(4);
    YearEdit->setGeometry(263, kBoxTop, 75, 21);
    YearEdit->hide();
    MonthEdit = new TQZEdit(InputPanel);
    MonthEdit->SetEditType(etInteger);
    MonthEdit->SetMaxLength(2);
    MonthEdit->setGeometry(338, kBoxTop, single ? 74 : 75, 21);
    MonthEdit->hide();

    DateEdit->OnButtonClick = [this] {
        if (OnValueButton)
            OnValueButton();
    };
    // Any change of the field box runs the dialog's FieldChanged; ApplyPresets and FormShow block
    // the box's signals so that filling or presetting it does not set up an input.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (OnFieldChange)
            GuardedCall(OnFieldChange);
    });
    // setText inside TextEditChange raises textChanged again; the m_filtering flag ends that
    // second pass.
    connect(TextEdit, &QLineEdit::textChanged, this, [this] { GuardedCall([&] { TextEditChange(); }); });
    PlaceCaptions();
}

void TQZFindFormBase::PlaceCaptions() {
    // Each caption is as large as its text in the form's font and stands at
    // top 8 above the boxes, or higher when the font is taller than that
    // room, so that it never reaches the box below it.
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5}) {
        l->adjustSize();
        // With kBoxTop 24, a 15-pixel caption gets min(8, 24-1-15) = 8, a 20-pixel one 3, and a
        // 30-pixel one is clamped to 0, where it can reach the box.
        l->move(l->x(), qMax(0, qMin(8, kBoxTop - 1 - l->height())));
    }
}

void TQZFindFormBase::CreateButtons(QWidget* parent, int top, int left) {
    // The three buttons are 75 wide and stand edge to edge from `left`: OK, all data, close.
    auto button = [parent, top](const QString& text, int x) {
        auto* b = new QPushButton(text, parent);
        b->setGeometry(x, top, 75, 25);
        return b;
    };
    SureButton = button(QStringLiteral("确认[F3]"), left);
    AllDataButton = button(QStringLiteral("全部数据"), left + 75);
    CloseButton = button(QStringLiteral("关闭[F12]"), left + 150);
    connect(SureButton, &QPushButton::clicked, this, [this] { GuardedCall([&] { SureButtonClick(); }); });
    connect(AllDataButton, &QPushButton::clicked, this,
            [this] { GuardedCall([&] { AllDataButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { GuardedCall([&] { CloseButtonClick(); }); });
}

void TQZFindFormBase::WatchKeys() {
    // Only the form and the widgets that exist at this call are filtered, so a subclass calls this
    // after making all its controls.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) {
        w->installEventFilter(this);
        // Enter never presses a button the focus is not on.
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            b->setAutoDefault(false);
            b->setDefault(false);
        }
    }
}

void TQZFindFormBase::ClearValueInputs() {
    // clear() on the value list removes its items, not only its text.
    ComboBox3->clear();
    MonthEdit->clear();
    YearEdit->clear();
    DateEdit->clear();
    TextEdit->clear();
}

// Exactly one value input is visible afterwards. The year and month inputs swap the "查找值" caption
// for their own two.
void TQZFindFormBase::showInput(TFindInput input) {
    const bool yearMonth = input == TFindInput::YearMonth;
    TextEdit->setVisible(input == TFindInput::Text);
    DateEdit->setVisible(input == TFindInput::ValueBox);
    ComboBox3->setVisible(input == TFindInput::ValueList);
    YearEdit->setVisible(yearMonth);
    MonthEdit->setVisible(yearMonth);
    Label3->setVisible(!yearMonth);
    Label4->setVisible(yearMonth);
    Label5->setVisible(yearMonth);
}

void TQZFindFormBase::setValueColor(TFindValueColor color) {
    // Normal takes the form's own window text color, so a field that needs no color undoes an
    // earlier red or blue.
    const QColor text = color == TFindValueColor::Red    ? QColor(Qt::red)
                        : color == TFindValueColor::Blue ? QColor(Qt::blue)
                                                         : palette().color(QPalette::WindowText);
    SetPaletteColor(DateEdit, QPalette::Text, text);
    SetPaletteColor(Label3, QPalette::WindowText, text);
}

// Only a leading "相似" is removed, so a second call does nothing.
void TQZFindFormBase::DropLike() {
    if (ComboBox2->count() > 0 && ComboBox2->itemText(0) == kFindLikeName) {
        const bool wasChosen = ComboBox2->currentIndex() == 0;
        ComboBox2->removeItem(0);
        // After the chosen item is removed the box would select the next relation; it is left with
        // none chosen instead.
        if (wasChosen)
            ComboBox2->setCurrentIndex(-1);
    }
}

void TQZFindFormBase::FieldChange(QString& selectFieldName) {
    // Every input is first put back to its defaults (string text, relation enabled, value box
    // editable, normal color, "相似" back at the top), so nothing from the previous field survives
    // the setup below.
    selectFieldName.clear();
    ClearValueInputs();
    TextEdit->SetEditType(etString);
    ComboBox2->setEnabled(true);
    DateEdit->SetReadOnly(false);
    setValueColor(TFindValueColor::Normal);
    if (ComboBox2->count() == 0 || ComboBox2->itemText(0) != kFindLikeName)
        ComboBox2->insertItem(0, kFindLikeName);

    const TFieldsData* field = FindFieldByCaption(FieldsData, ComboBox1->currentText());
    // A caption that matches no descriptor uses a default-constructed setup.
    const TFindSetup setup = field ? FindFieldSetup(*field) : TFindSetup();
    FieldKind = setup.Kind;
    if (!setup.Known) {
        // A field no condition can be built for keeps no input of another field.
        PopupID.clear();
        showInput(TFindInput::Text);
        return;
    }
    // PopupFieldName is updated only for a known field; the early return above leaves the previous
    // name in place.
    PopupFieldName = field->FieldName;
    PopupID.clear();
    showInput(setup.Input);
    TextEdit->SetEditType(setup.NumberText ? etFloat : etString);
    if (!setup.OfferLike)
        DropLike();
    // A field with a fixed relation gets "等于" chosen, and RelationEnabled decides whether the user
    // may still change it.
    if (setup.FixedEqual) {
        ComboBox2->setCurrentIndex(ComboBox2->findText(kFindEqualName));
        ComboBox2->setEnabled(setup.RelationEnabled);
    }
    DateEdit->SetReadOnly(setup.ValueReadOnly);
    setValueColor(setup.ValueColor);
    if (!setup.ListItems.isEmpty()) {
        ComboBox3->addItems(setup.ListItems);
        // Offering the items chooses none of them.
        ComboBox3->setCurrentIndex(-1);
        ComboBox3->clearEditText();
    }
    // Only then does the dialog clear the value list and ask the owner's SelectSQL to fill it.
    if (setup.OwnerFillsList)
        selectFieldName = field->FieldName;
}

bool TQZFindFormBase::BuildInputCondition(TFindCondition& condition) {
    const QString fieldText = ComboBox1->currentText();
    const TFieldsData* field = FindFieldByCaption(FieldsData, fieldText);
    // The field is checked first, then the relation, then the kind's own checks, and each refusal
    // focuses the input it names. A caption with only blanks counts as no field.
    if (fieldText.trimmed().isEmpty() || !field) {
        ShowInfoBox(QStringLiteral("必须有一个查找字段"));
        FocusInput(TFindFocus::FieldBox);
        return false;
    }
    if (ComboBox2->currentText().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("必须有一个查找关系"));
        FocusInput(TFindFocus::RelationBox);
        return false;
    }
    condition = BuildFindCondition(*field, Values(), SqlType, m_kind);
    if (condition.Refused) {
        ShowInfoBox(condition.Message);
        FocusInput(condition.Focus);
        return false;
    }
    // Kind BF: the picker's ID decides whether the relation stays free.
    if (condition.RelationEnabled) {
        // When the relation may not stay free it is forced back to "等于" before the box is
        // disabled.
        if (!*condition.RelationEnabled)
            ComboBox2->setCurrentIndex(ComboBox2->findText(kFindEqualName));
        ComboBox2->setEnabled(*condition.RelationEnabled);
    }
    return true;
}

TFindValues TQZFindFormBase::Values() const {
    // A snapshot of every input, hidden ones included; BuildFindCondition picks what the field's
    // kind needs.
    TFindValues v;
    v.Relation = ComboBox2->currentText();
    v.Text = TextEdit->text();
    v.Value = DateEdit->text();
    v.ListText = ComboBox3->currentText();
    v.Year = YearEdit->text();
    v.Month = MonthEdit->text();
    v.PopupID = PopupID;
    v.PopupValue = PopupValue;
    return v;
}

void TQZFindFormBase::FocusInput(TFindFocus input) {
    QWidget* w = nullptr;
    switch (input) {
    case TFindFocus::FieldBox:
        w = ComboBox1;
        break;
    case TFindFocus::RelationBox:
        w = ComboBox2;
        break;
    case TFindFocus::Text:
        w = TextEdit;
        break;
    case TFindFocus::ValueBox:
        w = DateEdit;
        break;
    case TFindFocus::ValueList:
        w = ComboBox3;
        break;
    case TFindFocus::Year:
        w = YearEdit;
        break;
    case TFindFocus::Month:
        w = MonthEdit;
        break;
    }
    // A hidden or disabled input is not focused, and the focus then stays where it was.
    if (w && w->isEnabled() && w->isVisibleTo(this))
        w->setFocus(Qt::OtherFocusReason);
}

void TQZFindFormBase::ApplyPresets(int fieldIndex, int relationIndex) {
    // -1 leaves the field box alone. Any other index, even an out-of-range one such as 99, still
    // empties the value inputs without selecting anything. The relation index is ignored when out
    // of range.
    if (fieldIndex != -1) {
        const QSignalBlocker quiet(ComboBox1); // the value input is not set up
        if (fieldIndex >= 0 && fieldIndex < ComboBox1->count())
            ComboBox1->setCurrentIndex(fieldIndex);
        ClearValueInputs();
    }
    if (relationIndex >= 0 && relationIndex < ComboBox2->count())
        ComboBox2->setCurrentIndex(relationIndex);
}

void TQZFindFormBase::AllDataButtonClick() {
    // The multi-condition form drops its condition list here; accept makes Execute return true
    // with GetAllData true.
    ClearConditions();
    AllData = true;
    accept();
}

void TQZFindFormBase::CloseButtonClick() {
    reject();
}

void TQZFindFormBase::showEvent(QShowEvent* event) {
    PlaceCaptions(); // the dialog may have set the form's font since it was made
    QDialog::showEvent(event);
    // FormShow runs after the base handling, so the refill and the focus on the field box come
    // after Qt has shown the form.
    GuardedCall([&] { FormShow(); });
}

void TQZFindFormBase::FormShow() {
    // The refill runs only when asked for: on the first show, or after SetFieldsData or
    // ClearInputs. Otherwise the boxes keep the last choices.
    if (NeedsRefill) {
        {
            const QSignalBlocker quiet(ComboBox1);
            ComboBox1->clear();
            ComboBox1->addItems(FindFieldCaptions(FieldsData));
            // After a refill no field or relation is chosen and no FieldChange has run, so the
            // value input is the one the last field left.
            ComboBox1->setCurrentIndex(-1);
        }
        ComboBox2->clear();
        for (const TFindConnectTypeName& relation : Relations)
            ComboBox2->addItem(relation.ConnectName);
        ComboBox2->setCurrentIndex(-1);
        MonthEdit->clear();
        YearEdit->clear();
        TextEdit->clear();
        DateEdit->clear();
        NeedsRefill = false;
    }
    ComboBox1->setFocus(Qt::OtherFocusReason);
}

void TQZFindFormBase::TextEditChange() {
    // This pass comes from the setText below; stopping it keeps the filter from running on its own
    // output.
    if (m_filtering)
        return;
    const QString filtered = FilterFindText(TextEdit->text(), m_kind == TFindFormKind::Single);
    // An unchanged text also ends the loop, because setText is only reached when the filter
    // changed something.
    if (filtered == TextEdit->text())
        return;
    const QScopedValueRollback<bool> busy(m_filtering, true);
    TextEdit->setText(filtered);
}

QWidget* TQZFindFormBase::inputOf(QObject* watched) const {
    // The check comes before the static_cast; a non-widget object is never treated as an input.
    if (!watched->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(watched);
    for (QWidget* input :
         {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(TextEdit),
          static_cast<QWidget*>(DateEdit), static_cast<QWidget*>(ComboBox3), static_cast<QWidget*>(YearEdit),
          static_cast<QWidget*>(MonthEdit)})
        if (input == w || input->isAncestorOf(w))
            return input;
    return nullptr;
}

namespace {

// The next (or previous) control in tab order after `from` that can take the
// focus, skipping the parts of `from` itself.
void moveFocus(QWidget* form, QWidget* from, bool forward) {
    QWidget* w = from;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // The walk stops when the chain is exhausted or comes back to `from`, so a form with
        // nowhere else to go leaves the focus in place.
        if (!w || w == from)
            return;
        if (w->window() == form && !from->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
            w->isEnabled() && w->isVisibleTo(form)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace

// The form sees the keys before its controls: F3 runs OK (also while the
// button is disabled) and F12 closes; Enter moves from an input to the next
// control, or in the value box runs its button. The arrow keys move between
// the inputs of the single-condition form and out of the value list.
bool TQZFindFormBase::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are looked at; keys that fail IsPlainKey pass through to the control.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsPlainKey(key))
        return false;
    if (key->key() == Qt::Key_F3) {
        // F3 calls SureButtonClick directly, without checking the button's state.
        GuardedCall([&] { SureButtonClick(); });
        return true;
    }
    if (key->key() == Qt::Key_F12) {
        // F12 is consumed even when the close button is disabled, but then does nothing.
        if (CloseButton->isEnabled())
            GuardedCall([&] { CloseButtonClick(); });
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    QWidget* input = inputOf(watched);
    if (!input) {
        if (!enter)
            return false;
        // Enter clicks the button it is on and does nothing elsewhere.
        if (auto* b = qobject_cast<QPushButton*>(watched); b && b->isEnabled())
            b->click();
        // Enter that reaches the form itself is passed on; on any other control outside the inputs
        // it is consumed.
        return watched != this;
    }
    if (input == DateEdit) {
        if (!enter)
            return false;
        // Enter in the value box is consumed even when the box is hidden or no handler is set.
        if (DateEdit->isVisible() && OnValueButton)
            GuardedCall(OnValueButton);
        return true;
    }
    // In the multi-condition form the left and right arrows keep moving the cursor in the text
    // inputs and move the focus only out of the value list.
    const bool arrows = input == ComboBox3 || m_kind == TFindFormKind::Single;
    if (enter || (arrows && key->key() == Qt::Key_Right)) {
        moveFocus(this, input, true);
        return true;
    }
    if (arrows && key->key() == Qt::Key_Left) {
        moveFocus(this, input, false);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- TFindDialogBase

TFindDialogBase::TFindDialogBase(QObject* owner, std::unique_ptr<TQZFindFormBase> form)
    : QObject(owner), m_form(std::move(form)) {
    // The form is filled from FieldsData and Relations on its first show.
    m_form->NeedsRefill = true;
    SetRelations(FindRelations());
    // The form has no parent; the dialog owns and frees it, so the hooks that capture `this` never
    // outlive the dialog.
    m_form->OnValueButton = [this] { ValueButtonClick(); };
    m_form->OnFieldChange = [this] { FieldChanged(); };
}

TFindDialogBase::~TFindDialogBase() = default;

void TFindDialogBase::SetRelations(const TFindConnectNamearray& relations) {
    m_form->Relations = relations;
}

bool TFindDialogBase::GetAllData() const {
    return m_form->AllData;
}

void TFindDialogBase::ApplyColors() {
    // All seven inputs get the colors again on every Execute, so changes to Color and the focus
    // colors take effect on the next run.
    const QList<TQZFocusStyle*> inputs{m_form->ComboBox1, m_form->ComboBox2, m_form->ComboBox3,
                                       m_form->MonthEdit, m_form->YearEdit,  m_form->TextEdit,
                                       m_form->DateEdit};
    for (TQZFocusStyle* input : inputs)
        input->SetFocusColors(Color, ColorNotOnFocus, ColorOnFocus);
}

QFont TFindDialogBase::LanguageFont() const {
    return Language == BIG5 ? QFont(QStringLiteral("新細明體"), 11) : QFont(QStringLiteral("宋体"), 9);
}

void TFindDialogBase::PrepareForm() {
    m_form->ApplyPresets(FieldIndex, ConnectionIndex);
}

bool TFindDialogBase::Execute() {
    // The order matters: the SQL type, colors, input method and presets (through the virtual
    // PrepareForm) come first, then the caption, the all-data button and the focus, and only then
    // the modal run.
    m_form->SqlType = SqlType;
    ApplyColors();
    SetControlsImeName(m_form.get(), ImeName);
    PrepareForm();
    m_form->setWindowTitle(Caption + QStringLiteral("查找窗口"));
    // Without AllDataSql the "全部数据" button is hidden; F3 and F12 still work.
    m_form->AllDataButton->setVisible(!AllDataSql.isEmpty());
    ForceFocus(m_form.get());
    return Ui().RunModal(*m_form) == QDialog::Accepted;
}

void TFindDialogBase::FieldChanged() {
    QString fieldName;
    m_form->FieldChange(fieldName);
    // The value list is cleared and handed to the owner only for a field that returned a name and
    // only when SelectSQL is set.
    if (!fieldName.isEmpty() && SelectSQL) {
        m_form->ComboBox3->clear();
        SelectSQL(fieldName, m_form->ComboBox3);
    }
}

void TFindDialogBase::ValueButtonClick() {
    TQZFindFormBase* form = m_form.get();
    const QString kind = form->FieldKind;
    // A kind can both open the date form and ask the picker; the picker then starts from the date
    // just chosen.
    if (FindKindOpensDateForm(kind)) {
        // Created without owner and freed when its run ends.
        TDateForm dateForm;
        SetPaletteColor(dateForm.Calendar, QPalette::Base, Color);
        dateForm.button_ok->setText(QStringLiteral("确认[F3]"));
        dateForm.button_close->setText(QStringLiteral("关闭[F12]"));
        dateForm.setWindowTitle(QStringLiteral("日期选择窗口"));
        PrepareDateForm(dateForm);
        ForceFocus(&dateForm);
        // The value box gets the date only when the date form was closed with OK.
        if (Ui().RunModal(dateForm) == QDialog::Accepted)
            form->DateEdit->setText(dateForm.DateText());
    }
    if (!FindKindAsksPicker(kind))
        return;
    // For kind BF the relation box is enabled before asking the picker; BuildInputCondition may
    // disable it again, depending on the ID.
    if (kind == QLatin1String("BF"))
        form->ComboBox2->setEnabled(true);
    if (!PopupWindow)
        return;
    // The picker gets the value box's text and an empty ID. If it chooses nothing the ID stays
    // empty and the value box keeps its text.
    form->PopupValue = form->DateEdit->text();
    form->PopupID.clear();
    PopupWindow(form->PopupValue, form->PopupID, form->PopupFieldName);
    if (!form->PopupID.isEmpty())
        form->DateEdit->setText(form->PopupValue);
}

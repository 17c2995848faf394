/*
 * The typing rules and the entry and exit behaviour of the program's text controls. CheckTypedChar
 * and FieldAcceptsChar decide, one character at a time, what an edit type or a field type takes.
 * TQZInputEdit sends every way text arrives through those rules, the AcceptChar hook, BeforeChange
 * and a byte limit counted by Gbk::ByteLength: keys, input-method commits, and pastes by key, menu
 * or middle button. TQZFocusStyle paints the focus colour on entry and puts the exit colour back
 * on exit, applies the entry limits, and requests or remembers the input method. TQZEditFieldLink
 * shows a field in an edit, marks user changes as modifications and writes the text back on exit.
 */
#include "component/QZEditBase.h"

#include "Fun/AppException.h"
#include "Fun/Shared.h"
#include "platform/Gbk.h"
#include "platform/InputMethods.h"
#include "platform/db/Fields.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QScopedValueRollback>

namespace {

// Only ASCII digits count; digits of other scripts are refused.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isNumberOrDate(TEditTypes type) {
    return type == etInteger || type == etFloat || type == etDate;
}

// The text up to its first line break: a single-line edit takes no more.
QString firstLine(const QString& text) {
    // Text without a line break comes back whole.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == u'\r' || text.at(i) == u'\n')
            return text.left(i);
    return text;
}

} // namespace

// Returns whether ch may go in, and may rewrite ch and maxLength. Example for etInteger: text
// "12", ch '-', maxLength 0. There is no minus yet, so maxLength becomes 11 and true is returned.
// A selection starting at 0 lets even letters through.
bool CheckTypedChar(TEditTypes type, bool checkTime, const QString& text, int selStart, int selLength,
                    QChar& ch, int& maxLength) {
    switch (type) {
    case etInteger:
    case etFloat: {
        // A selection from the first character is replaced by whatever is typed.
        if (selLength > 0 && selStart == 0)
            return true;
        const bool hasMinus = text.contains(u'-');
        if (type == etInteger && (hasMinus || ch == u'-') && maxLength == 0)
            maxLength = 11;
        // Only one minus is allowed, but it may go at any place.
        if (ch == u'-')
            return !hasMinus;
        if (isDigit(ch))
            return true;
        // A float takes only one separator, either ',' or '.', and stores it as '.'.
        if (type == etFloat && (ch == u',' || ch == u'.')) {
            if (text.contains(u',') || text.contains(u'.'))
                return false;
            ch = u'.'; // the decimal separator, whatever the locale
            return true;
        }
        return false;
    }
    case etDate:
        // Date characters are checked but not their order. Time characters are checked only when
        // checkTime is set, and string and phone take anything.
        return isDigit(ch) || ch == u'-' || ch == u'/';
    case etTime:
        return !checkTime || isDigit(ch) || ch == u':';
    case etString:
    case etPhone:
        break;
    }
    return true;
}

// A null field takes everything. Integer fields take digits and signs; float and currency fields
// also take '.', 'e' and 'E'. Neither the position nor the count of these characters is checked.
bool FieldAcceptsChar(const TField* field, QChar ch) {
    if (!field)
        return true;
    switch (field->DataType()) {
    case ftInteger:
        return isDigit(ch) || ch == u'+' || ch == u'-';
    case ftFloat:
    case ftCurrency:
        return isDigit(ch) || ch == u'+' || ch == u'-' || ch == u'.' || ch == u'e' || ch == u'E';
    default:
        return true;
    }
}

// ---------------------------------------------------------------- TQZInputEdit

TQZInputEdit::TQZInputEdit(QWidget* parent) : QLineEdit(parent) {
    // A drop would put text in without the typing rules, so the edit accepts none.
    setAcceptDrops(false);
}

void TQZInputEdit::ApplyEntryLimits() {
    // A float with no limit gets 16. A date always gets 10, even when a limit was already set.
    if (m_editType == etFloat && m_maxLength == 0)
        m_maxLength = 16;
    if (m_editType == etDate)
        m_maxLength = 10;
}

bool TQZInputEdit::checkedType() const {
    // These are the types whose characters go one at a time through CheckTypedChar; a time is one
    // of them only with CheckTime.
    return isNumberOrDate(m_editType) || (m_editType == etTime && CheckTime);
}

bool TQZInputEdit::prepareChange() {
    // When BeforeChange is set, it alone decides; otherwise a change is allowed unless the edit is
    // read-only.
    return BeforeChange ? BeforeChange() : !isReadOnly();
}

bool TQZInputEdit::fits(const QString& insert) const {
    if (m_maxLength <= 0)
        return true;
    // Bytes are counted with the selection already replaced. Example: limit 10, text of 9 bytes,
    // no selection, one two-byte GBK character typed: 9 - 0 + 2 = 11 > 10, so it is refused.
    return Gbk::ByteLength(text()) - Gbk::ByteLength(selectedText()) + Gbk::ByteLength(insert) <= m_maxLength;
}

void TQZInputEdit::InsertTyped(const QString& input) {
    if (isReadOnly())
        return;
    const QString line = firstLine(input);
    // Each character is checked against the text as the earlier ones left it. Example: pasting
    // "-12-3" into an empty integer edit. The second '-' is refused because a minus is already
    // there, giving "-123". Refused characters make no beep.
    if (checkedType()) {
        // One character at a time, as if each were typed.
        for (QChar c : line) {
            QChar ch = c;
            int limit = m_maxLength;
            const bool ok =
                CheckTypedChar(m_editType, CheckTime, text(), selectionStart(), selectionLength(), ch, limit);
            m_maxLength = limit;
            if (!ok || (AcceptChar && !AcceptChar(ch)) || !fits(QString(ch)))
                continue;
            insert(QString(ch));
        }
        return;
    }
    QString taken;
    taken.reserve(line.size());
    for (QChar c : line)
        if (c.isSurrogate() || !AcceptChar || AcceptChar(c))
            taken += c;
    if (m_maxLength > 0) {
        const int room = m_maxLength - (Gbk::ByteLength(text()) - Gbk::ByteLength(selectedText()));
        taken = room > 0 ? Gbk::CutToBytes(taken, room) : QString();
    }
    if (!taken.isEmpty())
        insert(taken);
}

void TQZInputEdit::PasteTyped() {
    // Callers run prepareChange first, as every caller here does.
    InsertTyped(QGuiApplication::clipboard()->text());
}

bool TQZInputEdit::handleKey(QKeyEvent* e) {
    // Returns true when the key is finished here and false when the line edit should handle it.
    // KeyHook goes first.
    if (KeyHook && KeyHook(e))
        return true;
    if (e->matches(QKeySequence::Paste)) {
        if (prepareChange())
            PasteTyped();
        return true;
    }
    const int key = e->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || e->matches(QKeySequence::Cut)) {
        // The result of prepareChange is not used here; the line edit itself refuses to delete in
        // a read-only edit.
        prepareChange();
        return false; // the edit deletes or cuts when it may
    }
    const QString typed = e->text();
    // Navigation keys, commands and control characters work as keys.
    if (typed.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) ||
        !QChar::isPrint(typed.toUcs4().value(0)))
        return false;
    // Text of several characters, such as a surrogate pair, goes through InsertTyped.
    if (typed.size() != 1) {
        if (prepareChange())
            InsertTyped(typed);
        return true;
    }
    QChar ch = typed.at(0);
    int limit = m_maxLength;
    const bool ok =
        CheckTypedChar(m_editType, CheckTime, text(), selectionStart(), selectionLength(), ch, limit);
    m_maxLength = limit;
    // A refusal by the type rules is silent, while a refusal by AcceptChar beeps. prepareChange
    // runs only after the character passed, so a refused key triggers no BeforeChange.
    if (!ok)
        return true;
    if (AcceptChar && !AcceptChar(ch)) {
        QApplication::beep();
        return true;
    }
    if (!prepareChange() || !fits(QString(ch)))
        return true;
    // A rewritten character, such as ',' turned into '.', is sent to the line edit in a new event.
    if (ch != typed.at(0)) {
        QKeyEvent replaced(e->type(), e->key(), e->modifiers(), QString(ch), e->isAutoRepeat(), e->count());
        QLineEdit::keyPressEvent(&replaced);
        return true;
    }
    return false;
}

void TQZInputEdit::keyPressEvent(QKeyEvent* e) {
    // handled starts true, so a key whose handling ends without a result is not passed on to the
    // line edit.
    bool handled = true;
    GuardedCall([&] { handled = handleKey(e); });
    if (!handled)
        QLineEdit::keyPressEvent(e);
}

void TQZInputEdit::inputMethodEvent(QInputMethodEvent* e) {
    const QString commit = e->commitString();
    // Without committed text, or when the edit is read-only, the event goes through unchanged.
    if (commit.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // The composition goes on as it is; the composed text goes in as typed.
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    QLineEdit::inputMethodEvent(&rest);
    GuardedCall([&] {
        if (prepareChange())
            InsertTyped(commit);
    });
}

void TQZInputEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // The menu's paste goes through the same rules as typing.
    for (QAction* action : menu->actions()) {
        // The paste action is found by disconnecting it from paste(), whether it was connected in
        // the new or the old signal syntax. Only an action that was disconnected gets rewired.
        const bool isPaste = QObject::disconnect(action, &QAction::triggered, this, &QLineEdit::paste) ||
                             QObject::disconnect(action, SIGNAL(triggered()), this, SLOT(paste()));
        if (isPaste)
            connect(action, &QAction::triggered, this, [this] {
                GuardedCall([&] {
                    if (prepareChange())
                        PasteTyped();
                });
            });
    }
    // The menu opens without blocking and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TQZInputEdit::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the desktop's selection, through the typing rules.
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        !isReadOnly()) {
        GuardedCall([&] {
            if (prepareChange()) {
                // Deselecting makes the selection go in at the cursor instead of replacing the
                // selected text.
                deselect();
                InsertTyped(QGuiApplication::clipboard()->text(QClipboard::Selection));
            }
        });
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

// ---------------------------------------------------------------- TQZFocusStyle

TQZFocusStyle::TQZFocusStyle(QWidget* self, TImeRule rule)
    : ExitColor(self->palette().color(QPalette::Base)), m_self(self), m_rule(rule) {}

QColor TQZFocusStyle::Color() const {
    return m_self->palette().color(QPalette::Base);
}

void TQZFocusStyle::SetColor(const QColor& color) {
    // The whole palette is copied, so its other roles stay as they were.
    QPalette p = m_self->palette();
    p.setColor(QPalette::Base, color);
    // A drop-down list without an edit part is drawn in the button colour.
    if (auto* box = qobject_cast<QComboBox*>(m_self); box && !box->isEditable())
        p.setColor(QPalette::Button, color);
    m_self->setPalette(p);
}

// The first colour is shown now; the other two are kept for the next exit and entry.
void TQZFocusStyle::SetFocusColors(const QColor& color, const QColor& exitColor, const QColor& focusColor) {
    SetColor(color);
    ExitColor = exitColor;
    ColorOnFocus = focusColor;
}

bool TQZFocusStyle::EnterStep() {
    // Running only once per entry keeps a second focus-in from saving the focus colour as the exit
    // colour.
    if (m_entered)
        return false;
    m_entered = true;
    if (m_typed)
        m_typed->ApplyEntryLimits();
    if (FocusColorChange) {
        ExitColor = Color();
        SetColor(ColorOnFocus);
        m_painted = true;
    }
    switch (m_rule) {
    case TImeRule::ByEditType:
        // Numbers and dates switch the input method off. Every other type requests the shared
        // name, OwnName requests the control's own name, and Untouched does nothing.
        if (isNumberOrDate(TypedEditType())) {
            ImeName.clear();
            InputMethods::SetEnabled(m_self, false);
            break;
        }
        ImeName = Shared().CurrentImeName;
        InputMethods::Request(m_self, ImeName);
        break;
    case TImeRule::Shared:
        ImeName = Shared().CurrentImeName;
        InputMethods::Request(m_self, ImeName);
        break;
    case TImeRule::OwnName:
        InputMethods::Request(m_self, ImeName);
        break;
    case TImeRule::Untouched:
        break;
    }
    return true;
}

bool TQZFocusStyle::IsExit(const QFocusEvent* e) {
    const Qt::FocusReason r = e->reason();
    // Losing the focus to window deactivation, a popup or the menu bar is not an exit.
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason;
}

void TQZFocusStyle::ExitStep() {
    if (!m_entered)
        return;
    m_entered = false;
    // The exit colour is restored only when entry painted the focus colour.
    if (m_painted) {
        SetColor(ExitColor);
        m_painted = false;
    }
    // Rules that never request an input method on entry record none on exit.
    if (m_rule == TImeRule::Untouched || (m_rule == TImeRule::ByEditType && isNumberOrDate(TypedEditType())))
        return;
    // The input method in use becomes the one the next text field starts with,
    // when it is one of those the desktop offers (the last match counts).
    const QString active = InputMethods::Current();
    if (active.isEmpty())
        return;
    QString found;
    for (const QString& name : InputMethods::Available())
        if (name == active)
            found = name;
    if (!found.isEmpty())
        Shared().CurrentImeName = found;
}

void TQZFocusStyle::CallOnEnter() {
    if (OnEnter)
        GuardedCall(OnEnter);
}

void TQZFocusStyle::CallOnExit() {
    if (OnExit)
        GuardedCall(OnExit);
}

// ---------------------------------------------------------------- TQZEditFieldLink

TQZEditFieldLink::TQZEditFieldLink(TQZInputEdit* edit) : m_edit(edit) {
    // A change of the field's data shows the field's text again.
    m_link.OnDataChange = [this] { dataChange(); };
    m_link.OnEditingChange = [this] {
        if (OnEditingChange)
            OnEditingChange();
    };
    // Opening or closing the data set is reported in the same way as a change of editing state.
    m_link.OnActiveChange = m_link.OnEditingChange;
    m_link.OnUpdateData = [this] { updateData(); };
    m_textChanged = QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
        // m_showing is set while dataChange writes the text, so showing a value is not counted as
        // a change by the user.
        if (!m_showing)
            m_link.Modified();
    });
}

TQZEditFieldLink::~TQZEditFieldLink() {
    // The lambda captures this, and the edit may outlive the link.
    QObject::disconnect(m_textChanged);
}

void TQZEditFieldLink::SetDataField(const QString& name) {
    // A limit that came from the old text field goes with it.
    const TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
    // The limit is dropped only when it equals the old string field's size. Example: size 20 with
    // limit 20 is cleared; size 20 with limit 15 is kept.
    if (m_edit->MaxLength() > 0 && ds) {
        const TField* old = ds->FindField(m_link.FieldName());
        if (old && old->DataType() == ftString && old->Size() == m_edit->MaxLength())
            m_edit->SetMaxLength(0);
    }
    m_link.SetFieldName(name);
}

void TQZEditFieldLink::SetReadOnly(bool readOnly) {
    m_link.SetReadOnly(readOnly);
    // The control is told at once, so it can follow the new read-only state.
    if (OnEditingChange)
        OnEditingChange();
}

bool TQZEditFieldLink::Editing() const {
    // True only for a writable, active link whose data set is in edit or insert state.
    if (m_link.ReadOnly() || !m_link.Active())
        return false;
    const TDataSetState s = m_link.DataSource()->State();
    return s == dsEdit || s == dsInsert;
}

bool TQZEditFieldLink::BeginChange() {
    // Tries to put the data set into edit state and returns whether it is now being edited. It is
    // false when the link is read-only or inactive, or when Edit left the state unchanged.
    if (!Editing() && !m_link.ReadOnly() && m_link.Active())
        m_link.Edit();
    if (OnEditingChange)
        OnEditingChange();
    return Editing();
}

void TQZEditFieldLink::Restore() {
    // The field's value replaces the typed text, and the whole text is selected.
    m_link.Reset();
    m_edit->selectAll();
}

bool TQZEditFieldLink::WriteOnExit() {
    try {
        m_link.UpdateData();
    } catch (const std::exception&) {
        return false;
    }
    SetFocused(false);
    return true;
}

void TQZEditFieldLink::SetFocused(bool focused) {
    if (m_focused == focused)
        return;
    m_focused = focused;
    // The field is shown again when the focus changes, since dataChange picks AsString or
    // DisplayText by focus.
    m_link.Reset();
}

void TQZEditFieldLink::dataChange() {
    QScopedValueRollback<bool> showing(m_showing, true);
    const TField* f = m_link.Field();
    QString text;
    // When the edit has no limit, a string field sets it to the field's size. A focused,
    // modifiable field shows AsString; otherwise DisplayText is shown. Without a field the text is
    // empty and left-aligned.
    if (f) {
        m_edit->setAlignment((f->Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        if (f->DataType() == ftString && m_edit->MaxLength() == 0)
            m_edit->SetMaxLength(f->Size());
        text = m_focused && m_link.CanModify() ? f->AsString() : f->DisplayText();
    } else {
        m_edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Setting the same text again would lose the selection and the cursor.
    if (m_edit->text() == text)
        return;
    m_edit->setText(text);
    // A value longer than the box shows its beginning, not its end.
    m_edit->setCursorPosition(0);
}

void TQZEditFieldLink::updateData() {
    // The whole text is written through SetAsString; without a field nothing is written.
    if (TField* f = m_link.Field())
        f->SetAsString(m_edit->text());
}

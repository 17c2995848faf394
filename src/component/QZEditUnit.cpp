/*
 * Carries the constructors of the edits and all of the data-aware memo's own behaviour. The plain
 * and data-aware edits register themselves as their typed part, and the data-aware edit routes the
 * input edit's BeforeChange, AcceptChar and KeyHook hooks to its field link. The memo holds a
 * TFieldDataLink: it shows the field's text, puts the data set into edit state before any key or
 * paste that changes text, and writes the text back through UpdateData when the focus leaves.
 */
#include "component/QZEditUnit.h"

#include "Fun/AppException.h"
#include "platform/db/Fields.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

void SelectOnEntry(TQZInputEdit* edit, const QFocusEvent* e) {
    if (edit->AutoSelect && e->reason() != Qt::MouseFocusReason)
        edit->selectAll();
}

// ---------------------------------------------------------------- TQZEdit

TQZEdit::TQZEdit(QWidget* parent) : TQZFocusControl(parent, TImeRule::ByEditType) {
    // The entry steps read this edit's type and limits, so the ByEditType input-method rule
    // follows its EditType.
    SetTypedPart(this);
}

// ---------------------------------------------------------------- TQZDBEdit

TQZDBEdit::TQZDBEdit(QWidget* parent) : TQZFocusControl(parent, TImeRule::ByEditType) {
    SetTypedPart(this);
    // The edit starts read-only; refreshReadOnly lifts this only while the link reports Editing.
    setReadOnly(true);
    m_data.OnEditingChange = [this] { refreshReadOnly(); };
    // BeginChange runs first so the data set can enter edit state; if it fails, && skips the
    // read-only test and the change is refused.
    BeforeChange = [this] { return m_data.BeginChange() && !isReadOnly(); };
    AcceptChar = [this](QChar ch) { return m_data.AcceptsChar(ch); };
    KeyHook = [this](QKeyEvent* e) {
        // Escape is taken only when a data source is bound; any other key falls through to the
        // typed-input rules.
        if (e->key() != Qt::Key_Escape || !m_data.DataSource())
            return false;
        m_data.Restore();
        return true;
    };
}

// ---------------------------------------------------------------- TQZMEdit

TQZMEdit::TQZMEdit(QWidget* parent) : TQZFocusControl(parent, TImeRule::Shared) {}

// ---------------------------------------------------------------- TQZDBMemo

TQZDBMemo::TQZDBMemo(QWidget* parent) : TQZFocusControl(parent, TImeRule::Shared) {
    setTabChangesFocus(true);
    setReadOnly(true);
    m_link.OnDataChange = [this] { dataChange(); };
    m_link.OnEditingChange = [this] { refreshReadOnly(); };
    m_link.OnActiveChange = [this] { refreshReadOnly(); };
    m_link.OnUpdateData = [this] {
        if (TField* f = m_link.Field())
            f->SetAsString(toPlainText());
    };
    // Text put in by dataChange runs with m_showing set, so only user changes mark the link
    // modified.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_link.Modified();
    });
}

void TQZDBMemo::SetReadOnly(bool readOnly) {
    m_link.SetReadOnly(readOnly);
    refreshReadOnly();
}

bool TQZDBMemo::editing() const {
    if (m_link.ReadOnly() || !m_link.Active())
        return false;
    const TDataSetState s = m_link.DataSource()->State();
    return s == dsEdit || s == dsInsert;
}

// Edit is asked for only when not already editing, and the widget's read-only state is refreshed
// after it. Re-reading editing() means a refused Edit returns false.
bool TQZDBMemo::beginChange() {
    if (!editing() && !m_link.ReadOnly() && m_link.Active())
        m_link.Edit();
    refreshReadOnly();
    return editing();
}

void TQZDBMemo::dataChange() {
    QScopedValueRollback<bool> showing(m_showing, true);
    const TField* f = m_link.Field();
    // Without a field the memo shows empty text.
    const QString text = !f ? QString() : m_focused && m_link.CanModify() ? f->AsString() : f->DisplayText();
    // Comparing first avoids a needless setPlainText, which would also move the cursor.
    if (toPlainText() != text)
        setPlainText(text);
}

bool TQZDBMemo::handleKey(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Escape && m_link.DataSource()) {
        m_link.Reset();
        selectAll();
        return true;
    }
    const QString typed = e->text();
    const bool printable = !typed.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                           QChar::isPrint(typed.toUcs4().value(0));
    // Only a one-unit character is checked against the field; a refused one beeps and is consumed.
    if (printable && typed.size() == 1 && !FieldAcceptsChar(m_link.Field(), typed.at(0))) {
        QApplication::beep();
        return true;
    }
    // Returning false lets the widget apply the key; if editing did not start, the memo is still
    // read-only and changes nothing.
    if (printable || key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Return ||
        key == Qt::Key_Enter || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut))
        beginChange();
    return false;
}

void TQZDBMemo::keyPressEvent(QKeyEvent* e) {
    // Because handled starts true, the key reaches the widget only when handleKey returns false.
    bool handled = true;
    GuardedCall([&] { handled = handleKey(e); });
    if (!handled)
        QPlainTextEdit::keyPressEvent(e);
}

void TQZDBMemo::insertFromMimeData(const QMimeData* source) {
    bool writable = false;
    GuardedCall([&] { writable = beginChange(); });
    if (writable)
        QPlainTextEdit::insertFromMimeData(source);
}

void TQZDBMemo::Entering() {
    // The guard makes a window switch back, which re-enters, skip the reset that would drop typed
    // text.
    if (!m_focused) {
        m_focused = true;
        m_link.Reset();
    }
}

bool TQZDBMemo::Leaving() {
    try {
        // A field that refuses the text throws here; returning false keeps the focus, and
        // ExitRefused then selects all.
        m_link.UpdateData();
    } catch (const std::exception&) {
        return false;
    }
    // The text is written: a failure showing the field again does not keep the focus.
    GuardedCall([&] {
        // m_focused is cleared before Reset, so any redisplay picks the display text rather than
        // the edit text.
        m_focused = false;
        m_link.Reset();
    });
    return true;
}

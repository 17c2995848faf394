#include "component/QZEditUnit.h"

#include "Fun/AppException.h"
#include "platform/db/Fields.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

// ---------------------------------------------------------------- TQZEdit

TQZEdit::TQZEdit(QWidget* parent) : TQZInputEdit(parent), TQZFocusStyle(this, TImeRule::ByEditType) {
    SetTypedPart(this);
}

void TQZEdit::focusInEvent(QFocusEvent* e) {
    bool entered = false;
    GuardedCall([&] { entered = EnterStep(); });
    QLineEdit::focusInEvent(e);
    if (!entered)
        return;
    if (AutoSelect && e->reason() != Qt::MouseFocusReason)
        selectAll();
    CallOnEnter();
}

void TQZEdit::focusOutEvent(QFocusEvent* e) {
    const bool exit = IsExit(e);
    if (exit)
        GuardedCall([&] { ExitStep(); });
    QLineEdit::focusOutEvent(e);
    if (exit)
        CallOnExit();
}

// ---------------------------------------------------------------- TQZDBEdit

TQZDBEdit::TQZDBEdit(QWidget* parent) : TQZInputEdit(parent), TQZFocusStyle(this, TImeRule::ByEditType) {
    SetTypedPart(this);
    setReadOnly(true);
    m_data.OnEditingChange = [this] { refreshReadOnly(); };
    BeforeChange = [this] { return m_data.BeginChange() && !isReadOnly(); };
    AcceptChar = [this](QChar ch) { return m_data.AcceptsChar(ch); };
    KeyHook = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Escape || !m_data.DataSource())
            return false;
        m_data.Restore();
        return true;
    };
}

void TQZDBEdit::focusInEvent(QFocusEvent* e) {
    bool entered = false;
    GuardedCall([&] {
        entered = EnterStep();
        if (entered)
            m_data.SetFocused(true); // the edit text while the field can be changed
    });
    QLineEdit::focusInEvent(e);
    if (!entered)
        return;
    if (AutoSelect && e->reason() != Qt::MouseFocusReason)
        selectAll();
    CallOnEnter();
}

void TQZDBEdit::focusOutEvent(QFocusEvent* e) {
    if (!IsExit(e)) {
        QLineEdit::focusOutEvent(e);
        return;
    }
    bool written = false;
    GuardedCall([&] { written = m_data.WriteOnExit(); });
    QLineEdit::focusOutEvent(e);
    if (!written) {
        // The field refused the text: the control keeps the focus with its text selected.
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    GuardedCall([&] { ExitStep(); });
    CallOnExit();
}

// ---------------------------------------------------------------- TQZMEdit

TQZMEdit::TQZMEdit(QWidget* parent) : TQZInputEdit(parent), TQZFocusStyle(this, TImeRule::Shared) {}

void TQZMEdit::focusInEvent(QFocusEvent* e) {
    bool entered = false;
    GuardedCall([&] { entered = EnterStep(); });
    QLineEdit::focusInEvent(e);
    if (!entered)
        return;
    if (AutoSelect && e->reason() != Qt::MouseFocusReason)
        selectAll();
    CallOnEnter();
}

void TQZMEdit::focusOutEvent(QFocusEvent* e) {
    const bool exit = IsExit(e);
    if (exit)
        GuardedCall([&] { ExitStep(); });
    QLineEdit::focusOutEvent(e);
    if (exit)
        CallOnExit();
}

// ---------------------------------------------------------------- TQZDBMemo

TQZDBMemo::TQZDBMemo(QWidget* parent) : QPlainTextEdit(parent), TQZFocusStyle(this, TImeRule::Shared) {
    setTabChangesFocus(true);
    setReadOnly(true);
    m_link.OnDataChange = [this] { dataChange(); };
    m_link.OnEditingChange = [this] { refreshReadOnly(); };
    m_link.OnActiveChange = [this] { refreshReadOnly(); };
    m_link.OnUpdateData = [this] {
        if (TField* f = m_link.Field())
            f->SetAsString(toPlainText());
    };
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

bool TQZDBMemo::beginChange() {
    if (!editing() && !m_link.ReadOnly() && m_link.Active())
        m_link.Edit();
    refreshReadOnly();
    return editing();
}

void TQZDBMemo::dataChange() {
    QScopedValueRollback<bool> showing(m_showing, true);
    const TField* f = m_link.Field();
    const QString text = !f ? QString() : m_focused && m_link.CanModify() ? f->AsString() : f->DisplayText();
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
    if (printable && typed.size() == 1 && !FieldAcceptsChar(m_link.Field(), typed.at(0))) {
        QApplication::beep();
        return true;
    }
    if (printable || key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Return ||
        key == Qt::Key_Enter || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut))
        beginChange();
    return false;
}

void TQZDBMemo::keyPressEvent(QKeyEvent* e) {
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

void TQZDBMemo::focusInEvent(QFocusEvent* e) {
    bool entered = false;
    GuardedCall([&] {
        entered = EnterStep();
        if (entered && !m_focused) {
            m_focused = true;
            m_link.Reset();
        }
    });
    QPlainTextEdit::focusInEvent(e);
    if (entered)
        CallOnEnter();
}

void TQZDBMemo::focusOutEvent(QFocusEvent* e) {
    if (!IsExit(e)) {
        QPlainTextEdit::focusOutEvent(e);
        return;
    }
    bool written = false;
    GuardedCall([&] {
        try {
            m_link.UpdateData();
            written = true;
        } catch (const std::exception&) {
        }
        if (written) {
            m_focused = false;
            m_link.Reset();
        }
    });
    QPlainTextEdit::focusOutEvent(e);
    if (!written) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    GuardedCall([&] { ExitStep(); });
    CallOnExit();
}

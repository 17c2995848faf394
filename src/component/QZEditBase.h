#pragma once
// What the program's own input controls share: the content types that filter
// typed characters, the focus colour and the input-method steps on entry and
// exit, the typed line edit with its byte-length limit, and the binding of a
// data-aware line edit to one field.

#include "platform/db/DataSource.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <functional>

class QFocusEvent;

// Content type of an edit: which typed characters it takes.
enum TEditTypes { etString, etInteger, etFloat, etDate, etTime, etPhone };

// Raised by the window companion when Enter is pressed in a control; a handler
// that sets Value to true keeps the focus where it is.
using TSelectEvent = std::function<void(bool& Value)>;

// The focus colour every control starts with: aqua.
inline QColor DefaultFocusColor() {
    return QColor(0, 255, 255);
}

// The rule of a content type for one typed character. `text` and the selection
// (`selStart` -1 when nothing is selected) describe the edit before the
// character goes in. False when the character is refused. A float field's
// comma or point becomes "."; an integer field holding or getting a minus sign
// is limited to 11 characters when it had no limit. `checkTime` makes etTime a
// checked type (digits and ":"), as the captioned combo edits check it.
bool CheckTypedChar(TEditTypes type, bool checkTime, const QString& text, int selStart, int selLength,
                    QChar& ch, int& maxLength);

// Whether a field takes a typed character: integer fields signs and digits,
// float and currency fields also "." and the exponent letter, every other kind
// any character.
bool FieldAcceptsChar(const TField* field, QChar ch);

// A line edit that filters what is typed, pasted or composed by its content
// type and keeps its text within a maximum length counted in code page 936
// bytes (MaxLength; QLineEdit's own character limit is left alone). Drops are
// not taken, as the platform's edits took none.
class TQZInputEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TQZInputEdit(QWidget* parent = nullptr);

    TEditTypes EditType() const { return m_editType; }
    void SetEditType(TEditTypes type) { m_editType = type; }
    // Maximum length in code page 936 bytes; 0 is no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int bytes) { m_maxLength = bytes < 0 ? 0 : bytes; }
    // Whether entering the control by keyboard or by code selects its whole text.
    bool AutoSelect = true;
    // Whether etTime is checked (digits and ":").
    bool CheckTime = false;

    // The limits a typed control takes on entry: a float field without a limit
    // gets 16, a date field always 10.
    void ApplyEntryLimits();
    // Inserts text as typing it would: the content-type rule for each character
    // and the byte limit (a single-line edit takes the text up to its first line break).
    void InsertTyped(const QString& text);
    // Pastes the clipboard's text through InsertTyped.
    void PasteTyped();

    // Hooks of the control that owns the edit (a data-aware control or a combo box):
    // before the text changes by typing, pasting, cutting or deleting; false
    // when it may not change now.
    std::function<bool()> BeforeChange;
    // Whether a typed character is taken (after the content-type rule); a
    // refused one sounds a beep.
    std::function<bool(QChar)> AcceptChar;
    // Keys the owner handles before the typed-input rules; true when handled.
    std::function<bool(QKeyEvent*)> KeyHook;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool checkedType() const;
    bool prepareChange();
    bool fits(const QString& insert) const;
    // The key's part; true when the event was handled here.
    bool handleKey(QKeyEvent* e);

    TEditTypes m_editType = etString;
    int m_maxLength = 0;
};

// How a control treats the input method when it gets and loses the focus.
enum class TImeRule {
    ByEditType, // off for number and date types, else the shared name; recorded on exit from the others
    Shared,     // always the shared name; recorded on exit
    OwnName,    // the control's own name as it stands; recorded on exit
    Untouched,  // left alone on entry and exit
};

// The focus colour and input-method steps of a control. While it has the focus
// (and FocusColorChange is on) a control shows ColorOnFocus and afterwards
// takes back the colour it had; a text control switches to the shared input
// method on entry and records the one in use on exit. A focus loss to another
// window or to a pop-up menu is no exit.
class TQZFocusStyle {
public:
    virtual ~TQZFocusStyle() = default;

    QColor ColorOnFocus = DefaultFocusColor();
    bool FocusColorChange = true;
    // The colour taken back on exit; entry remembers the control's colour here.
    QColor ExitColor;
    // The input method the control switches to on entry; empty switches it off.
    QString ImeName;
    // The window's entry and exit handlers, called after the control's own steps.
    std::function<void()> OnEnter, OnExit;

    // The control's background colour.
    QColor Color() const;
    void SetColor(const QColor& color);
    // The colour now, the colour taken back on exit and the focus colour.
    void SetFocusColors(const QColor& color, const QColor& exitColor, const QColor& focusColor);
    // Whether the control has entered and not yet left.
    bool Entered() const { return m_entered; }

protected:
    TQZFocusStyle(QWidget* self, TImeRule rule);
    // The typed edit of the control (itself or its edit part), for its type and limits.
    void SetTypedPart(TQZInputEdit* typed) { m_typed = typed; }
    TEditTypes TypedEditType() const { return m_typed ? m_typed->EditType() : etString; }
    // The entry steps: limits, colour, input method. False when the control
    // had entered already (its window coming back to the front).
    bool EnterStep();
    // Whether a focus loss leaves the control (not a window switch or a pop-up).
    static bool IsExit(const QFocusEvent* e);
    // The exit steps: colour back, the input method in use recorded.
    void ExitStep();
    void CallOnEnter();
    void CallOnExit();

private:
    QWidget* m_self;
    TImeRule m_rule;
    QPointer<TQZInputEdit> m_typed;
    bool m_entered = false;
    bool m_painted = false;
};

// The binding of a data-aware line edit to one field: it shows the field's
// display text, or its edit text while it has the focus and the field can be
// changed; typing puts the data set into edit state first (when its data
// source allows automatic edit); Escape restores the field's value; leaving
// writes the text into the field.
class TQZEditFieldLink {
public:
    explicit TQZEditFieldLink(TQZInputEdit* edit);
    ~TQZEditFieldLink();
    TQZEditFieldLink(const TQZEditFieldLink&) = delete;
    TQZEditFieldLink& operator=(const TQZEditFieldLink&) = delete;

    // Called when the edit's read-only state may have to change.
    std::function<void()> OnEditingChange;

    TDataSource* DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource* source) { m_link.SetDataSource(source); }
    QString DataField() const { return m_link.FieldName(); }
    // Binds another field; a limit taken from the old text field is dropped first.
    void SetDataField(const QString& name);
    TField* Field() const { return m_link.Field(); }
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool readOnly);
    // The data set is being edited and the link is not read-only.
    bool Editing() const;
    // Puts the data set into edit state when it is not; true when the text may change.
    bool BeginChange();
    bool AcceptsChar(QChar ch) const { return FieldAcceptsChar(m_link.Field(), ch); }
    // Shows the field's value again, dropping what was typed.
    void Restore();
    // Writes a changed text into the field; false when the field refused it.
    bool WriteOnExit();
    // The control got or lost the focus: it shows the edit or the display text.
    void SetFocused(bool focused);

private:
    void dataChange();
    void updateData();

    TQZInputEdit* m_edit;
    QMetaObject::Connection m_textChanged;
    TFieldDataLink m_link;
    bool m_focused = false;
    bool m_showing = false;
};

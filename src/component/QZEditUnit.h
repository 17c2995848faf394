#pragma once
// The program's edits: the plain edit TQZEdit and the data-aware TQZDBEdit
// (both filter typed characters by their EditType), the masked edit TQZMEdit
// and the data-aware memo TQZDBMemo. Each takes its focus colour while it has
// the focus and switches the input method on entry: the steps every input
// control of the program shares through TQZFocusControl.

#include "Fun/AppException.h"
#include "Fun/QZLinks.h"
#include "component/QZEditBase.h"

#include <QFocusEvent>
#include <QPlainTextEdit>
#include <type_traits>

// Entering a typed edit by keyboard or by code selects its whole text when its
// AutoSelect is on; a mouse click leaves the text as the click put it.
void SelectOnEntry(TQZInputEdit* edit, const QFocusEvent* e);

// One of the program's input controls: a Qt widget with the focus style,
// steered by its window's data source. Getting and losing the focus run the
// focus-style steps around the widget's own focus handling, then the window's
// OnEnter or OnExit; a focus loss to another window or to a pop-up is no exit.
// A control adds its own steps through the hooks below.
template <class Widget> class TQZFocusControl : public Widget, public TQZFocusStyle, public IQZControl {
public:
    void SetStateColors(const QColor& color, const QColor& exitColor, const QColor& focusColor) override {
        SetFocusColors(color, exitColor, focusColor);
    }

protected:
    TQZFocusControl(QWidget* parent, TImeRule rule) : Widget(parent), TQZFocusStyle(this, rule) {}

    // On every focus-in, before the entry steps.
    virtual void PrepareEntry() {}
    // With the entry steps, when the control has entered (not when its window
    // comes back to the front).
    virtual void Entering() {}
    // After the widget's own focus-in on an entry, before the window's OnEnter:
    // a typed edit selects its text (SelectOnEntry).
    virtual void AfterEntry(QFocusEvent* e) {
        if constexpr (std::is_base_of_v<TQZInputEdit, Widget>)
            SelectOnEntry(this, e);
    }
    // Whether the control checks its exit (Leaving). A control that does not
    // takes the exit steps before the widget's own focus-out; one that does
    // asks Leaving first and takes the exit steps after the widget's focus-out.
    virtual bool ChecksExit() const { return false; }
    // The control is being left; false keeps the focus in it.
    virtual bool Leaving() { return true; }
    // After Leaving refused and the control took the focus back.
    virtual void ExitRefused() {}

    void focusInEvent(QFocusEvent* e) override {
        bool entered = false;
        GuardedCall([&] {
            PrepareEntry();
            entered = EnterStep();
            if (entered)
                Entering();
        });
        Widget::focusInEvent(e);
        if (!entered)
            return;
        AfterEntry(e);
        CallOnEnter();
    }

    void focusOutEvent(QFocusEvent* e) override {
        // A control that never entered (it got the focus only while another
        // refused to let it go) has nothing to leave.
        if (!IsExit(e) || !this->Entered()) {
            Widget::focusOutEvent(e);
            return;
        }
        if (!ChecksExit()) {
            GuardedCall([&] { ExitStep(); });
            Widget::focusOutEvent(e);
            CallOnExit();
            return;
        }
        bool leave = false;
        GuardedCall([&] { leave = Leaving(); });
        Widget::focusOutEvent(e);
        if (!leave) {
            this->setFocus(Qt::OtherFocusReason);
            ExitRefused();
            return;
        }
        GuardedCall([&] { ExitStep(); });
        CallOnExit();
    }
};

class TQZEdit : public TQZFocusControl<TQZInputEdit> {
    Q_OBJECT
public:
    explicit TQZEdit(QWidget* parent = nullptr);

    TSelectEvent OnSelect;

    Kind ControlKind() const override { return Edit; }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    bool IsReadOnly() const override { return isReadOnly(); }
};

// A data-aware edit: shows one field of its data source and writes what was
// typed into it when left. Read-only unless the field's data set is being
// edited; typing asks the data source to start editing (which the program's
// own data source refuses: it has automatic edit off). A text the field
// refuses keeps the focus, selected, and shows no message.
class TQZDBEdit : public TQZFocusControl<TQZInputEdit>, public IQZFieldControl {
    Q_OBJECT
public:
    explicit TQZDBEdit(QWidget* parent = nullptr);

    TDataSource* DataSource() const { return m_data.DataSource(); }
    void SetDataSource(TDataSource* source) { m_data.SetDataSource(source); }
    QString DataField() const { return m_data.DataField(); }
    void SetDataField(const QString& name) { m_data.SetDataField(name); }
    TField* Field() const { return m_data.Field(); }

    TSelectEvent OnSelect;

    Kind ControlKind() const override { return DBEdit; }
    // Read-only here is the link's: the edit stays read-only in every state.
    void SetReadOnly(bool readOnly) override { m_data.SetReadOnly(readOnly); }
    bool IsReadOnly() const override { return m_data.ReadOnly(); }
    TDataSource* BoundDataSource() const override { return DataSource(); }
    QString BoundFieldName() const override { return DataField(); }

protected:
    // Entered, it shows the edit text while the field can be changed; leaving
    // writes the text into the field.
    void Entering() override { m_data.SetFocused(true); }
    bool ChecksExit() const override { return true; }
    bool Leaving() override { return m_data.WriteOnExit(); }
    void ExitRefused() override { selectAll(); }

private:
    void refreshReadOnly() { setReadOnly(!m_data.Editing()); }
    TQZEditFieldLink m_data{this};
};

// A masked edit (EditMask in Qt's input-mask form); its focus colour change
// is always on and it switches to the shared input method on every entry.
class TQZMEdit : public TQZFocusControl<TQZInputEdit> {
    Q_OBJECT
public:
    explicit TQZMEdit(QWidget* parent = nullptr);

    QString EditMask() const { return inputMask(); }
    void SetEditMask(const QString& mask) { setInputMask(mask); }
    TSelectEvent OnSelect;

    Kind ControlKind() const override { return Other; }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    bool IsReadOnly() const override { return isReadOnly(); }
};

// A data-aware memo: the field's text in several lines, written into the field
// when left; read-only unless the data set is being edited; Escape restores
// the field's value. Tab moves the focus on.
class TQZDBMemo : public TQZFocusControl<QPlainTextEdit>, public IQZFieldControl {
    Q_OBJECT
public:
    explicit TQZDBMemo(QWidget* parent = nullptr);

    TDataSource* DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource* source) { m_link.SetDataSource(source); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString& name) { m_link.SetFieldName(name); }
    TField* Field() const { return m_link.Field(); }

    Kind ControlKind() const override { return DBMemo; }
    void SetReadOnly(bool readOnly) override;
    bool IsReadOnly() const override { return m_link.ReadOnly(); }
    TDataSource* BoundDataSource() const override { return DataSource(); }
    QString BoundFieldName() const override { return DataField(); }
    bool FocusableForField() const override { return false; }
    bool PaintableOnEdit() const override { return false; }

protected:
    void Entering() override;
    bool ChecksExit() const override { return true; }
    bool Leaving() override;
    void ExitRefused() override { selectAll(); }
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool editing() const;
    bool beginChange();
    void refreshReadOnly() { setReadOnly(!editing()); }
    void dataChange();
    bool handleKey(QKeyEvent* e);

    TFieldDataLink m_link;
    bool m_focused = false;
    bool m_showing = false;
};

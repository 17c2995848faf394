#pragma once
// The program's edits: the plain edit TQZEdit and the data-aware TQZDBEdit
// (both filter typed characters by their EditType), the masked edit TQZMEdit
// and the data-aware memo TQZDBMemo. Each takes its focus colour while it has
// the focus and switches the input method on entry.

#include "Fun/QZLinks.h"
#include "component/QZEditBase.h"

#include <QPlainTextEdit>

class TQZEdit : public TQZInputEdit, public TQZFocusStyle, public IQZControl {
    Q_OBJECT
public:
    explicit TQZEdit(QWidget* parent = nullptr);

    TSelectEvent OnSelect;

    Kind ControlKind() const override { return Edit; }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    bool IsReadOnly() const override { return isReadOnly(); }
    void SetStateColors(const QColor& color, const QColor& exitColor, const QColor& focusColor) override {
        SetFocusColors(color, exitColor, focusColor);
    }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// A data-aware edit: shows one field of its data source and writes what was
// typed into it when left. Read-only unless the field's data set is being
// edited; typing asks the data source to start editing (which the program's
// own data source refuses: it has automatic edit off). A text the field
// refuses keeps the focus, selected, and shows no message.
class TQZDBEdit : public TQZInputEdit, public TQZFocusStyle, public IQZControl, public IQZFieldControl {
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
    void SetStateColors(const QColor& color, const QColor& exitColor, const QColor& focusColor) override {
        SetFocusColors(color, exitColor, focusColor);
    }
    TDataSource* BoundDataSource() const override { return DataSource(); }
    QString BoundFieldName() const override { return DataField(); }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void refreshReadOnly() { setReadOnly(!m_data.Editing()); }
    TQZEditFieldLink m_data{this};
};

// A masked edit (EditMask in Qt's input-mask form); its focus colour change
// is always on and it switches to the shared input method on every entry.
class TQZMEdit : public TQZInputEdit, public TQZFocusStyle, public IQZControl {
    Q_OBJECT
public:
    explicit TQZMEdit(QWidget* parent = nullptr);

    QString EditMask() const { return inputMask(); }
    void SetEditMask(const QString& mask) { setInputMask(mask); }
    TSelectEvent OnSelect;

    Kind ControlKind() const override { return Other; }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    bool IsReadOnly() const override { return isReadOnly(); }
    void SetStateColors(const QColor& color, const QColor& exitColor, const QColor& focusColor) override {
        SetFocusColors(color, exitColor, focusColor);
    }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// A data-aware memo: the field's text in several lines, written into the field
// when left; read-only unless the data set is being edited; Escape restores
// the field's value. Tab moves the focus on.
class TQZDBMemo : public QPlainTextEdit, public TQZFocusStyle, public IQZControl, public IQZFieldControl {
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
    void SetStateColors(const QColor& color, const QColor& exitColor, const QColor& focusColor) override {
        SetFocusColors(color, exitColor, focusColor);
    }
    TDataSource* BoundDataSource() const override { return DataSource(); }
    QString BoundFieldName() const override { return DataField(); }
    bool FocusableForField() const override { return false; }
    bool PaintableOnEdit() const override { return false; }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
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

#pragma once
// The program's combo boxes, list boxes and lookup controls: TQZComboBox and
// the data-aware TQZDBComboBox (their edit part filters typed characters by
// EditType), the list box TQZListBox, and the lookup controls
// TQZDBLookupComboBox and TQZDBLookupListBox, which offer the rows of a list
// data set and put the chosen row's key into their field (or, unbound, into
// KeyValue) and move the list data set to that row. The combo boxes and the
// list boxes share their read-only behaviour (TQZChoiceCombo, TQZChoiceList);
// the two lookup controls share their binding (TQZLookupControl).

#include "Fun/QZLinks.h"
#include "component/QZEditBase.h"
#include "component/QZEditUnit.h"

#include <QComboBox>
#include <QListWidget>
#include <QPointer>

// A combo box of the program whose choice the user cannot change while it is
// read-only: its list does not open and the wheel does nothing.
class TQZChoiceCombo : public TQZFocusControl<QComboBox> {
    Q_OBJECT
public:
    void SetReadOnly(bool readOnly) override { m_readOnly = readOnly; }
    bool IsReadOnly() const override { return m_readOnly; }
    void showPopup() override;

protected:
    TQZChoiceCombo(QWidget* parent, TImeRule rule) : TQZFocusControl(parent, rule) {}
    void wheelEvent(QWheelEvent* e) override;
    // Keys that change the box's item or open its list.
    static bool IsChoosingKey(const QKeyEvent* e);

    bool m_readOnly = false;
};

// A list box of the program whose selection the user cannot change while it is
// read-only: a click only gives it the focus, and its keys go on to the window.
class TQZChoiceList : public TQZFocusControl<QListWidget> {
    Q_OBJECT
public:
    void SetReadOnly(bool readOnly) override { m_readOnly = readOnly; }
    bool IsReadOnly() const override { return m_readOnly; }

protected:
    TQZChoiceList(QWidget* parent, TImeRule rule) : TQZFocusControl(parent, rule) {}
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    bool m_readOnly = false;
};

// A combo box with an edit part (drop-down style; SetDropDownList() makes it a
// drop-down list). Typed text is never added to the items.
class TQZComboBox : public TQZChoiceCombo {
    Q_OBJECT
public:
    explicit TQZComboBox(QWidget* parent = nullptr);

    TEditTypes EditType() const { return m_editType; }
    void SetEditType(TEditTypes type);
    // Maximum length of the edit part in code page 936 bytes; 0 is no limit.
    int MaxLength() const;
    void SetMaxLength(int bytes);
    // The edit part, or null for a drop-down list.
    TQZInputEdit* EditPart() const { return m_edit; }
    // Makes the box a drop-down list. Its edit part goes at once (left for a
    // deferred deletion it would take the focus with it when the window first
    // becomes active).
    void SetDropDownList();

    Kind ControlKind() const override { return ComboBox; }
    // Read-only: the text cannot be typed and the list does not open.
    void SetReadOnly(bool readOnly) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Makes sure an editable box has the typed edit part; true when it is there.
    bool ensureEditPart();
    // Called after a new edit part was made, to hook it up.
    virtual void HookEditPart(TQZInputEdit*) {}
    // The box is entered with its edit part in place; it checks its exit
    // (Leaving, true here) and selects its text again when the exit is refused.
    void PrepareEntry() override { ensureEditPart(); }
    void AfterEntry(QFocusEvent* e) override;
    bool ChecksExit() const override { return true; }
    void ExitRefused() override;

private:
    QPointer<TQZInputEdit> m_edit;
    TEditTypes m_editType = etString;
    int m_maxLength = 0;
};

// A data-aware combo box: its text is the field's; choosing an item or typing
// puts the data set into edit state first (when allowed) and leaving writes
// the text into the field. Unless the data set is being edited, its text cannot
// be changed: a choice from the list is taken back.
class TQZDBComboBox : public TQZComboBox, public IQZFieldControl {
    Q_OBJECT
public:
    explicit TQZDBComboBox(QWidget* parent = nullptr);

    TDataSource* DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource* source) { m_link.SetDataSource(source); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString& name) { m_link.SetFieldName(name); }
    TField* Field() const { return m_link.Field(); }

    Kind ControlKind() const override { return DBComboBox; }
    void SetReadOnly(bool readOnly) override;
    bool IsReadOnly() const override { return m_link.ReadOnly(); }
    TDataSource* BoundDataSource() const override { return DataSource(); }
    QString BoundFieldName() const override { return DataField(); }

    void showPopup() override { QComboBox::showPopup(); }

protected:
    void HookEditPart(TQZInputEdit* edit) override;
    void Entering() override;
    bool Leaving() override;

private:
    bool editing() const;
    bool beginChange();
    void refreshReadOnly();
    void dataChange();
    void chosen(int index);

    TFieldDataLink m_link;
    bool m_focused = false;
    bool m_showing = false;
};

// A list box; read-only, the user cannot change its selection.
class TQZListBox : public TQZChoiceList {
    Q_OBJECT
public:
    explicit TQZListBox(QWidget* parent = nullptr);

    Kind ControlKind() const override { return ListBox; }
};

// The rows a lookup control offers and the key it stands on: the key field
// and the (first) list field of every row of the list data set, and the key
// value, which is the bound field's value or, unbound, KeyValue.
class TQZLookupBinding {
public:
    struct Row {
        QVariant Key;
        QString Text;
    };

    TQZLookupBinding();
    TQZLookupBinding(const TQZLookupBinding&) = delete;
    TQZLookupBinding& operator=(const TQZLookupBinding&) = delete;

    std::function<void()> OnRowsChange; // the list's rows changed
    std::function<void()> OnKeyChange;  // the key value changed

    TFieldDataLink Master;
    TDataSource* ListSource() const { return m_list.DataSource(); }
    void SetListSource(TDataSource* source) { m_list.SetDataSource(source); }
    QString KeyField() const { return m_keyField; }
    void SetKeyField(const QString& name);
    // The shown field; of several names separated by ";" the first is shown.
    QString ListField() const { return m_listField; }
    void SetListField(const QString& name);

    const QList<Row>& Rows() const { return m_rows; }
    QVariant KeyValue() const;
    void SetKeyValue(const QVariant& value);
    // The row holding the key value, or -1.
    int KeyRow() const;
    // The user chose a row: the field (put into edit state first) or KeyValue
    // takes its key and the list data set moves to it. False when refused.
    bool Choose(int row, bool readOnly);

private:
    class ListLink : public TDataLink {
    public:
        explicit ListLink(TQZLookupBinding* owner) : m_owner(owner) {}
        void ActiveChanged() override { m_owner->reload(); }
        void RecordChanged(TField*) override { m_owner->reload(); }
        void DataSetScrolled(int) override {}
        void LayoutChanged() override { m_owner->reload(); }

    private:
        TQZLookupBinding* m_owner;
    };
    void reload();
    void locate(const QVariant& key);

    ListLink m_list{this};
    QString m_keyField, m_listField;
    QVariant m_keyValue;
    QList<Row> m_rows;
};

// What the lookup combo box and the lookup list box share: a choice control
// (TQZChoiceCombo or TQZChoiceList) that shows the rows of its lookup binding
// and marks the key's row. A row the user chooses goes into the field (or
// KeyValue) unless the control is read-only, and raises OnClick.
template <class Choice> class TQZLookupControl : public Choice, public IQZFieldControl {
public:
    TDataSource* DataSource() const { return m_lookup.Master.DataSource(); }
    void SetDataSource(TDataSource* source) { m_lookup.Master.SetDataSource(source); }
    QString DataField() const { return m_lookup.Master.FieldName(); }
    void SetDataField(const QString& name) { m_lookup.Master.SetFieldName(name); }
    TField* Field() const { return m_lookup.Master.Field(); }
    TDataSource* ListSource() const { return m_lookup.ListSource(); }
    void SetListSource(TDataSource* source) { m_lookup.SetListSource(source); }
    QString KeyField() const { return m_lookup.KeyField(); }
    void SetKeyField(const QString& name) { m_lookup.SetKeyField(name); }
    QString ListField() const { return m_lookup.ListField(); }
    void SetListField(const QString& name) { m_lookup.SetListField(name); }
    QVariant KeyValue() const { return m_lookup.KeyValue(); }
    void SetKeyValue(const QVariant& value) { m_lookup.SetKeyValue(value); }
    // Raised after the user chose a row.
    std::function<void()> OnClick;

    TDataSource* BoundDataSource() const override { return DataSource(); }
    QString BoundFieldName() const override { return DataField(); }

protected:
    TQZLookupControl(QWidget* parent, TImeRule rule);
    // The user chose a row.
    void Choose(int row);

private:
    void fill();
    void showKey();
    void showRow(int row);

    TQZLookupBinding m_lookup;
    bool m_syncing = false;
};

// A data-aware lookup combo box (a drop-down list of the list field).
class TQZDBLookupComboBox : public TQZLookupControl<TQZChoiceCombo> {
    Q_OBJECT
public:
    explicit TQZDBLookupComboBox(QWidget* parent = nullptr);

    Kind ControlKind() const override { return DBLookupComboBox; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// A data-aware lookup list box.
class TQZDBLookupListBox : public TQZLookupControl<TQZChoiceList> {
    Q_OBJECT
public:
    explicit TQZDBLookupListBox(QWidget* parent = nullptr);

    Kind ControlKind() const override { return DBLookupListBox; }
    bool FocusableForField() const override { return false; }
};

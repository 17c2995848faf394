/*
 * Builds choice controls. TQZChoiceCombo and TQZChoiceList block the popup, the wheel, the mouse
 * and keys while read-only. TQZComboBox gives an editable combo a TQZInputEdit part, which
 * ensureEditPart creates and configures. TQZDBComboBox ties that part to a field through m_link:
 * data changes show the field's text while m_showing is set, user changes mark the link modified,
 * and Leaving writes the text into the field. TQZLookupBinding reads key and display rows from a
 * list data set and maps a key, taken from Master's field or from its own value, to a row.
 * TQZLookupControl fills its combo or list from those rows and sends user picks back through
 * Choose, with m_syncing keeping its own updates from counting as picks.
 */
#include "component/QZComboUnit.h"

#include "Fun/AppException.h"
#include "platform/db/Fields.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <type_traits>

namespace {

// Editing only when the link is writable and active and its data source is in dsEdit or dsInsert;
// any other state, such as browse, gives false.
bool editingState(const TDataLink& link) {
    if (link.ReadOnly() || !link.Active())
        return false;
    const TDataSetState s = link.DataSource()->State();
    return s == dsEdit || s == dsInsert;
}

// Puts the link's data set into edit state when it is not and may be; true when editing.
bool beginEdit(TDataLink& link) {
    // Edit is called only when the link is not already editing, not read-only and active. The
    // state is checked again afterwards, because Edit may leave it unchanged.
    if (!editingState(link) && !link.ReadOnly() && link.Active())
        link.Edit();
    return editingState(link);
}

} // namespace

// ---------------------------------------------------------------- TQZChoiceCombo

bool TQZChoiceCombo::IsChoosingKey(const QKeyEvent* e) {
    // Keys that change a combo's choice without typing; read-only controls ignore them.
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_F4:
        return true;
    default:
        return false;
    }
}

void TQZChoiceCombo::showPopup() {
    // A read-only combo opens no list.
    if (!m_readOnly)
        QComboBox::showPopup();
}

void TQZChoiceCombo::wheelEvent(QWheelEvent* e) {
    if (m_readOnly) {
        // An ignored wheel event goes on to the parent widget.
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

// ---------------------------------------------------------------- TQZChoiceList

void TQZChoiceList::mousePressEvent(QMouseEvent* e) {
    if (m_readOnly) {
        // A read-only list still takes the focus on a click, but the press does not change the
        // selection.
        setFocus(Qt::MouseFocusReason);
        e->accept();
        return;
    }
    QListWidget::mousePressEvent(e);
}

void TQZChoiceList::mouseMoveEvent(QMouseEvent* e) {
    if (m_readOnly) {
        e->accept();
        return;
    }
    QListWidget::mouseMoveEvent(e);
}

void TQZChoiceList::keyPressEvent(QKeyEvent* e) {
    if (m_readOnly) {
        // An ignored key goes on to the parent widget.
        e->ignore();
        return;
    }
    QListWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- TQZComboBox

TQZComboBox::TQZComboBox(QWidget* parent) : TQZChoiceCombo(parent, TImeRule::ByEditType) {
    // NoInsert keeps typed text from being added as an item; the box is then made editable and
    // given its typed part.
    setInsertPolicy(QComboBox::NoInsert);
    setEditable(true);
    ensureEditPart();
}

// Returns whether an edit part exists. m_edit is reused only while it is still the combo's line
// edit. Otherwise a new TQZInputEdit gets the stored edit type, maximum length and read-only flag,
// and is hooked.
bool TQZComboBox::ensureEditPart() {
    if (!isEditable()) {
        SetTypedPart(nullptr);
        return false;
    }
    if (m_edit && lineEdit() == m_edit)
        return true;
    auto* part = new TQZInputEdit(this);
    part->SetEditType(m_editType);
    part->SetMaxLength(m_maxLength);
    setLineEdit(part);
    setCompleter(nullptr); // typed text is not completed from the items
    part->setReadOnly(m_readOnly);
    m_edit = part;
    SetTypedPart(part);
    HookEditPart(part);
    return true;
}

void TQZComboBox::SetDropDownList() {
    QLineEdit* part = lineEdit();
    setEditable(false);
    delete part;
    // With m_edit null, SetEditType, SetMaxLength and SetReadOnly only store their values, which a
    // later ensureEditPart applies.
    m_edit = nullptr;
    SetTypedPart(nullptr);
}

void TQZComboBox::SetEditType(TEditTypes type) {
    m_editType = type;
    if (m_edit)
        m_edit->SetEditType(type);
}

int TQZComboBox::MaxLength() const {
    // Without an edit part, the stored value is reported.
    return m_edit ? m_edit->MaxLength() : m_maxLength;
}

void TQZComboBox::SetMaxLength(int bytes) {
    m_maxLength = bytes;
    if (m_edit)
        m_edit->SetMaxLength(bytes);
}

void TQZComboBox::SetReadOnly(bool readOnly) {
    TQZChoiceCombo::SetReadOnly(readOnly);
    if (m_edit)
        m_edit->setReadOnly(readOnly);
}

void TQZComboBox::keyPressEvent(QKeyEvent* e) {
    // When read-only, a drop-down list ignores every key. An editable box ignores only the
    // choosing keys and leaves other keys to its read-only edit part.
    if (m_readOnly && (!isEditable() || IsChoosingKey(e))) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void TQZComboBox::AfterEntry(QFocusEvent* e) {
    // Both entry selection and the refused-exit selection act on the edit part only; a drop-down
    // list has none.
    if (m_edit)
        SelectOnEntry(m_edit, e);
}

void TQZComboBox::ExitRefused() {
    if (m_edit)
        m_edit->selectAll();
}

// ---------------------------------------------------------------- TQZDBComboBox

TQZDBComboBox::TQZDBComboBox(QWidget* parent) : TQZComboBox(parent) {
    // Data changes redisplay the field, editing and active changes refresh read-only, and
    // UpdateData writes the current text into the field.
    m_link.OnDataChange = [this] { dataChange(); };
    m_link.OnEditingChange = [this] { refreshReadOnly(); };
    m_link.OnActiveChange = [this] { refreshReadOnly(); };
    m_link.OnUpdateData = [this] {
        if (TField* f = m_link.Field())
            f->SetAsString(currentText());
    };
    // Text changes made by dataChange happen under m_showing and do not mark the link modified;
    // only the user's changes do.
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (!m_showing)
            m_link.Modified();
    });
    connect(this, &QComboBox::activated, this, [this](int index) { GuardedCall([&] { chosen(index); }); });
    // The edit part made by the base constructor is hooked again here, now with the field's rules.
    if (EditPart())
        HookEditPart(EditPart());
    refreshReadOnly();
}

void TQZDBComboBox::HookEditPart(TQZInputEdit* edit) {
    // Typing first begins editing the data set, and is allowed only if that succeeded and the part
    // is writable.
    edit->BeforeChange = [this, edit] { return beginChange() && !edit->isReadOnly(); };
    edit->AcceptChar = [this](QChar ch) { return FieldAcceptsChar(m_link.Field(), ch); };
    edit->KeyHook = [this, edit](QKeyEvent* e) {
        // Escape on a bound box resets the link, which shows the field again, and selects the
        // text; every other key goes to normal handling.
        if (e->key() != Qt::Key_Escape || !m_link.DataSource())
            return false;
        m_link.Reset();
        edit->selectAll();
        return true;
    };
    // The part stays read-only until the data set is editing.
    edit->setReadOnly(!editing());
}

void TQZDBComboBox::SetReadOnly(bool readOnly) {
    m_link.SetReadOnly(readOnly);
    refreshReadOnly();
}

bool TQZDBComboBox::editing() const {
    return editingState(m_link);
}

bool TQZDBComboBox::beginChange() {
    const bool on = beginEdit(m_link);
    refreshReadOnly();
    return on;
}

void TQZDBComboBox::refreshReadOnly() {
    if (EditPart())
        EditPart()->setReadOnly(!editing());
}

void TQZDBComboBox::dataChange() {
    QScopedValueRollback<bool> showing(m_showing, true);
    const TField* f = m_link.Field();
    // No field gives empty text. A focused, modifiable field gives AsString, its editable form;
    // otherwise DisplayText.
    const QString text = !f ? QString() : m_focused && m_link.CanModify() ? f->AsString() : f->DisplayText();
    const int index = findText(text, Qt::MatchExactly);
    // In a drop-down list, index -1 clears the choice when the text matches no item.
    if (!isEditable()) {
        if (currentIndex() != index)
            setCurrentIndex(index);
        return;
    }
    // An editable box selects a matching item and still sets the edit text, so a value not in the
    // list is shown too.
    if (index >= 0 && currentIndex() != index)
        setCurrentIndex(index);
    if (currentText() != text) {
        setEditText(text);
        // A value longer than the box shows its beginning, not its end.
        if (EditPart())
            EditPart()->setCursorPosition(0);
    }
}

void TQZDBComboBox::chosen(int index) {
    // Activations caused by dataChange are ignored.
    if (m_showing)
        return;
    // Starting the edit shows the field again; the choice is then put back.
    if (!beginChange()) {
        m_link.Reset();
        return;
    }
    setCurrentIndex(index);
    m_link.Modified();
}

void TQZDBComboBox::Entering() {
    m_focused = true;
    // Because m_focused is now true, the reset shows the field in its editable form.
    m_link.Reset();
}

bool TQZDBComboBox::Leaving() {
    // UpdateData writes through OnUpdateData. An exception refuses the exit and keeps m_focused
    // true.
    try {
        m_link.UpdateData();
    } catch (const std::exception&) {
        return false;
    }
    m_focused = false;
    // The reset after clearing m_focused shows DisplayText again.
    m_link.Reset();
    return true;
}

// ---------------------------------------------------------------- TQZListBox

TQZListBox::TQZListBox(QWidget* parent) : TQZChoiceList(parent, TImeRule::OwnName) {}

// ---------------------------------------------------------------- TQZLookupBinding

TQZLookupBinding::TQZLookupBinding() {
    // Each change in Master's record redisplays the key.
    Master.OnDataChange = [this] {
        if (OnKeyChange)
            OnKeyChange();
    };
}

void TQZLookupBinding::SetKeyField(const QString& name) {
    m_keyField = name;
    reload();
}

void TQZLookupBinding::SetListField(const QString& name) {
    m_listField = name;
    reload();
}

// Rebuilds the rows. The shown field is the first name before ';' in ListField, trimmed (for
// example "Name; Code" gives Name), falling back to the key field. Without a key field the rows
// stay empty. OnRowsChange fires in every case.
void TQZLookupBinding::reload() {
    m_rows.clear();
    const TDataSet* ds = m_list.DataSet();
    if (m_list.Active() && ds) {
        const TField* key = ds->FindField(m_keyField);
        const TField* shown = ds->FindField(m_listField.section(u';', 0, 0).trimmed());
        if (!shown)
            shown = key;
        if (key) {
            const int count = ds->RecordCount();
            m_rows.reserve(count);
            for (int i = 0; i < count; ++i)
                m_rows.append(ds->ReadRow(i, [&] { return Row{key->Value(), shown->DisplayText()}; }));
        }
    }
    if (OnRowsChange)
        OnRowsChange();
}

QVariant TQZLookupBinding::KeyValue() const {
    // When Master has a data source and a field name, the field's value is used (invalid if the
    // field is missing); otherwise the stored m_keyValue.
    if (Master.DataSource() && !Master.FieldName().isEmpty())
        return Master.Field() ? Master.Field()->Value() : QVariant();
    return m_keyValue;
}

void TQZLookupBinding::SetKeyValue(const QVariant& value) {
    m_keyValue = value;
    locate(value);
    if (OnKeyChange)
        OnKeyChange();
}

int TQZLookupBinding::KeyRow() const {
    const QVariant key = KeyValue();
    // An invalid or null key matches no row.
    if (!key.isValid() || key.isNull())
        return -1;
    // Keys compare by their text: the list's key column and the bound field
    // may hold the same key in different kinds.
    const QString text = key.toString();
    // The first matching row wins. For example, an integer key 5 matches a row whose key text is
    // "5".
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).Key.isValid() && m_rows.at(i).Key.toString() == text)
            return i;
    return -1;
}

void TQZLookupBinding::locate(const QVariant& key) {
    TDataSet* ds = m_list.DataSet();
    // The list data set moves only in browse state, with a key field name and a non-null key.
    if (m_list.Active() && ds && ds->State() == dsBrowse && !m_keyField.isEmpty() && key.isValid() &&
        !key.isNull())
        ds->Locate(m_keyField, key);
}

bool TQZLookupBinding::Choose(int row, bool readOnly) {
    // A read-only control or an out-of-range row returns false and changes nothing.
    if (readOnly || row < 0 || row >= m_rows.size())
        return false;
    const QVariant key = m_rows.at(row).Key;
    if (Master.DataSource() && !Master.FieldName().isEmpty()) {
        TField* f = Master.Field();
        // A bound pick needs the field, a modifiable link and a begun edit; otherwise it returns
        // false with nothing written.
        if (!f || !Master.CanModify() || !beginEdit(Master))
            return false;
        f->SetValue(key);
    } else {
        m_keyValue = key;
        if (OnKeyChange)
            OnKeyChange();
    }
    locate(key);
    return true;
}

// ---------------------------------------------------------------- TQZLookupControl

template <class Choice>
TQZLookupControl<Choice>::TQZLookupControl(QWidget* parent, TImeRule rule) : Choice(parent, rule) {
    // Binding events drive the control: new rows refill it, and a key change reselects the row.
    m_lookup.OnRowsChange = [this] { fill(); };
    m_lookup.OnKeyChange = [this] { showKey(); };
}

template <class Choice> void TQZLookupControl<Choice>::fill() {
    // m_syncing stays set while items are cleared, added and selected, so the resulting signals
    // are not treated as picks.
    QScopedValueRollback<bool> syncing(m_syncing, true);
    this->clear();
    for (const TQZLookupBinding::Row& r : m_lookup.Rows())
        this->addItem(r.Text);
    showRow(m_lookup.KeyRow());
}

template <class Choice> void TQZLookupControl<Choice>::showKey() {
    QScopedValueRollback<bool> syncing(m_syncing, true);
    showRow(m_lookup.KeyRow());
}

template <class Choice> void TQZLookupControl<Choice>::showRow(int row) {
    // A combo at index -1 shows no choice; a list also clears its selection when there is no row.
    if constexpr (std::is_base_of_v<QComboBox, Choice>) {
        this->setCurrentIndex(row);
    } else {
        this->setCurrentRow(row);
        if (row < 0)
            this->clearSelection();
    }
}

template <class Choice> void TQZLookupControl<Choice>::Choose(int row) {
    // Ignores picks caused by the control's own syncing.
    if (m_syncing)
        return;
    bool taken = false;
    GuardedCall([&] { taken = m_lookup.Choose(row, this->m_readOnly); });
    // The key is shown again either way, so a refused pick goes back to the bound row.
    showKey();
    if (taken && OnClick)
        GuardedCall(OnClick);
}

// Instantiated for the two choice bases the lookup controls use.
template class TQZLookupControl<TQZChoiceCombo>;
template class TQZLookupControl<TQZChoiceList>;

// ---------------------------------------------------------------- TQZDBLookupComboBox

TQZDBLookupComboBox::TQZDBLookupComboBox(QWidget* parent) : TQZLookupControl(parent, TImeRule::Shared) {
    // Only user activation counts as a pick.
    connect(this, &QComboBox::activated, this, [this](int row) { Choose(row); });
}

void TQZDBLookupComboBox::keyPressEvent(QKeyEvent* e) {
    // When read-only, only the choosing keys are ignored.
    if (m_readOnly && IsChoosingKey(e)) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

// ---------------------------------------------------------------- TQZDBLookupListBox

TQZDBLookupListBox::TQZDBLookupListBox(QWidget* parent) : TQZLookupControl(parent, TImeRule::OwnName) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1, which means no current row, is not a pick.
        if (row >= 0)
            Choose(row);
    });
}

/*
 * Keeps every data source in one process-wide list so that OwnedBy can find them by Owner, and
 * relays data-set events through each source to its links. A source's DataEvent first tracks the
 * state for OnStateChange, then tells each link, and then runs its own OnDataChange or
 * OnUpdateData. A link works out its editing flag from the source's state, its own Active() and
 * its read-only flag, and turns each event into a virtual notification. TFieldDataLink uses those
 * notifications to look up its field by name and to track whether its control's text was changed.
 */
#include "DataSource.h"

#include <algorithm>
#include <vector>

namespace {
// A function-local static, built on first use; it holds raw pointers and owns none of the sources.
std::vector<TDataSource*>& sources() {
    static std::vector<TDataSource*> all;
    return all;
}
} // namespace

TDataSource::TDataSource() {
    // Both constructors pass through here, so each source is listed exactly once.
    sources().push_back(this);
}

TDataSource::TDataSource(TDataSet* dataSet) : TDataSource() {
    SetDataSet(dataSet);
}

// A null owner gives an empty list; matches come in construction order because sources are
// appended.
QList<TDataSource*> TDataSource::OwnedBy(const QObject* owner) {
    QList<TDataSource*> out;
    if (owner)
        for (TDataSource* s : sources())
            if (s->Owner == owner)
                out << s;
    return out;
}

TDataSource::~TDataSource() {
    auto& all = sources();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // The links lose their source: they drop their fields and show nothing.
    const QList<TDataLink*> links = m_links;
    m_links.clear();
    for (TDataLink* l : links) {
        l->m_source = nullptr;
        l->updateEditing();
        l->ActiveChanged();
    }
    if (m_dataSet)
        m_dataSet->DetachDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->DetachDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->AttachDataSource(this);
    // Sent even when the new set is null, so links recompute Active(), editing and their fields.
    DataEvent(TDataEvent::ActiveChange, nullptr);
}

void TDataSource::SetEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // DataEvent lets ActiveChange through on a disabled source, so links see Active() turn false.
    DataEvent(TDataEvent::ActiveChange, nullptr);
}

// A set other than the current one is ignored; no DetachDataSource call is made on this path.
void TDataSource::DataSetDestroyed(TDataSet* dataSet) {
    if (m_dataSet != dataSet)
        return;
    m_dataSet = nullptr;
    DataEvent(TDataEvent::ActiveChange, nullptr);
}

void TDataSource::Edit() {
    if (AutoEdit && m_dataSet && m_dataSet->State() == dsBrowse)
        m_dataSet->Edit();
}

void TDataSource::DataEvent(TDataEvent event, TField* field) {
    if (event == TDataEvent::UpdateState || event == TDataEvent::ActiveChange) {
        const TDataSetState s = State();
        // OnStateChange fires once per actual change: going from browse to edit fires it, but a
        // second UpdateState still in edit does not.
        if (s != m_lastState) {
            m_lastState = s;
            if (OnStateChange)
                OnStateChange(this);
        }
    }
    if (!m_enabled && event != TDataEvent::ActiveChange)
        return;
    // Dispatch works on a snapshot; a link removed meanwhile is skipped by the contains check, and
    // one added meanwhile waits for the next event.
    const QList<TDataLink*> links = m_links;
    for (TDataLink* l : links)
        if (m_links.contains(l))
            l->dataEvent(event, field);
    // The source's own callbacks run after every link; only FieldChange passes the field, and
    // other changes pass null for the whole record.
    switch (event) {
    case TDataEvent::FieldChange:
        if (OnDataChange)
            OnDataChange(this, field);
        break;
    case TDataEvent::RecordChange:
    case TDataEvent::DataSetChange:
    case TDataEvent::DataSetScroll:
    case TDataEvent::LayoutChange:
    case TDataEvent::ActiveChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case TDataEvent::UpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

TDataLink::~TDataLink() {
    if (m_source)
        m_source->removeLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (m_source == source)
        return;
    if (m_source)
        m_source->removeLink(this);
    m_source = source;
    if (m_source)
        m_source->addLink(this);
    updateEditing();
    ActiveChanged();
}

bool TDataLink::Active() const {
    return m_source && m_source->Enabled() && m_source->DataSet() && m_source->DataSet()->Active();
}

// Returns m_editing as it stands afterwards; that flag changes only in updateEditing, which runs
// on UpdateState and ActiveChange events or in SetReadOnly.
bool TDataLink::Edit() {
    if (!m_readOnly && m_source && !m_editing)
        m_source->Edit();
    return m_editing;
}

void TDataLink::updateEditing() {
    const TDataSetState s = m_source ? m_source->State() : dsInactive;
    const bool editing = Active() && (s == dsEdit || s == dsInsert) && !m_readOnly;
    if (editing != m_editing) {
        m_editing = editing;
        EditingChanged();
    }
}

void TDataLink::dataEvent(TDataEvent event, TField* field) {
    switch (event) {
    case TDataEvent::ActiveChange:
        updateEditing();
        ActiveChanged();
        break;
    case TDataEvent::UpdateState:
        updateEditing();
        break;
    case TDataEvent::FieldChange:
    case TDataEvent::RecordChange:
        RecordChanged(field);
        break;
    case TDataEvent::DataSetChange:
        DataSetChanged();
        break;
    case TDataEvent::DataSetScroll:
        DataSetScrolled(0);
        break;
    case TDataEvent::LayoutChange:
        LayoutChanged();
        break;
    case TDataEvent::UpdateRecord:
        UpdateData();
        break;
    case TDataEvent::CheckBrowseMode:
        CheckBrowseMode();
        break;
    }
}

void TFieldDataLink::SetFieldName(const QString& name) {
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    updateField();
}

void TFieldDataLink::updateField() {
    TField* f = nullptr;
    if (Active() && !m_fieldName.isEmpty())
        f = DataSet()->FindField(m_fieldName);
    m_field = f;
    m_modified = false;
    if (OnDataChange)
        OnDataChange();
}

bool TFieldDataLink::CanModify() const {
    return !ReadOnly() && m_field && m_field->CanModify();
}

void TFieldDataLink::Reset() {
    m_modified = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::ActiveChanged() {
    updateField();
    if (OnActiveChange)
        OnActiveChange();
}

void TFieldDataLink::LayoutChanged() {
    updateField();
}

// A change to some other field is ignored; a null field means the whole record changed.
void TFieldDataLink::RecordChanged(TField* field) {
    if (field && field != m_field)
        return;
    m_modified = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange)
        OnEditingChange();
}

// The control is asked to write back only when it marked itself modified; the flag is cleared
// either way.
void TFieldDataLink::UpdateData() {
    if (m_modified && OnUpdateData)
        OnUpdateData();
    m_modified = false;
}

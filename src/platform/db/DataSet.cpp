/*
 * Holds a data set's rows in a TRowStore and serves them through named fields: data fields read
 * the decoded active row or the edit buffer, calculated fields come from OnCalcFields, and lookup
 * fields come from another set's Lookup. The cursor moves only in browse state. Edit and Insert
 * fill m_buf, and Post or Cancel end the edit; CheckBrowseMode does one of them before any move.
 * Changes are written at once through InternalPost and InternalDelete, or kept as pending entries
 * for ApplyUpdates. A bump of m_generation drops cached calculated values and lookup indexes, and
 * DataEvent reports each change to attached sources.
 */
#include "DataSet.h"

#include "../Gbk.h"
#include "DataSource.h"
#include "DbErrors.h"

#include <algorithm>

namespace {

// Returned by cell() when no row is active, so reads then get an empty cell instead of indexing
// past the store.
const TRowStore::Cell kNullCell{};

// Splits a ';'-separated list, dropping empty parts and trimming spaces: "Id; Name;;" gives "Id"
// and "Name".
QStringList splitNames(const QString& names) {
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << n.trimmed();
    return out;
}

// One key takes a bare value as it is. For several keys the value goes through toList, and a count
// that differs from the field count makes findRow and Lookup find nothing.
QVariantList valueList(const QVariant& values, int count) {
    if (count == 1 && values.typeId() != QMetaType::QVariantList)
        return {values};
    return values.toList();
}

// Whether a field's value matches a searched value, as Locate compares them.
bool matches(const TField* f, const QVariant& wanted, TLocateOptions options) {
    // Null matches only null: an invalid or null wanted value finds only null fields, and a null
    // field matches nothing else.
    if (f->IsNull() || !wanted.isValid() || wanted.isNull())
        return f->IsNull() && (!wanted.isValid() || wanted.isNull());
    // Numeric fields compare as doubles, so the text "5" finds an integer 5, and a value that does
    // not convert never matches; booleans compare through toBool.
    switch (f->DataType()) {
    case ftInteger:
    case ftFloat:
    case ftCurrency: {
        bool ok = false;
        const double w = wanted.toDouble(&ok);
        return ok && w == f->AsFloat();
    }
    case ftBoolean:
        return wanted.toBool() == f->AsBoolean();
    default:
        break;
    }
    // Everything else compares as text, with a QDate written as yyyy-MM-dd. loPartialKey turns
    // this into a prefix test, so "Sm" finds "Smith".
    QString want = wanted.typeId() == QMetaType::QDate
                       ? wanted.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                       : wanted.toString();
    const QString have = f->AsString();
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options & loPartialKey)
        return have.startsWith(want, cs);
    return have.compare(want, cs) == 0;
}

} // namespace

// Points m_active at another row for the life of the scope and restores it on destruction, also
// during unwinding, so field reads see that row while m_cur stays where it is.
TDataSet::ActiveRowScope::ActiveRowScope(TDataSet* d, int index) : ds(d), saved(d->m_active) {
    ds->m_active = index;
}
TDataSet::ActiveRowScope::~ActiveRowScope() {
    ds->m_active = saved;
}

namespace {
// Every data set alive, in the order made: owners find theirs here.
std::vector<TDataSet*>& instances() {
    // A function-local static, so the list exists before the first data set is constructed,
    // whatever the order of static initialisation.
    static std::vector<TDataSet*> all;
    return all;
}
} // namespace

TDataSet::TDataSet() {
    instances().push_back(this);
}

// Matches on the Owner pointer only; a null owner gives an empty list, not every set without an
// owner.
QList<TDataSet*> TDataSet::OwnedBy(const QObject* owner) {
    QList<TDataSet*> out;
    if (owner)
        for (TDataSet* ds : instances())
            if (ds->Owner == owner)
                out << ds;
    return out;
}

// Unregisters before telling the sources, so OwnedBy no longer returns this set while they react.
TDataSet::~TDataSet() {
    auto& all = instances();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    for (TDataSource* s : std::as_const(m_sources))
        s->DataSetDestroyed(this);
}

// Always throws. When the set has a Name, the message is prefixed with that name and ": ".
void TDataSet::DatabaseError(const QString& message) const {
    throw EDatabaseError(Name.isEmpty() ? message : Name + QStringLiteral(": ") + message);
}

void TDataSet::CheckActive() const {
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// ---------------------------------------------------------------- opening

void TDataSet::Open() {
    // Opening a set that is already open does nothing and fires no events.
    if (Active())
        return;
    fire(BeforeOpen);
    // Data fields are made anew from the result; objects with the same name are
    // kept with their settings (caption, format, visibility, alignment, Tag,
    // read-only), as persistent fields are, so pointers held elsewhere stay
    // valid and a window's field settings survive every reopen.
    QStringList previousOrder;
    // before keeps every field in its current order so a failed open can restore it. previousOrder
    // holds upper-cased names, and only when KeepFieldOrder is set.
    std::vector<TField*> before;
    for (const auto& f : m_fields) {
        before.push_back(f.get());
        if (KeepFieldOrder)
            previousOrder << f->m_name.toUpper();
    }
    // Data fields wait in m_reusable for AddDataField to claim them by name during InternalOpen.
    // Calculated and lookup fields stay in m_fields, and the new data fields are inserted ahead of
    // them.
    std::vector<std::unique_ptr<TField>> previous;
    std::vector<std::unique_ptr<TField>> extra;
    for (auto& f : m_fields)
        (f->m_kind == fkData ? previous : extra).push_back(std::move(f));
    m_fields = std::move(extra);
    m_dataFieldCount = 0;
    m_reusable = std::move(previous);
    try {
        InternalOpen();
    } catch (...) {
        // A failed opening leaves the fields as they stood, as a Close does:
        // those made for the failed result go, the others keep their places.
        std::vector<std::unique_ptr<TField>> all;
        // Only pointers listed in before survive, in that order. Fields that InternalOpen created
        // are destroyed here.
        for (auto* list : {&m_fields, &m_reusable})
            for (auto& f : *list)
                all.push_back(std::move(f));
        m_fields.clear();
        m_reusable.clear();
        for (TField* kept : before)
            for (auto& f : all)
                if (f.get() == kept)
                    m_fields.push_back(std::move(f));
        m_dataFieldCount = 0;
        m_store.Clear(0);
        throw;
    }
    // Old data fields that the new result did not claim are destroyed at this point.
    m_reusable.clear();
    if (!previousOrder.isEmpty()) {
        // Known fields in their former order, the others after them as they came.
        const auto rank = [&](const std::unique_ptr<TField>& f) {
            // With a former order of A,B,C and fields C,D,A, the ranks are 2,3,0 and the stable
            // sort gives A,C,D.
            const qsizetype at = previousOrder.indexOf(f->m_name.toUpper());
            return at >= 0 ? at : previousOrder.size();
        };
        std::stable_sort(m_fields.begin(), m_fields.end(),
                         [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    }
    // UINT64_MAX marks the decoded-row cache empty. -2 can match no row, not even -1, so
    // calculated values are recomputed. The new generation drops lookup indexes built on the old
    // rows.
    m_cellsOffset = UINT64_MAX;
    m_calcRow = -2;
    m_lookupIndex.clear();
    ++m_generation;
    // An empty result leaves the cursor at -1 with bof and eof set, and AfterScroll then does not
    // fire.
    m_cur = m_active = m_store.Count() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_store.Count() == 0;
    m_pending.clear();
    setState(dsBrowse);
    DataEvent(TDataEvent::ActiveChange);
    fire(AfterOpen);
    if (!IsEmpty())
        fire(AfterScroll);
}

void TDataSet::Close() {
    if (!Active())
        return;
    fire(BeforeClose);
    // An unposted edit and any pending cached updates are discarded without being applied.
    freeEditBuffers();
    m_pending.clear();
    InternalClose();
    m_store.Clear(0);
    m_cellsOffset = UINT64_MAX;
    m_calcRow = -2;
    m_lookupIndex.clear();
    ++m_generation;
    m_cur = m_active = -1;
    m_bof = m_eof = true;
    setState(dsInactive);
    DataEvent(TDataEvent::ActiveChange);
    fire(AfterClose);
}

// ---------------------------------------------------------------- fields

TField* TDataSet::AddDataField(const QString& name, TFieldType type, int size, const QString& origin) {
    // Called while opening. It reuses an old field object of the same name (in any case), giving
    // it the new name, type and size. It inserts the field after the data fields added so far, so
    // data fields stay in front and m_fieldNo is the field's index in the decoded row.
    std::unique_ptr<TField> f;
    for (auto it = m_reusable.begin(); it != m_reusable.end(); ++it) {
        if ((*it)->m_name.compare(name, Qt::CaseInsensitive) == 0) {
            f = std::move(*it);
            m_reusable.erase(it);
            f->m_name = name;
            f->m_type = type;
            f->m_size = size;
            break;
        }
    }
    if (!f)
        f = std::make_unique<TField>(this, name, type, size, fkData);
    f->m_fieldNo = m_dataFieldCount;
    f->m_origin = origin;
    TField* raw = f.get();
    m_fields.insert(m_fields.begin() + m_dataFieldCount, std::move(f));
    ++m_dataFieldCount;
    return raw;
}

// Works only on a closed set and appends at the end. Open then moves the field to m_reusable,
// where a result column of the same name claims it.
TField* TDataSet::DeclareDataField(const QString& name, TFieldType type, int size) {
    if (Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (FindField(name))
        DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
    m_fields.push_back(std::make_unique<TField>(this, name, type, size, fkData));
    DataEvent(TDataEvent::LayoutChange);
    return m_fields.back().get();
}

// Names are unique, ignoring case, across all field kinds; a duplicate throws.
TField* TDataSet::AddCalculatedField(const QString& name, TFieldType type, int size) {
    if (FindField(name))
        DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
    m_fields.push_back(std::make_unique<TField>(this, name, type, size, fkCalculated));
    DataEvent(TDataEvent::LayoutChange);
    return m_fields.back().get();
}

// The key, lookup-key and result names are stored as given and are resolved only when the value is
// read.
TField* TDataSet::AddLookupField(const QString& name, TFieldType type, int size, const QString& keyFields,
                                 TDataSet* lookupDataSet, const QString& lookupKeyFields,
                                 const QString& lookupResultField) {
    if (FindField(name))
        DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
    auto f = std::make_unique<TField>(this, name, type, size, fkLookup);
    f->KeyFields = keyFields;
    f->LookupDataSet = lookupDataSet;
    f->LookupKeyFields = lookupKeyFields;
    f->LookupResultField = lookupResultField;
    m_fields.push_back(std::move(f));
    DataEvent(TDataEvent::LayoutChange);
    return m_fields.back().get();
}

// Linear search that ignores case and gives null when the name is absent; FieldByName throws
// instead.
TField* TDataSet::FindField(const QString& name) const {
    for (const auto& f : m_fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

// A field that is not in this set is ignored. The index is clamped, so -1 moves the field to the
// front and a large index moves it to the end.
void TDataSet::MoveField(TField* field, int index) {
    const auto it = std::find_if(m_fields.begin(), m_fields.end(),
                                 [field](const std::unique_ptr<TField>& f) { return f.get() == field; });
    if (it == m_fields.end())
        return;
    index = std::clamp(index, 0, FieldCount() - 1);
    std::unique_ptr<TField> f = std::move(*it);
    m_fields.erase(it);
    m_fields.insert(m_fields.begin() + index, std::move(f));
    DataEvent(TDataEvent::LayoutChange);
}

int TDataSet::indexOfField(const TField* field) const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].get() == field)
            return int(i);
    return -1;
}

// Throws on the first unknown name; an empty list of names gives an empty list.
QList<TField*> TDataSet::fieldList(const QString& names) const {
    QList<TField*> out;
    for (const QString& n : splitNames(names))
        out << FieldByName(n);
    return out;
}

// ---------------------------------------------------------------- navigation

void TDataSet::moveTo(int index) {
    // Clears both bof and eof; every caller passes an existing row.
    m_cur = m_active = index;
    m_bof = m_eof = false;
}

void TDataSet::First() {
    // CheckBrowseMode posts or cancels an open edit, and may throw, before any scroll event fires.
    CheckActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    m_cur = m_active = m_store.Count() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_store.Count() == 0;
    DataEvent(TDataEvent::DataSetScroll);
    fire(AfterScroll);
}

void TDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    // On an empty set this gives -1 with both flags set.
    m_cur = m_active = m_store.Count() - 1;
    m_eof = true;
    m_bof = m_store.Count() == 0;
    DataEvent(TDataEvent::DataSetScroll);
    fire(AfterScroll);
}

// Moves as far as it can and returns the distance actually moved: from row 2 of 5, MoveBy(10)
// stops at row 4, returns 2 and sets eof. A further forward move at eof returns 0. Scroll events
// fire even when nothing moves.
int TDataSet::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    int moved = 0;
    const int count = m_store.Count();
    if (count == 0) {
        m_bof = m_eof = true;
    } else if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        m_bof = m_eof = false;
        // long long keeps m_cur + distance from overflowing when the distance is near the int
        // limits.
        long long target = (long long)m_cur + distance;
        if (target >= count) {
            target = count - 1;
            m_eof = true;
        } else if (target < 0) {
            target = 0;
            m_bof = true;
        }
        moved = int(target) - m_cur;
        m_cur = m_active = int(target);
    }
    DataEvent(TDataEvent::DataSetScroll);
    fire(AfterScroll);
    return moved;
}

void TDataSet::SetRecNo(int recNo) {
    CheckActive();
    CheckBrowseMode();
    // RecNo counts from 1 and is clamped: with 3 rows, 0 goes to the first row and 9 to the third.
    // No events fire on an empty set or when the cursor is already there.
    const int index = std::clamp(recNo, 1, std::max(1, m_store.Count())) - 1;
    if (m_store.Count() == 0 || index == m_cur)
        return;
    fire(BeforeScroll);
    moveTo(index);
    DataEvent(TDataEvent::DataSetScroll);
    fire(AfterScroll);
}

// Reads each row in order and returns the first where every field matches its value, or -1.
int TDataSet::findRow(const QList<TField*>& fields, const QVariantList& values,
                      TLocateOptions options) const {
    if (values.size() != fields.size())
        return -1;
    for (int r = 0; r < m_store.Count(); ++r) {
        const bool hit = ReadRow(r, [&] {
            for (int i = 0; i < fields.size(); ++i)
                if (!matches(fields[i], values[i], options))
                    return false;
            return true;
        });
        if (hit)
            return r;
    }
    return -1;
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
    CheckActive();
    CheckBrowseMode();
    const QList<TField*> fields = fieldList(keyFields);
    const int row = findRow(fields, valueList(keyValues, int(fields.size())), options);
    // Finding nothing leaves the cursor where it was and fires no scroll events.
    if (row < 0)
        return false;
    fire(BeforeScroll);
    moveTo(row);
    DataEvent(TDataEvent::DataSetScroll);
    fire(AfterScroll);
    return true;
}

// Does not move the cursor and ignores locate options: the AsString values of the key fields are
// joined with the character 0x1F and must equal the searched text exactly, so keys 1 and "A" give
// 1, 0x1F, A.
QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues,
                          const QString& resultFields) const {
    if (!Active())
        return QVariant();
    const QList<TField*> keys = fieldList(keyFields);
    const QVariantList wanted = valueList(keyValues, int(keys.size()));
    if (wanted.size() != keys.size())
        return QVariant();
    // An index of key texts, built on first use and dropped when rows change.
    if (m_lookupGeneration != m_generation) {
        m_lookupIndex.clear();
        m_lookupGeneration = m_generation;
    }
    // Indexes are kept per key-field list, upper-cased, so "id" and "ID" share one index.
    const QString indexName = keyFields.toUpper();
    auto it = m_lookupIndex.find(indexName);
    if (it == m_lookupIndex.end()) {
        QHash<QString, int> index;
        index.reserve(m_store.Count());
        for (int r = 0; r < m_store.Count(); ++r) {
            const QString key = ReadRow(r, [&] {
                QStringList parts;
                for (const TField* f : keys)
                    parts << f->AsString();
                return parts.join(QChar(0x1F));
            });
            // With duplicate keys the first row wins, as in findRow's scan.
            if (!index.contains(key))
                index.insert(key, r);
        }
        it = m_lookupIndex.insert(indexName, index);
    }
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i) {
        const QVariant& v = wanted[i];
        // Searched values become text the same way as in matches, with dates as yyyy-MM-dd.
        parts << (v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                 : v.toString());
    }
    const int row = it->value(parts.join(QChar(0x1F)), -1);
    if (row < 0)
        return QVariant();
    const QList<TField*> results = fieldList(resultFields);
    // One result field gives its value; several give a QVariantList in the order named.
    return ReadRow(row, [&] {
        if (results.size() == 1)
            return results.first()->Value();
        QVariantList out;
        for (const TField* f : results)
            out << f->Value();
        return QVariant(out);
    });
}

// Bookmarks hold the store's row id, not the index, so they still find their row after rows before
// it are inserted or deleted. An empty bookmark stands for no row.
TBookmark TDataSet::GetBookmark() const {
    if (!Active() || m_cur < 0)
        return {};
    return {m_store.IdAt(m_cur)};
}

TBookmark TDataSet::BookmarkAt(int index) const {
    if (!Active() || index < 0 || index >= m_store.Count())
        return {};
    return {m_store.IdAt(index)};
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    return Active() && bookmark.IsValid() && m_store.IndexOf(bookmark.Id) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckActive();
    CheckBrowseMode();
    // Unlike Locate, a missing row throws "Record not found".
    const int row = bookmark.IsValid() ? m_store.IndexOf(bookmark.Id) : -1;
    if (row < 0)
        DatabaseError(QStringLiteral("Record not found"));
    fire(BeforeScroll);
    moveTo(row);
    DataEvent(TDataEvent::DataSetScroll);
    fire(AfterScroll);
}

void TDataSet::DisableControls() {
    // Calls nest: only the first call clears the held-back flags, and only the matching last
    // EnableControls sends events.
    if (m_disableCount++ == 0)
        m_stateChangedWhileDisabled = m_activeChangedWhileDisabled = m_layoutChangedWhileDisabled = false;
}

void TDataSet::EnableControls() {
    // A call without a matching DisableControls is ignored.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    // Tell what was held back: a reopen or a new field list first, since
    // controls hold fields that may be gone.
    if (m_activeChangedWhileDisabled)
        DataEvent(TDataEvent::ActiveChange);
    else if (m_layoutChangedWhileDisabled)
        DataEvent(TDataEvent::LayoutChange);
    if (m_stateChangedWhileDisabled)
        DataEvent(TDataEvent::UpdateState);
    // Always sent at the end, since row and value changes are not tracked while controls are
    // disabled.
    DataEvent(TDataEvent::DataSetChange);
}

// ---------------------------------------------------------------- values

const TRowStore::Cell& TDataSet::cell(int fieldNo) const {
    // Decodes the active row into m_cells once and reuses it while the row's offset stays the
    // same. DataEvent clears this cache on layout, data-set and active changes.
    if (m_active < 0 || m_active >= m_store.Count())
        return kNullCell;
    const uint64_t offset = m_store.OffsetAt(m_active);
    if (offset != m_cellsOffset) {
        m_store.Decode(offset, m_cells);
        m_cellsOffset = offset;
    }
    return m_cells[size_t(fieldNo)];
}

// Data fields read the edit buffer while the active row is the one being edited, and the stored
// cell otherwise.
QVariant TDataSet::storedValue(const TField* f) const {
    switch (f->m_kind) {
    case fkData:
        if (editingActiveRow())
            return m_buf[size_t(f->m_fieldNo)];
        return cell(f->m_fieldNo).toVariant();
    case fkCalculated:
        return calcValue(f);
    case fkLookup:
        return lookupValue(f);
    }
    return QVariant();
}

// The value from before the current edit: null while inserting, and otherwise decoded again from
// the offset that Edit saved.
QVariant TDataSet::oldStoredValue(const TField* f) const {
    if (f->m_kind != fkData || !editingActiveRow())
        return storedValue(f);
    if (m_state == dsInsert)
        return QVariant();
    std::vector<TRowStore::Cell> cells;
    m_store.Decode(m_editOldOffset, cells);
    return cells[size_t(f->m_fieldNo)].toVariant();
}

// Data fields need edit or insert state and a writable field. Calculated and lookup fields can be
// set only inside OnCalcFields or while editing.
void TDataSet::setStoredValue(TField* f, const QVariant& stored) {
    if (f->m_kind == fkData) {
        if (!editingActiveRow())
            DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
        if (f->ReadOnly)
            DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f->m_name));
        m_buf[size_t(f->m_fieldNo)] = stored;
        m_modified = true;
        // Also moves on every Lookup index, so the indexes of this set are rebuilt after any field
        // edit.
        ++m_generation; // calculated values follow the change
    } else {
        if (!m_inCalc && !editingActiveRow())
            DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
        if (!m_inCalc)
            calcValue(f); // bring the buffer up to date before overriding one value
        // The value set here stays in m_calc until the row or generation changes, and lookupValue
        // returns it in place of a lookup.
        m_calc.insert(f, stored);
        // Inside OnCalcFields no change events and no OnChange fire.
        if (m_inCalc)
            return;
    }
    DataEvent(TDataEvent::FieldChange, f);
    if (f->OnChange)
        f->OnChange(f);
}

// Runs OnCalcFields at most once per active row and generation, then serves values from m_calc; a
// field the handler did not set reads as null. m_inCalc lets the handler set values through
// setStoredValue and is reset if the handler throws.
QVariant TDataSet::calcValue(const TField* f) const {
    if (m_calcRow != m_active || m_calcGeneration != m_generation) {
        m_calc.clear();
        m_calcRow = m_active;
        m_calcGeneration = m_generation;
        if (OnCalcFields && m_active >= 0) {
            auto* self = const_cast<TDataSet*>(this);
            self->m_inCalc = true;
            try {
                OnCalcFields(self);
            } catch (...) {
                self->m_inCalc = false;
                throw;
            }
            self->m_inCalc = false;
        }
    }
    return m_calc.value(f);
}

// Gives null without a lookup set or an active row. Otherwise the current key values are looked up
// in LookupDataSet, as one value or as a list.
QVariant TDataSet::lookupValue(const TField* f) const {
    if (m_calcRow == m_active && m_calcGeneration == m_generation && m_calc.contains(f))
        return m_calc.value(f);
    if (!f->LookupDataSet || m_active < 0)
        return QVariant();
    const QList<TField*> keys = fieldList(f->KeyFields);
    QVariantList values;
    for (const TField* k : keys)
        values << k->Value();
    return f->LookupDataSet->Lookup(f->LookupKeyFields, keys.size() == 1 ? values.first() : QVariant(values),
                                    f->LookupResultField);
}

// ---------------------------------------------------------------- editing

void TDataSet::setState(TDataSetState state) {
    // UpdateState is sent only when the state really changes.
    if (m_state == state)
        return;
    m_state = state;
    DataEvent(TDataEvent::UpdateState);
}

void TDataSet::freeEditBuffers() {
    m_buf.clear();
    m_modified = false;
    m_editOldOffset = 0;
}

// Puts an empty encoded row into the store at once, at the cursor or at the end for Append or an
// empty set; Post replaces it and Cancel erases it. If OnNewRecord throws, the row is removed and
// browse state returns.
void TDataSet::beginInsert(bool append) {
    CheckActive();
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    fire(BeforeInsert);
    fire(BeforeScroll);
    const int index = append || m_cur < 0 ? m_store.Count() : m_cur;
    // The buffer holds one null per store column.
    m_buf.assign(size_t(m_store.Columns()), QVariant());
    m_store.Insert(index, m_store.Encode(m_buf));
    moveTo(index);
    ++m_generation;
    setState(dsInsert);
    try {
        fire(OnNewRecord);
    } catch (...) {
        m_store.Erase(index);
        m_cur = m_active = std::min(index, m_store.Count() - 1);
        freeEditBuffers();
        ++m_generation;
        setState(dsBrowse);
        DataEvent(TDataEvent::DataSetChange);
        throw;
    }
    // Values filled in by OnNewRecord do not count as changes, so a record left untouched is
    // cancelled by CheckBrowseMode, not posted.
    m_modified = false;
    DataEvent(TDataEvent::DataSetChange);
    fire(AfterInsert);
    fire(AfterScroll);
}

void TDataSet::Append() {
    beginInsert(true);
}

void TDataSet::Insert() {
    beginInsert(false);
}

void TDataSet::Edit() {
    // Already editing or inserting returns at once; on an empty set Edit becomes Insert.
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    CheckActive();
    if (IsEmpty()) {
        Insert();
        return;
    }
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    fire(BeforeEdit);
    // The row's encoding from before the edit; Post and Delete read the old values from it, and
    // cached updates keep it so the change can be undone.
    m_editOldOffset = m_store.OffsetAt(m_cur);
    m_buf = m_store.Values(m_editOldOffset);
    m_modified = false;
    setState(dsEdit);
    DataEvent(TDataEvent::RecordChange);
    fire(AfterEdit);
}

void TDataSet::UpdateRecord() {
    if (m_state == dsEdit || m_state == dsInsert)
        DataEvent(TDataEvent::UpdateRecord);
}

// Ends an edit before navigation: posts when values changed and cancels otherwise, so an untouched
// new row disappears.
void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    UpdateRecord();
    if (m_modified) {
        Post();
        // A subclass's Post may keep the record (its write was refused after a
        // message): the cursor then stays with it.
        if (m_state == dsEdit || m_state == dsInsert)
            throw EAbort();
    } else {
        Cancel();
    }
}

// Only string and memo data fields with a positive size are checked, and lengths are measured with
// Gbk::ByteLength, not by counting characters.
void TDataSet::CheckFieldSizes() const {
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    for (const auto& f : m_fields) {
        if (f->m_kind != fkData || f->m_size <= 0 || (f->m_type != ftString && f->m_type != ftMemo))
            continue;
        const QVariant& v = m_buf[size_t(f->m_fieldNo)];
        if (!v.isNull() && Gbk::ByteLength(v.toString()) > f->m_size)
            throw MakeEngineError(TEngineErrorKind::DataTooLarge,
                                  QStringLiteral("Field '%1' value is too large").arg(f->m_name));
    }
}

void TDataSet::Post() {
    // The sources get UpdateRecord and the CheckBrowseMode event, and BeforePost runs, all before
    // the sizes are checked and the row is written.
    UpdateRecord();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    DataEvent(TDataEvent::CheckBrowseMode);
    fire(BeforePost);
    // A text longer than its column is refused here, whether the change is
    // written now or kept in the cache.
    CheckFieldSizes();
    const bool inserting = m_state == dsInsert;
    const int row = m_cur;
    const std::vector<QVariant> old = inserting ? std::vector<QVariant>() : m_store.Values(m_editOldOffset);
    // InternalPost gets m_buf by reference, so its changes to the buffer are what the store keeps.
    // If it throws, the store and the edit state stay as they were.
    if (!m_cachedUpdates)
        InternalPost(inserting, row, m_buf, old);
    m_store.Replace(row, m_store.Encode(m_buf));
    if (m_cachedUpdates)
        recordPending(inserting ? ukInsert : ukModify, m_store.IdAt(row), m_editOldOffset, row);
    freeEditBuffers();
    ++m_generation;
    setState(dsBrowse);
    DataEvent(TDataEvent::DataSetChange);
    fire(AfterPost);
}

// Cancelling an insert erases the new row and moves to the row that takes its place, or to the
// previous row when it was last.
void TDataSet::Cancel() {
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    DataEvent(TDataEvent::CheckBrowseMode);
    fire(BeforeCancel);
    const bool wasInsert = m_state == dsInsert;
    if (wasInsert) {
        fire(BeforeScroll);
        m_store.Erase(m_cur);
        m_cur = m_active = std::min(m_cur, m_store.Count() - 1);
        if (m_cur < 0)
            m_bof = m_eof = true;
    }
    freeEditBuffers();
    ++m_generation;
    setState(dsBrowse);
    DataEvent(TDataEvent::DataSetChange);
    fire(AfterCancel);
    if (wasInsert)
        fire(AfterScroll);
}

void TDataSet::Delete() {
    CheckActive();
    // In insert state Delete only cancels the new row. An open edit is dropped, and the values
    // from before the edit go to InternalDelete or the cache.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    DataEvent(TDataEvent::CheckBrowseMode);
    fire(BeforeDelete);
    fire(BeforeScroll);
    const int row = m_cur;
    const uint64_t oldOffset = m_state == dsEdit ? m_editOldOffset : m_store.OffsetAt(row);
    if (!m_cachedUpdates)
        InternalDelete(row, m_store.Values(oldOffset));
    else
        recordPending(ukDelete, m_store.IdAt(row), oldOffset, row);
    m_store.Erase(row);
    // The cursor goes to the following row, or to the new last row. Deleting the only row leaves
    // -1 with bof and eof set.
    m_cur = m_active = std::min(row, m_store.Count() - 1);
    m_bof = m_eof = m_cur < 0;
    freeEditBuffers();
    ++m_generation;
    setState(dsBrowse);
    DataEvent(TDataEvent::DataSetChange);
    fire(AfterDelete);
    fire(AfterScroll);
}

// The base versions do nothing, so a plain TDataSet keeps its changes only in memory.
void TDataSet::InternalPost(bool, int, std::vector<QVariant>&, const std::vector<QVariant>&) {}
void TDataSet::InternalDelete(int, const std::vector<QVariant>&) {}
void TDataSet::ApplyOne(TUpdateKind, TRowStore::RowId, const std::vector<QVariant>&,
                        const std::vector<QVariant>&) {}

// ---------------------------------------------------------------- cached updates

void TDataSet::SetCachedUpdates(bool on) {
    if (on == m_cachedUpdates)
        return;
    // Turning the cache off is refused while entries are unapplied, so no recorded change is
    // silently lost.
    if (!on && UpdatesPending())
        DatabaseError(QStringLiteral("Cannot turn off cached updates while changes are pending"));
    m_cachedUpdates = on;
}

// Finds a row's unapplied entry; applied entries wait for CommitUpdates and are never merged into.
TDataSet::Pending* TDataSet::pendingFor(TRowStore::RowId id) {
    for (Pending& p : m_pending)
        if (p.id == id && !p.applied)
            return &p;
    return nullptr;
}

// Keeps at most one unapplied entry per row. Insert followed by delete removes the entry, since
// nothing was written. Modify followed by delete becomes a delete that keeps the first old values.
void TDataSet::recordPending(TUpdateKind kind, TRowStore::RowId id, uint64_t oldOffset, int index) {
    Pending* p = pendingFor(id);
    if (!p) {
        m_pending.push_back({id, kind, oldOffset, index, false});
        return;
    }
    if (p->kind == ukInsert && kind == ukDelete) {
        m_pending.erase(m_pending.begin() + (p - m_pending.data()));
    } else if (p->kind == ukModify && kind == ukDelete) {
        p->kind = ukDelete;
        p->index = index;
    }
    // an inserted or modified row edited again keeps its first entry
}

// A pending delete is never reported, since its row is no longer in the store.
TUpdateStatus TDataSet::UpdateStatus() const {
    if (!Active() || m_cur < 0)
        return usUnmodified;
    const TRowStore::RowId id = m_store.IdAt(m_cur);
    for (const Pending& p : m_pending)
        if (p.id == id && !p.applied)
            return p.kind == ukInsert ? usInserted : usModified;
    return usUnmodified;
}

// Entries are tried in recorded order inside ApplyAll, and the applied marks are set only after it
// returns, so a throw leaves every entry unapplied for another try.
void TDataSet::ApplyUpdates() {
    CheckActive();
    CheckBrowseMode();
    std::vector<size_t> applied;
    ApplyAll([&] {
        applied.clear();
        for (size_t i = 0; i < m_pending.size(); ++i) {
            const Pending& p = m_pending[i];
            if (p.applied)
                continue;
            // A deleted row is gone from the store, so it has no current values; an insert has no
            // old ones.
            const int row = p.kind == ukDelete ? -1 : m_store.IndexOf(p.id);
            const std::vector<QVariant> now =
                row >= 0 ? m_store.Values(m_store.OffsetAt(row)) : std::vector<QVariant>();
            const std::vector<QVariant> old =
                p.kind == ukInsert ? std::vector<QVariant>() : m_store.Values(p.oldOffset);
            for (;;) {
                try {
                    ApplyOne(p.kind, p.id, now, old);
                    applied.push_back(i);
                    break;
                } catch (const EAbort&) {
                    throw;
                } catch (const EDatabaseError& e) {
                    // OnUpdateError picks the outcome: uaFail rethrows, uaAbort throws EAbort,
                    // uaRetry tries the same entry again, and uaApplied counts it as done.
                    TUpdateAction action = uaFail;
                    if (OnUpdateError)
                        OnUpdateError(this, e, p.kind, action);
                    if (action == uaFail)
                        throw;
                    if (action == uaAbort)
                        throw EAbort();
                    if (action == uaRetry)
                        continue;
                    if (action == uaApplied)
                        applied.push_back(i);
                    break; // uaSkip leaves the change pending
                }
            }
        }
    });
    for (size_t i : applied)
        m_pending[i].applied = true;
}

// Marks every entry of the row, whether applied or not.
void TDataSet::MarkUpdateApplied(const TBookmark& record) {
    for (Pending& p : m_pending)
        if (p.id == record.Id)
            p.applied = true;
}

// Forgets only applied entries; unapplied ones stay for another ApplyUpdates or for CancelUpdates.
void TDataSet::CommitUpdates() {
    m_pending.erase(
        std::remove_if(m_pending.begin(), m_pending.end(), [](const Pending& p) { return p.applied; }),
        m_pending.end());
}

void TDataSet::CancelUpdates() {
    if (!Active())
        return;
    if (m_state == dsEdit || m_state == dsInsert)
        Cancel();
    // Undoes entries newest first. Modified rows get their old encoding back and inserted rows are
    // erased. Deleted rows return at their former index, or at the end, with their old id, so
    // bookmarks to them work again.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
        if (it->applied)
            continue;
        const int row = m_store.IndexOf(it->id);
        switch (it->kind) {
        case ukModify:
            if (row >= 0)
                m_store.Replace(row, it->oldOffset);
            break;
        case ukInsert:
            if (row >= 0)
                m_store.Erase(row);
            break;
        case ukDelete:
            m_store.InsertWithId(std::min(it->index, m_store.Count()), it->oldOffset, it->id);
            break;
        }
    }
    // Applied entries are dropped too, without being undone.
    m_pending.clear();
    ++m_generation;
    // Keeps the cursor in range: with 4 rows left and m_cur at 6 it moves to 3, and with no rows
    // it becomes -1.
    m_cur = m_active = std::clamp(m_cur, m_store.Count() > 0 ? 0 : -1, m_store.Count() - 1);
    m_bof = m_eof = m_cur < 0;
    DataEvent(TDataEvent::DataSetChange);
}

// ---------------------------------------------------------------- data sources

void TDataSet::AttachDataSource(TDataSource* source) {
    // A source already attached is not added again, so it gets each event once.
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void TDataSet::DetachDataSource(TDataSource* source) {
    m_sources.removeAll(source);
}

// Layout, data-set and active changes drop the decoded-row cache even while controls are disabled.
// While disabled, only three kinds of event are remembered and the rest are dropped, since
// EnableControls ends with a DataSetChange.
void TDataSet::DataEvent(TDataEvent event, TField* field) {
    if (event == TDataEvent::LayoutChange || event == TDataEvent::DataSetChange ||
        event == TDataEvent::ActiveChange)
        m_cellsOffset = UINT64_MAX;
    if (m_disableCount > 0) {
        if (event == TDataEvent::UpdateState)
            m_stateChangedWhileDisabled = true;
        else if (event == TDataEvent::ActiveChange)
            m_activeChangedWhileDisabled = true;
        else if (event == TDataEvent::LayoutChange)
            m_layoutChangedWhileDisabled = true;
        return;
    }
    const QList<TDataSource*> sources = m_sources; // a handler may detach a source
    for (TDataSource* s : sources)
        s->DataEvent(event, field);
}

#pragma once
// Small pieces the two record list windows (the module's list and the
// per-employee list) build their descriptors and print fields with.

#include "Fun/QZFunTypes.h"
#include "platform/db/DataSet.h"

#include <QString>

#include <utility>

namespace RecordListKit {

// The entry at `index`, the array grown to hold it.
template <typename Array> typename Array::value_type& entry(Array& array, int index) {
    if (index >= int(array.size()))
        array.resize(size_t(index) + 1);
    return array[size_t(index)];
}

inline TFieldsData descriptor(const QString& field, const QString& label, int width, const char* kind,
                              const char* findKind, const char* alias, bool visible) {
    TFieldsData d;
    d.FieldName = field;
    d.DisplayLabel = label;
    d.DisplayWidth = width;
    d.DataKind = QLatin1String(kind);
    d.FindKind = QLatin1String(findKind);
    d.TableAlias = QLatin1String(alias);
    d.Visible = visible;
    return d;
}

// A column of the current row as text; empty when the set has no such column.
inline QString text(const TDataSet& set, const char* column) {
    const TField* f = set.FindField(QLatin1String(column));
    return f ? f->AsString() : QString();
}

// The audit and bookkeeping columns every record carries, with their captions.
inline const std::pair<const char*, const char*> kBookkeeping[] = {
    {"VERIFY_NAME", "审核人员"}, {"VERIFY_DATE", "审核日期"}, {"CREATE_NAME", "建档人员"},
    {"CREATE_DATE", "建档日期"}, {"EDIT_NAME", "修改人员"},   {"EDIT_DATE", "修改日期"}};

} // namespace RecordListKit

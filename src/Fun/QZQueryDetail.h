#pragma once
// Small helpers shared by the units of TQZQuery.

#include <QString>

class TDataSet;

namespace QZQueryDetail {

// Shows an information box and ends in a silent abort.
[[noreturn]] void Refuse(const QString& message);
// The STATUS text of a data set's current record, empty without that field.
QString StatusOf(const TDataSet* ds);

} // namespace QZQueryDetail

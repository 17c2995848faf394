#pragma once
// Small helpers the database tests share.

#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"

#include <QList>
#include <QString>
#include <functional>

// The (error code, category, subcode, native error) of the engine error that
// `f` raises, {-1} for one without entries, or an empty list when none is raised.
QList<int> EngineCode(const std::function<void()>& f);

// The first field of the first row as text; "<none>" without a row, "error: ..." when the SQL fails.
QString Scalar(TDatabase& db, const QString& sql);

inline const QList<int> kKeyViolationCode{9729, 38, 1, 0};
inline const QList<int> kReferencedCode{9734, 38, 6, 0};
inline const QList<int> kOpenFailedCode{10770, 42, 18, 0};
inline const QList<int> kTooLargeCode{10029, 39, 45, 0};
inline const QList<int> kChangedCode{10763, 42, 11, 0};
inline const QList<int> kTablesOpenCode{10243, 40, 3, 0};

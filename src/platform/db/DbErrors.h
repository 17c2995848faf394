#pragma once
// Engine errors. The program's error handler knows six failures of the database
// engine by their (error code, category, subcode) triple; SQLite's failures of
// those six kinds are mapped onto them here, with native error 0. Any other
// failure keeps SQLite's own result code as native error and is reported raw.

#include "../Exceptions.h"

#include <QList>

struct TDBError {
    int ErrorCode = 0;
    int Category = 0;
    int SubCode = 0;
    int NativeError = 0;
    QString Message;
};

class EDBEngineError : public EDatabaseError {
public:
    explicit EDBEngineError(QList<TDBError> errors, const QString& message = {})
        : EDatabaseError(message.isEmpty() && !errors.isEmpty() ? errors.first().Message : message),
          m_errors(std::move(errors)) {}
    QString ClassName() const override { return QStringLiteral("EDBEngineError"); }

    int ErrorCount() const { return int(m_errors.size()); }
    const TDBError& Errors(int i) const { return m_errors.at(i); }

private:
    QList<TDBError> m_errors;
};

// The six kinds the error handler translates.
enum class TEngineErrorKind {
    KeyViolation,     // duplicate primary or unique key
    ReferencedRecord, // a row still referenced by another table
    OpenFailed,       // the database could not be opened
    DataTooLarge,     // a text longer than its column (the data-set layer checks widths)
    RecordChanged,    // the row was changed or deleted by another user
    TablesOpen,       // the database is busy or locked
};

// The engine error of one of the six kinds, with the engine's message text.
EDBEngineError MakeEngineError(TEngineErrorKind kind, const QString& message);

// An engine error from a SQLite result: the six kinds get their triple, every
// other failure keeps SQLite's extended result code as native error.
EDBEngineError EngineErrorFromSqlite(int extendedCode, const QString& message);

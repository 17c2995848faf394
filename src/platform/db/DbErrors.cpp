/*
 * Builds the EDBEngineError that the error handler expects: each of the six kinds gets a fixed
 * code, category and subcode with native error 0, and SQLite result codes are sorted into those
 * kinds where they match.
 */
#include "DbErrors.h"

#include <sqlite3.h>

EDBEngineError MakeEngineError(TEngineErrorKind kind, const QString& message) {
    TDBError e;
    switch (kind) {
    case TEngineErrorKind::KeyViolation:
        e = {9729, 38, 1, 0, message};
        break;
    case TEngineErrorKind::ReferencedRecord:
        e = {9734, 38, 6, 0, message};
        break;
    case TEngineErrorKind::OpenFailed:
        e = {10770, 42, 18, 0, message};
        break;
    case TEngineErrorKind::DataTooLarge:
        e = {10029, 39, 45, 0, message};
        break;
    case TEngineErrorKind::RecordChanged:
        e = {10763, 42, 11, 0, message};
        break;
    case TEngineErrorKind::TablesOpen:
        e = {10243, 40, 3, 0, message};
        break;
    }
    return EDBEngineError({e});
}

EDBEngineError EngineErrorFromSqlite(int extendedCode, const QString& message) {
    switch (extendedCode) {
    // Exact extended codes are checked first, so a primary-key or unique violation becomes
    // KeyViolation.
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return MakeEngineError(TEngineErrorKind::KeyViolation, message);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return MakeEngineError(TEngineErrorKind::ReferencedRecord, message);
    default:
        break;
    }
    // The low byte of an extended code is its primary code, so variants such as
    // SQLITE_BUSY_SNAPSHOT fall under SQLITE_BUSY here. DataTooLarge and RecordChanged never come
    // out of this mapping.
    switch (extendedCode & 0xFF) {
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
        return MakeEngineError(TEngineErrorKind::OpenFailed, message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return MakeEngineError(TEngineErrorKind::TablesOpen, message);
    default:
        break;
    }
    // Not one of the six: no engine triple, SQLite's own code as native error.
    return EDBEngineError({TDBError{0, 0, 0, extendedCode, message}});
}

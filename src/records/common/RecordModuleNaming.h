#pragma once
// The tables and columns of a configurable record follow one naming rule
// from the module's stem ("TIME_CARD", "REWARDS"): its records
// QZ_EMPLOYEE_<stem>_TABLE keyed by <stem>_RECORD_ID and numbered by <stem>_ID,
// its columns <stem>_TEXT_FIELDn and the like, its layout
// SYS_EMPLOYEE_<stem>_FIELD_TABLE, its documents QZ_<stem>_MASTER_FILE_TABLE
// with their saved grid columns in SYS_SELECT_EMPLOYEE_<stem>_FILE_TABLE, the
// saved grid columns of the module's list in SYS_EMPLOYEE_<stem>_TABLE and of
// the per-employee list in SYS_SELECT_EMPLOYEE_<stem>_TABLE; the module's
// list sorts by number and date (A.<stem>_ID,A.<stem>_DATE) by default.

#include "records/common/ConfigRecordModule.h"

// Sets the names above on `m`.
inline void NameModuleTables(TConfigRecordModule& m, const QString& stem) {
    m.RecordTable = QStringLiteral("QZ_EMPLOYEE_") + stem + QStringLiteral("_TABLE");
    m.RecordIdColumn = stem + QStringLiteral("_RECORD_ID");
    m.NumberColumn = stem + QStringLiteral("_ID");
    m.ColumnPrefix = stem + QLatin1Char('_');
    m.LayoutTable = QStringLiteral("SYS_EMPLOYEE_") + stem + QStringLiteral("_FIELD_TABLE");
    m.DocumentTable = QStringLiteral("QZ_") + stem + QStringLiteral("_MASTER_FILE_TABLE");
    m.DocumentGridTable = QStringLiteral("SYS_SELECT_EMPLOYEE_") + stem + QStringLiteral("_FILE_TABLE");
    m.ListGridTable = QStringLiteral("SYS_EMPLOYEE_") + stem + QStringLiteral("_TABLE");
    m.PerEmployeeGridTable = QStringLiteral("SYS_SELECT_EMPLOYEE_") + stem + QStringLiteral("_TABLE");
    m.ListDefaultOrder =
        QStringLiteral(" ORDER BY A.") + stem + QStringLiteral("_ID,A.") + stem + QStringLiteral("_DATE");
}

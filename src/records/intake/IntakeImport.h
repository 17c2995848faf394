#pragma once
// The import of a worksheet into the staging table QZ_INTO_EMPLOYEE_TABLE,
// and the column mapping (QZ_INTO_ARCHIVE_FIELD_TABLE) that pairs sheet
// columns with staging columns. All or nothing: the staged rows of the
// department's first-level unit are deleted and every sheet row is inserted
// in one transaction, committed only when no row was refused.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDatabase;
class TExcelSheet;

inline const QString kStagingTable = QStringLiteral("QZ_INTO_EMPLOYEE_TABLE");
inline const QString kMappingTable = QStringLiteral("QZ_INTO_ARCHIVE_FIELD_TABLE");
inline constexpr int kImportBlankRowLimit = 100;

// One stored pair: the staging column and the sheet column's name.
struct TMappingPair {
    QString TableFieldName;
    QString ExcelFieldName;
};

// The pairs in FIELD_ORDER order.
QList<TMappingPair> ReadMapping(TDatabase& db);
// Replaces the whole mapping in one transaction; pair i gets FIELD_ORDER
// `orders[i]`, its sheet name cut to the column's width. Throws on failure,
// and then the old mapping stays.
void ReplaceMapping(TDatabase& db, const QList<TMappingPair>& pairs, const QList<int>& orders);

// A sheet row the import refused.
struct TImportRefusal {
    int SheetRow = 0; // as the sheet numbers it (from 1)
    QString RowName;  // the text of the row's second column
    // The column at fault: the sheet's heading, trimmed; for a mapping to no
    // staging column, the column it names.
    QString Column;
    QString Value; // the cell's text
    QString Reason;
};

struct TImportOutcome {
    int Staged = 0; // rows written (0 when the run was refused)
    bool Committed = false;
    bool StoppedAtBlankRows = false;
    QList<TImportRefusal> Refused;
    QStringList StagedIds; // the record ids given, in sheet order
};

struct TImportRun {
    QString DeptId; // COMPANY_ID of every staged row
    QString UserName;
    QString Today;                     // CREATE_DATE, "yyyy-mm-dd"
    QDateTime Now;                     // the time the record ids are stamped with
    std::function<void(int)> Progress; // called with the sheet row index before each row
};

// The first-level department that holds `deptId` (its first three characters).
QString ImportUnitId(const QString& deptId);

// Runs the import. Database failures outside the rows' own checks are thrown
// (and nothing changes).
TImportOutcome StageSheetRows(TDatabase& db, const TExcelSheet& sheet, const QList<TMappingPair>& mapping,
                              const TImportRun& run);

// The lines the error list shows for a refused row.
QStringList RefusalLines(const TImportRefusal& refusal);

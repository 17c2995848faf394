// Benchmark of the Excel import on a 10,000-row workbook.
//
// In a temporary folder (its own alias and settings files) the installer makes
// a fresh database and the test writer makes the workbook: a header and
// 10,000 rows of eight columns (numbers, names, dates, amounts). Then, in one
// run, alternately:
//   - the program's import: the sheet read with the program's reader and
//     staged through the stored mapping (all checks, one transaction);
//   - the reference: FreeXL (the library the program read workbooks with
//     before it had its own checked reader) reading every cell of the same
//     sheet, and one prepared SQLite insert per row into the staging table
//     in one transaction, on its own connection to the same file.
// Each is run several times after a warm-up and the best time counts.
//
// Prints the times and their ratio; exits with 1 when the ratio is above 1.5.
//
// Options: --rows N (10000), --repeat R (5), --keep (leave the folder).

#include "BenchSetUp.h"
#include "XlsWriter.h"
#include "platform/db/Database.h"
#include "records/intake/ExcelSheet.h"
#include "records/intake/IntakeImport.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <freexl.h>
#include <sqlite3.h>

namespace {

constexpr double kRatioTarget = 1.5;

const QStringList kColumns{"EMPLOYEE_ID",          "EMPLOYEE_NAME",          "EMPLOYEE_SEX",
                           "EMPLOYEE_BIRTHDAY",    "EMPLOYEE_NUMBER_FIELD1", "EMPLOYEE_NUMBER_FIELD3",
                           "EMPLOYEE_TEXT_FIELD1", "EMPLOYEE_TEXT_FIELD8"};
const QStringList kHeaders{"编号", "姓名", "性别", "出生日期", "养老保险", "基本工资", "籍贯", "联系电话"};

TXlsRows workbookRows(int rows) {
    TXlsRows out;
    QVariantList header;
    for (const QString& h : kHeaders)
        header << h;
    out << header;
    const QStringList places{"江苏南京", "浙江杭州", "山东济南", "广东广州"};
    for (int i = 0; i < rows; ++i)
        out << QVariantList{QStringLiteral("E%1").arg(i, 6, 10, QLatin1Char('0')),
                            QStringLiteral("员工%1").arg(i),
                            i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                            QDate(1960, 1, 1).addDays(i % 15000),
                            100 + i % 900,
                            2000.5 + i % 1000,
                            places[i % places.size()],
                            QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'))};
    return out;
}

// FreeXL reads every cell; one prepared insert per row, one transaction.
qint64 reference(const QString& xls, const QString& dbFile) {
    QElapsedTimer timer;
    timer.start();
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(xls).constData(), &handle) != FREEXL_OK)
        qFatal("freexl_open failed");
    unsigned rows = 0;
    unsigned short columns = 0;
    freexl_select_active_worksheet(handle, 0);
    freexl_worksheet_dimensions(handle, &rows, &columns);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(dbFile).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    QStringList marks;
    for (int i = 0; i < kColumns.size() + 2; ++i)
        marks << QStringLiteral("?");
    const QByteArray sql =
        (QStringLiteral("INSERT INTO QZ_INTO_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, ") +
         kColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
         marks.join(QStringLiteral(", ")) + QLatin1Char(')'))
            .toUtf8();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
    for (unsigned r = 1; r < rows; ++r) {
        sqlite3_bind_text(insert, 1, "002", -1, SQLITE_STATIC);
        const QByteArray id = QByteArray::number(r);
        sqlite3_bind_text(insert, 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            freexl_get_cell_value(handle, r, c, &cell);
            switch (cell.type) {
            case FREEXL_CELL_INT:
                sqlite3_bind_int(insert, c + 3, cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                sqlite3_bind_double(insert, c + 3, cell.value.double_value);
                break;
            case FREEXL_CELL_NULL:
                sqlite3_bind_null(insert, c + 3);
                break;
            default:
                sqlite3_bind_text(insert, c + 3, cell.value.text_value, -1, SQLITE_TRANSIENT);
                break;
            }
        }
        if (sqlite3_step(insert) != SQLITE_DONE)
            qFatal("reference insert failed: %s", sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const qint64 elapsed = timer.nsecsElapsed();
    sqlite3_exec(db, "DELETE FROM QZ_INTO_EMPLOYEE_TABLE WHERE COMPANY_ID = '002'", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    freexl_close(handle);
    return elapsed;
}

qint64 program(TDatabase& db, const QString& xls, int expected) {
    QElapsedTimer timer;
    timer.start();
    TExcelSheet sheet;
    if (!sheet.Load(xls))
        qFatal("sheet failed: %s", qPrintable(sheet.Reason));
    TImportRun run{QStringLiteral("001001"),
                   QStringLiteral("bench"),
                   QStringLiteral("2024-01-01"),
                   QDateTime::currentDateTime(),
                   {}};
    const TImportOutcome outcome = StageSheetRows(db, sheet, ReadMapping(db), run);
    const qint64 elapsed = timer.nsecsElapsed();
    if (!outcome.Committed || outcome.Staged != expected)
        qFatal("import staged %d of %d rows (%d refused)", outcome.Staged, expected,
               int(outcome.Refused.size()));
    return elapsed;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int repeat = std::max(1, BenchOption(args, QStringLiteral("--repeat"), 5));
    const int rows = BenchOption(args, QStringLiteral("--rows"), 10000);
    const TBenchFolder dir(args);
    if (!dir.Install())
        return 2;
    TDatabase db;
    OpenProgramDatabase(db);
    QList<TMappingPair> mapping;
    QList<int> orders;
    for (int i = 0; i < kColumns.size(); ++i) {
        mapping << TMappingPair{kColumns[i], kHeaders[i]};
        orders << i;
    }
    ReplaceMapping(db, mapping, orders);
    const QString xls = dir.FilePath(QStringLiteral("people.xls"));
    if (!WriteXls(xls, workbookRows(rows)))
        qFatal("cannot write the workbook");

    program(db, xls, rows); // warm-up
    reference(xls, db.FileName());
    qint64 best = std::numeric_limits<qint64>::max(), bestReference = best;
    for (int i = 0; i < repeat; ++i) {
        best = std::min(best, program(db, xls, rows));
        bestReference = std::min(bestReference, reference(xls, db.FileName()));
    }
    const double ratio = double(best) / double(bestReference);
    std::printf(
        "excel import of %d rows: program %.1f ms, FreeXL + prepared SQLite insert %.1f ms, ratio %.2f "
        "(target at most %.1f)\n",
        rows, best / 1e6, bestReference / 1e6, ratio, kRatioTarget);
    return ratio <= kRatioTarget ? 0 : 1;
}

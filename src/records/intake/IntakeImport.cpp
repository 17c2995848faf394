/*
 * Stages sheet rows into the staging table and keeps the sheet-to-column mapping. ReadMapping and
 * ReplaceMapping read and rewrite the mapping table. StageSheetRows matches sheet headers to
 * mapping pairs and builds one parameterised INSERT over the fixed and schema-known columns.
 * Inside one transaction it deletes the unit's staged rows and inserts each sheet row. Statement
 * wraps an sqlite prepared statement, raises its errors through the connection and finalises it on
 * destruction.
 */
#include "records/intake/IntakeImport.h"

#include "Fun/QZFun.h"

#include "platform/Exceptions.h"
#include "platform/Gbk.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "records/intake/ExcelSheet.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// A prepared statement on the connection, finalised on every way out.
class Statement {
public:
    Statement(TDatabase& db, const QString& sql) : m_db(db) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db.Handle(), text.constData(), int(text.size()), &m_stmt, nullptr) !=
            SQLITE_OK)
            db.RaiseLastError();
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void BindText(int i, const QString& v) {
        const QByteArray b = v.toUtf8();
        // SQLITE_TRANSIENT makes sqlite copy the bytes, which is needed because b is freed when
        // BindText returns.
        sqlite3_bind_text(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void BindDouble(int i, double v) { sqlite3_bind_double(m_stmt, i, v); }
    void BindNull(int i) { sqlite3_bind_null(m_stmt, i); }
    // Steps once; true when a row came back.
    bool Step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        // Any result other than a row or done is raised, so a failed insert or delete reaches the
        // caller as an exception rather than as false.
        if (rc != SQLITE_DONE)
            m_db.RaiseLastError();
        return false;
    }
    QString Text(int i) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)),
                                 sqlite3_column_bytes(m_stmt, i));
    }
    void Reset() {
        sqlite3_reset(m_stmt);
        // Clearing the bindings sets every parameter to NULL, so a value bound for one row never
        // carries over into the next row.
        sqlite3_clear_bindings(m_stmt);
    }

private:
    TDatabase& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

const QString kNotADate = QStringLiteral("不是yyyy-mm-dd格式的日期");
const QString kNotANumber = QStringLiteral("不是数字");
const QString kNoSuchColumn = QStringLiteral("不是人员临时库的字段");

// Columns the run itself fills; a mapping cannot name them.
bool runOwnsColumn(const QString& column) {
    return column == QLatin1String("COMPANY_ID") || column == QLatin1String("EMPLOYEE_RECORD_ID") ||
           column == QLatin1String("EMPLOYEE_ORDER_ID");
}

bool parseDate(const QString& text, QString& iso) {
    // The pattern allows one- or two-digit month and day, which the output pads to two digits. A
    // month of 13, or a day past the month's end, matches the pattern but fails isValid.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return false;
    iso = d.toString(QStringLiteral("yyyy-MM-dd"));
    return true;
}

bool parseNumber(const QString& text, double& value) {
    // Plain decimals only: an optional sign, then digits with an optional point, or a leading
    // point. So "1." and ".5" pass, while exponents, thousands separators and inner blanks are
    // refused.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

// One target of the insert: the staging column and where its value comes from.
struct Target {
    QString Column;
    TFieldType Kind = ftString;
    int Width = 0;
    // This index is used both into sheet.ColumnNames and into each row's cells.
    int SheetColumn = -1; // the sheet column that fills it
};

} // namespace

QString ImportUnitId(const QString& deptId) {
    // An id shorter than three characters comes back whole.
    return deptId.left(3);
}

QList<TMappingPair> ReadMapping(TDatabase& db) {
    Statement q(db,
                QStringLiteral("SELECT TABLE_FIELD_NAME, EXCEL_FIELD_NAME FROM QZ_INTO_ARCHIVE_FIELD_TABLE "
                               "ORDER BY FIELD_ORDER"));
    QList<TMappingPair> pairs;
    while (q.Step())
        pairs << TMappingPair{q.Text(0), q.Text(1)};
    return pairs;
}

void ReplaceMapping(TDatabase& db, const QList<TMappingPair>& pairs, const QList<int>& orders) {
    const TColumnDef* excel = TSchema::Program().Column(kMappingTable, QStringLiteral("EXCEL_FIELD_NAME"));
    // Falls back to a width of 30 when the schema does not know the column.
    const int width = excel ? excel->Size : 30;
    TTransaction transaction(db);
    try {
        db.Execute(QStringLiteral("DELETE FROM QZ_INTO_ARCHIVE_FIELD_TABLE "));
    } catch (const std::exception&) {
        ShowInfoBox(QStringLiteral("旧的要导入的字段设置删除过程发生错误"));
        // The failure is shown to the user here, and the caller only sees EAbort; the uncommitted
        // transaction leaves the old mapping.
        throw EAbort();
    }
    Statement insert(db,
                     QStringLiteral("INSERT INTO QZ_INTO_ARCHIVE_FIELD_TABLE "
                                    "(TABLE_FIELD_NAME, EXCEL_FIELD_NAME, FIELD_ORDER) VALUES (?, ?, ?)"));
    for (int i = 0; i < pairs.size(); ++i) {
        insert.BindText(1, pairs[i].TableFieldName);
        insert.BindText(2, Gbk::CutToBytes(pairs[i].ExcelFieldName, width));
        // When orders is shorter than pairs, the remaining pairs take their own index. For
        // example, with orders {5, 7} and three pairs, the third pair gets 2.
        insert.BindDouble(3, i < orders.size() ? orders[i] : i);
        insert.Step();
        insert.Reset();
    }
    transaction.Commit();
}

QStringList RefusalLines(const TImportRefusal& r) {
    return {
        QStringLiteral("人员记录:") + r.RowName + QStringLiteral("\r\n") +
            QStringLiteral("该人员资料导入过程发生错误，没能导入到临时库中"),
        QStringLiteral("Excel第%1行, 字段%2的值\"%3\"%4").arg(r.SheetRow).arg(r.Column, r.Value, r.Reason),
        QString(50, QLatin1Char('-'))};
}

TImportOutcome StageSheetRows(TDatabase& db, const TExcelSheet& sheet, const QList<TMappingPair>& mapping,
                              const TImportRun& run) {
    TImportOutcome outcome;
    const TTableDef* table = TSchema::Program().Table(kStagingTable);
    // Thrown before the transaction opens, so nothing has been changed.
    if (!table)
        throw EDatabaseError(QStringLiteral("Unknown table: ") + kStagingTable);

    // Each sheet column goes to the staging column of the first mapping pair
    // whose trimmed name equals its trimmed header (case counts).
    QList<Target> targets;
    QStringList unknownTargets; // mapped names that are no staging column
    for (int c = 0; c < sheet.ColumnCount(); ++c) {
        const QString header = sheet.ColumnNames[c].trimmed();
        for (const TMappingPair& pair : mapping) {
            if (pair.ExcelFieldName.trimmed() != header)
                continue;
            const TColumnDef* column = table->Column(pair.TableFieldName);
            if (!column) {
                unknownTargets << pair.TableFieldName;
                // A pair naming no staging column still becomes a target, and it refuses every row
                // that reaches it, so the run cannot commit. A pair naming a run-owned column adds
                // nothing, yet the break still ends the search for that sheet column.
                targets << Target{pair.TableFieldName, ftUnknown, 0, c};
            } else if (!runOwnsColumn(column->Name)) {
                // A later sheet column of the same target wins, as it overwrote the earlier.
                targets.erase(std::remove_if(targets.begin(), targets.end(),
                                             [&](const Target& t) { return t.Column == column->Name; }),
                              targets.end());
                targets << Target{column->Name, column->DataType, column->Size, c};
            }
            break;
        }
    }
    const auto widthOf = [&](const char* name) {
        const TColumnDef* c = table->Column(QLatin1String(name));
        // Columns the schema lacks give width 0, which means no cut.
        return c ? c->Size : 0;
    };

    // The statement names the program's own columns only: the fixed ones and
    // those the schema knows.
    QStringList columns{QStringLiteral("COMPANY_ID"), QStringLiteral("EMPLOYEE_RECORD_ID"),
                        QStringLiteral("EMPLOYEE_ORDER_ID")};
    QList<int> targetParam;
    for (const Target& t : targets) {
        if (t.Kind == ftUnknown) {
            targetParam << -1;
            continue;
        }
        // Each target records its 1-based parameter position. The three fixed columns hold 1 to 3,
        // so the first known target gets 4. Unknown targets get -1 and are refused before any
        // bind.
        targetParam << int(columns.size()) + 1;
        columns << t.Column;
    }
    // CREATE_NAME and CREATE_DATE are added only when no mapping fills them. For example, with two
    // known targets, CREATE_NAME becomes parameter 6 and CREATE_DATE parameter 7.
    const bool createName = !columns.contains(QStringLiteral("CREATE_NAME"));
    const bool createDate = !columns.contains(QStringLiteral("CREATE_DATE"));
    if (createName)
        columns << QStringLiteral("CREATE_NAME");
    const int createNameParam = int(columns.size());
    if (createDate)
        columns << QStringLiteral("CREATE_DATE");
    const int createDateParam = int(columns.size());
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");

    TTransaction transaction(db);
    {
        Statement purge(
            db, QStringLiteral("DELETE FROM QZ_INTO_EMPLOYEE_TABLE WHERE SUBSTR(COMPANY_ID, 1, 3) = ?"));
        purge.BindText(1, ImportUnitId(run.DeptId));
        try {
            purge.Step();
        } catch (const std::exception&) {
            ShowInfoBox(QStringLiteral("人员临时中转库现有的记录删除过程发生错误"));
            throw EAbort();
        }
    }
    Statement insert(db, QStringLiteral("INSERT INTO QZ_INTO_EMPLOYEE_TABLE (") +
                             columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                             marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // Checks the whole staging table, including rows of other units and rows inserted earlier in
    // this run.
    Statement taken(db, QStringLiteral("SELECT 1 FROM QZ_INTO_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = ?"));

    QDateTime stampTime = run.Now;
    // The 12-character stamp takes an unpadded suffix, so ids run from stamp+"0" to stamp+"9999"
    // and vary in length.
    QString stamp = stampTime.toString(QStringLiteral("yyMMddHHmmss"));
    int suffix = 0;
    int blanks = 0;
    const int employeeIdWidth = widthOf("EMPLOYEE_ID");
    const int orderIdWidth = widthOf("EMPLOYEE_ORDER_ID");

    for (int r = 0; r < sheet.RowCount(); ++r) {
        if (run.Progress)
            run.Progress(r);
        const QStringList& cells = sheet.Rows[r];
        if (std::all_of(cells.begin(), cells.end(), [](const QString& s) { return s.trimmed().isEmpty(); })) {
            // blanks is never reset, so the limit counts all-blank rows over the whole sheet, not
            // only consecutive ones.
            if (++blanks >= kImportBlankRowLimit) {
                outcome.StoppedAtBlankRows = true;
                break;
            }
            continue;
        }
        TImportRefusal refusal;
        // For example, a header on sheet row 3 makes r 0 sheet row 4.
        refusal.SheetRow = sheet.HeaderRow + 1 + r;
        refusal.RowName = cells.size() > 1 ? cells[1] : QString();
        QString employeeId;
        bool refused = false;
        // The loop ends at the first refusal, so each row reports one reason only.
        for (int i = 0; i < targets.size() && !refused; ++i) {
            const Target& t = targets[i];
            const QString text = cells.value(t.SheetColumn);
            const int param = targetParam[i];
            // A value the column cannot take is named by the sheet's heading,
            // the name the clerk knows it by; a mapping to no staging column
            // by the column it names.
            auto refuse = [&](const QString& reason) {
                refusal.Column = t.Kind == ftUnknown ? t.Column : sheet.ColumnNames[t.SheetColumn].trimmed();
                refusal.Value = text;
                refusal.Reason = reason;
                refused = true;
            };
            if (t.Kind == ftUnknown) {
                refuse(kNoSuchColumn);
                break;
            }
            // Only truly empty text becomes NULL. A cell of blanks goes on to be parsed: a date or
            // number column refuses it, and a text column stores the blanks.
            if (text.isEmpty()) {
                insert.BindNull(param);
                continue;
            }
            switch (t.Kind) {
            case ftDate:
            case ftDateTime: {
                QString iso;
                if (!parseDate(text, iso)) {
                    refuse(kNotADate);
                    break;
                }
                insert.BindText(param, iso);
                break;
            }
            case ftInteger:
            case ftFloat:
            case ftCurrency: {
                double value = 0;
                if (!parseNumber(text, value)) {
                    refuse(kNotANumber);
                    break;
                }
                insert.BindDouble(param, value);
                break;
            }
            default: {
                const QString cut = t.Width > 0 ? Gbk::CutToBytes(text, t.Width) : text;
                insert.BindText(param, cut);
                // The already-cut value is kept, to fill EMPLOYEE_ORDER_ID later.
                if (t.Column == QLatin1String("EMPLOYEE_ID"))
                    employeeId = cut;
                break;
            }
            }
        }
        if (refused) {
            outcome.Refused << refusal;
            // The reset drops this row's partial bindings, and the loop carries on, so every
            // refused row is gathered before the run is dropped.
            insert.Reset();
            continue;
        }
        // The record id: the stamp and a running suffix "0".."9999". A taken
        // id, or a suffix past 9999, moves the stamp to the next second, so
        // no two rows of the run ever share an id.
        QString id;
        for (;;) {
            // A taken id sets suffix to 10000 so that this branch moves the stamp. For example, if
            // stamp…05 with suffix 3 is taken, the next try is stamp…06 with suffix 0.
            if (suffix > 9999) {
                suffix = 0;
                stampTime = stampTime.addSecs(1);
                stamp = stampTime.toString(QStringLiteral("yyMMddHHmmss"));
            }
            id = stamp + QString::number(suffix++);
            taken.BindText(1, id);
            const bool exists = taken.Step();
            taken.Reset();
            if (!exists)
                break;
            suffix = 10000;
        }
        // Parameters 1 to 3 are the fixed columns. EMPLOYEE_ORDER_ID copies the row's EMPLOYEE_ID,
        // cut to its own width, or is NULL when the row has none.
        insert.BindText(1, run.DeptId);
        insert.BindText(2, id);
        if (employeeId.isEmpty())
            insert.BindNull(3);
        else
            insert.BindText(3, Gbk::CutToBytes(employeeId, orderIdWidth));
        Q_UNUSED(employeeIdWidth);
        if (createName)
            insert.BindText(createNameParam, run.UserName);
        if (createDate)
            insert.BindText(createDateParam, run.Today);
        insert.Step();
        insert.Reset();
        outcome.StagedIds << id;
    }
    if (!outcome.Refused.isEmpty()) {
        // Staged stays 0 and Committed stays false, and no ids are reported because none were
        // kept.
        outcome.StagedIds.clear();
        return outcome; // the transaction rolls back
    }
    transaction.Commit();
    outcome.Committed = true;
    // All-blank rows are skipped and not counted, so Staged can be lower than RowCount.
    outcome.Staged = int(outcome.StagedIds.size());
    return outcome;
}

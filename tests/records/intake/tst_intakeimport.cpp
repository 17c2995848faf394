// The import routine on workbooks written by the test writer: a sheet is
// staged whole or not at all, under the chosen department, through the
// stored mapping; the unit's old staged rows go only with a committed run.

#include "DbTestUtil.h"
#include "TestEnv.h"
#include "XlsWriter.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "records/intake/ExcelSheet.h"
#include "records/intake/IntakeImport.h"

#include <QDate>
#include <QTest>
#include <limits>

namespace {

// Each pair joins a staging column to a sheet heading, and init stores them with orders 0 to 5.
// The good sheet shows how headings match: " 姓名 " with blanks still fills EMPLOYEE_NAME. A sheet
// heading "name" leaves EMPLOYEE_TEXT_FIELD1 empty, because the pair's heading is "Name".
QList<TMappingPair> standardMapping() {
    return {{QStringLiteral("EMPLOYEE_ID"), QStringLiteral("编号")},
            {QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("姓名")},
            {QStringLiteral("EMPLOYEE_SEX"), QStringLiteral("性别")},
            {QStringLiteral("EMPLOYEE_BIRTHDAY"), QStringLiteral("生日")},
            {QStringLiteral("EMPLOYEE_NUMBER_FIELD1"), QStringLiteral("养老")},
            {QStringLiteral("EMPLOYEE_TEXT_FIELD1"), QStringLiteral("Name")}};
}

// Six cells in the header's order; the sixth, under "name", is null unless it is given.
QVariantList row(const QVariant& id, const QVariant& name, const QVariant& sex, const QVariant& birthday,
                 const QVariant& pension, const QVariant& extra = QVariant()) {
    return {id, name, sex, birthday, pension, extra};
}

} // namespace

using Rows = QList<QVariantList>;

class TstIntakeImport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // init opens it anew for each test and cleanup releases it.
    std::unique_ptr<TDatabase> db;
    // Workbooks go into one directory that lives as long as the test object; each test writes over
    // its own file name.
    QTemporaryDir dir;

    // The unit's staged rows, one line each in record-id order.
    QStringList unitRows(const QString& unit) {
        // One line per staged row of the unit, with the fields joined by '|' and NULL shown as
        // empty. A unit is the first three characters of COMPANY_ID, so '001001' and '001002' both
        // fall in unit 001. Ordering by length before value puts a shorter id first, so an id
        // ending in suffix 9 sorts before one ending in suffix 10.
        const QString text = Scalar(
            *db, QStringLiteral(
                     "SELECT GROUP_CONCAT(L, char(10)) FROM (SELECT COALESCE(EMPLOYEE_ID, '') || '|' || "
                     "COALESCE(EMPLOYEE_NAME, '') || '|' || COALESCE(EMPLOYEE_SEX, '') || '|' || "
                     "COALESCE(EMPLOYEE_BIRTHDAY, '') || '|' || COALESCE(EMPLOYEE_NUMBER_FIELD1, '') || "
                     "'|' || COALESCE(EMPLOYEE_TEXT_FIELD1, '') || '|' || COMPANY_ID || '|' || "
                     "COALESCE(EMPLOYEE_ORDER_ID, '') AS L FROM QZ_INTO_EMPLOYEE_TABLE WHERE "
                     "SUBSTR(COMPANY_ID, 1, 3) = %1 ORDER BY LENGTH(EMPLOYEE_RECORD_ID), EMPLOYEE_RECORD_ID)")
                     .arg(QuotedStr(unit)));
        // No rows give an empty text, which becomes an empty list rather than a list holding one
        // empty line.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

private Q_SLOTS:
    // Each test starts on a fresh database that holds the standard mapping and two old staged
    // rows: OLD1 in unit 001 and OLD2 in unit 002. Whether OLD1 survives tells a committed run
    // from a refused one.
    void init() {
        env = std::make_unique<TestEnv>();
        db = env->OpenDatabase();
        // Old staged rows: one in the importing unit (under another of its
        // departments) and one in another unit.
        db->Execute(QStringLiteral(
            "INSERT INTO QZ_INTO_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME) "
            "VALUES ('001002', 'OLD1', 'O1', '旧一'), ('002', 'OLD2', 'O2', '旧二')"));
        ReplaceMapping(*db, standardMapping(), {0, 1, 2, 3, 4, 5});
    }
    // The database goes before the environment it was opened from.
    void cleanup() {
        db.reset();
        env.reset();
    }

    void import_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("staged");
        QTest::addColumn<QList<int>>("refusedRows");
        // Each refusal's reason, when the row gives them.
        QTest::addColumn<QStringList>("reasons");
        // The name heading carries blanks and the last heading is lowercase, so every case
        // exercises how headings are matched.
        const QVariantList header{QStringLiteral("编号"), QStringLiteral(" 姓名 "), QStringLiteral("性别"),
                                  QStringLiteral("生日"), QStringLiteral("养老"),   QStringLiteral("name")};
        // Traced: "男性" is staged as "男", the integer id 17 as "17", the number 300 as "300.0" and
        // the text date "1990-12-31" as it is; "ignored" is not staged at all. Every row gets
        // department 001001 and its own id as EMPLOYEE_ORDER_ID, and OLD1 is gone because the run
        // committed.
        QTest::newRow("good sheet")
            << Rows{header,
                    row(QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("男性"),
                        QDate(1980, 1, 2), 1200.5, QStringLiteral("ignored")),
                    row(17, QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("1990-12-31"), 300),
                    row(QStringLiteral("A003"), QStringLiteral("王五"), QVariant(), QVariant(), QVariant())}
            << QStringList{QStringLiteral("A001|张三|男|1980-01-02|1200.5||001001|A001"),
                           QStringLiteral("17|李四|女|1990-12-31|300.0||001001|17"),
                           QStringLiteral("A003|王五|||||001001|A003")}
            << QList<int>{} << QStringList{};
        // The sheet heads the date column with blanks around its name: the
        // mapping takes it, and the reason names it without them.
        QVariantList spaced = header;
        spaced[3] = QStringLiteral(" 生日 ");
        // A date with a time and a number written in words are refused as rows 3 and 4, the header
        // being sheet row 1. The good row 2 is not staged either, and OLD1 stays.
        QTest::newRow("bad date and bad number")
            << Rows{spaced,
                    row(QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("男"),
                        QDate(1980, 1, 2), 1),
                    row(QStringLiteral("A002"), QStringLiteral("李四"), QStringLiteral("女"),
                        QDateTime(QDate(1990, 1, 1), QTime(8, 0)), 2),
                    row(QStringLiteral("A003"), QStringLiteral("王五"), QStringLiteral("男"), QVariant(),
                        QStringLiteral("三百"))}
            << QStringList{QStringLiteral("O1|旧一|||||001002|")} << QList<int>{3, 4}
            << QStringList{
                   QStringLiteral("Excel第3行, 字段生日的值\"1990-01-01 08:00:00\"不是yyyy-mm-dd格式的日期"),
                   QStringLiteral("Excel第4行, 字段养老的值\"三百\"不是数字")};
        // Formula cells give their results; the table starts at C3, and a
        // refused row is named by the sheet's own row number.
        const QVariant none;
        // Two blank cells in front put the table's first column at C; with the two empty rows
        // before it, the header lands on row 3.
        const auto atC3 = [&](QVariantList cells) {
            cells.prepend(none);
            cells.prepend(none);
            return cells;
        };
        // A formula with empty text leaves the sex empty, and a formula error leaves the number
        // empty.
        QTest::newRow("formula results in a table at C3")
            << Rows{{},
                    {},
                    atC3(header),
                    atC3(row(XlsFormula(QStringLiteral("A001")), XlsFormula(QStringLiteral("张三")),
                             QStringLiteral("男"), XlsFormula(QDate(1980, 1, 2)), XlsFormula(2000))),
                    atC3(row(QStringLiteral("A002"), QStringLiteral("李四"), XlsFormula(QString()), none,
                             XlsFormula(QVariant())))}
            << QStringList{QStringLiteral("A001|张三|男|1980-01-02|2000.0||001001|A001"),
                           QStringLiteral("A002|李四|||||001001|A002")}
            << QList<int>{} << QStringList{};
        // The header is on row 3 and the data on rows 4 and 5, so the refused second data row is
        // named 5.
        QTest::newRow("refusal in a table at C3")
            << Rows{{},
                    {},
                    atC3(header),
                    atC3(row(QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("男"), none, 1)),
                    atC3(row(QStringLiteral("A002"), QStringLiteral("李四"), QStringLiteral("女"), none,
                             XlsFormula(QStringLiteral("三百"))))}
            << QStringList{QStringLiteral("O1|旧一|||||001002|")} << QList<int>{5}
            << QStringList{QStringLiteral("Excel第5行, 字段养老的值\"三百\"不是数字")};
        // Each data row is followed by a row holding only a null and two spaces, which counts as
        // blank. Blank rows are counted over the whole run, not just consecutive ones. The 100th
        // comes right after B99, so B100 to B149 are never staged, and with nothing refused the
        // run commits.
        Rows scattered{header};
        for (int i = 0; i < 150; ++i) {
            scattered << row(QStringLiteral("B%1").arg(i), QStringLiteral("员工"), QVariant(), QVariant(),
                             QVariant());
            scattered << QVariantList{QVariant(), QStringLiteral("  ")};
        }
        QStringList firstHundred;
        for (int i = 0; i < 100; ++i)
            firstHundred << QStringLiteral("B%1|员工|||||001001|B%1").arg(i);
        QTest::newRow("100 scattered blank rows end the run")
            << scattered << firstHundred << QList<int>{} << QStringList{};
    }
    // Stages the case's sheet under department 001001 with the mapping read back from the
    // database. It then compares the refusals, both units' rows and, after a committed run, the
    // first id and the creating fields.
    void import() {
        QFETCH(Rows, rows);
        QFETCH(QStringList, staged);
        QFETCH(QList<int>, refusedRows);
        QFETCH(QStringList, reasons);
        const QString path = dir.filePath(QStringLiteral("import.xls"));
        QVERIFY(WriteXls(path, rows));
        TExcelSheet sheet;
        QVERIFY2(sheet.Load(path), qPrintable(sheet.Reason));
        // Department, creating name, creating date, and the time the record ids are stamped from.
        TImportRun run{QStringLiteral("001001"),
                       QStringLiteral("张三"),
                       QStringLiteral("2024-05-06"),
                       QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)),
                       {}};
        const TImportOutcome outcome = StageSheetRows(*db, sheet, ReadMapping(*db), run);
        QList<int> refused;
        QStringList refusedReasons;
        for (const TImportRefusal& r : outcome.Refused) {
            refused << r.SheetRow;
            // The second line of a refusal is its reason; value(1) gives an empty string if there
            // is none.
            refusedReasons << RefusalLines(r).value(1);
        }
        QCOMPARE(refused, refusedRows);
        // The column at fault is named by the sheet's heading.
        QCOMPARE(refusedReasons, reasons);
        // Whole or nothing: the run commits exactly when no row is refused.
        QCOMPARE(outcome.Committed, refusedRows.isEmpty());
        QCOMPARE(unitRows(QStringLiteral("001")), staged);
        // Another unit's staged rows always stay.
        QCOMPARE(unitRows(QStringLiteral("002")), QStringList{QStringLiteral("O2|旧二|||||002|")});
        if (outcome.Committed) {
            // The first id is the timestamp as yyMMddhhmmss followed by the row's suffix:
            // 240506102030 and then 0.
            QCOMPARE(outcome.StagedIds.first(), QStringLiteral("2405061020300"));
            // Every staged row carries the run's creating name and date.
            QCOMPARE(
                Scalar(*db, QStringLiteral("SELECT COUNT(*) FROM QZ_INTO_EMPLOYEE_TABLE WHERE CREATE_NAME "
                                           "= '张三' AND CREATE_DATE = '2024-05-06'")),
                QString::number(staged.size()));
        }
    }

    // A number cell arrives as the sheet shows it, at most 15 significant
    // digits: a text column holds that text, never the binary value's noise
    // or invented digits, and a number column the value that text reads as.
    void numberCells_data() {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("text");
        // Worked: 0.1 + 0.2 is 0.30000000000000004 as a double, and at 15 significant digits it
        // shows as 0.3; 100 * 1.1 is 110.00000000000001 and shows as 110.
        QTest::newRow("=0.1+0.2") << XlsFormula(0.1 + 0.2) << QStringLiteral("0.3");
        QTest::newRow("=100*1.1") << XlsFormula(100 * 1.1) << QStringLiteral("110");
        QTest::newRow("7*1.1 stored") << QVariant(7 * 1.1) << QStringLiteral("7.7");
        QTest::newRow("0.1+0.7 stored") << QVariant(0.1 + 0.7) << QStringLiteral("0.8");
        QTest::newRow("identity card number")
            << QVariant(110101199003071000.0) << QStringLiteral("110101199003071000");
        // 123456789012345678 keeps 15 digits: 123456789012345 followed by 678 rounds up to
        // 123456789012346, and zeros then fill out its place.
        QTest::newRow("18 digits, rounded at the 15th")
            << QVariant(123456789012345678.0) << QStringLiteral("123456789012346000");
        // 999999999999999.9 rounded to 15 digits carries into a 16th place: 1000000000000000.
        QTest::newRow("rounding carries into a new place")
            << QVariant(999999999999999.9) << QStringLiteral("1000000000000000");
        QTest::newRow("=1/3") << XlsFormula(1.0 / 3) << QStringLiteral("0.333333333333333");
        QTest::newRow("=-2/3") << XlsFormula(-2.0 / 3) << QStringLiteral("-0.666666666666667");
        QTest::newRow("large") << QVariant(1e20) << QStringLiteral("100000000000000000000");
        QTest::newRow("small") << QVariant(0.0000125) << QStringLiteral("0.0000125");
        QTest::newRow("tiny") << QVariant(1e-7) << QStringLiteral("0.0000001");
        QTest::newRow("plain fraction") << QVariant(1234.56) << QStringLiteral("1234.56");
        QTest::newRow("integer") << QVariant(42) << QStringLiteral("42");
        // The sign of negative zero is dropped.
        QTest::newRow("negative zero") << XlsFormula(-0.0) << QStringLiteral("0");
        // Rounded up, the fifteen digits of the largest doubles would lie past
        // the range of a double and fail the number column: rounded toward zero.
        const QString largest = QStringLiteral("179769313486231") + QString(294, QLatin1Char('0'));
        QTest::newRow("largest double") << QVariant(std::numeric_limits<double>::max()) << largest;
        QTest::newRow("largest negative double")
            << XlsFormula(-std::numeric_limits<double>::max()) << QLatin1Char('-') + largest;
        QTest::newRow("just below, rounding down") << QVariant(1.797693134862314e308) << largest;
    }
    void numberCells() {
        QFETCH(QVariant, cell);
        QFETCH(QString, text);
        const QString path = dir.filePath(QStringLiteral("numbers.xls"));
        // The same cell goes under 养老, mapped to the number column, and under Name, mapped to the
        // text column.
        QVERIFY(WriteXls(path, {{QStringLiteral("编号"), QStringLiteral("养老"), QStringLiteral("Name")},
                                {QStringLiteral("N1"), cell, cell}}));
        TExcelSheet sheet;
        QVERIFY2(sheet.Load(path), qPrintable(sheet.Reason));
        const TImportOutcome outcome = StageSheetRows(
            *db, sheet, ReadMapping(*db),
            {QStringLiteral("001001"), QString(), QString(), QDateTime::currentDateTime(), {}});
        QVERIFY(outcome.Committed);
        const QString where = QStringLiteral(" FROM QZ_INTO_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'N1'");
        // The text column keeps its 50 bytes of the text.
        QCOMPARE(Scalar(*db, QStringLiteral("SELECT EMPLOYEE_TEXT_FIELD1") + where), text.left(50));
        TQuery number;
        number.Database = db.get();
        number.SQL = QStringList{QStringLiteral("SELECT EMPLOYEE_NUMBER_FIELD1") + where};
        number.Open();
        // Exactly, not within QCOMPARE's tolerance for doubles.
        const double stored = number.Fields(0)->AsFloat();
        QVERIFY2(stored == text.toDouble(), qPrintable(QString::number(stored, 'g', 17)));
    }

    // The refusal names the row, the column and the value at fault.
    void refusalLines() {
        // A date with month 13 is refused on sheet row 2.
        const QString path = dir.filePath(QStringLiteral("bad.xls"));
        QVERIFY(
            WriteXls(path, {{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("生日")},
                            {QStringLiteral("A1"), QStringLiteral("张三"), QStringLiteral("1990/13/01")}}));
        TExcelSheet sheet;
        QVERIFY(sheet.Load(path));
        const TImportOutcome outcome =
            StageSheetRows(*db, sheet, ReadMapping(*db),
                           {QStringLiteral("001"), QString(), QString(), QDateTime::currentDateTime(), {}});
        QCOMPARE(outcome.Refused.size(), 1);
        const QStringList lines = RefusalLines(outcome.Refused.first());
        // The first line names the person by the row's name cell.
        QCOMPARE(lines[0], QStringLiteral("人员记录:张三\r\n该人员资料导入过程发生错误，没能导入到临时库中"));
        QVERIFY(lines[1].contains(QStringLiteral("第2行")));
        QVERIFY(lines[1].contains(QStringLiteral("字段生日的值")));
        QVERIFY(lines[1].contains(QStringLiteral("1990/13/01")));
        // The third line is a rule of 50 dashes.
        QCOMPARE(lines[2], QString(50, QLatin1Char('-')));

        // A mapping to a column the staging table does not have is named by
        // that column, which is at fault, not by the sheet's heading.
        ReplaceMapping(*db, {{QStringLiteral("EMPLOYEE_NO_SUCH_FIELD"), QStringLiteral("生日")}}, {0});
        // The mapping now has a single pair whose column the staging table lacks, so the same row
        // is refused for that reason instead.
        const TImportOutcome unknown =
            StageSheetRows(*db, sheet, ReadMapping(*db),
                           {QStringLiteral("001"), QString(), QString(), QDateTime::currentDateTime(), {}});
        QCOMPARE(unknown.Refused.size(), 1);
        QCOMPARE(
            RefusalLines(unknown.Refused.first())[1],
            QStringLiteral("Excel第2行, 字段EMPLOYEE_NO_SUCH_FIELD的值\"1990/13/01\"不是人员临时库的字段"));
    }

    // Ids: a taken id and the suffix past 9999 move the stamp on by a second.
    void recordIds() {
        // This id is the one the run's first second would give, and a row in another unit already
        // holds it, so the run's ids start one second later at 240506102031.
        db->Execute(QStringLiteral("INSERT INTO QZ_INTO_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID) "
                                   "VALUES ('002', '2405061020300')"));
        Rows rows{{QStringLiteral("编号")}};
        // 10002 rows: suffixes 0 to 9999 use second 31, and the 10001st row moves to second 32
        // with suffix 0.
        for (int i = 0; i < 10002; ++i)
            rows << QVariantList{i};
        const QString path = dir.filePath(QStringLiteral("ids.xls"));
        QVERIFY(WriteXls(path, rows));
        TExcelSheet sheet;
        QVERIFY(sheet.Load(path));
        const TImportOutcome outcome = StageSheetRows(*db, sheet, ReadMapping(*db),
                                                      {QStringLiteral("001"),
                                                       QString(),
                                                       QString(),
                                                       QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)),
                                                       {}});
        QVERIFY(outcome.Committed);
        QCOMPARE(outcome.StagedIds.size(), 10002);
        QCOMPARE(outcome.StagedIds[0], QStringLiteral("2405061020310"));
        // The suffix is not padded: row 9999 appends "9999", which makes a 16-character id.
        QCOMPARE(outcome.StagedIds[9999], QStringLiteral("2405061020319999"));
        QCOMPARE(outcome.StagedIds[10000], QStringLiteral("2405061020320"));
        QCOMPARE(QSet<QString>(outcome.StagedIds.begin(), outcome.StagedIds.end()).size(), 10002);
    }

    // The mapping is replaced whole; a failing insert leaves the old pairs.
    void replaceMapping() {
        // The 40-character heading is stored as its first 30 characters, and orders 0 and 2 come
        // back as the real numbers 0.0 and 2.0.
        ReplaceMapping(*db,
                       {{QStringLiteral("EMPLOYEE_ID"), QString(40, QLatin1Char('x'))},
                        {QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("姓名")}},
                       {0, 2});
        QCOMPARE(Scalar(*db, QStringLiteral("SELECT GROUP_CONCAT(TABLE_FIELD_NAME || ':' || EXCEL_FIELD_NAME "
                                            "|| ':' || FIELD_ORDER, ',') FROM QZ_INTO_ARCHIVE_FIELD_TABLE")),
                 QStringLiteral("EMPLOYEE_ID:") + QString(30, QLatin1Char('x')) +
                     QStringLiteral(":0.0,EMPLOYEE_NAME:姓名:2.0"));
        // Two pairs of one column break the key: nothing changes.
        QVERIFY(!EngineCode([&] {
                     // The second pair repeats EMPLOYEE_SEX, so its insert fails and EngineCode
                     // reports a code.
                     ReplaceMapping(*db,
                                    {{QStringLiteral("EMPLOYEE_SEX"), QStringLiteral("a")},
                                     {QStringLiteral("EMPLOYEE_SEX"), QStringLiteral("b")}},
                                    {0, 1});
                 }).isEmpty());
        // The two pairs stored before are still there, so the failed replacement left the stored
        // mapping as it was.
        QCOMPARE(ReadMapping(*db).size(), 2);
    }
};

// These tests show no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TstIntakeImport)
#include "tst_intakeimport.moc"

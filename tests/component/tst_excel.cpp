/*
 * Tests the export of a query's records to an xlsx workbook: the typing rule for a single text
 * cell, the cell plan built from records, titles and footers, the sheet and file names made from a
 * report name, refusals that leave no file behind, and a real export read back with the unzip
 * tool. Each test builds an ExportFixture, which resets the shared state, gives the temporary
 * folder a directory of its own and scripts message boxes and file opening through ScriptedUi.
 * Planned cells and written cells are both turned into "B2 @ text" strings, so a plan can be
 * compared directly with the workbook on disk.
 */
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "component/QZExcelUnit.h"
#include "platform/XlsxWriter.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// Lets QFETCH carry field arrays as data-driven columns.
Q_DECLARE_METATYPE(TExcelFieldArray)

namespace {

// Three records: a name with blanks around it, an identity number, numbers
// and number-like texts that must stay as typed.
const QString kRecords = QStringLiteral(
    "SELECT ' 张三 ' AS NAME, '110101199003071234' AS CARD, '98765.432' AS PAY, '0012' AS CODE "
    "UNION ALL SELECT '李四', '123456789', '12', '+5' "
    "UNION ALL SELECT '王五', '', '1,000', '0.5'");

// Turns a 1-based row and column into a cell reference, e.g. row 5, column 28 gives "AB5".
QString cellRef(int row, int column) {
    QString letters;
    // Working on c - 1 at each step makes 26 give "Z" and 27 give "AA". Column 0 adds no letters.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// A planned cell as "B2 @ text": "N" a number, "S" a string, "@" a string in
// a text-formatted cell.
QString describe(const TXlsxCell& cell) {
    switch (cell.Kind) {
    case TXlsxCell::ckNumber:
        // Fifteen significant digits print 98765.432 as typed rather than with binary noise.
        return cellRef(cell.Row, cell.Column) + QStringLiteral(" N ") + QString::number(cell.Number, 'g', 15);
    case TXlsxCell::ckAtText:
        return cellRef(cell.Row, cell.Column) + QStringLiteral(" @ ") + cell.Value;
    case TXlsxCell::ckText:
        // Plain strings, and any kind not listed, fall through to the "S" form below.
        break;
    }
    return cellRef(cell.Row, cell.Column) + QStringLiteral(" S ") + cell.Value;
}

QStringList describe(const QList<TXlsxCell>& cells) {
    QStringList out;
    for (const TXlsxCell& cell : cells)
        out << describe(cell);
    return out;
}

// One part of a workbook, as unzip reads it; empty when it cannot.
QByteArray workbookPart(const QString& file, const QString& part) {
    // unzip -p streams one member of the archive to standard output.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    // A timeout of 60 s or a non-zero exit yields an empty array, and the readers below then find
    // no elements.
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// The sheet's cells as planned cells are described ("B2 @ text"), in the
// order the sheet holds them: shared strings resolved, "@" for a string whose
// cell format has the number format 49.
QStringList readSheet(const QString& file) {
    QStringList strings;
    // A cell's shared-string index is the position of its <si> element, so the list keeps document
    // order.
    QXmlStreamReader sst(workbookPart(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!sst.atEnd()) {
        sst.readNext();
        if (sst.isStartElement() && sst.name() == QLatin1String("si"))
            strings << sst.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // Indexed by the position of each xf in cellXfs, which is what a cell's s attribute refers to.
    // The flag keeps xf elements outside cellXfs out of the count.
    QList<int> numberFormats;
    QXmlStreamReader styles(workbookPart(file, QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!styles.atEnd()) {
        styles.readNext();
        if (styles.isStartElement() && styles.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (styles.isEndElement() && styles.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && styles.isStartElement() && styles.name() == QLatin1String("xf"))
            numberFormats << styles.attributes().value(QLatin1String("numFmtId")).toInt();
    }
    QStringList cells;
    QXmlStreamReader sheet(workbookPart(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement() || sheet.name() != QLatin1String("c"))
            continue;
        const QString ref = sheet.attributes().value(QLatin1String("r")).toString();
        const bool shared = sheet.attributes().value(QLatin1String("t")) == QLatin1String("s");
        // A cell without an s attribute reads as style 0.
        const int style = sheet.attributes().value(QLatin1String("s")).toInt();
        const QString value = sheet.readElementText(QXmlStreamReader::IncludeChildElements);
        // Any cell whose t is not "s" is reported as a number with its raw value text.
        if (!shared)
            cells << ref + QStringLiteral(" N ") + value;
        else
            cells << ref +
                         (numberFormats.value(style) == 49 ? QStringLiteral(" @ ") : QStringLiteral(" S ")) +
                         strings.value(value.toInt());
    }
    return cells;
}

QString sheetName(const QString& file) {
    // Only the first sheet's name is read. It is empty when the workbook has none or unzip failed.
    QXmlStreamReader book(workbookPart(file, QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd()) {
        book.readNext();
        if (book.isStartElement() && book.name() == QLatin1String("sheet"))
            return book.attributes().value(QLatin1String("name")).toString();
    }
    return QString();
}

// The planned cells of a sheet in the order the sheet keeps them (row by row,
// a later cell replacing an earlier one at the same place).
QStringList asSheet(const QList<TXlsxCell>& cells) {
    // QMap orders keys by row, then column. Assigning replaces an earlier cell at the same place,
    // just as a later write does on the sheet.
    QMap<QPair<int, int>, QString> byPlace;
    for (const TXlsxCell& cell : cells)
        byPlace[{cell.Row, cell.Column}] = describe(cell);
    return byPlace.values();
}

// The first string of an entry is the field name and the third is the header text, as the plan
// rows show. The last entry has no field, so it yields a header cell only.
const TExcelFieldArray kColumns{
    {QStringLiteral("NAME"), QString(), QStringLiteral("姓名")},
    {QStringLiteral("CARD"), QString(), QStringLiteral("身份证号")},
    {QStringLiteral("PAY"), QString(), QStringLiteral("工资")},
    {QStringLiteral("CODE"), QString(), QStringLiteral("代码")},
    {QString(), QString(), QStringLiteral("签名")},
};

// A test database, scripted boxes and a temporary folder of the test's own.
struct ExportFixture {
    TestEnv env;
    // Members are built in declaration order, so env exists before the database is opened from it.
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    ScriptedUi ui;
    QTemporaryDir temp;
    TQuery query;
    ExportFixture() {
        // Shared state is cleared on entry and again on exit, so one test's settings do not reach
        // the next.
        Shared().Reset();
        Shared().TempFolder = temp.path() + QLatin1Char('/');
        query.DatabaseName = kProgramDatabaseName;
    }
    ~ExportFixture() { Shared().Reset(); }
    void open(const QString& sql) {
        query.SQL = QStringList{sql};
        query.Open();
    }
    // Hidden files are listed too, so a leftover file from a refused or failed export is also
    // caught.
    QStringList files() const { return QDir(temp.path()).entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

class TestExcel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textCells_data();
    void textCells();
    void plan_data();
    void plan();
    void planRefusesMissingField();
    void names_data();
    void names();
    void refusals_data();
    void refusals();
    void workbookReadBack();
    void noSpreadsheetProgram();
};

// The rows fix the boundaries: a decimal with a point stays a number up to ten characters, while
// nine bare digits, longer texts and eleven-character strings become text-formatted. A leading
// zero, a plus sign, commas and an exponent keep a short text a plain string.
void TestExcel::textCells_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("textFormatWhenLong");
    QTest::addColumn<QString>("cell");
    QTest::newRow("18-digit identity number") << "110101199003071234" << true << "A1 @ 110101199003071234";
    QTest::newRow("9 characters with a point: a number") << "98765.432" << true << "A1 N 98765.432";
    QTest::newRow("9 digits: text") << "123456789" << true << "A1 @ 123456789";
    QTest::newRow("10 characters with a point: a number") << "1234567.89" << true << "A1 N 1234567.89";
    QTest::newRow("11 characters with a point: text") << "12345678.90" << true << "A1 @ 12345678.90";
    QTest::newRow("short number") << "12" << true << "A1 N 12";
    QTest::newRow("negative decimal") << "-3.5" << true << "A1 N -3.5";
    QTest::newRow("zero point five") << "0.5" << true << "A1 N 0.5";
    QTest::newRow("leading zero stays text") << "0012" << true << "A1 S 0012";
    QTest::newRow("plus sign stays text") << "+5" << true << "A1 S +5";
    QTest::newRow("commas stay text") << "1,000" << true << "A1 S 1,000";
    QTest::newRow("exponent stays text") << "1e5" << true << "A1 S 1e5";
    QTest::newRow("a date is long text") << "2024-01-05" << true << "A1 @ 2024-01-05";
    QTest::newRow("short Chinese text") << "张三" << true << "A1 S 张三";
    QTest::newRow("11 Chinese characters")
        << "中华人民共和国北京市东" << true << "A1 @ 中华人民共和国北京市东";
    // With the flag off, even a long digit string is neither a number nor text-formatted.
    QTest::newRow("long caption: plain string") << "123456789012" << false << "A1 S 123456789012";
}

void TestExcel::textCells() {
    QFETCH(QString, text);
    QFETCH(bool, textFormatWhenLong);
    QFETCH(QString, cell);
    // The cell is planned at row 1, column 1, so every expected string begins with "A1".
    QCOMPARE(describe(ExcelTextCell(1, 1, text, textFormatWhenLong)), cell);
}

void TestExcel::plan_data() {
    QTest::addColumn<bool>("rowNumbers");
    QTest::addColumn<TExcelFieldArray>("columns");
    QTest::addColumn<TExcelFieldArray>("titles");
    QTest::addColumn<TExcelFieldArray>("footers");
    QTest::addColumn<QStringList>("cells");
    // Row numbers take column A and shift every field one column right. The blanks around the
    // first name are trimmed. The third record's empty CARD yields no C4 cell, and the
    // caption-only column yields F1 alone.
    QTest::newRow("row numbers, header, trimmed and typed values")
        << true << kColumns << TExcelFieldArray() << TExcelFieldArray()
        << QStringList{"A1 S 序号",      "B1 S 姓名",      "C1 S 身份证号",
                       "D1 S 工资",      "E1 S 代码",      "F1 S 签名",
                       "A2 N 1",         "B2 S 张三",      "C2 @ 110101199003071234",
                       "D2 N 98765.432", "E2 S 0012",      "A3 N 2",
                       "B3 S 李四",      "C3 @ 123456789", "D3 N 12",
                       "E3 S +5",        "A4 N 3",         "B4 S 王五",
                       "D4 S 1,000",     "E4 N 0.5"};
    // A labelled title entry puts its label in row 1 and its text in row 2, which pushes the
    // header to row 3. The three records then fill rows 4–6, and the footer text lands in B7, one
    // row below them.
    QTest::newRow("labelled title: header in row 3; footer entry 0 in column 2 below the data")
        << false << TExcelFieldArray{{"NAME", "", "姓名"}} << TExcelFieldArray{{"人员名单", "", "报表"}}
        << TExcelFieldArray{{"合计3人", "", ""}}
        << QStringList{"A1 S 报表", "A2 S 人员名单", "A3 S 姓名",   "A4 S 张三",
                       "A5 S 李四", "A6 S 王五",     "B7 S 合计3人"};
    // Entries with empty text are skipped even when they carry a label. The second title entry is
    // unlabelled, so it takes B1 and the header moves to row 2. The labelled footer puts its label
    // in C6 and its value in C7, and "100" is typed as a number.
    QTest::newRow("unlabelled title: header in row 2; empty entries skipped; labelled footer")
        << false << TExcelFieldArray{{"PAY", "", "工资"}}
        << TExcelFieldArray{{"", "", "跳过"}, {"2024年", "", ""}}
        << TExcelFieldArray{{"", "", "跳过"}, {"100", "", "合计"}}
        << QStringList{"B1 S 2024年", "A2 S 工资", "A3 N 98765.432", "A4 N 12",
                       "A5 S 1,000",  "C6 S 合计", "C7 N 100"};
    // Both title entries start on row 1. The header row follows the last entry, so header A2 is
    // planned after title text A2, and asSheet keeps the header.
    QTest::newRow("the last title entry decides the header row")
        << false << TExcelFieldArray{{"NAME", "", "姓名"}}
        << TExcelFieldArray{{"甲", "", "标签"}, {"乙", "", ""}} << TExcelFieldArray()
        << QStringList{"A1 S 标签", "A2 S 甲", "B1 S 乙", "A2 S 姓名", "A3 S 张三", "A4 S 李四", "A5 S 王五"};
}

void TestExcel::plan() {
    QFETCH(bool, rowNumbers);
    QFETCH(TExcelFieldArray, columns);
    QFETCH(TExcelFieldArray, titles);
    QFETCH(TExcelFieldArray, footers);
    QFETCH(QStringList, cells);
    ExportFixture f;
    f.open(kRecords);
    // Starts from the second record: planning must still cover all three records and leave the
    // cursor where it found it.
    f.query.SetRecNo(2);
    QCOMPARE(describe(PlanExcelCells(f.query, rowNumbers, columns, titles, footers)), cells);
    QCOMPARE(f.query.RecNo(), 2); // read in place
}

void TestExcel::planRefusesMissingField() {
    ExportFixture f;
    f.open(kRecords);
    // A column that names an absent field makes planning throw rather than skip the column.
    QVERIFY_THROWS_EXCEPTION(
        EDatabaseError,
        PlanExcelCells(f.query, false, {{"NAME", "", "姓名"}, {"NO_SUCH", "", "无"}}, {}, {}));
}

void TestExcel::names_data() {
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("stem");
    QTest::newRow("forbidden characters") << "a[b]c:d*e?f/g\\h"
                                          << "a_b_c_d_e_f_g_h"
                                          << "a[b]c:d*e?fgh";
    // Apostrophes are removed from the ends of sheet names only.
    QTest::newRow("apostrophes at the ends") << "'名单'"
                                             << "名单"
                                             << "'名单'";
    QTest::newRow("cut to 31 characters") << QString(40, u'表') << QString(31, u'表') << QString(40, u'表');
    // A sheet name left empty falls back to "Sheet1".
    QTest::newRow("nothing left") << "''"
                                  << "Sheet1"
                                  << "''";
    QTest::newRow("reserved name") << "History"
                                   << "History_"
                                   << "History";
    // Once the slashes are dropped, the leading dots are gone from the stem as well.
    QTest::newRow("a way out of the folder") << "../../etc/passwd"
                                             << ".._.._etc_passwd"
                                             << "etcpasswd";
    // A stem with nothing left falls back to "Excel", while the sheet name keeps the dots.
    QTest::newRow("only dots") << "...."
                               << "...."
                               << "Excel";
    QTest::newRow("a point in the name stays") << "报表.2024"
                                               << "报表.2024"
                                               << "报表.2024";
}

void TestExcel::names() {
    QFETCH(QString, reportName);
    QFETCH(QString, sheet);
    QFETCH(QString, stem);
    QCOMPARE(ValidSheetName(reportName), sheet);
    QCOMPARE(ExcelFileStem(reportName), stem);
}

void TestExcel::refusals_data() {
    QTest::addColumn<QString>("sql"); // empty: no data set
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("folderMissing");
    QTest::addColumn<QString>("message");
    // Every row must end in exactly one info box with its message, no file opened and an empty
    // folder. A missing data set and a closed one share the same message.
    QTest::newRow("no data set") << "" << false << "名单"
                                 << "NAME" << false << "没有数据源";
    QTest::newRow("closed data set") << kRecords << false << "名单"
                                     << "NAME" << false << "没有数据源";
    QTest::newRow("blank report name") << kRecords << true << "  "
                                       << "NAME" << false << "没有报表名称";
    // The condition is never true, so the query opens with a NAME field but no records.
    QTest::newRow("no records") << "SELECT USE_ID AS NAME FROM SYS_USER_TABLE WHERE 1 = 0" << true << "名单"
                                << "NAME" << false << "没有数据";
    QTest::newRow("a column names a missing field") << kRecords << true << "名单"
                                                    << "NO_SUCH" << false << "Excel打开过程发生错误";
    // The hex of 20000 zero bytes is a 40000-character text.
    QTest::newRow("a text too long for a cell") << "SELECT hex(zeroblob(20000)) AS NAME" << true << "名单"
                                                << "NAME" << false << "Excel打开过程发生错误";
    // The last three rows fail while writing, and all share one message.
    QTest::newRow("no temporary folder") << kRecords << true << "名单"
                                         << "NAME" << true << "Excel打开过程发生错误";
}

void TestExcel::refusals() {
    QFETCH(QString, sql);
    QFETCH(bool, open);
    QFETCH(QString, reportName);
    QFETCH(QString, field);
    QFETCH(bool, folderMissing);
    QFETCH(QString, message);
    ExportFixture f;
    TQZExcel excel;
    // An empty sql leaves DataSet unset, which is the "no data set" row.
    if (!sql.isEmpty()) {
        f.open(sql);
        // Opening and then closing gives a query that has SQL but is not active.
        if (!open)
            f.query.Close();
        excel.DataSet = &f.query;
    }
    excel.ReportName = reportName;
    if (folderMissing)
        Shared().TempFolder = f.temp.filePath(QStringLiteral("gone/"));
    QVERIFY(!excel.Export({{field, "", "姓名"}}));
    QCOMPARE(f.ui.Texts(), QStringList{"info: " + message});
    QVERIFY(f.ui.OpenedFiles.isEmpty());
    QCOMPARE(f.files(), QStringList());
}

// Fails rather than skips when unzip is missing, because readSheet depends on it.
void TestExcel::workbookReadBack() {
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QFAIL("unzip is not installed (scripts/install-deps installs it)");
    ExportFixture f;
    f.open(kRecords);
    TQZExcel excel;
    excel.DataSet = &f.query;
    // This name exercises both cleanings: the stem loses the slash, and the sheet name turns : / *
    // [ ] into "_".
    excel.ReportName = QStringLiteral("人员:名单/2024*[一]");
    // Turns on the row-number column, matching rowNumbers = true in the plan compared below.
    excel.ID = true;
    const TExcelFieldArray titles{{"人员名单", "", "报表"}};
    const TExcelFieldArray footers{{"合计3人", "", ""}};
    QVERIFY(excel.Export(kColumns, titles, footers));
    QCOMPARE(f.ui.Texts(), QStringList());

    // One new file in the temporary folder, and the desktop was given exactly that file.
    const QStringList files = f.files();
    QCOMPARE(files.size(), 1);
    // The stem is followed by "_" and a suffix that is not checked here.
    QVERIFY2(files[0].startsWith(QStringLiteral("人员:名单2024*[一]_")) && files[0].endsWith(".xlsx"),
             qPrintable(files[0]));
    const QString file = QDir(f.temp.path()).filePath(files[0]);
    QCOMPARE(f.ui.OpenedFiles, QStringList{file});

    QCOMPARE(sheetName(file), QStringLiteral("人员_名单_2024__一_"));
    const QStringList sheet = readSheet(file);
    // Compares the whole sheet with the plan, using asSheet's order and its overwrites.
    QCOMPARE(sheet, asSheet(PlanExcelCells(f.query, true, kColumns, titles, footers)));
    // Spot checks show the labelled title pushed the header to row 3, the data to rows 4–6 and the
    // footer to B7.
    for (const char* cell : {"A3 S 序号", "B4 S 张三", "C4 @ 110101199003071234", "D4 N 98765.432",
                             "E4 S 0012", "C5 @ 123456789", "D5 N 12", "A6 N 3", "B7 S 合计3人"})
        QVERIFY2(sheet.contains(QString::fromUtf8(cell)), cell);

    // A second export of the same report gets a file of its own.
    QVERIFY(excel.Export(kColumns, titles, footers));
    QCOMPARE(f.files().size(), 2);
    QCOMPARE(f.ui.OpenedFiles.size(), 2);
    QVERIFY(f.ui.OpenedFiles[1] != file);
}

void TestExcel::noSpreadsheetProgram() {
    ExportFixture f;
    f.open(kRecords);
    // The first attempt to open a file is scripted to fail.
    f.ui.OpenResults = {false};
    TQZExcel excel;
    excel.DataSet = &f.query;
    excel.ReportName = QStringLiteral("名单");
    // Export reports failure and shows one message about the missing spreadsheet program.
    QVERIFY(!excel.Export(kColumns));
    QCOMPARE(f.ui.Texts(), QStringList{"info: 必须安装Microsoft Excel才能将数据导出到Excel中 "});
    // The failed opening is still recorded as one attempt.
    QCOMPARE(f.ui.OpenedFiles.size(), 1);
}

// Builds the application object and runs each private slot as a test, feeding rows from its _data
// slot. The moc include supplies the meta-object for a class declared in this .cpp file.
QTEST_MAIN(TestExcel)
#include "tst_excel.moc"

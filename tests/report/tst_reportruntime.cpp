// The report run time: placeholder rewrite, system values, the data script,
// loading, the sums, and page building over data sets of N records with line
// heights chosen so that a known number of rows fits a page.

#include "report/ReportFormat.h"
#include "report/ReportRunTime.h"

#include "Fun/QZFun.h"
#include "TestEnv.h"
#include "component/QZFonts.h"
#include "platform/db/Query.h"

#include <QWidget>
#include <QtTest>

// A window class the data script finds by its class name.
class TProbeForm : public QWidget {
    Q_OBJECT
};

namespace {

constexpr int kLine = 50; // every line of the page tests is this high

// A template of the given cell texts, each cell 100 pixels wide, every line
// dragged to kLine; margins 0, so a page holds exactly its lines.
TReportTemplate MakeTemplate(const std::vector<QStringList>& lines, int pageHeight) {
    TReportTemplate t;
    t.Header.TopMargin = t.Header.BottomMargin = 0;
    t.Header.PageHeight = pageHeight;
    for (const QStringList& texts : lines) {
        auto line = std::make_unique<TReportLine>();
        line->CreateCells(0, int(texts.size()), 100 * int(texts.size()));
        line->SetDragHeight(kLine);
        for (int i = 0; i < texts.size(); ++i)
            line->Cell(i)->CellText = texts[i];
        t.Lines.push_back(std::move(line));
    }
    t.Layout();
    return t;
}

// Cell 0 of line `owner` covers cell 0 of line `merged`.
void Combine(TReportTemplate& t, int owner, int merged) {
    t.Line(owner)->Cell(0)->MergedCells.push_back(t.Line(merged)->Cell(0));
    t.Line(merged)->Cell(0)->OwnerCell = t.Line(owner)->Cell(0);
    t.Layout();
}

// The texts of a built page, line by line.
std::vector<QStringList> PageTexts(TReportRunTime& rt, int page) {
    std::vector<QStringList> out;
    if (!rt.LoadPage(page))
        return out;
    for (const TReportLine* line : rt.PageLines) {
        QStringList texts;
        for (const auto& c : line->Cells)
            texts.append(c->CellText);
        out.push_back(texts);
    }
    return out;
}

// The paragraphs <prefix>01, <prefix>02 ... up to `count`, joined by CR LF.
QString Paragraphs(const QString& prefix, int count) {
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return out.join(QStringLiteral("\r\n"));
}

// The sheets built: each one's texts and heights, line by line, and whether
// all its lines end above the sheet's bottom margin.
struct TSheet {
    std::vector<QStringList> Texts;
    std::vector<int> Heights;
    bool Inside = true;
};
std::vector<TSheet> Sheets(TReportRunTime& rt) {
    std::vector<TSheet> out;
    for (int p = 1; p <= int(rt.PageStreams.size()); ++p) {
        TSheet sheet;
        sheet.Texts = PageTexts(rt, p);
        const TTemplateHeader& h = rt.Template.Header;
        for (const TReportLine* line : rt.PageLines) {
            sheet.Heights.push_back(line->LineHeight());
            sheet.Inside = sheet.Inside && line->LineRect.Bottom <= h.PageHeight - h.BottomMargin;
        }
        out.push_back(sheet);
    }
    return out;
}

// The paragraphs of column `column` over all sheets, in order, from the lines
// whose first text passes `take`.
QStringList ColumnParagraphs(const std::vector<TSheet>& sheets, int column,
                             const std::function<bool(const QStringList&)>& take) {
    QStringList out;
    for (const TSheet& sheet : sheets)
        for (const QStringList& line : sheet.Texts)
            if (line.size() > column && take(line))
                out << line[column].split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return out;
}

} // namespace

class TestReportRunTime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void rewrite_data();
    void rewrite();
    void systemValues_data();
    void systemValues();
    void scriptLines_data();
    void scriptLines();
    void bindingsAndVariables();
    void loadingFiles_data();
    void loadingFiles();
    void sumTexts_data();
    void sumTexts();
    void pages_data();
    void pages();
    void pageSumsOfZero();
    void totalLinesHoldTheirTotals();
    void addSpace_data();
    void addSpace();
    void addSpaceRowsWithoutHeight_data();
    void addSpaceRowsWithoutHeight();
    void addSpaceBoundedByThePage();
    void crossPartCombinations_data();
    void crossPartCombinations();
    void footerCombinationOverTheTotal();
    void noDetailLine();
    void linesMoveWholeToFurtherSheets();
    void cellTextGoesOnInItsColumn();
    void tallRowsRepeatTheHeader();
    void combinationTallerThanASheet();
    void longTextsPrintWhole_data();
    void longTextsPrintWhole();
    void tallHeaderRowsGoOnBelowIt();
    void everySheetNumbered_data();
    void everySheetNumbered();
    void tallRecordFillsItsSheets_data();
    void tallRecordFillsItsSheets();
    void tallFootersAndTitles_data();
    void tallFootersAndTitles();
    void noRecords();
    void upperWordsDetailCell();
    void unreadableAmount();
    void pictures_data();
    void pictures();

private:
    void fill(int count, const std::function<double(int)>& a = {});
    TReportRunTime* newRunTime();

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<TDatabase> m_db;
    std::unique_ptr<TQuery> m_data;
    QObject m_owner;
    QStringList m_messages;
};

void TestReportRunTime::initTestCase() {
    InstallFontSubstitutions();
    m_env = std::make_unique<TestEnv>();
    m_db = m_env->OpenDatabase();
    TQuery create;
    create.Database = m_db.get();
    create.SQL = QStringList{QStringLiteral("CREATE TABLE R (A REAL, B REAL, C INTEGER, NAME TEXT)")};
    create.ExecSQL();
    m_data = std::make_unique<TQuery>();
    m_data->Database = m_db.get();
    m_data->SQL = QStringList{QStringLiteral("SELECT * FROM R ORDER BY rowid")};
}

void TestReportRunTime::cleanupTestCase() {
    m_data.reset();
    m_db.reset();
    m_env.reset();
}

// R holds `count` records: A = a(i) (i by default), B = 10 i, C = 2, NAME "n<i>".
void TestReportRunTime::fill(int count, const std::function<double(int)>& a) {
    m_data->Close();
    TQuery q;
    q.Database = m_db.get();
    q.SQL = QStringList{QStringLiteral("DELETE FROM R")};
    q.ExecSQL();
    for (int i = 1; i <= count; ++i) {
        q.SQL = QStringList{QStringLiteral("INSERT INTO R VALUES (%1, %2, 2, 'n%3')")
                                .arg(a ? a(i) : double(i))
                                .arg(10 * i)
                                .arg(i)};
        q.ExecSQL();
    }
    m_data->Open();
}

TReportRunTime* TestReportRunTime::newRunTime() {
    auto* rt = new TReportRunTime(&m_owner);
    m_messages.clear();
    rt->OnMessage = [this](const QString& text) { m_messages.append(text); };
    rt->Clock = [] { return QDateTime(QDate(2007, 3, 9), QTime(8, 5, 7)); };
    return rt;
}

void TestReportRunTime::rewrite_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("internal");
    QTest::newRow("master caption") << QStringLiteral("{姓名}") << QStringLiteral("@M.EMPLOYEE_NAME");
    QTest::newRow("blanks inside the braces")
        << QStringLiteral(" { 姓名\t} ") << QStringLiteral("@M.EMPLOYEE_NAME");
    QTest::newRow("detail caption") << QStringLiteral("[工资]") << QStringLiteral("#D.PAY");
    QTest::newRow("master-only caption in the detail form")
        << QStringLiteral("[姓名]") << QStringLiteral("[姓名]");
    QTest::newRow("caption offered in no master list")
        << QStringLiteral("{工资}") << QStringLiteral("{工资}");
    QTest::newRow("unknown caption stays as typed") << QStringLiteral("{电话}") << QStringLiteral("{电话}");
    QTest::newRow("braces win over the other brackets")
        << QStringLiteral("{电话}<DATE>") << QStringLiteral("{电话}<DATE>");
    QTest::newRow("system value, label dropped")
        << QStringLiteral("合计：<Sum(3)>") << QStringLiteral("`Sum(3)");
    QTest::newRow("row number") << QStringLiteral("<序号>") << QStringLiteral("`序号");
    QTest::newRow("closing before opening") << QStringLiteral("}姓名{") << QStringLiteral("}姓名{");
    QTest::newRow("empty name") << QStringLiteral("< >") << QStringLiteral("< >");
    QTest::newRow("plain text") << QStringLiteral("员工花名册") << QStringLiteral("员工花名册");
}

void TestReportRunTime::rewrite() {
    QFETCH(QString, typed);
    QFETCH(QString, internal);
    TReportRunTime* rt = newRunTime();
    rt->PrintFields = {
        {QString(), QStringLiteral("工资"), QStringLiteral("D"), true, true}, // unused entry
        {QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("姓名"), QStringLiteral("M"), true, false},
        {QStringLiteral("PAY"), QStringLiteral("工资"), QStringLiteral("D"), false, true}};
    QCOMPARE(rt->RewritePlaceholder(typed), internal);
    delete rt;
}

void TestReportRunTime::systemValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::newRow("date") << QStringLiteral("`DATE") << QStringLiteral("2007-03-09");
    QTest::newRow("lower-case date") << QStringLiteral("`date") << QStringLiteral("2007-03-09");
    QTest::newRow("time") << QStringLiteral("`TIME") << QStringLiteral("08:05:07");
    QTest::newRow("date and time") << QStringLiteral("`DateTime") << QStringLiteral("2007-03-09 08:05:07");
    QTest::newRow("variable") << QStringLiteral("`单位名称") << QStringLiteral("青竹公司");
    QTest::newRow("variable by any letter case") << QStringLiteral("`dept") << QStringLiteral("人事部");
    QTest::newRow("row number outside a detail row") << QStringLiteral("`序号") << QString();
    QTest::newRow("unknown name") << QStringLiteral("`NOTHING") << QString();
    QTest::newRow("not marked") << QStringLiteral("DATE") << QString();
}

void TestReportRunTime::systemValues() {
    QFETCH(QString, text);
    QFETCH(QString, value);
    TReportRunTime* rt = newRunTime();
    rt->SetVarValue(QStringLiteral("单位名称"), QStringLiteral("青竹公司"));
    rt->SetVarValue(QStringLiteral("Dept"), QStringLiteral("人事部"));
    QCOMPARE(rt->SystemValue(text), value);
    rt->SetVarValue(QStringLiteral("date"), QStringLiteral("二〇〇七年"));
    if (text == QLatin1String("`DATE"))
        QCOMPARE(rt->SystemValue(text), QStringLiteral("二〇〇七年"));
    delete rt;
    // Midnight leaves the time out.
    TReportRunTime midnight;
    midnight.Clock = [] { return QDateTime(QDate(2007, 3, 9), QTime(0, 0)); };
    QCOMPARE(midnight.SystemValue(QStringLiteral("`DATETIME")), QStringLiteral("2007-03-09"));
}

void TestReportRunTime::scriptLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("bound"); // which data set "M" names afterwards
    QTest::newRow("window by object name")
        << QStringLiteral("SetDataSet(M,ListForm.Query);") << QStringLiteral("list");
    QTest::newRow("window by class name")
        << QStringLiteral("SetDataSet(M,ProbeForm.Query);") << QStringLiteral("probe");
    QTest::newRow("any letter case") << QStringLiteral("setdataset(m,ListForm.query)")
                                     << QStringLiteral("list");
    QTest::newRow("the owner's data set")
        << QStringLiteral("SetDataSet(M,Local);") << QStringLiteral("local");
    QTest::newRow("blank after the comma") << QStringLiteral("SetDataSet(M, ListForm.Query);") << QString();
    QTest::newRow("no such window") << QStringLiteral("SetDataSet(M,Other.Query);") << QString();
    QTest::newRow("no such component") << QStringLiteral("SetDataSet(M,ListForm.Nothing);") << QString();
    QTest::newRow("no parenthesis") << QStringLiteral("SetDataSet M") << QString();
    QTest::newRow("other command") << QStringLiteral("Open(M,Local)") << QString();
}

void TestReportRunTime::scriptLines() {
    QFETCH(QString, line);
    QFETCH(QString, bound);
    fill(2);
    QWidget list;
    list.setObjectName(QStringLiteral("ListForm"));
    TProbeForm probe;
    list.show();
    probe.show();
    auto makeQuery = [&](QObject* owner, const QString& name) {
        auto q = std::make_unique<TQuery>();
        q->Database = m_db.get();
        q->SQL = QStringList{QStringLiteral("SELECT * FROM R")};
        q->Owner = owner;
        q->Name = name;
        return q;
    };
    auto listQuery = makeQuery(&list, QStringLiteral("Query"));
    auto probeQuery = makeQuery(&probe, QStringLiteral("Query"));
    auto localQuery = makeQuery(&m_owner, QStringLiteral("Local"));
    TReportRunTime* rt = newRunTime();
    rt->RunScriptLine(true, true, line);
    const std::map<QString, TDataSet*> sets{{QStringLiteral("list"), listQuery.get()},
                                            {QStringLiteral("probe"), probeQuery.get()},
                                            {QStringLiteral("local"), localQuery.get()}};
    TDataSet* expected = bound.isEmpty() ? nullptr : sets.at(bound);
    QCOMPARE(rt->FindDataSet(QStringLiteral("M")), expected);
    if (expected)
        QVERIFY(expected->Active());       // the script opens what it binds
    rt->RunScriptLine(false, false, line); // controls back on
    QVERIFY(m_messages.isEmpty());
    delete rt;
}

void TestReportRunTime::bindingsAndVariables() {
    TReportRunTime* rt = newRunTime();
    TQuery a, b;
    rt->AddDataSet(QStringLiteral("m"), &a);
    rt->AddDataSet(QStringLiteral("M"), &b);
    QCOMPARE(rt->FindDataSet(QStringLiteral("M")), &b);
    QCOMPARE(rt->DataSets.size(), size_t(2));

    a.Owner = &m_owner;
    a.Name = QStringLiteral("Local");
    a.Database = m_db.get();
    a.SQL = QStringList{QStringLiteral("SELECT * FROM R")};
    const QStringList script{QStringLiteral("SetDataSet(D,Local);"), QStringLiteral("SetVarValue(abc,1);")};
    rt->SetSetData(script);
    rt->SetSetData(script);
    QCOMPARE(rt->DataSets.size(), size_t(4));
    QCOMPARE(rt->FindDataSet(QStringLiteral("D")), &a);

    rt->SetVarValue(QStringLiteral("ABC"), QStringLiteral("2"));
    rt->SetVarValue(QString(), QStringLiteral("x"));
    QCOMPARE(rt->VarTable.size(), size_t(1));
    QCOMPARE(rt->VarTable[0].Name, QStringLiteral("ABC"));
    QCOMPARE(rt->VarTable[0].Value, QStringLiteral("2"));
    delete rt;
}

void TestReportRunTime::loadingFiles_data() {
    QTest::addColumn<int>("magic");
    QTest::addColumn<bool>("loads");
    QTest::newRow("0xAA57") << 0xAA57 << true;
    QTest::newRow("0xAA56") << 0xAA56 << true;
    QTest::newRow("0xAA55") << 0xAA55 << true;
    QTest::newRow("big-endian 0xAA57") << 0x57AA << false;
    QTest::newRow("0xAA58") << 0xAA58 << false;
}

void TestReportRunTime::loadingFiles() {
    QFETCH(int, magic);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    TReportRunTime* rt = newRunTime();
    rt->PrintFields = {{QStringLiteral("NAME"), QStringLiteral("名称"), QStringLiteral("D"), false, true}};
    const QString before = dir.filePath(QStringLiteral("before"));
    QVERIFY(WriteFileReplacing(before, MakeTemplate({{QStringLiteral("旧")}}, 500).ToBytes()));
    rt->SetReportFile(before);
    QCOMPARE(rt->Template.Line(0)->Cell(0)->CellText, QStringLiteral("旧"));

    // A template without lines reads alike in every form; only the magic differs.
    QByteArray bytes = MakeTemplate({}, 500).ToBytes();
    bytes[0] = char(magic & 0xFF);
    bytes[1] = char(magic >> 8);
    const QString file = dir.filePath(QStringLiteral("t"));
    QVERIFY(WriteFileReplacing(file, bytes));
    rt->SetReportFile(file);
    if (loads) {
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(rt->Template.LineCount(), 0);
    } else {
        QCOMPARE(m_messages, QStringList{QStringLiteral("打开报表错误")});
        QCOMPARE(rt->Template.Line(0)->Cell(0)->CellText, QStringLiteral("旧"));
    }

    // Loading rewrites the placeholders from the print fields.
    m_messages.clear();
    QVERIFY(rt->LoadTemplateFromStream(
        QByteArray("pad") +
            MakeTemplate({{QStringLiteral("<DATE>"), QStringLiteral("[名称]")}}, 500).ToBytes(),
        3));
    QCOMPARE(rt->Template.Line(0)->Cell(0)->CellText, QStringLiteral("`DATE"));
    QCOMPARE(rt->Template.Line(0)->Cell(1)->CellText, QStringLiteral("#D.NAME"));
    rt->SetReportFile(QString());
    QCOMPARE(rt->Template.LineCount(), 1);
    QVERIFY(!rt->LoadTemplateFromStream(QByteArray("\xAA\x55"), 0));
    QCOMPARE(m_messages, QStringList{QStringLiteral("格式不正确...")});
    QCOMPARE(rt->Template.LineCount(), 1);
    QVERIFY_THROWS_EXCEPTION(EFOpenError, rt->SetReportFile(dir.filePath(QStringLiteral("missing"))));
    delete rt;
}

void TestReportRunTime::sumTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    const QString parenAll = QStringLiteral("统计时发生错误，请检查`SumAll()设置是否正确");
    const QString parenPage = QStringLiteral("统计时发生错误，请检查`Sumpage()设置是否正确");
    const QString zeroAll = QStringLiteral("模板中`SumAll()括号内参数不应为零");
    // totals: column 1 = 1.5, 2 = 4567.5, 3 = 0, 4 = 100; page: column 1 = 0.25
    QTest::newRow("2+4-1") << QStringLiteral("`SUM(2+4-1)") << QString() << QStringLiteral("4666") << none;
    QTest::newRow("picture with thousands")
        << QStringLiteral("`SUM(2)") << QStringLiteral("0,.00") << QStringLiteral("4,567.50") << none;
    QTest::newRow("whole digits, half up")
        << QStringLiteral("`SUM(2)") << QStringLiteral("0") << QStringLiteral("4568") << none;
    QTest::newRow("money words") << QStringLiteral("`SUM(4)") << QStringLiteral("大写金额")
                                 << AmountToUpperWords(QStringLiteral("100")) << none;
    QTest::newRow("zero total prints 0")
        << QStringLiteral("`SUM(3)") << QString() << QStringLiteral("0") << none;
    QTest::newRow("column 0 warns and goes on")
        << QStringLiteral("`SUM(0+4)") << QString() << QStringLiteral("100") << QStringList{zeroAll};
    QTest::newRow("no closing parenthesis")
        << QStringLiteral("`SUM(3") << QString() << QStringLiteral("0") << QStringList{parenAll};
    QTest::newRow("missing column number")
        << QStringLiteral("`SUM(1+)") << QString() << QStringLiteral("0") << QStringList{parenAll};
    QTest::newRow("column beyond the sums")
        << QStringLiteral("`SUM(4+99)") << QString() << QStringLiteral("100") << none;
    QTest::newRow("page total") << QStringLiteral("`SUMPAGE(1)") << QStringLiteral("0.00")
                                << QStringLiteral("0.25") << none;
    QTest::newRow("page total of 0 prints nothing")
        << QStringLiteral("`SUMPAGE(3)") << QString() << QString() << none;
    QTest::newRow("page total without parenthesis")
        << QStringLiteral("`sumpage(1") << QString() << QString() << QStringList{parenPage};
}

void TestReportRunTime::sumTexts() {
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, printed);
    QFETCH(QStringList, messages);
    TReportRunTime* rt = newRunTime();
    rt->TotalSums[0] = *TDecimal::FromText(QStringLiteral("1.5"));
    rt->TotalSums[1] = *TDecimal::FromText(QStringLiteral("4567.5"));
    rt->TotalSums[3] = TDecimal(100);
    rt->PageSums[0] = *TDecimal::FromText(QStringLiteral("0.25"));
    // The page writer resolves the cell the way the sums do.
    auto line = std::make_unique<TReportLine>();
    line->CreateCells(0, 1, 300);
    line->Cell(0)->CellText = text;
    line->Cell(0)->DisplayFormat = format;
    rt->PageLines = {line.get()};
    QByteArray page;
    rt->WritePage(page, 1, 1, 0);
    rt->PageLines.clear();
    QVERIFY(rt->ReadPage(page, 0));
    QCOMPARE(rt->PageLines[0]->Cell(0)->CellText, printed);
    QCOMPARE(rt->PageLines[0]->Cell(0)->DisplayFormat, QString());
    QCOMPARE(m_messages, messages);
    delete rt;
}

void TestReportRunTime::pages_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("fit"); // rows that fit above the short footer
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("25 over three pages") << 25 << 10 << QList<int>{10, 10, 5};
    QTest::newRow("the full footer forces a last page") << 20 << 10 << QList<int>{10, 9, 1};
    QTest::newRow("one page short of the footer") << 10 << 10 << QList<int>{9, 1};
    QTest::newRow("everything on one page") << 9 << 10 << QList<int>{9};
    QTest::newRow("one record") << 1 << 10 << QList<int>{1};
    QTest::newRow("two rows a page") << 5 << 2 << QList<int>{2, 2, 1};
}

void TestReportRunTime::pages() {
    QFETCH(int, records);
    QFETCH(int, fit);
    QFETCH(QList<int>, rows);
    fill(records);
    TReportRunTime* rt = newRunTime();
    // header 1 line; short footer: page total and page number (2 lines);
    // the total line only on the last page.
    const int page = kLine + fit * kLine + 2 * kLine;
    rt->Template = MakeTemplate(
        {{QStringLiteral("`单位名称")},
         {QStringLiteral("#D.A"), QStringLiteral("#D.B"), QStringLiteral("`序号"), QStringLiteral("#D.C")},
         {QStringLiteral("`SUMPAGE(1)")},
         {QStringLiteral("`SUM(2+4-1)")},
         {QStringLiteral("`PAGENUM/")}},
        page);
    rt->SetVarValue(QStringLiteral("单位名称"), QStringLiteral("青竹公司"));
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    QCOMPARE(rt->PreparePages(), int(rows.size()));
    QCOMPARE(rt->BuildPages(true, int(rows.size())), 1);
    QCOMPARE(int(rt->PageStreams.size()), int(rows.size()));
    QCOMPARE(rt->SumLineIndex, 3);
    QVERIFY(m_messages.isEmpty());
    int record = 0;
    for (int p = 0; p < rows.size(); ++p) {
        const auto texts = PageTexts(*rt, p + 1);
        const bool last = p == rows.size() - 1;
        QCOMPARE(rt->BodyLineCount, 1 + rows[p]);
        QCOMPARE(int(texts.size()), 1 + rows[p] + (last ? 3 : 2));
        QCOMPARE(texts[0], QStringList{QStringLiteral("青竹公司")});
        double pageSum = 0;
        for (int r = 0; r < rows[p]; ++r) {
            ++record;
            const QStringList& row = texts[size_t(1 + r)];
            QCOMPARE(row, (QStringList{QString::number(record), QString::number(10 * record),
                                       QString::number(record), QStringLiteral("2")}));
            pageSum += record;
        }
        QCOMPARE(texts[size_t(1 + rows[p])], QStringList{QString::number(pageSum)});
        if (last) {
            // total(B) + total(C) - total(A) = 10 S + 2 N - S
            const int s = records * (records + 1) / 2;
            QCOMPARE(texts[size_t(2 + rows[p])], QStringList{QString::number(9 * s + 2 * records)});
        }
        QCOMPARE(texts.back(), QStringList{QStringLiteral("第 %1/%2 页").arg(p + 1).arg(rows.size())});
    }
    QCOMPARE(record, records);
    delete rt;
}

void TestReportRunTime::pageSumsOfZero() {
    // Records 1-3 carry amounts, 4-6 none: the second page's total is empty.
    fill(6, [](int i) { return i <= 3 ? 0.5 : 0.0; });
    TReportRunTime* rt = newRunTime();
    rt->Template = MakeTemplate({{QStringLiteral("#D.A")},
                                 {QStringLiteral("`SUMPAGE(1)"), QStringLiteral("`PAGENUM-")},
                                 {QStringLiteral("`SUM(1)")}},
                                kLine * 4);
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    // Three rows fit above the short footer, two above the full one.
    QCOMPARE(rt->PreparePages(), 3);
    const auto first = PageTexts(*rt, 1);
    QCOMPARE(first.size(), size_t(4));
    QCOMPARE(first[3], (QStringList{QStringLiteral("1.5"), QStringLiteral("第 3-1 页")}));
    const auto second = PageTexts(*rt, 2);
    QCOMPARE(second.size(), size_t(3));
    QCOMPARE(second[2], (QStringList{QString(), QStringLiteral("第 3-2 页")}));
    const auto last = PageTexts(*rt, 3);
    QCOMPARE(last.size(), size_t(3));
    QCOMPARE(last[1], (QStringList{QString(), QStringLiteral("第 3-3 页")}));
    QCOMPARE(last[2], QStringList{QStringLiteral("1.5")});
    delete rt;
}

// Page and report totals wider than their cells: each total line grows to
// hold its total as printed (not the placeholder it was filled with), and
// the page ends early enough for the grown footer to fit.
void TestReportRunTime::totalLinesHoldTheirTotals() {
    fill(7, [](int) { return 987654000.0; });
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    // Cells 100 pixels wide: "`SUMPAGE(1)" fits on one line, a labelled
    // total such as 计2962962000.00 takes two (text wraps; a bare number
    // would shrink onto one). Four rows would fit above a one-line footer.
    const int pageHeight = 4 * kLine + 30;
    rt->Template = MakeTemplate(
        {{QStringLiteral("#D.A")}, {QStringLiteral("`SUMPAGE(1)")}, {QStringLiteral("`SUM(1)")}}, pageHeight);
    for (int li : {1, 2}) {
        rt->Template.Line(li)->SetDragHeight(0);
        rt->Template.Line(li)->Cell(0)->DisplayFormat = QStringLiteral("计0.00");
    }
    rt->Template.Layout();
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    QCOMPARE(rt->PreparePages(), 3);
    QVERIFY(m_messages.isEmpty());
    const QStringList pageTotals{QStringLiteral("计2962962000.00"), QStringLiteral("计2962962000.00"),
                                 QStringLiteral("计987654000.00")};
    for (int p = 1; p <= 3; ++p) {
        QVERIFY(rt->LoadPage(p));
        QStringList totals;
        for (size_t li = 0; li < rt->PageLines.size(); ++li) {
            const TReportLine* line = rt->PageLines[li];
            QVERIFY2(line->LineTop + line->LineHeight() <= pageHeight, qPrintable(QString::number(p)));
            const TReportCell* cell = line->Cell(0);
            if (int(li) >= rt->BodyLineCount)
                totals.append(cell->CellText);
            const int needed =
                cell->LayOutText(cell->CellText).Height() + 2 + cell->TopLineWidth + cell->BottomLineWidth;
            QVERIFY2(line->LineHeight() >= needed, qPrintable(cell->CellText));
        }
        QStringList expected{pageTotals[p - 1]};
        if (p == 3)
            expected.append(QStringLiteral("计6913578000.00"));
        QCOMPARE(totals, expected);
    }
    // Measuring is silent: a faulty page total warns once for each page
    // written, as printing it does.
    rt->Template.Line(1)->Cell(0)->CellText = QStringLiteral("`SUMPAGE(1");
    QCOMPARE(rt->PreparePages(), 2);
    QCOMPARE(m_messages, QStringList(2, QStringLiteral("统计时发生错误，请检查`Sumpage()设置是否正确")));
}

void TestReportRunTime::addSpace_data() {
    QTest::addColumn<int>("records");
    QTest::newRow("3 records") << 3;
    QTest::newRow("no records") << 0;
}

void TestReportRunTime::addSpace() {
    QFETCH(int, records);
    fill(records);
    TReportRunTime* rt = newRunTime();
    rt->AddSpace = true;
    // Ten rows fit above the short footer, nine above the full one.
    rt->Template = MakeTemplate({{QStringLiteral("标题")},
                                 {QStringLiteral("#D.NAME"), QStringLiteral("`序号")},
                                 {QStringLiteral("`SUM(2)")}},
                                kLine * 12);
    rt->Template.Line(1)->Cell(0)->LeftLineWidth = 2;
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    QCOMPARE(rt->PreparePages(), 1);
    QVERIFY(m_messages.isEmpty());
    const auto texts = PageTexts(*rt, 1);
    QCOMPARE(texts.size(), size_t(1 + 10 + 1));
    for (int r = 0; r < 10; ++r) {
        const QStringList expected =
            r < records ? QStringList{QStringLiteral("n%1").arg(r + 1), QString::number(r + 1)}
                        : QStringList{QString(), QString()};
        QCOMPARE(texts[size_t(1 + r)], expected);
        QCOMPARE(rt->PageLines[size_t(1 + r)]->Cell(0)->LeftLineWidth, 2); // borders kept
    }
    delete rt;
}

void TestReportRunTime::addSpaceRowsWithoutHeight_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("pages");
    QTest::newRow("3 records") << 3 << 1;
    QTest::newRow("no records") << 0 << 0;
}

void TestReportRunTime::addSpaceRowsWithoutHeight() {
    // Detail rows that take no room (borders below 0 set in memory; no stream
    // holds them): no blank rows are added, and the build ends.
    QFETCH(int, records);
    QFETCH(int, pages);
    fill(records);
    TReportRunTime* rt = newRunTime();
    rt->AddSpace = true;
    rt->Template = MakeTemplate({{QStringLiteral("#D.NAME")}, {QStringLiteral("`PAGENUM")}}, kLine * 4);
    rt->Template.Line(0)->SetDragHeight(0);
    rt->Template.Line(0)->Cell(0)->TopLineWidth = -200;
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    QCOMPARE(rt->PreparePages(), pages);
    QCOMPARE(int(rt->PageStreams.size()), pages);
    QCOMPARE(rt->BodyLineCount, records); // the records' rows and nothing more
    delete rt;
}

// A template whose page is 2,000,000,000 pixels high, with the last page
// padded to a full page, is refused on loading and the template loaded before
// stays and pads its own page.
void TestReportRunTime::addSpaceBoundedByThePage() {
    fill(3);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    rt->AddSpace = true;
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    const std::vector<QStringList> lines = {{QStringLiteral("#D.NAME")}, {QStringLiteral("`PAGENUM")}};
    QVERIFY(rt->LoadTemplateFromStream(MakeTemplate(lines, kLine * 6).ToBytes(), 0));
    const QByteArray loaded = rt->Template.ToBytes();
    TReportTemplate tall = MakeTemplate(lines, kLine * 6);
    tall.Header.PageHeight = 2000000000;
    QVERIFY(!rt->LoadTemplateFromStream(tall.ToBytes(), 0));
    QCOMPARE(m_messages, QStringList{QStringLiteral("格式不正确...")});
    QCOMPARE(rt->Template.ToBytes(), loaded);
    QCOMPARE(rt->PreparePages(), 1);
    QCOMPARE(rt->BodyLineCount, 5); // 3 records and 2 blank rows
}

void TestReportRunTime::crossPartCombinations_data() {
    QTest::addColumn<int>("owner");
    QTest::addColumn<int>("merged");
    QTest::newRow("header over the detail line") << 0 << 1;
    QTest::newRow("header over the footer") << 0 << 2;
    QTest::newRow("detail line over the footer") << 1 << 2;
}

void TestReportRunTime::crossPartCombinations() {
    // A combination across header, detail rows and footer stays apart on the
    // pages: each part prints its own text and lists no cell of another.
    QFETCH(int, owner);
    QFETCH(int, merged);
    fill(5);
    TReportRunTime* rt = newRunTime();
    rt->Template = MakeTemplate(
        {{QStringLiteral("标题")}, {QStringLiteral("#D.NAME")}, {QStringLiteral("尾注")}}, 4 * kLine);
    Combine(rt->Template, owner, merged);
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    QCOMPARE(rt->PreparePages(), 3);
    QVERIFY(m_messages.isEmpty());
    int record = 0;
    for (int p = 1; p <= 3; ++p) {
        std::vector<QStringList> expected{{QStringLiteral("标题")}};
        for (int r = 0; r < (p < 3 ? 2 : 1); ++r)
            expected.push_back({QStringLiteral("n%1").arg(++record)});
        expected.push_back({QStringLiteral("尾注")});
        QCOMPARE(PageTexts(*rt, p), expected);
        for (const TReportLine* line : rt->PageLines) {
            QVERIFY(line->Cell(0)->MergedCells.empty());
            QVERIFY(!line->Cell(0)->OwnerCell);
        }
    }
    delete rt;
}

void TestReportRunTime::footerCombinationOverTheTotal() {
    // A footer cell covering the total line: the pages without the total
    // still read back, the combination whole on the last page only.
    fill(5);
    TReportRunTime* rt = newRunTime();
    rt->Template = MakeTemplate(
        {{QStringLiteral("#D.NAME")}, {QStringLiteral("合计")}, {QStringLiteral("`SUM(1)")}}, 3 * kLine);
    Combine(rt->Template, 1, 2);
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    QCOMPARE(rt->PreparePages(), 3);
    for (int p = 1; p <= 3; ++p) {
        const auto texts = PageTexts(*rt, p);
        QVERIFY(m_messages.isEmpty());
        const int rows = p < 3 ? 2 : 1;
        QCOMPARE(int(texts.size()), rows + (p < 3 ? 1 : 2));
        const TReportCell* owner = rt->PageLines[size_t(rows)]->Cell(0);
        if (p < 3) {
            QVERIFY(owner->MergedCells.empty());
        } else {
            QCOMPARE(owner->MergedCells, std::vector<TReportCell*>{rt->PageLines[size_t(rows + 1)]->Cell(0)});
        }
    }
    delete rt;
}

void TestReportRunTime::noDetailLine() {
    TReportRunTime* rt = newRunTime();
    rt->Template = MakeTemplate({{QStringLiteral("`DATE")}, {QStringLiteral("`PAGENUM")}}, 200);
    QCOMPARE(rt->BuildPages(false, 0), 1);
    QCOMPARE(rt->BuildPages(true, 1), 0);
    const auto texts = PageTexts(*rt, 1);
    QCOMPARE(texts, (std::vector<QStringList>{{QStringLiteral("2007-03-09")}, {QStringLiteral("第 1 页")}}));
    QCOMPARE(rt->BodyLineCount, 0);
    delete rt;
}

void TestReportRunTime::noRecords() {
    fill(0);
    TReportRunTime* rt = newRunTime();
    rt->Template = MakeTemplate({{QStringLiteral("#D.NAME")}, {QStringLiteral("`SUM(1)")}}, 500);
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    QCOMPARE(rt->PreparePages(), 0);
    QCOMPARE(m_messages, (QStringList{QStringLiteral("没有数据记录"), QStringLiteral("没有数据记录")}));
    QVERIFY(rt->PageStreams.empty());
    // A row taller than the page is no missing record: each row goes on a
    // sheet of its own, cut at the sheet's end, and the total on a third.
    fill(2);
    m_messages.clear();
    rt->Template.Header.PageHeight = kLine - 10;
    QCOMPARE(rt->BuildPages(false, 0), 3);
    QVERIFY(m_messages.isEmpty());
    delete rt;
}

void TestReportRunTime::linesMoveWholeToFurtherSheets() {
    // Two lines fit a sheet: the page goes on over three, numbered as such.
    TReportRunTime* rt = newRunTime();
    rt->Template = MakeTemplate({{QStringLiteral("一")},
                                 {QStringLiteral("二")},
                                 {QStringLiteral("三")},
                                 {QStringLiteral("四")},
                                 {QStringLiteral("`PAGENUM/")}},
                                2 * kLine + 20);
    QCOMPARE(rt->BuildPages(false, 0), 3);
    QCOMPARE(rt->BuildPages(true, 3), 0);
    const auto sheets = Sheets(*rt);
    QCOMPARE(sheets.size(), size_t(3));
    QCOMPARE(sheets[0].Texts, (std::vector<QStringList>{{QStringLiteral("一")}, {QStringLiteral("二")}}));
    QCOMPARE(sheets[1].Texts, (std::vector<QStringList>{{QStringLiteral("三")}, {QStringLiteral("四")}}));
    QCOMPARE(sheets[2].Texts, std::vector<QStringList>{{QStringLiteral("第 3/3 页")}});
    for (const TSheet& sheet : sheets)
        QVERIFY(sheet.Inside);
    QVERIFY(m_messages.isEmpty());
    delete rt;
}

void TestReportRunTime::cellTextGoesOnInItsColumn() {
    // A cell of 40 text lines on sheets of 300 pixels: cut between its lines,
    // each sheet's part in the same column, every line printed once, the
    // label in the first part only, and the lines below after the last part.
    TReportRunTime* rt = newRunTime();
    const QString resume = Paragraphs(QStringLiteral("第"), 40);
    rt->Template = MakeTemplate({{QStringLiteral("标题")},
                                 {QStringLiteral("简历"), resume},
                                 {QStringLiteral("附注"), QStringLiteral("完")},
                                 {QStringLiteral("`PAGENUM/")}},
                                300);
    const int count = rt->BuildPages(false, 0);
    QVERIFY(count >= 3);
    QCOMPARE(rt->BuildPages(true, count), 0);
    const auto sheets = Sheets(*rt);
    QCOMPARE(int(sheets.size()), count);
    for (const TSheet& sheet : sheets)
        QVERIFY(sheet.Inside);
    const auto notNotes = [](const QStringList& line) { return line[0] != QStringLiteral("附注"); };
    QCOMPARE(ColumnParagraphs(sheets, 1, notNotes), resume.split(QStringLiteral("\r\n")));
    QCOMPARE(ColumnParagraphs(sheets, 0, [](const QStringList& line) { return line.size() == 2; }),
             (QStringList{QStringLiteral("简历"), QStringLiteral("附注")}));
    QCOMPARE(sheets[0].Texts[0], QStringList{QStringLiteral("标题")});
    for (size_t p = 1; p < sheets.size(); ++p)
        QCOMPARE(sheets[p].Texts[0].size(), 2); // no header to repeat: the cell goes on at the top
    const auto& last = sheets.back().Texts;
    QCOMPARE(last[last.size() - 2], (QStringList{QStringLiteral("附注"), QStringLiteral("完")}));
    QCOMPARE(last.back(), QStringList{QStringLiteral("第 %1/%1 页").arg(count)});
    QVERIFY(m_messages.isEmpty());
    delete rt;
}

void TestReportRunTime::tallRowsRepeatTheHeader() {
    // Detail rows taller than a sheet: every record printed whole over
    // sheets that each begin with the header, the page number counting them.
    fill(3);
    TReportRunTime* rt = newRunTime();
    const QString text = Paragraphs(QStringLiteral("行"), 20);
    rt->Template = MakeTemplate(
        {{QStringLiteral("标题")}, {QStringLiteral("#D.NAME"), text}, {QStringLiteral("`PAGENUM/")}}, 300);
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    const int count = rt->PreparePages();
    QVERIFY(count >= 6);
    QVERIFY(m_messages.isEmpty());
    const auto sheets = Sheets(*rt);
    QCOMPARE(int(sheets.size()), count);
    for (const TSheet& sheet : sheets) {
        QVERIFY(sheet.Inside);
        QCOMPARE(sheet.Texts[0], QStringList{QStringLiteral("标题")});
    }
    const auto rows = [](const QStringList& line) { return line.size() == 2; };
    QCOMPARE(ColumnParagraphs(sheets, 0, rows),
             (QStringList{QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n3")}));
    const QStringList once = text.split(QStringLiteral("\r\n"));
    QCOMPARE(ColumnParagraphs(sheets, 1, rows), once + once + once);
    QCOMPARE(sheets.back().Texts.back(), QStringList{QStringLiteral("第 %1/%1 页").arg(count)});
    delete rt;
}

void TestReportRunTime::combinationTallerThanASheet() {
    // A combined cell whose text is taller than a sheet: its lines go on
    // apart, the text cut like any other, nothing of it lost.
    TReportRunTime* rt = newRunTime();
    const QString text = Paragraphs(QStringLiteral("段"), 20);
    rt->Template = MakeTemplate({{text}, {QString()}, {QStringLiteral("尾")}}, 200);
    Combine(rt->Template, 0, 1);
    const int count = rt->BuildPages(false, 0);
    QVERIFY(count >= 2);
    rt->BuildPages(true, count);
    const auto sheets = Sheets(*rt);
    for (const TSheet& sheet : sheets)
        QVERIFY(sheet.Inside);
    QCOMPARE(
        ColumnParagraphs(sheets, 0, [](const QStringList& line) { return line[0] != QStringLiteral("尾"); }),
        text.split(QStringLiteral("\r\n")));
    QCOMPARE(sheets.back().Texts.back(), QStringList{QStringLiteral("尾")});
    delete rt;
}

void TestReportRunTime::longTextsPrintWhole_data() {
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<int>("sheets");
    // 4000 GBK bytes that fit one sheet, and sheets each full of text (a
    // 553-pixel column at 16 pixels holds over 3000 bytes a sheet).
    QTest::newRow("over 3000 bytes on one sheet") << 2000 << 700 << 8 << 1;
    QTest::newRow("full sheets of text") << 5000 << 553 << 16 << 0;
}

void TestReportRunTime::longTextsPrintWhole() {
    // Every character of a long text is printed once, in order, from the
    // page streams the preview and the printer read; each piece is as high as
    // its text measures. A stored template still holds at most 3000 bytes a
    // text and refuses a page's longer ones.
    QFETCH(int, characters);
    QFETCH(int, width);
    QFETCH(int, fontPixels);
    QFETCH(int, sheets);
    QString text;
    for (int i = 0; i < characters; ++i)
        text += QChar(0x4E00 + (i * 7) % 500);
    TReportRunTime* rt = newRunTime();
    rt->Template = MakeTemplate({{QStringLiteral("简历"), text}}, 1037);
    rt->Template.Header.TopMargin = 77;
    rt->Template.Header.BottomMargin = 58;
    TReportCell* cell = rt->Template.Line(0)->Cell(1);
    TLogFont font = cell->CellFont;
    font.lfHeight = -fontPixels;
    cell->SetCellFont(font);
    cell->SetCellWidth(width);
    rt->Template.Layout();
    const int count = rt->BuildPages(false, 0);
    QVERIFY(sheets == 0 ? count >= 3 : count == sheets);
    rt->BuildPages(true, count);
    QCOMPARE(int(rt->PageStreams.size()), count);
    QString printed;
    for (int p = 1; p <= count; ++p) {
        QVERIFY(rt->LoadPage(p));
        for (const TReportLine* line : rt->PageLines) {
            const TReportCell& piece = *line->Cells[1];
            printed += piece.CellText;
            TReportCell measured;
            measured.OwnerLine = const_cast<TReportLine*>(line);
            measured.CellWidth = piece.CellWidth;
            measured.CellFont = piece.CellFont;
            measured.CellText = piece.CellText;
            measured.CalcHeight();
            QCOMPARE(piece.RequiredHeight, measured.RequiredHeight);
        }
    }
    QCOMPARE(printed.size(), text.size());
    QCOMPARE(printed, text);
    QVERIFY(m_messages.isEmpty());
    TReportTemplate stored;
    QCOMPARE(TReportTemplate::Read(rt->PageStreams.front(), 0, stored), TTemplateReadResult::BadStream);
    QCOMPARE(TReportTemplate::Read(rt->Template.ToBytes(), 0, stored), TTemplateReadResult::Ok);
    QCOMPARE(stored.Line(0)->Cell(1)->CellText, text.left(1500));
    delete rt;
}

void TestReportRunTime::tallHeaderRowsGoOnBelowIt() {
    // A header of three lines takes more than half a sheet and is not
    // repeated; a row taller than the room below it goes on right there
    // rather than leave the header alone on its sheet. Only the sheets that
    // begin with the header hold the template's lines in their places.
    fill(3);
    TReportRunTime* rt = newRunTime();
    const QString text = Paragraphs(QStringLiteral("行"), 12);
    rt->Template = MakeTemplate({{QStringLiteral("头1")},
                                 {QStringLiteral("头2")},
                                 {QStringLiteral("头3")},
                                 {QStringLiteral("#D.NAME"), text},
                                 {QStringLiteral("`PAGENUM/")}},
                                280);
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    const int count = rt->PreparePages();
    QVERIFY(m_messages.isEmpty());
    const auto sheets = Sheets(*rt);
    QCOMPARE(int(sheets.size()), count);
    int headed = 0;
    for (int p = 0; p < count; ++p) {
        const TSheet& sheet = sheets[size_t(p)];
        QVERIFY(sheet.Inside);
        const bool header = sheet.Texts[0] == QStringList{QStringLiteral("头1")};
        if (header) {
            ++headed;
            QVERIFY(sheet.Texts.size() > 3);
            QCOMPARE(sheet.Texts[3].size(), 2); // the row begins below the header
        }
        QCOMPARE(rt->PageInPlace(p + 1), header);
    }
    QCOMPARE(headed, 3);
    const auto rows = [](const QStringList& line) { return line.size() == 2; };
    QCOMPARE(ColumnParagraphs(sheets, 0, rows),
             (QStringList{QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n3")}));
    const QStringList once = text.split(QStringLiteral("\r\n"));
    QCOMPARE(ColumnParagraphs(sheets, 1, rows), once + once + once);
    QVERIFY(!rt->PageInPlace(0));
    QVERIFY(!rt->PageInPlace(count + 1));
    delete rt;
}

void TestReportRunTime::everySheetNumbered_data() {
    QTest::addColumn<int>("tall"); // the record 30 paragraphs tall, of four
    QTest::newRow("a tall record between others") << 2;
    QTest::newRow("the tall record last") << 4;
}

void TestReportRunTime::everySheetNumbered() {
    // A list whose tall record's page goes on over several sheets: every
    // sheet carries the page number, numbered in order; the page total
    // stands below the last piece of the record, and the report total after
    // it on the report's last sheet. No sheet is without a row.
    QFETCH(int, tall);
    fill(4);
    const QString text = Paragraphs(QStringLiteral("第"), 30);
    TQuery update;
    update.Database = m_db.get();
    update.SQL = QStringList{QStringLiteral("UPDATE R SET NAME = '%1' WHERE A = %2").arg(text).arg(tall)};
    update.ExecSQL();
    m_data->Close();
    m_data->Open();
    TReportRunTime* rt = newRunTime();
    rt->Template = MakeTemplate({{QStringLiteral("标题")},
                                 {QStringLiteral("#D.A"), QStringLiteral("#D.NAME")},
                                 {QStringLiteral("`SUMPAGE(1)")},
                                 {QStringLiteral("`PAGENUM/")},
                                 {QStringLiteral("`SUM(1)")}},
                                6 * kLine);
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    const int count = rt->PreparePages();
    QVERIFY(m_messages.isEmpty());
    const auto sheets = Sheets(*rt);
    QCOMPARE(int(sheets.size()), count);

    // The pieces of the tall text, in order; each shown below as "¶".
    const auto tallRows = [](const QStringList& line) {
        return line.size() == 2 && !line[1].startsWith('n');
    };
    QCOMPARE(ColumnParagraphs(sheets, 1, tallRows), text.split(QStringLiteral("\r\n")));
    std::vector<std::vector<QStringList>> actual;
    for (const TSheet& sheet : sheets) {
        QVERIFY(sheet.Inside);
        std::vector<QStringList> texts = sheet.Texts;
        for (QStringList& line : texts)
            if (tallRows(line))
                line[1] = QStringLiteral("¶");
        actual.push_back(texts);
    }

    const QStringList title{QStringLiteral("标题")};
    const auto row = [](int r) { return QStringList{QString::number(r), QStringLiteral("n%1").arg(r)}; };
    std::vector<std::vector<QStringList>> expected;
    // Sheets whose footer begins with the page total, as the template does,
    // hold its lines in their places; the others stand for no template line.
    std::vector<bool> inPlace;
    const auto numbered = [&](std::vector<QStringList> lines, const QStringList& after = {}) {
        inPlace.push_back(lines.back().size() == 1);
        lines.push_back({QStringLiteral("第 %1/%2 页").arg(expected.size() + 1).arg(count)});
        if (!after.isEmpty())
            lines.push_back(after);
        expected.push_back(lines);
    };
    // The records before the tall one fit a sheet with their page's footer.
    std::vector<QStringList> before{title};
    for (int r = 1; r < tall; ++r)
        before.push_back(row(r));
    before.push_back({QString::number(tall * (tall - 1) / 2)});
    numbered(before);
    const int after = tall < 4 ? 1 : 0;
    const int pieces = count - 1 - after;
    QVERIFY(pieces >= 2);
    for (int k = 0; k < pieces; ++k) {
        std::vector<QStringList> lines{title,
                                       {k == 0 ? QString::number(tall) : QString(), QStringLiteral("¶")}};
        if (k == pieces - 1)
            lines.push_back({QString::number(tall)});
        numbered(lines, k == pieces - 1 && !after ? QStringList{QStringLiteral("10")} : QStringList());
    }
    if (after)
        numbered({title, row(3), row(4), {QStringLiteral("7")}}, {QStringLiteral("10")});
    QCOMPARE(actual, expected);
    for (int p = 1; p <= count; ++p)
        QCOMPARE(rt->PageInPlace(p), bool(inPlace[size_t(p - 1)]));
    delete rt;
}

void TestReportRunTime::tallRecordFillsItsSheets_data() {
    QTest::addColumn<double>("sheets");  // the tall text, in sheets' rooms of text lines
    QTest::addColumn<int>("paragraphs"); // or in paragraphs (one text line each)
    QTest::addColumn<int>("tall");       // the tall record, of three
    QTest::newRow("half a sheet") << 0.5 << 0 << 2;
    QTest::newRow("one sheet") << 1.0 << 0 << 2;
    QTest::newRow("a sheet and a half") << 1.5 << 0 << 2;
    QTest::newRow("two sheets") << 2.0 << 0 << 2;
    QTest::newRow("two sheets, the last record") << 2.0 << 0 << 3;
    QTest::newRow("3.2 sheets") << 3.2 << 0 << 2;
    QTest::newRow("59 paragraphs") << 0.0 << 59 << 2;
}

void TestReportRunTime::tallRecordFillsItsSheets() {
    // A record's text goes on over sheets of 600 pixels: each sheet it goes
    // on from holds as many of its lines as the room between the title and
    // the page number takes, but when the rest would fill the sheet and
    // leave no room for the page's subtotal, only its last line moves on to
    // stand with it. The text reads back whole and in order, every sheet is
    // numbered in order and holds a row, and plain rows keep their height.
    QFETCH(double, sheets);
    QFETCH(int, paragraphs);
    QFETCH(int, tall);
    constexpr int kSheet = 12 * kLine;
    TReportRunTime* rt = newRunTime();
    rt->Template = MakeTemplate({{QStringLiteral("标题")},
                                 {QStringLiteral("#D.A"), QStringLiteral("#D.NAME")},
                                 {QStringLiteral("`SUMPAGE(1)")},
                                 {QStringLiteral("`PAGENUM/")},
                                 {QStringLiteral("`SUM(1)")}},
                                kSheet);
    const TReportCell& cell = *rt->Template.Line(1)->Cell(1);
    const int step = cell.LayOutText(QStringLiteral("第01")).LineStep();
    int room = 0; // text lines a sheet holds between the title and the page number
    while (cell.HeightForLines(room + 1, step) <= kSheet - 2 * kLine)
        ++room;
    QVERIFY(room > 10);
    if (!paragraphs)
        paragraphs = qRound(sheets * room);
    fill(3);
    const QString text = Paragraphs(QStringLiteral("第"), paragraphs);
    TQuery update;
    update.Database = m_db.get();
    update.SQL = QStringList{QStringLiteral("UPDATE R SET NAME = '%1' WHERE A = %2").arg(text).arg(tall)};
    update.ExecSQL();
    m_data->Close();
    m_data->Open();
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    const int count = rt->PreparePages();
    QVERIFY(m_messages.isEmpty());
    const auto built = Sheets(*rt);
    QCOMPARE(int(built.size()), count);

    const auto tallRow = [](const QStringList& line) { return line.size() == 2 && !line[1].startsWith('n'); };
    QCOMPARE(ColumnParagraphs(built, 1, tallRow), text.split(QStringLiteral("\r\n")));
    std::vector<int> lines;          // of the tall text, on each sheet holding some
    std::vector<QStringList> totals; // the other one-cell lines of those sheets
    for (int p = 1; p <= count; ++p) {
        const TSheet& sheet = built[size_t(p - 1)];
        QVERIFY(sheet.Inside);
        QCOMPARE(sheet.Texts.front(), QStringList{QStringLiteral("标题")});
        int held = 0, rows = 0;
        QStringList others;
        bool numbered = false;
        for (size_t k = 0; k < sheet.Texts.size(); ++k) {
            const QStringList& line = sheet.Texts[k];
            if (line.size() == 2) {
                ++rows;
                if (tallRow(line))
                    held += int(line[1].split(QStringLiteral("\r\n")).size());
                else
                    QCOMPARE(sheet.Heights[k], kLine);
            } else if (line == QStringList{QStringLiteral("第 %1/%2 页").arg(p).arg(count)}) {
                numbered = true;
            } else if (k > 0) {
                others << line;
            }
        }
        QVERIFY(numbered);
        QVERIFY(rows > 0);
        if (held) {
            lines.push_back(held);
            totals.push_back(others);
        }
    }
    // Only the sheet that ends the record holds its page's subtotal (and,
    // for the last record, the report total after it).
    for (size_t s = 0; s + 1 < lines.size(); ++s)
        QCOMPARE(totals[s], QStringList());
    const QStringList closing =
        tall == 3 ? QStringList{QStringLiteral("3"), QStringLiteral("6")} : QStringList{QStringLiteral("2")};
    if (lines.size() > 1)
        QCOMPARE(totals.back(), closing);
    int rest = paragraphs;
    for (size_t s = 0; s + 1 < lines.size(); ++s) {
        QCOMPARE(lines[s], std::min(room, rest - 1));
        rest -= lines[s];
    }
    QCOMPARE(lines.back(), rest);
    delete rt;
}

void TestReportRunTime::tallFootersAndTitles_data() {
    QTest::addColumn<int>("titleHeight");
    QTest::addColumn<int>("subtotalHeight"); // of a SUMPAGE(1) line below the page number; 0: none
    QTest::addColumn<int>("totalHeight");    // of the SUM(1) line
    QTest::addColumn<int>("paragraphs");     // of record 3's name; 0: its plain name
    QTest::addColumn<QStringList>("expected");
    // The sheets' texts, " / " between lines, "|" between cells, "¶" for a
    // piece of the tall name. Sheets hold 300 pixels, every line is 50 high
    // but the title and the totals.
    //
    // The rows' room above the total is two text lines; the third tall sheet
    // holds the rest of the text but not the total below it: only the text's
    // last line goes on to stand with the total, every other sheet takes all
    // the text it holds.
    QTest::newRow("total taller than the rows' room")
        << 50 << 0 << 150 << 36
        << QStringList{QStringLiteral("标题 / 1|n1 / 2|n2 / 第 1/5 页"),
                       QStringLiteral("标题 / 3|¶ / 第 2/5 页"), QStringLiteral("标题 / |¶ / 第 3/5 页"),
                       QStringLiteral("标题 / |¶ / 第 4/5 页"), QStringLiteral("标题 / |¶ / 第 5/5 页 / 6")};
    // A subtotal that fits no sheet whole is cut below its row, its text
    // kept; the page number still ends every sheet.
    QTest::newRow("subtotal taller than any sheet's room")
        << 50 << 250 << 50 << 0
        << QStringList{QStringLiteral("标题 / 1|n1 / 1 / 第 1/4 页"),
                       QStringLiteral("标题 / 2|n2 / 2 / 第 2/4 页"),
                       QStringLiteral("标题 / 3|n3 / 3 / 第 3/4 页"), QStringLiteral("标题 / 6 / 第 4/4 页")};
    // A subtotal that cannot share a sheet with a row goes whole to the
    // next sheet; rows keep their height.
    QTest::newRow("subtotal on a sheet of its own")
        << 50 << 190 << 50 << 0
        << QStringList{QStringLiteral("标题 / 1|n1 / 第 1/7 页"), QStringLiteral("标题 / 1 / 第 2/7 页"),
                       QStringLiteral("标题 / 2|n2 / 第 3/7 页"), QStringLiteral("标题 / 2 / 第 4/7 页"),
                       QStringLiteral("标题 / 3|n3 / 第 5/7 页"), QStringLiteral("标题 / 3 / 第 6/7 页"),
                       QStringLiteral("标题 / 6 / 第 7/7 页")};
    // A title too tall to repeat keeps its row: the total follows alone.
    QTest::newRow("title too tall to repeat")
        << 160 << 0 << 150 << 0
        << QStringList{QStringLiteral("标题 / 1|n1 / 第 1/4 页"), QStringLiteral("标题 / 2|n2 / 第 2/4 页"),
                       QStringLiteral("标题 / 3|n3 / 第 3/4 页"), QStringLiteral("6 / 第 4/4 页")};
}

void TestReportRunTime::tallFootersAndTitles() {
    // Footers and titles that leave a page's rows little room: no sheet is
    // wasted, none holds a header alone, every sheet is numbered, and a row
    // keeps its own height.
    QFETCH(int, titleHeight);
    QFETCH(int, subtotalHeight);
    QFETCH(int, totalHeight);
    QFETCH(int, paragraphs);
    QFETCH(QStringList, expected);
    fill(3);
    const QString text = paragraphs ? Paragraphs(QStringLiteral("第"), paragraphs) : QStringLiteral("n3");
    TQuery update;
    update.Database = m_db.get();
    update.SQL = QStringList{QStringLiteral("UPDATE R SET NAME = '%1' WHERE A = 3").arg(text)};
    update.ExecSQL();
    m_data->Close();
    m_data->Open();
    std::vector<QStringList> lines{{QStringLiteral("标题")},
                                   {QStringLiteral("#D.A"), QStringLiteral("#D.NAME")},
                                   {QStringLiteral("`PAGENUM/")}};
    if (subtotalHeight)
        lines.push_back({QStringLiteral("`SUMPAGE(1)")});
    lines.push_back({QStringLiteral("`SUM(1)")});
    TReportRunTime* rt = newRunTime();
    rt->Template = MakeTemplate(lines, 6 * kLine);
    rt->Template.Line(0)->SetDragHeight(titleHeight);
    if (subtotalHeight)
        rt->Template.Line(3)->SetDragHeight(subtotalHeight);
    rt->Template.Lines.back()->SetDragHeight(totalHeight);
    rt->Template.Layout();
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    const int count = rt->PreparePages();
    QVERIFY(m_messages.isEmpty());
    const auto sheets = Sheets(*rt);
    QCOMPARE(int(sheets.size()), count);
    const auto plainRow = [](const QStringList& line) { return line.size() == 2 && line[1].startsWith('n'); };
    QStringList actual;
    for (const TSheet& sheet : sheets) {
        QVERIFY(sheet.Inside);
        QStringList described;
        for (size_t k = 0; k < sheet.Texts.size(); ++k) {
            QStringList cells = sheet.Texts[k];
            if (plainRow(cells))
                QCOMPARE(sheet.Heights[k], kLine);
            else if (cells.size() == 2)
                cells[1] = QStringLiteral("¶");
            described << cells.join('|');
        }
        actual << described.join(QStringLiteral(" / "));
    }
    QCOMPARE(actual, expected);
    if (paragraphs)
        QCOMPARE(ColumnParagraphs(sheets, 1, [&](const QStringList& line) { return !plainRow(line); }),
                 text.split(QStringLiteral("\r\n")));
    delete rt;
}

void TestReportRunTime::upperWordsDetailCell() {
    fill(2);
    TReportRunTime* rt = newRunTime();
    rt->Template =
        MakeTemplate({{QStringLiteral("@D.B")}, {QStringLiteral("#D.B"), QStringLiteral("#D.A")}}, 500);
    rt->Template.Line(0)->Cell(0)->DisplayFormat = QStringLiteral("大写金额");
    rt->Template.Line(1)->Cell(0)->DisplayFormat = QStringLiteral("大写金额");
    rt->Template.Line(1)->Cell(1)->DisplayFormat = QStringLiteral("0.00");
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    // Master cells read their data set where it stands: here at the first record.
    QCOMPARE(rt->BuildPages(false, 0), 1);
    m_data->First();
    QCOMPARE(rt->BuildPages(true, 1), 1);
    const auto texts = PageTexts(*rt, 1);
    QCOMPARE(texts[0], QStringList{AmountToUpperWords(QStringLiteral("10"))});
    QCOMPARE(texts[1], (QStringList{AmountToUpperWords(QStringLiteral("10")), QStringLiteral("1.00")}));
    QCOMPARE(texts[2], (QStringList{AmountToUpperWords(QStringLiteral("20")), QStringLiteral("2.00")}));
    delete rt;
}

void TestReportRunTime::unreadableAmount() {
    fill(3);
    TQuery q;
    q.Database = m_db.get();
    q.SQL = QStringList{QStringLiteral("UPDATE R SET A = 'abc' WHERE B = 20")};
    q.ExecSQL();
    m_data->Close();
    m_data->Open();
    TReportRunTime* rt = newRunTime();
    rt->Template = MakeTemplate({{QStringLiteral("#D.A")}, {QStringLiteral("`SUM(1)")}}, 500);
    rt->AddDataSet(QStringLiteral("D"), m_data.get());
    QCOMPARE(rt->BuildPages(false, 0), 0);
    QCOMPARE(m_messages, QStringList{QStringLiteral("统计时发生错误，请检查模板设置是否正确")});
    delete rt;
}

void TestReportRunTime::pictures_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("printed");
    QTest::newRow("thousands and two places")
        << QStringLiteral("0,.00") << QStringLiteral("4567.5") << QStringLiteral("4,567.50");
    QTest::newRow("whole, half away from zero")
        << QStringLiteral("0") << QStringLiteral("4567.5") << QStringLiteral("4568");
    QTest::newRow("negative half") << QStringLiteral("0") << QStringLiteral("-2.5") << QStringLiteral("-3");
    QTest::newRow("exact decimals") << QStringLiteral("0.00") << QStringLiteral("2.345")
                                    << QStringLiteral("2.35");
    QTest::newRow("four places, millions")
        << QStringLiteral("0,.0000") << QStringLiteral("1234567.89") << QStringLiteral("1,234,567.8900");
    QTest::newRow("optional digits") << QStringLiteral("#.##") << QStringLiteral("0.5")
                                     << QStringLiteral(".5");
    QTest::newRow("negative section")
        << QStringLiteral("0.0;(0.0)") << QStringLiteral("-1.25") << QStringLiteral("(1.3)");
    QTest::newRow("zero section") << QStringLiteral("0.0;-0.0;\"无\"") << QStringLiteral("0")
                                  << QStringLiteral("无");
    QTest::newRow("quoted text kept")
        << QStringLiteral("\"￥\"0.00") << QStringLiteral("12") << QStringLiteral("￥12.00");
    QTest::newRow("rounds to zero: no sign")
        << QStringLiteral("0.0") << QStringLiteral("-0.04") << QStringLiteral("0.0");
}

void TestReportRunTime::pictures() {
    QFETCH(QString, format);
    QFETCH(QString, value);
    QFETCH(QString, printed);
    QCOMPARE(FormatByPicture(format, *TDecimal::FromText(value)), printed);
}

QTEST_MAIN(TestReportRunTime)
#include "tst_reportruntime.moc"

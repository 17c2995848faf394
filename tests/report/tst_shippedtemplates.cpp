// The templates a new database ships with: the generator reproduces the
// committed files byte for byte, and each builds pages from employee data
// through the print fields its list offers.

#include "report/LinePieces.h"
#include "report/Preview.h"
#include "report/ReportControl.h"
#include "report/ReportRunTime.h"
#include "report/TemplateStorage.h"
#include "tools/ShippedCaptions.h"

#include "PdfTestUtil.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "component/QZFonts.h"
#include "platform/db/Query.h"
#include "platform/db/ShippedFiles.h"
#include "platform/db/SqlText.h"

#include <QLabel>
#include <QPrinter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Print fields of a list: "部门名称" first, then the layout's captions.
TPrintFieldsArray FieldsOf(const TLayoutCaptions& layout, const QString& setName, bool detail,
                           const TLayoutCaptions& extra = {}) {
    TPrintFieldsArray out{
        {QStringLiteral("COMPANY_DEPT_NAME"), QStringLiteral("部门名称"), setName, true, detail}};
    for (const auto& list : {layout, extra})
        for (const auto& [field, caption] : list)
            out.push_back({field, caption, setName, true, detail});
    return out;
}

// The employees of the list windows' query, each in the department "人事部".
const QString kEmployeeList =
    QStringLiteral("SELECT E.*, '人事部' AS COMPANY_DEPT_NAME FROM QZ_EMPLOYEE_TABLE E ORDER BY EMPLOYEE_ID");

// A run time over the employee list as the list window sets it up, its
// messages gathered; Bind hands it the data once its template is read.
struct TEmployeeListRun {
    TQuery Data;
    QWidget Owner;
    TReportRunTime Rt{&Owner};
    QStringList Messages;
    explicit TEmployeeListRun(TDatabase* db) {
        Data.Database = db;
        Data.SQL = QStringList{kEmployeeList};
        Data.Open();
        Rt.OnMessage = [this](const QString& text) { Messages.append(text); };
        Rt.PrintFields = FieldsOf(DefaultLayoutCaptions().Employee, QStringLiteral("M"), true);
    }
    void Bind() {
        Rt.AddDataSet(QStringLiteral("M"), &Data);
        Rt.DefaultDataSet = &Data;
        Rt.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("青竹公司"));
    }
};

// A text a preview page shows: the page (from 1), the cell's text, box in
// page pixels and the lines the cell lays it out in.
struct TShownText {
    int Page = 0;
    QString Text;
    TReportRect Cell;
    int Lines = 0;
    std::vector<int> Starts; // where each of those lines begins in Text
};

// A report printed into a PDF file and previewed.
struct TPrintedPages {
    int Pages = 0;           // the PDF's sheet count
    QString Text;            // the PDF's text, sheets separated by form feeds
    QList<TPdfPage> Sheets;  // the PDF's words
    QRectF Area;             // where a sheet shows the page, in points
    QSize Page;              // the preview's page, in page pixels
    QList<TShownText> Shown; // the preview's texts that were asked for
};

// Prints what `rt` holds over `data` into a PDF file; with `wanted`, previews
// it too and keeps the cells whose texts it accepts.
TPrintedPages PrintAndPreview(TReportRunTime& rt, TQuery& data,
                              const std::function<bool(const QString&)>& wanted = {}) {
    TPrintedPages out;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    rt.Printer().setOutputFormat(QPrinter::PdfFormat);
    rt.Printer().setOutputFileName(pdf);
    data.First();
    rt.Print(1);
    out.Pages = PdfPageCount(pdf);
    out.Text = PdfPlainText(pdf);
    out.Sheets = PdfWords(pdf);
    out.Area = rt.Printer().pageLayout().paintRect(QPageLayout::Point);
    if (!wanted)
        return out;
    ScriptedUi ui;
    ui.ModalSteps << [&](QDialog& dialog) {
        auto* form = qobject_cast<TPreviewForm*>(&dialog);
        QVERIFY(form);
        for (int p = 1; p <= form->PageCount; ++p) {
            if (p > 1)
                form->NextPageBtnClick();
            const TReportControl* control = form->ReportControl1;
            out.Page = QSize(control->PageWidth, control->PageHeight);
            for (int i = 0; i < control->LineCount(); ++i)
                for (const auto& cell : control->Line(i)->Cells)
                    if (wanted(cell->CellText)) {
                        const TCellTextLayout layout = cell->LayOutText(cell->CellText);
                        out.Shown.append({p, cell->CellText, cell->CellRect, layout.LineCount(),
                                          layout.LineStarts(cell->CellText)});
                    }
        }
        form->CloseBtnClick();
    };
    data.First();
    rt.PrintPreview(true);
    return out;
}

// Each text the preview showed lies on one line of its cell and is printed
// whole, as one word, on the same sheet of the PDF inside the same cell box.
// A sheet shows the page's pixels in its area with one scale, as printing
// maps them.
void VerifyPrintedWherePreviewed(const TPrintedPages& printed) {
    QVERIFY(!printed.Shown.isEmpty());
    const QRectF& area = printed.Area;
    const double scale = std::min(area.width() / printed.Page.width(), area.height() / printed.Page.height());
    for (const TShownText& n : printed.Shown) {
        QVERIFY2(n.Lines == 1, qPrintable(n.Text));
        QVERIFY2(n.Page <= printed.Sheets.size(), qPrintable(n.Text));
        const QRectF cell(QPointF(n.Cell.Left, n.Cell.Top), QPointF(n.Cell.Right, n.Cell.Bottom));
        bool found = false;
        for (const TPdfWord& word : printed.Sheets[n.Page - 1].Words) {
            const QRectF box((word.Box.topLeft() - area.topLeft()) / scale,
                             (word.Box.bottomRight() - area.topLeft()) / scale);
            if (word.Text == n.Text && cell.contains(box.center())) {
                // Across within the cell; down, the font's box (ascent and
                // descent) about the text line, centred in the cell.
                QVERIFY2(box.left() >= cell.left() - 1 && box.right() <= cell.right() + 1 &&
                             box.height() <= cell.height(),
                         qPrintable(QStringLiteral("%1: %2,%3 %4x%5 outside %6,%7 %8x%9")
                                        .arg(n.Text)
                                        .arg(box.x())
                                        .arg(box.y())
                                        .arg(box.width())
                                        .arg(box.height())
                                        .arg(cell.x())
                                        .arg(cell.y())
                                        .arg(cell.width())
                                        .arg(cell.height())));
                found = true;
            }
        }
        QVERIFY2(found, qPrintable(QStringLiteral("%1 on sheet %2").arg(n.Text).arg(n.Page)));
    }
}

} // namespace

class TestShippedTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void generatorMatchesCommittedFiles();
    void installerWritesThem();
    void pages_data();
    void pages();
    void listKeepsDatesPhonesAndNumbersOnOneLine();
    void listKeepsFiguresInsideTextWhole_data();
    void listKeepsFiguresInsideTextWhole();
    void registerWithLongResumeOnTwoSheets();
    void registerPrintsALongResumeWhole();
    void salaryListPrintsWholeTotals_data();
    void salaryListPrintsWholeTotals();
    void registerKeepsIdentityAndNameOnOneLine();
    void firstCellAtAnyStoredEdge_data();
    void firstCellAtAnyStoredEdge();
    void listSavedWithATallCaptionByAnEarlierBuild();
    void designerShowsCellsAsPrinted_data();
    void designerShowsCellsAsPrinted();

private:
    // Prints the shipped template `id` over `select` (bound as M) into a PDF
    // file and gives its text, pages separated by form feeds, or the messages
    // shown. With `printed`: previews it too, and gives there what was
    // printed and the texts the preview shows that `wanted` accepts (without
    // it, the figures: IsFigureText).
    QString printedText(const QString& id, const QString& select, const TPrintFieldsArray& fields,
                        TPrintedPages* printed = nullptr,
                        const std::function<bool(const QString&)>& wanted = {});

    // Sets `rt` to print the shipped register form over `data`, its messages
    // into `messages`, on a fixed date.
    void setUpRegister(TReportRunTime& rt, TQuery& data, QStringList& messages);
    // Leaves the register one employee, E1 张三.
    void keepOneEmployee();

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<TDatabase> m_db;
};

void TestShippedTemplates::initTestCase() {
    InstallFontSubstitutions();
    m_env = std::make_unique<TestEnv>();
    m_db = m_env->OpenDatabase();
}

void TestShippedTemplates::generatorMatchesCommittedFiles() {
    const auto shipped = BuildShippedTemplates(DefaultLayoutCaptions());
    QCOMPARE(shipped.size(), size_t(5));
    const auto embedded = ShippedTemplateFiles();
    QCOMPARE(embedded.size(), size_t(5));
    for (size_t i = 0; i < shipped.size(); ++i) {
        QFile file(QStringLiteral(QZ_SOURCE_DIR "/schema/templates/") + shipped[i].PrintId);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QCOMPARE(shipped[i].Bytes, file.readAll());
        QCOMPARE(embedded[i].first, shipped[i].PrintId);
        QCOMPARE(embedded[i].second, shipped[i].Bytes);
        TReportTemplate read;
        QCOMPARE(TReportTemplate::Read(shipped[i].Bytes, 0, read), TTemplateReadResult::Ok);
        QCOMPARE(read.ToBytes(), shipped[i].Bytes);
    }
}

void TestShippedTemplates::installerWritesThem() {
    for (const auto& [name, bytes] : ShippedTemplateFiles()) {
        QFile file(QDir(m_env->DatabaseFolder()).filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        QCOMPARE(file.readAll(), bytes);
    }
}

void TestShippedTemplates::pages_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("script");       // the set name bound, or empty for the default data set
    QTest::addColumn<QStringList>("expected"); // texts some page must show
    const QString employees = kEmployeeList;
    QTest::newRow("员工资料") << QStringLiteral("200700000007") << employees << QStringLiteral("M")
                              << QStringList{QStringLiteral("青竹公司"), QStringLiteral("张三"),
                                             QStringLiteral("人事部"), QStringLiteral("第 1/1 页")};
    QTest::newRow("员工保险及薪金资料")
        << QStringLiteral("200700000008") << employees << QStringLiteral("M")
        << QStringList{QStringLiteral("1234.50"), QStringLiteral("2469.00"), QStringLiteral("合计")};
    QTest::newRow("员工登记表")
        << QStringLiteral("200700000009")
        << QStringLiteral(
               "SELECT E.*, '人事部' AS COMPANY_DEPT_NAME, '一九九零年毕业' AS EMPLOYEE_RESUME, "
               "'无' AS EMPLOYEE_NOTE, "
               "X'424d460000000000000036000000280000000200000002000000010018000000000010000000"
               "c40e0000c40e000000000000000000000000ff00ff000000ff0000ffffff0000' AS EMPLOYEE_PHOTO "
               "FROM QZ_EMPLOYEE_TABLE E ORDER BY EMPLOYEE_ID")
        << QString() << QStringList{QStringLiteral("张三"), QStringLiteral("一九九零年毕业")};
    QTest::newRow("员工奖罚资料报表")
        << QStringLiteral("200700000010")
        << QStringLiteral(
               "SELECT 'E1' AS EMPLOYEE_ID, '张三' AS EMPLOYEE_NAME, '人事部' AS COMPANY_DEPT_NAME, "
               "'2007-01-02 08:00' AS REWARDS_DATE_TIME, '嘉奖' AS REWARDS_TEXT_FIELD1, "
               "'先进' AS REWARDS_TEXT_FIELD8, '表现好' AS REWARDS_TEXT_FIELD12")
        << QString() << QStringList{QStringLiteral("嘉奖"), QStringLiteral("表现好")};
    QTest::newRow("员工考勤资料报表")
        << QStringLiteral("200700000011")
        << QStringLiteral(
               "SELECT 'E1' AS EMPLOYEE_ID, '张三' AS EMPLOYEE_NAME, '人事部' AS COMPANY_DEPT_NAME, "
               "'迟到' AS TIME_CARD_TEXT_FIELD1, '2007-01-02 08:10' AS TIME_CARD_DATE_TIME, "
               "'' AS START_DATE_TIME, '' AS FINISH_DATE_TIME")
        << QString() << QStringList{QStringLiteral("迟到"), QStringLiteral("2007-01-02 08:10")};
}

void TestShippedTemplates::pages() {
    QFETCH(QString, id);
    QFETCH(QString, select);
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    TQuery exec;
    exec.Database = m_db.get();
    exec.SQL = QStringList{QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE")};
    exec.ExecSQL();
    for (int i = 1; i <= 2; ++i) {
        exec.SQL =
            QStringList{QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, "
                                       "EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_NUMBER_FIELD1) VALUES "
                                       "('G001', 'E%1', 'E%1', '%2', 1234.5)")
                            .arg(i)
                            .arg(i == 1 ? QStringLiteral("张三") : QStringLiteral("李四"))};
        exec.ExecSQL();
    }
    TQuery data;
    data.Database = m_db.get();
    data.SQL = QStringList{select};
    data.Open();

    const TShippedCaptions captions = DefaultLayoutCaptions();
    TReportRunTime rt;
    QStringList messages;
    rt.OnMessage = [&](const QString& text) { messages.append(text); };
    if (id == QLatin1String("200700000009"))
        rt.PrintFields = FieldsOf(captions.Employee, QStringLiteral("M"), false,
                                  {{QStringLiteral("EMPLOYEE_RESUME"), QStringLiteral("员工简历")},
                                   {QStringLiteral("EMPLOYEE_NOTE"), QStringLiteral("员工附注")}});
    else if (id == QLatin1String("200700000010") || id == QLatin1String("200700000011"))
        rt.PrintFields =
            FieldsOf(id == QLatin1String("200700000010") ? captions.Rewards : captions.Attendance,
                     QStringLiteral("D"), true,
                     {{QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号")},
                      {QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名")}});
    else
        rt.PrintFields = FieldsOf(captions.Employee, QStringLiteral("M"), true);
    rt.SetReportFile(QDir(m_env->DatabaseFolder()).filePath(id));
    if (!script.isEmpty())
        rt.AddDataSet(script, &data);
    rt.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("青竹公司"));
    rt.DefaultDataSet = &data;
    data.First();
    const int pages = rt.PreparePages();
    QVERIFY(pages >= 1);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    QStringList shown;
    bool picture = false;
    for (int p = 1; p <= pages; ++p) {
        QVERIFY(rt.LoadPage(p));
        for (const TReportLine* line : rt.PageLines)
            for (const auto& cell : line->Cells) {
                shown.append(cell->CellText);
                picture = picture || cell->PictureImage().size() == QSize(2, 2);
            }
    }
    // The register shows the employee's photo in its combined cell.
    QCOMPARE(picture, id == QLatin1String("200700000009"));
    for (const QString& text : expected)
        QVERIFY2(shown.contains(text),
                 qPrintable(text + QStringLiteral(" not in ") + shown.join(QLatin1Char('|'))));
    // Every placeholder was resolved.
    for (const QString& text : shown)
        QVERIFY2(!text.startsWith(QLatin1Char('{')) && !text.startsWith(QLatin1Char('[')) &&
                     !text.startsWith(QLatin1Char('<')) && !text.startsWith(QLatin1Char('`')) &&
                     !text.startsWith(QLatin1Char('@')) && !text.startsWith(QLatin1Char('#')),
                 qPrintable(text));
}

// The employee list prints birth dates, 员工编号 and 联系电话 (mobile and
// fixed-line numbers with their area codes and extensions, a date typed into
// the column) each on one line of its column, as one word where the preview
// shows it; a figure too wide for its column at the template's font prints
// smaller.
void TestShippedTemplates::listKeepsDatesPhonesAndNumbersOnOneLine() {
    m_db->Execute(QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE"));
    const struct {
        const char* Id;
        const char* Birthday;
        const char* Phone;
    } rows[] = {
        {"9876543200000", "1976-02-04", "13957112345"}, {"E1", "1966-06-19", "18808080808"},
        {"E2", "1980-01-01", "0571-88886666"},          {"E3", "1980-01-02", "(0571)88886666"},
        {"E4", "1980-01-03", "0571-88886666-801"},      {"E5", "1980-01-04", "+86-13800138000"},
        {"E6", "1980-01-05", "010-65528888"},           {"E7", "1980-01-06", "2007/01/02"},
    };
    QStringList ids, dates, phones;
    for (const auto& row : rows) {
        ids << QString::fromUtf8(row.Id);
        dates << QString::fromUtf8(row.Birthday);
        phones << QString::fromUtf8(row.Phone);
        m_db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                           "EMPLOYEE_NAME, EMPLOYEE_BIRTHDAY, EMPLOYEE_TEXT_FIELD8) "
                           "VALUES ('G001', 'R%1', '%1', '张三', '%2', '%3')")
                .arg(ids.last(), dates.last(), phones.last()));
    }
    TPrintedPages printed;
    const QString text =
        printedText(QStringLiteral("200700000007"), kEmployeeList,
                    FieldsOf(DefaultLayoutCaptions().Employee, QStringLiteral("M"), true), &printed);
    for (const QString& value : ids + dates + phones)
        QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" not in ") + text));
    QStringList shown;
    for (const TShownText& n : printed.Shown)
        shown << n.Text;
    for (const QString& figure : phones + dates + QStringList{ids[0]})
        QVERIFY2(shown.contains(figure), qPrintable(figure));
    VerifyPrintedWherePreviewed(printed);
}

void TestShippedTemplates::listKeepsFiguresInsideTextWhole_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("lines"); // each text's lines, "|" between them
    QTest::newRow("员工资料 联系电话")
        << QStringLiteral("200700000007") << QStringLiteral("EMPLOYEE_TEXT_FIELD8")
        << QStringList{QStringLiteral("电话:0571-88886666"), QStringLiteral("宅 0571-88886666"),
                       QStringLiteral("0571-88886666 转801")}
        << QStringList{QStringLiteral("电话:|0571-88886666"), QStringLiteral("宅 |0571-88886666"),
                       QStringLiteral("0571-88886666 |转801")};
    const QStringList mobiles{QStringLiteral("13800138000/13900139000"), QStringLiteral(" 13812345678"),
                              QStringLiteral("\u300013812345678")};
    const QStringList mobileLines{QStringLiteral("13800138000/|13900139000"), QStringLiteral(" 13812345678"),
                                  QStringLiteral("\u300013812345678")};
    QTest::newRow("员工奖罚资料报表 奖罚标题")
        << QStringLiteral("200700000010") << QStringLiteral("REWARDS_TEXT_FIELD8") << mobiles << mobileLines;
    QTest::newRow("员工奖罚资料报表 原因")
        << QStringLiteral("200700000010") << QStringLiteral("REWARDS_TEXT_FIELD12") << mobiles << mobileLines;
    QTest::newRow("员工考勤资料报表 考勤类别")
        << QStringLiteral("200700000011") << QStringLiteral("TIME_CARD_TEXT_FIELD1")
        << QStringList{QStringLiteral("33010219660830123X"), QStringLiteral("0571-88886666")}
        << QStringList{QStringLiteral("33010219660830123|X"), QStringLiteral("0571-88886666")};
}

// A shipped list whose column holds figures inside text (telephone numbers
// with a word beside them, two mobiles joined by "/", a mobile after a blank,
// an identity card number): no number is parted between its digits while it
// can stand whole on a line, at the column's size or smaller down to half,
// and the PDF prints in each cell the lines the preview lays out.
void TestShippedTemplates::listKeepsFiguresInsideTextWhole() {
    QFETCH(QString, id);
    QFETCH(QString, column);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, lines);
    QString select;
    TPrintFieldsArray fields;
    const TShippedCaptions captions = DefaultLayoutCaptions();
    if (id == QLatin1String("200700000007")) {
        m_db->Execute(QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE"));
        for (int i = 0; i < texts.size(); ++i)
            m_db->Execute(
                QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                               "EMPLOYEE_NAME, %1) VALUES ('G001', 'R%2', 'E%2', '张三', %3)")
                    .arg(column)
                    .arg(i + 1)
                    .arg(QuotedStr(texts[i])));
        select = kEmployeeList;
        fields = FieldsOf(captions.Employee, QStringLiteral("M"), true);
    } else {
        QStringList rows;
        for (int i = 0; i < texts.size(); ++i)
            rows << QStringLiteral("SELECT 'E%1' AS EMPLOYEE_ID, '张三' AS EMPLOYEE_NAME, '人事部' AS "
                                   "COMPANY_DEPT_NAME, %2 AS %3")
                        .arg(i + 1)
                        .arg(QuotedStr(texts[i]), column);
        select = rows.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY EMPLOYEE_ID");
        fields = FieldsOf(id == QLatin1String("200700000010") ? captions.Rewards : captions.Attendance,
                          QStringLiteral("M"), true,
                          {{QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号")},
                           {QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名")}});
    }
    TPrintedPages printed;
    const QString text =
        printedText(id, select, fields, &printed, [&](const QString& t) { return texts.contains(t); });
    QCOMPARE(printed.Pages, 1);
    QCOMPARE(printed.Shown.size(), texts.size());
    auto figuresOf = [](const QString& t) {
        QStringList out;
        for (const TFigureRun& run : FigureRunsIn(t))
            out << t.mid(run.Start, run.End - run.Start);
        return out;
    };
    const QRectF& area = printed.Area;
    const double scale = std::min(area.width() / printed.Page.width(), area.height() / printed.Page.height());
    for (const TShownText& n : printed.Shown) {
        // The preview's lines, as the table gives them: none begins inside
        // a number.
        QStringList previewLines;
        for (size_t i = 0; i < n.Starts.size(); ++i) {
            const int start = n.Starts[i];
            const int end = i + 1 < n.Starts.size() ? n.Starts[i + 1] : int(n.Text.size());
            previewLines << n.Text.mid(start, end - start);
        }
        QCOMPARE(previewLines.join(QLatin1Char('|')), lines.value(texts.indexOf(n.Text)));

        // The PDF's words inside the cell, gathered into lines from the top.
        const QRectF cell(QPointF(n.Cell.Left, n.Cell.Top), QPointF(n.Cell.Right, n.Cell.Bottom));
        std::vector<std::pair<QRectF, QString>> words;
        for (const TPdfWord& word : printed.Sheets[n.Page - 1].Words) {
            const QRectF box((word.Box.topLeft() - area.topLeft()) / scale,
                             (word.Box.bottomRight() - area.topLeft()) / scale);
            if (cell.contains(box.center()))
                words.push_back({box, word.Text});
        }
        std::sort(words.begin(), words.end(),
                  [](const auto& a, const auto& b) { return a.first.center().y() < b.first.center().y(); });
        std::vector<std::vector<std::pair<QRectF, QString>>> rows;
        for (const auto& word : words) {
            if (rows.empty() || word.first.center().y() - rows.back().front().first.center().y() > 6)
                rows.emplace_back();
            rows.back().push_back(word);
        }
        QStringList printedLines;
        for (auto& row : rows) {
            std::sort(row.begin(), row.end(),
                      [](const auto& a, const auto& b) { return a.first.left() < b.first.left(); });
            QString line;
            for (const auto& word : row)
                line += word.second;
            printedLines << line;
        }
        // A line of blanks alone prints no word.
        QStringList inkedLines;
        for (const QString& line : previewLines)
            if (const QString inked = QString(line).remove(u' ').remove(QChar(0x3000)); !inked.isEmpty())
                inkedLines << inked;
        QCOMPARE(printedLines, inkedLines);
    }
    // Each text's numbers are printed whole.
    for (const QString& t : texts)
        for (const QString& figure : figuresOf(t))
            for (const QString& number : figure.split(QRegularExpression(QStringLiteral("[-/X]"))))
                if (number.size() > 1)
                    QVERIFY2(text.contains(number), qPrintable(number));
}

// The register form of an employee whose résumé is longer than a sheet:
// the preview and the PDF show the same two sheets, each résumé and notes
// line printed once, the résumé going on at the top of the second sheet,
// nothing below the sheet's printable area.
void TestShippedTemplates::keepOneEmployee() {
    m_db->Execute(QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE"));
    m_db->Execute(
        QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                       "EMPLOYEE_NAME) VALUES ('G001', 'E1', 'E1', '张三')"));
}

void TestShippedTemplates::setUpRegister(TReportRunTime& rt, TQuery& data, QStringList& messages) {
    rt.OnMessage = [&messages](const QString& text) { messages.append(text); };
    rt.Clock = [] { return QDateTime(QDate(2007, 3, 9), QTime(8, 0)); };
    rt.PrintFields = FieldsOf(DefaultLayoutCaptions().Employee, QStringLiteral("M"), false,
                              {{QStringLiteral("EMPLOYEE_RESUME"), QStringLiteral("员工简历")},
                               {QStringLiteral("EMPLOYEE_NOTE"), QStringLiteral("员工附注")}});
    rt.SetReportFile(QDir(m_env->DatabaseFolder()).filePath(QStringLiteral("200700000009")));
    rt.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("青竹公司"));
    rt.DefaultDataSet = &data;
}

void TestShippedTemplates::registerWithLongResumeOnTwoSheets() {
    keepOneEmployee();
    // One line of the résumé cell is a line of its font: enough of them to
    // overflow a sheet by a fifth.
    TReportCell probe;
    const int step = probe.LayOutText(QStringLiteral("汉")).LineStep();
    QVERIFY(step > 0);
    const TTemplateHeader page;
    const int room = page.PageHeight - page.TopMargin - page.BottomMargin;
    QStringList resume, notes;
    for (int i = 1; i <= room * 6 / 5 / step; ++i)
        resume
            << QStringLiteral("履历%1 一九九零年至一九九五年在青竹公司任职").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 1; i <= 12; ++i)
        notes << QStringLiteral("附注%1 曾获先进个人").arg(i, 2, 10, QLatin1Char('0'));
    const QString crlf = QStringLiteral("\r\n");
    TQuery data;
    data.Database = m_db.get();
    data.SQL =
        QStringList{QStringLiteral("SELECT E.*, '人事部' AS COMPANY_DEPT_NAME, '%1' AS EMPLOYEE_RESUME, "
                                   "'%2' AS EMPLOYEE_NOTE FROM QZ_EMPLOYEE_TABLE E")
                        .arg(resume.join(crlf), notes.join(crlf))};
    data.Open();

    QWidget owner;
    TReportRunTime rt(&owner);
    QStringList messages;
    setUpRegister(rt, data, messages);

    // Every entry of the résumé and the notes, in order, from texts that
    // hold them a line each.
    const QRegularExpression entry(QStringLiteral("(履历|附注)\\d\\d[^\\r\\n]*"));
    auto entriesOf = [&](const QString& text) {
        QStringList out;
        for (auto it = entry.globalMatch(text); it.hasNext();)
            out << it.next().captured(0).simplified();
        return out;
    };
    const QStringList expected = resume + notes;

    // The preview: its pages, as its grid control shows them.
    ScriptedUi ui;
    QStringList previewPages;
    ui.ModalSteps << [&](QDialog& dialog) {
        auto* form = qobject_cast<TPreviewForm*>(&dialog);
        QVERIFY(form);
        QCOMPARE(form->StatusText->text(), QStringLiteral("第1／2页"));
        for (int p = 1; p <= form->PageCount; ++p) {
            if (p > 1)
                form->NextPageBtnClick();
            QString texts;
            const TReportControl* control = form->ReportControl1;
            for (int i = 0; i < control->LineCount(); ++i) {
                const TReportLine* line = control->Line(i);
                QVERIFY(line->LineTop + line->LineHeight() <= page.PageHeight - page.BottomMargin);
                for (const auto& cell : line->Cells)
                    texts += cell->CellText + QLatin1Char('\n');
            }
            previewPages << texts;
        }
        form->CloseBtnClick();
    };
    data.First();
    rt.PrintPreview(true);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    QCOMPARE(previewPages.size(), 2);
    QCOMPARE(entriesOf(previewPages.join(QString())), expected);
    QVERIFY(entriesOf(previewPages[1]).value(0).startsWith(QStringLiteral("履历")));

    // The PDF: the same two sheets.
    const TPrintedPages pdf = PrintAndPreview(rt, data);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    QCOMPARE(pdf.Pages, 2);
    const QStringList sheets = pdf.Text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(entriesOf(sheets.join(QString())), expected);
    for (int p = 0; p < 2; ++p) {
        // Each sheet holds part of the résumé, in the order the preview shows.
        const QStringList printed = entriesOf(sheets[p]);
        QCOMPARE(printed, entriesOf(previewPages[p]));
        QVERIFY(printed.contains(resume[p == 0 ? 0 : resume.size() - 1]));
    }
    QVERIFY(sheets[0].contains(QStringLiteral("员工登记表")));
    QVERIFY(sheets[0].contains(QStringLiteral("张三")));
    QVERIFY(sheets[1].contains(QStringLiteral("2007-03-09")));
}

// The register form of an employee with a résumé of 5,000 characters in one
// paragraph: its sheets are full of text (over 3000 GBK bytes each), and the
// preview and the PDF show every character once, in order.
void TestShippedTemplates::registerPrintsALongResumeWhole() {
    keepOneEmployee();
    // Characters no other text of the form holds, so the résumé reads back
    // from everything printed by keeping only them.
    const QString alphabet = QStringLiteral("甲乙丙丁戊己庚辛壬癸丑寅卯辰巳午未申酉戌亥");
    QString resume;
    for (int i = 0; i < 5000; ++i)
        resume += alphabet.at((i * 7 + i / 13) % alphabet.size());
    auto resumeOf = [&](const QString& text) {
        QString out;
        for (const QChar ch : text)
            if (alphabet.contains(ch))
                out += ch;
        return out;
    };
    TQuery data;
    data.Database = m_db.get();
    data.SQL =
        QStringList{QStringLiteral("SELECT E.*, '人事部' AS COMPANY_DEPT_NAME, '%1' AS EMPLOYEE_RESUME, "
                                   "'附注' AS EMPLOYEE_NOTE FROM QZ_EMPLOYEE_TABLE E")
                        .arg(resume)};
    data.Open();

    QWidget owner;
    TReportRunTime rt(&owner);
    QStringList messages;
    setUpRegister(rt, data, messages);

    ScriptedUi ui;
    QString previewText;
    int previewPages = 0;
    ui.ModalSteps << [&](QDialog& dialog) {
        auto* form = qobject_cast<TPreviewForm*>(&dialog);
        QVERIFY(form);
        previewPages = form->PageCount;
        for (int p = 1; p <= form->PageCount; ++p) {
            if (p > 1)
                form->NextPageBtnClick();
            const TReportControl* control = form->ReportControl1;
            for (int i = 0; i < control->LineCount(); ++i)
                for (const auto& cell : control->Line(i)->Cells)
                    previewText += cell->CellText;
        }
        form->CloseBtnClick();
    };
    data.First();
    rt.PrintPreview(true);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    QVERIFY(previewPages >= 3);
    QCOMPARE(resumeOf(previewText).size(), resume.size());
    QCOMPARE(resumeOf(previewText), resume);

    const TPrintedPages pdf = PrintAndPreview(rt, data);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    QCOMPARE(pdf.Pages, previewPages);
    const QString printed = resumeOf(pdf.Text);
    QCOMPARE(printed.size(), resume.size());
    QCOMPARE(printed, resume);
}

QString TestShippedTemplates::printedText(const QString& id, const QString& select,
                                          const TPrintFieldsArray& fields, TPrintedPages* printed,
                                          const std::function<bool(const QString&)>& wanted) {
    TQuery data;
    data.Database = m_db.get();
    data.SQL = QStringList{select};
    data.Open();
    QWidget owner;
    TReportRunTime rt(&owner);
    QStringList messages;
    rt.OnMessage = [&](const QString& text) { messages.append(text); };
    rt.PrintFields = fields;
    rt.SetReportFile(QDir(m_env->DatabaseFolder()).filePath(id));
    rt.AddDataSet(QStringLiteral("M"), &data);
    rt.DefaultDataSet = &data;
    rt.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("青竹公司"));
    std::function<bool(const QString&)> shown;
    if (printed)
        shown = wanted ? wanted : std::function<bool(const QString&)>(IsFigureText);
    TPrintedPages pages = PrintAndPreview(rt, data, shown);
    if (printed)
        *printed = pages;
    if (!messages.isEmpty())
        return messages.join(QLatin1Char('|'));
    return pages.Text;
}

// 员工保险及薪金资料 over many employees: every amount, page subtotal and
// total is printed whole on one line, where the preview shows it; each
// subtotal is the sum of its page's rows and the 合计 line holds the
// register's totals. Numbers wider than their column print smaller.
void TestShippedTemplates::salaryListPrintsWholeTotals_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("amounts");   // the four amounts of every row
    QTest::addColumn<QStringList>("overrides"); // "row column amount", both from 1
    QTest::addColumn<QString>("totals");        // the 合计 line's four totals
    QTest::newRow("amounts up to 9,999,999.99")
        << 45 << QStringList{"325786.43", "12.5", "1234.5", "6574.83"}
        << QStringList{"45 1 330000.01", "2 2 9999999.99"}
        << QStringLiteral("14664602.93 10000549.99 55552.50 295867.35");
    QTest::newRow("sums past 100,000,000: 9 to 13 digits")
        << 36 << QStringList{"33341269.49", "123456789.01", "1234567.89", "6574.83"}
        << QStringList{"2 4 9999999999.99"}
        << QStringLiteral("1200285701.64 4444444404.36 44444444.04 10000230119.04");
}

void TestShippedTemplates::salaryListPrintsWholeTotals() {
    QFETCH(int, count);
    QFETCH(QStringList, amounts);
    QFETCH(QStringList, overrides);
    QFETCH(QString, totals);
    m_db->Execute(QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE"));
    for (int i = 1; i <= count; ++i) {
        QStringList values = amounts;
        for (const QString& o : overrides)
            if (const QStringList parts = o.split(QLatin1Char(' ')); parts[0].toInt() == i)
                values[parts[1].toInt() - 1] = parts[2];
        m_db->Execute(
            QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                           "EMPLOYEE_NAME, EMPLOYEE_NUMBER_FIELD1, EMPLOYEE_NUMBER_FIELD2, "
                           "EMPLOYEE_NUMBER_FIELD3, EMPLOYEE_NUMBER_FIELD4) "
                           "VALUES ('G001', 'E%1', 'E%1', '张三', %2)")
                .arg(i, 4, 10, QLatin1Char('0'))
                .arg(values.join(QStringLiteral(", "))));
    }
    TPrintedPages printed;
    const QString text =
        printedText(QStringLiteral("200700000008"), kEmployeeList,
                    FieldsOf(DefaultLayoutCaptions().Employee, QStringLiteral("M"), true), &printed);
    // Amounts in cents, so that sums are exact.
    auto cents = [](const QString& amount) { return qRound64(amount.toDouble() * 100); };
    auto amountsText = [](const qint64(&sums)[4]) {
        QStringList out;
        for (qint64 v : sums)
            out << QStringLiteral("%1.%2").arg(v / 100).arg(v % 100, 2, 10, QLatin1Char('0'));
        return out.join(QLatin1Char(' '));
    };
    static const QRegularExpression row(QStringLiteral(
        "^\\s*(\\d+)\\s+E\\d{4}\\s+张三\\s+人事部\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s*$"));
    static const QRegularExpression total(
        QStringLiteral("^\\s*(本页小计|合计)\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s*$"));
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QVERIFY2(pages.size() >= 2, qPrintable(text));
    int rows = 0;
    QStringList grandTotals;
    for (const QString& page : pages) {
        qint64 sums[4] = {};
        QStringList subtotals;
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            if (const auto m = row.match(line); m.hasMatch()) {
                ++rows;
                for (int k = 0; k < 4; ++k)
                    sums[k] += cents(m.captured(k + 2));
            } else if (const auto t = total.match(line); t.hasMatch()) {
                const QString values =
                    QStringList{t.captured(2), t.captured(3), t.captured(4), t.captured(5)}.join(
                        QLatin1Char(' '));
                (t.captured(1) == QStringLiteral("合计") ? grandTotals : subtotals) << values;
            }
        }
        QVERIFY2(subtotals == QStringList{amountsText(sums)}, qPrintable(page + subtotals.join("/")));
    }
    // Every row printed whole, and the grand total once, on the last page.
    QVERIFY2(rows == count, qPrintable(text));
    QCOMPARE(grandTotals, QStringList{totals});
    VerifyPrintedWherePreviewed(printed);
}

// 员工登记表 prints an 18-character identity card number with its check
// letter and a ten-character name each on one line of its cell.
void TestShippedTemplates::registerKeepsIdentityAndNameOnOneLine() {
    TQuery exec;
    exec.Database = m_db.get();
    exec.SQL = QStringList{QStringLiteral("DELETE FROM QZ_EMPLOYEE_TABLE")};
    exec.ExecSQL();
    const QString card = QStringLiteral("11010519491231002X"), name = QStringLiteral("欧阳诸葛司马上官东方");
    exec.SQL = QStringList{QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, "
                                          "EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_CARD_ID) "
                                          "VALUES ('G001', 'E1', 'E1', '%1', '%2')")
                               .arg(name, card)};
    exec.ExecSQL();
    const QString text = printedText(
        QStringLiteral("200700000009"),
        QStringLiteral(
            "SELECT E.*, '人事部' AS COMPANY_DEPT_NAME, '' AS EMPLOYEE_RESUME, '' AS EMPLOYEE_NOTE "
            "FROM QZ_EMPLOYEE_TABLE E"),
        FieldsOf(DefaultLayoutCaptions().Employee, QStringLiteral("M"), false,
                 {{QStringLiteral("EMPLOYEE_RESUME"), QStringLiteral("员工简历")},
                  {QStringLiteral("EMPLOYEE_NOTE"), QStringLiteral("员工附注")}}));
    QVERIFY2(text.contains(card), qPrintable(text));
    QVERIFY2(text.contains(name), qPrintable(text));
}

void TestShippedTemplates::firstCellAtAnyStoredEdge_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("read");
    QTest::newRow("900, right of the sheet") << 900 << true;
    QTest::newRow("2147483000") << 2147483000 << false;
    QTest::newRow("-2147483640") << -2147483640 << false;
}

// 员工资料 with only its first cell's stored left edge changed. An edge
// within the largest page reads, prints and previews every cell at the same
// place, laid out from the left margin; an edge no page holds is damage: the
// designer's grid control and the run time refuse the template with their
// messages and keep what they held, and printing and the preview go on with
// the template loaded before.
void TestShippedTemplates::firstCellAtAnyStoredEdge() {
    QFETCH(int, left);
    QFETCH(bool, read);
    keepOneEmployee();
    const QString shipped = QDir(m_env->DatabaseFolder()).filePath(QStringLiteral("200700000007"));
    QFile file(shipped);
    QVERIFY(file.open(QIODevice::ReadOnly));
    TReportTemplate changed;
    QCOMPARE(TReportTemplate::Read(file.readAll(), 0, changed), TTemplateReadResult::Ok);
    changed.Line(0)->Cell(0)->CellLeft = left;
    const QByteArray bytes = changed.ToBytes();
    QTemporaryDir dir;
    const QString changedFile = dir.filePath(QStringLiteral("200700000007"));
    QVERIFY(WriteFileReplacing(changedFile, bytes));

    {
        ScriptedUi ui;
        TReportControl control;
        control.NewTable(2, 1);
        QCOMPARE(control.LoadFromStream(bytes, 0, TStreamKind::Stored), read);
        QCOMPARE(ui.Shown.size(), read ? 0 : 1);
        if (!read) {
            QCOMPARE(ui.Shown.front().second, QStringLiteral("格式不正确"));
            QCOMPARE(control.LineCount(), 1);
        }
    }

    TEmployeeListRun run(m_db.get());
    TReportRunTime& rt = run.Rt;
    QStringList& messages = run.Messages;
    TQuery& data = run.Data;
    rt.SetReportFile(shipped);
    rt.SetReportFile(changedFile);
    QCOMPARE(messages, read ? QStringList() : QStringList{QStringLiteral("打开报表错误")});
    messages.clear();
    run.Bind();
    const QStringList texts{QStringLiteral("青竹公司"), QStringLiteral("员工资料"), QStringLiteral("张三"),
                            QStringLiteral("人事部")};
    const TPrintedPages printed =
        PrintAndPreview(rt, data, [&](const QString& text) { return texts.contains(text); });
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    QCOMPARE(printed.Shown.size(), texts.size());
    VerifyPrintedWherePreviewed(printed);
    // The title starts at the left margin, on the sheet and in the preview.
    QCOMPARE(printed.Shown.front().Text, texts.front());
    QCOMPARE(printed.Shown.front().Cell.Left, rt.Template.Header.LeftMargin);
}

// 员工资料 as an earlier build's designer saved it with 1500 × "汉" (3000
// bytes, the most a cell holds) in the 40-pixel 序号 caption: that build's
// writer stored the caption line's height as laid out, 24004 pixels, taller
// than any page. The designer's grid control opens it, and the run time
// prints and previews it with the whole text, cut over the sheets it needs.
void TestShippedTemplates::listSavedWithATallCaptionByAnEarlierBuild() {
    keepOneEmployee();
    const QString tall(1500, QChar(u'汉'));
    const QString saved = QStringLiteral(QZ_SOURCE_DIR "/tests/report/data/list-with-tall-caption");
    {
        ScriptedUi ui;
        TReportControl control;
        QVERIFY(control.LoadFromFile(saved));
        QCOMPARE(ui.Shown.size(), 0);
        QCOMPARE(control.LineCount(), 5);
        QCOMPARE(control.Line(2)->Cell(0)->CellText, tall);
    }

    // Kept in a template folder, as the list windows keep their templates.
    QTemporaryDir dir;
    const QString file = TemplateFilePath(dir.path(), QStringLiteral("200700000007"));
    QVERIFY(QFile::copy(saved, file));
    TEmployeeListRun run(m_db.get());
    TReportRunTime& rt = run.Rt;
    QStringList& messages = run.Messages;
    TQuery& data = run.Data;
    rt.SetReportFile(file);
    QCOMPARE(messages, QStringList());
    run.Bind();
    const TPrintedPages printed =
        PrintAndPreview(rt, data, [](const QString& text) { return text.contains(u'汉'); });
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    QVERIFY(printed.Pages > 1);
    QCOMPARE(printed.Text.count(u'汉'), tall.size());
    for (const QString& text :
         {QStringLiteral("青竹公司"), QStringLiteral("员工编号"), QStringLiteral("张三")})
        QVERIFY2(printed.Text.contains(text), qPrintable(text));
    qsizetype previewed = 0;
    for (const TShownText& n : printed.Shown)
        previewed += n.Text.count(u'汉');
    QCOMPARE(previewed, tall.size());
}

void TestShippedTemplates::designerShowsCellsAsPrinted_data() {
    QTest::addColumn<QString>("source"); // a file of tests/report/data, or a shipped template's id
    QTest::addColumn<QString>("change");
    const QString list = QStringLiteral("list-with-tall-caption"), reg = QStringLiteral("200700000009");
    QTest::newRow("list as an earlier build saved it") << list << QString();
    QTest::newRow("list with every stored height 0") << list << QStringLiteral("heights 0");
    QTest::newRow("register with a remark in its photo cell, tops 0") << reg << QStringLiteral("tops 0");
    QTest::newRow("register with a remark in its photo cell, tops at the bound")
        << reg << QStringLiteral("tops at the bound");
}

// A template opened in the designer's grid control shows each cell as a
// printed page lays it out: every cell as tall as the lines its text lays out
// in (FlowOf, as page building cuts them), whatever heights the file kept
// (the list's 序号 caption of 1500 "汉" stored at a height taken into bounds,
// or at 0), and a combined cell whose text needs more than its lines (the
// register's photo cell with a remark of 12 lines) as tall as its text on
// opening, however the stored tops stood. Laying the lines out again changes
// nothing.
void TestShippedTemplates::designerShowsCellsAsPrinted() {
    QFETCH(QString, source);
    QFETCH(QString, change);
    const bool list = source.startsWith(QLatin1String("list"));
    QFile file(list ? QStringLiteral(QZ_SOURCE_DIR "/tests/report/data/") + source
                    : QDir(m_env->DatabaseFolder()).filePath(source));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    if (!change.isEmpty()) {
        TReportTemplate t;
        QCOMPARE(TReportTemplate::Read(bytes, 0, t), TTemplateReadResult::Ok);
        for (const auto& line : t.Lines) {
            if (change == QLatin1String("heights 0")) {
                line->ContentHeight = 0;
                for (const auto& cell : line->Cells)
                    cell->RequiredHeight = 0;
            } else {
                line->LineTop = change == QLatin1String("tops 0") ? 0 : kMaxTemplateHeight;
            }
        }
        if (!list) {
            QStringList remark;
            for (int i = 1; i <= 12; ++i)
                remark << QStringLiteral("附注%1").arg(i);
            t.Line(2)->Cell(4)->CellText = remark.join(QStringLiteral("\r\n"));
        }
        bytes = t.ToBytes();
    }
    ScriptedUi ui;
    TReportControl control;
    QVERIFY(control.LoadFromStream(bytes, 0));
    QCOMPARE(ui.Shown.size(), 0);

    // The height page building gives a cell: its text's lines (one for an
    // empty text), a trailing line break as one more.
    auto printedHeight = [](const TReportCell& cell, const TCellFlow& f) {
        const qint64 lines = std::max<qint64>(qint64(f.Starts.size()), 1) + (f.BreakAtEnd ? 1 : 0);
        return cell.HeightForLines(lines, f.Step);
    };
    int combined = 0;
    for (int i = 0; i < control.LineCount(); ++i) {
        const TReportLine* line = control.Line(i);
        const TLineFlow flow = FlowOf(*line);
        int tallest = line->DragHeight;
        for (int j = 0; j < line->CellCount(); ++j) {
            const TReportCell& cell = *line->Cell(j);
            if (!cell.MergedCells.empty()) {
                ++combined;
                QCOMPARE(cell.OwnerTextHeight, printedHeight(cell, flow[size_t(j)]));
                QVERIFY2(cell.CellRect.Bottom - cell.CellRect.Top >= cell.OwnerTextHeight,
                         qPrintable(QStringLiteral("%1 < %2")
                                        .arg(cell.CellRect.Bottom - cell.CellRect.Top)
                                        .arg(cell.OwnerTextHeight)));
            } else if (!cell.OwnerCell) {
                QCOMPARE(cell.RequiredHeight, printedHeight(cell, flow[size_t(j)]));
                tallest = std::max({tallest, cell.MinHeight, cell.RequiredHeight});
            }
        }
        const bool covers = std::any_of(line->Cells.begin(), line->Cells.end(), [](const auto& c) {
            return c->OwnerCell || !c->MergedCells.empty();
        });
        if (!covers)
            QCOMPARE(line->LineHeight(), tallest);
    }
    QCOMPARE(combined, list ? 0 : 1);
    if (list)
        QVERIFY(control.Line(2)->LineHeight() > kMaxTemplatePixels);

    auto figures = [&] {
        QList<int> out;
        for (const auto& line : control.Lines) {
            out << line->LineTop << line->LineHeight();
            for (const auto& c : line->Cells)
                out << c->CellRect.Top << c->CellRect.Bottom << c->TextRect.Top << c->TextRect.Bottom;
        }
        return out;
    };
    const QList<int> opened = figures();
    control.UpdateLines();
    QCOMPARE(figures(), opened);

    if (!list) {
        const QImage shot = control.grab().toImage();
        if (const QByteArray dir = qgetenv("QZ_REPORT_SCREENSHOTS"); !dir.isEmpty())
            shot.save(QDir(QString::fromLocal8Bit(dir))
                          .filePath(QStringLiteral("register-%1.png")
                                        .arg(change)
                                        .replace(QLatin1Char(' '), QLatin1Char('-'))));
    }
}

QTEST_MAIN(TestShippedTemplates)
#include "tst_shippedtemplates.moc"

#include "Fun/Shared.h"
#include "PdfTestUtil.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "component/FixedReport.h"
#include "component/PrevFormUnit.h"
#include "component/QZFonts.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

const QString kPrinterError = QStringLiteral("info: 打印机错误或打印机驱动程序错误 !");

// A printer that starts a job but takes no further sheet.
class TNoNewSheetPrinter : public QPrinter {
public:
    bool newPage() override { return false; }
};

// 80 users: three pages of the users list (38 rows a page).
const QString kAddUsers = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80) "
    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT, NOTE, CREATE_DATE) "
    "SELECT printf('U%03d', i), printf('职员%03d', i), '有效', printf('备注%d', i), '2024-01-05' FROM n");
// 80 departments, indented as the department window fills its print buffer: three pages (35 rows a page).
const QString kDepartments = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80) "
    "SELECT '  部门' || printf('%02d', i) AS COMPANY_NAME, printf('0571-%04d', i) AS COMPANY_PHONE, "
    "'' AS NOTE FROM n");

// A test database with 80 users, scripted boxes, a temporary folder and a
// fixed print date; the preview windows it made are deleted at the end.
struct PreviewFixture {
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    ScriptedUi ui;
    QTemporaryDir temp;
    TQuery data;
    QList<QPointer<TPrevForm>> forms;

    PreviewFixture() {
        Shared().Reset();
        Shared().TodayText = QStringLiteral("2024-05-06");
        Shared().CompanyName = QStringLiteral("青竹公司");
        Shared().TempFolder = temp.path() + QLatin1Char('/');
        db->Execute(kAddUsers);
        data.DatabaseName = kProgramDatabaseName;
    }
    ~PreviewFixture() {
        for (const QPointer<TPrevForm>& form : forms)
            delete form.data();
        Shared().Reset();
    }
    PreviewFixture(const PreviewFixture&) = delete;
    PreviewFixture& operator=(const PreviewFixture&) = delete;

    TPrevForm* previewUsers() {
        data.SQL = QStringList{QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID")};
        data.Open();
        return keep(PreviewUsersReport(nullptr, data));
    }
    TPrevForm* previewDepartments(bool rowNumbers) {
        data.SQL = QStringList{kDepartments};
        data.Open();
        return keep(PreviewDeptReport(nullptr, data, rowNumbers));
    }
    // The department lists of departments named and numbered so, first to last.
    TPrevForm* previewDepartments(const QList<std::pair<QString, QString>>& rows) {
        QStringList values;
        for (const auto& [name, phone] : rows)
            values << QStringLiteral("SELECT '%1' AS COMPANY_NAME, '%2' AS COMPANY_PHONE, '' AS NOTE")
                          .arg(name, phone);
        data.SQL = QStringList{values.join(QStringLiteral(" UNION ALL "))};
        data.Open();
        return keep(PreviewDeptReport(nullptr, data, false));
    }
    TPrevForm* keep(TPrevForm* form) {
        forms << form;
        return form;
    }
    QString path(const QString& name) const { return QDir(temp.path()).filePath(name); }
};

bool activate(TPrevForm* form) {
    QApplication::setActiveWindow(form);
    return QTest::qWaitForWindowActive(form);
}

void deleteClosed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Whether the texts appear in `text` in this order.
bool inOrder(const QString& text, const QStringList& parts, QString* missing) {
    qsizetype from = 0;
    for (const QString& part : parts) {
        const qsizetype at = text.indexOf(part, from);
        if (at < 0) {
            *missing = part;
            return false;
        }
        from = at + part.size();
    }
    return true;
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallFontSubstitutions(); }
    void pageCount_data();
    void pageCount();
    void paging_data();
    void paging();
    void zoom_data();
    void zoom();
    void closing_data();
    void closing();
    void f11OnlyWhileEnabled();
    void printerCheck_data();
    void printerCheck();
    void printWithoutPrinter();
    void printerSettingKeptForF11();
    void failedPrintThenPrint();
    void excelButton();
    void printToPdf_data();
    void printToPdf();
    void marksPrintWithTheirLetters();
};

void TestPreview::pageCount_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("pages");
    QTest::newRow("no rows: one page of headings") << 0 << 38 << 1;
    QTest::newRow("a full page") << 38 << 38 << 1;
    QTest::newRow("one row more") << 39 << 38 << 2;
    QTest::newRow("three full pages") << 105 << 35 << 3;
    QTest::newRow("and one row") << 106 << 35 << 4;
}

void TestPreview::pageCount() {
    QFETCH(int, rows);
    QFETCH(int, perPage);
    QFETCH(int, pages);
    TFixedReport report;
    report.RowsPerPage = perPage;
    report.SetRows(QList<QStringList>(rows, QStringList{QStringLiteral("x")}));
    QCOMPARE(report.PageCount(), pages);
    report.PrintDate = QStringLiteral("2024-05-06");
    QCOMPARE(report.FooterText(QStringLiteral("共:{pages}页 第:{page}页 打印日期:{date}"), 2),
             QStringLiteral("共:%1页 第:2页 打印日期:2024-05-06").arg(pages));
}

void TestPreview::paging_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("page");
    QTest::newRow("pages arrived") << QStringList() << "总共3页,第1页" << 1;
    QTest::newRow("next") << QStringList{"sbtnNext"} << "总共3页, 第2页" << 2;
    QTest::newRow("last") << QStringList{"sbtnEnd"} << "总共3页, 第3页" << 3;
    QTest::newRow("next on the last page changes nothing")
        << QStringList{"sbtnEnd", "sbtnNext", "sbtnNext"} << "总共3页, 第3页" << 3;
    QTest::newRow("previous") << QStringList{"sbtnEnd", "sbtnPre"} << "总共3页, 第2页" << 2;
    QTest::newRow("previous on the first page") << QStringList{"sbtnPre"} << "总共3页, 第1页" << 1;
    QTest::newRow("first") << QStringList{"sbtnEnd", "sbtnFirst"} << "总共3页, 第1页" << 1;
    QTest::newRow("fitting the page keeps the page")
        << QStringList{"sbtnEnd", "sbtnAll"} << "总共3页, 第3页" << 3;
}

void TestPreview::paging() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, status);
    QFETCH(int, page);
    PreviewFixture f;
    TPrevForm* form = f.previewUsers();
    QVERIFY(activate(form));
    for (const QString& name : clicks)
        form->findChild<QToolButton*>(name)->click();
    QCOMPARE(form->StatusText(), status);
    QCOMPARE(form->OwnQRPre->currentPage(), page);
    QCOMPARE(form->OwnQRPre->pageCount(), 3);
}

void TestPreview::zoom_data() {
    QTest::addColumn<QStringList>("steps"); // actions, buttons, keys or a zoom to set
    QTest::addColumn<int>("zoom");
    QTest::newRow("starts at 100") << QStringList() << 100;
    QTest::newRow("放大 steps by 1") << QStringList{"N5"} << 101;
    QTest::newRow("缩小 steps by 1") << QStringList{"N6"} << 99;
    QTest::newRow("Ctrl+Up and Ctrl+Down") << QStringList{"Ctrl+Up", "Ctrl+Up", "Ctrl+Down"} << 101;
    QTest::newRow("no further than 2000") << QStringList{"2000", "N5"} << 2000;
    QTest::newRow("no lower than 2") << QStringList{"2", "N6"} << 2;
    QTest::newRow("outside 2 to 2000 ignored") << QStringList{"1", "2001"} << 100;
    QTest::newRow("整页显示, then 按1:1显示") << QStringList{"sbtnAll", "sbtn100"} << 100;
}

void TestPreview::zoom() {
    QFETCH(QStringList, steps);
    QFETCH(int, zoom);
    PreviewFixture f;
    TPrevForm* form = f.previewUsers();
    QVERIFY(activate(form));
    for (const QString& step : steps) {
        bool isNumber = false;
        const int percent = step.toInt(&isNumber);
        if (isNumber)
            form->SetZoom(percent);
        else if (step == QLatin1String("N5"))
            form->N5->trigger();
        else if (step == QLatin1String("N6"))
            form->N6->trigger();
        else if (step.startsWith(QLatin1String("Ctrl+")))
            QTest::keyClick(form, step.endsWith(QLatin1String("Up")) ? Qt::Key_Up : Qt::Key_Down,
                            Qt::ControlModifier);
        else
            form->findChild<QToolButton*>(step)->click();
        if (step == QLatin1String("sbtnAll"))
            QCOMPARE(form->OwnQRPre->zoomMode(), QPrintPreviewWidget::FitInView);
    }
    QCOMPARE(form->Zoom(), zoom);
}

void TestPreview::closing_data() {
    QTest::addColumn<int>("key"); // 0: a click on "F4 关闭"
    QTest::addColumn<bool>("closeEnabled");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << true << true;
    QTest::newRow("F4") << int(Qt::Key_F4) << true << true;
    QTest::newRow("F4 关闭") << 0 << true << true;
    QTest::newRow("F4 while its button is disabled") << int(Qt::Key_F4) << false << false;
}

void TestPreview::closing() {
    QFETCH(int, key);
    QFETCH(bool, closeEnabled);
    QFETCH(bool, closes);
    PreviewFixture f;
    QPointer<TPrevForm> form = f.previewUsers();
    QCOMPARE(PrevForm.data(), form.data());
    QVERIFY(form->isVisible());
    QVERIFY(form->isMaximized());
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(activate(form));
    form->CloseSB->setEnabled(closeEnabled);
    if (key)
        QTest::keyClick(form, Qt::Key(key));
    else
        form->CloseSB->click();
    deleteClosed();
    QCOMPARE(form.isNull(), closes);
    QCOMPARE(PrevForm.isNull(), closes);
}

void TestPreview::f11OnlyWhileEnabled() {
    PreviewFixture f;
    f.ui.Printers = {QStringLiteral("Office")};
    TPrevForm* form = f.previewUsers();
    QVERIFY(activate(form));
    QTest::keyClick(form, Qt::Key_F11); // the print dialog, cancelled
    QCOMPARE(f.ui.PrintRequests, 1);
    form->PrintSB->setEnabled(false);
    QTest::keyClick(form, Qt::Key_F11);
    QCOMPARE(f.ui.PrintRequests, 1);
    form->PrintSB->setEnabled(true);
    QTest::keyClick(form, Qt::Key_F11);
    QCOMPARE(f.ui.PrintRequests, 2);
    QCOMPARE(f.ui.Texts(), QStringList());
}

void TestPreview::printerCheck_data() {
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("no printer installed") << QStringList() << QStringList{kPrinterError};
    QTest::newRow("a printer installed") << QStringList{"Office"} << QStringList();
}

void TestPreview::printerCheck() {
    QFETCH(QStringList, printers);
    QFETCH(QStringList, texts);
    PreviewFixture f;
    f.ui.Printers = printers;
    TPrevForm* form = f.previewUsers();
    QCOMPARE(f.ui.Texts(), texts);
    // The preview goes on, on A4 portrait.
    QCOMPARE(form->StatusText(), QStringLiteral("总共3页,第1页"));
    QCOMPARE(form->Printer().pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(form->Printer().pageLayout().orientation(), QPageLayout::Portrait);
}

void TestPreview::printWithoutPrinter() {
    PreviewFixture f;
    TPrevForm* form = f.previewUsers();
    f.ui.Clear();
    form->PrintSB->click(); // the save dialog is cancelled: nothing is printed
    QCOMPARE(f.ui.Texts(), QStringList{kPrinterError});
    QCOMPARE(QDir(f.temp.path()).entryList(QDir::Files), QStringList());

    f.ui.SaveNames = {f.path(QStringLiteral("users"))};
    form->PrintSB->click();
    QCOMPARE(f.ui.Texts(), (QStringList{kPrinterError, kPrinterError}));
    QCOMPARE(f.ui.PrintRequests, 0);
    QVERIFY(QFileInfo(f.path(QStringLiteral("users.pdf"))).size() > 0);
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QFAIL("pdfinfo is not installed (scripts/install-deps installs it)");
    QVERIFY(run(QStringLiteral("pdfinfo"), {f.path(QStringLiteral("users.pdf"))})
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
}

void TestPreview::printerSettingKeptForF11() {
    PreviewFixture f;
    TPrevForm* form = f.previewUsers();
    QVERIFY(activate(form));
    f.ui.Clear();
    // "打印机设定" chooses a file to print into; F11 then prints there after
    // its own dialog, with no printer message.
    f.ui.PrintFiles = {f.path(QStringLiteral("chosen.pdf")), QString()};
    QTest::keyClick(form, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(f.ui.PrintRequests, 1);
    QCOMPARE(form->Printer().outputFileName(), f.path(QStringLiteral("chosen.pdf")));
    QCOMPARE(form->StatusText(), QStringLiteral("总共3页,第1页"));
    QTest::keyClick(form, Qt::Key_F11); // its dialog is cancelled
    QCOMPARE(f.ui.PrintRequests, 2);
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("chosen.pdf"))));
    QCOMPARE(f.ui.Texts(), QStringList());
    // A cancelled setting keeps the earlier one.
    form->N1->trigger();
    QCOMPARE(f.ui.PrintRequests, 3);
    QCOMPARE(form->Printer().outputFileName(), f.path(QStringLiteral("chosen.pdf")));
}

// A print the printer cannot take says the printer's message; the window's
// printer is left as the dialog set it, and the next print writes its file.
void TestPreview::failedPrintThenPrint() {
    PreviewFixture f;
    f.ui.Printers = {QStringLiteral("Office")};
    TPrevForm* form = f.previewUsers();
    QFile blocker(f.path(QStringLiteral("folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    const QString pdf = f.path(QStringLiteral("users.pdf"));
    f.ui.PrintFiles = {f.path(QStringLiteral("folder/users.pdf")), pdf};
    f.ui.Clear();
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    form->PrintSB->click();
    QCOMPARE(f.ui.Texts(), QStringList{kPrinterError});
    form->PrintSB->click();
    QCOMPARE(f.ui.Texts(), QStringList{kPrinterError});
    QVERIFY(
        run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
    // A printer that takes no second sheet fails the report too.
    TNoNewSheetPrinter device;
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(f.path(QStringLiteral("one-sheet.pdf")));
    QVERIFY(!form->Report().Print(device));
}

void TestPreview::excelButton() {
    PreviewFixture f;
    TPrevForm* plain = f.keep(new TPrevForm(nullptr, UsersReportLayout()));
    QVERIFY(plain->Button_Excel->isHidden());
    QCOMPARE(PrevForm.data(), plain);

    TPrevForm* users = f.previewUsers();
    QCOMPARE(PrevForm.data(), users); // the newest
    QVERIFY(!users->Button_Excel->isHidden());
    users->Button_Excel->click();
    QCOMPARE(f.ui.OpenedFiles.size(), 1);
    QVERIFY(f.ui.OpenedFiles[0].startsWith(f.temp.path() + QStringLiteral("/用户列表_")));
    QVERIFY(users->QZExcel->ID);
    delete users;
    QVERIFY(PrevForm.isNull());
}

void TestPreview::printToPdf_data() {
    QTest::addColumn<int>("layout");          // 0 users, 1 departments, 2 numbered departments
    QTest::addColumn<QStringList>("heading"); // the title, the caption and the column headings
    QTest::addColumn<QStringList>("rows");    // texts of the rows, first to last
    QTest::addColumn<QStringList>("footer");  // the footer's texts on the first and last page
    QStringList users, departments, numbered;
    for (int i = 1; i <= 80; ++i) {
        users << QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0'))
              << QStringLiteral("职员%1").arg(i, 3, 10, QLatin1Char('0'));
        departments << QStringLiteral("部门%1").arg(i, 2, 10, QLatin1Char('0'))
                    << QStringLiteral("0571-%1").arg(i, 4, 10, QLatin1Char('0'));
        numbered << QString::number(i) << departments.mid(departments.size() - 2);
    }
    QTest::newRow("users") << 0
                           << QStringList{"用户列表", "用户编号", "用户姓名", "用户状态", "备注", "注册日期"}
                           << users << QStringList{"共:3页", "第:1页", "打印日期:2024-05-06",
                                                   "共:3页", "第:3页", "打印日期:2024-05-06"};
    QTest::newRow("departments") << 1 << QStringList{"单位部门资料", "青竹公司", "名称", "联系电话"}
                                 << departments
                                 << QStringList{"共3页", "第1页", "打印日期:2024-05-06", "共3页", "第3页"};
    QTest::newRow("departments with row numbers")
        << 2 << QStringList{"单位部门资料", "青竹公司", "序号", "名称", "联系电话"} << numbered
        << QStringList{"共3页", "第1页", "共3页", "第3页", "打印日期:2024-05-06"};
}

void TestPreview::printToPdf() {
    QFETCH(int, layout);
    QFETCH(QStringList, heading);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, footer);
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("poppler-utils are not installed (scripts/install-deps installs them)");
    PreviewFixture f;
    f.ui.Printers = {QStringLiteral("Office")};
    TPrevForm* form = layout == 0 ? f.previewUsers() : f.previewDepartments(layout == 2);
    const QString pdf = f.path(QStringLiteral("report.pdf"));
    f.ui.PrintFiles = {pdf};
    form->PrintSB->click();
    QCOMPARE(f.ui.PrintRequests, 1);
    QCOMPARE(f.ui.Texts(), QStringList());

    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
    // Read as a PDF reader copies it: every ideograph as printed.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    const QStringList pages = text.split(QLatin1Char('\f'));
    QString missing;
    QVERIFY2(inOrder(pages.value(0), heading, &missing),
             qPrintable(missing + QStringLiteral("\n") + pages.value(0)));
    QVERIFY2(inOrder(pages.value(2), heading, &missing), qPrintable(missing));
    QVERIFY2(inOrder(text, rows, &missing), qPrintable(missing + QStringLiteral("\n") + text));
    QVERIFY2(inOrder(pages.value(0) + pages.value(2), footer, &missing), qPrintable(missing));
    // The page ends where its rows end: the first row of page 2 is not on page 1.
    const int perPage = form->Report().RowsPerPage;
    const int columns = rows.size() / 80;
    QVERIFY(!pages.value(0).contains(rows[perPage * columns]));
    QVERIFY(pages.value(1).contains(rows[perPage * columns]));
}

// A department list printed to PDF draws a letter and its combining marks as
// one, as the template prints do: where Unicode has the letter precomposed,
// as that letter; else with the marks over or under the letter, taking no
// width, so every word stands where the same words with the letters alone
// stand, the blanks between them as wide, and each mark over its letter. A
// mark with no letter before it is an accent of its own width after its
// blank.
void TestPreview::marksPrintWithTheirLetters() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("poppler-utils are not installed (scripts/install-deps installs them)");
    // Each marked name beside the same name with its letters alone, each row
    // found by its number.
    const QList<std::pair<QString, QString>> names = {
        {QStringLiteral("甲Jose\u0301"), QStringLiteral("甲Jos\u00E9")},
        {QStringLiteral("Zoe\u0308 Li"), QStringLiteral("Zo\u00EB Li")},
        // Marks left over after composing: over or under their letters.
        {QStringLiteral("Ade\u0301ba\u0301yo\u0323\u0300 Olu\u0301 ok"),
         QStringLiteral("Ad\u00E9b\u00E1y\u1ECD Ol\u00FA ok")},
        {QStringLiteral("\u2126\u0301 test 1"), QStringLiteral("\u2126 test 1")},
        {QStringLiteral("q\u0301ua a\u0301\u0301 x"), QStringLiteral("qua \u00E1 x")},
        // A tab or a line break stands as a blank, as in any other name.
        {QStringLiteral("yo\u0323\u0300\tok\r\nab"), QStringLiteral("y\u1ECD ok  ab")},
    };
    QList<std::pair<QString, QString>> rows;
    for (int i = 0; i < names.size(); ++i) {
        rows.append({names[i].first, QStringLiteral("M%1").arg(i)});
        rows.append({names[i].second, QStringLiteral("R%1").arg(i)});
    }
    rows.append({QStringLiteral("张 \u0301三"), QStringLiteral("L0")});
    PreviewFixture f;
    f.ui.Printers = {QStringLiteral("Office")};
    TPrevForm* form = f.previewDepartments(rows);
    const QString pdf = f.path(QStringLiteral("marks.pdf"));
    f.ui.PrintFiles = {pdf};
    form->PrintSB->click();
    QCOMPARE(f.ui.PrintRequests, 1);
    const QList<TPdfPage> pages = PdfWords(pdf);
    QCOMPARE(pages.size(), 1);
    // The words of the name column on the row numbered `number`, left to right.
    auto nameWords = [&](const QString& number) {
        QList<TPdfWord> words;
        const auto tag = std::find_if(pages[0].Words.begin(), pages[0].Words.end(),
                                      [&](const TPdfWord& w) { return w.Text == number; });
        if (tag == pages[0].Words.end())
            return words;
        for (const TPdfWord& word : pages[0].Words)
            if (word.Box.right() < tag->Box.left() &&
                std::abs(word.Box.center().y() - tag->Box.center().y()) < 3)
                words.append(word);
        std::sort(words.begin(), words.end(),
                  [](const TPdfWord& a, const TPdfWord& b) { return a.Box.left() < b.Box.left(); });
        return words;
    };
    auto onlyMarks = [](const QString& text) {
        return std::all_of(text.begin(), text.end(),
                           [](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    };
    for (int i = 0; i < names.size(); ++i) {
        const QList<TPdfWord> words = nameWords(QStringLiteral("M%1").arg(i));
        const QList<TPdfWord> letters = nameWords(QStringLiteral("R%1").arg(i));
        // What a reader finds: the letters composed where Unicode has them,
        // the ohm sign kept as written (Unicode would make it an omega).
        QString read, expected = names[i].first;
        if (!expected.startsWith(QChar(0x2126)))
            expected = expected.normalized(QString::NormalizationForm_C);
        expected.removeIf([](QChar c) { return c.isSpace(); });
        QList<TPdfWord> marked;
        for (const TPdfWord& word : words) {
            read += word.Text;
            // A reader finds each word whole, but for a mark raised over a
            // letter taller than the line (Ω, drawn from another font): that
            // may be a word of its own, within the letter's word.
            if (onlyMarks(word.Text)) {
                QVERIFY2(names[i].first.startsWith(QChar(0x2126)), qPrintable(names[i].first));
                QVERIFY2(!marked.isEmpty() && word.Box.left() > marked.last().Box.left() - 1 &&
                             word.Box.right() < marked.last().Box.right() + 1,
                         qPrintable(names[i].first));
                continue;
            }
            marked.append(word);
        }
        QCOMPARE(read, expected);
        QCOMPARE(marked.size(), letters.size());
        for (int w = 0; w < marked.size(); ++w) {
            const QString at = QStringLiteral("%1, word %2: %3 at %4..%5 against %6..%7")
                                   .arg(names[i].first)
                                   .arg(w)
                                   .arg(marked[w].Text)
                                   .arg(marked[w].Box.left())
                                   .arg(marked[w].Box.right())
                                   .arg(letters[w].Box.left())
                                   .arg(letters[w].Box.right());
            // A reader's box of a word holding a mark takes in the mark's
            // own width, which may reach a little past its letter.
            const bool holdsMark = std::any_of(marked[w].Text.begin(), marked[w].Text.end(), [](QChar c) {
                return c.category() == QChar::Mark_NonSpacing;
            });
            const double past = marked[w].Box.right() - letters[w].Box.right();
            QVERIFY2(std::abs(marked[w].Box.left() - letters[w].Box.left()) < 0.1, qPrintable(at));
            QVERIFY2(holdsMark ? past > -0.1 && past < 1 : std::abs(past) < 0.1, qPrintable(at));
        }
    }
    // The accent with no letter is drawn after its blank and takes room of
    // its own: a half-width character of the 10-point body font, as the
    // blank is.
    const QList<TPdfWord> lone = nameWords(QStringLiteral("L0"));
    QCOMPARE(lone.size(), 2);
    QCOMPARE(lone[0].Text, QStringLiteral("张"));
    QCOMPARE(lone[1].Text, QStringLiteral("\u0301三"));
    QVERIFY2(lone[1].Box.left() - lone[0].Box.right() > 4.7 && lone[1].Box.width() > 14.7,
             qPrintable(QStringLiteral("%1..%2, %3..%4")
                            .arg(lone[0].Box.left())
                            .arg(lone[0].Box.right())
                            .arg(lone[1].Box.left())
                            .arg(lone[1].Box.right())));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"

// Printing and previewing the run time's pages: PDF output (pages, texts,
// page ranges, paper), no print job without a page, the save dialog when no
// printer is there, and the preview window's paging, zoom and printing.

#include "report/MarginFormUnit.h"
#include "report/Preview.h"
#include "report/ReportControl.h"
#include "report/ReportRunTime.h"

#include "PdfTestUtil.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "component/QZFonts.h"
#include "platform/db/Query.h"

#include <algorithm>

#include <QBuffer>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kOrganisation = QStringLiteral("青竹科技有限公司");
const QString kPrinterError = QStringLiteral("打印机错误或打印机驱动程序错误 !");

// A printer that starts a job but takes no further sheet.
class TNoNewSheetPrinter : public QPrinter {
public:
    TNoNewSheetPrinter() : QPrinter(QPrinter::HighResolution) {}
    bool newPage() override { return false; }
};

// The bounds of the clearly red pixels of an image; empty when there is none.
QRect RedBounds(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QRect bounds;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qRed(row[x]) > 200 && qGreen(row[x]) < 80 && qBlue(row[x]) < 80)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

QByteArray BmpOf(const QImage& image) {
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bmp;
}

} // namespace

class TestReportPrinting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void print_data();
    void print();
    void noPageStartsNoJob();
    void pdfFallbackAsksEveryPrint();
    void picturePrinted();
    void pictureInsideItsCell_data();
    void pictureInsideItsCell();
    void failedStartThenPdfPrints();
    void deviceFailures_data();
    void deviceFailures();
    void noPrinterEveryModeAlike();
    void previewPrintFailsThenPrints();
    void previewPrintsAgainUnderFailureMessage();
    void paper_data();
    void paper();
    void customPaperPrintsAsA4();
    void fitZoom_data();
    void fitZoom();
    void previewPagesZoomsAndPrints();
    void previewWithoutPagesShowsNothing();
    void previewPageSetup_data();
    void previewPageSetup();
    void landscapeFromPageSetupPrintsLandscape();
    void previewOpensMaximised();
    void designTimePreviewNeedsTemplate();
    void designTimePreviewWritesWidthsBack_data();
    void designTimePreviewWritesWidthsBack();
    void furtherSheetKeepsItsWidths_data();
    void furtherSheetKeepsItsWidths();

private:
    void fill(int count);
    TReportRunTime* newRunTime();
    TReportRunTime* newPictureRunTime(const QImage& picture);

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<TDatabase> m_db;
    std::unique_ptr<TQuery> m_data;
    std::unique_ptr<ScriptedUi> m_ui;
    std::unique_ptr<QTemporaryDir> m_dir;
    QWidget m_owner;
    QStringList m_messages;
};

void TestReportPrinting::initTestCase() {
    InstallFontSubstitutions();
    m_env = std::make_unique<TestEnv>();
    m_db = m_env->OpenDatabase();
    TQuery create;
    create.Database = m_db.get();
    create.SQL = QStringList{QStringLiteral("CREATE TABLE R (NAME TEXT, A INTEGER)")};
    create.ExecSQL();
    m_data = std::make_unique<TQuery>();
    m_data->Database = m_db.get();
    m_data->SQL = QStringList{QStringLiteral("SELECT * FROM R ORDER BY rowid")};
    m_data->Name = QStringLiteral("Data");
    m_data->Owner = &m_owner;
}

void TestReportPrinting::cleanupTestCase() {
    m_data.reset();
    m_db.reset();
    m_env.reset();
}

void TestReportPrinting::init() {
    m_ui = std::make_unique<ScriptedUi>();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestReportPrinting::cleanup() {
    m_ui.reset();
    m_dir.reset();
}

// R holds `count` records named 员工1 ... 员工<count>.
void TestReportPrinting::fill(int count) {
    m_data->Close();
    TQuery q;
    q.Database = m_db.get();
    q.SQL = QStringList{QStringLiteral("DELETE FROM R")};
    q.ExecSQL();
    for (int i = 1; i <= count; ++i) {
        q.SQL = QStringList{QStringLiteral("INSERT INTO R VALUES ('员工%1', %1)").arg(i)};
        q.ExecSQL();
    }
    m_data->Open();
}

// A run time over R: a title line with the organisation, a detail line of
// name and number, a footer line with the page number; lines 50 pixels high
// on the default page.
TReportRunTime* TestReportPrinting::newRunTime() {
    auto* rt = new TReportRunTime(&m_owner);
    m_messages.clear();
    rt->OnMessage = [this](const QString& text) { m_messages.append(text); };
    const std::vector<QStringList> texts = {{QStringLiteral("`单位名称"), QStringLiteral("人员名单")},
                                            {QStringLiteral("#D.NAME"), QStringLiteral("#D.A")},
                                            {QStringLiteral("`PAGENUM/"), QString()}};
    for (const QStringList& line : texts) {
        auto l = std::make_unique<TReportLine>();
        l->CreateCells(rt->Template.Header.LeftMargin, 2, 600);
        l->SetDragHeight(50);
        for (int i = 0; i < 2; ++i)
            l->Cell(i)->CellText = line[i];
        rt->Template.Lines.push_back(std::move(l));
    }
    rt->Template.Layout();
    rt->SetVarValue(QStringLiteral("单位名称"), kOrganisation);
    rt->SetData = QStringList{QStringLiteral("SetDataSet(D,Data);")};
    return rt;
}

void TestReportPrinting::print_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("pdfPrinter"); // the run time's printer writes a PDF file
    QTest::addColumn<bool>("answered");   // the print or save dialog names a file
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("pagesPrinted"); // page texts expected, in order
    QTest::newRow("mode 1: every page, no dialog")
        << 1 << true << false << 0 << 0
        << QStringList{QStringLiteral("第 1/3 页"), QStringLiteral("第 2/3 页"), QStringLiteral("第 3/3 页")};
    QTest::newRow("mode 0: pages 2 to 3 of the dialog")
        << 0 << false << true << 2 << 3
        << QStringList{QStringLiteral("第 2/3 页"), QStringLiteral("第 3/3 页")};
    QTest::newRow("mode 0: a range past the last page prints the last")
        << 0 << false << true << 5 << 9 << QStringList{QStringLiteral("第 3/3 页")};
    QTest::newRow("mode 0: every page")
        << 0 << false << true << 0 << 0
        << QStringList{QStringLiteral("第 1/3 页"), QStringLiteral("第 2/3 页"), QStringLiteral("第 3/3 页")};
    QTest::newRow("mode 0: cancelled") << 0 << false << false << 0 << 0 << QStringList{};
    QTest::newRow("mode 1 without printer: the PDF of the save dialog")
        << 1 << false << true << 0 << 0
        << QStringList{QStringLiteral("第 1/3 页"), QStringLiteral("第 2/3 页"), QStringLiteral("第 3/3 页")};
    QTest::newRow("mode 1 without printer, save cancelled") << 1 << false << false << 0 << 0 << QStringList{};
}

void TestReportPrinting::print() {
    QFETCH(int, mode);
    QFETCH(bool, pdfPrinter);
    QFETCH(bool, answered);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, pagesPrinted);
    fill(40);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    const QString pdf = m_dir->filePath(QStringLiteral("out.pdf"));
    // The page-range dialog is for a printer that is there.
    if (mode == 0)
        m_ui->Printers = {QStringLiteral("Office")};
    if (pdfPrinter) {
        rt->Printer().setOutputFormat(QPrinter::PdfFormat);
        rt->Printer().setOutputFileName(pdf);
    }
    if (answered) {
        if (mode == 1)
            m_ui->SaveNames << m_dir->filePath(QStringLiteral("out"));
        else
            m_ui->PageRanges << ScriptedUi::PageRangeAnswer{pdf, from, to};
    }
    rt->Print(mode);

    QCOMPARE(m_messages, QStringList{});
    QCOMPARE(int(rt->PageStreams.size()), 3);
    // The page-range dialog offers the pages built.
    QCOMPARE(m_ui->PageRangeRequests, mode == 1 ? QList<int>{} : QList<int>{3});
    // The bindings go with the print.
    QVERIFY(rt->DataSets.empty());
    if (pagesPrinted.isEmpty()) {
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
        return;
    }
    QCOMPARE(PdfPageCount(pdf), int(pagesPrinted.size()));
    const QString text = PdfPlainText(pdf);
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    for (int i = 0; i < pagesPrinted.size(); ++i) {
        QVERIFY2(pages.value(i).contains(pagesPrinted[i]), qPrintable(pages.value(i)));
        QVERIFY(pages.value(i).contains(kOrganisation));
    }
    QCOMPARE(text.contains(QStringLiteral("第 1/3 页")), pagesPrinted.first().contains(QLatin1String("1/3")));
    QCOMPARE(text.contains(QRegularExpression(QStringLiteral("员工1\\b"))), from <= 1);
    QVERIFY(text.contains(QStringLiteral("员工40")));
}

void TestReportPrinting::noPageStartsNoJob() {
    fill(0);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    const QString pdf = m_dir->filePath(QStringLiteral("none.pdf"));
    rt->Printer().setOutputFormat(QPrinter::PdfFormat);
    rt->Printer().setOutputFileName(pdf);
    rt->Print(1);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(m_messages, QStringList{QStringLiteral("没有数据记录")});
    QVERIFY(m_ui->PageRangeRequests.isEmpty());
    QVERIFY(m_ui->SaveSuggestions.isEmpty());
}

// Without a printer each print asks for its own PDF file: a second print
// never writes over the first one's.
void TestReportPrinting::pdfFallbackAsksEveryPrint() {
    fill(40);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    const QString first = m_dir->filePath(QStringLiteral("first.pdf"));
    const QString second = m_dir->filePath(QStringLiteral("second.pdf"));
    m_ui->SaveNames << first << second;
    rt->Print(1);
    QVERIFY(QFile::exists(first));
    const QByteArray firstBytes = [&] {
        QFile f(first);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    rt->Print(1);
    QCOMPARE(m_ui->SaveNames, QStringList{});
    QCOMPARE(PdfPageCount(second), 3);
    QFile f(first);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), firstBytes);
    // A third print with the dialog cancelled prints nothing.
    rt->Print(1);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
    QCOMPARE(m_messages, QStringList{});
}

void TestReportPrinting::picturePrinted() {
    fill(1);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    QImage image(40, 30, QImage::Format_RGB888);
    image.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "BMP"));
    TReportCell* cell = rt->Template.Line(0)->Cell(1);
    cell->Picture = bmp;
    cell->HasPicture = true;
    const QString pdf = m_dir->filePath(QStringLiteral("picture.pdf"));
    rt->Printer().setOutputFormat(QPrinter::PdfFormat);
    rt->Printer().setOutputFileName(pdf);
    rt->Print(1);
    QCOMPARE(PdfImageSizes(pdf), QStringList{QStringLiteral("1 40 30")});
}

// A run time over R whose first line, 160 pixels high, holds a picture in a
// cell 133 pixels wide, beside a cell with the organisation's name.
TReportRunTime* TestReportPrinting::newPictureRunTime(const QImage& picture) {
    TReportRunTime* rt = newRunTime();
    TReportLine* line = rt->Template.Line(0);
    line->SetDragHeight(160);
    line->Cell(0)->SetCellWidth(467);
    line->Cell(1)->SetCellWidth(133);
    line->Cell(1)->Picture = BmpOf(picture);
    line->Cell(1)->HasPicture = true;
    rt->Template.Layout();
    return rt;
}

void TestReportPrinting::pictureInsideItsCell_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("dpi"); // the printer's resolution
    QTest::newRow("300 x 400 photo at 96 dpi") << QSize(300, 400) << 96;
    QTest::newRow("300 x 400 photo at 1200 dpi") << QSize(300, 400) << 1200;
    QTest::newRow("1200 x 1600 photo at 1200 dpi") << QSize(1200, 1600) << 1200;
    QTest::newRow("1200 x 1600 photo at 96 dpi") << QSize(1200, 1600) << 96;
    QTest::newRow("400 x 300, wider than the cell, at 1200 dpi") << QSize(400, 300) << 1200;
    QTest::newRow("40 x 30, smaller than the cell, at 96 dpi") << QSize(40, 30) << 96;
}

// A printed picture lies inside its cell with its proportions kept, as large
// as the cell lets it be, where the preview shows it, at any resolution.
void TestReportPrinting::pictureInsideItsCell() {
    QFETCH(QSize, picture);
    QFETCH(int, dpi);
    fill(1);
    QImage image(picture, QImage::Format_RGB888);
    image.fill(Qt::red);
    std::unique_ptr<TReportRunTime> rt(newPictureRunTime(image));
    const QString pdf = m_dir->filePath(QStringLiteral("photo.pdf"));
    rt->Printer().setOutputFormat(QPrinter::PdfFormat);
    rt->Printer().setOutputFileName(pdf);
    rt->Printer().setResolution(dpi);
    rt->Print(1);
    QCOMPARE(m_messages, QStringList{});
    QCOMPARE(rt->Printer().resolution(), dpi);

    QVERIFY(rt->LoadPage(1));
    const TReportRect cell = rt->PageLines.front()->Cell(1)->CellRect;
    rt->PageLines.clear();
    const QRectF cellRect(cell.Left, cell.Top, cell.Right - cell.Left, cell.Bottom - cell.Top);

    // The printed sheet at 150 dpi, its red pixels taken back to page
    // pixels: the page fills the printer's printable area with equal scale.
    const QImage sheet = PdfFirstPage(pdf, 150);
    QVERIFY(!sheet.isNull());
    const QRectF printable = rt->Printer().pageLayout().paintRect(QPageLayout::Point);
    const double dots = 150 / 72.0;
    const double scale = std::min(printable.width() * dots / rt->Template.Header.PageWidth,
                                  printable.height() * dots / rt->Template.Header.PageHeight);
    const QRect red = RedBounds(sheet);
    QVERIFY(!red.isEmpty());
    const QRectF printed((red.left() - printable.left() * dots) / scale,
                         (red.top() - printable.top() * dots) / scale, red.width() / scale,
                         red.height() / scale);
    const auto describe = [&](const QRectF& r) {
        return QStringLiteral("(%1, %2 %3 x %4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
    };
    const QString where =
        QStringLiteral("printed %1 in the cell %2").arg(describe(printed), describe(cellRect));
    QVERIFY2(cellRect.adjusted(-1, -1, 1, 1).contains(printed), qPrintable(where));
    // Proportions kept, and as large as the cell's inside allows.
    const double ratio = printed.width() / printed.height();
    const double wanted = double(picture.width()) / picture.height();
    QVERIFY2(qAbs(ratio / wanted - 1) < 0.03, qPrintable(where));
    const QRectF inside = cellRect.adjusted(3, 3, -3, -3);
    QVERIFY2(qMax(printed.width() / inside.width(), printed.height() / inside.height()) > 0.97,
             qPrintable(where));

    // The preview draws it at the same place.
    TReportControl control;
    QVERIFY(control.LoadFromStream(rt->PageStreams.front(), 0));
    control.PreviewMode = true;
    control.SetScale(100);
    const QRect shown = RedBounds(control.grab().toImage());
    const QString both = where + QStringLiteral(", shown ") + describe(QRectF(shown));
    QVERIFY2(qAbs(shown.left() - printed.left()) < 1.5 && qAbs(shown.top() - printed.top()) < 1.5 &&
                 qAbs(shown.right() + 1 - printed.right()) < 1.5 &&
                 qAbs(shown.bottom() + 1 - printed.bottom()) < 1.5,
             qPrintable(both));
}

// A print whose job cannot start (the print dialog confirmed with neither a
// device nor a file) says so as a printer's failure, not the template's; the
// printer is left idle, and a PDF print through the same run time then
// writes its file.
void TestReportPrinting::failedStartThenPdfPrints() {
    fill(40);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    m_ui->Printers = {QStringLiteral("Office")};
    ScriptedUi::PageRangeAnswer noDevice;
    noDevice.NoDevice = true;
    m_ui->PageRanges << noDevice;
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    rt->Print(0);
    QCOMPARE(m_messages, QStringList{kPrinterError});
    QVERIFY(rt->DataSets.empty());
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());

    m_ui->Printers.clear();
    const QString pdf = m_dir->filePath(QStringLiteral("after.pdf"));
    m_ui->SaveNames = {pdf};
    rt->Print(1);
    QCOMPARE(m_messages, QStringList{kPrinterError});
    QCOMPARE(PdfPageCount(pdf), 3);
    QVERIFY(PdfPlainText(pdf).contains(QStringLiteral("员工40")));
}

void TestReportPrinting::deviceFailures_data() {
    QTest::addColumn<bool>("noNewSheet"); // else: a PDF file in a folder that cannot be made
    QTest::newRow("PDF into a folder that cannot be written") << false;
    QTest::newRow("a printer that takes no new sheet") << true;
}

// The printer's failure at any step of the job is reported as the printer's,
// never as a print that worked; the next print works.
void TestReportPrinting::deviceFailures() {
    QFETCH(bool, noNewSheet);
    fill(40);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    const QString pdf = m_dir->filePath(QStringLiteral("report.pdf"));
    if (noNewSheet) {
        auto device = std::make_shared<TNoNewSheetPrinter>();
        device->setOutputFormat(QPrinter::PdfFormat);
        device->setOutputFileName(pdf);
        rt->SetPrinter(device);
    } else {
        // A regular file stands where the folder should be.
        QFile blocker(m_dir->filePath(QStringLiteral("folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        m_ui->SaveNames = {m_dir->filePath(QStringLiteral("folder/report.pdf")), pdf};
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    }
    rt->Print(1);
    QCOMPARE(m_messages, QStringList{kPrinterError});
    QVERIFY(rt->DataSets.empty());
    // The next print writes every page: into the file the save dialog names,
    // or the file the printer was set to.
    rt->Print(1);
    QCOMPARE(m_messages, QStringList{kPrinterError});
    QCOMPARE(PdfPageCount(pdf), 3);
}

// Without a printer the preview's print (a page range) prints as 打印[F11]
// does: every page into the PDF file the save dialog names, no print dialog.
void TestReportPrinting::noPrinterEveryModeAlike() {
    fill(40);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    const QString pdf = m_dir->filePath(QStringLiteral("ranged.pdf"));
    m_ui->SaveNames = {m_dir->filePath(QStringLiteral("ranged"))};
    m_ui->PageRanges << ScriptedUi::PageRangeAnswer{m_dir->filePath(QStringLiteral("dialog.pdf")), 2, 2};
    rt->Print(0);
    QVERIFY(m_ui->PageRangeRequests.isEmpty());
    QCOMPARE(m_messages, QStringList{});
    QCOMPARE(PdfPageCount(pdf), 3);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("dialog.pdf"))));
}

// In the preview: a print that fails, then one that writes its file.
void TestReportPrinting::previewPrintFailsThenPrints() {
    fill(40);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    QFile blocker(m_dir->filePath(QStringLiteral("folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    const QString pdf = m_dir->filePath(QStringLiteral("second.pdf"));
    m_ui->ModalSteps << [&](QDialog& dialog) {
        auto* form = qobject_cast<TPreviewForm*>(&dialog);
        QVERIFY(form);
        m_ui->SaveNames = {m_dir->filePath(QStringLiteral("folder/first.pdf")), pdf};
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        form->PrintBtn->click();
        QCOMPARE(m_messages, QStringList{kPrinterError});
        form->PrintBtn->click();
        QCOMPARE(m_messages, QStringList{kPrinterError});
        // The preview goes on with its bindings and pages.
        QVERIFY(!rt->DataSets.empty());
        QCOMPARE(form->StatusText->text(), QStringLiteral("第1／3页"));
        form->CloseBtn->click();
    };
    rt->PrintPreview(true);
    QCOMPARE(PdfPageCount(pdf), 3);
}

// The preview's print pressed again while the first print's failure message
// still shows (an accessibility tool can press it through the modal box) asks
// for a file anew and writes it; the failed file is not kept.
void TestReportPrinting::previewPrintsAgainUnderFailureMessage() {
    fill(40);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    QFile blocker(m_dir->filePath(QStringLiteral("folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    const QString pdf = m_dir->filePath(QStringLiteral("again.pdf"));
    m_ui->ModalSteps << [&](QDialog& dialog) {
        auto* form = qobject_cast<TPreviewForm*>(&dialog);
        QVERIFY(form);
        m_ui->SaveNames = {m_dir->filePath(QStringLiteral("folder/first.pdf")), pdf};
        bool pressed = false;
        rt->OnMessage = [&](const QString& text) {
            m_messages.append(text);
            if (!pressed) {
                pressed = true;
                form->PrintBtn->click();
            }
        };
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        form->PrintBtn->click();
        QCOMPARE(m_messages, QStringList{kPrinterError});
        QVERIFY(m_ui->PageRangeRequests.isEmpty());
        QVERIFY(m_ui->SaveNames.isEmpty());
        form->CloseBtn->click();
    };
    rt->PrintPreview(true);
    QCOMPARE(PdfPageCount(pdf), 3);
}

void TestReportPrinting::paper_data() {
    QTest::addColumn<int>("paperSize");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("sizeId");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QSize>("tenthsMm"); // width, length kept with the template
    const QSize a4(758, 1037);
    QTest::newRow("9 A4") << 9 << 1 << a4 << int(QPageSize::A4) << int(QPageLayout::Portrait) << QSize(0, 0);
    QTest::newRow("8 A3 landscape") << 8 << 2 << a4 << int(QPageSize::A3) << int(QPageLayout::Landscape)
                                    << QSize(0, 0);
    QTest::newRow("11 A5") << 11 << 1 << a4 << int(QPageSize::A5) << int(QPageLayout::Portrait)
                           << QSize(0, 0);
    QTest::newRow("1 Letter") << 1 << 1 << a4 << int(QPageSize::Letter) << int(QPageLayout::Portrait)
                              << QSize(0, 0);
    QTest::newRow("5 Legal") << 5 << 1 << a4 << int(QPageSize::Legal) << int(QPageLayout::Portrait)
                             << QSize(0, 0);
    QTest::newRow("256: the page as A4 paper, portrait")
        << 256 << 2 << a4 << int(QPageSize::A4) << int(QPageLayout::Portrait) << QSize(2100, 2970);
    QTest::newRow("256: a size of its own") << 256 << 1 << QSize(500, 700) << int(QPageSize::Custom)
                                            << int(QPageLayout::Portrait) << QSize(1385, 2005);
}

void TestReportPrinting::paper() {
    QFETCH(int, paperSize);
    QFETCH(int, orientation);
    QFETCH(QSize, page);
    QFETCH(int, sizeId);
    QFETCH(int, layout);
    QFETCH(QSize, tenthsMm);
    TReportRunTime rt;
    rt.Template.Header.PageWidth = page.width();
    rt.Template.Header.PageHeight = page.height();
    rt.Template.Trailer.PaperSize = paperSize;
    rt.Template.Trailer.PaperOrientation = orientation;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    rt.ApplyTemplatePaper(printer);
    QCOMPARE(int(printer.pageLayout().pageSize().id()), sizeId);
    QCOMPARE(int(printer.pageLayout().orientation()), layout);
    if (paperSize == 256) {
        QCOMPARE(rt.Template.Trailer.PaperWidth, tenthsMm.width());
        QCOMPARE(rt.Template.Trailer.PaperLength, tenthsMm.height());
        const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
        QVERIFY(qAbs(mm.width() - tenthsMm.width() / 10.0) < 0.5);
        QVERIFY(qAbs(mm.height() - tenthsMm.height() / 10.0) < 0.5);
    }
}

void TestReportPrinting::customPaperPrintsAsA4() {
    fill(3);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    rt->Template.Trailer.PaperSize = 256;
    const QString pdf = m_dir->filePath(QStringLiteral("a4.pdf"));
    rt->Printer().setOutputFormat(QPrinter::PdfFormat);
    rt->Printer().setOutputFileName(pdf);
    rt->Printer().setPageSize(QPageSize(QPageSize::A3));
    rt->Print(1);
    const QString info = PdfInfo(pdf);
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
    QVERIFY(PdfPlainText(pdf).contains(QStringLiteral("员工3")));
}

void TestReportPrinting::fitZoom_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("zoom");
    QTest::newRow("1024 high: 88 for the height") << QSize(1280, 1024) << QSize(758, 1037) << 88;
    QTest::newRow("room to spare: 100") << QSize(2000, 2000) << QSize(758, 1037) << 100;
    QTest::newRow("narrow: the width decides") << QSize(700, 1400) << QSize(758, 1037) << 69;
    QTest::newRow("tiny window: never below 10") << QSize(200, 150) << QSize(758, 1037) << 10;
}

void TestReportPrinting::fitZoom() {
    QFETCH(QSize, window);
    QFETCH(QSize, page);
    QFETCH(int, zoom);
    QCOMPARE(TPreviewForm::FitZoom(window, page.width(), page.height()), zoom);
}

void TestReportPrinting::previewPagesZoomsAndPrints() {
    fill(40);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    const QString pdf = m_dir->filePath(QStringLiteral("from-preview.pdf"));
    bool ran = false;
    m_ui->ModalSteps << [&](QDialog& dialog) {
        ran = true;
        auto* form = qobject_cast<TPreviewForm*>(&dialog);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("打印预览"));
        QVERIFY(rt->InPreview);
        QCOMPARE(rt->PreviewForm, form);
        QVERIFY(form->ReportControl1->PreviewMode);
        // No designer: its button stays hidden.
        QVERIFY(!form->EditEptk->isVisible());

        struct TStep {
            QToolButton* Button;
            QString Status;
            bool Prev, Next;
        };
        QCOMPARE(form->StatusText->text(), QStringLiteral("第1／3页"));
        QVERIFY(!form->PrevPageBtn->isEnabled() && !form->But1->isEnabled());
        for (const TStep& step : {TStep{form->NextPageBtn, QStringLiteral("第2／3页"), true, true},
                                  TStep{form->But2, QStringLiteral("第3／3页"), true, false},
                                  TStep{form->NextPageBtn, QStringLiteral("第3／3页"), true, false},
                                  TStep{form->PrevPageBtn, QStringLiteral("第2／3页"), true, true},
                                  TStep{form->But1, QStringLiteral("第1／3页"), false, true}}) {
            if (step.Button->isEnabled())
                QTest::mouseClick(step.Button, Qt::LeftButton);
            QCOMPARE(form->StatusText->text(), step.Status);
            QCOMPARE(form->PrevPageBtn->isEnabled(), step.Prev);
            QCOMPARE(form->But1->isEnabled(), step.Prev);
            QCOMPARE(form->NextPageBtn->isEnabled(), step.Next);
            QCOMPARE(form->But2->isEnabled(), step.Next);
        }
        // The shown page is the first page's stream.
        QCOMPARE(form->ReportControl1->Line(0)->Cell(0)->CellText, kOrganisation);

        // Zoom stays within 10 and 400 percent.
        for (int i = 0; i < 50; ++i)
            form->SpeedButton4->click();
        QCOMPARE(form->Zoom, 400);
        QCOMPARE(form->ReportControl1->width(), 758 * 4);
        for (int i = 0; i < 50; ++i)
            form->SpeedButton5->click();
        QCOMPARE(form->Zoom, 10);
        QCOMPARE(form->ReportControl1->ReportScale, 10);
        form->SpeedButton3->click();
        QCOMPARE(form->Zoom, TPreviewForm::FitZoom(form->size(), 758, 1037));

        // Printing from the preview keeps the bindings for the preview.
        m_ui->Printers = {QStringLiteral("Office")};
        m_ui->PageRanges << ScriptedUi::PageRangeAnswer{pdf, 3, 3};
        form->PrintBtn->click();
        QVERIFY(!rt->DataSets.empty());
        QVERIFY(!form->SpeedButton2->isEnabled());
        QCOMPARE(form->StatusText->text(), QStringLiteral("第1／3页"));
        form->CloseBtn->click();
    };
    rt->PrintPreview(true);
    QVERIFY(ran);
    QCOMPARE(m_ui->ModalWindows, QStringList{QStringLiteral("TPreviewForm")});
    QCOMPARE(m_messages, QStringList{});
    QCOMPARE(PdfPageCount(pdf), 1);
    QVERIFY(PdfPlainText(pdf).contains(QStringLiteral("第 3/3 页")));
    QVERIFY(!rt->InPreview);
    QVERIFY(!rt->PreviewForm);
    QVERIFY(rt->DataSets.empty());
    QVERIFY(rt->PageStreams.empty());
}

void TestReportPrinting::previewWithoutPagesShowsNothing() {
    fill(0);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    rt->PrintPreview(true);
    QVERIFY(m_ui->ModalWindows.isEmpty());
    QCOMPARE(m_messages, QStringList{QStringLiteral("没有数据记录")});
    QVERIFY(rt->DataSets.empty());
}

void TestReportPrinting::previewPageSetup_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("margins confirmed: pages built again") << true;
    QTest::newRow("cancelled: pages kept") << false;
}

// The preview's page setup runs the margin dialog on the loaded template; a
// confirmed change builds the pages again and shows the first.
void TestReportPrinting::previewPageSetup() {
    QFETCH(bool, confirmed);
    fill(40);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    bool ran = false;
    m_ui->ModalSteps << [&](QDialog& dialog) {
        auto* form = qobject_cast<TPreviewForm*>(&dialog);
        QVERIFY(form);
        QVERIFY(form->SpeedButton1->isVisible() && form->SpeedButton1->isEnabled());
        form->NextPageBtn->click();
        QCOMPARE(form->CurrentPage, 2);
        m_ui->ModalSteps << [&](QDialog& margins) {
            auto* marginForm = qobject_cast<TMarginForm*>(&margins);
            QVERIFY(marginForm);
            ran = true;
            marginForm->TopMargin->setValue(150);
            (confirmed ? marginForm->BitBtn1 : marginForm->BitBtn2)->click();
        };
        form->SpeedButton1->click();
        QVERIFY(ran);
        if (confirmed) {
            QVERIFY2(form->PageCount > 3, qPrintable(QString::number(form->PageCount)));
            QCOMPARE(form->CurrentPage, 1);
            QCOMPARE(form->StatusText->text(), QStringLiteral("第1／%1页").arg(form->PageCount));
        } else {
            QCOMPARE(form->PageCount, 3);
            QCOMPARE(form->CurrentPage, 2);
        }
        QCOMPARE(int(rt->PageStreams.size()), form->PageCount);
        form->CloseBtn->click();
    };
    rt->PrintPreview(true);
    QVERIFY(ran);
    QCOMPARE(m_messages, QStringList{});
}

// Landscape paper chosen in the preview's "打印设置" turns the preview's page
// and prints on landscape sheets, the page filling each sheet as shown.
void TestReportPrinting::landscapeFromPageSetupPrintsLandscape() {
    fill(40);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    rt->Template.Trailer.PaperSize = 9;
    rt->Template.Trailer.PaperOrientation = 1;
    const QString pdf = m_dir->filePath(QStringLiteral("landscape.pdf"));
    QSize shownPage;
    int shownPages = 0;
    m_ui->ModalSteps << [&](QDialog& dialog) {
        auto* form = qobject_cast<TPreviewForm*>(&dialog);
        QVERIFY(form);
        m_ui->PrinterSetups = {QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF())};
        m_ui->ModalSteps << [&](QDialog& margins) {
            auto* marginForm = qobject_cast<TMarginForm*>(&margins);
            QVERIFY(marginForm);
            marginForm->SpeedButton2->click();
            marginForm->BitBtn1->click();
        };
        form->SpeedButton1->click();
        shownPage = QSize(form->ReportControl1->PageWidth, form->ReportControl1->PageHeight);
        shownPages = form->PageCount;
        m_ui->SaveNames = {pdf};
        form->PrintBtn->click();
        form->CloseBtn->click();
    };
    rt->PrintPreview(true);
    QCOMPARE(m_messages, QStringList{});
    QCOMPARE(shownPage, QSize(1072, 733));
    const QString info = PdfInfo(pdf);
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts \\(A4\\)"));
    const auto sheet = size.match(info);
    QVERIFY2(sheet.hasMatch(), qPrintable(info));
    QCOMPARE(qRound(sheet.captured(1).toDouble()), 842);
    QCOMPARE(qRound(sheet.captured(2).toDouble()), 595);
    QCOMPARE(PdfPageCount(pdf), shownPages);
    // The page fills the sheet: its last line (the page number) prints in
    // the sheet's lower part, not in its top half.
    const QList<TPdfPage> sheets = PdfWords(pdf);
    QVERIFY(!sheets.isEmpty());
    const auto number = std::find_if(sheets[0].Words.cbegin(), sheets[0].Words.cend(),
                                     [](const TPdfWord& w) { return w.Text == QStringLiteral("第"); });
    QVERIFY(number != sheets[0].Words.cend());
    QVERIFY2(number->Box.top() > sheets[0].Size.height() / 2, qPrintable(QString::number(number->Box.top())));
}

// The preview opens maximised: it covers its screen's free area even where no
// window manager maximises it.
void TestReportPrinting::previewOpensMaximised() {
    fill(3);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    QRect opened;
    QRect screenArea;
    int zoom = 0;
    Qt::WindowStates state;
    m_ui->ModalSteps << [&](QDialog& dialog) {
        auto* form = qobject_cast<TPreviewForm*>(&dialog);
        QVERIFY(form);
        // The geometry the window takes before a window manager acts on its
        // maximised state.
        opened = form->normalGeometry();
        screenArea = form->screen()->availableGeometry();
        state = form->windowState();
        zoom = form->Zoom;
        // The page stands in the middle of the room beside it.
        const int room = form->ScrollBox1->viewport()->width();
        QVERIFY(room > form->ReportControl1->width() + 20);
        QCOMPARE(form->ReportControl1->x(), (room - form->ReportControl1->width() - 20) / 2);
        // So too after a resize made while the window was hidden, which its
        // page area takes only as it shows again.
        form->hide();
        form->setWindowState(Qt::WindowNoState);
        form->setGeometry(QRect(0, 0, 700, 1000));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const int narrower = form->ScrollBox1->viewport()->width();
        QCOMPARE(form->ReportControl1->x(), narrower > form->ReportControl1->width() + 20
                                                ? (narrower - form->ReportControl1->width() - 20) / 2
                                                : 23);
        form->CloseBtn->click();
    };
    rt->PrintPreview(true);
    QVERIFY(state.testFlag(Qt::WindowMaximized));
    QCOMPARE(opened, screenArea);
    QCOMPARE(zoom, TPreviewForm::FitZoom(screenArea.size(), 758, 1037));
}

void TestReportPrinting::designTimePreviewNeedsTemplate() {
    TReportRunTime rt;
    QStringList messages;
    rt.OnMessage = [&](const QString& text) { messages << text; };
    rt.Preview();
    QCOMPARE(messages, QStringList{QStringLiteral("ReportFile或SetData属性未填列，不能预览")});
    QVERIFY(m_ui->ModalWindows.isEmpty());
}

void TestReportPrinting::designTimePreviewWritesWidthsBack_data() {
    QTest::addColumn<bool>("vreportEdit");
    QTest::newRow("widths go back into the page") << false;
    QTest::newRow("skipped while the designer edits") << true;
}

void TestReportPrinting::designTimePreviewWritesWidthsBack() {
    QFETCH(bool, vreportEdit);
    fill(1);
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    const QString file = m_dir->filePath(QStringLiteral("BX1"));
    QVERIFY(WriteFileReplacing(file, rt->Template.ToBytes()));
    rt->SetReportFile(file);
    rt->EnableEdit = true;
    int original = 0;
    int written = 0;
    m_ui->ModalSteps << [&](QDialog& dialog) {
        auto* form = qobject_cast<TPreviewForm*>(&dialog);
        QVERIFY(form);
        QCOMPARE(form->Tag, 1);
        QVERIFY(!form->PrintBtn->isEnabled());
        TReportControl* control = form->ReportControl1;
        QVERIFY(control->isEnabled());
        QVERIFY(control->PageEditing);
        control->VreportEdit = vreportEdit;
        control->SetScale(100);
        // The border between the two columns, dragged 40 pixels right.
        const TReportCell* cell = control->Line(0)->Cell(0);
        original = cell->CellWidth;
        const QPoint start(cell->CellRect.Right - 1, cell->CellTop() + 10);
        control->PressAt(start, false);
        control->MoveTo(start + QPoint(40, 0), false);
        control->Release();
        TReportControl check;
        QVERIFY(check.LoadFromStream(*form->PageStream(1), 0));
        written = check.Line(2)->Cell(0)->CellWidth;
        form->close();
    };
    rt->Preview();
    QCOMPARE(m_ui->ModalWindows, QStringList{QStringLiteral("TPreviewForm")});
    // The press 1 pixel left of the border, the release 40 pixels right of it.
    QCOMPARE(written, vreportEdit ? original : original + 39);
    QVERIFY(rt->PageStreams.empty());
}

void TestReportPrinting::furtherSheetKeepsItsWidths_data() {
    QTest::addColumn<int>("headerHeight"); // 0: as the fixture has it
    QTest::addColumn<int>("rowHeight");    // 0: the room the header leaves
    QTest::addColumn<int>("nameLines");    // text lines of the record's name
    QTest::addColumn<int>("totalHeight");  // 0: what the sheet leaves beside the header and 60 pixels
    // A header too tall to repeat: the second sheet begins with the rest of
    // the row's text and then the footer.
    QTest::newRow("rest of a row, then the footer") << 500 << 600 << 40 << 50;
    // A total line too tall to stand beside a text line of the row: the
    // second sheet holds the repeated header and the footer only, no row.
    QTest::newRow("footer alone under the header") << 0 << 0 << 1 << 0;
}

void TestReportPrinting::furtherSheetKeepsItsWidths() {
    // A page over two sheets whose second sheet's lines stand for no template
    // line in their places (the widths would go onto the total line): a
    // column dragged there is not written back; on the first sheet it is.
    QFETCH(int, headerHeight);
    QFETCH(int, rowHeight);
    QFETCH(int, nameLines);
    QFETCH(int, totalHeight);
    fill(1);
    if (nameLines > 1) {
        QStringList name;
        for (int i = 1; i <= nameLines; ++i)
            name << QStringLiteral("第%1行").arg(i);
        TQuery q;
        q.Database = m_db.get();
        q.SQL =
            QStringList{QStringLiteral("UPDATE R SET NAME = '%1'").arg(name.join(QStringLiteral("\r\n")))};
        q.ExecSQL();
        m_data->Close();
        m_data->Open();
    }
    std::unique_ptr<TReportRunTime> rt(newRunTime());
    const TTemplateHeader& h = rt->Template.Header;
    const int room = h.PageHeight - h.TopMargin - h.BottomMargin;
    auto total = std::make_unique<TReportLine>();
    total->CreateCells(rt->Template.Header.LeftMargin, 2, 600);
    total->SetDragHeight(totalHeight ? totalHeight : room - rt->Template.Line(0)->LineHeight() - 60);
    total->Cell(1)->CellText = QStringLiteral("`SUM(2)");
    rt->Template.Lines.push_back(std::move(total));
    if (headerHeight)
        rt->Template.Line(0)->SetDragHeight(headerHeight);
    if (!rowHeight)
        rowHeight = room - rt->Template.Line(0)->LineHeight();
    rt->Template.Line(1)->SetDragHeight(rowHeight);
    rt->Template.Layout();
    const QString file = m_dir->filePath(QStringLiteral("BX2"));
    QVERIFY(WriteFileReplacing(file, rt->Template.ToBytes()));
    rt->SetReportFile(file);
    rt->EnableEdit = true;
    QByteArray before1, before2, after1, after2;
    m_ui->ModalSteps << [&](QDialog& dialog) {
        auto* form = qobject_cast<TPreviewForm*>(&dialog);
        QVERIFY(form);
        QCOMPARE(form->PageCount, 2);
        TReportControl* control = form->ReportControl1;
        control->SetScale(100);
        auto drag = [&] {
            const TReportCell* cell = control->Line(0)->Cell(0);
            const QPoint start(cell->CellRect.Right - 1, cell->CellTop() + 10);
            control->PressAt(start, false);
            control->MoveTo(start + QPoint(40, 0), false);
            control->Release();
        };
        before1 = *form->PageStream(1);
        before2 = *form->PageStream(2);
        form->NextPageBtnClick();
        control->SetScale(100);
        drag();
        after2 = *form->PageStream(2);
        form->PrevPageBtnClick();
        control->SetScale(100);
        drag();
        after1 = *form->PageStream(1);
        form->close();
    };
    rt->Preview();
    QCOMPARE(m_ui->ModalWindows, QStringList{QStringLiteral("TPreviewForm")});
    QVERIFY(!before2.isEmpty());
    QCOMPARE(after2, before2);
    QVERIFY(after1 != before1);
}

QTEST_MAIN(TestReportPrinting)
#include "tst_reportprinting.moc"

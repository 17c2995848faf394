// Template cells and lines: automatic heights, the rectangles derived from
// them, combined cells and the painting of one cell.

#include "report/ReportCell.h"
#include "report/ReportRunTime.h"

#include "PdfTestUtil.h"
#include "component/QZFonts.h"

#include <QCryptographicHash>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include <cmath>
#include <random>

namespace {

int LineHeightOfDefaultFont() {
    return QFontMetrics(FontOfLogFont(DefaultCellFont())).height();
}

// A line holding `count` cells of `width` pixels from x 0.
std::unique_ptr<TReportLine> MakeLine(int count, int width) {
    auto line = std::make_unique<TReportLine>();
    line->CreateCells(0, count, count * width);
    return line;
}

// A paint device of the given resolution that keeps every text item drawn on
// it: the text and the box it takes (advance by ascent and descent) in the
// painter's own coordinates, that is in page pixels when a page is rendered.
class TTextRecorder : public QPaintDevice {
public:
    struct TRun {
        QString Text;
        QRectF Box;
        double Baseline = 0;
        QFont Font;
    };
    TTextRecorder(int width, int height, int dpi) : m_width(width), m_height(height), m_dpi(dpi) {}
    ~TTextRecorder() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<TRun>& Runs() const { return m_engine.Runs; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            return int(m_width * 25.4 / m_dpi);
        case PdmHeightMM:
            return int(m_height * 25.4 / m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class TEngine : public QPaintEngine {
    public:
        TEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            Runs.push_back(
                {item.text(),
                 QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()), p.y(),
                 item.font()});
        }
        Type type() const override { return QPaintEngine::User; }
        std::vector<TRun> Runs;
    };
    mutable TEngine m_engine;
    int m_width, m_height, m_dpi;
};

// The characters `layout` draws, `width` wide, in the order it draws them.
QString DrawnText(const TCellTextLayout& layout, int width) {
    TTextRecorder device(width + 100, layout.Height() + 100, 96);
    {
        QPainter painter(&device);
        layout.Draw(painter, QPointF(0, 0));
    }
    QString drawn;
    for (const auto& run : device.Runs())
        drawn += run.Text;
    return drawn;
}

struct TCellCase {
    QString Text;
    int Width = 0;
    int FontHeight = -16;
    int HorzAlign = 0;
};

// A run time whose template holds one line for each case with the case's
// cell in it: no detail line, so the template prints as one page.
std::unique_ptr<TReportRunTime> PageOf(const std::vector<TCellCase>& cases, QStringList* messages) {
    auto rt = std::make_unique<TReportRunTime>();
    rt->OnMessage = [messages](const QString& text) { messages->append(text); };
    for (const TCellCase& c : cases) {
        auto line = std::make_unique<TReportLine>();
        line->CreateCells(rt->Template.Header.LeftMargin, 1, c.Width);
        TLogFont font = DefaultCellFont();
        font.lfHeight = c.FontHeight;
        line->Cell(0)->SetCellFont(font);
        line->Cell(0)->SetCellText(c.Text);
        line->Cell(0)->HorzAlign = c.HorzAlign;
        rt->Template.Lines.push_back(std::move(line));
    }
    rt->Template.Layout();
    return rt;
}

// The width of a cell, margins included, in which `text` just fits one line.
int FittingWidth(const QString& text, int fontHeight) {
    TLogFont font = DefaultCellFont();
    font.lfHeight = fontHeight;
    return int(std::ceil(QFontMetricsF(FontOfLogFont(font)).horizontalAdvance(text))) + 2 * 5;
}

// The lines `text` (one paragraph) takes `width` pixels wide at `font` as
// a paragraph wraps by word boundaries, and anywhere in a word wider than the
// line: what a figure's size is chosen against.
int PlainLineCount(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

const QString kDate = QStringLiteral("1961-01-04");
const QString kIdentity = QStringLiteral("330159196101043632");
const QString kCaption = QStringLiteral("进单位日期");

} // namespace

class TestReportCell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallFontSubstitutions(); }
    void defaults();
    void heights_data();
    void heights();
    void narrowCell();
    void combinedOverflow();
    void textRectangles_data();
    void textRectangles();
    void combinedRectangle();
    void settersRecompute();
    void joiningAndCopying();
    void painting();
    void printedTextFitsItsCell_data();
    void printedTextFitsItsCell();
    void pdfHoldsEveryValueWhole();
    void figureTexts_data();
    void figureTexts();
    void numbersShrinkOntoOneLine_data();
    void numbersShrinkOntoOneLine();
    void numberSizeAtEveryWidth_data();
    void numberSizeAtEveryWidth();
    void figureRunsInText_data();
    void figureRunsInText();
    void figuresInTextStayWhole_data();
    void figuresInTextStayWhole();
    void phoneInTextOnALineOfItsOwn_data();
    void phoneInTextOnALineOfItsOwn();
    void charactersOfAnotherFontOnTheLinesBaseline_data();
    void charactersOfAnotherFontOnTheLinesBaseline();
    void numbersNeverPartedWhileTheyFit_data();
    void numbersNeverPartedWhileTheyFit();
    void markedLettersLayOutAsPrecomposed_data();
    void markedLettersLayOutAsPrecomposed();
    void markedLettersDrawTheLettersWritten_data();
    void markedLettersDrawTheLettersWritten();
    void noBreakSpaceJoinsItsNeighbours_data();
    void noBreakSpaceJoinsItsNeighbours();
    void everyCharacterDrawnInPlace();
    void textsWithoutMarksLayOutAsBefore();
};

void TestReportCell::defaults() {
    const TReportCell cell;
    QCOMPARE(cell.CellFont.lfHeight, -16);
    QCOMPARE(cell.CellFont.lfCharSet, uint8_t(1));
    QCOMPARE(cell.CellFont.FaceName(), QStringLiteral("宋体"));
    QCOMPARE(cell.CellFont.ToBytes().size(), 60);
    QCOMPARE(TLogFont::FromBytes(cell.CellFont.ToBytes().constData()), cell.CellFont);
    QCOMPARE(cell.VertAlign, 1);
    QCOMPARE(cell.CellIndex, -1);
    QCOMPARE(cell.BackColor, RgbRef(255, 255, 255));
    QCOMPARE(FontOfLogFont(cell.CellFont).pixelSize(), 16);
}

void TestReportCell::heights_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lines"); // lines of the font's height the cell asks for
    QTest::newRow("empty cell: one line of 汉") << QString() << 100 << 1;
    QTest::newRow("short text") << QStringLiteral("姓名") << 100 << 1;
    QTest::newRow("two paragraphs") << QStringLiteral("甲\r\n乙") << 100 << 2;
    QTest::newRow("trailing CR LF counts one more") << QStringLiteral("甲\r\n") << 100 << 2;
    QTest::newRow("CR LF alone") << QStringLiteral("\r\n") << 100 << 2;
    QTest::newRow("one byte is never extended") << QStringLiteral("\n") << 100 << 1;
    // 90 pixels inside the margins take five 16-pixel characters a line.
    QTest::newRow("wraps a long text") << QString(20, QChar(0x6C49)) << 100 << 4;
}

void TestReportCell::heights() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, lines);
    auto line = MakeLine(1, width);
    TReportCell* cell = line->Cell(0);
    cell->SetCellText(text);
    cell->CalcHeight();
    const int fontHeight = LineHeightOfDefaultFont();
    QCOMPARE(cell->RequiredHeight, lines * fontHeight + 4);
    line->UpdateCells();
    QCOMPARE(line->ContentHeight, cell->RequiredHeight);
}

void TestReportCell::narrowCell() {
    auto line = MakeLine(1, 100);
    TReportCell* cell = line->Cell(0);
    cell->SetCellWidth(3);
    QCOMPARE(cell->CellWidth, 10);
    cell->SetCellText(QString(50, QChar(0x6C49)));
    QCOMPARE(cell->RequiredHeight, 1 + 1 + 18);
    cell->SetTopLineWidth(3);
    QCOMPARE(cell->RequiredHeight, 3 + 1 + 18);

    // A combined cell too narrow for text: it and the cells it covers ask
    // the least, whatever heights a stored template gave them.
    std::vector<std::unique_ptr<TReportLine>> lines;
    for (int i = 0; i < 3; ++i) {
        lines.push_back(MakeLine(1, 100));
        lines.back()->SetLineTop(20 * i);
        lines.back()->LineIndex = i;
    }
    TReportCell* owner = lines[0]->Cell(0);
    owner->MergedCells = {lines[1]->Cell(0), lines[2]->Cell(0)};
    for (int i = 1; i < 3; ++i) {
        lines[i]->Cell(0)->OwnerCell = owner;
        lines[i]->Cell(0)->RequiredHeight = 20000;
        lines[i]->UpdateCells();
    }
    owner->OwnerTextHeight = 20000;
    owner->CellText = QString(50, QChar(0x6C49));
    owner->SetCellWidth(3);
    QCOMPARE(owner->OwnerTextHeight, 20);
    QCOMPARE(owner->RequiredHeight, 20);
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(lines[i]->Cell(0)->RequiredHeight, 20);
        QCOMPARE(lines[i]->LineHeight(), 20);
    }
}

void TestReportCell::combinedOverflow() {
    std::vector<std::unique_ptr<TReportLine>> lines;
    for (int i = 0; i < 3; ++i) {
        lines.push_back(MakeLine(1, 100));
        lines.back()->SetDragHeight(30);
        lines.back()->SetLineTop(30 * i);
    }
    TReportCell* owner = lines[0]->Cell(0);
    owner->MergedCells = {lines[1]->Cell(0), lines[2]->Cell(0)};
    lines[1]->Cell(0)->OwnerCell = owner;
    lines[2]->Cell(0)->OwnerCell = owner;
    owner->OwnerTextHeight = 100;
    lines[1]->Cell(0)->CalcHeight();
    lines[2]->Cell(0)->CalcHeight();
    QCOMPARE(lines[1]->Cell(0)->RequiredHeight, 20);
    QCOMPARE(lines[2]->Cell(0)->RequiredHeight, 30 + (100 - 90));
    owner->OwnerTextHeight = 80;
    lines[2]->Cell(0)->CalcHeight();
    QCOMPARE(lines[2]->Cell(0)->RequiredHeight, 20);
}

void TestReportCell::textRectangles_data() {
    QTest::addColumn<int>("vertAlign");
    QTest::addColumn<int>("shift");
    QTest::newRow("top") << 0 << 0;
    QTest::newRow("centre: Trunc(14.5 + 0.5)") << 1 << 15;
    QTest::newRow("bottom") << 2 << 29;
    QTest::newRow("other value: top") << 7 << 0;
}

void TestReportCell::textRectangles() {
    QFETCH(int, vertAlign);
    QFETCH(int, shift);
    auto line = MakeLine(2, 100);
    line->SetDragHeight(50);
    line->SetLineTop(40);
    TReportCell* cell = line->Cell(1);
    cell->VertAlign = vertAlign;
    cell->RequiredHeight = 21;
    cell->CalcRect();
    QCOMPARE(cell->CellRect, (TReportRect{100, 40, 200, 90}));
    QCOMPARE(cell->TextRect, (TReportRect{106, 42 + shift, 194, 40 + 21 - 1 - 1 + shift}));
    line->UpdateRect();
    QCOMPARE(line->LineRect, (TReportRect{0, 40, 200, 90}));
}

void TestReportCell::combinedRectangle() {
    auto top = MakeLine(1, 100), bottom = MakeLine(1, 100);
    top->SetDragHeight(30);
    bottom->SetDragHeight(40);
    bottom->SetLineTop(30);
    TReportCell* owner = top->Cell(0);
    owner->MergedCells = {bottom->Cell(0)};
    bottom->Cell(0)->OwnerCell = owner;
    owner->OwnerTextHeight = 30;
    owner->VertAlign = 1;
    owner->CalcRect();
    QCOMPARE(owner->CellRect, (TReportRect{0, 0, 100, 70}));
    // One pixel further right than an ordinary cell, moved down by (70 - 30) / 2.
    QCOMPARE(owner->TextRect, (TReportRect{6, 2 + 20, 95, 28 + 20}));
}

void TestReportCell::settersRecompute() {
    auto line = MakeLine(1, 100);
    line->SetDragHeight(60);
    TReportCell* cell = line->Cell(0);
    cell->SetCellText(QStringLiteral("甲"));
    cell->CalcRect();
    const TReportRect before = cell->TextRect;
    cell->SetTextColor(RgbRef(255, 0, 0));
    cell->SetBackColor(RgbRef(0, 0, 255));
    QCOMPARE(cell->TextRect, before);
    cell->SetBottomLineWidth(5);
    QVERIFY(cell->TextRect != before);
    QCOMPARE(cell->RequiredHeight, LineHeightOfDefaultFont() + 2 + 1 + 5);
}

void TestReportCell::joiningAndCopying() {
    auto a = MakeLine(1, 100), b = MakeLine(1, 100), c = MakeLine(1, 100);
    TReportCell* owner = a->Cell(0);
    owner->SetCellText(QStringLiteral("上"));
    b->Cell(0)->SetCellText(QStringLiteral("中"));
    c->Cell(0)->SetCellText(QStringLiteral("下"));
    // (1) covers (2) first; joining (1) to (0) takes (2) over.
    b->Cell(0)->AddMergedCell(c->Cell(0));
    owner->AddMergedCell(b->Cell(0));
    QCOMPARE(owner->CellText, QStringLiteral("上中下"));
    QCOMPARE(owner->MergedCells, (std::vector<TReportCell*>{b->Cell(0), c->Cell(0)}));
    QCOMPARE(c->Cell(0)->OwnerCell, owner);
    QVERIFY(b->Cell(0)->MergedCells.empty());
    owner->AddMergedCell(b->Cell(0)); // already there: nothing
    QCOMPARE(owner->MergedCount(), 2);

    // A copy of a merged cell extends the same combination.
    TReportLine copyLine;
    copyLine.CopyCells(c.get(), true);
    QCOMPARE(copyLine.ContentHeight, 20);
    QCOMPARE(owner->MergedCells, (std::vector<TReportCell*>{b->Cell(0), copyLine.Cell(0), c->Cell(0)}));
    QCOMPARE(copyLine.Cell(0)->OwnerCell, owner);

    owner->RemoveMergedCell(copyLine.Cell(0));
    QVERIFY(!copyLine.Cell(0)->OwnerCell);
    owner->ReleaseMergedCells();
    QVERIFY(owner->MergedCells.empty());
    QVERIFY(!b->Cell(0)->OwnerCell);
}

void TestReportCell::painting() {
    auto line = MakeLine(1, 100);
    line->SetDragHeight(40);
    line->SetLineTop(10);
    TReportCell* cell = line->Cell(0);
    cell->LeftLine = cell->TopLine = cell->RightLine = cell->BottomLine = false;
    cell->CellLeft = 10;
    cell->CalcRect();
    auto paint = [&](bool bordersOnly) {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        cell->PaintCell(p, bordersOnly);
        return image;
    };
    const QColor silver(192, 192, 192);
    const QImage designer = paint(false);
    QCOMPARE(designer.pixelColor(10, 30), silver);  // left edge of the first column
    QCOMPARE(designer.pixelColor(50, 10), silver);  // top edge of the first line
    QCOMPARE(designer.pixelColor(110, 30), silver); // right edge
    QCOMPARE(designer.pixelColor(50, 50), silver);  // bottom edge
    const QImage preview = paint(true);
    for (const QPoint& p : {QPoint(10, 30), QPoint(50, 10), QPoint(110, 30), QPoint(50, 50)})
        QCOMPARE(preview.pixelColor(p), QColor(Qt::white));

    cell->LeftLine = true;
    cell->LeftLineWidth = 1;
    cell->Diagonals = 0x001;
    cell->BackColor = RgbRef(0, 0, 255);
    const QImage set = paint(true);
    QCOMPARE(set.pixelColor(10, 30), QColor(Qt::black));
    // The diagonal (11,11)-(109,49) passes through (60,30).
    QVERIFY(set.pixelColor(60, 29) == Qt::black || set.pixelColor(60, 30) == Qt::black ||
            set.pixelColor(60, 31) == Qt::black);
    QCOMPARE(set.pixelColor(80, 20), QColor(Qt::blue));

    // A merged cell paints nothing.
    TReportCell owner;
    cell->OwnerCell = &owner;
    const QImage merged = paint(false);
    QCOMPARE(merged.pixelColor(10, 30), QColor(Qt::white));
    cell->OwnerCell = nullptr;
}

void TestReportCell::printedTextFitsItsCell_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("horzAlign");
    QTest::addColumn<int>("dpi"); // of the device the page is rendered on
    for (const QString& text : {kDate, kIdentity, kCaption})
        for (int fontHeight : {-16, -24}) {
            const int fit = FittingWidth(text, fontHeight);
            for (int delta : {-2, -1, 0, 1, 2})
                for (int align : {0, 1, 2})
                    QTest::addRow("%s %dpx width %d align %d", qPrintable(text), -fontHeight, fit + delta,
                                  align)
                        << text << fontHeight << fit + delta << align << 1200;
            QTest::addRow("%s %dpx width %d on the screen", qPrintable(text), -fontHeight, fit)
                << text << fontHeight << fit << 0 << 96;
        }
    // The shipped templates: a birth date column of 90 pixels, and the
    // register's captions 90 pixels wide.
    QTest::newRow("date in the list's column") << kDate << -16 << 90 << 1 << 1200;
    QTest::newRow("caption in the register") << kCaption << -16 << 90 << 1 << 1200;
    QTest::newRow("caption in the register, screen") << kCaption << -16 << 90 << 1 << 96;
}

// Whatever the device, the text drawn for a cell is the cell's whole text,
// every line of it inside the cell that page building made.
void TestReportCell::printedTextFitsItsCell() {
    QFETCH(QString, text);
    QFETCH(int, fontHeight);
    QFETCH(int, width);
    QFETCH(int, horzAlign);
    QFETCH(int, dpi);
    QStringList messages;
    auto rt = PageOf({{text, width, fontHeight, horzAlign}}, &messages);
    QCOMPARE(rt->PreparePages(), 1);
    QVERIFY(rt->LoadPage(1));
    const TReportRect r = rt->PageLines.at(0)->Cell(0)->CellRect;
    const TReportTemplate& t = rt->Template;
    TTextRecorder device(t.Header.PageWidth * dpi / 96, t.Header.PageHeight * dpi / 96, dpi);
    QPainter painter(&device);
    rt->RenderPage(painter);
    painter.end();
    QCOMPARE(messages, QStringList{});

    QString drawn;
    const QRectF cell(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom));
    for (const auto& run : device.Runs()) {
        drawn += run.Text;
        const QRectF box = run.Box.adjusted(0.01, 0.01, -0.01, -0.01);
        QVERIFY2(cell.contains(box),
                 qPrintable(QStringLiteral("\"%1\" drawn at (%2, %3)-(%4, %5) outside (%6, %7)-(%8, %9)")
                                .arg(run.Text)
                                .arg(box.left())
                                .arg(box.top())
                                .arg(box.right())
                                .arg(box.bottom())
                                .arg(cell.left())
                                .arg(cell.top())
                                .arg(cell.right())
                                .arg(cell.bottom())));
    }
    QCOMPARE(drawn, text);
}

// A page of values that just fit their cells, printed into a PDF file: each
// value reads back whole, on its own line.
void TestReportCell::pdfHoldsEveryValueWhole() {
    std::vector<TCellCase> cases;
    QStringList expected;
    for (const QString& text : {kDate, kIdentity, kCaption})
        for (int fontHeight : {-16, -24})
            for (int delta : {0, 1}) {
                cases.push_back({text, FittingWidth(text, fontHeight) + delta, fontHeight, 1});
                expected << text;
            }
    cases.push_back({kDate, 90, -16, 1});
    cases.push_back({kCaption, 90, -16, 1});
    // An employee number: letters and digits read back as printed.
    cases.push_back({QStringLiteral("E0001"), 90, -16, 1});
    expected << kDate << kCaption << QStringLiteral("E0001");
    QStringList messages;
    auto rt = PageOf(cases, &messages);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cells.pdf"));
    rt->Printer().setOutputFormat(QPrinter::PdfFormat);
    rt->Printer().setOutputFileName(pdf);
    rt->Print(1);
    QCOMPARE(messages, QStringList{});
    QCOMPARE(PdfPageCount(pdf), 1);
    QStringList lines;
    for (const QString& line : PdfPlainText(pdf).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    QCOMPARE(lines, expected);
}

// Numbers, telephone numbers, dates and identity card numbers are figures,
// kept on one line; a text with a blank, a letter or an ideograph wraps.
void TestReportCell::figureTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("figure");
    for (const char* yes : {"7",
                            "200025555.92",
                            "-1,234.50",
                            "+0.5",
                            ".50",
                            "1,200,285,701.67",
                            "1,2",
                            "11010519491231002X",
                            "9876543200000x",
                            "0571-88886666",
                            "(0571)88886666",
                            "0571-88886666-801",
                            "+86-13800138000",
                            "010-65528888",
                            "1976-02-04",
                            "1976/2/4",
                            "1976.02.04",
                            "1.2.3",
                            "08:30",
                            "12:30:45"})
        QTest::newRow(yes) << QString::fromUtf8(yes) << true;
    for (const char* no : {"",
                           "-",
                           ".",
                           "()",
                           "+-/:",
                           "1,234,",
                           ",5",
                           "1 234",
                           " 12",
                           "12 34",
                           "E0001",
                           "A-1",
                           "12X3",
                           "1.5X",
                           "0571-1234X",
                           "X",
                           "1e5",
                           "12\r\n",
                           "1976-02-04 08:10",
                           "0571-8888\t6666",
                           "１２３",
                           "12元",
                           "汉0571",
                           "电话0571-88886666"})
        QTest::newRow(qPrintable(QStringLiteral("not: %1").arg(QString::fromUtf8(no))))
            << QString::fromUtf8(no) << false;
}

void TestReportCell::figureTexts() {
    QFETCH(QString, text);
    QFETCH(bool, figure);
    QCOMPARE(IsFigureText(text), figure);
}

void TestReportCell::numbersShrinkOntoOneLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<double>("share"); // of the width the text takes at the font's size
    QTest::addColumn<bool>("shrinks");
    const QString total = QStringLiteral("1200285701.67");
    QTest::newRow("number that fits") << total << -16 << 1.0 << false;
    QTest::newRow("number a little too wide") << total << -16 << 0.9 << true;
    QTest::newRow("number at two thirds") << total << -16 << 0.67 << true;
    QTest::newRow("identity card number") << kIdentity << -14 << 0.8 << true;
    QTest::newRow("telephone number") << QStringLiteral("0571-88886666-801") << -16 << 0.75 << true;
    QTest::newRow("date") << QStringLiteral("1976/02/04") << -16 << 0.8 << true;
    QTest::newRow("telephone number after a word wraps")
        << QStringLiteral("电话0571-88886666") << -16 << 0.8 << false;
    QTest::newRow("number needing below half the size") << total << -16 << 0.4 << false;
    QTest::newRow("text too wide wraps") << QStringLiteral("合计12002857") << -16 << 0.8 << false;
}

// A figure (a number, a telephone number, a date) wider than its cell is
// measured and drawn on one line at the largest smaller size that holds it,
// down to half the font's size; the line it asks for is as tall as that size.
// Below half, and any text, wraps at the cell's font.
void TestReportCell::numbersShrinkOntoOneLine() {
    QFETCH(QString, text);
    QFETCH(int, fontHeight);
    QFETCH(double, share);
    QFETCH(bool, shrinks);
    auto line = MakeLine(1, 10);
    TReportCell* cell = line->Cell(0);
    TLogFont font = DefaultCellFont();
    font.lfHeight = fontHeight;
    cell->SetCellFont(font);
    cell->SetCellText(text);
    const int full = FittingWidth(text, fontHeight) - 2 * cell->TextMargin;
    cell->SetCellWidth(int(full * share) + 2 * cell->TextMargin);
    const QFont drawn = cell->TextFont(text);
    const TCellTextLayout layout = cell->LayOutText(text);
    QCOMPARE(layout.LineStep(), QFontMetrics(drawn).height());
    QCOMPARE(cell->RequiredHeight, cell->HeightForLines(layout.LineCount(), layout.LineStep()));
    if (!shrinks) {
        QCOMPARE(drawn.pixelSize(), -fontHeight);
        QCOMPARE(layout.LineCount() == 1, share >= 1);
        return;
    }
    QCOMPARE(layout.LineCount(), 1);
    QVERIFY(drawn.pixelSize() < -fontHeight);
    QVERIFY(drawn.pixelSize() >= (1 - fontHeight) / 2);
    // The largest such size: one pixel more wraps.
    QFont larger = drawn;
    larger.setPixelSize(drawn.pixelSize() + 1);
    QVERIFY(PlainLineCount(text, larger, cell->TextWidth()) > 1);
    QVERIFY(cell->RequiredHeight < cell->HeightForLines(1, QFontMetrics(FontOfLogFont(font)).height()));
}

void TestReportCell::numberSizeAtEveryWidth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("weight");
    const QString total = QStringLiteral("1200285701.67");
    QTest::newRow("upright") << total << -16 << false << 0;
    QTest::newRow("bold") << total << -16 << false << 700;
    QTest::newRow("italic") << total << -16 << true << 0;
    QTest::newRow("bold italic") << total << -16 << true << 700;
    QTest::newRow("italic identity card number") << kIdentity << -21 << true << 0;
}

// At every width from a few pixels to more than the number needs, the size a
// number is drawn at is the largest from its font's size down to half that
// lays it out on one line, and the cell's layout then holds it on one line;
// where no such size is, the number wraps at its font's size. An italic
// number's last glyph reaches past its advance: a size whose advance just
// fits the width still breaks the number.
void TestReportCell::numberSizeAtEveryWidth() {
    QFETCH(QString, text);
    QFETCH(int, fontHeight);
    QFETCH(bool, italic);
    QFETCH(int, weight);
    TLogFont font = DefaultCellFont();
    font.lfHeight = fontHeight;
    font.lfItalic = italic ? 1 : 0;
    font.lfWeight = weight;
    const int size = -fontHeight;
    const int needed = int(std::ceil(QFontMetricsF(FontOfLogFont(font)).horizontalAdvance(text)));
    auto line = MakeLine(1, 100);
    TReportCell* cell = line->Cell(0);
    cell->SetCellFont(font);
    cell->SetCellText(text);
    for (int width = 10; width <= needed + 12; ++width) {
        cell->SetCellWidth(width + 2 * cell->TextMargin);
        int largest = 0; // the largest size holding the number on one line
        for (int pixels = size; pixels >= (size + 1) / 2 && largest == 0; --pixels) {
            QFont f = FontOfLogFont(font);
            f.setPixelSize(pixels);
            if (PlainLineCount(text, f, width) == 1)
                largest = pixels;
        }
        const int drawn = cell->TextFont(text).pixelSize();
        const int lines = cell->LayOutText(text).LineCount();
        if (largest > 0 && (drawn != largest || lines != 1))
            QFAIL(
                qPrintable(QStringLiteral("width %1: drawn at %2 px on %3 lines, %4 px holds it on one line")
                               .arg(width)
                               .arg(drawn)
                               .arg(lines)
                               .arg(largest)));
        if (largest == 0 && drawn != size)
            QFAIL(qPrintable(QStringLiteral("width %1: drawn at %2 px, not wrapped at %3 px")
                                 .arg(width)
                                 .arg(drawn)
                                 .arg(size)));
    }
}

void TestReportCell::figureRunsInText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("figures");
    auto row = [](const char* text, const QStringList& figures) {
        QTest::newRow(text) << QString::fromUtf8(text) << figures;
    };
    row("电话:0571-88886666", {"0571-88886666"});
    row("宅 0571-88886666", {"0571-88886666"});
    row("0571-88886666 转801", {"0571-88886666", "801"});
    row("电话:(0571)88886666。", {"(0571)88886666"});
    row("(0571)", {"(0571)"});
    row("电话 +86-13800138000.", {"+86-13800138000"});
    row("合计 -1,234,567.89 元", {"-1,234,567.89"});
    row("合计-1,234,", {"-1,234"});
    row("版本 .50 与 1.5(试)", {".50", "1.5"});
    row("A-12", {"12"});
    row("型号ABC-12345", {"12345"});
    row("身份证 11010519491231002X 号", {"11010519491231002X"});
    row("编号 12X3", {"12"});
    row("E0001E0002", {"0001", "0002"});
    row("第 1/1 页", {"1/1"});
    row("12:30:45 到 13:00", {"12:30:45", "13:00"});
    row("2007年1月2日", {"2007"});
    row("0571-8888\t6666", {"0571-8888", "6666"});
    row("１２３ 5", {});
    row("青竹人事管理系统", {});
    row("", {});
}

// The figures of a text, found in one pass: digits with the marks that join
// them, a sign or bracket that opens them, at least two digits.
void TestReportCell::figureRunsInText() {
    QFETCH(QString, text);
    QFETCH(QStringList, figures);
    QStringList found;
    qsizetype last = 0;
    for (const TFigureRun& run : FigureRunsIn(text)) {
        QVERIFY(run.Start >= last && run.End > run.Start && run.End <= text.size());
        last = run.End;
        found << text.mid(run.Start, run.End - run.Start);
    }
    QCOMPARE(found, figures);
}

void TestReportCell::figuresInTextStayWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("italic");
    const char* texts[] = {
        "电话:0571-88886666",
        "宅 0571-88886666",
        "0571-88886666 转801",
        "电话0571-88886666",
        "联系电话:(0571)88886666 或 13957112345",
        "日期2007/01/02来",
        "合计 -1,234,567.89 元",
        "身份证330159196101043632号",
        "分机0571-88886666-801",
        "编号1234567890123456789012345678901",
        "E0001E0002E0003",
        "第 1/1 页",
        "宅0571-88886666,办0571-88886667;手机13957112345 或 +86-13800138000,传真(0571)88886668",
        "青竹人事管理系统员工资料",
        "员工 张三 人事部 工作认真负责"};
    for (const char* text : texts)
        QTest::newRow(text) << QString::fromUtf8(text) << false;
    // An italic figure's last glyph reaches past its advance.
    for (const char* text :
         {"电话:0571-88886666", "0571-88886666 转801", "身份证330159196101043632号", texts[12]})
        QTest::newRow(qPrintable(QStringLiteral("italic: %1").arg(QString::fromUtf8(text))))
            << QString::fromUtf8(text) << true;
}

// At every width from one character to more than the text needs, in the
// cell layout: no line begins or ends inside a figure that can stand whole
// on a line, at the font's size or smaller down to half; a figure wider than
// that breaks only after one of its marks, between two digits only in a part
// between marks too wide for a line. A figure drawn smaller is drawn whole,
// on the baseline of the font's own lines, and the lines stay the font's
// height apart. A text no line of which ends inside a figure lays out and
// draws as a plain paragraph does.
void TestReportCell::figuresInTextStayWhole() {
    QFETCH(QString, text);
    QFETCH(bool, italic);
    QFont font = FontOfLogFont(DefaultCellFont());
    font.setItalic(italic);
    const int size = font.pixelSize();
    QFont half = font;
    half.setPixelSize((size + 1) / 2);
    const QFontMetricsF metrics(font);
    const std::vector<TFigureRun> runs = FigureRunsIn(text);
    auto isDigit = [&](qsizetype at) { return text.at(at) >= u'0' && text.at(at) <= u'9'; };
    auto isMark = [&](qsizetype at) { return QStringView(u"-/.:),").contains(text.at(at)); };
    const int needed = int(std::ceil(metrics.horizontalAdvance(text)));
    for (int width = 16; width <= needed + 16; ++width) {
        const QString at = QStringLiteral("width %1").arg(width);
        const TCellTextLayout layout(text, font, width, 0);
        QCOMPARE(layout.LineStep(), QFontMetrics(font).height());
        const std::vector<int> starts = layout.LineStarts(text);
        QCOMPARE(int(starts.size()), layout.LineCount());
        QVERIFY2(!starts.empty() && starts.front() == 0, qPrintable(at));
        for (size_t i = 1; i < starts.size(); ++i)
            QVERIFY2(starts[i] > starts[i - 1], qPrintable(at));
        TTextRecorder device(width + 100, layout.Height() + 100, 96);
        {
            QPainter painter(&device);
            layout.Draw(painter, QPointF(0, 0));
        }
        bool insideAny = false; // a plain paragraph would break inside a figure
        std::vector<int> plainStarts;
        {
            QTextLayout plain(text, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            plain.setTextOption(option);
            plain.beginLayout();
            for (QTextLine line = plain.createLine(); line.isValid(); line = plain.createLine()) {
                line.setLineWidth(width);
                line.setPosition(QPointF(0, double(plainStarts.size()) * layout.LineStep()));
                plainStarts.push_back(line.textStart());
            }
            plain.endLayout();
            for (int s : plainStarts)
                for (const TFigureRun& run : runs)
                    insideAny = insideAny || (run.Start < s && s < run.End);
            if (!insideAny) {
                QCOMPARE(starts, plainStarts);
                TTextRecorder plainDevice(width + 100, layout.Height() + 100, 96);
                {
                    QPainter painter(&plainDevice);
                    plain.draw(&painter, QPointF(0, 0));
                }
                QCOMPARE(device.Runs().size(), plainDevice.Runs().size());
                for (size_t i = 0; i < device.Runs().size(); ++i) {
                    QCOMPARE(device.Runs()[i].Text, plainDevice.Runs()[i].Text);
                    QCOMPARE(device.Runs()[i].Box, plainDevice.Runs()[i].Box);
                }
            }
        }
        for (const TFigureRun& run : runs) {
            const QString figure = text.mid(run.Start, run.End - run.Start);
            const bool whole = PlainLineCount(figure, font, width) == 1;
            const bool smaller = !whole && PlainLineCount(figure, half, width) == 1;
            for (int s : starts) {
                if (s <= run.Start || s >= run.End)
                    continue;
                const QString where =
                    QStringLiteral("%1: %2 broken before %3").arg(at, figure).arg(text.mid(s, run.End - s));
                QVERIFY2(!whole && !smaller, qPrintable(where));
                if (!isDigit(s - 1) || !isDigit(s))
                    continue;
                // Between two digits: only inside a part between marks that
                // no line holds.
                qsizetype from = s - 1, to = s;
                while (from > run.Start && !(from - 1 > run.Start && isMark(from - 1)))
                    --from;
                while (to < run.End && !isMark(to))
                    ++to;
                QVERIFY2(PlainLineCount(text.mid(from, to - from), font, width) > 1, qPrintable(where));
            }
            if (!smaller)
                continue;
            // Drawn whole at a smaller size, on a baseline of the lines. (An
            // italic figure followed by a blank can stand whole at its size:
            // its last glyph reaches into the blank.)
            bool drawn = false;
            for (const auto& item : device.Runs()) {
                if (item.Text != figure || item.Box.height() >= metrics.ascent() + metrics.descent())
                    continue;
                drawn = true;
                QVERIFY2(item.Box.right() <= width + 1, qPrintable(at));
                const double slot = (item.Baseline - metrics.ascent()) / layout.LineStep();
                QVERIFY2(std::abs(slot - std::round(slot)) < 0.05, qPrintable(at));
            }
            QVERIFY2(drawn || italic,
                     qPrintable(at + QStringLiteral(": ") + figure + QStringLiteral(" not drawn whole")));
        }
    }
}

// Characters the cell's usual fonts lack (𠮷 beyond the Basic Multilingual
// Plane, ✓) are drawn from the font that has them, whose lines are taller:
// each stands on the baseline of the cell's usual lines, so a line holding
// one sits where the others do and the lines stay the font's height apart,
// none reaching into the next. The usual lines stay where they were, also in
// a face the machine maps to a Latin font (楷体_GB2312), whose Chinese comes
// from a taller font: they fill their slots from the top. The cell draws its
// text whole.
void TestReportCell::charactersOfAnotherFontOnTheLinesBaseline_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("taller"); // some character comes from a taller font than the usual text
    for (const QString& face : {QStringLiteral("宋体"), QStringLiteral("楷体_GB2312")}) {
        const QByteArray f = face.toUtf8();
        const bool song = face == QStringLiteral("宋体");
        QTest::addRow("%s: one line", f.data())
            << face << QStringLiteral("吉𠮷 ¥1,234.50 • 完成") << 400 << song;
        QTest::addRow("%s: lines of their own", f.data())
            << face << QStringLiteral("刘䶮\r\n吉𠮷\r\n主管✓\r\n完成") << 200 << song;
        QTest::addRow("%s: wrapped", f.data())
            << face << QStringLiteral("吉𠮷").repeated(12) + QStringLiteral("✓") << 100 << song;
    }
    // Qt gives every line of a run holding a taller character the taller
    // height: the lines before the character stand on the usual baseline too.
    QTest::newRow("宋体: a taller character ending a wrapped paragraph")
        << QStringLiteral("宋体") << QStringLiteral("员工资料登记表").repeated(4) + QStringLiteral("✓") << 120
        << true;
    // A figure drawn smaller on the line of ✓ keeps the line's baseline.
    QTest::newRow("宋体: a figure drawn smaller beside ✓")
        << QStringLiteral("宋体") << QStringLiteral("✓电话13800138000") << 103 << true;
}

void TestReportCell::charactersOfAnotherFontOnTheLinesBaseline() {
    QFETCH(QString, face);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, taller);
    // The runs a cell of the face draws for `shown`, and the top of its text.
    auto draw = [&](const QString& shown, std::vector<TTextRecorder::TRun>& runs, double& top, int& step) {
        auto line = MakeLine(1, width);
        TReportCell* cell = line->Cell(0);
        cell->CellFont.SetFaceName(face);
        cell->SetCellText(shown);
        line->UpdateCells();
        line->UpdateRect();
        const TCellTextLayout layout = cell->LayOutText(shown);
        step = layout.LineStep();
        QCOMPARE(step, QFontMetrics(FontOfLogFont(cell->CellFont)).height());
        TTextRecorder device(width + 100, layout.Height() + 200, 96);
        {
            QPainter painter(&device);
            cell->PaintCell(painter, true);
        }
        runs = device.Runs();
        top = cell->TextRect.Top;
    };
    // A usual line fills its slot from the top: its baseline lies the ascent
    // of its own line below the text's top, as before.
    std::vector<TTextRecorder::TRun> usual;
    double top = 0;
    int step = 0;
    draw(QStringLiteral("完成"), usual, top, step);
    QCOMPARE(usual.size(), size_t(1));
    QTextLayout plain(QStringLiteral("完成"), FontOfLogFont(DefaultCellFont()));
    {
        TLogFont lf = DefaultCellFont();
        lf.SetFaceName(face);
        plain.setFont(FontOfLogFont(lf));
    }
    plain.beginLayout();
    QTextLine plainLine = plain.createLine();
    plainLine.setLineWidth(width);
    const double usualAscent = plainLine.ascent();
    plain.endLayout();
    QCOMPARE(usual[0].Baseline - top, usualAscent);

    std::vector<TTextRecorder::TRun> runs;
    draw(text, runs, top, step);
    QString drawn;
    bool other = false; // a run drawn from a taller font
    for (const auto& run : runs) {
        drawn += run.Text;
        other = other || run.Box.height() > usual[0].Box.height() + 1;
        const double slot = (run.Baseline - top - usualAscent) / step;
        QVERIFY2(std::abs(slot - std::round(slot)) < 0.05,
                 qPrintable(QStringLiteral("%1 at %2").arg(run.Text).arg(slot)));
    }
    QCOMPARE(other, taller);
    QString whole = text;
    whole.remove(QLatin1String("\r\n"));
    QCOMPARE(drawn.remove(QLatin1Char(' ')), whole.remove(QLatin1Char(' ')));
}

void TestReportCell::phoneInTextOnALineOfItsOwn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("电话:") << QStringLiteral("电话:0571-88886666")
                           << QStringList{QStringLiteral("电话:"), QStringLiteral("0571-88886666")};
    QTest::newRow("宅") << QStringLiteral("宅 0571-88886666")
                        << QStringList{QStringLiteral("宅 "), QStringLiteral("0571-88886666")};
    QTest::newRow("转801") << QStringLiteral("0571-88886666 转801")
                           << QStringList{QStringLiteral("0571-88886666 "), QStringLiteral("转801")};
}

// A telephone number after or before a word, in a cell as narrow as the
// shipped list's 联系电话 (103 pixels, centred): the number begins a line
// of its own and is drawn on it whole, a little smaller; the cell asks for
// two lines of its font, and draws the lines it measured.
void TestReportCell::phoneInTextOnALineOfItsOwn() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    auto line = MakeLine(1, 103);
    TReportCell* cell = line->Cell(0);
    cell->HorzAlign = 1;
    cell->SetCellText(text);
    const QFont font = FontOfLogFont(cell->CellFont);
    QCOMPARE(cell->TextFont(text), font);
    const TCellTextLayout layout = cell->LayOutText(text);
    QStringList laidOut;
    const std::vector<int> starts = layout.LineStarts(text);
    for (size_t i = 0; i < starts.size(); ++i)
        laidOut << text.mid(starts[i], (i + 1 < starts.size() ? starts[i + 1] : text.size()) - starts[i]);
    QCOMPARE(laidOut, lines);
    QCOMPARE(layout.LineStep(), QFontMetrics(font).height());
    QCOMPARE(cell->RequiredHeight, cell->HeightForLines(2, QFontMetrics(font).height()));

    line->UpdateCells();
    line->UpdateRect();
    TTextRecorder device(200, 200, 96);
    {
        QPainter painter(&device);
        cell->PaintCell(painter, true);
    }
    const QString number = QStringLiteral("0571-88886666");
    bool whole = false;
    for (const auto& item : device.Runs()) {
        QVERIFY2(!item.Text.contains(QStringLiteral("888866")) || item.Text.contains(number),
                 qPrintable(item.Text));
        if (item.Text.trimmed() == number) {
            whole = true;
            QVERIFY(item.Box.left() >= cell->CellLeft + cell->TextMargin - 1);
            QVERIFY(item.Box.right() <= cell->CellLeft + cell->CellWidth - cell->TextMargin + 1);
            QVERIFY(item.Box.top() >= cell->TextRect.Top - 1);
            QVERIFY(item.Box.bottom() <= cell->TextRect.Bottom + 1);
        }
    }
    QVERIFY(whole);
}

void TestReportCell::numbersNeverPartedWhileTheyFit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("bold");
    const char* texts[] = {"13800138000/13900139000",
                           " 13812345678",
                           "\u300013812345678",
                           "33010219660830123X",
                           "0571-88886666",
                           "0.75kg",
                           "1,000Mbps",
                           "手机 13800138000/13900139000",
                           "手机\u300013812345678 或 13900139000",
                           "重0.75kg,速率1,000Mbps以上",
                           "合计 -1,234,567,890,123.45 元",
                           "+86-13800138000/+86-13900139000",
                           "(0571)88886666-801",
                           "编号1234567890123456789012345678901号",
                           "3.14159+2.71828",
                           "1,234+5,678",
                           "(1,234,567)88",
                           "2023.01.15-2024.01.15",
                           "12,345,678/87,654,321",
                           "余额-1234567890元",
                           ".5555555555",
                           " 1381234567813812345678"};
    for (const char* text : texts)
        QTest::newRow(text) << QString::fromUtf8(text) << false << false;
    for (const char* text : {texts[0], texts[3], texts[5], texts[10]}) {
        QTest::newRow(qPrintable(QStringLiteral("italic: %1").arg(QString::fromUtf8(text))))
            << QString::fromUtf8(text) << true << false;
        QTest::newRow(qPrintable(QStringLiteral("bold: %1").arg(QString::fromUtf8(text))))
            << QString::fromUtf8(text) << false << true;
    }
}

// At every width from one pixel to the whole text, in the cell layout: a
// number (a run of digits, with a decimal point or thousands separators
// between digits) that stands whole on a line at half the font's size or
// larger never has a line begin inside it, whatever marks, blanks or letters
// surround it, nor between it and the sign or bracket that opens it, or the
// blanks that open the text, where both stand on a line at half the size;
// and the lines drawn, joined, are
// the text, none reaching past the width but a single character wider.
void TestReportCell::numbersNeverPartedWhileTheyFit() {
    QFETCH(QString, text);
    QFETCH(bool, italic);
    QFETCH(bool, bold);
    QFont font = FontOfLogFont(DefaultCellFont());
    font.setItalic(italic);
    font.setBold(bold);
    QFont half = font;
    half.setPixelSize((font.pixelSize() + 1) / 2);
    auto isDigit = [&](qsizetype at) {
        return at >= 0 && at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9';
    };
    struct TNumber {
        int Start, End, Signed; // Signed: where the sign or bracket before it begins
    };
    std::vector<TNumber> numbers;
    for (int i = 0; i < text.size();) {
        if (!isDigit(i)) {
            ++i;
            continue;
        }
        int end = i;
        while (isDigit(end) ||
               ((text.at(end) == u'.' || text.at(end) == u',') && isDigit(end - 1) && isDigit(end + 1)))
            ++end;
        int sign = i;
        if (i > 0 && QStringView(u"+-(.").contains(text.at(i - 1)) && !isDigit(i - 2))
            sign = i - 1;
        numbers.push_back({i, end, sign});
        i = end;
    }
    const QFontMetricsF metrics(font);
    const int needed = int(std::ceil(metrics.horizontalAdvance(text)));
    for (int width = 1; width <= needed + 2; ++width) {
        const QString at = QStringLiteral("width %1").arg(width);
        const TCellTextLayout layout(text, font, width, 0);
        const std::vector<int> starts = layout.LineStarts(text);
        QStringList lines;
        for (size_t i = 0; i < starts.size(); ++i)
            lines << text.mid(starts[i], (i + 1 < starts.size() ? starts[i + 1] : text.size()) - starts[i]);
        for (const TNumber& n : numbers) {
            const QString number = text.mid(n.Start, n.End - n.Start);
            if (PlainLineCount(number, half, width) > 1)
                continue;
            const bool withSign = PlainLineCount(text.mid(n.Signed, n.End - n.Signed), half, width) == 1;
            // Blanks that open the text stand on the number's line where
            // both fit at half the size.
            const bool opened = n.Signed > 0 && std::all_of(text.begin(), text.begin() + n.Signed,
                                                            [](QChar c) { return c.isSpace(); });
            const int from = opened && PlainLineCount(text.left(n.End), half, width) == 1 ? 0 : n.Signed;
            for (int s : starts)
                QVERIFY2(
                    s <= from || s >= n.End || (s == n.Start && !withSign),
                    qPrintable(QStringLiteral("%1: %2 parted as \"%3\"").arg(at, number, lines.join(u'|'))));
        }
        // What is drawn is the text, line by line, nothing lost or doubled.
        TTextRecorder device(width + 100, layout.Height() + 100, 96);
        {
            QPainter painter(&device);
            layout.Draw(painter, QPointF(0, 0));
        }
        std::vector<TTextRecorder::TRun> runs = device.Runs();
        std::stable_sort(runs.begin(), runs.end(), [&](const auto& a, const auto& b) {
            const int lineA = int(a.Baseline / layout.LineStep());
            const int lineB = int(b.Baseline / layout.LineStep());
            return lineA != lineB ? lineA < lineB : a.Box.left() < b.Box.left();
        });
        QString drawn;
        for (const auto& run : runs) {
            drawn += run.Text;
            QVERIFY2(run.Box.right() <= width + 1 || run.Text.trimmed().size() <= 1,
                     qPrintable(QStringLiteral("%1: \"%2\" reaches past the line").arg(at, run.Text)));
        }
        const auto unblanked = [](QString t) { return t.remove(u' ').remove(QChar(0x3000)); };
        QCOMPARE(unblanked(drawn), unblanked(text));
    }
}

void TestReportCell::markedLettersLayOutAsPrecomposed_data() {
    QTest::addColumn<QString>("text"); // letters written with combining marks
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("horzAlign");
    const QString song = QStringLiteral("宋体");
    const QString name = QStringLiteral("Jose\u0301");
    const QString resume =
        QStringLiteral("2015年3月入职，软件工程师 Jose\u0301 Garci\u0301a Lo\u0301pez，电话 0571-88886666");
    QTest::newRow("a name") << name << song << false << 0;
    QTest::newRow("a name, centred") << name << song << false << 1;
    QTest::newRow("a name, italic") << name << song << true << 2;
    QTest::newRow("a name in a résumé line") << resume << song << false << 0;
    QTest::newRow("a name in a résumé line, italic") << resume << song << true << 0;
    // A face whose Latin letters come from a font with kerning pairs.
    QTest::newRow("a name in a résumé line, 楷体_GB2312")
        << resume << QStringLiteral("楷体_GB2312") << false << 1;
    QTest::newRow("marks on several letters")
        << QStringLiteral("Mu\u0308ller N\u0303andu\u0301 cafe\u0301 nai\u0308ve") << song << false << 1;
    // A word wider than a line breaks between any two of its letters: here
    // every break would part a letter from its mark if it could.
    QTest::newRow("marks at every break of a long word")
        << QStringLiteral("e\u0301").repeated(14) << song << false << 0;
    QTest::newRow("a mark before a figure")
        << QStringLiteral("No\u0301 13800138000/13900139000") << song << false << 0;
    QTest::newRow("names joined by a no-break space")
        << QStringLiteral("Jose\u0301\u00A0Garci\u0301a") << song << false << 0;
    // Letters and marks that Unicode composes into no one letter.
    QTest::newRow("marks without a precomposed letter")
        << QStringLiteral("q\u0301ua x\u0323\u0301yz Jose\u0301") << song << false << 1;
    // A letter of two UTF-16 units (U+20BB7) with a mark, one too at every
    // break of a long word.
    QTest::newRow("a letter beyond the Basic Multilingual Plane")
        << QStringLiteral("吉\U00020BB7\u0301 Jose\u0301") << song << false << 0;
    QTest::newRow("a long word of such letters")
        << QStringLiteral("\U00020BB7\u0301").repeated(8) << song << false << 0;
    // Marks left over after composing, on letters that compose part of
    // them; italic glyphs reach past their advance.
    const QString yoruba = QStringLiteral("Ade\u0301ba\u0301yo\u0323\u0300 Olu\u0301 ok a\u0301\u0301");
    QTest::newRow("marks left over") << yoruba << song << false << 0;
    QTest::newRow("marks left over, italic") << yoruba << song << true << 0;
    QTest::newRow("marks left over, italic, right") << yoruba << song << true << 2;
    QTest::newRow("marks left over, 楷体_GB2312, italic")
        << yoruba << QStringLiteral("楷体_GB2312") << true << 1;
}

// A letter and the marks that combine with it are laid out, measured, cut
// between lines and drawn as one, as the letter written precomposed is (or,
// where Unicode has no such letter, as the letter alone: its marks stand
// over or under it): at every width a cell asks for the same height, its
// lines begin at the same letters (never at a mark) and are drawn as wide,
// where they are drawn.
void TestReportCell::markedLettersLayOutAsPrecomposed() {
    QFETCH(QString, text);
    QFETCH(QString, face);
    QFETCH(bool, italic);
    QFETCH(int, horzAlign);
    auto precomposed = [](const QString& marked) {
        QString letters = marked.normalized(QString::NormalizationForm_C);
        letters.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
        return letters;
    };
    const QString composed = precomposed(text);
    QVERIFY(composed.size() < text.size());
    struct TLaidOut {
        int Height = 0;
        std::vector<int> Starts;                   // in the composed text
        std::vector<std::pair<int, QLineF>> Lines; // baseline, and the left and right of its ink
        bool MarksAway = false;                    // a mark drawn a line's height or more from its letter
    };
    auto layOut = [&](const QString& shown, int width) {
        auto line = MakeLine(1, width + 10);
        TReportCell* cell = line->Cell(0);
        cell->CellFont.SetFaceName(face);
        cell->CellFont.lfItalic = italic;
        cell->HorzAlign = horzAlign;
        cell->SetCellText(shown);
        const TCellTextLayout layout = cell->LayOutText(shown);
        TLaidOut out;
        out.Height = cell->RequiredHeight;
        for (int start : layout.LineStarts(shown)) {
            // A line that began at a mark would part it from its letter.
            if (start > 0 && QChar::category(shown.at(start).unicode()) == QChar::Mark_NonSpacing)
                out.Starts.push_back(-1);
            else
                out.Starts.push_back(int(precomposed(shown.left(start)).size()));
        }
        TTextRecorder device(width + 100, layout.Height() + 100, 96);
        {
            QPainter painter(&device);
            layout.Draw(painter, QPointF(0, 0));
        }
        int lastBaseline = 0;
        for (const auto& run : device.Runs()) {
            // A mark placed over or under its letter may be raised or
            // lowered clear of it: it belongs to the line of its letter,
            // drawn just before it, and stays within a line's height of it.
            const bool marks = std::all_of(run.Text.begin(), run.Text.end(),
                                           [](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
            if (marks && std::abs(run.Baseline * 64 - lastBaseline) >= layout.LineStep() * 64)
                out.MarksAway = true;
            const int baseline = marks ? lastBaseline : int(std::lround(run.Baseline * 64));
            lastBaseline = baseline;
            auto found = std::find_if(out.Lines.begin(), out.Lines.end(),
                                      [&](const auto& l) { return l.first == baseline; });
            if (found == out.Lines.end())
                out.Lines.push_back({baseline, QLineF(run.Box.left(), 0, run.Box.right(), 0)});
            else
                // A run of placed marks ends where its letter's room ends;
                // where it begins says nothing of the room (the marks are
                // drawn from where their ink stands over the letter).
                found->second =
                    QLineF(marks ? found->second.x1() : std::min(found->second.x1(), run.Box.left()), 0,
                           std::max(found->second.x2(), run.Box.right()), 0);
        }
        std::sort(out.Lines.begin(), out.Lines.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    };
    for (int width = 10; width <= 300; ++width) {
        const TLaidOut marked = layOut(text, width);
        const TLaidOut letters = layOut(composed, width);
        const QString at = QStringLiteral("width %1").arg(width);
        QVERIFY2(marked.Height == letters.Height && !marked.MarksAway, qPrintable(at));
        QVERIFY2(marked.Starts == letters.Starts, qPrintable(at));
        QVERIFY2(marked.Lines.size() == letters.Lines.size(), qPrintable(at));
        for (size_t i = 0; i < marked.Lines.size(); ++i) {
            const auto& [baseline, ink] = marked.Lines[i];
            const auto& [otherBaseline, otherInk] = letters.Lines[i];
            QVERIFY2(baseline == otherBaseline && std::abs(ink.x1() - otherInk.x1()) < 0.01 &&
                         std::abs(ink.x2() - otherInk.x2()) < 0.01,
                     qPrintable(QStringLiteral("%1, line %2: %3..%4 against %5..%6")
                                    .arg(at)
                                    .arg(i)
                                    .arg(ink.x1())
                                    .arg(ink.x2())
                                    .arg(otherInk.x1())
                                    .arg(otherInk.x2())));
        }
    }
}

void TestReportCell::markedLettersDrawTheLettersWritten_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("a letter and its mark, composed")
        << QStringLiteral("Jose\u0301") << QStringLiteral("Jos\u00E9");
    // Unicode normalises these letters to others on their own: the
    // compatibility ideograph U+F900 to U+8C48, the ohm sign to omega.
    QTest::newRow("a compatibility ideograph")
        << QStringLiteral("\uF900\u0301") << QStringLiteral("\uF900\u0301");
    QTest::newRow("the ohm sign") << QStringLiteral("5 k\u2126\u0301") << QStringLiteral("5 k\u2126\u0301");
    QTest::newRow("beside composed letters")
        << QStringLiteral("Jose\u0301 \uF900\u0301 \u2126\u0301 Garci\u0301a")
        << QStringLiteral("Jos\u00E9 \uF900\u0301 \u2126\u0301 Garc\u00EDa");
}

// A letter with combining marks is drawn as the one precomposed letter where
// Unicode has one, else as the letter written with its marks: never as
// another letter, so that what prints (and what a PDF's text reads back) is
// the letter in the cell.
void TestReportCell::markedLettersDrawTheLettersWritten() {
    QFETCH(QString, text);
    QFETCH(QString, drawn);
    const TCellTextLayout layout(text, FontOfLogFont(DefaultCellFont()), 300, 0);
    QCOMPARE(layout.LineCount(), 1);
    QCOMPARE(DrawnText(layout, 300), drawn);
}

void TestReportCell::noBreakSpaceJoinsItsNeighbours_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("joined"); // the stretches its no-break spaces join, in order
    QTest::addColumn<bool>("italic");
    auto row = [](const char* name, const QString& text, const QStringList& joined, bool italic = false) {
        QTest::newRow(name) << text << joined << italic;
    };
    const QString number = QStringLiteral("0571\u00A08800-1234");
    row("telephone number, U+00A0", number, {number});
    row("telephone number, U+2007", QStringLiteral("0571\u20078800-1234"),
        {QStringLiteral("0571\u20078800-1234")});
    row("telephone number, U+202F", QStringLiteral("0571\u202F8800-1234"),
        {QStringLiteral("0571\u202F8800-1234")});
    row("telephone number, italic", number, {number}, true);
    row("telephone number between words", QStringLiteral("电话 0571\u00A08800-1234 转 801"), {number});
    // A line may end before a digit after an ideograph, not before "，".
    row("telephone number in a sentence", QStringLiteral("我的电话是0571\u00A08800-1234，请来电"),
        {QStringLiteral("0571\u00A08800-1234，")});
    row("amount with grouped digits", QStringLiteral("合计 1\u202F234\u202F567,89 元"),
        {QStringLiteral("1\u202F234\u202F567,89")});
    row("names", QStringLiteral("Jose\u00A0Garcia 经理"), {QStringLiteral("Jose\u00A0Garcia")});
    // A line may end between two ideographs.
    row("ideographs", QStringLiteral("张三\u00A0李四"), {QStringLiteral("三\u00A0李")});
    row("page number", QStringLiteral("第\u00A012\u00A0页"), {QStringLiteral("第\u00A012\u00A0页")});
    row("after a blank and before one", QStringLiteral("部门 \u00A0技术部\u00A0 经理"),
        {QStringLiteral("\u00A0技"), QStringLiteral("部\u00A0")});
    // Too wide for a line at half the size at the narrower widths: there its
    // lines end as they would with blanks in place of the no-break spaces.
    row("too wide at half the size", QStringLiteral("0571\u00A013800138000/13900139000"),
        {QStringLiteral("0571\u00A013800138000/13900139000")});
    row("names, too wide at half the size", QStringLiteral("Jose\u00A0Garcia\u00A0Lopez 经理"),
        {QStringLiteral("Jose\u00A0Garcia\u00A0Lopez")});
    // A mark on a no-break space is a standalone accent of its own width,
    // which stays with the no-break space: no line begins with it.
    row("a mark on a no-break space", QStringLiteral("0571\u00A0\u03018800-1234"),
        {QStringLiteral("0571\u00A0\u03018800-1234")});
}

// A no-break space joins what stands on its two sides as a letter would: at
// every width, no line of the cell layout begins inside the stretch it joins
// (out to where a line may end on either side: a blank, or a break the
// line-breaking rules allow, as between two ideographs) where that stretch
// stands on one line at half the font's size; it is drawn smaller where it
// needs to. Where no stretch does, the lines begin and the cell is as tall
// as with a blank in place of each no-break space (the marks on it, then
// standalone accents on the blank, kept). No line begins at a combining mark. What is drawn is the text,
// nothing lost or doubled.
void TestReportCell::noBreakSpaceJoinsItsNeighbours() {
    QFETCH(QString, text);
    QFETCH(QStringList, joined);
    QFETCH(bool, italic);
    QFont font = FontOfLogFont(DefaultCellFont());
    font.setItalic(italic);
    QFont half = font;
    half.setPixelSize((font.pixelSize() + 1) / 2);
    std::vector<std::pair<int, int>> stretches;
    for (const QString& stretch : joined) {
        const int start = int(text.indexOf(stretch, stretches.empty() ? 0 : stretches.back().second));
        QVERIFY2(start >= 0, qPrintable(stretch));
        stretches.push_back({start, start + int(stretch.size())});
    }
    // The text with a blank for each no-break space (a thin space U+2009
    // for U+202F, as wide), and where each of its positions comes to there.
    QString blanked;
    std::vector<int> blankedAt;
    for (const QChar c : text) {
        blankedAt.push_back(int(blanked.size()));
        if (c == QChar(0xA0) || c == QChar(0x2007) || c == QChar(0x202F))
            blanked += c == QChar(0x202F) ? QChar(0x2009) : QChar(u' ');
        else
            blanked += c;
    }
    const int needed = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    for (int width = 1; width <= needed + 16; ++width) {
        const TCellTextLayout layout(text, font, width, 0);
        const std::vector<int> starts = layout.LineStarts(text);
        QStringList lines;
        for (size_t i = 0; i < starts.size(); ++i)
            lines << text.mid(starts[i], (i + 1 < starts.size() ? starts[i + 1] : text.size()) - starts[i]);
        const QString at = QStringLiteral("width %1: \"%2\"").arg(width).arg(lines.join(u'|'));
        for (int s : starts)
            QVERIFY2(s == 0 || text.at(s).category() != QChar::Mark_NonSpacing, qPrintable(at));
        bool anyFits = false;
        for (const auto& [start, end] : stretches) {
            // A mark is drawn over the letter it is on, taking no room; one
            // on a no-break space is an accent of its own width.
            QString stretch;
            for (const QChar c : text.mid(start, end - start))
                if (c.category() != QChar::Mark_NonSpacing || stretch.isEmpty() || !stretch.back().isLetter())
                    stretch += c;
            if (PlainLineCount(stretch, half, width) > 1)
                continue;
            anyFits = true;
            for (int s : starts)
                QVERIFY2(s <= start || s >= end, qPrintable(at));
        }
        if (!anyFits) {
            const TCellTextLayout withBlanks(blanked, font, width, 0);
            std::vector<int> mapped;
            for (int s : starts)
                mapped.push_back(blankedAt[size_t(s)]);
            QVERIFY2(mapped == withBlanks.LineStarts(blanked) && layout.Height() == withBlanks.Height(),
                     qPrintable(at));
        }
        const auto unblanked = [&](QString t) {
            t.removeIf([&](QChar c) { return c.isSpace(); });
            return t;
        };
        QCOMPARE(unblanked(DrawnText(layout, width)), unblanked(text));
    }
}

// Texts made of a fixed table of pieces, drawn by a seeded generator:
// letters, letters whose marks compose into one letter, letters that keep a
// mark after composing (over or under them), marks with no letter (at the
// start, after a blank, a tab, a digit, an ideograph), no-break spaces,
// blanks, tabs, figures and ideographs, some in italic. Laid out at every
// width from 1 to 300 pixels, each text draws its characters in order, as the layout
// composes them, nothing lost or doubled; nothing is drawn over a blank
// between two characters of a line (a mark placed beside its letter would
// be); and its lines begin one after another, none at a mark.
void TestReportCell::everyCharacterDrawnInPlace() {
    // Each piece as written and as drawn: a letter and its marks composed
    // where Unicode has the letter, the ohm sign kept as written.
    const std::vector<std::pair<QString, QString>> pieces = {
        {"Jose", "Jose"},
        {"ok", "ok"},
        {QStringLiteral("e\u0301"), QStringLiteral("\u00E9")},
        {QStringLiteral("Zoe\u0308"), QStringLiteral("Zo\u00EB")},
        {QStringLiteral("Nguye\u0302\u0303n"), QStringLiteral("Nguy\u1EC5n")},
        {QStringLiteral("yo\u0323\u0300"), QStringLiteral("y\u1ECD\u0300")},
        {QStringLiteral("q\u0301"), QStringLiteral("q\u0301")},
        {QStringLiteral("a\u0301\u0301"), QStringLiteral("\u00E1\u0301")},
        {QStringLiteral("\u2126\u0301"), QStringLiteral("\u2126\u0301")},
        {QStringLiteral("O\u0301"), QStringLiteral("\u00D3")},
        {QStringLiteral("x\u0323\u0301"), QStringLiteral("x\u0323\u0301")},
        {QStringLiteral(" \u0301"), QStringLiteral(" \u0301")},
        {QStringLiteral("\t\u0301"), QStringLiteral("\t\u0301")},
        {QStringLiteral("7\u0301"), QStringLiteral("7\u0301")},
        {QStringLiteral("张\u0301"), QStringLiteral("张\u0301")},
        {QStringLiteral("\u00A0"), QStringLiteral("\u00A0")},
        {" ", " "},
        {"  ", "  "},
        {"\t", "\t"},
        {"0571-8888", "0571-8888"},
        {"2024-01-05", "2024-01-05"},
        {"13800138000", "13800138000"},
        {"张三", "张三"},
        {"职员", "职员"},
        {QStringLiteral("  \u0301 \u0301"), QStringLiteral("  \u0301 \u0301")},
    };
    const QString loneMark = QStringLiteral("\u0301");
    std::mt19937 random(20261214);
    for (int t = 0; t < 24; ++t) {
        TLogFont logFont = DefaultCellFont();
        logFont.lfItalic = t % 4 == 3;
        const QFont font = FontOfLogFont(logFont);
        QString text, drawn;
        if (t % 4 == 0) {
            text += loneMark;
            drawn += loneMark;
        }
        const int count = 3 + int(random() % 10);
        for (int i = 0; i < count; ++i) {
            const auto& [written, shown] = pieces[random() % pieces.size()];
            text += written;
            drawn += shown;
        }
        const int horzAlign = t % 3;
        drawn.removeIf([](QChar c) { return c.isSpace(); });
        for (int width = 1; width <= 300; ++width) {
            const TCellTextLayout layout(text, font, width, horzAlign);
            const std::vector<int> starts = layout.LineStarts(text);
            const QString at = QStringLiteral("\"%1\" at %2").arg(text).arg(width);
            QVERIFY2(!starts.empty() && starts.front() == 0, qPrintable(at));
            for (size_t i = 1; i < starts.size(); ++i) {
                QVERIFY2(starts[i] > starts[i - 1], qPrintable(at));
                QVERIFY2(QChar::category(text.at(starts[i]).unicode()) != QChar::Mark_NonSpacing,
                         qPrintable(at));
            }
            // Drawn 100 pixels in: a line wider than the cell may reach left
            // of it (aligned right or centred).
            TTextRecorder device(width + 300, layout.Height() + 100, 96);
            QImage ink(width + 300, layout.Height() + 100, QImage::Format_RGB32);
            ink.fill(Qt::white);
            {
                QPainter painter(&device);
                layout.Draw(painter, QPointF(100, 0));
                QPainter inked(&ink);
                inked.setPen(Qt::black);
                layout.Draw(inked, QPointF(100, 0));
            }
            QString read;
            for (const auto& run : device.Runs()) {
                read += run.Text;
                // The blanks of the run before another of its characters:
                // no ink over them, but for an italic glyph's overhang.
                const QFontMetricsF metrics(run.Font);
                const int overhang = run.Font.italic() ? int(metrics.height() / 4) : 1;
                for (int k = 0; k + 1 < run.Text.size(); ++k) {
                    const QChar c = run.Text.at(k);
                    if ((c != u' ' && c != QChar(0xA0)) || run.Text.at(k + 1).isSpace())
                        continue;
                    const double left = run.Box.left() + metrics.horizontalAdvance(run.Text.left(k));
                    const double right = run.Box.left() + metrics.horizontalAdvance(run.Text.left(k + 1));
                    for (int x = int(std::ceil(left)) + overhang; x < int(std::floor(right)) - 1; ++x)
                        for (int y = std::max(0, int(run.Box.top()));
                             y < std::min(ink.height(), int(run.Box.bottom())); ++y)
                            QVERIFY2(
                                qGray(ink.pixel(x, y)) > 160,
                                qPrintable(at + QStringLiteral(": ink at %1,%2 over the blank %3 of \"%4\"")
                                                    .arg(x)
                                                    .arg(y)
                                                    .arg(k)
                                                    .arg(run.Text)));
                }
            }
            read.removeIf([](QChar c) { return c.isSpace(); });
            QVERIFY2(read == drawn, qPrintable(at + QStringLiteral(": drew \"%1\"").arg(read)));
        }
    }
}

// Texts without combining marks or no-break spaces, made of a fixed table
// of pieces by a seeded generator (words, blanks, tabs, figures, ideographs,
// a character beyond the Basic Multilingual Plane, line breaks), lay out as
// they did before marks were placed: at every width from 10 to 300 pixels,
// the same heights and line starts. Each text's layouts are kept as one
// digest, taken from the layouts of the build before.
void TestReportCell::textsWithoutMarksLayOutAsBefore() {
    const QStringList pieces = {"Jose",
                                "ok",
                                "Garcia",
                                " ",
                                "  ",
                                "\t",
                                "0571-8888",
                                "2024-01-05",
                                "13800138000",
                                "张三",
                                "职员",
                                "，",
                                "。",
                                "(0571)88886666",
                                "¥1,234.50",
                                "E0001",
                                "330159196101043632X",
                                "kg",
                                "-",
                                "/",
                                "\r\n",
                                "吉",
                                "\U00020BB7",
                                "✓",
                                "Müller",
                                "José"};
    const QStringList digests = {
        "4baac358132799f8f17095b2b4c375ba", "1d04479dc172ed0ae18e79e2cc03d9cd",
        "961f35d7f15f7461f17d03848f6cdc69", "42594eec756646c6ed5902b019336211",
        "0cccaae18ec4fb07619e5918ce59dee2", "f7af052cabd93fb9e4c251f5e9aa5b59",
        "6ae31ac923655f3915b43650f19a0af3", "55073498e1bff250dbd61a4972eda3cb",
        "60cc3ee154259d35e5739e5dfd728ac1", "0e5a18a3c44164e56b9890133c38199b",
        "d0ca29a0aeb55a2c3fcdda05f0418c77", "d760b3ddba766ce36214895ff28a6c51",
        "1d301d4a1c4720c5f0786ebbd321c44f", "7c98b0a03b4836b1f90a7e6d89451162",
        "264f1089688325de2cd1f5f875acac03", "c87192f7d60a62768476061c59ea620c",
        "ea1833f810af2701fa98069011eda119", "fe4b8929b2b478b3c1e24ddc2cb838a5",
        "54d207d90eaef478bf451ba53c2e789b", "ce9c408a44721a91d54eb9258c3f10f0",
        "c1895d27b6c3786f5a63f96973f06482", "233597d59644c76fb6e0e9d3903699c0",
        "3a92b0ea3b70eb3e8db8e361684424be", "6fc52b4d08040db9da26c1ddbb706308",
    };
    std::mt19937 random(66);
    QStringList found;
    for (int t = 0; t < 24; ++t) {
        QString text;
        const int count = 1 + int(random() % 14);
        for (int i = 0; i < count; ++i)
            text += pieces[int(random() % pieces.size())];
        TLogFont logFont = DefaultCellFont();
        logFont.lfItalic = t % 4 == 3;
        const QFont font = FontOfLogFont(logFont);
        QByteArray layouts;
        for (int width = 10; width <= 300; ++width) {
            const TCellTextLayout layout(text, font, width, t % 3);
            layouts += QByteArray::number(width) + ' ' + QByteArray::number(layout.Height()) + ':';
            for (int start : layout.LineStarts(text))
                layouts += ' ' + QByteArray::number(start);
            layouts += '\n';
        }
        found << QString::fromLatin1(QCryptographicHash::hash(layouts, QCryptographicHash::Md5).toHex());
        QVERIFY2(t < digests.size() && found.last() == digests[t],
                 qPrintable(QStringLiteral("\"%1\": %2").arg(text, found.join(QStringLiteral("\", \"")))));
    }
}

QTEST_MAIN(TestReportCell)
#include "tst_reportcell.moc"

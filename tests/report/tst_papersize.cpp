// Printer paper: paper codes to page sizes and back, user-defined paper from
// its length and width, the page a paper gives in page pixels, and the
// paper a template prints on.

#include "report/PaperSize.h"

#include <QPrinter>
#include <QtTest>

class TestPaperSize : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codes_data();
    void codes();
    void roundTrip_data();
    void roundTrip();
    void printerTakesLayout();
    void paperForPage_data();
    void paperForPage();
    void roundHalfEven_data();
    void roundHalfEven();
};

// Lengths and widths are in tenths of a millimetre and count only for code 256, the user's own
// size. A paper with no usable size gives an invalid layout, yet PagePixelsOfPaper still returns
// the A4 page of 758 by 1037.
void TestPaperSize::codes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QSizeF>("millimetres"); // width x height of the page as printed
    QTest::addColumn<QSize>("pagePixels");
    QTest::newRow("A4") << 9 << 1 << 0 << 0 << true << QSizeF(210, 297) << QSize(758, 1037);
    QTest::newRow("A4 landscape") << 9 << 2 << 0 << 0 << true << QSizeF(297, 210) << QSize(1072, 733);
    QTest::newRow("A3") << 8 << 1 << 0 << 0 << true << QSizeF(297, 420) << QSize(1072, 1466);
    QTest::newRow("A5") << 11 << 1 << 0 << 0 << true << QSizeF(148, 210) << QSize(534, 733);
    QTest::newRow("Letter") << 1 << 1 << 0 << 0 << true << QSizeF(215.9, 279.4) << QSize(779, 976);
    QTest::newRow("Legal") << 5 << 1 << 0 << 0 << true << QSizeF(215.9, 355.6) << QSize(779, 1242);
    QTest::newRow("user 210 x 297 is A4")
        << 256 << 1 << 2970 << 2100 << true << QSizeF(210, 297) << QSize(758, 1037);
    QTest::newRow("user 100 x 150") << 256 << 1 << 1500 << 1000 << true << QSizeF(100, 150)
                                    << QSize(361, 524);
    QTest::newRow("user without length") << 256 << 1 << 0 << 2100 << false << QSizeF() << QSize(758, 1037);
    QTest::newRow("no code") << 0 << 0 << 0 << 0 << false << QSizeF() << QSize(758, 1037);
    QTest::newRow("unknown code") << 9999 << 1 << 0 << 0 << false << QSizeF() << QSize(758, 1037);
}

void TestPaperSize::codes() {
    QFETCH(int, code);
    QFETCH(int, orientation);
    QFETCH(int, length);
    QFETCH(int, width);
    QFETCH(bool, valid);
    QFETCH(QSizeF, millimetres);
    QFETCH(QSize, pagePixels);
    const TPaperSettings paper{code, orientation, length, width};
    const QPageLayout layout = PageLayoutOfPaper(paper);
    // Page pixels are compared for every row, invalid ones included. Only the valid rows go on to
    // check millimetres.
    QCOMPARE(layout.isValid(), valid);
    QCOMPARE(PagePixelsOfPaper(paper), pagePixels);
    if (!valid)
        return;
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    // Millimetres are compared within 0.2, since Letter and Legal sizes are whole inches (215.9 by
    // 279.4 mm) and not whole millimetres.
    QVERIFY2(qAbs(mm.width() - millimetres.width()) < 0.2 && qAbs(mm.height() - millimetres.height()) < 0.2,
             qPrintable(QStringLiteral("%1 x %2").arg(mm.width()).arg(mm.height())));
    // The layout has no margins: template margins are kept apart from the paper.
    QCOMPARE(layout.margins(), QMarginsF(0, 0, 0, 0));
}

void TestPaperSize::roundTrip_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("backCode");
    QTest::addColumn<int>("backLength");
    QTest::addColumn<int>("backWidth");
    // A standard code gets its length and width filled in from the page size, with the length
    // always the long side. A5 landscape comes back as 2100 by 1480, with its orientation carried
    // separately. A user paper of exactly A4 size comes back as code 9.
    QTest::newRow("A4") << 9 << 1 << 0 << 0 << 9 << 2970 << 2100;
    QTest::newRow("A5 landscape") << 11 << 2 << 0 << 0 << 11 << 2100 << 1480;
    QTest::newRow("Letter") << 1 << 1 << 0 << 0 << 1 << 2794 << 2159;
    QTest::newRow("user size keeps its code") << 256 << 1 << 1500 << 1000 << 256 << 1500 << 1000;
    QTest::newRow("user A4 becomes A4") << 256 << 1 << 2970 << 2100 << 9 << 2970 << 2100;
}

void TestPaperSize::roundTrip() {
    QFETCH(int, code);
    QFETCH(int, orientation);
    QFETCH(int, length);
    QFETCH(int, width);
    const TPaperSettings back = PaperOfPageLayout(PageLayoutOfPaper({code, orientation, length, width}));
    QTEST(back.PaperSize, "backCode");
    QCOMPARE(back.PaperOrientation, orientation);
    QTEST(back.PaperLength, "backLength");
    QTEST(back.PaperWidth, "backWidth");
}

void TestPaperSize::printerTakesLayout() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A user paper of A4 size reaches the printer as the standard A4 page, and code 8 with
    // orientation 2 gives A3 landscape.
    QVERIFY(ApplyPaperToPrinter(printer, {256, 1, 2970, 2100}));
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QVERIFY(ApplyPaperToPrinter(printer, {8, 2, 0, 0}));
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A3);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // A paper without a size leaves the printer as it was.
    QVERIFY(!ApplyPaperToPrinter(printer, {0, 0, 0, 0}));
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A3);
}

void TestPaperSize::paperForPage_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("orientationOut");
    // For code 256 the length and width come from the page pixels, and the orientation becomes 1.
    // The 361 by 524 page gives 1501, not 1500, from the pixel rounding. A standard code keeps the
    // length (11), width (22) and orientation passed in.
    QTest::newRow("user A4 page") << 256 << 2 << 758 << 1037 << 2970 << 2100 << 1;
    QTest::newRow("user small page") << 256 << 1 << 361 << 524 << 1501 << 1000 << 1;
    QTest::newRow("standard paper as stored") << 9 << 2 << 361 << 524 << 11 << 22 << 2;
}

void TestPaperSize::paperForPage() {
    QFETCH(int, code);
    QFETCH(int, orientation);
    QFETCH(int, pageWidth);
    QFETCH(int, pageHeight);
    // The seed's length 11 and width 22 are placeholders: only a standard paper keeps them.
    const TPaperSettings paper = PaperForPage({code, orientation, 11, 22}, pageWidth, pageHeight);
    QCOMPARE(paper.PaperSize, code);
    QTEST(paper.PaperLength, "length");
    QTEST(paper.PaperWidth, "width");
    QTEST(paper.PaperOrientation, "orientationOut");
}

void TestPaperSize::roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    // Halves round to the even neighbour (0.5 to 0, 2.5 to 2, -1.5 to -2). Other values round to
    // the nearest, so 72.19 gives 72, the left margin in pageSetupMarginsOnOk.
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("72.19") << 72.19 << 72;
    QTest::newRow("-1.5") << -1.5 << -2;
}

void TestPaperSize::roundHalfEven() {
    QFETCH(double, value);
    QTEST(RoundHalfEven(value), "rounded");
}

QTEST_MAIN(TestPaperSize)
#include "tst_papersize.moc"

// The page dialogs: the paper-size dialog's checks, the designer's page setup
// (margins on OK, a paper of the user's own size, a standard paper, and what
// "取消" puts back) and the run time's margin dialog on a template file.

#include "report/MarginFormUnit.h"
#include "report/MarginkFormUnit.h"
#include "report/SetPrintPaperFormUnit.h"

#include "ScriptedUi.h"
#include "component/QZEditUnit.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A template of two lines of one cell each, on a page of the given size,
// with the given paper.
TReportTemplate MakeDocument(QSize page, const TPaperSettings& paper) {
    TReportTemplate t;
    t.Header.PageWidth = page.width();
    t.Header.PageHeight = page.height();
    for (int i = 0; i < 2; ++i) {
        auto line = std::make_unique<TReportLine>();
        line->CreateCells(t.Header.LeftMargin, 1, 300);
        t.Lines.push_back(std::move(line));
    }
    t.Layout();
    t.Trailer.PaperSize = paper.PaperSize;
    t.Trailer.PaperOrientation = paper.PaperOrientation;
    t.Trailer.PaperLength = paper.PaperLength;
    t.Trailer.PaperWidth = paper.PaperWidth;
    return t;
}

QPageLayout A3Landscape() {
    return QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF());
}

// A refreshing target: counts the designer's refreshes.
class TCountingTarget : public TTemplatePageSetup {
public:
    using TTemplatePageSetup::TTemplatePageSetup;
    int Refreshes = 0;
    void Refresh() override { ++Refreshes; }
};

} // namespace

class TestPageDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Resets the global printer paper to A4 portrait before each test, because several tests below
    // change PrinterPaper() and would otherwise leak that paper into the next.
    void init() { PrinterPaper() = {9, 1, 2970, 2100}; }
    void paperDialog_data();
    void paperDialog();
    void pageSetupMarginsOnOk();
    void pageSetupUserPaper();
    void pageSetupCancel_data();
    void pageSetupCancel();
    void marginFormWritesFile();
    void marginFormSetupThenCancel();
    void marginFormBadFile_data();
    void marginFormBadFile();
    void pageSetupKeepsAPage_data();
    void pageSetupKeepsAPage();
    void marginFormKeepsAPage();
};

// Each row types a width and a height, then leaves by OK, by Escape or by Close. A blank or zero
// field is refused with the "must enter paper width/height" message, and focus goes back to that
// field. Escape runs the same checks as OK: with both fields filled it accepts. Close rejects with
// no message.
void TestPageDialogs::paperDialog_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("how"); // "ok", "esc", "close"
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("focused");
    QTest::newRow("both") << "210"
                          << "297"
                          << "ok" << QStringList() << int(QDialog::Accepted) << QString();
    QTest::newRow("no width") << ""
                              << "297"
                              << "ok" << QStringList{"info: 必须输入纸张宽度"} << int(QDialog::Rejected)
                              << "QZEdit1";
    QTest::newRow("blank height") << "210"
                                  << "  "
                                  << "ok" << QStringList{"info: 必须输入纸张高度"} << int(QDialog::Rejected)
                                  << "QZEdit2";
    QTest::newRow("zero width") << "0"
                                << "297"
                                << "ok" << QStringList{"info: 必须输入纸张宽度"} << int(QDialog::Rejected)
                                << "QZEdit1";
    QTest::newRow("Esc runs the checks")
        << ""
        << ""
        << "esc" << QStringList{"info: 必须输入纸张宽度"} << int(QDialog::Rejected) << "QZEdit1";
    QTest::newRow("Esc with both") << "100"
                                   << "150"
                                   << "esc" << QStringList() << int(QDialog::Accepted) << QString();
    QTest::newRow("close") << ""
                           << ""
                           << "close" << QStringList() << int(QDialog::Rejected) << QString();
}

void TestPageDialogs::paperDialog() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, how);
    QFETCH(QString, focused);
    ScriptedUi ui;
    TSetPrintPaperForm dialog;
    QString focusAfter;
    // The step runs while the dialog is modal, so the edits and clicks below act on the open
    // dialog. The dialog is expected to open with focus on the width field.
    ui.ModalSteps << [&](QDialog&) {
        QCOMPARE(QApplication::focusWidget(), dialog.QZEdit1);
        dialog.QZEdit1->setText(width);
        dialog.QZEdit2->setText(height);
        if (how == QLatin1String("esc"))
            QTest::keyClick(dialog.QZEdit2, Qt::Key_Escape);
        else
            (how == QLatin1String("ok") ? dialog.Button_ok : dialog.Button_Close)->click();
        // Focus is read after the click, so a refused entry can be checked for sending the user
        // back to the empty field.
        if (QApplication::focusWidget())
            focusAfter = QApplication::focusWidget()->objectName();
    };
    QTEST(Ui().RunModal(dialog), "result");
    QTEST(ui.Texts(), "texts");
    if (!focused.isEmpty())
        QCOMPARE(focusAfter, focused);
}

void TestPageDialogs::pageSetupMarginsOnOk() {
    ScriptedUi ui;
    // The page, 758 by 1037 pixels, is the one an A4 portrait paper gives, as in TestPaperSize's
    // codes rows.
    TReportTemplate doc = MakeDocument({758, 1037}, {9, 1, 2970, 2100});
    TCountingTarget target(doc);
    // The dialog shows the template's margins in millimetres, 20 left and 10 right. Only the top
    // margin is changed, and OK is pressed.
    ui.ModalSteps << [](QDialog& d) {
        auto& form = static_cast<TMarginkForm&>(d);
        QCOMPARE(form.LeftMargin->value(), 20);
        QCOMPARE(form.RightMargin->value(), 10);
        form.TopMargin->setValue(30);
        form.BitBtn1->click();
    };
    // EditPageSetup returns 1 when the form is left by OK.
    QCOMPARE(EditPageSetup(nullptr, target), 1);
    // The margins read left, top, right, bottom in millimetres. The untouched ones keep their
    // earlier values.
    QCOMPARE(target.GetMargins(), (TMarginsMm{20, 30, 10, 15}));
    // Halves to even: 20 mm across is 72, 30 down 105, 10 across 36, 15 down 52.
    QCOMPARE(doc.Header.LeftMargin, 72);
    // The pixels match millimetres times the A4 page's pixels per millimetre, rounded half to
    // even. For example, 30 × 1037 / 297 ≈ 104.75 gives 105, and 15 × 1037 / 297 ≈ 52.37 gives 52.
    QCOMPARE(doc.Header.TopMargin, 105);
    QCOMPARE(doc.Header.RightMargin, 36);
    QCOMPARE(doc.Header.BottomMargin, 52);
    // The lines follow the margins.
    QCOMPARE(doc.Line(0)->Cell(0)->CellLeft, 72);
    QCOMPARE(doc.Line(0)->LineTop, 105);
    QCOMPARE(doc.Line(1)->LineTop, 105 + doc.Line(0)->LineHeight());
    // Changing only the margins leaves the designer unrefreshed. Compare pageSetupUserPaper, where
    // a new paper refreshes it once.
    QCOMPARE(target.Refreshes, 0);
}

void TestPageDialogs::pageSetupUserPaper() {
    ScriptedUi ui;
    // The 361 by 524 page is what a 100 by 150 mm paper of the user's own size gives.
    TReportTemplate doc = MakeDocument({361, 524}, {9, 1, 2970, 2100});
    TCountingTarget target(doc);
    // The scripted choice answers the first item, the paper of the user's own size. That opens the
    // paper dialog, which the second step below fills in.
    ui.Choices = {1};
    QStringList offered;
    ui.ModalSteps << [&](QDialog& d) {
        // SpeedButton2 asks for the choice and runs the paper dialog inside this click, so the
        // second step runs before BitBtn1 accepts the form.
        static_cast<TMarginkForm&>(d).SpeedButton2->click();
        static_cast<TMarginkForm&>(d).BitBtn1->click();
    };
    ui.ModalSteps << [&](QDialog& d) {
        auto& paper = static_cast<TSetPrintPaperForm&>(d);
        offered << paper.QZEdit1->text() << paper.QZEdit2->text();
        paper.QZEdit1->setText(QStringLiteral("210"));
        paper.QZEdit2->setText(QStringLiteral("297"));
        paper.Button_ok->click();
    };
    QCOMPARE(EditPageSetup(nullptr, target), 1);
    QCOMPARE(ui.ChoiceRequests.size(), 1);
    QCOMPARE(ui.ChoiceRequests[0].Caption, QStringLiteral("设置选择窗口"));
    QCOMPARE(ui.ChoiceRequests[0].Items, (QStringList{"设置自定义纸张大小", "设置标准纸张大小"}));
    // The paper dialog is offered the current page in millimetres, 100 by 150.
    QCOMPARE(offered, (QStringList{"100", "150"}));
    // The page typed, 210 by 297 mm, becomes 758 by 1037 pixels. The current, saved and custom
    // page sizes all take it.
    QCOMPARE(target.PageSize(), QSize(758, 1037));
    QCOMPARE(target.SavedPageSize(), QSize(758, 1037));
    QCOMPARE(target.CustomPageSize, QSize(758, 1037));
    // The paper becomes code 256, the user's own size, with length and width in tenths of a
    // millimetre: 2970 by 2100 for 297 by 210 mm. The global printer paper takes the same values.
    QCOMPARE(target.Paper(), (TPaperSettings{256, 1, 2970, 2100}));
    QCOMPARE(PrinterPaper(), (TPaperSettings{256, 1, 2970, 2100}));
    QCOMPARE(target.Refreshes, 1);
}

void TestPageDialogs::pageSetupCancel_data() {
    QTest::addColumn<int>("savedLength");
    QTest::addColumn<QSize>("pageAfter");
    QTest::addColumn<int>("paperAfter");
    // With a paper length saved in the template, cancelling puts back the 361 by 524 page and
    // paper code 9. With length 0 there is nothing to restore, so the A3 chosen (code 8) stays on
    // both the target and the printer.
    QTest::newRow("paper and page put back") << 2970 << QSize(361, 524) << 9;
    QTest::newRow("no paper saved: kept as chosen") << 0 << QSize(1516, 1037) << 8;
}

void TestPageDialogs::pageSetupCancel() {
    QFETCH(int, savedLength);
    ScriptedUi ui;
    TReportTemplate doc = MakeDocument({361, 524}, {9, 1, savedLength, 2100});
    TCountingTarget target(doc);
    // The second item, a standard paper, sends the form to the printer setup. The scripted setup
    // answers A3 landscape.
    ui.Choices = {2};
    ui.PrinterSetups = {A3Landscape()};
    ui.ModalSteps << [](QDialog& d) {
        auto& form = static_cast<TMarginkForm&>(d);
        form.LeftMargin->setValue(40);
        form.SpeedButton2->click();
        // BitBtn2 cancels the form, and EditPageSetup then returns 2.
        form.BitBtn2->click();
    };
    QCOMPARE(EditPageSetup(nullptr, target), 2);
    QCOMPARE(ui.PrinterSetupRequests, 1);
    // The left margin typed as 40 is dropped and reads 20 again.
    QCOMPARE(target.GetMargins().Left, 20);
    QTEST(target.PageSize(), "pageAfter");
    QTEST(target.Paper().PaperSize, "paperAfter");
    QTEST(PrinterPaper().PaperSize, "paperAfter");
}

void TestPageDialogs::marginFormWritesFile() {
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BX1"));
    const TPaperSettings paper{256, 1, 1500, 1000};
    // The template is written with a 100 by 150 mm user paper, so opening it can be told apart
    // from the A5 set on the next line.
    QVERIFY(WriteFileReplacing(file, MakeDocument({361, 524}, paper).ToBytes()));
    PrinterPaper() = {11, 1, 2100, 1480}; // A5, until the dialog sets the template's paper
    auto form = CreateMarginForm(nullptr, file);
    // Opening the margin form sets the printer's paper to the one stored in the template.
    QCOMPARE(PrinterPaper(), paper);
    QCOMPARE(form->TopMargin->value(), 20);
    // The printer is set back to A5 before OK. The saved template must take its page and paper
    // from the printer's paper at OK time, not from the paper it was opened with.
    PrinterPaper() = {11, 1, 2100, 1480}; // the printer's paper when OK is pressed
    form->TopMargin->setValue(10);
    form->BitBtn1->click();
    QVERIFY(form->Changed);
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    TReportTemplate saved;
    QCOMPARE(TReportTemplate::Read(in.readAll(), 0, saved), TTemplateReadResult::Ok);
    QCOMPARE(saved.Header.TopMarginMm, 10);
    // A 10 mm top margin on the A5 page becomes 35 pixels: 10 × 733 / 210 ≈ 34.9. The page is 534
    // by 733, the A5 page in pixels.
    QCOMPARE(saved.Header.TopMargin, 35);
    QCOMPARE(QSize(saved.Header.PageWidth, saved.Header.PageHeight), QSize(534, 733));
    // The template takes the paper its page was sized from.
    QCOMPARE(saved.Trailer.PaperSize, 11);
    QCOMPARE(saved.Trailer.PaperOrientation, 1);
    QCOMPARE(saved.Trailer.PaperLength, 2100);
    QCOMPARE(saved.Trailer.PaperWidth, 1480);
    QCOMPARE(saved.Line(0)->LineTop, 35);
    // Saving leaves only the template file in the folder: no second file remains beside it.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("BX1")});
}

void TestPageDialogs::marginFormSetupThenCancel() {
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BX1"));
    const QByteArray bytes = MakeDocument({758, 1037}, {9, 1, 2970, 2100}).ToBytes();
    QVERIFY(WriteFileReplacing(file, bytes));
    ui.PrinterSetups = {A3Landscape()};
    auto form = CreateMarginForm(nullptr, file);
    // On the run time's form, SpeedButton2 goes straight to the printer setup, with no choice
    // asked. The scripted A3 landscape becomes the printer paper, with length 4200 and width 2970.
    form->SpeedButton2->click();
    QVERIFY(form->Changed);
    QCOMPARE(PrinterPaper(), (TPaperSettings{8, 2, 4200, 2970}));
    // Cancelling clears Changed, and the template file keeps its bytes unchanged.
    form->BitBtn2->click();
    QVERIFY(!form->Changed);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), bytes);
}

void TestPageDialogs::marginFormBadFile_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("error");
    // An empty content writes no file, so the form fails to open it. Text that is not a template
    // fails as a template error.
    QTest::newRow("missing") << QByteArray() << "EFOpenError";
    QTest::newRow("no template") << QByteArray("not a template") << "EReportTemplateError";
}

void TestPageDialogs::marginFormBadFile() {
    QFETCH(QByteArray, content);
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BX1"));
    if (!content.isEmpty())
        QVERIFY(WriteFileReplacing(file, content));
    QString raised;
    try {
        CreateMarginForm(nullptr, file);
    } catch (const Exception& e) {
        raised = e.ClassName();
    }
    QTEST(raised, "error");
    // After the exception, no margin form is left among the top-level widgets.
    QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
            std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                         [](QWidget* w) { return qobject_cast<TMarginForm*>(w); }));
}

// The designer's page setup takes no margins and no paper of the user's own
// size that leave no page: the template would be one no reader takes.
void TestPageDialogs::pageSetupKeepsAPage_data() {
    QTest::addColumn<QList<int>>("margins"); // left, top, right, bottom typed (mm)
    QTest::addColumn<QSize>("paper");        // a paper of the user's own size (mm); empty: none
    QTest::addColumn<QString>("message");
    // 120 + 100 mm of left and right margin exceeds the 210 mm A4 width, and a 300 mm top margin
    // exceeds its 297 mm height. A 25 mm wide paper is narrower than the 20 + 10 mm margins, and
    // 9999999 mm is beyond any page. Each is refused with its message.
    QTest::newRow("left and right wider than the page")
        << QList<int>{120, 20, 100, 15} << QSize() << "info: 页边距超出纸张范围";
    QTest::newRow("top margin below the page")
        << QList<int>{20, 300, 10, 15} << QSize() << "info: 页边距超出纸张范围";
    QTest::newRow("paper narrower than the margins")
        << QList<int>{20, 20, 10, 15} << QSize(25, 297) << "info: 纸张大小超出范围";
    QTest::newRow("paper beyond any page")
        << QList<int>{20, 20, 10, 15} << QSize(9999999, 297) << "info: 纸张大小超出范围";
}

void TestPageDialogs::pageSetupKeepsAPage() {
    QFETCH(QList<int>, margins);
    QFETCH(QSize, paper);
    QFETCH(QString, message);
    ScriptedUi ui;
    TReportTemplate doc = MakeDocument({758, 1037}, {9, 1, 2970, 2100});
    const TTemplateHeader before = doc.Header;
    TCountingTarget target(doc);
    bool stayedOpen = false;
    ui.Choices = {1};
    ui.ModalSteps << [&](QDialog& d) {
        auto& form = static_cast<TMarginkForm&>(d);
        QCOMPARE(form.LeftMargin->minimum(), 0); // a margin is never negative
        form.LeftMargin->setValue(margins[0]);
        form.TopMargin->setValue(margins[1]);
        form.RightMargin->setValue(margins[2]);
        form.BottomMargin->setValue(margins[3]);
        // With a paper given, SpeedButton2 and the scripted first choice open the paper dialog
        // (the second step). Without one, OK is pressed on the margins alone.
        if (paper.isValid())
            form.SpeedButton2->click();
        else
            form.BitBtn1->click();
        // A refused entry must leave the form open. It is then cancelled, so EditPageSetup returns
        // 2.
        stayedOpen = form.isVisible();
        form.BitBtn2->click();
    };
    if (paper.isValid())
        ui.ModalSteps << [&](QDialog& d) {
            auto& dialog = static_cast<TSetPrintPaperForm&>(d);
            dialog.QZEdit1->setText(QString::number(paper.width()));
            dialog.QZEdit2->setText(QString::number(paper.height()));
            dialog.Button_ok->click();
        };
    QCOMPARE(EditPageSetup(nullptr, target), 2);
    QVERIFY(stayedOpen);
    QCOMPARE(ui.Texts(), QStringList{message});
    // The refused entry changes neither the template header nor the paper.
    QCOMPARE(doc.Header, before);
    QCOMPARE(target.Paper(), (TPaperSettings{9, 1, 2970, 2100}));
    // What the designer holds still reads back.
    TReportTemplate read;
    QCOMPARE(TReportTemplate::Read(doc.ToBytes(), 0, read), TTemplateReadResult::Ok);
}

void TestPageDialogs::marginFormKeepsAPage() {
    ScriptedUi ui;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BX1"));
    const QByteArray bytes = MakeDocument({758, 1037}, {9, 1, 2970, 2100}).ToBytes();
    QVERIFY(WriteFileReplacing(file, bytes));
    auto form = CreateMarginForm(nullptr, file);
    QCOMPARE(form->TopMargin->minimum(), 0);
    form->TopMargin->setValue(200);
    // 200 + 100 mm of top and bottom margin needs 300 mm, more than the 297 mm of the A4 page the
    // template holds.
    form->BottomMargin->setValue(100); // 300 mm down an A4 page of 297
    form->BitBtn1->click();
    QCOMPARE(ui.Texts(), QStringList{QStringLiteral("info: 页边距超出纸张范围")});
    QVERIFY(!form->Changed);
    // The result is still 0 because the form was neither accepted nor rejected, and the file keeps
    // its bytes.
    QCOMPARE(form->result(), 0); // still open
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), bytes);
}

QTEST_MAIN(TestPageDialogs)
#include "tst_pagedialogs.moc"

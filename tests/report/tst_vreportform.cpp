// The template designer: its cell dialogs reaching the selected cells, the
// format bar and field insertion, the save and close paths, and the run
// time's and the preview's way into it.

#include "report/Preview.h"
#include "report/ReportControl.h"
#include "report/ReportRunTime.h"
#include "report/SavePrintTableFormUnit.h"
#include "report/SelectPrintTableFormUnit.h"
#include "report/TemplateStorage.h"
#include "report/VreportDialogs.h"
#include "report/VreportFormUnit.h"

#include "DbTestUtil.h"
#include "PdfTestUtil.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "component/QZEditUnit.h"
#include "component/QZFonts.h"
#include "component/SelectItemFormUnit.h"
#include "platform/Gbk.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Every table Designer builds has kCols cells on each of kRows lines; tests compare line counts
// and split results against these.
constexpr int kCols = 4;
constexpr int kRows = 3;

// A designer holding a new table of kCols × kRows, cells (column, line) selected.
std::unique_ptr<TVreportForm> Designer(const QList<QPoint>& selected = {}) {
    auto form = std::make_unique<TVreportForm>();
    form->ReportControl1->NewTable(kCols, kRows);
    // Points are (column, line): x indexes the cell within its line, y the line.
    for (const QPoint& p : selected)
        form->ReportControl1->SelectCell(form->ReportControl1->Line(p.y())->Cell(p.x()));
    return form;
}

// Same (column, line) order as Designer; there is no bounds check, so the point must lie inside
// the kCols × kRows table.
TReportCell* CellOf(TVreportForm& form, const QPoint& p) {
    return form.ReportControl1->Line(p.y())->Cell(p.x());
}

// A modal step acting on a dialog of type T, then pressing OK (or Cancel).
template <typename T> std::function<void(QDialog&)> Step(std::function<void(T&)> act, bool ok = true) {
    return [act, ok](QDialog& dialog) {
        // If the dialog is not a T, QVERIFY records the failure and returns from the lambda, so
        // neither act nor a button press runs on the wrong dialog.
        auto* typed = qobject_cast<T*>(&dialog);
        QVERIFY(typed);
        act(*typed);
        if (ok)
            typed->OkButton->click();
        else
            typed->CancelButton->click();
    };
}

// A missing or unreadable file reads as an empty array, so comparisons with earlier bytes still
// work when a file was never written.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Columns 1 and 2 of the first line; cell (0, 0) stays unselected as the control that must not
// change.
const QList<QPoint> kTwoCells{{1, 0}, {2, 0}};

} // namespace

namespace {

// The PRINT_INDEX every fixture row and every bound designer uses.
const QString kKey = QStringLiteral("EmployeeFormMaster1");

// A database with `count` templates of the key, each with its data in the
// template folder: a table of `count` + 1 lines.
struct StoreFixture : WindowFixture {
    // The environment's database folder, given to each designer as its template folder and used by
    // add for the data files.
    QString folder = env.DatabaseFolder();
    explicit StoreFixture(int count = 0) {
        for (int i = 1; i <= count; ++i)
            add(QStringLiteral("BX%1").arg(i), QStringLiteral("报表%1").arg(i % 2), i + 1);
    }
    // Writes a name row of type 'M' under kKey and a two-column table of `lines` lines into the
    // folder file named by the id; the values enter the SQL text through arg, so they must hold no
    // quote.
    void add(const QString& id, const QString& name, int lines) {
        db->Execute(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, "
                                   "PRINT_TYPE) VALUES ('%1', '%2', '%3', 'M')")
                        .arg(kKey, id, name));
        TVreportForm maker;
        maker.ReportControl1->NewTable(2, lines);
        maker.ReportControl1->SaveToFile(QDir(folder).filePath(id));
        // Marked saved before the maker goes out of scope, as the tests do with each designer they
        // discard unsaved.
        maker.Saved = true;
    }
    // Counts the name rows of every key, not only kKey's.
    int records() { return Scalar(*db, QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")).toInt(); }
    // Binds a designer to kKey with type 'M' and the fixture's folder; the fixed date and user
    // name keep any text built from them the same on every run.
    void designerFields(TVreportForm& form) {
        form.PrintIndex = kKey;
        form.PrintType = QStringLiteral("M");
        form.TemplateFolder = folder;
        form.TodayText = QStringLiteral("2026-12-12");
        form.UserName = QStringLiteral("张三");
    }
};

// Answers the title entry with `title`; an empty title cancels it.
std::function<void(QDialog&)> TitleStep(const QString& title) {
    // Fails the test unless the dialog is the title entry; an empty title is answered with
    // Button_Close, any other with Button_Ok.
    return [title](QDialog& d) {
        auto* entry = qobject_cast<TSavePrintTableForm*>(&d);
        QVERIFY(entry);
        if (title.isEmpty()) {
            entry->Button_Close->click();
            return;
        }
        entry->QZEdit1->setText(title);
        entry->Button_Ok->click();
    };
}

// Gives -1 when the file is missing or no template, so it can't be confused with a table of zero
// lines.
int LinesOf(const QString& file) {
    TReportControl control;
    return control.LoadFromFile(file) ? control.LineCount() : -1;
}

} // namespace

class TestVreportForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Font substitutions are installed once, before the first test.
    void initTestCase() { InstallFontSubstitutions(); }
    void init();
    void cleanup();
    void newTable_data();
    void newTable();
    void borders_data();
    void borders();
    void diagonals_data();
    void diagonals();
    void colours_data();
    void colours();
    void verticalSplit_data();
    void verticalSplit();
    void cellCommandsNeedACell_data();
    void cellCommandsNeedACell();
    void formatBar();
    void insertField_data();
    void insertField();
    void fieldButtonsShowTheirCaptionsWhole();
    void closePaths_data();
    void closePaths();
    void saveAsElsewhereBindsTheFile();
    void trialPrintAndPreviewUseTheListsData();
    void designOpensTheRunTimesFile();
    void databaseSaves_data();
    void databaseSaves();
    void recordSaveOverwritesItsData();
    void choiceWindowAdds_data();
    void choiceWindowAdds();
    void choiceWindowEditsTheChosenRow();
    void previewEditWritesThePage();
    void newTableSpansThePageAtAnyZoom();
    void closedTemplateAsksOnlyAfterAChange_data();
    void closedTemplateAsksOnlyAfterAChange();
    void cancelledCloseKeepsTheZoom();
    void clickOnAScaledPageShowsItWhole();
    void editorIsCommittedBeforeFieldsAndRightClicks_data();
    void editorIsCommittedBeforeFieldsAndRightClicks();
    void databaseSaveAfterOpeningAnotherRecord();
    void failedOpenKeepsTheBinding_data();
    void failedOpenKeepsTheBinding();
    void saveAsElsewhereKeepsTheRecord_data();
    void saveAsElsewhereKeepsTheRecord();
    void savesKeepWhatWasTyped_data();
    void savesKeepWhatWasTyped();
    void saveQuestionNamesEveryLoss();
    void aCharacterGbkLacksTypedOverItsMarkIsAChange();

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedUi> m_ui;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Each test gets a new ScriptedUi, into which it queues the answers and modal steps for the
// dialogs it expects, and a temporary folder removed in cleanup.
void TestVreportForm::init() {
    m_ui = std::make_unique<ScriptedUi>();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestVreportForm::cleanup() {
    m_ui.reset();
    m_dir.reset();
    // The designer hook is cleared because some tests register it; designOpensTheRunTimesFile
    // expects Design to do nothing while no designer is registered.
    TemplateDesigner() = nullptr;
}

// A null rows entry leaves the dialog as preset, 10 lines of 6 cells. Entries are typed key by key
// and a key passing a limit is dropped: "1001" stops at "100" and "41" at "4"; "99999" keeps "999"
// and "999" keeps "9", so lines reach 999 at most and cells 40.
void TestVreportForm::newTable_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("cols");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("cells");
    QTest::newRow("preset 10 x 6") << QString() << QString() << true << 10 << 6;
    QTest::newRow("typed 3 x 5") << "3"
                                 << "5" << true << 3 << 5;
    QTest::newRow("letters are dropped") << "2a"
                                         << "x4" << true << 2 << 4;
    QTest::newRow("zero rows build nothing") << "0"
                                             << "4" << true << 0 << 0;
    QTest::newRow("empty columns build nothing") << "4"
                                                 << "" << true << 0 << 0;
    QTest::newRow("cancel") << "3"
                            << "5" << false << 0 << 0;
    QTest::newRow("40 columns at most") << "2"
                                        << "40" << true << 2 << 40;
    QTest::newRow("a key beyond the limits is dropped") << "1001"
                                                        << "41" << true << 100 << 4;
    QTest::newRow("a huge entry is cut to the limits") << "99999"
                                                       << "999" << true << 999 << 9;
}

void TestVreportForm::newTable() {
    QFETCH(QString, rows);
    QFETCH(QString, cols);
    QFETCH(bool, ok);
    QFETCH(int, lines);
    QFETCH(int, cells);
    TVreportForm form;
    // RecordMode is set first so the check below shows NewTableClick leaves record mode whatever
    // the dialog answers.
    form.RecordMode = true;
    m_ui->ModalSteps << Step<TfrmNewTable>(
        [&](TfrmNewTable& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("请输入表格的行列的数目"));
            // Only the preset row uses a null string; the "empty columns" row passes "" and so
            // still clears and types.
            if (rows.isNull())
                return;
            // Each edit is cleared and typed with keyClicks rather than setText, so the limits act
            // on every key as they would on a user's typing.
            for (auto [edit, text] : {std::pair{d.Edit1, rows}, std::pair{d.Edit2, cols}}) {
                edit->clear();
                QTest::keyClicks(edit, text);
            }
        },
        ok);
    form.NewTableClick();
    QCOMPARE(form.ReportControl1->LineCount(), lines);
    if (lines > 0)
        QCOMPARE(int(form.ReportControl1->Line(0)->Cells.size()), cells);
    // Whatever the dialog's result, the designer is in file mode without a record.
    QVERIFY(form.FileMode);
    QVERIFY(!form.RecordMode);
    // A built table counts as unsaved; when nothing was built the designer stays saved.
    QCOMPARE(form.Saved, lines == 0);
}

// widths is the width expected on the left and bottom lines afterwards.
void TestVreportForm::borders_data() {
    QTest::addColumn<QString>("action"); // "add", "clear" or "" before OK
    QTest::addColumn<int>("width");      // given to every width box (0: as preset)
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<int>("widths");
    QTest::newRow("clear all") << "clear" << 0 << true << false << 1;
    QTest::newRow("add all, width 2") << "add" << 2 << true << true << 2;
    QTest::newRow("cancel keeps the cells") << "clear" << 2 << false << true << 1;
}

void TestVreportForm::borders() {
    QFETCH(QString, action);
    QFETCH(int, width);
    QFETCH(bool, ok);
    QFETCH(bool, lines);
    QFETCH(int, widths);
    auto form = Designer(kTwoCells);
    // The current cell (the last selected) presets the dialog.
    CellOf(*form, kTwoCells.last())->SetTopLine(false);
    CellOf(*form, kTwoCells.last())->SetRightLineWidth(2);
    // The preset follows the current cell only: Lines[1] reflects its cleared top line and
    // Widths[2] its right width of 2, while Lines[0] stays checked.
    m_ui->ModalSteps << Step<TBorderForm>(
        [&](TBorderForm& d) {
            QCOMPARE(d.Lines[1]->isChecked(), false);
            QCOMPARE(d.Lines[0]->isChecked(), true);
            QCOMPARE(d.Widths[2]->value(), 2);
            if (action == QLatin1String("add"))
                d.AddAllButton->click();
            if (action == QLatin1String("clear"))
                d.ClearAllButton->click();
            // Every width box gets the row's width, or 1 when the row gives 0, so "clear all" ends
            // with width 1.
            for (QSpinBox* box : d.Widths)
                if (width > 0)
                    box->setValue(width);
                else
                    box->setValue(1);
        },
        ok);
    form->BorderClick();
    for (const QPoint& p : kTwoCells) {
        const TReportCell* cell = CellOf(*form, p);
        // A cancelled dialog leaves the cells as they were; the first cell's top line, never
        // cleared, is checked below instead.
        if (!ok)
            continue;
        QCOMPARE(cell->LeftLine, lines);
        QCOMPARE(cell->TopLine, lines);
        QCOMPARE(cell->RightLine, lines);
        QCOMPARE(cell->BottomLine, lines);
        QCOMPARE(cell->LeftLineWidth, widths);
        QCOMPARE(cell->BottomLineWidth, widths);
    }
    if (!ok)
        QCOMPARE(CellOf(*form, kTwoCells.first())->TopLine, true);
    // An unselected cell keeps its borders.
    QCOMPARE(CellOf(*form, {0, 0})->LeftLine, true);
    QVERIFY(!form->Saved);
}

// Boxes 0 to 2 give bits 0x1, 0x2 and 0x4, boxes 3 to 5 give 0x100, 0x200 and 0x400: boxes 0 and 2
// make 0x5, all six 0x707, box 4 alone 0x200.
void TestVreportForm::diagonals_data() {
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<int>("mask");
    QTest::newRow("none removes all") << QList<int>{} << 0;
    QTest::newRow("left 1 and 3") << QList<int>{0, 2} << 0x5;
    QTest::newRow("every box") << QList<int>{0, 1, 2, 3, 4, 5} << 0x707;
    QTest::newRow("right 2") << QList<int>{4} << 0x200;
}

void TestVreportForm::diagonals() {
    QFETCH(QList<int>, checked);
    QFETCH(int, mask);
    auto form = Designer(kTwoCells);
    // Both cells start at 0x102, so every row shows the dialog's choice replaces the old mask
    // instead of adding to it; checking nothing gives 0.
    for (const QPoint& p : kTwoCells)
        CellOf(*form, p)->Diagonals = 0x102;
    m_ui->ModalSteps << Step<TDiagonalForm>([&](TDiagonalForm& d) {
        for (QCheckBox* box : d.Boxes)
            QVERIFY(!box->isChecked()); // never preset from the cell
        for (int i : checked)
            d.Boxes[size_t(i)]->setChecked(true);
    });
    form->DiagonalClick();
    for (const QPoint& p : kTwoCells)
        QCOMPARE(CellOf(*form, p)->Diagonals, mask);
    QCOMPARE(CellOf(*form, {0, 0})->Diagonals, 0);
}

// An invalid colour means that button is not pressed.
void TestVreportForm::colours_data() {
    QTest::addColumn<QColor>("text"); // invalid: not chosen
    QTest::addColumn<QColor>("back");
    QTest::addColumn<bool>("ok");
    QTest::newRow("text only: white background") << QColor(Qt::red) << QColor() << true;
    QTest::newRow("background only") << QColor() << QColor(0, 0, 128) << true;
    QTest::newRow("both") << QColor(Qt::blue) << QColor(Qt::yellow) << true;
    QTest::newRow("cancel") << QColor(Qt::blue) << QColor(Qt::yellow) << false;
}

void TestVreportForm::colours() {
    QFETCH(QColor, text);
    QFETCH(QColor, back);
    QFETCH(bool, ok);
    auto form = Designer(kTwoCells);
    const TColorRef before = RgbRef(10, 20, 30);
    for (const QPoint& p : kTwoCells)
        CellOf(*form, p)->SetBackColor(before);
    m_ui->ModalSteps << Step<TColorForm>(
        [&](TColorForm& d) {
            // The chooser takes its colour from m_ui->Colors, so each colour is queued before its
            // button is clicked.
            if (text.isValid()) {
                m_ui->Colors << text;
                d.TextColorButton->click();
            }
            if (back.isValid()) {
                m_ui->Colors << back;
                d.BackColorButton->click();
            }
        },
        ok);
    form->ColorClick();
    // With no text colour chosen, the cells get the WindowText colour of a fresh TColorForm's
    // palette.
    const QColor windowText = TColorForm().palette().color(QPalette::WindowText);
    for (const QPoint& p : kTwoCells) {
        const TReportCell* cell = CellOf(*form, p);
        // On OK the background is always replaced, white when none was chosen; only a cancel keeps
        // the colour set above.
        QCOMPARE(cell->BackColor, ok ? ColorRefOf(back.isValid() ? back : QColor(Qt::white)) : before);
        if (ok)
            QCOMPARE(cell->TextColor, ColorRefOf(text.isValid() ? text : windowText));
    }
}

// A cells value of -1 asks the test to work the count out from the cell's width.
void TestVreportForm::verticalSplit_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("cells"); // cells of the first line afterwards
    // Splitting one cell into 3 adds 2 cells to the line: 4 + 2 = 6.
    QTest::newRow("three parts") << 3 << true << kCols + 2;
    QTest::newRow("above 50 is kept at 50, cut by the width") << 80 << true << -1;
    QTest::newRow("cancel") << 3 << false << kCols;
}

void TestVreportForm::verticalSplit() {
    QFETCH(int, count);
    QFETCH(bool, ok);
    QFETCH(int, cells);
    auto form = Designer({{0, 0}});
    // The first cell's width in pixels, which caps the number of parts.
    const int width = CellOf(*form, {0, 0})->CellRect.Right - CellOf(*form, {0, 0})->CellRect.Left;
    m_ui->ModalSteps << Step<TVSplitForm>(
        [&](TVSplitForm& d) {
            QCOMPARE(d.VSplitCount->value(), 2);
            d.VSplitCount->setValue(count);
            // The spin box holds the 80 at 50.
            QVERIFY(d.VSplitCount->value() <= 50);
        },
        ok);
    form->VSplitCellClick();
    // Worked through for a cell 130 pixels wide: 130 / 12 + 0.5 = 11.33, cut to 11 parts, so the
    // line holds 3 + 11 = 14 cells; a cell of 600 pixels or more stays at 50 parts.
    if (cells < 0) // at most one part per 12 pixels of the cell
        cells = kCols - 1 + std::min(50, int(width / 12.0 + 0.5));
    QCOMPARE(int(form->ReportControl1->Line(0)->Cells.size()), cells);
}

// command indexes the array of commands in the test; an empty caption means the message box's own.
void TestVreportForm::cellCommandsNeedACell_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("message"); // empty: nothing happens, silently
    QTest::addColumn<QString>("caption"); // empty: the box's own
    QTest::newRow("border") << 0 << "请选择单元格!!!"
                            << "警告";
    QTest::newRow("colour") << 1 << "请选择单元格!!!" << QString();
    QTest::newRow("font") << 2 << "请选择单元格!!!" << QString();
    QTest::newRow("fill picture") << 3 << "请先选择单元格!!!" << QString();
    QTest::newRow("clear picture") << 4 << "请先选择单元格!!!" << QString();
    QTest::newRow("diagonal") << 5 << QString() << QString();
    QTest::newRow("vertical split") << 6 << QString() << QString();
    QTest::newRow("add line") << 7 << QString() << QString();
}

void TestVreportForm::cellCommandsNeedACell() {
    QFETCH(int, command);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    auto form = Designer();
    // The order here must match the command numbers of the data rows.
    const std::function<void()> commands[] = {
        [&] { form->BorderClick(); },      [&] { form->ColorClick(); },        [&] { form->FontClick(); },
        [&] { form->FillPictureClick(); }, [&] { form->ClearPictureClick(); }, [&] { form->DiagonalClick(); },
        [&] { form->VSplitCellClick(); },  [&] { form->AddLineClick(); },
    };
    commands[command]();
    QCOMPARE(m_ui->Texts(),
             message.isEmpty() ? QStringList() : QStringList{QStringLiteral("info: ") + message});
    QCOMPARE(m_ui->MessageCaptions, message.isEmpty() ? QStringList() : QStringList{caption});
    // No dialog opens, and the unchanged line count shows add line did nothing either.
    QVERIFY(m_ui->ModalWindows.isEmpty());
    QCOMPARE(form->ReportControl1->LineCount(), kRows);
}

void TestVreportForm::formatBar() {
    auto form = Designer(kTwoCells);
    form->fontbox->setCurrentText(QStringLiteral("宋体"));
    // "x" is no number, so 9 points are used, stored as -12: 9 points at 4/3 pixel each, negative
    // as a character height.
    form->fontsize->setCurrentText(QStringLiteral("x"));
    form->BoldButton->setChecked(true);
    form->ApplyFormatFont();
    for (const QPoint& p : kTwoCells) {
        const TLogFont& font = CellOf(*form, p)->CellFont;
        QCOMPARE(font.FaceName(), QStringLiteral("宋体"));
        QCOMPARE(font.lfHeight, -12); // 9 points when the size is no number
        // 700 is the bold weight.
        QCOMPARE(font.lfWeight, 700);
    }
    // The alignment groups: at most one button down; none gives 3.
    form->HorzButtons[2]->click();
    form->HorzButtons[1]->click();
    QVERIFY(!form->HorzButtons[2]->isChecked());
    QCOMPARE(CellOf(*form, kTwoCells[0])->HorzAlign, 1);
    QCOMPARE(CellOf(*form, kTwoCells[0])->VertAlign, 3);
    // DisplayFormatChosen takes the combo box's current text and gives it to every selected cell.
    form->CellDispFormt->setCurrentText(QStringLiteral("0,.00"));
    form->DisplayFormatChosen();
    QCOMPARE(CellOf(*form, kTwoCells[1])->DisplayFormat, QStringLiteral("0,.00"));
    // The entry "PageNum/" goes into the selected cells in angle brackets, replacing their text;
    // the unselected cell stays empty.
    form->Lsum->setCurrentIndex(form->Lsum->findText(QStringLiteral("PageNum/")));
    form->VariableChosen();
    for (const QPoint& p : kTwoCells)
        QCOMPARE(CellOf(*form, p)->CellText, QStringLiteral("<PageNum/>"));
    QCOMPARE(CellOf(*form, {0, 0})->CellText, QString());
}

// A master field goes in braces, a detail field in square brackets; rows with a message leave the
// cells empty.
void TestVreportForm::insertField_data() {
    QTest::addColumn<bool>("detail");
    QTest::addColumn<bool>("withCell");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("master") << false << true << "姓名"
                            << "{姓名}" << QString();
    QTest::newRow("detail") << true << true << "日期"
                            << "[日期]" << QString();
    QTest::newRow("no cell") << false << false << "姓名"
                             << ""
                             << "请先选择单元格!!!";
    QTest::newRow("no field") << false << true << ""
                              << ""
                              << "没有选择数据字段";
}

// The two insert buttons beside the field lists show their captions whole at
// the window's own size, also after the window's font grew.
void TestVreportForm::fieldButtonsShowTheirCaptionsWhole() {
    auto form = Designer();
    for (int pointSize : {0, 12}) {
        if (pointSize) {
            form->hide();
            QFont bigger = form->font();
            bigger.setPointSize(pointSize);
            form->setFont(bigger);
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (QPushButton* b : {form->MasterInsertButton, form->DetailInsertButton}) {
            // A width below the size hint would cut the caption; the button's text names the
            // failing one.
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
            QVERIFY(b->parentWidget()->width() >= 150);
        }
    }
    // Marked saved before hiding, so the window is not asked about.
    form->Saved = true;
    form->hide();
}

void TestVreportForm::insertField() {
    QFETCH(bool, detail);
    QFETCH(bool, withCell);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    auto form = Designer(withCell ? kTwoCells : QList<QPoint>{});
    // The last two flags decide the lists: the first field is master only and the third detail
    // only, while "X", flagged for both but without a caption, is in neither, as the counts of 1
    // show.
    form->PrintFields = {
        {QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("姓名"), QStringLiteral("M"), true, false},
        {QStringLiteral("X"), QString(), QStringLiteral("M"), true, true},
        {QStringLiteral("DAY"), QStringLiteral("日期"), QStringLiteral("D"), false, true}};
    form->show();
    QCOMPARE(form->MasterListBox->count(), 1);
    QCOMPARE(form->DetailListBox->count(), 1);
    QListWidget* list = detail ? form->DetailListBox : form->MasterListBox;
    const auto found = list->findItems(field, Qt::MatchExactly);
    // An empty field leaves no row current, which gives the "no field" message.
    if (!field.isEmpty() && !found.isEmpty())
        list->setCurrentItem(found.first());
    (detail ? form->DetailInsertButton : form->MasterInsertButton)->click();
    QCOMPARE(m_ui->Texts(),
             message.isEmpty() ? QStringList() : QStringList{QStringLiteral("info: ") + message});
    for (const QPoint& p : kTwoCells)
        QCOMPARE(CellOf(*form, p)->CellText, text);
    // A refused insert leaves Saved as the fresh designer had it; one that reached the cells
    // clears it.
    QCOMPARE(form->Saved, message.isEmpty() ? false : true);
    form->Saved = true;
    form->hide();
}

// Mode 1 builds the table through NewTableClick, so the designer has no file name and a Yes must
// pass the save dialog; mode 2 edits a page held in memory.
void TestVreportForm::closePaths_data() {
    QTest::addColumn<int>("mode"); // 0 file with a name, 1 file without, 2 stream
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("answer");     // TYesNoCancel
    QTest::addColumn<QString>("saveAs"); // the save dialog's answer ("-": the chooser is cancelled)
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<bool>("written");
    QTest::newRow("unchanged closes") << 0 << false << 0 << "" << false << false << false;
    QTest::newRow("yes saves the file") << 0 << true << int(TYesNoCancel::Yes) << "" << true << false << true;
    QTest::newRow("no closes unsaved") << 0 << true << int(TYesNoCancel::No) << "" << true << false << false;
    QTest::newRow("cancel stays") << 0 << true << int(TYesNoCancel::Cancel) << "" << true << true << false;
    QTest::newRow("yes, save as to a file")
        << 1 << true << int(TYesNoCancel::Yes) << "new.Rep" << true << false << true;
    QTest::newRow("yes, save dialog cancelled stays")
        << 1 << true << int(TYesNoCancel::Yes) << "" << true << true << false;
    QTest::newRow("yes, chooser cancelled stays")
        << 1 << true << int(TYesNoCancel::Yes) << "-" << true << true << false;
    QTest::newRow("stream: yes writes the page")
        << 2 << true << int(TYesNoCancel::Yes) << "" << true << false << true;
    // Nothing is changed through the commands in this row; the text typed into an open editor
    // below is what closing must count as a change.
    QTest::newRow("typing alone counts as a change")
        << 0 << false << int(TYesNoCancel::Cancel) << "" << true << true << false;
}

void TestVreportForm::closePaths() {
    QFETCH(int, mode);
    QFETCH(bool, change);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, asked);
    QFETCH(bool, stays);
    QFETCH(bool, written);
    const QString file = m_dir->filePath(QStringLiteral("t.Rep"));
    const QString newFile = m_dir->filePath(QStringLiteral("new.Rep"));
    QByteArray page;
    {
        auto maker = Designer();
        maker->ReportControl1->SaveToFile(file);
        maker->ReportControl1->SaveToStream(page, 0, TStreamKind::Page);
        maker->Saved = true;
    }
    const QByteArray original = FileBytes(file);
    const QByteArray originalPage = page;
    TVreportForm form;
    // Mode 1 queues an empty step, taking the dialog's preset table, before clicking; the comma
    // keeps both in one branch.
    if (mode == 0)
        form.OpenFile(file);
    else if (mode == 1)
        m_ui->ModalSteps << Step<TfrmNewTable>([](TfrmNewTable&) {}), form.NewTableClick();
    else
        form.OpenStream(&page);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (change) {
        form.ReportControl1->SelectCell(CellOf(form, {0, 0}));
        form.InsertLineClick();
    }
    // The typing row has no data column of its own, so its data tag picks it out.
    if (QTest::currentDataTag() == QByteArray("typing alone counts as a change")) {
        form.ReportControl1->OpenEditor(CellOf(form, {0, 0}));
        QVERIFY(form.ReportControl1->Editor());
        form.ReportControl1->Editor()->setPlainText(QStringLiteral("甲"));
    }
    m_ui->YesNoCancelAnswers << TYesNoCancel(answer);
    // Choice 0 cancels the chooser; mode 1 otherwise takes choice 2, a file, and a null save name
    // cancels the save dialog.
    if (saveAs == QLatin1String("-")) {
        m_ui->Choices << 0;
    } else if (mode == 1) {
        m_ui->Choices << 2;
        m_ui->SaveNames << (saveAs.isEmpty() ? QString() : m_dir->filePath(saveAs));
    }
    form.close();
    QCOMPARE(m_ui->YesNoCancelTexts.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_ui->YesNoCancelTexts.first(),
                 QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”"));
        QCOMPARE(m_ui->YesNoCancelCaptions.first(), QStringLiteral("注意"));
    }
    QCOMPARE(form.isVisible(), stays);
    // Each mode shows a write its own way: the file's bytes, the new file's existence, or the
    // page's bytes.
    if (mode == 0)
        QCOMPARE(FileBytes(file) != original, written);
    if (mode == 1)
        QCOMPARE(QFile::exists(newFile), written);
    if (mode == 2)
        QCOMPARE(page != originalPage, written);
    // Staying must keep the change; a second close answered No ends the test with the window
    // closed.
    if (stays) {
        // The changes are still there, and closing asks again.
        QVERIFY(form.IsChanged());
        m_ui->YesNoCancelAnswers << TYesNoCancel::No;
        form.close();
        QVERIFY(!form.isVisible());
    }
}

// Choice 2 with a queued name saves to that file, binding FileName and the window title to the
// path.
void TestVreportForm::saveAsElsewhereBindsTheFile() {
    auto form = Designer();
    const QString file = m_dir->filePath(QStringLiteral("Saved.REP"));
    m_ui->Choices << 2;
    m_ui->SaveNames << file;
    QVERIFY(form->SaveAs());
    QVERIFY(form->Saved);
    QCOMPARE(form->FileName, file);
    QCOMPARE(form->windowTitle(), file);
    // Opening it again from elsewhere takes the title from the file's name.
    m_ui->Choices << 2;
    m_ui->OpenNames << file;
    form->OpenClick();
    // The title is the file's name without its extension: "Saved.REP" gives "Saved".
    QCOMPARE(form->TemplateTitle, QStringLiteral("Saved"));
    QCOMPARE(form->ReportControl1->LineCount(), kRows);
    QVERIFY(!form->RecordMode);
    // One title per file dialog, in the order they opened: the save, then the open.
    QCOMPARE(m_ui->FileDialogTitles,
             (QStringList{QStringLiteral("保存Tabulo文件"), QStringLiteral("打开Tabulo文件")}));
}

// The trial print and the preview both fill the template from the list's
// data set, with the organisation as "单位名称".
void TestVreportForm::trialPrintAndPreviewUseTheListsData() {
    TestEnv env;
    auto db = env.OpenDatabase();
    // A table R with two rows is made in the test database for the list's data set.
    TQuery sql;
    sql.Database = db.get();
    for (const char* text : {"CREATE TABLE R (NAME TEXT)", "INSERT INTO R VALUES ('Alpha'), ('Bravo')"}) {
        sql.SQL = QStringList{QLatin1String(text)};
        sql.ExecSQL();
    }
    QWidget owner;
    TQuery data;
    data.Database = db.get();
    data.Owner = &owner;
    data.Name = QStringLiteral("Data");
    data.SQL = QStringList{QStringLiteral("SELECT * FROM R ORDER BY rowid")};
    data.Open();
    auto form = std::make_unique<TVreportForm>();
    form->ReportControl1->NewTable(2, 3);
    // "<单位名称>" is filled from CompanyNameText and "[姓名]" from NAME, the field with that caption,
    // so "ACME Ltd", "Alpha" and "Bravo" must all be printed.
    CellOf(*form, {0, 0})->SetCellText(QStringLiteral("<单位名称>"));
    CellOf(*form, {0, 1})->SetCellText(QStringLiteral("[姓名]"));
    form->PrintFields = {{QStringLiteral("NAME"), QStringLiteral("姓名"), QStringLiteral("M"), false, true}};
    form->PrintDataSet = &data;
    form->CompanyNameText = QStringLiteral("ACME Ltd");
    const QString pdf = m_dir->filePath(QStringLiteral("trial.pdf"));
    // The run time's printer writes a PDF, whose text pdftotext gives back on its standard output,
    // waited for at most 60 seconds.
    form->ReportRunTime1->Printer().setOutputFormat(QPrinter::PdfFormat);
    form->ReportRunTime1->Printer().setOutputFileName(pdf);
    form->TrialPrintClick();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"ACME Ltd", "Alpha", "Bravo"})
        QVERIFY2(printed.contains(QLatin1String(expected)), qPrintable(printed));
    int previewPages = 0;
    // The preview opens modally; its step reads the page count and closes it, expecting one page
    // and no message.
    m_ui->ModalSteps << [&](QDialog& d) {
        auto* preview = qobject_cast<TPreviewForm*>(&d);
        QVERIFY(preview);
        previewPages = preview->PageCount;
        d.close();
    };
    form->TrialPreviewClick();
    QCOMPARE(previewPages, 1);
    QCOMPARE(m_ui->Texts(), QStringList());
}

void TestVreportForm::designOpensTheRunTimesFile() {
    const QString file = m_dir->filePath(QStringLiteral("list.Rep"));
    // The temporary designer is destroyed at the end of this statement, after its table is
    // written.
    Designer()->ReportControl1->SaveToFile(file);
    QWidget owner;
    TReportRunTime runTime(&owner);
    runTime.SetReportFile(file);
    runTime.Design(); // no designer registered: nothing
    QVERIFY(m_ui->ModalWindows.isEmpty());
    // Once registered, Design opens a TVreportForm modally on the run time's file, whose name and
    // line count the step records before closing.
    RegisterTemplateDesigner();
    QString opened;
    int lines = -1;
    m_ui->ModalSteps << [&](QDialog& d) {
        auto* designer = qobject_cast<TVreportForm*>(&d);
        QVERIFY(designer);
        opened = designer->FileName;
        lines = designer->ReportControl1->LineCount();
        designer->close();
    };
    runTime.Design();
    QCOMPARE(opened, file);
    QCOMPARE(lines, kRows);
}

// The designer opened on a page shows the page's texts as printed, every
// character of them (those GBK lacks too), takes a changed character for a
// change, prints them on a trial print, and writes the page back with them.
void TestVreportForm::previewEditWritesThePage() {
    // Holds a character outside the Basic Multilingual Plane, a yen sign and a bullet, beside the
    // "刘䶮" of the first cell.
    const QString resume = QStringLiteral("吉𠮷 ¥1,234.50 • 完成");
    QByteArray page;
    {
        auto maker = Designer();
        CellOf(*maker, {0, 0})->SetCellText(QStringLiteral("刘䶮"));
        CellOf(*maker, {1, 0})->SetCellText(resume);
        maker->ReportControl1->SaveToStream(page, 0, TStreamKind::Page);
        maker->Saved = true;
    }
    RegisterTemplateDesigner();
    bool previewOff = false;
    m_ui->ModalSteps << [&](QDialog& d) {
        auto* designer = qobject_cast<TVreportForm*>(&d);
        QVERIFY(designer);
        // Opened on a page the designer is in stream mode with its preview button disabled;
        // previewOff carries that out of the step.
        QVERIFY(designer->StreamMode);
        previewOff = !designer->PreviewButton->isEnabled();
        QCOMPARE(CellOf(*designer, {0, 0})->CellText, QStringLiteral("刘䶮"));
        QCOMPARE(CellOf(*designer, {1, 0})->CellText, resume);
        QVERIFY(!designer->IsChanged());
        // One character GBK lacks for another: a change.
        CellOf(*designer, {0, 0})->SetCellText(QStringLiteral("刘䶯"));
        QVERIFY(designer->IsChanged());
        const QString pdf = m_dir->filePath(QStringLiteral("page.pdf"));
        designer->ReportRunTime1->Printer().setOutputFormat(QPrinter::PdfFormat);
        designer->ReportRunTime1->Printer().setOutputFileName(pdf);
        designer->TrialPrintClick();
        // The printed text and each expected text both pass through PdfTextWithinBmp, so they are
        // compared in the same form.
        const QString printed = PdfTextWithinBmp(PdfReadingText(pdf));
        for (const QString& expected : {QStringLiteral("刘䶯"), resume})
            QVERIFY2(printed.contains(PdfTextWithinBmp(expected)), qPrintable(printed));
        designer->ReportControl1->SelectCell(CellOf(*designer, {0, 0}));
        designer->InsertLineClick();
        // The page is written with one line more: kRows + 1 lines.
        QVERIFY(designer->SaveTemplate());
        // A save into the page still counts as unsaved: closing asks again.
        m_ui->YesNoCancelAnswers << TYesNoCancel::No;
        designer->close();
        QCOMPARE(m_ui->YesNoCancelTexts.size(), 1);
    };
    // The registered designer is called with no owner, no file name and the page, and runs the
    // step above modally.
    TemplateDesigner()(nullptr, QString(), &page);
    QVERIFY(previewOff);
    TReportControl check;
    QVERIFY(check.LoadFromStream(page, 0, TStreamKind::Page));
    QCOMPARE(check.LineCount(), kRows + 1);
    // Non-empty texts are collected line by line, so their order is part of the check.
    QStringList texts;
    for (int i = 0; i < check.LineCount(); ++i)
        for (const auto& cell : check.Line(i)->Cells)
            if (!cell->CellText.isEmpty())
                texts << cell->CellText;
    QCOMPARE(texts, (QStringList{QStringLiteral("刘䶯"), resume}));
}

// Worked through: saves titled 甲 then 乙 give one record titled 乙; nine stored plus one save make
// ten; with ten stored the save is refused and the count stays 10.
void TestVreportForm::databaseSaves_data() {
    QTest::addColumn<int>("stored");         // templates of the key before
    QTest::addColumn<QStringList>("titles"); // one Save as to the database each; empty cancels
    QTest::addColumn<int>("records");        // records afterwards
    QTest::addColumn<QString>("title");      // the title of the designer's record ("": none)
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("two saves make one record") << 0 << QStringList{"甲", "乙"} << 1 << "乙" << QStringList();
    QTest::newRow("title cancelled") << 0 << QStringList{""} << 0 << ""
                                     << QStringList{"info: 报表模板没有保存到数据库里"};
    QTest::newRow("a tenth is stored") << 9 << QStringList{"甲"} << 10 << "甲" << QStringList();
    QTest::newRow("an eleventh is refused")
        << 10 << QStringList{"甲"} << 10 << "" << QStringList{"info: 不能超过10个报表"};
}

void TestVreportForm::databaseSaves() {
    QFETCH(int, stored);
    QFETCH(QStringList, titles);
    QFETCH(int, records);
    QFETCH(QString, title);
    QFETCH(QStringList, texts);
    m_ui.reset(); // the fixture scripts the dialogs
    StoreFixture f(stored);
    TVreportForm form;
    f.designerFields(form);
    form.ReportControl1->NewTable(3, 2);
    bool saved = false;
    // Each title queues choice 1, the database, and its title step; saved keeps the last SaveAs
    // result.
    for (const QString& t : titles) {
        f.ui.Choices << 1;
        f.ui.ModalSteps << TitleStep(t);
        saved = form.SaveAs();
    }
    QCOMPARE(f.ui.Texts(), texts);
    QCOMPARE(f.records(), records);
    QCOMPARE(saved, !title.isEmpty());
    QCOMPARE(form.RecordMode, saved);
    if (!saved) {
        QVERIFY(form.IsChanged());
        return;
    }
    // The new id is "BX" followed by 12 characters, 14 in all.
    QVERIFY(form.PrintId.startsWith(QLatin1String("BX")));
    QCOMPARE(form.PrintId.size(), 14);
    // Name, key and type joined by "/" check three columns in one query.
    QCOMPARE(Scalar(*f.db, QStringLiteral("SELECT PRINT_NAME || '/' || PRINT_INDEX || '/' || PRINT_TYPE FROM "
                                          "SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '%1'")
                               .arg(form.PrintId)),
             title + QStringLiteral("/") + kKey + QStringLiteral("/M"));
    QCOMPARE(form.TemplateTitle, title);
    // The folder file named by the id holds the 3 × 2 table built above, so 2 lines.
    QCOMPARE(LinesOf(QDir(f.folder).filePath(form.PrintId)), 2);
    QVERIFY(!form.IsChanged());
}

// BX2 starts with 3 lines; one inserted line is saved over its data as 4, while BX1 keeps 2 and no
// record is added. BX9, without data, then fails with one message and leaves the 4-line table
// shown.
void TestVreportForm::recordSaveOverwritesItsData() {
    m_ui.reset();
    StoreFixture f(2);
    TVreportForm form;
    f.designerFields(form);
    form.PrintId = QStringLiteral("BX2");
    QVERIFY(form.LoadTemplateRecord());
    QVERIFY(form.RecordMode);
    QCOMPARE(form.ReportControl1->LineCount(), 3);
    form.ReportControl1->SelectCell(CellOf(form, {0, 0}));
    form.InsertLineClick();
    QVERIFY(form.SaveTemplate());
    QCOMPARE(LinesOf(QDir(f.folder).filePath(QStringLiteral("BX2"))), 4);
    QCOMPARE(LinesOf(QDir(f.folder).filePath(QStringLiteral("BX1"))), 2);
    QCOMPARE(f.records(), 2);
    // A missing record's data is reported and nothing is loaded.
    form.PrintId = QStringLiteral("BX9");
    QVERIFY(!form.LoadTemplateRecord());
    QCOMPARE(f.ui.Texts().size(), 1);
    QVERIFY2(f.ui.Texts().first().contains(QStringLiteral("没有找到报表模版文件")),
             qPrintable(f.ui.Texts().first()));
    QCOMPARE(form.ReportControl1->LineCount(), 4);
}

// Kind 1 opens a designer of type "M", kind 2 one of "MD", kind 0 none and without a message; with
// single set, one stored template is enough to refuse.
void TestVreportForm::choiceWindowAdds_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("type"); // of the designer opened; empty: none opened
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("single-table") << 0 << 1 << false << "M" << QStringList();
    QTest::newRow("master-detail") << 1 << 2 << false << "MD" << QStringList();
    QTest::newRow("ten already") << 10 << 1 << false << "" << QStringList{"info: 不能超过10个报表"};
    QTest::newRow("only one allowed") << 1 << 1 << true << "" << QStringList{"info: 该报表只能有1个"};
    QTest::newRow("no kind") << 0 << 0 << false << "" << QStringList();
}

void TestVreportForm::choiceWindowAdds() {
    QFETCH(int, stored);
    QFETCH(int, kind);
    QFETCH(bool, single);
    QFETCH(QString, type);
    QFETCH(QStringList, texts);
    m_ui.reset();
    StoreFixture f(stored);
    TQuery list;
    list.Database = f.db.get();
    list.SQL = QStringList{QStringLiteral("SELECT * FROM SYS_ID_TABLE")};
    list.Open();
    auto form = TQZBaseForm::Create<TSelectPrintTableForm>();
    form->PrintIndex = kKey;
    form->TemplateKind = kind;
    form->SingleTemplateOnly = single;
    form->TemplateFolder = f.folder;
    // Kind 1 gives the designer the master fields and the data set, kind 2 the detail fields and
    // no data set, as the checks after the click show.
    form->MasterPrintFields = {
        {QStringLiteral("NAME_ID"), QStringLiteral("名称"), QStringLiteral("M"), true, false}};
    form->DetailPrintFields = {
        {QStringLiteral("AUTO_ID"), QStringLiteral("值"), QStringLiteral("D"), false, true}};
    form->PrintDataSet = &list;
    form->show();
    QString openedType, firstField;
    bool withData = false;
    // The step records what the designer was given, then builds a new table and saves it to the
    // database as "新报表" before closing.
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* designer = qobject_cast<TVreportForm*>(&d);
        QVERIFY(designer);
        openedType = designer->PrintType;
        firstField = designer->PrintFields.empty() ? QString() : designer->PrintFields.front().Caption;
        withData = designer->PrintDataSet == &list;
        QCOMPARE(designer->PrintIndex, kKey);
        // A new table saved to the database as a new template of the key.
        f.ui.ModalSteps << [](QDialog& t) { qobject_cast<TfrmNewTable*>(&t)->OkButton->click(); };
        designer->NewTableClick();
        f.ui.Choices << 1;
        f.ui.ModalSteps << TitleStep(QStringLiteral("新报表"));
        QVERIFY(designer->SaveAs());
        designer->close();
    };
    // The designer opens only when adding is allowed; otherwise a message or nothing follows and
    // no record is added.
    form->Button_Add->click();
    QCOMPARE(f.ui.Texts(), texts);
    QCOMPARE(openedType, type);
    if (type.isEmpty()) {
        QCOMPARE(f.records(), stored);
        return;
    }
    QCOMPARE(firstField, kind == 1 ? QStringLiteral("名称") : QStringLiteral("值"));
    QCOMPARE(withData, kind == 1);
    QCOMPARE(f.records(), stored + 1);
    // The list shows the new template at once.
    QVERIFY(form->RadioGroup->Items().contains(QStringLiteral("新报表")));
    // The new record holds the type of the designer that saved it.
    QCOMPARE(Scalar(*f.db, QStringLiteral(
                               "SELECT PRINT_TYPE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_NAME = '新报表'")),
             type);
}

void TestVreportForm::choiceWindowEditsTheChosenRow() {
    m_ui.reset();
    StoreFixture f(3); // BX1 "报表1" (2 lines), BX2 "报表0" (3), BX3 "报表1" (4)
    auto form = TQZBaseForm::Create<TSelectPrintTableForm>();
    form->PrintIndex = kKey;
    form->TemplateKind = 1;
    form->TemplateFolder = f.folder;
    // Once shown, the row is chosen by its index in ListedIds, so the choice reaches BX3 whatever
    // order the list shows.
    form->show();
    // The second of two templates with the same title.
    form->RadioGroup->SetItemIndex(int(form->ListedIds().indexOf(QStringLiteral("BX3"))));
    int lines = -1;
    QString id;
    f.ui.ModalSteps << [&](QDialog& d) {
        auto* designer = qobject_cast<TVreportForm*>(&d);
        QVERIFY(designer);
        id = designer->PrintId;
        lines = designer->ReportControl1->LineCount();
        QVERIFY(designer->RecordMode);
        QCOMPARE(designer->TemplateTitle, QStringLiteral("报表1"));
        designer->ReportControl1->SelectCell(CellOf(*designer, {0, 0}));
        // One of BX3's 4 lines is deleted, and the close answered Yes saves 3 lines over BX3's
        // data only.
        designer->DeleteLineClick();
        f.ui.YesNoCancelAnswers << TYesNoCancel::Yes;
        designer->close();
    };
    form->Button_Edit->click();
    QCOMPARE(id, QStringLiteral("BX3"));
    QCOMPARE(lines, 4);
    QCOMPARE(LinesOf(QDir(f.folder).filePath(QStringLiteral("BX3"))), 3);
    QCOMPARE(LinesOf(QDir(f.folder).filePath(QStringLiteral("BX1"))), 2);
    QCOMPARE(f.records(), 3);
    QVERIFY(f.ui.Texts().isEmpty());
}

// The designer opens maximised, so its page is fitted below 100 %; a new
// table still shares the whole page between the margins.
void TestVreportForm::newTableSpansThePageAtAnyZoom() {
    TVreportForm form;
    QVERIFY(form.windowState() & Qt::WindowMaximized);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TReportControl& grid = *form.ReportControl1;
    QVERIFY2(form.Zoom < 100, qPrintable(QString::number(form.Zoom)));
    QCOMPARE(grid.ReportScale, form.Zoom);
    // An empty step takes the preset 10 × 6 table.
    m_ui->ModalSteps << Step<TfrmNewTable>([](TfrmNewTable&) {});
    form.NewTableClick();
    QCOMPARE(grid.LineCount(), 10);
    const TReportLine& line = *grid.Line(0);
    QCOMPARE(line.Cells.front()->CellRect.Left, grid.LeftMargin);
    // Six columns of the rounded share: the last ends within three pixels of the margin.
    const int right = grid.PageWidth - grid.RightMargin;
    QVERIFY2(std::abs(line.Cells.back()->CellRect.Right - right) <= 3,
             qPrintable(QStringLiteral("%1 / %2").arg(line.Cells.back()->CellRect.Right).arg(right)));
    // The view keeps its zoom.
    QCOMPARE(grid.ReportScale, form.Zoom);
    // Saved is set and No queued, so the close ends the test whether or not it asks.
    form.Saved = true;
    m_ui->YesNoCancelAnswers << TYesNoCancel::No;
    form.close();
}

void TestVreportForm::closedTemplateAsksOnlyAfterAChange_data() {
    QTest::addColumn<bool>("change");
    QTest::newRow("unchanged: no question") << false;
    QTest::newRow("changed before closing: asked") << true;
}

// CloseTemplateClick, confirmed with OK, empties the grid to 0 lines without writing; the window
// close asks only when a change came before the template was closed, and No keeps the file at
// kRows lines.
void TestVreportForm::closedTemplateAsksOnlyAfterAChange() {
    QFETCH(bool, change);
    const QString file = m_dir->filePath(QStringLiteral("t.Rep"));
    Designer()->ReportControl1->SaveToFile(file);
    TVreportForm form;
    QVERIFY(form.OpenFile(file));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (change) {
        // The text typed into an open editor is the only change made.
        form.ReportControl1->OpenEditor(CellOf(form, {1, 1}));
        QVERIFY(form.ReportControl1->Editor());
        form.ReportControl1->Editor()->setPlainText(QStringLiteral("甲"));
    }
    m_ui->OkCancelAnswers << true;
    form.CloseTemplateClick();
    QCOMPARE(form.ReportControl1->LineCount(), 0);
    m_ui->YesNoCancelAnswers << TYesNoCancel::No;
    form.close();
    QCOMPARE(m_ui->YesNoCancelTexts.size(), change ? 1 : 0);
    QVERIFY(!form.isVisible());
    QCOMPARE(LinesOf(file), kRows);
}

// Asking whether the template changed writes it at 100 %; the view stays
// at the zoom it was shown at.
void TestVreportForm::cancelledCloseKeepsTheZoom() {
    TVreportForm form;
    form.ReportControl1->NewTable(kCols, kRows);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ZoomOutClick();
    const int zoom = form.Zoom;
    QVERIFY(zoom < 100);
    // The grid's size at this zoom, which the cancelled close must not change.
    const QSize shown = form.ReportControl1->size();
    m_ui->YesNoCancelAnswers << TYesNoCancel::Cancel;
    form.close();
    QCOMPARE(m_ui->YesNoCancelTexts.size(), 1);
    QVERIFY(form.isVisible());
    QCOMPARE(form.Zoom, zoom);
    QCOMPARE(form.ReportControl1->ReportScale, zoom);
    QCOMPARE(form.ReportControl1->size(), shown);
    // IsChanged itself must leave the view's scale as shown, so the scale is checked again after
    // it.
    QVERIFY(form.IsChanged());
    QCOMPARE(form.ReportControl1->ReportScale, zoom);
    m_ui->YesNoCancelAnswers << TYesNoCancel::No;
    form.close();
}

// A click on a zoomed-out page brings it to its own size; the view follows,
// so the whole page can be scrolled to and the next zoom starts from there.
void TestVreportForm::clickOnAScaledPageShowsItWhole() {
    TVreportForm form;
    form.ReportControl1->NewTable(kCols, kRows);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ZoomOutClick();
    QVERIFY(form.Zoom < 100);
    // A click at (20, 20) lands on the page.
    QTest::mouseClick(form.ReportControl1, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(form.ReportControl1->ReportScale, 100);
    QCOMPARE(form.Zoom, 100);
    const QRect page = form.ReportControl1->geometry();
    // The scroll area's widget must reach the page's right and bottom edges for the whole page to
    // be scrolled to.
    const QSize sheet = form.ScrollBox1->widget()->size();
    QVERIFY2(sheet.width() >= page.right() && sheet.height() >= page.bottom(),
             qPrintable(QStringLiteral("%1x%2").arg(sheet.width()).arg(sheet.height())));
    m_ui->YesNoCancelAnswers << TYesNoCancel::No;
    form.close();
}

void TestVreportForm::editorIsCommittedBeforeFieldsAndRightClicks_data() {
    QTest::addColumn<bool>("rightClick"); // on another cell before inserting
    QTest::addColumn<QString>("edited");  // the edited cell's text at the end
    QTest::addColumn<QString>("other");
    QTest::newRow("field into the edited cell") << false << "{姓名}"
                                                << "";
    QTest::newRow("right-click on another cell") << true << "旧"
                                                 << "{姓名}";
}

void TestVreportForm::editorIsCommittedBeforeFieldsAndRightClicks() {
    QFETCH(bool, rightClick);
    QFETCH(QString, edited);
    QFETCH(QString, other);
    const QPoint editedCell{0, 0}, otherCell{2, 1};
    auto form = Designer({editedCell});
    TReportControl& grid = *form->ReportControl1;
    form->MasterListBox->addItem(QStringLiteral("姓名"));
    form->MasterListBox->setCurrentRow(0);
    // The editor holds "旧", not yet given to the cell.
    grid.OpenEditor(CellOf(*form, editedCell));
    QVERIFY(grid.Editor());
    grid.Editor()->setPlainText(QStringLiteral("旧"));
    if (rightClick) {
        // The right click goes to the middle of the other cell as a context menu event; it must
        // close the editor, keeping "旧" in the edited cell, and make the other cell the only one
        // selected.
        const TReportRect& r = CellOf(*form, otherCell)->CellRect;
        const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.mapToGlobal(at));
        QApplication::sendEvent(&grid, &event);
        QVERIFY(!grid.Editor());
        QCOMPARE(grid.SelectedCells, std::vector<TReportCell*>{CellOf(*form, otherCell)});
    }
    // The field replaces the selected cell's text: the edited one when no right click moved the
    // selection, so its "旧" gives way to "{姓名}".
    form->InsertMasterFieldClick();
    // Closing any editor still open puts its text into the cell before the texts are read.
    grid.CloseEditor();
    QCOMPARE(CellOf(*form, editedCell)->CellText, edited);
    QCOMPARE(CellOf(*form, otherCell)->CellText, other);
    QCOMPARE(m_ui->Texts(), QStringList());
}

namespace {

// Chooses the record `id` in the designer's template list and confirms it.
std::function<void(QDialog&)> OpenRecordStep(const QString& id) {
    return [id](QDialog& d) {
        auto* list = qobject_cast<TSavePrintTableEditForm*>(&d);
        QVERIFY(list);
        // Locate finds the row by PRINT_ID in the list's query; the test fails when the id isn't
        // listed.
        QVERIFY(list->Query->Locate(QStringLiteral("PRINT_ID"), id));
        list->button_Ok->click();
    };
}

QString TitleOf(TDatabase& db, const QString& id) {
    return Scalar(
        db, QStringLiteral("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '%1'").arg(id));
}

} // namespace

// A database save after another record was opened never writes over the
// record saved before it.
void TestVreportForm::databaseSaveAfterOpeningAnotherRecord() {
    m_ui.reset();
    StoreFixture f(2); // BX1 "报表1" (2 lines), BX2 "报表0" (3)
    TVreportForm form;
    f.designerFields(form);
    // A 3 × 5 table saved as 甲 gets a new id, held in first.
    form.ReportControl1->NewTable(3, 5);
    f.ui.Choices << 1;
    f.ui.ModalSteps << TitleStep(QStringLiteral("甲"));
    QVERIFY(form.SaveAs());
    const QString first = form.PrintId;
    f.ui.Choices << 1;
    // Choice 1 opens from the database; the step picks BX2, with 3 lines.
    f.ui.ModalSteps << OpenRecordStep(QStringLiteral("BX2"));
    form.OpenClick();
    QCOMPARE(form.PrintId, QStringLiteral("BX2"));
    QCOMPARE(form.ReportControl1->LineCount(), 3);
    f.ui.Choices << 1;
    f.ui.ModalSteps << TitleStep(QStringLiteral("乙"));
    // Saving as 乙 now gives a new id again, so the records go from 2 to 4 and neither first nor
    // BX2 is written over.
    QVERIFY(form.SaveAs());
    QCOMPARE(f.ui.Texts(), QStringList());
    QVERIFY(form.PrintId != first);
    QVERIFY(form.PrintId != QStringLiteral("BX2"));
    QCOMPARE(f.records(), 4);
    QCOMPARE(TitleOf(*f.db, first), QStringLiteral("甲"));
    QCOMPARE(LinesOf(QDir(f.folder).filePath(first)), 5);
    QCOMPARE(TitleOf(*f.db, QStringLiteral("BX2")), QStringLiteral("报表0"));
    QCOMPARE(TitleOf(*f.db, form.PrintId), QStringLiteral("乙"));
    QCOMPARE(LinesOf(QDir(f.folder).filePath(form.PrintId)), 3);
}

// The database rows act on BX2's folder file, the others on a file x.Rep in the temporary folder;
// missing removes the file, else it holds bytes that are no template.
void TestVreportForm::failedOpenKeepsTheBinding_data() {
    QTest::addColumn<bool>("database"); // from the database, else a file from elsewhere
    QTest::addColumn<bool>("missing");  // the data is missing, else it is no template
    QTest::addColumn<QString>("message");
    QTest::newRow("record without its file") << true << true << "没有找到报表模版文件";
    QTest::newRow("record file of no template") << true << false << "格式不正确";
    QTest::newRow("file of no template") << false << false << "格式不正确";
    QTest::newRow("file gone") << false << true << "Cannot open file";
}

void TestVreportForm::failedOpenKeepsTheBinding() {
    QFETCH(bool, database);
    QFETCH(bool, missing);
    QFETCH(QString, message);
    m_ui.reset();
    StoreFixture f(2); // BX1 "报表1" (2 lines), BX2 "报表0" (3)
    const QString target =
        database ? QDir(f.folder).filePath(QStringLiteral("BX2")) : m_dir->filePath("x.Rep");
    const QByteArray junk("no template here");
    // Removed first so a missing target is truly absent; for BX2 its name row stays.
    QFile::remove(target);
    if (!missing) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(junk);
    }
    TVreportForm form;
    f.designerFields(form);
    // The designer is bound to BX1 and shows it with one inserted line, 3 lines unsaved, before
    // the failing open.
    form.PrintId = QStringLiteral("BX1");
    form.TemplateTitle = QStringLiteral("报表1");
    QVERIFY(form.LoadTemplateRecord());
    const QString bound = form.FileName;
    form.ReportControl1->SelectCell(CellOf(form, {0, 0}));
    form.InsertLineClick();
    f.ui.Choices << (database ? 1 : 2);
    if (database)
        f.ui.ModalSteps << OpenRecordStep(QStringLiteral("BX2"));
    else
        f.ui.OpenNames << target;
    // OpenClick runs through GuardedCall, and exactly one message must follow.
    GuardedCall([&] { form.OpenClick(); });
    QCOMPARE(f.ui.Texts().size(), 1);
    QVERIFY2(f.ui.Texts().first().contains(message), qPrintable(f.ui.Texts().first()));
    // All the designer was bound to stays: id, title, file name, record mode and the 3-line table.
    QCOMPARE(form.PrintId, QStringLiteral("BX1"));
    QCOMPARE(form.TemplateTitle, QStringLiteral("报表1"));
    QCOMPARE(form.FileName, bound);
    QVERIFY(form.RecordMode);
    QCOMPARE(form.ReportControl1->LineCount(), 3);
    // The save goes where the shown template came from.
    QVERIFY(form.SaveTemplate());
    QCOMPARE(LinesOf(QDir(f.folder).filePath(QStringLiteral("BX1"))), 3);
    QCOMPARE(QFile::exists(target), !missing);
    if (!missing)
        QCOMPARE(FileBytes(target), junk);
}

void TestVreportForm::saveAsElsewhereKeepsTheRecord_data() {
    QTest::addColumn<bool>("inTable"); // the data in the stream table, else in the folder
    QTest::newRow("folder") << false;
    QTest::newRow("table") << true;
}

// Save to the database, save the same template to a file, save again: one
// record, renamed, holding the latest template; the file keeps its copy.
void TestVreportForm::saveAsElsewhereKeepsTheRecord() {
    QFETCH(bool, inTable);
    m_ui.reset();
    StoreFixture f;
    TVreportForm form;
    f.designerFields(form);
    // The same two stores as in the storage tests; the designer gets both members, one of them
    // empty.
    const TTemplateStore store = inTable ? TTemplateStore{{}, kPrintDataTable} : TTemplateStore{f.folder, {}};
    form.TemplateFolder = store.Folder;
    form.TemplateTable = store.Table;
    // Reads the data back through the store, so the check is the same for folder and table; -1
    // when it can't be read or loaded.
    auto storedLines = [&](const QString& id) {
        QByteArray bytes;
        QString message;
        TReportControl control;
        return ReadTemplateData(store, id, bytes, message) && control.LoadFromStream(bytes, 0)
                   ? control.LineCount()
                   : -1;
    };
    auto addLine = [&] {
        form.ReportControl1->SelectCell(CellOf(form, {0, 0}));
        form.InsertLineClick();
    };
    // Worked through: 2 lines saved as 甲; 3 lines saved to Copy.Rep; 4 lines saved by SaveTemplate
    // into the record; 5 lines saved as 乙. The file stays at 3 and the record, keeping its id,
    // ends at 5.
    form.ReportControl1->NewTable(3, 2);
    f.ui.Choices << 1;
    f.ui.ModalSteps << TitleStep(QStringLiteral("甲"));
    QVERIFY(form.SaveAs());
    const QString id = form.PrintId;
    addLine();
    const QString file = m_dir->filePath(QStringLiteral("Copy.Rep"));
    f.ui.Choices << 2;
    f.ui.SaveNames << file;
    QVERIFY(form.SaveAs());
    // Saving to a file keeps record mode while FileName becomes the file.
    QVERIFY(form.RecordMode);
    QCOMPARE(form.FileName, file);
    QCOMPARE(LinesOf(file), 3);
    // The save command writes the record's data, not the file.
    addLine();
    QVERIFY(form.SaveTemplate());
    QCOMPARE(storedLines(id), 4);
    QCOMPARE(LinesOf(file), 3);
    // A second database save renames and overwrites the same record.
    addLine();
    f.ui.Choices << 1;
    f.ui.ModalSteps << TitleStep(QStringLiteral("乙"));
    QVERIFY(form.SaveAs());
    QCOMPARE(f.ui.Texts(), QStringList());
    QCOMPARE(form.PrintId, id);
    QCOMPARE(f.records(), 1);
    QCOMPARE(TitleOf(*f.db, id), QStringLiteral("乙"));
    QCOMPARE(storedLines(id), 5);
    QCOMPARE(LinesOf(file), 3);
    // One data row, or one BX file named by the id, so no second copy was made.
    if (inTable)
        QCOMPARE(Scalar(*f.db, QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_DATA_TABLE")).toInt(), 1);
    else
        QCOMPARE(QDir(f.folder).entryList({QStringLiteral("BX*")}, QDir::Files), QStringList{id});
}

namespace {

// Searches every action under the main menu by its exact text, "&" mark included; nullptr when
// none matches.
QAction* MenuAction(TVreportForm& form, const QString& text) {
    for (QAction* action : form.MainMenu->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Gives "(none)" when the bytes don't load, so a failed load never equals a cell's text.
QString FirstCellText(const QByteArray& stored) {
    TReportControl control;
    return control.LoadFromStream(stored, 0) ? control.Line(0)->Cell(0)->CellText : QStringLiteral("(none)");
}

} // namespace

// Three rows for each of five save paths: a text GBK holds, and one with characters it lacks,
// answered Yes or No.
void TestVreportForm::savesKeepWhatWasTyped_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("agree");
    for (const char* path : {"F2 on a file", "save as to a file", "save as to the database",
                             "record, tool-bar save", "closing answered yes"}) {
        const QString p = QLatin1String(path);
        QTest::newRow(qPrintable(p + QStringLiteral(", GBK only"))) << p << QStringLiteral("刘张") << true;
        // "䶮" and "✓" are the two characters the question is expected to name; stored, each
        // becomes "?".
        QTest::newRow(qPrintable(p + QStringLiteral(", agreed"))) << p << QStringLiteral("刘䶮✓") << true;
        QTest::newRow(qPrintable(p + QStringLiteral(", refused"))) << p << QStringLiteral("刘䶮✓") << false;
    }
    // Characters from all over the code page, the euro sign (one byte) among
    // them, filling the cell to the 2999 bytes the cell editor takes.
    QString spread = QStringLiteral("€");
    QList<QString> doubles;
    // Every double-byte pair, lead 0x81 to 0xFE and trail 0x40 to 0xFE without 0x7F, is kept when
    // it decodes to one character that encodes back to the same pair.
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const QByteArray pair = QByteArray(1, char(lead)) + char(trail);
            const QString c = Gbk::Decode(pair);
            if (trail != 0x7F && c.size() == 1 && Gbk::Encode(c) == pair)
                doubles << c;
        }
    // Picks 1495 of them at evenly spaced indices i × size / 1495. Bytes: the title's 4 characters
    // take 8, "€" 1 and these 2990, 2999 in all.
    for (int i = 0; i < 1495; ++i)
        spread += doubles.at(qsizetype(i) * doubles.size() / 1495);
    QTest::newRow("F2 on a file, GBK only, the whole code page")
        << QStringLiteral("F2 on a file") << spread << true;
}

// The title cell "员工资料" gets a text typed at its end and the template is
// stored through one of the designer's own save paths. A text the format
// keeps is stored as ever, without a word; one holding characters GBK lacks
// is stored only when the clerk agrees to what the question names, and the
// designer then shows what was stored; refused, nothing is stored and the
// designer keeps what was typed.
void TestVreportForm::savesKeepWhatWasTyped() {
    QFETCH(QString, path);
    QFETCH(QString, typed);
    QFETCH(bool, agree);
    m_ui.reset();
    StoreFixture f;
    const QString title = QStringLiteral("员工资料");
    // BX1 is stored with the title; t.Rep and BX1's data then get the same 2 × 2 table with the
    // title in cell (0, 0), replacing the 2-line table add wrote.
    f.add(QStringLiteral("BX1"), title, 2);
    const QString file = m_dir->filePath(QStringLiteral("t.Rep"));
    {
        TVreportForm maker;
        maker.ReportControl1->NewTable(2, 2);
        CellOf(maker, {0, 0})->SetCellText(title);
        maker.ReportControl1->SaveToFile(file);
        maker.ReportControl1->SaveToFile(QDir(f.folder).filePath(QStringLiteral("BX1")));
        maker.Saved = true;
    }
    const QByteArray before = FileBytes(file);
    TVreportForm form;
    f.designerFields(form);
    // The tool-bar path opens the record, every other path the file.
    if (path == QLatin1String("record, tool-bar save")) {
        form.PrintId = QStringLiteral("BX1");
        QVERIFY(form.LoadTemplateRecord());
    } else {
        QVERIFY(form.OpenFile(file));
    }
    // Shown and focused so the F2 key press reaches the form.
    showAndFocus(&form);
    form.ReportControl1->OpenEditor(CellOf(form, {0, 0}));
    QVERIFY(form.ReportControl1->Editor());
    // Typed into an open editor and not committed, so each save path must take the editor's text
    // itself.
    form.ReportControl1->Editor()->setPlainText(title + typed);
    // Only texts holding "䶮" lead to the question, so an answer is queued for them alone.
    const bool lacking = typed.contains(QStringLiteral("䶮"));
    if (lacking)
        f.ui.Answers << agree;
    // Where the template goes, and how the path is taken.
    QString stored = file;
    // stored is t.Rep for F2 and the close, otherwise the place saved to; saved turns false only
    // when the close left the window open.
    bool saved = true;
    if (path == QLatin1String("F2 on a file")) {
        QTest::keyClick(&form, Qt::Key_F2);
    } else if (path.startsWith(QLatin1String("save as"))) {
        const bool database = path.endsWith(QLatin1String("database"));
        f.ui.Choices << (database ? 1 : 2);
        if (database)
            f.ui.ModalSteps << TitleStep(QStringLiteral("新报表"));
        else
            f.ui.SaveNames << m_dir->filePath(QStringLiteral("new.Rep"));
        QAction* saveAs = MenuAction(form, QStringLiteral("另存为(&S)"));
        QVERIFY(saveAs);
        saveAs->trigger();
        // For the database path the id is read after the save, which gave a new one.
        stored =
            database ? QDir(f.folder).filePath(form.PrintId) : m_dir->filePath(QStringLiteral("new.Rep"));
    } else if (path == QLatin1String("record, tool-bar save")) {
        stored = QDir(f.folder).filePath(QStringLiteral("BX1"));
        // The button is found through its tool-bar action, looked up by the object name "保存".
        auto* button = qobject_cast<QToolButton*>(
            form.ToolBar->widgetForAction(form.ToolBar->findChild<QAction*>(QStringLiteral("保存"))));
        QVERIFY(button);
        button->click();
    } else {
        f.ui.YesNoCancelAnswers << TYesNoCancel::Yes;
        form.close();
        saved = !form.isVisible();
    }
    const QStringList asked = f.ui.Texts().filter(QStringLiteral("ask: "));
    QCOMPARE(asked.size(), lacking ? 1 : 0);
    if (lacking)
        QVERIFY2(asked.first().contains(QStringLiteral("\r\n第1行第1格：䶮 ✓ 保存为“?”\r\n")),
                 qPrintable(asked.first()));
    // Besides the question no message appears.
    QCOMPARE(f.ui.Texts().size(), asked.size()); // nothing else is said
    if (lacking)                                 // Yes gives something up: the box stands on No
        QCOMPARE(f.ui.Shown.first().first, TMessageKind::CautiousQuestion);
    if (lacking && !agree) {
        // Nothing is stored, not even a record, and the designer keeps what
        // was typed; closing still asks.
        QCOMPARE(FileBytes(file), before);
        // Neither a new file nor a new record was made, and BX1's data still has the bare title.
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("new.Rep"))));
        QCOMPARE(f.records(), 1);
        QCOMPARE(FirstCellText(FileBytes(QDir(f.folder).filePath(QStringLiteral("BX1")))), title);
        QVERIFY(f.ui.ModalWindows.isEmpty()); // no title was asked for
        QCOMPARE(CellOf(form, {0, 0})->CellText, title + typed);
        QVERIFY(form.IsChanged());
        QVERIFY(form.isVisible());
        f.ui.YesNoCancelAnswers << TYesNoCancel::No;
        form.close();
        return;
    }
    QVERIFY(saved);
    // Both lacking characters are stored as "?", and the designer then shows that text, not the
    // typed one.
    const QString kept = lacking ? QStringLiteral("刘??") : typed;
    QCOMPARE(FirstCellText(FileBytes(stored)), title + kept);
    QCOMPARE(CellOf(form, {0, 0})->CellText, title + kept);
    QVERIFY(!form.IsChanged());
    // The stored bytes are the template's own, as every earlier save wrote them.
    QCOMPARE(FileBytes(stored), form.Snapshot());
    form.close();
}

// The question names, cell by cell, every character GBK lacks (marks on a
// dotted circle, blanks by their codes), what becomes of it ("?" or left
// out), and a text too long for the format.
void TestVreportForm::saveQuestionNamesEveryLoss() {
    auto form = Designer();
    const QString file = m_dir->filePath(QStringLiteral("t.Rep"));
    // Saving and reopening binds the designer to the file, so SaveTemplate has a place to write.
    form->ReportControl1->SaveToFile(file);
    QVERIFY(form->OpenFile(file));
    CellOf(*form, {1, 0})->SetCellText(QStringLiteral("Jose\u0301 𠮷"));
    // Eight digits, one no-break space and 1600 two-byte characters: over 3000 bytes, so the rest
    // is dropped, and the no-break space is named by its code.
    CellOf(*form, {3, 2})->SetCellText(QStringLiteral("0571\u00A08800") + QString(1600, QChar(u'汉')));
    CellOf(*form, {0, 1})->SetDisplayFormat(QStringLiteral("¥0.00"));
    // The yen sign becomes "?", while the zero-width space and the soft hyphen, named by their
    // codes, are left out.
    CellOf(*form, {2, 1})->SetCellText(QStringLiteral("张三\u200B¥\u00AD"));
    // No is queued, so SaveTemplate fails and the template stays changed.
    m_ui->Answers << false;
    QVERIFY(!form->SaveTemplate());
    QCOMPARE(m_ui->Texts(),
             QStringList{QStringLiteral("ask: 报表模板不能按原样保存下列单元格中的文字："
                                        "\r\n第1行第2格：◌\u0301 𠮷 保存为“?”"
                                        "\r\n第2行第1格的数值格式：¥ 保存为“?”"
                                        "\r\n第2行第3格：¥ 保存为“?”；U+200B U+00AD 不保存"
                                        "\r\n第3行第4格：U+00A0 保存为“?”；超过3000字节的部分不保存"
                                        "\r\n按“是”照此保存报表模板；按“否”不保存报表模板。")});
    QVERIFY(form->IsChanged());
}

// A stored "?" retyped as the character it stood for is a change: closing
// asks, where a comparison of the stored bytes would see none.
void TestVreportForm::aCharacterGbkLacksTypedOverItsMarkIsAChange() {
    auto maker = Designer();
    // The stored text already holds "?" where the character stood.
    CellOf(*maker, {0, 0})->SetCellText(QStringLiteral("刘?"));
    const QString file = m_dir->filePath(QStringLiteral("t.Rep"));
    maker->ReportControl1->SaveToFile(file);
    TVreportForm form;
    QVERIFY(form.OpenFile(file));
    // Freshly opened, the designer holds no change.
    QVERIFY(!form.IsChanged());
    CellOf(form, {0, 0})->SetCellText(QStringLiteral("刘䶮"));
    QVERIFY(form.IsChanged());
}

QTEST_MAIN(TestVreportForm)
#include "tst_vreportform.moc"

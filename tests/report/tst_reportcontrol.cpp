// The template grid control: new tables, lines and cells, combining and
// splitting, column and row drags with their limits, the in-place editor,
// the stream and the preview's width write-back.

#include "report/ReportControl.h"
#include "report/ReportTemplate.h"

#include "ScriptedUi.h"
#include "component/QZFonts.h"
#include "platform/Gbk.h"

#include <QContextMenuEvent>
#include <QTextEdit>
#include <QtTest>

#include <limits>

namespace {

using TCellPos = QPair<int, int>; // line, cell
using TCellList = QList<TCellPos>;

// The height of a line of empty cells with the default font and borders.
int EmptyLineHeight() {
    // Four pixels are added to the font's line height; newTable compares each fresh line's
    // LineHeight() against this value.
    return QFontMetrics(FontOfLogFont(DefaultCellFont())).height() + 4;
}

// Gives the CellWidth of each cell of the line in order, so a whole line's widths can be compared
// with one list in a single QCOMPARE.
QList<int> Widths(const TReportLine* line) {
    QList<int> out;
    for (const auto& c : line->Cells)
        out.append(c->CellWidth);
    return out;
}

QList<int> CellCounts(const TReportControl& control) {
    QList<int> out;
    for (const auto& line : control.Lines)
        out.append(line->CellCount());
    return out;
}

// Replaces the selection rather than adding to it, because ClearSelection runs first; an empty
// list leaves nothing selected. Positions are (line, cell) indexes as Line() and Cell() take them.
void Select(TReportControl& control, const TCellList& cells) {
    control.ClearSelection();
    for (const TCellPos& p : cells)
        control.SelectCell(control.Line(p.first)->Cell(p.second));
}

// Cell texts "A", "B", ... line by line.
void Label(TReportControl& control) {
    // Letters run on across lines, so a 3 x 3 table reads A B C / D E F / G H I; expected texts
    // such as "AD" and "BEH" in the combine rows come from this order. No case here labels more
    // than 12 cells, so the letters stay within the alphabet.
    char letter = 'A';
    for (const auto& line : control.Lines)
        for (const auto& cell : line->Cells)
            cell->SetCellText(QString(QLatin1Char(letter++)));
    // Lays the lines out again after the texts are set, before any case reads positions or
    // rectangles.
    control.UpdateLines();
}

// A point dx pixels right of the cell's right edge (negative dx lands inside the cell), halfway
// down the cell, in page coordinates.
QPoint RightEdge(const TReportCell* cell, int dx) {
    return QPoint(cell->CellRect.Right + dx, (cell->CellRect.Top + cell->CellRect.Bottom) / 2);
}

} // namespace

// Each private slot is a QtTest case; a slot with a _data companion runs once per row that
// companion adds, and reads the row with QFETCH.
class TestReportControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all cases, so every font measurement in the cases uses the same
    // substitutions.
    void initTestCase() { InstallFontSubstitutions(); }
    // A new ScriptedUi before each case and its release afterwards keep the texts and captions a
    // case checks apart from those of other cases.
    void init() { m_ui = std::make_unique<ScriptedUi>(); }
    void cleanup() { m_ui.reset(); }
    void newTable_data();
    void newTable();
    void secondNewTableRefused();
    void addAndInsertLinesAroundCombination();
    void deleteLinesAndCells();
    void combine_data();
    void combine();
    void splitCombination();
    void vsplit_data();
    void vsplit();
    void vsplitCombinedCell();
    void pressStartsResizeOrSelection_data();
    void pressStartsResizeOrSelection();
    void columnDrag_data();
    void columnDrag();
    void rowDrag_data();
    void rowDrag();
    void rubberBand_data();
    void rubberBand();
    void contextMenuSelects_data();
    void contextMenuSelects();
    void editorLimit_data();
    void editorLimit();
    void editorLeavesAnUntouchedTextWhole_data();
    void editorLeavesAnUntouchedTextWhole();
    void editorGrowsAndClosesBeforeStructureChanges();
    void streamRoundTripAndRefusal();
    void lineStopsWhereATemplateEnds();
    void tallTemplateZoomed();
    void extremeStoredRectanglesShowAsLaidOut();
    void writeBack_data();
    void writeBack();

private:
    // Recreated for each case; cases read Texts(), MessageCaptions and Shown from it.
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestReportControl::newTable_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("width");
    // 758 - 77 - 38 = 643 pixels between the margins.
    QTest::newRow("6 x 10") << 6 << 10 << 10 << 107;
    QTest::newRow("3 x 1") << 3 << 1 << 1 << 214;
    QTest::newRow("no column") << 0 << 3 << 0 << 0;
    QTest::newRow("no row") << 3 << 0 << 0 << 0;
}

void TestReportControl::newTable() {
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, lines);
    QFETCH(int, width);
    // A new control has the default page of 758 x 1037 pixels before any table is made.
    TReportControl control;
    QCOMPARE(control.PageWidth, 758);
    QCOMPARE(control.PageHeight, 1037);
    control.NewTable(cols, rows);
    QCOMPARE(control.LineCount(), lines);
    // Lines stack with no gap, starting at TopMargin: each LineTop is the previous top plus that
    // line's height. Cells sit side by side from LeftMargin, so cell c starts at LeftMargin + c *
    // width.
    int top = control.TopMargin;
    for (int i = 0; i < lines; ++i) {
        const TReportLine* line = control.Line(i);
        QCOMPARE(line->LineIndex, i);
        QCOMPARE(line->LineTop, top);
        QCOMPARE(line->LineHeight(), EmptyLineHeight());
        QCOMPARE(line->CellCount(), cols);
        for (int c = 0; c < cols; ++c) {
            QCOMPARE(line->Cell(c)->CellWidth, width);
            QCOMPARE(line->Cell(c)->CellLeft, control.LeftMargin + c * width);
        }
        top += line->LineHeight();
    }
    // Making a table, and also an empty request with a zero count, shows no message.
    QVERIFY(m_ui->Texts().isEmpty());
}

void TestReportControl::secondNewTableRefused() {
    TReportControl control;
    control.NewTable(2, 2);
    // Once a table exists, a second NewTable is refused with a warning, and the first 2 x 2 table
    // stays as it was.
    control.NewTable(5, 5);
    QCOMPARE(m_ui->Texts(), QStringList{QStringLiteral("info: 关闭正在编辑的报表后，才能建立新表格。")});
    QCOMPARE(m_ui->MessageCaptions, QStringList{QStringLiteral("警告")});
    QCOMPARE(CellCounts(control), (QList<int>{2, 2}));
}

void TestReportControl::addAndInsertLinesAroundCombination() {
    TReportControl control;
    control.NewTable(2, 3);
    Label(control);
    // Cell 0 of lines 1 and 2 combined: the last line is its lowest line.
    Select(control, {{1, 0}, {2, 0}});
    QVERIFY(control.CombineCells());
    TReportCell* owner = control.Line(1)->Cell(0);
    QCOMPARE(owner->MergedCount(), 1);

    control.ClearSelection();
    // AddLine appends below the last line. Because the combination reaches the last line, the new
    // line's cell 0 joins it (MergedCount goes from 1 to 2), while the new line's other cell
    // starts empty.
    control.AddLine();
    QCOMPARE(control.LineCount(), 4);
    QCOMPARE(owner->MergedCount(), 2);
    QCOMPARE(control.Line(3)->Cell(0)->OwnerCell, owner);
    QVERIFY(control.Line(3)->Cell(1)->CellText.isEmpty());

    // A line inserted above the combination's top line stays outside it.
    Select(control, {{1, 0}});
    control.InsertLine();
    QCOMPARE(control.LineCount(), 5);
    QCOMPARE(control.Line(2)->Cell(0), owner);
    QCOMPARE(owner->MergedCount(), 2);
    QVERIFY(!control.Line(1)->Cell(0)->OwnerCell);
    QCOMPARE(owner->CellRect.Bottom, control.Line(4)->LineRect.Bottom);

    // Inserting above a lower line of it extends it.
    Select(control, {{3, 1}});
    control.InsertLine();
    QCOMPARE(owner->MergedCount(), 3);
    QCOMPARE(control.Line(3)->Cell(0)->OwnerCell, owner);
}

void TestReportControl::deleteLinesAndCells() {
    TReportControl control;
    control.NewTable(2, 4);
    Label(control);
    Select(control, {{0, 0}, {1, 0}});
    QVERIFY(control.CombineCells());
    TReportCell* owner = control.Line(0)->Cell(0);
    QCOMPARE(owner->CellText, QStringLiteral("AC"));

    // Deleting the combination's top line frees its lower cell, empty.
    Select(control, {{0, 1}});
    control.DeleteLine();
    QCOMPARE(control.LineCount(), 3);
    QVERIFY(!control.Line(0)->Cell(0)->OwnerCell);
    QVERIFY(control.Line(0)->Cell(0)->CellText.isEmpty());
    QVERIFY(!control.HasSelection());

    // Deleting every cell of a middle line removes it; the lines below move up.
    const int top = control.Line(1)->LineTop;
    Select(control, {{1, 0}, {1, 1}});
    control.DeleteCell();
    QCOMPARE(control.LineCount(), 2);
    QCOMPARE(control.Line(1)->LineTop, top);
    QCOMPARE(control.Line(1)->Cell(0)->CellText, QStringLiteral("G"));
    QCOMPARE(control.Line(1)->LineIndex, 1);

    // A cell added to a line copies its last cell's width; one inserted
    // goes before the selected cell.
    Select(control, {{0, 1}});
    // AddCell appends to the selected cell's line a third cell as wide as its last one.
    control.AddCell();
    QCOMPARE(Widths(control.Line(0)), (QList<int>{322, 322, 322}));
    control.Line(0)->Cell(1)->SetCellText(QStringLiteral("x"));
    Select(control, {{0, 1}});
    // InsertCell puts an empty cell before (0,1), so the "x" moves to index 2 and the line has 4
    // cells.
    control.InsertCell();
    QCOMPARE(control.Line(0)->CellCount(), 4);
    QVERIFY(control.Line(0)->Cell(1)->CellText.isEmpty());
    QCOMPARE(control.Line(0)->Cell(2)->CellText, QStringLiteral("x"));
}

// The table is 3 x 3, labelled A to I. The combined text joins the texts of the selection's left
// column, top to bottom: a 2 x 2 from (0,0) gives "AD", and cells right of that column add
// nothing. merged counts the lower lines covered. Only a full rectangle of two or more cells
// combines; an L shape or a single cell is refused.
void TestReportControl::combine_data() {
    QTest::addColumn<TCellList>("selection");
    QTest::addColumn<bool>("combined");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("merged");
    QTest::newRow("two of one line") << TCellList{{0, 0}, {0, 1}} << true << QList<int>{2, 3, 3}
                                     << QStringLiteral("A") << 0;
    QTest::newRow("2 x 2") << TCellList{{0, 0}, {0, 1}, {1, 0}, {1, 1}} << true << QList<int>{2, 2, 3}
                           << QStringLiteral("AD") << 1;
    QTest::newRow("2 x 2 picked bottom up") << TCellList{{1, 1}, {0, 1}, {1, 0}, {0, 0}} << true
                                            << QList<int>{2, 2, 3} << QStringLiteral("AD") << 1;
    QTest::newRow("one column of three")
        << TCellList{{0, 1}, {1, 1}, {2, 1}} << true << QList<int>{3, 3, 3} << QStringLiteral("BEH") << 2;
    QTest::newRow("L shape") << TCellList{{0, 0}, {0, 1}, {1, 0}} << false << QList<int>{3, 3, 3}
                             << QStringLiteral("A") << 0;
    QTest::newRow("one cell") << TCellList{{1, 1}} << false << QList<int>{3, 3, 3} << QStringLiteral("E")
                              << 0;
}

void TestReportControl::combine() {
    QFETCH(TCellList, selection);
    QFETCH(bool, combined);
    QFETCH(QList<int>, counts);
    QFETCH(QString, text);
    QFETCH(int, merged);
    TReportControl control;
    control.NewTable(3, 3);
    Label(control);
    Select(control, selection);
    // Kept to check that a refused combine leaves the selection exactly as it was.
    const std::vector<TReportCell*> before = control.SelectedCells;
    const int w = control.Line(0)->Cell(0)->CellWidth;

    QCOMPARE(control.CombineCells(), combined);
    QCOMPARE(CellCounts(control), counts);
    if (!combined) {
        QVERIFY(control.SelectedCells == before);
        return;
    }
    // After combining, the combined cell is the only one selected.
    QCOMPARE(control.SelectedCells.size(), size_t(1));
    TReportCell* top = control.SelectedCells.front();
    QCOMPARE(top->CellText, text);
    QCOMPARE(top->MergedCount(), merged);
    // The selection spans merged + 1 lines, so its size divided by that gives the column count: 4
    // / 2 = 2 for the 2 x 2 row, 3 / 3 = 1 for the column row. The width is that many original
    // widths.
    const int columns = int(selection.size()) / (merged + 1);
    QCOMPARE(top->CellWidth, w * columns);
    // The combined cell's rectangle reaches down to the bottom of its lowest covered line.
    QCOMPARE(top->CellRect.Bottom, control.Line(merged + top->OwnerLine->LineIndex)->LineRect.Bottom);
    // Covered cells point back to the owner, take its width and lose their own text.
    for (TReportCell* m : top->MergedCells) {
        QCOMPARE(m->OwnerCell, top);
        QCOMPARE(m->CellWidth, top->CellWidth);
        QVERIFY(m->CellText.isEmpty());
    }
    // Clicking the covered area selects the combined cell.
    if (merged > 0) {
        const TReportCell* lower = top->MergedCells.back();
        // CellAt maps a point inside a covered cell to its owner, so a click there selects the
        // combined cell.
        QCOMPARE(control.CellAt(QPoint(lower->CellLeft + 5, lower->CellTop() + 5)), top);
    }
}

void TestReportControl::splitCombination() {
    TReportControl control;
    control.NewTable(3, 3);
    Label(control);
    Select(control, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    QVERIFY(control.CombineCells());
    TReportCell* top = control.Line(0)->Cell(0);
    QVERIFY(control.CanSplit());
    // The split works only by lines. The owner keeps "AD" and its two-column width, and the freed
    // lower cell gets that same width with no text.
    control.SplitCell();
    QCOMPARE(top->MergedCount(), 0);
    QCOMPARE(top->CellText, QStringLiteral("AD"));
    const TReportCell* lower = control.Line(1)->Cell(0);
    QVERIFY(!lower->OwnerCell);
    QVERIFY(lower->CellText.isEmpty());
    QCOMPARE(lower->CellWidth, top->CellWidth);
    // After the split, the owner's rectangle ends at its own line's bottom again.
    QCOMPARE(top->CellRect.Bottom, control.Line(0)->LineRect.Bottom);
}

// Widths are width / count, with the remainder added to the second part: 100 / 3 = 33 remainder 1
// gives 33 34 33, and 101 / 2 gives 50 51. Asking for 50 parts of 100 yields 8 parts of 12, with
// the remainder 4 making the second part 16. A 17-pixel cell does not split at all.
void TestReportControl::vsplit_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("3 parts of 100") << 100 << 3 << QList<int>{33, 34, 33};
    QTest::newRow("50 asked, 8 fit") << 100 << 50 << QList<int>{12, 16, 12, 12, 12, 12, 12, 12};
    QTest::newRow("2 parts of 101") << 101 << 2 << QList<int>{50, 51};
    QTest::newRow("too narrow to split") << 17 << 5 << QList<int>{17};
}

void TestReportControl::vsplit() {
    QFETCH(int, width);
    QFETCH(int, count);
    QFETCH(QList<int>, widths);
    TReportControl control;
    // The table's second cell is there only to show that splitting the first cell leaves it alone;
    // it is dropped from the list before comparing.
    control.NewTable(2, 1);
    TReportCell* cell = control.Line(0)->Cell(0);
    cell->SetCellWidth(width);
    cell->SetCellText(QStringLiteral("文字"));
    // Lays the line out with the width set directly on the cell before the split reads it.
    control.UpdateLines();
    Select(control, {{0, 0}});
    control.VSplitCell(count);
    QList<int> got = Widths(control.Line(0));
    got.removeLast(); // the table's second cell
    QCOMPARE(got, widths);
    // The text stays with the first part; the new parts are empty.
    QCOMPARE(control.Line(0)->Cell(0)->CellText, QStringLiteral("文字"));
    for (int i = 1; i < widths.size(); ++i)
        QVERIFY(control.Line(0)->Cell(i)->CellText.isEmpty());
}

void TestReportControl::vsplitCombinedCell() {
    TReportControl control;
    control.NewTable(2, 2);
    Select(control, {{0, 0}, {1, 0}});
    QVERIFY(control.CombineCells());
    TReportCell* owner = control.Line(0)->Cell(0);
    owner->SetCellWidth(100);
    control.UpdateLines();
    control.VSplitCell(3);
    QCOMPARE(Widths(control.Line(0)).mid(0, 3), (QList<int>{33, 34, 33}));
    QCOMPARE(Widths(control.Line(1)).mid(0, 3), (QList<int>{33, 34, 33}));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(control.Line(0)->Cell(i)->MergedCount(), 1);
        QCOMPARE(control.Line(1)->Cell(i)->OwnerCell, control.Line(0)->Cell(i));
    }
}

// dx and dy are page pixels from the middle cell's edges. Two pixels inside the right edge starts
// a column resize, while four pixels in selects the cell. Near the bottom, corner included, a row
// resize is chosen instead.
void TestReportControl::pressStartsResizeOrSelection_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("dx"); // from the cell's right edge
    QTest::addColumn<int>("dy"); // from the cell's bottom edge; 0 for the middle
    QTest::addColumn<int>("drag");
    QTest::addColumn<bool>("selected");
    QTest::newRow("2 pixels left of the right edge")
        << 100 << -2 << 0 << int(TReportControl::TDrag::ResizeColumn) << false;
    QTest::newRow("4 pixels left of it") << 100 << -4 << 0 << int(TReportControl::TDrag::Select) << true;
    QTest::newRow("near the bottom") << 100 << -40 << -2 << int(TReportControl::TDrag::ResizeRow) << false;
    QTest::newRow("bottom right corner") << 100 << -1 << -1 << int(TReportControl::TDrag::ResizeRow) << false;
    // At 150 percent, a press at the same page point as the selecting row starts no drag and
    // selects nothing.
    QTest::newRow("at 150 percent") << 150 << -40 << 0 << int(TReportControl::TDrag::None) << false;
}

void TestReportControl::pressStartsResizeOrSelection() {
    QFETCH(int, scale);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, drag);
    QFETCH(bool, selected);
    TReportControl control;
    control.NewTable(3, 3);
    control.SetScale(scale);
    const TReportCell* cell = control.Line(1)->Cell(1);
    const QPoint page(cell->CellRect.Right + dx,
                      dy ? cell->CellRect.Bottom + dy : (cell->CellRect.Top + cell->CellRect.Bottom) / 2);
    // Converts page pixels to widget pixels: at 150 percent, page x 505 - 40 = 465 becomes 697.5,
    // which rounds to 698.
    const QPoint at(qRound(page.x() * scale / 100.0), qRound(page.y() * scale / 100.0));
    QTest::mousePress(&control, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(int(control.Drag()), drag);
    QCOMPARE(control.IsSelected(cell), selected);
    QTest::mouseRelease(&control, Qt::LeftButton, Qt::NoModifier, at);
    // Every row, the 150 percent one included, expects ReportScale at 100 and the widget 758
    // pixels wide once the button is released.
    QCOMPARE(control.ReportScale, 100);
    QCOMPARE(control.width(), 758);
}

// The border ends at the press point plus moveBy, measured from the cell's left edge at 291: 504 +
// 30 - 291 = 243, and 504 - 50 - 291 = 163. A drag to the right stops at 719 - 10 = 709, giving
// 418; a drag to the left stops at 291 + 10, giving 10. If a line has the cell or its right
// neighbour selected, only such lines move; with no selection, or only other columns selected,
// every line moves.
void TestReportControl::columnDrag_data() {
    QTest::addColumn<TCellList>("selection");
    QTest::addColumn<int>("moveBy");       // from the border of cell 1
    QTest::addColumn<QList<int>>("moved"); // lines whose border moved
    QTest::addColumn<int>("border");       // where it ends, from the cell's left
    // Columns of 214: cell (i, 1) spans 291..505; the press is at 504.
    QTest::newRow("nothing selected: every line") << TCellList{} << 30 << QList<int>{0, 1, 2} << 243;
    QTest::newRow("the cell selected: its line") << TCellList{{1, 1}} << -50 << QList<int>{1} << 163;
    QTest::newRow("its neighbour selected: its line") << TCellList{{1, 2}} << 20 << QList<int>{1} << 233;
    QTest::newRow("another line's neighbour selected: that line")
        << TCellList{{1, 1}, {2, 2}} << 20 << QList<int>{1, 2} << 233;
    QTest::newRow("a cell of another column selected: every line")
        << TCellList{{2, 0}} << 20 << QList<int>{0, 1, 2} << 233;
    QTest::newRow("past the neighbour stops 10 short of its right edge")
        << TCellList{} << 500 << QList<int>{0, 1, 2} << 418;
    QTest::newRow("past the own left edge stops 10 right of it")
        << TCellList{} << -500 << QList<int>{0, 1, 2} << 10;
}

void TestReportControl::columnDrag() {
    QFETCH(TCellList, selection);
    QFETCH(int, moveBy);
    QFETCH(QList<int>, moved);
    QFETCH(int, border);
    TReportControl control;
    control.NewTable(3, 3);
    Select(control, selection);
    int resizes = 0;
    // Counts OnResized calls, to check that one drag reports exactly one resize.
    control.OnResized = [&] { ++resizes; };
    const TReportCell* cell = control.Line(1)->Cell(1);
    // The neighbour gives up the width, so its right edge must not move in any line.
    const int right2 = control.Line(1)->Cell(2)->CellRect.Right;
    const QPoint start = RightEdge(cell, -1);
    // PressAt and MoveTo take page coordinates directly, without widget events; the second
    // argument is the shift flag, as rubberBand passes it.
    control.PressAt(start, false);
    QCOMPARE(control.Drag(), TReportControl::TDrag::ResizeColumn);
    control.MoveTo(start + QPoint(moveBy, 0), false);
    control.Release();
    QCOMPARE(resizes, 1);
    for (int i = 0; i < 3; ++i) {
        const TReportLine* line = control.Line(i);
        // Lines outside the moved set keep 214, and cell 0 never changes.
        const int expected = moved.contains(i) ? border : 214;
        QCOMPARE(line->Cell(1)->CellWidth, expected);
        // The neighbour's right edge stays.
        QCOMPARE(line->Cell(2)->CellRect.Right, right2);
        QCOMPARE(line->Cell(0)->CellWidth, 214);
    }
}

void TestReportControl::rowDrag_data() {
    QTest::addColumn<int>("moveBy");
    QTest::addColumn<int>("height"); // of line 1 afterwards; 0: the content height
    QTest::newRow("down by 30") << 30 << 30;
    QTest::newRow("above the content keeps the content height") << -10 << 0;
    QTest::newRow("far down stops 10 above the page end") << 5000 << -1;
}

void TestReportControl::rowDrag() {
    QFETCH(int, moveBy);
    QFETCH(int, height);
    TReportControl control;
    control.NewTable(3, 3);
    const TReportLine* line = control.Line(1);
    const int content = line->ContentHeight;
    const QPoint start(line->Cell(0)->CellLeft + 20, line->LineRect.Bottom - 1);
    // As the mouse does it: press, move, release.
    QTest::mousePress(&control, Qt::LeftButton, Qt::NoModifier, start);
    QCOMPARE(control.Drag(), TReportControl::TDrag::ResizeRow);
    // The drag is held between 5 pixels below the line's top and 10 pixels above the widget's
    // bottom, so a 5000-pixel move ends at the upper limit.
    QCOMPARE(control.DragLow(), line->LineTop + 5);
    QCOMPARE(control.DragHigh(), control.height() - 10);
    QTest::mouseMove(&control, start + QPoint(0, moveBy));
    QTest::mouseRelease(&control, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, moveBy));
    QCOMPARE(control.Drag(), TReportControl::TDrag::None);
    if (height == 0)
        QCOMPARE(line->LineHeight(), content);
    else if (height < 0)
        QCOMPARE(line->LineRect.Bottom, control.height() - 10);
    else
        QCOMPARE(line->LineHeight(), content + height - 1);
    // The next line starts where the resized line ends.
    QCOMPARE(control.Line(2)->LineTop, line->LineRect.Bottom);
}

// The band runs from cell (0,0) to (1,1) and covers 4 cells; with shift, the earlier (2,2) stays
// as a fifth.
void TestReportControl::rubberBand_data() {
    QTest::addColumn<TCellList>("before");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("selected");
    QTest::newRow("plain drag keeps only the band") << TCellList{{2, 2}} << false << 4;
    QTest::newRow("shift drag adds to the selection") << TCellList{{2, 2}} << true << 5;
}

void TestReportControl::rubberBand() {
    QFETCH(TCellList, before);
    QFETCH(bool, shift);
    QFETCH(int, selected);
    TReportControl control;
    control.NewTable(3, 3);
    Select(control, before);
    const TReportCell* from = control.Line(0)->Cell(0);
    const TReportCell* to = control.Line(1)->Cell(1);
    // Both points lie 10 pixels right of the cell's left edge and 5 pixels below its top, so the
    // band's corners fall inside (0,0) and (1,1).
    control.PressAt(QPoint(from->CellLeft + 10, from->CellTop() + 5), shift);
    control.MoveTo(QPoint(to->CellLeft + 10, to->CellTop() + 5), shift);
    control.Release();
    QCOMPARE(int(control.SelectedCells.size()), selected);
    for (const TCellPos p : TCellList{{0, 0}, {0, 1}, {1, 0}, {1, 1}})
        QVERIFY(control.IsSelected(control.Line(p.first)->Cell(p.second)));
    QCOMPARE(control.IsSelected(control.Line(2)->Cell(2)), shift);
}

// A right click on an unselected cell makes that cell the whole selection, a click on a selected
// cell keeps the selection, and a click outside every cell clears it.
void TestReportControl::contextMenuSelects_data() {
    QTest::addColumn<TCellList>("before");
    QTest::addColumn<TCellPos>("clicked");
    QTest::addColumn<TCellList>("after");
    QTest::newRow("an unselected cell becomes the selection")
        << TCellList{{0, 0}, {0, 1}} << TCellPos{2, 2} << TCellList{{2, 2}};
    QTest::newRow("a selected cell keeps the selection")
        << TCellList{{0, 0}, {0, 1}} << TCellPos{0, 1} << TCellList{{0, 0}, {0, 1}};
    QTest::newRow("outside every cell clears it") << TCellList{{0, 0}} << TCellPos{-1, -1} << TCellList{};
}

void TestReportControl::contextMenuSelects() {
    QFETCH(TCellList, before);
    QFETCH(TCellPos, clicked);
    QFETCH(TCellList, after);
    TReportControl control;
    control.NewTable(3, 3);
    Select(control, before);
    // (5, 5) lies left of the 77-pixel left margin, where there is no cell.
    QPoint at(5, 5);
    if (clicked.first >= 0) {
        const TReportCell* cell = control.Line(clicked.first)->Cell(clicked.second);
        at = QPoint(cell->CellLeft + 10, cell->CellTop() + 5);
    }
    QContextMenuEvent event(QContextMenuEvent::Mouse, at);
    QApplication::sendEvent(&control, &event);
    // The control accepts the event in every case, the cleared one included.
    QVERIFY(event.isAccepted());
    QCOMPARE(int(control.SelectedCells.size()), int(after.size()));
    for (const TCellPos p : after)
        QVERIFY(control.IsSelected(control.Line(p.first)->Cell(p.second)));
}

// Text typed into the editor is cut to at most 2999 GBK bytes. 3100 ASCII letters keep 2999. A
// two-byte character keeps 1499 of 1600, which is 2998 bytes, because a 1500th would make 3000.
// Short text is kept whole: 2 characters, 4 bytes.
void TestReportControl::editorLimit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("bytes");
    QTest::newRow("ASCII past the limit") << QString(3100, QLatin1Char('a')) << 2999;
    QTest::newRow("Chinese past the limit: no half character") << QString(1600, QChar(0x6C49)) << 2998;
    QTest::newRow("within the limit") << QStringLiteral("姓名") << 4;
}

void TestReportControl::editorLimit() {
    QFETCH(QString, typed);
    QFETCH(int, bytes);
    TReportControl control;
    control.NewTable(3, 3);
    TReportCell* cell = control.Line(0)->Cell(1);
    const QPoint inside(cell->CellLeft + 20, cell->CellTop() + 5);
    // A double click inside the cell opens the editor on it.
    QTest::mouseDClick(&control, Qt::LeftButton, Qt::NoModifier, inside);
    QCOMPARE(control.EditCell, cell);
    QVERIFY(control.Editor());
    // Text set in the editor goes straight to the cell, and both the cell and the editor show it
    // cut to the limit.
    control.Editor()->setPlainText(typed);
    QCOMPARE(Gbk::ByteLength(cell->CellText), bytes);
    QCOMPARE(Gbk::ByteLength(control.Editor()->toPlainText()), bytes);
    // The cut keeps the beginning of what was entered.
    QVERIFY(typed.startsWith(cell->CellText));
    // The next press applies the text and closes the editor.
    control.PressAt(QPoint(control.Line(2)->Cell(0)->CellLeft + 20, control.Line(2)->LineTop + 5), false);
    QVERIFY(!control.EditCell);
    // Closing the editor keeps the cut text.
    QCOMPARE(Gbk::ByteLength(cell->CellText), bytes);
}

// A text the editor was opened on and left as it was stays whole, however
// long (a built page's value in the preview: a résumé of any length, with
// characters GBK lacks); only what is typed is held to the limit.
// A long value holding characters the editor writes its own way (a no-break
// space, a line or paragraph separator, a lone CR) comes back as it was when
// nothing was typed.
void TestReportControl::editorLeavesAnUntouchedTextWhole_data() {
    QTest::addColumn<QString>("inside");
    QTest::newRow("a line break") << QStringLiteral("\r\n");
    QTest::newRow("a no-break space") << QStringLiteral("\u00A0");
    QTest::newRow("a line separator") << QStringLiteral("\u2028");
    QTest::newRow("a paragraph separator") << QStringLiteral("\u2029");
    QTest::newRow("a lone CR") << QStringLiteral("\r");
}

void TestReportControl::editorLeavesAnUntouchedTextWhole() {
    QFETCH(QString, inside);
    // The 1600 two-byte characters alone make 3200 bytes, already past the limit before the
    // separator and the tail are counted.
    const QString text = QString(1600, QChar(0x6C49)) + inside + QStringLiteral("吉𠮷 ¥1,234.50 • 完成");
    TReportControl control;
    control.NewTable(3, 3);
    TReportCell* cell = control.Line(0)->Cell(1);
    cell->SetCellText(text);
    control.UpdateLines();
    // Opening the editor and then pressing elsewhere, or opening and then calling CloseEditor,
    // both leave the long text as it was when nothing was changed.
    control.OpenEditor(cell);
    QVERIFY(control.Editor());
    control.PressAt(QPoint(control.Line(2)->Cell(0)->CellLeft + 20, control.Line(2)->LineTop + 5), false);
    QVERIFY(!control.Editor());
    QCOMPARE(cell->CellText, text);
    control.OpenEditor(cell);
    control.CloseEditor();
    QCOMPARE(cell->CellText, text);
    // Typing applies the limit.
    control.OpenEditor(cell);
    // Once the text changes, the cut applies to all of it: the added two-byte character plus 1498
    // more make 2998 bytes, and everything after them is dropped.
    control.Editor()->setPlainText(QStringLiteral("甲") + control.Editor()->toPlainText());
    control.CloseEditor();
    QCOMPARE(cell->CellText, QStringLiteral("甲") + QString(1498, QChar(0x6C49)));
}

void TestReportControl::editorGrowsAndClosesBeforeStructureChanges() {
    TReportControl control;
    control.NewTable(3, 3);
    TReportCell* cell = control.Line(1)->Cell(0);
    control.OpenEditor(cell);
    QVERIFY(control.Editor());
    const int height = control.Line(1)->LineHeight();
    const int editorHeight = control.Editor()->height();
    const int nextTop = control.Line(2)->LineTop;
    control.Editor()->setPlainText(QStringLiteral("一\n二\n三"));
    QCOMPARE(cell->CellText, QStringLiteral("一\r\n二\r\n三"));
    QVERIFY(control.Line(1)->LineHeight() > height);
    QVERIFY(control.Editor()->height() > editorHeight);
    QCOMPARE(control.Line(2)->LineTop, nextTop + control.Line(1)->LineHeight() - height);

    // Deleting the edited cell's line closes the editor first; nothing writes
    // into the destroyed cell afterwards.
    Select(control, {{1, 1}});
    control.DeleteLine();
    QVERIFY(!control.EditCell);
    QVERIFY(!control.Editor());
    QCOMPARE(control.LineCount(), 2);
}

void TestReportControl::streamRoundTripAndRefusal() {
    TReportControl control;
    control.NewTable(3, 2);
    Label(control);
    Select(control, {{0, 0}, {1, 0}});
    QVERIFY(control.CombineCells());
    control.SetMargins(20, 20, 10, 16);
    control.PaperSize = 256;
    control.SetScale(150);
    QByteArray bytes("prefix");
    // The template is written after the 6-byte prefix and read back from offset 6, so the prefix
    // is left in place and skipped.
    control.SaveToStream(bytes, 6);
    QCOMPARE(control.ReportScale, 100);

    TReportControl copy;
    // Saving at 150 percent left the control at 100; loading into a control set to 50 also brings
    // it to 100.
    copy.SetScale(50);
    QVERIFY(copy.LoadFromStream(bytes, 6));
    QCOMPARE(copy.ReportScale, 100);
    QCOMPARE(CellCounts(copy), (QList<int>{3, 3}));
    QCOMPARE(copy.Line(0)->Cell(0)->MergedCount(), 1);
    QCOMPARE(copy.Line(1)->Cell(0)->OwnerCell, copy.Line(0)->Cell(0));
    QCOMPARE(copy.Line(0)->Cell(0)->CellText, QStringLiteral("AD"));
    QCOMPARE(copy.PaperSize, 256);
    // Margins were set in millimetres and come back in pixels: the values 20, 20, 10 and 16 read
    // back as 72, 70, 36 and 56.
    QCOMPARE(copy.LeftMargin, 72);
    QCOMPARE(copy.TopMargin, 70);
    QCOMPARE(copy.RightMargin, 36);
    QCOMPARE(copy.BottomMargin, 56);
    // SavedPageWidth holds the 758-pixel page width the template was saved with.
    QCOMPARE(copy.SavedPageWidth, 758);

    QByteArray bad = bytes.mid(6);
    // Swapping the first two bytes of the template alone makes the load fail with a message, and
    // the control keeps the lines it had.
    std::swap(bad[0], bad[1]);
    QVERIFY(!copy.LoadFromStream(bad, 0));
    QCOMPARE(m_ui->Texts(), QStringList{QStringLiteral("info: 格式不正确")});
    QCOMPARE(CellCounts(copy), (QList<int>{3, 3}));
}

// On the largest paper, cells added to a line stop where no template reader
// would take the line: a cell more is refused with a message and the line
// keeps its cells, a cell inserted likewise; what is saved reads back, with
// the widest left margin too.
void TestReportControl::lineStopsWhereATemplateEnds() {
    TReportControl control;
    // Setting kMaxTemplatePixels on both sides of the page gives the widest line this case can
    // build.
    control.SetPageSize(kMaxTemplatePixels, kMaxTemplatePixels);
    control.NewTable(1, 1);
    const TReportLine* line = control.Line(0);
    const int width = line->Cell(0)->CellWidth;
    // The count bound ends the loop even if no refusal ever shows. The refusal is expected exactly
    // when the line holds kMaxCellLeft / width + 1 cells.
    while (m_ui->Shown.isEmpty() && line->CellCount() <= kMaxCellLeft / width + 1) {
        Select(control, {{0, 0}});
        control.AddCell();
    }
    const QString refused = QStringLiteral("info: 这一行已经到了报表能容纳的最大宽度，不能再增加单元格。");
    QCOMPARE(m_ui->Texts(), QStringList{refused});
    QCOMPARE(m_ui->MessageCaptions, QStringList{QStringLiteral("警告")});
    const int count = line->CellCount();
    QCOMPARE(count, kMaxCellLeft / width + 1);
    Select(control, {{0, 1}});
    // Inserting a cell is refused at the same count, with the same message a second time.
    control.InsertCell();
    QCOMPARE(line->CellCount(), count);
    QCOMPARE(m_ui->Texts(), (QStringList{refused, refused}));
    // With a 20 mm and a 5000 mm left margin alike, TReportTemplate::Read accepts the saved bytes
    // and finds every cell of the line.
    for (int leftMm : {20, 5000}) {
        control.SetMargins(leftMm, 20, 10, 15);
        QByteArray bytes;
        control.SaveToStream(bytes, 0);
        TReportTemplate read;
        QCOMPARE(TReportTemplate::Read(bytes, 0, read), TTemplateReadResult::Ok);
        QCOMPARE(read.Line(0)->CellCount(), count);
    }
}

// A template of more lines of the tallest height than fit 32 bits at the
// largest scale, shown at that scale and a line inserted at its top: the
// lines keep their order and every line's box, zoomed, stays inside 32 bits.
void TestReportControl::tallTemplateZoomed() {
    TReportTemplate t;
    // max / (kMaxReportScale / 100) / kMaxTemplatePixels lines of the tallest height fit in 32
    // bits at the largest scale; two more are added, so the total height is past that limit.
    const int lines = std::numeric_limits<int32_t>::max() / (kMaxReportScale / 100) / kMaxTemplatePixels + 2;
    for (int i = 0; i < lines; ++i) {
        auto line = std::make_unique<TReportLine>();
        line->CreateCells(t.Header.LeftMargin, 1, 100);
        line->DragHeight = kMaxTemplatePixels;
        line->LineIndex = i;
        t.Lines.push_back(std::move(line));
    }
    TReportControl control;
    QVERIFY(control.LoadFromStream(t.ToBytes(), 0));
    control.SetScale(kMaxReportScale);
    Select(control, {{0, 0}});
    control.InsertLine();
    QCOMPARE(control.LineCount(), lines + 1);
    for (int i = 1; i < control.LineCount(); ++i) {
        const TReportLine* line = control.Line(i);
        // Tops must never decrease down the list, and zoomed bottoms are computed in 64 bits so
        // the check itself cannot overflow.
        QVERIFY(line->LineTop >= control.Line(i - 1)->LineTop);
        QVERIFY(qint64(line->LineRect.Bottom) * kMaxReportScale / 100 <= std::numeric_limits<int32_t>::max());
    }
}

// A template whose lines (and cells) kept rectangles at the ends of 32 bits:
// the control opens it, lays it out and paints it, at its own size and
// zoomed to the largest scale, as the same template saved with the
// rectangles of its layout; no edge is taken past 32 bits on the way (the
// sanitizer build checks that too).
void TestReportControl::extremeStoredRectanglesShowAsLaidOut() {
    TReportControl source;
    source.NewTable(3, 4);
    Label(source);
    Select(source, {{1, 1}, {2, 1}, {3, 1}});
    QVERIFY(source.CombineCells());
    QByteArray laidOut;
    source.SaveToStream(laidOut, 0);

    TReportTemplate t;
    QCOMPARE(TReportTemplate::Read(laidOut, 0, t), TTemplateReadResult::Ok);
    const int32_t least = std::numeric_limits<int32_t>::min(), most = std::numeric_limits<int32_t>::max();
    // The four rectangles place the two ends of 32 bits in different arrangements of left, top,
    // right and bottom.
    const TReportRect extremes[] = {{least, least, most, most},
                                    {most, most, least, least},
                                    {least, most, most, least},
                                    {most, least, least, most}};
    for (int i = 0; i < t.LineCount(); ++i) {
        TReportLine* line = t.Line(i);
        // The indexes rotate with i and j, so lines, cells and text rectangles each get varied
        // extremes.
        line->LineRect = extremes[i % 4];
        for (int j = 0; j < line->CellCount(); ++j) {
            line->Cell(j)->CellRect = extremes[(i + j + 1) % 4];
            line->Cell(j)->TextRect = extremes[(i + j + 2) % 4];
        }
    }
    const QByteArray extreme = t.ToBytes();

    TReportControl expected, control;
    QVERIFY(expected.LoadFromStream(laidOut, 0));
    QVERIFY(control.LoadFromStream(extreme, 0));
    QCOMPARE(control.LineCount(), expected.LineCount());
    for (int i = 0; i < control.LineCount(); ++i) {
        // Stored rectangles are not kept: every rectangle after loading equals the one laid out
        // from the normal save.
        QCOMPARE(control.Line(i)->LineRect, expected.Line(i)->LineRect);
        for (int j = 0; j < control.Line(i)->CellCount(); ++j) {
            QCOMPARE(control.Line(i)->Cell(j)->CellRect, expected.Line(i)->Cell(j)->CellRect);
            QCOMPARE(control.Line(i)->Cell(j)->TextRect, expected.Line(i)->Cell(j)->TextRect);
        }
    }
    for (int scale : {100, kMaxReportScale}) {
        expected.SetScale(scale);
        control.SetScale(scale);
        Select(expected, {{0, 0}, {1, 1}});
        Select(control, {{0, 0}, {1, 1}});
        // Painting with the same cells selected gives the same image at 100 percent and at the
        // largest scale.
        QCOMPARE(control.grab().toImage(), expected.grab().toImage());
    }
    // No message is shown along the way.
    QVERIFY(m_ui->Texts().isEmpty());
}

// sumLine 0 lies inside the table, and the footer's widened cell is written back. On the 45-line
// table, 45 is past the last index, 44, and the footer keeps its width.
void TestReportControl::writeBack_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("sumLine");
    QTest::addColumn<bool>("footerWidened");
    QTest::newRow("one detail row: every captured row applies") << 3 << 3 << 0 << true;
    QTest::newRow("beyond the table: 45 lines of 42 cells") << 45 << 42 << 45 << false;
}

void TestReportControl::writeBack() {
    QFETCH(int, lines);
    QFETCH(int, cells);
    QFETCH(int, sumLine);
    QFETCH(bool, footerWidened);
    TReportControl page;
    page.SetPageSize(5000, 5000);
    page.NewTable(cells, lines);
    page.BodyLineCount = lines - 1; // the last line is the footer
    // A value holding characters GBK lacks.
    page.Line(1)->Cell(0)->SetCellText(QStringLiteral("吉𠮷 ¥1,234.50 • 完成"));
    QByteArray stream;
    // Saved as a page stream, the same kind the control below loads with PageEditing set.
    page.SaveToStream(stream, 0, TStreamKind::Page);

    // The user widened cell 0 of the header, the detail and the footer.
    TReportControl control;
    QVERIFY(control.LoadFromStream(stream, 0, TStreamKind::Page));
    control.PageEditing = true;
    control.SumLineIndex = sumLine;
    const int w = control.Line(0)->Cell(0)->CellWidth;
    for (const int i : {0, 1, lines - 1})
        control.Line(i)->Cell(0)->SetCellWidth(w + 7);
    control.UpdateLines();
    // CaptureWidths(1) fills kCapturedRows rows of widths; in both data rows, the last captured
    // row starts with 2.
    control.CaptureWidths(1);
    QCOMPARE(control.CapturedWidths.size(), size_t(kCapturedRows));
    QCOMPARE(control.CapturedWidths[kCapturedRows - 1][0], 2);
    // The widths are written back into the same stream the control was loaded from.
    control.WriteBackStream(stream);

    TReportControl check;
    QVERIFY(check.LoadFromStream(stream, 0, TStreamKind::Page));
    QCOMPARE(check.LineCount(), lines);
    // The text holding characters outside GBK comes through the write-back unchanged.
    QCOMPARE(check.Line(1)->Cell(0)->CellText, QStringLiteral("吉𠮷 ¥1,234.50 • 完成"));
    QCOMPARE(check.Line(0)->Cell(0)->CellWidth, w + 7);
    QCOMPARE(check.Line(1)->Cell(0)->CellWidth, w + 7);
    QCOMPARE(check.Line(lines - 1)->Cell(0)->CellWidth, footerWidened ? w + 7 : w);
    // The footer's last cell keeps its width in both rows.
    QCOMPARE(check.Line(lines - 1)->Cell(cells - 1)->CellWidth, w);
}

// QTEST_MAIN creates the application object the widgets need and runs each slot as a test case.
QTEST_MAIN(TestReportControl)
#include "tst_reportcontrol.moc"

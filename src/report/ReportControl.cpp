/*
 * A QWidget that shows a report template and edits it with the mouse and with commands, keeping
 * its owned lines of cells in page pixels and drawing them zoomed by ReportScale percent. A press
 * either starts a rubber-band selection or, near a cell's right or bottom edge, a row or column
 * resize; the drag runs through MoveTo and ends in Release, which applies a resize. A double click
 * opens an in-place QTextEdit whose typing is written into the cell as it happens. Structural
 * commands change Lines and SelectedCells and then call UpdateLines, which lays the lines out
 * again and repaints what moved. SelectedCells, FocusCell, LastSelectedCell and EditCell point
 * into cells that Lines owns, so forgetCell must run before any cell is destroyed.
 */
#include "ReportControl.h"
#include "PaperSize.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/UiService.h"
#include "component/JpegImage.h"
#include "platform/Gbk.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextEdit>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// In page pixels, because points are compared after toPage: a press within 3 pixels of a cell's
// right or bottom edge resizes instead of selecting, and mouseMoveEvent shows the matching cursor.
constexpr int kGrip = 3;       // how near a border a press starts a resize
// Sets the m_low and m_high bounds in startResize, so no cell in the resized group can be dragged
// narrower than 10 page pixels.
constexpr int kMinColumn = 10; // the closest a dragged column border comes to another
constexpr int kPagePixelsPerInch = 96;
// The message NewTable shows when lines already exist; kWarningCaption is the caption of both
// refusals.
const QString kNewTableRefused = QStringLiteral("关闭正在编辑的报表后，才能建立新表格。");
const QString kWarningCaption = QStringLiteral("警告");
// Shown by LoadFromStream when the template reader does not return Ok.
const QString kBadStream = QStringLiteral("格式不正确");
// Shown by roomForCell when one more cell would push the line's last cell past kMaxCellLeft.
const QString kLineTooLong = QStringLiteral("这一行已经到了报表能容纳的最大宽度，不能再增加单元格。");

// A layout's coordinates, zoomed to the largest scale, stay inside 32 bits:
// tops within kMaxTemplateHeight and lines within kMaxCellHeight each, cells
// starting within kMaxCellLeft of a margin less than a page.
static_assert((qint64(kMaxTemplateHeight) + 2 * kMaxCellHeight) * kMaxReportScale / 100 < INT_MAX);
// The horizontal counterpart: cell lefts within kMaxCellLeft plus a margin and cell widths, each
// under a page side, still fit in an int at the largest zoom.
static_assert((qint64(kMaxCellLeft) + 4 * kMaxTemplatePixels) * kMaxReportScale / 100 < INT_MAX);

// Rounds to nearest with halves going up for non-negative x, e.g. 2.5 gives 3 and 2.4 gives 2; for
// negative x it truncates toward zero after adding 0.5, so -2.7 gives -2.
int TruncHalfUp(double x) {
    return int(std::trunc(x + 0.5));
}

// Takes red from the low byte, green from the next and blue from the third, the layout RgbRef
// builds; the top byte is ignored.
QColor ColorOf(TColorRef c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The rectangle with its right and bottom edges outside, as hit tests and
// intersections take it.
QRect Inner(const TReportRect& r) {
    // QRect's corner points are inclusive, so one is taken off the right and bottom, e.g. {0, 0,
    // 10, 5} becomes a rectangle 10 wide covering x 0 to 9.
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

// Half-open on the right and bottom, so a point on a shared edge belongs to the cell whose Left is
// that coordinate and not to its left neighbour.
bool Contains(const TReportRect& r, QPoint p) {
    return p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
}

// CR LF is first reduced to LF so that the second replacement does not turn an existing CR LF into
// CR CR LF, e.g. "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc"; a lone CR is kept as it is.
QString EditorToCell(const QString& text) {
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

// QTextEdit breaks lines on LF, so each CR LF break is shown to it as a single LF.
QString CellToEditor(const QString& text) {
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return out;
}

// The editor's text as a cell takes it: CR LF breaks, at most 2999 GBK bytes,
// never ending in half a line break.
QString CutEditorText(const QString& cellText) {
    // A text within the limit comes back unchanged, even if it ends in a lone CR.
    if (Gbk::ByteLength(cellText) <= kEditorTextBytes)
        return cellText;
    QString cut = Gbk::CutToBytes(cellText, kEditorTextBytes);
    // The byte cut can fall between the CR and LF of a break; the dangling CR is dropped so the
    // cell never ends in half a break.
    if (cut.endsWith(QLatin1Char('\r')))
        cut.chop(1);
    return cut;
}

} // namespace

TReportControl::TReportControl(QWidget* owner) : QWidget(owner) {
    // paintEvent fills the whole widget white before drawing, so Qt need not clear it first; mouse
    // tracking lets mouseMoveEvent change the cursor with no button held.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAutoFillBackground(false);
    setPalette(QPalette(Qt::white));
    setFocusPolicy(Qt::ClickFocus);
    // Margins from their millimetres at 96 page pixels per inch.
    LeftMargin = TruncHalfUp(kPagePixelsPerInch * LeftMarginMm / 25.0);
    RightMargin = TruncHalfUp(kPagePixelsPerInch * RightMarginMm / 25.0);
    TopMargin = TruncHalfUp(kPagePixelsPerInch * TopMarginMm / 25.0);
    BottomMargin = TruncHalfUp(kPagePixelsPerInch * BottomMarginMm / 25.0);
    UpdatePageSize();
}

// The QTextEdit is a child of the control and Qt deletes it with the other children; the raw
// pointers into the cells are cleared before Lines destroys those cells.
TReportControl::~TReportControl() {
    // The editor goes with the control's children.
    m_editor = nullptr;
    EditCell = nullptr;
    SelectedCells.clear();
    Lines.clear();
}

// ---- page, scale and margins

void TReportControl::UpdatePageSize() {
    bool printer = false;
    try {
        printer = !Ui().PrinterNames().isEmpty();
    } catch (...) {
        printer = false;
    }
    if (!printer && SavedPageWidth != 0) {
        PageWidth = SavedPageWidth;
        PageHeight = SavedPageHeight;
    }
    if (SavedPageWidth == 0) {
        PageWidth = 758;
        PageHeight = 1037;
        if (printer) {
            QPrinter device(QPrinterInfo::defaultPrinter());
            // The page rectangle is asked for in inches, e.g. 8.27 inches times 96 is 793.92,
            // rounded to 794 page pixels.
            const QRectF page = device.pageRect(QPrinter::Inch);
            if (page.width() > 0 && page.height() > 0) {
                PageWidth = TruncHalfUp(page.width() * kPagePixelsPerInch);
                PageHeight = TruncHalfUp(page.height() * kPagePixelsPerInch);
            }
        }
    }
    // Remembered so that a later call without a printer brings this size back.
    SavedPageWidth = PageWidth;
    SavedPageHeight = PageHeight;
    // The widget is the page zoomed, e.g. 758 wide at 150 percent gives 1137; paintEvent scales by
    // width() over PageWidth from this size.
    resize(TruncHalfUp(PageWidth * ReportScale / 100.0), TruncHalfUp(PageHeight * ReportScale / 100.0));
}

void TReportControl::SetPageSize(int width, int height) {
    // The saved size is set too, so a later UpdatePageSize without a printer keeps this size and
    // does not fall back to another one.
    PageWidth = SavedPageWidth = width;
    PageHeight = SavedPageHeight = height;
    resize(TruncHalfUp(width * ReportScale / 100.0), TruncHalfUp(height * ReportScale / 100.0));
    update();
}

void TReportControl::SetScale(int percent) {
    // The percentage is held within kMinReportScale and kMaxReportScale before the widget is
    // resized to it.
    ReportScale = std::clamp(percent, kMinReportScale, kMaxReportScale);
    UpdatePageSize();
    update();
}

TMarginsMm TReportControl::GetMargins() const {
    return {LeftMarginMm, TopMarginMm, RightMarginMm, BottomMarginMm};
}

void TReportControl::SetMargins(int left, int top, int right, int bottom) {
    // Unchanged margins return before any relayout or repaint.
    if (left == LeftMarginMm && top == TopMarginMm && right == RightMarginMm && bottom == BottomMarginMm)
        return;
    LeftMarginMm = left;
    TopMarginMm = top;
    RightMarginMm = right;
    BottomMarginMm = bottom;
    // These pixel values come from RoundHalfEven of millimetres times kPagePixelsPerMmX or
    // kPagePixelsPerMmY, not from the constructor's division by 25; UpdateLines then lays the
    // lines out from the new left and top.
    LeftMargin = RoundHalfEven(left * kPagePixelsPerMmX);
    RightMargin = RoundHalfEven(right * kPagePixelsPerMmX);
    TopMargin = RoundHalfEven(top * kPagePixelsPerMmY);
    BottomMargin = RoundHalfEven(bottom * kPagePixelsPerMmY);
    UpdateLines();
    update();
}

// Non-owning pointers in template order, for the layout and the stream writer; they are valid only
// while Lines keeps the lines.
std::vector<TReportLine*> TReportControl::LineList() const {
    std::vector<TReportLine*> lines;
    for (const auto& line : Lines)
        lines.push_back(line.get());
    return lines;
}

void TReportControl::UpdateLines() {
    // The lines are laid out as a printed page lays them out; then what moved
    // is repainted.
    std::vector<TReportLine*> lines;
    std::vector<TReportRect> before;
    for (const auto& line : Lines) {
        lines.push_back(line.get());
        before.push_back(line->LineRect);
    }
    // The rectangles taken just before are compared with the new ones below, one by one, because
    // both vectors follow the order of Lines.
    LayoutLines(lines, LeftMargin, TopMargin);
    for (size_t i = 0; i < Lines.size(); ++i) {
        const TReportLine* line = Lines[i].get();
        const TReportRect& old = before[i];
        const TReportRect& now = line->LineRect;
        const bool moved = old.Left != now.Left || old.Top != now.Top || old.Right != now.Right;
        // A line whose left, top or right changed is repainted at its old and its new place; one
        // whose bottom alone changed is repainted only if its new top is not beyond the widget's
        // height.
        if (moved || (old.Bottom != now.Bottom && height() >= now.Top)) {
            // A covered cell is drawn by its combined cell in a line above, so that cell's
            // rectangle is repainted along with this line.
            for (const auto& cell : line->Cells)
                if (cell->OwnerCell)
                    invalidate(cell->OwnerCell->CellRect, 1);
            invalidate(old, 1);
            invalidate(now, 1);
        }
    }
}

// Window pixels to page pixels, e.g. x 150 at 150 percent gives 100; at 100 percent the point is
// returned untouched, without rounding.
QPoint TReportControl::toPage(QPoint p) const {
    if (ReportScale == 100)
        return p;
    return QPoint(TruncHalfUp(p.x() * 100.0 / ReportScale), TruncHalfUp(p.y() * 100.0 / ReportScale));
}

namespace {

// A page coordinate zoomed by `s` into window pixels, rounded outward as
// `up` says; kept within half the range of int, so a rectangle of any edges
// (grown a pixel or two too) is a QRect.
int Zoomed(qint64 v, double s, bool up) {
    // Left and top edges round down and right and bottom edges round up, so the window rectangle
    // covers every pixel the page rectangle touches, e.g. 3 to 5 at 1.5 becomes 4 to 8.
    const double z = up ? std::ceil(double(v) * s) : std::floor(double(v) * s);
    return int(std::clamp(z, double(INT_MIN / 2), double(INT_MAX / 2)));
}

} // namespace

// `grow` widens the right and bottom edges in page pixels before zooming, to take in borders drawn
// on those coordinates.
QRect TReportControl::toWidget(const TReportRect& r, int grow) const {
    const double s = ReportScale / 100.0;
    return QRect(QPoint(Zoomed(r.Left, s, false), Zoomed(r.Top, s, false)),
                 QPoint(Zoomed(qint64(r.Right) + grow, s, true), Zoomed(qint64(r.Bottom) + grow, s, true)));
}

void TReportControl::invalidate(const TReportRect& r, int grow) {
    // One more window pixel on every side absorbs the rounding between page and window
    // coordinates.
    update(toWidget(r, grow).adjusted(-1, -1, 1, 1));
}

// ---- hit test and selection

TReportCell* TReportControl::CellAt(QPoint p) const {
    TReportCell* found = nullptr;
    for (const auto& line : Lines) {
        if (p.y() < line->LineTop || p.y() > line->LineTop + line->LineHeight())
            continue;
        for (const auto& cell : line->Cells)
            if (Contains(cell->CellRect, p)) {
                found = cell->OwnerCell ? cell->OwnerCell : cell.get();
                break;
            }
    }
    return found;
}

bool TReportControl::IsSelected(const TReportCell* cell) const {
    // A null cell is never selected; the search is linear in the selection.
    return cell && std::find(SelectedCells.begin(), SelectedCells.end(), cell) != SelectedCells.end();
}

// Returns false for a null or already selected cell, so callers can pass a CellAt result as it
// comes. A new cell becomes both the focus and the last selected cell, and its font is copied to
// SelectionFont.
bool TReportControl::SelectCell(TReportCell* cell) {
    if (!cell || IsSelected(cell))
        return false;
    SelectedCells.push_back(cell);
    LastSelectedCell = FocusCell = cell;
    SelectionFont = cell->CellFont;
    invalidate(cell->CellRect, 1);
    return true;
}

// Repaints before erasing so that the inverted area is cleared; FocusCell and LastSelectedCell are
// left as they are.
bool TReportControl::DeselectCell(TReportCell* cell) {
    const auto it = std::find(SelectedCells.begin(), SelectedCells.end(), cell);
    if (it == SelectedCells.end())
        return false;
    invalidate(cell->CellRect, 1);
    SelectedCells.erase(it);
    return true;
}

void TReportControl::ClearSelection() {
    for (TReportCell* cell : SelectedCells)
        invalidate(cell->CellRect, 1);
    SelectedCells.clear();
}

// Call before destroying a cell: it leaves the selection, the focus and the last-selected slot,
// and an editor open on it is dropped without writing its text back.
void TReportControl::forgetCell(const TReportCell* cell) {
    SelectedCells.erase(std::remove(SelectedCells.begin(), SelectedCells.end(), cell), SelectedCells.end());
    if (FocusCell == cell)
        FocusCell = nullptr;
    if (LastSelectedCell == cell)
        LastSelectedCell = nullptr;
    if (EditCell == cell)
        dropEditor();
}

// ---- painting

void TReportControl::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const double s = ReportScale / 100.0;
    const QRect dirty = event->rect();
    // The dirty window rectangle converted to page pixels, one pixel wider above and left and two
    // below and right, to allow for toPage rounding and the borders drawn on the right and bottom
    // coordinates.
    const QRect pageDirty(toPage(dirty.topLeft()) - QPoint(1, 1), toPage(dirty.bottomRight()) + QPoint(2, 2));

    painter.fillRect(rect(), Qt::white);
    painter.save();
    if (PageWidth > 0 && PageHeight > 0)
        painter.scale(double(width()) / PageWidth, double(height()) / PageHeight);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    // A zero-width pen is cosmetic, one device pixel wide at any zoom.
    painter.drawRect(0, 0, PageWidth - 1, PageHeight - 1);

    // The corners of the area inside the margins.
    painter.setPen(QPen(QColor(128, 128, 128), 0));
    // Marks 25 page pixels long at each corner of the area inside the margins, pointing outward.
    const int l = LeftMargin, t = TopMargin, r = PageWidth - RightMargin, b = PageHeight - BottomMargin;
    painter.drawLine(l, t, l - 25, t);
    painter.drawLine(l, t, l, t - 25);
    painter.drawLine(r, t, r + 25, t);
    painter.drawLine(r, t, r, t - 25);
    painter.drawLine(l, b, l - 25, b);
    painter.drawLine(l, b, l, b + 25);
    painter.drawLine(r, b, r + 25, b);
    painter.drawLine(r, b, r, b + 25);

    for (const auto& line : Lines) {
        for (const auto& cell : line->Cells) {
            const TReportRect& cr = cell->CellRect;
            // Cells of a line run left to right, so once one starts right of or below the dirty
            // area the rest of that line is skipped; the next line is still checked.
            if (cr.Left > pageDirty.right() || cr.Top > pageDirty.bottom())
                break;
            if (cr.Right < pageDirty.left() || cr.Bottom < pageDirty.top())
                continue;
            // The picture is drawn in window pixels with the page transform reset, inside the
            // zoomed cell inset by 3 pixels on each side, e.g. a cell from 0 to 100 at 100 percent
            // gives an area from 3 to 96.
            if (cell->HasPicture) {
                const QImage picture = cell->PictureImage();
                if (!picture.isNull()) {
                    painter.save();
                    painter.resetTransform();
                    const QRect area(
                        QPoint(TruncHalfUp(cr.Left * s) + 3, TruncHalfUp(cr.Top * s) + 3),
                        QPoint(TruncHalfUp(cr.Right * s) - 3 - 1, TruncHalfUp(cr.Bottom * s) - 3 - 1));
                    // Inside the cell with its proportions kept, as printed.
                    const QRectF placed = FitPictureRect(QRectF(area), picture.size());
                    if (!placed.isEmpty())
                        painter.drawImage(placed, picture);
                    painter.restore();
                }
            }
            // Covered cells are not painted themselves, because their combined cell paints across
            // them; PreviewMode shows only the borders the user set.
            if (!cell->OwnerCell)
                cell->PaintCell(painter, PreviewMode);
        }
    }
    painter.restore();

    if (!PreviewMode) {
        // Selected cells are shown by inverting the pixels already painted, clipped to the dirty
        // area, so the mark shows on any background colour.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        for (const TReportCell* cell : SelectedCells)
            painter.fillRect(toWidget(cell->CellRect).intersected(dirty), Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    // The guide line of a running resize.
    if (m_drag == TDrag::ResizeRow || m_drag == TDrag::ResizeColumn) {
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        if (m_drag == TDrag::ResizeRow) {
            const int y = TruncHalfUp(DragPoint.y() * s);
            painter.drawLine(0, y, width(), y);
        } else {
            const int x = TruncHalfUp(DragPoint.x() * s);
            painter.drawLine(x, 0, x, height());
        }
    }
}

// ---- mouse

void TReportControl::mousePressEvent(QMouseEvent* event) {
    // Only the left button selects or resizes; other buttons go to QWidget.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    GuardedCall([&] {
        // A click on a scaled page only brings it back to its own size.
        if (ReportScale != 100) {
            ReportScale = 100;
            UpdatePageSize();
            update();
            return;
        }
        // Only Shift on its own extends the selection, because the modifiers must equal
        // ShiftModifier exactly; Shift with Ctrl replaces it.
        PressAt(event->position().toPoint(), event->modifiers() == Qt::ShiftModifier);
    });
}

void TReportControl::mouseMoveEvent(QMouseEvent* event) {
    GuardedCall([&] {
        const QPoint p = toPage(event->position().toPoint());
        // A drag runs from the press to the release.
        if (m_drag != TDrag::None) {
            MoveTo(p, event->modifiers() == Qt::ShiftModifier);
            return;
        }
        // Without a drag only the cursor changes: near a right edge first, then near a bottom
        // edge, otherwise an I-beam over a cell and an arrow elsewhere.
        const TReportCell* cell = CellAt(p);
        if (!cell)
            setCursor(Qt::ArrowCursor);
        else if (std::abs(cell->CellRect.Right - p.x()) <= kGrip)
            setCursor(Qt::SizeHorCursor);
        else if (std::abs(cell->CellRect.Bottom - p.y()) <= kGrip)
            setCursor(Qt::SizeVerCursor);
        else
            setCursor(Qt::IBeamCursor);
    });
    QWidget::mouseMoveEvent(event);
}

void TReportControl::mouseReleaseEvent(QMouseEvent* event) {
    // The drag is ended and applied before the OnMouseUp callback runs, if one is set.
    if (event->button() == Qt::LeftButton) {
        GuardedCall([&] {
            Release();
            if (OnMouseUp)
                OnMouseUp();
        });
    }
    QWidget::mouseReleaseEvent(event);
}

void TReportControl::PressAt(QPoint p, bool shift) {
    // Typed text is written back before anything else, since the press may change the selection or
    // the layout.
    if (m_editor && EditCell) {
        applyEditorText();
        dropEditor();
    }
    TReportCell* cell = CellAt(p);
    // A press near the bottom or right edge of the hit cell starts a resize and leaves the
    // selection as it was.
    if (cell && (std::abs(cell->CellRect.Bottom - p.y()) <= kGrip ||
                 std::abs(cell->CellRect.Right - p.x()) <= kGrip)) {
        startResize(cell, p);
        return;
    }
    // Without Shift the selection is replaced; a press outside every cell passes null, which
    // SelectCell ignores, and still starts a rubber band from `p`.
    if (!shift)
        ClearSelection();
    SelectCell(cell);
    m_dragCell = cell;
    DragPoint = p;
    m_drag = TDrag::Select;
}

void TReportControl::MoveTo(QPoint p, bool shift) {
    if (m_drag == TDrag::Select) {
        // The pressed cell is selected again on each move, so it stays selected under the band.
        SelectCell(m_dragCell);
        rubberBand(p, shift);
        return;
    }
    if (m_drag == TDrag::ResizeRow) {
        invalidate({0, DragPoint.y(), PageWidth, DragPoint.y()}, 1);
        // The guide is held between m_low and m_high; taking the max keeps the range of std::clamp
        // valid when m_high has fallen below m_low.
        DragPoint = QPoint(p.x(), std::clamp(p.y(), m_low, std::max(m_low, m_high)));
        invalidate({0, DragPoint.y(), PageWidth, DragPoint.y()}, 1);
    } else if (m_drag == TDrag::ResizeColumn) {
        invalidate({DragPoint.x(), 0, DragPoint.x(), PageHeight}, 1);
        DragPoint = QPoint(std::clamp(p.x(), m_low, std::max(m_low, m_high)), p.y());
        invalidate({DragPoint.x(), 0, DragPoint.x(), PageHeight}, 1);
    }
}

void TReportControl::Release() {
    // The whole widget is repainted to clear the guide line, then the resize is applied; every
    // release clears the drag state.
    if (m_drag == TDrag::ResizeRow || m_drag == TDrag::ResizeColumn) {
        update();
        finishResize();
    }
    m_drag = TDrag::None;
    m_dragCell = nullptr;
    m_group.clear();
}

void TReportControl::rubberBand(QPoint to, bool shift) {
    // The band runs from the press point to `to` with both ends included, hence the one added to
    // the right and bottom.
    const TReportRect band{std::min(DragPoint.x(), to.x()), std::min(DragPoint.y(), to.y()),
                           std::max(DragPoint.x(), to.x()) + 1, std::max(DragPoint.y(), to.y()) + 1};
    const QRect area = Inner(band);
    // Without Shift, cells no longer touching the band are deselected, walking backwards because
    // DeselectCell erases from SelectedCells.
    if (!shift)
        for (int i = int(SelectedCells.size()) - 1; i >= 0; --i)
            if (!Inner(SelectedCells[size_t(i)]->CellRect).intersects(area))
                DeselectCell(SelectedCells[size_t(i)]);
    for (const auto& line : Lines) {
        // A line whose UpdateRect misses the band is passed over; in the others each cell touching
        // the band is selected, a covered cell through its combined cell.
        if (!Inner(line->UpdateRect()).intersects(area))
            continue;
        for (const auto& cell : line->Cells) {
            if (!Inner(cell->CellRect).intersects(area))
                continue;
            SelectCell(cell->OwnerCell ? cell->OwnerCell : cell.get());
        }
    }
}

// The next cell in the order of its own line; null for the last cell or for a cell without a line.
TReportCell* TReportControl::rightNeighbour(const TReportCell* cell) const {
    const TReportLine* line = cell->OwnerLine;
    if (!line)
        return nullptr;
    for (size_t i = 0; i + 1 < line->Cells.size(); ++i)
        if (line->Cells[i].get() == cell)
            return line->Cells[i + 1].get();
    return nullptr;
}

// The position in Lines, not the LineIndex field; -1 when the line is not held.
int TReportControl::lineIndexOf(const TReportLine* line) const {
    for (size_t i = 0; i < Lines.size(); ++i)
        if (Lines[i].get() == line)
            return int(i);
    return -1;
}

// The bottom edge is tested first, so a press near a corner resizes the row. A row guide may go
// from 5 below the cell's top to 10 above the widget's bottom. A column guide starts between the
// cell's left plus 10 and its right neighbour's right less 10, or the widget's width less 10 for
// the last cell; e.g. a cell from 100 to 200 with a neighbour ending at 300 allows 110 to 290.
void TReportControl::startResize(TReportCell* c, QPoint p) {
    DragPoint = p;
    m_dragCell = c;
    m_group.clear();
    if (std::abs(c->CellRect.Bottom - p.y()) <= kGrip) {
        m_drag = TDrag::ResizeRow;
        m_low = c->CellTop() + 5;
        m_high = height() - 10;
        setCursor(Qt::SizeVerCursor);
        invalidate({0, p.y(), PageWidth, p.y()}, 1);
        return;
    }
    m_drag = TDrag::ResizeColumn;
    TReportCell* n = rightNeighbour(c);
    m_low = c->CellLeft + kMinColumn;
    m_high = n ? n->CellLeft + n->CellWidth - kMinColumn : width() - kMinColumn;
    // The whole column moves when nothing is selected, when neither the cell, its neighbour nor
    // the neighbour's combined cell is selected, or when an unselected cell is last in its line;
    // otherwise only selected cells, or those whose right neighbour is selected, move.
    const bool wholeColumn = SelectedCells.empty() ||
                             (n && !IsSelected(c) && !IsSelected(n) && !IsSelected(n->OwnerCell)) ||
                             (!n && !IsSelected(c));
    for (const auto& line : Lines) {
        for (const auto& cell : line->Cells) {
            // A cell joins when its right edge lines up with the pressed cell's; each member
            // narrows the range to its own left plus 10 and its neighbour's right less 10.
            if (cell->CellRect.Right != c->CellRect.Right)
                continue;
            TReportCell* right = rightNeighbour(cell.get());
            if (!wholeColumn && !IsSelected(cell.get()) && !(right && IsSelected(right)))
                break;
            m_group.push_back(cell.get());
            m_low = std::max(m_low, cell->CellLeft + kMinColumn);
            if (right)
                m_high = std::min(m_high, right->CellRect.Right - kMinColumn);
            if (!wholeColumn)
                break;
        }
    }
    setCursor(Qt::SizeHorCursor);
    invalidate({p.x(), 0, p.x(), PageHeight}, 1);
}

// Does nothing without a pressed cell. A row resize works on the combined cell's lowest covered
// cell when there is one, measures its content first, and sets the line's drag height to the guide
// less the line's top, e.g. top 200 and guide 230 give 30; LineHeight takes the greater of drag
// and content height, so dragging above the content changes nothing.
void TReportControl::finishResize() {
    TReportCell* c = m_dragCell;
    const QPoint d = DragPoint;
    if (!c)
        return;
    if (m_drag == TDrag::ResizeRow) {
        // A combined cell's height is set on the line of its lowest cell.
        TReportCell* target = c->MergedCells.empty() ? c : c->LowestMergedCell();
        target->CalcHeight();
        target->OwnerLine->SetDragHeight(d.y() - target->OwnerLine->LineTop);
        UpdateLines();
        update();
    } else {
        // The cells covered by a member move with it, so a combined cell's lower rows keep the
        // same right edge.
        std::vector<TReportCell*> group = m_group;
        for (TReportCell* member : m_group)
            for (TReportCell* merged : member->MergedCells)
                if (std::find(group.begin(), group.end(), merged) == group.end())
                    group.push_back(merged);
        if (group.empty())
            return;
        // The resize is refused, with no change and no OnResized call, when the first member's
        // neighbour is covered, or when any neighbour reaches below the lowest member and would be
        // cut apart.
        TReportCell* first = rightNeighbour(group.front());
        if (first && first->OwnerCell)
            return;
        int bottom = INT_MIN;
        for (const TReportCell* member : group)
            bottom = std::max(bottom, member->CellRect.Bottom);
        for (const TReportCell* member : group)
            if (const TReportCell* right = rightNeighbour(member); right && right->CellRect.Bottom > bottom)
                return;
        // Each member ends at the guide and its neighbour takes up the difference, keeping the
        // neighbour's right edge, e.g. a member at 100 with width 100 and the guide at 150 gets
        // width 50, while its neighbour moves from 200 to 150 and grows by 50.
        for (TReportCell* member : group) {
            const int w0 = member->CellWidth;
            const int width = d.x() - member->CellLeft;
            invalidate(member->CellRect, 1);
            member->SetCellWidth(width);
            if (TReportCell* right = rightNeighbour(member)) {
                invalidate(right->CellRect, 1);
                right->SetCellLeft(right->CellLeft + width - w0);
                right->SetCellWidth(right->CellWidth + w0 - width);
                invalidate(right->CellRect, 1);
            }
            invalidate(member->CellRect, 1);
        }
        UpdateLines();
    }
    if (OnResized)
        OnResized();
}

// ---- in-place editor

void TReportControl::mouseDoubleClickEvent(QMouseEvent* event) {
    GuardedCall([&] {
        // The press of the double click started a rubber band; it is cancelled and the selection
        // cleared before the editor opens.
        ClearSelection();
        m_drag = TDrag::None;
        OpenEditor(CellAt(toPage(event->position().toPoint())));
    });
}

void TReportControl::OpenEditor(TReportCell* cell) {
    // Cells 10 pixels wide or narrower get no editor; an editor already open is removed without
    // writing its text back.
    if (!cell || cell->CellWidth <= 10)
        return;
    EditCell = cell;
    dropEditor();
    EditCell = cell;
    auto* editor = new QTextEdit(this);
    m_editor = editor;
    editor->setAcceptRichText(false);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setLineWrapMode(QTextEdit::WidgetWidth);
    editor->document()->setDocumentMargin(0);
    // The editor takes the cell's font, colours and horizontal alignment (1 centred, 2 right, any
    // other value left) and sits on the cell's TextRect, at least 1 by 1.
    editor->setFont(FontOfLogFont(cell->CellFont));
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, ColorOf(cell->BackColor));
    palette.setColor(QPalette::Text, ColorOf(cell->TextColor));
    editor->setPalette(palette);
    QTextOption option = editor->document()->defaultTextOption();
    option.setAlignment(cell->HorzAlign == 1   ? Qt::AlignHCenter
                        : cell->HorzAlign == 2 ? Qt::AlignRight
                                               : Qt::AlignLeft);
    editor->document()->setDefaultTextOption(option);
    const TReportRect& tr = cell->TextRect;
    editor->setGeometry(tr.Left, tr.Top, std::max(1, tr.Right - tr.Left), std::max(1, tr.Bottom - tr.Top));
    // setPlainText fires textChanged, and the busy flag makes editorChanged ignore it;
    // m_editorStart records the text as shown so applyEditorText can tell whether anything was
    // typed.
    m_editorBusy = true;
    editor->setPlainText(CellToEditor(cell->CellText));
    editor->moveCursor(QTextCursor::End);
    m_editorStart = editor->toPlainText();
    m_editorBusy = false;
    // Connected after the first fill, so only typing reaches editorChanged.
    connect(editor, &QTextEdit::textChanged, this, [this] { GuardedCall([&] { editorChanged(); }); });
    editor->show();
    editor->setFocus();
}

// Each change is converted to CR LF breaks and cut to the limit; if the cut shortened it, the
// editor is refilled under the busy flag with the cursor at the end. The cell takes the text at
// once and the lines are laid out again, and the editor follows the TextRect if the cell grew or
// shrank.
void TReportControl::editorChanged() {
    if (m_editorBusy || !m_editor || !EditCell)
        return;
    const QString typed = EditorToCell(m_editor->toPlainText());
    const QString text = CutEditorText(typed);
    if (text != typed) {
        m_editorBusy = true;
        m_editor->setPlainText(CellToEditor(text));
        m_editor->moveCursor(QTextCursor::End);
        m_editorBusy = false;
    }
    const TReportRect before = EditCell->TextRect;
    EditCell->SetCellText(text);
    UpdateLines();
    const TReportRect& tr = EditCell->TextRect;
    if (!(tr == before))
        m_editor->setGeometry(tr.Left, tr.Top, std::max(1, tr.Right - tr.Left),
                              std::max(1, tr.Bottom - tr.Top));
}

void TReportControl::applyEditorText() {
    if (!m_editor || !EditCell)
        return;
    // A text left as it was stays whole, however long and whatever its
    // characters: a built page's value opened in the preview keeps every
    // one. Only typing is held to the editor's limit.
    const QString shown = m_editor->toPlainText();
    if (shown == m_editorStart)
        return;
    // A changed text is written back cut to the editor's limit.
    EditCell->SetCellText(CutEditorText(EditorToCell(shown)));
}

// The pointer is cleared before hiding, so calls made while hiding find no editor; deleteLater
// defers destruction to the event loop, so a call made during one of the editor's own signals does
// not delete it under itself.
void TReportControl::dropEditor() {
    if (m_editor) {
        QTextEdit* editor = m_editor;
        m_editor = nullptr;
        editor->hide();
        editor->deleteLater();
        setFocus();
    }
    EditCell = nullptr;
}

// Writes any typed text into the cell, then removes the editor.
void TReportControl::CloseEditor() {
    if (m_editor && EditCell)
        applyEditorText();
    dropEditor();
}

void TReportControl::contextMenuEvent(QContextMenuEvent* event) {
    GuardedCall([&] {
        // The cell being typed into keeps its text before the selection moves.
        CloseEditor();
        TReportCell* cell = CellAt(toPage(event->pos()));
        // A right click on a selected cell keeps the whole selection; anywhere else the selection
        // becomes the clicked cell, or nothing outside any cell.
        if (cell && IsSelected(cell))
            return;
        ClearSelection();
        SelectCell(cell);
    });
    // Accepted in every case, so the event does not go on to the parent widget.
    event->accept();
}

// ---- template

void TReportControl::ClearTemplate() {
    // The editor is dropped without writing back, and the pointers are cleared before the lines
    // and their cells are destroyed.
    dropEditor();
    SelectedCells.clear();
    FocusCell = LastSelectedCell = nullptr;
    Lines.clear();
    update();
}

// JPEG files go through LoadJpegFile and any other file through QImage::load. The image is kept as
// a complete 24-bit BMP file image; on any failure false is returned and the cell's picture is
// left as it was.
bool TReportControl::LoadCellPicture(TReportCell* cell, const QString& fileName) {
    if (!cell)
        return false;
    QImage image;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        if (!LoadJpegFile(fileName, image))
            return false;
    } else if (!image.load(fileName)) {
        return false;
    }
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return false;
    cell->Picture = bmp;
    cell->HasPicture = true;
    update();
    return true;
}

void TReportControl::ClearCellPicture(TReportCell* cell) {
    if (!cell)
        return;
    // No repaint is asked for here.
    cell->Picture.clear();
    cell->HasPicture = false;
}

// ---- the template stream

void TReportControl::SaveToStream(QByteArray& stream, qint64 offset, TStreamKind kind) {
    // The scale is reset first, which also resizes the widget; the header records 100 in every
    // case.
    if (ReportScale != 100)
        SetScale(100);
    // Bytes before `offset` are kept and everything after it is replaced; a stream shorter than
    // `offset` is padded with zeros, e.g. 10 bytes and offset 16 give 6 zero bytes before the
    // template.
    stream.truncate(std::max<qint64>(0, offset));
    if (stream.size() < offset)
        stream.append(QByteArray(offset - stream.size(), '\0'));
    TTemplateHeader header;
    header.ReportScale = 100;
    header.PageWidth = PageWidth;
    header.PageHeight = PageHeight;
    header.LeftMargin = LeftMargin;
    header.TopMargin = TopMargin;
    header.RightMargin = RightMargin;
    header.BottomMargin = BottomMargin;
    header.LeftMarginMm = LeftMarginMm;
    header.TopMarginMm = TopMarginMm;
    header.RightMarginMm = RightMarginMm;
    header.BottomMarginMm = BottomMarginMm;
    header.StreamFlag = StreamFlag;
    header.StreamValue1 = StreamValue1;
    header.StreamValue2 = StreamValue2;
    TTemplateTrailer trailer{PaperSize, PaperOrientation, PaperLength, PaperWidth, BodyLineCount};
    WriteTemplateStream(stream, header, LineList(), trailer, {}, kind);
}

bool TReportControl::LoadFromStream(const QByteArray& stream, qint64 offset, TStreamKind kind) {
    TReportTemplate t;
    // The template is read into a temporary first, so a stream that fails to read leaves the
    // control untouched apart from the message.
    if (TReportTemplate::Read(stream, offset, t, kind) != TTemplateReadResult::Ok) {
        ShowInfoBox(kBadStream);
        return false;
    }
    // The editor and the pointers into the old cells are cleared before the move assignment
    // destroys those cells.
    dropEditor();
    SelectedCells.clear();
    FocusCell = LastSelectedCell = nullptr;
    Lines = std::move(t.Lines);
    // Each line is pointed at this control as its host, which gives the line its left margin.
    for (const auto& line : Lines)
        line->Control = this;
    const TTemplateHeader& h = t.Header;
    ReportScale = 100;
    PageWidth = SavedPageWidth = h.PageWidth;
    PageHeight = SavedPageHeight = h.PageHeight;
    // The widget is sized straight to the page, since the scale is 100; margins in pixels and
    // millimetres are both taken from the header, not recomputed.
    resize(PageWidth, PageHeight);
    LeftMargin = h.LeftMargin;
    TopMargin = h.TopMargin;
    RightMargin = h.RightMargin;
    BottomMargin = h.BottomMargin;
    LeftMarginMm = h.LeftMarginMm;
    TopMarginMm = h.TopMarginMm;
    RightMarginMm = h.RightMarginMm;
    BottomMarginMm = h.BottomMarginMm;
    StreamFlag = h.StreamFlag;
    StreamValue1 = h.StreamValue1;
    StreamValue2 = h.StreamValue2;
    PaperSize = t.Trailer.PaperSize;
    PaperOrientation = t.Trailer.PaperOrientation;
    PaperLength = t.Trailer.PaperLength;
    PaperWidth = t.Trailer.PaperWidth;
    BodyLineCount = t.Trailer.BodyLineCount;
    // A template's cells are shown as a printed page lays them out: measured
    // from their texts, not at heights the stream kept. A built page holds
    // the heights its sheets were printed at, and keeps them.
    if (kind == TStreamKind::Stored)
        MeasureCells(LineList());
    UpdateLines();
    update();
    return true;
}

void TReportControl::SaveToFile(const QString& fileName) {
    QByteArray bytes;
    // Written from offset 0 as a stored template; a failed write throws EFCreateError with the
    // writer's error text.
    SaveToStream(bytes, 0);
    QString error;
    if (!WriteFileReplacing(fileName, bytes, &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, error));
}

bool TReportControl::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    // A file that cannot be opened throws EFOpenError; one that opens but does not read returns
    // false after LoadFromStream's message.
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    return LoadFromStream(bytes, 0);
}

// ---- structure editing

void TReportControl::NewTable(int cols, int rows) {
    CloseEditor();
    // A table is only built on an empty control; otherwise the user is told and nothing changes.
    if (!Lines.empty()) {
        Ui().Message(TMessageKind::Info, QApplication::activeWindow(), kNewTableRefused, kWarningCaption);
        return;
    }
    if (cols < 1 || rows < 1)
        return;
    auto line = std::make_unique<TReportLine>();
    line->Control = this;
    line->SetLineTop(TopMargin);
    // Cells live in page pixels: the table shares the page between the
    // margins, whatever the scale the page is shown at.
    line->CreateCells(LeftMargin, cols, PageWidth - LeftMargin - RightMargin);
    line->LineIndex = 0;
    invalidate(line->UpdateRect(), 1);
    Lines.push_back(std::move(line));
    // The further rows are made by AddLine, each a copy of the line above.
    for (int i = 1; i < rows; ++i) {
        AddLine();
        invalidate(Lines.back()->UpdateRect(), 1);
    }
    UpdateLines();
}

void TReportControl::AddLine() {
    CloseEditor();
    // Refused with more than one cell selected or with no lines at all. The new line starts under
    // the last one, copies its cells and is numbered with its position at the end.
    if (SelectedCells.size() > 1 || Lines.empty())
        return;
    const TReportLine* last = Lines.back().get();
    auto line = std::make_unique<TReportLine>();
    line->Control = this;
    line->SetLineTop(last->LineTop + last->LineHeight());
    line->CopyCells(last, false);
    line->LineIndex = int32_t(Lines.size());
    Lines.push_back(std::move(line));
    UpdateLines();
}

void TReportControl::InsertLine() {
    CloseEditor();
    if (SelectedCells.empty())
        return;
    // The new line goes above the line of the first selected cell, at that line's top, copying its
    // cells, with the same LineIndex; the layout in UpdateLines numbers the lines again.
    TReportLine* at = SelectedCells.front()->OwnerLine;
    const int index = lineIndexOf(at);
    if (index < 0)
        return;
    auto line = std::make_unique<TReportLine>();
    line->Control = this;
    line->SetLineTop(at->LineTop);
    line->CopyCells(at, true);
    line->LineIndex = at->LineIndex;
    Lines.insert(Lines.begin() + index, std::move(line));
    UpdateLines();
}

void TReportControl::DeleteLine() {
    CloseEditor();
    if (SelectedCells.empty())
        return;
    // Lines are marked first because ClearSelection empties SelectedCells; every line holding a
    // selected cell is deleted.
    std::vector<bool> marked(Lines.size(), false);
    for (const TReportCell* cell : SelectedCells) {
        const int index = lineIndexOf(cell->OwnerLine);
        if (index >= 0)
            marked[size_t(index)] = true;
    }
    ClearSelection();
    // Walking backwards keeps the indices of lines not yet visited valid while lines are erased.
    for (int i = int(Lines.size()) - 1; i >= 0; --i) {
        if (!marked[size_t(i)])
            continue;
        TReportLine* line = Lines[size_t(i)].get();
        invalidate(line->LineRect, 1);
        for (const auto& cell : line->Cells) {
            // Each cell is unlinked from any combined cell over it, frees any cells it covers, and
            // is forgotten before its line destroys it.
            if (cell->OwnerCell)
                cell->OwnerCell->RemoveMergedCell(cell.get());
            if (!cell->MergedCells.empty())
                cell->ReleaseMergedCells();
            forgetCell(cell.get());
        }
        Lines.erase(Lines.begin() + i);
    }
    UpdateLines();
}

void TReportControl::AddCell() {
    CloseEditor();
    // Exactly one cell must be selected; a copy of the last cell of its line is appended at that
    // cell's right edge, unless the line would grow past kMaxCellLeft.
    if (SelectedCells.size() != 1)
        return;
    TReportLine* line = SelectedCells.front()->OwnerLine;
    if (!line || line->Cells.empty())
        return;
    const TReportCell* last = line->Cells.back().get();
    if (!roomForCell(*line, last->CellWidth, true))
        return;
    auto cell = std::make_unique<TReportCell>();
    cell->SetOwnerLine(line);
    cell->CopyFrom(*last, false);
    cell->SetCellLeft(last->CellRect.Right);
    line->Cells.push_back(std::move(cell));
    UpdateLines();
}

void TReportControl::InsertCell() {
    CloseEditor();
    // A copy of the one selected cell goes just before it; the cells after it are moved along by
    // the layout in UpdateLines.
    if (SelectedCells.size() != 1)
        return;
    TReportCell* at = SelectedCells.front();
    TReportLine* line = at->OwnerLine;
    if (!line || line->Cells.empty() || !roomForCell(*line, at->CellWidth, false))
        return;
    auto cell = std::make_unique<TReportCell>();
    cell->CopyFrom(*at, false);
    cell->SetOwnerLine(line);
    const auto pos =
        std::find_if(line->Cells.begin(), line->Cells.end(), [&](const auto& c) { return c.get() == at; });
    line->Cells.insert(pos, std::move(cell));
    UpdateLines();
}

// Whether `line` takes one more cell of `width`, at its end or before one of
// its cells: its last cell then still starts within kMaxCellLeft of its first
// (the reader refuses a line reaching farther). When not, says so.
bool TReportControl::roomForCell(const TReportLine& line, int width, bool atEnd) const {
    // The widths summed include the new cell. At the end the new cell is last and starts at the
    // sum less its width; otherwise the last cell stays last and starts at the sum less its own
    // width, e.g. three cells of 100 and a new one of 100 at the end start the last at 300.
    qint64 widths = width;
    for (const auto& c : line.Cells)
        widths += c->CellWidth;
    const qint64 lastStarts = widths - (atEnd ? width : line.Cells.back()->CellWidth);
    if (lastStarts <= kMaxCellLeft)
        return true;
    Ui().Message(TMessageKind::Info, QApplication::activeWindow(), kLineTooLong, kWarningCaption);
    return false;
}

// Forgets the cell and repaints its place before the erase destroys it; unlinking it from combined
// cells is left to the caller.
void TReportControl::removeCell(TReportCell* cell) {
    TReportLine* line = cell->OwnerLine;
    forgetCell(cell);
    invalidate(cell->CellRect, 1);
    if (!line)
        return;
    const auto pos =
        std::find_if(line->Cells.begin(), line->Cells.end(), [&](const auto& c) { return c.get() == cell; });
    if (pos != line->Cells.end())
        line->Cells.erase(pos);
}

void TReportControl::DeleteCell() {
    CloseEditor();
    if (SelectedCells.empty())
        return;
    // A copy, because removing cells edits SelectedCells.
    const std::vector<TReportCell*> chosen = SelectedCells;
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        TReportCell* cell = *it;
        // A cell destroyed with a combined cell before it is gone from the selection.
        if (!IsSelected(cell))
            continue;
        // A combined cell takes its covered cells with it, the latest joined first, and its list
        // is cleared before they go.
        const std::vector<TReportCell*> merged = cell->MergedCells;
        cell->MergedCells.clear();
        for (auto m = merged.rbegin(); m != merged.rend(); ++m)
            removeCell(*m);
        // A covered cell deleted alone is first taken out of its combined cell's list.
        if (cell->OwnerCell)
            cell->OwnerCell->RemoveMergedCell(cell);
        DeselectCell(cell);
        removeCell(cell);
    }
    SelectedCells.clear();
    // A line left with no cells is removed too.
    for (int i = int(Lines.size()) - 1; i >= 0; --i)
        if (Lines[size_t(i)]->Cells.empty()) {
            invalidate(Lines[size_t(i)]->LineRect, 1);
            Lines.erase(Lines.begin() + i);
        }
    UpdateLines();
    update();
}

bool TReportControl::CombineCells() {
    CloseEditor();
    if (SelectedCells.size() < 2)
        return false;
    // The cells taken: the selection and the cells its combined cells cover.
    std::vector<TReportCell*> taken = SelectedCells;
    for (const TReportCell* cell : SelectedCells)
        for (TReportCell* merged : cell->MergedCells)
            if (std::find(taken.begin(), taken.end(), merged) == taken.end())
                taken.push_back(merged);
    std::vector<TMyRect> spans(Lines.size());
    for (const TReportCell* cell : taken) {
        const int index = lineIndexOf(cell->OwnerLine);
        if (index < 0)
            return false;
        // Each line's span grows to the leftmost left and rightmost right of its taken cells;
        // spans still at 65535 on the left are passed over and all others must match the first
        // exactly, e.g. 100 to 300 in two lines is accepted, while 100 to 300 above 100 to 200 is
        // refused.
        TMyRect& span = spans[size_t(index)];
        span.Left = std::min(span.Left, int(cell->CellLeft));
        span.Right = std::max(span.Right, int(cell->CellRect.Right));
    }
    // Every line that takes part must span the same columns.
    const TMyRect* firstSpan = nullptr;
    for (const TMyRect& span : spans) {
        if (span.Left == 65535)
            continue;
        if (!firstSpan)
            firstSpan = &span;
        else if (span.Left != firstSpan->Left || span.Right != firstSpan->Right)
            return false;
    }

    std::vector<TReportCell*> kept;
    for (size_t li = 0; li < Lines.size(); ++li) {
        TReportLine* line = Lines[li].get();
        std::vector<TReportCell*> inLine;
        for (const auto& cell : line->Cells)
            if (std::find(taken.begin(), taken.end(), cell.get()) != taken.end())
                inLine.push_back(cell.get());
        if (inLine.empty())
            continue;
        // In each line the first taken cell takes the width of the others, which are unlinked,
        // deselected and removed from last to first.
        TReportCell* f = inLine.front();
        for (size_t k = 1; k < inLine.size(); ++k)
            f->SetCellWidth(f->CellWidth + inLine[k]->CellWidth);
        for (size_t k = inLine.size(); k-- > 1;) {
            TReportCell* x = inLine[k];
            if (x->OwnerCell)
                x->OwnerCell->RemoveMergedCell(x);
            if (!x->MergedCells.empty())
                x->ReleaseMergedCells();
            DeselectCell(x);
            removeCell(x);
        }
        kept.push_back(f);
    }
    // The kept cells, one per line from top to bottom, become one combined cell: the top one is
    // freed from any combined cell over it and every lower one is joined to it.
    TReportCell* top = kept.front();
    if (top->OwnerCell) {
        top->OwnerCell->RemoveMergedCell(top);
    }
    for (size_t k = 1; k < kept.size(); ++k) {
        TReportCell* lower = kept[k];
        if (lower->OwnerCell && lower->OwnerCell != top)
            lower->OwnerCell->RemoveMergedCell(lower);
        top->AddMergedCell(lower);
    }
    ClearSelection();
    SelectCell(top);
    UpdateLines();
    update();
    return true;
}

void TReportControl::SplitCell() {
    CloseEditor();
    if (!CanSplit())
        return;
    // The selection is narrowed to the cell being split, and the cells it covers are repainted
    // before they are released.
    TReportCell* c = SelectedCells.front();
    ClearSelection();
    SelectCell(c);
    for (const TReportCell* merged : c->MergedCells)
        invalidate(merged->CellRect, 1);
    c->ReleaseMergedCells();
    UpdateLines();
    update();
}

void TReportControl::VSplitCell(int count) {
    CloseEditor();
    if (SelectedCells.size() != 1 || count < 1)
        return;
    TReportCell* c = SelectedCells.front();
    TReportLine* line = c->OwnerLine;
    // A covered cell cannot be split this way, only a cell that no combined cell covers.
    if (!line || c->OwnerCell)
        return;
    invalidate(c->CellRect, 1);
    const int w = c->CellRect.Right - c->CellRect.Left;
    // The part count is the width over 12, rounded, capped at `count`; below 2 nothing changes,
    // e.g. width 100 and count 3 give 3 parts of 33, 33 and 34.
    int n = TruncHalfUp(w / 12.0);
    if (count < n)
        n = count;
    if (n < 2)
        return;
    const int base = w / n, rem = w % n;
    // The cells this one covers are narrowed with it, so the combined column keeps one width.
    c->SetCellWidth(base);
    for (TReportCell* merged : c->MergedCells)
        merged->SetCellWidth(base);
    for (int i = 1; i < n; ++i) {
        auto part = std::make_unique<TReportCell>();
        part->CopyFrom(*c, false);
        part->SetOwnerLine(line);
        if (i == n - 1)
            part->SetCellWidth(base + rem);
        TReportCell* p = part.get();
        auto after =
            std::find_if(line->Cells.begin(), line->Cells.end(), [&](const auto& x) { return x.get() == c; });
        // Each part goes directly after the original, so the part made last, which takes the
        // remainder, ends up second in the line.
        line->Cells.insert(after + 1, std::move(part));
        // For each covered cell a copy of the new part goes after it in its own line and is joined
        // to that part, so each new column stays combined down the same lines.
        for (TReportCell* merged : c->MergedCells) {
            TReportLine* lower = merged->OwnerLine;
            if (!lower)
                continue;
            auto piece = std::make_unique<TReportCell>();
            piece->CopyFrom(*p, false);
            piece->SetOwnerLine(lower);
            TReportCell* q = piece.get();
            auto below = std::find_if(lower->Cells.begin(), lower->Cells.end(),
                                      [&](const auto& x) { return x.get() == merged; });
            lower->Cells.insert(below + 1, std::move(piece));
            p->AddMergedCell(q);
        }
    }
    UpdateLines();
    update();
}

void TReportControl::SetSelectedTextColor(TColorRef color) {
    // Colours do not change heights, so the cells are only repainted, with no new layout.
    for (TReportCell* cell : SelectedCells) {
        cell->SetTextColor(color);
        invalidate(cell->CellRect);
    }
}

void TReportControl::SetSelectedColors(TColorRef textColor, TColorRef backColor) {
    // Back colours are set first; the text colour routine then repaints each cell once.
    for (TReportCell* cell : SelectedCells)
        cell->SetBackColor(backColor);
    SetSelectedTextColor(textColor);
}

void TReportControl::SetSelectedAlign(int horz, int vert) {
    if (SelectedCells.empty())
        return;
    for (TReportCell* cell : SelectedCells) {
        // Set directly, with no setter; the lines are laid out again because the horizontal
        // alignment is part of how a cell lays out its text.
        cell->HorzAlign = horz;
        cell->VertAlign = vert;
        invalidate(cell->CellRect);
    }
    UpdateLines();
}

void TReportControl::SetSelectedDiagonals(int bits) {
    for (TReportCell* cell : SelectedCells) {
        // Only repainted; the diagonals do not change any height.
        cell->Diagonals = bits;
        invalidate(cell->CellRect);
    }
}

void TReportControl::SetSelectedFont(const TLogFont& font) {
    if (SelectedCells.empty())
        return;
    for (TReportCell* cell : SelectedCells) {
        // A new font changes the text's height, so the lines are laid out again.
        cell->SetCellFont(font);
        invalidate(cell->CellRect, 1);
    }
    UpdateLines();
}

void TReportControl::SetSelectedBorders(bool leftLine, bool topLine, bool rightLine, bool bottomLine,
                                        int leftWidth, int topWidth, int rightWidth, int bottomWidth) {
    if (SelectedCells.empty())
        return;
    // The top and bottom widths feed each cell's MinimumHeight, so the lines are laid out again.
    for (TReportCell* cell : SelectedCells) {
        cell->SetLeftLine(leftLine);
        cell->SetLeftLineWidth(leftWidth);
        cell->SetTopLine(topLine);
        cell->SetTopLineWidth(topWidth);
        cell->SetRightLine(rightLine);
        cell->SetRightLineWidth(rightWidth);
        cell->SetBottomLine(bottomLine);
        cell->SetBottomLineWidth(bottomWidth);
        invalidate(cell->CellRect, 1);
    }
    UpdateLines();
}

void TReportControl::SetSelectedText(const QString& text) {
    for (TReportCell* cell : SelectedCells)
        cell->SetCellText(text);
}

void TReportControl::SetSelectedDisplayFormat(const QString& text) {
    for (TReportCell* cell : SelectedCells)
        cell->SetDisplayFormat(text);
}

// ---- preview write-back

void TReportControl::CaptureWidths(int detailIndex) {
    // The table is zeroed only when it is first given its size; a later capture overwrites just
    // the rows it reaches.
    if (CapturedWidths.size() != size_t(kCapturedRows)) {
        CapturedWidths.resize(size_t(kCapturedRows));
        for (auto& row : CapturedWidths)
            row.fill(0);
    }
    // The last row holds the count, so 39 rows of widths at most.
    int row = 0;
    auto capture = [&](const TReportLine* line) {
        if (row >= kCapturedRows - 1)
            return;
        auto& widths = CapturedWidths[size_t(row)];
        for (int j = 0; j < kCapturedCells; ++j)
            widths[size_t(j)] = j < line->CellCount() ? line->Cell(j)->CellWidth : 0;
        ++row;
    };
    for (int i = 0; i <= detailIndex && i < LineCount(); ++i)
        capture(Line(i));
    for (int i = std::max(0, BodyLineCount); i < LineCount(); ++i)
        capture(Line(i));
    CapturedWidths[size_t(kCapturedRows - 1)][0] = std::max(0, row - 1);
}

void TReportControl::WriteBackStream(QByteArray& page) {
    // Nothing happens without a capture, or when the page cannot be loaded; the page is loaded as
    // a built page, so it keeps its printed heights.
    if (CapturedWidths.size() != size_t(kCapturedRows))
        return;
    const std::vector<std::array<int, kCapturedCells>> widths = CapturedWidths;
    if (!LoadFromStream(page, 0, TStreamKind::Page))
        return;
    const int n = LineCount();
    const int filled = widths[size_t(kCapturedRows - 1)][0] + 1;
    // When the page has exactly as many lines as rows were filled, every row applies; otherwise
    // SumLineIndex rows do, capped at kCapturedRows less one.
    const int rows = std::min(n == filled ? n : SumLineIndex, kCapturedRows - 1);
    // Rows beyond the page and cells beyond the captured ones keep their widths.
    for (int i = 0; i < rows && i < n; ++i) {
        TReportLine* line = Line(i);
        // Row i's widths go to line i, cell by cell; a zero entry leaves its cell's width as it
        // is.
        for (int j = 0; j < line->CellCount() && j < kCapturedCells; ++j)
            if (widths[size_t(i)][size_t(j)] > 0)
                line->Cell(j)->SetCellWidth(widths[size_t(i)][size_t(j)]);
    }
    UpdateLines();
    // The widened lines are laid out again and the page is written back over the same array from
    // offset 0, still as a built page.
    SaveToStream(page, 0, TStreamKind::Page);
    update();
}

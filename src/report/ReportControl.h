#pragma once
// The template grid control: shows a report template's lines on a white page
// with its margins, lets the user select cells (click, Shift, rubber band),
// resize lines and columns by dragging their borders (a guide line follows
// the mouse until the button is released), and type a cell's text in an
// in-place editor. It reads and writes the template stream, and holds the
// structure-editing operations of the designer (new table, lines, cells,
// combining, splitting, formats of the selection). The preview shows built
// pages in it with only the set borders painted.

#include "PageSetupTarget.h"
#include "ReportCell.h"
#include "ReportTemplate.h"

#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The span of the selected cells of one line, for the shape check of combining.
struct TMyRect {
    int Left = 65535, Top = 0, Right = 0, Bottom = 0;
};

// Rows and entries of the widths captured for the preview write-back; the
// last row's first entry holds the index of the last row filled.
constexpr int kCapturedRows = 40;
constexpr int kCapturedCells = 40;
// The longest text the in-place editor hands to a cell, in GBK bytes: a text
// typed into it is cut there (never inside a character); a text the editor
// was opened on and left unchanged stays whole.
constexpr int kEditorTextBytes = kMaxCellTextBytes - 1;

class TReportControl : public QWidget, public TReportLineHost {
public:
    explicit TReportControl(QWidget* owner = nullptr);
    ~TReportControl() override;

    // ---- state
    bool VreportEdit = false; // true: the preview write-back is skipped
    bool PreviewMode = false; // only the set borders, no selection marks
    std::vector<std::unique_ptr<TReportLine>> Lines;
    std::vector<TReportCell*> SelectedCells; // in selection order
    TReportCell* EditCell = nullptr;
    int ReportScale = 100;
    int PageWidth = 0, PageHeight = 0;
    int LeftMargin = 77, RightMargin = 38, TopMargin = 77, BottomMargin = 58;
    TLogFont SelectionFont;
    int LeftMarginMm = 20, RightMarginMm = 10, TopMarginMm = 20, BottomMarginMm = 15;
    int BodyLineCount = 0;
    uint8_t StreamFlag = 1;
    int StreamValue1 = 2000, StreamValue2 = 1;
    QPoint DragPoint;
    int CustomPageWidth = 0, CustomPageHeight = 0;
    int PaperSize = 0, PaperOrientation = 0, PaperLength = 0, PaperWidth = 0;
    int SavedPageWidth = 0, SavedPageHeight = 0;
    // Widths captured for the preview write-back; empty until the first capture.
    std::vector<std::array<int, kCapturedCells>> CapturedWidths;
    int SumLineIndex = 0;
    bool PageEditing = false;
    TReportCell* FocusCell = nullptr;        // the cell selected last
    TReportCell* LastSelectedCell = nullptr; // the same; the designer clears it

    // Called after a row or column resize that took effect (the preview's
    // write-back), and after every left-button release on the control.
    std::function<void()> OnResized;
    std::function<void()> OnMouseUp;

    int HostLeftMargin() const override { return LeftMargin; }
    TReportLine* Line(int index) const { return Lines.at(size_t(index)).get(); }
    int LineCount() const { return int(Lines.size()); }
    // The lines, in order.
    std::vector<TReportLine*> LineList() const;

    // ---- page, scale and margins
    void UpdatePageSize();
    void SetPageSize(int width, int height);
    // The scale in percent, kept within 10..400.
    void SetScale(int percent);
    TMarginsMm GetMargins() const;
    void SetMargins(int left, int top, int right, int bottom);
    void UpdateLines();

    // ---- hit test and selection
    TReportCell* CellAt(QPoint pagePoint) const;
    bool IsSelected(const TReportCell* cell) const;
    bool SelectCell(TReportCell* cell);
    bool DeselectCell(TReportCell* cell);
    void ClearSelection();
    bool CanAddLine() const { return SelectedCells.size() <= 1; }
    bool HasSelection() const { return !SelectedCells.empty(); }
    bool CanSplit() const { return SelectedCells.size() == 1 && !SelectedCells.front()->MergedCells.empty(); }

    // ---- in-place editor
    // Opens the editor on the cell (none for a cell 10 pixels wide or less).
    void OpenEditor(TReportCell* cell);
    // Applies the editor's text, when it was changed, and closes the editor.
    void CloseEditor();
    QTextEdit* Editor() const { return m_editor; }

    // ---- template
    void ClearTemplate();
    // Loads a picture file (JPEG, BMP, PNG, icons ...) into the cell; false
    // when it cannot be read.
    bool LoadCellPicture(TReportCell* cell, const QString& fileName);
    QImage GetCellPicture(const TReportCell* cell) const { return cell->PictureImage(); }
    void ClearCellPicture(TReportCell* cell);

    // ---- the template stream
    // Writes the template at `offset` (the bytes after it are dropped); a
    // built page (TStreamKind::Page) keeps its texts whole, every character
    // of them, where a stored template holds GBK (TStreamKind).
    void SaveToStream(QByteArray& stream, qint64 offset, TStreamKind kind = TStreamKind::Stored);
    // Reads a template from `offset`, replacing the current one; a stream
    // that holds no sound template shows "格式不正确" and changes nothing.
    // A template's cells are measured from their texts (MeasureCells) and
    // laid out; a built page is read with its texts whole (TStreamKind) and
    // keeps the heights it was printed at.
    bool LoadFromStream(const QByteArray& stream, qint64 offset, TStreamKind kind = TStreamKind::Stored);
    // Writes through a temporary file renamed into place; EFCreateError when that fails.
    void SaveToFile(const QString& fileName);
    // EFOpenError when the file cannot be opened.
    bool LoadFromFile(const QString& fileName);

    // ---- structure editing
    void NewTable(int cols, int rows);
    void AddLine();
    void InsertLine();
    void DeleteLine();
    // A cell added or inserted that would start a cell of the line beyond
    // kMaxCellLeft is refused with a message: no template reader takes such
    // a line.
    void AddCell();
    void InsertCell();
    void DeleteCell();
    // False when fewer than two cells are selected or the selection is not
    // a rectangle; the selection then stays as it was.
    bool CombineCells();
    void SplitCell();
    void VSplitCell(int count);
    void SetSelectedTextColor(TColorRef color);
    void SetSelectedColors(TColorRef textColor, TColorRef backColor);
    void SetSelectedAlign(int horz, int vert);
    void SetSelectedDiagonals(int bits);
    void SetSelectedFont(const TLogFont& font);
    void SetSelectedBorders(bool leftLine, bool topLine, bool rightLine, bool bottomLine, int leftWidth,
                            int topWidth, int rightWidth, int bottomWidth);
    void SetSelectedText(const QString& text);
    void SetSelectedDisplayFormat(const QString& text);

    // ---- preview write-back
    // Captures the widths of lines 0..detailIndex and of the footer lines
    // (from BodyLineCount on) into CapturedWidths.
    void CaptureWidths(int detailIndex);
    // Loads the page, applies the captured widths, writes the page back.
    void WriteBackStream(QByteArray& page);

    // ---- drags, as the mouse handlers run them (tests drive them too)
    enum class TDrag { None, Select, ResizeRow, ResizeColumn };
    TDrag Drag() const { return m_drag; }
    void PressAt(QPoint pagePoint, bool shift);
    void MoveTo(QPoint pagePoint, bool shift);
    void Release();
    // The resize limits of the running drag (x for columns, y for rows).
    int DragLow() const { return m_low; }
    int DragHigh() const { return m_high; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPoint toPage(QPoint widgetPoint) const;
    // The page rectangle in window pixels, its right and bottom edges moved
    // out by `grow` first.
    QRect toWidget(const TReportRect& r, int grow = 0) const;
    void invalidate(const TReportRect& r, int grow = 0);
    void rubberBand(QPoint to, bool shift);
    void startResize(TReportCell* cell, QPoint p);
    void finishResize();
    void applyEditorText();
    void editorChanged();
    void dropEditor();
    void forgetCell(const TReportCell* cell);
    void removeCell(TReportCell* cell);
    bool roomForCell(const TReportLine& line, int width, bool atEnd) const;
    TReportCell* rightNeighbour(const TReportCell* cell) const;
    int lineIndexOf(const TReportLine* line) const;

    TDrag m_drag = TDrag::None;
    TReportCell* m_dragCell = nullptr;
    std::vector<TReportCell*> m_group; // cells whose right edge moves together
    int m_low = 0, m_high = 0;
    QPointer<QTextEdit> m_editor;
    bool m_editorBusy = false;
    // The editor's text as it was opened, after the editor took it in (it
    // writes a no-break space, a lone CR or a line or paragraph separator
    // its own way): what it still holds when nothing was typed.
    QString m_editorStart;
};

#pragma once
// The report template model: lines (TReportLine) holding rows of cells
// (TReportCell) laid out left to right in page pixels (96 per inch, whatever
// the screen). A cell of one line may cover cells of the lines below it (a
// combined cell); lines grow to fit the text of their cells.

#include "CellTextLayout.h"
#include "Fun/QZFun.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class TReportLine;

// COLORREF: red in the low byte.
using TColorRef = uint32_t;
constexpr TColorRef RgbRef(int r, int g, int b) {
    return TColorRef(r & 0xFF) | (TColorRef(g & 0xFF) << 8) | (TColorRef(b & 0xFF) << 16);
}

// The 60-byte font record stored with every cell, field by field as the
// template stream keeps it; the face name is GBK text, zero-terminated.
struct TLogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::array<char, 32> lfFaceName{};

    static constexpr int kSize = 60;
    QByteArray ToBytes() const;
    static TLogFont FromBytes(const char* bytes); // exactly kSize bytes
    QString FaceName() const;
    void SetFaceName(const QString& name); // cut to 31 GBK bytes
    bool operator==(const TLogFont&) const = default;
};

// A cell's font at creation: "宋体", character set 1, 12 points at 96 pixels
// per inch (height -16).
TLogFont DefaultCellFont();
// The largest font drawn, in pixels: taller than any size the font dialog
// offers; a stored height beyond it draws at this size.
constexpr int kMaxFontPixels = 1000;
// Largest page side in page pixels: over five metres, the largest page the
// program takes.
constexpr int kMaxTemplatePixels = 20000;
// The greatest height a cell asks for (RequiredHeight, and OwnerTextHeight of
// a combined cell): a text measured taller (3000 bytes in a narrow column, a
// long value on a built page) asks for this, more than any page holds, so page
// building still cuts it over sheets.
constexpr int kMaxCellHeight = 2 * kMaxTemplatePixels;
// The farthest down the lines of one template start, in page pixels (over 70
// kilometres): a layout puts any line that would start lower here
// (LayoutLines). Every top and bottom of a layout then stays inside 32 bits,
// zoomed to the grid control's largest scale too.
constexpr int kMaxTemplateHeight = 1 << 28;
// The font drawn and measured for a record: its face, pixel size |lfHeight|
// (16 for 0; at most kMaxFontPixels), weight, italic, underline and strike-out.
QFont FontOfLogFont(const TLogFont& font);

// A rectangle as the template keeps it: left, top, right, bottom, the right
// and bottom edges being the coordinates the borders are drawn on.
struct TReportRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TReportRect&) const = default;
};

// One cell: geometry, borders, diagonals, colours, alignment, font, text,
// display format and an optional picture.
class TReportCell {
public:
    TReportCell();
    ~TReportCell();
    TReportCell(const TReportCell&) = delete;
    TReportCell& operator=(const TReportCell&) = delete;

    // Fields, in the order of the template stream.
    int32_t TextMargin = 5;
    TReportLine* OwnerLine = nullptr;
    TReportCell* OwnerCell = nullptr;
    std::vector<TReportCell*> MergedCells; // not owned; in the order they were joined
    int32_t CellIndex = -1;
    int32_t CellLeft = 0;
    int32_t CellWidth = 0;
    TReportRect CellRect;
    TReportRect TextRect;
    int32_t MinHeight = 0;
    int32_t RequiredHeight = 0;
    int32_t OwnerTextHeight = 0;
    bool LeftLine = true;
    int32_t LeftLineWidth = 1;
    bool TopLine = true;
    int32_t TopLineWidth = 1;
    bool RightLine = true;
    int32_t RightLineWidth = 1;
    bool BottomLine = true;
    int32_t BottomLineWidth = 1;
    int32_t Diagonals = 0;
    TColorRef TextColor = RgbRef(0, 0, 0);
    TColorRef BackColor = RgbRef(255, 255, 255);
    int32_t HorzAlign = 0;
    int32_t VertAlign = 1;
    QString CellText;
    QString DisplayFormat;
    // The picture as one complete BMP file image, kept byte for byte; empty
    // for none. PictureImage() decodes it for painting.
    QByteArray Picture;
    bool HasPicture = false;
    TLogFont CellFont;

    void SetOwnerLine(TReportLine* line);
    void SetOwnerCell(TReportCell* cell) { OwnerCell = cell; }
    int MergedCount() const { return int(MergedCells.size()); }
    void AddMergedCell(TReportCell* cell);
    void ReleaseMergedCells();
    void RemoveMergedCell(TReportCell* cell);
    void SetCellLeft(int value);
    void SetCellWidth(int value);
    void SetLeftLine(bool flag);
    void SetLeftLineWidth(int width);
    void SetTopLine(bool flag);
    void SetTopLineWidth(int width);
    void SetRightLine(bool flag);
    void SetRightLineWidth(int width);
    void SetBottomLine(bool flag);
    void SetBottomLineWidth(int width);
    void SetCellText(const QString& text);
    void SetCellFont(const TLogFont& font);
    void SetTextColor(TColorRef color);
    void SetBackColor(TColorRef color);
    void SetDisplayFormat(const QString& text);

    int NeededHeight() const;
    int CellTop() const;
    int CellHeight() const;
    // The smallest height a cell asks of its line: its borders and 18.
    int MinimumHeight() const { return TopLineWidth + BottomLineWidth + 18; }

    // The width the text is laid out in, for measuring and drawing alike: the
    // cell's width less its margin on either side.
    int TextWidth() const { return CellWidth - 2 * TextMargin; }
    // The font `text` is measured and drawn with in this cell: the cell's
    // font, except for a figure (IsFigureText: a number, a telephone number,
    // a date) wider than TextWidth(), which takes the largest smaller pixel
    // size that holds it on one line, down to half the font's size; a figure
    // that needs less than that keeps the cell's font and breaks as the
    // layout breaks a figure too wide for a line (TCellTextLayout).
    // Measuring and drawing both go through LayOutText, so a line is as tall
    // as the size its figure is drawn at.
    QFont TextFont(const QString& text) const;
    // `text` laid out as the cell measures and draws its own: in TextWidth(),
    // with TextFont(text) and the cell's horizontal alignment.
    TCellTextLayout LayOutText(const QString& text) const;
    // The RequiredHeight of an ordinary cell whose text lays out in `lines`
    // lines `step` pixels apart (a trailing CR LF counted as one more line):
    // the height CalcHeight gives, from a layout already made; at most
    // kMaxCellHeight.
    int HeightForLines(qint64 lines, int step) const;

    // The covered cell whose line stands lowest, where a combined cell's
    // text takes up what its lines lack: the one whose line comes last in
    // the template (the greatest LineIndex, as a layout numbers the lines
    // before it measures), between lines of one index the lowest top, then
    // the first of the list. None without merged cells. The order of the
    // lines decides, not their tops: a template just read may hold any
    // tops, and lines laid out past kMaxTemplateHeight share theirs.
    TReportCell* LowestMergedCell() const;

    void CalcHeight();
    void CalcRect();
    // Draws the cell in page pixels; `bordersOnly` false shows every edge as
    // the designer does, true only the borders the user set.
    void PaintCell(QPainter& painter, bool bordersOnly) const;
    void CopyFrom(const TReportCell& source, bool insertBefore);

    // The picture decoded, null when the cell has none or it cannot be read.
    QImage PictureImage() const;

private:
    void setBorder(bool& flag, bool value);
    void setWidth(int32_t& width, int value);

    // The pixel size TextFont last chose for a figure, with the text, width
    // and font it was chosen for: measuring, flowing and every paint of the
    // cell ask again, and the answer holds until one of them changes.
    struct TFigureFit {
        QString Text;
        int Width = -1;
        TLogFont Font;
        int Pixels = 0;
    };
    mutable TFigureFit m_figureFit;
};

// Where a picture of `picture` pixels is drawn inside `area`: as large as the
// area allows with its proportions kept, centred. The screen and the printer
// both place a cell's picture so. Empty when either has no size.
QRectF FitPictureRect(const QRectF& area, const QSize& picture);

// Something that holds lines and gives their left margin (the grid control).
class TReportLineHost {
public:
    virtual ~TReportLineHost() = default;
    virtual int HostLeftMargin() const = 0;
};

class TReportLine {
public:
    TReportLine() = default;
    ~TReportLine();
    TReportLine(const TReportLine&) = delete;
    TReportLine& operator=(const TReportLine&) = delete;

    TReportLineHost* Control = nullptr;
    std::vector<std::unique_ptr<TReportCell>> Cells;
    int32_t LineIndex = 0;
    int32_t ContentHeight = 0;
    int32_t DragHeight = 0;
    int32_t LineTop = 0;
    TReportRect LineRect;

    TReportCell* Cell(int index) const { return Cells.at(size_t(index)).get(); }
    int CellCount() const { return int(Cells.size()); }
    void CreateCells(int left, int count, int totalWidth);
    void CopyCells(const TReportLine* source, bool insertBefore);
    void UpdateCells();
    int LineHeight() const { return DragHeight > ContentHeight ? DragHeight : ContentHeight; }
    TReportRect UpdateRect();
    void SetDragHeight(int value) { DragHeight = value; }
    void SetLineTop(int value);
};

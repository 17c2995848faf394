/*
 * Holds the cells and lines of the report grid. TLogFont is stored as a fixed byte record (five
 * little-endian 32-bit fields, eight flag bytes, a GBK face name) and becomes a QFont for layout
 * and painting. A TReportCell keeps text, borders, font, colours and alignment; setters that
 * change its size call CalcHeight for RequiredHeight and CalcRect for CellRect and TextRect, both
 * reading the owner line's top and height. For merged cells the owner lists the covered cells in
 * MergedCells and each points back through OwnerCell; the owner's text height is put on the lowest
 * covered cell's line. A TReportLine owns its cells, lays them out from the host's left margin and
 * takes the tallest need as its height.
 */
#include "ReportCell.h"

#include "platform/Gbk.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Trunc(x + 0.5) with the fraction dropped toward zero.
int TruncHalfUp(double x) {
    // 2.5 gives 3, but -2.6 gives trunc(-2.1) = -2.
    return int(std::trunc(x + 0.5));
}

QColor ColorOf(TColorRef c) {
    // Red in the low byte, then green, then blue: 0x0000FF is red.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void PutI32(QByteArray& out, int32_t v) {
    // Little-endian: 1 is written as 01 00 00 00.
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        out.append(char((u >> (8 * i)) & 0xFF));
}

int32_t GetI32(const char* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(uint8_t(p[i])) << (8 * i);
    return int32_t(u);
}

} // namespace

// ---- font record

QByteArray TLogFont::ToBytes() const {
    // Bytes 0 to 19 hold the five integers, 20 to 27 the flags, and the face name follows from 28;
    // FromBytes reads the same offsets, so its input must hold at least 28 bytes plus the face
    // name's size.
    QByteArray out;
    out.reserve(kSize);
    PutI32(out, lfHeight);
    PutI32(out, lfWidth);
    PutI32(out, lfEscapement);
    PutI32(out, lfOrientation);
    PutI32(out, lfWeight);
    for (uint8_t b : {lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision,
                      lfQuality, lfPitchAndFamily})
        out.append(char(b));
    out.append(lfFaceName.data(), int(lfFaceName.size()));
    return out;
}

TLogFont TLogFont::FromBytes(const char* p) {
    TLogFont f;
    f.lfHeight = GetI32(p);
    f.lfWidth = GetI32(p + 4);
    f.lfEscapement = GetI32(p + 8);
    f.lfOrientation = GetI32(p + 12);
    f.lfWeight = GetI32(p + 16);
    f.lfItalic = uint8_t(p[20]);
    f.lfUnderline = uint8_t(p[21]);
    f.lfStrikeOut = uint8_t(p[22]);
    f.lfCharSet = uint8_t(p[23]);
    f.lfOutPrecision = uint8_t(p[24]);
    f.lfClipPrecision = uint8_t(p[25]);
    f.lfQuality = uint8_t(p[26]);
    f.lfPitchAndFamily = uint8_t(p[27]);
    std::memcpy(f.lfFaceName.data(), p + 28, f.lfFaceName.size());
    return f;
}

QString TLogFont::FaceName() const {
    // The name ends at the first NUL, or runs the whole array when there is none.
    const auto end = std::find(lfFaceName.begin(), lfFaceName.end(), '\0');
    return Gbk::Decode(QByteArray(lfFaceName.data(), int(end - lfFaceName.begin())));
}

void TLogFont::SetFaceName(const QString& name) {
    // Cut to one byte less than the array, so at least one trailing NUL always remains; the fill
    // clears the bytes of a longer earlier name.
    const QByteArray bytes = Gbk::Encode(Gbk::CutToBytes(name, int(lfFaceName.size()) - 1));
    lfFaceName.fill('\0');
    std::memcpy(lfFaceName.data(), bytes.constData(), size_t(bytes.size()));
}

TLogFont DefaultCellFont() {
    TLogFont f;
    // 12 points at 96 page pixels per inch: Trunc(96 * 120 / 720 + 0.5) = 16.
    f.lfHeight = -TruncHalfUp(96.0 * 120 / 720);
    f.lfCharSet = 1;
    f.SetFaceName(QStringLiteral("宋体"));
    return f;
}

QFont FontOfLogFont(const TLogFont& lf) {
    QFont font(lf.FaceName());
    // Either sign of the height is the size (a cell height or a character
    // height); the magnitude is taken in 64 bits, so the most negative
    // height is a size too, and kept within what a page can show.
    const qint64 height = lf.lfHeight;
    // A height of 0 means 16 pixels; -16 and 16 both mean 16; the result is kept between 1 and
    // kMaxFontPixels.
    const qint64 pixels = height == 0 ? 16 : (height < 0 ? -height : height);
    font.setPixelSize(int(std::clamp<qint64>(pixels, 1, kMaxFontPixels)));
    // A weight of 0 or less leaves the face's default; 1000 becomes 900.
    if (lf.lfWeight > 0)
        font.setWeight(QFont::Weight(std::clamp(int(lf.lfWeight), 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // Text that needs no shaping (Latin letters and digits, Chinese) is drawn
    // with the glyphs the font's character map gives. Shaped, the digits of a
    // number such as "E0001" take alternate glyphs that a PDF's text layer has
    // no characters for, so the number would copy and search as "E". Marks
    // on letters are composed with them or placed over or under them by the
    // cell layout (TCellTextLayout), not by shaping.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// ---- cell

TReportCell::TReportCell() : CellFont(DefaultCellFont()) {}

TReportCell::~TReportCell() = default;

QFont TReportCell::TextFont(const QString& text) const {
    QFont font = FontOfLogFont(CellFont);
    const int width = TextWidth();
    // Only figure text in a cell with a positive text width is shrunk to fit; anything else keeps
    // the cell's font.
    if (width <= 0 || !IsFigureText(text))
        return font;
    TFigureFit& fit = m_figureFit;
    // The fitted size is cached for one text, width and font at a time; a change to any of the
    // three measures again.
    if (fit.Width == width && fit.Font == CellFont && fit.Text == text) {
        font.setPixelSize(fit.Pixels);
        return font;
    }
    // Not even half the size holds it: it wraps at the cell's font.
    const int fitting = FittingPixelSize(text, font, width);
    const int pixels = fitting > 0 ? fitting : font.pixelSize();
    // A FittingPixelSize of 0 or less keeps the cell font's size.
    fit = {text, width, CellFont, pixels};
    font.setPixelSize(pixels);
    return font;
}

TCellTextLayout TReportCell::LayOutText(const QString& text) const {
    // Measuring (CalcHeight) and painting (PaintCell) both lay out through here, so the height
    // matches what is drawn.
    return TCellTextLayout(text, TextFont(text), TextWidth(), HorzAlign);
}

void TReportCell::SetOwnerLine(TReportLine* line) {
    // Null is ignored, so a cell keeps its line.
    if (line)
        OwnerLine = line;
}

void TReportCell::AddMergedCell(TReportCell* cell) {
    // Null and a cell already covered are ignored.
    if (!cell || std::find(MergedCells.begin(), MergedCells.end(), cell) != MergedCells.end())
        return;
    cell->OwnerCell = this;
    // The covered cell's text is appended to this cell's and cleared.
    CellText += cell->CellText;
    cell->SetCellText(QString());
    MergedCells.push_back(cell);
    // The covered cell's own covered cells are copied before ReleaseMergedCells empties its list,
    // then taken over directly: if A takes B, which covers C, A's list becomes B, C, so ownership
    // never nests.
    const std::vector<TReportCell*> taken = cell->MergedCells;
    cell->ReleaseMergedCells();
    for (TReportCell* m : taken) {
        MergedCells.push_back(m);
        m->OwnerCell = this;
    }
}

void TReportCell::ReleaseMergedCells() {
    // Each freed cell stands alone again and is measured on its own.
    for (TReportCell* m : MergedCells) {
        m->OwnerCell = nullptr;
        m->CalcHeight();
    }
    MergedCells.clear();
}

void TReportCell::RemoveMergedCell(TReportCell* cell) {
    const auto it = std::find(MergedCells.begin(), MergedCells.end(), cell);
    if (it == MergedCells.end())
        return;
    MergedCells.erase(it);
    // Only the link is cut; no height is measured again.
    cell->OwnerCell = nullptr;
}

void TReportCell::SetCellLeft(int value) {
    if (value == CellLeft)
        return;
    CellLeft = value;
    CalcRect();
}

void TReportCell::SetCellWidth(int value) {
    if (value == CellWidth)
        return;
    // A width of 10 or less becomes 10: 5 gives 10. Height comes before the rectangle because
    // CalcRect uses RequiredHeight.
    CellWidth = value <= 10 ? 10 : value;
    CalcHeight();
    CalcRect();
}

void TReportCell::setBorder(bool& flag, bool value) {
    if (flag == value)
        return;
    flag = value;
    CalcHeight();
    CalcRect();
}

void TReportCell::setWidth(int32_t& width, int value) {
    if (width == value)
        return;
    width = value;
    CalcHeight();
    CalcRect();
}

void TReportCell::SetLeftLine(bool flag) {
    setBorder(LeftLine, flag);
}
void TReportCell::SetLeftLineWidth(int width) {
    setWidth(LeftLineWidth, width);
}
void TReportCell::SetTopLine(bool flag) {
    setBorder(TopLine, flag);
}
void TReportCell::SetTopLineWidth(int width) {
    setWidth(TopLineWidth, width);
}
void TReportCell::SetRightLine(bool flag) {
    setBorder(RightLine, flag);
}
void TReportCell::SetRightLineWidth(int width) {
    setWidth(RightLineWidth, width);
}
void TReportCell::SetBottomLine(bool flag) {
    setBorder(BottomLine, flag);
}
void TReportCell::SetBottomLineWidth(int width) {
    setWidth(BottomLineWidth, width);
}

void TReportCell::SetCellText(const QString& text) {
    if (text == CellText)
        return;
    CellText = text;
    CalcHeight();
}

void TReportCell::SetCellFont(const TLogFont& font) {
    // No equality check: each call measures again.
    CellFont = font;
    CalcHeight();
}

void TReportCell::SetTextColor(TColorRef color) {
    TextColor = color;
}

void TReportCell::SetBackColor(TColorRef color) {
    BackColor = color;
}

void TReportCell::SetDisplayFormat(const QString& text) {
    DisplayFormat = text;
}

int TReportCell::NeededHeight() const {
    // A cell without a line needs 0, so it raises no line's height.
    if (!OwnerLine)
        return 0;
    return std::max(MinHeight, RequiredHeight);
}

int TReportCell::CellTop() const {
    return OwnerLine ? OwnerLine->LineTop : 0;
}

int TReportCell::CellHeight() const {
    return OwnerLine ? OwnerLine->LineHeight() : 0;
}

int TReportCell::HeightForLines(qint64 lines, int step) const {
    // Too narrow for any text: the minimum height.
    if (CellWidth <= 2 * TextMargin)
        return MinimumHeight();
    // The product is taken in 64 bits; 3 lines of 18 with borders of 1 give 54 + 2 + 1 + 1 = 58,
    // capped at kMaxCellHeight.
    qint64 h = lines * step;
    if (h <= 0)
        h = 16;
    return int(std::min<qint64>(h + 2 + TopLineWidth + BottomLineWidth, kMaxCellHeight));
}

TReportCell* TReportCell::LowestMergedCell() const {
    TReportCell* lowest = nullptr;
    // A cell with a line counts as lower than one without; between lines, the higher LineIndex
    // wins, then the larger LineTop. An empty list gives null.
    auto below = [](const TReportCell* a, const TReportCell* b) {
        if (!a->OwnerLine)
            return false;
        if (!b->OwnerLine)
            return true;
        if (a->OwnerLine->LineIndex != b->OwnerLine->LineIndex)
            return a->OwnerLine->LineIndex > b->OwnerLine->LineIndex;
        return a->OwnerLine->LineTop > b->OwnerLine->LineTop;
    };
    for (TReportCell* merged : MergedCells)
        if (!lowest || below(merged, lowest))
            lowest = merged;
    return lowest;
}

void TReportCell::CalcHeight() {
    const int m = MinimumHeight();
    if (OwnerCell) {
        // A covered cell: the line of the lowest covered cell takes up what
        // the owner's text needs beyond the lines it spans, whichever covered
        // cell is measured and in whatever order (its own width plays no
        // part: the owner's text is laid out in the owner's width).
        TReportCell* owner = OwnerCell;
        qint64 sum = 0;
        // Each covered cell is first set back to its minimum and its line refreshed, so the sum
        // holds no extra height from an earlier pass.
        for (TReportCell* merged : owner->MergedCells) {
            merged->RequiredHeight = merged->MinimumHeight();
            if (merged->OwnerLine)
                merged->OwnerLine->UpdateCells();
            sum += merged->CellHeight();
        }
        TReportCell* lowest = owner->LowestMergedCell();
        // The spanned lines include the lowest one.
        const qint64 spanned = owner->CellHeight() + sum;
        // With the owner's line at 20, two covered lines of 20 and an owner text of 90: spanned is
        // 60, so the lowest covered cell asks 20 + 30 = 50.
        if (lowest && lowest->OwnerLine && spanned < owner->OwnerTextHeight) {
            lowest->RequiredHeight = int(
                std::min<qint64>(lowest->CellHeight() + (owner->OwnerTextHeight - spanned), kMaxCellHeight));
            lowest->OwnerLine->UpdateCells();
        }
        return;
    }
    // A cell too narrow for text asks the least, a combined cell for its text
    // too, whatever a stored template said it needed.
    int needed = m;
    if (CellWidth > 2 * TextMargin) {
        // An empty cell is measured as one character, so it stands one line of its font tall.
        const QString measured = CellText.isEmpty() ? QStringLiteral("汉") : CellText;
        const TCellTextLayout layout = LayOutText(measured);
        // A text ending in a line break counts one line more, for the empty line after it.
        const bool breakAtEnd = Gbk::ByteLength(measured) > 1 && measured.endsWith(QLatin1String("\r\n"));
        needed = HeightForLines(qint64(layout.LineCount()) + (breakAtEnd ? 1 : 0), layout.LineStep());
    }
    if (MergedCells.empty()) {
        RequiredHeight = needed;
        return;
    }
    // The owner's own line keeps its minimum; what its text needs is kept apart in OwnerTextHeight
    // and spread over the covered lines.
    OwnerTextHeight = needed;
    RequiredHeight = m;
    if (OwnerLine)
        OwnerLine->UpdateCells();
    // Measuring one covered cell sets every covered cell's height (above).
    MergedCells.front()->CalcHeight();
}

void TReportCell::CalcRect() {
    const int l = CellLeft, t = CellTop(), w = CellWidth;
    if (MergedCells.empty()) {
        const int h = CellHeight();
        CellRect = {l, t, l + w, t + h};
        TextRect = {l + TextMargin + 1, t + TopLineWidth + 1, l + w - TextMargin - 1,
                    t + RequiredHeight - BottomLineWidth - 1};
        int shift = 0;
        if (VertAlign == 1)
            shift = TruncHalfUp((h - RequiredHeight) / 2.0);
        else if (VertAlign == 2)
            shift = h - RequiredHeight;
        TextRect.Top += shift;
        TextRect.Bottom += shift;
        return;
    }
    // The lines it spans, no lower than the lowest line of a layout reaches.
    qint64 spanned = CellHeight();
    for (const TReportCell* merged : MergedCells)
        spanned += merged->CellHeight();
    // The span is capped so the rectangle ends no lower than kMaxTemplateHeight + kMaxCellHeight.
    const int total = int(std::min<qint64>(spanned, qint64(kMaxTemplateHeight) + kMaxCellHeight - t));
    CellRect = {l, t, l + w, t + total};
    TextRect = {l + TextMargin + 1, t + TopLineWidth + 1, l + w - TextMargin,
                t + OwnerTextHeight - BottomLineWidth - 1};
    int shift = 0;
    if (VertAlign == 1)
        shift = TruncHalfUp((total - OwnerTextHeight) / 2.0);
    else if (VertAlign == 2)
        shift = total - OwnerTextHeight;
    TextRect.Top += shift;
    TextRect.Bottom += shift;
}

void TReportCell::PaintCell(QPainter& painter, bool bordersOnly) const {
    // Covered cells draw nothing; their owner paints across the whole span.
    if (OwnerCell)
        return;
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int l = CellRect.Left, t = CellRect.Top, r = CellRect.Right, b = CellRect.Bottom;
    // A white background is not filled.
    if (BackColor != RgbRef(255, 255, 255))
        painter.fillRect(QRect(l, t + 1, r + 1 - l, b - t - 1), ColorOf(BackColor));

    const QPen silver(QColor(192, 192, 192), 1, Qt::SolidLine, Qt::FlatCap);
    // A set border is drawn black at its width, at least 1; an unset one is drawn silver only when
    // not bordersOnly and the edge is shown.
    auto edge = [&](bool set, int width, bool designerShows, QPoint from, QPoint to) {
        if (set) {
            painter.setPen(QPen(Qt::black, std::max(1, width), Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(from, to);
        } else if (!bordersOnly && designerShows) {
            painter.setPen(silver);
            painter.drawLine(from, to);
        }
    };
    const int lineIndex = OwnerLine ? OwnerLine->LineIndex : 0;
    // Left and top guides are drawn only for the first cell and the first line, so edges shared
    // with a neighbour are drawn once.
    edge(LeftLine, LeftLineWidth, CellIndex == 0, {l, t}, {l, b});
    edge(TopLine, TopLineWidth, lineIndex == 0, {l, t}, {r, t});
    edge(RightLine, RightLineWidth, true, {r, t}, {r, b});
    edge(BottomLine, BottomLineWidth, true, {l, b}, {r, b});

    painter.setPen(QPen(Qt::black, 1));
    const int midY = TruncHalfUp((b + t) / 2.0), midX = TruncHalfUp((r + l) / 2.0);
    // Bits 0x001, 0x002 and 0x004 draw from the top-left corner to the bottom-right corner, the
    // middle of the right side and the middle of the bottom; 0x100, 0x200 and 0x400 draw the same
    // from the top-right.
    if (Diagonals & 0x001)
        painter.drawLine(l + 1, t + 1, r - 1, b - 1);
    if (Diagonals & 0x002)
        painter.drawLine(l + 1, t + 1, r - 1, midY);
    if (Diagonals & 0x004)
        painter.drawLine(l + 1, t + 1, midX, b - 1);
    if (Diagonals & 0x100)
        painter.drawLine(r - 1, t + 1, l + 1, b - 1);
    if (Diagonals & 0x200)
        painter.drawLine(r - 1, t + 1, l + 1, midY);
    if (Diagonals & 0x400)
        painter.drawLine(r - 1, t + 1, midX, b - 1);

    if (!CellText.isEmpty()) {
        // The text is drawn from the very layout it was measured with, from
        // the left margin and the top of the text rectangle; the cell's box
        // keeps it from spilling onto its neighbours.
        painter.setPen(ColorOf(TextColor));
        painter.setClipRect(QRect(l, t, r - l, b - t));
        LayOutText(CellText).Draw(painter, QPointF(CellLeft + TextMargin, TextRect.Top));
    }
    painter.restore();
}

void TReportCell::CopyFrom(const TReportCell& source, bool insertBefore) {
    // Text and picture are not copied, and the rectangles are cleared for CalcRect to fill.
    TextMargin = source.TextMargin;
    CellIndex = source.CellIndex;
    CellLeft = source.CellLeft;
    CellWidth = source.CellWidth;
    MinHeight = source.MinHeight;
    RequiredHeight = source.RequiredHeight;
    LeftLine = source.LeftLine;
    LeftLineWidth = source.LeftLineWidth;
    TopLine = source.TopLine;
    TopLineWidth = source.TopLineWidth;
    RightLine = source.RightLine;
    RightLineWidth = source.RightLineWidth;
    BottomLine = source.BottomLine;
    BottomLineWidth = source.BottomLineWidth;
    Diagonals = source.Diagonals;
    TextColor = source.TextColor;
    BackColor = source.BackColor;
    HorzAlign = source.HorzAlign;
    VertAlign = source.VertAlign;
    CellFont = source.CellFont;
    CellRect = {};
    TextRect = {};
    if (TReportCell* owner = source.OwnerCell) {
        // Inserted into the owner's list just before the source cell, without AddMergedCell's text
        // move; otherwise appended through AddMergedCell.
        if (insertBefore) {
            auto& list = owner->MergedCells;
            list.insert(std::find(list.begin(), list.end(), &source), this);
            OwnerCell = owner;
        } else {
            owner->AddMergedCell(this);
        }
    }
}

QImage TReportCell::PictureImage() const {
    // The picture bytes are read as BMP; no picture or no bytes gives a null image.
    if (!HasPicture || Picture.isEmpty())
        return QImage();
    return QImage::fromData(Picture, "BMP");
}

QRectF FitPictureRect(const QRectF& area, const QSize& picture) {
    if (area.width() <= 0 || area.height() <= 0 || picture.width() <= 0 || picture.height() <= 0)
        return {};
    // The smaller scale keeps the picture's proportions: a 200 x 200 picture in a 100 x 50 area
    // scales by 0.25 to 50 x 50, 25 in from the left.
    const double scale = std::min(area.width() / picture.width(), area.height() / picture.height());
    const QSizeF size(picture.width() * scale, picture.height() * scale);
    return QRectF(area.left() + (area.width() - size.width()) / 2,
                  area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
}

// ---- line

TReportLine::~TReportLine() {
    // Cells are destroyed from the last to the first.
    while (!Cells.empty())
        Cells.pop_back();
}

void TReportLine::CreateCells(int left, int count, int totalWidth) {
    // The width is rounded half up: 100 in 3 cells gives 33 each, at left, left + 33 and left +
    // 66, 99 in all.
    const int w = int(std::trunc(double(totalWidth) / count + 0.5));
    for (int d = 0; d < count; ++d) {
        auto cell = std::make_unique<TReportCell>();
        cell->OwnerLine = this;
        cell->CellIndex = d;
        TReportCell* c = cell.get();
        // The cell is in the list and on its line before its left and width are set, since
        // CalcRect reads the line.
        Cells.push_back(std::move(cell));
        c->SetCellLeft(left + w * d);
        c->SetCellWidth(w);
    }
}

void TReportLine::CopyCells(const TReportLine* source, bool insertBefore) {
    if (!source)
        return;
    // The copied line starts with no drag height and a content height of 20 until UpdateCells
    // measures it.
    DragHeight = 0;
    ContentHeight = 20;
    Control = source->Control;
    for (const auto& from : source->Cells) {
        auto cell = std::make_unique<TReportCell>();
        cell->SetOwnerLine(this);
        TReportCell* c = cell.get();
        Cells.push_back(std::move(cell));
        c->CopyFrom(*from, insertBefore);
    }
}

void TReportLine::UpdateCells() {
    // A line with no cells ends with a content height of 0.
    ContentHeight = 0;
    for (size_t i = 0; i < Cells.size(); ++i) {
        TReportCell* c = Cells[i].get();
        ContentHeight = std::max(ContentHeight, int32_t(c->NeededHeight()));
        c->CellIndex = int32_t(i);
        if (i == 0) {
            // The first cell starts at the host's left margin when the line has a control; each
            // next cell starts where the one before ends.
            if (Control)
                c->SetCellLeft(Control->HostLeftMargin());
        } else {
            const TReportCell* prev = Cells[i - 1].get();
            c->SetCellLeft(prev->CellLeft + prev->CellWidth);
        }
    }
}

TReportRect TReportLine::UpdateRect() {
    int widths = 0;
    for (size_t i = 0; i < Cells.size(); ++i) {
        Cells[i]->CellIndex = int32_t(i);
        Cells[i]->CalcRect();
        widths += Cells[i]->CellWidth;
    }
    // A line with no cells keeps its earlier left edge; the right edge is left plus the sum of the
    // widths.
    if (!Cells.empty())
        LineRect.Left = Cells.front()->CellLeft;
    LineRect.Top = LineTop;
    LineRect.Bottom = LineTop + LineHeight();
    LineRect.Right = LineRect.Left + widths;
    return LineRect;
}

void TReportLine::SetLineTop(int value) {
    if (value == LineTop)
        return;
    LineTop = value;
    // Each cell's rectangle depends on the line's top, so each is worked out again.
    for (const auto& c : Cells)
        c->CalcRect();
}

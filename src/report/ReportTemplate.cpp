#include "ReportTemplate.h"

#include "platform/Gbk.h"

#include <QSaveFile>

#include <algorithm>
#include <map>
#include <set>

namespace {

// The bytes a stored template holds for a text: GBK, cut to
// kMaxCellTextBytes on a character boundary.
QByteArray StoredBytes(const QString& text) {
    return Gbk::Encode(Gbk::CutToBytes(text, kMaxCellTextBytes));
}

// A text as the reader takes it from its bytes: up to a zero byte, in
// UTF-8 for a page and GBK for a stored template.
QString TextOfBytes(QByteArray raw, TStreamKind kind) {
    const qsizetype zero = raw.indexOf('\0');
    if (zero >= 0)
        raw.truncate(zero);
    return kind == TStreamKind::Page ? QString::fromUtf8(raw) : Gbk::Decode(raw);
}

// Reads little-endian fields and notes when the bytes run out.
class TByteReader {
public:
    // `kind` tells how texts are held: a page's in UTF-8 and of any length
    // the bytes hold, a stored template's in GBK and at most
    // kMaxCellTextBytes.
    TByteReader(const QByteArray& bytes, qint64 pos, TStreamKind kind)
        : m_bytes(bytes), m_pos(pos), m_kind(kind) {}

    bool Ok() const { return m_ok; }
    qint64 Pos() const { return m_pos; }
    qint64 Left() const { return m_ok ? m_bytes.size() - m_pos : 0; }

    bool Take(qint64 n) {
        if (!m_ok || n < 0 || m_pos < 0 || n > m_bytes.size() - m_pos) {
            m_ok = false;
            return false;
        }
        return true;
    }
    int32_t I32() {
        if (!Take(4))
            return 0;
        const char* p = m_bytes.constData() + m_pos;
        m_pos += 4;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= uint32_t(uint8_t(p[i])) << (8 * i);
        return int32_t(u);
    }
    uint16_t U16() {
        if (!Take(2))
            return 0;
        const char* p = m_bytes.constData() + m_pos;
        m_pos += 2;
        return uint16_t(uint8_t(p[0]) | (uint16_t(uint8_t(p[1])) << 8));
    }
    uint8_t U8() {
        if (!Take(1))
            return 0;
        return uint8_t(m_bytes.at(m_pos++));
    }
    QByteArray Bytes(qint64 n) {
        if (!Take(n))
            return {};
        const QByteArray out = m_bytes.mid(m_pos, n);
        m_pos += n;
        return out;
    }
    TReportRect Rect() {
        TReportRect r;
        r.Left = I32();
        r.Top = I32();
        r.Right = I32();
        r.Bottom = I32();
        return r;
    }
    // A length-prefixed text, read up to a zero byte.
    QString Text() {
        const int32_t n = I32();
        if (!m_ok || n < 0 || (m_kind == TStreamKind::Stored && n > kMaxCellTextBytes)) {
            m_ok = false;
            return {};
        }
        return TextOfBytes(Bytes(n), m_kind);
    }
    void Fail() { m_ok = false; }

private:
    const QByteArray& m_bytes;
    qint64 m_pos;
    TStreamKind m_kind;
    bool m_ok = true;
};

void PutI32(QByteArray& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        out.append(char((u >> (8 * i)) & 0xFF));
}

void PutRect(QByteArray& out, const TReportRect& r) {
    PutI32(out, r.Left);
    PutI32(out, r.Top);
    PutI32(out, r.Right);
    PutI32(out, r.Bottom);
}

// A page's text goes in whole as UTF-8, so that every character a value
// holds reaches the preview and the paper; a stored template's in GBK, cut to
// kMaxCellTextBytes on a character boundary, as its file format holds it.
void PutText(QByteArray& out, const QString& text, TStreamKind kind) {
    const QByteArray bytes = kind == TStreamKind::Page ? text.toUtf8() : StoredBytes(text);
    PutI32(out, int32_t(bytes.size()));
    out.append(bytes);
}

// The characters of `text` that GBK does not give back as themselves, each
// once, in the order they first stand (a surrogate pair is one character):
// those written as "?" into `replaced`, those the code page leaves out
// altogether (zero-width and format characters) into `dropped`.
void CharactersGbkLacks(const QString& text, QStringList& replaced, QStringList& dropped) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            units = 2;
        const QString character = text.mid(i, units);
        i += units - 1;
        if (character.at(0).unicode() < 0x80 || replaced.contains(character) || dropped.contains(character))
            continue;
        const QByteArray bytes = Gbk::Encode(character);
        if (bytes.isEmpty())
            dropped << character;
        else if (Gbk::Decode(bytes) != character)
            replaced << character;
    }
}

uint32_t U32At(const QByteArray& b, qint64 pos) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(uint8_t(b.at(pos + i))) << (8 * i);
    return u;
}

uint16_t U16At(const QByteArray& b, qint64 pos) {
    return uint16_t(uint8_t(b.at(pos)) | (uint16_t(uint8_t(b.at(pos + 1))) << 8));
}

// A width or height a template may hold: negative ones would make lines take
// no room (page building would never fill a page), huge ones are no layout.
bool IsTemplateSize(int32_t value) {
    return value >= 0 && value <= kMaxTemplatePixels;
}

// A size as the stream stores it: within what the reader takes. A text
// measured taller than any page (3000 bytes in a narrow column) is kept at
// the largest height, so the template still reads back. A line's content
// height is also read through it.
int32_t StoredSize(int32_t value) {
    return std::clamp<int32_t>(value, 0, kMaxTemplatePixels);
}

// A line's top as the stream stores it and the reader takes it: within the
// tops of a layout (LayoutLines).
int32_t StoredTop(int32_t value) {
    return std::clamp<int32_t>(value, 0, kMaxTemplateHeight);
}

// A line's rectangle as the reader takes it: inside the rectangles of a
// layout (a left edge within a page and the widths of a line, a bottom within
// the lowest top and the tallest line), whatever was stored. The layout
// computes it again; until then no edge, nor one grown by a pixel or zoomed,
// leaves 32 bits.
TReportRect StoredLineRect(const TReportRect& r) {
    constexpr int32_t right = kMaxCellLeft + 3 * kMaxTemplatePixels;
    constexpr int32_t bottom = kMaxTemplateHeight + kMaxCellHeight;
    return {std::clamp<int32_t>(r.Left, 0, right), std::clamp<int32_t>(r.Top, 0, bottom),
            std::clamp<int32_t>(r.Right, 0, right), std::clamp<int32_t>(r.Bottom, 0, bottom)};
}

// The smallest cell record of any version, to bound counts by the bytes left.
constexpr qint64 kMinCellRecord = 176;
constexpr qint64 kLineRecord = 32;

} // namespace

bool IsTemplatePage(qint64 width, qint64 height, qint64 left, qint64 top, qint64 right, qint64 bottom) {
    if (width < 1 || width > kMaxTemplatePixels || height < 1 || height > kMaxTemplatePixels)
        return false;
    if (left < 0 || top < 0 || right < 0 || bottom < 0)
        return false;
    return left + right < width && top + bottom < height;
}

qint64 BmpImageLength(const QByteArray& b, qint64 pos) {
    const qint64 left = b.size() - pos;
    if (pos < 0 || left < 18 || b.at(pos) != 'B' || b.at(pos + 1) != 'M')
        return -1;
    const qint64 fileSize = U32At(b, pos + 2);
    const qint64 offBits = U32At(b, pos + 10);
    const qint64 infoSize = U32At(b, pos + 14);
    if (fileSize > left || infoSize < 12 || 14 + infoSize > fileSize || offBits < 14 + infoSize ||
        offBits > fileSize)
        return -1;
    qint64 width = 0, height = 0, bitCount = 0, compression = 0;
    if (infoSize == 12) {
        width = U16At(b, pos + 18);
        height = U16At(b, pos + 20);
        bitCount = U16At(b, pos + 24);
    } else {
        if (infoSize < 16 + 4)
            return -1;
        width = int32_t(U32At(b, pos + 18));
        height = int32_t(U32At(b, pos + 22));
        if (infoSize < 36)
            return -1;
        bitCount = U16At(b, pos + 28);
        compression = U32At(b, pos + 30);
    }
    if (width <= 0 || height == 0 || width > 65535 || std::abs(height) > 65535)
        return -1;
    static const std::set<qint64> depths{1, 4, 8, 16, 24, 32};
    if (!depths.count(bitCount))
        return -1;
    if (compression == 0 || compression == 3) {
        const qint64 stride = ((width * bitCount + 31) / 32) * 4;
        if (offBits + stride * std::abs(height) > fileSize)
            return -1;
    }
    return fileSize;
}

TTemplateReadResult TReportTemplate::Read(const QByteArray& bytes, qint64 offset, TReportTemplate& into,
                                          TStreamKind kind) {
    TByteReader in(bytes, offset, kind);
    const uint16_t magic = in.U16();
    if (!in.Ok() || (magic != kTemplateMagic55 && magic != kTemplateMagic56 && magic != kTemplateMagic57))
        return TTemplateReadResult::BadMagic;

    TReportTemplate doc;
    TTemplateHeader& h = doc.Header;
    h.ReportScale = in.I32();
    h.PageWidth = in.I32();
    h.PageHeight = in.I32();
    h.LeftMargin = in.I32();
    h.TopMargin = in.I32();
    h.RightMargin = in.I32();
    h.BottomMargin = in.I32();
    h.LeftMarginMm = in.I32();
    h.TopMarginMm = in.I32();
    h.RightMarginMm = in.I32();
    h.BottomMarginMm = in.I32();
    h.StreamFlag = in.U8();
    h.StreamValue1 = in.I32();
    h.StreamValue2 = in.I32();
    // The page: a size of a page, the margins inside it, a scale the control
    // can show. A page beyond this drives page building and layout past any
    // paper (blank rows padded without end, line tops past 32 bits).
    if (!in.Ok() || h.ReportScale < kMinReportScale || h.ReportScale > kMaxReportScale ||
        !IsTemplatePage(h.PageWidth, h.PageHeight, h.LeftMargin, h.TopMargin, h.RightMargin, h.BottomMargin))
        return TTemplateReadResult::BadStream;
    for (int32_t mm : {h.LeftMarginMm, h.TopMarginMm, h.RightMarginMm, h.BottomMarginMm})
        if (!IsTemplateSize(mm))
            return TTemplateReadResult::BadStream;
    const int32_t lineCount = in.I32();
    if (!in.Ok() || lineCount < 0 || qint64(lineCount) * 4 > in.Left())
        return TTemplateReadResult::BadStream;
    std::vector<int32_t> counts(size_t(lineCount), 0);
    qint64 totalCells = 0;
    for (int32_t& c : counts) {
        c = in.I32();
        totalCells += c;
        if (!in.Ok() || c < 1 || totalCells * kMinCellRecord + qint64(lineCount) * kLineRecord > in.Left())
            return TTemplateReadResult::BadStream;
    }
    // Every line and cell exists before the records are read, so that
    // references may point to later lines.
    for (int32_t c : counts) {
        auto line = std::make_unique<TReportLine>();
        for (int32_t i = 0; i < c; ++i) {
            auto cell = std::make_unique<TReportCell>();
            cell->OwnerLine = line.get();
            cell->CellIndex = i;
            line->Cells.push_back(std::move(cell));
        }
        doc.Lines.push_back(std::move(line));
    }

    struct TRef {
        int32_t Line, Cell;
    };
    std::vector<std::vector<TRef>> merged; // per cell, in reading order
    std::vector<TRef> owners;              // per cell
    for (int li = 0; li < lineCount; ++li) {
        TReportLine* line = doc.Line(li);
        line->LineIndex = in.I32();
        // The content height and the top are the layout's own: it recomputes
        // both, but places the cells on the line as read before it does. A
        // template saved by an earlier build may hold any values there (a
        // text measured taller than a page, stored as measured), so they are
        // taken into the bounds of a layout rather than refused.
        line->ContentHeight = StoredSize(in.I32());
        line->DragHeight = in.I32();
        line->LineTop = StoredTop(in.I32());
        line->LineRect = StoredLineRect(in.Rect());
        if (in.Ok() && !IsTemplateSize(line->DragHeight))
            return TTemplateReadResult::BadStream;
        for (const auto& cellPtr : line->Cells) {
            TReportCell& c = *cellPtr;
            c.TextMargin = in.I32();
            c.CellIndex = in.I32();
            c.CellLeft = in.I32();
            c.CellWidth = in.I32();
            c.CellRect = in.Rect();
            c.TextRect = in.Rect();
            c.MinHeight = in.I32();
            // Measured heights, which the layout measures again: taken into
            // bounds as a line's content height is, for the same templates.
            c.RequiredHeight = StoredSize(in.I32());
            c.OwnerTextHeight = StoredSize(in.I32());
            c.LeftLine = in.U8() != 0;
            c.LeftLineWidth = in.I32();
            c.TopLine = in.U8() != 0;
            c.TopLineWidth = in.I32();
            c.RightLine = in.U8() != 0;
            c.RightLineWidth = in.I32();
            c.BottomLine = in.U8() != 0;
            c.BottomLineWidth = in.I32();
            c.Diagonals = in.I32();
            c.TextColor = TColorRef(in.I32());
            c.BackColor = TColorRef(in.I32());
            c.HorzAlign = in.I32();
            c.VertAlign = in.I32();
            c.CellText = in.Text();
            if (magic != kTemplateMagic55)
                c.DisplayFormat = in.Text();
            if (magic == kTemplateMagic57) {
                c.HasPicture = in.U8() != 0;
                if (c.HasPicture && in.Ok()) {
                    const qint64 length = BmpImageLength(bytes, in.Pos());
                    if (length < 0)
                        return TTemplateReadResult::BadStream;
                    c.Picture = in.Bytes(length);
                }
            }
            const QByteArray font = in.Bytes(TLogFont::kSize);
            if (in.Ok())
                c.CellFont = TLogFont::FromBytes(font.constData());
            TRef owner{in.I32(), in.I32()};
            const int32_t k = in.I32();
            if (!in.Ok() || k < 0 || qint64(k) * 8 > in.Left())
                return TTemplateReadResult::BadStream;
            std::vector<TRef> refs(static_cast<size_t>(k));
            for (TRef& r : refs)
                r = {in.I32(), in.I32()};
            owners.push_back(owner);
            merged.push_back(std::move(refs));
            if (!in.Ok())
                return TTemplateReadResult::BadStream;
            for (int32_t size : {c.TextMargin, c.CellWidth, c.MinHeight, c.LeftLineWidth, c.TopLineWidth,
                                 c.RightLineWidth, c.BottomLineWidth})
                if (!IsTemplateSize(size))
                    return TTemplateReadResult::BadStream;
        }
        // Every cell starts within kMaxCellLeft of its line's first cell (the
        // widths of the cells before it), whatever the left margin, and its
        // stored left edge (a laid-out edge: a margin and such widths) lies
        // within both together, so no sum of edges and widths leaves 32 bits,
        // in page pixels or zoomed.
        qint64 offset = 0;
        for (const auto& c : line->Cells) {
            if (c->CellLeft < 0 || c->CellLeft > kMaxCellLeft + kMaxTemplatePixels || offset > kMaxCellLeft)
                return TTemplateReadResult::BadStream;
            offset += c->CellWidth;
        }
    }
    TTemplateTrailer& t = doc.Trailer;
    t.PaperSize = in.I32();
    t.PaperOrientation = in.I32();
    t.PaperLength = in.I32();
    t.PaperWidth = in.I32();
    t.BodyLineCount = in.I32();
    if (!in.Ok())
        return TTemplateReadResult::BadStream;

    // References: positions in the stream, checked before they are linked.
    auto cellAt = [&](const TRef& r) -> TReportCell* {
        if (r.Line < 0 || r.Line >= lineCount || r.Cell < 0 || r.Cell >= counts[size_t(r.Line)])
            return nullptr;
        return doc.Line(r.Line)->Cell(r.Cell);
    };
    std::vector<std::pair<TReportCell*, int>> cells; // cell and its line
    for (int li = 0; li < lineCount; ++li)
        for (const auto& c : doc.Line(li)->Cells)
            cells.emplace_back(c.get(), li);
    for (size_t i = 0; i < cells.size(); ++i) {
        TReportCell* cell = cells[i].first;
        const TRef& o = owners[i];
        if (o.Line >= 0 && o.Cell >= 0) {
            cell->OwnerCell = cellAt(o);
            if (!cell->OwnerCell)
                return TTemplateReadResult::BadStream;
        }
        for (const TRef& r : merged[i]) {
            TReportCell* m = cellAt(r);
            if (!m)
                return TTemplateReadResult::BadStream;
            cell->MergedCells.push_back(m);
        }
    }
    // Combinations one level deep: each merged cell names its owner, stands
    // in one list only and lies in a line below the owner, one merged cell a
    // line (a combination runs down); an owner is merged into nothing, and a
    // cell naming an owner is in that owner's list and owns nothing. Each
    // merged cell is marked once, so hostile lists cost no more than their
    // length.
    std::set<const TReportCell*> taken;
    std::map<const TReportLine*, int> lineIndex;
    for (int li = 0; li < lineCount; ++li)
        lineIndex[doc.Line(li)] = li;
    for (const auto& [cell, li] : cells) {
        std::set<int> lines;
        for (const TReportCell* m : cell->MergedCells) {
            const int ml = lineIndex.at(m->OwnerLine);
            if (m->OwnerCell != cell || ml <= li || !lines.insert(ml).second || !taken.insert(m).second)
                return TTemplateReadResult::BadStream;
        }
    }
    for (const auto& [cell, li] : cells) {
        if (cell->OwnerCell &&
            (cell->OwnerCell->OwnerCell || !cell->MergedCells.empty() || !taken.count(cell)))
            return TTemplateReadResult::BadStream;
    }
    into = std::move(doc);
    return TTemplateReadResult::Ok;
}

void TReportTemplate::Write(QByteArray& out) const {
    WriteTemplateStream(out, Header, LineList(), Trailer);
}

std::vector<TReportLine*> TReportTemplate::LineList() const {
    std::vector<TReportLine*> list;
    for (const auto& line : Lines)
        list.push_back(line.get());
    return list;
}

void WriteTemplateStream(QByteArray& out, const TTemplateHeader& h, const std::vector<TReportLine*>& lines,
                         const TTemplateTrailer& t, const TCellTexts& texts, TStreamKind kind) {
    out.append(char(kTemplateMagic57 & 0xFF));
    out.append(char(kTemplateMagic57 >> 8));
    PutI32(out, h.ReportScale);
    for (int32_t v : {h.PageWidth, h.PageHeight, h.LeftMargin, h.TopMargin, h.RightMargin, h.BottomMargin,
                      h.LeftMarginMm, h.TopMarginMm, h.RightMarginMm, h.BottomMarginMm})
        PutI32(out, v);
    out.append(char(h.StreamFlag));
    PutI32(out, h.StreamValue1);
    PutI32(out, h.StreamValue2);
    PutI32(out, int32_t(lines.size()));
    for (const TReportLine* line : lines)
        PutI32(out, int32_t(line->Cells.size()));
    auto lineIndexOf = [](const TReportCell* c) { return c->OwnerLine ? c->OwnerLine->LineIndex : -1; };
    // Only cells of the lines written are referred to: a page leaves some
    // template lines out (the short footer), and a reference into a missing
    // line would make the stream unreadable.
    const std::set<const TReportLine*> written(lines.begin(), lines.end());
    auto isWritten = [&](const TReportCell* c) { return written.count(c->OwnerLine) != 0; };
    for (const TReportLine* line : lines) {
        PutI32(out, line->LineIndex);
        PutI32(out, StoredSize(line->ContentHeight));
        PutI32(out, StoredSize(line->DragHeight));
        PutI32(out, StoredTop(line->LineTop));
        PutRect(out, line->LineRect);
        for (const auto& cellPtr : line->Cells) {
            const TReportCell& c = *cellPtr;
            PutI32(out, StoredSize(c.TextMargin));
            PutI32(out, c.CellIndex);
            PutI32(out, c.CellLeft);
            PutI32(out, StoredSize(c.CellWidth));
            PutRect(out, c.CellRect);
            PutRect(out, c.TextRect);
            PutI32(out, StoredSize(c.MinHeight));
            PutI32(out, StoredSize(c.RequiredHeight));
            PutI32(out, StoredSize(c.OwnerTextHeight));
            out.append(char(c.LeftLine ? 1 : 0));
            PutI32(out, StoredSize(c.LeftLineWidth));
            out.append(char(c.TopLine ? 1 : 0));
            PutI32(out, StoredSize(c.TopLineWidth));
            out.append(char(c.RightLine ? 1 : 0));
            PutI32(out, StoredSize(c.RightLineWidth));
            out.append(char(c.BottomLine ? 1 : 0));
            PutI32(out, StoredSize(c.BottomLineWidth));
            PutI32(out, c.Diagonals);
            PutI32(out, int32_t(c.TextColor));
            PutI32(out, int32_t(c.BackColor));
            PutI32(out, c.HorzAlign);
            PutI32(out, c.VertAlign);
            if (texts) {
                const auto [text, format] = texts(c);
                PutText(out, text, kind);
                PutText(out, format, kind);
            } else {
                PutText(out, c.CellText, kind);
                PutText(out, c.DisplayFormat, kind);
            }
            const bool picture = c.HasPicture && !c.Picture.isEmpty();
            out.append(char(picture ? 1 : 0));
            if (picture)
                out.append(c.Picture);
            out.append(c.CellFont.ToBytes());
            if (c.OwnerCell && isWritten(c.OwnerCell)) {
                PutI32(out, lineIndexOf(c.OwnerCell));
                PutI32(out, c.OwnerCell->CellIndex);
            } else {
                PutI32(out, -1);
                PutI32(out, -1);
            }
            std::vector<const TReportCell*> merged;
            for (const TReportCell* m : c.MergedCells)
                if (isWritten(m))
                    merged.push_back(m);
            PutI32(out, int32_t(merged.size()));
            for (const TReportCell* m : merged) {
                PutI32(out, lineIndexOf(m));
                PutI32(out, m->CellIndex);
            }
        }
    }
    for (int32_t v : {t.PaperSize, t.PaperOrientation, t.PaperLength, t.PaperWidth, t.BodyLineCount})
        PutI32(out, v);
}

void TReportTemplate::Layout() {
    LayoutLines(LineList(), Header.LeftMargin, Header.TopMargin);
}

void MeasureCells(const std::vector<TReportLine*>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i]->LineIndex = int32_t(i);
    for (TReportLine* line : lines)
        for (const auto& c : line->Cells)
            if (!c->OwnerCell && c->MergedCells.empty())
                c->CalcHeight();
    for (TReportLine* line : lines)
        line->UpdateCells();
    for (TReportLine* line : lines)
        for (const auto& c : line->Cells)
            if (!c->MergedCells.empty())
                c->CalcHeight();
}

void LayoutLines(const std::vector<TReportLine*>& lines, int leftMargin, int topMargin) {
    // The lines are numbered first: a combined cell's text goes to its
    // lowest covered line by that order (LowestMergedCell), whatever tops
    // the lines stood at before.
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i]->LineIndex = int32_t(i);
    for (TReportLine* line : lines)
        if (!line->Cells.empty())
            line->Cells.front()->SetCellLeft(leftMargin);
    for (TReportLine* line : lines)
        for (const auto& c : line->Cells)
            if (!c->MergedCells.empty())
                c->CalcHeight();
    for (TReportLine* line : lines)
        line->UpdateCells();
    // Each line below the one above, counted in 64 bits; lines that would
    // start below kMaxTemplateHeight start there.
    qint64 top = topMargin;
    for (size_t i = 0; i < lines.size(); ++i) {
        TReportLine* line = lines[i];
        line->LineIndex = int32_t(i);
        if (i > 0)
            top = std::min<qint64>(qint64(lines[i - 1]->LineTop) + lines[i - 1]->LineHeight(),
                                   kMaxTemplateHeight);
        line->SetLineTop(int(top));
    }
    for (TReportLine* line : lines)
        line->UpdateRect();
}

bool WriteFileReplacing(const QString& fileName, const QByteArray& bytes, QString* error) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString StoredTemplateText(const QString& text) {
    return TextOfBytes(StoredBytes(text), TStreamKind::Stored);
}

std::vector<TUnkeptText> UnkeptTexts(const std::vector<TReportLine*>& lines) {
    std::vector<TUnkeptText> unkept;
    auto check = [&](int line, int cell, bool format, const QString& text) {
        if (StoredTemplateText(text) == text)
            return;
        TUnkeptText u;
        u.Line = line;
        u.Cell = cell;
        u.DisplayFormat = format;
        u.TooLong = Gbk::ByteLength(text) > kMaxCellTextBytes;
        CharactersGbkLacks(u.TooLong ? Gbk::CutToBytes(text, kMaxCellTextBytes) : text, u.Replaced,
                           u.Dropped);
        unkept.push_back(std::move(u));
    };
    for (int l = 0; l < int(lines.size()); ++l)
        for (int c = 0; c < lines[size_t(l)]->CellCount(); ++c) {
            const TReportCell& cell = *lines[size_t(l)]->Cell(c);
            check(l, c, false, cell.CellText);
            check(l, c, true, cell.DisplayFormat);
        }
    return unkept;
}

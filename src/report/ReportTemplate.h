#pragma once
// One report template as a document: the page and margin settings, the lines
// with their cells, and the printer paper settings; with the one reader and
// writer of the template stream (magic 0xAA55, 0xAA56 or 0xAA57 read, 0xAA57
// written), used by template files, template rows and the built pages alike.

#include "ReportCell.h"

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

constexpr uint16_t kTemplateMagic55 = 0xAA55; // no display formats, no pictures
constexpr uint16_t kTemplateMagic56 = 0xAA56; // no pictures
constexpr uint16_t kTemplateMagic57 = 0xAA57; // everything; the only one written
// Longest cell text and display format a stored template holds, in GBK bytes.
constexpr int kMaxCellTextBytes = 3000;
// What a template stream is; its reader and writer are always told. A stored
// template (a template file or a template row, which may come from anywhere)
// holds its texts in GBK, at most kMaxCellTextBytes: longer ones are cut when
// written and refused when read, and a character GBK lacks is written as "?".
// A page the run time builds for printing and the preview lives only in
// memory and is never stored: its texts are written and read whole, in UTF-8,
// so a long value prints whole and every character prints as itself.
enum class TStreamKind { Stored, Page };
// kMaxTemplatePixels (ReportCell.h) is also the largest page side, cell
// width, text margin, border width, minimum height and dragged line height a
// stream holds: anything beyond, or below 0, is no template.
//
// The farthest right of its line's first cell a cell may start, in page
// pixels: a hundred of the largest pages side by side. A line may run on past
// its page (cells beyond the page do not print), up to here: the designer adds
// no cell beyond, and an edge beyond is damage. Laid out behind a left margin
// (less than a page), a cell starts at most kMaxCellLeft + kMaxTemplatePixels
// to the right; edges, widths and their sums stay far inside 32 bits, zoomed
// in the grid control too.
constexpr int kMaxCellLeft = 100 * kMaxTemplatePixels;
// Zoom limits of the grid control's scale, in percent. A stream naming a
// scale outside them is no template (the stored scale is read and dropped).
constexpr int kMinReportScale = 10;
constexpr int kMaxReportScale = 400;

// Whether a page of `width` x `height` page pixels with these margins (page
// pixels) is a page: both sides from 1 to kMaxTemplatePixels, no margin below
// 0, and the margins inside the page (left + right less than the width, top +
// bottom less than the height). The reader refuses any other page, and the
// page dialogs take no other.
bool IsTemplatePage(qint64 width, qint64 height, qint64 left, qint64 top, qint64 right, qint64 bottom);

struct TTemplateHeader {
    int32_t ReportScale = 100;
    int32_t PageWidth = 758; // A4 at 96 page pixels per inch
    int32_t PageHeight = 1037;
    int32_t LeftMargin = 77;
    int32_t TopMargin = 77;
    int32_t RightMargin = 38;
    int32_t BottomMargin = 58;
    int32_t LeftMarginMm = 20;
    int32_t TopMarginMm = 20;
    int32_t RightMarginMm = 10;
    int32_t BottomMarginMm = 15;
    uint8_t StreamFlag = 1;
    int32_t StreamValue1 = 2000;
    int32_t StreamValue2 = 1;
    bool operator==(const TTemplateHeader&) const = default;
};

struct TTemplateTrailer {
    int32_t PaperSize = 0;
    int32_t PaperOrientation = 0;
    int32_t PaperLength = 0;
    int32_t PaperWidth = 0;
    int32_t BodyLineCount = 0;
    bool operator==(const TTemplateTrailer&) const = default;
};

enum class TTemplateReadResult {
    Ok,
    BadMagic,  // the first two bytes are no template magic
    BadStream, // cut short, a count or length out of range, a bad picture, a broken combination
};

class TReportTemplate {
public:
    TReportTemplate() = default;
    TReportTemplate(const TReportTemplate&) = delete;
    TReportTemplate& operator=(const TReportTemplate&) = delete;
    TReportTemplate(TReportTemplate&&) = default;
    TReportTemplate& operator=(TReportTemplate&&) = default;

    TTemplateHeader Header;
    std::vector<std::unique_ptr<TReportLine>> Lines;
    TTemplateTrailer Trailer;

    TReportLine* Line(int index) const { return Lines.at(size_t(index)).get(); }
    int LineCount() const { return int(Lines.size()); }

    // Reads the template that `bytes` holds from `offset` into a fresh
    // document and checks it whole: every line has a cell, every length fits
    // the bytes left and texts stay within 3000 bytes (any length for a
    // page), pictures are complete BMP images, owner and merged-cell
    // references exist, combine one level deep and name each merged cell
    // once, owned by a cell of a line above (one merged cell a line), cell
    // sizes (heights included) and a line's dragged height lie within
    // 0..kMaxTemplatePixels, every cell starts within kMaxCellLeft of its
    // line's first cell (the widths of the cells before it) and is stored at
    // a left edge within 0..kMaxCellLeft + kMaxTemplatePixels, the page and
    // its margins are a page (IsTemplatePage) with millimetre margins within
    // 0..kMaxTemplatePixels, the scale lies within
    // kMinReportScale..kMaxReportScale, and the trailer is there. A line's
    // content height and top, which the layout recomputes, are taken into
    // 0..kMaxTemplatePixels and 0..kMaxTemplateHeight, whatever was stored,
    // and its rectangle into the rectangles of a layout.
    // However many lines there are, a layout stops their tops at
    // kMaxTemplateHeight. Only an Ok stream replaces `into`; no layout runs (the holder lays the
    // lines out).
    static TTemplateReadResult Read(const QByteArray& bytes, qint64 offset, TReportTemplate& into,
                                    TStreamKind kind = TStreamKind::Stored);

    // Appends the template as a stored 0xAA57 stream; texts longer than 3000
    // GBK bytes are cut on a character boundary. Owner and merged references
    // are written from the lines' LineIndex and the cells' CellIndex.
    void Write(QByteArray& out) const;
    QByteArray ToBytes() const {
        QByteArray out;
        Write(out);
        return out;
    }

    // The lines laid out from the left and top margins (LayoutLines).
    void Layout();
    std::vector<TReportLine*> LineList() const;
};

// The text and display format written for a cell (a built page writes its
// resolved texts); empty: both as they are.
using TCellTexts = std::function<std::pair<QString, QString>(const TReportCell&)>;
// Appends lines as a 0xAA57 template stream. Owner and merged references to
// cells of lines not among `lines` are left out. A stored template's texts
// are GBK, cut to kMaxCellTextBytes on a character boundary; a page's are
// whole, in UTF-8.
void WriteTemplateStream(QByteArray& out, const TTemplateHeader& header,
                         const std::vector<TReportLine*>& lines, const TTemplateTrailer& trailer,
                         const TCellTexts& texts = {}, TStreamKind kind = TStreamKind::Stored);
// What a stored template keeps of a text: its start up to kMaxCellTextBytes
// GBK bytes, each character GBK lacks as "?", and only what stands before a
// zero character (the reader stops there).
QString StoredTemplateText(const QString& text);
// A text of a template that a stored template does not keep as it is.
struct TUnkeptText {
    int Line = 0, Cell = 0;     // from 0
    bool DisplayFormat = false; // the cell's number format, not its text
    // The characters GBK lacks, each once, in order: those stored as "?",
    // and those left out (zero-width and format characters).
    QStringList Replaced, Dropped;
    bool TooLong = false; // longer than kMaxCellTextBytes
};
// Every text of the lines that StoredTemplateText changes, line by line and
// cell by cell.
std::vector<TUnkeptText> UnkeptTexts(const std::vector<TReportLine*>& lines);
// Lays lines out, in a grid control as on paper: lines take their indexes
// (their positions), combined cells recompute their heights (what a text
// needs beyond its lines goes to the last of them, LowestMergedCell), cells
// their positions (each line's first cell at `leftMargin`, each further one
// beside the cell before it), lines their tops (the first at `topMargin`,
// each further one below the line above, none below kMaxTemplateHeight) and
// rectangles. A cell's stored left edge and a line's stored top play no part.
void LayoutLines(const std::vector<TReportLine*>& lines, int leftMargin, int topMargin);
// Measures every cell of the lines again from its text, as page building
// measures each cell it prints (TReportCell::CalcHeight): the ordinary cells,
// then the combined cells over the lines as those make them. The lines are
// numbered first. What a template stored as measured (any height, 0 or one
// taken into bounds) then plays no part; a layout (LayoutLines) places them.
void MeasureCells(const std::vector<TReportLine*>& lines);

// A template file that cannot be opened.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EFOpenError"); }
};

// A template file that cannot be written.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EFCreateError"); }
};

// Writes `bytes` to the file through a temporary file in the same folder
// renamed over it; false with the reason when that fails (the old file stays).
bool WriteFileReplacing(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);

// A complete BMP file image starting at `pos`: its length from its headers,
// or -1 when the image is not whole or its sizes disagree.
qint64 BmpImageLength(const QByteArray& bytes, qint64 pos);

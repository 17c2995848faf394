/*
 * Converts between the paper a template stores (a driver paper code, an orientation, and length
 * and width in tenths of a millimetre) and Qt page sizes and layouts, and keeps the paper of the
 * program's printer. PageSizeOfPaper underlies the rest: PageLayoutOfPaper, ApplyPaperToPrinter,
 * PagePixelsOfPaper and TakePrinterPaper all go through it, so a paper it finds no size for gives
 * an invalid layout, false, the default page or no change. PaperOfPageLayout runs the other way,
 * looking a code up by size id in the same table. PrinterPaper and TakePrinterPaper share one
 * file-level paper value.
 */
#include "PaperSize.h"

#include <QPrinter>

#include <cmath>
#include <utility>

namespace {

// The printer drivers' paper codes the program knows, with Qt's sizes. Where
// two codes name one size, the first is the one a size maps back to.
constexpr std::pair<int32_t, QPageSize::PageSizeId> kPaperCodes[] = {
    {1, QPageSize::Letter},
    {2, QPageSize::Letter}, // letter small
    {3, QPageSize::Tabloid},
    {4, QPageSize::Ledger},
    {5, QPageSize::Legal},
    {6, QPageSize::Statement},
    {7, QPageSize::ExecutiveStandard},
    {8, QPageSize::A3},
    {9, QPageSize::A4},
    {10, QPageSize::A4}, // A4 small
    {11, QPageSize::A5},
    {12, QPageSize::JisB4},
    {13, QPageSize::JisB5},
    {15, QPageSize::Quarto},
    {16, QPageSize::Imperial10x14},
    {17, QPageSize::Tabloid}, // 11 x 17 in
    {18, QPageSize::Letter},  // note
    {19, QPageSize::Envelope9},
    {20, QPageSize::Envelope10},
    {21, QPageSize::Envelope11},
    {22, QPageSize::Envelope12},
    {23, QPageSize::Envelope14},
    {24, QPageSize::AnsiC},
    {25, QPageSize::AnsiD},
    {26, QPageSize::AnsiE},
    {27, QPageSize::EnvelopeDL},
    {28, QPageSize::EnvelopeC5},
    {29, QPageSize::EnvelopeC3},
    {30, QPageSize::EnvelopeC4},
    {31, QPageSize::EnvelopeC6},
    {32, QPageSize::EnvelopeC65},
    {33, QPageSize::EnvelopeB4},
    {34, QPageSize::EnvelopeB5},
    {35, QPageSize::EnvelopeB6},
    {36, QPageSize::EnvelopeItalian},
    {37, QPageSize::EnvelopeMonarch},
    {38, QPageSize::EnvelopePersonal},
    {39, QPageSize::FanFoldUS},
    {40, QPageSize::FanFoldGerman},
    {41, QPageSize::FanFoldGermanLegal},
    {66, QPageSize::A2},
    {70, QPageSize::A6},
};

// The printer's paper at start: code 9, portrait, 2970 long and 2100 wide. PrinterPaper hands out
// a reference to it, so callers may change it directly; TakePrinterPaper overwrites it only with a
// paper that names a size.
TPaperSettings g_printerPaper{9, kPortrait, 2970, 2100};

} // namespace

int RoundHalfEven(double value) {
    // std::nearbyint rounds in the current floating-point rounding mode, so this holds only while
    // that mode is left at round-to-nearest: 2.5 gives 2, 3.5 gives 4.
    return int(std::nearbyint(value)); // the default rounding mode: halves to even
}

QPageSize PageSizeOfPaper(const TPaperSettings& paper) {
    if (paper.PaperSize == kUserPaperSize) {
        // A user size needs both sides; 2100 x 2970 tenths becomes 210 x 297 mm.
        if (paper.PaperLength <= 0 || paper.PaperWidth <= 0)
            return {};
        return QPageSize(QSizeF(paper.PaperWidth / 10.0, paper.PaperLength / 10.0), QPageSize::Millimeter);
    }
    // The first entry with the code wins; a code not in the table (0, 14, 42) falls through to an
    // invalid size.
    for (const auto& [code, id] : kPaperCodes)
        if (code == paper.PaperSize)
            return QPageSize(id);
    return {};
}

QPageLayout PageLayoutOfPaper(const TPaperSettings& paper) {
    const QPageSize size = PageSizeOfPaper(paper);
    if (!size.isValid())
        return {};
    return QPageLayout(size,
                       paper.PaperOrientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool ApplyPaperToPrinter(QPrinter& printer, const TPaperSettings& paper) {
    const QPageLayout layout = PageLayoutOfPaper(paper);
    if (!layout.isValid())
        return false;
    return printer.setPageLayout(layout);
}

TPaperSettings PaperOfPageLayout(const QPageLayout& layout) {
    // An invalid layout gives a default-constructed paper, every field 0.
    TPaperSettings paper;
    if (!layout.isValid())
        return paper;
    const QPageSize size = layout.pageSize();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    paper.PaperSize = kUserPaperSize;
    // The scan stops at the first code for the id, so Letter maps back to 1 and A4 to 9, never to
    // 2 or 10; an id with no code leaves 256.
    for (const auto& [code, id] : kPaperCodes)
        if (id == size.id()) {
            paper.PaperSize = code;
            break;
        }
    paper.PaperOrientation = layout.orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
    // Length and width come from the page size, which a layout keeps apart from its orientation,
    // so a landscape A4 still gives 2970 x 2100.
    paper.PaperLength = RoundHalfEven(mm.height() * 10);
    paper.PaperWidth = RoundHalfEven(mm.width() * 10);
    return paper;
}

TPaperSettings PaperForPage(const TPaperSettings& stored, int pageWidth, int pageHeight) {
    TPaperSettings paper = stored;
    // The page already carries any turn, so the paper is portrait. For 758 x 1037: 758 / 3.6095238
    // = 210.0 mm and 1037 / 3.49158249158 = 297.0 mm, giving 2100 and 2970.
    if (paper.PaperSize == kUserPaperSize) {
        paper.PaperOrientation = kPortrait;
        paper.PaperLength = RoundHalfEven(pageHeight / kPagePixelsPerMmY * 10);
        paper.PaperWidth = RoundHalfEven(pageWidth / kPagePixelsPerMmX * 10);
    }
    return paper;
}

QSize PagePixelsOfPaper(const TPaperSettings& paper) {
    const QPageSize size = PageSizeOfPaper(paper);
    if (!size.isValid())
        return {kDefaultPageWidth, kDefaultPageHeight};
    QSizeF mm = size.size(QPageSize::Millimeter);
    // Turned before scaling, so the long side takes the X factor in landscape: A4 becomes 297 x
    // 210 mm, 1072 x 733 page pixels.
    if (paper.PaperOrientation == kLandscape)
        mm.transpose();
    return {RoundHalfEven(mm.width() * kPagePixelsPerMmX), RoundHalfEven(mm.height() * kPagePixelsPerMmY)};
}

TPaperSettings& PrinterPaper() {
    return g_printerPaper;
}

void TakePrinterPaper(const TPaperSettings& paper) {
    if (PageSizeOfPaper(paper).isValid())
        g_printerPaper = paper;
}

#pragma once
// Printer paper as a template keeps it, and the printer's page layout made
// from it. A paper is a code in the printer drivers' numbering (9 A4, 8 A3,
// 11 A5, 1 Letter, 5 Legal ...; 256 a paper of the user's own size), an
// orientation (1 portrait, 2 landscape) and the paper's length and width in
// tenths of a millimetre.
//
// Templates measure pages in page pixels: 3.6095238 across and 3.49158249158
// down make a millimetre, so a 210 x 297 mm sheet is a page of 758 x 1037.
//
// The program's printer keeps the paper last set on it (PrinterPaper): the
// page dialogs set it from a template and read it back after the printer
// setup dialog; printing lays its page out from the template's paper.

#include <QPageLayout>
#include <QPageSize>
#include <QSize>

#include <cstdint>

class QPrinter;

constexpr int32_t kUserPaperSize = 256;
constexpr int32_t kPortrait = 1;
constexpr int32_t kLandscape = 2;
constexpr double kPagePixelsPerMmX = 3.6095238;
constexpr double kPagePixelsPerMmY = 3.49158249158;
// The page of a template when no paper gives one: A4.
constexpr int kDefaultPageWidth = 758;
constexpr int kDefaultPageHeight = 1037;

struct TPaperSettings {
    int32_t PaperSize = 0;
    int32_t PaperOrientation = 0;
    int32_t PaperLength = 0; // tenths of a millimetre, the paper's long side when portrait
    int32_t PaperWidth = 0;  // tenths of a millimetre
    bool operator==(const TPaperSettings&) const = default;
};

// Rounded to the nearest integer, halves to even (margins, paper sizes).
int RoundHalfEven(double value);

// The page size a paper stands for: the code's standard size, or for 256 a
// size of PaperWidth x PaperLength tenths of a millimetre. Invalid for code 0,
// a code the program does not know, and a user size without length or width.
QPageSize PageSizeOfPaper(const TPaperSettings& paper);
// The page layout: that size in the paper's orientation (2 landscape, any
// other portrait) without margins, since templates keep their own. Invalid
// when the size is.
QPageLayout PageLayoutOfPaper(const TPaperSettings& paper);
// Gives the printer the paper's page layout; false, with the printer
// unchanged, when the paper names no size.
bool ApplyPaperToPrinter(QPrinter& printer, const TPaperSettings& paper);
// The reverse: the code of the layout's page size (256 with its length and
// width for a size without a code), its orientation, and its length and width
// in tenths of a millimetre.
TPaperSettings PaperOfPageLayout(const QPageLayout& layout);
// The paper a template prints on: as stored, except that a user-defined paper
// takes its size from the page (portrait; length and width from the page's
// height and width in page pixels, rounded).
TPaperSettings PaperForPage(const TPaperSettings& stored, int pageWidth, int pageHeight);
// The page a paper gives in page pixels (turned for landscape);
// 758 x 1037 when the paper names no size.
QSize PagePixelsOfPaper(const TPaperSettings& paper);

// The paper the program's printer is set to; A4 portrait at first.
TPaperSettings& PrinterPaper();
// The printer takes a paper that names a size; one that names none (a
// template that never chose its paper) leaves the printer's paper as it is.
void TakePrinterPaper(const TPaperSettings& paper);

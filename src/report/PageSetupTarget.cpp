/*
 * Adapts a TReportTemplate to the page setup dialogs. The template's header holds the margins, in
 * millimetres and in page pixels, and the page size; its trailer holds the paper.
 * TTemplatePageSetup holds a reference to the template, so the template must outlive it. It also
 * keeps a saved page size that UpdatePageSize consults: a saved width of 0 resizes the page to the
 * printer's paper.
 */
#include "PageSetupTarget.h"

bool MarginsFitPage(const QSize& page, const TMarginsMm& m) {
    // Each margin is turned into page pixels with the same rounding that SetMargins stores, so the
    // check sees the margins the template would hold.
    return IsTemplatePage(page.width(), page.height(), RoundHalfEven(m.Left * kPagePixelsPerMmX),
                          RoundHalfEven(m.Top * kPagePixelsPerMmY),
                          RoundHalfEven(m.Right * kPagePixelsPerMmX),
                          RoundHalfEven(m.Bottom * kPagePixelsPerMmY));
}

TTemplatePageSetup::TTemplatePageSetup(TReportTemplate& document)
    : m_document(document), m_saved(document.Header.PageWidth, document.Header.PageHeight) {}

TMarginsMm TTemplatePageSetup::GetMargins() const {
    const TTemplateHeader& h = m_document.Header;
    return {h.LeftMarginMm, h.TopMarginMm, h.RightMarginMm, h.BottomMarginMm};
}

void TTemplatePageSetup::SetMargins(int left, int top, int right, int bottom) {
    // Margins that have not changed return early, sparing a relayout of the whole template.
    if (GetMargins() == TMarginsMm{left, top, right, bottom})
        return;
    TTemplateHeader& h = m_document.Header;
    h.LeftMarginMm = left;
    h.TopMarginMm = top;
    h.RightMarginMm = right;
    h.BottomMarginMm = bottom;
    h.LeftMargin = RoundHalfEven(left * kPagePixelsPerMmX);
    h.RightMargin = RoundHalfEven(right * kPagePixelsPerMmX);
    h.TopMargin = RoundHalfEven(top * kPagePixelsPerMmY);
    h.BottomMargin = RoundHalfEven(bottom * kPagePixelsPerMmY);
    // The lines move with the margins: the first cell of each starts at the
    // left margin, the first line at the top margin.
    m_document.Layout();
}

void TTemplatePageSetup::SetPageSize(int width, int height) {
    m_document.Header.PageWidth = width;
    m_document.Header.PageHeight = height;
    // The saved size follows, so a later UpdatePageSize keeps this page instead of taking the
    // printer's paper, unless the width is 0.
    m_saved = QSize(width, height);
}

void TTemplatePageSetup::UpdatePageSize() {
    // The printer is always there (the PDF output counts as one), so only a
    // saved width of 0 asks for its paper.
    if (m_saved.width() == 0) {
        const QSize page = PagePixelsOfPaper(PrinterPaper());
        m_document.Header.PageWidth = page.width();
        m_document.Header.PageHeight = page.height();
    }
    // Either way, the saved size becomes the page now in force.
    m_saved = PageSize();
}

QSize TTemplatePageSetup::PageSize() const {
    return {m_document.Header.PageWidth, m_document.Header.PageHeight};
}

TPaperSettings TTemplatePageSetup::Paper() const {
    const TTemplateTrailer& t = m_document.Trailer;
    return {t.PaperSize, t.PaperOrientation, t.PaperLength, t.PaperWidth};
}

void TTemplatePageSetup::SetPaper(const TPaperSettings& paper) {
    TTemplateTrailer& t = m_document.Trailer;
    t.PaperSize = paper.PaperSize;
    t.PaperOrientation = paper.PaperOrientation;
    t.PaperLength = paper.PaperLength;
    t.PaperWidth = paper.PaperWidth;
}

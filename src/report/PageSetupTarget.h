#pragma once
// What the page dialogs edit: a template's margins, page size and paper, in
// the terms of the grid control that shows it. Margins are in millimetres;
// page sizes in page pixels. The designer's grid control answers through this
// face; TTemplatePageSetup answers for a template document without a control.

#include "PaperSize.h"
#include "ReportTemplate.h"

#include <QSize>

struct TMarginsMm {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TMarginsMm&) const = default;
};

// Whether margins of these millimetres (in page pixels as SetMargins makes
// them) lie inside a page of `page` page pixels, and that page is one a
// template holds (IsTemplatePage).
bool MarginsFitPage(const QSize& page, const TMarginsMm& margins);
// What the page dialogs say when the margins typed do not fit the page, and
// when a paper of the user's own size is no page or cannot hold the margins.
inline const QString kMarginsOutsidePage = QStringLiteral("页边距超出纸张范围");
inline const QString kPaperOutOfRange = QStringLiteral("纸张大小超出范围");

class IPageSetupTarget {
public:
    virtual ~IPageSetupTarget() = default;
    virtual TMarginsMm GetMargins() const = 0;
    // Stores the margins in millimetres and in page pixels (3.6095238 across,
    // 3.49158249158 down, halves to even) and lays the lines out again;
    // nothing when all four are as they are.
    virtual void SetMargins(int left, int top, int right, int bottom) = 0;
    // The page size and the saved page size.
    virtual void SetPageSize(int width, int height) = 0;
    // With a saved width of 0 the page takes the printer's paper; the saved
    // size is then the page size.
    virtual void UpdatePageSize() = 0;
    virtual QSize PageSize() const = 0;
    virtual QSize SavedPageSize() const = 0;
    virtual void SetSavedPageWidth(int width) = 0;
    virtual void SetCustomPageSize(const QSize& size) = 0;
    virtual TPaperSettings Paper() const = 0;
    virtual void SetPaper(const TPaperSettings& paper) = 0;
    // The holder shows the changed page (the designer's refresh).
    virtual void Refresh() {}
};

// The page settings of a template document, as a grid control holding it
// would keep them: the saved page size starts as the stored page size.
class TTemplatePageSetup : public IPageSetupTarget {
public:
    explicit TTemplatePageSetup(TReportTemplate& document);

    TMarginsMm GetMargins() const override;
    void SetMargins(int left, int top, int right, int bottom) override;
    void SetPageSize(int width, int height) override;
    void UpdatePageSize() override;
    QSize PageSize() const override;
    QSize SavedPageSize() const override { return m_saved; }
    void SetSavedPageWidth(int width) override { m_saved.setWidth(width); }
    void SetCustomPageSize(const QSize& size) override { CustomPageSize = size; }
    TPaperSettings Paper() const override;
    void SetPaper(const TPaperSettings& paper) override;

    QSize CustomPageSize;

private:
    TReportTemplate& m_document;
    QSize m_saved;
};

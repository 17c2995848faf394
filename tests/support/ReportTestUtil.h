#pragma once
// Reading back what a report run time builds: the texts of every cell of
// every page, page after page.

#include "report/ReportCell.h"
#include "report/ReportRunTime.h"

#include <QStringList>

// Builds the pages and collects their cell texts; empty when no page was
// built or one could not be read back.
inline QStringList BuiltPageTexts(TReportRunTime& rt) {
    QStringList shown;
    const int pages = rt.PreparePages();
    for (int p = 1; p <= pages; ++p) {
        if (!rt.LoadPage(p))
            return {};
        for (const TReportLine* line : rt.PageLines)
            for (const auto& cell : line->Cells)
                shown.append(cell->CellText);
    }
    return shown;
}

#include "SheetWriter.h"

#include "ReportRunTime.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

TSheetWriter::TSheetWriter(TReportRunTime& runTime, bool writePages, int totalPages)
    : m_rt(runTime), m_writePages(writePages), m_totalPages(totalPages) {}

void TSheetWriter::WritePage(const std::vector<TReportLine*>& lines, size_t headerCount, size_t bodyCount) {
    std::vector<std::pair<TReportCell*, QString>> marked;
    for (TReportLine* line : lines)
        for (const auto& c : line->Cells)
            if (IsSumText(c->CellText) || IsSumPageText(c->CellText)) {
                const QString printed = m_rt.sumCellText(*c, !m_writePages);
                m_totalLines.insert(line);
                marked.emplace_back(c.get(), c->CellText);
                m_rt.m_pageSumTexts.insert(c.get(), printed);
                c->CellText = printed;
                c->CalcHeight();
            }
    m_lines = lines;
    m_headerCount = headerCount;
    m_bodyCount = bodyCount;
    writeSheets();
    m_lines.clear();
    m_totalLines.clear();
    m_units.clear();
    m_footer.clear();
    m_pieces.clear();
    m_sheet.clear();
    m_origins.clear();
    for (const auto& [cell, text] : marked)
        cell->CellText = text;
    m_rt.m_pageSumTexts.clear();
}

void TSheetWriter::writeSheet(const std::vector<TReportLine*>& sheet, size_t body, bool laidOut,
                              bool inPlace) {
    m_rt.PageLines = sheet;
    m_rt.BodyLineCount = int(body);
    if (!laidOut)
        LayoutLines(m_rt.PageLines, m_rt.Template.Header.LeftMargin, m_rt.Template.Header.TopMargin);
    if (m_writePages) {
        m_rt.AppendPage(m_rt.PageNo, m_totalPages);
        m_rt.m_pagesInPlace.push_back(inPlace);
    }
    ++m_rt.PageNo;
}

qint64 TSheetWriter::heightOf(const std::vector<TReportLine*>& lines, size_t from, size_t to) {
    qint64 sum = 0;
    for (size_t k = from; k < to; ++k)
        sum += lines[k]->LineHeight();
    return sum;
}

void TSheetWriter::writeSheets() {
    const TTemplateHeader& h = m_rt.Template.Header;
    LayoutLines(m_lines, h.LeftMargin, h.TopMargin);
    m_room = qint64(h.PageHeight) - h.TopMargin - h.BottomMargin;
    if (m_room <= 0 || heightOf(m_lines, 0, m_lines.size()) <= m_room) {
        writeSheet(m_lines, m_bodyCount, true, true);
        m_rt.PageLines.clear();
        return;
    }

    // The page goes on over further sheets. Each begins with the header lines
    // again, as after any page break, when they leave most of a sheet free.
    m_headerHeight = heightOf(m_lines, 0, m_headerCount);
    m_repeat = m_headerCount > 0 && 2 * m_headerHeight <= m_room;
    makeUnits();

    startSheet();
    flow();
    if (!m_footer.empty()) {
        if (m_used + m_footerHeight <= m_room) {
            for (const TUnit& unit : m_footer)
                placeWhole(unit);
        } else {
            // A footer too tall to share a sheet with the rows' end goes on
            // below them, over further sheets as it needs. The lines every
            // sheet carries still close each sheet, so only the others flow.
            for (const TUnit& unit : m_footer)
                if (!m_everySheet || holdsTotal(unit))
                    m_units.push_back(unit);
            if (!m_everySheet)
                m_footer.clear();
            m_footerHeight = m_everyHeight;
            flow();
            if (m_everySheet)
                for (const TUnit& unit : m_footer)
                    if (!holdsTotal(unit))
                        placeWhole(unit);
        }
    }
    if (m_hasFlow)
        writeSheet(m_sheet, m_sheetBody, false, inPlace());
    m_rt.PageLines.clear();
}

void TSheetWriter::flow() {
    const qint64 freshRoom = m_room - (m_repeat ? m_headerHeight : 0);
    while (!m_units.empty()) {
        TUnit unit = std::move(m_units.front());
        m_units.pop_front();
        // Below each line stays the room of the footer lines every sheet
        // carries; below the last one the room of the whole footer.
        const bool last = m_units.empty();
        const qint64 below = last ? m_footerHeight : m_everyHeight;
        const qint64 height = heightOf(unit.Lines, 0, unit.Lines.size());
        if (m_used + height + below <= m_room) {
            placeWhole(unit);
            continue;
        }
        // Below the header alone a line is cut where it stands, as long as a
        // text line of it fits there: moved whole it would leave a sheet
        // holding nothing but the header.
        const bool belowHeaderOnly = m_hasFlow && m_headerLines > 0 && m_headerLines == m_sheet.size() &&
                                     unit.Origin >= m_headerCount && unit.Lines.size() == 1;
        if (m_hasFlow && height + below <= freshRoom && !belowHeaderOnly) {
            endSheet();
            placeWhole(unit);
            continue;
        }
        if (unit.Lines.size() > 1) {
            // Lines a combined cell spans that no sheet holds go on as lines
            // of their own, the combined cell's text in its first line.
            for (TReportLine* line : unit.Lines)
                for (const auto& cell : line->Cells)
                    if (!cell->MergedCells.empty()) {
                        cell->ReleaseMergedCells();
                        cell->CalcHeight();
                    }
            for (size_t q = unit.Lines.size(); q-- > 0;) {
                unit.Lines[q]->UpdateCells();
                m_units.push_front(TUnit{{unit.Lines[q]}, unit.Origin + q, unit.Body, nullptr});
            }
            continue;
        }
        if (!unit.Flow)
            unit.Flow = std::make_shared<TLineFlow>(FlowOf(*unit.Lines.front()));
        TLinePieces cut = cutLine(unit, last);
        if (!cut.First) {
            if (belowHeaderOnly && height + below <= freshRoom) {
                // Not one text line fits below the header: the line goes to
                // the next sheet whole.
                endSheet();
                placeWhole(unit);
                continue;
            }
            endSheet();
            m_units.push_front(std::move(unit));
            continue;
        }
        place(cut.First.get(), unit.Origin, unit.Body);
        m_pieces.push_back(std::move(cut.First));
        if (cut.Rest) {
            m_units.push_front(TUnit{{cut.Rest.get()}, unit.Origin, unit.Body, unit.Flow});
            m_pieces.push_back(std::move(cut.Rest));
            endSheet();
        }
    }
}

TLinePieces TSheetWriter::cutLine(TUnit& unit, bool last) {
    const TReportLine& line = *unit.Lines.front();
    TLineFlow& flow = *unit.Flow;
    const auto starts = [&] {
        std::vector<int> from;
        for (const TCellFlow& f : flow)
            from.push_back(f.From);
        return from;
    };
    const auto restart = [&](const std::vector<int>& from) {
        for (size_t j = 0; j < flow.size(); ++j)
            flow[j].From = from[j];
    };
    const std::vector<int> from = starts();
    // A piece that holds all the rest of the text is as high as the rest,
    // not as all the room left.
    TLinePieces cut = SplitLine(
        line, flow, std::min<qint64>(m_room - m_used - m_everyHeight, line.LineHeight()), !m_hasFlow);
    if (!last || !cut.First || cut.Rest || m_used + cut.First->LineHeight() + m_footerHeight <= m_room)
        return cut;
    // The rest of the page's last line fits the sheet, but the footer does
    // not fit below it: cut it shorter, so that its last piece shares the
    // next sheet with the footer and the page's totals stand with a row.
    // This sheet keeps all the text it holds but what must stand with the
    // footer: the last text line of each cell whose text reaches lowest.
    // Each cell keeps here the lines that end above the bottom of the
    // tallest text, and the piece is as high as the highest of those. Counted
    // in text lines: a piece's height follows from its line count, borders
    // and all.
    const qint64 nextRoom = m_room - (m_repeat ? m_headerHeight : 0) - m_footerHeight;
    qint64 whole = 0;
    for (size_t j = 0; j < flow.size(); ++j) {
        const int remaining = int(flow[j].Starts.size()) - from[j];
        if (remaining > 0)
            whole = std::max<qint64>(whole, line.Cells[j]->HeightForLines(remaining, flow[j].Step));
    }
    qint64 room = 0;
    for (size_t j = 0; j < flow.size(); ++j) {
        const TReportCell& cell = *line.Cells[j];
        int keep = int(flow[j].Starts.size()) - from[j];
        if (keep <= 0)
            continue;
        while (keep > 0 && cell.HeightForLines(keep, flow[j].Step) >= whole)
            --keep;
        room = std::max<qint64>(room, cell.HeightForLines(std::max(keep, 1), flow[j].Step));
    }
    // When the last line does not share a fresh sheet with the footer, the
    // rest goes here whole: the footer follows on sheets of its own.
    const std::vector<int> taken = starts();
    restart(from);
    TLinePieces shorter = SplitLine(line, flow, room, false);
    if (shorter.First && shorter.Rest && shorter.Rest->LineHeight() <= nextRoom)
        return shorter;
    restart(taken);
    return cut;
}

void TSheetWriter::makeUnits() {
    std::unordered_map<const TReportLine*, size_t> indexOf;
    for (size_t k = 0; k < m_lines.size(); ++k)
        indexOf[m_lines[k]] = k;
    for (size_t k = m_repeat ? m_headerCount : 0; k < m_lines.size();) {
        size_t end = k;
        for (size_t j = k; j <= end; ++j)
            for (const auto& cell : m_lines[j]->Cells)
                for (const TReportCell* merged : cell->MergedCells) {
                    const auto found = indexOf.find(merged->OwnerLine);
                    if (found != indexOf.end())
                        end = std::max(end, found->second);
                }
        TUnit unit;
        unit.Lines.assign(m_lines.begin() + qsizetype(k), m_lines.begin() + qsizetype(end + 1));
        unit.Origin = k;
        unit.Body = k < m_bodyCount;
        m_units.push_back(std::move(unit));
        k = end + 1;
    }
    // A page with rows keeps its footer apart: the footer lines that hold no
    // total go on every sheet (above all the page number, so every sheet is
    // numbered) when they and the repeated header leave most of a sheet
    // free; the whole footer, page and report totals with it, closes the
    // sheet that holds the end of the rows.
    m_footer.clear();
    m_footerHeight = m_everyHeight = 0;
    m_everySheet = false;
    if (m_bodyCount <= m_headerCount)
        return;
    while (!m_units.empty() && m_units.back().Origin >= m_bodyCount) {
        m_footer.push_front(std::move(m_units.back()));
        m_units.pop_back();
    }
    for (const TUnit& unit : m_footer) {
        const qint64 height = heightOf(unit.Lines, 0, unit.Lines.size());
        m_footerHeight += height;
        if (!holdsTotal(unit))
            m_everyHeight += height;
    }
    m_everySheet = m_everyHeight > 0 && 2 * ((m_repeat ? m_headerHeight : 0) + m_everyHeight) <= m_room;
    if (!m_everySheet)
        m_everyHeight = 0;
}

bool TSheetWriter::holdsTotal(const TUnit& unit) const {
    for (const TReportLine* line : unit.Lines)
        if (m_totalLines.count(line))
            return true;
    return false;
}

void TSheetWriter::startSheet() {
    m_sheet.clear();
    m_origins.clear();
    m_sheetBody = 0;
    m_headerLines = 0;
    m_used = 0;
    m_hasFlow = false;
    if (m_repeat) {
        m_sheet.assign(m_lines.begin(), m_lines.begin() + qsizetype(m_headerCount));
        for (size_t k = 0; k < m_headerCount; ++k)
            m_origins.push_back(k);
        m_sheetBody = m_headerCount;
        m_headerLines = m_headerCount;
        m_used = m_headerHeight;
    }
}

void TSheetWriter::place(TReportLine* line, size_t origin, bool body) {
    m_sheet.push_back(line);
    m_origins.push_back(origin);
    m_used += line->LineHeight();
    if (body)
        ++m_sheetBody;
    if (origin < m_headerCount)
        ++m_headerLines;
    m_hasFlow = true;
}

void TSheetWriter::placeWhole(const TUnit& unit) {
    for (size_t q = 0; q < unit.Lines.size(); ++q)
        place(unit.Lines[q], unit.Origin + q, unit.Body);
}

// A sheet holds the template's lines in their places when it begins with
// the page's header lines and its footer part with the first footer line
// (or a piece of it): only there do its lines stand for template lines.
bool TSheetWriter::inPlace() const {
    if (m_sheet.size() < m_headerCount)
        return false;
    // A page with rows whose sheet holds none: its first footer line
    // would stand where the detail row stands in the template.
    if (m_bodyCount > m_headerCount && m_sheetBody == m_headerCount)
        return false;
    for (size_t k = 0; k < m_headerCount; ++k)
        if (m_origins[k] != k)
            return false;
    for (size_t k = m_sheetBody; k < m_sheet.size(); ++k)
        if (m_origins[k] != m_bodyCount + (k - m_sheetBody))
            return false;
    return true;
}

void TSheetWriter::endSheet() {
    if (m_everySheet)
        for (const TUnit& unit : m_footer)
            if (!holdsTotal(unit))
                placeWhole(unit);
    writeSheet(m_sheet, m_sheetBody, false, inPlace());
    startSheet();
}

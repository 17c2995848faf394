#pragma once
// Writes the pages of one building onto sheets. A page whose lines fit its
// sheet is one sheet; a taller page goes on over further sheets, its lines
// moved whole to the next sheet or cut between the text lines of their cells.
// Each sheet begins with the header lines again when they leave most of a
// sheet free. On a page with rows, each sheet also ends with the footer lines
// that hold no total (the page number: every sheet is numbered), and the
// whole footer, page and report totals with it, ends the sheet that holds
// the end of the rows. Those footer lines repeat, as the header does, only
// when the header and they leave at least half a sheet free; so a template
// whose header and page number take more prints no page number on the
// sheets before its page's last. The run time's PageNo counts every sheet.

#include "LinePieces.h"

#include <QtGlobal>

#include <deque>
#include <memory>
#include <unordered_set>
#include <vector>

class TReportLine;
class TReportRunTime;

class TSheetWriter {
public:
    // The sheets of a building of `runTime`: in the write pass (`writePages`)
    // each is appended to its page streams, numbered of `totalPages`; in the
    // count pass they are only counted.
    TSheetWriter(TReportRunTime& runTime, bool writePages, int totalPages);

    // Lays out one built page (`headerCount` header lines first, the lines
    // from `bodyCount` on its footer) and writes it as the run time's PageNo,
    // on further sheets as its lines need. Each SUM and SUMPAGE text is
    // resolved once (its messages come with the page written) and its cell
    // measured with the text it prints, so the line grows to hold the totals
    // as printed.
    void WritePage(const std::vector<TReportLine*>& lines, size_t headerCount, size_t bodyCount);

private:
    // What moves whole: a line, or the lines a combined cell spans. `Origin`
    // is the place of its first line in the page; a line cut over sheets
    // keeps its text's layout in `Flow`, made when it is first cut.
    struct TUnit {
        std::vector<TReportLine*> Lines;
        size_t Origin = 0;
        bool Body = false;
        std::shared_ptr<TLineFlow> Flow;
    };

    void writeSheets();
    // Puts the units on sheets, cutting and moving them as they need.
    void flow();
    // Cuts a line that does not fit the sheet whole; `last`: it ends the
    // page's rows, and its last piece keeps room for the footer below it.
    // When the rest fits here but the footer does not fit below it, this
    // sheet keeps all of it but the last text line, which goes on to share
    // the next sheet with the footer.
    TLinePieces cutLine(TUnit& unit, bool last);
    void writeSheet(const std::vector<TReportLine*>& sheet, size_t body, bool laidOut, bool inPlace);
    static qint64 heightOf(const std::vector<TReportLine*>& lines, size_t from, size_t to);
    void makeUnits();
    void startSheet();
    void place(TReportLine* line, size_t origin, bool body);
    void placeWhole(const TUnit& unit);
    // Whether a footer unit holds a page or report total.
    bool holdsTotal(const TUnit& unit) const;
    bool inPlace() const;
    void endSheet();

    TReportRunTime& m_rt;
    const bool m_writePages;
    const int m_totalPages;

    // The page being written.
    std::vector<TReportLine*> m_lines;
    std::unordered_set<const TReportLine*> m_totalLines; // lines holding a SUM or SUMPAGE text
    size_t m_headerCount = 0;
    size_t m_bodyCount = 0;
    qint64 m_room = 0;         // a sheet's height between its margins
    bool m_repeat = false;     // every sheet begins with the header lines
    qint64 m_headerHeight = 0; // of the header lines
    std::deque<TUnit> m_units; // what no sheet holds yet
    // The footer of a page with rows: all of it ends the sheet that holds the
    // end of the rows; when m_everySheet, its lines without totals end every
    // other sheet too (m_everyHeight high, else 0).
    std::deque<TUnit> m_footer;
    qint64 m_footerHeight = 0;
    qint64 m_everyHeight = 0;
    bool m_everySheet = false;
    std::vector<std::unique_ptr<TReportLine>> m_pieces; // lines cut in two, kept until written

    // The sheet being filled.
    std::vector<TReportLine*> m_sheet;
    std::vector<size_t> m_origins; // the page line each sheet line is or is a piece of
    size_t m_sheetBody = 0;
    size_t m_headerLines = 0; // lines of the page's header on the sheet
    qint64 m_used = 0;
    bool m_hasFlow = false; // the sheet holds more than the repeated header
};

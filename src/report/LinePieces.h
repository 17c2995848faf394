#pragma once
// Cutting a page line between the text lines of its cells, for a page that
// goes on over further sheets. Used by the run time's sheet writer only.

#include "ReportCell.h"

#include <QString>

#include <memory>
#include <vector>

// The text of one cell of a line cut over sheets, laid out once when the
// line is first cut: every later cut takes its lines by offset, and a piece's
// height follows from its line count. Text wraps the same from any line
// start on, so the pieces draw the very lines counted here.
struct TCellFlow {
    QString Text;            // the cell's whole text
    std::vector<int> Starts; // where each of its lines begins in Text; none when empty
    int Step = 0;            // the line step of the cell's font
    bool BreakAtEnd = false; // Text ends with CR LF, measured as one more line
    int From = 0;            // the first line no sheet holds yet
};
using TLineFlow = std::vector<TCellFlow>; // one a cell

TLineFlow FlowOf(const TReportLine& line);

struct TLinePieces {
    std::unique_ptr<TReportLine> First; // reaches down to the room it was cut for
    std::unique_ptr<TReportLine> Rest;  // none when no text is left over
};

// Cuts a page line between text lines of its cells: the first piece holds in
// each cell as many lines of its text as fit `room` and is that high, the
// rest holds what is left of each cell's text in the same column. `flow` is
// the line's text as laid out when it was first cut (FlowOf) and moves on by
// the lines the first piece takes. No first piece when not one more text line
// fits (`flow` unchanged); `forced` (nothing else shares the sheet) puts at
// least one line of each text into the first piece, however high, so that
// every sheet moves the text on.
TLinePieces SplitLine(const TReportLine& line, TLineFlow& flow, qint64 room, bool forced);

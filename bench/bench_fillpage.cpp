// Benchmark of "不满整页按整页打印" (fill the last page with blank rows) on a
// wide template.
//
// In a temporary folder (its own alias and settings files) the installer makes
// a fresh database with a table R of numbered names. The template is an A4
// page with a title line, a detail line of 1,000 cells (the first shows the
// name, the others are empty) and a page-number line. Then, alternately:
//   - the padded page: one record, blank rows filling the page, both building
//     passes (count and write);
//   - the reference: the same page full of records (as many as the padded
//     page shows rows), without padding, both passes.
// Each is run several times after a warm-up and the best time counts. The
// padded page must show as many rows as the reference page.
//
// Prints the times, their ratio and the page stream sizes; exits with 1 when
// the padded page costs more than the reference or takes a second
// or more.
//
// Options: --cells N (1000), --repeat R (5), --keep (leave the folder).

#include "BenchSetUp.h"
#include "ReportPages.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>

namespace {

constexpr double kRatioTarget = 1.0;
constexpr double kSecondsTarget = 1.0;

// Title, the detail line of `cells` cells, the page number; A4 margins.
TReportTemplate wideTemplate(int cells) {
    TReportTemplate t;
    const std::vector<QStringList> lines{
        {QStringLiteral("花名册")}, {QStringLiteral("#D.NAME")}, {QStringLiteral("`PAGENUM/")}};
    for (size_t li = 0; li < lines.size(); ++li) {
        auto line = std::make_unique<TReportLine>();
        const int count = li == 1 ? cells : 1;
        line->CreateCells(t.Header.LeftMargin, count, li == 1 ? 20 * count : 600);
        line->Cell(0)->CellText = lines[li].front();
        line->Cell(0)->SetCellWidth(100); // the name on one line
        t.Lines.push_back(std::move(line));
    }
    t.Layout();
    return t;
}

struct Build {
    qint64 ns = 0;
    int rows = 0;          // detail rows on the page
    qint64 streamSize = 0; // bytes of the page stream
};

Build buildPage(TDatabase& db, const QByteArray& templateBytes, int records, bool padded) {
    TTimedPages built(db, QStringLiteral("SELECT * FROM R WHERE N <= %1 ORDER BY N").arg(records),
                      templateBytes, padded);
    TReportRunTime& rt = built.RunTime;
    if (built.Pages != 1 || !rt.LoadPage(1))
        qFatal("%d pages built, not one (%d records, padded %d, lines %d)", built.Pages,
               built.Data.RecordCount(), int(padded), rt.BodyLineCount);
    Build b;
    b.ns = built.Ns;
    b.rows = rt.BodyLineCount - 1;
    b.streamSize = rt.PageStreams.front().size();
    return b;
}

} // namespace

int main(int argc, char** argv) {
    PreferOffscreenPlatform();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int repeat = std::max(1, BenchOption(args, QStringLiteral("--repeat"), 5));
    const int cells = std::max(1, BenchOption(args, QStringLiteral("--cells"), 1000));

    const TBenchFolder dir(args);
    if (!dir.Install())
        return 2;
    TDatabase db;
    OpenProgramDatabase(db);
    db.Execute(QStringLiteral(
        "CREATE TABLE R AS WITH RECURSIVE S(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM S WHERE N < 1000) "
        "SELECT N, '员工' || N AS NAME FROM S"));

    const QByteArray bytes = wideTemplate(cells).ToBytes();
    buildPage(db, bytes, 1, true); // warm-up
    const Build padded = BestOf(repeat, [&] { return buildPage(db, bytes, 1, true); });
    const Build full = BestOf(repeat, [&] { return buildPage(db, bytes, padded.rows, false); });

    const bool sameRows = padded.rows == full.rows;
    std::printf("template of %d detail cells (%lld bytes), a page of %d rows\n", cells,
                static_cast<long long>(bytes.size()), padded.rows);
    std::printf("padded page (1 record + blank rows): %.1f ms, stream %.1f MB\n", padded.ns / 1e6,
                padded.streamSize / 1e6);
    std::printf("full page (%d records):             %.1f ms, stream %.1f MB%s\n", full.rows, full.ns / 1e6,
                full.streamSize / 1e6, sameRows ? "" : " (ROW COUNTS DIFFER)");
    const bool met = PrintPageTarget(padded.ns, full.ns, kRatioTarget, kSecondsTarget);
    if (!sameRows)
        return 2;
    return met ? 0 : 1;
}

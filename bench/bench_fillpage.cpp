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

#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "report/ReportRunTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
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
    TQuery data;
    data.Database = &db;
    data.SQL = QStringList{QStringLiteral("SELECT * FROM R WHERE N <= %1 ORDER BY N").arg(records)};
    data.Open();
    TReportRunTime rt;
    rt.OnMessage = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    rt.AddSpace = padded;
    if (!rt.LoadTemplateFromStream(templateBytes, 0))
        qFatal("the template does not load");
    rt.AddDataSet(QStringLiteral("D"), &data);
    QElapsedTimer timer;
    timer.start();
    const int pages = rt.PreparePages();
    Build b;
    b.ns = timer.nsecsElapsed();
    if (pages != 1 || !rt.LoadPage(1))
        qFatal("%d pages built, not one (%d records, padded %d, lines %d)", pages, data.RecordCount(),
               int(padded), rt.BodyLineCount);
    b.rows = rt.BodyLineCount - 1;
    b.streamSize = rt.PageStreams.front().size();
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString& name, int fallback) {
        const int at = int(args.indexOf(name));
        return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
    };
    const int repeat = std::max(1, option(QStringLiteral("--repeat"), 5));
    const int cells = std::max(1, option(QStringLiteral("--cells"), 1000));

    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("cannot create a temporary folder");
    if (args.contains(QStringLiteral("--keep"))) {
        dir.setAutoRemove(false);
        std::printf("folder %s\n", qPrintable(dir.path()));
    }
    qputenv("QZ_ALIAS_FILE", dir.filePath(QStringLiteral("alias.ini")).toUtf8());
    qputenv("QZ_REGISTRY_FILE", dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    const TInstallOutcome installed = InstallDatabase(dir.filePath(QStringLiteral("Database")));
    if (!installed.Ok) {
        std::fprintf(stderr, "installer failed: %s\n", qPrintable(installed.Message));
        return 2;
    }
    TDatabase db;
    db.AliasName = kProgramAliasName;
    db.DatabaseName = kProgramDatabaseName;
    db.Open();
    TQuery exec;
    exec.Database = &db;
    exec.SQL = QStringList{QStringLiteral(
        "CREATE TABLE R AS WITH RECURSIVE S(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM S WHERE N < 1000) "
        "SELECT N, '员工' || N AS NAME FROM S")};
    exec.ExecSQL();

    const QByteArray bytes = wideTemplate(cells).ToBytes();
    buildPage(db, bytes, 1, true); // warm-up
    Build padded = buildPage(db, bytes, 1, true);
    for (int r = 1; r < repeat; ++r)
        padded.ns = std::min(padded.ns, buildPage(db, bytes, 1, true).ns);
    Build full = buildPage(db, bytes, padded.rows, false);
    for (int r = 1; r < repeat; ++r)
        full.ns = std::min(full.ns, buildPage(db, bytes, padded.rows, false).ns);

    const double ratio = double(padded.ns) / double(full.ns);
    const bool sameRows = padded.rows == full.rows;
    const bool met = ratio <= kRatioTarget && padded.ns < qint64(kSecondsTarget * 1e9);
    std::printf("template of %d detail cells (%lld bytes), a page of %d rows\n", cells,
                static_cast<long long>(bytes.size()), padded.rows);
    std::printf("padded page (1 record + blank rows): %.1f ms, stream %.1f MB\n", padded.ns / 1e6,
                padded.streamSize / 1e6);
    std::printf("full page (%d records):             %.1f ms, stream %.1f MB%s\n", full.rows, full.ns / 1e6,
                full.streamSize / 1e6, sameRows ? "" : " (ROW COUNTS DIFFER)");
    std::printf("ratio %.2f (target at most %.1f, and under %.0f s) %s\n", ratio, kRatioTarget,
                kSecondsTarget, met ? "met" : "MISSED");
    if (!sameRows)
        return 2;
    return met ? 0 : 1;
}

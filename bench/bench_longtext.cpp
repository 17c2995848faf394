// Benchmark of a page taller than its sheet: one cell's text going on over
// hundreds of sheets.
//
// The template is an A4 page with a detail line of one narrow cell (30 pixels
// wide, one character a line) showing a text field. Then, alternately:
//   - the cut page: one record whose text of --chars characters (20,000) runs
//     over as many sheets as it needs, both building passes (count and
//     write);
//   - the reference: the same sheets built from records that each hold one
//     sheet's part of the text (read back from the cut page), so that every
//     page fits its sheet and nothing is cut, both passes.
// Each is run several times after a warm-up and the best time counts. Both
// must make the same number of sheets and print the same text.
//
// Prints the times and their ratio; exits with 1 when the cut page costs
// more than three times the reference or takes a second or more.
//
// Options: --chars N (20000), --repeat R (3), --keep (leave the folder).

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

constexpr double kRatioTarget = 3.0;
constexpr double kSecondsTarget = 1.0;

// A detail line of one 30-pixel cell showing D.TEXT; A4 margins.
QByteArray narrowTemplate() {
    TReportTemplate t;
    auto line = std::make_unique<TReportLine>();
    line->CreateCells(t.Header.LeftMargin, 1, 30);
    line->Cell(0)->CellText = QStringLiteral("#D.TEXT");
    t.Lines.push_back(std::move(line));
    t.Layout();
    return t.ToBytes();
}

struct Build {
    qint64 ns = 0;
    QStringList sheets; // the text each sheet prints
};

Build buildPages(TDatabase& db, const QByteArray& templateBytes, const QString& table) {
    TQuery data;
    data.Database = &db;
    data.SQL = QStringList{QStringLiteral("SELECT TEXT FROM %1 ORDER BY N").arg(table)};
    data.Open();
    TReportRunTime rt;
    rt.OnMessage = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    if (!rt.LoadTemplateFromStream(templateBytes, 0))
        qFatal("the template does not load");
    rt.AddDataSet(QStringLiteral("D"), &data);
    QElapsedTimer timer;
    timer.start();
    const int pages = rt.PreparePages();
    Build b;
    b.ns = timer.nsecsElapsed();
    for (int p = 1; p <= pages; ++p) {
        if (!rt.LoadPage(p))
            qFatal("page %d does not read back", p);
        QString text;
        for (const TReportLine* line : rt.PageLines)
            text += line->Cells.front()->CellText;
        b.sheets << text;
    }
    return b;
}

void exec(TDatabase& db, const QString& sql) {
    TQuery q;
    q.Database = &db;
    q.SQL = QStringList{sql};
    q.ExecSQL();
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
    const int repeat = std::max(1, option(QStringLiteral("--repeat"), 3));
    const int chars = std::max(1, option(QStringLiteral("--chars"), 20000));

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

    QString text;
    for (int i = 0; i < chars; ++i)
        text += QChar(0x4E00 + (i * 7) % 500);
    exec(db, QStringLiteral("CREATE TABLE LONGTEXT (N INTEGER, TEXT TEXT)"));
    exec(db, QStringLiteral("INSERT INTO LONGTEXT VALUES (1, '%1')").arg(text));
    const QByteArray bytes = narrowTemplate();

    buildPages(db, bytes, QStringLiteral("LONGTEXT")); // warm-up
    Build cut = buildPages(db, bytes, QStringLiteral("LONGTEXT"));
    for (int r = 1; r < repeat; ++r)
        cut.ns = std::min(cut.ns, buildPages(db, bytes, QStringLiteral("LONGTEXT")).ns);

    // The reference: a record for each sheet's part of the text.
    exec(db, QStringLiteral("CREATE TABLE PARTS (N INTEGER, TEXT TEXT)"));
    for (int p = 0; p < cut.sheets.size(); ++p)
        exec(db, QStringLiteral("INSERT INTO PARTS VALUES (%1, '%2')").arg(p).arg(cut.sheets[p]));
    Build parts = buildPages(db, bytes, QStringLiteral("PARTS"));
    for (int r = 1; r < repeat; ++r)
        parts.ns = std::min(parts.ns, buildPages(db, bytes, QStringLiteral("PARTS")).ns);

    const bool whole = cut.sheets.join(QString()) == text;
    const bool same = parts.sheets == cut.sheets;
    const double ratio = double(cut.ns) / double(parts.ns);
    const bool met = ratio <= kRatioTarget && cut.ns < qint64(kSecondsTarget * 1e9);
    std::printf("a text of %d characters in a 30-pixel column: %lld sheets\n", chars,
                static_cast<long long>(cut.sheets.size()));
    std::printf("cut page (1 record over the sheets):    %.1f ms%s\n", cut.ns / 1e6,
                whole ? "" : " (TEXT NOT PRINTED WHOLE)");
    std::printf("reference (a record a sheet, no cut):   %.1f ms%s\n", parts.ns / 1e6,
                same ? "" : " (SHEETS DIFFER)");
    std::printf("ratio %.2f (target at most %.1f, and under %.0f s) %s\n", ratio, kRatioTarget,
                kSecondsTarget, met ? "met" : "MISSED");
    if (!whole || !same)
        return 2;
    return met ? 0 : 1;
}

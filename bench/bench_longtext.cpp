// Benchmark of a page taller than its sheet: one cell's text going on over
// hundreds of sheets, once Chinese words, once telephone numbers and dates
// between words, and once names whose letters carry combining marks, joined
// by no-break spaces.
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

#include "BenchSetUp.h"
#include "ReportPages.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <tuple>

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
    TTimedPages built(db, QStringLiteral("SELECT TEXT FROM %1 ORDER BY N").arg(table), templateBytes);
    TReportRunTime& rt = built.RunTime;
    Build b;
    b.ns = built.Ns;
    for (int p = 1; p <= built.Pages; ++p) {
        if (!rt.LoadPage(p))
            qFatal("page %d does not read back", p);
        QString text;
        for (const TReportLine* line : rt.PageLines)
            text += line->Cells.front()->CellText;
        b.sheets << text;
    }
    return b;
}

} // namespace

int main(int argc, char** argv) {
    PreferOffscreenPlatform();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int repeat = std::max(1, BenchOption(args, QStringLiteral("--repeat"), 3));
    const int chars = std::max(1, BenchOption(args, QStringLiteral("--chars"), 20000));

    const TBenchFolder dir(args);
    if (!dir.Install())
        return 2;
    TDatabase db;
    OpenProgramDatabase(db);

    const QByteArray bytes = narrowTemplate();
    // Chinese text, one character a line; then telephone numbers and dates
    // between words, each figure laid out as one, on lines of their own.
    QString words;
    for (int i = 0; i < chars; ++i)
        words += QChar(0x4E00 + (i * 7) % 500);
    QString figures;
    for (int i = 0; figures.size() < chars; ++i)
        figures += QStringLiteral("电话0571-8888%1,生于19%2-01-04;")
                       .arg(i % 10000, 4, 10, QLatin1Char('0'))
                       .arg(50 + i % 50);
    figures.truncate(chars);
    // Yoruba names whose letters carry marks that compose into no one letter
    // (O with a dot below and a grave accent), joined by no-break spaces and
    // points, a blank after every 40 names: a line ends inside the 40 only
    // after a no-break space, they being too wide for a line.
    const QStringList names = {
        QStringLiteral("O\u0323\u0300s\u0323un"), QStringLiteral("Ade\u0301s\u0323o\u0323\u0300la\u0301"),
        QStringLiteral("O\u0323lo\u0323\u0301run"), QStringLiteral("e\u0323\u0300ko\u0323\u0301")};
    QString marked;
    for (int i = 0; marked.size() < chars; ++i)
        marked += names[i % names.size()] + (i % 40 == 39 ? QStringLiteral(" ")
                                             : i % 2      ? QStringLiteral(".")
                                                          : QStringLiteral("\u00A0"));
    marked.truncate(chars);
    int status = 0;
    for (const auto& [table, text, kind, exact] :
         {std::tuple{QStringLiteral("WORDS"), words, "characters", true},
          std::tuple{QStringLiteral("FIGURES"), figures, "characters of telephone numbers and dates", false},
          std::tuple{QStringLiteral("MARKED"), marked,
                     "characters of marked names joined by no-break spaces and points", false}}) {
        db.Execute(QStringLiteral("CREATE TABLE %1 (N INTEGER, TEXT TEXT)").arg(table));
        db.Execute(QStringLiteral("INSERT INTO %1 VALUES (1, '%2')").arg(table, text));

        buildPages(db, bytes, table); // warm-up
        const Build cut = BestOf(repeat, [&] { return buildPages(db, bytes, table); });

        // The reference: a record for each sheet's part of the text.
        const QString parts = table + QStringLiteral("_PARTS");
        db.Execute(QStringLiteral("CREATE TABLE %1 (N INTEGER, TEXT TEXT)").arg(parts));
        for (int p = 0; p < cut.sheets.size(); ++p)
            db.Execute(
                QStringLiteral("INSERT INTO %1 VALUES (%2, '%3')").arg(parts).arg(p).arg(cut.sheets[p]));
        const Build reference = BestOf(repeat, [&] { return buildPages(db, bytes, parts); });

        const bool whole = cut.sheets.join(QString()) == text;
        // A figure cut at a sheet's end lays out as a text of its own in the
        // reference's record ("1992-01-" ends with a mark, not a figure), so
        // there its sheets may break apart otherwise: the reference must
        // print the same text, on the same sheets for the words.
        const bool same = exact ? reference.sheets == cut.sheets : reference.sheets.join(QString()) == text;
        std::printf("a text of %d %s in a 30-pixel column: %lld sheets\n", chars, kind,
                    static_cast<long long>(cut.sheets.size()));
        std::printf("cut page (1 record over the sheets):    %.1f ms%s\n", cut.ns / 1e6,
                    whole ? "" : " (TEXT NOT PRINTED WHOLE)");
        std::printf("reference (a record a sheet, no cut):   %.1f ms, %lld sheets%s\n", reference.ns / 1e6,
                    static_cast<long long>(reference.sheets.size()), same ? "" : " (SHEETS DIFFER)");
        const bool met = PrintPageTarget(cut.ns, reference.ns, kRatioTarget, kSecondsTarget);
        if (!whole || !same)
            status = 2;
        else if (!met && status == 0)
            status = 1;
    }
    return status;
}

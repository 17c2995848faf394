// Benchmark of the data grids' column titles while a column's edge is dragged.
//
// A table view with the grids' header (TQZGridHeader) and twenty columns
// titled as an employee list titles them, in the lists' font (宋体 9 pt), is
// shown at a pixel ratio (QT_SCALE_FACTOR), every column in view. Each
// column in turn is dragged through 60 widths, from wider than its title
// down to 20 pixels, and the header is painted at every step. This is done twice: with the short
// titles only, and with the first column's title a note of 3,000 characters
// (a workbook's first row read as the Excel sheet's titles). Each run takes
// widths of its own (a header remembers how it showed a title at a width),
// after a warm-up on other widths, and the best of the runs counts.
//
// Then the first column's title is a heading of 300 lines of six ideographs
// each, and that column is dragged from a pixel wider than the lines to a
// few pixels narrower (where the lines' blank edges, then their ink, pass
// the place's sides), once with the grids' header and once with a plain
// QHeaderView, which clips the lines: the grids' header may take little
// more than the plain one's drawing. Each run writes the heading in other
// ideographs, so that no run finds a width or a layout of the one before.
//
// Prints the times and their ratios; exits with 1 when a target is missed.
//
// Options: --ratio R (1; device pixels to a pixel), --repeat N (3), --chars C
// (3000; the length of the long title), --lines L (300; the heading's lines).

#include "BenchSetUp.h"
#include "component/QZFonts.h"
#include "component/QZGridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTextStream>
#include <algorithm>

namespace {

// How much slower a header with one title of 3,000 characters may be dragged
// than one with short titles only.
constexpr double kTimeTarget = 2.0;
// How much slower the grids' header may draw a heading of many lines, each a
// little wider than its place, than a plain header that clips them.
constexpr double kHeadingTarget = 2.0;
constexpr int kColumns = 20;
constexpr int kWidths = 60;
constexpr int kRest = 80; // the width of a column not being dragged

const char* const kTitles[kColumns] = {"员工编号", "员工姓名", "性别",     "出生日期", "身份证号",
                                       "文化水平", "技术职称", "工作职务", "任职日期", "联系电话",
                                       "养老保险", "医疗保险", "备注",     "建档人员", "建档日期",
                                       "修改人员", "修改日期", "纪录编号", "任职部门", "排列序号"};

QString longNote(int chars) {
    QString note;
    for (int i = 0; note.size() < chars; ++i)
        note +=
            QStringLiteral("第%1条：本表首行为说明文字，导入时请勿删除，各列依次为员工的编号、姓名与部门；")
                .arg(i);
    note.truncate(chars);
    return note;
}

// The time to drag every column of a header with `titles` through its
// widths, painting the header at each; `offset` (0 for the warm-up) picks
// the widths: down to 20 + offset in steps of the number of runs.
qint64 dragEdges(const QStringList& titles, int offset, int runs) {
    QStandardItemModel model(1, kColumns);
    for (int c = 0; c < kColumns; ++c)
        model.setHorizontalHeaderItem(c, new QStandardItem(titles[c]));
    QTableView table;
    auto* header = new TQZGridHeader(&table);
    table.setHorizontalHeader(header);
    table.setModel(&model);
    table.setFont(QFont(QStringLiteral("宋体"), 9));
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(kRest);
    // Wide enough to show every column.
    table.resize(kRest * kColumns + kWidths * runs + 100, 200);
    table.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (int c = 0; c < kColumns; ++c) {
        for (int step = 0; step < kWidths; ++step) {
            header->resizeSection(c, 20 + offset + (kWidths - 1 - step) * runs);
            header->viewport()->repaint();
        }
        header->resizeSection(c, kRest);
    }
    return timer.nsecsElapsed();
}

// A heading of `lines` lines of six ideographs, its ideographs picked by `run`.
QString heading(int lines, int run) {
    const QString ideographs = QStringLiteral("员工编号姓名性别出生日期身份证文化水平技术职称工作务联系电话养"
                                              "老医疗保险备注建档人修改纪录部门排列序");
    QStringList out;
    for (int i = 0; i < lines; ++i) {
        QString line;
        for (int k = 0; k < 6; ++k)
            line += ideographs[(run * 7 + i * 5 + k * 3) % ideographs.size()];
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

// The time to drag the first column, titled with a heading of `lines` lines
// (by `header`, the grids' or a plain one), from a pixel wider than the
// lines' place to six pixels narrower, painting the header at each width.
qint64 dragHeading(QHeaderView* header, const QStringList& titles, int lines, int run) {
    QStandardItemModel model(1, kColumns);
    QStringList named = titles;
    named[0] = heading(lines, run);
    for (int c = 0; c < kColumns; ++c)
        model.setHorizontalHeaderItem(c, new QStandardItem(named[c]));
    QTableView table;
    table.setHorizontalHeader(header);
    table.setModel(&model);
    table.setFont(QFont(QStringLiteral("宋体"), 9));
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(kRest);
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int line = qCeil(QFontMetricsF(header->font()).horizontalAdvance(named[0].left(6))) + margins;
    // The whole heading in view, and a few columns beside it.
    table.resize(kRest * 6, header->sizeHint().height() + 60);
    table.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (int width = line + 1; width >= line - 6; --width) {
        header->resizeSection(0, width);
        header->viewport()->repaint();
    }
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const int ratio = std::max(1, BenchOption(args, QStringLiteral("--ratio"), 1));
    const int repeat = std::max(1, BenchOption(args, QStringLiteral("--repeat"), 3));
    const int chars = std::max(1, BenchOption(args, QStringLiteral("--chars"), 3000));
    const int headingLines = std::max(1, BenchOption(args, QStringLiteral("--lines"), 300));
    // Read when the application starts.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(ratio));
    PreferOffscreenPlatform();
    QApplication app(argc, argv);
    InstallFontSubstitutions();

    QStringList shortTitles;
    for (const char* title : kTitles)
        shortTitles << QString::fromUtf8(title);
    QStringList withNote = shortTitles;
    withNote[0] = longNote(chars);

    const int runs = repeat + 1;
    dragEdges(shortTitles, 0, runs); // warm-up
    dragEdges(withNote, 0, runs);
    qint64 shortNs = -1, noteNs = -1;
    for (int r = 1; r <= repeat; ++r) {
        const qint64 s = dragEdges(shortTitles, r, runs);
        const qint64 n = dragEdges(withNote, r, runs);
        shortNs = shortNs < 0 ? s : std::min(shortNs, s);
        noteNs = noteNs < 0 ? n : std::min(noteNs, n);
    }
    const double timeRatio = double(noteNs) / double(shortNs);
    const bool timeOk = timeRatio <= kTimeTarget;

    const auto plainHeader = [] {
        auto* header = new QHeaderView(Qt::Horizontal);
        header->setSectionsClickable(true);
        header->setHighlightSections(true);
        return header;
    };
    dragHeading(new TQZGridHeader, shortTitles, headingLines, 0); // warm-up
    dragHeading(plainHeader(), shortTitles, headingLines, 0);
    qint64 gridNs = -1, plainNs = -1;
    for (int r = 1; r <= repeat; ++r) {
        const qint64 g = dragHeading(new TQZGridHeader, shortTitles, headingLines, r);
        const qint64 p = dragHeading(plainHeader(), shortTitles, headingLines, r);
        gridNs = gridNs < 0 ? g : std::min(gridNs, g);
        plainNs = plainNs < 0 ? p : std::min(plainNs, p);
    }
    const double headingRatio = double(gridNs) / double(plainNs);
    const bool headingOk = headingRatio <= kHeadingTarget;

    QTextStream out(stdout);
    auto line = [&](const char* label, const QString& value) {
        out << QString::fromLatin1(label).leftJustified(22) << value << '\n';
    };
    line("pixel ratio", QString::number(qApp->devicePixelRatio()));
    line("short titles", QStringLiteral("%1 ms (best of %2, %3 columns dragged through %4 widths each)")
                             .arg(shortNs / 1e6, 0, 'f', 1)
                             .arg(repeat)
                             .arg(kColumns)
                             .arg(kWidths));
    line("one long title", QStringLiteral("%1 ms (best of %2, the same, the first title %3 characters)")
                               .arg(noteNs / 1e6, 0, 'f', 1)
                               .arg(repeat)
                               .arg(chars));
    line("time ratio", QStringLiteral("%1 (target <= %2) %3")
                           .arg(timeRatio, 0, 'f', 2)
                           .arg(kTimeTarget)
                           .arg(timeOk ? QStringLiteral("met") : QStringLiteral("MISSED")));
    line("heading, plain header",
         QStringLiteral("%1 ms (best of %2, a heading of %3 lines dragged through 8 widths)")
             .arg(plainNs / 1e6, 0, 'f', 1)
             .arg(repeat)
             .arg(headingLines));
    line("heading, grid header",
         QStringLiteral("%1 ms (best of %2, the same)").arg(gridNs / 1e6, 0, 'f', 1).arg(repeat));
    line("heading time ratio", QStringLiteral("%1 (target <= %2) %3")
                                   .arg(headingRatio, 0, 'f', 2)
                                   .arg(kHeadingTarget)
                                   .arg(headingOk ? QStringLiteral("met") : QStringLiteral("MISSED")));
    return timeOk && headingOk ? 0 : 1;
}

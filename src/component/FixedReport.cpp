/*
 * Prints the list windows' fixed reports through QPainter. Load copies the text of each configured
 * column of every record into m_rows. Print clamps the page range, opens the painter once and
 * calls PaintPage for each page, starting a new printer page between them. PaintPage converts its
 * millimetre sizes to device dots with the printer's resolution, then draws the title, caption,
 * headings, rows, rules and footer from m_rows alone. The free functions prepare or replace
 * printers, fall back to a PDF file, and build the two report layouts.
 */
#include "component/FixedReport.h"

#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/MarkedLetters.h"
#include "platform/db/DataSet.h"

#include <QDate>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

namespace {

// Heights of the parts of a page, in millimetres.
constexpr qreal kTitleHeight = 12;
constexpr qreal kCaptionHeight = 7;
constexpr qreal kHeadingHeight = 8;
constexpr qreal kFooterHeight = 8;
// Rows are at most this tall; a page that cannot fit RowsPerPage such rows gets shorter rows
// instead.
constexpr qreal kMaxRowHeight = 7;
// The padding is kept on the left and right of each cell only, not above or below it.
constexpr qreal kCellPadding = 1.2;

// There are 25.4 mm to the inch, so 7 mm on a 600 dpi printer is 7 * 600 / 25.4, about 165.4 dots.
qreal mm(qreal millimetres, qreal dpi) {
    return millimetres * dpi / 25.4;
}

// A pen `pixels` screen pixels wide on a device of `dpi`.
QPen pixelPen(qreal pixels, qreal dpi) {
    QPen pen(Qt::black);
    // One screen pixel is taken at 96 dpi, so a 1-pixel pen on a 600 dpi printer is 6.25 dots
    // wide; it is never thinner than one device unit.
    pen.setWidthF(qMax<qreal>(1, pixels * dpi / 96));
    return pen;
}

// A line of text whose letters carry marks placed over or under them
// (`marked`, MarkedLettersIn), drawn in `box` as QPainter::drawText draws a
// single line with `alignment` and centred from top to bottom: the same
// glyphs, where drawText puts them (a line break or a tab as a blank), and
// the marks over their letters.
void drawPlacedMarks(QPainter& painter, const QRectF& box, Qt::Alignment alignment, QString text,
                     const std::vector<TMarkedLetter>& marked) {
    // Breaks and tabs become blanks, so the layout stays one line, as drawText with
    // Qt::TextSingleLine draws it.
    for (QChar& c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(PlaceMarks(text, marked, painter.font(), {}, painter.device()));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // If no line can be made, nothing is drawn.
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(box.width());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    qreal x = 0;
    if (alignment & Qt::AlignRight)
        x = box.width() - line.horizontalAdvance();
    else if (alignment & Qt::AlignHCenter)
        x = (box.width() - line.horizontalAdvance()) / 2;
    // The line is centred vertically on its ascent plus descent, as AlignVCenter centres it.
    const qreal y = (box.height() - (line.ascent() + line.descent())) / 2;
    line.draw(&painter, QPointF(box.x() + x, box.y() + y));
}

// Text inside a cell, clipped to it. A letter and the combining marks after
// it are drawn as one: the precomposed letter where Unicode has one, else
// the letter with its marks placed over or under it (MarkedLetters.h).
void drawCell(QPainter& painter, const QRectF& cell, Qt::Alignment alignment, const QString& text,
              qreal dpi) {
    if (text.isEmpty())
        return;
    const qreal pad = mm(kCellPadding, dpi);
    const QRectF box = cell.adjusted(pad, 0, -pad, 0);
    painter.save();
    // The clip keeps long text out of the neighbouring cells; save and restore stop it from
    // reaching later drawing.
    painter.setClipRect(cell);
    // Composing first lets letters that have a precomposed form take the plain drawText path; only
    // the marks that remain need placing.
    const QString shown = HoldsCombiningMark(text) ? ComposeMarks(text) : text;
    const std::vector<TMarkedLetter> marked =
        HoldsCombiningMark(shown) ? MarkedLettersIn(shown) : std::vector<TMarkedLetter>();
    if (marked.empty())
        painter.drawText(box, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    else
        drawPlacedMarks(painter, box, alignment, shown, marked);
    painter.restore();
}

QFont reportFont(const QString& language, qreal points, bool bold) {
    QFont font(language == QLatin1String("GB") ? QStringLiteral("宋体") : QStringLiteral("新細明體"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace

void TFixedReport::Load(const TDataSet& dataSet) {
    // Each field is looked up once, in Columns order, so a row's text at index f belongs to
    // Columns[f].
    QList<const TField*> fields;
    for (const TFixedReportColumn& column : Columns)
        fields << dataSet.FieldByName(column.FieldName);
    QList<QStringList> rows;
    const int count = dataSet.RecordCount();
    rows.reserve(count);
    for (int k = 0; k < count; ++k)
        rows << dataSet.ReadRow(k, [&] {
            QStringList texts;
            for (const TField* field : fields)
                texts << field->AsString();
            return texts;
        });
    // The rows are built in a local list, so an exception while reading leaves m_rows as it was.
    m_rows = std::move(rows);
}

int TFixedReport::PageCount() const {
    // Ceiling division: 76 rows at 38 a page give (76 + 37) / 38 = 2 pages; no rows give 0, which
    // is raised to 1. A RowsPerPage below 1 counts as 1.
    const int perPage = qMax(1, RowsPerPage);
    return qMax(1, int((m_rows.size() + perPage - 1) / perPage));
}

QFont TFixedReport::BodyFont() const {
    return reportFont(FontLanguage, FontLanguage == QLatin1String("GB") ? 10 : 11, false);
}

QFont TFixedReport::TitleFont() const {
    return reportFont(FontLanguage, 16, true);
}

QString TFixedReport::FooterText(const QString& pattern, int page) const {
    // The date comes from PrintDate, else Shared().TodayText, else the system date.
    QString date = PrintDate;
    if (date.isEmpty())
        date = Shared().TodayText.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                                            : Shared().TodayText;
    QString text = pattern;
    text.replace(QLatin1String("{pages}"), QString::number(PageCount()));
    text.replace(QLatin1String("{page}"), QString::number(page));
    text.replace(QLatin1String("{date}"), date);
    return text;
}

void TFixedReport::SetUpPrinter(QPrinter& printer) {
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                             QPageLayout::Millimeter);
    // setPageLayout fails when the device cannot print within these margins; then only the paper
    // size and orientation are set.
    if (!printer.setPageLayout(layout)) {
        // A device with wider unprintable edges keeps its own margins.
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
}

bool TFixedReport::Print(QPrinter& printer, int fromPage, int toPage) const {
    // A toPage of 0 or less means the last page, and a toPage past the end is cut to it. Report of
    // 3 pages, Print(2, 9): pages 2 to 3.
    const int last = toPage <= 0 ? PageCount() : qMin(toPage, PageCount());
    const int first = qMax(1, fromPage);
    if (first > last)
        return true; // an empty range prints nothing
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF area(0, 0, printer.width(), printer.height());
    const qreal dpi = printer.resolution();
    for (int page = first; page <= last; ++page) {
        // The first page is the one painter.begin opened, so a new page is asked for only between
        // pages. On failure the painter is ended before returning.
        if (page > first && !printer.newPage()) {
            painter.end();
            return false;
        }
        PaintPage(painter, area, dpi, page);
    }
    return painter.end();
}

void TFixedReport::PaintPage(QPainter& painter, const QRectF& area, qreal dpi, int page) const {
    painter.save();
    painter.setPen(Qt::black);

    const qreal titleH = mm(kTitleHeight, dpi);
    const qreal captionH = mm(kCaptionHeight, dpi);
    const qreal headingH = mm(kHeadingHeight, dpi);
    const qreal footerH = mm(kFooterHeight, dpi);
    const int perPage = qMax(1, RowsPerPage);
    // The row height is the smaller of 7 mm and the space left after title, caption, heading and
    // footer, shared among perPage rows. With a 273 mm high area (12 mm top and bottom margins)
    // and 38 rows: (273 - 35) / 38, about 6.26 mm.
    const qreal rowH =
        qMin(mm(kMaxRowHeight, dpi), (area.height() - titleH - captionH - headingH - footerH) / perPage);

    // Title and caption.
    painter.setFont(TitleFont());
    painter.drawText(QRectF(area.left(), area.top(), area.width(), titleH), Qt::AlignCenter, Title);
    painter.setFont(BodyFont());
    drawCell(painter, QRectF(area.left(), area.top() + titleH, area.width(), captionH), Qt::AlignLeft,
             Caption, dpi);

    // Column edges, from the shares of the width.
    QList<Qt::Alignment> alignments;
    QStringList headings;
    QList<int> shares;
    // The number column comes first, so it uses edges[0] to edges[1]. Its share is RowNumberWidth
    // as set, while each data column's share is at least 1.
    if (RowNumbers) {
        headings << QStringLiteral("序号");
        shares << RowNumberWidth;
        alignments << Qt::AlignRight;
    }
    for (const TFixedReportColumn& column : Columns) {
        headings << column.Caption;
        shares << qMax(1, column.Width);
        alignments << column.Alignment;
    }
    int total = 0;
    for (int share : shares)
        total += share;
    // Edges are running fractions of the width. The users layout's shares 12, 20, 10, 38 and 14
    // total 94, so the second edge lies at 12/94 of the width and the last edge at the area's
    // right.
    QList<qreal> edges{area.left()};
    int sum = 0;
    for (int share : shares) {
        sum += share;
        edges << area.left() + area.width() * sum / qMax(1, total);
    }

    // The body: headings and the rows of this page, framed.
    const qreal bodyTop = area.top() + titleH + captionH;
    // The frame always holds perPage rows, so a short last page keeps a frame of full height.
    const QRectF frame(area.left(), bodyTop, area.width(), headingH + rowH * perPage);
    for (int c = 0; c < headings.size(); ++c)
        drawCell(painter, QRectF(edges[c], bodyTop, edges[c + 1] - edges[c], headingH), Qt::AlignHCenter,
                 headings[c], dpi);
    const int first = (page - 1) * perPage;
    for (int i = 0; i < perPage && first + i < m_rows.size(); ++i) {
        const QStringList& row = m_rows[first + i];
        const qreal y = bodyTop + headingH + i * rowH;
        int c = 0;
        if (RowNumbers) {
            drawCell(painter, QRectF(edges[0], y, edges[1] - edges[0], rowH), Qt::AlignRight,
                     QString::number(first + i + 1), dpi);
            c = 1;
        }
        for (int f = 0; f < Columns.size(); ++f, ++c)
            drawCell(painter, QRectF(edges[c], y, edges[c + 1] - edges[c], rowH), alignments[c], row.value(f),
                     dpi);
    }
    // Inner rules are 1 pixel and the frame 2. The verticals skip the first and last edges, which
    // the frame draws.
    painter.setPen(pixelPen(1, dpi));
    painter.drawLine(QPointF(frame.left(), bodyTop + headingH), QPointF(frame.right(), bodyTop + headingH));
    for (int c = 1; c + 1 < edges.size(); ++c)
        painter.drawLine(QPointF(edges[c], frame.top()), QPointF(edges[c], frame.bottom()));
    painter.setPen(pixelPen(2, dpi));
    painter.drawRect(frame);

    // Footer.
    painter.setPen(Qt::black);
    const QRectF footer(area.left(), frame.bottom(), area.width(), footerH);
    // Both footer texts share one box, one aligned left and one right.
    drawCell(painter, footer, Qt::AlignLeft, FooterText(FooterLeft, page), dpi);
    drawCell(painter, footer, Qt::AlignRight, FooterText(FooterRight, page), dpi);
    painter.restore();
}

std::unique_ptr<QPrinter> IdlePrinterLike(const QPrinter& old) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A PDF target keeps its file name; otherwise a named device is chosen, and an empty name
    // leaves the new printer's default.
    if (old.outputFormat() == QPrinter::PdfFormat) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(old.outputFileName());
    } else if (!old.printerName().isEmpty()) {
        printer->setPrinterName(old.printerName());
    }
    printer->setPageLayout(old.pageLayout());
    printer->setCopyCount(old.copyCount());
    printer->setCollateCopies(old.collateCopies());
    printer->setColorMode(old.colorMode());
    printer->setDuplex(old.duplex());
    printer->setPageOrder(old.pageOrder());
    printer->setFullPage(old.fullPage());
    printer->setDocName(old.docName());
    return printer;
}

bool PrinterReady(const QPrinter& printer) {
    try {
        // A PDF writer with a file name needs no installed device.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            return true;
        return !Ui().PrinterNames().isEmpty();
    } catch (...) {
        return false;
    }
}

bool ChoosePdfFile(QWidget* owner, QPrinter& printer) {
    QString file = Ui().SaveFileName(owner, QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty())
        return false;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    // A device printer turned into a PDF writer keeps the paper it was given.
    const QPageLayout layout = printer.pageLayout();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(layout);
    return true;
}

TFixedReport UsersReportLayout() {
    TFixedReport report;
    report.Title = QStringLiteral("用户列表");
    // These shares total 94 and divide the page width in that ratio.
    report.Columns = {
        {QStringLiteral("用户编号"), QStringLiteral("USE_ID"), 12, Qt::AlignLeft},
        {QStringLiteral("用户姓名"), QStringLiteral("USE_NAME"), 20, Qt::AlignLeft},
        {QStringLiteral("用户状态"), QStringLiteral("STOP_RIGHT"), 10, Qt::AlignLeft},
        {QStringLiteral("备注"), QStringLiteral("NOTE"), 38, Qt::AlignLeft},
        {QStringLiteral("注册日期"), QStringLiteral("CREATE_DATE"), 14, Qt::AlignLeft},
    };
    report.RowsPerPage = 38;
    report.FooterLeft = QStringLiteral("共:{pages}页    第:{page}页");
    report.FooterRight = QStringLiteral("打印日期:{date}");
    report.FontLanguage = TShared::FontLanguage;
    return report;
}

TFixedReport DeptReportLayout(bool rowNumbers, const QString& companyName) {
    TFixedReport report;
    report.Title = QStringLiteral("单位部门资料");
    report.Caption = companyName;
    // These shares total 100; with rowNumbers the number column's default share of 8 is added.
    report.Columns = {
        {QStringLiteral("名称"), QStringLiteral("COMPANY_NAME"), 64, Qt::AlignLeft},
        {QStringLiteral("联系电话"), QStringLiteral("COMPANY_PHONE"), 36, Qt::AlignLeft},
    };
    report.RowNumbers = rowNumbers;
    report.RowsPerPage = 35;
    report.FooterLeft = QStringLiteral("共{pages}页    第{page}页");
    report.FooterRight = QStringLiteral("打印日期:{date}");
    report.FontLanguage = TShared::FontLanguage;
    return report;
}

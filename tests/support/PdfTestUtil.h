#pragma once
// Reading back a printed PDF file with poppler's tools: its page count, paper,
// text and images.

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <utility>

// The standard output of a tool run to its end; empty when it did not finish.
inline QString PdfToolOutput(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What pdfinfo tells of the file.
inline QString PdfInfo(const QString& file) {
    return PdfToolOutput(QStringLiteral("pdfinfo"), {file});
}

// The file's page count, -1 when it cannot be read.
inline int PdfPageCount(const QString& file) {
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(PdfInfo(file));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of a PDF file, pages separated by form feeds, exactly as a PDF
// reader copies it: no folding of look-alike characters.
inline QString PdfPlainText(const QString& file) {
    return PdfToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// The text of a PDF file in reading order, each text block whole rather
// than the lines of a page side by side.
inline QString PdfReadingText(const QString& file) {
    return PdfToolOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
}

// A text as a PDF printed by Qt gives it back, blanks folded: Qt's PDF
// writer draws a character beyond the Basic Multilingual Plane (𠮷) but gives
// it no text, so such characters are left out.
inline QString PdfTextWithinBmp(QString text) {
    text.removeIf([](QChar c) { return c.isSurrogate(); });
    return text.simplified();
}

// One word of a PDF page as a reader finds it: its text and its box in
// points from the page's top left corner.
struct TPdfWord {
    QString Text;
    QRectF Box;
};
struct TPdfPage {
    QSizeF Size; // in points
    QList<TPdfWord> Words;
};

// The words of each page of a PDF file, with their boxes (pdftotext -bbox).
inline QList<TPdfPage> PdfWords(const QString& file) {
    const QString html =
        PdfToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    static const QRegularExpression item(QStringLiteral(
        "<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" "
        "xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    QList<TPdfPage> pages;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!pages.isEmpty()) {
            const QPointF from(m.captured(3).toDouble(), m.captured(4).toDouble());
            const QPointF to(m.captured(5).toDouble(), m.captured(6).toDouble());
            // pdftotext writes the text as XHTML: the five entities it escapes come back.
            QString text = m.captured(7);
            text.replace(QLatin1String("&lt;"), QLatin1String("<"))
                .replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&quot;"), QLatin1String("\""))
                .replace(QLatin1String("&apos;"), QLatin1String("'"))
                .replace(QLatin1String("&amp;"), QLatin1String("&"));
            pages.last().Words.append({text, QRectF(from, to)});
        }
    }
    return pages;
}

// The images of the file, one "page width height" text each.
inline QStringList PdfImageSizes(const QString& file) {
    const QStringList lines = PdfToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList out;
    // A header of two lines, then one line per image: its page, number, type, width, height.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines[i].simplified().split(QLatin1Char(' '));
        out << fields.value(0) + QLatin1Char(' ') + fields.value(3) + QLatin1Char(' ') + fields.value(4);
    }
    return out;
}

// The first page of a PDF file as an image of `dpi` dots per inch.
inline QImage PdfFirstPage(const QString& pdf, int dpi) {
    const QString prefix = pdf + QStringLiteral("-page");
    PdfToolOutput(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                   QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                   QStringLiteral("-png"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

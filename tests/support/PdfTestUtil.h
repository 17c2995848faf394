#pragma once
// Reading back a printed PDF file with poppler's tools: its page count, paper,
// text and images.

#include <QProcess>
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

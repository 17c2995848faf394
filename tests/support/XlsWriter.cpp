#include "XlsWriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QtEndian>

#include <cstring>

namespace {

void put16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
void putDouble(QByteArray& b, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char c[8];
    qToLittleEndian(bits, c);
    b.append(c, 8);
}
void record(QByteArray& out, quint16 id, const QByteArray& data) {
    put16(out, id);
    put16(out, quint16(data.size()));
    out.append(data);
}
// A UTF-16 string with a 16-bit length and the high-byte flag set.
QByteArray unicodeString(const QString& s) {
    QByteArray b;
    put16(b, quint16(s.size()));
    b.append(char(1));
    for (QChar ch : s)
        put16(b, ch.unicode());
    return b;
}

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kDateMode = 0x0022, kFormat = 0x041E,
                  kXf = 0x00E0, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C, kDimensions = 0x0200,
                  kLabelSst = 0x00FD, kNumber = 0x0203, kRk = 0x027E, kFont = 0x0031;
constexpr int kMaxRecord = 8224;
enum { XfGeneral = 0, XfDate = 1, XfDateTime = 2 };

QByteArray bof(quint16 kind) {
    QByteArray b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return b;
}
QByteArray xf(quint16 format) {
    QByteArray b;
    put16(b, 0);      // font
    put16(b, format); // number format
    put16(b, 0x0001); // locked cell, parent style 0
    b.append(QByteArray(14, '\0'));
    return b;
}

// The globals' SST, split into CONTINUE records at string boundaries.
void sstRecords(QByteArray& out, const QStringList& strings, int total) {
    QByteArray current;
    put32(current, quint32(total));
    put32(current, quint32(strings.size()));
    bool first = true;
    for (const QString& s : strings) {
        const QByteArray piece = unicodeString(s);
        if (current.size() + piece.size() > kMaxRecord) {
            record(out, first ? kSst : kContinue, current);
            first = false;
            current.clear();
        }
        current.append(piece);
    }
    record(out, first ? kSst : kContinue, current);
}

double serialOf(const QDate& d) {
    return double(QDate(1899, 12, 30).daysTo(d));
}

// The compound document holding one stream named "Workbook".
QByteArray compoundFile(QByteArray stream) {
    constexpr int kSector = 512;
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD;
    const quint32 streamSize = quint32(stream.size());
    // A stream under 4096 bytes would live in the mini stream; the workbook
    // is padded to a regular stream (the padding follows its last EOF).
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const int streamSectors = int((stream.size() + kSector - 1) / kSector);
    stream.append(QByteArray(streamSectors * kSector - stream.size(), '\0'));
    int fatSectors = 1;
    while (fatSectors * 128 < fatSectors + streamSectors + 1)
        ++fatSectors;
    const int firstStream = fatSectors;
    const int dirSector = fatSectors + streamSectors;

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);
    put32(header, quint32(fatSectors));
    put32(header, quint32(dirSector));
    put32(header, 0);
    put32(header, 4096);
    put32(header, kEnd);
    put32(header, 0);
    put32(header, kEnd);
    put32(header, 0);
    for (int i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? quint32(i) : kFree);

    QByteArray fat;
    for (int i = 0; i < fatSectors; ++i)
        put32(fat, kFatSect);
    for (int i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? quint32(firstStream + i + 1) : kEnd);
    put32(fat, kEnd); // the directory
    while (fat.size() < fatSectors * kSector)
        put32(fat, kFree);

    auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar ch : name)
            put16(e, ch.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1)); // black
        put32(e, kFree);
        put32(e, kFree);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray dir;
    dir.append(entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0));
    dir.append(entry(QStringLiteral("Workbook"), 2, kFree, quint32(firstStream), quint32(stream.size())));
    dir.append(entry(QString(), 0, kFree, 0, 0));
    dir.append(entry(QString(), 0, kFree, 0, 0));
    Q_UNUSED(streamSize);

    header.append(QByteArray(kSector - header.size(), '\0'));
    return header + fat + stream + dir;
}

} // namespace

QByteArray BuildXls(const TXlsRows& rows) {
    QStringList strings;
    QHash<QString, int> index;
    int total = 0;
    int columns = 0;
    for (const QVariantList& row : rows) {
        columns = std::max(columns, int(row.size()));
        for (const QVariant& v : row)
            if (v.typeId() == QMetaType::QString) {
                ++total;
                const QString s = v.toString();
                if (!index.contains(s)) {
                    index.insert(s, int(strings.size()));
                    strings << s;
                }
            }
    }

    QByteArray globals;
    record(globals, kBof, bof(0x0005));
    {
        QByteArray b;
        put16(b, 1200);
        record(globals, kCodePage, b);
    }
    {
        QByteArray b;
        put16(b, 0);
        record(globals, kDateMode, b);
    }
    {
        QByteArray b;
        put16(b, 200); // height
        put16(b, 0);
        put16(b, 0x7FFF);
        put16(b, 400);
        put16(b, 0);
        b.append(char(0));
        b.append(char(0));
        b.append(char(0));
        b.append(char(0));
        const QString name = QStringLiteral("Arial");
        b.append(char(name.size()));
        b.append(char(1));
        for (QChar ch : name)
            put16(b, ch.unicode());
        record(globals, kFont, b);
    }
    for (const auto& [code, text] : {std::pair{164, QStringLiteral("yyyy-mm-dd")},
                                     std::pair{165, QStringLiteral("yyyy-mm-dd hh:mm:ss")}}) {
        QByteArray b;
        put16(b, quint16(code));
        b.append(unicodeString(text));
        record(globals, kFormat, b);
    }
    record(globals, kXf, xf(0));
    record(globals, kXf, xf(164));
    record(globals, kXf, xf(165));
    const QString sheetName = QStringLiteral("Sheet1");
    QByteArray boundSheet;
    put32(boundSheet, 0); // the sheet's offset, written below
    boundSheet.append(char(0));
    boundSheet.append(char(0));
    boundSheet.append(char(sheetName.size()));
    boundSheet.append(char(1));
    for (QChar ch : sheetName)
        put16(boundSheet, ch.unicode());
    const int boundSheetAt = int(globals.size()) + 4;
    record(globals, kBoundSheet, boundSheet);
    sstRecords(globals, strings, total);
    record(globals, kEof, {});

    QByteArray sheet;
    record(sheet, kBof, bof(0x0010));
    {
        QByteArray b;
        put32(b, 0);
        put32(b, quint32(rows.size()));
        put16(b, 0);
        put16(b, quint16(columns));
        put16(b, 0);
        record(sheet, kDimensions, b);
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            if (!v.isValid())
                continue;
            QByteArray b;
            put16(b, quint16(r));
            put16(b, quint16(c));
            switch (v.typeId()) {
            case QMetaType::QString:
                put16(b, XfGeneral);
                put32(b, quint32(index.value(v.toString())));
                record(sheet, kLabelSst, b);
                break;
            case QMetaType::Int:
                put16(b, XfGeneral);
                put32(b, (quint32(v.toInt()) << 2) | 2u);
                record(sheet, kRk, b);
                break;
            case QMetaType::QDate:
                put16(b, XfDate);
                putDouble(b, serialOf(v.toDate()));
                record(sheet, kNumber, b);
                break;
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                put16(b, XfDateTime);
                putDouble(b, serialOf(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0);
                record(sheet, kNumber, b);
                break;
            }
            default:
                put16(b, XfGeneral);
                putDouble(b, v.toDouble());
                record(sheet, kNumber, b);
                break;
            }
        }
    }
    record(sheet, kEof, {});

    qToLittleEndian(quint32(globals.size()), globals.data() + boundSheetAt);
    return compoundFile(globals + sheet);
}

bool WriteXls(const QString& path, const TXlsRows& rows) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = BuildXls(rows);
    return file.write(bytes) == bytes.size();
}

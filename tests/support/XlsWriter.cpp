/*
 * Builds test-fixture Excel files in two layers: XlsWorkbookStream turns rows of QVariants into a
 * BIFF workbook stream, and compoundFile wraps any stream in a compound document as one directory
 * entry beside the root. The workbook stream is a globals substream followed by one worksheet
 * substream. Each substream is assembled as its own QByteArray, and the sheet's offset is patched
 * into BOUNDSHEET once the globals' size is known. The put helpers write little-endian values, and
 * every record goes through record(), which prefixes a 16-bit id and a 16-bit length.
 */
#include "XlsWriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QTextCodec>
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
// The double's bit pattern is copied into an integer so its eight bytes can be swapped to
// little-endian like any other integer.
void putDouble(QByteArray& b, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char c[8];
    qToLittleEndian(bits, c);
    b.append(c, 8);
}
// The length field is only 16 bits, so callers keep data within kMaxRecord and split longer
// content into CONTINUE records themselves.
void record(QByteArray& out, quint16 id, const QByteArray& data) {
    put16(out, id);
    put16(out, quint16(data.size()));
    out.append(data);
}
// A UTF-16 string with a 16-bit length and the high-byte flag set.
QByteArray unicodeString(const QString& s) {
    QByteArray b;
    // The count is in UTF-16 code units, so a character outside the BMP counts twice.
    put16(b, quint16(s.size()));
    b.append(char(1));
    for (QChar ch : s)
        put16(b, ch.unicode());
    return b;
}
QByteArray gbk(const QString& s) {
    return QTextCodec::codecForName("GBK")->fromUnicode(s);
}
// A code page string with a 16-bit (or 8-bit) length, as BIFF5 stores text.
QByteArray byteString(const QString& s, bool shortCount) {
    const QByteArray bytes = gbk(s);
    QByteArray b;
    if (shortCount)
        b.append(char(bytes.size()));
    else
        put16(b, quint16(bytes.size()));
    return b + bytes;
}

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kDateMode = 0x0022, kFormat = 0x041E,
                  kXf = 0x00E0, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C, kDimensions = 0x0200,
                  kLabelSst = 0x00FD, kLabel = 0x0204, kNumber = 0x0203, kRk = 0x027E, kFont = 0x0031,
                  kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207;
// The largest payload written into one record; SST and STRING content beyond it moves into
// CONTINUE records.
constexpr int kMaxRecord = 8224;
// These values are positions in the XF list, so they hold only while the three XF records are
// written in this order below.
enum { XfGeneral = 0, XfDate = 1, XfDateTime = 2 };

// The version word tells BIFF5 from BIFF8, and `kind` selects the substream (0x0005 for the
// globals and 0x0010 for the sheet, as the callers pass). Only BIFF8 appends the two extra 32-bit
// fields.
QByteArray bof(quint16 kind, bool biff5) {
    QByteArray b;
    put16(b, biff5 ? 0x0500 : 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    if (!biff5) {
        put32(b, 0);
        put32(b, 0x06);
    }
    return b;
}
QByteArray xf(quint16 format, bool biff5) {
    QByteArray b;
    put16(b, 0);      // font
    put16(b, format); // number format
    put16(b, 0x0001); // locked cell, parent style 0
    // The zero-filled tail makes the XF payload 16 bytes for BIFF5 and 20 for BIFF8.
    b.append(QByteArray(biff5 ? 10 : 14, '\0'));
    return b;
}

// The globals' SST, split into CONTINUE records at string boundaries.
void sstRecords(QByteArray& out, const QStringList& strings, int total) {
    QByteArray current;
    // `total` counts every string cell and the second field counts only the distinct strings. For
    // example, cells "a", "b", "a" give 3 and 2.
    put32(current, quint32(total));
    put32(current, quint32(strings.size()));
    bool first = true;
    for (const QString& s : strings) {
        const QByteArray piece = unicodeString(s);
        // A record is flushed before any string that would overflow it, so a string never
        // straddles two records. The first flush is the SST and later ones are CONTINUE.
        if (current.size() + piece.size() > kMaxRecord) {
            record(out, first ? kSst : kContinue, current);
            first = false;
            current.clear();
        }
        current.append(piece);
    }
    record(out, first ? kSst : kContinue, current);
}

// A formula's text result: a STRING record, its characters running on into
// CONTINUE records (each starting with the high-byte flag) when too long.
void stringRecords(QByteArray& out, const QString& s, bool biff5) {
    if (biff5) {
        record(out, kString, byteString(s, false));
        return;
    }
    QByteArray current;
    put16(current, quint16(s.size()));
    current.append(char(1));
    bool first = true;
    for (QChar ch : s) {
        // The check runs before each character, so a record holds at most kMaxRecord bytes. Every
        // CONTINUE restarts with the flag byte, and its characters follow as two-byte units.
        if (current.size() + 2 > kMaxRecord) {
            record(out, first ? kString : kContinue, current);
            first = false;
            current = QByteArray(1, char(1));
        }
        put16(current, ch.unicode());
    }
    record(out, first ? kString : kContinue, current);
}

double serialOf(const QDate& d) {
    // Day serials count from 1899-12-30 under the 1900 date mode written in the globals. For
    // example, 1900-01-01 gives 2.
    return double(QDate(1899, 12, 30).daysTo(d));
}

constexpr int kSector = 512;
// FAT markers: kFree for unused entries, kEnd for the end of a chain, and kFatSect for sectors
// holding the FAT itself.
constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD;

// `miniFat` is the mini FAT's start sector, or kEnd when there is none; the mini FAT sector count
// written after it is derived from that. The cutoff field is 4096, which matches the limit
// compoundFile tests.
QByteArray header(int fatSectors, int dirSector, quint32 miniFat) {
    QByteArray h;
    h.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.append(QByteArray(16, '\0'));
    put16(h, 0x003E);
    put16(h, 0x0003);
    put16(h, 0xFFFE);
    put16(h, 9);
    put16(h, 6);
    h.append(QByteArray(6, '\0'));
    put32(h, 0);
    put32(h, quint32(fatSectors));
    put32(h, quint32(dirSector));
    put32(h, 0);
    put32(h, 4096);
    put32(h, miniFat);
    put32(h, miniFat == kEnd ? 0 : 1);
    put32(h, kEnd);
    put32(h, 0);
    // The FAT sectors are always sectors 0 to fatSectors-1, so the header's 109 in-header slots
    // list them in order. The rest are marked free.
    for (int i = 0; i < 109; ++i)
        put32(h, i < fatSectors ? quint32(i) : kFree);
    h.append(QByteArray(kSector - h.size(), '\0'));
    return h;
}

QByteArray dirEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
    QByteArray e;
    for (QChar ch : name)
        put16(e, ch.unicode());
    // Names are UTF-16 padded to 64 bytes. The length field counts bytes including the terminator,
    // so "Workbook" gives 18, and an unused entry gives 0.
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
}

QByteArray directory(const QString& streamName, quint32 rootStart, quint32 rootSize, quint32 start,
                     quint32 size) {
    QByteArray dir;
    // The root is entry 0, with child 1 pointing at the stream's entry. The root's start and size
    // describe the mini stream container, or kEnd and 0 when there is none.
    dir.append(dirEntry(QStringLiteral("Root Entry"), 5, 1, rootStart, rootSize));
    dir.append(dirEntry(streamName, 2, kFree, start, size));
    // Two empty entries make four 128-byte entries, which fill exactly one 512-byte directory
    // sector.
    dir.append(dirEntry(QString(), 0, kFree, 0, 0));
    dir.append(dirEntry(QString(), 0, kFree, 0, 0));
    return dir;
}

// The compound document holding one stream; `streamAt` receives the file
// offset of the stream's first byte (its sectors are laid out in a row).
QByteArray compoundFile(QByteArray stream, const QString& streamName, bool mini, int& streamAt) {
    const quint32 streamSize = quint32(stream.size());
    // For example, a 1000-byte stream takes 16 mini sectors (1024 bytes), which fit in two
    // container sectors 2 and 3. The directory goes in sector 4, and streamAt is 512*3 = 1536,
    // because sector n begins at file offset 512*(n+1).
    if (mini && stream.size() < 4096) {
        // Header, FAT, mini FAT, the mini stream's sectors, directory.
        const int miniSectors = int((stream.size() + 63) / 64);
        stream.append(QByteArray(miniSectors * 64 - stream.size(), '\0'));
        const int containerSectors = int((stream.size() + kSector - 1) / kSector);
        // The root's size is the 64-byte-rounded mini stream, taken before padding the container
        // out to whole sectors.
        const quint32 rootSize = quint32(stream.size());
        stream.append(QByteArray(containerSectors * kSector - stream.size(), '\0'));
        const int firstContainer = 2;
        const int dirSector = firstContainer + containerSectors;
        QByteArray fat;
        // Sector 0 is the FAT and sector 1 the single-sector mini FAT. Both are written in that
        // fixed order right after the header.
        put32(fat, kFatSect);
        put32(fat, kEnd); // the mini FAT
        for (int i = 0; i < containerSectors; ++i)
            put32(fat, i + 1 < containerSectors ? quint32(firstContainer + i + 1) : kEnd);
        put32(fat, kEnd); // the directory
        while (fat.size() < kSector)
            put32(fat, kFree);
        QByteArray miniFat;
        for (int i = 0; i < miniSectors; ++i)
            put32(miniFat, i + 1 < miniSectors ? quint32(i + 1) : kEnd);
        while (miniFat.size() < kSector)
            put32(miniFat, kFree);
        streamAt = kSector * (1 + firstContainer);
        // The directory entry's start is mini sector 0 and its size is the unpadded stream size,
        // so readers stop at the real end.
        return header(1, dirSector, 1) + fat + miniFat + stream +
               directory(streamName, quint32(firstContainer), rootSize, 0, streamSize);
    }
    // A stream under 4096 bytes would live in the mini stream; the workbook
    // is padded to a regular stream (the padding follows its last EOF).
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const int streamSectors = int((stream.size() + kSector - 1) / kSector);
    stream.append(QByteArray(streamSectors * kSector - stream.size(), '\0'));
    int fatSectors = 1;
    // Each FAT sector holds 128 entries, covering the FAT sectors themselves, the stream and the
    // one directory sector. For example, 200 stream sectors need 202 entries with one FAT sector,
    // so the loop settles on two.
    while (fatSectors * 128 < fatSectors + streamSectors + 1)
        ++fatSectors;
    const int firstStream = fatSectors;
    const int dirSector = fatSectors + streamSectors;

    QByteArray fat;
    for (int i = 0; i < fatSectors; ++i)
        put32(fat, kFatSect);
    for (int i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? quint32(firstStream + i + 1) : kEnd);
    put32(fat, kEnd); // the directory
    while (fat.size() < fatSectors * kSector)
        put32(fat, kFree);
    streamAt = kSector * (1 + firstStream);
    // Here the entry's size is the padded stream size, so readers see the zero padding as part of
    // the stream.
    return header(fatSectors, dirSector, kEnd) + fat + stream +
           directory(streamName, kEnd, 0, quint32(firstStream), quint32(stream.size()));
}

} // namespace

QByteArray XlsWorkbookStream(const TXlsRows& rows, const TXlsLayout& layout) {
    const bool biff5 = layout.Biff5;
    // `strings` keeps the distinct texts in first-seen order, and `index` maps each one to its SST
    // position, which LABELSST cells use later. `columns` is the widest row, which DIMENSIONS
    // needs.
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
    record(globals, kBof, bof(0x0005, biff5));
    {
        QByteArray b;
        // 936 marks the BIFF5 GBK text written by byteString, and 1200 marks BIFF8's UTF-16 text.
        put16(b, biff5 ? 936 : 1200);
        record(globals, kCodePage, b);
    }
    {
        QByteArray b;
        put16(b, 0);
        record(globals, kDateMode, b);
    }
    // Only BIFF8 gets a FONT record, while every XF refers to font 0.
    if (!biff5) {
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
        b.append(biff5 ? byteString(text, true) : unicodeString(text));
        record(globals, kFormat, b);
    }
    // XF 1 and XF 2 point at the custom formats 164 and 165 just written.
    record(globals, kXf, xf(0, biff5));
    record(globals, kXf, xf(164, biff5));
    record(globals, kXf, xf(165, biff5));
    const QString sheetName = QStringLiteral("Sheet1");
    QByteArray boundSheet;
    put32(boundSheet, 0); // the sheet's offset, written below
    boundSheet.append(char(0));
    boundSheet.append(char(0));
    if (biff5) {
        boundSheet.append(byteString(sheetName, true));
    } else {
        boundSheet.append(char(sheetName.size()));
        boundSheet.append(char(1));
        for (QChar ch : sheetName)
            put16(boundSheet, ch.unicode());
    }
    // Skips the new record's 4-byte header so the offset points at the 32-bit placeholder, which
    // is patched at the end with globals.size(). The sheet's BOF is appended directly after the
    // globals, so that size is the sheet's offset.
    const int boundSheetAt = int(globals.size()) + 4;
    record(globals, kBoundSheet, boundSheet);
    // BIFF5 has no SST; its cells carry their text inline in LABEL records.
    if (!biff5)
        sstRecords(globals, strings, total);
    record(globals, kEof, {});

    QByteArray sheet;
    record(sheet, kBof, bof(0x0010, biff5));
    {
        QByteArray b;
        put32(b, 0);
        // The last row and column are stored one past the end, and empty rows still count toward
        // the row total.
        put32(b, quint32(rows.size()));
        put16(b, 0);
        put16(b, quint16(columns));
        put16(b, 0);
        record(sheet, kDimensions, b);
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            // Invalid values leave no record, so the cell stays empty.
            if (!v.isValid())
                continue;
            QByteArray b;
            put16(b, quint16(r));
            put16(b, quint16(c));
            // A formula is a user type, so it has to be checked before the switch on built-in
            // types.
            if (v.userType() == qMetaTypeId<TXlsFormula>()) {
                const TXlsFormula f = v.value<TXlsFormula>();
                const QVariant& result = f.Result;
                // Writes a non-numeric result: the kind byte, then its value, then 0xFFFF in the
                // top bytes of the 8-byte field. In this code the kind is 0 when a STRING record
                // follows, 3 for empty text, 1 for a boolean and 2 for an error.
                const auto special = [&](quint8 kind, quint8 value) {
                    b.append(char(kind));
                    b.append(char(0));
                    b.append(char(value));
                    b.append(QByteArray(3, '\0'));
                    put16(b, 0xFFFF);
                };
                bool text = false;
                switch (result.typeId()) {
                case QMetaType::QString:
                    put16(b, XfGeneral);
                    // Empty text is stored as the empty-result kind with no STRING record; any
                    // other text needs the STRING record written right after the FORMULA.
                    text = !result.toString().isEmpty();
                    special(text ? 0 : 3, 0);
                    break;
                case QMetaType::Bool:
                    put16(b, XfGeneral);
                    special(1, result.toBool() ? 1 : 0);
                    break;
                case QMetaType::QDate:
                    put16(b, XfDate);
                    putDouble(b, serialOf(result.toDate()));
                    break;
                case QMetaType::UnknownType:
                    put16(b, XfGeneral);
                    special(2, f.Error);
                    break;
                default:
                    put16(b, XfGeneral);
                    putDouble(b, result.toDouble());
                    break;
                }
                put16(b, 0); // options
                put32(b, 0); // chn
                // The tokens always evaluate to 0, so only the stored result carries the value
                // under test.
                put16(b, 3); // the formula's tokens: one integer constant
                b.append(char(0x1E));
                put16(b, 0);
                record(sheet, kFormula, b);
                if (text)
                    stringRecords(sheet, result.toString(), biff5);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::QString:
                put16(b, XfGeneral);
                if (biff5) {
                    b.append(byteString(v.toString(), false));
                    record(sheet, kLabel, b);
                } else {
                    // For example, with cells "a", "b", "a" the third cell refers to SST entry 0,
                    // the same entry as the first.
                    put32(b, quint32(index.value(v.toString())));
                    record(sheet, kLabelSst, b);
                }
                break;
            case QMetaType::Int:
                put16(b, XfGeneral);
                // The integer goes in the upper 30 bits, with bit 1 set to mark an integer and bit
                // 0 clear (no division by 100). For example, 5 is stored as 22.
                put32(b, (quint32(v.toInt()) << 2) | 2u);
                record(sheet, kRk, b);
                break;
            case QMetaType::Bool:
                put16(b, XfGeneral);
                b.append(char(v.toBool() ? 1 : 0));
                b.append(char(0));
                record(sheet, kBoolErr, b);
                break;
            case QMetaType::QDate:
                put16(b, XfDate);
                putDouble(b, serialOf(v.toDate()));
                record(sheet, kNumber, b);
                break;
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                put16(b, XfDateTime);
                // The fraction of a day comes from the milliseconds since midnight. For example,
                // noon on 1900-01-01 gives 2.5.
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

    // Written only after all globals records exist, since the SST's size changes the sheet's
    // offset.
    qToLittleEndian(quint32(globals.size()), globals.data() + boundSheetAt);
    return globals + sheet;
}

QByteArray XlsCompoundFile(const QByteArray& stream, const TXlsLayout& layout, int* streamAt) {
    int at = 0;
    const QByteArray file = compoundFile(
        stream, layout.Biff5 ? QStringLiteral("Book") : QStringLiteral("Workbook"), layout.MiniStream, at);
    if (streamAt)
        *streamAt = at;
    return file;
}

QList<int> XlsRecordStarts(const QByteArray& stream) {
    QList<int> starts;
    // Each record's length is read from bytes 2 and 3 of its header. The walk stops once fewer
    // than four bytes remain, so zero bytes after the last record show up as empty four-byte
    // records.
    for (int at = 0; at + 4 <= stream.size();
         at += 4 + qFromLittleEndian<quint16>(stream.constData() + at + 2))
        starts << at;
    return starts;
}

QByteArray BuildXls(const TXlsRows& rows, const TXlsLayout& layout) {
    return XlsCompoundFile(XlsWorkbookStream(rows, layout), layout);
}

bool WriteXls(const QString& path, const TXlsRows& rows, const TXlsLayout& layout) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = BuildXls(rows, layout);
    // False also when fewer bytes are written than were built.
    return file.write(bytes) == bytes.size();
}

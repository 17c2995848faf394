#include "platform/XlsReader.h"

#include "platform/Gbk.h"

#include <QDate>
#include <QHash>
#include <QTextCodec>
#include <QtEndian>

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Thrown inside the reader only; the entry point turns it into its result.
struct Refused {
    TXlsResult Result;
};
[[noreturn]] void damaged() {
    throw Refused{TXlsResult::Damaged};
}
void require(bool condition) {
    if (!condition)
        damaged();
}

quint16 u16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
quint64 u64(const char* p) {
    return qFromLittleEndian<quint64>(p);
}
double f64(const char* p) {
    const quint64 bits = u64(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ---------------------------------------------------------------------------
// The compound document: a header, sectors chained by the FAT (whose own
// sectors the DIFAT lists), a directory of 128-byte entries, and small
// streams kept in 64-byte mini sectors inside the root entry's stream.

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr int kHeaderSize = 512;
constexpr int kDirEntrySize = 128;
const char kSignature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};

class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& file) : m_data(file.constData()), m_size(file.size()) {
        if (m_size < qint64(sizeof kSignature)) {
            // Too short to tell: the start of a compound document cut short, or something else.
            const bool prefix = std::memcmp(m_data, kSignature, size_t(m_size)) == 0;
            throw Refused{prefix ? TXlsResult::Damaged : TXlsResult::NotAWorkbook};
        }
        if (std::memcmp(m_data, kSignature, sizeof kSignature) != 0)
            throw Refused{TXlsResult::NotAWorkbook};
        require(m_size >= kHeaderSize);
        require(u16(m_data + 0x1C) == 0xFFFE); // little-endian byte order
        const quint16 major = u16(m_data + 0x1A);
        const quint16 shift = u16(m_data + 0x1E);
        require((major == 3 && shift == 9) || (major == 4 && shift == 12));
        require(u16(m_data + 0x20) == 6); // 64-byte mini sectors
        m_version4 = major == 4;
        m_sectorSize = 1 << shift;
        // Sectors follow the header's own sector; the last one may be short.
        m_sectorCount =
            m_size > m_sectorSize ? quint32((m_size - m_sectorSize + m_sectorSize - 1) / m_sectorSize) : 0;
        require(u32(m_data + 0x38) == 4096); // the mini stream cutoff
        readFat();
    }

    // The content of the root storage's stream named "Workbook", else "Book".
    QByteArray WorkbookStream() {
        const QByteArray directory = chain(m_fat, u32(m_data + 0x30), -1);
        const quint32 entries = quint32(directory.size() / kDirEntrySize);
        require(entries > 0);
        const char* root = directory.constData();
        require(quint8(root[66]) == 5); // the root storage
        const quint32 workbook = findChild(directory, entries, QStringLiteral("Workbook"));
        const quint32 found =
            workbook != kEndOfChain ? workbook : findChild(directory, entries, QStringLiteral("Book"));
        if (found == kEndOfChain)
            throw Refused{TXlsResult::NotAWorkbook};
        const char* entry = root + qint64(found) * kDirEntrySize;
        require(quint8(entry[66]) == 2); // a stream
        const qint64 size = streamSize(entry);
        if (size < 4096) {
            // A small stream lives in the mini stream, the root entry's content.
            const QByteArray miniStream = chain(m_fat, u32(root + 116), streamSize(root));
            const std::vector<quint32> miniFat = table(chain(m_fat, u32(m_data + 0x3C), -1));
            return chainIn(miniFat, miniStream, u32(entry + 116), size);
        }
        return chain(m_fat, u32(entry + 116), size);
    }

private:
    const char* m_data;
    qint64 m_size;
    bool m_version4 = false;
    qint64 m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    std::vector<quint32> m_fat;

    static std::vector<quint32> table(const QByteArray& bytes) {
        std::vector<quint32> out(size_t(bytes.size() / 4));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = u32(bytes.constData() + i * 4);
        return out;
    }

    qint64 streamSize(const char* entry) const {
        // Version 3 files may leave garbage in the size's high half.
        const quint64 size = m_version4 ? u64(entry + 120) : u32(entry + 120);
        require(size <= quint64(m_size));
        return qint64(size);
    }

    // The first `want` bytes of sector `n`, which the file must hold.
    const char* sector(quint32 n, qint64 want) const {
        require(n < m_sectorCount);
        const qint64 at = (qint64(n) + 1) * m_sectorSize;
        require(at + want <= m_size);
        return m_data + at;
    }

    void readFat() {
        const quint32 fatSectors = u32(m_data + 0x2C);
        require(fatSectors >= 1 && fatSectors <= m_sectorCount);
        std::vector<quint32> list;
        list.reserve(fatSectors);
        for (quint32 i = 0; i < 109 && list.size() < fatSectors; ++i)
            list.push_back(u32(m_data + 0x4C + i * 4));
        // Further FAT sectors are listed in the DIFAT chain: each of its
        // sectors ends with the number of the next.
        quint32 next = u32(m_data + 0x44);
        const quint32 perSector = quint32(m_sectorSize / 4 - 1);
        quint32 steps = 0;
        while (list.size() < fatSectors) {
            require(++steps <= m_sectorCount);
            const char* s = sector(next, m_sectorSize);
            for (quint32 i = 0; i < perSector && list.size() < fatSectors; ++i)
                list.push_back(u32(s + i * 4));
            next = u32(s + perSector * 4);
        }
        const quint32 perFatSector = quint32(m_sectorSize / 4);
        m_fat.resize(size_t(fatSectors) * perFatSector);
        for (size_t k = 0; k < list.size(); ++k) {
            const char* s = sector(list[k], m_sectorSize);
            for (quint32 i = 0; i < perFatSector; ++i)
                m_fat[k * perFatSector + i] = u32(s + i * 4);
        }
    }

    // Follows a chain of regular sectors from `start`. With a size, exactly
    // that many bytes are taken (the chain must hold them); without (-1), the
    // chain is read to its end mark. A chain may not visit a sector twice.
    QByteArray chain(const std::vector<quint32>& fat, quint32 start, qint64 size) const {
        QByteArray out;
        if (size == 0)
            return out;
        std::vector<bool> seen(m_sectorCount, false);
        if (size > 0)
            out.reserve(size);
        quint32 n = start;
        while (size < 0 ? n != kEndOfChain : out.size() < size) {
            require(n < m_sectorCount && n < fat.size() && !seen[n]);
            seen[n] = true;
            const qint64 want = size < 0 ? m_sectorSize : std::min<qint64>(m_sectorSize, size - out.size());
            out.append(sector(n, want), want);
            n = fat[n];
        }
        return out;
    }

    // Follows a chain of 64-byte mini sectors inside the mini stream.
    static QByteArray chainIn(const std::vector<quint32>& miniFat, const QByteArray& miniStream,
                              quint32 start, qint64 size) {
        QByteArray out;
        const quint32 count = quint32(std::min<qint64>(miniStream.size() / 64, qint64(miniFat.size())));
        std::vector<bool> seen(count, false);
        out.reserve(size);
        quint32 n = start;
        while (out.size() < size) {
            require(n < count && !seen[n]);
            seen[n] = true;
            const qint64 want = std::min<qint64>(64, size - out.size());
            out.append(miniStream.constData() + qint64(n) * 64, want);
            n = miniFat[n];
        }
        return out;
    }

    // The entry among the root's children (a tree through the left, right
    // and child links) whose name equals `name` ignoring letter case, or
    // kEndOfChain.
    static quint32 findChild(const QByteArray& directory, quint32 entries, const QString& name) {
        std::vector<bool> seen(entries, false);
        std::vector<quint32> pending{u32(directory.constData() + 76)};
        while (!pending.empty()) {
            const quint32 i = pending.back();
            pending.pop_back();
            if (i >= entries) // no link (end mark) or one pointing nowhere
                continue;
            require(!seen[i]);
            seen[i] = true;
            const char* e = directory.constData() + qint64(i) * kDirEntrySize;
            const quint16 bytes = u16(e + 64);
            if (bytes >= 2 && bytes <= 64 && bytes % 2 == 0 && bytes / 2 - 1 == name.size()) {
                bool same = true;
                for (int k = 0; k < name.size() && same; ++k)
                    same = QChar(u16(e + 2 * k)).toUpper() == name[k].toUpper();
                if (same)
                    return i;
            }
            pending.push_back(u32(e + 68));
            pending.push_back(u32(e + 72));
        }
        return kEndOfChain;
    }
};

// ---------------------------------------------------------------------------
// The workbook stream: records of a 16-bit id and a 16-bit length.

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kContinue = 0x003C, kCodePage = 0x0042, kDateMode = 0x0022,
                  kFilePass = 0x002F, kFormat = 0x041E, kXf = 0x00E0, kBoundSheet = 0x0085, kSst = 0x00FC,
                  kLabelSst = 0x00FD, kLabel = 0x0204, kRString = 0x00D6, kNumber = 0x0203, kRk = 0x027E,
                  kMulRk = 0x00BD, kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207;

struct Record {
    quint16 Id = 0;
    qint64 At = 0; // where its data begins
    int Size = 0;
};

// The parts of a text that runs on from one record into CONTINUE records.
// Plain bytes run straight across the parts; characters split between two
// parts start the later part with a fresh option byte (compressed or not).
class Pieces {
public:
    Pieces(const char* data, std::vector<std::pair<qint64, int>> parts)
        : m_data(data), m_parts(std::move(parts)) {}

    bool AtEnd() {
        settle();
        return m_part >= m_parts.size();
    }
    quint8 Byte() {
        settle();
        require(m_part < m_parts.size());
        return quint8(m_data[m_parts[m_part].first + m_pos++]);
    }
    quint16 U16() {
        const quint16 low = Byte();
        return quint16(low | (Byte() << 8));
    }
    quint32 U32() {
        const quint32 low = U16();
        return low | (quint32(U16()) << 16);
    }
    void Skip(quint64 count) {
        while (count > 0) {
            settle();
            require(m_part < m_parts.size());
            const quint64 here = std::min<quint64>(count, quint64(m_parts[m_part].second - m_pos));
            m_pos += int(here);
            count -= here;
        }
    }
    QString Chars(int count, bool wide) {
        QString out;
        out.reserve(count);
        while (count > 0) {
            if (m_part < m_parts.size() && m_pos >= m_parts[m_part].second) {
                ++m_part;
                m_pos = 0;
                require(m_part < m_parts.size() && m_parts[m_part].second >= 1);
                wide = (quint8(m_data[m_parts[m_part].first]) & 1) != 0;
                m_pos = 1;
            }
            require(m_part < m_parts.size());
            const char* p = m_data + m_parts[m_part].first + m_pos;
            const int room = m_parts[m_part].second - m_pos;
            const int here = std::min(count, wide ? room / 2 : room);
            require(here > 0);
            if (wide) {
                const qsizetype start = out.size();
                out.resize(start + here);
                QChar* dst = out.data() + start;
                for (int i = 0; i < here; ++i)
                    dst[i] = QChar(u16(p + 2 * i));
                m_pos += 2 * here;
            } else {
                out.append(QLatin1String(p, here));
                m_pos += here;
            }
            count -= here;
        }
        return out;
    }

    // A BIFF8 string: a 16-bit (or 8-bit) count, the option byte, the
    // counts of rich-text runs and extra data when flagged, the characters,
    // then the runs and the extra data, which are skipped.
    QString UnicodeString(bool shortCount, bool extras) {
        const int count = shortCount ? Byte() : U16();
        const quint8 options = Byte();
        const quint16 runs = extras && (options & 0x08) ? U16() : 0;
        const quint32 extra = extras && (options & 0x04) ? U32() : 0;
        QString text = Chars(count, (options & 0x01) != 0);
        Skip(quint64(runs) * 4);
        Skip(extra);
        return text;
    }

private:
    const char* m_data;
    std::vector<std::pair<qint64, int>> m_parts;
    size_t m_part = 0;
    int m_pos = 0;
    // Moves past a used-up part.
    void settle() {
        while (m_part < m_parts.size() && m_pos >= m_parts[m_part].second) {
            ++m_part;
            m_pos = 0;
        }
    }
};

enum class DateKind : quint8 { None, Date, Time };

// Whether a number format shows a date or a time of day: its first section,
// without quoted text, escaped characters and bracketed colours or locales,
// names a year, day or month (date) or an hour, minute or second (time).
DateKind kindOfFormat(const QString& format) {
    bool date = false, time = false, month = false;
    const int n = int(format.size());
    for (int i = 0; i < n; ++i) {
        const char16_t c = QChar(format[i]).toLower().unicode();
        switch (c) {
        case u'"': {
            const qsizetype close = format.indexOf(QLatin1Char('"'), i + 1);
            i = close < 0 ? n : int(close);
            break;
        }
        case u'\\':
        case u'_':
        case u'*':
            ++i;
            break;
        case u'[': {
            const qsizetype close = format.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = format.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's') &&
                inside.count(inside[0]) == inside.size())
                time = true; // elapsed hours, minutes or seconds
            i = close < 0 ? n : int(close);
            break;
        }
        case u';':
            i = n;
            break;
        case u'y':
        case u'd':
        case u'e': // the year in East Asian formats; never an exponent here, as that is "E+"/"E-"
            if (c == u'e' && i + 1 < n && (format[i + 1] == u'+' || format[i + 1] == u'-'))
                break;
            date = true;
            break;
        case u'h':
        case u's':
            time = true;
            break;
        case u'm':
            month = true;
            break;
        case u'a':
            if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0 ||
                format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0)
                time = true;
            break;
        case u'g':
            if (format.mid(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
                i += 6;
            break;
        case u'上':
        case u'下':
            if (i + 1 < n && format[i + 1] == u'午')
                time = true;
            break;
        default:
            break;
        }
    }
    if (month && !time)
        date = true;
    return date ? DateKind::Date : time ? DateKind::Time : DateKind::None;
}

// The built-in number formats that show dates and times, among them those of
// East Asian locales (27 to 36, 50 to 58).
DateKind kindOfBuiltInFormat(int index) {
    if ((index >= 14 && index <= 17) || index == 22 || (index >= 27 && index <= 31) || index == 36 ||
        (index >= 50 && index <= 54) || index == 57 || index == 58)
        return DateKind::Date;
    if ((index >= 18 && index <= 21) || (index >= 32 && index <= 35) || (index >= 45 && index <= 47) ||
        index == 55 || index == 56)
        return DateKind::Time;
    return DateKind::None;
}

void appendTwo(QString& out, int value) {
    out.append(QChar(u'0' + value / 10));
    out.append(QChar(u'0' + value % 10));
}

// The text of a date or time cell, or a null string when the number is no
// date the sheet can show (negative, or past the year 9999).
QString dateText(double serial, DateKind kind, bool from1904) {
    if (!(serial >= 0 && serial < 2958466))
        return QString();
    const qint64 seconds = qint64(std::llround(serial * 86400.0));
    const qint64 days = seconds / 86400;
    const int clock = int(seconds % 86400);
    QString out;
    out.reserve(19);
    if (kind != DateKind::Time || days != 0) {
        const QDate date = QDate(1899, 12, 30).addDays(days + (from1904 ? 1462 : 0));
        if (!date.isValid() || date.year() > 9999)
            return QString();
        const int year = date.year();
        appendTwo(out, year / 100);
        appendTwo(out, year % 100);
        out.append(u'-');
        appendTwo(out, date.month());
        out.append(u'-');
        appendTwo(out, date.day());
        if (clock == 0)
            return out;
        out.append(u' ');
    }
    appendTwo(out, clock / 3600);
    out.append(u':');
    appendTwo(out, clock / 60 % 60);
    out.append(u':');
    appendTwo(out, clock % 60);
    return out;
}

double rkValue(quint32 rk) {
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100.0 : value;
}

class WorkbookReader {
public:
    WorkbookReader(const QByteArray& stream, QList<TXlsCell>& cells)
        : m_data(stream.constData()), m_size(stream.size()), m_cells(cells) {}

    void Read() {
        qint64 at = 0;
        Record bof = next(at);
        require(bof.Id == kBof && bof.Size >= 4 && u16(m_data + bof.At + 2) == 0x0005);
        const quint16 version = u16(m_data + bof.At);
        require(version == 0x0600 || version == 0x0500);
        m_biff8 = version == 0x0600;
        const qint64 sheetAt = readGlobals(at);
        readSheet(sheetAt);
    }

private:
    const char* m_data;
    qint64 m_size;
    QList<TXlsCell>& m_cells;
    bool m_biff8 = true;
    bool m_from1904 = false;
    int m_codePage = 1252;
    QTextCodec* m_codec = nullptr;
    QStringList m_strings;
    std::vector<DateKind> m_xfKinds;

    // The record at `at`, which then points past it; the stream must hold it whole.
    Record next(qint64& at) const {
        require(at >= 0 && at + 4 <= m_size);
        Record r;
        r.Id = u16(m_data + at);
        r.Size = u16(m_data + at + 2);
        r.At = at + 4;
        require(r.At + r.Size <= m_size);
        at = r.At + r.Size;
        return r;
    }
    // The record at `at` and the CONTINUE records right after it, as pieces;
    // `at` then points past them all.
    Pieces continued(const Record& first, qint64 skip, qint64& at) const {
        std::vector<std::pair<qint64, int>> parts{{first.At + skip, int(first.Size - skip)}};
        while (at + 4 <= m_size && u16(m_data + at) == kContinue) {
            const Record r = next(at);
            parts.emplace_back(r.At, r.Size);
        }
        return Pieces(m_data, std::move(parts));
    }

    // Text in the workbook's code page (the 8-bit strings of BIFF5).
    QString codePageText(const char* p, int size) {
        if (m_codePage == 936)
            return Gbk::Decode(QByteArray(p, size));
        if (!m_codec) {
            m_codec = QTextCodec::codecForName("windows-" + QByteArray::number(m_codePage));
            if (!m_codec)
                m_codec = QTextCodec::codecForName("ISO-8859-1");
        }
        return m_codec->toUnicode(p, size);
    }
    // A BIFF5 string inside one record: a 16-bit count (8-bit with
    // `shortCount`), then that many bytes.
    QString byteString(const Record& r, int offset, bool shortCount) {
        const int head = shortCount ? 1 : 2;
        require(offset + head <= r.Size);
        const int count = shortCount ? quint8(m_data[r.At + offset]) : u16(m_data + r.At + offset);
        require(offset + head + count <= r.Size);
        return codePageText(m_data + r.At + offset + head, count);
    }
    // A string inside one record at `offset`.
    QString recordString(const Record& r, int offset, bool shortCount) {
        if (!m_biff8)
            return byteString(r, offset, shortCount);
        require(offset <= r.Size);
        Pieces p(m_data, {{r.At + offset, r.Size - offset}});
        return p.UnicodeString(shortCount, false);
    }

    // Reads the workbook globals up to their EOF; returns where the first
    // worksheet's records begin.
    qint64 readGlobals(qint64& at) {
        QHash<int, DateKind> formats;
        std::vector<quint16> xfFormats;
        qint64 sheetAt = -1;
        for (;;) {
            const Record r = next(at);
            const char* d = m_data + r.At;
            switch (r.Id) {
            case kEof: {
                m_xfKinds.reserve(xfFormats.size());
                for (quint16 f : xfFormats)
                    m_xfKinds.push_back(formats.contains(f) ? formats.value(f) : kindOfBuiltInFormat(f));
                require(sheetAt >= 0);
                return sheetAt;
            }
            case kFilePass:
                damaged(); // encrypted: the cells cannot be read
            case kCodePage:
                require(r.Size >= 2);
                m_codePage = u16(d);
                break;
            case kDateMode:
                require(r.Size >= 2);
                m_from1904 = u16(d) == 1;
                break;
            case kFormat:
                require(r.Size >= 2);
                formats.insert(u16(d), kindOfFormat(recordString(r, 2, !m_biff8)));
                break;
            case kXf:
                require(r.Size >= 4);
                xfFormats.push_back(u16(d + 2));
                break;
            case kBoundSheet:
                require(r.Size >= 6);
                if (sheetAt < 0 && quint8(d[5]) == 0) // the first worksheet
                    sheetAt = u32(d);
                break;
            case kSst: {
                require(m_biff8 && r.Size >= 8);
                const quint32 unique = u32(d + 4);
                Pieces p = continued(r, 8, at);
                // Every string takes three bytes at least: no more are made room for.
                m_strings.reserve(qsizetype(std::min<quint64>(unique, quint64(m_size / 3))));
                for (quint32 i = 0; i < unique && !p.AtEnd(); ++i)
                    m_strings.append(p.UnicodeString(false, true));
                break;
            }
            default:
                break;
            }
        }
    }

    void add(int row, int column, QString text) {
        require(column < 256);
        m_cells.append(TXlsCell{row, column, std::move(text)});
    }
    void addNumber(int row, int column, int xf, double value) {
        const DateKind kind = xf < int(m_xfKinds.size()) ? m_xfKinds[size_t(xf)] : DateKind::None;
        if (kind != DateKind::None) {
            QString text = dateText(value, kind, m_from1904);
            if (!text.isNull())
                return add(row, column, std::move(text));
        }
        add(row, column, XlsNumberText(value));
    }

    void readSheet(qint64 at) {
        Record bof = next(at);
        require(bof.Id == kBof && bof.Size >= 4 && u16(m_data + bof.At + 2) == 0x0010);
        int depth = 0;    // inside a chart or other object's own BOF..EOF
        int pending = -1; // the formula cell whose text result the next STRING record holds
        for (;;) {
            const Record r = next(at);
            const char* d = m_data + r.At;
            if (r.Id == kBof) {
                ++depth;
                continue;
            }
            if (r.Id == kEof) {
                if (depth-- == 0)
                    return;
                continue;
            }
            if (depth > 0)
                continue;
            switch (r.Id) {
            case kString:
                if (pending >= 0) {
                    if (m_biff8)
                        m_cells[pending].Text = continued(r, 0, at).UnicodeString(false, false);
                    else
                        m_cells[pending].Text = byteString(r, 0, false);
                    pending = -1;
                }
                break;
            case kLabelSst: {
                pending = -1;
                require(r.Size >= 10);
                const quint32 index = u32(d + 6);
                require(index < quint32(m_strings.size()));
                add(u16(d), u16(d + 2), m_strings[qsizetype(index)]);
                break;
            }
            case kLabel:
            case kRString:
                pending = -1;
                require(r.Size >= 8);
                add(u16(d), u16(d + 2), recordString(r, 6, false));
                break;
            case kNumber:
                pending = -1;
                require(r.Size >= 14);
                addNumber(u16(d), u16(d + 2), u16(d + 4), f64(d + 6));
                break;
            case kRk:
                pending = -1;
                require(r.Size >= 10);
                addNumber(u16(d), u16(d + 2), u16(d + 4), rkValue(u32(d + 6)));
                break;
            case kMulRk: {
                pending = -1;
                require(r.Size >= 12 && (r.Size - 6) % 6 == 0);
                const int count = (r.Size - 6) / 6;
                const int first = u16(d + 2);
                require(u16(d + r.Size - 2) == first + count - 1);
                for (int i = 0; i < count; ++i)
                    addNumber(u16(d), first + i, u16(d + 4 + 6 * i), rkValue(u32(d + 6 + 6 * i)));
                break;
            }
            case kBoolErr:
                pending = -1;
                require(r.Size >= 8);
                if (d[7] == 0)
                    add(u16(d), u16(d + 2), d[6] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                else
                    add(u16(d), u16(d + 2), QString()); // an error value shows nothing
                break;
            case kFormula: {
                pending = -1;
                require(r.Size >= 20);
                const int row = u16(d), column = u16(d + 2);
                if (u16(d + 12) != 0xFFFF) {
                    addNumber(row, column, u16(d + 4), f64(d + 6));
                    break;
                }
                switch (quint8(d[6])) {
                case 0: // text: its STRING record follows
                    add(row, column, QString());
                    pending = int(m_cells.size()) - 1;
                    break;
                case 1:
                    add(row, column, d[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                    break;
                default: // an error, or an empty text
                    add(row, column, QString());
                    break;
                }
                break;
            }
            default:
                break;
            }
        }
    }
};

} // namespace

QString XlsNumberText(double value) {
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0"); // negative zero shows as 0 too
    // The value rounded to 15 significant digits: "d.dddddddddddddde+x".
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    if (result.ec != std::errc())
        return QString::number(value, 'g', 15);
    const std::string_view text(buffer, size_t(result.ptr - buffer));
    const bool negative = text.front() == '-';
    const size_t mark = text.find('e');
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, mark - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    std::string_view power = text.substr(mark + 1);
    const bool below = power.front() == '-';
    if (power.front() == '-' || power.front() == '+')
        power.remove_prefix(1);
    int exponent = 0;
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    if (below)
        exponent = -exponent;
    // Rounded up past the largest double (a value near 1.7976931348623157e308),
    // the text would not read back as a number: the fifteen digits are then
    // rounded toward zero instead, one unit less in the last place.
    {
        double back = 0;
        const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
        if (read.ec == std::errc::result_out_of_range || !std::isfinite(back)) {
            size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '0')
                digits[--i] = '9';
            if (i > 0)
                --digits[i - 1];
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // Written out in positional notation: the places past the fifteenth
    // digit of a large number are zeros, a small number has its leading zeros.
    const int count = int(digits.size());
    std::string out = negative ? "-" : "";
    if (exponent >= count - 1)
        out += digits + std::string(size_t(exponent - (count - 1)), '0');
    else if (exponent >= 0)
        out += digits.substr(0, size_t(exponent) + 1) + '.' + digits.substr(size_t(exponent) + 1);
    else
        out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

TXlsResult ReadXlsFirstSheet(const QByteArray& file, QList<TXlsCell>& cells) {
    cells.clear();
    try {
        CompoundFile compound(file);
        const QByteArray stream = compound.WorkbookStream();
        WorkbookReader(stream, cells).Read();
        return TXlsResult::Ok;
    } catch (const Refused& refused) {
        cells.clear();
        return refused.Result;
    } catch (const std::bad_alloc&) {
        cells.clear();
        return TXlsResult::Damaged;
    }
}

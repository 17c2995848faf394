/*
 * Measures, cuts and orders text by its GBK form without converting whole strings. A table, built
 * once on first use, maps every BMP code point to its GBK bytes read as one number, and the
 * length, cut and comparison functions all go through KeyOf. Code points that GBK lacks get keys
 * from 0x10000 up, so they count as two bytes and sort after every GBK character. UTF-8 input is
 * decoded one sequence at a time, and malformed bytes are mapped into the surrogate range so that
 * they also sort as unmapped.
 */
#include "Gbk.h"

#include <QTextCodec>
#include <cstring>
#include <memory>

namespace Gbk {
namespace {

QTextCodec* codec() {
    static QTextCodec* c = QTextCodec::codecForName("GBK");
    return c;
}

// Start of the keys for unmapped code points; it lies above any two-byte GBK key (at most 0xFFFF),
// so those code points sort last.
constexpr uint32_t kUnmapped = 0x10000;

// One sort key per code point of the Basic Multilingual Plane, built once
// from the codec so that comparisons need no conversion.
const uint32_t* bmpKeys() {
    static const std::unique_ptr<uint32_t[]> table = [] {
        std::unique_ptr<uint32_t[]> t(new uint32_t[0x10000]);
        QTextCodec* c = codec();
        for (uint32_t cp = 0; cp < 0x10000; ++cp) {
            if (cp < 0x80) {
                t[cp] = cp;
                continue;
            }
            // A lone surrogate cannot be encoded by itself, so it goes straight to the unmapped
            // range; this also covers the stray-byte values that nextCodePoint produces.
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                t[cp] = kUnmapped + cp;
                continue;
            }
            const QChar ch(static_cast<char16_t>(cp));
            const QByteArray bytes = c->fromUnicode(&ch, 1);
            const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
            // A lead byte of 0x81 or more marks a real double-byte character, and any other result
            // counts as unmapped. For example, a character encoding to B0 A1 gets key 0xB0A1.
            if (bytes.size() == 2 && b[0] >= 0x81)
                t[cp] = (uint32_t(b[0]) << 8) | b[1];
            else if (bytes.size() == 1 && b[0] >= 0x80)
                t[cp] = b[0];
            else
                t[cp] = kUnmapped + cp;
        }
        return t;
    }();
    return table.get();
}

// Decodes one UTF-8 sequence at p (p < end); malformed bytes stand for themselves.
inline uint32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0xDC00 + c; // a stray byte: keep it distinct, sorted with the unmapped
    }
    for (int i = 0; i < extra; ++i) {
        // A truncated sequence also yields the lead byte's stray value, and the continuation bytes
        // read so far stay consumed.
        if (p >= end || (*p & 0xC0) != 0x80)
            return 0xDC00 + c;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

} // namespace

uint32_t KeyOf(uint32_t codePoint) {
    if (codePoint < 0x80)
        return codePoint;
    if (codePoint < 0x10000)
        return bmpKeys()[codePoint];
    return kUnmapped + codePoint;
}

int ByteLengthOf(uint32_t codePoint) {
    if (codePoint < 0x80)
        return 1;
    const uint32_t key = KeyOf(codePoint);
    // Keys below 0x100 are single bytes; two-byte keys and unmapped keys are all at least 0x100,
    // so both count as 2.
    return key < 0x100 ? 1 : 2;
}

int ByteLength(const QString& text) {
    int n = 0;
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        uint32_t cp = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        n += ByteLengthOf(cp);
    }
    return n;
}

QString CutToBytes(const QString& text, int maxBytes) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i].unicode();
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        n += ByteLengthOf(cp);
        // Stops before the character that would overflow. For example, maxBytes 3 on "a" followed
        // by two Chinese characters counts 1, 3, then 5, and returns "a" plus the first Chinese
        // character.
        if (n > maxBytes)
            return text.left(i);
        i += units - 1;
    }
    return text;
}

int ByteLengthUtf8(const char* utf8, int size) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    const auto* end = p + size;
    int n = 0;
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            ++n;
            continue;
        }
        n += ByteLengthOf(nextCodePoint(p, end));
    }
    return n;
}

int CompareUtf8(const char* a, int aSize, const char* b, int bSize) {
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    const auto* ea = pa + aSize;
    const auto* eb = pb + bSize;
    while (pa < ea && pb < eb) {
        // ASCII runs compare as bytes in both encodings.
        if (*pa < 0x80 && *pb < 0x80) {
            if (*pa != *pb)
                return *pa < *pb ? -1 : 1;
            ++pa;
            ++pb;
            continue;
        }
        const uint32_t ka = KeyOf(nextCodePoint(pa, ea));
        const uint32_t kb = KeyOf(nextCodePoint(pb, eb));
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    // Equal in GBK order: different texts still get a fixed order.
    const int common = aSize < bSize ? aSize : bSize;
    // Keys tied to the end, so the raw bytes decide next, and after them the shorter text comes
    // first.
    const int c = std::memcmp(a, b, size_t(common));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return aSize == bSize ? 0 : (aSize < bSize ? -1 : 1);
}

int Compare(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return CompareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

QByteArray Encode(const QString& text) {
    return codec()->fromUnicode(text);
}

QString Decode(const QByteArray& bytes) {
    return codec()->toUnicode(bytes);
}

} // namespace Gbk

#pragma once
// Code page 936 (GBK) helpers. Text lives in memory as QString; these give the
// figures and the order that the users' code page defines: byte lengths for the
// column widths, and the byte order that text sorts in.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace Gbk {

// Sort key of one Unicode code point: the GBK bytes read as one number
// (an ASCII byte, or lead*256+trail for a double-byte character); a code point
// the code page lacks sorts after every GBK character, by its own value.
uint32_t KeyOf(uint32_t codePoint);

// Bytes a code point takes in GBK (1 or 2; a character the code page lacks counts as 2).
int ByteLengthOf(uint32_t codePoint);

// Bytes the text takes in GBK.
int ByteLength(const QString& text);
int ByteLengthUtf8(const char* utf8, int size);

// The longest start of the text that fits in `maxBytes` GBK bytes; a character
// is never split (nor a surrogate pair).
QString CutToBytes(const QString& text, int maxBytes);

// Compares two UTF-8 texts in GBK byte order; equal keys fall back to the
// plain byte order, so different texts never compare equal.
int CompareUtf8(const char* a, int aSize, const char* b, int bSize);
int Compare(const QString& a, const QString& b);

// The text as GBK bytes, and back.
QByteArray Encode(const QString& text);
QString Decode(const QByteArray& bytes);

} // namespace Gbk

/*
 * Rows are written in two steps: cells are first encoded into m_scratch (AppendFromStatement, or
 * Encode through putCell), then commit copies that encoding into the current block and returns its
 * offset. Decode and Values read an encoding back from its offset. Integers are stored as zigzag
 * varints, reals as their 8 raw bytes, and text and blobs as a varint length followed by the
 * bytes. Cells that Decode fills hold pointers into the blocks, so they stay usable only until
 * Clear frees them.
 */
#include "RowStore.h"

#include <cstring>
#include <sqlite3.h>

namespace {

// Moves the sign into bit 0 so that small negative numbers also give short varints: 1 becomes 2,
// and -1 becomes 1.
inline uint64_t zigzag(int64_t v) {
    return (uint64_t(v) << 1) ^ uint64_t(v >> 63);
}
inline int64_t unzigzag(uint64_t v) {
    return int64_t(v >> 1) ^ -int64_t(v & 1);
}

// Reads 7 bits per byte, lowest group first, and stops at the first byte whose high bit is clear;
// p is left just past it. For example, the bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
inline uint64_t getVarint(const char*& p) {
    uint64_t v = 0;
    int shift = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

} // namespace

// Reals keep 15 significant digits; blob bytes map one byte to one character.
QString TRowStore::Cell::toString() const {
    switch (type) {
    case Null:
        return QString();
    case Int:
        return QString::number(i);
    case Real:
        return QString::number(d, 'g', 15);
    case Text:
        return QString::fromUtf8(data, size);
    case Blob:
        return QString::fromLatin1(data, size);
    }
    return QString();
}

QVariant TRowStore::Cell::toVariant() const {
    switch (type) {
    case Null:
        return QVariant();
    case Int:
        return QVariant(qlonglong(i));
    case Real:
        return QVariant(d);
    case Text:
        return QVariant(QString::fromUtf8(data, size));
    case Blob:
        return QVariant(QByteArray(data, size));
    }
    return QVariant();
}

namespace {
// Blocks are 1 MiB, so most rows share one allocation.
constexpr uint32_t kBlockSize = 1u << 20;
}

uint64_t TRowStore::commit() {
    const auto n = uint32_t(m_scratch.size());
    // An encoding never spans two blocks, so Decode can read it through one pointer. When the last
    // block has too little room, a new block of max(n, 1 MiB) is started and the old block's tail
    // is left unused.
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < n) {
        Block b;
        b.size = n > kBlockSize ? n : kBlockSize;
        b.data.reset(new char[b.size]);
        m_blockBytes += b.size;
        m_blocks.push_back(std::move(b));
    }
    Block& b = m_blocks.back();
    // Example: an encoding written at byte 40 of the second block gets the offset (1 << 32) | 40.
    const uint64_t offset = (uint64_t(m_blocks.size() - 1) << 32) | b.used;
    if (n)
        std::memcpy(b.data.get() + b.used, m_scratch.data(), n);
    b.used += n;
    m_scratch.clear();
    return offset;
}

// Dropping the blocks invalidates every earlier offset and every Cell data pointer. Ids restart at
// 1.
void TRowStore::Clear(int columns) {
    m_columns = columns;
    m_scratch.clear();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_blockBytes = 0;
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_nextId = 1;
}

// Writes the low 7 bits first, setting the high bit on every byte except the last. For example,
// 300 is written as 0xAC, 0x02.
void TRowStore::putVarint(uint64_t v) {
    while (v >= 0x80) {
        m_scratch.push_back(char((v & 0x7F) | 0x80));
        v >>= 7;
    }
    m_scratch.push_back(char(v));
}

void TRowStore::AppendFromStatement(sqlite3_stmt* stmt) {
    for (int c = 0; c < m_columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
            m_scratch.push_back(char(Int));
            putVarint(zigzag(sqlite3_column_int64(stmt, c)));
            break;
        case SQLITE_FLOAT: {
            m_scratch.push_back(char(Real));
            const double d = sqlite3_column_double(stmt, c);
            const size_t pos = m_scratch.size();
            m_scratch.resize(pos + sizeof d);
            std::memcpy(m_scratch.data() + pos, &d, sizeof d);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // For text, sqlite3_column_text is called before sqlite3_column_bytes, so the byte
            // count is that of the UTF-8 form.
            const bool text = sqlite3_column_type(stmt, c) == SQLITE_TEXT;
            const void* src =
                text ? static_cast<const void*>(sqlite3_column_text(stmt, c)) : sqlite3_column_blob(stmt, c);
            const int n = sqlite3_column_bytes(stmt, c);
            m_scratch.push_back(char(text ? Text : Blob));
            putVarint(uint64_t(n));
            if (n > 0)
                m_scratch.insert(m_scratch.end(), static_cast<const char*>(src),
                                 static_cast<const char*>(src) + n);
            break;
        }
        // Covers SQLITE_NULL.
        default:
            m_scratch.push_back(char(Null));
            break;
        }
    }
    // A row read from a statement takes the next id, like a row added with Insert.
    m_rows.push_back({commit(), m_nextId++});
}

void TRowStore::putCell(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        m_scratch.push_back(char(Null));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
        m_scratch.push_back(char(Int));
        putVarint(zigzag(v.toLongLong()));
        return;
    // Unsigned 64-bit values are stored as reals, because the Int encoding holds only signed
    // 64-bit values.
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        m_scratch.push_back(char(Real));
        const double d = v.toDouble();
        const size_t pos = m_scratch.size();
        m_scratch.resize(pos + sizeof d);
        std::memcpy(m_scratch.data() + pos, &d, sizeof d);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        m_scratch.push_back(char(Blob));
        putVarint(uint64_t(b.size()));
        m_scratch.insert(m_scratch.end(), b.constData(), b.constData() + b.size());
        return;
    }
    // Every other type, dates included, is stored as the UTF-8 text of its toString form.
    default: {
        const QByteArray b = v.toString().toUtf8();
        m_scratch.push_back(char(Text));
        putVarint(uint64_t(b.size()));
        m_scratch.insert(m_scratch.end(), b.constData(), b.constData() + b.size());
        return;
    }
    }
}

uint64_t TRowStore::Encode(const std::vector<QVariant>& values) {
    // Missing trailing values are stored as Null, and values beyond m_columns are ignored.
    for (int c = 0; c < m_columns; ++c)
        putCell(c < int(values.size()) ? values[size_t(c)] : QVariant());
    return commit();
}

// This is a linear scan over the rows in their current order.
int TRowStore::IndexOf(RowId id) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return int(i);
    return -1;
}

TRowStore::RowId TRowStore::Insert(int index, uint64_t offset) {
    const RowId id = m_nextId++;
    InsertWithId(index, offset, id);
    return id;
}

// The given id is used as it is, with no check against the ids already present.
void TRowStore::InsertWithId(int index, uint64_t offset, RowId id) {
    m_rows.insert(m_rows.begin() + index, Row{offset, id});
}

void TRowStore::Erase(int index) {
    m_rows.erase(m_rows.begin() + index);
}

// Only type is reset for each cell, so a Null cell may keep the i, d or data of an earlier decode;
// read a cell by its type. Text and blob data point straight into the block and carry no
// terminator; use size.
void TRowStore::Decode(uint64_t offset, std::vector<Cell>& cells) const {
    cells.resize(size_t(m_columns));
    const char* p = at(offset);
    for (int c = 0; c < m_columns; ++c) {
        Cell& cell = cells[size_t(c)];
        cell.type = static_cast<CellType>(*p++);
        switch (cell.type) {
        case Int:
            cell.i = unzigzag(getVarint(p));
            break;
        case Real:
            std::memcpy(&cell.d, p, sizeof cell.d);
            p += sizeof cell.d;
            break;
        case Text:
        case Blob:
            cell.size = int(getVarint(p));
            cell.data = p;
            p += cell.size;
            break;
        case Null:
            break;
        }
    }
}

// toVariant copies text and blob bytes, so the result does not depend on the arena staying alive.
std::vector<QVariant> TRowStore::Values(uint64_t offset) const {
    std::vector<Cell> cells;
    Decode(offset, cells);
    std::vector<QVariant> out;
    out.reserve(cells.size());
    for (const Cell& c : cells)
        out.push_back(c.toVariant());
    return out;
}

#pragma once
// Compact storage of a data set's rows: every row is encoded once into a chain
// of large byte blocks (a type byte per cell, then its value; blocks are never
// moved, so growing costs no copies), and the rows are kept in order as
// (position, stable id) pairs. A changed row is encoded anew at
// the end of the arena; the old encoding stays until the store is cleared, so
// that cached updates can still read a row's original values.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

struct sqlite3_stmt;

class TRowStore {
public:
    enum CellType : uint8_t { Null = 0, Int = 1, Real = 2, Text = 3, Blob = 4 };

    struct Cell {
        CellType type = Null;
        int64_t i = 0;
        double d = 0;
        const char* data = nullptr;
        int size = 0;

        QString toString() const;
        QVariant toVariant() const;
    };

    using RowId = uint32_t;

    void Clear(int columns);
    int Columns() const { return m_columns; }
    int Count() const { return int(m_rows.size()); }

    // Appends the statement's current row (its first `columns` result columns).
    void AppendFromStatement(sqlite3_stmt* stmt);
    // Encodes values into the arena; returns the encoding's offset.
    uint64_t Encode(const std::vector<QVariant>& values);

    RowId IdAt(int index) const { return m_rows[size_t(index)].id; }
    uint64_t OffsetAt(int index) const { return m_rows[size_t(index)].offset; }
    int IndexOf(RowId id) const; // -1 when the row is gone

    void Replace(int index, uint64_t offset) { m_rows[size_t(index)].offset = offset; }
    RowId Insert(int index, uint64_t offset);
    void InsertWithId(int index, uint64_t offset, RowId id);
    void Erase(int index);

    // Decodes the cells of an encoding into `cells` (resized to Columns()).
    void Decode(uint64_t offset, std::vector<Cell>& cells) const;
    std::vector<QVariant> Values(uint64_t offset) const;

    size_t ArenaBytes() const { return m_blockBytes; }

private:
    struct Row {
        uint64_t offset; // block index in the high 32 bits, position in the low
        RowId id;
    };
    struct Block {
        std::unique_ptr<char[]> data;
        uint32_t size = 0;
        uint32_t used = 0;
    };
    void putVarint(uint64_t v);
    void putCell(const QVariant& v);
    uint64_t commit(); // moves the scratch encoding into a block
    const char* at(uint64_t offset) const {
        return m_blocks[size_t(offset >> 32)].data.get() + uint32_t(offset);
    }

    int m_columns = 0;
    std::vector<char> m_scratch;
    std::vector<Block> m_blocks;
    size_t m_blockBytes = 0;
    std::vector<Row> m_rows;
    RowId m_nextId = 1;
};

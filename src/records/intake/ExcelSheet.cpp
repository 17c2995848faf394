/*
 * Loads the first worksheet into a header list and a grid of text rows. The file is read whole,
 * and the XLS reader turns it into a flat list of cells. The used range is found from the
 * non-blank cells, and the cells inside it are placed into rows, each as wide as its last stored
 * cell. The first grid row then becomes ColumnNames and is removed. Load begins with Clear, so a
 * failed load keeps nothing from an earlier sheet.
 */
#include "records/intake/ExcelSheet.h"

#include "platform/XlsReader.h"

#include <QFile>
#include <climits>
#include <vector>

namespace {

const QString kNotAWorkbook = QStringLiteral("不是Excel 97-2003文件");
const QString kBroken = QStringLiteral("文件不完整或已损坏");

// A cell that holds only blanks counts as empty.
bool isBlank(const QString& text) {
    for (QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

} // namespace

QString TExcelSheet::NumberText(double value) {
    return XlsNumberText(value);
}

void TExcelSheet::Clear() {
    m_open = false;
    ColumnNames.clear();
    Rows.clear();
    HeaderRow = 1;
}

bool TExcelSheet::Load(const QString& path) {
    Clear();
    Reason.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Reason = kBroken;
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Reason = kBroken;
        return false;
    }
    QList<TXlsCell> cells;
    switch (ReadXlsFirstSheet(bytes, cells)) {
    case TXlsResult::Ok:
        break;
    case TXlsResult::NotAWorkbook:
        Reason = kNotAWorkbook;
        return false;
    case TXlsResult::Damaged:
        Reason = kBroken;
        return false;
    }

    // The used range: the rows and columns between the first and the last
    // non-empty cell.
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (const TXlsCell& cell : cells) {
        if (isBlank(cell.Text))
            continue;
        top = std::min(top, cell.Row);
        bottom = std::max(bottom, cell.Row);
        left = std::min(left, cell.Column);
        right = std::max(right, cell.Column);
    }
    QList<QStringList> grid;
    // bottom stays -1 when every cell is blank, so the sheet opens with no columns and no rows,
    // and HeaderRow keeps the 1 that Clear set.
    if (bottom >= 0) {
        const auto inRange = [&](const TXlsCell& c) {
            return c.Row >= top && c.Row <= bottom && c.Column >= left && c.Column <= right;
        };
        // Each row is sized once, to its last stored cell.
        std::vector<int> widths(size_t(bottom - top + 1), 0);
        // Blank cells inside the range also widen their row; e.g. with left 2, a stored cell in
        // column 4 makes its row at least 3 wide.
        for (const TXlsCell& cell : cells)
            if (inRange(cell))
                widths[size_t(cell.Row - top)] =
                    std::max(widths[size_t(cell.Row - top)], cell.Column - left + 1);
        grid.resize(qsizetype(widths.size()));
        for (size_t r = 0; r < widths.size(); ++r)
            grid[qsizetype(r)].resize(widths[r]);
        for (TXlsCell& cell : cells)
            if (inRange(cell))
                grid[cell.Row - top][cell.Column - left] = std::move(cell.Text);
    }
    QStringList names;
    if (!grid.isEmpty()) {
        const QStringList& header = grid.first();
        // Names span the whole range, not just the header row's length, so with a range 4 wide and
        // a header of 2 cells the last two names are F3 and F4.
        for (int c = 0; c <= right - left; ++c) {
            const QString text = header.value(c);
            names << (isBlank(text) ? QStringLiteral("F") + QString::number(c + 1) : text);
        }
        grid.removeFirst();
        // top is the reader's row index, so adding 1 gives the sheet's own numbering from 1.
        HeaderRow = top + 1;
    }
    ColumnNames = names;
    Rows = std::move(grid);
    m_open = true;
    return true;
}

#include "records/intake/ExcelSheet.h"

#include <freexl.h>

#include <QFile>
#include <charconv>
#include <cmath>

namespace {

const QString kNotAWorkbook = QStringLiteral("不是Excel 97-2003文件");
const QString kBroken = QStringLiteral("文件不完整或已损坏");

// Closes the FreeXL handle on every way out.
struct HandleGuard {
    const void* handle = nullptr;
    ~HandleGuard() {
        if (handle)
            freexl_close(handle);
    }
};

// A file too short for FreeXL to look at its signature is still told apart:
// its first bytes either begin the compound-document signature or not.
bool startsAsCompoundFile(const QString& path) {
    static const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // unreadable: not a question of its kind
    const QByteArray head = file.read(8);
    return signature.startsWith(head);
}

bool cellText(const void* handle, unsigned row, unsigned short column, QString& text) {
    FreeXL_CellValue cell;
    if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
        return false;
    switch (cell.type) {
    case FREEXL_CELL_INT:
        text = QString::number(cell.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        text = TExcelSheet::NumberText(cell.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        text = cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
        break;
    default:
        text.clear();
        break;
    }
    return true;
}

} // namespace

QString TExcelSheet::NumberText(double value) {
    if (!std::isfinite(value))
        return QString();
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(value, 'g', 15);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

void TExcelSheet::Clear() {
    m_open = false;
    ColumnNames.clear();
    Rows.clear();
}

bool TExcelSheet::Load(const QString& path) {
    Clear();
    Reason.clear();
    HandleGuard guard;
    const QByteArray name = QFile::encodeName(path);
    const int opened = freexl_open(name.constData(), &guard.handle);
    if (opened != FREEXL_OK) {
        Reason =
            opened == FREEXL_CFBF_INVALID_SIGNATURE || !startsAsCompoundFile(path) ? kNotAWorkbook : kBroken;
        return false;
    }
    unsigned rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(guard.handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(guard.handle, &rows, &columns) != FREEXL_OK) {
        Reason = kBroken;
        return false;
    }
    QStringList names;
    QList<QStringList> data;
    QString text;
    if (rows > 0) {
        for (unsigned short c = 0; c < columns; ++c) {
            if (!cellText(guard.handle, 0, c, text)) {
                Reason = kBroken;
                return false;
            }
            names << (text.trimmed().isEmpty() ? QStringLiteral("F") + QString::number(c + 1) : text);
        }
        data.reserve(int(rows) - 1);
        for (unsigned r = 1; r < rows; ++r) {
            QStringList cells;
            cells.reserve(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                if (!cellText(guard.handle, r, c, text)) {
                    Reason = kBroken;
                    return false;
                }
                cells << text;
            }
            data << cells;
        }
    }
    ColumnNames = names;
    Rows = std::move(data);
    m_open = true;
    return true;
}

/*
 * Writes cells into a one-sheet .xlsx workbook through libxlsxwriter, and makes sheet names the
 * library accepts. WriteXlsxWorkbook has writeStaged build the whole workbook in a temporary
 * folder, which also holds the library's own temporary files. It then reads the result back and
 * hands the bytes to a QSaveFile, so the target is replaced only after every step has succeeded.
 * Every failure returns false through fail, which fills the optional error text.
 */
#include "platform/XlsxWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace {

bool fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

QString libraryError(lxw_error code) {
    return QString::fromUtf8(lxw_strerror(code));
}

// Drops apostrophes at either end.
QString trimApostrophes(QString name) {
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name;
}

// Writes the cells into a workbook at `path` (the staging file).
bool writeStaged(const QByteArray& path, const QByteArray& tempFolder, const QString& sheetName,
                 const QList<TXlsxCell>& cells, QString* error) {
    // Value-initialized, so every option that is not set here keeps the library default.
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tempFolder.constData());
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book)
        return fail(error, QStringLiteral("the workbook could not be created"));
    // Once created, the workbook is freed only by workbook_close, also after a failure.
    const QByteArray sheetUtf8 = sheetName.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetUtf8.constData());
    lxw_format* textFormat = workbook_add_format(book);
    if (!sheet || !textFormat) {
        workbook_close(book);
        return fail(error, QStringLiteral("the worksheet could not be added"));
    }
    format_set_num_format_index(textFormat, 49); // "@": the cell keeps its text as typed
    for (const TXlsxCell& cell : cells) {
        // Cells count from 1 and the library counts from 0, so Row 1, Column 1 becomes row 0, col
        // 0 (A1). A single cell below 1 stops the whole write.
        if (cell.Row < 1 || cell.Column < 1) {
            workbook_close(book);
            return fail(error, QStringLiteral("a cell outside the sheet"));
        }
        const lxw_row_t row = lxw_row_t(cell.Row - 1);
        const lxw_col_t col = lxw_col_t(cell.Column - 1);
        lxw_error written = LXW_NO_ERROR;
        if (cell.Kind == TXlsxCell::ckNumber) {
            written = worksheet_write_number(sheet, row, col, cell.Number, nullptr);
        } else {
            const QByteArray text = cell.Value.toUtf8();
            written = worksheet_write_string(sheet, row, col, text.constData(),
                                             cell.Kind == TXlsxCell::ckAtText ? textFormat : nullptr);
        }
        if (written != LXW_NO_ERROR) {
            workbook_close(book);
            return fail(error, libraryError(written));
        }
    }
    // workbook_close writes the file as well as freeing the workbook, so its result is the last
    // point where writing can fail.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        return fail(error, libraryError(closed));
    return true;
}

} // namespace

QString ValidSheetName(const QString& name) {
    QString valid = name;
    for (QChar& c : valid)
        if (QStringView(u"[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    valid = trimApostrophes(valid);
    // Counting UCS-4 code points rather than UTF-16 units keeps a character outside the Basic
    // Multilingual Plane whole at the cut.
    const QList<uint> codePoints = valid.toUcs4();
    if (codePoints.size() > 31)
        valid =
            trimApostrophes(QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), 31));
    if (valid.isEmpty())
        return QStringLiteral("Sheet1");
    if (valid.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        valid += QLatin1Char('_');
    return valid;
}

bool WriteXlsxWorkbook(const QString& fileName, const QString& sheetName, const QList<TXlsxCell>& cells,
                       QString* error) {
    // The folder and everything in it are removed when staging goes out of scope, including on
    // every early return.
    QTemporaryDir staging;
    if (!staging.isValid())
        return fail(error, QStringLiteral("no staging folder: ") + staging.errorString());
    const QString stagedPath = staging.filePath(QStringLiteral("book.xlsx"));
    if (!writeStaged(QFile::encodeName(stagedPath), QFile::encodeName(staging.path()), sheetName, cells,
                     error))
        return false;

    QFile staged(stagedPath);
    if (!staged.open(QIODevice::ReadOnly))
        return fail(error, staged.errorString());
    const QByteArray bytes = staged.readAll();
    if (bytes.isEmpty())
        return fail(error, QStringLiteral("the workbook came out empty"));

    QSaveFile target(fileName);
    if (!target.open(QIODevice::WriteOnly))
        return fail(error, target.errorString());
    // On a short write, cancelling leaves any existing target file untouched.
    if (target.write(bytes) != bytes.size()) {
        target.cancelWriting();
        return fail(error, target.errorString());
    }
    if (!target.commit())
        return fail(error, target.errorString());
    return true;
}

/*
 * Turns an active data set into a workbook and opens it with the desktop. PlanExcelCells lays out
 * optional title cells, a header row, one row per record and footer cells as a list of cells.
 * ExcelTextCell classifies each text as a number or as text. Export checks its inputs, plans all
 * cells before touching the disk, writes them into a reserved temporary file and opens that file,
 * showing a message box on each failure.
 */
#include "component/QZExcelUnit.h"

#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "platform/db/DataSet.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {

const QString kNoDataSource = QStringLiteral("没有数据源");
const QString kNoReportName = QStringLiteral("没有报表名称");
const QString kNoData = QStringLiteral("没有数据");
const QString kWriteFailed = QStringLiteral("Excel打开过程发生错误");
const QString kNoSpreadsheet = QStringLiteral("必须安装Microsoft Excel才能将数据导出到Excel中 ");

// Characters, not UTF-16 units: a character outside the basic plane counts once.
int characterCount(const QString& text) {
    // A surrogate pair, counted on its low half, adds one.
    int n = 0;
    for (const QChar c : text)
        if (!c.isLowSurrogate())
            ++n;
    return n;
}

// A new, empty file in the temporary folder for the report's workbook, so no
// other export can take the name; empty when none could be made.
QString reserveWorkbookFile(const QString& reportName) {
    // The shared temporary folder is used when set, otherwise GetTempFolder.
    const QString folder = Shared().TempFolder.isEmpty() ? GetTempFolder() : Shared().TempFolder;
    QTemporaryFile file(QDir(folder).filePath(ExcelFileStem(reportName) + QStringLiteral("_XXXXXX.xlsx")));
    // The file is kept after this object closes it, so the workbook writer can fill it under the
    // reserved name.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

} // namespace

bool IsLongExcelText(const QString& text) {
    const int n = characterCount(text);
    // For example "123456789" (9 characters, no point) is long and stays text, while "1234567.89"
    // (10 characters with a point) is not long and may become a number.
    return n > 10 || ((n == 9 || n == 10) && !text.contains(QLatin1Char('.')));
}

bool IsPlainDecimal(const QString& text) {
    // Matches an optional minus, an integer part without leading zeros and an optional fraction:
    // "-0.5" matches, while "007", "+1" and "1e5" stay text.
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    return plain.match(text).hasMatch();
}

TXlsxCell ExcelTextCell(int row, int column, const QString& text, bool textFormatWhenLong) {
    TXlsxCell cell;
    cell.Row = row;
    cell.Column = column;
    cell.Value = text;
    if (IsLongExcelText(text)) {
        // Long values become forced-text cells only where the caller asks; captions pass false and
        // get plain text cells.
        cell.Kind = textFormatWhenLong ? TXlsxCell::ckAtText : TXlsxCell::ckText;
    } else if (IsPlainDecimal(text)) {
        cell.Kind = TXlsxCell::ckNumber;
        cell.Number = text.toDouble(); // C locale: "." is the point
    } else {
        cell.Kind = TXlsxCell::ckText;
    }
    return cell;
}

QList<TXlsxCell> PlanExcelCells(const TDataSet& dataSet, bool rowNumbers, const TExcelFieldArray& columns,
                                const TExcelFieldArray& titleCells, const TExcelFieldArray& footerCells) {
    // Every named field is found before anything is planned.
    QList<const TField*> fields;
    bool anyField = false;
    for (const TExcelFieldName& column : columns) {
        // An empty field name yields a null entry that keeps its column position but writes
        // nothing.
        fields << (column.FieldName.isEmpty() ? nullptr : dataSet.FieldByName(column.FieldName));
        // Row numbers are written only if at least one column resolved to a field.
        anyField = anyField || fields.constLast();
    }

    QList<TXlsxCell> cells;
    auto addText = [&cells](int row, int column, const QString& text, bool textFormatWhenLong) {
        if (!text.isEmpty())
            cells << ExcelTextCell(row, column, text, textFormatWhenLong);
    };

    // Title cells: entry i in column i + 1; a label in row 1 puts the text in
    // row 2. The last entry written decides where the header goes.
    int headerRow = 1;
    // For example, entries {Caption "A", FieldName "x"} and {Caption "", FieldName "y"} put A at
    // row 1 column 1, x at row 2 column 1 and y at row 1 column 2. headerRow ends at 2.
    for (int i = 0; i < titleCells.size(); ++i) {
        const TExcelFieldName& title = titleCells[i];
        if (title.FieldName.isEmpty())
            continue;
        if (!title.Caption.isEmpty()) {
            addText(1, i + 1, title.Caption, false);
            addText(2, i + 1, title.FieldName, true);
            headerRow = 3;
        } else {
            addText(1, i + 1, title.FieldName, true);
            headerRow = 2;
        }
    }

    // With row numbers on, column 1 holds them and every data column shifts one to the right.
    const int offset = rowNumbers ? 1 : 0;
    if (rowNumbers)
        addText(headerRow, 1, QStringLiteral("序号"), false);
    for (int i = 0; i < columns.size(); ++i)
        addText(headerRow, i + 1 + offset, columns[i].Caption, false);

    const int records = dataSet.RecordCount();
    for (int k = 0; k < records; ++k) {
        // With headerRow 3, record 0 lands in row 4.
        const int row = headerRow + 1 + k;
        if (rowNumbers && anyField) {
            TXlsxCell number;
            number.Row = row;
            number.Column = 1;
            number.Kind = TXlsxCell::ckNumber;
            number.Number = k + 1;
            cells << number;
        }
        dataSet.ReadRow(k, [&] {
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i])
                    addText(row, i + 1 + offset, fields[i]->AsString().trimmed(), true);
        });
    }

    // Footer cells: entry i in column i + 2 of the first row after the data; a
    // label there puts the text one row lower.
    const int footerRow = headerRow + 1 + records;
    // With headerRow 2 and 5 records, footers start in row 8.
    for (int i = 0; i < footerCells.size(); ++i) {
        const TExcelFieldName& footer = footerCells[i];
        if (footer.FieldName.isEmpty())
            continue;
        if (!footer.Caption.isEmpty()) {
            addText(footerRow, i + 2, footer.Caption, false);
            addText(footerRow + 1, i + 2, footer.FieldName, true);
        } else {
            addText(footerRow, i + 2, footer.FieldName, true);
        }
    }
    return cells;
}

QString ExcelFileStem(const QString& reportName) {
    QString stem;
    for (const QChar c : reportName)
        if (c != QLatin1Char('/') && c != QLatin1Char('\\') && c.category() != QChar::Other_Control)
            stem += c;
    // Repeated until no ".." remains: "a....b" becomes "ab" and "..." becomes ".".
    while (stem.contains(QLatin1String("..")))
        stem.replace(QLatin1String(".."), QString());
    stem = stem.trimmed().left(60);
    // Cutting at 60 UTF-16 units can split a pair; the dangling high half is dropped.
    if (!stem.isEmpty() && stem.back().isHighSurrogate())
        stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("Excel") : stem;
}

TQZExcel::TQZExcel(QObject* owner) : QObject(owner) {}

bool TQZExcel::Export(const TExcelFieldArray& Columns, const TExcelFieldArray& TitleCells,
                      const TExcelFieldArray& FooterCells) {
    if (!DataSet || !DataSet->Active()) {
        ShowInfoBox(kNoDataSource);
        return false;
    }
    if (ReportName.trimmed().isEmpty()) {
        ShowInfoBox(kNoReportName);
        return false;
    }
    if (DataSet->IsEmpty()) {
        ShowInfoBox(kNoData);
        return false;
    }

    QList<TXlsxCell> cells;
    try {
        // ID switches the row-number column on.
        cells = PlanExcelCells(*DataSet, ID, Columns, TitleCells, FooterCells);
    } catch (...) { // a missing field, or any other failure to read: no workbook
        ShowInfoBox(kWriteFailed);
        return false;
    }

    const QString file = reserveWorkbookFile(ReportName);
    // A failed write removes the reserved file, so nothing empty is left behind.
    if (file.isEmpty() || !WriteXlsxWorkbook(file, ValidSheetName(ReportName), cells)) {
        if (!file.isEmpty())
            QFile::remove(file);
        ShowInfoBox(kWriteFailed);
        return false;
    }
    // If opening fails, the written workbook stays in the temporary folder.
    if (!Ui().OpenWithDesktop(file)) {
        ShowInfoBox(kNoSpreadsheet);
        return false;
    }
    return true;
}

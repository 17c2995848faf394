#pragma once
// TQZExcel: copies the records of a data set into a new Excel workbook and
// hands it to the desktop, which opens it in the spreadsheet program: optional
// title cells, a header row of captions, an optional row-number column "序号",
// one sheet row per record and optional footer cells below the data.
//
// The export is planned first (which text goes into which cell, as a number,
// a string or a string in a text-formatted cell) and only then written, so the
// plan is tested apart from the workbook writer. The workbook is a new file in
// the temporary folder, named after the report with a unique suffix; the
// spreadsheet program keeps it open after the component is gone.

#include "platform/XlsxWriter.h"

#include <QList>
#include <QObject>
#include <QString>

class TDataSet;

// One column, title cell or footer cell of an export.
//   column:              FieldName: the data set's field; empty gives a header
//                        without values. Caption: the header caption.
//   title / footer cell: FieldName: the cell's text; empty skips the entry.
//                        Caption: an optional label written above the text.
// Reserved is not used by the export.
struct TExcelFieldName {
    QString FieldName;
    QString Reserved;
    QString Caption;
};
using TExcelFieldArray = QList<TExcelFieldName>;

// A text is long when it has more than 10 characters, or 9 or 10 characters
// and no ".". Long texts go into text-formatted cells, so identity, telephone
// and account numbers keep every digit.
bool IsLongExcelText(const QString& text);
// An optional "-", then "0" or digits not starting with "0", then optionally
// "." and digits: a text the sheet may hold as a number without losing any
// of it ("0012", "+5" or "1,000" are no plain decimals).
bool IsPlainDecimal(const QString& text);
// The cell for `text`: a long text in a text-formatted cell when
// `textFormatWhenLong` (otherwise a plain string), a short plain decimal a
// number, anything else a string.
TXlsxCell ExcelTextCell(int row, int column, const QString& text, bool textFormatWhenLong);

// The cells of an export of every record of `dataSet` (read in place: the
// cursor does not move), in the order they are written. Raises EDatabaseError,
// before anything is planned, when a column names a field the data set lacks.
QList<TXlsxCell> PlanExcelCells(const TDataSet& dataSet, bool rowNumbers, const TExcelFieldArray& columns,
                                const TExcelFieldArray& titleCells, const TExcelFieldArray& footerCells);

// The name part of an export's file: the report name without separators,
// "..", control characters, at most 60 characters; "Excel" when nothing is left.
QString ExcelFileStem(const QString& reportName);

class TQZExcel : public QObject {
    Q_OBJECT
public:
    explicit TQZExcel(QObject* owner = nullptr);

    TDataSet* DataSet = nullptr; // the records to export
    QString ReportName;          // the sheet's and the file's name
    bool ID = false;             // a leading row-number column "序号"

    // Exports every record of DataSet. Each problem is told by an information
    // box and stops the export: "没有数据源" (no data set, or a closed one),
    // "没有报表名称", "没有数据" (no record), "Excel打开过程发生错误" (a column
    // names a missing field, or the workbook cannot be written: no file is
    // opened), "必须安装Microsoft Excel才能将数据导出到Excel中 " (the desktop
    // has no program for the workbook). True when the workbook was written and
    // handed to the desktop.
    bool Export(const TExcelFieldArray& Columns, const TExcelFieldArray& TitleCells = {},
                const TExcelFieldArray& FooterCells = {});
};

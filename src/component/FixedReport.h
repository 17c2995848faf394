#pragma once
// TFixedReport: the fixed report layouts of the list windows (the users list
// and the department lists), painted with QPainter on a QPrinter. Every page is
// A4 portrait: the title (bold, centred), a caption under it at the left, the
// column headings and up to RowsPerPage detail rows, the body framed by a
// two-pixel pen with vertical rules between the columns, and a footer line in
// the caller's words. The rows are read once (Load), so the page count is
// known before anything is shown, and the report never reads the data set
// again: a preview outlives a data set that closes.

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QPrinter;
class QRectF;
class TDataSet;
class QWidget;

struct TFixedReportColumn {
    QString Caption;   // the heading
    QString FieldName; // the field whose text the column shows
    int Width = 10;    // share of the page width, against the other columns
    Qt::Alignment Alignment = Qt::AlignLeft;
};

class TFixedReport {
public:
    QString Title;
    QString Caption; // under the title at the left; none when empty
    QList<TFixedReportColumn> Columns;
    bool RowNumbers = false; // a running "序号" column (right-aligned) in front
    int RowNumberWidth = 8;  // its share of the width
    int RowsPerPage = 38;
    // The footer, left and right: "{pages}" stands for the page count,
    // "{page}" for the page number, "{date}" for the print date.
    QString FooterLeft;
    QString FooterRight;
    QString PrintDate;                           // "YYYY-MM-DD"; today when empty
    QString FontLanguage = QStringLiteral("GB"); // "GB": simplified fonts; else traditional

    // Takes the text of the columns' fields of every record, first to last,
    // without moving the data set's cursor. Raises EDatabaseError for a
    // field the data set lacks.
    void Load(const TDataSet& dataSet);
    void SetRows(QList<QStringList> rows) { m_rows = std::move(rows); }
    const QList<QStringList>& Rows() const { return m_rows; }
    // At least one page: a report without rows prints its headings.
    int PageCount() const;

    // "宋体" with FontLanguage "GB", else "新細明體"; body 10 points ("GB") or
    // 11, title 16 points bold. Glyphs are taken for characters as they are,
    // without font shaping, so the text of a printed file stays readable by
    // programs that extract it.
    QFont BodyFont() const;
    QFont TitleFont() const;

    // Prepares a printer for the layouts: A4 portrait with the report's margins.
    static void SetUpPrinter(QPrinter& printer);
    // Paints pages `fromPage` to `toPage` (from 1; 0 for the last page), each on
    // one printer page, the range cut to the report. False when the printer
    // could not be painted on or refused a new page.
    bool Print(QPrinter& printer, int fromPage = 1, int toPage = 0) const;
    // Paints page `page` (from 1) into `area`, a page's printable area on a
    // device of `dpi` dots per inch.
    void PaintPage(QPainter& painter, const QRectF& area, qreal dpi, int page) const;

    // The footer texts of a page, the stand-ins replaced.
    QString FooterText(const QString& pattern, int page) const;

private:
    QList<QStringList> m_rows;
};

// A new printer set up as `printer`: the same device or PDF file, paper,
// copies, collation, colour, sides and page order, and idle whatever state
// `printer` is in. A job runs on such a copy, or a failed job's printer is
// replaced by one: a printer whose job could not start may stay busy with it
// and refuse every later setting and job.
std::unique_ptr<QPrinter> IdlePrinterLike(const QPrinter& printer);

// Whether `printer` can take a job: it writes into a named PDF file, or a
// device printer is installed. A failing printer look-up counts as none.
bool PrinterReady(const QPrinter& printer);
// Where every print goes on a machine without a printer: the save dialog
// (owned by `owner`) asks for a PDF file, ".pdf" is added to a name without
// a suffix, and `printer` is set to write that file. False when the dialog is
// cancelled; `printer` is then left as it was.
bool ChoosePdfFile(QWidget* owner, QPrinter& printer);

// The users list: "用户列表", columns "用户编号", "用户姓名", "用户状态", "备注",
// "注册日期" over USE_ID, USE_NAME, STOP_RIGHT, NOTE, CREATE_DATE; 38 rows a
// page; footer "共:n页", "第:m页", "打印日期:date".
TFixedReport UsersReportLayout();
// The department lists: "单位部门资料" with the organisation's name under it,
// columns "名称" (COMPANY_NAME) and "联系电话" (COMPANY_PHONE), with a leading
// "序号" column when `rowNumbers`; 35 rows a page; footer "共n页", "第m页",
// "打印日期:date".
TFixedReport DeptReportLayout(bool rowNumbers, const QString& companyName);

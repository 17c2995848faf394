#pragma once
// The report run time: loads a template, rewrites the placeholders the user
// typed into their internal forms, binds the data sets named by a small data
// script, keeps template variables, and builds pages (header lines, one
// detail row per record, footer lines, page and report sums, row and page
// numbers), each page kept as a template stream. Printing and the preview
// read those pages back.
//
// Messages leave through OnMessage only; it shows an information box unless
// replaced.

#include "ReportTemplate.h"

#include "Fun/Decimal.h"
#include "Fun/QZFunTypes.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;
class TDataSet;
class TField;
class TPreviewForm;
class TREPmessform;

struct TDatasetItem {
    TDataSet* DataSet = nullptr; // not owned
    QString Name;                // upper case
};

struct TVarTableItem {
    QString Name; // ASCII letters in upper case
    QString Value;
};

// A combined template cell and its copy on the page being built.
struct TCellTable {
    const TReportCell* TemplateCell = nullptr;
    TReportCell* PageCell = nullptr;
};

// The mark that begins the internal form of a system value ("<name>").
inline constexpr char16_t kSystemMark = u'`';
// Detail cells that take part in the sums.
constexpr int kSumColumns = 41;

class TReportRunTime : public QObject {
public:
    explicit TReportRunTime(QObject* owner = nullptr);
    ~TReportRunTime() override;

    // ---- published state
    const QString& ReportFile() const { return m_reportFile; }
    // Stores the name; a non-empty name loads that template file at once.
    void SetReportFile(const QString& fileName);
    bool EnableEdit = false;
    bool EditEpt = false;
    bool AddSpace = false;
    // The data script's lines; SetSetData copies them and runs each in apply mode.
    QStringList SetData;
    void SetSetData(const QStringList& lines);

    // ---- set by the users
    TPrintFieldsArray PrintFields; // set before loading: loading rewrites from it
    TDataSet* DefaultDataSet = nullptr;
    QString ReportTitle;
    bool InPreview = false;
    // Where every message of the engine goes; an information box by default.
    std::function<void(const QString&)> OnMessage;
    // Today and now for DATE, TIME and DATETIME; the clock by default.
    std::function<QDateTime()> Clock;

    // ---- loading
    // Reads ReportFile; a file that holds no sound template shows "打开报表错误"
    // and keeps the template loaded before. A file that cannot be opened
    // raises EFOpenError.
    void LoadTemplateFile();
    // The same from `bytes` at `position`, a stored template unless `kind`
    // tells a page (the designer opened on one); "格式不正确..." for a bad
    // stream.
    bool LoadTemplateFromStream(const QByteArray& bytes, qint64 position,
                                TStreamKind kind = TStreamKind::Stored);

    // ---- data script, bindings and variables
    void RunScriptLine(bool disableControls, bool apply, const QString& line);
    void AddDataSet(const QString& name, TDataSet* dataSet);
    TDataSet* FindDataSet(const QString& name) const;
    void FreeDataSets() { DataSets.clear(); }
    void SetVarValue(const QString& name, const QString& value);
    // The data set a "Form.Component" or "Component" path names, or none.
    TDataSet* FindComponentDataSet(const QString& path) const;

    // ---- the template language and page building
    QString RewritePlaceholder(const QString& text) const;
    QString SystemValue(const QString& text) const;
    TField* FieldOfPlaceholder(const QString& text) const;
    void FillCell(bool blank, TReportCell& pageCell, TDataSet* detail, const TReportCell& templateCell);
    // Count pass (false): the page count. Write pass (true, with the count):
    // writes the pages and returns the index of the detail line (0 without).
    int BuildPages(bool writePages, int totalPages);
    void AppendPage(int pageNo, int pageCount);
    void WritePage(QByteArray& stream, int pageNo, int pageCount, qint64 position);
    QString SumAllText(const QString& format, const QString& text);
    QString SumPageText(const QString& format, const QString& text);
    // Reads a page the run time built; its texts are read whole (a page is
    // never stored, so no length limit of a template file applies).
    bool ReadPage(const QByteArray& stream, qint64 position);
    bool LoadPage(int pageIndex);
    // The count pass, then the write pass with its result; the page count.
    int PreparePages();
    // Whether page `page` (from 1) of the pages built holds the template's
    // lines in their places: the header lines first and the footer lines from
    // the first one on, as every page that fits its sheet does. A further
    // sheet of a taller page holds them when it begins with the repeated
    // header (rows or pieces of a row's text below it); one that begins
    // without the header (a header too tall to repeat), holds no row, or
    // whose footer leaves out its first lines (the page number without the
    // page total above it) does not, so nothing edited there may stand for
    // template lines. False for a page not built by the last write pass.
    bool PageInPlace(int page) const;

    // ---- printing and preview
    // Builds the pages and prints them: mode 1 every page with the printer as
    // it is set, any other mode asks for a page range in the print dialog.
    // Without a printer (none installed and no PDF file named), every mode
    // prints every page into a PDF file chosen in the save dialog (cancelling
    // it prints nothing). No page built: no print job. A printer that does
    // not start, continue or end the job says "打印机错误或打印机驱动程序错误 !"
    // (any other failure the building message); the job's painter is ended
    // and the next print starts on an idle printer set up alike.
    void Print(int mode);
    // Builds the pages and shows them in the modal preview window;
    // `asPrinted` draws only the borders that print.
    void PrintPreview(bool asPrinted);
    // Draws PageLines onto the painter's whole device (a printer's printable
    // area), page pixels scaled alike in both directions; frees them.
    void RenderPage(QPainter& painter);
    // Aborts a running print job; false when that failed.
    bool AbortPrinting();
    // The preview's page setup: the margin dialog on ReportFile (on a copy of
    // the loaded template when it came from a table, so the margins hold for
    // this run); when confirmed, the template is reloaded and the pages built
    // again with the running preview's bindings. Whether they were.
    bool PageSetup();
    // Opens the template designer on ReportFile; nothing while no designer
    // is registered (TemplateDesigner).
    virtual void Design();
    // The design-time preview: ReportFile and SetData alone, pages editable
    // when EnableEdit, column widths written back into the pages.
    virtual void Preview();
    // The printer of this run time: the template's paper is set on it for
    // every print and preview and stays set afterwards. Tests point it at a
    // PDF file.
    QPrinter& Printer();
    // Prints and previews on `printer` from now on (tests hand a stand-in
    // device).
    void SetPrinter(std::shared_ptr<QPrinter> printer) { m_printer = std::move(printer); }
    // Sets the template's paper on the printer: the paper code as a page size
    // (9 A4, 8 A3, 11 A5, 1 Letter, 5 Legal ...), 256 a size of its own from
    // the page in page pixels (length and width kept in tenths of a
    // millimetre, portrait), and the orientation (1 portrait, 2 landscape).
    void ApplyTemplatePaper(QPrinter& printer);
    // The window that owns this run time's dialogs (the holding window).
    QWidget* OwnerWindow() const;
    // The count pass, then the write pass with the progress window shown;
    // the page count (0: no page, no write pass) and the write pass's result
    // (the detail line index).
    int BuildShownPages(int* detailIndex = nullptr);
    TPreviewForm* PreviewForm = nullptr; // while a preview runs
    TREPmessform* ProgressForm();

    // ---- state
    TReportTemplate Template; // header values, TemplateLines, paper settings
    std::vector<TReportLine*> PageLines;
    std::vector<QByteArray> PageStreams;
    std::array<TDecimal, kSumColumns> PageSums{};
    std::array<TDecimal, kSumColumns> TotalSums{};
    std::vector<TVarTableItem> VarTable;
    std::vector<TDatasetItem> DataSets;
    std::vector<TCellTable> CellTable;
    int PageNo = 0;
    int BodyLineCount = 0;
    int RowNo = 0;
    int SumLineIndex = 0;

private:
    // Writes the built pages onto sheets, with the sums resolved for each.
    friend class TSheetWriter;
    void message(const QString& text) const;
    void rewriteTemplate();
    QString cellValueText(TField* field, TReportCell& pageCell) const;
    std::unique_ptr<TReportLine> fillLine(const TReportLine& templateLine, TDataSet* detail, bool blank);
    // Adds (sign +1) or takes away (-1) the current record's detail values;
    // false when a value cannot be read as a number.
    bool addRecordSums(const TReportLine& detailLine, TDataSet* detail, int sign);
    // `quiet`: no message for a faulty expression (the text is only measured).
    QString sumText(const QString& format, const QString& text, bool page, bool quiet = false);
    // What a cell holding a SUM or SUMPAGE text prints with the sums as they are.
    QString sumCellText(const TReportCell& cell, bool quiet);
    QString resolvedText(const TReportCell& cell, int pageNo, int pageCount);
    // For each page stream, whether the sheet holds the template's lines in
    // their places (PageInPlace).
    std::vector<bool> m_pagesInPlace;
    // The sum texts of the page being written, resolved once when it was laid out.
    QHash<const TReportCell*, QString> m_pageSumTexts;

    QString m_reportFile;
    std::shared_ptr<QPrinter> m_printer;
    std::shared_ptr<TREPmessform> m_progress;
    bool m_printing = false;
    void freeBindingsUnlessPreviewing();
    // Prints pages `from`..`to` on the printer: raises EPrintJobFailed when
    // the printer does not start, continue or end the job.
    void printPages(QPrinter& printer, int from, int to);
    // Replaces the printer by an idle one set up alike (after a job that
    // broke off).
    void idlePrinter();
    // After a failed print: the progress window hidden, the bindings freed
    // and the printer made idle.
    void jobFailed();
    std::vector<std::unique_ptr<TReportLine>> m_readPageLines; // lines of a page read back
};

// The template designer, registered by the library that builds it: opens
// the template file `fileName`, or the page stream `page` when given, modally
// over `owner`. Unset while there is no designer; windows then offer no way
// to it.
using TTemplateDesigner = std::function<void(QWidget* owner, const QString& fileName, QByteArray* page)>;
TTemplateDesigner& TemplateDesigner();

// True when the text is marked and its keyword (ASCII letters in upper
// case) begins with "SUM(" / "SUMPAGE(" / "PAGENUM".
bool IsSumText(const QString& text);
bool IsSumPageText(const QString& text);
bool IsPageNumText(const QString& text);

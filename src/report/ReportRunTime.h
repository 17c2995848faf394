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
#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TField;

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
    // The same from `bytes` at `position`; "格式不正确..." for a bad stream.
    bool LoadTemplateFromStream(const QByteArray& bytes, qint64 position);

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
    bool ReadPage(const QByteArray& stream, qint64 position);
    bool LoadPage(int pageIndex);
    // The count pass, then the write pass with its result; the page count.
    int PreparePages();

    // Printing (mode 1: every page without the print dialog) and the preview.
    void Print(int mode);
    void PrintPreview(bool asPrinted);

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
    void message(const QString& text) const;
    void rewriteTemplate();
    QString cellValueText(TField* field, TReportCell& pageCell) const;
    std::unique_ptr<TReportLine> fillLine(const TReportLine& templateLine, TDataSet* detail, bool blank);
    // Adds (sign +1) or takes away (-1) the current record's detail values;
    // false when a value cannot be read as a number.
    bool addRecordSums(const TReportLine& detailLine, TDataSet* detail, int sign);
    QString sumText(const QString& format, const QString& text, bool page);
    QString resolvedText(const TReportCell& cell, int pageNo, int pageCount);

    QString m_reportFile;
    std::vector<std::unique_ptr<TReportLine>> m_readPageLines; // lines of a page read back
};

// True when the text is marked and its keyword (ASCII letters in upper
// case) begins with "SUM(" / "SUMPAGE(" / "PAGENUM".
bool IsSumText(const QString& text);
bool IsSumPageText(const QString& text);
bool IsPageNumText(const QString& text);

#pragma once
// TPrevForm ("打印预览窗口"): the program's window for previewing a fixed
// report (FixedReport.h). Not modal, on top of the other windows, maximised;
// it deletes itself when closed. It pages through the report, zooms, prints
// (F11) and, where the caller shows its button, exports the report's data set
// to Excel through its TQZExcel.
//
// How a list window previews a report (PreviewUsersReport and
// PreviewDeptReport below do all of it):
//   1. make the report and Load it from the data set;
//   2. create the window, owned by the calling window (which owns the data
//      set, so the window never outlives it); it becomes PrevForm;
//   3. optionally: ExcelRowNumbers, Button_Excel->show(), QZExcel's DataSet
//      and ReportName, ExcelFields;
//   4. ShowPreview().
//
// Printers: before the pages are prepared and before printing, the window
// checks that a printer can take the report; without one it says
// "打印机错误或打印机驱动程序错误 !" and goes on with A4 defaults, and F11
// then writes a PDF file chosen in a save dialog instead.

#include "component/FixedReport.h"
#include "component/QZExcelUnit.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPrintPreviewWidget;
class QPrinter;
class QStatusBar;
class QToolButton;

class TPrevForm : public QWidget {
    Q_OBJECT
public:
    explicit TPrevForm(QWidget* owner, TFixedReport report);
    ~TPrevForm() override;

    QToolButton* sbtn100;      // "按1:1显示"
    QToolButton* sbtnAll;      // "整页显示"
    QToolButton* sbtnFirst;    // "第一页"
    QToolButton* sbtnPre;      // "前一页"
    QToolButton* sbtnNext;     // "下一页"
    QToolButton* sbtnEnd;      // "末一页"
    QToolButton* PrintSB;      // "F11 打印"
    QToolButton* Button_Excel; // "导到Excel", hidden unless the caller shows it
    QToolButton* CloseSB;      // "F4 关闭"
    QPrintPreviewWidget* OwnQRPre;
    QStatusBar* sbarPrint;
    // On the preview and on PrintSB: "打印机设定" (Ctrl+P), "放大" (Ctrl+Up), "缩小" (Ctrl+Down).
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N5;
    QAction* N6;

    TQZExcel* QZExcel;
    TExcelFieldArray ExcelFields; // the export's columns
    bool ExcelRowNumbers = false; // the export's leading "序号" column

    // Prepares the pages (after the printer check) and shows the window
    // maximised, without waiting.
    void ShowPreview();

    // The status bar's text.
    QString StatusText() const;
    // The preview's zoom in percent; a value outside 2 to 2000 is ignored.
    int Zoom() const;
    void SetZoom(int percent);

    const TFixedReport& Report() const { return m_report; }
    // The printer the window previews and prints on; the print dialog of
    // "打印机设定" sets it up for F11.
    QPrinter& Printer() const { return *m_printer; }
    // Whether a printer can take the report: the printer writes into a chosen
    // file, or a printer is installed. A failing look-up counts as none.
    bool PrinterReady() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void preparePages();
    void setStatus(const QString& text);
    void OwnQRPrePageAvailable();
    void sbtnWidClick(QObject* sender);
    void sbtnFirstClick(QObject* sender);
    void sbtnPreClick();
    void PrintSBClick();
    void Button_ExcelClick();
    void CloseSBClick();
    void sbtnPrinterClick();
    void N5Click();
    void N6Click();

    TFixedReport m_report;
    std::unique_ptr<QPrinter> m_printer;
    QLabel* m_statusText = nullptr;
};

// The preview window created last; null once it is closed.
extern QPointer<TPrevForm> PrevForm;

// The users list of `users` (the users window's query) previewed in a new
// window owned by `owner`, with the Excel export of USE_ID "用户编号",
// USE_NAME "用户姓名", STOP_RIGHT "用户状态", NOTE "备注", CREATE_DATE
// "建档日期" and row numbers, under the name "用户列表".
TPrevForm* PreviewUsersReport(QWidget* owner, TDataSet& users);
// The department list of `rows` (the print buffer the department window
// filled) previewed in a new window owned by `owner`: with the "序号" column
// when `rowNumbers`, the organisation's name from the shared state under the
// title, and the Excel export of COMPANY_NAME "部门名称", COMPANY_PHONE "电话",
// NOTE "备注" under "单位部门资料", with row numbers when `rowNumbers`.
TPrevForm* PreviewDeptReport(QWidget* owner, TDataSet& rows, bool rowNumbers);

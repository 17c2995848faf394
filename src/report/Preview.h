#pragma once
// The preview window "打印预览": shows the pages a run time built, one at a
// time in a grid control, with paging, fitting, zooming (10 to 400 percent)
// and printing. It holds the run time's page streams without owning them.

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QStatusBar;
class QToolButton;
class TReportControl;
class TReportRunTime;

class TPreviewForm : public QDialog {
    Q_OBJECT

public:
    TPreviewForm(QWidget* owner, TReportRunTime* runTime);
    ~TPreviewForm() override;

    // Takes the pages, shows the current one and runs the window modally;
    // with no page the window is not shown.
    void ShowPages(std::vector<QByteArray>* pages);
    void SetPages(std::vector<QByteArray>* pages);
    void ShowPage();
    void SetEditable(bool editable);
    void ShowEditButton(bool shown);
    void SetAsPrinted(bool asPrinted);
    // The stream of a page (from 1), null outside the pages.
    QByteArray* PageStream(int page) const;

    // The zoom that fits a page of the saved size into a window of `window`.
    static int FitZoom(QSize window, int savedPageWidth, int savedPageHeight);

    int Zoom = 75;
    bool Editable = false;
    bool EditButtonShown = false;
    int CurrentPage = 1;
    int PageCount = 1;
    // The detail line index of the pages (the write pass's result), for the
    // column-width write-back.
    int Tag = 0;

    QToolButton* PrintBtn = nullptr;
    QToolButton* SpeedButton1 = nullptr; // "打印设置"
    QToolButton* SpeedButton2 = nullptr; // "中止打印"
    QToolButton* SpeedButton3 = nullptr; // fit
    QToolButton* SpeedButton4 = nullptr; // zoom in
    QToolButton* SpeedButton5 = nullptr; // zoom out
    QToolButton* PrevPageBtn = nullptr;
    QToolButton* NextPageBtn = nullptr;
    QToolButton* But1 = nullptr;     // first page
    QToolButton* But2 = nullptr;     // last page
    QToolButton* EditEptk = nullptr; // "修改模板"
    QToolButton* CloseBtn = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TReportControl* ReportControl1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusText = nullptr;

    void PrintBtnClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void PrevPageBtnClick();
    void NextPageBtnClick();
    void But1Click();
    void But2Click();
    void EditEptkClick();
    void SpeedButton1Click();
    void CloseBtnClick();
    // Zoom to the percent (kept within 10..400), page centred again.
    void SetZoom(int percent);
    void Fit();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre();
    void applyStates();
    void goToPage(int page);
    // Runs a rebuild of the run time's pages and shows them when it made
    // them; a failed rebuild closes the window and passes the error on.
    bool rebuildPages(const std::function<bool()>& rebuild);
    void writeBack();

    TReportRunTime* m_runTime = nullptr;
    std::vector<QByteArray>* m_pages = nullptr;
    QWidget* m_sheet = nullptr; // the scroll box's content, behind the page
};

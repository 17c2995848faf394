/*
 * Builds the preview dialog: a row of tool buttons, a scroll area whose content widget (m_sheet)
 * carries the grid control that shows one page, and a status bar with the page number. The pages
 * are byte streams held elsewhere, normally the run time's PageStreams; ShowPage loads the current
 * one into the control with the scale kept, then applies the editable and edit-button states again
 * and centres the page. Zoom records the control's scale; Fit and SetZoom set both, and centre
 * places the control and sizes the sheet. Printing, page setup and template editing rebuild the
 * run time's pages and point the form back at them.
 */
#include "Preview.h"

#include "REPmess.h"
#include "ReportControl.h"
#include "ReportRunTime.h"

#include "Fun/AppException.h"
#include "Fun/UiService.h"
#include "component/QZWidgetHelpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Percent added or taken away by one zoom click: 75 becomes 85 or 65.
constexpr int kZoomStep = 10;

// The buttons appear left to right in the order they are made; the text serves as the tooltip too.
QToolButton* MakeButton(QWidget* parent, QHBoxLayout* row, const QString& name, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(text);
    button->setAutoRaise(true);
    row->addWidget(button);
    return button;
}

template <typename F> void OnClick(QToolButton* button, F&& body) {
    // The body is copied into the slot, so it outlives this call; the button is the connection's
    // context, so the connection goes when the button does.
    QObject::connect(button, &QToolButton::clicked, button, [body] { GuardedCall(body); });
}

} // namespace

TPreviewForm::TPreviewForm(QWidget* owner, TReportRunTime* runTime) : QDialog(owner), m_runTime(runTime) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("打印预览"));
    // Fit at the end of the constructor works from this size: with a saved page of 758 x 1037,
    // FitZoom gives 42.
    resize(715, 550);
    const QColor backdrop(64, 128, 128);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, backdrop);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* top = new QWidget(this);
    top->setAutoFillBackground(true);
    top->setPalette(QPalette(QColor(240, 240, 240)));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(4, 2, 4, 2);
    PrintBtn = MakeButton(top, row, QStringLiteral("PrintBtn"), QStringLiteral("打印"));
    SpeedButton1 = MakeButton(top, row, QStringLiteral("SpeedButton1"), QStringLiteral("打印设置"));
    SpeedButton2 = MakeButton(top, row, QStringLiteral("SpeedButton2"), QStringLiteral("中止打印"));
    SpeedButton3 = MakeButton(top, row, QStringLiteral("SpeedButton3"), QStringLiteral("最适合的宿放比例"));
    SpeedButton4 = MakeButton(top, row, QStringLiteral("SpeedButton4"), QStringLiteral("放大"));
    SpeedButton5 = MakeButton(top, row, QStringLiteral("SpeedButton5"), QStringLiteral("缩小"));
    PrevPageBtn = MakeButton(top, row, QStringLiteral("PrevPageBtn"), QStringLiteral("上一页"));
    NextPageBtn = MakeButton(top, row, QStringLiteral("NextPageBtn"), QStringLiteral("下一页"));
    But1 = MakeButton(top, row, QStringLiteral("But1"), QStringLiteral("第一页"));
    But2 = MakeButton(top, row, QStringLiteral("But2"), QStringLiteral("最后一页"));
    EditEptk = MakeButton(top, row, QStringLiteral("EditEptk"), QStringLiteral("修改模板"));
    CloseBtn = MakeButton(top, row, QStringLiteral("CloseBtn"), QStringLiteral("关闭"));
    row->addStretch(1);
    // Abort is enabled only while printing runs, first and previous page only past page 1, and the
    // edit button only through ShowEditButton.
    SpeedButton2->setEnabled(false);
    PrevPageBtn->setEnabled(false);
    But1->setEnabled(false);
    EditEptk->hide();

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The sheet keeps the size centre gives it, so scroll bars appear only when the page is larger
    // than the viewport.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setPalette(palette);
    ScrollBox1->viewport()->setAutoFillBackground(true);
    ScrollBox1->viewport()->setPalette(palette);
    m_sheet = new QWidget;
    m_sheet->setAutoFillBackground(true);
    m_sheet->setPalette(palette);
    ReportControl1 = new TReportControl(m_sheet);
    ReportControl1->setObjectName(QStringLiteral("ReportControl1"));
    // The scroll area takes the sheet, which was made without a parent, as its child.
    ScrollBox1->setWidget(m_sheet);
    // The page is centred again whenever the room beside it changes size.
    ScrollBox1->viewport()->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusText = new QLabel(StatusBar1);
    StatusText->setFixedWidth(150);
    StatusText->setAlignment(Qt::AlignCenter);
    StatusBar1->addWidget(StatusText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(StatusBar1);

    OnClick(PrintBtn, [this] { PrintBtnClick(); });
    OnClick(SpeedButton1, [this] { SpeedButton1Click(); });
    OnClick(SpeedButton2, [this] { SpeedButton2Click(); });
    OnClick(SpeedButton3, [this] { SpeedButton3Click(); });
    OnClick(SpeedButton4, [this] { SpeedButton4Click(); });
    OnClick(SpeedButton5, [this] { SpeedButton5Click(); });
    OnClick(PrevPageBtn, [this] { PrevPageBtnClick(); });
    OnClick(NextPageBtn, [this] { NextPageBtnClick(); });
    OnClick(But1, [this] { But1Click(); });
    OnClick(But2, [this] { But2Click(); });
    OnClick(EditEptk, [this] { EditEptkClick(); });
    OnClick(CloseBtn, [this] { CloseBtnClick(); });
    // A click on the page shows it at its own size (the control zooms itself).
    ReportControl1->OnMouseUp = [this] {
        // The control has changed its own scale, so Zoom follows it before the page is centred
        // again.
        Zoom = ReportControl1->ReportScale;
        centre();
    };
    // A change of size reported by the control may write column widths back into the page stream
    // (writeBack).
    ReportControl1->OnResized = [this] { writeBack(); };

    Fit();
}

TPreviewForm::~TPreviewForm() = default;

int TPreviewForm::FitZoom(QSize window, int savedPageWidth, int savedPageHeight) {
    // 100 when the room holds the page or the page has no positive size, otherwise the percent
    // truncated; fitting never zooms in beyond 100.
    auto along = [](int room, int page) {
        if (page <= 0 || room >= page)
            return 100;
        return int(std::trunc(double(room) / page * 100));
    };
    // For a 715 x 550 window and a 758 x 1037 page: height trunc(440 / 1037 * 100) = 42, width
    // trunc(545 / 758 * 100) = 71; the smaller, 42, is kept within the scale limits.
    const int zoom =
        std::min(along(window.height() - 110, savedPageHeight), along(window.width() - 170, savedPageWidth));
    return std::clamp(zoom, kMinReportScale, kMaxReportScale);
}

void TPreviewForm::Fit() {
    Zoom = FitZoom(size(), ReportControl1->SavedPageWidth, ReportControl1->SavedPageHeight);
    ReportControl1->SetScale(Zoom);
    centre();
}

void TPreviewForm::centre() {
    const int clientWidth = ScrollBox1->viewport()->width();
    const int w = ReportControl1->width(), h = ReportControl1->height();
    // With a 700-wide viewport and a 318-wide page, left is (700 - 318 - 20) / 2 = 181; when the
    // page does not fit, it sits 23 from the left edge and scrolls.
    const int left = clientWidth > w + 20 ? (clientWidth - w - 20) / 2 : 23;
    // The top is worked out from the dialog's height rather than the viewport's, and never above
    // 10.
    const int top = std::max(10, (height() - h - 110) / 2 + 10);
    ReportControl1->move(left, top);
    // The sheet is at least the viewport, and grows to take the page plus 23 to its right and 10
    // below it, so scrolling reaches its edges.
    m_sheet->resize(std::max(ScrollBox1->viewport()->width(), left + w + 23),
                    std::max(ScrollBox1->viewport()->height(), top + h + 10));
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Each resize fits the page again, so a zoom chosen with the buttons gives way to the fitted
    // one.
    GuardedCall([&] { Fit(); });
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == ScrollBox1->viewport())
        GuardedCall([&] { centre(); });
    // The resize is only watched; the event goes on to the viewport.
    return QDialog::eventFilter(watched, event);
}

void TPreviewForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // On becoming active again the stored states are set once more, so the edit button follows
    // whether a designer exists now.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        GuardedCall([&] { applyStates(); });
}

void TPreviewForm::ShowPages(std::vector<QByteArray>* pages) {
    SetPages(pages);
    // A null or empty page list returns before the window is shown or run.
    if (!m_pages || m_pages->empty())
        return;
    ShowPage();
    SetMaximisedOnScreen(this);
    Ui().RunModal(*this);
}

void TPreviewForm::SetPages(std::vector<QByteArray>* pages) {
    m_pages = pages;
}

QByteArray* TPreviewForm::PageStream(int page) const {
    if (!m_pages || page < 1 || page > int(m_pages->size()))
        return nullptr;
    // Pages count from 1; page 0 and pages past the end give null.
    return &(*m_pages)[size_t(page - 1)];
}

void TPreviewForm::ShowPage() {
    PageCount = m_pages ? int(m_pages->size()) : 0;
    // CurrentPage is clamped to 1..PageCount; with no pages it ends at 1 and all four paging
    // buttons are disabled.
    if (CurrentPage > PageCount)
        CurrentPage = PageCount;
    if (CurrentPage < 1)
        CurrentPage = 1;
    PrevPageBtn->setEnabled(CurrentPage > 1);
    But1->setEnabled(CurrentPage > 1);
    NextPageBtn->setEnabled(CurrentPage < PageCount);
    But2->setEnabled(CurrentPage < PageCount);
    StatusText->setText(QStringLiteral("第%1／%2页").arg(CurrentPage).arg(PageCount));
    if (QByteArray* page = PageStream(CurrentPage)) {
        // The scale is read before the load and set again after it, so the zoom carries from page
        // to page; painting is off so the page is not drawn between the two.
        setUpdatesEnabled(false);
        const int scale = ReportControl1->ReportScale;
        ReportControl1->LoadFromStream(*page, 0, TStreamKind::Page);
        ReportControl1->SetScale(scale);
        setUpdatesEnabled(true);
    }
    applyStates();
    centre();
}

void TPreviewForm::applyStates() {
    SetEditable(Editable);
    ShowEditButton(EditButtonShown);
}

void TPreviewForm::SetEditable(bool editable) {
    Editable = editable;
    ReportControl1->setEnabled(editable);
}

void TPreviewForm::ShowEditButton(bool shown) {
    EditButtonShown = shown;
    // Without a designer there is no template to edit.
    EditEptk->setVisible(shown && bool(TemplateDesigner()));
}

void TPreviewForm::SetAsPrinted(bool asPrinted) {
    ReportControl1->PreviewMode = asPrinted;
    ReportControl1->update();
}

void TPreviewForm::goToPage(int page) {
    // std::max keeps the range valid when PageCount is 0: the page becomes 1.
    CurrentPage = std::clamp(page, 1, std::max(1, PageCount));
    ShowPage();
}

void TPreviewForm::NextPageBtnClick() {
    goToPage(CurrentPage + 1);
}

void TPreviewForm::PrevPageBtnClick() {
    goToPage(CurrentPage - 1);
}

void TPreviewForm::But1Click() {
    goToPage(1);
}

void TPreviewForm::But2Click() {
    goToPage(PageCount);
}

void TPreviewForm::SetZoom(int percent) {
    // Any open cell editor is closed before the scale changes; 400 plus a step of 10 stays at 400.
    ReportControl1->CloseEditor();
    Zoom = std::clamp(percent, kMinReportScale, kMaxReportScale);
    ReportControl1->hide();
    ReportControl1->SetScale(Zoom);
    ReportControl1->show();
    centre();
}

void TPreviewForm::SpeedButton3Click() {
    ReportControl1->CloseEditor();
    Fit();
}

void TPreviewForm::SpeedButton4Click() {
    SetZoom(Zoom + kZoomStep);
}

void TPreviewForm::SpeedButton5Click() {
    SetZoom(Zoom - kZoomStep);
}

void TPreviewForm::PrintBtnClick() {
    if (!m_runTime)
        return;
    // Abort can be pressed only while Print(0) is running.
    SpeedButton2->setEnabled(true);
    m_runTime->Print(0);
    SpeedButton2->setEnabled(false);
    // Printing built the pages anew.
    SetPages(&m_runTime->PageStreams);
    ShowPage();
}

void TPreviewForm::SpeedButton2Click() {
    if (!m_runTime)
        return;
    // Abort stays enabled when AbortPrinting returns false.
    SpeedButton2->setEnabled(!m_runTime->AbortPrinting());
}

void TPreviewForm::SpeedButton1Click() {
    // A setup that rebuilt the pages goes back to page 1; Fit runs whether or not it did.
    if (m_runTime && rebuildPages([this] { return m_runTime->PageSetup(); }))
        goToPage(1);
    Fit();
}

void TPreviewForm::EditEptkClick() {
    if (!TemplateDesigner())
        return;
    // The designer gets this window, an empty name and the current page's stream.
    TemplateDesigner()(this, QString(), PageStream(CurrentPage));
    if (m_runTime)
        rebuildPages([this] {
            if (!m_runTime->ReportFile().isEmpty())
                m_runTime->LoadTemplateFile();
            m_runTime->BuildShownPages();
            return true;
        });
    // Goes to page 1 even without a run time.
    goToPage(1);
}

// Callers make sure m_runTime is set. The pages are cleared and the form let go of them before
// closing, so no later paint or write-back reaches half-built streams; the error is then thrown
// on.
bool TPreviewForm::rebuildPages(const std::function<bool()>& rebuild) {
    try {
        if (!rebuild())
            return false;
    } catch (...) {
        // Half-built pages are no pages: the preview ends with the error.
        m_runTime->PageStreams.clear();
        SetPages(nullptr);
        close();
        throw;
    }
    SetPages(&m_runTime->PageStreams);
    ShowPage();
    return true;
}

void TPreviewForm::CloseBtnClick() {
    close();
}

void TPreviewForm::writeBack() {
    // Writes back only while the control edits pages, a detail line index (Tag) is set and
    // VreportEdit is off.
    if (!ReportControl1->PageEditing || Tag == 0 || ReportControl1->VreportEdit)
        return;
    // Widths are taken only from a sheet whose lines stand for the
    // template's lines; a further sheet of a page taller than its sheet may
    // begin with pieces of a row or with footer lines.
    if (m_runTime && !m_runTime->PageInPlace(CurrentPage))
        return;
    if (QByteArray* page = PageStream(CurrentPage)) {
        // The widths are captured for line Tag, then written into the current page's stream where
        // it is stored.
        ReportControl1->CaptureWidths(Tag);
        ReportControl1->WriteBackStream(*page);
    }
}

#include "component/PrevFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZWidgetHelpers.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TPrevForm> PrevForm;

namespace {

const QString kPrinterError = QStringLiteral("打印机错误或打印机驱动程序错误 !");
constexpr int kMinZoom = 2;
constexpr int kMaxZoom = 2000;

QToolButton* addButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setMinimumHeight(27);
    button->setCursor(Qt::PointingHandCursor);
    row->addWidget(button);
    return button;
}

// An action of the window that answers its key wherever the focus is in it.
QAction* windowKey(QWidget* window, const QKeySequence& key, std::function<void()> handler) {
    auto* action = new QAction(window);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, [handler] { GuardedCall(handler); });
    return action;
}

} // namespace

TPrevForm::TPrevForm(QWidget* owner, TFixedReport report)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), m_report(std::move(report)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("PrevForm"));
    setWindowTitle(QStringLiteral("打印预览窗口"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    resize(800, 575);
    TFixedReport::SetUpPrinter(*m_printer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    sbtn100 = addButton(bar, row, "sbtn100", QStringLiteral("按1:1显示"));
    sbtnAll = addButton(bar, row, "sbtnAll", QStringLiteral("整页显示"));
    sbtnFirst = addButton(bar, row, "sbtnFirst", QStringLiteral("第一页"));
    sbtnPre = addButton(bar, row, "sbtnPre", QStringLiteral("前一页"));
    sbtnNext = addButton(bar, row, "sbtnNext", QStringLiteral("下一页"));
    sbtnEnd = addButton(bar, row, "sbtnEnd", QStringLiteral("末一页"));
    PrintSB = addButton(bar, row, "PrintSB", QStringLiteral("F11 打印"));
    Button_Excel = addButton(bar, row, "Button_Excel", QStringLiteral("导到Excel"));
    Button_Excel->hide();
    CloseSB = addButton(bar, row, "CloseSB", QStringLiteral("F4 关闭"));
    row->addStretch(1);
    layout->addWidget(bar);

    OwnQRPre = new QPrintPreviewWidget(m_printer.get(), this);
    OwnQRPre->setObjectName(QStringLiteral("OwnQRPre"));
    OwnQRPre->setZoomFactor(1.0);
    layout->addWidget(OwnQRPre, 1);

    sbarPrint = new QStatusBar(this);
    sbarPrint->setSizeGripEnabled(false);
    m_statusText = new QLabel(sbarPrint);
    sbarPrint->addWidget(m_statusText, 1);
    layout->addWidget(sbarPrint);

    QZExcel = new TQZExcel(this);

    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("打印机设定"));
    N1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator();
    N5 = PopupMenu1->addAction(QStringLiteral("放大"));
    N5->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    N6 = PopupMenu1->addAction(QStringLiteral("缩小"));
    N6->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    for (QAction* action : {N1, N5, N6}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // the keys work while the menu is closed
    }
    connect(N1, &QAction::triggered, this, [this] { GuardedCall([&] { sbtnPrinterClick(); }); });
    connect(N5, &QAction::triggered, this, [this] { GuardedCall([&] { N5Click(); }); });
    connect(N6, &QAction::triggered, this, [this] { GuardedCall([&] { N6Click(); }); });
    for (QWidget* target : {static_cast<QWidget*>(OwnQRPre), static_cast<QWidget*>(PrintSB)}) {
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(target, &QWidget::customContextMenuRequested, this,
                [this, target](const QPoint& at) { PopupMenu1->popup(target->mapToGlobal(at)); });
    }

    connect(OwnQRPre, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { GuardedCall([&] { m_report.Print(*printer); }); });

    auto bind = [this](QToolButton* button, std::function<void()> handler) {
        connect(button, &QToolButton::clicked, this, [handler] { GuardedCall(handler); });
    };
    bind(sbtn100, [this] { sbtnWidClick(sbtn100); });
    bind(sbtnAll, [this] { sbtnWidClick(sbtnAll); });
    bind(sbtnFirst, [this] { sbtnFirstClick(sbtnFirst); });
    bind(sbtnNext, [this] { sbtnFirstClick(sbtnNext); });
    bind(sbtnEnd, [this] { sbtnFirstClick(sbtnEnd); });
    bind(sbtnPre, [this] { sbtnPreClick(); });
    bind(PrintSB, [this] { PrintSBClick(); });
    bind(Button_Excel, [this] { Button_ExcelClick(); });
    bind(CloseSB, [this] { CloseSBClick(); });

    // Escape closes; F11 and F4 click their buttons only while these are shown and enabled.
    windowKey(this, QKeySequence(Qt::Key_Escape), [this] { CloseSB->click(); });
    windowKey(this, QKeySequence(Qt::Key_F11), [this] { PressButtonByKey(PrintSB); });
    windowKey(this, QKeySequence(Qt::Key_F4), [this] { PressButtonByKey(CloseSB); });

    PrevForm = this;
}

TPrevForm::~TPrevForm() = default;

void TPrevForm::ShowPreview() {
    preparePages();
    SetMaximisedOnScreen(this);
    show();
    raise();
    activateWindow();
}

QString TPrevForm::StatusText() const {
    return m_statusText->text();
}

int TPrevForm::Zoom() const {
    return qRound(OwnQRPre->zoomFactor() * 100);
}

void TPrevForm::SetZoom(int percent) {
    if (percent < kMinZoom || percent > kMaxZoom)
        return;
    OwnQRPre->setZoomFactor(percent / 100.0);
}

bool TPrevForm::PrinterReady() const {
    return ::PrinterReady(*m_printer);
}

// On activation the window moves to the screen's top left corner.
void TPrevForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMaximized())
        move(0, 0);
}

// The printer check, then the pages are made anew.
void TPrevForm::preparePages() {
    if (!PrinterReady())
        ShowInfoBox(kPrinterError);
    // The pages are made at once: they have arrived when this returns. (The
    // widget's own change signal also comes with every fit, resize and scroll,
    // which must not send the reader back to page 1.)
    OwnQRPre->updatePreview();
    OwnQRPrePageAvailable();
}

void TPrevForm::setStatus(const QString& text) {
    m_statusText->setText(text);
}

// The pages have arrived: back to page 1.
void TPrevForm::OwnQRPrePageAvailable() {
    OwnQRPre->setCurrentPage(1);
    setStatus(QStringLiteral("总共%1页,第%2页").arg(OwnQRPre->pageCount()).arg(OwnQRPre->currentPage()));
}

void TPrevForm::sbtnWidClick(QObject* sender) {
    if (sender == sbtnAll)
        OwnQRPre->fitInView();
    else
        SetZoom(100);
}

// First, next and last page; a page outside the report is ignored.
void TPrevForm::sbtnFirstClick(QObject* sender) {
    if (sender == sbtnFirst)
        OwnQRPre->setCurrentPage(1);
    else if (sender == sbtnNext)
        OwnQRPre->setCurrentPage(OwnQRPre->currentPage() + 1);
    else if (sender == sbtnEnd)
        OwnQRPre->setCurrentPage(OwnQRPre->pageCount());
    setStatus(QStringLiteral("总共%1页, 第%2页").arg(OwnQRPre->pageCount()).arg(OwnQRPre->currentPage()));
}

void TPrevForm::sbtnPreClick() {
    OwnQRPre->setCurrentPage(OwnQRPre->currentPage() - 1);
    setStatus(QStringLiteral("总共%1页, 第%2页").arg(OwnQRPre->pageCount()).arg(OwnQRPre->currentPage()));
}

// Prints through the print dialog; without a printer, after the printer
// check's message, into a PDF file chosen in the save dialog as every print
// of the program does (cancelling it prints nothing). The file is this
// print's only: the window's printer is left as it was, so the next print
// asks again.
void TPrevForm::PrintSBClick() {
    if (!PrinterReady()) {
        ShowInfoBox(kPrinterError);
        QPrinter pdf(QPrinter::HighResolution);
        if (!ChoosePdfFile(this, pdf))
            return;
        TFixedReport::SetUpPrinter(pdf);
        if (!m_report.Print(pdf))
            ShowInfoBox(kPrinterError);
        return;
    }
    if (!Ui().PrintDialog(this, *m_printer))
        return;
    int from = 1, to = 0;
    if (m_printer->printRange() == QPrinter::PageRange && m_printer->fromPage() > 0) {
        from = m_printer->fromPage();
        to = m_printer->toPage();
    } else if (m_printer->printRange() == QPrinter::CurrentPage) {
        from = to = OwnQRPre->currentPage();
    }
    // The job runs on a copy of the window's printer: a job that fails
    // leaves the printer as the dialog set it, for the next print.
    const std::unique_ptr<QPrinter> job = IdlePrinterLike(*m_printer);
    if (!m_report.Print(*job, from, to))
        ShowInfoBox(kPrinterError);
}

void TPrevForm::Button_ExcelClick() {
    QZExcel->ID = ExcelRowNumbers;
    QZExcel->Export(ExcelFields, {}, {});
}

void TPrevForm::CloseSBClick() {
    close();
}

// "打印机设定": the print dialog's choice of printer and paper, kept for F11;
// the pages are made anew for it.
void TPrevForm::sbtnPrinterClick() {
    if (Ui().PrintDialog(this, *m_printer))
        preparePages();
}

void TPrevForm::N5Click() {
    SetZoom(Zoom() + 1);
}

void TPrevForm::N6Click() {
    SetZoom(Zoom() - 1);
}

TPrevForm* PreviewUsersReport(QWidget* owner, TDataSet& users) {
    TFixedReport report = UsersReportLayout();
    report.Load(users);
    auto* form = new TPrevForm(owner, std::move(report));
    form->ExcelRowNumbers = true;
    form->Button_Excel->show();
    form->QZExcel->DataSet = &users;
    form->QZExcel->ReportName = form->Report().Title;
    form->ExcelFields = {
        {QStringLiteral("USE_ID"), QString(), QStringLiteral("用户编号")},
        {QStringLiteral("USE_NAME"), QString(), QStringLiteral("用户姓名")},
        {QStringLiteral("STOP_RIGHT"), QString(), QStringLiteral("用户状态")},
        {QStringLiteral("NOTE"), QString(), QStringLiteral("备注")},
        {QStringLiteral("CREATE_DATE"), QString(), QStringLiteral("建档日期")},
    };
    form->ShowPreview();
    return form;
}

TPrevForm* PreviewDeptReport(QWidget* owner, TDataSet& rows, bool rowNumbers) {
    TFixedReport report = DeptReportLayout(rowNumbers, Shared().CompanyName);
    report.Load(rows);
    auto* form = new TPrevForm(owner, std::move(report));
    form->ExcelRowNumbers = rowNumbers;
    form->Button_Excel->show();
    form->QZExcel->DataSet = &rows;
    form->QZExcel->ReportName = form->Report().Title;
    form->ExcelFields = {
        {QStringLiteral("COMPANY_NAME"), QString(), QStringLiteral("部门名称")},
        {QStringLiteral("COMPANY_PHONE"), QString(), QStringLiteral("电话")},
        {QStringLiteral("NOTE"), QString(), QStringLiteral("备注")},
    };
    form->ShowPreview();
    return form;
}

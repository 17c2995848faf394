/*
 * Runs the designer's page setup on a template reached through IPageSetupTarget, and the printer
 * setup that both margin dialogs use. EditPageSetup fills the edits from the target and remembers
 * its paper and saved page size. It lets the printer take that paper and runs the dialog modally.
 * While the dialog is open, paper choices from "Setup" are written into the target. Every close
 * other than "确定" goes through reject, which puts the remembered paper and page size back; only
 * after "确定" does EditPageSetup apply the typed margins.
 */
#include "MarginkFormUnit.h"

#include "SetPrintPaperFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "Fun/UiService.h"
#include "component/QZEditUnit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// With no printer installed the printer writes PDF, so there is always a printer to set up; either
// way it starts on the program's current paper.
std::unique_ptr<QPrinter> makeSetupPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (Ui().PrinterNames().isEmpty())
        printer->setOutputFormat(QPrinter::PdfFormat);
    ApplyPaperToPrinter(*printer, PrinterPaper());
    return printer;
}

} // namespace

bool RunPrinterSetup(QWidget* owner) {
    const std::unique_ptr<QPrinter> printer = makeSetupPrinter();
    if (!Ui().PrinterSetup(owner, *printer))
        return false;
    // Only a confirmed setup changes the program's paper; a cancelled one leaves PrinterPaper as
    // it was.
    PrinterPaper() = PaperOfPageLayout(printer->pageLayout());
    return true;
}

TMarginkForm::TMarginkForm(Pass pass, QWidget* owner) : TCorvanForm(pass, owner) {
    setObjectName(QStringLiteral("MarginkForm"));
    setWindowTitle(QStringLiteral("报表属性设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    const TMarginGroup margins = BuildMarginGroup(QStringLiteral("报表属性设置"));
    QGroupBox* group = margins.Group;
    TopMargin = margins.Top;
    BottomMargin = margins.Bottom;
    LeftMargin = margins.Left;
    RightMargin = margins.Right;
    SpeedButton2 = margins.Paper;
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("单位:毫米"), this));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setTabOrder(TopMargin, BottomMargin);
    setTabOrder(BottomMargin, LeftMargin);
    setTabOrder(LeftMargin, RightMargin);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn1Click(); }); });
    // "取消" goes straight to reject, which does the restoring, so Escape, the close button and "取消"
    // all restore the same way.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    connect(SpeedButton2, &QPushButton::clicked, this,
            [this] { GuardedCall([this] { SpeedButton2Click(); }); });
}

void TMarginkForm::showEvent(QShowEvent* event) {
    TCorvanForm::showEvent(event);
    GuardedCall([this] { FormShow(); });
}

// Each time the dialog is shown, the custom page size starts as the page size in force.
void TMarginkForm::FormShow() {
    if (Target)
        Target->SetCustomPageSize(Target->PageSize());
}

void TMarginkForm::SpeedButton2Click() {
    if (!Target)
        return;
    switch (ChooseOneOfTwo(QStringLiteral("设置自定义纸张大小"), QStringLiteral("设置标准纸张大小"),
                           QStringLiteral("设置选择窗口"))) {
    case 1: {
        TSetPrintPaperForm paper(this);
        const QSize saved = Target->SavedPageSize();
        // The edits open on the saved page size, converted from page pixels to millimetres and
        // rounded half to even.
        paper.QZEdit1->setText(QString::number(RoundHalfEven(saved.width() / kPagePixelsPerMmX)));
        paper.QZEdit2->setText(QString::number(RoundHalfEven(saved.height() / kPagePixelsPerMmY)));
        if (Ui().RunModal(paper) != QDialog::Accepted)
            return;
        const double width = ParseMoneyText(paper.QZEdit1->text());
        const double height = ParseMoneyText(paper.QZEdit2->text());
        const QSize custom(RoundHalfEven(std::min(width, 1e6) * kPagePixelsPerMmX),
                           RoundHalfEven(std::min(height, 1e6) * kPagePixelsPerMmY));
        // The paper must be a page that holds the margins, both those in
        // force (kept when the dialog is cancelled) and those typed.
        if (!MarginsFitPage(custom, Target->GetMargins()) || !MarginsFitPage(custom, TypedMargins())) {
            ShowInfoBox(kPaperOutOfRange);
            throw EAbort();
        }
        // Nothing in the target changes until both checks pass; then it takes the custom size and
        // the page size, and is repainted.
        Target->SetCustomPageSize(custom);
        Target->SetPageSize(custom.width(), custom.height());
        Target->Refresh();
        // The paper is the size typed, in tenths of a millimetre.
        const TPaperSettings user{kUserPaperSize, kPortrait, RoundHalfEven(height * 10),
                                  RoundHalfEven(width * 10)};
        PrinterPaper() = user;
        Target->SetPaper(user);
        break;
    }
    case 2:
        // The result is not checked: on cancel PrinterPaper is unchanged, so the target takes the
        // paper it already had or the one chosen last. A saved width of 0 then sizes the page from
        // that paper.
        RunPrinterSetup(this);
        Target->SetPaper(PrinterPaper());
        Target->SetSavedPageWidth(0);
        Target->UpdatePageSize();
        Target->Refresh();
        break;
    default:
        break;
    }
}

void TMarginkForm::BitBtn1Click() {
    // Margins that leave no page would make a template no reader takes.
    if (Target && !MarginsFitPage(Target->PageSize(), TypedMargins())) {
        ShowInfoBox(kMarginsOutsidePage);
        throw EAbort();
    }
    accept();
}

TMarginsMm TMarginkForm::TypedMargins() const {
    return {LeftMargin->value(), TopMargin->value(), RightMargin->value(), BottomMargin->value()};
}

void TMarginkForm::BitBtn2Click() {
    // m_cancelled restores the target at most once per dialog, however often reject runs.
    if (!Target || m_cancelled)
        return;
    m_cancelled = true;
    if (SavedPaper.PaperLength != 0) {
        Target->SetPaper(SavedPaper);
        TakePrinterPaper(SavedPaper);
        // SetPageSize also resets the saved size, so a later UpdatePageSize keeps this page.
        Target->SetPageSize(SavedPageSize.width(), SavedPageSize.height());
        Target->Refresh();
    }
}

void TMarginkForm::reject() {
    GuardedCall([this] { BitBtn2Click(); });
    TCorvanForm::reject();
}

int EditPageSetup(QWidget* designer, IPageSetupTarget& target) {
    const auto form = TCorvanForm::CreateDialog<TMarginkForm>(designer);
    form->Target = &target;
    const TMarginsMm margins = target.GetMargins();
    form->LeftMargin->setValue(margins.Left);
    form->TopMargin->setValue(margins.Top);
    form->RightMargin->setValue(margins.Right);
    form->BottomMargin->setValue(margins.Bottom);
    form->SavedPaper = target.Paper();
    form->SavedPageSize = target.SavedPageSize();
    TakePrinterPaper(target.Paper());
    if (Ui().RunModal(*form) != QDialog::Accepted)
        return 2;
    const TMarginsMm typed = form->TypedMargins();
    target.SetMargins(typed.Left, typed.Top, typed.Right, typed.Bottom);
    return 1;
}

/*
 * Builds the margin group that both margin dialogs share, and the run time's margin dialog on top
 * of it. CreateMarginForm makes the dialog, sets FileName and calls Init. Init reads the template
 * from that file, wraps it in a TTemplatePageSetup and fills the four edits; the buttons work
 * through m_page, so they can act only after Init. On "确定" the page is resized to the printer's
 * paper and the typed margins are checked against it. The template is then written back to
 * FileName, and Changed tells EditTemplateMargins whether that write happened.
 */
#include "MarginFormUnit.h"

#include "MarginkFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/UiService.h"

#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* marginEdit(QWidget* parent, const char* name) {
    auto* e = new QSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    // A margin is never below 0; whether the four fit the page is checked
    // when they are confirmed.
    e->setRange(0, 99999);
    return e;
}

} // namespace

// Every widget is a child of the group, and the group a child of the dialog, so Qt frees them with
// the dialog; the caller must still put Group into its own layout.
TCorvanForm::TMarginGroup TCorvanForm::BuildMarginGroup(const QString& title) {
    auto* group = new QGroupBox(title, this);
    auto* form = new QFormLayout(group);
    TMarginGroup g{group,
                   marginEdit(group, "TopMargin"),
                   marginEdit(group, "BottomMargin"),
                   marginEdit(group, "LeftMargin"),
                   marginEdit(group, "RightMargin"),
                   new QPushButton(QStringLiteral("Setup"), group)};
    form->addRow(QStringLiteral("上边距:"), g.Top);
    form->addRow(QStringLiteral("下边距:"), g.Bottom);
    form->addRow(QStringLiteral("左边距:"), g.Left);
    form->addRow(QStringLiteral("右边距:"), g.Right);
    g.Paper->setObjectName(QStringLiteral("SpeedButton2"));
    g.Paper->setFlat(true);
    // Without auto-default the paper button never takes Enter for itself, which stays with the
    // dialog's default button.
    g.Paper->setAutoDefault(false);
    form->addRow(QStringLiteral("打印纸:"), g.Paper);
    return g;
}

TMarginForm::TMarginForm(Pass pass, QWidget* owner) : TCorvanForm(pass, owner) {
    setObjectName(QStringLiteral("MarginForm"));
    setWindowTitle(QStringLiteral("报表属性设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    const TMarginGroup margins = BuildMarginGroup(QStringLiteral("输入参数"));
    QGroupBox* group = margins.Group;
    TopMargin = margins.Top;
    BottomMargin = margins.Bottom;
    LeftMargin = margins.Left;
    RightMargin = margins.Right;
    SpeedButton2 = margins.Paper;
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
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

    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn2Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this,
            [this] { GuardedCall([this] { SpeedButton2Click(); }); });
}

TMarginForm::~TMarginForm() = default;

void TMarginForm::Init() {
    Changed = false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    if (TReportTemplate::Read(bytes, 0, m_template) != TTemplateReadResult::Ok)
        throw EReportTemplateError(QStringLiteral("打开报表错误"));
    // The template is handled, and written back, at a scale of 100 whatever scale the file held.
    m_template.Header.ReportScale = 100;
    m_page = std::make_unique<TTemplatePageSetup>(m_template);
    const TMarginsMm margins = m_page->GetMargins();
    LeftMargin->setValue(margins.Left);
    TopMargin->setValue(margins.Top);
    RightMargin->setValue(margins.Right);
    BottomMargin->setValue(margins.Bottom);
    // The printer's paper becomes the template's, so "Setup" opens on it and "确定" sizes the page
    // from it.
    TakePrinterPaper(m_page->Paper());
}

void TMarginForm::SpeedButton2Click() {
    // Changed goes true as soon as a paper is confirmed, but leaving by "取消" or by closing resets
    // it through reject.
    Changed = RunPrinterSetup(this);
}

void TMarginForm::BitBtn1Click() {
    // A saved width of 0 makes UpdatePageSize take the page size from the printer's paper, so the
    // margins are checked against the paper last chosen, not the page the file held.
    m_page->SetSavedPageWidth(0);
    m_page->UpdatePageSize();
    const TMarginsMm margins{LeftMargin->value(), TopMargin->value(), RightMargin->value(),
                             BottomMargin->value()};
    // Margins that leave no page would make a template no reader takes.
    if (!MarginsFitPage(m_page->PageSize(), margins)) {
        ShowInfoBox(kMarginsOutsidePage);
        throw EAbort();
    }
    // Setting new margins also lays the template's lines out again from the new left and top
    // margins.
    m_page->SetMargins(margins.Left, margins.Top, margins.Right, margins.Bottom);
    // The template keeps the paper its page was just sized from, so that a
    // print lays its sheets out (paper and orientation) as the preview shows
    // the page.
    m_page->SetPaper(PrinterPaper());
    QString error;
    // A failed write raises with the error text before done is reached, so this click does not
    // close the dialog.
    if (!WriteFileReplacing(FileName, m_template.ToBytes(), &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
    Changed = true;
    done(QDialog::Accepted);
}

void TMarginForm::BitBtn2Click() {
    reject();
}

void TMarginForm::reject() {
    Changed = false;
    TCorvanForm::reject();
}

// Init runs before the dialog is ever shown, so a file that fails to load raises here and `form`
// is destroyed on the way out.
std::unique_ptr<TMarginForm> CreateMarginForm(QWidget* owner, const QString& fileName) {
    auto form = TCorvanForm::CreateDialog<TMarginForm>(owner);
    form->FileName = fileName;
    form->Init();
    return form;
}

// The dialog is freed when `form` goes out of scope, after Changed has been read.
bool EditTemplateMargins(QWidget* owner, const QString& fileName) {
    const auto form = CreateMarginForm(owner, fileName);
    Ui().RunModal(*form);
    return form->Changed;
}

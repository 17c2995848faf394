#pragma once
// TMarginkForm: the designer's page setup "报表属性设置". It edits the margins
// of the template open in the designer and chooses a standard paper (the
// printer setup dialog) or a paper of the user's own size. Paper choices
// change the template at once; "取消" puts the paper and page size back, and
// the margins change only on "确定".

#include "CorvanFormUnit.h"
#include "PageSetupTarget.h"

class QPushButton;
class QSpinBox;

class TMarginkForm : public TCorvanForm {
    Q_OBJECT
public:
    TMarginkForm(Pass pass, QWidget* owner);

    QSpinBox *TopMargin, *BottomMargin, *LeftMargin, *RightMargin;
    QPushButton* SpeedButton2; // "Setup"
    QPushButton* BitBtn1;      // "确定"
    QPushButton* BitBtn2;      // "取消"

    // The template edited and what it had when the dialog opened.
    IPageSetupTarget* Target = nullptr;
    TPaperSettings SavedPaper;
    QSize SavedPageSize;

    void FormShow();
    void SpeedButton2Click();
    // "确定": margins that do not fit the page say "页边距超出纸张范围" and
    // the dialog stays open.
    void BitBtn1Click();
    TMarginsMm TypedMargins() const;
    void BitBtn2Click();
    // Leaving other than by "确定" cancels as "取消" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_cancelled = false;
};

// The printer setup dialog on the program's printer (the installed one, or
// the PDF output), started on its paper; when confirmed the printer keeps the
// paper chosen. True when confirmed.
bool RunPrinterSetup(QWidget* owner);

// The page setup on the designer's template: 1 when it ended with "确定" and
// the margins were applied, 2 otherwise.
int EditPageSetup(QWidget* designer, IPageSetupTarget& target);

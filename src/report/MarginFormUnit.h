#pragma once
// TMarginForm: the run time's margin dialog "报表属性设置" (the preview's page
// setup). It loads a template file, edits its margins and the printer's
// paper, and on "确定" writes the file back with the margins, the printer's
// paper and the page size of that paper.

#include "CorvanFormUnit.h"
#include "PageSetupTarget.h"

#include <memory>

class QPushButton;
class QSpinBox;

class TMarginForm : public TCorvanForm {
    Q_OBJECT
public:
    TMarginForm(Pass pass, QWidget* owner);
    ~TMarginForm() override;

    QSpinBox *TopMargin, *BottomMargin, *LeftMargin, *RightMargin;
    QPushButton* SpeedButton2; // "Setup"
    QPushButton* BitBtn1;      // "确定"
    QPushButton* BitBtn2;      // "取消"

    QString FileName;
    bool Changed = false;

    // Loads FileName and fills the dialog; the printer takes the template's
    // paper. Raises EFOpenError when the file cannot be read and
    // EReportTemplateError when it holds no template.
    void Init();
    void SpeedButton2Click();
    void BitBtn1Click();
    void BitBtn2Click();
    // Leaving other than by "确定" reports no change, as "取消" does.
    void reject() override;

private:
    TReportTemplate m_template;
    std::unique_ptr<TTemplatePageSetup> m_page;
};

// A file that holds no template.
class EReportTemplateError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EReportTemplateError"); }
};

// The dialog loaded with the file; a file that cannot be loaded raises, and
// no dialog is left behind.
std::unique_ptr<TMarginForm> CreateMarginForm(QWidget* owner, const QString& fileName);
// Makes the dialog on the file, runs it and frees it: whether it wrote the
// file.
bool EditTemplateMargins(QWidget* owner, const QString& fileName);

// Printing and previewing the pages of the report run time.

#include "MarginFormUnit.h"
#include "PaperSize.h"
#include "Preview.h"
#include "REPmess.h"
#include "ReportControl.h"
#include "ReportRunTime.h"
#include "ReportTemplate.h"

#include "Fun/QZFun.h"
#include "Fun/UiService.h"
#include "component/FixedReport.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kBuildError = QStringLiteral("形成报表时发生错误，请检查各项参数与模板设置等是否正确");
const QString kNoTemplate = QStringLiteral("ReportFile或SetData属性未填列，不能预览");
const QString kUntitled = QStringLiteral("未命名报表");
// The printer could not start, continue or end the job.
const QString kPrinterError = QStringLiteral("打印机错误或打印机驱动程序错误 !");

// The printer (device or file) refused the job: it did not start, took no
// new sheet or did not end.
class EPrintJobFailed : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EPrintJobFailed"); }
};

} // namespace

TTemplateDesigner& TemplateDesigner() {
    static TTemplateDesigner designer;
    return designer;
}

QWidget* TReportRunTime::OwnerWindow() const {
    return qobject_cast<QWidget*>(parent());
}

QPrinter& TReportRunTime::Printer() {
    if (!m_printer)
        m_printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

TREPmessform* TReportRunTime::ProgressForm() {
    if (!m_progress) {
        // The holding window may delete the window first, as its child.
        auto* form = new TREPmessform(OwnerWindow());
        const QPointer<TREPmessform> alive(form);
        m_progress = std::shared_ptr<TREPmessform>(form, [alive](TREPmessform*) { delete alive.data(); });
    }
    return m_progress.get();
}

void TReportRunTime::ApplyTemplatePaper(QPrinter& printer) {
    TTemplateTrailer& stored = Template.Trailer;
    const TPaperSettings paper =
        PaperForPage({stored.PaperSize, stored.PaperOrientation, stored.PaperLength, stored.PaperWidth},
                     Template.Header.PageWidth, Template.Header.PageHeight);
    // A paper of the user's own size keeps the size its page gives.
    stored.PaperLength = paper.PaperLength;
    stored.PaperWidth = paper.PaperWidth;
    ApplyPaperToPrinter(printer, paper);
}

void TReportRunTime::freeBindingsUnlessPreviewing() {
    if (!InPreview)
        FreeDataSets();
}

int TReportRunTime::BuildShownPages(int* detailIndex) {
    PageStreams.clear();
    RowNo = 1;
    const int count = BuildPages(false, 0);
    int detail = 0;
    if (count > 0) {
        TREPmessform* progress = ProgressForm();
        progress->ShowNow();
        struct TClose {
            TREPmessform* Form;
            ~TClose() { Form->hide(); }
        } close{progress};
        detail = BuildPages(true, count);
    }
    if (detailIndex)
        *detailIndex = detail;
    return int(PageStreams.size());
}

void TReportRunTime::Print(int mode) {
    PageStreams.clear();
    RowNo = 1;
    bool pdfChosenHere = false;
    // The file chosen in the save dialog is this print's only: it is let go
    // before any message of this print, since the window under the message
    // may print again while it shows (e.g. through an accessibility tool).
    struct TForgetFile {
        TReportRunTime* Self;
        bool& Chosen;
        void Now() {
            if (Chosen && Self->m_printer)
                Self->m_printer->setOutputFileName(QString());
            Chosen = false;
        }
        ~TForgetFile() { Now(); }
    } forget{this, pdfChosenHere};
    try {
        if (DataSets.empty())
            for (const QString& line : SetData)
                RunScriptLine(false, true, line);
        const int count = BuildPages(false, 0);
        if (count > 0)
            BuildPages(true, count);
        const int pages = int(PageStreams.size());
        // No page built: no print job.
        if (pages == 0) {
            freeBindingsUnlessPreviewing();
            return;
        }
        QPrinter& printer = Printer();
        ApplyTemplatePaper(printer);
        int from = 1, to = pages;
        if (!PrinterReady(printer)) {
            // No printer: whatever the mode, every page goes into a PDF file
            // of the user's choice (a print dialog would offer no device).
            if (!ChoosePdfFile(OwnerWindow(), printer)) {
                freeBindingsUnlessPreviewing();
                return;
            }
            // The file is this print's: the next print asks again rather
            // than writing over it.
            pdfChosenHere = true;
        } else if (mode != 1) {
            // The dialog offers page numbers from 1 to the page count only.
            if (!Ui().PrintPageRange(OwnerWindow(), printer, pages, from, to)) {
                freeBindingsUnlessPreviewing();
                return;
            }
            from = std::clamp(from, 1, pages);
            to = to < 1 ? pages : std::clamp(to, from, pages);
        }
        printer.setDocName(ReportTitle.isEmpty() ? kUntitled : ReportTitle);
        printPages(printer, from, to);
        freeBindingsUnlessPreviewing();
    } catch (const EPrintJobFailed&) {
        jobFailed();
        forget.Now();
        message(kPrinterError);
    } catch (...) {
        jobFailed();
        forget.Now();
        message(kBuildError);
    }
}

void TReportRunTime::printPages(QPrinter& printer, int from, int to) {
    m_printing = true;
    struct TEnd {
        bool& Printing;
        ~TEnd() { Printing = false; }
    } end{m_printing};
    // The painter ends with this block, also when a page fails.
    QPainter painter;
    if (!painter.begin(&printer))
        throw EPrintJobFailed(QStringLiteral("The print job could not start"));
    bool aborted = false;
    for (int page = from; page <= to; ++page) {
        if (printer.printerState() == QPrinter::Aborted) {
            aborted = true;
            break;
        }
        if (!LoadPage(page))
            throw Exception(QStringLiteral("A page could not be read"));
        RenderPage(painter);
        if (page < to && !printer.newPage())
            throw EPrintJobFailed(QStringLiteral("The printer took no new sheet"));
    }
    const bool ended = painter.end();
    // A job the user aborted ends without a message, on an idle printer.
    if (aborted || printer.printerState() == QPrinter::Aborted) {
        idlePrinter();
        return;
    }
    if (!ended || printer.printerState() == QPrinter::Error)
        throw EPrintJobFailed(QStringLiteral("The print job could not end"));
}

void TReportRunTime::idlePrinter() {
    // A printer whose job broke off may stay busy with it and refuse every
    // later setting and job; the next print starts on an idle printer set
    // up as this one was.
    if (m_printer)
        m_printer = IdlePrinterLike(*m_printer);
}

void TReportRunTime::jobFailed() {
    if (m_progress)
        m_progress->hide();
    FreeDataSets();
    idlePrinter();
}

void TReportRunTime::RenderPage(QPainter& painter) {
    if (PageLines.empty())
        return;
    const QPaintDevice* device = painter.device();
    const int pageWidth = std::max(1, int(Template.Header.PageWidth));
    const int pageHeight = std::max(1, int(Template.Header.PageHeight));
    const double scale = std::min(double(device->width()) / pageWidth, double(device->height()) / pageHeight);
    painter.save();
    painter.resetTransform();
    painter.scale(scale, scale);
    for (const TReportLine* line : PageLines) {
        for (const auto& cell : line->Cells) {
            if (cell->OwnerCell)
                continue;
            const TReportRect& r = cell->CellRect;
            if (cell->HasPicture) {
                // The picture goes where the preview shows it: inside the
                // cell, 3 page pixels in from its edges, proportions kept. Its
                // own pixel count says nothing of its size on paper.
                const QImage picture = cell->PictureImage();
                const QRectF area(r.Left + 3, r.Top + 3, r.Right - r.Left - 6, r.Bottom - r.Top - 6);
                const QRectF placed = FitPictureRect(area, picture.size());
                if (!picture.isNull() && !placed.isEmpty())
                    painter.drawImage(placed, picture);
            }
            cell->PaintCell(painter, true);
        }
    }
    painter.restore();
    PageLines.clear();
}

bool TReportRunTime::PageSetup() {
    QString file = ReportFile();
    std::unique_ptr<QTemporaryDir> copyDir;
    if (file.isEmpty()) {
        copyDir = std::make_unique<QTemporaryDir>();
        if (!copyDir->isValid())
            throw Exception(QStringLiteral("No temporary folder for the page setup"));
        file = copyDir->filePath(QStringLiteral("template"));
        QByteArray bytes;
        Template.Write(bytes);
        QString error;
        if (!WriteFileReplacing(file, bytes, &error))
            throw Exception(error);
    }
    if (!EditTemplateMargins(OwnerWindow(), file))
        return false;
    if (copyDir) {
        QFile copy(file);
        if (!copy.open(QIODevice::ReadOnly) || !LoadTemplateFromStream(copy.readAll(), 0))
            throw Exception(QStringLiteral("The template could not be read back"));
    } else {
        LoadTemplateFile();
    }
    BuildShownPages();
    return true;
}

bool TReportRunTime::AbortPrinting() {
    try {
        if (m_printing && m_printer)
            return m_printer->abort();
        return true;
    } catch (...) {
        return false;
    }
}

void TReportRunTime::PrintPreview(bool asPrinted) {
    PageStreams.clear();
    RowNo = 1;
    try {
        if (DataSets.empty())
            for (const QString& line : SetData)
                RunScriptLine(false, true, line);
        int detail = 0;
        // Preview needs no device printer: the pages are drawn on the screen.
        if (BuildShownPages(&detail) > 0) {
            TPreviewForm form(OwnerWindow(), this);
            ApplyTemplatePaper(Printer());
            form.SetEditable(EnableEdit);
            form.ShowEditButton(EditEpt);
            form.Tag = detail;
            form.SetAsPrinted(asPrinted);
            InPreview = true;
            PreviewForm = &form;
            struct TEnd {
                TReportRunTime* Self;
                ~TEnd() {
                    Self->InPreview = false;
                    Self->PreviewForm = nullptr;
                }
            } end{this};
            form.ShowPages(&PageStreams);
        }
        PageStreams.clear();
        FreeDataSets();
    } catch (...) {
        PageStreams.clear();
        if (m_progress)
            m_progress->hide();
        FreeDataSets();
        message(kBuildError);
    }
}

void TReportRunTime::Design() {
    if (TemplateDesigner())
        TemplateDesigner()(OwnerWindow(), ReportFile(), nullptr);
}

void TReportRunTime::Preview() {
    PageStreams.clear();
    FreeDataSets();
    if (ReportFile().isEmpty() && SetData.isEmpty()) {
        message(kNoTemplate);
        return;
    }
    // However the preview ends, the data sets update their controls again.
    struct TReenable {
        TReportRunTime* Self;
        ~TReenable() {
            for (const QString& line : Self->SetData) {
                try {
                    Self->RunScriptLine(false, false, line);
                } catch (...) {
                }
            }
        }
    } reenable{this};
    int detail = 0;
    try {
        if (!ReportFile().isEmpty())
            LoadTemplateFile();
        for (const QString& line : SetData)
            RunScriptLine(true, true, line);
        BuildShownPages(&detail);
    } catch (...) {
        if (m_progress)
            m_progress->hide();
        message(kBuildError);
        return;
    }
    if (!PageStreams.empty()) {
        TPreviewForm form(OwnerWindow(), this);
        form.ReportControl1->setEnabled(EnableEdit);
        form.SpeedButton1->setEnabled(false);
        form.PrintBtn->setEnabled(false);
        form.Tag = detail;
        form.SetEditable(EnableEdit);
        form.SetAsPrinted(true);
        form.ReportControl1->SumLineIndex = SumLineIndex;
        form.ReportControl1->PageEditing = true;
        PreviewForm = &form;
        struct TEnd {
            TReportRunTime* Self;
            ~TEnd() { Self->PreviewForm = nullptr; }
        } end{this};
        form.ShowPages(&PageStreams);
    }
    PageStreams.clear();
}

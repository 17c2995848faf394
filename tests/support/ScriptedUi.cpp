/*
 * Answers each request the program makes of its user interface from queues that a test fills
 * beforehand, taking one entry per request in order, and records what was asked so the test can
 * check it afterwards. Plain questions, OK/Cancel boxes and Yes/No/Cancel questions fail the
 * running test when their queue is empty. Most other dialogs treat an empty queue as cancel, but
 * the option dialog answers 1, the desktop handler accepts, and modal windows end as Rejected. A
 * modal window either takes a scripted result or is shown briefly and driven by a scripted step.
 */
#include "ScriptedUi.h"

#include "component/ShowPictureFormUnit.h"
#include "platform/db/DataSet.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPrinter>
#include <QTest>

bool ScriptedUi::Message(TMessageKind kind, QWidget*, const QString& text, const QString& caption) {
    Shown.append({kind, text});
    MessageCaptions << caption;
    // Only the two question kinds take an answer from the queue; info, error and any other kind
    // return false and leave Answers untouched.
    if (kind != TMessageKind::Question && kind != TMessageKind::CautiousQuestion)
        return false;
    if (Answers.isEmpty()) {
        // qFail marks the test failed, but the call still has to return a value, so an unscripted
        // question answers false.
        QTest::qFail(qPrintable(QStringLiteral("unscripted question: ") + text), __FILE__, __LINE__);
        return false;
    }
    return Answers.takeFirst();
}

bool ScriptedUi::AskOkCancel(QWidget*, const QString& text) {
    OkCancelTexts << text;
    if (OkCancelAnswers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unscripted OK/Cancel box: ") + text), __FILE__, __LINE__);
        return false;
    }
    return OkCancelAnswers.takeFirst();
}

bool ScriptedUi::PickDate(QWidget*, const QDate& initial, QDate& chosen) {
    LastInitialDate = initial;
    if (Dates.isEmpty())
        return false;
    chosen = Dates.takeFirst();
    // A queued invalid date cancels, yet chosen has already been overwritten with it.
    return chosen.isValid();
}

QString ScriptedUi::SaveFileName(QWidget*, const QString&, const QString& suggested, const QString& title) {
    SaveSuggestions << suggested;
    FileDialogTitles << title;
    return SaveNames.isEmpty() ? QString() : SaveNames.takeFirst();
}

QString ScriptedUi::OpenFileName(QWidget*, const QString& filter, const QString& title) {
    OpenFilters << filter;
    FileDialogTitles << title;
    return OpenNames.isEmpty() ? QString() : OpenNames.takeFirst();
}

QStringList ScriptedUi::Texts() const {
    QStringList out;
    for (const auto& s : Shown) {
        // Every kind other than Info and Error, including both question kinds, is written with the
        // "ask: " prefix.
        const char* prefix = s.first == TMessageKind::Info    ? "info: "
                             : s.first == TMessageKind::Error ? "error: "
                                                              : "ask: ";
        out << QLatin1String(prefix) + s.second;
    }
    return out;
}

int ScriptedUi::ChooseItemWithClose(QWidget*, const QString& caption, const QStringList& items) {
    // This chooser has no preset and no tall form, so 0 and false are recorded, and WithClose
    // marks the request as coming from this variant.
    ChoiceRequests.append({caption, items, 0, false, true});
    return Choices.isEmpty() ? 0 : Choices.takeFirst();
}

int ScriptedUi::ChooseItem(QWidget*, const QString& caption, const QStringList& items, int preset,
                           bool tall) {
    ChoiceRequests.append({caption, items, preset, tall, false});
    return Choices.isEmpty() ? 0 : Choices.takeFirst();
}

bool ScriptedUi::ChooseDirectory(QWidget*, QString& folder) {
    ++DirectoryRequests;
    const QString answer = Directories.isEmpty() ? QString() : Directories.takeFirst();
    if (answer.isEmpty())
        return false;
    folder = answer;
    return true;
}

bool ScriptedUi::SelectRecord(QWidget*, TDataSet& dataSet, const QColor&) {
    QStringList rows;
    for (int r = 0; r < dataSet.RecordCount(); ++r)
        rows << dataSet.ReadRow(r, [&] {
            QStringList cells;
            for (int f = 0; f < dataSet.FieldCount(); ++f)
                cells << dataSet.Fields(f)->AsString();
            // Each row becomes its fields' texts joined by '|', so fields 3 and "Ann" give
            // "3|Ann".
            return cells.join(QLatin1Char('|'));
        });
    OfferedRows.append(rows);
    OfferedTitles.append(dataSet.FieldCount() > 0 ? dataSet.Fields(0)->DisplayLabel() : QString());
    const int row = RecordRows.isEmpty() ? -1 : RecordRows.takeFirst();
    if (row < 0 || row >= dataSet.RecordCount())
        return false;
    // The queued row counts from 0 but SetRecNo counts from 1, so a queued 0 selects record 1.
    // Rows outside 0..RecordCount-1 cancel before the position is changed.
    dataSet.SetRecNo(row + 1);
    return true;
}

bool ScriptedUi::ShowPicture(QWidget*, const QString& caption, const QString& fileName,
                             const QString& typeName) {
    PictureRequests.append({caption, fileName, typeName});
    // The viewer is built and loaded but never shown, so the result is whatever LoadPicture
    // returns.
    TShowPictureForm viewer;
    viewer.setWindowTitle(caption);
    return viewer.LoadPicture(fileName, typeName);
}

bool ScriptedUi::ChooseImeName(QWidget*, QString& name) {
    if (ImeNames.isEmpty())
        return false;
    name = ImeNames.takeFirst();
    return true;
}

int ScriptedUi::ChooseOption(QWidget*, const QString&, const QString&, const QString&) {
    return Options.isEmpty() ? 1 : Options.takeFirst();
}

bool ScriptedUi::ChooseColor(QWidget*, QColor& color) {
    const QColor answer = Colors.isEmpty() ? QColor() : Colors.takeFirst();
    if (!answer.isValid())
        return false;
    color = answer;
    return true;
}

int ScriptedUi::RunModal(QDialog& dialog) {
    ModalWindows << QString::fromLatin1(dialog.metaObject()->className());
    // A queued step takes precedence over ModalResults and leaves that queue untouched.
    if (!ModalSteps.isEmpty())
        return runModalStep(dialog, ModalSteps.takeFirst());
    return ModalResults.isEmpty() ? int(QDialog::Rejected) : ModalResults.takeFirst();
}

bool ScriptedUi::ChooseStatus(QWidget*, const QString& caption, const QStringList& items, QString& chosen) {
    StatusRequests.append(QStringList{caption} + items);
    const QString answer = Statuses.isEmpty() ? QString() : Statuses.takeFirst();
    if (answer.isEmpty())
        return false;
    chosen = answer;
    return true;
}

bool ScriptedUi::PrintDialog(QWidget*, QPrinter& printer) {
    ++PrintRequests;
    const QString file = PrintFiles.isEmpty() ? QString() : PrintFiles.takeFirst();
    if (file.isEmpty())
        return false;
    // Printing goes into the named PDF file instead of a real device.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
}

bool ScriptedUi::OpenWithDesktop(const QString& fileName) {
    OpenedFiles << fileName;
    return OpenResults.isEmpty() ? true : OpenResults.takeFirst();
}

TYesNoCancel ScriptedUi::AskYesNoCancel(QWidget*, const QString& text, const QString& caption) {
    YesNoCancelTexts << text;
    YesNoCancelCaptions << caption;
    if (YesNoCancelAnswers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unscripted Yes/No/Cancel question: ") + text), __FILE__,
                     __LINE__);
        return TYesNoCancel::Cancel;
    }
    return YesNoCancelAnswers.takeFirst();
}

bool ScriptedUi::ChooseFont(QWidget*, QFont& font) {
    FontRequests << font;
    if (Fonts.isEmpty())
        return false;
    font = Fonts.takeFirst();
    return true;
}

bool ScriptedUi::PrintPageRange(QWidget*, QPrinter& printer, int pageCount, int& fromPage, int& toPage) {
    PageRangeRequests << pageCount;
    // An empty queue gives a default answer with an empty File and NoDevice false, which cancels.
    const PageRangeAnswer answer = PageRanges.isEmpty() ? PageRangeAnswer{} : PageRanges.takeFirst();
    // A no-device answer sets the page range and leaves the printer untouched, even when File is
    // empty.
    if (answer.NoDevice) {
        fromPage = answer.From;
        toPage = answer.To;
        return true;
    }
    if (answer.File.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(answer.File);
    fromPage = answer.From;
    toPage = answer.To;
    return true;
}

bool ScriptedUi::PrinterSetup(QWidget*, QPrinter& printer) {
    ++PrinterSetupRequests;
    // A default-constructed QPageLayout is invalid, so an empty queue cancels.
    const QPageLayout answer = PrinterSetups.isEmpty() ? QPageLayout() : PrinterSetups.takeFirst();
    if (!answer.isValid())
        return false;
    printer.setPageLayout(answer);
    return true;
}

int ScriptedUi::runModalStep(QDialog& dialog, const std::function<void(QDialog&)>& step) {
    // As a modal run ends, the window that was active before it is active
    // again, with the focus where it was.
    const QPointer<QWidget> before = QApplication::activeWindow();
    // The result is preset so that a step which only hides the window ends as Rejected, not with a
    // result left over from an earlier run.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // If the window does not become active, the test is failed but the step still runs.
    if (!QTest::qWaitForWindowActive(&dialog))
        QTest::qFail("a modal window did not become active", __FILE__, __LINE__);
    step(dialog);
    // Visibility is read before hiding. A window the step left open ends as Rejected, whatever
    // result it holds.
    const bool open = dialog.isVisible();
    dialog.hide();
    // Focus is handed back only if the earlier window still exists (QPointer is null once it is
    // deleted), is not the dialog itself, and is visible.
    if (before && before != &dialog && before->isVisible()) {
        QApplication::setActiveWindow(before);
        QTest::qWaitForWindowActive(before);
    }
    return open ? int(QDialog::Rejected) : dialog.result();
}

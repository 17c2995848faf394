#pragma once
// A user-interface service for tests: records every message box as
// (kind, text), answers questions and dialogs from queues, and fails the test
// when a question comes that nobody scripted.

#include "Fun/UiService.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QPair>
#include <QStringList>
#include <functional>

class ScriptedUi : public IUiService {
public:
    ScriptedUi() { m_previous = SetUiService(this); }
    ~ScriptedUi() override { SetUiService(m_previous); }

    QList<QPair<TMessageKind, QString>> Shown;
    QList<bool> Answers; // for questions, in order
    // The OK/Cancel boxes: every text asked, in order, and the answers (true
    // is OK); an unscripted one fails the test and answers Cancel.
    QStringList OkCancelTexts;
    QList<bool> OkCancelAnswers;
    QList<QDate> Dates;           // for the calendar; an invalid date cancels
    QStringList SaveNames;        // for save dialogs; empty cancels
    QStringList SaveSuggestions;  // the suggested name of each save dialog, in order
    QStringList OpenNames;        // for open dialogs; empty cancels
    QStringList OpenFilters;      // the filter of each open dialog, in order
    QStringList FileDialogTitles; // the title of each save and open dialog, in order (empty: none)

    // The radio choosers: the number to answer (0 closes the dialog); an empty
    // queue answers 0. Each request is recorded.
    struct ChoiceRequest {
        QString Caption;
        QStringList Items;
        int Preset = 0;
        bool Tall = false;
        bool WithClose = false;
    };
    QList<int> Choices;
    QList<ChoiceRequest> ChoiceRequests;
    // The folder chooser: the folders to answer; an empty text or queue cancels.
    QStringList Directories;
    int DirectoryRequests = 0;
    // The grid picker: the row (from 0) to choose; -1 or an empty queue cancels.
    // Each request records the data set's rows (the text of every field, joined
    // by "|") and its first column's title.
    QList<int> RecordRows;
    QList<QStringList> OfferedRows;
    QStringList OfferedTitles;
    // The picture viewer: the picture is really loaded (so its messages are
    // recorded) but never shown. Each request is recorded as caption, file, type.
    QList<QStringList> PictureRequests;
    // The input-method chooser: the names to answer; an empty queue cancels.
    QStringList ImeNames;
    // The option dialog: the option to answer; an empty queue answers 1.
    QList<int> Options;
    // The colour dialog: the colours to answer; an invalid colour or an empty queue cancels.
    QList<QColor> Colors;
    // Modal windows run through the service are never shown: each is recorded
    // by its class name and answers from the queue (an empty one: Rejected).
    QStringList ModalWindows;
    QList<int> ModalResults;
    // The audit-status dialog: the texts to answer; an empty text or queue
    // cancels. Each request is recorded as its caption followed by its items.
    QStringList Statuses;
    QList<QStringList> StatusRequests;
    // The print dialog: each answer is the PDF file to print into (the printer
    // is set to PDF output there); an empty text or queue cancels. Requests are counted.
    QStringList PrintFiles;
    int PrintRequests = 0;
    // The installed printers the look-up reports; none unless a test adds one.
    QStringList Printers;
    // The desktop's handler: every file handed to it, in order, and whether it
    // took each one (an empty queue: taken).
    QStringList OpenedFiles;
    QList<bool> OpenResults;

    // The Yes/No/Cancel questions: every text asked, in order, and the
    // answers; an unscripted one fails the test and answers Cancel.
    QStringList YesNoCancelTexts;
    QList<TYesNoCancel> YesNoCancelAnswers;
    // The caption each message box and Yes/No/Cancel question was given, in
    // order (empty: the box's own).
    QStringList MessageCaptions;
    QStringList YesNoCancelCaptions;
    // The font dialog: the fonts to answer; an empty queue cancels. Each
    // request records the font the dialog started on.
    QList<QFont> Fonts;
    QList<QFont> FontRequests;
    // The print dialog with a page range: each answer prints pages From..To
    // into the PDF file File (the printer is set to PDF output there); an
    // empty file or queue cancels. Each request records its page count.
    struct PageRangeAnswer {
        QString File;
        int From = 1;
        int To = 1;
        // Confirmed with neither a device nor a file chosen (the dialog of a
        // system without printers): the printer is left as it was.
        bool NoDevice = false;
    };
    QList<PageRangeAnswer> PageRanges;
    QList<int> PageRangeRequests;
    // The printer setup dialog: each answer is the page layout chosen; an
    // invalid layout or an empty queue cancels. Requests are counted.
    QList<QPageLayout> PrinterSetups;
    int PrinterSetupRequests = 0;

    bool Message(TMessageKind kind, QWidget*, const QString& text, const QString& caption) override;
    bool AskOkCancel(QWidget*, const QString& text) override;
    bool PickDate(QWidget*, const QDate& initial, QDate& chosen) override;
    QString SaveFileName(QWidget*, const QString&, const QString& suggested, const QString& title) override;
    QString OpenFileName(QWidget*, const QString& filter, const QString& title) override;
    int ChooseItemWithClose(QWidget*, const QString& caption, const QStringList& items) override;
    int ChooseItem(QWidget*, const QString& caption, const QStringList& items, int preset,
                   bool tall) override;
    bool ChooseDirectory(QWidget*, QString& folder) override;
    bool SelectRecord(QWidget*, TDataSet& dataSet, const QColor&) override;
    bool ShowPicture(QWidget*, const QString& caption, const QString& fileName,
                     const QString& typeName) override;
    bool ChooseImeName(QWidget*, QString& name) override;
    int ChooseOption(QWidget*, const QString& caption, const QString& option1,
                     const QString& option2) override;
    bool ChooseColor(QWidget*, QColor& color) override;
    int RunModal(QDialog& dialog) override;
    bool ChooseStatus(QWidget*, const QString& caption, const QStringList& items, QString& chosen) override;
    bool PrintDialog(QWidget*, QPrinter& printer) override;
    QStringList PrinterNames() override { return Printers; }
    bool OpenWithDesktop(const QString& fileName) override;
    TYesNoCancel AskYesNoCancel(QWidget*, const QString& text, const QString& caption) override;
    bool ChooseFont(QWidget*, QFont& font) override;
    bool PrintPageRange(QWidget*, QPrinter& printer, int pageCount, int& fromPage, int& toPage) override;
    bool PrinterSetup(QWidget*, QPrinter& printer) override;

    QDate LastInitialDate;
    // The texts shown, in order, each prefixed with "info: ", "error: " or "ask: ".
    QStringList Texts() const;
    void Clear() {
        Shown.clear();
        MessageCaptions.clear();
    }

private:
    IUiService* m_previous = nullptr;

public:
    // Acting on a modal window before it answers: while ModalSteps holds a
    // step, RunModal shows the window (not modally) as the active window, runs
    // the next step on it as the user would act (choosing a node or a row,
    // typing, clicking), and ends with the result the window closed with; a
    // window the step left open ends as Rejected. The window that was active
    // before is then active again, as after a real modal run. Without a step
    // the answer comes from ModalResults.
    QList<std::function<void(QDialog&)>> ModalSteps;

private:
    static int runModalStep(QDialog& dialog, const std::function<void(QDialog&)>& step);
};

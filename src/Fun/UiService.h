#pragma once
// The one door to everything that waits on the user: message boxes, the date
// picker, file and folder choosers, the radio choosers, the grid picker, the
// picture viewer, the input-method chooser and the print dialog, together with
// the printer look-up and the desktop's handler for files. Windows and routines call it;
// tests replace it with a scripted service that records what was shown and
// answers from a queue.

#include <QDate>
#include <QString>
#include <QStringList>

class QColor;
class QDialog;
class QFont;
class QPrinter;
class QWidget;
class TDataSet;

// A cautious question is one whose Yes gives something up: its default
// button is No.
enum class TMessageKind { Info, Error, Question, CautiousQuestion };
enum class TYesNoCancel { Yes, No, Cancel };

class IUiService {
public:
    virtual ~IUiService() = default;
    // Shows a modal box owned by `owner` (may be null); for a question, true
    // when the answer is Yes. For the other kinds the result is not used.
    // `caption` replaces the kind's own caption when not empty.
    virtual bool Message(TMessageKind kind, QWidget* owner, const QString& text,
                         const QString& caption = QString()) = 0;
    // A modal box with the information icon and the buttons OK and Cancel
    // (the request for the next disk of an archive): true on OK.
    virtual bool AskOkCancel(QWidget* owner, const QString& text) = 0;
    // The calendar (TDateForm): true with the chosen date on OK. An invalid
    // `initial` leaves the calendar on its own start date (today).
    virtual bool PickDate(QWidget* owner, const QDate& initial, QDate& chosen) = 0;
    // The save dialog: the chosen file name, or empty when cancelled.
    // `filter` is in either form FileDialogFilter reads, such as "txt (*.txt)"
    // or "Excel|*.xls"; `suggested` is the file name the dialog starts with
    // (empty: none), in its own folder when it names an existing one, else in
    // DialogStartFolder; `title` the dialog's caption (empty: the desktop's
    // own).
    virtual QString SaveFileName(QWidget* owner, const QString& filter, const QString& suggested = QString(),
                                 const QString& title = QString()) = 0;
    // The open dialog for an existing file: its name, or empty when cancelled.
    // `filter` as for the save dialog; its patterns match names in any letter
    // case. The dialog starts in DialogStartFolder.
    virtual QString OpenFileName(QWidget* owner, const QString& filter, const QString& title = QString()) = 0;

    // The radio chooser with OK and Close (TSelectItemQueryForm): the chosen
    // item's number from 1, or 0 when the dialog was left other than by OK.
    virtual int ChooseItemWithClose(QWidget* owner, const QString& caption, const QStringList& items) = 0;
    // The radio chooser with OK only (TSelectItemForm): item `preset` (from 1,
    // 0 for none) is chosen before the dialog shows; `tall` gives the taller
    // window of a long list. The chosen number from 1, or 0 when closed.
    virtual int ChooseItem(QWidget* owner, const QString& caption, const QStringList& items, int preset,
                           bool tall) = 0;
    // The folder chooser (TOpenDirDialog with its defaults), opened on
    // DialogStartFolder: true on OK with the chosen folder, which ends in one
    // separator.
    virtual bool ChooseDirectory(QWidget* owner, QString& folder) = 0;
    // The grid picker (TSelectForm) over an open data set, its grid painted in
    // `gridColor`: true on OK, with the data set's cursor on the chosen row.
    virtual bool SelectRecord(QWidget* owner, TDataSet& dataSet, const QColor& gridColor) = 0;
    // The picture viewer (TShowPictureForm) captioned `caption`: loads the file
    // as the kind named by the extension of `typeName` and, when that worked,
    // shows it modally. False when the picture could not be loaded (the viewer
    // has then reported "图形文件装载过程发生错误" itself).
    virtual bool ShowPicture(QWidget* owner, const QString& caption, const QString& fileName,
                             const QString& typeName) = 0;
    // The input-method chooser (TSelectImesForm): true on OK with the chosen name
    // (possibly empty: "no input method").
    virtual bool ChooseImeName(QWidget* owner, QString& name) = 0;
    // The option dialog (TSelectReportForm) with two options: 1 or 2 for the
    // option checked when the dialog closed, 0 when none was.
    virtual int ChooseOption(QWidget* owner, const QString& caption, const QString& option1,
                             const QString& option2) = 0;
    // The colour dialog, started on `color`: true on OK with the chosen colour.
    virtual bool ChooseColor(QWidget* owner, QColor& color) = 0;
    // Runs a window the caller made (the about box, an administration dialog)
    // modally; the result it ended with (QDialog::Accepted or Rejected).
    virtual int RunModal(QDialog& dialog) = 0;
    // The audit-status dialog (TSetStatusForm) offering `items`, nothing chosen
    // at first; `caption` replaces its own when not empty. True on OK with the
    // chosen text.
    virtual bool ChooseStatus(QWidget* owner, const QString& caption, const QStringList& items,
                              QString& chosen) = 0;
    // The print dialog on `printer`: true when the user chose to print, the
    // printer then set up as chosen (device or file, range, copies); false on
    // cancel, the printer as it was.
    virtual bool PrintDialog(QWidget* owner, QPrinter& printer) = 0;
    // The names of the installed printers; empty when there is none.
    virtual QStringList PrinterNames() = 0;
    // A question box captioned "提示信息" (or `caption` when not empty) with
    // Yes, No and Cancel (closing the box is Cancel); the text is shown as given.
    virtual TYesNoCancel AskYesNoCancel(QWidget* owner, const QString& text,
                                        const QString& caption = QString()) = 0;
    // The font dialog, started on `font`: true on OK with the chosen font.
    virtual bool ChooseFont(QWidget* owner, QFont& font) = 0;
    // The print dialog limited to page numbers from 1 to `pageCount`, preset
    // to the whole range: true when the user chose to print, with the printer
    // set up as chosen and `fromPage`..`toPage` the pages to print; false on
    // cancel.
    virtual bool PrintPageRange(QWidget* owner, QPrinter& printer, int pageCount, int& fromPage,
                                int& toPage) = 0;
    // The printer setup dialog (paper and orientation) on `printer`: true
    // when confirmed, the printer then set up as chosen.
    virtual bool PrinterSetup(QWidget* owner, QPrinter& printer) = 0;
    // Opens a file with the desktop's handler for its kind (a workbook in the
    // spreadsheet program, a document in its viewer); false when no handler
    // took it.
    virtual bool OpenWithDesktop(const QString& fileName) = 0;
};

// The file dialogs' filter in Qt's form ("Excel (*.xls);;All (*)"), the only
// form the dialogs read. A filter with a '|' is in the pipe form, pairs of a
// type name and its patterns ("Excel|*.xls|All|*.*", patterns separated by
// ';'): each pair becomes the name followed by its patterns in brackets,
// with "*.*" as "*" (every file, with a dot in its name or not). A pair
// without a pattern is left out. Any other filter is already in Qt's form and
// returned as it is.
QString FileDialogFilter(const QString& filter);

// A file's size as the file dialogs' size column shows it, in the form a
// Chinese desktop writes it: below 1 KB in bytes ("0 字节", "16 字节"), from
// there on in KB, MB, GB or TB of 1024 with three figures, counted after
// rounding ("1.17 KB", "11.7 KB", "117 KB"; 10,235 bytes "10.0 KB"); a size
// that rounds to 1000 of a unit or more is written in the next ("0.98 MB"
// for 1,000 KB, "1.00 MB" for 1,023.9 KB), except in TB. The number is in
// the default locale's form.
QString FileDialogSize(qint64 bytes);

// Where the standard file and folder dialogs start when the caller gives no
// folder: the folder last chosen in the same dialog during this run, while it
// still exists, otherwise the user's home folder; never the program's working
// folder. `dialog` names the dialog (the service uses its kind, filter and
// caption).
QString DialogStartFolder(const QString& dialog);
// Records the folder a dialog's choice was made in, for its next start.
void RememberDialogFolder(const QString& dialog, const QString& folder);

// The service in force: the standard one unless a test installed another.
IUiService& Ui();
// Installs a service (null restores the standard one); returns the previous
// one, null when that was the standard one.
IUiService* SetUiService(IUiService* service);
// Makes `service` the standard one. The standard service shows the program's
// own dialogs, which are built on these routines, so it lives with them and
// the program installs it at start-up; until then no service is in force.
void SetStandardUiService(IUiService* service);

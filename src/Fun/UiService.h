#pragma once
// The one door to everything that waits on the user: message boxes now, and the
// dialogs that later parts of the program add (date picker, file and folder
// choosers, pickers). Windows and routines call it; tests replace it with a
// scripted service that records what was shown and answers from a queue.

#include <QDate>
#include <QString>

class QWidget;

enum class TMessageKind { Info, Error, Question };

class IUiService {
public:
    virtual ~IUiService() = default;
    // Shows a modal box owned by `owner` (may be null); for a question, true
    // when the answer is Yes. For the other kinds the result is not used.
    virtual bool Message(TMessageKind kind, QWidget* owner, const QString& text) = 0;
    // The calendar: true with the chosen date on OK. Until the calendar dialog
    // exists the standard service offers no date and answers Cancel.
    virtual bool PickDate(QWidget* owner, const QDate& initial, QDate& chosen) = 0;
    // The save dialog: the chosen file name, or empty when cancelled.
    // `filter` is in Qt's form, such as "txt (*.txt)".
    virtual QString SaveFileName(QWidget* owner, const QString& filter) = 0;
};

// The service in force: the standard one unless a test installed another.
IUiService& Ui();
// Installs a service (null restores the standard one); returns the previous one.
IUiService* SetUiService(IUiService* service);

#pragma once
// TQZCheckedDialog: a dialog that every way of closing (close(), accept(),
// reject(), done(), the window's close button) takes through its close
// checks, and that leaves Enter and Escape to its controls. The checks are the
// derived window's: its closeEvent refuses a close by ignoring the event, or
// lets it go by ending in TQZCheckedDialog::closeEvent, which ends the modal
// run with the result the close was asked for.

#include <QDialog>

class QCloseEvent;
class QKeyEvent;
class TDataSet;

class TQZCheckedDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Close the window as close() does, through the close checks; a close
    // they allow ends a modal run with the result asked for.
    void done(int result) override;
    void reject() override;

protected:
    // Closes through the close checks, ending a modal run with `result`
    // (QDialog::Accepted for OK) when the close is allowed; false when refused.
    bool closeWithResult(int result);
    // OK of a window that hands back its current record: refused with
    // "必须选择一个记录" while `records` holds none, otherwise the window
    // closes with QDialog::Accepted.
    void acceptCurrentRecord(const TDataSet& records);
    // The close is allowed: the window is hidden and its modal run ends.
    void closeEvent(QCloseEvent* event) override;
    // Enter moves between fields and Escape belongs to the controls: neither
    // presses a default button or closes the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_closeResult = QDialog::Rejected;
    bool m_closing = false; // inside a close the checks allowed
};

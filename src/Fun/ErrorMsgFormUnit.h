#pragma once
// The error-list window: a read-only list of messages that long operations
// fill; the user may save it as a text file.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TErrorMsgForm : public QDialog {
public:
    explicit TErrorMsgForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* Button_Save;
    QPushButton* Button_Close;

    void AddLine(const QString& line);
    QStringList Lines() const;
    bool IsEmpty() const;
    // Writes the lines to a file, one per line (UTF-8); false when it cannot be written.
    bool SaveToFile(const QString& fileName) const;

private:
    void Button_SaveClick();
};

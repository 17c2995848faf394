#pragma once
// The small progress window "提示" shown while the run time writes its pages.

#include <QDialog>

class QLabel;

class TREPmessform : public QDialog {
    Q_OBJECT

public:
    explicit TREPmessform(QWidget* owner = nullptr);
    QLabel* Label1 = nullptr;
    // Shows the window at once (painted before the work that follows starts).
    void ShowNow();
};

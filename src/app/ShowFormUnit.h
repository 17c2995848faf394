#pragma once
// The splash window: the program's title in raised lettering, shown for a few
// seconds at start-up while nothing else is made.

#include <QTimer>
#include <QWidget>

class TQZ3DLabel;

class TShowForm : public QWidget {
public:
    explicit TShowForm(int milliseconds = 3000);

    QTimer tmMainTimer;
    TQZ3DLabel* Title;

    // Shows the window and processes events until the timer's first tick.
    void ShowAndWait();

protected:
    void paintEvent(QPaintEvent* event) override;
};

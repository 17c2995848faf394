#pragma once
// TDateForm: the calendar dialog "日期选择窗口". The caller sets the calendar's
// date, shows the dialog modally and reads the date on OK. The title above the
// calendar shows its date as "YYYY-MM-DD"; four small buttons step a month or a
// year; F3 or a double click takes the date, F4 closes without one.

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

class TDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TDateForm(QWidget* parent = nullptr);

    QCalendarWidget* Calendar;
    QLabel* TitleLabel;
    QToolButton* PrevMonthBtn;
    QToolButton* NextMonthBtn;
    QToolButton* SpeedButton1; // previous year
    QToolButton* SpeedButton2; // next year
    QPushButton* button_ok;
    QPushButton* button_close;

    QDate Date() const;
    void SetDate(const QDate& date);
    // The calendar's date as the title shows it.
    QString DateText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateTitle();
    void step(int months);
};

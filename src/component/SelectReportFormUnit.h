#pragma once
// TSelectReportForm: a small option dialog (caption "打印选择窗口" unless the
// caller sets another) with up to three radio buttons, the first checked; the
// caller sets the captions of the first two and reads which is checked after
// OK. Escape clicks OK as well.

#include <QDialog>

class QFrame;
class QPushButton;
class QRadioButton;

class TSelectReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectReportForm(QWidget* parent = nullptr);

    QFrame* Panel1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3; // hidden unless a caller shows it
    QPushButton* Button_ok;

    // The number of the checked option (1 to 3), 0 when none is.
    int CheckedOption() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void okClick();
};

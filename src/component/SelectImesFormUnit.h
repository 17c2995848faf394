#pragma once
// TSelectImesForm: the input-method chooser "输入法选择窗口". Its list offers the
// input methods the desktop announces, then three empty entries (an empty
// choice means "no input method"); the caller reads the list's text on OK.

#include <QDialog>

class QLabel;
class QPushButton;
class TQZComboBox;

class TSelectImesForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectImesForm(QWidget* parent = nullptr);

    QLabel* Label1;
    TQZComboBox* QZComboBox1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

#pragma once
// TSetPrintPaperForm: "自定义纸张大小设置窗口", asks for a paper of the user's
// own size: its width and height in whole millimetres. OK ("确定", also Esc)
// needs both; "关闭" cancels. Enter moves to the next control.

#include <QDialog>

class QPushButton;
class TQZEdit;

class TSetPrintPaperForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetPrintPaperForm(QWidget* owner = nullptr);

    TQZEdit* QZEdit1; // "纸张宽度"
    TQZEdit* QZEdit2; // "纸张高度"
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow();
    void Button_okClick();
    void Button_CloseClick();

protected:
    // Esc presses "确定": it closes the dialog only through its checks.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

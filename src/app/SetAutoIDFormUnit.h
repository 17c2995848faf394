#pragma once
// TSetAutoIDForm: the numbering-options window "编号方式设置窗口". Five check
// boxes stand for five yes/no options of SYS_ID_TABLE: automatic numbering of
// employee, attendance and rewards records, the birthday reminder and the
// automatic backup at start-up (the last box is the inverse of its stored
// option "不自动数据备份"). The window has no border icons; its one button
// saves all five switches and closes it.

#include <QDialog>

class QCheckBox;
class QPushButton;

class TSetAutoIDForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetAutoIDForm(QWidget* parent = nullptr);

    QCheckBox* CheckBox2; // "员工编号"
    QCheckBox* CheckBox1; // "员工考勤编号", captioned after the attendance module's title
    QCheckBox* CheckBox3; // "员工奖罚编号", captioned after the rewards module's title
    QCheckBox* CheckBox4; // "员工生日提醒"
    QCheckBox* CheckBox6; // checked when "不自动数据备份" is not "是"
    QPushButton* Button_ok;

    // Loads the five switches and sets the two module captions.
    void FormShow();
    // Saves the five switches, each whether or not it changed, and closes.
    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_loaded = false; // the switches were read when the window was shown
};

// Shows the window modally (through the interface service), created without
// owner and freed afterwards.
void RunSetAutoIDDialog();

/*
 * Shows a fixed option dialog with three radio buttons in a sunken panel, the first checked and
 * the third hidden, and a single OK button. OK goes through okClick, which accepts only when an
 * option counts as checked; CheckedOption reports the checked option as 1 to 3.
 */
#include "component/SelectReportFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "component/QZWidgetHelpers.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

TSelectReportForm::TSelectReportForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("打印选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(371, 154);

    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(12, 10, 347, 96);
    RadioButton1 = new QRadioButton(Panel1);
    RadioButton1->setGeometry(24, 10, 300, 22);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(Panel1);
    RadioButton2->setGeometry(24, 37, 300, 22);
    RadioButton3 = new QRadioButton(Panel1);
    RadioButton3->setGeometry(24, 64, 300, 22);
    RadioButton3->hide();

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setGeometry(148, 118, 75, 25);
    Button_ok->setDefault(true);
    connect(Button_ok, &QPushButton::clicked, this, [this] { GuardedCall([&] { okClick(); }); });
}

int TSelectReportForm::CheckedOption() const {
    // Tested in order 1, 2, 3, so the first checked button wins; 0 means none is checked.
    if (RadioButton1->isChecked())
        return 1;
    if (RadioButton2->isChecked())
        return 2;
    if (RadioButton3->isChecked())
        return 3;
    return 0;
}

void TSelectReportForm::okClick() {
    // While RadioButton1 is visible, any of the three counts; once it is hidden, only the first
    // two do.
    const bool chosen = !RadioButton1->isHidden() ? RadioButton1->isChecked() || RadioButton2->isChecked() ||
                                                        RadioButton3->isChecked()
                                                  : RadioButton1->isChecked() || RadioButton2->isChecked();
    if (!chosen) {
        ShowInfoBox(QStringLiteral("必须选择一个选项"));
        return;
    }
    accept();
}

// Escape clicks OK, the dialog's cancel button (as the platform's dialog keys did).
void TSelectReportForm::keyPressEvent(QKeyEvent* event) {
    if (!EscapeClicksOk(event, Button_ok))
        QDialog::keyPressEvent(event);
}

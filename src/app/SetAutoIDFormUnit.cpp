#include "app/SetAutoIDFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/FlagValues.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// A module title, or its default while none has been read from the database.
QString titleOr(const QString& title, const QString& fallback) {
    return title.isEmpty() ? fallback : title;
}
} // namespace

TSetAutoIDForm::TSetAutoIDForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("编号方式设置窗口"));
    // a fixed dialog without border icons
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(300, 224);

    const QString design = QStringLiteral("系统自动填写员工编号");
    CheckBox2 = new QCheckBox(design, this);
    CheckBox2->setGeometry(40, 16, 240, 22);
    CheckBox1 = new QCheckBox(design, this);
    CheckBox1->setGeometry(40, 46, 240, 22);
    CheckBox3 = new QCheckBox(design, this);
    CheckBox3->setGeometry(40, 76, 240, 22);
    CheckBox4 = new QCheckBox(QStringLiteral("启动员工生日提醒"), this);
    CheckBox4->setGeometry(40, 106, 240, 22);
    CheckBox6 = new QCheckBox(QStringLiteral("系统自动备份数据"), this);
    CheckBox6->setGeometry(40, 136, 240, 22);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setGeometry(112, 180, 75, 25);
    Button_ok->setDefault(true);
    connect(Button_ok, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button_okClick(); }); });
}

void TSetAutoIDForm::FormShow() {
    const TShared& shared = Shared();
    CheckBox1->setText(QStringLiteral("系统自动填写") +
                       titleOr(shared.TimeCardTitle, QStringLiteral("员工考勤")) + QStringLiteral("编号"));
    CheckBox3->setText(QStringLiteral("系统自动填写") +
                       titleOr(shared.RewardsTitle, QStringLiteral("员工奖罚")) + QStringLiteral("编号"));
    CheckBox2->setChecked(GetYesNoOption(kOptionEmployeeNumber));
    CheckBox1->setChecked(GetYesNoOption(kOptionTimeCardNumber));
    CheckBox3->setChecked(GetYesNoOption(kOptionRewardsNumber));
    CheckBox4->setChecked(GetYesNoOption(kOptionBirthdayReminder));
    CheckBox6->setChecked(!GetYesNoOption(kOptionNoAutoBackup));
}

void TSetAutoIDForm::Button_okClick() {
    // Switches that could not be read are not written back: their unchecked
    // boxes would otherwise overwrite the stored options.
    if (!m_loaded) {
        accept();
        return;
    }
    const auto yesNo = [](bool on) { return on ? kFlagYes : kFlagNo; };
    const QList<QPair<QString, QString>> saves{
        {kOptionBirthdayReminder, yesNo(CheckBox4->isChecked())},
        {kOptionNoAutoBackup, yesNo(!CheckBox6->isChecked())},
        {kOptionEmployeeNumber, yesNo(CheckBox2->isChecked())},
        {kOptionTimeCardNumber, yesNo(CheckBox1->isChecked())},
        {kOptionRewardsNumber, yesNo(CheckBox3->isChecked())},
    };
    // One failing switch is reported and the others are still saved.
    for (const auto& [option, value] : saves)
        GuardedCall([&] { SaveYesNoOption(option, value); });
    accept();
}

void TSetAutoIDForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        m_loaded = false;
        GuardedCall([this] {
            FormShow();
            m_loaded = true;
        });
    }
}

// The button is the one way out: Escape does not leave without saving.
void TSetAutoIDForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Nor does the platform's close: only the button ends the window (accept hides it).
void TSetAutoIDForm::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void RunSetAutoIDDialog() {
    TSetAutoIDForm form;
    Ui().RunModal(form);
}

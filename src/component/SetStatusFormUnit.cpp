/*
 * Provides the status chooser dialog and AuditCurrentRecord, which uses a status choice to change
 * the current record. The dialog holds a drop-down list that its opener fills. It accepts only
 * once a non-blank status is chosen and rejects on Close. AuditCurrentRecord asks through
 * Ui().ChooseStatus and writes the chosen status with SetVerifyStatus.
 */
#include "component/SetStatusFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZQuery.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZComboUnit.h"
#include "component/QZWidgetHelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TSetStatusForm::TSetStatusForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("状态选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(301, 153);

    Label1 = new QLabel(QStringLiteral("状态"), this);
    Label1->setGeometry(24, 42, 40, 20);
    QZComboBox1 = new TQZComboBox(this);
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    QZComboBox1->setGeometry(68, 40, 200, 22);
    QZComboBox1->SetDropDownList();
    // With a placeholder the list does not choose its first item by itself
    // when the opener adds the items: nothing is chosen until the user picks.
    QZComboBox1->setPlaceholderText(QStringLiteral(" "));
    QZComboBox1->ColorOnFocus = Shared().FocusColor;

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(56, 100, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(170, 100, 75, 25);
    // Neither is the default button: Enter in the list chooses nothing by itself.
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);
    connect(Button_ok, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this,
            [this] { GuardedCall([this] { Button_CloseClick(); }); });
}

void TSetStatusForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    GuardedCall([this] { FormShow(); });
}

void TSetStatusForm::FormShow() {
    // Runs after the window is shown, so the focus lands on the list.
    QZComboBox1->setFocus();
}

void TSetStatusForm::Button_okClick() {
    // With the placeholder and nothing picked, the text is empty; a blank item is refused too,
    // since the text is trimmed, and the focus returns to the list.
    if (QZComboBox1->currentText().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("必须选择状态"));
        QZComboBox1->setFocus();
        return;
    }
    accept();
}

void TSetStatusForm::Button_CloseClick() {
    reject();
}

// Escape clicks OK, the dialog's cancel button (as the platform's dialog keys did).
void TSetStatusForm::keyPressEvent(QKeyEvent* event) {
    if (!EscapeClicksOk(event, Button_ok))
        QDialog::keyPressEvent(event);
}

bool AuditCurrentRecord(TQZQuery& query) {
    // Returns false without asking when the query is closed or has no rows.
    if (!query.Active() || query.IsEmpty())
        return false;
    QString chosen;
    // The offered statuses are fixed to these two; a cancelled choice returns false.
    if (!Ui().ChooseStatus(nullptr, QString(), {QStringLiteral("未审核"), QStringLiteral("已审核")}, chosen))
        return false;
    // Choosing the record's current STATUS changes nothing and returns false; the result is true
    // only after SetVerifyStatus.
    if (chosen == query.FieldByName(QStringLiteral("STATUS"))->AsString())
        return false;
    query.SetVerifyStatus(chosen);
    return true;
}

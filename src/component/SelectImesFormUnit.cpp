/*
 * Shows a fixed-size input-method chooser: a drop-down list filled from InputMethods::Available()
 * and then three empty entries, an OK button that accepts and a Close button that rejects. The
 * caller reads the list's text afterwards.
 */
#include "component/SelectImesFormUnit.h"

#include "Fun/Shared.h"
#include "component/QZComboUnit.h"
#include "component/QZWidgetHelpers.h"
#include "platform/InputMethods.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TSelectImesForm::TSelectImesForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("输入法选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(266, 126);

    Label1 = new QLabel(QStringLiteral("输入法"), this);
    Label1->setGeometry(16, 28, 48, 20);
    QZComboBox1 = new TQZComboBox(this);
    QZComboBox1->setGeometry(68, 26, 180, 22);
    QZComboBox1->SetDropDownList();
    // The edit colour is used when idle and on exit, and the focus colour while the list has
    // focus.
    QZComboBox1->SetColor(TShared::EditColor);
    QZComboBox1->ExitColor = TShared::EditColor;
    QZComboBox1->ColorOnFocus = TShared::FocusColor;
    QStringList items = InputMethods::Available();
    // The empty entries follow the announced methods, so choosing one leaves the list's text
    // empty.
    items << QString() << QString() << QString();
    QZComboBox1->addItems(items);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setGeometry(48, 80, 75, 25);
    Button_ok->setDefault(true);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setGeometry(143, 80, 75, 25);
    connect(Button_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

// Escape clicks OK, the dialog's cancel button (as the platform's dialog keys did).
void TSelectImesForm::keyPressEvent(QKeyEvent* event) {
    if (!EscapeClicksOk(event, Button_ok))
        QDialog::keyPressEvent(event);
}

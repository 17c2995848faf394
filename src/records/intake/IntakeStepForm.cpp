#include "records/intake/IntakeStepForm.h"

#include "component/QZWidgetHelpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

TIntakeStepForm::TIntakeStepForm(const QString& okCaption, QWidget* parent)
    : TQZBaseForm(parent), m_okCaption(okCaption) {}

QHBoxLayout* TIntakeStepForm::buttonRow() {
    // Made here, after the window's own controls, so that they come last in
    // the tab order and the first field, not a button, takes the focus.
    Button_ok = new QPushButton(m_okCaption, this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    FormKit::BindClick(this, Button_ok, [this] { Button_okClick(); });
    FormKit::BindClick(this, Button_Close, [this] { Button_CloseClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    return buttons;
}

void TIntakeStepForm::Button_CloseClick() {
    closeWithResult(QDialog::Rejected);
}

void TIntakeStepForm::FormClose() {
    TQZBaseForm::FormClose();
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TIntakeStepForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ClickButtonByKey(event, Button_ok);
        return;
    }
    TQZBaseForm::keyPressEvent(event);
}

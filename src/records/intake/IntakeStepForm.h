#pragma once
// TIntakeStepForm: a dialog of the Excel import (the import itself, the
// column mapping) with its confirming button Button_ok and "关闭". Esc
// confirms, as the confirming button is the window's cancel button; "关闭"
// closes with Rejected; closing only hides the window: its opener frees it.

#include "component/QZBaseFormUnit.h"

class QHBoxLayout;
class QPushButton;

class TIntakeStepForm : public TQZBaseForm {
    Q_OBJECT
public:
    TIntakeStepForm(const QString& okCaption, QWidget* parent);

    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    void FormClose() override;
    virtual void Button_okClick() = 0;
    void Button_CloseClick();

protected:
    // Makes the two buttons and returns them centred in a row, for the
    // window's layout; called once, after the window's other controls.
    QHBoxLayout* buttonRow();
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_okCaption;
};

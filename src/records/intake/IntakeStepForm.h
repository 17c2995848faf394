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

    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormClose() override;
    virtual void Button_okClick() = 0;
    void Button_CloseClick();

protected:
    // The two buttons centred in a row, for the window's layout.
    QHBoxLayout* buttonRow();
    void keyPressEvent(QKeyEvent* event) override;
};

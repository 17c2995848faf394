/*
 * Implements the single-condition find dialog. The form lays out an input panel and its buttons,
 * and on OK turns the inputs into one SQL condition kept in SqlText. The dialog hands fields in,
 * reads that condition out, and sets the fonts before each show.
 */
#include "component/QZFindSimpleFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "component/DateFormUnit.h"
#include "component/QZComboUnit.h"

#include <QFrame>
#include <QPushButton>

// ---------------------------------------------------------------- TQZFindSimpleForm

TQZFindSimpleForm::TQZFindSimpleForm() : TQZFindFormBase(TFindFormKind::Single) {
    setFixedSize(427, 137);
    InputPanel = new QFrame(this);
    InputPanel->setGeometry(2, 2, 423, 63);
    InputPanel->setFrameShape(QFrame::Panel);
    InputPanel->setFrameShadow(QFrame::Raised);
    CreateInputs();
    CreateButtons(this, 100, 101);
    WatchKeys();
}

void TQZFindSimpleForm::SureButtonClick() {
    // Reset so that GetAllData reports false after this OK.
    AllData = false;
    TFindCondition condition;
    // When the inputs build no condition, the form stays open.
    if (!BuildInputCondition(condition))
        return;
    SqlText = condition.Sql;
    accept();
}

// ---------------------------------------------------------------- TFindSimpleFormDialog

TFindSimpleFormDialog::TFindSimpleFormDialog(QObject* owner)
    : TFindDialogBase(owner, std::make_unique<TQZFindSimpleForm>()) {}

TQZFindSimpleForm* TFindSimpleFormDialog::Form() const {
    return static_cast<TQZFindSimpleForm*>(FormBase());
}

void TFindSimpleFormDialog::SetFieldsData(const TFieldsDataArray& fields) {
    // The boxes are only marked for refilling at the next show; the value inputs keep their
    // values.
    Form()->NeedsRefill = true;
    Form()->FieldsData = fields;
}

void TFindSimpleFormDialog::GetSqlText(QString& sql) const {
    sql = Form()->SqlText;
}

void TFindSimpleFormDialog::PrepareForm() {
    // The base presets run only while no field is chosen, so a choice from the last Execute
    // survives.
    if (Form()->ComboBox1->currentText().isEmpty())
        TFindDialogBase::PrepareForm();
    Form()->setFont(LanguageFont());
}

void TFindSimpleFormDialog::PrepareDateForm(TDateForm& dateForm) {
    dateForm.setFont(LanguageFont());
}

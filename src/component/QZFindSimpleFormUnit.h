#pragma once
// The single-condition find dialog: TFindSimpleFormDialog and its form
// TQZFindSimpleForm. The user chooses one field, relation and value; OK builds
// one condition (no list, no "and"/"or", no description). The choice and the
// values stay for the next Execute.
//
// A window's part: SetFieldsData(fields); AllDataSql when it offers all
// records; Execute(); false: stop. GetAllData(): run AllDataSql. Otherwise
// run its own select text with GetSqlText's condition.

#include "component/QZFindBaseUnit.h"

class TQZFindSimpleForm : public TQZFindFormBase {
    Q_OBJECT
public:
    TQZFindSimpleForm();

    // The one condition built by OK.
    QString SqlText;

    // OK (F3): builds the condition of the inputs and closes the form.
    void SureButtonClick() override;
};

class TFindSimpleFormDialog : public TFindDialogBase {
    Q_OBJECT
public:
    explicit TFindSimpleFormDialog(QObject* owner = nullptr);

    // New fields: the boxes are refilled at the next show; the values stay.
    void SetFieldsData(const TFieldsDataArray& fields);
    void GetSqlText(QString& sql) const;

    TQZFindSimpleForm* Form() const;

protected:
    // The presets only while no field is chosen; the fonts by Language.
    void PrepareForm() override;
    void PrepareDateForm(TDateForm& dateForm) override;
};

#pragma once
// TSelectExcelFieldForm: the column mapping dialog of the Excel import. The
// user pairs sheet columns (left) with personnel columns of the employee
// field layout (right); OK replaces the stored mapping
// (QZ_INTO_ARCHIVE_FIELD_TABLE) with the pairs shown, in one transaction.
// Result Accepted when the pairs were saved, Rejected when closed.

#include "records/intake/IntakeStepForm.h"

#include <QStringList>

class QPushButton;
class QToolButton;
class TQZComboBox;
class TQZListBox;

class TSelectExcelFieldForm : public TIntakeStepForm {
    Q_OBJECT
public:
    explicit TSelectExcelFieldForm(QWidget* parent = nullptr);

    TQZComboBox* QZComboBox1; // the sheet's columns
    TQZComboBox* QZComboBox2; // the personnel captions
    TQZListBox* QZListBox1;   // the pairs' sheet names
    TQZListBox* QZListBox2;   // the pairs' captions
    QToolButton* Button_Right1;
    QToolButton* SpeedButton1;

    // Set by the import window: the open sheet's column names.
    QStringList SheetColumns;
    // The layout's captions and columns, same index, "COMPANY_DEPT_NAME" left out.
    QStringList LayoutCaptions;
    QStringList LayoutFieldNames;

    void FormShow() override;
    void QZListBox1Click();
    void QZListBox2Click();
    void Button_Right1Click();
    void SpeedButton1Click();
    void Button_okClick() override;
};

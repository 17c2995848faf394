#pragma once
// The multi-condition find dialog: TFindFormDialog, the non-visual component a
// list window holds, and its form TQZFindForm, on which the user lists
// conditions one by one (field, relation, value; from the second on joined by
// "并且" or "或者"). On OK the window reads the SQL lines, which it joins inside
// brackets as its condition, and the description it shows after "查找条件：";
// or the choice "全部数据". The list survives from one Execute to the next
// until the window hands over new fields.
//
// A window's part:
//   - SetFieldsData(fields) at creation and after every rebuild of its columns;
//   - PopupWindow (pick lists, the birthday chooser), and AllDataSql when the
//     window offers all records;
//   - Execute(); false: stop. GetAllData(): show all records. Otherwise the
//     condition is "(" + the lines of GetSqlLines() joined + ")", and the
//     caption "查找条件：" + GetConditionText().

#include "component/QZFindBaseUnit.h"

#include <QStringList>

class QGroupBox;
class QListWidget;
class QRadioButton;

class TQZFindForm : public TQZFindFormBase {
    Q_OBJECT
public:
    TQZFindForm();

    QFrame* UpperPanel;
    QGroupBox* GroupBox1; // "查找逻辑"
    QRadioButton* AndButton;
    QRadioButton* OrButton;
    QPushButton* DownButton;  // "增加"
    QPushButton* ClearButton; // "清除"
    QListWidget* ListBox1;    // one description line per condition

    // The SQL line of each listed condition, in list order.
    QStringList SqlLines;

    // "增加": builds the condition of the inputs and lists it.
    void DownButtonClick();
    // "清除": deletes the selected condition.
    void ClearButtonClick();
    // OK (F3): the first line loses its connector and the form closes.
    void SureButtonClick() override;
    // The list was entered or clicked: "清除" is enabled when a line is selected.
    void SelectItem();
    // Empties the list of conditions.
    void ClearConditions() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class TFindFormDialog : public TFindDialogBase {
    Q_OBJECT
public:
    explicit TFindFormDialog(QObject* owner = nullptr);

    // New fields: the inputs and the list are emptied, the boxes refilled at the next show.
    void SetFieldsData(const TFieldsDataArray& fields);
    // Empties the boxes, the value inputs and the list of conditions.
    void ClearInputs();
    // The SQL line of each condition, the first without connector after OK.
    const QStringList& GetSqlLines() const;
    // The description lines joined with nothing between them (each begins with a blank).
    void GetConditionText(QString& text) const;

    TQZFindForm* Form() const;
};

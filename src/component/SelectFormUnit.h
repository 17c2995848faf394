#pragma once
// TSelectForm: the grid picker "数据选择窗口". The caller fills and opens the
// picker's query (or hands it a data set of its own), shows it modally and on
// OK reads the data set's current row. F3, Enter and a double click on a row
// take the row; F12 closes without one. Before it shows, the columns' display
// widths are balanced so that together they fill the grid.

#include "component/QZNDBGridUnit.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QDialog>
#include <QList>

class QPushButton;
class TDataSetModel;

// The balanced display widths (in characters) of columns of the given widths:
// short columns all grow until the total is about 102 characters; long ones
// shrink, the widest most. Halves round to the even neighbour.
QList<int> BalanceColumnWidths(const QList<int>& widths);

class TSelectForm : public QDialog {
    Q_OBJECT
public:
    // Without a data set the picker shows its own query Query_Select.
    explicit TSelectForm(QWidget* parent = nullptr, TDataSet* dataSet = nullptr);
    ~TSelectForm() override;

    TQuery OwnQuery;        // the picker's own query
    TDataSet* Query_Select; // the data set shown: OwnQuery or the caller's
    TDataSource Source_Select;
    TQZNDBGrid* DBGrid; // with ruled empty rows below the records
    TDataSetModel* Model;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

    // Balances the display widths of Query_Select's fields and sizes the
    // grid's columns by them.
    void BalanceColumnWidths();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

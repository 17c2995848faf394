#pragma once
// TSelectEmployeeForm: the employee picker "员工选择窗口". The department tree
// on the left, on the right the serving employees of the chosen department
// and of every department below it (all of them for the root), each with its
// department's name.
//
// A window creates the picker once and keeps it for its own life (the tree is
// built at the first showing and kept; the list is read again only when the
// department changes). It sets DeptOnly when a department alone is wanted,
// shows the picker modally through Ui().RunModal and, on OK, reads the
// employee from Query_Select's current row (EMPLOYEE_RECORD_ID, EMPLOYEE_ID,
// EMPLOYEE_NAME, COMPANY_ID) and the department from DeptId and DeptName.
// F3 and Enter take the employee, F12 closes, a double click on a row takes it.

#include "Fun/QZFunTypes.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QDialog>
#include <QString>
#include <memory>

class QPushButton;
class QTreeWidgetItem;
class TQZNDBGrid;
class TQZQuery;
class TQZTreeView;

class TSelectEmployeeForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectEmployeeForm(QWidget* parent = nullptr);
    ~TSelectEmployeeForm() override;

    TQZTreeView* QZTreeView;
    TQZNDBGrid* DBGrid;
    QPushButton* Button_OK;     // "确认[F3]"
    QPushButton* Button_Cancel; // "关闭[F12]"
    TQZQuery* Query_Select;     // the employees; COMPANY_NAME is looked up in QyDept
    TQuery QyDept;              // the departments' names
    TDataSource DS_Select;
    TFieldsDataArray FieldsData;

    QString BaseSql;
    QString OrderSql;
    QString DeptId;       // "G001" at first
    QString DeptName;     // the organisation's name at first
    QString LoadedDeptId; // the department the list was read for
    bool Loading = true;  // until the window is first active
    bool DeptOnly = false;

    // Reads the serving employees of the chosen department again, unless the
    // list is open for it already or a record is being edited.
    void LoadEmployees();

    void FormShow();
    void FormActivate();
    void QZTreeViewExpanding(QTreeWidgetItem* node, bool& allowExpansion);
    void QZTreeViewChange(QTreeWidgetItem* node);
    void Button_OKClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TQZQuery> m_query;
    QTreeWidgetItem* m_selectedNode = nullptr;
};

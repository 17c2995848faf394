#pragma once
// TSelectDeptForm: the department picker "部门选择窗口" over the department
// tree of SYS_COMPANY_TABLE, and PickDepartmentCondition, which turns its
// choice into the condition of a list window's department filter.
//
// A window creates the picker once (its own window as the parent, or none),
// sets RootId ("G001") and RootName (the organisation's name), and keeps it
// for its own life; each use shows it modally through Ui().RunModal and, on
// OK, reads DeptId, DeptName and SelectedLevel(). The tree is built anew on a
// showing only when the last choice was not the root, so the picker keeps its
// opened tree while the root stays chosen.

#include <QDialog>
#include <QString>

class QKeyEvent;
class QPushButton;
class QTreeWidgetItem;
class TQZTreeView;

// Sets the department tree's two queries for opening `node`: the children of
// the root `rootId` at level 0, otherwise the children of the node's id, in
// ORDER_ID order; each child is counted for its own children. The department
// and employee pickers call it from their expanding handler.
void SetDeptLevelQueries(TQZTreeView* tree, const QTreeWidgetItem* node, const QString& rootId);

class TSelectDeptForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectDeptForm(QWidget* parent = nullptr);

    TQZTreeView* QZTreeView;
    QPushButton* Button_ok;    // also Escape
    QPushButton* Button_Close; // Cancel

    // Set by the creating window.
    QString RootId;
    QString RootName;
    // The chosen department (the root's id and name when the root is chosen).
    QString DeptId;
    QString DeptName;

    // The tree level of the selected node (0 for the root), -1 without one.
    int SelectedLevel() const;

    void FormShow();
    void QZTreeViewExpanding(QTreeWidgetItem* node, bool& allowExpansion);
    void QZTreeViewChange(QTreeWidgetItem* node);
    void QZTreeViewCollapsed(QTreeWidgetItem* node);
    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the department picker modally. True when the user cancelled: deptName
// and condition are left as they were. On OK, condition becomes the condition
// selecting the chosen department and every department below it (empty for
// the root: all departments), with `tableAlias` before COMPANY_ID when given,
// and deptName the department's name; false.
bool PickDepartmentCondition(TSelectDeptForm* form, QString& deptName, QString& condition,
                             const QString& tableAlias = QString());

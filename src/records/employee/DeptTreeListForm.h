#pragma once
// TDeptTreeListForm: the module window of a record list on the department
// tree, which the employee register, the configurable records (attendance,
// rewards) and the intake staging list extend. At the left (Panel2) the tree
// of the organisation's departments; at the right the find caption, the stack
// of the list's grid and what covers it while the list is rebuilt, and below
// it the window's own strip. The window fills the main window's client area.
//
// The extending window builds its tool bar, its strip (into ListColumn) and
// its cover (into GridStack), declares its query and lists its records in
// RefreshList; the tree's change reloads that list unless TreeChangeMuted.

#include "component/QZBaseFormUnit.h"

#include <QString>

#include <functional>

class QLabel;
class QStackedWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TFindFormDialog;
class TQZ3DLabel;
class TQZNDBGrid;
class TQZTreeView;
class TQuery;

class TDeptTreeListForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TDeptTreeListForm(QWidget* parent = nullptr);
    ~TDeptTreeListForm() override;

    // ---- controls
    QWidget* Panel2;             // the tree's side
    TQZTreeView* QZTreeView;     //
    TQZ3DLabel* QZ3DLabel1;      // "查找条件：" and the find in words
    QStackedWidget* GridStack;   // the grid, or its cover while the list is rebuilt
    TQZNDBGrid* DBGrid1;         //
    QLabel* PanelShow = nullptr; // "正在处理数据......", the cover of coverWithNotice
    TFindFormDialog* FindFormDialog;

    // The field layout (made by the extending window) and the department names.
    TQZQuery* QyFieldName = nullptr;
    TUpdateSQL* QyFieldNameUpdate = nullptr;
    TQuery* QyDept;

    // ---- window state
    QString CurrentDeptId;        // the selected node's COMPANY_ID; "G001" for the organisation
    bool TreeChangeMuted = false; // set while the window opens: the tree's change loads nothing

    // ---- handlers
    void FormCreate() override;
    // The selected department taken, its list loaded (unless muted); without a
    // node the list closes on the organisation.
    virtual void QZTreeViewChange(QTreeWidgetItem* node);
    void QZTreeViewExpanding(QTreeWidgetItem* node, bool& allowExpansion);
    // The find dialog's pick lists: the employee layout's by default.
    virtual void FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName);
    virtual void button_findClick() = 0;
    // The right mouse button on the grid offers to drop the user's saved columns.
    void DBGrid1MouseDown();
    virtual void DBGrid1DblClick() {}

    // Lists the records of the selected department.
    virtual void RefreshList() = 0;

protected:
    // The column of the list's side, below the grid: the window's strip goes here.
    QVBoxLayout* ListColumn;
    // The column of the tree's side, the tree in it.
    QVBoxLayout* TreeColumn;

    // A tool button "关闭F12" `name` right after button_close, which the window
    // gives another use; F12 then presses it, the other function keys their
    // buttons while shown and enabled.
    QToolButton* addCloseF12Button(const char* name);
    QAbstractButton* closeKeyButton() const override;
    // The grid a light yellow footer and the list font ("隶书").
    void styleListGrid();
    // PanelShow made the grid's cover, the grid in front.
    void coverWithNotice();
    // Lays the list out anew after its layout changed: the layout read again,
    // the list closed, every user's saved columns of the grid gone, then
    // `steps`; PanelShow covers the grid meanwhile, however it ends.
    void runRelayout(const std::function<void()>& steps);
    // The grid's right click and left double click reach DBGrid1MouseDown and DBGrid1DblClick.
    void watchGridMouse();
    // The tree's set-up at creation: rooted at the organisation, its changes muted.
    void setUpTree();
    // The tree's root node made and selected.
    void showRootNode();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_watchGridMouse = false;
    QToolButton* m_closeF12 = nullptr;
};

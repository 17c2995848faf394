#pragma once
// TIntoArchiveForm ("EXCEL资料导入管理窗口"): the module window of the staging
// area. At the left the department tree; at the right the staged rows of the
// selected department and every department below it, laid out by the
// employee field layout, narrowed by an optional find and sorted as chosen.
// From it a workbook is imported under a department, staged rows are
// verified into the employee register (one or in batch), deleted in batch or
// moved to another department.

#include "Fun/QZFunTypes.h"
#include "records/employee/DeptTreeListForm.h"
#include "records/intake/IntakeVerify.h"

#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class TQZThread;
class TSelectDeptForm;

class TIntoArchiveForm : public TDeptTreeListForm {
    Q_OBJECT
public:
    explicit TIntoArchiveForm(QWidget* parent = nullptr);
    ~TIntoArchiveForm() override;

    // ---- controls (the tree, the find caption and the grid are the frame's)
    TQZNDBGrid* DBGridShow;   // covers the list while it is reopened
    QLabel* NoteLabel;        // the red note under the list
    QToolButton* Button_Move; // "关闭F12"
    TQZThread* QZThread;

    // ---- window state
    QString CurrentDeptName;
    QString ListedDeptId;
    QString DeptCondition; // empty for the company: the list is then empty
    QString FindCondition;
    QString OrderBy;
    QString ConditionCaption;
    bool ListBuilt = false;
    QStringList SortCaptions, SortFields;
    TSelectDeptForm* DeptPicker = nullptr;
    TFieldsDataArray Descriptors;
    TCheckDataArray CheckRules;
    TInsertDataArray InsertRules;
    TEditDataArray EditRules;
    // Asked before each row of a batch; true ends it. The progress window's
    // stop button by default.
    std::function<bool()> BatchStop;

    // ---- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    // The selected department's name kept with its id.
    void QZTreeViewChange(QTreeWidgetItem* node) override;
    void button_findClick() override;
    void button_addClick() override;
    void button_editClick() override;
    void DBGrid1DblClick() override;
    // Opens the staging editor on the list's current row (editing it when `autoEdit`).
    void OpenStagingEditor(bool autoEdit);
    void button_checkClick() override;
    void Button_OtherClick();
    void button_closeClick() override; // "移动"
    void Button_MoveClick();           // "关闭F12"
    void DSStateChange();

    // ---- own operations
    void SeedDefaultEmployeeLayout();
    void RefreshStagingQuery();
    void RefreshList() override { RefreshStagingQuery(); }
    void ArrangeGridFields();
    void InitColumnDescriptors();
    // The list's WHERE clause from the stored department and find conditions;
    // the batch deletion uses the same clause, so it deletes the rows listed.
    QString StagingWhere() const;
    // The department picker, created on first use.
    TSelectDeptForm* Picker();
    // Shows the picker; false when cancelled. The company itself is refused
    // with "必须选择一个部门节点" (false).
    bool PickStagingDepartment(QString& deptId, QString& deptName);
    void BatchDelete();
    void BatchVerify(const QString& state);
    // Reopens the list with the same statement, behind the cover grid.
    void ReopenList();

private:
    TStagedKey currentKey(int listRow);
    QList<TStagedKey> listedKeys();
};

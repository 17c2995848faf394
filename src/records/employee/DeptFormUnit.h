#pragma once
// TDeptForm ("部门资料录入编辑窗口"): the module window that keeps the
// organisation's own row and its department tree, both in SYS_COMPANY_TABLE.
// The company row has the id "G001" (parent "G002") and is the tree's root;
// a first-level department has a three-digit id and the parent "G001", every
// deeper one its parent's id followed by three digits; at most four levels of
// departments, siblings ordered by ORDER_ID ("序号").
//
// At the left the tree (read level by level as the user opens nodes), at the
// right the record of the selected node: the company panel for the root, the
// department panel for a department, and below both the read-only
// bookkeeping fields. Add, edit, delete and save keep the loaded tree in step
// with the table; print fills a buffer with the selected sub-tree, depth
// first, and previews it.

#include "component/QZBaseFormUnit.h"
#include "platform/db/DataSet.h"

#include <QString>

class QFrame;
class QStackedWidget;
class QTreeWidgetItem;
class TQZDBEdit;
class TQZTreeView;

// The rows a department print shows: COMPANY_NAME, COMPANY_PHONE and NOTE,
// held in memory without a column width, so an indented and numbered name is
// kept whole however long it grows. Opening it empties it.
class TDeptPrintRows : public TDataSet {
public:
    // Appends one row and posts it.
    void AddRow(const QString& name, const QString& phone, const QString& note);

protected:
    void InternalOpen() override;
};

class TDeptForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TDeptForm(QWidget* parent = nullptr);
    ~TDeptForm() override;

    // ---- controls
    QWidget* Panel6;         // the tree's panel; disabled while a record is open
    TQZTreeView* QZTreeView; //
    QWidget* Panel2;         // the right side
    QStackedWidget* PanelStack;
    QFrame* Panel4; // "部门资料"
    QFrame* Panel5; // "单位资料"
    QFrame* Panel3; // who changed and created the record
    // department panel, in tab order
    TQZDBEdit *DeptNameEdit, *DeptPhoneEdit, *DeptOrderEdit, *DeptNoteEdit;
    // company panel, in tab order
    TQZDBEdit *CompanyNameEdit, *CompanyPostcodeEdit, *CompanyFaxEdit, *CompanyPhoneEdit, *CompanyAddressEdit,
        *CompanyBankEdit, *AccountNumberEdit, *CompanyNoteEdit, *CompanyEmailEdit;
    // bookkeeping panel (read-only)
    TQZDBEdit *EditNameEdit, *EditDateEdit, *CreateNameEdit, *CreateDateEdit;
    // The buffer of the printed rows.
    TDeptPrintRows* QyPrint;

    // ---- window fields
    QString SelectedDeptId;                  // "G001" at creation and while no node is selected
    QTreeWidgetItem* SelectedNode = nullptr; // the selected node as the window last saw it
    bool RootEditing = false;                // the company row is open through the edit command
    QString OrderBySql;
    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;

    // The indexes of the automatic values.
    enum { InsertCompanyId = 0, InsertCreateName = 1, InsertCreateDate = 2, InsertOrderId = 3 };

    // ---- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void QZTreeViewChange(QTreeWidgetItem* node);
    void QZTreeViewClick();
    void QZTreeViewCollapsing(QTreeWidgetItem* node);
    void QZTreeViewExpanding(QTreeWidgetItem* node, bool& allowExpansion);
    void DSStateChange();
    void QueryAfterInsert();
    void QueryAfterEdit();
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_printClick();

    // ---- own operations
    // Shows the selected node's row in Query (nothing while a record is open).
    void OpenCurrentDept();
    // Fills QyPrint with the sub-tree under parentId, depth first; with
    // `firstName` set, a first row (name, phone, note) comes before it.
    // Numbered puts "n." and the padding of LevelNumberPadding in front of
    // every name; each level is indented by two more blanks.
    void FillDeptPrintRows(const QString& indent, bool numbered, const QString& parentId,
                           const QString* firstName = nullptr, const QString& firstPhone = QString(),
                           const QString& firstNote = QString());
    // The blanks after "n." that line up the names of a level whose children
    // count has `digits` digits.
    static void LevelNumberPadding(int digits, int number, QString& pad);

    // Whether a node is a department (not the root, not none).
    static bool IsDepartment(const QTreeWidgetItem* node);

private:
    // The company panel in front for the root, the department panel for any other node.
    void choosePanel(const QTreeWidgetItem* node);
};

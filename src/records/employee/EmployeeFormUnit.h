#pragma once
// TEmployeeForm ("员工资料录入编辑窗口"): the module window of the employee
// register. At the left the department tree; at the right the employees of the
// selected department and of every department below it, in one employment
// state ("在职员工" or "离职员工"), narrowed by an optional find condition and
// sorted as the user chose. Its columns, footers, find fields, sort choices and
// print fields come from the organisation's field layout
// (SYS_EMPLOYEE_FIELD_TABLE), which the window seeds with the default rows
// when it finds the table empty.

#include "records/employee/DeptTreeListForm.h"
#include "records/employee/EmployeeCheckRules.h"
#include "records/employee/EmployeeColumns.h"

#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QLabel;
class TSelectDeptForm;
struct TCellStyle;

class TEmployeeForm : public TDeptTreeListForm {
    Q_OBJECT
public:
    explicit TEmployeeForm(QWidget* parent = nullptr);
    ~TEmployeeForm() override;

    // ---- controls (the tree, the find caption and the grid are the frame's)
    QToolButton* SpeedButton1; // the employment-state switch, above the tree
    QWidget* Panel6;           // the strip of the related windows, centred below the grid
    QToolButton *SpeedButton5, *SpeedButton4, *SpeedButton3, *SpeedButton2, *SpeedButton6, *SpeedButton7;
    QToolButton* button_closeNew; // "关闭F12"

    // The print buffer of the register form: one row of the current employee
    // over QZ_EMPLOYEE_PRINT_TABLE, held in the cache and never applied, and
    // the note query it takes the résumé and notes from.
    TQuery* QyPrint;
    TUpdateSQL* QyPrintUpdate;
    TQZQuery* QyNote;

    // ---- window state
    TFieldsDataArray FieldsData;
    TPrintFieldsArray ListPrintFields;
    TPrintFieldsArray RegisterPrintFields;
    QStringList SortCaptions, SortFieldNames;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;
    QString BaseSql;
    QString OrderBySql;    // " ORDER BY ...", or empty until chosen
    QString FindCondition; // "(" + lines + ")", or empty
    QString FindCaption;   // "查找条件：" + the find description
    QString LoadedDeptId;  // the department of the last load; emptied to force one
    QString EmployeeState; // "在职员工" or "离职员工"
    bool AutoEmployeeId = false;
    // The department picker of the record editor, made on first need and
    // freed with the window.
    TSelectDeptForm* DeptPicker = nullptr;

    // The indexes of the check rules.
    enum {
        CheckEmployeeId = EmployeeCheckId,
        CheckEmployeeName = EmployeeCheckName,
        CheckCardId = EmployeeCheckCardId,
        CheckRecordId = EmployeeCheckRecordId
    };

    // ---- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void button_findClick() override;
    void SpeedButton1Click();
    void DBGrid1ApplyCellAttr(TField* field, TCellStyle& style, bool selected);
    void DSStateChange();
    void button_closeNewClick();
    // Deletes the current employee with its attendance and rewards records and
    // their documents, its documents and pictures, in one transaction; the
    // files of what was deleted and the photo go after the commit.
    void button_deleteClick() override;
    // Removes the rows that hang on the employee being deleted; a failed
    // statement says which and aborts.
    void QueryBeforeDelete();
    // "移动": puts the current employee into another department.
    void button_checkClick() override;
    // "审核": switches the current employee between serving and departed.
    void button_closeClick() override;
    // The related windows: notes, résumé, pictures and documents.
    void SpeedButton5Click();
    void SpeedButton4Click();
    void SpeedButton3Click();
    void SpeedButton2Click();
    // The record editor: adding, editing the current employee, or browsing
    // (a double click on the grid).
    void button_addClick() override;
    void button_editClick() override;
    void DBGrid1DblClick() override;
    // "设 置": administrators only; runs the layout designer on QyFieldName and,
    // when it reports a change, lays the list out again.
    void Button_OtherClick();
    // F11: prints the list, or the register form of the current employee,
    // through the template choice window.
    void button_printClick();

    // ---- own operations
    // Loads the list for the selected department, state, find condition and
    // order; nothing is reloaded while the department stays the one loaded.
    void RefreshEmployeeQuery();
    void RefreshList() override { RefreshEmployeeQuery(); }
    // The layout routines, on this window's queries and arrays.
    void ArrangeGridFields();
    void InitColumnDescriptors();
    void BuildColumnDescriptors();
    static void TypeLetterOfFieldType(const QString& fieldType, QString& letter);
    static void StoreColumnCaption(const QString& column, const QString& caption);
    // After the layout designer changed the layout: every user's saved
    // columns of the grid go, the layout is read again and the list reloaded.
    void RelayoutAfterDesign();
    // Assembles the current employee's register row in QyPrint: the list
    // row's fields, the photo as a bitmap, the résumé and notes. False when
    // the list is empty or the photo cannot be loaded (the row is then
    // dropped).
    bool FillEmployeePrintRow();

    // The mark colour of rows whose state changed after the list was loaded.
    static const QColor MarkColor;
    // The field-layout designer, installed by the program (it lives in a
    // library above this one): runs it modally on the layout query and
    // answers whether the layout may have changed. Without it "设 置" stays hidden.
    static std::function<bool(TQZQuery& fieldLayoutQuery)> LayoutDesigner;
    // The per-employee attendance list, installed by the program (it lives in
    // a library above this one): runs it modally for the current employee
    // with the attendance rights. Without it the attendance button stays hidden.
    static std::function<void(TEmployeeForm& opener, QAbstractButton* button, const TProgramRights& rights)>
        TimeCardList;
    // The attendance button: refuses an empty list and a user without the
    // browse right of the attendance program, else runs TimeCardList.
    void SpeedButton6Click();
    // The per-employee rewards list, installed the same way; without it the
    // rewards button stays hidden.
    static std::function<void(TEmployeeForm& opener, QAbstractButton* button, const TProgramRights& rights)>
        RewardsList;
    // The rewards button: refuses as the attendance button does, for the
    // rewards program, else runs RewardsList.
    void SpeedButton7Click();

private:
    TEmployeeColumnSet columnSet();
    // A module's per-employee list for the current employee: refuses an empty
    // list ("没有员工记录,不能有" + the title + "资料") and a user without the
    // browse right of `programName`, else runs `list` with `button` disabled.
    void
    runRecordList(QToolButton* button, const QString& title, const QString& programName,
                  const std::function<void(TEmployeeForm&, QAbstractButton*, const TProgramRights&)>& list);
    // Opens the layout query and writes the default rows into an empty table.
    void openFieldLayout();
    enum class TEditorMode { Add, Edit, Browse };
    // The record editor's checks in their order, then the editor run modally.
    void openEditor(TEditorMode mode);
    // True while the tree offers no department under the company.
    bool treeHoldsOnlyCompany() const;
    void recomposeCheckMessages();
    // The department picker, made on first need.
    TSelectDeptForm* deptPicker();
    // Writes one column of the current row without edit values or checks; the
    // row is put back when the write fails.
    void quietChange(const QString& column, const QString& value);
    // The two print choices.
    void printEmployeeList();
    void printEmployeeRegister();
    // The stored files of the rows the delete cascade removes.
    QStringList m_cascadeFiles;
};

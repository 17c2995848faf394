#pragma once
// The per-employee list of a configurable record (attendance, rewards): the
// modal window that lists one employee's records, opened by the employee list
// window for its current employee. Its columns, footers, find fields, sort
// choices and print fields come from the module's field layout, which it seeds
// with the per-employee default rows when the table is empty. Records are
// added, edited and viewed in the module's editor on this window's query,
// deleted with their documents, audited, found (always within the employee's
// records) and printed through master-detail templates, the employee window's
// record being the master. A record's documents open from here, and an
// administrator reaches the module's layout designer.
//
// The opener creates it (TQZAppPopForm::Create), sets the fields below and the
// rights, runs it modally and frees it; RunPerEmployeeList does all of that
// for the employee list window.

#include "component/QZAppPopFormUnit.h"
#include "records/common/ConfigRecordModule.h"
#include "records/common/EditConfigRecordFormUnit.h"
#include "records/common/RecordFileFormUnit.h"
#include "records/common/RecordListKit.h"

#include <QString>
#include <QStringList>

class QAbstractButton;
class QLabel;
class QToolButton;
class TEmployeeForm;
class TFindFormDialog;
class TQZ3DLabel;
struct TCellStyle;

class TSelectConfigRecordForm : public TQZAppPopForm {
    Q_OBJECT
public:
    TSelectConfigRecordForm(const TConfigRecordModule& module, QWidget* parent = nullptr);
    ~TSelectConfigRecordForm() override;

    const TConfigRecordModule& Module() const { return m_module; }

    // ---- set by the opener before showing
    QString EmployeeRecordId; // selects the rows
    QString CompanyId;        // kept, not read
    QString EmployeeId, EmployeeName;
    // The opener's print fields themselves (at least 48 + PerEmployeePrintCopied
    // entries): a print writes this window's print fields into them from 48 on.
    TPrintFieldsArray* EmployeePrintFields = nullptr;
    TDataSet* EmployeeQuery = nullptr;       // positioned on the employee; new records take it
    TDataSet* DeptLookupQuery = nullptr;     // the departments' names of COMPANY_DEPT_NAME
    QAbstractButton* OpenerButton = nullptr; // re-captioned after the layout designer

    // ---- controls
    TQZ3DLabel* Label24;       // the employee line above the grid
    QLabel* PanelShow;         // "正在处理数据......", over the grid while it is rebuilt
    QPushButton* Button_Check; // "审核"
    QPushButton* button_File;  // "电子文档": the current record's documents
    TFindFormDialog* FindFormDialog;
    TQZQuery* QyFieldName;
    TUpdateSQL* UPFieldName;

    // ---- window state
    bool AutoNumbering = false;
    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;
    TPrintFieldsArray PrintFields;
    TPrintFieldsArray ExcelFieldList;
    QStringList SortCaptions, SortFields;
    QString FindCondition; // "(" ... ")" or empty
    QString SortClause;    // fixed by the first build
    QString SqlBase;

    // ---- handlers
    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void DBGridDblClick() override;
    void DBGridMouseDown();
    void button_findClick();
    void FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName);
    void Button_PrintClick();
    void Button_CheckClick();
    // "电子文档": the current record's documents, under this window's rights.
    void button_FileClick();
    // "设置" (F3): the module's layout designer, for administrators only;
    // then AfterLayoutDesigner with its answer.
    void button_OkClick() override;
    void QueryAfterInsert();
    void QueryBeforeDelete();
    void QueryCalcFields();
    void DBGridApplyCellAttr(TField* field, TCellStyle& style, bool selected);
    // What follows the layout designer: the opener's button and the captions
    // take the module title (the designer may have renamed it); when the
    // layout changed, every user's saved columns of both lists go and the
    // window lays itself out again, keeping its sort.
    void AfterLayoutDesigner(bool layoutChanged);

    // ---- own operations
    void BuildRecordQuery();
    void ArrangeGridFields();
    void InitColumnDescriptors();
    void BuildColumnDescriptors();
    void StoreColumnCaption(const QString& column, const QString& caption);

protected:
    // The module's record editor; the instance makes its own kind.
    virtual TFormPtr<TEditConfigRecordForm> CreateEditor();
    // The module's document list; the instance makes its own kind.
    virtual TFormPtr<TSelectRecordFileForm> CreateDocumentList();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openEditor(RecordListKit::TEditorMode mode);
    // Drops the saved columns of this grid for every user when a layout
    // change asked for it.
    void resetPendingGridLayout();
    const TConfigRecordModule& m_module;
    // The stored documents of the record being deleted, removed after its delete was committed.
    QStringList m_documentFiles;
};

// The employee list window's attendance (rewards) button: hands the window's
// current employee, its print fields, employee and department queries and the
// button to `list` with `rights` and runs it modally.
void RunPerEmployeeList(TSelectConfigRecordForm& list, TEmployeeForm& opener, QAbstractButton* button,
                        const TProgramRights& rights);

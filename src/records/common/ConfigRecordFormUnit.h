#pragma once
// The module window of a configurable record (attendance, rewards): at the
// left the department tree; at the right the records of the serving employees
// of the selected department and every department below it, narrowed by a
// find condition and sorted as the user chose. Its columns, footers, find
// fields, sort choices and print fields come from the module's field layout,
// which the window seeds with the module's default rows (and the employee
// layout with the employee rows) when it finds the table empty. Records are
// added, edited and viewed in the module's editor on this window's query,
// deleted here with their documents, and audited.

#include "records/common/ConfigRecordModule.h"
#include "records/common/EditConfigRecordFormUnit.h"
#include "records/common/RecordFileFormUnit.h"
#include "records/common/RecordListKit.h"
#include "records/employee/DeptTreeListForm.h"

#include <QString>
#include <QStringList>

#include <memory>

class TSelectEmployeeForm;
struct TCellStyle;

class TConfigRecordForm : public TDeptTreeListForm {
    Q_OBJECT
public:
    TConfigRecordForm(const TConfigRecordModule& module, QWidget* parent = nullptr);
    ~TConfigRecordForm() override;

    const TConfigRecordModule& Module() const { return m_module; }

    // ---- controls (the tree, 220 wide, the find caption, the grid and
    // PanelShow are the frame's)
    QWidget* Panel6;                          // the strip below the grid
    QWidget* Panel3;                          // centred in the strip
    QToolButton *SpeedButton1, *SpeedButton4; // "相关员工资料", "相关电子文档资料"

    // The employee layout, beside the module's layout (QyFieldName).
    TQZQuery* QyEmployeeFieldName;
    TUpdateSQL* UPEmployeeFieldName;

    // ---- window state
    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;
    QString SqlBase;
    QString SortClause; // " ORDER BY ..."; empty asks
    bool AutoNumber = false;
    QString FindCondition; // "(" ... ")" or empty
    QString FindCaption;   // "查找条件：" + the find in words
    QString QueryDeptId;   // the department the open list was built for
    QStringList SortCaptions, SortFields;
    TSelectEmployeeForm* EmployeePicker = nullptr; // made on first need, freed with the window

    // ---- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void FormDestroy() override;
    void FormActivate() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_findClick() override;
    void button_checkClick() override;
    void button_printClick();
    void SpeedButton1Click(); // the employee viewer
    void SpeedButton4Click(); // the documents
    void Button_OtherClick();
    void DBGrid1DblClick() override;
    void DBGrid1ApplyCellAttr(TField* field, TCellStyle& style, bool selected);
    void FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName) override;
    void QueryBeforeInsert();
    void QueryAfterInsert();
    void QueryBeforeEdit();
    void QueryBeforeDelete();
    void QueryCalcFields();
    void Panel6Resize();

    // ---- own operations
    // Builds the list's statement and reopens it; nothing happens while the
    // open list was built for the selected department.
    void RefreshRecordQuery();
    void RefreshList() override { RefreshRecordQuery(); }
    void InitColumnDescriptors();
    // After the designer changed the layout: the list's columns, find fields and
    // sort choices anew, every user's saved grid columns of both lists gone.
    void RelayoutAfterDesign();
    void BuildColumnDescriptors();
    void ArrangeGridFields();
    // The employee layout's caption of a column; empty without one.
    void ColumnCaptionOf(const QString& column, QString& caption);
    // Keeps the caption of a column that has a caption global.
    void StoreColumnCaption(const QString& column, const QString& caption);

    // The colour of records not yet verified.
    static const QColor UnverifiedColor;

protected:
    // The module's record editor, owned by this window; the instance makes its own kind.
    virtual TFormPtr<TEditConfigRecordForm> CreateEditor();
    // The module's document list; the instance makes its own kind.
    virtual TFormPtr<TSelectRecordFileForm> CreateDocumentList();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void openEditor(RecordListKit::TEditorMode mode);
    // Runs the find dialog; false when it was cancelled.
    bool runFind();
    const TConfigRecordModule& m_module;
    // The stored documents of the record being deleted, removed after its delete was committed.
    QStringList m_documentFiles;
};

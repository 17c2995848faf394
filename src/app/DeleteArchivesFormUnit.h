#pragma once
// TDeleteArchivesForm ("员工资料删除窗口"): the purge preview. It opens the
// find dialog at once, lists the employees that match with the organisation's
// own column layout (its own saved grid layout "DeleteArchivesForm"), and
// closes with OK on "删除" once the user has confirmed; the purge then deletes
// exactly the employees the list showed, by PurgeCondition.

#include "component/QZAppPopFormUnit.h"
#include "records/employee/EmployeeColumns.h"

#include <QString>
#include <QStringList>

class TFindFormDialog;
class TQZ3DLabel;
class TQuery;
class TSelectDeptForm;
struct TCellStyle;

class TDeleteArchivesForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TDeleteArchivesForm(QWidget* parent = nullptr);
    ~TDeleteArchivesForm() override;

    TQZQuery* QyFieldName; // the field layout
    TUpdateSQL* QyFieldNameUpdate;
    TQuery* QyDept; // the department names the list looks up
    TFindFormDialog* FindFormDialog;
    TQZ3DLabel* Label24; // "查找条件：" and the condition in words

    TFieldsDataArray FieldsData; // 40 entries
    QStringList SortCaptions, SortFieldNames;
    QString SortOrder; // " ORDER BY ...", chosen once at the first refresh
    // The WHERE condition of the listed employees; empty: all employees.
    QString PurgeCondition;
    TSelectDeptForm* DeptPicker = nullptr; // made on first use

    // The condition a cancelled first find lists: no employee has this record id.
    static const QString kNoEmployeeCondition;

    void FormCreate() override;
    void FormShow() override;
    void button_OkClick() override;
    void button_findClick();
    void FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName);
    void DBGridMouseDown();
    void DBGridApplyCellAttr(TField* field, TCellStyle& style, bool selected);

    void ArrangeGridFields();
    void InitColumnDescriptors();
    void BuildColumnDescriptors();
    static void TypeLetterOfFieldType(const QString& fieldType, QString& letter);
    static void StoreColumnCaption(const QString& column, const QString& caption);
    // Lists the employees of PurgeCondition in the chosen order.
    void RefreshPurgeQuery();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TEmployeeColumnSet columnSet();
    void openFieldLayout();
    // Takes the find dialog's answer: true when the condition changed.
    bool runFind(bool first);
};

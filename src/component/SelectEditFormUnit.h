#pragma once
// TSelectEditForm: the pick-list dialog. Many text columns of the employee,
// attendance and rewards records take their values from a pick list kept in a
// small table of its own (QZ_<column>_TABLE: the value column, unique, with
// CREATE_NAME, CREATE_DATE, EDIT_NAME and EDIT_DATE). The dialog shows one such
// table, lets the user search it, add, edit and delete values (each written
// when it is saved or deleted), and returns the chosen value.
//
// A record editor, from the button of a text field:
//   TSelectEditForm dialog;                        // no owner
//   dialog.SetCodeTable(column, caption, table);   // refuses any other pair
//   dialog.Query->Open();
//   ForceFocus(&dialog);
//   if (Ui().RunModal(dialog) == QDialog::Accepted)
//       value = dialog.Query->FieldByName(column)->AsString();
//
// Keys: F5 add, F6 edit, F7 delete, F8 save, F9 cancel, F3 OK (not while a
// value is being added or edited), F12 close; Enter in the search box finds
// the values containing its text.

#include "Fun/QZFunTypes.h"
#include "component/QZCheckedDialog.h"
#include "platform/db/Query.h"

#include <QString>
#include <memory>

class QKeyEvent;
class QLabel;
class QPushButton;
class QStackedWidget;
class TQZDataSource;
class TQZDBEdit;
class TQZEdit;
class TQZNDBGrid;
class TQZQuery;

class TSelectEditForm : public TQZCheckedDialog {
    Q_OBJECT
public:
    explicit TSelectEditForm(QWidget* parent = nullptr);
    ~TSelectEditForm() override;

    // The top strip: Label1 and, at the same place, the value's edit while a
    // value is added or edited, the search box (Tag 4) while browsing.
    QLabel* Label1;
    QStackedWidget* EditPlace;
    TQZDBEdit* QZDBEdit1;
    TQZEdit* QZEdit1;
    TQZNDBGrid* DBGrid;
    // In tab order.
    QPushButton *button_close, *button_Ok, *button_add, *button_edit, *button_delete, *button_save,
        *button_cancel, *button_All;
    TQZQuery* Query;
    TQZDataSource* DS;
    TUpdateSQL* UpdateSQL1;

    // Makes the dialog show `tableName`, the pick-list table of the record
    // column `fieldName` captioned `caption`. Only the program's own pick
    // lists are taken (a trailing blank of the table name is dropped); any
    // other pair is refused with an exception before any SQL is set.
    void SetCodeTable(const QString& fieldName, const QString& caption, const QString& tableName);
    QString FieldName() const { return m_fieldName; }
    QString Caption() const { return m_caption; }
    QString TableName() const { return m_tableName; }
    QString BaseSql() const { return m_baseSql; }

    // The dialog's handlers.
    void FormShow();
    // True when the key was one of the dialog's keys.
    bool FormKeyDown(QKeyEvent* event);
    void FormCloseQuery(bool& canClose);
    void button_OkClick();
    void button_closeClick();
    void button_addClick();
    void button_editClick();
    void button_deleteClick();
    void button_saveClick();
    void button_cancelClick();
    void button_AllClick();
    void DBGridDblClick();
    void DSStateChange();
    void QueryAfterScroll();
    void QueryAfterPost();
    // Enter in the search box; true when the key was used.
    bool QZEdit1KeyDown(QKeyEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindClick(QPushButton* button, void (TSelectEditForm::*handler)());
    // Closes the query, gives it `sql` and opens it again.
    void reopen(const QString& sql);
    bool editing() const;

    std::unique_ptr<TQZQuery> m_query;
    std::unique_ptr<TQZDataSource> m_ds;
    std::unique_ptr<TUpdateSQL> m_update;
    TFieldsDataArray m_fieldsData;
    TCheckDataArray m_checkData;
    TInsertDataArray m_insertData;
    TEditDataArray m_editData;
    QString m_fieldName;
    QString m_caption;
    QString m_tableName;
    QString m_baseSql;
};

#pragma once
// The two small windows through which the template designer names a new
// template and picks, renames or deletes a stored one.
//   TSavePrintTableForm ("报表模板标题录入编辑选择窗口"): the title of a new
//     template; the caller reads QZEdit1's text (as typed) after OK.
//   TSavePrintTableEditForm ("报表模板资料录入编辑窗口"): the templates of one
//     key and kind; after OK the caller reads PRINT_ID and PRINT_NAME of the
//     list's current row. Deleting a template deletes its record, then its
//     data (file or stream row), so no record is ever left without data.

#include "TemplateStorage.h"

#include "component/QZAppPopFormUnit.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TQZDBEdit;
class TQZEdit;

class TSavePrintTableForm : public QDialog {
    Q_OBJECT
public:
    explicit TSavePrintTableForm(QWidget* owner = nullptr);

    TQZEdit* QZEdit1; // the title, at most 50 bytes
    QPushButton* Button_Ok;
    QPushButton* Button_Close;

    void Button_OkClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class TSavePrintTableEditForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TSavePrintTableEditForm(QWidget* parent = nullptr);
    ~TSavePrintTableEditForm() override;

    // ---- set by the caller before showing
    QString PrintIndex;
    QString PrintType;
    QString TemplateFolder;
    QString TemplateTable;
    QString DatabaseName;
    QString TodayText;
    QString ImeName;
    QString UserName;
    QColor BrowseColor, FocusColor, EditColor;
    TSqlType SqlType = urStandard;

    QLabel* Label1; // "报表模板标题"
    TQZDBEdit* QZDBEdit1;

    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormKeyDown(QKeyEvent* event) override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void DBGridDblClick() override;

private:
    void stateChanged();
    TFieldsDataArray m_fieldsData;
    TCheckDataArray m_checkData;
    TInsertDataArray m_insertData;
};

#pragma once
// TSelectExcelIntoForm ("人员资料从Excel文件导入临时中转库窗口"): the Excel
// import. The user chooses a workbook (its first sheet is shown) and a
// department and presses "开始导入": the column mapping is asked for, the
// replacement of the unit's staged rows is confirmed, and the sheet is staged
// whole or not at all. Result Accepted after a run that ended (or a closed
// mapping dialog), Rejected from "关闭".

#include "records/intake/ExcelSheet.h"
#include "records/intake/IntakeStepForm.h"

#include <functional>
#include <memory>

class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class TQZComboEdit;
class TQZNDBGrid;
class TSheetModel;

class TSelectExcelIntoForm : public TIntakeStepForm {
    Q_OBJECT
public:
    explicit TSelectExcelIntoForm(QWidget* parent = nullptr);
    ~TSelectExcelIntoForm() override;

    TQZComboEdit* QZComboEdit1; // the workbook's path
    TQZComboEdit* QZComboEdit2; // the department's path
    QStackedWidget* GridStack;
    QTableView* DBGrid1; // the sheet
    // The cover grid: in front while no sheet is open. It shows QyShow, the
    // rows of QZ_INTO_ARCHIVE_SHOW_TABLE whose TEXT_FIELD1 is "TEXT_FIELD1",
    // without a title row and read-only.
    TQZNDBGrid* DBGridShow;
    TQZQuery* QyShow;
    TQZDataSource* DSShow;
    QProgressBar* ProgressBar1;

    // Set by the opener.
    QString DeptId;
    QString DeptName;
    // Chooses a department (id, name); false when cancelled or refused.
    std::function<bool(QString&, QString&)> DeptPicker;

    TExcelSheet Sheet;
    int ProgressCount = 0;

    void FormCreate() override;
    void FormShow() override;
    void QZComboEdit1ButtonClick();
    void QZComboEdit2ButtonClick();
    // Opens the workbook at `path` as the button does after the file dialog.
    void OpenWorkbook(const QString& path);
    void Button_okClick() override;

private:
    TSheetModel* m_model;
    std::unique_ptr<TQZQuery> m_qyShow;
    std::unique_ptr<TQZDataSource> m_dsShow;
};

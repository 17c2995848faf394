#pragma once
// TSelectPrintTableForm: the one window through which a list window prints.
// The list window creates it, hands it its data set, printable fields, report
// key and template storage, shows it modally and frees it. The window lists
// the titles of the key's templates; the user prints or previews the list
// through the chosen one, deletes a template, exports the list to Excel, and
// switches the shared option that pads the last page to a full page.
//
// Each listed title carries its row's PRINT_ID: print, preview and delete act
// on exactly that row, also when two templates share a title.
//
// Calling order:
//   auto form = TQZBaseForm::Create<TSelectPrintTableForm>();
//   form->PrintIndex = ...; form->MasterPrintFields = ...; ...
//   form->QZExcel->DataSet = ...; form->QZExcel->ReportName = ...;
//   form->Button_Excel->setEnabled(...);
//   Ui().RunModal(*form);   // Accepted only in ChooseOnly mode, with ChosenPrintId

#include "ReportRunTime.h"
#include "TemplateStorage.h"

#include "component/QZBaseFormUnit.h"
#include "component/QZExcelUnit.h"

#include <QStringList>
#include <memory>

class QCheckBox;
class QPushButton;
class TChoiceRadioGroup;

class TSelectPrintTableForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TSelectPrintTableForm(QWidget* parent = nullptr);
    ~TSelectPrintTableForm() override;

    // ---- set by the caller before showing
    QString PrintIndex; // report key of the templates listed; required
    int TemplateKind = 0;
    QString KindChoiceText1, KindChoiceText2;
    TPrintFieldsArray MasterPrintFields; // fields of "M" templates
    TPrintFieldsArray DetailPrintFields; // fields of "MD" templates
    // Binding texts of data script lines, such as "M,EmployeeForm.Query".
    QString MasterDataSetName, DetailDataSetName;
    QString TemplateFolder; // template files named by PRINT_ID
    QString TemplateTable;  // template streams, when TemplateFolder is empty
    // The list's data set: the run time's default data set; its current
    // record is restored after every print and preview.
    TDataSet* PrintDataSet = nullptr;
    TExcelFieldArray ExcelFields;
    bool ExcelRowNumbers = false; // the export's row-number column "序号"
    QString PrintTypeFilter;      // only templates of this PRINT_TYPE
    // A further template variable that only preview sets.
    QString PreviewVarName, PreviewVarValue;
    // The template variable "单位名称"; empty: the organisation's name.
    QString CompanyNameText;
    // Print and preview are refused unless field StatusFieldName of the
    // current record of StatusDataSet equals PrintableStatus.
    QString StatusFieldName, PrintableStatus;
    TDataSet* StatusDataSet = nullptr;
    bool SingleTemplateOnly = false;
    // Print only confirms the choice and closes the window with OK.
    bool ChooseOnly = false;

    // ---- read by the caller
    QString ChosenPrintId; // the template print or preview found

    // ---- controls
    TChoiceRadioGroup* RadioGroup;
    // Adding and editing open the template designer.
    QPushButton *Button_Add, *Button_Edit, *Button_Delete, *Button_Preview, *Button_Print, *Button_Excel,
        *Button_Close;
    QCheckBox* CheckBox_FullPage;
    TQZQuery* Query;
    TQZDataSource* DS;
    TUpdateSQL* UpdateSQL1;
    TReportRunTime* ReportRunTime1;
    TQZExcel* QZExcel;

    // The PRINT_ID of each listed title, in list order.
    const QStringList& ListedIds() const { return m_listedIds; }

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

    // Fills the list from the template query and chooses the first title.
    void FillTemplateList();
    // Makes the chosen title's row the current row of the query; false when
    // no row carries its id any more.
    bool LocateTemplate();
    // Loads the current row's template into the run time (print: false in
    // ChooseOnly mode only notes the choice); false after its message.
    bool LoadChosenTemplate(bool forPrint);

    void Button_PrintClick();
    void Button_PreviewClick();
    void Button_AddClick();
    void Button_EditClick();
    void Button_DeleteClick();
    void Button_ExcelClick();
    void Button_CloseClick();
    void CheckBox_FullPageClick();

protected:
    void FormKeyDown(QKeyEvent* event) override;

private:
    // The checks print and preview share, up to a located row; false after
    // the refusal's message.
    bool chooseTemplate(const QString& noRowsText, const QString& noTitleText, const QString& notFoundText);
    // False after "状态不是：..." when the status filter refuses.
    bool statusAllows();
    // Sets the variables and the data set, then runs `output` with the
    // current record of PrintDataSet restored afterwards, also on failure.
    void runReport(const std::function<void()>& output);
    // Runs the designer on a new template of the kind ("M" or "MD"), or on
    // the stored template `printId`; then lists the key's templates again.
    void runDesigner(const QString& type, const QString& printId);

    std::unique_ptr<TQZQuery> m_query;
    std::unique_ptr<TQZDataSource> m_ds;
    std::unique_ptr<TUpdateSQL> m_update;
    TFieldsDataArray m_fieldsData;
    QStringList m_listedIds;
};

// Runs `run` and returns the data set to the record it stood on, also when
// `run` fails (the failure then goes on).
void RunKeepingRecord(TDataSet* data, const std::function<void()>& run);

// The field settings of template rows, shared by the template windows.
TFieldsDataArray TemplateRowFieldsData();

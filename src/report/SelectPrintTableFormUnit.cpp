/*
 * The window through which a user picks, prints, previews, adds, edits and deletes the print
 * templates of one PrintIndex, optionally narrowed to one kind. FillTemplateList copies each row's
 * title and PRINT_ID into a radio list, and LocateTemplate maps the chosen radio index back to its
 * row by that id. Print and preview pass through chooseTemplate, then LoadChosenTemplate (field
 * list by kind, template from a file or a stream row into ReportRunTime1), then runReport. Add and
 * edit run the designer modally and reload the list afterwards. The row column helper and
 * RunKeepingRecord are also used by the template list window.
 */
#include "SelectPrintTableFormUnit.h"

#include "VreportFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZShell.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/SelectItemFormUnit.h"
#include "platform/db/Installer.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// Kind is a one-letter data kind as TemplateRowFieldsData passes it: "C", or "D" for the edit
// date.
TFieldsData rowField(const QString& name, const QString& label, const QString& kind, bool required,
                     bool visible) {
    TFieldsData f;
    f.FieldName = name;
    f.DisplayLabel = label;
    f.DataKind = kind;
    f.Required = required;
    f.Visible = visible;
    if (!visible)
        f.DisplayWidth = -2;
    return f;
}

// Every button is 70 by 27 and never a default button; function keys reach the buttons through
// FormKeyDown.
QPushButton* windowButton(QWidget* parent, const char* name, const char* caption, int left, int top) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, top, 70, 27);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    return b;
}

// With Excel shown, Close stands at 229 beside Excel at 155; without it, FormShow moves Close to
// 155, the place Excel frees.
constexpr int kCloseLeft = 229;
constexpr int kCloseLeftWithoutExcel = 155;

} // namespace

// Both windows build their template rows from these columns; the key and kind columns are required
// but hidden.
TFieldsDataArray TemplateRowFieldsData() {
    const QString c = QStringLiteral("C");
    TFieldsDataArray fields{
        rowField(QStringLiteral("PRINT_NAME"), QStringLiteral("报表名称"), c, true, true),
        rowField(QStringLiteral("PRINT_INDEX"), QStringLiteral("PRINT_INDEX"), c, true, false),
        rowField(QStringLiteral("PRINT_ID"), QStringLiteral("序号"), c, true, false),
        rowField(QStringLiteral("EDIT_NAME"), QStringLiteral("编辑人员"), c, false, true),
        rowField(QStringLiteral("EDIT_DATE"), QStringLiteral("编辑日期"), QStringLiteral("D"), false, true),
        rowField(QStringLiteral("PRINT_TYPE"), QStringLiteral("PRINT_TYPE"), c, true, false),
    };
    // fields[0] is PRINT_NAME only while it stays first in the list above.
    fields[0].DisplayWidth = 30; // a title takes at most 50 bytes; the editor and date stay in view
    return fields;
}

// Remembers the current record of an open, non-empty dataset, runs `run`, and goes back to that
// record afterwards if its bookmark is still valid, on success and on exceptions alike. A null or
// empty dataset is simply run through.
void RunKeepingRecord(TDataSet* data, const std::function<void()>& run) {
    const bool remember = data && data->Active() && !data->IsEmpty();
    const TBookmark record = remember ? data->GetBookmark() : TBookmark{};
    // Active is checked again because `run` may close the dataset.
    const auto restore = [&] {
        if (remember && data->Active() && data->BookmarkValid(record))
            data->GotoBookmark(record);
    };
    try {
        run();
    } catch (...) {
        // An exception from restoring is swallowed here, so the exception that `run` threw is the
        // one rethrown.
        try {
            restore();
        } catch (...) {
        }
        throw;
    }
    restore();
}

// The query, data source and update object are owned here; Query, DS and UpdateSQL1 are plain
// pointers into them.
TSelectPrintTableForm::TSelectPrintTableForm(QWidget* parent)
    : TQZBaseForm(parent), m_query(std::make_unique<TQZQuery>(this)),
      m_ds(std::make_unique<TQZDataSource>(this)), m_update(std::make_unique<TUpdateSQL>()) {
    setObjectName(QStringLiteral("SelectPrintTableForm"));
    setWindowTitle(QStringLiteral("打印报表选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(393, 270);

    RadioGroup = new TChoiceRadioGroup(this);
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
    RadioGroup->setGeometry(8, 4, 377, 160);
    CheckBox_FullPage = new QCheckBox(QStringLiteral("不满整页按整页打印"), this);
    CheckBox_FullPage->setObjectName(QStringLiteral("CheckBox_FullPage"));
    CheckBox_FullPage->setGeometry(12, 168, 250, 20);
    Button_Add = windowButton(this, "Button_Add", "新增报表", 8, 194);
    Button_Edit = windowButton(this, "Button_Edit", "修改报表", 81, 194);
    Button_Delete = windowButton(this, "Button_Delete", "删除报表", 155, 194);
    Button_Preview = windowButton(this, "Button_Preview", "打印预览", 229, 194);
    Button_Print = windowButton(this, "Button_Print", "打印[F11]", 303, 194);
    Button_Excel = windowButton(this, "Button_Excel", "导到Excel", 155, 232);
    Button_Close = windowButton(this, "Button_Close", "关闭[F12]", kCloseLeft, 232);
    // Excel starts disabled; unless the caller enables it before the form is shown, FormShow hides
    // it.
    Button_Excel->setEnabled(false);

    Query = m_query.get();
    DS = m_ds.get();
    UpdateSQL1 = m_update.get();
    FormKit::LinkQuery(Query, DS, UpdateSQL1);
    Query->SetTableName(kPrintNameTable);
    UpdateSQL1->SetForTable(kPrintNameTable, {QStringLiteral("PRINT_INDEX"), QStringLiteral("PRINT_ID")});
    ReportRunTime1 = new TReportRunTime(this);
    ReportRunTime1->setObjectName(QStringLiteral("ReportRunTime1"));
    QZExcel = new TQZExcel(this);
    QZExcel->setObjectName(QStringLiteral("QZExcel"));

    FormKit::BindClick(this, Button_Print, [this] { Button_PrintClick(); });
    FormKit::BindClick(this, Button_Preview, [this] { Button_PreviewClick(); });
    FormKit::BindClick(this, Button_Add, [this] { Button_AddClick(); });
    FormKit::BindClick(this, Button_Edit, [this] { Button_EditClick(); });
    FormKit::BindClick(this, Button_Delete, [this] { Button_DeleteClick(); });
    FormKit::BindClick(this, Button_Excel, [this] { Button_ExcelClick(); });
    FormKit::BindClick(this, Button_Close, [this] { Button_CloseClick(); });
    FormKit::BindClick(this, CheckBox_FullPage, [this] { CheckBox_FullPageClick(); });
}

TSelectPrintTableForm::~TSelectPrintTableForm() = default;

void TSelectPrintTableForm::FormCreate() {
    TQZBaseForm::FormCreate();
    m_fieldsData = TemplateRowFieldsData();
    Query->SetFieldsData(&m_fieldsData);
}

void TSelectPrintTableForm::FormDestroy() {
    Query->Close();
}

void TSelectPrintTableForm::FormShow() {
    TQZBaseForm::FormShow();
    Query->DatabaseName = kProgramDatabaseName;
    Query->OwnSqlWrite = true;
    Query->SqlType = TShared::DatabaseSqlType;
    ApplyImeName(this, Shared().CurrentImeName);

    // SetData is rebuilt on each show so repeated shows do not pile up lines; each named dataset
    // adds one "SetDataSet(name);" line, master first.
    ReportRunTime1->SetData.clear();
    ReportRunTime1->DefaultDataSet = PrintDataSet;
    if (!MasterDataSetName.isEmpty())
        ReportRunTime1->SetData << QStringLiteral("SetDataSet(") + MasterDataSetName + QStringLiteral(");");
    if (!DetailDataSetName.isEmpty())
        ReportRunTime1->SetData << QStringLiteral("SetDataSet(") + DetailDataSetName + QStringLiteral(");");

    if (!Button_Excel->isEnabled()) {
        Button_Excel->setVisible(false);
        Button_Close->move(kCloseLeftWithoutExcel, Button_Close->y());
    }

    // All three rights are granted here, whatever the form held before.
    Rights.AddRight = Rights.EditRight = Rights.DeleteRight = true;
    PrepareQuery(Query);
    PrepareDataSource(DS);
    DS->ApplyStateToControls();

    // Without a key the query is not opened and the list is not filled, so add and delete return
    // early and print reports that there are no rows.
    if (PrintIndex.isEmpty()) {
        ShowInfoBox(QStringLiteral("没有GPRINT_INDEX"));
        return;
    }
    QString sql = QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :PRINT_INDEX");
    // Without PrintTypeFilter, templates of every kind for the key are listed.
    if (!PrintTypeFilter.isEmpty())
        sql += QStringLiteral(" AND PRINT_TYPE = :PRINT_TYPE");
    // Within a kind, templates are listed in the order they were made.
    sql += QStringLiteral(" ORDER BY PRINT_TYPE, PRINT_ID");
    Query->Close();
    Query->SQL = QStringList{sql};
    Query->ParamByName(QStringLiteral("PRINT_INDEX")).SetAsString(PrintIndex);
    if (!PrintTypeFilter.isEmpty())
        Query->ParamByName(QStringLiteral("PRINT_TYPE")).SetAsString(PrintTypeFilter);
    Query->Open();
    FillTemplateList();
    // The checkbox starts from the stored option; clicking it saves the option again
    // (CheckBox_FullPageClick).
    CheckBox_FullPage->setChecked(GetYesNoOption(kOptionFullPagePrint));
}

void TSelectPrintTableForm::FormKeyDown(QKeyEvent* event) {
    // Function keys are mapped onto Print and Close, as the buttons' captions show.
    FormKit::ClickFunctionKey(event, {.print = Button_Print, .close = Button_Close});
}

// ---------------------------------------------------------------- the list

void TSelectPrintTableForm::FillTemplateList() {
    // Titles and ids are kept side by side, so radio item i belongs to m_listedIds[i]; the first
    // item is selected, or none (-1) when the list is empty.
    QStringList titles;
    m_listedIds.clear();
    if (Query->Active()) {
        TField* name = Query->FieldByName(QStringLiteral("PRINT_NAME"));
        TField* id = Query->FieldByName(QStringLiteral("PRINT_ID"));
        for (int r = 0; r < Query->RecordCount(); ++r)
            Query->ReadRow(r, [&] {
                titles << name->AsString();
                m_listedIds << id->AsString();
            });
    }
    RadioGroup->SetItems(titles);
    RadioGroup->SetItemIndex(titles.isEmpty() ? -1 : 0);
}

// Moves the query to the chosen template. It returns false when there is no selection, the index
// lies beyond the ids, the id is not found, or the row found belongs to another PrintIndex.
bool TSelectPrintTableForm::LocateTemplate() {
    const int index = RadioGroup->ItemIndex();
    if (!Query->Active() || index < 0 || index >= m_listedIds.size())
        return false;
    if (!Query->Locate(QStringLiteral("PRINT_ID"), m_listedIds.at(index)))
        return false;
    return Query->FieldByName(QStringLiteral("PRINT_INDEX"))->AsString() == PrintIndex;
}

// No StatusFieldName means no check. Otherwise the current row of StatusDataSet must hold
// PrintableStatus in that field; a missing or closed dataset, or a std::exception, refuses, and
// any refusal shows one message.
bool TSelectPrintTableForm::statusAllows() {
    if (StatusFieldName.isEmpty())
        return true;
    bool allowed = false;
    try {
        allowed = StatusDataSet && StatusDataSet->Active() &&
                  StatusDataSet->FieldByName(StatusFieldName)->AsString() == PrintableStatus;
    } catch (const std::exception&) {
        allowed = false; // a check that fails refuses
    }
    if (!allowed)
        ShowInfoBox(QStringLiteral("状态不是：") + PrintableStatus + QStringLiteral(" 的记录不可以打印"));
    return allowed;
}

// Reads the current row, so LocateTemplate must have placed it. The kind chooses the field list
// and an unknown kind refuses; the chosen id is recorded even when choosing for print in
// ChooseOnly mode, which then stops here without loading. Returns true only when the loaded
// template has at least one line.
bool TSelectPrintTableForm::LoadChosenTemplate(bool forPrint) {
    const QString type = Query->FieldByName(QStringLiteral("PRINT_TYPE"))->AsString();
    if (type == kSingleTableTemplate)
        ReportRunTime1->PrintFields = MasterPrintFields;
    else if (type == kMasterDetailTemplate)
        ReportRunTime1->PrintFields = DetailPrintFields;
    else {
        ShowInfoBox(QStringLiteral("没有打印字段列表"));
        return false;
    }
    ChosenPrintId = Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString();
    if (ChooseOnly && forPrint)
        return true;

    // A template that fails to load must not leave the one loaded before in
    // its place: the run time then holds none.
    ReportRunTime1->Template = TReportTemplate();
    const TTemplateStore store{TemplateFolder, TemplateTable};
    if (store.InFolder()) {
        // An empty path makes the message name folder and id joined by "/", for example folder "T"
        // and id "3" give "T/3".
        const QString path = TemplateFilePath(TemplateFolder, ChosenPrintId);
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            ShowInfoBox(MissingTemplateFileText(
                path.isEmpty() ? TemplateFolder + QLatin1Char('/') + ChosenPrintId : path));
            return false;
        }
        ReportRunTime1->SetReportFile(path);
    } else {
        QByteArray bytes;
        QString message;
        if (!ReadTemplateData(store, ChosenPrintId, bytes, message)) {
            ShowInfoBox(message);
            return false;
        }
        // Clears any file name left by an earlier load from a file before loading from the stream.
        ReportRunTime1->SetReportFile(QString());
        ReportRunTime1->LoadTemplateFromStream(bytes, 0);
    }
    // A load that leaves no lines counts as a failure, and no message is shown here for it.
    return ReportRunTime1->Template.LineCount() > 0;
}

// The checks run in order: no rows, no selected title, template not found, then status. Each
// caller passes its own texts, so print and preview word the same refusals differently.
bool TSelectPrintTableForm::chooseTemplate(const QString& noRowsText, const QString& noTitleText,
                                           const QString& notFoundText) {
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(noRowsText);
        return false;
    }
    if (RadioGroup->ItemIndex() < 0) {
        ShowInfoBox(noTitleText);
        return false;
    }
    if (!LocateTemplate()) {
        ShowInfoBox(notFoundText);
        return false;
    }
    return statusAllows();
}

// Company name: CompanyNameText, or the shared company name when that is empty. The output runs
// under RunKeepingRecord, so PrintDataSet's current row is restored after printing or previewing.
void TSelectPrintTableForm::runReport(const std::function<void()>& output) {
    ReportRunTime1->SetVarValue(QStringLiteral("单位名称"),
                                CompanyNameText.isEmpty() ? Shared().CompanyName : CompanyNameText);
    ReportRunTime1->DefaultDataSet = PrintDataSet;
    ReportRunTime1->AddSpace = CheckBox_FullPage->isChecked();
    RunKeepingRecord(PrintDataSet, output);
}

// ---------------------------------------------------------------- the buttons

void TSelectPrintTableForm::Button_PrintClick() {
    if (!chooseTemplate(QStringLiteral("没有报表模版记录,不能打印报表"),
                        QStringLiteral("请选择要打印的报表模版"),
                        QStringLiteral("没有找到报表模版,不能打印报表")))
        return;
    if (!LoadChosenTemplate(true))
        return;
    // In ChooseOnly mode the window closes as Accepted with ChosenPrintId set, and nothing is
    // printed.
    if (ChooseOnly) {
        closeWithResult(QDialog::Accepted);
        return;
    }
    runReport([this] { ReportRunTime1->Print(1); });
}

void TSelectPrintTableForm::Button_PreviewClick() {
    if (!chooseTemplate(QStringLiteral("没有报表模版记录,不能预览报表"),
                        QStringLiteral("请选择要预览的报表模版"),
                        QStringLiteral("没有找到报表模版,不能预览报表")))
        return;
    if (!LoadChosenTemplate(false))
        return;
    // The extra variable is set for preview only.
    if (!PreviewVarName.isEmpty())
        ReportRunTime1->SetVarValue(PreviewVarName, PreviewVarValue);
    runReport([this] { ReportRunTime1->PrintPreview(true); });
}

void TSelectPrintTableForm::runDesigner(const QString& type, const QString& printId) {
    {
        // Owned by the application, freed when its modal run ends.
        TVreportForm designer;
        // Single-table templates take the master field list; any other kind takes the detail list.
        const bool single = type == kSingleTableTemplate;
        designer.PrintFields = single ? MasterPrintFields : DetailPrintFields;
        designer.DatabaseName = kProgramDatabaseName;
        designer.TodayText = Shared().TodayText;
        designer.ImeName = Shared().CurrentImeName;
        designer.UserName = Shared().CurrentUserName;
        designer.BrowseColor = TShared::BrowseColor;
        designer.FocusColor = TShared::FocusColor;
        designer.EditColor = TShared::EditColor;
        designer.SqlType = TShared::DatabaseSqlType;
        designer.PrintType = type;
        designer.TemplateFolder = TemplateFolder;
        designer.TemplateTable = TemplateTable;
        designer.PrintIndex = PrintIndex;
        designer.MasterDataSetName = MasterDataSetName;
        designer.CompanyNameText = CompanyNameText.isEmpty() ? Shared().CompanyName : CompanyNameText;
        // A new template receives the detail dataset name (and, for a single-table one, the print
        // dataset); an existing one receives its id and title and loads its record before being
        // shown.
        if (printId.isEmpty()) {
            designer.DetailDataSetName = DetailDataSetName;
            if (single)
                designer.PrintDataSet = PrintDataSet;
        } else {
            designer.PrintId = printId;
            // The title comes from the current row, which Button_EditClick has located.
            designer.TemplateTitle = Query->FieldByName(QStringLiteral("PRINT_NAME"))->AsString();
            designer.LoadTemplateRecord();
        }
        Ui().RunModal(designer);
    }
    // The query is reopened and the list refilled, so templates the designer added or renamed
    // appear.
    Query->Close();
    Query->Open();
    FillTemplateList();
}

void TSelectPrintTableForm::Button_AddClick() {
    if (!Query->Active()) // no key: nothing to add to
        return;
    // The kind is asked only when both choice texts are set; otherwise TemplateKind keeps its
    // value.
    if (!KindChoiceText1.isEmpty() && !KindChoiceText2.isEmpty())
        TemplateKind = ChooseOneOfTwo(KindChoiceText1, KindChoiceText2, QStringLiteral("设置选择窗口"));
    // SingleTemplateOnly refuses as soon as the listed rows are not empty.
    if (!Query->IsEmpty() && SingleTemplateOnly) {
        ShowInfoBox(QStringLiteral("该报表只能有1个"));
        return;
    }
    // A key holds at most ten templates; a count that cannot be read refuses.
    bool full = true;
    try {
        full = CountTemplates(PrintIndex) >= kMaxTemplatesPerKey;
    } catch (...) {
        full = true;
    }
    if (full) {
        ShowInfoBox(kTooManyTemplatesText);
        return;
    }
    if (!statusAllows())
        return;
    // 1 makes a single-table template and 2 a master-detail one; any other kind adds nothing.
    if (TemplateKind == 1)
        runDesigner(kSingleTableTemplate, QString());
    else if (TemplateKind == 2)
        runDesigner(kMasterDetailTemplate, QString());
}

void TSelectPrintTableForm::Button_EditClick() {
    if (!Query->Active() || Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有报表模版记录,不能修改报表模版"));
        return;
    }
    if (RadioGroup->ItemIndex() < 0) {
        ShowInfoBox(QStringLiteral("请选择要修改的报表模版"));
        return;
    }
    if (!statusAllows())
        return;
    if (!LocateTemplate()) {
        ShowInfoBox(QStringLiteral("没有找到报表模版,不能修改报表模版"));
        return;
    }
    const QString type = Query->FieldByName(QStringLiteral("PRINT_TYPE"))->AsString();
    // Rows of any other kind are not opened in the designer.
    if (type == kSingleTableTemplate || type == kMasterDetailTemplate)
        runDesigner(type, Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString());
}

void TSelectPrintTableForm::Button_DeleteClick() {
    if (!Query->Active())
        return;
    if (Query->IsEmpty()) {
        ShowInfoBox(QStringLiteral("没有报表模版记录,不能删除报表模版"));
        return;
    }
    if (RadioGroup->ItemIndex() < 0) {
        ShowInfoBox(QStringLiteral("请选择要删除的报表模版"));
        return;
    }
    if (!LocateTemplate()) {
        ShowInfoBox(QStringLiteral("没有找到报表模版,不能删除报表模版"));
        return;
    }
    // The query asks first and removes exactly the located row; the
    // template's data stays where it lies.
    Query->Delete();
    // Refilled so the radio items match the rows that remain.
    FillTemplateList();
}

void TSelectPrintTableForm::Button_ExcelClick() {
    QZExcel->ID = ExcelRowNumbers;
    QZExcel->Export(ExcelFields);
}

void TSelectPrintTableForm::Button_CloseClick() {
    closeWithResult(QDialog::Rejected);
}

void TSelectPrintTableForm::CheckBox_FullPageClick() {
    // The option is saved as "是" or "否", the values GetYesNoOption reads at the next show.
    SaveYesNoOption(kOptionFullPagePrint,
                    CheckBox_FullPage->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
}

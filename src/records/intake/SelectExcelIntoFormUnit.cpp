/*
 * Runs the Excel import window. A read-only grid shows the open sheet through TSheetModel, which
 * reads Sheet by reference, and a cover grid on QZ_INTO_ARCHIVE_SHOW_TABLE stands in front until a
 * workbook opens. Choosing a file empties and reloads Sheet, resetting the model around each
 * change; choosing a department goes through the opener's DeptPicker. OK checks the inputs, runs
 * the column mapping dialog and asks to replace the unit's staged rows. It then hands Sheet, the
 * mapping and a progress callback to StageSheetRows, and either lists the refusals or closes the
 * window.
 */
#include "records/intake/SelectExcelIntoFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/ErrorMsgFormUnit.h"
#include "Fun/QZFun.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZComboEditUnit.h"
#include "component/QZGridView.h"
#include "component/QZNDBGridUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"
#include "records/employee/ListWindowKit.h"
#include "records/intake/IntakeImport.h"
#include "records/intake/SelectExcelFieldFormUnit.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

// The open sheet as the grid shows it.
class TSheetModel : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy: the sheet must outlive the model, and a change to it shows
    // only after Reload.
    explicit TSheetModel(const TExcelSheet& sheet, QObject* parent)
        : QAbstractTableModel(parent), m_sheet(sheet) {}
    // A reset with nothing between: the view drops its rows and asks rowCount and columnCount
    // again, so it picks up whatever Sheet now holds.
    void Reload() {
        beginResetModel();
        endResetModel();
    }
    // A flat table: no item has children, so any valid parent gets 0 rows and 0 columns.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : m_sheet.RowCount();
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : m_sheet.ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // value() gives an empty QVariant for a row or column out of range, so a short row shows
        // blank cells rather than failing.
        return m_sheet.Rows.value(index.row()).value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return m_sheet.ColumnNames.value(section);
        // Rows are titled from 1: row 0 shows 1.
        return section + 1;
    }

private:
    const TExcelSheet& m_sheet;
};

TSelectExcelIntoForm::TSelectExcelIntoForm(QWidget* parent)
    : TIntakeStepForm(QStringLiteral("开始导入"), parent), m_qyShow(std::make_unique<TQZQuery>(this)),
      m_dsShow(std::make_unique<TQZDataSource>(this)) {
    setObjectName(QStringLiteral("SelectExcelIntoForm"));
    setWindowTitle(QStringLiteral("人员资料从Excel文件导入临时中转库窗口"));
    resize(880, 480);
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* fileSide = new QVBoxLayout;
    fileSide->addWidget(new QLabel(QStringLiteral("选择记录人员资料的Excel文件"), this));
    QZComboEdit1 = new TQZComboEdit(this);
    QZComboEdit1->setObjectName(QStringLiteral("QZComboEdit1"));
    QZComboEdit1->setReadOnly(true);
    fileSide->addWidget(QZComboEdit1);
    auto* deptSide = new QVBoxLayout;
    deptSide->addWidget(new QLabel(QStringLiteral("部门选择"), this));
    QZComboEdit2 = new TQZComboEdit(this);
    QZComboEdit2->setObjectName(QStringLiteral("QZComboEdit2"));
    QZComboEdit2->setReadOnly(true);
    deptSide->addWidget(QZComboEdit2);
    top->addLayout(fileSide);
    top->addLayout(deptSide);
    column->addLayout(top);
    GridStack = new QStackedWidget(this);
    DBGrid1 = new QTableView(GridStack);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The sheet's column names are titled as the program's grids title theirs.
    DBGrid1->setHorizontalHeader(new TQZGridHeader(DBGrid1));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The model is a child of the window, not of the grid, and reads the window's own Sheet.
    m_model = new TSheetModel(Sheet, this);
    DBGrid1->setModel(m_model);
    QyShow = m_qyShow.get();
    QyShow->Name = QStringLiteral("QyShow");
    QyShow->SQL = QStringList{
        QStringLiteral("SELECT  *  FROM  QZ_INTO_ARCHIVE_SHOW_TABLE WHERE TEXT_FIELD1 = 'TEXT_FIELD1'")};
    DSShow = m_dsShow.get();
    DSShow->Name = QStringLiteral("DSShow");
    DSShow->AutoEdit = false;
    DSShow->SetDataSet(QyShow);
    DBGridShow = new TQZNDBGrid(GridStack);
    DBGridShow->setObjectName(QStringLiteral("DBGridShow"));
    DBGridShow->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridShow->horizontalHeader()->hide();
    DBGridShow->SetDataSource(DSShow);
    QyShow->DBNGride = DBGridShow;
    GridStack->addWidget(DBGrid1);
    GridStack->addWidget(DBGridShow);
    // The cover grid is in front until a workbook opens.
    GridStack->setCurrentWidget(DBGridShow);
    column->addWidget(GridStack, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // With both ends at 0 the bar shows as busy; OpenWorkbook and the import set a real maximum.
    ProgressBar1->setMaximum(0);
    ProgressBar1->setTextVisible(false);
    column->addWidget(ProgressBar1);
    column->addLayout(buttonRow());

    QZComboEdit1->OnButtonClick = [this] { GuardedCall([this] { QZComboEdit1ButtonClick(); }); };
    QZComboEdit2->OnButtonClick = [this] { GuardedCall([this] { QZComboEdit2ButtonClick(); }); };
}

TSelectExcelIntoForm::~TSelectExcelIntoForm() {
    // The sheet grid's model reads Sheet, which goes before the window's
    // child widgets do: the grid lets go of the model first, so that no
    // header asks it for a title while the window is taken down.
    DBGrid1->setModel(nullptr);
}

void TSelectExcelIntoForm::FormCreate() {
    TQZBaseForm::FormCreate();
    PrepareQuery(QyShow);
    // After the window's styling: the cover grid is read-only in the edit colour.
    DBGridShow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette palette = DBGridShow->palette();
    palette.setColor(QPalette::Base, Shared().EditColor);
    DBGridShow->setPalette(palette);
    // The same colour on focus, so the grid never changes colour when it is entered.
    DBGridShow->ColorOnFocus = Shared().EditColor;
}

void TSelectExcelIntoForm::FormShow() {
    TQZBaseForm::FormShow();
    // The department path is built from DeptId, which the opener sets before the window is shown.
    QZComboEdit2->SetText(GetDeptPath(DeptId));
    // The cover query is opened again on each show.
    QyShow->Open();
}

void TSelectExcelIntoForm::QZComboEdit1ButtonClick() {
    const QString path = Ui().OpenFileName(this, QStringLiteral("Excel|*.xls"));
    // A cancelled file dialog leaves the open sheet and its path as they were.
    if (path.isEmpty())
        return;
    OpenWorkbook(path);
}

void TSelectExcelIntoForm::OpenWorkbook(const QString& path) {
    // Sheet is emptied and the grid reset before the load, so the grid never counts the previous
    // workbook's rows while Load refills Sheet.
    Sheet.Clear();
    m_model->Reload();
    // The path is shown even when the load fails, so OK then refuses with the not-open message
    // rather than the no-file one.
    QZComboEdit1->SetText(path);
    if (!Sheet.Load(path)) {
        // Reset again so the grid matches what Load left in Sheet, and the cover grid goes back in
        // front.
        m_model->Reload();
        GridStack->setCurrentWidget(DBGridShow);
        ShowInfoBox(QStringLiteral("Excel文件:") + path + QStringLiteral("\r\n") +
                    QStringLiteral("该文件打开过程发生错误,数据不能导入") + QStringLiteral("\r\n") +
                    Sheet.Reason);
        QZComboEdit1->setFocus();
        return;
    }
    m_model->Reload();
    GridStack->setCurrentWidget(DBGrid1);
    // One bar step per sheet row, counted again from 0.
    ProgressBar1->setMaximum(Sheet.RowCount());
    ProgressCount = 0;
}

void TSelectExcelIntoForm::QZComboEdit2ButtonClick() {
    // Without a picker from the opener the button does nothing.
    if (!DeptPicker)
        return;
    QString id, name;
    if (!DeptPicker(id, name))
        return;
    DeptId = id;
    DeptName = name;
    // The edit shows the path built from the new id; DeptName is stored beside it.
    QZComboEdit2->SetText(GetDeptPath(DeptId));
}

void TSelectExcelIntoForm::Button_okClick() {
    // Shows the reason and puts focus on the edit to correct; it returns void, so each check below
    // ends the click with return refuse(...).
    auto refuse = [](const QString& message, QWidget* focus) {
        ShowInfoBox(message);
        focus->setFocus();
    };
    // The checks stop at the first that fails, in this order: file chosen, sheet open, rows,
    // department chosen, columns, a department other than the root.
    if (QZComboEdit1->Text().trimmed().isEmpty())
        return refuse(QStringLiteral("必须选择要导入人员资料的Excel文件"), QZComboEdit1);
    // A path that failed to open leaves no sheet to count.
    if (!Sheet.IsOpen())
        return refuse(QStringLiteral("没有打开Excel文件"), QZComboEdit1);
    if (Sheet.RowCount() <= 0)
        return refuse(QStringLiteral("Excel文件里没有人员资料"), QZComboEdit1);
    if (QZComboEdit2->Text().trimmed().isEmpty())
        return refuse(QStringLiteral("必须选择人员部门"), QZComboEdit2);
    if (Sheet.ColumnCount() <= 0)
        return refuse(QStringLiteral("打开的Excel文件里没有人员资料"), QZComboEdit1);
    // The company itself holds no staged rows: they could never be listed.
    if (DeptId.isEmpty() || DeptId == ListWindowKit::kRootDeptId)
        return refuse(QStringLiteral("必须选择一个部门节点"), QZComboEdit2);

    {
        // The mapping dialog gets the sheet's column names to pair and lives only in this block,
        // gone before anything is staged.
        TFormPtr<TSelectExcelFieldForm> mapping = TQZBaseForm::Create<TSelectExcelFieldForm>(nullptr);
        mapping->SheetColumns = Sheet.ColumnNames;
        // Closing the mapping dialog ends this window too, with Accepted, and stages nothing.
        if (Ui().RunModal(*mapping) != QDialog::Accepted) {
            closeWithResult(QDialog::Accepted);
            return;
        }
    }

    // The confirmation names the unit ImportUnitId gives for the department, as looked up in
    // SYS_COMPANY_TABLE.
    const QString unit = ImportUnitId(DeptId);
    const QString unitName = QueryBdeText(
        kProgramDatabaseName,
        QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = ") + QuotedStr(unit));
    // Answering No returns with the window still open and nothing staged.
    if (!AskYesNo(QStringLiteral("部门: ") + unitName + QStringLiteral("\n\r") +
                  QStringLiteral(
                      "导入新的EXCEL文件中的资料时人员临时中转库该部门下的人员记录将被删除,是否开始导入")))
        return;

    // The program database must be registered; a missing one throws before any row is staged.
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: ") + kProgramDatabaseName);
    // Reset here too, as an earlier run in this window may have moved the bar.
    ProgressBar1->setMaximum(Sheet.RowCount());
    ProgressCount = 0;
    TImportRun run;
    run.DeptId = DeptId;
    run.UserName = Shared().CurrentUserName;
    run.Today = Shared().TodayText;
    // Taken once, before the run starts.
    run.Now = QDateTime::currentDateTime();
    // setValue gets the count before it is raised: the first call shows 0, the third 2. Processing
    // events repaints the bar while keeping clicks and keys out of the window during the run.
    run.Progress = [this](int) {
        ProgressBar1->setValue(ProgressCount++);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    TImportOutcome outcome;
    {
        // Puts the bar back to 0 when the block ends, whether StageSheetRows returns or throws.
        struct ResetBar {
            QProgressBar* bar;
            ~ResetBar() { bar->setValue(0); }
        } reset{ProgressBar1};
        // ReadMapping is called only after the mapping dialog was accepted.
        outcome = StageSheetRows(*db, Sheet, ReadMapping(*db), run);
    }
    // Nothing was committed: every refusal's lines go into one error window, the count of refused
    // rows follows, and this window stays open for another try.
    if (!outcome.Committed) {
        TErrorMsgForm errors(nullptr);
        for (const TImportRefusal& r : outcome.Refused)
            for (const QString& line : RefusalLines(r))
                errors.AddLine(line);
        Ui().RunModal(errors);
        ShowInfoBox(QStringLiteral("有%1行人员资料有错误,没有导入任何资料").arg(outcome.Refused.size()));
        return;
    }
    ShowInfoBox(QStringLiteral("人员资料导入完成"));
    closeWithResult(QDialog::Accepted);
}

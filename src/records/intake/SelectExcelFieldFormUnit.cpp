/*
 * A dialog that maps workbook columns to employee layout fields as two parallel lists, where row i
 * of QZListBox1 (a sheet column) pairs with row i of QZListBox2 (a layout caption). FormShow fills
 * the pickers from SheetColumns and the employee field layout, then loads the stored mapping. The
 * arrow and cross buttons add and remove pairs, and the two list selections are kept on the same
 * row. OK turns captions back into field names through LayoutCaptions and LayoutFieldNames, which
 * share their indexes, and replaces the stored mapping.
 */
#include "records/intake/SelectExcelFieldFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "component/QZComboUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "records/employee/EmployeeColumns.h"
#include "records/intake/IntakeImport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TSelectExcelFieldForm::TSelectExcelFieldForm(QWidget* parent)
    : TIntakeStepForm(QStringLiteral("确定"), parent) {
    setObjectName(QStringLiteral("SelectExcelFieldForm"));
    setWindowTitle(QStringLiteral("EXCEL导入字段设置窗口"));
    resize(498, 423);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("EXCEL字段"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("人员字段"), this), 0, 1);
    QZComboBox1 = new TQZComboBox(this);
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    QZComboBox1->SetDropDownList();
    QZComboBox2 = new TQZComboBox(this);
    QZComboBox2->setObjectName(QStringLiteral("QZComboBox2"));
    QZComboBox2->SetDropDownList();
    grid->addWidget(QZComboBox1, 1, 0);
    grid->addWidget(QZComboBox2, 1, 1);
    Button_Right1 = new QToolButton(this);
    Button_Right1->setObjectName(QStringLiteral("Button_Right1"));
    Button_Right1->setText(QStringLiteral("→"));
    Button_Right1->setToolTip(QStringLiteral("增加导入字段"));
    grid->addWidget(Button_Right1, 1, 2);
    QZListBox1 = new TQZListBox(this);
    QZListBox1->setObjectName(QStringLiteral("QZListBox1"));
    QZListBox2 = new TQZListBox(this);
    QZListBox2->setObjectName(QStringLiteral("QZListBox2"));
    grid->addWidget(QZListBox1, 2, 0);
    grid->addWidget(QZListBox2, 2, 1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("×"));
    SpeedButton1->setToolTip(QStringLiteral("删除导入字段"));
    grid->addWidget(SpeedButton1, 2, 2, Qt::AlignTop);
    auto* note1 = new QLabel(
        QStringLiteral("注意: 人员的日期字段只能导入Excel 里的日期资料,数据字段只能导入Excel 里"), this);
    auto* note2 =
        new QLabel(QStringLiteral("的数据资料,字符字段可以导入任意类型的资料,包括日期和数据资料。"), this);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid, 1);
    column->addWidget(note1);
    column->addWidget(note2);
    column->addLayout(buttonRow());

    FormKit::BindClick(this, Button_Right1, [this] { Button_Right1Click(); });
    FormKit::BindClick(this, SpeedButton1, [this] { SpeedButton1Click(); });
    connect(QZListBox1, &QListWidget::currentRowChanged, this, [this] { QZListBox1Click(); });
    connect(QZListBox2, &QListWidget::currentRowChanged, this, [this] { QZListBox2Click(); });
}

void TSelectExcelFieldForm::FormShow() {
    // Everything is cleared and reloaded on each show, so an earlier unsaved edit of the lists is
    // discarded.
    TQZBaseForm::FormShow();
    QZComboBox1->clear();
    QZComboBox2->clear();
    QZListBox1->clear();
    QZListBox2->clear();
    LayoutCaptions.clear();
    LayoutFieldNames.clear();
    TQuery layout;
    layout.DatabaseName = kProgramDatabaseName;
    layout.SQL = QStringList{QStringLiteral("SELECT * FROM SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER")};
    layout.Open();
    for (layout.First(); !layout.Eof(); layout.Next()) {
        const QString name = layout.FieldByName(QStringLiteral("FIELD_NAME"))->AsString();
        // The department-name column is never offered as an import target.
        if (name == QLatin1String("COMPANY_DEPT_NAME"))
            continue;
        const QString caption = layout.FieldByName(QStringLiteral("FIELD_DISPLAY_NAME"))->AsString();
        QZComboBox2->addItem(caption);
        LayoutCaptions << caption;
        LayoutFieldNames << name;
    }
    layout.Close();
    QZComboBox1->addItems(SheetColumns);
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    // Without the program database the pickers stay filled but no stored mapping is shown.
    if (!db)
        return;
    for (const TMappingPair& pair : ReadMapping(*db)) {
        // A stored pair whose field is no longer in the layout is left out of both lists, keeping
        // them the same length.
        const int k = int(LayoutFieldNames.indexOf(pair.TableFieldName));
        if (k < 0)
            continue;
        QZListBox1->addItem(pair.ExcelFieldName);
        QZListBox2->addItem(LayoutCaptions[k]);
    }
}

void TSelectExcelFieldForm::QZListBox1Click() {
    // The guard stops the two selection handlers from echoing each other once both rows agree.
    if (QZListBox2->currentRow() != QZListBox1->currentRow())
        QZListBox2->setCurrentRow(QZListBox1->currentRow());
}

void TSelectExcelFieldForm::QZListBox2Click() {
    if (QZListBox1->currentRow() != QZListBox2->currentRow())
        QZListBox1->setCurrentRow(QZListBox2->currentRow());
}

void TSelectExcelFieldForm::Button_Right1Click() {
    // A pair needs both pickers to have items. With no current selection its text is empty.
    if (QZComboBox1->count() == 0 || QZComboBox2->count() == 0)
        return;
    const QString excel = QZComboBox1->currentIndex() >= 0 ? QZComboBox1->currentText() : QString();
    // The list's own search: whole text, letter case ignored.
    if (!QZListBox1->findItems(excel, Qt::MatchFixedString).isEmpty()) {
        ShowInfoBox(QStringLiteral("已有此项EXCEL导入字段"));
        QZComboBox1->setFocus();
        return;
    }
    const QString caption = QZComboBox2->currentIndex() >= 0 ? QZComboBox2->currentText() : QString();
    if (!QZListBox2->findItems(caption, Qt::MatchFixedString).isEmpty()) {
        ShowInfoBox(QStringLiteral("已有此项人员导入字段"));
        QZComboBox2->setFocus();
        return;
    }
    QZListBox1->addItem(excel);
    QZListBox2->addItem(caption);
}

// Removes the pair at the first list's current row from both lists. The second list loses a row
// only if it has that row.
void TSelectExcelFieldForm::SpeedButton1Click() {
    const int row = QZListBox1->currentRow();
    if (row < 0)
        return;
    delete QZListBox1->takeItem(row);
    if (row < QZListBox2->count())
        delete QZListBox2->takeItem(row);
}

void TSelectExcelFieldForm::Button_okClick() {
    if (QZListBox1->count() == 0) {
        ShowInfoBox(QStringLiteral("没有设置要导入的字段"));
        return;
    }
    QList<TMappingPair> pairs;
    QList<int> orders;
    for (int i = 0; i < QZListBox1->count(); ++i) {
        // Each caption is turned back into its field name through the shared index of
        // LayoutCaptions and LayoutFieldNames.
        const int k = i < QZListBox2->count() ? int(LayoutCaptions.indexOf(QZListBox2->item(i)->text())) : -1;
        if (k < 0)
            continue; // a caption of no layout column is dropped, its number skipped
        pairs << TMappingPair{LayoutFieldNames[k], QZListBox1->item(i)->text()};
        // The order kept is the pair's list position, so dropped rows leave gaps, e.g. rows 0, 1
        // and 2 with row 1 dropped give orders 0 and 2.
        orders << i;
    }
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    // With no program database the dialog throws instead of closing, and nothing is saved.
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: ") + kProgramDatabaseName);
    ReplaceMapping(*db, pairs, orders);
    closeWithResult(QDialog::Accepted);
}

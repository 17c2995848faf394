#include "records/employee/ShowEmployeeFormUnit.h"

#include "Fun/QZQuery.h"
#include "Fun/QZShellData.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZEditUnit.h"
#include "platform/Tag.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"
#include "records/employee/EmployeeColumns.h"
#include "records/employee/EmployeePhoto.h"
#include "records/employee/EmployeeRecordPanel.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 950;
constexpr int kHeaderHeight = 32;
constexpr int kPanelHeight = 234;
constexpr int kButtonBarHeight = 72;
constexpr int kHeaderWidth = 940;
constexpr int kRestoreTop = 160;
constexpr int kShownTop = 50;

const QString kTable = QStringLiteral("QZ_EMPLOYEE_TABLE");

} // namespace

TShowEmployeeForm::TShowEmployeeForm(QWidget* parent)
    : TQZBasePopEditShowForm(parent), m_master(std::make_unique<TQZQuery>(this)) {
    setObjectName(QStringLiteral("ShowEmployeeForm"));
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));
    setFixedSize(kWidth, kHeaderHeight + kPanelHeight + kButtonBarHeight);

    auto* top = qobject_cast<QVBoxLayout*>(layout());

    // The header with the department path.
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("Panel4"));
    header->setFixedHeight(kHeaderHeight);
    Panel4 = header;
    auto* inner = new QFrame(Panel4);
    inner->setObjectName(QStringLiteral("QZPanel1"));
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setGeometry(0, 0, kWidth, kHeaderHeight);
    QZPanel1 = inner;
    Label2400 = new TQZ3DLabel(QZPanel1);
    Label2400->setObjectName(QStringLiteral("Label2400"));
    Label2400->setGeometry((kWidth - kHeaderWidth) / 2, 5, kHeaderWidth, 22);
    top->insertWidget(0, Panel4);

    // The editor's slot panel and photo box in place of the base's field panel.
    RecordPanel = new TEmployeeRecordPanel(DS, this);
    RecordPanel->setFixedSize(kWidth, kPanelHeight);
    QWidget* designed = Panel1;
    delete top->replaceWidget(designed, RecordPanel);
    delete designed;
    Panel1 = RecordPanel;
    PhotoBox = new TEmployeePhotoBox(RecordPanel);

    // The button bar: the order number and the close button; every record
    // button is hidden.
    Panel2->setFixedHeight(kButtonBarHeight);
    delete Panel2->layout();
    Label220 = new QLabel(QStringLiteral("排列序号"), Panel2);
    Label220->setObjectName(QStringLiteral("Label220"));
    Label220->move(12, 6);
    QZDBEdit1 = new TQZDBEdit(Panel2);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit1->setGeometry(62, 2, 135, 20);
    QZDBEdit1->SetEditType(etInteger);
    QZDBEdit1->SetMaxLength(8);
    QZDBEdit1->SetDataField(QStringLiteral("EMPLOYEE_ORDER_ID"));
    QZDBEdit1->SetDataSource(DS);
    QZDBEdit1->SetReadOnly(true);
    SetTag(QZDBEdit1, 3); // read-only in every state, out of the tab order
    QZDBEdit1->setFocusPolicy(Qt::ClickFocus);

    for (QPushButton* b : {Button_add, button_edit, button_delete, button_save, button_cancel, Button_Print,
                           button_Ok, button1_first, button1_prior, button1_next, button1_last}) {
        b->setVisible(false);
        b->move(-200, -200);
    }
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_close->setGeometry(438, 23, 75, 27);

    // The record query; its fields are the employee table's columns and the
    // department name looked up in the opener's department query at show.
    QyMaster = m_master.get();
    QyMaster->Name = QStringLiteral("QyMaster");
    QyMaster->DatabaseName = kProgramDatabaseName;
    QyMaster->SetTableName(kTable);
    DeclareEmployeeListFields(*QyMaster, nullptr);
}

TShowEmployeeForm::~TShowEmployeeForm() = default;

void TShowEmployeeForm::FormCreate() {
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = kRestoreTop;
}

void TShowEmployeeForm::FormShow() {
    TQZBasePopEditShowForm::FormShow();
    // Centred over the window it was opened from, at Top 50.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over ? over->frameGeometry() : screen()->availableGeometry();
    move(area.center().x() - frameGeometry().width() / 2, kShownTop);
    LoadFieldLayout();
    if (TField* dept = QyMaster->FindField(QStringLiteral("COMPANY_DEPT_NAME")))
        dept->LookupDataSet = DeptLookupQuery;
    DS->SetDataSet(QyMaster);
    QyMaster->Close();
    QyMaster->SQL =
        QStringList{QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE  WHERE EMPLOYEE_RECORD_ID = ") +
                    QuotedStr(EmployeeRecordId)};
    QyMaster->Open();
    DS->ApplyStateToControls();
    ShowEmployeePhoto();
    const TField* deptId = QyMaster->IsEmpty() ? nullptr : QyMaster->FindField(QStringLiteral("COMPANY_ID"));
    const QString id = deptId ? deptId->AsString() : QString();
    Label2400->SetCaption(id.isEmpty() ? QString() : GetDeptPath(id));
    Label2400->setFixedWidth(kHeaderWidth);
    Label2400->SetAlignment(taCenter);
}

void TShowEmployeeForm::LoadFieldLayout() {
    if (Layout.Loaded())
        return;
    Layout = EmployeeViewerLayout(*RecordPanel);
    if (FieldLayoutQuery)
        Layout.LoadFieldLayout(*FieldLayoutQuery);
}

void TShowEmployeeForm::ShowEmployeePhoto() {
    ::ShowEmployeePhoto(QyMaster, *PhotoBox);
}

void TShowEmployeeForm::FormKeyDown(QKeyEvent* event) {
    // A key clicks only a shown, enabled button: here the close button alone.
    const std::pair<int, QPushButton*> keys[] = {{Qt::Key_F5, Button_add},    {Qt::Key_F6, button_edit},
                                                 {Qt::Key_F7, button_delete}, {Qt::Key_F8, button_save},
                                                 {Qt::Key_F9, button_cancel}, {Qt::Key_F11, Button_Print},
                                                 {Qt::Key_F3, button_Ok},     {Qt::Key_F12, button_close}};
    for (const auto& [key, button] : keys) {
        if (event->key() != key)
            continue;
        if (button->isEnabled() && !button->isHidden())
            button->click();
        return;
    }
}

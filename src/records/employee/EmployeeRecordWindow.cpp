#include "records/employee/EmployeeRecordWindow.h"

#include "component/QZ3DLabelUnit.h"
#include "component/QZEditUnit.h"
#include "platform/Tag.h"
#include "records/employee/EmployeePhoto.h"
#include "records/employee/EmployeeRecordPanel.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderHeight = 32;
constexpr int kPanelHeight = 234;
constexpr int kRestoreTop = 160;
constexpr int kShownTop = 50;

} // namespace

TEmployeeRecordWindow::TEmployeeRecordWindow(QWidget* parent) : TQZBasePopEditShowForm(parent) {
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

    // The slot panel takes the place of the base's field panel; the photo
    // box stands on it right of the slot grid.
    RecordPanel = new TEmployeeRecordPanel(DS, this);
    RecordPanel->setFixedSize(kWidth, kPanelHeight);
    QWidget* designed = Panel1;
    delete top->replaceWidget(designed, RecordPanel);
    delete designed;
    Panel1 = RecordPanel;
    PhotoBox = new TEmployeePhotoBox(RecordPanel);

    // The button bar, laid out by each window; the order number comes first.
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
}

void TEmployeeRecordWindow::FormCreate() {
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = kRestoreTop;
}

void TEmployeeRecordWindow::PlaceOverOpener() {
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over ? over->frameGeometry() : screen()->availableGeometry();
    move(area.center().x() - frameGeometry().width() / 2, kShownTop);
}

void TEmployeeRecordWindow::SetHeaderText(const QString& path) {
    Label2400->SetCaption(path);
    Label2400->setFixedWidth(kHeaderWidth);
    Label2400->SetAlignment(taCenter);
}

void TEmployeeRecordWindow::FormKeyDown(QKeyEvent* event) {
    clickFunctionKey(event, nullptr, /*shownOnly=*/true);
}

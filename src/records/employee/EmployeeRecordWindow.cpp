#include "records/employee/EmployeeRecordWindow.h"

#include "component/QZ3DLabelUnit.h"
#include "component/QZEditUnit.h"
#include "platform/Tag.h"
#include "records/employee/EmployeePhoto.h"
#include "records/employee/EmployeeRecordPanel.h"

#include <QLabel>

namespace {

constexpr int kEmployeeHeaderHeight = 32;

} // namespace

TEmployeeRecordWindow::TEmployeeRecordWindow(QWidget* parent) : TRecordEditorForm(parent) {
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));
    setFixedSize(kWidth, kEmployeeHeaderHeight + TEmployeeRecordPanel::kHeight + kButtonBarHeight);

    // The header with the department path.
    const THeaderStrip header = addHeaderStrip(kWidth, kHeaderWidth, "Label2400");
    Panel4 = header.Strip;
    QZPanel1 = header.Inner;
    Label2400 = header.Label;

    // The slot panel takes the place of the base's field panel; the photo
    // box stands on it right of the slot grid.
    RecordPanel = new TEmployeeRecordPanel(DS, this);
    RecordPanel->setFixedSize(kWidth, TEmployeeRecordPanel::kHeight);
    replaceFieldPanel(RecordPanel);
    PhotoBox = new TEmployeePhotoBox(RecordPanel);

    // The button bar, laid out by each window; the order number comes first.
    freeButtonBar(kButtonBarHeight);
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

void TEmployeeRecordWindow::SetHeaderText(const QString& path) {
    Label2400->SetCaption(path);
    Label2400->setFixedWidth(kHeaderWidth);
    Label2400->SetAlignment(taCenter);
}

TQZDBEdit* TEmployeeRecordWindow::numberEdit() const {
    return RecordPanel->QZDBEdit41;
}

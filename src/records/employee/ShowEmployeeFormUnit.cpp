/*
 * Builds and fills the read-only employee viewer. The constructor hides and parks every record
 * button, keeps only the close button, and sets up QyMaster over the employee table's columns.
 * FormShow runs in a fixed order: it places the window over the opener, lays out the panel once,
 * attaches the department lookup, binds the data source, and reopens QyMaster on the one
 * EmployeeRecordId. Only after that open does it show the photo and the department path header.
 */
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

const QString kViewedEmployeeTable = QStringLiteral("QZ_EMPLOYEE_TABLE");

} // namespace

TShowEmployeeForm::TShowEmployeeForm(QWidget* parent)
    : TEmployeeRecordWindow(parent), m_master(std::make_unique<TQZQuery>(this)) {
    setObjectName(QStringLiteral("ShowEmployeeForm"));

    // The button bar: the order number and the close button; every record
    // button is hidden.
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
    QyMaster->SetTableName(kViewedEmployeeTable);
    DeclareEmployeeListFields(*QyMaster, nullptr);
}

TShowEmployeeForm::~TShowEmployeeForm() = default;

void TShowEmployeeForm::FormShow() {
    TEmployeeRecordWindow::FormShow();
    PlaceOverOpener();
    LoadFieldLayout();
    // Set before QyMaster opens, so the opened record's COMPANY_DEPT_NAME is looked up through the
    // opener's query; a field list without that field skips it.
    if (TField* dept = QyMaster->FindField(QStringLiteral("COMPANY_DEPT_NAME")))
        dept->LookupDataSet = DeptLookupQuery;
    DS->SetDataSet(QyMaster);
    // Closed before the SQL is replaced, so each show reads the current EmployeeRecordId afresh.
    QyMaster->Close();
    QyMaster->SQL =
        QStringList{QStringLiteral("SELECT * FROM QZ_EMPLOYEE_TABLE  WHERE EMPLOYEE_RECORD_ID = ") +
                    QuotedStr(EmployeeRecordId)};
    QyMaster->Open();
    DS->ApplyStateToControls();
    ShowEmployeePhoto();
    // No matching record leaves id empty, and an empty id gives an empty header instead of a
    // GetDeptPath call.
    const TField* deptId = QyMaster->IsEmpty() ? nullptr : QyMaster->FindField(QStringLiteral("COMPANY_ID"));
    const QString id = deptId ? deptId->AsString() : QString();
    SetHeaderText(id.isEmpty() ? QString() : GetDeptPath(id));
}

void TShowEmployeeForm::LoadFieldLayout() {
    // Guarded so that the panel is laid out from the field layout only on the first show; later
    // shows reuse it.
    if (!Layout.Loaded())
        loadFieldLayout(EmployeeViewerLayout(*RecordPanel));
}

void TShowEmployeeForm::ShowEmployeePhoto() {
    ::ShowEmployeePhoto(QyMaster, *PhotoBox);
}

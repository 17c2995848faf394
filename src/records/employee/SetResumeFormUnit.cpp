/*
 * A popup editor for one long text of an employee, shared by the resume form and the note form.
 * Both texts live in one row per employee of QZ_EMPLOYEE_NOTE_TABLE, keyed by EMPLOYEE_RECORD_ID.
 * The constructor binds a memo to the chosen column, and FormShow loads that employee's row, so
 * EmployeeRecordId must be set before the window is shown. Edit creates the row when it is
 * missing; delete clears only this window's column and removes the row once both texts are empty.
 */
#include "records/employee/SetResumeFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "component/QZEditUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTable = QStringLiteral("QZ_EMPLOYEE_NOTE_TABLE");
const QString kKey = QStringLiteral("EMPLOYEE_RECORD_ID");
const QString kResume = QStringLiteral("EMPLOYEE_RESUME");
const QString kNote = QStringLiteral("EMPLOYEE_NOTE");

} // namespace

TSetEmployeeTextForm::TSetEmployeeTextForm(const QString& column, const QString& caption, QWidget* parent)
    : TQZBasePopForm(parent), Column(column), OtherColumn(column == kResume ? kNote : kResume) {
    setWindowTitle(caption);
    resize(759, 409);
    // Of the buttons only edit, delete, save, cancel and close.
    for (QPushButton* b : {Button_add, button_find, Button_Print, button_Ok})
        b->setVisible(false);
    button_close->setDefault(false);
    Panel2->setFixedHeight(57);

    auto* fields = new QVBoxLayout(Panel1);
    fields->setContentsMargins(0, 0, 0, 0);
    QZDBMemo1 = new TQZDBMemo(Panel1);
    QZDBMemo1->setObjectName(QStringLiteral("QZDBMemo1"));
    QZDBMemo1->SetDataField(column);
    QZDBMemo1->SetDataSource(DS);
    fields->addWidget(QZDBMemo1);

    // The row is written by its employee's record id, and only the window's own
    // column with it.
    Query->SetTableName(kTable);
    UpdateSQL1->SetForTable(kTable, {kKey});
    Query->ActiveControl = QStringLiteral("QZDBMemo1");
    Query->AfterInsert = [this](TDataSet*) { QueryAfterInsert(); };
}

void TSetEmployeeTextForm::FormShow() {
    TQZBasePopForm::FormShow();
    Query->Close();
    Query->SQL = QStringList{QStringLiteral("SELECT  ") + kKey + QStringLiteral(", ") + Column +
                             QStringLiteral(" FROM ") + kTable + QStringLiteral(" WHERE ") + kKey +
                             QStringLiteral(" = ") + QuotedStr(EmployeeRecordId)};
    Query->Open();
}

void TSetEmployeeTextForm::QueryAfterInsert() {
    // A new row takes the record id, so the insert writes the row for this employee.
    Query->FieldByName(kKey)->SetAsString(EmployeeRecordId);
}

void TSetEmployeeTextForm::button_editClick() {
    // Editing requires the add right, because an edit may insert the row.
    if (!Rights.AddRight)
        throw EAbort();
    // When the employee has no row yet, edit appends one, and QueryAfterInsert fills in its key.
    if (Query->Active() && Query->IsEmpty())
        Query->Append();
    else
        TQZBasePopForm::button_editClick();
}

void TSetEmployeeTextForm::button_deleteClick() {
    if (!Rights.AddRight || !Query->Active() || Query->IsEmpty())
        throw EAbort();
    // A row not yet saved is only dropped.
    if (Query->State() == dsInsert) {
        Query->Cancel();
        return;
    }
    if (!AskYesNo(QStringLiteral("请确认是否删除")))
        throw EAbort();
    // A pending edit is cancelled before the SQL runs, so the unsaved text is not posted
    // afterwards.
    if (Query->State() == dsEdit)
        Query->Cancel();
    TDatabase* db = TDatabase::Find(kProgramDatabaseName);
    if (!db)
        throw EAbort();
    // Only this window's text goes; the row goes with it when the other text
    // is empty as well.
    const QString where =
        QStringLiteral(" WHERE ") + kKey + QStringLiteral(" = ") + QuotedStr(EmployeeRecordId);
    {
        TTransaction transaction(*db);
        if (!ExecBdeSql(kProgramDatabaseName, QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET ") +
                                                  Column + QStringLiteral(" = NULL") + where) ||
            !ExecBdeSql(kProgramDatabaseName, QStringLiteral("DELETE FROM ") + kTable + where +
                                                  QStringLiteral(" AND COALESCE(") + OtherColumn +
                                                  QStringLiteral(", '') = ''"))) {
            ShowInfoBox(QStringLiteral("数据删除过程发生错误"));
            throw EAbort();
        }
        // The commit is reached only when both statements succeed.
        transaction.Commit();
    }
    // Reopening shows the row as the database now holds it, or no row at all.
    Query->Close();
    Query->Open();
}

TSetResumeForm::TSetResumeForm(QWidget* parent)
    : TSetEmployeeTextForm(kResume, QStringLiteral("员工简历录入编辑窗口"), parent) {}

TSetNoteForm::TSetNoteForm(QWidget* parent)
    : TSetEmployeeTextForm(kNote, QStringLiteral("员工附注录入编辑窗口"), parent) {}

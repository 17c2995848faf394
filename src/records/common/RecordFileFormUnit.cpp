/*
 * Sets up document attachments for configurable records. RecordDocumentKind describes, from the
 * module, the document table, its columns, captions and messages. The generic attachment list and
 * editor are both built on that description. The list form writes its header from the record and
 * employee fields before the base shows it, and builds record-file editors for the same module.
 * RunRecordDocuments copies those fields from the records' current row, then runs the list.
 */
#include "records/common/RecordFileFormUnit.h"

#include "Fun/Shared.h"
#include "platform/db/DataSet.h"
#include "records/common/ConfigRecordModule.h"

namespace {

constexpr int kListHeight = 360;
constexpr int kEditorHeight = 183;

// Returns blank when the column is absent.
QString text(const TDataSet& set, const QString& column) {
    const TField* f = set.FindField(column);
    return f ? f->AsString() : QString();
}

} // namespace

TAttachmentKind RecordDocumentKind(const TConfigRecordModule& m) {
    const QString title = m.TitleText();
    TAttachmentKind k;
    k.Table = m.DocumentTable;
    // Documents are linked to their record through the module's record id column.
    k.OwnerColumn = m.RecordIdColumn;
    k.RecordIdColumn = QStringLiteral("FILE_RECORD_ID");
    k.TitleColumn = QStringLiteral("FILE_TITLE_NAME");
    k.OrderColumn = QStringLiteral("FILE_ORDER");
    k.IdPrefix = m.DocumentPrefix;
    k.GridFormName = QStringLiteral("SelectClientFileForm");
    k.GridTable = m.DocumentGridTable;
    k.ListCaption = title + QStringLiteral("电子文档保存浏览窗口");
    k.EditorCaption = title + QStringLiteral("电子文档保存窗口");
    k.ViewButtonCaption = QStringLiteral("浏览电子文档");
    k.TitleCaption = QStringLiteral("文件名称");
    k.OrderCaption = QStringLiteral("序号");
    k.Noun = QStringLiteral("电子文档");
    k.NoRowsMessage = QStringLiteral("没有") + title + QStringLiteral("电子文档资料");
    k.NoTitleMessage = QStringLiteral("必须选择要保存的电子文档");
    k.ChoiceCaption = QStringLiteral("操作选择窗口");
    k.ExportChoice = QStringLiteral("导出电子文档");
    k.ViewChoice = QStringLiteral("浏览电子文档");
    k.ExportFirst = true;
    k.EditorOpensStored = m.DocumentEditorOpensStored;
    k.EditorHeight = kEditorHeight;
    k.OrderMaxLength = 5;
    return k;
}

TEditRecordFileForm::TEditRecordFileForm(const TConfigRecordModule& m, QWidget* parent)
    : TEditAttachmentForm(RecordDocumentKind(m), parent) {}

TSelectRecordFileForm::TSelectRecordFileForm(const TConfigRecordModule& m, QWidget* parent)
    : TSelectAttachmentForm(RecordDocumentKind(m), parent), m_module(m) {}

void TSelectRecordFileForm::FormShow() {
    // The header: the record's number, the employee's number and name, each under its caption.
    const TShared& s = Shared();
    // Without a number caption, the header begins with ':'.
    const QString numberCaption = m_module.NumberCaption ? s.*m_module.NumberCaption : QString();
    HeaderText1 = numberCaption + QLatin1Char(':') + RecordNumber + QStringLiteral("  ") +
                  s.EmployeeIdCaption + QLatin1Char(':') + EmployeeId + QStringLiteral("  ") +
                  s.EmployeeNameCaption + QLatin1Char(':') + EmployeeName;
    // Both header texts are set before the base FormShow runs, so it displays them.
    HeaderText2.clear();
    TSelectAttachmentForm::FormShow();
}

TFormPtr<TEditAttachmentForm> TSelectRecordFileForm::CreateEditor() {
    // Each editor receives the same module, so it shares this list's attachment description.
    return TQZBaseForm::Create<TEditRecordFileForm>(m_module, nullptr);
}

void RunRecordDocuments(TSelectRecordFileForm& list, const TDataSet& records, const TProgramRights& rights,
                        const QString& programName) {
    const TConfigRecordModule& m = list.Module();
    // Every value is read from the records' current row, with blank for any column that is absent.
    list.RecordId = text(records, m.RecordIdColumn);
    list.RecordNumber = text(records, m.NumberColumn);
    list.EmployeeId = text(records, QStringLiteral("EMPLOYEE_ID"));
    list.EmployeeName = text(records, QStringLiteral("EMPLOYEE_NAME"));
    list.setFixedHeight(kListHeight);
    RunAttachmentList(list, rights, programName);
}

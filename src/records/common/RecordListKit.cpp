/*
 * Implements the helpers that both record list windows call on their list query and the module's
 * layout data set. Each layout row (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_DISPLAY_WIDTH,
 * FIELD_TYPE, FIELD_FIND_TYPE, FIELD_ORDER_TYPE) drives four things: the list's field order, the
 * column descriptors, the print fields (written through a callback the window supplies) and the
 * sort choices. Captions met along the way are written into the global Shared() state, where the
 * windows later read them for headers. The layout data set is walked from First each time, so its
 * current row is left at Eof afterwards. The other helpers wrap the status dialog, the find
 * dialog, the print chooser and the checks made before a delete or before opening documents.
 */
#include "records/common/RecordListKit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZPickLists.h"
#include "Fun/QZQuery.h"
#include "Fun/QZShell.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZFindFormUnit.h"
#include "component/QZGridCells.h"
#include "platform/Numbers.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "records/common/ConfigRecordModule.h"
#include "records/common/EditConfigRecordFormUnit.h"
#include "records/employee/EmployeeColumns.h"
#include "records/employee/ListWindowKit.h"
#include "report/SelectPrintTableFormUnit.h"

#include <QPushButton>

namespace RecordListKit {

// The list is closed before any field is hidden or moved.
void ArrangeRecordFields(TDataSet& list, TDataSet& layout, const TConfigRecordModule& m) {
    list.Close();
    // The loop starts at 1, so field 0 keeps whatever visibility it had.
    for (int i = 1; i < list.FieldCount(); ++i)
        list.Fields(i)->SetVisible(false);
    // k counts only the fields actually moved, so the layout's order fills positions 1, 2, … right
    // behind field 0. A layout name with no matching field is skipped and takes no position. For
    // example, layout rows A, missing, B put A at 1 and B at 2.
    int k = 0;
    if (layout.Active())
        for (layout.First(); !layout.Eof(); layout.Next())
            if (TField* f = list.FindField(text(layout, "FIELD_NAME")))
                list.MoveField(f, ++k);
    // After the hiding, this loop makes visible the number column and the status and bookkeeping
    // columns, whether or not the layout lists them. Any of them the list lacks are skipped.
    for (const QString& shown :
         {m.NumberColumn, QStringLiteral("CREATE_NAME"), QStringLiteral("VERIFY_NAME"),
          QStringLiteral("VERIFY_DATE"), QStringLiteral("STATUS"), QStringLiteral("CREATE_DATE"),
          QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")})
        if (TField* f = list.FindField(shown))
            f->SetVisible(true);
}

// Every element is reset in place; the arrays keep their sizes.
void ClearColumns(TFieldsDataArray& fields, std::initializer_list<TPrintFieldsArray*> prints) {
    for (TFieldsData& d : fields)
        d = TFieldsData{};
    for (TPrintFieldsArray* array : prints)
        for (TPrintFields& p : *array)
            p = TPrintFields{};
}

// Width 8, kind "C", find kind "B", alias "A" and visible. The value list offers the two statuses,
// and the footer puts the label "合计" under this column.
TFieldsData StatusColumn() {
    TFieldsData status = descriptor(QStringLiteral("STATUS"), QStringLiteral("状态"), 8, "C", "B", "A", true);
    status.ValueList = QStringLiteral("未审核;已审核");
    status.Footer = QStringLiteral("合计");
    status.Required = true;
    return status;
}

void BuildLayoutColumns(TDataSet& layout, const TConfigRecordModule& m, TFieldsDataArray& fields, int first,
                        QStringList& sortCaptions, QStringList& sortFields,
                        const std::function<void(const QString&, const QString&)>& print,
                        const std::function<void(const QString&, const QString&, int&)>& afterColumn) {
    // The status print field is written before the empty-layout check, so even an empty or closed
    // layout produces it.
    print(QStringLiteral("STATUS"), QStringLiteral("状态"));
    if (!layout.Active() || layout.IsEmpty())
        return;
    // d is the next descriptor index. With first = 4, a numeric column N and a date-and-time
    // column T: N goes to 4, T to 5, T's hidden date to 6, and the six bookkeeping columns to
    // 7..12.
    int d = first;
    for (layout.First(); !layout.Eof(); layout.Next()) {
        const QString name = text(layout, "FIELD_NAME");
        const QString caption = text(layout, "FIELD_DISPLAY_NAME");
        TFieldsData& e = entry(fields, d++);
        e = TFieldsData{};
        e.FieldName = name;
        e.DisplayLabel = caption;
        e.DisplayWidth = int(RoundHalfEven(ParseMoneyText(text(layout, "FIELD_DISPLAY_WIDTH"))));
        TypeLetterOfFieldType(text(layout, "FIELD_TYPE"), e.DataKind);
        e.FindKind = text(layout, "FIELD_FIND_TYPE");
        e.TableAlias = QStringLiteral("A");
        e.Visible = true;
        // The number check comes after the numeric one, so a numeric number column ends up with
        // @Count rather than @Sum.
        if (e.DataKind == QLatin1String("N"))
            e.Footer = QStringLiteral("@Sum");
        if (name == m.NumberColumn)
            e.Footer = QStringLiteral("@Count");
        StoreRecordColumnCaption(m, name, caption);
        // The two lists grow together in layout order, so a caption and its field share an index.
        if (text(layout, "FIELD_ORDER_TYPE") == QStringLiteral("是")) {
            sortCaptions << caption;
            sortFields << name;
        }
        print(name, caption);
        // The hidden date descriptor takes the next index (width -2, kind "D", not visible), so it
        // sits right behind its column.
        if (const TRecordDateTimePair* pair = m.PairOf(name)) {
            // The table has no date-and-time column: finding by one finds by its date.
            e.FindKind.clear();
            entry(fields, d++) = descriptor(pair->DateColumn, caption, -2, "D", "D", "A", false);
        }
        // afterColumn receives d by reference, so it may add descriptors of its own and move the
        // index past them.
        if (afterColumn)
            afterColumn(name, caption, d);
    }
    // A field ending in "_DATE" gets kind "D" and find kind "D"; any other gets "C" and "T". All
    // of them are visible with width 0 and are also sent to print.
    for (const auto& [field, caption] : kBookkeeping) {
        const bool date = QByteArray(field).endsWith("_DATE");
        entry(fields, d++) = descriptor(QLatin1String(field), QString::fromUtf8(caption), 0, date ? "D" : "C",
                                        date ? "D" : "T", "A", true);
        print(QLatin1String(field), QString::fromUtf8(caption));
    }
}

void ChooseRecordOrder(const TConfigRecordModule& m, const QStringList& captions, const QStringList& fields,
                       QString& orderBy) {
    // orderBy is changed in place. The date rewrite runs after the user's choice, and the module's
    // default is used only if the result is still empty.
    ListWindowKit::ChooseListOrder(captions, fields, QStringLiteral("A"), orderBy, QString());
    orderBy = SortByDateColumns(m, orderBy);
    if (orderBy.isEmpty())
        orderBy = m.ListDefaultOrder;
}

// Only the first matching branch applies. EMPLOYEE_ID and EMPLOYEE_NAME are checked before the
// module's number and text columns. A caption is dropped when the module has no member pointer for
// it, or when the column is not a text column numbered above 0.
void StoreRecordColumnCaption(const TConfigRecordModule& m, const QString& column, const QString& caption) {
    TShared& s = Shared();
    if (column == QLatin1String("EMPLOYEE_ID"))
        s.EmployeeIdCaption = caption;
    else if (column == QLatin1String("EMPLOYEE_NAME"))
        s.EmployeeNameCaption = caption;
    else if (column == m.NumberColumn && m.NumberCaption)
        s.*m.NumberCaption = caption;
    else if (const int n = m.TextColumnNumber(column); n > 0 && m.TextCaptions)
        (s.*m.TextCaptions)[n] = caption;
}

const QColor& UnverifiedMark() {
    // This is a function-local static, built once on first use, so the returned reference stays
    // valid.
    static const QColor mark(255, 210, 255);
    return mark;
}

// Nothing changes for a null field, a field with no data set, a set with no STATUS, or any status
// other than kUnverified. The check reads STATUS from the current row of the field's own data set.
void MarkUnverifiedCell(TField* field, TCellStyle& style, bool selected, const QWidget& grid) {
    if (!field || !field->DataSet())
        return;
    const TField* status = field->DataSet()->FindField(QStringLiteral("STATUS"));
    if (!status || status->AsString() != kUnverified)
        return;
    ListWindowKit::MarkRowCell(style, selected, UnverifiedMark(), grid);
}

void ChooseRecordStatus(QWidget* parent, TQZQuery& list) {
    QString chosen;
    // If the dialog is cancelled, nothing is written.
    if (!Ui().ChooseStatus(parent, QString(), {kUnverified, QStringLiteral("已审核")}, chosen))
        return;
    // When the chosen status equals the current one, the write is skipped.
    if (chosen != list.FieldByName(QStringLiteral("STATUS"))->AsString())
        list.SetVerifyStatus(chosen);
}

void PickRecordFindValue(const TConfigRecordModule& m, QString& value, QString& id,
                         const QString& fieldName) {
    // Only the module's text columns get a pick list; for any other field, value and id are left
    // as they were.
    if (m.TextColumnNumber(fieldName) > 0)
        PickTextFieldValueByName(fieldName, value, id);
}

void SetUpRecordFind(TFindFormDialog& dialog, const TConfigRecordModule& m) {
    ListWindowKit::SetUpFindDialog(dialog, m.RecordTable);
    dialog.Caption = m.TitleText() + QStringLiteral("资料");
}

void CollectRecordDocuments(TQZQuery& list, const TConfigRecordModule& m, QStringList& files) {
    // The stored copies of this record's documents; they go once the delete is committed.
    files = RecordDocumentIds(m, list.FieldByName(m.RecordIdColumn)->AsString());
    list.DetailDError = QStringLiteral("该") + m.TitleText() + QStringLiteral("的电子文档记录");
}

void RequireRecordForDocuments(TQZQuery& list, const TConfigRecordModule& m) {
    if (list.Active() && !list.IsEmpty())
        return;
    const QString title = m.TitleText();
    ShowInfoBox(QStringLiteral("没有") + title + QStringLiteral("记录,不能有") + title +
                QStringLiteral("电子文档"));
    throw EAbort();
}

void DropSavedColumns(const QStringList& tables) {
    for (const QString& table : tables)
        try {
            ExecBdeSql(kProgramDatabaseName, QStringLiteral("DELETE FROM ") + table);
        } catch (const std::exception&) {
        }
}

void PrepareRecordEditor(TEditConfigRecordForm& editor, TQZQuery& list, const TProgramRights& rights,
                         TDataSet* layout, TDataSet* depts, TCheckDataArray* rules, TEditorMode mode,
                         std::function<void()> deleteRecord) {
    editor.EditDataSet = &list;
    editor.Rights = rights;
    editor.FieldLayoutQuery = layout;
    editor.DeptLookupQuery = depts;
    editor.CheckRules = rules;
    // Browse sets neither flag.
    editor.AddOnShow = mode == TEditorMode::Add;
    editor.EditOnShow = mode == TEditorMode::Edit;
    editor.DeleteRecord = std::move(deleteRecord);
}

void RunRecordPrint(TSelectPrintTableForm& chooser, TQZQuery& list, const TConfigRecordModule& m,
                    const QString& printIndex, int kind, const TPrintFieldsArray& fields) {
    const QString title = m.TitleText();
    chooser.TemplateTable.clear();
    chooser.TemplateFolder = Shared().DatabaseFolder;
    chooser.PrintIndex = printIndex;
    chooser.TemplateKind = kind;
    // Only print fields with a name reach the export; empty slots are skipped.
    chooser.ExcelRowNumbers = true;
    chooser.Button_Excel->setEnabled(true);
    chooser.QZExcel->DataSet = &list;
    chooser.QZExcel->ReportName = title + QStringLiteral("报表");
    chooser.ExcelFields.clear();
    for (const TPrintFields& p : fields)
        if (!p.FieldName.isEmpty())
            chooser.ExcelFields.append({p.FieldName, QString(), p.Caption});
    chooser.PrintDataSet = &list;
    // The Enable guard's destructor turns the controls back on when this function leaves,
    // including when RunModal throws.
    list.DisableControls();
    struct Enable {
        TQZQuery& q;
        ~Enable() { q.EnableControls(); }
    } enable{list};
    ForceFocus(&chooser);
    Ui().RunModal(chooser);
}

} // namespace RecordListKit

/*
 * Free helpers that set up and drive the record list windows: each either configures a widget,
 * dialog or query passed in by reference, or builds a new object with its owner set and returns
 * it. The find helpers work as a pair: NewFindDialog and SetUpFindDialog run before the dialog is
 * shown, and FindConditionOf and FindCaptionOf read its answer afterwards. ReloadList is the one
 * helper that orders database work: it holds the list's controls, reopens the data, and applies
 * the grid's saved columns only after the controls are enabled again. Most helpers read Shared()
 * at call time, so the company name, user and colours are taken when the helper runs.
 */
#include "records/employee/ListWindowKit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZPickLists.h"
#include "Fun/QZQuery.h"
#include "Fun/QZShell.h"
#include "Fun/Shared.h"
#include "component/QZFindFormUnit.h"
#include "component/QZGridCells.h"
#include "component/QZNDBGridUnit.h"
#include "component/QZTreeViewUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "records/employee/EmployeeColumns.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QMouseEvent>

namespace ListWindowKit {

void FitToMainClient(QWidget& window) {
    const TShared& s = Shared();
    // The margins 10 and 35 come off the main client size, so both sizes must exceed them for the
    // result to stay positive. For example, a client of 1200 x 800 gives a window of 1190 x 765; a
    // client of 0 x 0 gives the design size 1011 x 651.
    if (s.MainClientHeight > 35 && s.MainClientWidth > 10)
        window.setFixedSize(s.MainClientWidth - 10, s.MainClientHeight - 35);
    else
        window.setFixedSize(kModuleDesignWidth, kModuleDesignHeight);
}

void SetUpDeptTree(TQZTreeView& tree) {
    const TShared& s = Shared();
    tree.HookEvents();
    tree.RootName = s.CompanyName.isEmpty() ? QStringLiteral("单位部门") : s.CompanyName;
    tree.RootId = kRootDeptId;
    tree.DataBaseName = kProgramDatabaseName;
    tree.SetNodeQuery(TQZTreeView::CountQuery, {.KeyType = QStringLiteral("A")});
}

TFindFormDialog* NewFindDialog(QObject* owner, const QString& caption,
                               std::function<void(QString&, QString&, QString&)> popup) {
    // The dialog gets `owner` as its owner; the caller keeps only the returned pointer.
    auto* dialog = new TFindFormDialog(owner);
    dialog->Caption = caption;
    dialog->SqlType = urStandard;
    // The callback is kept and called later, whenever the dialog asks for a pick list, so whatever
    // it captures must live as long as the dialog.
    dialog->PopupWindow = std::move(popup);
    return dialog;
}

void SetUpFindDialog(TFindFormDialog& dialog, const QString& allDataSql) {
    const TShared& s = Shared();
    dialog.ColorOnFocus = s.FocusColor;
    dialog.ColorNotOnFocus = s.EditColor;
    dialog.Color = s.EditColor;
    dialog.AllDataSql = allDataSql;
}

QString FindConditionOf(const TFindFormDialog& dialog) {
    // An all-data answer yields an empty string, which the caller reads as no condition to add.
    if (dialog.GetAllData())
        return QString();
    // The lines are joined with no separator, so each line must carry its own spaces and
    // connectives: "A=1" and " OR B=2" give "(A=1 OR B=2)". The brackets keep an OR inside it
    // grouped when the caller joins it to other terms.
    return QLatin1Char('(') + dialog.GetSqlLines().join(QString()) + QLatin1Char(')');
}

QString FindCaptionOf(const TFindFormDialog& dialog) {
    QString description;
    dialog.GetConditionText(description);
    return kFindCaption + description;
}

bool PickEmployeeFindValue(QString& value, QString& id, const QString& fieldName) {
    TPickListKind kind;
    int n = 0;
    // Only an employee-kind pick-list column is handled here; n is that column's number, which
    // indexes EmployeeTextFieldCaption.
    if (FindPickListColumn(fieldName, kind, n) && kind == TPickListKind::Employee) {
        PickTextFieldValue(kind, n, value, id, Shared().EmployeeTextFieldCaption[n]);
        return true;
    }
    // This find field has no column of its own; its condition is built on the month and day of
    // EMPLOYEE_BIRTHDAY, in the database's SQL type.
    if (fieldName == QLatin1String("EMPLOYEE_BIRTHDAY_FIND")) {
        PickMonthDayCondition(value, id, QStringLiteral("EMPLOYEE_BIRTHDAY"), Shared().DatabaseSqlType);
        return true;
    }
    // False tells the caller's popup that this helper did not handle the field.
    return false;
}

TSelectDeptForm* NewDeptPicker(QWidget* parent) {
    auto* picker = new TSelectDeptForm(parent);
    picker->RootId = kRootDeptId;
    picker->RootName = Shared().CompanyName;
    return picker;
}

void SetUpSavedLayoutGrid(TQZNDBGrid& grid, const QString& formName, const QString& layoutTable,
                          bool footerSums) {
    grid.ShowEmptyRows = true;
    grid.FormName = formName;
    grid.LayoutTable = layoutTable;
    grid.DatabaseName = kProgramDatabaseName;
    // The saved layout is kept per user, so the user id at set-up time decides whose columns are
    // read and saved.
    grid.UserId = Shared().CurrentUserID;
    grid.SetSaveColumnOrder(true);
    if (footerSums)
        grid.SetFooterSumsActive(true);
}

void ChooseListOrder(const QStringList& captions, const QStringList& fields, const QString& alias,
                     QString& orderBy, const QString& fallback) {
    // With one sort choice or none there is nothing to choose. An orderBy already filled by an
    // earlier call is kept, so the user is asked only once.
    if (orderBy.isEmpty() && captions.size() > 1)
        ChooseSortOrder(captions, fields, alias, orderBy, QStringLiteral("排序方式选择"));
    // This also covers a choice that left orderBy empty.
    if (orderBy.isEmpty())
        orderBy = fallback;
}

void ReloadList(TQZQuery& query, TQuery* depts, TQZNDBGrid& grid, const QString& sql,
                const std::function<void()>& afterOpen) {
    // The bound controls stay disabled while the query closes and reopens, so they do not redraw
    // at each step.
    query.DisableControls();
    try {
        query.Close();
        // The department names may have changed since the last load.
        if (depts) {
            depts->Close();
            depts->Open();
        }
        query.SQL = QStringList{sql};
        query.Open();
        if (afterOpen)
            afterOpen();
    } catch (...) {
        query.EnableControls();
        throw;
    }
    query.EnableControls();
    // Applying the saved columns reads the database and may throw; it runs
    // here, not during unwinding, so a failure reaches the caller's message.
    if (query.Active()) {
        grid.ClearSetupGuard();
        grid.ApplyFieldsData();
    }
}

TQuery* NewDeptNameQuery(QObject* owner) {
    auto* depts = new TQuery;
    // The query is returned closed. Its owner is set as a field rather than passed to the
    // constructor.
    depts->Name = QStringLiteral("QyDept");
    depts->Owner = owner;
    depts->DatabaseName = kProgramDatabaseName;
    depts->SQL = QStringList{QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE")};
    return depts;
}

TQZQuery* NewLayoutQuery(QWidget* owner, const QString& name, const QString& sql, const QString& table,
                         TUpdateSQL*& update) {
    auto* layout = new TQZQuery(owner);
    layout->Name = name;
    layout->DatabaseName = kProgramDatabaseName;
    layout->SQL = QStringList{sql};
    // The update object is created with no parent and handed back through `update`; this function
    // keeps no other reference to it.
    update = new TUpdateSQL;
    update->SetForTable(table, {QStringLiteral("FIELD_NAME")});
    // Cached updates hold edits in memory until they are applied through the update object, which
    // writes each row keyed by FIELD_NAME.
    layout->SetCachedUpdates(true);
    layout->UpdateObject = update;
    return layout;
}

void ApplyEmployeeColumns(TQZQuery& layout, const TEmployeeColumnSet& set, TQZQuery& query,
                          std::initializer_list<TQZNDBGrid*> grids, TFindFormDialog& find) {
    ::InitColumnDescriptors(layout, set);
    // Only the list's own columns go behind " ORDER BY ".
    KeepSortChoicesOf(query, *set.SortCaptions, *set.SortFieldNames);
    // The query and each grid receive the same FieldsData pointer, so they share one set of
    // descriptors. The find dialog receives the object itself. Every pointer in `grids` must be
    // non-null.
    query.SetFieldsData(set.FieldsData);
    for (TQZNDBGrid* grid : grids)
        grid->SetFieldsData(set.FieldsData);
    find.SetFieldsData(*set.FieldsData);
}

TFieldsData DeptNameColumn() {
    TFieldsData dept;
    dept.FieldName = QStringLiteral("COMPANY_DEPT_NAME");
    dept.DisplayLabel = QStringLiteral("任职部门");
    dept.DisplayWidth = 20;
    dept.DataKind = QStringLiteral("C");
    dept.Visible = true;
    return dept;
}

void MarkRowCell(TCellStyle& style, bool selected, const QColor& mark, const QWidget& grid) {
    // For example, with a red mark, a selected cell shows red text on the selection colour, and an
    // unselected cell shows window-text-coloured text on red.
    if (selected) {
        style.FontColor = mark;
    } else {
        style.Brush = mark;
        style.FontColor = grid.palette().color(QPalette::WindowText);
    }
}

bool IsGridMouse(QObject* watched, QEvent* event, const QAbstractItemView& grid, QEvent::Type type,
                 Qt::MouseButton button) {
    // Mouse events of an item view arrive at its viewport, not at the view itself. The cast is
    // valid only because && tests the type first, so `type` must be a mouse event type.
    return watched == grid.viewport() && event->type() == type &&
           static_cast<QMouseEvent*>(event)->button() == button;
}

TInsertData InsertRule(const char* field, const char* rule, const QString& value, int width,
                       const QString& prefix) {
    TInsertData d;
    d.FieldName = QLatin1String(field);
    d.Rule = QLatin1String(rule);
    d.Value = value;
    d.Width = width;
    d.Prefix = prefix;
    return d;
}

TEditDataArray EditStampRules() {
    const TShared& s = Shared();
    // The rule text is left empty. Both values are read from Shared() at the time of the call.
    return {{QStringLiteral("EDIT_NAME"), QString(), s.CurrentUserName},
            {QStringLiteral("EDIT_DATE"), QString(), s.TodayText}};
}

void RequireSystemUser() {
    if (Shared().IsSystemUser)
        return;
    ShowInfoBox(QStringLiteral("只有系统管理员才能设置"));
    // Throwing EAbort ends the calling action after the message is shown, so callers call this
    // before doing any work.
    throw EAbort();
}

void RunWithButtonOff(QAbstractButton* button, const std::function<void()>& run) {
    button->setEnabled(false);
    // The guard's destructor re-enables the button whether run returns or throws, so an exception
    // never leaves it disabled. `button` must be non-null.
    struct Enable {
        QAbstractButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{button};
    run();
}

} // namespace ListWindowKit

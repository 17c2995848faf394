#pragma once
// The pieces the record list windows share: the module window's size, the
// department tree's set-up, the find dialog's set-up, answer and pick lists,
// the saved-layout grid, the list's sort choice and reload, the mark of a
// row's cells and the layout and department-name queries. The department-tree
// list window (TDeptTreeListForm) is built from them; the windows that show
// another body (the structure chart) or no tree (the purge preview, the
// per-employee lists) use them directly.

#include "Fun/QZFunTypes.h"

#include <QEvent>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QColor;
class QObject;
class QWidget;
class TFindFormDialog;
class TQZNDBGrid;
class TQZQuery;
class TQZTreeView;
class TQuery;
class TSelectDeptForm;
class TUpdateSQL;
struct TCellStyle;
struct TEmployeeColumnSet;

namespace ListWindowKit {

// The organisation's node of the department tree.
inline const QString kRootDeptId = QStringLiteral("G001");
// The find caption's lead, followed by the find in words.
inline const QString kFindCaption = QStringLiteral("查找条件：");
// A module window's design size, used while the main window's client size is unknown.
constexpr int kModuleDesignWidth = 1011;
constexpr int kModuleDesignHeight = 651;

// A module window fills the main window's client area.
void FitToMainClient(QWidget& window);

// The tree of the organisation's departments: the root named for the company
// ("单位部门" without a name), its expand mark shown until it is first opened.
void SetUpDeptTree(TQZTreeView& tree);

// A find dialog `caption` of the standard SQL, owned by `owner`, its pick lists through `popup`.
TFindFormDialog* NewFindDialog(QObject* owner, const QString& caption,
                               std::function<void(QString& value, QString& id, QString& fieldName)> popup);
// The find dialog in the program's edit colours, offering "全部数据" on `allDataSql`.
void SetUpFindDialog(TFindFormDialog& dialog, const QString& allDataSql);
// The condition of the dialog's last answer: "(" + its lines + ")", empty for all data.
QString FindConditionOf(const TFindFormDialog& dialog);
// kFindCaption followed by the dialog's last find in words.
QString FindCaptionOf(const TFindFormDialog& dialog);
// The find dialog's pick lists of the employee layout: a text column's pick
// list and the birthday's month and day. False for any other field.
bool PickEmployeeFindValue(QString& value, QString& id, const QString& fieldName);

// A department picker rooted at the organisation, owned by `parent`.
TSelectDeptForm* NewDeptPicker(QWidget* parent);

// A grid that keeps each user's columns, their order included, under
// `formName` in `layoutTable`, with empty rows drawn and, when asked, the
// footer sums.
void SetUpSavedLayoutGrid(TQZNDBGrid& grid, const QString& formName, const QString& layoutTable,
                          bool footerSums);

// The list's order: with no order chosen yet and more than one sort choice,
// the user's choice ("排序方式选择"); `fallback` while still none.
void ChooseListOrder(const QStringList& captions, const QStringList& fields, const QString& alias,
                     QString& orderBy, const QString& fallback);

// Reopens `query` on `sql` with its controls held, the department names
// `depts` (when given) read anew first; `afterOpen` runs on the open list.
// However it ends, the controls follow again; when it succeeds, the open list
// takes its columns from its descriptors in `grid`.
void ReloadList(TQZQuery& query, TQuery* depts, TQZNDBGrid& grid, const QString& sql,
                const std::function<void()>& afterOpen = {});

// The department names a list looks up (COMPANY_ID to COMPANY_NAME).
TQuery* NewDeptNameQuery(QObject* owner);
// A field-layout query `name` on `sql`, written by FIELD_NAME into `table` through
// the cached update object it hands back in `update`.
TQZQuery* NewLayoutQuery(QWidget* owner, const QString& name, const QString& sql, const QString& table,
                         TUpdateSQL*& update);

// The employee layout's descriptors for `set`, handed to `query`, `grids` and
// `find`; the sort choices keep only the list's own columns.
void ApplyEmployeeColumns(TQZQuery& layout, const TEmployeeColumnSet& set, TQZQuery& query,
                          std::initializer_list<TQZNDBGrid*> grids, TFindFormDialog& find);
// The department column that leads an employee list ("任职部门").
TFieldsData DeptNameColumn();

// A marked row: a cell on the selection colour keeps it and shows the mark in
// its text; any other cell takes the mark as background, with the text in the
// window-text colour of `grid`.
void MarkRowCell(TCellStyle& style, bool selected, const QColor& mark, const QWidget& grid);

// Whether `event` on `watched` is a press of `type` with `button` in the rows of `grid`.
bool IsGridMouse(QObject* watched, QEvent* event, const QAbstractItemView& grid, QEvent::Type type,
                 Qt::MouseButton button);

// An insert rule: `field` takes `value` by `rule` ("A" as given, "C" counted
// on, "T" the time stamp with `prefix`), `width` characters wide.
TInsertData InsertRule(const char* field, const char* rule, const QString& value = QString(), int width = 0,
                       const QString& prefix = QString());
// The edit stamp of a changed record: EDIT_NAME the user, EDIT_DATE today.
TEditDataArray EditStampRules();

// Refuses anyone but an administrator: "只有系统管理员才能设置".
void RequireSystemUser();

// Runs `run` with `button` disabled, enabling it again however it ends.
void RunWithButtonOff(QAbstractButton* button, const std::function<void()>& run);

} // namespace ListWindowKit

#pragma once
// The base windows every record window is built on.
//   TQZBaseForm: date format, colours, font and input methods, with one window
//     companion (TQZChild) and one TQZSetForm.
//   TQZAppForm: adds the tool bar of function-key buttons and answers F5 to F12.
//   TQZDForm: the module list window with one query, one data source and one
//     update object, buttons enabled by the user's rights, and the record
//     handlers that derived windows call before their own work.
// A window is made in two steps: its constructor builds its controls, then
// FormCreate runs (TQZBaseForm::Create does both); the show handler runs once,
// at the first showing. Every way of closing the window (close(), accept(),
// reject(), done()) passes the same close checks. The window's destroy step
// (FormDestroy, grid layouts, data sets closed) runs while the window is whole:
// a module window's when it is deleted after its close, a modal window's when
// its opener's hold (TFormPtr) ends.

#include "Fun/QZDataSource.h"
#include "Fun/QZQuery.h"
#include "component/QZCheckedDialog.h"
#include "component/QZChildUnit.h"

#include <QPointer>
#include <QToolButton>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class QVBoxLayout;

// Helpers the base windows and the pop-up windows share.
namespace FormKit {
// Connects a button's click to a handler that runs as an entry point.
void BindClick(QObject* context, QAbstractButton* button, std::function<void()> handler);
// A button 27 high with the pointing cursor, added to the row of buttons.
QPushButton* AddRowButton(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption);
// Clicks the button of a function key when it is shown and enabled; a button
// the window hides never answers its key. The key is not consumed.
void ClickByKey(QKeyEvent* event, std::initializer_list<std::pair<int, QAbstractButton*>> keys);
// The buttons of the function-key row; a missing one has no key.
struct FunctionKeyButtons {
    QAbstractButton *add = nullptr, *edit = nullptr, *del = nullptr, *save = nullptr, *cancel = nullptr,
                    *find = nullptr, *print = nullptr, *close = nullptr, *ok = nullptr;
};
// F5 add, F6 edit, F7 delete, F8 save, F9 cancel, F10 find, F11 print, F12 close, F3 OK,
// each as ClickByKey.
void ClickFunctionKey(QKeyEvent* event, const FunctionKeyButtons& buttons);
// Enter moves between fields and Escape belongs to the controls: neither may
// press a default button or close a window. Ignores such a key and says so.
bool IgnoreDialogKey(QKeyEvent* event);
// Gives a window companion the program's database, language, colours and SQL dialect.
void ApplySharedSettings(TQZChild* child);
// Makes `query` a window's editing query (named "Query") with cached updates
// through `update`, shown by `dataSource` (named "DS") that colours the fields.
void LinkQuery(TQZQuery* query, TQZDataSource* dataSource, TUpdateSQL* update);
// The rights from the companion when both names are set; otherwise `rights` stays.
void LoadRights(TQZChild* child, const QString& composeName, const QString& programName,
                TProgramRights& rights);
// Add, edit and delete follow the add right, print the print right.
void EnableByRights(const TProgramRights& rights, QWidget* add, QWidget* edit, QWidget* del, QWidget* print);
// Hands the rights to the data source (edit and delete follow the add right).
void SetDataSourceRights(TQZDataSource* dataSource, const TProgramRights& rights);
// Gives the data source the program's edit, browse and focus colours.
void SetDataSourceColours(TQZDataSource* dataSource);
// Gives the query the month and day of the program, the user, the focus colour and the SQL dialect.
void SetQueryContext(TQZQuery* query);

// The record handlers: each aborts silently when the set is missing or closed.
bool IsEditing(const TDataSet* set);
TQZQuery& OpenSet(TQZQuery* set);
void AppendRecord(TQZQuery* set);
// False when there is no record to edit.
bool EditRecord(TQZQuery* set);
void DeleteRecord(TQZQuery* set);
// Posts the record being edited, if any.
void PostRecord(TQZQuery* set);
void CancelRecord(TQZQuery* set);
// Steps back or on, telling when the step reached the first or the last record.
void PriorRecord(TQZQuery& set);
void NextRecord(TQZQuery& set);
} // namespace FormKit

// Stored settings of a window, and the input-method names of its controls.
class TQZSetForm : public QObject {
public:
    explicit TQZSetForm(QWidget* owner) : QObject(owner), m_owner(owner) {}
    int ScreenWidth = 0;
    QString DataBaseName;
    QColor EditColor, ColorOnFocus;
    // Gives every input control of the window an empty input-method name, so
    // that only the program's own controls switch input methods.
    void ResetImeNames(const QString& imeName);

private:
    QWidget* m_owner;
};

class TQZBaseForm : public TQZCheckedDialog {
    Q_OBJECT
public:
    explicit TQZBaseForm(QWidget* parent = nullptr);
    ~TQZBaseForm() override;

    // Constructs a window and runs its create handler. The hold that comes
    // back frees the window through its destroy step; when the create handler
    // fails, the window is deleted again at once (without its destroy step).
    template <typename T, typename... Args> static TFormPtr<T> Create(Args&&... args) {
        std::unique_ptr<T> form(new T(std::forward<Args>(args)...));
        form->FormCreate();
        return TFormPtr<T>(form.release());
    }

    TQZChild* QZChild;
    TQZSetForm* QZSetForm;
    QString ComposeName;
    QString ProgramName;
    TProgramRights Rights;
    // The fields the window offers to its print templates and charts.
    TPrintFieldsArray PrintFields;

    // The window's handlers. A derived window overrides them and calls the
    // base's first; the base binds them to the companion once, in FormCreate.
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormClose();
    // Part of the destroy step: the window is whole and its data sets are still open.
    virtual void FormDestroy() {}
    // The window's own close check, after the companion has checked the
    // window's data sets: clearing canClose keeps the window open, and so
    // does an exception.
    virtual void FormCloseQuery(bool& canClose) { Q_UNUSED(canClose) }
    // The window has become the active window.
    virtual void FormActivate() {}
    void PrepareQuery(TQZQuery* query);
    void PrepareDataSource(TQZDataSource* dataSource);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The window's own key handler; the companion calls it after its focus steps.
    virtual void FormKeyDown(QKeyEvent* event) { Q_UNUSED(event) }

private:
    bool m_forwarding = false;
    bool m_fontApplied = false;
};

class TQZAppForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TQZAppForm(QWidget* parent = nullptr);

    QWidget* CoolBar1;
    QWidget* ToolBar1; // the row of function-key buttons
    QToolButton *button_add, *button_edit, *button_delete, *button_save, *button_cancel, *button_find,
        *button_First, *button_Prior, *button_next, *button_Last, *Button_Other, *button_check, *button_print,
        *button_close;
    // The client area below the tool bar.
    QVBoxLayout* ClientLayout;

    void FormShow() override;
    void FormClose() override;
    virtual void button_saveClick();
    virtual void button_checkClick() {}
    virtual void button_closeClick();

protected:
    void FormKeyDown(QKeyEvent* event) override;
    // The button F12 presses: the close button, unless the window gives that
    // one another use and closes through a button of its own.
    virtual QAbstractButton* closeKeyButton() const;
    // Connects a button's click to a handler that runs as an entry point.
    void bindClick(QAbstractButton* button, std::function<void()> handler);
};

class TQZDForm : public TQZAppForm {
    Q_OBJECT
public:
    explicit TQZDForm(QWidget* parent = nullptr);
    ~TQZDForm() override;

    TQZQuery* Query;
    TQZDataSource* DS;
    TUpdateSQL* UpdateSQL1;
    QWidget* Panel1;
    bool Adding = false;

    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    virtual void button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    void button_saveClick() override;
    virtual void button_cancelClick();
    void button_checkClick() override;
    virtual void Button_PriorClick();
    virtual void Button_NextClick();
    virtual void button_FirstClick();
    virtual void button_LastClick();

private:
    std::unique_ptr<TQZQuery> m_query;
    std::unique_ptr<TQZDataSource> m_ds;
    std::unique_ptr<TUpdateSQL> m_update;
};

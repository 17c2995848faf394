#pragma once
// TQZAppPopForm: the base of the modal list windows that show the records
// belonging to one parent record (the attachment lists, the per-employee
// attendance and rewards lists, the purge preview). It is a plain dialog, not
// a TQZBaseForm: it carries its own companion, query, data source, update
// object and grid, and a row of function-key buttons with OK (F3). A derived
// window names its program (or presets the rights), opens Query on the
// parent's records, runs modally and reads the current record on OK.
//
// Made in two steps like the base windows: the constructor builds the
// controls, then FormCreate runs (TQZAppPopForm::Create does both). FormShow
// runs once per window object, at the first showing. Every way of closing the
// window (close(), accept(), reject(), done()) passes the same close checks.
// The opener frees the window through its hold (TFormPtr), which runs the
// companion's destroy step while the window is whole.

#include "Fun/QZDataSource.h"
#include "Fun/QZQuery.h"
#include "component/QZCheckedDialog.h"
#include "component/QZChildUnit.h"
#include "component/QZNDBGridUnit.h"

#include <functional>
#include <memory>

class QAbstractButton;
class QFrame;
class QKeyEvent;
class QPushButton;
class TDataSetModel;

class TQZAppPopForm : public TQZCheckedDialog {
    Q_OBJECT
public:
    explicit TQZAppPopForm(QWidget* parent = nullptr);
    ~TQZAppPopForm() override;

    // Constructs a window and runs its create handler. The hold that comes
    // back frees the window through its destroy step; when the create handler
    // fails, the window is deleted again at once (without its destroy step).
    template <typename T, typename... Args> static TFormPtr<T> Create(Args&&... args) {
        std::unique_ptr<T> form(new T(std::forward<Args>(args)...));
        form->FormCreate();
        return TFormPtr<T>(form.release());
    }

    TQZChild* QZChild;
    QString ComposeName;
    QString ProgramName;
    // AddRight is preset: a window that names no program may add, edit and delete.
    TProgramRights Rights;

    // Panel400 fills the window; in it Panel1 (Panel3 on top for the parent's
    // details, Panel1000 with the grid) and Panel2 with the buttons.
    QFrame *Panel400, *Panel1, *Panel2, *Panel3, *Panel1000;
    // The list grid, the query's grid (disabled while a record is edited).
    TQZNDBGrid* DBGrid;
    TDataSetModel* DBGridModel;
    QPushButton *button_add, *button_delete, *button_edit, *button_save, *button_cancel, *button_close,
        *button_find, *Button_Print, *button_Ok;

    TQZQuery* Query;
    TQZDataSource* DS;
    TUpdateSQL* UpdateSQL1;

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormKeyDown(QKeyEvent* event);
    virtual void FormCloseQuery(bool& canClose);
    virtual void FormClose() {}
    virtual void button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    virtual void button_saveClick();
    virtual void button_cancelClick();
    virtual void button_closeClick();
    virtual void button_OkClick();
    virtual void DBGridDblClick() {}

protected:
    void closeEvent(QCloseEvent* event) override;
    // While a window opened over the list runs (its record editor), 关闭
    // stays pressable, so that a press that reaches the list all the same is
    // refused with its reason rather than lost on a disabled button.
    bool event(QEvent* event) override;
    // Connects a button's click to a handler that runs as an entry point.
    void bindClick(QAbstractButton* button, std::function<void()> handler);

private:
    std::unique_ptr<TQZQuery> m_query;
    std::unique_ptr<TQZDataSource> m_ds;
    std::unique_ptr<TUpdateSQL> m_update;
};

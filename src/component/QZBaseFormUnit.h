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
// at the first showing.

#include "Fun/QZDataSource.h"
#include "Fun/QZQuery.h"
#include "component/QZChildUnit.h"

#include <QDialog>
#include <QPointer>
#include <QToolButton>
#include <memory>

class QKeyEvent;
class QVBoxLayout;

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

class TQZBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TQZBaseForm(QWidget* parent = nullptr);
    ~TQZBaseForm() override;

    // Constructs a window and runs its create handler; the window is deleted
    // again when that fails.
    template <typename T, typename... Args> static T* Create(Args&&... args) {
        std::unique_ptr<T> form(new T(std::forward<Args>(args)...));
        form->FormCreate();
        return form.release();
    }

    TQZChild* QZChild;
    TQZSetForm* QZSetForm;
    QString ComposeName;
    QString ProgramName;
    TProgramRights Rights;

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormClose();
    virtual void FormDestroy() {}
    void PrepareQuery(TQZQuery* query);
    void PrepareDataSource(TQZDataSource* dataSource);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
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

#pragma once
// TQZMain: the main window's manager of the open module windows. It keeps the
// list of open module windows and mirrors it in the menu "打开的窗口", follows
// the hide, show and close messages the module windows' companions post to the
// main window, refuses to let the main window close while a module window is
// open, brings an open module window forward instead of opening a second one,
// looks up a user's browse right for a program, keeps the main window's
// background picture in the machine settings, and lets only one copy of the
// program run.

#include "component/QZFormMessages.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <list>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TSingleInstance;

// What the caller of TQZMain::Start does next.
enum class TStartResult {
    Continue,  // this is the only copy: go on
    SecondCopy // another copy runs and was asked to come forward: end this one
};

class TQZMain : public QObject {
    Q_OBJECT
public:
    // Raises EInvalidOperation("TQZMain") when `owner` already holds a manager.
    // Otherwise the manager watches the owner's close.
    explicit TQZMain(QWidget* owner);
    ~TQZMain() override;

    // Hide the main window's tool bars and its panel named "MainPanel" while a
    // module window is shown.
    bool HideToolBar = false;
    // The database the rights look-up reads.
    QString DataBaseName;
    // Hide every panel of the main window while a module window is shown.
    bool IsHidePanel = true;
    // The menu whose top-level item at MainMenuIndex becomes "打开的窗口".
    QPointer<QMenuBar> MainMenu;
    int MainMenuIndex = 0;
    // The name of the machine setting that holds the background picture's path;
    // empty: the background picture routines do nothing.
    QString ImageFile;
    // Set while the purge window is open; cleared by the close of any
    // registered module window.
    bool ExclusiveChildOpen = false;

    // Called once when the main window is created: the main window receives the
    // module windows' messages from now on, and the single-instance check runs
    // under "QZ" + the title (by default the application's name). A second copy
    // shows "程序已经运行", asks the first to come forward and answers SecondCopy.
    [[nodiscard]] TStartResult Start();
    [[nodiscard]] TStartResult Start(const QString& title);

    // True when `user` has the browse right of `program` in `group`. A group or
    // program that does not exist is reported and gives false; so does a user
    // without a rights row. Database errors travel on to the caller.
    bool HasBrowseRight(const QString& group, const QString& program, const QString& user);

    // 1 when the module window of that name is open and was brought forward
    // (restored when it was minimised), else 0; a window that is gone without
    // its close message is dropped from the list.
    int ActivateChild(const QString& formName);

    // Records a module window that has just been created and shown: `key` is
    // its FormKey, `onClick` the command that opened it and `caption` that
    // command's caption, which becomes its entry in "打开的窗口".
    void RegisterChild(const QString& formName, quintptr key, std::function<void()> onClick,
                       const QString& caption);

    // The background picture: the path stored under ImageFile, chosen with the
    // file dialog, removed, or read back (only when the file still exists). The
    // path comes back empty when nothing was chosen or stored.
    void ChooseBackgroundImage(QString& path);
    void ClearBackgroundImage();
    void GetBackgroundImage(QString& path);

    // The open module windows, newest first (their names), and the entries of
    // "打开的窗口" in menu order.
    QStringList OpenFormNames() const;
    QMenu* OpenWindowsMenu() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TChildForm {
        quintptr Key = 0;
        bool Shown = false;
        QString FormName;
        QPointer<QAction> MenuItem;
    };
    using ChildIter = std::list<TChildForm>::iterator;

    void handleFormMessage(TFormMessage message, quintptr key);
    // Refuses (message, then a silent abort) while a module window is open.
    void checkOwnerMayClose();
    void bringOwnerForward();

    ChildIter findByKey(quintptr key);
    ChildIter findByName(const QString& formName);
    bool anyShown() const;
    // Unlinks the record, frees its menu entry and hides "打开的窗口" once empty.
    void dropChild(ChildIter it);
    QAction* openWindowsItem() const;

    template <typename T> QList<T*> ownWidgets(const QString& name = QString()) const;
    void hideMainPanels();
    void showMainPanels();
    void hideMainBars();
    void showMainBars();
    void hidePanelsAndBars();
    void showPanelsAndBars();

    // False (after "RIRUREDARI键打开或建立错误") when the settings cannot be opened for writing.
    bool openSettingsKey();

    QWidget* m_owner;
    std::list<TChildForm> m_children; // newest first
    TSingleInstance* m_instance = nullptr;
};

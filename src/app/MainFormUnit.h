#pragma once
// TMainForm: the application's main window. A maximised desktop with the main
// menu, a tool bar, six desktop icons and a status bar, from which the module
// windows, the administration commands and the about box are opened.
//
// Its creation sets up the run: the temporary and database folders, the
// database connection, the start-up clean-up of the install folder, the
// main-window manager (which ends a second copy of the program), the
// organisation name in the caption, the module titles and the stored
// background picture and colour. When first shown it offers the start-up
// backup (when one is registered) and reports today's birthdays.
//
// A command is offered only while what it opens is registered
// (app/ModuleRegistry.h); the others keep their menu item, tool button and
// desktop icon hidden.

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFrame;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class TAboutForm;
class TQZMain;

// A desktop icon: a picture the user double-clicks.
class TDesktopIcon : public QLabel {
    Q_OBJECT
public:
    explicit TDesktopIcon(QWidget* parent = nullptr);
    std::function<void()> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Makes the main window and runs its creation. Null when another copy of
    // the program is already running: that copy has been told to come forward
    // and this one must end without logging on.
    static std::unique_ptr<TMainForm> Create();

    // The creation steps (Create runs them once).
    void FormCreate();
    // True when the manager found another running copy during the creation.
    bool FoundRunningCopy() const { return m_foundRunningCopy; }

    // ---- components
    TQZMain* QZMain;
    TAboutForm* AboutForm;
    QStatusBar* QZStatusBar;
    QLabel* StatusPanel0; // the program's status text
    QLabel* StatusPanel1; // today's date
    QWidget* Panel1;      // carries the main-window colour
    QLabel* Image1;       // the background picture, stretched over Panel1
    QFrame* CoolBar1;
    QToolBar* ToolBar1;
    QWidget* PanelMain;
    QFrame* PanelShow;
    QFrame* PanelArchives;
    TDesktopIcon *IconDept, *IconEmployee, *IconTimeCard, *IconRewards, *IconPicture, *IconIntoArchive;
    QLabel *LabelDept, *LabelEmployee, *Label43, *Label45, *LabelPicture, *LabelIntoArchive;
    // The tool buttons and their places on the tool bar.
    QToolButton *ToolButton2, *ToolButton5, *ToolButton1, *ToolButton6, *ToolButton3, *ToolButton4;
    // The top-level menus.
    QMenu *MenuPersonnel, *MenuSystem, *MenuHelp, *MenuOpenWindows;
    // "人事管理"
    QAction *MenuArchiveType, *N13, *N1, *N24, *N23, *EXCEL1;
    // "系统管理"
    QAction *USERMENU, *CHANGEPASSWORDMENU, *N5, *N22, *N7, *N26, *N10, *N6, *N11, *N28, *EXITMENU;
    // "帮助[F1]"
    QAction *HelpItem, *N2;

    // ---- what the events do
    void FormShow();
    // Places the white desktop in the area below the tool bar and centres the icons in it.
    void ArrangeDesktop();
    // Shows exactly the commands whose windows or procedures are registered.
    void UpdateCommands();

    // ---- the commands (entry points run them inside a guard)
    // Opens the module window of that name, or brings it forward when it is open.
    void OpenModuleWindow(const QString& formName);
    // Refuses (message, silent abort) while the purge window keeps the others shut.
    void CheckExclusiveWindow();
    void BackupCommand();
    void RestoreCommand();
    void RepairCommand();
    void NumberingCommand();
    void AboutCommand();
    void ExitCommand();
    void ChangeImageCommand();
    void ChangeColorCommand();
    void SetImeCommand();
    // A desktop icon: clicks its menu item while that is enabled.
    void DesktopIconDblClick(QAction* menuItem);

    // The module window opened under that name and not yet gone, else null.
    QWidget* ModuleWindow(const QString& formName) const;

    // ---- routines over the database
    // The organisation's own name: the root row "G001" of the department tree.
    static QString ReadCompanyName();
    // Sets the attendance and rewards titles from their program names.
    static void ReadModuleTitles();
    // Serving employees born on today's month and day (TodayText refreshed first).
    static int CountBirthdaysToday();
    // The reminder text for n birthdays today.
    static QString BirthdayMessage(int count);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TModuleCommand {
        QString FormName;
        QAction* MenuItem = nullptr;
        enum TCheck { BrowseRight, SystemUser, NoCheck } Check = NoCheck;
        QString Group;
        // The program the right is looked up for and that a refusal names.
        std::function<QString()> Program;
        QPointer<QWidget> Window;
    };

    void buildMenu();
    void buildDesktop();
    void buildStatusBar();
    void setUpCommands();
    TModuleCommand* findCommand(const QString& formName);
    // Connects an action to a command that runs as an entry point.
    void bindCommand(QAction* action, std::function<void()> command);
    void applyModuleTitles();
    void loadBackgroundImage(const QString& path);
    void setPanelColor(const QColor& color);
    // Refuses (message to the application window, silent abort) while a module window is open.
    void checkNoModuleWindowOpen(bool toApplicationWindow);
    [[noreturn]] void refuseRight(const QString& program);
    void runDialog(const QString& name);

    std::vector<TModuleCommand> m_commands;
    QAction* m_toolAction[6] = {};
    bool m_foundRunningCopy = false;
    bool m_shownOnce = false;
};

#pragma once
// TSetTitleNameForm ("标题编辑修改窗口"): the small modal dialog in which an
// administrator renames a configurable record module (attendance or rewards).
// A module's program name is its title + "资料管理"; the dialog stores it in
// SYS_PROGRAM_TABLE and updates the running program: the titles in the logon
// state and, through the module-title notification, the main window's menu
// item and tool-button hint of the module. The desktop icons keep their
// caption until the next start.
//
// The opener (a layout designer) sets the current title of its module and
// that module's parameter table, runs the dialog modally, frees it and reads
// the new title from the logon state.

#include <QDialog>
#include <QString>

#include <functional>

class QPushButton;
class TQZEdit;
struct TConfigRecordModule;

// The main window keeps the module titles on its menu items and tool
// buttons; the records, below it, tell it when a title changed. One listener
// at a time (the main window); none set: nothing is told.
using TModuleTitleListener = std::function<void(const QString& menuItemName, const QString& toolButtonName,
                                                const QString& programName)>;
void SetModuleTitleListener(TModuleTitleListener listener);
void NotifyModuleTitleChanged(const TConfigRecordModule& module);

// Renames a module: stores title + "资料管理" as its program's name and, when
// that succeeded, sets its title and program name and tells the main window.
// False (nothing changed) when the program row is missing or the update fails.
bool RenameModuleTitle(const TConfigRecordModule& module, const QString& title);

class TSetTitleNameForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetTitleNameForm(QWidget* parent = nullptr);

    TQZEdit* QZEdit1;
    QPushButton* Button_ok;    // "保存"; Esc runs it too
    QPushButton* Button_Close; // "关闭"

    // Set by the opener: the module renamed when its text is not empty, the
    // text being its current title.
    QString TimeCardTitleText;
    QString RewardsTitleText;
    const TConfigRecordModule* TimeCardModule = nullptr;
    const TConfigRecordModule* RewardsModule = nullptr;

    void FormCreate();
    void FormShow();
    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

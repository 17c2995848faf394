#pragma once
// TDataRebuildForm ("数据修复管理窗口"): the administrator's table repair.
// "修复" first makes a safety copy of the database folder in a folder the user
// chooses, then verifies and rebuilds every table of the database, each in a
// transaction of its own, and lists the tables it could not repair. The main
// window runs it modally, for the administrator only, while no other module
// window is open.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TDatabase;

class TDataRebuildForm : public QDialog {
    Q_OBJECT
public:
    explicit TDataRebuildForm(QWidget* parent = nullptr);

    QLabel* Label1; // the warning
    QLabel* Label2; // "修复进度:"
    QProgressBar* PBProgressBar;
    QLabel* Label3;            // the second note
    QPushButton* Button_ok;    // "修复"
    QPushButton* Button_Close; // "关闭"

    // The line that follows every entry of the error list: 51 hyphens.
    static const QString kErrorSeparator;

    // The safety copy: the database folder's files, the database itself as a
    // consistent snapshot of the live file, into a folder named after the time
    // under the chosen folder. False when the user cancelled, the database
    // folder is missing or the copy failed; the tables are then not touched.
    bool BackupBeforeRepair();
    // Verifies and rebuilds every table; reports "数据库文件修复完成" or shows
    // the list of the tables it could not repair.
    void RepairAllTables();
    // "修复": the safety copy, then, when it was made, the repair.
    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TDatabase& database() const;
};

// Registers the table repair with the main window's registry.
void RegisterDataRebuildForm();

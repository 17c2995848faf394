#pragma once
// TLogonForm: the logon dialog "用户登陆窗口" of the start-up sequence. The user
// picks or types a user name or id and a password; a match sets the logon
// state and ends the dialog with OK. Wrong entries are counted: the fourth one
// ends the dialog with cancel, and the program with it.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class TDialogKeys;
class TQZComboBox;
class TQZEdit;

// A user that may log on, as SYS_USER_TABLE holds him.
struct TLogonUser {
    QString UserID;
    QString UserName;
    bool SystemUser = false;
};

// The names of the users whose state is "有效", in the order the table gives them.
QStringList ActiveUserNames();

// The active user whose id or name is `user` and whose stored password hash
// takes `password`. The candidates are read in key order and the first whose
// hash verifies decides. Both texts are bound, never put into the SQL text.
std::optional<TLogonUser> FindLogonUser(const QString& user, const QString& password);

class TLogonForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogonForm(QWidget* parent = nullptr);

    // Wrong entries that end the dialog: the one after this many.
    static constexpr int MaxFailedAttempts = 3;

    QFrame* Panel;
    QLabel* LongNameLabel;
    QLabel* LongPasswordLabel;
    TQZComboBox* UserIDBox;
    TQZEdit* PasswordEdit;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QLabel* Picture;

    // Wrong entries counted in this showing.
    int FailedAttempts() const { return m_failedAttempts; }

    // The logon of the OK button: sets the logon state and accepts on a match,
    // otherwise counts the attempt or, after MaxFailedAttempts, rejects.
    void ButtonOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDialogKeys* m_keys = nullptr;
    int m_failedAttempts = 0;
};

// Runs the logon dialog modally through the interface service: created without owner, centred on `centreOn`
// when one is given (the main window), freed afterwards. True when it ended
// with OK: the logon state then names the user.
bool RunLogonDialog(QWidget* centreOn = nullptr);

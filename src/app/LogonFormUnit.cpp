/*
 * Looks up users in SYS_USER_TABLE for the logon dialog and builds that dialog. The constructor
 * fills the user box with the names from ActiveUserNames and leaves it blank. The OK button trims
 * both entries and passes them to FindLogonUser, which reads the candidates with bound values and
 * checks each stored hash. A match copies the id, name and system-user flag into the shared state
 * and reads the input-method name before accepting. A miss counts in m_failedAttempts until
 * MaxFailedAttempts is reached, and the next miss rejects.
 */
#include "app/LogonFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "app/DialogKeys.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "platform/Passwords.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {
// The state a user must have to log on. FindLogonUser binds it, while ActiveUserNames writes the
// same text into its own SQL.
const QString kActiveState = QStringLiteral("有效");
} // namespace

QStringList ActiveUserNames() {
    std::unique_ptr<TQuery> q =
        OpenBdeQuery(kProgramDatabaseName,
                     QStringLiteral("SELECT  USE_NAME from SYS_USER_TABLE WHERE STOP_RIGHT ='有效'"));
    QStringList names;
    // The field handle is fetched once and read again on each row as the cursor moves. No ORDER BY
    // is given.
    TField* name = q->FieldByName(QStringLiteral("USE_NAME"));
    for (q->First(); !q->Eof(); q->Next())
        names << name->AsString();
    return names;
}

std::optional<TLogonUser> FindLogonUser(const QString& user, const QString& password) {
    // The password is kept as a hash, so SQL can only find the candidates; the
    // hash of each is checked here.
    TQuery q;
    q.DatabaseName = kProgramDatabaseName;
    q.SQL = QStringList{QStringLiteral("SELECT USE_ID, USE_NAME, SYS_USER, USE_PASSWORD FROM SYS_USER_TABLE "
                                       "WHERE ((USE_ID = :USER_TEXT) OR (USE_NAME = :USER_TEXT)) "
                                       "AND STOP_RIGHT = :STOP_RIGHT ORDER BY USE_ID")};
    q.ParamByName(QStringLiteral("USER_TEXT")).SetAsString(user);
    q.ParamByName(QStringLiteral("STOP_RIGHT")).SetAsString(kActiveState);
    q.Open();
    // Several rows can match, for example when one user's id equals another user's name. They come
    // in USE_ID order, and a row whose hash rejects the password is skipped, so the first row that
    // verifies wins.
    for (q.First(); !q.Eof(); q.Next()) {
        if (!Passwords::Verify(password, q.FieldByName(QStringLiteral("USE_PASSWORD"))->AsString()))
            continue;
        TLogonUser found;
        found.UserID = q.FieldByName(QStringLiteral("USE_ID"))->AsString();
        found.UserName = q.FieldByName(QStringLiteral("USE_NAME"))->AsString();
        // Only the exact text "是" marks a system user; any other value, empty included, gives
        // false.
        found.SystemUser = q.FieldByName(QStringLiteral("SYS_USER"))->AsString() == QStringLiteral("是");
        return found;
    }
    return std::nullopt;
}

TLogonForm::TLogonForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("用户登陆窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(247, 121);

    Panel = new QFrame(this);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel->setGeometry(4, 4, 239, 78);

    Picture = new QLabel(Panel);
    Picture->setGeometry(8, 13, 48, 52);
    Picture->setPixmap(DialogDecoration(Picture->size()));

    LongNameLabel = new QLabel(Panel);
    LongNameLabel->setGeometry(64, 12, 52, 22);
    UserIDBox = new TQZComboBox(Panel);
    UserIDBox->setGeometry(118, 12, 112, 22);
    UserIDBox->SetMaxLength(20); // the longer of a user id and a user name

    LongPasswordLabel = new QLabel(Panel);
    LongPasswordLabel->setGeometry(64, 44, 52, 22);
    PasswordEdit = new TQZEdit(Panel);
    PasswordEdit->setGeometry(118, 44, 112, 22);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->SetMaxLength(10);

    ButtonOK = new QPushButton(QStringLiteral("确定[F3]"), this);
    ButtonOK->setGeometry(40, 89, 75, 25);
    ButtonCancel = new QPushButton(QStringLiteral("取消[F4]"), this);
    ButtonCancel->setGeometry(132, 89, 75, 25);
    setTabOrder(UserIDBox, PasswordEdit);
    setTabOrder(PasswordEdit, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);

    connect(ButtonOK, &QPushButton::clicked, this, [this] { GuardedCall([this] { ButtonOKClick(); }); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate: colours, captions and the list of active users
    UserIDBox->SetStateColors(TShared::EditColor, TShared::EditColor, TShared::FocusColor);
    PasswordEdit->SetStateColors(TShared::EditColor, TShared::EditColor, TShared::FocusColor);
    LongNameLabel->setText(QStringLiteral("用户名称"));
    LongPasswordLabel->setText(QStringLiteral("用户口令"));
    UserIDBox->addItems(ActiveUserNames());
    // The list is filled, but nothing is preselected: index -1 and an empty edit text leave the
    // box blank.
    UserIDBox->setCurrentIndex(-1);
    UserIDBox->setEditText(QString());

    UseStarPasswordCharacter(this, {PasswordEdit});
    m_keys = new TDialogKeys(this, ButtonOK, ButtonCancel);
    m_keys->AddEntryField(UserIDBox);
    m_keys->AddEntryField(PasswordEdit);
}

void TLogonForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the user box on every showing, after the base class has handled the event.
    UserIDBox->setFocus(Qt::OtherFocusReason);
}

void TLogonForm::ButtonOKClick() {
    // Both entries are trimmed, so blanks typed around a name or password are ignored.
    const QString user = UserIDBox->currentText().trimmed();
    const QString password = PasswordEdit->text().trimmed();
    if (const std::optional<TLogonUser> found = FindLogonUser(user, password)) {
        TShared& shared = Shared();
        shared.CurrentUserName = found->UserName;
        shared.CurrentUserID = found->UserID;
        shared.IsSystemUser = found->SystemUser;
        // The input-method name is read only after a successful logon.
        ReadRegString(kRegImeName, shared.CurrentImeName);
        accept();
        return;
    }
    // With MaxFailedAttempts at 3, the first three misses only count and send focus back. The
    // fourth finds the counter at 3, shows the refusal and rejects.
    if (m_failedAttempts < MaxFailedAttempts) {
        ++m_failedAttempts;
        ShowInfoBox(QStringLiteral("错误的用户编号或错误的口令"));
        UserIDBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    ShowInfoBox(QStringLiteral("您可能是非法的用户,不能登陆系统"));
    reject();
}

bool RunLogonDialog(QWidget* centreOn) {
    TLogonForm form;
    if (centreOn) {
        const QRect frame = centreOn->frameGeometry();
        // The top-left corner goes to the frame's centre minus half the form's size. A frame
        // centred at (512,384) puts the 247×121 form at (389,324).
        form.move(frame.center() - QPoint(form.width() / 2, form.height() / 2));
    }
    return Ui().RunModal(form) == QDialog::Accepted;
}

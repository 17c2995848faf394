/*
 * Checks a user's password against the hash stored in SYS_USER_TABLE, stores a new hash, and
 * builds the window that runs both steps for the current user. OK validates the three edits in a
 * fixed order and stops at the first failure with a message, focus on the edit at fault and an
 * EAbort. Close clears the new-password edits, and closing the window clears all three.
 */
#include "app/PasswordChangeFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/Shared.h"
#include "app/DialogKeys.h"
#include "component/QZEditUnit.h"
#include "platform/Passwords.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Returns false for an unknown user as well as for a wrong password. The text is trimmed before
// verifying, so " abc " and "abc" verify alike.
bool CheckUserPassword(const QString& userId, const QString& password) {
    TQuery q;
    q.DatabaseName = kProgramDatabaseName;
    q.SQL =
        QStringList{QStringLiteral("SELECT USE_ID, USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = :USE_ID")};
    q.ParamByName(QStringLiteral("USE_ID")).SetAsString(userId);
    q.Open();
    if (q.IsEmpty())
        return false;
    return Passwords::Verify(password.trimmed(), q.FieldByName(QStringLiteral("USE_PASSWORD"))->AsString());
}

// Returns true only when exactly one row changed, so an unknown id gives false. The hash is taken
// of the trimmed text, which matches what CheckUserPassword verifies.
bool StoreUserPassword(const QString& userId, const QString& password) {
    TQuery q;
    q.DatabaseName = kProgramDatabaseName;
    q.SQL = QStringList{
        QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = :USE_PASSWORD WHERE USE_ID = :USE_ID")};
    q.ParamByName(QStringLiteral("USE_PASSWORD")).SetAsString(Passwords::Hash(password.trimmed()));
    q.ParamByName(QStringLiteral("USE_ID")).SetAsString(userId);
    q.ExecSQL();
    return q.RowsAffected() == 1;
}

TPasswordChangeForm::TPasswordChangeForm(QWidget* parent) : TQZBaseForm(parent) {
    setObjectName(QStringLiteral("PasswordChangeForm"));
    setWindowTitle(QStringLiteral("用户口令修改窗口"));
    setFixedSize(260, 150);
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* grid = new QGridLayout(panel);
    QZEdit3 = new TQZEdit(panel);
    QZEdit3->setObjectName(QStringLiteral("QZEdit3"));
    QZEdit1 = new TQZEdit(panel);
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    QZEdit2 = new TQZEdit(panel);
    QZEdit2->setObjectName(QStringLiteral("QZEdit2"));
    // Labels and edits fill grid rows 0 to 2 in this order: old, new, confirmation.
    const std::pair<const char*, TQZEdit*> rows[] = {
        {"老口令", QZEdit3}, {"新口令", QZEdit1}, {"确认新口令", QZEdit2}};
    int row = 0;
    for (const auto& [caption, edit] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), row, 0);
        grid->addWidget(edit, row++, 1);
        edit->setEchoMode(QLineEdit::Password);
        edit->SetMaxLength(MaxPasswordLength);
        edit->setMaxLength(MaxPasswordLength);
    }
    layout->addWidget(panel);
    auto* buttons = new QHBoxLayout;
    Button_ok = FormKit::AddRowButton(this, buttons, "Button_ok", "确定[F3]");
    Button_Close = FormKit::AddRowButton(this, buttons, "Button_Close", "关闭[F4]");
    layout->addLayout(buttons);
    setTabOrder(QZEdit3, QZEdit1);
    setTabOrder(QZEdit1, QZEdit2);
    setTabOrder(QZEdit2, Button_ok);
    setTabOrder(Button_ok, Button_Close);
    UseStarPasswordCharacter(this, {QZEdit3, QZEdit1, QZEdit2});
    FormKit::BindClick(this, Button_ok, [this] { Button_okClick(); });
    FormKit::BindClick(this, Button_Close, [this] { Button_CloseClick(); });
}

void TPasswordChangeForm::FormShow() {
    TQZBaseForm::FormShow();
    for (TQZEdit* e : {QZEdit3, QZEdit1, QZEdit2})
        e->SetStateColors(Shared().EditColor, Shared().EditColor, Shared().FocusColor);
    QZEdit3->setFocus();
}

void TPasswordChangeForm::FormClose() {
    TQZBaseForm::FormClose();
    // No typed password outlives the window.
    for (TQZEdit* e : {QZEdit3, QZEdit1, QZEdit2})
        e->clear();
}

// Each activation makes this window's ProgramNo (11) the current program number.
void TPasswordChangeForm::FormActivate() {
    Shared().CurrentProgramNo = ProgramNo;
}

void TPasswordChangeForm::FormKeyDown(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && QApplication::focusWidget() == Button_Close) {
        m_skipCloseClick = true;
        focusNextChild();
        return;
    }
    // Any other key goes to the F3/F4 mapping; the Enter-on-Close case above returns before
    // reaching it.
    FormKit::ClickByKey(event, {{Qt::Key_F3, Button_ok}, {Qt::Key_F4, Button_Close}});
}

void TPasswordChangeForm::Button_CloseClick() {
    // A click flagged by FormKeyDown is consumed once and resets the flag.
    if (m_skipCloseClick) {
        m_skipCloseClick = false;
        return;
    }
    QZEdit1->clear();
    QZEdit2->clear();
    close();
}

void TPasswordChangeForm::Button_okClick() {
    // Clearing the flag first keeps a stale Enter on Close from swallowing a later Close click.
    m_skipCloseClick = false;
    const QString userId = Shared().CurrentUserID;
    // refuse never returns. It shows the message, focuses the edit at fault and throws EAbort, so
    // no later check runs.
    auto refuse = [](const QString& text, TQZEdit* focus) {
        ShowInfoBox(text);
        focus->setFocus();
        throw EAbort();
    };
    // Checks run old, new, confirmation, then match. For example, a filled new password with an
    // empty confirmation stops at the third check with focus on QZEdit2.
    const QString oldPassword = QZEdit3->text().trimmed();
    if (oldPassword.isEmpty())
        refuse(QStringLiteral("必须输入老口令"), QZEdit3);
    if (!CheckUserPassword(userId, oldPassword))
        refuse(QStringLiteral("错误的老口令"), QZEdit3);
    const QString newPassword = QZEdit1->text().trimmed();
    if (newPassword.isEmpty())
        refuse(QStringLiteral("必须输入新口令"), QZEdit1);
    const QString confirmation = QZEdit2->text().trimmed();
    if (confirmation.isEmpty())
        refuse(QStringLiteral("必须输入新口令"), QZEdit2);
    if (newPassword != confirmation)
        refuse(QStringLiteral("新口令与确认的新口令不一致"), QZEdit1);
    bool stored = false;
    // A database exception while storing is reported with the same message as a store that changed
    // no row.
    try {
        stored = StoreUserPassword(userId, newPassword);
    } catch (const Exception&) {
        stored = false;
    }
    if (!stored)
        refuse(QStringLiteral("口令改变过程发生错误"), QZEdit1);
    ShowInfoBox(QStringLiteral("口令改变成功"));
    QZEdit1->clear();
    QZEdit2->clear();
    close();
}

/*
 * Drives the password-change window against a test database that holds one user, U2, whose stored
 * password is the hash of "739". Each test builds its own Fixture, which sets the shared current
 * user and inserts the row, and on destruction closes the form and frees it. The open() call
 * creates and shows the window, and the messages it produces are collected by the fixture's ui so
 * they can be compared as texts. change() runs every row of change_data(), checking the message,
 * the focused field, the stored hash and which password logs on afterwards. The other tests cover
 * the field setup, a refused database update and the Enter, F3 and F4 keys.
 */
#include "DbTestUtil.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "app/LogonFormUnit.h"
#include "app/PasswordChangeFormUnit.h"
#include "component/QZEditUnit.h"
#include "platform/Passwords.h"
#include "platform/db/SqlText.h"

#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// Processes pending deferred-delete events at once, so a form freed on closing is gone before the
// next check and a QPointer to it reads null.
void deleteClosed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// U2 "张三" with the password "739" is logged on.
struct Fixture : WindowFixture {
    // A QPointer, so the destructor and the tests can tell whether the form has already been freed
    // after it closed.
    QPointer<TPasswordChangeForm> form;
    Fixture() {
        Shared().CurrentUserID = QStringLiteral("U2");
        Shared().CurrentUserName = QStringLiteral("张三");
        // Stores Passwords::Hash("739") through QuotedStr, so storedHash() begins as that hash and
        // never as the typed text.
        db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, "
                                   "STOP_RIGHT) VALUES ('U2', '张三', %1, '否', '有效')")
                        .arg(QuotedStr(Passwords::Hash(QStringLiteral("739")))));
    }
    // A refusal leaves the window open; it is closed here and the deferred delete is flushed so no
    // form outlives its fixture.
    ~Fixture() {
        if (form)
            form->close();
        deleteClosed();
    }
    TPasswordChangeForm* open() {
        // release() hands ownership of the form away, and the form is freed when it closes;
        // change() and keys() show this by the QPointer going null.
        form = TQZBaseForm::Create<TPasswordChangeForm>().release();
        showAndFocus(form);
        return form;
    }
    // Only one user row exists, so this single-value query reads U2's hash.
    QString storedHash() { return Scalar(*db, QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE")); }
};

} // namespace

class TestPasswordChange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void change_data();
    void change();
    void fields();
    void storeFailure();
    void keys();
};

// Each row gives the texts typed into the old, new and confirmation fields, the single expected
// message, the objectName of the field focused after a refusal (empty on success), and a password
// that must log on afterwards.
void TestPasswordChange::change_data() {
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused"); // the field focused after a refusal
    QTest::addColumn<QString>("logon");   // the password that logs on afterwards
    // The old password is checked first, so with every field empty the old-password message comes
    // and focus goes to QZEdit3, the old-password field.
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << "info: 必须输入老口令"
                               << "QZEdit3"
                               << "739";
    // Blank text counts as empty: three spaces are refused just like an empty field.
    QTest::newRow("blank old password") << "   "
                                        << "n1"
                                        << "n1"
                                        << "info: 必须输入老口令"
                                        << "QZEdit3"
                                        << "739";
    QTest::newRow("wrong old password") << "738"
                                        << "n1"
                                        << "n1"
                                        << "info: 错误的老口令"
                                        << "QZEdit3"
                                        << "739";
    // Quotes and OR are compared as plain text and fail like any wrong password, leaving "739" as
    // the one that logs on.
    QTest::newRow("injection-shaped old password") << "'OR'1'='1"
                                                   << "n1"
                                                   << "n1"
                                                   << "info: 错误的老口令"
                                                   << "QZEdit3"
                                                   << "739";
    // Once the old password is right, the new one is checked next; an empty value focuses QZEdit1.
    QTest::newRow("empty new password") << "739"
                                        << ""
                                        << "n1"
                                        << "info: 必须输入新口令"
                                        << "QZEdit1"
                                        << "739";
    // A confirmation of one space trims to empty and gives the same message, but focus goes to
    // QZEdit2, so the focused field follows whichever one was empty.
    QTest::newRow("empty confirmation") << "739"
                                        << "n1"
                                        << " "
                                        << "info: 必须输入新口令"
                                        << "QZEdit2"
                                        << "739";
    // When the new password and its confirmation differ, focus goes back to the new-password field
    // QZEdit1.
    QTest::newRow("mismatch") << "739"
                              << "n1"
                              << "n2"
                              << "info: 新口令与确认的新口令不一致"
                              << "QZEdit1"
                              << "739";
    // Every field is trimmed first: " 739 " matches the stored "739", while "  n1 " and "n1  "
    // both become "n1", which then logs on.
    QTest::newRow("blanks trimmed") << " 739 "
                                    << "  n1 "
                                    << "n1  "
                                    << "info: 口令改变成功"
                                    << ""
                                    << "n1";
    // An apostrophe is stored and later accepted at logon exactly as typed.
    QTest::newRow("apostrophe in the new password") << "739"
                                                    << "a'b"
                                                    << "a'b"
                                                    << "info: 口令改变成功"
                                                    << ""
                                                    << "a'b";
}

// The steps in their order: each refusal names its field and changes nothing;
// a change closes the window, and the next logon takes the new password.
void TestPasswordChange::change() {
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    QFETCH(QString, logon);
    Fixture f;
    // Taken before the click: on a refusal it must equal the later value, and on success it must
    // differ.
    const QString before = f.storedHash();
    TPasswordChangeForm* w = f.open();
    w->QZEdit3->setText(oldPassword);
    w->QZEdit1->setText(newPassword);
    w->QZEdit2->setText(confirmation);
    // Clicking OK runs the checks in order and shows exactly one message.
    w->Button_ok->click();
    QCOMPARE(f.ui.Texts(), QStringList{message});
    const QString after = f.storedHash();
    // The stored value must equal none of the typed texts, the trimmed new password included, so
    // the column holds a hash and not plain text.
    for (const QString& typed : {oldPassword, newPassword, confirmation, newPassword.trimmed()})
        QVERIFY(after != typed);
    // For refusals logon is "739", and after a change it is the new password, so this shows which
    // password is now current.
    QVERIFY(FindLogonUser(QStringLiteral("U2"), logon).has_value());
    // The field holds 10 characters; the check itself takes any text as a value.
    QVERIFY(!CheckUserPassword(QStringLiteral("U2"), QStringLiteral("' OR '1'='1")));
    // Refusal path: the window stays open, focus sits on the named field, the old-password text is
    // kept and the hash is unchanged.
    if (!focused.isEmpty()) {
        QVERIFY(w->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(w->QZEdit3->text(), oldPassword); // the old password stays
        QCOMPARE(after, before);
        return;
    }
    // Success path: the hash has changed and "739" no longer logs on.
    QVERIFY(after != before);
    QVERIFY(!FindLogonUser(QStringLiteral("U2"), QStringLiteral("739")).has_value());
    // A successful change closes the window; flushing deferred deletes lets the QPointer show that
    // the form was freed.
    deleteClosed();
    QVERIFY(!f.form); // closed and freed
}

void TestPasswordChange::fields() {
    Fixture f;
    TPasswordChangeForm* w = f.open();
    QCOMPARE(w->windowTitle(), QStringLiteral("用户口令修改窗口"));
    // The old-password field QZEdit3 holds focus when the window opens.
    QCOMPARE(QApplication::focusWidget(), w->QZEdit3);
    for (TQZEdit* e : {w->QZEdit3, w->QZEdit1, w->QZEdit2}) {
        QCOMPARE(e->echoMode(), QLineEdit::Password);
        QCOMPARE(e->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, e), int('*'));
        e->setFocus();
        // Twelve digits are typed and ten are kept, so each field caps its input at ten
        // characters.
        QTest::keyClicks(e, QStringLiteral("123456789012"));
        QCOMPARE(e->text(), QStringLiteral("1234567890"));
    }
    // Opening the window sets the shared program number to 11.
    QCOMPARE(Shared().CurrentProgramNo, 11);
}

void TestPasswordChange::storeFailure() {
    Fixture f;
    // The trigger aborts every UPDATE of the user table, so the correct old password passes the
    // checks but storing the new hash fails.
    f.db->Execute(QStringLiteral("CREATE TRIGGER refuse_password BEFORE UPDATE ON SYS_USER_TABLE "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QString before = f.storedHash();
    TPasswordChangeForm* w = f.open();
    w->QZEdit3->setText(QStringLiteral("739"));
    w->QZEdit1->setText(QStringLiteral("n1"));
    w->QZEdit2->setText(QStringLiteral("n1"));
    w->Button_ok->click();
    // The failure is reported as one message, and focus goes back to the new-password field while
    // the hash and the window stay as they were.
    QCOMPARE(f.ui.Texts(), QStringList{"info: 口令改变过程发生错误"});
    QCOMPARE(QApplication::focusWidget(), w->QZEdit1);
    QCOMPARE(f.storedHash(), before);
    QVERIFY(w->isVisible());
}

// Enter moves on from the fields and from "关闭[F4]", and clicks "确定[F3]";
// F4 closes, emptying the fields.
void TestPasswordChange::keys() {
    Fixture f;
    TPasswordChangeForm* w = f.open();
    // Focus starts in QZEdit3, and Return moves it to QZEdit1.
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->QZEdit1);
    // Return on the close button moves focus on instead of closing: the window stays and QZEdit3
    // takes focus.
    w->Button_Close->setFocus();
    press(Qt::Key_Return);
    QVERIFY(w->isVisible());
    QCOMPARE(QApplication::focusWidget(), w->QZEdit3);
    // Return on the OK button clicks it; with empty fields the old-password refusal appears.
    w->Button_ok->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(f.ui.Texts(), QStringList{"info: 必须输入老口令"});
    w->QZEdit1->setText(QStringLiteral("n1"));
    // Clearing the recorded texts means the next comparison sees only what F3 produced.
    f.ui.Clear();
    press(Qt::Key_F3);
    QCOMPARE(f.ui.Texts(), QStringList{"info: 必须输入老口令"});
    // The field text is read while the form still exists, before the deferred delete frees it.
    press(Qt::Key_F4);
    QVERIFY(w->QZEdit1->text().isEmpty());
    deleteClosed();
    QVERIFY(!f.form);
}

QTEST_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"

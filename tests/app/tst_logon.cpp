/*
 * Tests the logon dialog TLogonForm and the lookup FindLogonUser against a user table that each
 * test seeds afresh through Fixture, with every password stored as a hash. A test builds the
 * Fixture first and the form second, puts entries in with enter or by key presses, and then
 * confirms with the OK button or F3. It then checks the messages recorded by fx.ui, the dialog
 * result, FailedAttempts and the logon state held in Shared(). Comparing a Shared() field with a
 * default TShared() shows that a refusal leaves that field as a fresh instance has it.
 */
#include "DbTestUtil.h"
#include "Fun/QZShell.h"
#include "Fun/Shared.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "WindowTestUtil.h"
#include "app/LogonFormUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "platform/Passwords.h"
#include "platform/db/SqlText.h"

#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

const QString kWrongEntry = QStringLiteral("info: 错误的用户编号或错误的口令");
const QString kIllegalUser = QStringLiteral("info: 您可能是非法的用户,不能登陆系统");

// One hash per password for the whole run: hashing is slow on purpose.
QString hashOf(const QString& password) {
    // The cache is static, so it outlives every Fixture and test in the run and is keyed by the
    // clear password; "111" is hashed once for both the fixture and the later update in
    // firstVerifiedCandidateDecides.
    static QHash<QString, QString> hashes;
    auto it = hashes.find(password);
    // insert returns an iterator to the new entry, so the dereference below is valid on both the
    // hit and the miss path.
    if (it == hashes.end())
        it = hashes.insert(password, Passwords::Hash(password));
    return *it;
}

// Users in the order they are added (the name list keeps it):
//   ADMIN  管理员  "secret"  administrator
//   U2     张三    "739"
//   U3     李四    "abc"     stopped
//   A01    甲      "111"
//   B01    A01     "222"     (named like the id of 甲)
struct Fixture : WindowFixture {
    // The insertion order matters, because nameList expects the combo box to list the users in
    // exactly this order, minus the stopped one.
    Fixture() {
        addUser("ADMIN", "管理员", "secret", "是", "有效");
        addUser("U2", "张三", "739", "否", "有效");
        addUser("U3", "李四", "abc", "否", "停用");
        addUser("A01", "甲", "111", "否", "有效");
        addUser("B01", "A01", "222", "否", "有效");
    }
    void addUser(const char* id, const char* name, const char* password, const char* admin,
                 const char* state) {
        // Each value goes through QuotedStr before being spliced into the statement, and the
        // password column receives only the hash from hashOf.
        db->Execute(QStringLiteral(
                        "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                        "VALUES (%1, %2, %3, %4, %5)")
                        .arg(QuotedStr(QString::fromUtf8(id)), QuotedStr(QString::fromUtf8(name)),
                             QuotedStr(hashOf(QString::fromUtf8(password))),
                             QuotedStr(QString::fromUtf8(admin)), QuotedStr(QString::fromUtf8(state))));
    }
};

// Sets the texts directly instead of typing them, so no key handling takes part here; keys()
// covers typed input.
void enter(TLogonForm& form, const QString& user, const QString& password) {
    form.UserIDBox->setEditText(user);
    form.PasswordEdit->setText(password);
}

} // namespace

class TestLogon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nameList();
    void logon_data();
    void logon();
    void firstVerifiedCandidateDecides();
    void fourthWrongEntryEnds();
    void correctEntryAfterThreeWrongOnes();
    void keys();
};

void TestLogon::nameList() {
    Fixture fx;
    TLogonForm form;
    QStringList names;
    for (int i = 0; i < form.UserIDBox->count(); ++i)
        names << form.UserIDBox->itemText(i);
    // The box lists names rather than ids, so B01 appears under its name "A01".
    QCOMPARE(names, (QStringList{"管理员", "张三", "甲", "A01"})); // the stopped 李四 is not offered
    QCOMPARE(form.UserIDBox->currentText(), QString());
    QCOMPARE(form.windowTitle(), QStringLiteral("用户登陆窗口"));
    QCOMPARE(form.PasswordEdit->echoMode(), QLineEdit::Password);
    // The password edit must mask with '*', which is read back from the style hint for that
    // widget.
    QCOMPARE(form.PasswordEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                   form.PasswordEdit),
             int('*'));
}

void TestLogon::logon_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // For rows with an empty userId the test only checks the refusal, and userName and systemUser
    // go unread.
    QTest::addColumn<QString>("userId"); // empty: refused
    QTest::addColumn<QString>("userName");
    QTest::addColumn<bool>("systemUser");
    QTest::newRow("administrator by id") << "ADMIN"
                                         << "secret"
                                         << "ADMIN"
                                         << "管理员" << true;
    QTest::newRow("administrator by name") << "管理员"
                                           << "secret"
                                           << "ADMIN"
                                           << "管理员" << true;
    QTest::newRow("user by name") << "张三"
                                  << "739"
                                  << "U2"
                                  << "张三" << false;
    // Blanks around both the name and the password are expected to be trimmed before lookup.
    QTest::newRow("blanks around both entries") << "  张三 "
                                                << " 739   "
                                                << "U2"
                                                << "张三" << false;
    QTest::newRow("wrong password") << "张三"
                                    << "738"
                                    << ""
                                    << "" << false;
    // The administrator's valid password must not admit 张三, so a password is checked only against
    // the matched user's own hash.
    QTest::newRow("password of another user") << "张三"
                                              << "secret"
                                              << ""
                                              << "" << false;
    QTest::newRow("stopped user") << "李四"
                                  << "abc"
                                  << ""
                                  << "" << false;
    QTest::newRow("stopped user by id") << "U3"
                                        << "abc"
                                        << ""
                                        << "" << false;
    QTest::newRow("unknown user") << "王五"
                                  << "739"
                                  << ""
                                  << "" << false;
    // The lower-case id is refused, so matching on the id is case-sensitive.
    QTest::newRow("id in lower case") << "admin"
                                      << "secret"
                                      << ""
                                      << "" << false;
    QTest::newRow("empty entries") << ""
                                   << ""
                                   << ""
                                   << "" << false;
    // A name shaped like an SQL condition must be refused like any unknown user.
    QTest::newRow("injection-shaped name") << "' OR '1'='1' OR '"
                                           << "x"
                                           << ""
                                           << "" << false;
    // A password shaped like an SQL condition must be refused like any other wrong password.
    QTest::newRow("injection-shaped password") << "ADMIN"
                                               << "' OR '1'='1"
                                               << ""
                                               << "" << false;
}

void TestLogon::logon() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, userId);
    QFETCH(QString, userName);
    QFETCH(bool, systemUser);
    Fixture fx;
    TLogonForm form;
    enter(form, user, password);
    form.ButtonOK->click();
    // Refusal branch: the dialog stays open with exactly one wrong-entry message and one counted
    // attempt.
    if (userId.isEmpty()) {
        QCOMPARE(fx.ui.Texts(), QStringList{kWrongEntry});
        QCOMPARE(form.result(), 0); // still open
        QCOMPARE(form.FailedAttempts(), 1);
        // CurrentUserID keeps the value a default-constructed TShared has.
        QCOMPARE(Shared().CurrentUserID, TShared().CurrentUserID); // logon state untouched
        QCOMPARE(Shared().CurrentImeName, QString());
        // the entries stay as typed
        QCOMPARE(form.UserIDBox->currentText(), user);
        QCOMPARE(form.PasswordEdit->text(), password);
        return;
    }
    QCOMPARE(fx.ui.Texts(), QStringList{});
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(Shared().CurrentUserID, userId);
    QCOMPARE(Shared().CurrentUserName, userName);
    QCOMPARE(Shared().IsSystemUser, systemUser);
    // A successful logon also sets the IME name, whatever the user.
    QCOMPARE(Shared().CurrentImeName, QStringLiteral("五笔型"));
}

// "A01" is 甲's id and B01's name: the candidate whose password verifies wins,
// and with both verifying the first in key order.
void TestLogon::firstVerifiedCandidateDecides() {
    Fixture fx;
    // "A01" is 甲's id and B01's name; "111" verifies only 甲 and "222" verifies only B01, so the
    // verifying candidate is chosen.
    QCOMPARE(FindLogonUser(QStringLiteral("A01"), QStringLiteral("111"))->UserName, QStringLiteral("甲"));
    QCOMPARE(FindLogonUser(QStringLiteral("A01"), QStringLiteral("222"))->UserID, QStringLiteral("B01"));
    // After this update both candidates verify "111", and the result A01 shows that the first in
    // key order wins ("A01" sorts before "B01").
    fx.db->Execute(QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = ") + QuotedStr(hashOf("111")) +
                   QStringLiteral(" WHERE USE_ID = 'B01'"));
    QCOMPARE(FindLogonUser(QStringLiteral("A01"), QStringLiteral("111"))->UserID, QStringLiteral("A01"));
    // No candidate verifies "333", so the lookup yields null.
    QVERIFY(!FindLogonUser(QStringLiteral("A01"), QStringLiteral("333")));
    // a password stored in the clear is no hash and never matches
    fx.db->Execute(QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = '739' WHERE USE_ID = 'U2'"));
    QVERIFY(!FindLogonUser(QStringLiteral("U2"), QStringLiteral("739")));
}

void TestLogon::fourthWrongEntryEnds() {
    Fixture fx;
    TLogonForm form;
    // The form is shown so that isVisible can tell whether the failing entries close it.
    form.show();
    // The names vary from attempt to attempt, so the count is per form and not per user; even the
    // real ADMIN still fails with "wrong".
    const QStringList names{"' OR '1'='1' OR '", "张三", "李四", "ADMIN"};
    for (int i = 0; i < 3; ++i) {
        enter(form, names[i], QStringLiteral("wrong"));
        form.ButtonOK->click();
        // Each of the first three failures adds one to the count and keeps the dialog open.
        QCOMPARE(form.FailedAttempts(), i + 1);
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), 0);
    }
    QCOMPARE(fx.ui.Texts(), (QStringList{kWrongEntry, kWrongEntry, kWrongEntry}));
    enter(form, names[3], QStringLiteral("wrong"));
    form.ButtonOK->click();
    // The fourth wrong entry shows the illegal-user message instead of the wrong-entry one and
    // rejects the dialog.
    QCOMPARE(fx.ui.Texts(), (QStringList{kWrongEntry, kWrongEntry, kWrongEntry, kIllegalUser}));
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(Shared().CurrentUserID, TShared().CurrentUserID);
}

void TestLogon::correctEntryAfterThreeWrongOnes() {
    Fixture fx;
    TLogonForm form;
    for (int i = 0; i < 3; ++i) {
        enter(form, QStringLiteral("ADMIN"), QStringLiteral("wrong"));
        form.ButtonOK->click();
    }
    enter(form, QStringLiteral("ADMIN"), QStringLiteral("secret"));
    form.ButtonOK->click();
    // Only the three failures produced messages; a correct fourth entry is accepted, so the
    // cut-off applies to a fourth wrong entry and not to a fourth attempt.
    QCOMPARE(fx.ui.Texts().size(), 3);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(Shared().CurrentUserID, QStringLiteral("ADMIN"));
}

void TestLogon::keys() {
    Fixture fx;
    {
        TLogonForm form;
        showAndFocus(&form);
        // Focus may sit on the combo box's inner line edit rather than on the box itself, hence
        // the isAncestorOf check.
        QCOMPARE(QApplication::focusWidget() == form.UserIDBox ||
                     form.UserIDBox->isAncestorOf(QApplication::focusWidget()),
                 true);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("U2"));
        // Return in the name box moves focus on and does not log on.
        press(Qt::Key_Return); // Enter moves on to the password
        QCOMPARE(QApplication::focusWidget(), form.PasswordEdit);
        QTest::keyClicks(form.PasswordEdit, QStringLiteral("739"));
        press(Qt::Key_Enter); // and on to the OK button, without logging on
        QCOMPARE(QApplication::focusWidget(), form.ButtonOK);
        QCOMPARE(form.result(), 0);
        form.PasswordEdit->setFocus();
        // F3 acts as the OK key, and with the button disabled it must do nothing.
        form.ButtonOK->setEnabled(false);
        press(Qt::Key_F3); // a disabled button does not answer to its key
        QCOMPARE(form.result(), 0);
        form.ButtonOK->setEnabled(true);
        press(Qt::Key_F3);
        // With the button enabled again, F3 logs on U2 with "739", even though focus is on the
        // password edit.
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(Shared().CurrentUserID, QStringLiteral("U2"));
    }
    {
        // F3 from the name box: a wrong entry, counted
        TLogonForm form;
        showAndFocus(&form);
        // F3 with both entries empty counts as one wrong entry.
        press(Qt::Key_F3);
        QCOMPARE(fx.ui.Texts(), QStringList{kWrongEntry});
        QCOMPARE(form.FailedAttempts(), 1);
        // F4 from the name box cancels (the box does not open its list)
        form.UserIDBox->setFocus();
        // F4 in the name box rejects and closes the dialog.
        press(Qt::Key_F4);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!form.isVisible());
    }
    {
        // the start-up's way: the dialog's result through the interface service
        fx.ui.ModalResults = {QDialog::Accepted, QDialog::Rejected};
        // RunLogonDialog returns true only when the dialog result is Accepted.
        QVERIFY(RunLogonDialog());
        QVERIFY(!RunLogonDialog());
        // The interface service records each modal dialog by its class name.
        QCOMPARE(fx.ui.ModalWindows, (QStringList{"TLogonForm", "TLogonForm"}));
    }
}

// QTEST_MAIN supplies main with the application object, and the moc include is needed because
// TestLogon's Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestLogon)
#include "tst_logon.moc"

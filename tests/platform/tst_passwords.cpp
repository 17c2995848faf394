/*
 * Checks that Passwords::Hash gives a salted text shorter than 128 characters that doesn't contain
 * the password, and that Verify accepts only the matching password, including non-Latin text.
 */
#include "platform/Passwords.h"

#include <QTest>

class TestPasswords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void passwordsAreHashed();
};

void TestPasswords::passwordsAreHashed() {
    const QString hash = Passwords::Hash(QStringLiteral("739"));
    QVERIFY(!hash.contains(QLatin1String("739")));
    QVERIFY(hash.size() < 128); // fits its column
    QVERIFY(Passwords::Verify(QStringLiteral("739"), hash));
    QVERIFY(!Passwords::Verify(QStringLiteral("738"), hash));
    QVERIFY(Passwords::Hash(QStringLiteral("739")) != hash); // salted
    QVERIFY(Passwords::Verify(QStringLiteral("密码"), Passwords::Hash(QStringLiteral("密码"))));
    // A stored clear text, or an empty password against an empty hash, must not verify.
    QVERIFY(!Passwords::Verify(QStringLiteral("739"), QStringLiteral("739"))); // a clear text is no hash
    QVERIFY(!Passwords::Verify(QString(), QString()));
}

QTEST_GUILESS_MAIN(TestPasswords)
#include "tst_passwords.moc"

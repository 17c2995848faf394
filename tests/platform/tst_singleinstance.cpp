/*
 * Checks that the first TSingleInstance for a title claims it, a second with the same title
 * cannot, and the second's AskFirstToComeForward makes the first emit comeForwardRequested once.
 */
#include "platform/SingleInstance.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondCopyCallsTheFirstForward();
};

void TestSingleInstance::secondCopyCallsTheFirstForward() {
    // A fresh UUID in the title keeps this run apart from any other copy holding the same base
    // title.
    const QString title = QStringLiteral("青竹人事管理系统 ") + QUuid::createUuid().toString();
    TSingleInstance first(title);
    QVERIFY(first.TryBecomeFirst());
    QVERIFY(first.IsFirst());
    QSignalSpy forward(&first, &TSingleInstance::comeForwardRequested);

    TSingleInstance second(title);
    QVERIFY(!second.TryBecomeFirst());
    QVERIFY(!second.IsFirst());
    QVERIFY(second.AskFirstToComeForward());
    // QTRY_COMPARE keeps processing events until the count reaches 1 or its timeout passes, so a
    // signal raised after events are processed still counts.
    QTRY_COMPARE(forward.count(), 1);

    // Another program title is another program.
    TSingleInstance other(title + QStringLiteral(" 2"));
    // A different title is claimed independently while first still holds its own.
    QVERIFY(other.TryBecomeFirst());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

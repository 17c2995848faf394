#include "Fun/QZThread.h"
#include "Fun/ScreenCursor.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

class TestQZThread : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ResetScreenCursor(); }
    void finishWithoutStartOnlyResets();
    void startShowsModalWindowOnce();
    void barsAndMaximumAcrossStart();
    void stopButtonMakesCheckStopTrue();
    void windowHeightAndAnimation_data();
    void windowHeightAndAnimation();
};

void TestQZThread::finishWithoutStartOnlyResets() {
    TQZThread thread;
    SetScreenCursor(Qt::WaitCursor);
    thread.Finish();
    QVERIFY(!thread.Active());
    QVERIFY(!thread.Form());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!thread.CheckStop()); // no window, nothing to stop
}

void TestQZThread::startShowsModalWindowOnce() {
    TQZThread thread;
    thread.Caption = QStringLiteral("正在备份数据.....");
    thread.Start();
    TThreadForm* form = thread.Form();
    QVERIFY(form);
    QVERIFY(thread.Active());
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("正在备份数据....."));
    // No other command can start meanwhile: the window is application-modal.
    QCOMPARE(QApplication::activeModalWidget(), form);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    thread.Caption = QStringLiteral("另一个");
    thread.Start(); // already active: nothing changes
    QCOMPARE(thread.Form(), form);
    QCOMPARE(form->windowTitle(), QStringLiteral("正在备份数据....."));

    thread.Finish();
    QVERIFY(!thread.Active());
    QVERIFY(!thread.Form());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!QApplication::overrideCursor());

    thread.Start(); // a finished component starts again
    QVERIFY(thread.Active());
    QCOMPARE(thread.Form()->windowTitle(), QStringLiteral("另一个"));
    thread.Finish();
}

void TestQZThread::barsAndMaximumAcrossStart() {
    TQZThread thread;
    thread.SetProgressBar1(true);
    QVERIFY(!thread.ProgressBar1()); // no window: no bar to see
    thread.SetMax1(50);
    thread.SetPosition1(7); // before the start: lost
    thread.Start();
    QProgressBar* bar1 = thread.Form()->ProgressBar1;
    QVERIFY(thread.ProgressBar1());
    QVERIFY(!thread.ProgressBar2());
    QVERIFY(!thread.ProgressBar3());
    QCOMPARE(bar1->maximum(), 50);
    QCOMPARE(bar1->value(), 0);

    thread.SetPosition1(9);
    QCOMPARE(bar1->value(), 9);
    thread.SetMax1(20); // with the window open: new maximum, back to 0
    QCOMPARE(bar1->maximum(), 20);
    QCOMPARE(bar1->value(), 0);
    thread.SetProgressBar3(true); // shown at once
    QVERIFY(!thread.Form()->ProgressBar3->isHidden());
    thread.SetProgressBar1(false);
    QVERIFY(bar1->isHidden());
    thread.Finish();

    // The settings made while open are kept for the next start; the maximum
    // set while open is not.
    thread.Start();
    QVERIFY(!thread.ProgressBar1());
    QVERIFY(thread.ProgressBar3());
    QCOMPARE(thread.Form()->ProgressBar1->maximum(), 50);
    thread.Finish();
}

void TestQZThread::stopButtonMakesCheckStopTrue() {
    TQZThread thread;
    thread.TallWindow = true; // the stop button shows in full
    thread.Start();
    QVERIFY(!thread.CheckStop());
    QTest::mouseClick(thread.Form()->Button_Stop, Qt::LeftButton);
    QVERIFY(thread.CheckStop());
    QVERIFY(thread.CheckStop()); // stays stopped until the window goes
    QVERIFY(thread.Active());
    thread.Finish();
    QVERIFY(!thread.CheckStop());
    thread.Start(); // a new window starts unstopped
    QVERIFY(!thread.CheckStop());
    thread.Finish();
}

void TestQZThread::windowHeightAndAnimation_data() {
    QTest::addColumn<bool>("tall");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("clientHeight");
    QTest::newRow("copy, normal window") << false << int(crCopy) << 158 - 25;
    QTest::newRow("delete, tall window") << true << int(crDelete) << 194 - 25;
    QTest::newRow("find, normal window") << false << int(crFind) << 158 - 25;
}

void TestQZThread::windowHeightAndAnimation() {
    QFETCH(bool, tall);
    QFETCH(int, kind);
    QFETCH(int, clientHeight);
    TQZThread thread;
    thread.TallWindow = tall;
    thread.Kind = TOptionKind(kind);
    thread.Start();
    TThreadForm* form = thread.Form();
    QCOMPARE(form->height(), clientHeight);
    QCOMPARE(form->width(), 355);
    QCOMPARE(int(form->Animate1->Kind()), kind);
    QVERIFY(form->Animate1->Playing());
    // The stop button lies below the short window's client area.
    QCOMPARE(form->Button_Stop->geometry().bottom() < form->height(), tall);
    thread.Finish();
}

QTEST_MAIN(TestQZThread)
#include "tst_qzthread.moc"

// A second copy of the program, started while the first runs, says so and
// ends; the first copy comes forward. Two real processes: this test starts
// itself again with --second.

#include "ScriptedUi.h"
#include "component/QZMainUnit.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QUuid>
#include <cstdio>

namespace {

// Child role: starts a manager under the given title, prints all scripted UI messages on one
// '|'-joined line, and reports the start result as its exit code.
int runSecondCopy(const QString& title) {
    ScriptedUi ui;
    QWidget mainWindow;
    TQZMain manager(&mainWindow);
    const TStartResult result = manager.Start(title);
    std::printf("%s\n", ui.Texts().join(QLatin1Char('|')).toUtf8().constData());
    // Flushed before returning so the parent can read the line after the child exits.
    std::fflush(stdout);
    // 3 means a second copy; any other result gives 0, which the parent's check rejects.
    return result == TStartResult::SecondCopy ? 3 : 0;
}

} // namespace

class TestSecondCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondCopyEndsAndCallsTheFirstForward();
};

void TestSecondCopy::secondCopyEndsAndCallsTheFirstForward() {
    const QString title =
        QStringLiteral("青竹人事管理系统-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QWidget first;
    first.resize(300, 200);
    TQZMain manager(&first);
    QCOMPARE(manager.Start(title), TStartResult::Continue);
    // Minimised first, so being restored later shows that the second copy called this window
    // forward.
    first.showMinimized();
    QTRY_VERIFY(first.isMinimized());

    QProcess second;
    second.setProcessChannelMode(QProcess::SeparateChannels);
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second"), title});
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
    QCOMPARE(second.exitCode(), 3);
    QVERIFY2(QString::fromUtf8(second.readAllStandardOutput()).contains(QStringLiteral("info: 程序已经运行")),
             "the second copy did not say so");
    QTRY_VERIFY(!first.isMinimized()); // the first copy came forward
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Only "--second" followed by a title selects the child role; a trailing "--second" alone runs
    // the tests.
    const int at = int(args.indexOf(QStringLiteral("--second")));
    if (at >= 0 && at + 1 < args.size())
        return runSecondCopy(args[at + 1]);
    TestSecondCopy test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secondcopy.moc"

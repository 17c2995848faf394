#pragma once
// Small helpers the tests of the program's windows share.

#include "Fun/QZShell.h"
#include "Fun/Shared.h"
#include "ModalRun.h"
#include "ScriptedUi.h"
#include "TestEnv.h"

#include <QApplication>
#include <QTest>
#include <memory>

// A test database with scripted message boxes; the shared state is reset
// before and after, and the machine's stored input method is 五笔型.
struct WindowFixture {
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    ScriptedUi ui;
    WindowFixture() {
        Shared().Reset();
        WriteRegString(kRegImeName, QStringLiteral("五笔型"));
    }
    ~WindowFixture() { Shared().Reset(); }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;
};

// Shows the window and waits until it is the active one.
inline void showAndFocus(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// A key as the user presses it: to the control with the focus.
inline void press(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key);
}

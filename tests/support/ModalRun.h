#pragma once
// A modal run in a test as the program makes one, and a press from outside it.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs `window` as the program runs a modal window (its own event loop,
// blocking every other window) and, inside that run, presses `button` of a
// window below it as an accessibility client (a screen reader, an automation
// tool) does, which the modal run does not stop; then, still inside the run,
// calls `then`. The run then ends, its window hidden.
inline void pressUnderModalRun(QDialog& window, QAbstractButton* button,
                               const std::function<void()>& then = {}) {
    QPointer<QAbstractButton> target(button);
    window.hide();
    QTimer::singleShot(0, &window, [&window, target, then] {
        QVERIFY(QApplication::activeModalWidget() == &window);
        QVERIFY(target);
        bool pressed = false;
        QObject::connect(target, &QAbstractButton::clicked, &window, [&pressed] { pressed = true; });
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(target);
        QVERIFY(face && face->actionInterface());
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(pressed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (then)
            then();
        window.hide();
    });
    window.exec();
}

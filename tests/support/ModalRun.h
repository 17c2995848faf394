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

// A list window under its record editor: `open` (增加 or 编辑 of the list)
// opens the editor; inside the editor's modal run the list's `close` button
// is pressed from outside, once while the editor still adds or edits the
// list's record and once after its edit was cancelled. Each time the list
// stays open with "请先关闭打开的其它窗口" and nothing else is said; once
// the editor is gone the list closes. `ui` is the test's scripted user
// interface.
template <class Editor, class ScriptedUiT>
void checkListStaysOpenUnderEditor(ScriptedUiT& ui, QWidget& list, QAbstractButton* open,
                                   QAbstractButton* close) {
    for (const bool editing : {true, false}) {
        bool ran = false;
        const qsizetype shown = ui.Texts().size();
        ui.ModalSteps << [&](QDialog& d) {
            ran = true;
            auto* editor = qobject_cast<Editor*>(&d);
            QVERIFY(editor);
            if (!editing)
                editor->button_cancel->click();
            pressUnderModalRun(d, close, [editor] {
                if (editor->button_cancel->isEnabled())
                    editor->button_cancel->click();
            });
        };
        open->click();
        QVERIFY(ran);
        QVERIFY(list.isVisible());
        QCOMPARE(ui.Texts().mid(shown), QStringList{QStringLiteral("info: 请先关闭打开的其它窗口")});
    }
    QVERIFY(close->isEnabled());
    QVERIFY(list.close());
}

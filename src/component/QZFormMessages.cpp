/*
 * Posts hide, show and close notices from module windows to one main window. The window is held in
 * a QPointer, so a destroyed target reads as null and nothing is posted.
 */
#include "component/QZFormMessages.h"

#include <QCoreApplication>

namespace {
QPointer<QWidget> g_target;
}

TQZFormMessageEvent::TQZFormMessageEvent(TFormMessage message, quintptr key)
    : QEvent(TypeOf(message)), m_message(message), m_key(key) {}

QEvent::Type TQZFormMessageEvent::TypeOf(TFormMessage message) {
    // As a function-local static, the array is filled once on the first call, in enum order. Each
    // message therefore keeps one event type for the whole run.
    static const QEvent::Type types[] = {
        QEvent::Type(QEvent::registerEventType()), // TQZHideFormMessage
        QEvent::Type(QEvent::registerEventType()), // TQZShowFormMessage
        QEvent::Type(QEvent::registerEventType()), // TQZCloseFormMessage
    };
    return types[int(message)];
}

bool TQZFormMessageEvent::IsFormMessage(const QEvent* event) {
    const QEvent::Type t = event->type();
    return t == TypeOf(TFormMessage::Hide) || t == TypeOf(TFormMessage::Show) ||
           t == TypeOf(TFormMessage::Close);
}

QWidget* MessageTargetWindow() {
    return g_target;
}

void SetMessageTargetWindow(QWidget* window) {
    g_target = window;
}

void PostFormMessage(TFormMessage message, quintptr key) {
    if (g_target)
        QCoreApplication::postEvent(g_target, new TQZFormMessageEvent(message, key));
}

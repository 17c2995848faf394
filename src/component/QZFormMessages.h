#pragma once
// The three window messages a module window's companion posts to the main
// window: hidden (minimised), shown (maximised or restored) and closed. Each
// carries 0 as its first parameter and the module window's key (its handle)
// as the second. They are posted, so the main window handles them after the
// module window's own event has finished.

#include <QEvent>
#include <QPointer>
#include <QWidget>

enum class TFormMessage { Hide, Show, Close };

class TQZFormMessageEvent : public QEvent {
public:
    TQZFormMessageEvent(TFormMessage message, quintptr key);
    TFormMessage Message() const { return m_message; }
    int WParam() const { return 0; }
    quintptr LParam() const { return m_key; }

    // The event types, registered once by name: "TQZHideFormMessage",
    // "TQZShowFormMessage", "TQZCloseFormMessage".
    static QEvent::Type TypeOf(TFormMessage message);
    static bool IsFormMessage(const QEvent* event);

private:
    TFormMessage m_message;
    quintptr m_key;
};

// The key a module window is known by: its handle.
inline quintptr FormKey(const QWidget* window) {
    return reinterpret_cast<quintptr>(window);
}

// The main window the messages go to (set by the main-window manager when it
// starts); null before, and then nothing is posted.
QWidget* MessageTargetWindow();
void SetMessageTargetWindow(QWidget* window);
// Posts a message to the main window (0, key).
void PostFormMessage(TFormMessage message, quintptr key);

#pragma once
// Helpers the program's own widgets share: the painted controls (the 3D
// label and the panel) set their properties, colours and clicks alike, and the
// small dialogs let keys click their buttons alike.

#include "Fun/AppException.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <functional>

// ---------------------------------------------------------------- windows

// Shows a window maximised on its owner's screen. The window first takes the
// screen's free area itself, since without a window manager the maximised
// state alone changes nothing.
inline void SetMaximisedOnScreen(QWidget* window) {
    QWidget* owner = window->parentWidget();
    if (QScreen* screen = owner ? owner->screen() : window->screen())
        window->setGeometry(screen->availableGeometry());
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

// ---------------------------------------------------------------- painted controls

// Gives a property its new value; false, and nothing changed, when it had it
// already.
template <class T> bool AssignChanged(T& property, const T& value) {
    if (property == value)
        return false;
    property = value;
    return true;
}

// Sets one colour of the widget's palette and repaints the widget.
inline void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(role, color);
    widget->setPalette(p);
    widget->update();
}

// The click of a control that is no button: a left press and release inside the
// control raise OnClick; the second press of a double click raises OnDblClick
// instead, and no second click. `pressed` is the control's own state between
// the press and the release. Every mouse button's events are taken.
inline void ClickPress(QMouseEvent* e, bool& pressed) {
    if (e->button() == Qt::LeftButton)
        pressed = true;
    e->accept();
}

inline void ClickRelease(QWidget* control, QMouseEvent* e, bool& pressed,
                         const std::function<void(QObject* sender)>& onClick) {
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    const bool click = pressed && control->rect().contains(e->position().toPoint());
    pressed = false;
    if (click && onClick)
        GuardedCall([&] { onClick(control); });
}

inline void ClickDouble(QWidget* control, QMouseEvent* e,
                        const std::function<void(QObject* sender)>& onDblClick) {
    e->accept();
    if (e->button() == Qt::LeftButton && onDblClick)
        GuardedCall([&] { onDblClick(control); });
}

// ---------------------------------------------------------------- dialog keys

// Whether a key comes without modifiers (a key of the number pad counts).
inline bool IsPlainKey(const QKeyEvent* e) {
    return e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier;
}

// Clicks a button for its key: only a button the clerk sees in the window and
// may press, so a key never reaches a button the window keeps hidden (a hidden
// button may stay enabled, its data source still governing it). True when the
// button was clicked.
inline bool PressButtonByKey(QAbstractButton* button) {
    if (!button || !button->isEnabled() || !button->isVisibleTo(button->window()))
        return false;
    button->click();
    return true;
}

// A key that stands for a dialog button: the key is taken and clicks the button
// while the button is shown and enabled. False, with nothing done, when there
// is no button.
inline bool ClickButtonByKey(QKeyEvent* e, QAbstractButton* button) {
    if (!button)
        return false;
    e->accept();
    PressButtonByKey(button);
    return true;
}

// Escape (without modifiers) clicks OK, the dialog's cancel button, as the
// platform's dialog keys did; false for any other key.
inline bool EscapeClicksOk(QKeyEvent* e, QAbstractButton* ok) {
    return e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && ClickButtonByKey(e, ok);
}

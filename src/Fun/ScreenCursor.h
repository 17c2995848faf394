#pragma once
// The program's one screen cursor: setting it replaces whatever
// cursor the application shows over all its windows, and the default cursor
// takes every replacement away again (however many were set).

#include <QApplication>
#include <QCursor>

inline void ResetScreenCursor() {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

inline void SetScreenCursor(Qt::CursorShape shape) {
    if (shape == Qt::ArrowCursor) {
        ResetScreenCursor();
        return;
    }
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(shape));
    else
        QApplication::setOverrideCursor(QCursor(shape));
}

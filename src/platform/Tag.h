#pragma once
// The Tag number the original platform gave every control and command: kept
// here as a dynamic property, so any widget or action can carry one.

#include <QObject>
#include <QVariant>

inline int TagOf(const QObject* object) {
    return object ? object->property("Tag").toInt() : 0;
}
inline void SetTag(QObject* object, int tag) {
    object->setProperty("Tag", tag);
}

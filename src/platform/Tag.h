#pragma once
// The Tag number the program gives controls and commands to steer them: kept
// as a dynamic property, so any widget or action can carry one.

#include <QObject>
#include <QVariant>

inline int TagOf(const QObject* object) {
    return object ? object->property("Tag").toInt() : 0;
}
inline void SetTag(QObject* object, int tag) {
    object->setProperty("Tag", tag);
}

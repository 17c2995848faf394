#include "InputMethods.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace InputMethods {

QStringList Available() {
    QStringList names;
    for (const char* variable : {"QT_IM_MODULE", "GTK_IM_MODULE", "XMODIFIERS"}) {
        QString value = qEnvironmentVariable(variable).trimmed();
        if (value.startsWith(QLatin1String("@im=")))
            value = value.mid(4);
        if (!value.isEmpty() && !names.contains(value, Qt::CaseInsensitive))
            names << value;
    }
    return names;
}

void SetEnabled(QWidget* widget, bool on) {
    if (!widget)
        return;
    widget->setAttribute(Qt::WA_InputMethodEnabled, on);
    if (widget->hasFocus() && QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void Request(QWidget* widget, const QString& name) {
    // Qt cannot pick a desktop input method by name: a text field asks for
    // input-method input, whatever the name (an empty name is the desktop's default).
    Q_UNUSED(name);
    SetEnabled(widget, true);
}

QString Current() {
    return Available().value(0);
}

} // namespace InputMethods

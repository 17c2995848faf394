#pragma once
// The keyboard input methods. Text fields ask for the configured input method
// on entry and number and date fields switch input methods off. Qt cannot name
// or choose a desktop input method, so the name is the program's own state and
// switching is a request that never fails: "off" disables input-method input on
// the widget, "on" enables it.

#include <QString>
#include <QStringList>

class QWidget;

namespace InputMethods {

// The input methods the desktop announces (from its environment); may be empty.
QStringList Available();
// Input-method input on or off for a widget.
void SetEnabled(QWidget* widget, bool on);
// Asks for the named input method on the widget: input-method input on.
void Request(QWidget* widget, const QString& name);
// The name of the input method in use, as far as the desktop tells it.
QString Current();

} // namespace InputMethods

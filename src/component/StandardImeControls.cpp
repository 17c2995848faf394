// The controls' side of the input-method walk: how one of the program's
// controls, or another component, takes an input-method name, and which typed
// controls take plain text.

#include "component/StandardServices.h"

#include "Fun/QZShell.h"
#include "component/QZComboUnit.h"
#include "component/QZEditBase.h"
#include "platform/InputMethods.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace {

class TStandardImeControls : public IImeControls {
public:
    // The program's controls keep the name with their focus style; other
    // components (grids, find dialogs) take it as a property. A control that
    // has the focus switches at once, the others when they get it.
    void SetImeName(QObject* object, const QString& name) override {
        if (auto* style = dynamic_cast<TQZFocusStyle*>(object))
            style->ImeName = name;
        else
            object->setProperty("ImeName", name);
        auto* widget = qobject_cast<QWidget*>(object);
        QWidget* focused = QApplication::focusWidget();
        if (widget && focused && (focused == widget || widget->isAncestorOf(focused)))
            InputMethods::Request(focused, name);
    }

    // The combo boxes and the edits (the combo edits among them) keep their
    // content type themselves; anything else may carry it as a property.
    bool TakesText(QObject* object) override { return editTypeOf(object) == etString; }

private:
    static TEditTypes editTypeOf(QObject* object) {
        if (object->inherits("TQZComboBox"))
            return static_cast<TQZComboBox*>(object)->EditType();
        if (object->inherits("TQZInputEdit"))
            return static_cast<TQZInputEdit*>(object)->EditType();
        return TEditTypes(object->property("EditType").toInt());
    }
};

} // namespace

IImeControls& StandardImeControls() {
    static TStandardImeControls controls;
    return controls;
}

/*
 * Gives the small start-up dialogs their keyboard handling: one event filter on the dialog and all
 * its controls turns F3 and F4 into clicks on the OK and close buttons. Enter inside a registered
 * entry field moves the focus to the next tab-order control. The file also provides a proxy style
 * that shows '*' in password edits, and the painted key-and-card decoration.
 */
#include "app/DialogKeys.h"

#include "component/QZWidgetHelpers.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>

// The filter is a child of the dialog and is deleted with it. Only controls that exist at this
// moment get the filter.
TDialogKeys::TDialogKeys(QDialog* dialog, QPushButton* okButton, QPushButton* closeButton)
    : QObject(dialog), m_dialog(dialog), m_ok(okButton), m_close(closeButton) {
    dialog->installEventFilter(this);
    for (QWidget* w : dialog->findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TDialogKeys::AddEntryField(QWidget* field) {
    // Kept as QPointer so that a deleted field turns null and entryFieldOf skips it.
    m_fields << field;
}

QWidget* TDialogKeys::entryFieldOf(QObject* watched) const {
    // Matches the field itself or any widget inside it, such as a combo box's edit part.
    for (const QPointer<QWidget>& field : m_fields)
        if (field && (field == watched ||
                      (watched->isWidgetType() && field->isAncestorOf(static_cast<QWidget*>(watched)))))
            return field;
    return nullptr;
}

// The next control after the field that takes the focus by Tab, skipping the
// field's own parts (a combo box's edit part) and hidden or disabled controls.
void TDialogKeys::moveFocusFrom(QWidget* field) {
    QWidget* w = field;
    // Stops when the chain returns null or comes back round to the field. Controls in other
    // windows, parts of the field, and hidden, disabled or non-Tab controls are passed over.
    for (;;) {
        w = w->nextInFocusChain();
        if (!w || w == field)
            return;
        if (w->window() == m_dialog && !field->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
            w->isEnabled() && w->isVisibleTo(m_dialog)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool TDialogKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped so keypad Enter counts as Enter; any real modifier, as in
    // Shift+F3, lets the key through.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    // A deleted button gives a null pointer here, and the key then falls through to the Enter
    // check.
    QPushButton* button = key->key() == Qt::Key_F3   ? m_ok.data()
                          : key->key() == Qt::Key_F4 ? m_close.data()
                                                     : nullptr;
    if (button) {
        PressButtonByKey(button);
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (QWidget* field = entryFieldOf(watched)) {
            moveFocusFrom(field);
            return true;
        }
    }
    // Every other key reaches the control unchanged.
    return false;
}

namespace {
class TStarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

void UseStarPasswordCharacter(QObject* owner, const QList<QWidget*>& edits) {
    // One style object is shared by all the edits and is owned by owner.
    auto* style = new TStarPasswordStyle;
    style->setParent(owner);
    for (QWidget* edit : edits)
        edit->setStyle(style);
}

QPixmap DialogDecoration(const QSize& size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, QColor(30, 90, 170));
    ground.setColorAt(1, QColor(120, 180, 230));
    p.fillRect(pixmap.rect(), ground);

    // One unit is a 48th of the shorter side. On the 140 by 248 label that is about 2.92 px, so
    // the 32-unit card is about 93 px wide.
    const qreal unit = qMin(size.width(), size.height()) / 48.0;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    // the card
    p.setPen(QPen(QColor(255, 255, 255, 200), unit));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(centre.x() - 16 * unit, centre.y() - 12 * unit, 32 * unit, 24 * unit), 3 * unit,
                      3 * unit);
    // the key: a ring and a bit
    p.setPen(QPen(QColor(250, 210, 60), 3 * unit, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(centre.x() - 8 * unit, centre.y()), 5 * unit, 5 * unit);
    QPainterPath bit;
    bit.moveTo(centre.x() - 3 * unit, centre.y());
    bit.lineTo(centre.x() + 12 * unit, centre.y());
    bit.moveTo(centre.x() + 8 * unit, centre.y());
    bit.lineTo(centre.x() + 8 * unit, centre.y() + 5 * unit);
    bit.moveTo(centre.x() + 12 * unit, centre.y());
    bit.lineTo(centre.x() + 12 * unit, centre.y() + 4 * unit);
    p.drawPath(bit);
    return pixmap;
}

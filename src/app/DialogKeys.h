#pragma once
// The keyboard of the small start-up dialogs (logon and first-run setup). The
// window sees its keys before the focused control does: F3 clicks the OK
// button and F4 the close button, each only while it is enabled, and Enter in
// an entry field moves the focus to the next control in tab order.

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>

class QDialog;
class QPushButton;
class QWidget;

class TDialogKeys : public QObject {
public:
    // Watches the dialog and every control it holds when this is made, so it
    // is made after the dialog's controls.
    TDialogKeys(QDialog* dialog, QPushButton* okButton, QPushButton* closeButton);

    // Enter in the field (or in its edit part) moves the focus on.
    void AddEntryField(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* entryFieldOf(QObject* watched) const;
    void moveFocusFrom(QWidget* field);

    QDialog* m_dialog;
    QPointer<QPushButton> m_ok, m_close;
    QList<QPointer<QWidget>> m_fields;
};

// Password edits of these dialogs show "*" for each character typed. Call it
// after the edits are made: the style belongs to `owner` and goes after them.
void UseStarPasswordCharacter(QObject* owner, const QList<QWidget*>& edits);

// The decoration of the two dialogs: a key over a card on a blue ground,
// drawn at the given size.
QPixmap DialogDecoration(const QSize& size);

#pragma once
// The radio choosers the shared routines fill: TSelectItemQueryForm (OK and
// Close, on top) and TSelectItemForm (OK only; closing the window cancels).
// The caller adds the items to RadioGroup, may choose one, shows the dialog
// modally and reads Choice (from 1) on OK.

#include <QDialog>
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QPushButton;
class QRadioButton;

// A framed group of radio buttons over a list of items, one of them chosen
// (ItemIndex, -1 for none). The items share the group's height evenly; when a
// column would crowd them, they continue in a further column.
class TChoiceRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TChoiceRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    void AddItem(const QString& item);
    int Count() const { return int(m_items.size()); }
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void rebuild();
    void arrange();

    QStringList m_items;
    QList<QRadioButton*> m_buttons;
    QButtonGroup* m_group;
};

// What the two choosers share: the radio group, OK and Choice.
class TSelectItemFormBase : public QDialog {
    Q_OBJECT
public:
    TChoiceRadioGroup* RadioGroup;
    QPushButton* Button_ok;
    int Choice = 0;

    // The taller window of a long list: 252 pixels high with a radio group of 166.
    void SetTall();

protected:
    TSelectItemFormBase(int clientHeight, bool withClose);
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void placeButtons();

    QPushButton* m_close = nullptr;

private:
    void okClick();
};

class TSelectItemQueryForm : public TSelectItemFormBase {
    Q_OBJECT
public:
    TSelectItemQueryForm();
    QPushButton* Button_Close;
};

class TSelectItemForm : public TSelectItemFormBase {
    Q_OBJECT
public:
    TSelectItemForm();
};

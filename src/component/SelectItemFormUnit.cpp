/*
 * Implements a radio-button group and the two option choosers built on it. TChoiceRadioGroup keeps
 * the item texts and rebuilds one radio button per item in an exclusive QButtonGroup whose ids are
 * the item indexes. It lays the buttons out in columns on each rebuild and resize.
 * TSelectItemFormBase places the group and the buttons, fits the group's height to two to four
 * items when shown, and turns the checked index into Choice counting from 1. Its two subclasses
 * differ in the Close button, the height and staying on top.
 */
#include "component/SelectItemFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "component/QZWidgetHelpers.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

// ---------------------------------------------------------------- TChoiceRadioGroup

TChoiceRadioGroup::TChoiceRadioGroup(QWidget* parent) : QGroupBox(parent), m_group(new QButtonGroup(this)) {
    m_group->setExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TChoiceRadioGroup::SetItems(const QStringList& items) {
    m_items = items;
    rebuild();
}

void TChoiceRadioGroup::AddItem(const QString& item) {
    m_items << item;
    rebuild();
}

int TChoiceRadioGroup::ItemIndex() const {
    return m_group->checkedId();
}

// An out-of-range index, -1 included, clears the choice; an exclusive group will not uncheck its
// checked button, so exclusivity is switched off around that step.
void TChoiceRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < m_buttons.size()) {
        m_buttons[index]->setChecked(true);
    } else if (QAbstractButton* checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

QRadioButton* TChoiceRadioGroup::Button(int index) const {
    return m_buttons.value(index);
}

void TChoiceRadioGroup::rebuild() {
    // The chosen index is kept across the rebuild; if it no longer exists, no button is checked
    // afterwards.
    const int chosen = ItemIndex();
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new QRadioButton(m_items[i], this);
        m_group->addButton(b, i);
        m_buttons << b;
        b->show();
    }
    SetItemIndex(chosen);
    arrange();
}

void TChoiceRadioGroup::arrange() {
    if (m_buttons.isEmpty())
        return;
    // The top inset leaves room for the frame's title; the sides keep 8 pixels.
    const QRect area = contentsRect().adjusted(8, fontMetrics().height() / 2 + 4, -8, -4);
    const int rowHeight = qMax(fontMetrics().height() + 4, 16);
    const int n = int(m_buttons.size());
    // Example: 7 items in an area 100 pixels high with rows of 20 fit 5 rows, so they take 2
    // columns of 4 rows and item 4 starts the second column. Buttons are at most rowHeight + 2
    // high.
    const int rowsFit = qMax(1, area.height() / rowHeight);
    const int columns = (n + rowsFit - 1) / rowsFit;
    const int rows = (n + columns - 1) / columns;
    const int columnWidth = area.width() / columns;
    const int step = area.height() / rows;
    for (int i = 0; i < n; ++i) {
        const int column = i / rows, row = i % rows;
        m_buttons[i]->setGeometry(area.left() + column * columnWidth, area.top() + row * step, columnWidth,
                                  qMin(step, rowHeight + 2));
    }
}

void TChoiceRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    arrange();
}

// The group hands the focus to its chosen button (or the first).
void TChoiceRadioGroup::focusInEvent(QFocusEvent* event) {
    QGroupBox::focusInEvent(event);
    // With nothing chosen ItemIndex is -1, so the first button gets the focus; an empty group
    // keeps the focus itself.
    const int i = qMax(0, ItemIndex());
    if (i < m_buttons.size())
        m_buttons[i]->setFocus(event->reason());
}

// ---------------------------------------------------------------- TSelectItemFormBase

TSelectItemFormBase::TSelectItemFormBase(int clientHeight, bool withClose) : QDialog(nullptr) {
    setWindowTitle(QStringLiteral("打印选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(396, clientHeight);
    RadioGroup = new TChoiceRadioGroup(this);
    RadioGroup->setGeometry(16, 10, 364, 129);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setDefault(true);
    if (withClose) {
        m_close = new QPushButton(QStringLiteral("关闭"), this);
        connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    }
    connect(Button_ok, &QPushButton::clicked, this, [this] { GuardedCall([&] { okClick(); }); });
    placeButtons();
}

// The buttons sit below the radio group, centred.
void TSelectItemFormBase::placeButtons() {
    // Example: at 193 pixels high the group's bottom is 138 (top 10, height 129), so top is
    // max(148, 156) = 156.
    const int top = qMax(RadioGroup->geometry().bottom() + 10, height() - 37);
    if (m_close) {
        Button_ok->setGeometry(width() / 2 - 85, top, 75, 25);
        m_close->setGeometry(width() / 2 + 10, top, 75, 25);
    } else {
        Button_ok->setGeometry((width() - 75) / 2, top, 75, 25);
    }
}

void TSelectItemFormBase::SetTall() {
    setFixedSize(width(), 252 - 25); // the outer height less the caption bar
    RadioGroup->resize(RadioGroup->width(), 166);
    placeButtons();
}

void TSelectItemFormBase::showEvent(QShowEvent* event) {
    // Heights for 2, 3 and 4 items; other counts keep the height set by the constructor or by
    // SetTall.
    const int heights[] = {0, 0, 89, 113, 129};
    const int n = RadioGroup->Count();
    if (n >= 2 && n <= 4) {
        RadioGroup->resize(RadioGroup->width(), heights[n]);
        placeButtons();
    }
    // An empty choice becomes the first item, so OK can accept at once.
    if (RadioGroup->ItemIndex() < 0 && n > 0)
        RadioGroup->SetItemIndex(0);
    QDialog::showEvent(event);
    RadioGroup->setFocus(Qt::OtherFocusReason);
}

// Escape clicks OK, the dialog's cancel button (as the platform's dialog keys did).
void TSelectItemFormBase::keyPressEvent(QKeyEvent* event) {
    if (!EscapeClicksOk(event, Button_ok))
        QDialog::keyPressEvent(event);
}

void TSelectItemFormBase::okClick() {
    const int index = RadioGroup->ItemIndex();
    if (index < 0) {
        ShowInfoBox(QStringLiteral("必须选择一个选项"));
        return;
    }
    // Choice counts from 1: the first item gives 1.
    Choice = index + 1;
    accept();
}

// ---------------------------------------------------------------- the two choosers

TSelectItemQueryForm::TSelectItemQueryForm() : TSelectItemFormBase(193, true) {
    Button_Close = m_close;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

TSelectItemForm::TSelectItemForm() : TSelectItemFormBase(188, false) {}

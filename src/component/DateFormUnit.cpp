/*
 * Builds the calendar dialog: a title row of four step buttons around a label, a Sunday-first
 * calendar with its own navigation bar hidden, and OK and Close buttons below. Every change of
 * date goes through SetDate, which selects the day, turns the calendar to that day's month and
 * rewrites the title, so the label keeps showing the selected date as yyyy-MM-dd. The step buttons
 * call step with one month or twelve months either way. A double click or Enter on a day, or F3,
 * clicks OK; F4 clicks Close.
 */
#include "component/DateFormUnit.h"

#include "Fun/AppException.h"
#include "component/QZWidgetHelpers.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A flat 22×22 tool button with a hand cursor, parented to the dialog so that Qt deletes it along
// with the dialog.
QToolButton* smallButton(const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setAutoRaise(true);
    b->setFixedSize(22, 22);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TDateForm::TDateForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("日期选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(315, 197);

    SpeedButton1 = smallButton(QStringLiteral("«"), this);
    SpeedButton1->setToolTip(QStringLiteral("上一年"));
    PrevMonthBtn = smallButton(QStringLiteral("‹"), this);
    PrevMonthBtn->setToolTip(QStringLiteral("上一月"));
    TitleLabel = new QLabel(this);
    TitleLabel->setAlignment(Qt::AlignCenter);
    NextMonthBtn = smallButton(QStringLiteral("›"), this);
    NextMonthBtn->setToolTip(QStringLiteral("下一月"));
    SpeedButton2 = smallButton(QStringLiteral("»"), this);
    SpeedButton2->setToolTip(QStringLiteral("下一年"));

    Calendar = new QCalendarWidget(this);
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    // The title row takes the place of the calendar's own navigation bar, and its buttons move the
    // calendar through step.
    Calendar->setNavigationBarVisible(false);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setGridVisible(true);
    QPalette pal = Calendar->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, Qt::white);
    Calendar->setPalette(pal);
    // The weekend columns look like the others, as on the platform's calendar.
    QTextCharFormat plain;
    // The colour is read from the dialog's palette, so the weekend names follow the platform's
    // text colour.
    plain.setForeground(palette().color(QPalette::Text));
    Calendar->setWeekdayTextFormat(Qt::Saturday, plain);
    Calendar->setWeekdayTextFormat(Qt::Sunday, plain);

    button_ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    button_ok->setDefault(true);
    button_close = new QPushButton(QStringLiteral("关闭[F4]"), this);

    auto* title = new QHBoxLayout;
    title->addWidget(SpeedButton1);
    title->addWidget(PrevMonthBtn);
    title->addWidget(TitleLabel, 1);
    title->addWidget(NextMonthBtn);
    title->addWidget(SpeedButton2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button_ok);
    buttons->addWidget(button_close);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(title);
    layout->addWidget(Calendar, 1);
    layout->addLayout(buttons);

    connect(Calendar, &QCalendarWidget::selectionChanged, this, [this] { updateTitle(); });
    // activated fires on a double click or on Enter on a day. It goes through the OK button, so a
    // disabled OK also blocks this way of accepting.
    connect(Calendar, &QCalendarWidget::activated, this, [this] {
        if (button_ok->isEnabled())
            button_ok->click();
    });
    connect(PrevMonthBtn, &QToolButton::clicked, this, [this] { step(-1); });
    connect(NextMonthBtn, &QToolButton::clicked, this, [this] { step(1); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { step(-12); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { step(12); });
    connect(button_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(button_close, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog starts on today's date; a caller's SetDate replaces it before the dialog is
    // shown.
    SetDate(QDate::currentDate());
}

QDate TDateForm::Date() const {
    return Calendar->selectedDate();
}

void TDateForm::SetDate(const QDate& date) {
    // An invalid date is ignored, which leaves the current selection, page and title as they are.
    if (!date.isValid())
        return;
    Calendar->setSelectedDate(date);
    // Selecting a date alone does not turn the page, so the calendar is also moved to the date's
    // year and month.
    Calendar->setCurrentPage(date.year(), date.month());
    updateTitle();
}

QString TDateForm::DateText() const {
    return Date().toString(QStringLiteral("yyyy-MM-dd"));
}

void TDateForm::showEvent(QShowEvent* event) {
    // The title is refreshed from the selection before the dialog appears, and the focus goes to
    // the calendar so that the arrow keys move the day at once.
    updateTitle();
    QDialog::showEvent(event);
    Calendar->setFocus();
}

// F3 and F4 reach the window from whichever control has the focus (none of
// them uses the keys); each clicks its button only while it is enabled.
void TDateForm::keyPressEvent(QKeyEvent* event) {
    QPushButton* button = nullptr;
    // Only an unmodified F3 or F4, as IsPlainKey decides, chooses a button. When ClickButtonByKey
    // returns false, the key goes on to QDialog's own handling, which keeps Esc and Enter working.
    if (IsPlainKey(event)) {
        if (event->key() == Qt::Key_F3)
            button = button_ok;
        else if (event->key() == Qt::Key_F4)
            button = button_close;
    }
    if (!ClickButtonByKey(event, button))
        QDialog::keyPressEvent(event);
}

void TDateForm::updateTitle() {
    TitleLabel->setText(DateText());
}

// A month or a year on or back; a day the shorter month lacks becomes its last day.
void TDateForm::step(int months) {
    // Examples: 2024-01-31 one month on gives 2024-02-29, and 2024-02-29 twelve months back gives
    // 2023-02-28. The result goes through SetDate, so the page and the title follow it.
    GuardedCall([&] { SetDate(Date().addMonths(months)); });
}

/*
 * Builds the splash window once and keeps it on screen for a set time. The constructor lays out
 * the title and two centred caption lines, and it records today's date in the shared data, so that
 * date is set as soon as the splash is made. paintEvent draws the background. ShowAndWait blocks
 * its caller in a local event loop until the single-shot timer ticks once.
 */
#include "app/ShowFormUnit.h"

#include "Fun/Shared.h"
#include "component/QZ3DLabelUnit.h"

#include <QApplication>
#include <QDate>
#include <QEventLoop>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TShowForm::TShowForm(int milliseconds) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    // FormCreate: today's date for everything that follows
    Shared().TodayText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    setFixedSize(371, 229);
    tmMainTimer.setInterval(milliseconds);
    tmMainTimer.setSingleShot(true);

    Title = new TQZ3DLabel(this);
    QFont title(QStringLiteral("宋体"));
    title.setPixelSize(29);
    title.setBold(true);
    Title->setFont(title);
    Title->SetFontColor(Qt::red);
    Title->SetDrawType(dtHeavyRaised);
    Title->SetTransparent(true);
    Title->SetCaption(QStringLiteral("青竹人事管理系统"));
    // Centring reads the label's current width, so it comes after the font and caption are set.
    Title->move((width() - Title->width()) / 2, 70);

    QFont small(QStringLiteral("宋体"));
    small.setPixelSize(12);
    const QStringList lines{QStringLiteral("人事档案 · 考勤 · 奖罚 · 报表"), QStringLiteral("版本 1.0")};
    int y = 150;
    for (const QString& text : lines) {
        auto* line = new QLabel(text, this);
        line->setFont(small);
        line->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
        // Fitting each label to its text gives the next line its real width to centre by; lines
        // stack 22 pixels apart, at y 150 and 172.
        line->adjustSize();
        line->move((width() - line->width()) / 2, y);
        y += 22;
    }
    // With no primary screen the window stays at its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TShowForm::paintEvent(QPaintEvent*) {
    // The picture behind the title: a pale green wash with a bamboo-coloured border.
    QPainter p(this);
    QLinearGradient wash(0, 0, 0, height());
    wash.setColorAt(0, QColor(0xF4, 0xFB, 0xEE));
    wash.setColorAt(1, QColor(0xC9, 0xE7, 0xB5));
    p.fillRect(rect(), wash);
    p.setPen(QPen(QColor(0x3C, 0x8D, 0x2F), 3));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

void TShowForm::ShowAndWait() {
    show();
    // Painting at once draws the window before the loop starts processing events.
    repaint();
    // FormShow enables the timer; events are processed until its one tick.
    QEventLoop wait;
    // Connected before start, so the single tick cannot be missed.
    QObject::connect(&tmMainTimer, &QTimer::timeout, &wait, &QEventLoop::quit);
    tmMainTimer.start();
    wait.exec();
}

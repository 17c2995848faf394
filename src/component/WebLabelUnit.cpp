#include "component/WebLabelUnit.h"

#include "Fun/AppException.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

TWebLabel::TWebLabel(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false); // transparent: the parent shows through
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true); // moves without a button reach the hover colour
    SetFontColor(ColorFromBgr(clBlue));
}

QColor TWebLabel::FontColor() const {
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void TWebLabel::SetFontColor(const QColor& value) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, value);
    setPalette(p);
}

// The label's own mouse handling replaces the ordinary one: the events go no
// further than here.
void TWebLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    m_colorAtPress = FontColor();
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        SetFontColor(m_clickColor);
    }
}

void TWebLabel::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!m_enableHover)
        return;
    SetFontColor(m_hoverColor);
    if (OnHover)
        GuardedCall([&] { OnHover(this); });
}

void TWebLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    GuardedCall([&] {
        SetFontColor(m_colorAtPress);
        if (click && OnClick)
            OnClick(this);
        // A bare host ("www.example.com") or a file path is turned into a full
        // link the way the desktop's own "open" would read it.
        const QUrl url = QUrl::fromUserInput(m_url);
        if (!QDesktopServices::openUrl(url) && OnErrorLoading)
            OnErrorLoading(this, QStringLiteral("Unable to load browser"));
    });
}

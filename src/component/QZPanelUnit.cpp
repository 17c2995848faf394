#include "component/QZPanelUnit.h"

#include "component/QZWidgetHelpers.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The platform panel keeps a one-pixel outer bevel inside its edges; its own
// area for aligned children lies within it.
constexpr int kPlatformBevel = 1;

} // namespace

TQZPanel::TQZPanel(QWidget* parent) : QWidget(parent), m_faceColor(BtnFaceColor()) {
    SetColor(BtnFaceColor());
    setAttribute(Qt::WA_OpaquePaintEvent); // the painting covers every pixel
    resize(185, 41);
}

void TQZPanel::SetCaption(const QString& caption) {
    if (AssignChanged(m_caption, caption))
        update();
}

void TQZPanel::SetAlignment(TAlignment value) {
    if (AssignChanged(m_alignment, value))
        update();
}

void TQZPanel::SetBorderLine(TBorderLine value) {
    if (AssignChanged(m_borderLine, value))
        update();
}

QColor TQZPanel::Color() const {
    return palette().color(QPalette::Window);
}

void TQZPanel::SetColor(const QColor& value) {
    SetPaletteColor(this, QPalette::Window, value);
}

void TQZPanel::SetColor_High(const QColor& value) {
    if (AssignChanged(m_colorHigh, value))
        update();
}

void TQZPanel::SetColor_Low(const QColor& value) {
    if (AssignChanged(m_colorLow, value))
        update();
}

void TQZPanel::SetFaceColor(const QColor& value) {
    if (AssignChanged(m_faceColor, value))
        update();
}

void TQZPanel::SetShadowColor(const QColor& value) {
    if (AssignChanged(m_shadowColor, value))
        update();
}

void TQZPanel::SetShadowWidth(int value) {
    if (value == m_shadowWidth)
        return;
    m_shadowWidth = qBound(0, value, 10);
    layOutChildren();
    update();
}

void TQZPanel::SetTextStyle(TTextStyle value) {
    if (AssignChanged(m_textStyle, value))
        update();
}

QColor TQZPanel::FontColor() const {
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void TQZPanel::SetFontColor(const QColor& value) {
    SetPaletteColor(this, QPalette::WindowText, value);
}

QRect TQZPanel::ShadowRect() const {
    const int d = m_shadowWidth / 2;
    return QRect(QPoint(2 * d, 2 * d), QPoint(width() - 1, height() - 1));
}

QRect TQZPanel::FaceRect() const {
    return ShadowRect().translated(-m_shadowWidth, -m_shadowWidth);
}

QRect TQZPanel::ChildArea() const {
    const int d = m_shadowWidth / 2;
    const QRect own = rect().adjusted(kPlatformBevel, kPlatformBevel, -kPlatformBevel, -kPlatformBevel);
    return own.adjusted(-d, -d, d, d).translated(-d, -d);
}

namespace {

// Widgets a layout places, its nested layouts' included (hidden ones are not placed).
void CollectPlacedWidgets(QLayout* layout, QList<QWidget*>& widgets) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->isEmpty())
            continue;
        if (QWidget* widget = item->widget())
            widgets << widget;
        else if (QLayout* inner = item->layout())
            CollectPlacedWidgets(inner, widgets);
    }
}

// Where the layout works: a copy of the child area far inside the positive
// quarter, a place Qt itself never gives a layout.
constexpr int kLayoutOrigin = 1 << 14;

} // namespace

// Qt's layouts place no item left of or above the widget's origin, while the
// panel's area reaches beyond them. So the layout works in a copy of the area
// moved to kLayoutOrigin, and the items are moved back into place afterwards.
// The layout keeps that copy as its geometry until it is invalidated or Qt lays
// it out again in the widget's own rectangle; only then is it done again.
void TQZPanel::layOutChildren() {
    QLayout* own = layout();
    if (!own)
        return;
    const QRect area = ChildArea();
    const QRect work(QPoint(kLayoutOrigin, kLayoutOrigin), area.size());
    if (own->geometry() == work)
        return;
    own->setGeometry(work);
    QList<QWidget*> widgets;
    CollectPlacedWidgets(own, widgets);
    const QPoint back = area.topLeft() - work.topLeft();
    for (QWidget* widget : widgets)
        widget->move(widget->pos() + back);
}

bool TQZPanel::event(QEvent* event) {
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        layOutChildren();
        break;
    default:
        break;
    }
    return result;
}

void TQZPanel::paintEvent(QPaintEvent*) {
    const int w = width(), h = height(), s = m_shadowWidth;
    QPainter painter(this);
    painter.fillRect(rect(), Color());
    painter.fillRect(ShadowRect(), m_shadowColor);
    const QRect face = FaceRect();
    painter.fillRect(face, m_faceColor);

    if (m_borderLine != blNone) {
        // Two strokes of one-pixel lines, each stopping short of its end point:
        // up the left side and along the top, then down the right side and back
        // along the bottom.
        const QColor first = m_borderLine == blRaised ? m_colorHigh : m_colorLow;
        const QColor second = m_borderLine == blRaised ? m_colorLow : m_colorHigh;
        const int right = w - s - 1, bottom = h - s - 1;
        painter.fillRect(QRect(QPoint(0, 1), QPoint(0, bottom)), first);
        painter.fillRect(QRect(QPoint(0, 0), QPoint(right - 1, 0)), first);
        painter.fillRect(QRect(QPoint(right, 0), QPoint(right, bottom - 1)), second);
        painter.fillRect(QRect(QPoint(1, bottom), QPoint(right, bottom)), second);
    }

    // The caption sits in a band one line of "W" high, centred in the face. The
    // text is placed at the band's top: the vertical-centre flag has no effect on
    // text that may run to several lines.
    painter.setFont(font());
    const int lineHeight = QFontMetrics(font()).height();
    const int faceBottom = face.bottom() + 1;
    const int top = (face.top() + faceBottom - lineHeight) / 2;
    const QRect textRect(face.left(), top, face.width(), lineHeight);
    const int flags =
        int(HorizontalFlag(m_alignment)) | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextShowMnemonic;
    if (m_textStyle != txNone) {
        const int offset = m_textStyle == txRaised ? -1 : 1;
        painter.setPen(m_colorHigh);
        painter.drawText(textRect.translated(offset, offset), flags, m_caption);
    }
    painter.setPen(FontColor());
    painter.drawText(textRect, flags, m_caption);
}

// A click is a left press and release inside the panel; the second press of a
// double click raises OnDblClick instead and no second click.
void TQZPanel::mousePressEvent(QMouseEvent* event) {
    ClickPress(event, m_pressed);
}

void TQZPanel::mouseReleaseEvent(QMouseEvent* event) {
    ClickRelease(this, event, m_pressed, OnClick);
}

void TQZPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    ClickDouble(this, event, OnDblClick);
}

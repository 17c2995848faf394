/*
 * Implements TCustomExtLabel, a widget that draws its caption in one to three passes of offset,
 * differently coloured text to get a shadow, raised or inset look, and that resizes itself to the
 * caption while AutoSize is on. Setters store the new value, most only when it changed, then
 * repaint, refit or re-register the accelerator as the value needs. DrawCaption serves two
 * callers: paintEvent passes a painter to draw, and FitToCaption passes no painter with dfCalcRect
 * to measure. The caption's accelerator is grabbed as a window shortcut, and event() answers it by
 * focusing FocusControl.
 */
#include "component/QZ3DLabelUnit.h"

#include "Fun/AppException.h"
#include "component/QZWidgetHelpers.h"
#include "platform/Gbk.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <cstdlib>
#include <vector>

namespace {

// The caption was copied into a 256-byte buffer in the users' code page before
// it was drawn, so at most 255 bytes of it ever show.
constexpr int kCaptionBytes = 255;

} // namespace

TCustomExtLabel::TCustomExtLabel(QWidget* parent) : QWidget(parent) {
    // The label fills its whole rectangle itself in paintEvent unless it is transparent, so Qt
    // need not paint what lies beneath; SetTransparent turns this off.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(66, 18);
}

// An unchanged caption does nothing. The accelerator is re-registered first because its letter
// comes from the caption.
void TCustomExtLabel::SetCaption(const QString& caption) {
    if (!AssignChanged(m_caption, caption))
        return;
    updateAccelerator();
    update();
    FitToCaption();
}

void TCustomExtLabel::SetAlignment(TAlignment value) {
    if (AssignChanged(m_alignment, value))
        update();
}

// Turning AutoSize on refits at once; turning it off leaves the bounds as they are.
void TCustomExtLabel::SetAutoSize(bool value) {
    if (AssignChanged(m_autoSize, value))
        FitToCaption();
}

void TCustomExtLabel::SetShowAccelChar(bool value) {
    if (!AssignChanged(m_showAccelChar, value))
        return;
    updateAccelerator();
    update();
}

void TCustomExtLabel::SetWordWrap(bool value) {
    if (AssignChanged(m_wordWrap, value))
        FitToCaption();
}

void TCustomExtLabel::SetTransparent(bool value) {
    if (!AssignChanged(m_transparent, value))
        return;
    // Transparent labels must let the parent show through, so the opaque-paint promise is dropped
    // while transparent.
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
    update();
}

void TCustomExtLabel::SetFocusControl(QWidget* control) {
    // There is no changed-check here, so setting the same control again still releases and
    // re-grabs the shortcut.
    m_focusControl = control;
    updateAccelerator();
}

void TCustomExtLabel::SetLightColor(const QColor& value) {
    m_lightColor = value;
    update();
}

void TCustomExtLabel::SetDarkColor(const QColor& value) {
    m_darkColor = value;
    update();
}

void TCustomExtLabel::SetDrawType(TDrawType value) {
    // Refits even when the type is unchanged, because the effect's passes shift the measured
    // extent.
    m_drawType = value;
    FitToCaption();
    update();
}

void TCustomExtLabel::SetShadowIndent(int value) {
    // An out-of-range value such as 60 keeps the old indent, but the label is still refitted and
    // repainted when it draws a shadow.
    if (value >= -50 && value <= 50)
        m_shadowIndent = value;
    if (m_drawType == dtShadow) {
        FitToCaption();
        update();
    }
}

QColor TCustomExtLabel::Color() const {
    return palette().color(QPalette::Window);
}

void TCustomExtLabel::SetColor(const QColor& value) {
    SetPaletteColor(this, QPalette::Window, value);
}

QColor TCustomExtLabel::FontColor() const {
    // Reads the Active colour group, while SetFontColor goes through SetPaletteColor.
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void TCustomExtLabel::SetFontColor(const QColor& value) {
    SetPaletteColor(this, QPalette::WindowText, value);
}

void TCustomExtLabel::DrawCaption(QPainter* painter, TEdges& rect, unsigned flags, Qt::Alignment alignment) {
    const bool measure = flags & dfCalcRect;
    // Only the first 255 bytes of the caption in the users' code page are measured or drawn.
    QString text = Gbk::CutToBytes(m_caption, kCaptionBytes);
    // A label never measures as nothing: an empty caption, or a lone accelerator
    // mark, takes the room of one blank.
    if (measure && (text.isEmpty() || (m_showAccelChar && text == QLatin1String("&"))))
        text = QStringLiteral(" ");

    // Vertical placement is always the top; only the horizontal bits of `alignment` are kept.
    int qtFlags = int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    if (flags & dfWordBreak)
        qtFlags |= Qt::TextWordWrap;
    if (flags & dfExpandTabs)
        qtFlags |= Qt::TextExpandTabs;
    // The "&" marks an underlined mnemonic only while ShowAccelChar is on and the caller did not
    // ask for dfNoPrefix.
    if (m_showAccelChar && !(flags & dfNoPrefix))
        qtFlags |= Qt::TextShowMnemonic;

    struct Pass {
        QColor color;
        int offset;
    };
    std::vector<Pass> passes;
    // A disabled label draws one grey pass with no effect, whatever DrawType is.
    if (!isEnabled()) {
        passes.push_back({GrayTextColor(), 0});
    } else {
        const QColor own = FontColor();
        const int i = m_shadowIndent;
        switch (m_drawType) {
        case dtNone:
            passes = {{own, 0}};
            break;
        case dtShadow:
            // With indent 3 the dark copy sits 3 pixels right and down and the caption at 0; with
            // -3 the dark copy sits at 0 and the caption at 3, so the shadow always lies up-left
            // or down-right of the text by the indent.
            if (i > 0)
                passes = {{m_darkColor, i}, {own, 0}};
            else
                passes = {{m_darkColor, 0}, {own, -i}};
            break;
        case dtLightRaised:
            // Raised: light copy one pixel up-left; inset (dtLightInsert, dtHeavyInsert): light
            // copy one pixel down-right; the heavy forms add a dark copy on the opposite side.
            passes = {{m_lightColor, -1}, {own, 0}};
            break;
        case dtHeavyRaised:
            passes = {{m_lightColor, -1}, {m_darkColor, 1}, {own, 0}};
            break;
        case dtLightInsert:
            passes = {{m_lightColor, 1}, {own, 0}};
            break;
        case dtHeavyInsert:
            passes = {{m_lightColor, 1}, {m_darkColor, -1}, {own, 0}};
            break;
        }
    }

    const QFontMetrics metrics(font());
    if (painter)
        painter->setFont(font());
    const int left = rect.Left, top = rect.Top;
    // Passes run in order and the caption's own colour is always last, so it lands on top of the
    // effect copies.
    for (const Pass& pass : passes) {
        // Only the left and top edges follow the offset; the right and bottom
        // stay where the previous pass left them.
        rect.Left = left + pass.offset;
        rect.Top = top + pass.offset;
        const QRect box(rect.Left, rect.Top, qMax(0, rect.Right - rect.Left),
                        qMax(0, rect.Bottom - rect.Top));
        if (measure) {
            const QRect used = metrics.boundingRect(box, qtFlags, text);
            // When measuring, each pass overwrites right and bottom, so the last pass (the caption
            // itself) decides the result.
            rect.Right = rect.Left + used.width();
            rect.Bottom = rect.Top + used.height();
        } else if (painter) {
            painter->setPen(pass.color);
            painter->drawText(box, qtFlags, text);
        }
    }
}

void TCustomExtLabel::FitToCaption() {
    // Without AutoSize the bounds are never touched, not even on font or caption changes.
    if (!m_autoSize)
        return;
    // Measures from the origin with the current width as the wrapping width, and with the default
    // left alignment.
    TEdges r{0, 0, width(), height()};
    DrawCaption(nullptr, r, (m_wordWrap ? dfWordBreak : 0u) | dfCalcRect | dfExpandTabs);
    // Room for the effect: the shadow's indent in either direction, or 2 pixels for the other
    // looks.
    const int extra = m_drawType == dtShadow ? std::abs(m_shadowIndent) : 2;
    // A right-justified label keeps its right edge and grows to the left.
    int newLeft = x();
    if (m_alignment == taRightJustify)
        newLeft += width() - (r.Right + extra);
    setGeometry(newLeft, y(), r.Right + extra, r.Bottom + extra);
}

void TCustomExtLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), Color());
    TEdges r{0, 0, width(), height()};
    // Painting always passes dfWordBreak; WordWrap matters only to measuring.
    DrawCaption(&painter, r, dfWordBreak | dfExpandTabs, HorizontalFlag(m_alignment));
}

void TCustomExtLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font changes the caption's size, so the label refits.
    if (event->type() == QEvent::FontChange)
        FitToCaption();
}

// The accelerator letter of the caption focuses FocusControl: the label holds
// the window's shortcut for it while there is a control to focus.
void TCustomExtLabel::updateAccelerator() {
    // An id of 0 means no shortcut is held; the old one is released before any new grab so a
    // caption change never leaves two.
    if (m_acceleratorId) {
        releaseShortcut(m_acceleratorId);
        m_acceleratorId = 0;
    }
    if (!m_focusControl || !m_showAccelChar)
        return;
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    // A caption with no "&" letter gives an empty key, and then no shortcut is held.
    if (!key.isEmpty())
        m_acceleratorId = grabShortcut(key);
}

bool TCustomExtLabel::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent*>(event)->shortcutId() == m_acceleratorId && m_acceleratorId) {
        QWidget* target = m_focusControl;
        // When the control cannot take focus, the event is ignored and false is returned, so it is
        // not treated as handled.
        if (target && isEnabled() && m_showAccelChar && target->isVisible() && target->isEnabled()) {
            target->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        event->ignore();
        return false;
    }
    return QWidget::event(event);
}

void TCustomExtLabel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (OnMouseEnter)
        GuardedCall([&] { OnMouseEnter(this); });
}

void TCustomExtLabel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (OnMouseLeave)
        GuardedCall([&] { OnMouseLeave(this); });
}

void TCustomExtLabel::mousePressEvent(QMouseEvent* event) {
    // m_pressed carries the press over to ClickRelease, which gets OnClick along with it.
    ClickPress(event, m_pressed);
}

void TCustomExtLabel::mouseReleaseEvent(QMouseEvent* event) {
    ClickRelease(this, event, m_pressed, OnClick);
}

void TCustomExtLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    ClickDouble(this, event, OnDblClick);
}

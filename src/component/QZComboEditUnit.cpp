/*
 * Builds edits with an inner part at their right end. TQZSideEdit places that part, keeps the text
 * clear of it, and runs focus entry and exit and the read-only state through an optional field
 * link. TQZCustomComboEdit fills the part with a TEditButton and fires OnButtonClick from a click
 * or from ClickKey. applyGlyph rebuilds the button's picture after every caption, glyph, count,
 * kind or ellipsis-width change. TQZLCustomComboEdit puts a QLabel caption there instead. The DB
 * variants call BindField in their constructors: typing must then first begin the change through
 * the link, Escape restores the field, and leaving writes the text back.
 */
#include "component/QZComboEditUnit.h"

#include "Fun/AppException.h"
#include "component/QZEditUnit.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

// ---------------------------------------------------------------- TEditButton

TEditButton::TEditButton(QWidget* parent) : QToolButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The button is painted first, then two vertical lines are drawn over its left edge: a
// Button-coloured one at x 0, and a Light-coloured one at x 1 that is one pixel shorter at each
// end.
void TEditButton::paintEvent(QPaintEvent* e) {
    QToolButton::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Button));
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(1, 1, 1, height() - 2);
}

// ---------------------------------------------------------------- TQZSideEdit

TQZSideEdit::TQZSideEdit(QWidget* parent, TImeRule rule)
    : TQZInputEdit(parent), TQZFocusStyle(this, rule), m_side(new QWidget(this)) {
    SetTypedPart(this);
    m_side->setCursor(Qt::ArrowCursor);
    // SideKey gets every key first (ClickKey in the button edit). Otherwise Escape on a bound edit
    // with a data source restores the field's value. A true result means the key was handled.
    KeyHook = [this](QKeyEvent* e) {
        if (SideKey(e))
            return true;
        if (e->key() == Qt::Key_Escape && m_data && m_data->DataSource()) {
            m_data->Restore();
            e->ignore(); // the window sees Escape as well
            return true;
        }
        return false;
    };
    // Places the part with the default width before any resize event arrives.
    LayoutSide();
}

// Only the data-aware constructors call this; until then m_data is null and every m_data check
// elsewhere skips the field. BeforeChange refuses typing when direct input is off or ReadOnly is
// set. Otherwise it asks the link to begin the change, and it allows typing only if the edit is no
// longer read-only afterwards.
void TQZSideEdit::BindField() {
    m_data = std::make_unique<TQZEditFieldLink>(this);
    m_data->OnEditingChange = [this] { UpdateReadOnly(); };
    BeforeChange = [this] {
        if (!m_directInput || m_readOnly)
            return false;
        m_data->BeginChange();
        return !isReadOnly();
    };
    AcceptChar = [this](QChar ch) { return m_data->AcceptsChar(ch); };
    UpdateReadOnly();
}

void TQZSideEdit::UpdateReadOnly() {
    // Read-only when any of three holds: direct input off, ReadOnly set, or a bound field that is
    // not editing. For example, DirectInput true, ReadOnly false and Editing() false still gives
    // read-only.
    setReadOnly(!m_directInput || m_readOnly || (m_data && !m_data->Editing()));
}

void TQZSideEdit::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    // The link gets the same flag, so its own read-only state matches the control's.
    if (m_data)
        m_data->SetReadOnly(readOnly);
    UpdateReadOnly();
}

void TQZSideEdit::SetDirectInput(bool on) {
    m_directInput = on;
    UpdateReadOnly();
}

void TQZSideEdit::SetButtonWidth(int width) {
    m_buttonWidth = width;
    LayoutSide();
}

void TQZSideEdit::SetButtonHint(const QString& hint) {
    m_buttonHint = hint;
    m_side->setToolTip(hint);
}

void TQZSideEdit::LayoutSide() {
    // A width of 0 or 1 hides the part and gives the text the full width; SetButtonEnabled(false)
    // uses width 0 this way.
    const bool shown = m_buttonWidth > 1;
    m_side->setVisible(shown);
    if (!shown) {
        setTextMargins(0, 0, 0, 0);
        return;
    }
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    // Example: an edit 120 wide with a 21-pixel button and a frame of 2 puts the part at x 97, y
    // 2, 21 wide and height minus 4 tall. The max keeps very short edits from getting a negative
    // height.
    m_side->setGeometry(width() - m_buttonWidth - frame, frame, m_buttonWidth,
                        std::max(0, height() - 2 * frame));
    // The text stops short of the part.
    setTextMargins(0, 0, m_buttonWidth + 2, 0);
}

void TQZSideEdit::resizeEvent(QResizeEvent* e) {
    TQZInputEdit::resizeEvent(e);
    LayoutSide();
}

void TQZSideEdit::changeEvent(QEvent* e) {
    TQZInputEdit::changeEvent(e);
    // A style or font change can alter the frame width, so the part is placed again.
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange)
        LayoutSide();
}

void TQZSideEdit::focusInEvent(QFocusEvent* e) {
    // If EnterStep reports no entry, the base focus handling still runs, but selection, the
    // field's focus flag and OnEnter are skipped.
    bool entered = false;
    GuardedCall([&] {
        entered = EnterStep();
        if (entered && m_data)
            m_data->SetFocused(true);
    });
    QLineEdit::focusInEvent(e);
    if (!entered)
        return;
    // Without direct input the text cannot be typed over, so nothing is selected; otherwise
    // SelectOnEntry decides from the focus event.
    if (!m_directInput)
        deselect();
    else
        SelectOnEntry(this, e);
    CallOnEnter();
}

void TQZSideEdit::focusOutEvent(QFocusEvent* e) {
    // A control that never entered has nothing to leave.
    if (!IsExit(e) || !Entered()) {
        QLineEdit::focusOutEvent(e);
        return;
    }
    bool written = true;
    // An unbound edit keeps written true, so it always completes the exit.
    if (m_data)
        GuardedCall([&] { written = m_data->WriteOnExit(); });
    QLineEdit::focusOutEvent(e);
    if (!written) {
        // The field refused the text: the control keeps the focus with its text selected.
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    // ExitStep and OnExit run only once the field has accepted the text.
    GuardedCall([&] { ExitStep(); });
    CallOnExit();
}

// ---------------------------------------------------------------- TQZCustomComboEdit

TQZCustomComboEdit::TQZCustomComboEdit(QWidget* parent)
    : TQZSideEdit(parent, TImeRule::ByEditType), m_button(new TEditButton(Side())) {
    // The button fills the part through a zero-margin layout, so when LayoutSide resizes the part,
    // the button follows.
    auto* layout = new QHBoxLayout(Side());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_button);
    // Remembers the width at construction (21 by default), so SetButtonEnabled(true) can restore
    // it after disabling set it to 0.
    m_createdWidth = ButtonWidth();
    connect(m_button, &QToolButton::clicked, this, [this] { ButtonClick(); });
}

void TQZCustomComboEdit::ButtonClick() {
    if (OnButtonClick)
        GuardedCall(OnButtonClick);
}

bool TQZCustomComboEdit::SideKey(QKeyEvent* e) {
    // With no ClickKey, or with the part at width 0 or less, the key goes to normal handling.
    if (ClickKey.isEmpty() || ButtonWidth() <= 0)
        return false;
    // The keypad modifier is stripped, so Alt+Down from the keypad also matches. Only the first
    // key of the sequence is compared.
    const QKeyCombination pressed(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key()));
    if (ClickKey[0] != pressed)
        return false;
    ButtonClick();
    return true; // the key is swallowed
}

void TQZCustomComboEdit::SetButtonEnabled(bool enabled) {
    m_buttonEnabled = enabled;
    m_button->setEnabled(enabled);
    // Enabling always restores the created width, replacing any width set later by SetButtonWidth
    // or SetGlyphKind. Disabling sets width 0 only while ButtonVisible is true.
    if (enabled)
        SetButtonWidth(m_createdWidth);
    else if (m_buttonVisible)
        SetButtonWidth(0);
}

void TQZCustomComboEdit::SetButtonVisible(bool visible) {
    m_buttonVisible = visible;
    // Making a disabled button visible sets its width to 0; any other combination changes only the
    // flag.
    if (visible && !m_buttonEnabled)
        SetButtonWidth(0);
}

void TQZCustomComboEdit::SetButtonWidth(int width) {
    TQZSideEdit::SetButtonWidth(width);
    // The ellipsis picture is sized from the button width, so it is redrawn.
    if (m_glyphKind == gkEllipsis)
        applyGlyph();
}

QString TQZCustomComboEdit::ButtonCaption() const {
    return m_button->text();
}

void TQZCustomComboEdit::SetButtonCaption(const QString& caption) {
    m_button->setText(caption);
    applyGlyph();
}

void TQZCustomComboEdit::SetGlyph(const QPixmap& glyph) {
    m_glyph = glyph;
    m_glyphKind = gkCustom;
    applyGlyph();
}

void TQZCustomComboEdit::SetNumGlyphs(int count) {
    // Clamped to 1..4: for example, 0 becomes 1 and 7 becomes 4.
    m_numGlyphs = std::clamp(count, 1, 4);
    applyGlyph();
}

void TQZCustomComboEdit::SetGlyphKind(TGlyphKind kind) {
    m_glyphKind = kind;
    if (kind == gkDropDown)
        SetButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    applyGlyph();
}

QPixmap TQZCustomComboEdit::EllipsisGlyph(int buttonWidth) {
    // The picture is the button width minus 6 (at least 1) wide and 4 high. For width 21: w is 15,
    // gap is clamp(4, 1, 3) = 3, left is (15 - 12) / 2 = 1, so the dots sit at x 1, 6 and 11, y 1.
    const int w = std::max(1, buttonWidth - 6);
    QImage image(w, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const int gap = std::clamp((w - 6) / 2, 1, 3);
    const int left = (w - (6 + 2 * gap)) / 2;
    QPainter p(&image);
    for (int i = 0; i < 3; ++i)
        p.fillRect(left + i * (2 + gap), 1, 2, 2, Qt::black);
    p.end();
    return QPixmap::fromImage(image);
}

void TQZCustomComboEdit::applyGlyph() {
    // The arrow is cleared first, so only the drop-down kind shows one.
    m_button->setArrowType(Qt::NoArrow);
    QIcon icon;
    QSize size;
    switch (m_glyphKind) {
    case gkCustom:
        if (!m_glyph.isNull()) {
            // The glyph strip is split into NumGlyphs equal frames: frame 0 is the normal image
            // and frame 1 the disabled one. For example, a 64-wide strip with 4 glyphs gives
            // 16-pixel frames.
            const int w = m_glyph.width() / m_numGlyphs;
            const int h = m_glyph.height();
            icon.addPixmap(m_glyph.copy(0, 0, w, h), QIcon::Normal);
            if (m_numGlyphs >= 2)
                icon.addPixmap(m_glyph.copy(w, 0, w, h), QIcon::Disabled);
            size = QSize(w, h);
        }
        break;
    case gkEllipsis: {
        const QPixmap dots = EllipsisGlyph(ButtonWidth());
        icon.addPixmap(dots);
        size = dots.size();
        break;
    }
    case gkDropDown:
        m_button->setArrowType(Qt::DownArrow);
        break;
    case gkDefault:
        break;
    }
    m_button->setIcon(icon);
    // The icon size changes only when a picture was built; the drop-down and default kinds keep
    // the previous size.
    if (size.isValid())
        m_button->setIconSize(size);
    // Text appears beside the icon only when there are both an icon and a caption; otherwise the
    // style is icon-only.
    m_button->setToolButtonStyle(!icon.isNull() && !m_button->text().isEmpty() ? Qt::ToolButtonTextBesideIcon
                                                                               : Qt::ToolButtonIconOnly);
}

TQZComboEdit::TQZComboEdit(QWidget* parent) : TQZCustomComboEdit(parent) {}

TQZDBComboEdit::TQZDBComboEdit(QWidget* parent) : TQZCustomComboEdit(parent) {
    // BindField makes this edit data-aware; TQZComboEdit never calls it.
    BindField();
}

// ---------------------------------------------------------------- TQZLCustomComboEdit

TQZLCustomComboEdit::TQZLCustomComboEdit(QWidget* parent)
    : TQZSideEdit(parent, TImeRule::Untouched), m_caption(new QLabel(Side())) {
    // CheckTime is turned on for every captioned edit.
    CheckTime = true;
    auto* layout = new QVBoxLayout(Side());
    layout->setContentsMargins(0, 2, 0, 0); // the caption sits 2 pixels below the top
    layout->setSpacing(0);
    layout->addWidget(m_caption, 0, Qt::AlignLeft | Qt::AlignTop);
    // The edit's font size and text colour at creation.
    QFont f = m_caption->font();
    // The edit's point size and text colour are copied once here; later changes to the edit's font
    // or palette do not reach the caption.
    f.setPointSizeF(font().pointSizeF());
    m_caption->setFont(f);
    QPalette p = m_caption->palette();
    p.setColor(QPalette::WindowText, palette().color(QPalette::Text));
    m_caption->setPalette(p);
}

QString TQZLCustomComboEdit::ButtonCaption() const {
    return m_caption->text();
}

void TQZLCustomComboEdit::SetButtonCaption(const QString& caption) {
    m_caption->setText(caption);
}

QFont TQZLCustomComboEdit::ButtonFont() const {
    return m_caption->font();
}

void TQZLCustomComboEdit::SetButtonFont(const QFont& font) {
    m_caption->setFont(font);
}

QColor TQZLCustomComboEdit::ButtonColor() const {
    return Side()->palette().color(QPalette::Window);
}

void TQZLCustomComboEdit::SetButtonColor(const QColor& color) {
    QPalette p = Side()->palette();
    p.setColor(QPalette::Window, color);
    Side()->setPalette(p);
    // Without autoFillBackground the part would not paint its Window colour.
    Side()->setAutoFillBackground(true);
}

TQZLComboEdit::TQZLComboEdit(QWidget* parent) : TQZLCustomComboEdit(parent) {}

TQZLDBComboEdit::TQZLDBComboEdit(QWidget* parent) : TQZLCustomComboEdit(parent) {
    BindField();
}

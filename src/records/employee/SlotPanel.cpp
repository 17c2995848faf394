/*
 * Builds the widgets of a slot-laid record panel in the starting state the layout engine expects.
 * Each slot gets one right-aligned caption reading 未定义, except the first two. Data controls sit
 * either on their slot or parked in rows of four below m_firstParkedTop, and none is a tab stop.
 * RecordPanelGrid gives the common four-column grid. CaptionedGrid hands the engine a copy of that
 * grid with the created labels as its caption targets, so captions must be added before it is
 * taken.
 */
#include "records/employee/SlotPanel.h"

#include "component/QZComboEditUnit.h"
#include "component/QZEditUnit.h"

#include <QEvent>
#include <QLabel>

namespace {

constexpr int kSlotControlHeight = 20;
constexpr int kSlotCaptionHeight = 12;
constexpr int kSlotCaptionGap = 2;       // a caption ends this far left of its control
constexpr int kSlotDateButtonWidth = 19; // the calendar button
constexpr int kSlotNumberLength = 12;

// A slot caption: right-aligned, sized to its text, its right edge fixed.
class TSlotLabel : public QLabel {
public:
    TSlotLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

protected:
    void changeEvent(QEvent* e) override {
        // The base handler runs first, so the new font is in place when the label is refitted to
        // its text.
        QLabel::changeEvent(e);
        if (e->type() == QEvent::FontChange)
            FitCaptionRight(this);
    }
};

} // namespace

TSlotGrid RecordPanelGrid(int lastGridSlot, int noteTop) {
    TSlotGrid g;
    g.Lefts = {63, 264, 465, 666};
    g.LastGridSlot = lastGridSlot;
    // The note slot always comes right after the last grid slot.
    g.NoteSlot = lastGridSlot + 1;
    g.NoteTop = noteTop;
    g.NoteLeft = 63;
    return g;
}

TSlotPanel::TSlotPanel(const TSlotGrid& grid, int firstParkedTop, TDataSource* source, QWidget* parent)
    : QWidget(parent), m_grid(grid), m_firstParkedTop(firstParkedTop), m_source(source) {}

QLabel* TSlotPanel::Label(int slot) const {
    return slot >= 1 && slot <= int(m_labels.size()) ? m_labels[size_t(slot - 1)] : nullptr;
}

TSlotGrid TSlotPanel::CaptionedGrid() const {
    TSlotGrid g = m_grid;
    // A copy: labels added after this call are not in the returned grid.
    g.Captions.assign(m_labels.begin(), m_labels.end());
    return g;
}

void TSlotPanel::addSlotCaptions(const QString& first, const QString& second) {
    const TSlotGrid& g = m_grid;
    for (int s = 1; s <= g.NoteSlot; ++s) {
        // Slots 1 and 2 take the given captions; every other slot, the note slot included, starts
        // as 未定义.
        const QString text = s == 1 ? first : s == 2 ? second : kUndefinedSlotCaption;
        auto* label = new TSlotLabel(text, this);
        label->setObjectName(QStringLiteral("Label") + QString::number(s));
        const int left = s == g.NoteSlot ? g.NoteLeft : g.Left(s);
        const int top = (s == g.NoteSlot ? g.NoteTop : g.Top(s)) + g.CaptionBelow;
        const int width = label->sizeHint().width();
        // Example: a slot at Left 264 with a 40-pixel caption puts the label at x 222 (264 - 2 -
        // 40), ending 2 pixels short of the control.
        label->setGeometry(left - kSlotCaptionGap - width, top, width, kSlotCaptionHeight);
        m_labels.push_back(label);
    }
}

TQZDBEdit* TSlotPanel::addSlotEdit(const QString& name, int slot, const QString& field) {
    auto* edit = new TQZDBEdit(this);
    edit->setObjectName(name);
    edit->setGeometry(m_grid.Left(slot), m_grid.Top(slot), m_grid.CellWidth, kSlotControlHeight);
    edit->SetDataField(field);
    edit->SetDataSource(m_source);
    // Bound and on its slot, but not a tab stop until the layout binds it.
    SetControlTabStop(edit, false);
    return edit;
}

void TSlotPanel::park(QWidget* control, const QString& name, int width) {
    control->setObjectName(name);
    // Parked controls fill rows of four from left to right: the fifth goes back to Lefts[0], one
    // control height (20) lower; a width of 0 means one cell.
    control->setGeometry(m_grid.Lefts[size_t(m_parked % 4)],
                         m_firstParkedTop + kSlotControlHeight * (m_parked / 4),
                         width ? width : m_grid.CellWidth, kSlotControlHeight);
    SetControlTabStop(control, false);
    ++m_parked;
}

TQZDBComboEdit* TSlotPanel::parkDateEdit(const QString& name, int width) {
    auto* e = new TQZDBComboEdit(this);
    e->SetEditType(etDate);
    e->SetButtonWidth(kSlotDateButtonWidth);
    park(e, name, width);
    return e;
}

TQZDBEdit* TSlotPanel::parkNumberEdit(const QString& name) {
    auto* e = new TQZDBEdit(this);
    e->SetEditType(etFloat);
    e->SetMaxLength(kSlotNumberLength);
    park(e, name);
    return e;
}

TQZDBEdit* TSlotPanel::parkNoteEdit(const QString& name) {
    auto* e = new TQZDBEdit(this);
    // Moves on to the start of the next row: 5 parked gives 8, and an already full row such as 4
    // still skips to 8.
    m_parked += 4 - m_parked % 4; // a row of its own
    // 135 + 201 * 3 = 738 pixels, spanning all four cells.
    park(e, name, m_grid.CellWidth + m_grid.ColumnPitch * 3);
    return e;
}

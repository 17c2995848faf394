/*
 * Implements the slot-layout engine and the control helpers it shares with the panels. Tab order
 * lives in two dynamic properties on each control, a number and a program-wide stamp, and each
 * SetControlTabOrder rebuilds the parent's whole focus chain from them. LoadFieldLayout walks the
 * layout query row by row, binding fixed rows and offering each row to the placers. A placer binds
 * the control, moves it into its numbered slot and captions that slot. The post-pass then reads
 * the captions back, treating any cell still captioned 未定义 as empty, to hide labels, widen
 * controls and close up the note row.
 */
#include "records/employee/SlotLayout.h"

#include "Fun/QZFun.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "platform/db/DataSet.h"

#include <QAbstractButton>
#include <QLabel>

#include <algorithm>

namespace {

const char* const kTabOrderProperty = "qzTabOrder";
const char* const kTabStampProperty = "qzTabStamp";

// Chains the numbered children of a parent in the order of their numbers.
void rebuildTabChain(QWidget* parent) {
    struct Entry {
        QWidget* w;
        int order;
        qlonglong stamp;
    };
    std::vector<Entry> entries;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Top-level windows among the children are skipped, since QWidget::setTabOrder chains only
        // widgets of one window.
        if (!w || w->isWindow())
            continue;
        const QVariant order = w->property(kTabOrderProperty);
        if (order.isValid())
            entries.push_back({w, order.toInt(), w->property(kTabStampProperty).toLongLong()});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Ascending by number; on a tie the higher stamp, the control numbered more recently, goes
        // first. Example: A numbered 5 with stamp 1, then B numbered 5 with stamp 2, gives B then
        // A.
        return a.order != b.order ? a.order < b.order : a.stamp > b.stamp;
    });
    // Chaining each neighbouring pair puts the whole run in sequence; with fewer than two numbered
    // children nothing is chained.
    for (size_t i = 1; i < entries.size(); ++i)
        QWidget::setTabOrder(entries[i - 1].w, entries[i].w);
}

} // namespace

void SetControlTabOrder(QWidget* control, int order) {
    // One counter for the whole program, so each numbering gets a larger stamp than every one
    // before it, in any window.
    static qlonglong stamp = 0;
    if (!control)
        return;
    control->setProperty(kTabOrderProperty, order);
    control->setProperty(kTabStampProperty, ++stamp);
    // Without a parent the properties are stored but no chain is rebuilt.
    if (control->parentWidget())
        rebuildTabChain(control->parentWidget());
}

int ControlTabOrder(const QWidget* control) {
    const QVariant order = control ? control->property(kTabOrderProperty) : QVariant();
    return order.isValid() ? order.toInt() : -1;
}

void SetControlTabStop(QWidget* control, bool on) {
    // Off means ClickFocus rather than NoFocus, so the control still takes focus by mouse.
    if (control)
        control->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

bool ControlTabStop(const QWidget* control) {
    // StrongFocus contains the TabFocus bit and ClickFocus does not, which is what this test tells
    // apart.
    return control && (control->focusPolicy() & Qt::TabFocus);
}

void SetControlDataField(QWidget* control, const QString& field) {
    // Each data control type has its own SetDataField, so the casts are tried in turn; any other
    // widget, or null, is left untouched.
    if (auto* e = dynamic_cast<TQZDBEdit*>(control))
        e->SetDataField(field);
    else if (auto* c = dynamic_cast<TQZDBComboEdit*>(control))
        c->SetDataField(field);
    else if (auto* l = dynamic_cast<TQZLDBComboEdit*>(control))
        l->SetDataField(field);
    else if (auto* b = dynamic_cast<TQZDBComboBox*>(control))
        b->SetDataField(field);
}

void SetControlDataSource(QWidget* control, TDataSource* source) {
    if (auto* e = dynamic_cast<TQZDBEdit*>(control))
        e->SetDataSource(source);
    else if (auto* c = dynamic_cast<TQZDBComboEdit*>(control))
        c->SetDataSource(source);
    else if (auto* l = dynamic_cast<TQZLDBComboEdit*>(control))
        l->SetDataSource(source);
    else if (auto* b = dynamic_cast<TQZDBComboBox*>(control))
        b->SetDataSource(source);
}

QString ControlDataField(const QWidget* control) {
    // Reading goes through the shared IQZFieldControl interface instead of the four casts; a
    // widget without it gives an empty name.
    auto* f = dynamic_cast<const IQZFieldControl*>(control);
    return f ? f->BoundFieldName() : QString();
}

TDataSource* ControlDataSource(const QWidget* control) {
    auto* f = dynamic_cast<const IQZFieldControl*>(control);
    return f ? f->BoundDataSource() : nullptr;
}

void FitCaptionRight(QWidget* target) {
    auto* label = qobject_cast<QLabel*>(target);
    if (!label || !(label->alignment() & Qt::AlignRight))
        return;
    // Example: a label at x 40 and width 60 ends at 100; a size-hint width of 48 moves it to x 52
    // with width 48, so it stays flush against its control.
    const int right = label->x() + label->width();
    const int width = label->sizeHint().width();
    label->setGeometry(right - width, label->y(), width, label->height());
}

void SetSlotCaption(QWidget* target, const QString& caption) {
    if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setText(caption);
        FitCaptionRight(label);
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setText(caption);
    }
}

QString SlotCaption(const QWidget* target) {
    if (auto* label = qobject_cast<const QLabel*>(target))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(target))
        return button->text();
    return QString();
}

TSlotColumn SlotDateTimeColumn(const QString& column, QWidget* dateEdit, const QString& dateField,
                               QWidget* timeEdit) {
    TSlotColumn c{column, dateEdit, dateField};
    // Held through a QPointer so that a time edit destroyed before the callback runs is skipped
    // rather than moved.
    QPointer<QWidget> time = timeEdit;
    c.After = [time](QWidget* date) {
        if (time && date)
            time->move(date->x() + date->width(), date->y());
    };
    return c;
}

QWidget* TSlotGrid::Caption(int slot) const {
    // Slot 0, negative slots and slots past Captions give null, which SetSlotCaption ignores and
    // SlotCaption reads as an empty string.
    return slot >= 1 && slot <= int(Captions.size()) ? Captions[size_t(slot - 1)] : nullptr;
}

QWidget* TSlotLayout::SlotControl(int slot) const {
    const auto it = m_slotControls.find(slot);
    // A recorded control that has since been destroyed reads as null through its QPointer.
    return it == m_slotControls.end() ? nullptr : it->second.data();
}

void TSlotLayout::bind(QWidget* control, const QString& field) {
    SetControlDataField(control, field);
    SetControlDataSource(control, Binding.Source);
    SetControlTabStop(control, true);
}

void TSlotLayout::fixedRow(const TSlotFixedRow& row, const QString& caption) {
    SetSlotCaption(Grid.Caption(row.CaptionSlot), caption);
    // A fixed row is bound and captioned whatever its kind and order; LoadFieldLayout still offers
    // the same row to the placers afterwards.
    bind(row.Control, row.Column);
    SetControlTabOrder(row.Control, row.TabOrder);
    if (row.MoveToNote)
        row.Control->move(Grid.NoteLeft, Grid.NoteTop);
    if (row.Recorded)
        m_slotControls[row.CaptionSlot] = row.Control;
}

void TSlotLayout::LoadFieldLayout(TDataSet& rows) {
    if (m_loaded)
        return;
    // Set before any work, so even an empty query counts as loaded and a later call with rows
    // changes nothing.
    m_loaded = true;
    const int count = rows.RecordCount();
    if (count == 0) {
        for (const TSlotFallbackRow& f : Fallback) {
            SetSlotCaption(Grid.Caption(f.CaptionSlot), f.Caption);
            bind(f.Control, f.Column);
            SetControlTabOrder(f.Control, f.TabOrder);
            if (f.MoveToNote)
                f.Control->move(Grid.NoteLeft, Grid.NoteTop);
        }
    } else {
        // Reading starts at the first row wherever the query stood, and the loop runs RecordCount
        // times, leaving the query past its last row.
        rows.First();
        for (int i = 0; i < count; ++i) {
            const QString column = rows.FieldByName(QStringLiteral("FIELD_NAME"))->AsString();
            const QString caption = rows.FieldByName(QStringLiteral("FIELD_DISPLAY_NAME"))->AsString();
            const QString kind = rows.FieldByName(QStringLiteral("FIELD_FIND_TYPE"))->AsString();
            // FIELD_ORDER is read as text and parsed to a double; place() accepts only a whole
            // value inside a placer's range as a slot.
            const double slot = ParseMoneyText(rows.FieldByName(QStringLiteral("FIELD_ORDER"))->AsString());
            // Every fixed row naming this column is applied, not only the first one.
            for (const TSlotFixedRow& fixed : FixedRows)
                if (fixed.Column == column)
                    fixedRow(fixed, caption);
            PlaceField(column, kind, caption, slot);
            rows.Next();
        }
    }
    HideUndefinedLabels();
}

QWidget* TSlotLayout::PlaceField(const QString& column, const QString& kind, const QString& caption,
                                 double slot) {
    // The first placer that returns a control ends the chain; a row that no placer takes changes
    // nothing and gives null.
    for (const TSlotPlacer& placer : Placers)
        if (QWidget* control = place(placer, column, kind, caption, slot))
            return control;
    return nullptr;
}

QWidget* TSlotLayout::place(const TSlotPlacer& placer, const QString& column, const QString& kind,
                            const QString& caption, double slot) {
    if (!placer.Kinds.contains(kind))
        return nullptr;
    const auto it = std::find_if(placer.Columns.begin(), placer.Columns.end(),
                                 [&](const TSlotColumn& c) { return c.Column == column; });
    if (it == placer.Columns.end())
        return nullptr;
    QWidget* control = it->Control;
    // A pair's date edit binds to its own DataField; otherwise the layout's column name is the
    // field.
    SetControlDataField(control, it->DataField.isEmpty() ? column : it->DataField);
    if (it->Twin)
        it->Twin->move(it->Twin->x(), kParkedTop);
    if (Binding.BindSource) {
        SetControlDataSource(control, Binding.Source);
        SetControlTabStop(control, true);
    }
    // Only a whole number of the placer's range is a slot.
    int s = 0;
    // Example: with range 3..36, slot 7.0 gives s = 7; slot 7.5, 2.0 or 40.0 leaves s at 0, so the
    // control is bound but keeps its place and no caption changes.
    for (int n = placer.FirstSlot; n <= placer.LastSlot && s == 0; ++n)
        if (slot == double(n))
            s = n;
    if (s != 0) {
        SetControlTabOrder(control, s);
        // With the four-cell grid, slot 7 is row 2, cell 3: Left 465, Top 10 + 20 = 30.
        control->move(Grid.Left(s), Grid.Top(s));
        if (Binding.SizeAndRaise) {
            control->resize(Grid.CellWidth, control->height());
            control->raise();
        }
        SetSlotCaption(Grid.Caption(s), caption);
        if (it->Recorded)
            m_slotControls[s] = control;
    }
    // Runs even when no slot matched, so a time edit still follows its date edit.
    if (it->After)
        it->After(control);
    // Returned once kind and column match, slot or no slot, which ends the placer chain for this
    // row.
    return control;
}

bool TSlotLayout::emptyCell(int slot) const {
    // A cell is empty exactly while its caption reads 未定义; a slot without a caption target reads
    // as an empty string and so counts as used.
    return SlotCaption(Grid.Caption(slot)) == kUndefinedSlotCaption;
}

bool TSlotLayout::emptyRow(int row) const {
    const int cells = Grid.CellsPerRow();
    // Row r covers slots (r - 1) * cells + 1 through r * cells; with four cells, row 3 is slots 9
    // to 12.
    for (int s = (row - 1) * cells + 1; s <= row * cells; ++s)
        if (!emptyCell(s))
            return false;
    return true;
}

void TSlotLayout::HideUndefinedLabels() {
    // 1. captions of empty cells
    for (int s = PostPass.HideFrom; s <= Grid.NoteSlot; ++s)
        if (QWidget* caption = Grid.Caption(s); caption && emptyCell(s))
            caption->setVisible(false);
    // 2. to 4. the read-only overlay over its control, then the buttons, then the overlay in front
    if (PostPass.Overlay && PostPass.Underlay) {
        // The overlay takes the underlay's position, source and field, so it shows the same value
        // in the same place.
        PostPass.Overlay->move(PostPass.Underlay->pos());
        SetControlDataSource(PostPass.Overlay, ControlDataSource(PostPass.Underlay));
        SetControlDataField(PostPass.Overlay, ControlDataField(PostPass.Underlay));
    }
    for (const TSlotButtonState& b : PostPass.Buttons)
        if (b.Button)
            b.Button->setEnabled(b.Enabled);
    // Raised only after the buttons are set, so it ends up in front.
    if (PostPass.Overlay)
        PostPass.Overlay->raise();
    // 5. recorded controls over the empty cells to their right, shortest run first
    for (const TSlotWidenRule& rule : PostPass.Widen)
        for (int s : rule.Slots) {
            QWidget* control = SlotControl(s);
            if (!control)
                continue;
            // Widening stops at the first used cell. Example: a control in slot 5 with MaxCells 2
            // and slots 6 and 7 empty ends up 135 + 201 * 2 = 537 wide; if slot 6 is used, it
            // keeps its width.
            for (int k = 1; k <= rule.MaxCells && emptyCell(s + k); ++k)
                control->resize(Grid.CellWidth + Grid.ColumnPitch * k, control->height());
        }
    // 6. the note row under the last used row
    QWidget* noteCaption = Grid.Caption(Grid.NoteSlot);
    for (const TSlotNoteRule& rule : PostPass.NoteRules) {
        const bool holds =
            std::all_of(rule.EmptyRows.begin(), rule.EmptyRows.end(), [&](int r) { return emptyRow(r); }) &&
            std::none_of(rule.UsedRows.begin(), rule.UsedRows.end(), [&](int r) { return emptyRow(r); });
        if (!holds)
            continue;
        if (noteCaption && PostPass.Note && !emptyCell(Grid.NoteSlot) &&
            (!rule.OnlyWhenLower || noteCaption->y() > rule.CaptionTop)) {
            noteCaption->move(noteCaption->x(), rule.CaptionTop);
            PostPass.Note->move(PostPass.Note->x(), rule.NoteTop);
        }
        // The first rule whose row tests hold ends the step, even when the note stays put because
        // its caption is undefined or, with OnlyWhenLower, is already high enough.
        break;
    }
}

#pragma once
// TSlotPanel: what the record panels of the slot-layout windows share (the
// employee record panel, the configurable record panel). A panel is a grid of
// slots, each with a caption label, and one control per column of its pool.
// As built, the captions of the first two slots name the record's number and
// name and every other caption reads "未定义"; the controls of slots 1 and 2
// stand in their slots, bound to their columns, no tab stops yet; every other
// control is parked below the visible part of the panel in a hidden grid of
// its own, four to a row, unbound and no tab stop. The slot layout
// (SlotLayout.h) moves, binds and captions them later.

#include "records/employee/SlotLayout.h"

#include <QWidget>

#include <utility>
#include <vector>

class QLabel;
class TDataSource;
class TQZDBComboEdit;
class TQZDBEdit;

// The date edits of a panel, each with the date column it writes.
using TDateEditColumns = std::vector<std::pair<TQZDBComboEdit*, QString>>;

// The grid of a record panel: rows of four cells at Lefts 63, 264, 465 and
// 666 from slot 1 to `lastGridSlot`, then the note row (the next slot) at
// Left 63, Top `noteTop`.
TSlotGrid RecordPanelGrid(int lastGridSlot, int noteTop);

class TSlotPanel : public QWidget {
    Q_OBJECT
public:
    TDataSource* DataSource() const { return m_source; }
    // The caption of slot n (1..the note slot): Label1, Label2, ...
    QLabel* Label(int slot) const;
    // The panel's grid with the slot captions, as a layout of the panel takes it.
    TSlotGrid CaptionedGrid() const;

protected:
    // `grid` is the panel's slot grid; the parked controls start at `firstParkedTop`.
    TSlotPanel(const TSlotGrid& grid, int firstParkedTop, TDataSource* source, QWidget* parent);

    const TSlotGrid& grid() const { return m_grid; }
    // The captions of slots 1 up to the note slot: `first` and `second` on
    // slots 1 and 2, "未定义" on the rest. Made before the controls, so that
    // the controls lie above them.
    void addSlotCaptions(const QString& first, const QString& second);
    // An edit standing in `slot`, bound to `field` through the panel's data
    // source, no tab stop.
    TQZDBEdit* addSlotEdit(const QString& name, int slot, const QString& field);
    // Parks `control` under `name` in the next cell of the hidden grid, one
    // cell wide (or `width`), no tab stop.
    void park(QWidget* control, const QString& name, int width = 0);
    // A parked date edit with its calendar button.
    TQZDBComboEdit* parkDateEdit(const QString& name, int width = 0);
    // A parked number edit.
    TQZDBEdit* parkNumberEdit(const QString& name);
    // The note edit, parked on a row of its own and four cells wide.
    TQZDBEdit* parkNoteEdit(const QString& name);

private:
    TSlotGrid m_grid;
    int m_firstParkedTop;
    TDataSource* m_source;
    std::vector<QLabel*> m_labels;
    int m_parked = 0;
};

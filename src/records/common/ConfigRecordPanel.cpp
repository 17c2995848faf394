/*
 * Builds the record area of a configurable record's editor and describes its layout. The
 * constructor creates the controls for every column of the module: a plain and a pick-list edit
 * for each text column, a date edit for each date column, a date and a time edit for each
 * date-and-time pair, an edit for each number column, and the note edit. Apart from the
 * record-number edit and the time edits, these wait unbound below the visible area. The accessors
 * hand the controls out by 1-based position. RecordEditorLayout turns them into fixed rows, four
 * placers and a post-pass, so the panel must exist before its layout is taken.
 */
#include "records/common/ConfigRecordPanel.h"

#include "component/QZComboEditUnit.h"
#include "component/QZEditUnit.h"
#include "records/common/ConfigRecordModule.h"

#include <QLabel>

namespace {

constexpr int kPickButtonWidth = 19; // the pick-list button
// Maximum length of each time edit, set on every time edit the constructor builds.
constexpr int kTimeLength = 5;
constexpr int kFirstParkedTop = 200; // below the visible part of the panel
constexpr int kFirstTimeTab = 22;    // the time edits follow every slot control

// Five rows of four cells and the note row.
constexpr int kLastRecordGridSlot = TConfigRecordPanel::kSlotCount - 1;
constexpr int kRecordNoteTop = 110;

// Lookup by 1-based position: n = 1 gives list[0], and n = 0 or n = size + 1 give nullptr, so
// every accessor accepts any int without going out of bounds.
template <typename T> T* panelControl(const std::vector<T*>& list, int n) {
    return n >= 1 && n <= int(list.size()) ? list[size_t(n - 1)] : nullptr;
}

} // namespace

// The base receives a grid whose last grid slot is 20 (kSlotCount − 1), with the note row top at
// 110. Parked controls start at top 200.
TConfigRecordPanel::TConfigRecordPanel(const TConfigRecordModule& module, TDataSource* source,
                                       QWidget* parent)
    : TSlotPanel(RecordPanelGrid(kLastRecordGridSlot, kRecordNoteTop), kFirstParkedTop, source, parent),
      m_module(module) {
    setObjectName(QStringLiteral("Panel1"));
    setFixedSize(kWidth, kHeight);
    addSlotCaptions(QStringLiteral("档案编号"), QStringLiteral("档案名称"));

    QZDBEdit41 = addSlotEdit(QStringLiteral("QZDBEdit41"), 1, module.NumberColumn);

    // The vectors grow in column order, so entry n − 1 belongs to column n, which the accessors
    // rely on. Both edits of a text column are built, and the layout later decides which one
    // stands in a slot.
    for (int n = 1; n <= module.TextColumns; ++n) {
        const QString column = module.TextColumn(n);
        auto* plain = new TQZDBEdit(this);
        park(plain, QStringLiteral("QZDBEdit_") + column);
        m_textEdits.push_back(plain);
        auto* pick = new TQZDBComboEdit(this);
        pick->SetButtonWidth(kPickButtonWidth);
        park(pick, QStringLiteral("QZDBComboEdit_") + column);
        m_textComboEdits.push_back(pick);
    }
    for (int n = 1; n <= module.DateColumns; ++n)
        m_dateEdits.push_back(parkDateEdit(QStringLiteral("QZDBComboEdit_") + module.DateColumn(n)));
    // Time tab orders start at 22, one past kSlotCount, so they come after every slot control's
    // tab order. A slot control takes its slot number as its tab order, as the design pair shows.
    // With two pairs, the time edits get 22 and 23.
    int timeTab = kFirstTimeTab;
    for (const TRecordDateTimePair& pair : module.DateTimePairs) {
        m_pairDateEdits.push_back(
            parkDateEdit(QStringLiteral("QZDBComboEdit_") + pair.DateColumn, kSlotPairDateWidth));
        auto* time = new TQZDBEdit(this);
        time->SetEditType(etTime);
        time->SetMaxLength(kTimeLength);
        // Unlike the other parked controls, each time edit is bound to its time column and made a
        // tab stop here.
        park(time, QStringLiteral("QZDBEdit_") + pair.TimeColumn, kSlotPairTimeWidth);
        time->SetDataField(pair.TimeColumn);
        time->SetDataSource(source);
        SetControlTabStop(time, true);
        SetControlTabOrder(time, timeTab++);
        m_timeEdits.push_back(time);
    }
    // Only the first pair can be given a design slot. The empty check keeps front() from being
    // called on empty vectors. Its date edit goes into the slot's cell and takes the slot number
    // as its tab order. Its time edit sits directly to the right, kSlotPairDateWidth further
    // along.
    if (module.DesignPairSlot > 0 && !module.DateTimePairs.empty()) {
        // The module's event stands in its slot before any layout.
        const int slot = module.DesignPairSlot;
        TQZDBComboEdit* date = m_pairDateEdits.front();
        date->move(grid().Left(slot), grid().Top(slot));
        date->SetDataField(module.DateTimePairs.front().DateColumn);
        date->SetDataSource(source);
        SetControlTabStop(date, true);
        SetControlTabOrder(date, slot);
        m_timeEdits.front()->move(grid().Left(slot) + kSlotPairDateWidth, grid().Top(slot));
    }
    for (int n = 1; n <= module.NumberColumns; ++n)
        m_numberEdits.push_back(parkNumberEdit(QStringLiteral("QZDBEdit_") + module.NumberColumnName(n)));
    NoteEdit = parkNoteEdit(QStringLiteral("QZDBEdit_") + module.NoteColumn());

    Panel3 = new QLabel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAlignment(Qt::AlignCenter);
    // The status label spans the full width at the bottom: top 165 − 24 = 141, height 24.
    Panel3->setGeometry(0, kHeight - kStatusHeight, kWidth, kStatusHeight);
}

TQZDBEdit* TConfigRecordPanel::TextEdit(int n) const {
    return panelControl(m_textEdits, n);
}

TQZDBComboEdit* TConfigRecordPanel::TextComboEdit(int n) const {
    return panelControl(m_textComboEdits, n);
}

TQZDBComboEdit* TConfigRecordPanel::DateEdit(int n) const {
    return panelControl(m_dateEdits, n);
}

TQZDBEdit* TConfigRecordPanel::NumberEdit(int n) const {
    return panelControl(m_numberEdits, n);
}

TQZDBComboEdit* TConfigRecordPanel::PairDateEdit(int i) const {
    return panelControl(m_pairDateEdits, i);
}

TQZDBEdit* TConfigRecordPanel::PairTimeEdit(int i) const {
    return panelControl(m_timeEdits, i);
}

// Date columns come first and pairs after, each edit paired with the column it writes. Two date
// columns and one pair give three entries.
TDateEditColumns TConfigRecordPanel::DateEditColumns() const {
    TDateEditColumns dates;
    for (int n = 1; n <= m_module.DateColumns; ++n)
        dates.emplace_back(DateEdit(n), m_module.DateColumn(n));
    for (int i = 1; i <= int(m_module.DateTimePairs.size()); ++i)
        dates.emplace_back(PairDateEdit(i), m_module.DateTimePairs[size_t(i - 1)].DateColumn);
    return dates;
}

TSlotLayout RecordEditorLayout(TConfigRecordPanel& panel) {
    const TConfigRecordModule& m = panel.Module();
    TSlotLayout l;
    l.Grid = panel.CaptionedGrid();
    l.Binding.Source = panel.DataSource();

    QWidget* note = panel.NoteEdit;
    // The number column is fixed in slot 1 and the note column in slot kSlotCount (21).
    l.FixedRows = {
        {m.NumberColumn, panel.QZDBEdit41, 1, 0},
        {m.NoteColumn(), note, TConfigRecordPanel::kSlotCount, TConfigRecordPanel::kSlotCount, true}};

    // Each date column and each date-and-time pair column is offered to this placer. A pair is
    // built by SlotDateTimeColumn from its date edit and its time edit.
    TSlotPlacer dates{{QStringLiteral("D")}, {}, 2, 20};
    for (int n = 1; n <= m.DateColumns; ++n)
        dates.Columns.push_back({m.DateColumn(n), panel.DateEdit(n)});
    for (int i = 1; i <= int(m.DateTimePairs.size()); ++i) {
        const TRecordDateTimePair& pair = m.DateTimePairs[size_t(i - 1)];
        dates.Columns.push_back(
            SlotDateTimeColumn(pair.Column, panel.PairDateEdit(i), pair.DateColumn, panel.PairTimeEdit(i)));
    }

    TSlotPlacer pickLists{{QStringLiteral("DT")}, {}, 2, 20};
    TSlotPlacer plainTexts{{QStringLiteral("T")}, {}, 2, 20};
    for (int n = 1; n <= m.TextColumns; ++n) {
        const QString column = m.TextColumn(n);
        // Each text column is offered to both placers. Each entry names its own edit first and the
        // other edit of the same column fourth.
        pickLists.Columns.push_back({column, panel.TextComboEdit(n), {}, panel.TextEdit(n), true});
        plainTexts.Columns.push_back({column, panel.TextEdit(n), {}, panel.TextComboEdit(n), true});
    }
    // The note column is also offered among the plain texts.
    plainTexts.Columns.push_back({m.NoteColumn(), note});

    TSlotPlacer numbers{{QStringLiteral("T")}, {}, 1, 20};
    for (int n = 1; n <= m.NumberColumns; ++n)
        numbers.Columns.push_back({m.NumberColumnName(n), panel.NumberEdit(n)});

    // The placers are handed over in this order: dates, pick lists, plain texts, numbers.
    l.Placers = {dates, pickLists, plainTexts, numbers};

    l.PostPass.HideFrom = 3;
    // With rows of four cells, slots 5, 9, 13 and 17 are the first cells of rows two to five and
    // carry 3. Slots 2, 6, … are second cells and carry 2. Slots 3, 7, … are third cells and carry
    // 1. Each value matches the number of cells to the right of the slot.
    l.PostPass.Widen = {{{5, 9, 13, 17}, 3}, {{2, 6, 10, 14, 18}, 2}, {{3, 7, 11, 15, 19}, 1}};
    // In the note rules below, the tops drop by 20 per row, from 90 down to 30, and the rule
    // naming the deepest row is listed first.
    l.PostPass.Note = note;
    // The note row moves under the last used row: the first test that holds decides.
    l.PostPass.NoteRules = {{{5}, {4}, 90, 94, true},
                            {{4}, {3}, 70, 74, true},
                            {{3}, {2}, 50, 54, true},
                            {{2}, {}, 30, 34, false}};
    return l;
}

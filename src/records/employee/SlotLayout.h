#pragma once
// The slot-layout engine of the configurable records: it lays out a record
// panel from the rows of a field-layout table (FIELD_NAME, FIELD_DISPLAY_NAME,
// FIELD_FIND_TYPE, FIELD_ORDER). A window describes its panel in tables (the
// grid, the fixed rows of the loader and its fallback for an empty table, the
// chain of placers and the post-pass) and the engine does the rest; nothing
// here knows a column or a table of its own. The employee editor and viewer,
// the attendance, rewards and staging editors and the layout designers differ
// only in the tables they hand it.
//
// A window uses it in three steps: build its panel with every control parked
// below the visible part (not a tab stop, unbound) and every slot caption
// reading "未定义"; fill a TSlotLayout with its tables; call LoadFieldLayout with
// its open layout query once, before the first add or edit. A designer that
// places one slot at a time calls PlaceField itself.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class TDataSet;
class TDataSource;

// The caption of a slot that no layout row uses.
inline const QString kUndefinedSlotCaption = QStringLiteral("未定义");
// Where a placer parks the control of a pair that the row did not choose.
constexpr int kParkedTop = 1000;

// ---- control helpers shared by the layouts

// The position of a control in its parent's tab sequence, as the layout gives
// it. Setting it rebuilds the parent's focus chain: the numbered controls in
// ascending order, a control numbered later going before an earlier one of
// the same number (it takes that place and pushes the other on). -1 when the
// layout never numbered the control.
void SetControlTabOrder(QWidget* control, int order);
int ControlTabOrder(const QWidget* control);
// Whether Tab reaches the control (a click always does).
void SetControlTabStop(QWidget* control, bool on);
bool ControlTabStop(const QWidget* control);
// The data-aware binding of the program's data controls (TQZDBEdit,
// TQZDBComboEdit, TQZLDBComboEdit, TQZDBComboBox); other widgets have none.
void SetControlDataField(QWidget* control, const QString& field);
void SetControlDataSource(QWidget* control, TDataSource* source);
QString ControlDataField(const QWidget* control);
TDataSource* ControlDataSource(const QWidget* control);
// The caption of a slot: the text of a label or of a button. A right-aligned
// label is sized to its caption and keeps its right edge.
void SetSlotCaption(QWidget* target, const QString& caption);
QString SlotCaption(const QWidget* target);
// Sizes a right-aligned label to its text, keeping its right edge.
void FitCaptionRight(QWidget* label);

// ---- the tables of one layout

// The grid: rows of cells (one Left per cell of a row) from slot 1 up to
// LastGridSlot, then the note slot on a row of its own.
struct TSlotGrid {
    std::vector<int> Lefts; // per cell of a row: 63, 264, 465, 666 (the designer 63, 264, 466, 668)
    int FirstTop = 10;      // Top of row 1
    int RowPitch = 20;      // rows apart
    int CellWidth = 135;    // a control's width in one cell
    int ColumnPitch = 201;  // cells apart: a control over n cells is CellWidth + ColumnPitch * (n - 1)
    int LastGridSlot = 36;  // slots 1..LastGridSlot lie on the grid
    int NoteSlot = 37;      // the note row's slot
    int NoteTop = 190;      // the note row's place
    int NoteLeft = 63;      //
    int CaptionBelow = 4;   // a caption stands this far below its control's Top
    // Caption target per slot: Captions[n - 1] for slot n, 1..NoteSlot (a label,
    // or a designer's slot button).
    std::vector<QWidget*> Captions;

    int CellsPerRow() const { return int(Lefts.size()); }
    int Top(int slot) const { return FirstTop + RowPitch * ((slot - 1) / CellsPerRow()); }
    int Left(int slot) const { return Lefts[size_t((slot - 1) % CellsPerRow())]; }
    QWidget* Caption(int slot) const;
};

// A column that a placer knows and the control that shows it.
struct TSlotColumn {
    QString Column;          // FIELD_NAME as the layout names it
    QWidget* Control;        // the control bound and placed
    QString DataField = {};  // the field bound, when not Column (a date-and-time pair's date)
    QWidget* Twin = nullptr; // the other control of a pair, parked at kParkedTop
    bool Recorded = false;   // entered in the slot table when placed in a slot
    // After the slot step, whether or not a slot matched (a time edit follows its date edit).
    std::function<void(QWidget* control)> After = {};
};

// A date-and-time pair: the layout names one column for a date and a time
// shown as one value. The placer binds the date edit to the date column; the
// time edit, bound to its time column by the panel, follows it wherever it
// goes: at the date edit's Top, right after its width, so that the pair
// reads as one cell (96 + 39 = the cell's 135 pixels).
constexpr int kSlotPairDateWidth = 96;
constexpr int kSlotPairTimeWidth = 39;
TSlotColumn SlotDateTimeColumn(const QString& column, QWidget* dateEdit, const QString& dateField,
                               QWidget* timeEdit);

// One placer of the chain: the kinds it takes (compared exactly), its columns
// in test order and the slots it places in.
struct TSlotPlacer {
    QStringList Kinds;
    std::vector<TSlotColumn> Columns;
    int FirstSlot = 3;
    int LastSlot = 36;
};

// How a placer binds the control it takes.
struct TSlotBinding {
    // The record windows: DataSource set to Source and a tab stop. Without
    // it (a designer's samples) only the data field is set.
    bool BindSource = true;
    TDataSource* Source = nullptr;
    // A designer's samples: in a slot they take the cell's width and come to the front.
    bool SizeAndRaise = false;
};

// A row the loader binds itself, whatever its kind and slot (the record id, the
// name, the note).
struct TSlotFixedRow {
    QString Column;          // FIELD_NAME that selects it
    QWidget* Control;        // bound to Column through the binding's source
    int CaptionSlot;         // the slot whose caption takes the row's caption
    int TabOrder;            //
    bool MoveToNote = false; // put on the note row's place
    bool Recorded = false;   // entered in the slot table at CaptionSlot
};

// The loader's layout for an empty layout table.
struct TSlotFallbackRow {
    int CaptionSlot;
    QString Caption;
    QWidget* Control;
    QString Column;
    int TabOrder;
    bool MoveToNote = false;
};

// Widening: a recorded control of one of Slots spreads over up to MaxCells
// empty cells directly to its right.
struct TSlotWidenRule {
    std::vector<int> Slots;
    int MaxCells;
};

// A note close-up test: when every row of EmptyRows is empty and no row of
// UsedRows is (a row is empty when all its captions read "未定义"), the note
// row moves to NoteTop with its caption at CaptionTop, provided its caption
// is not "未定义" and, with OnlyWhenLower, the caption lies lower than
// CaptionTop. The first test that holds ends the step.
struct TSlotNoteRule {
    std::vector<int> EmptyRows; // rows numbered from 1
    std::vector<int> UsedRows;
    int NoteTop;
    int CaptionTop;
    bool OnlyWhenLower;
};

// A widget's enabled state set by the post-pass (an editor's buttons).
struct TSlotButtonState {
    QPointer<QWidget> Button;
    bool Enabled;
};

// The post-pass, run once at the end of the loader.
struct TSlotPostPass {
    int HideFrom = 3;                      // captions HideFrom..NoteSlot reading "未定义" are hidden
    QWidget* Overlay = nullptr;            // a read-only edit laid over Underlay (the sex field)
    QWidget* Underlay = nullptr;           //
    std::vector<TSlotButtonState> Buttons; // set after the overlay, before it comes to the front
    std::vector<TSlotWidenRule> Widen;
    QWidget* Note = nullptr; // the note row's control
    std::vector<TSlotNoteRule> NoteRules;
};

class TSlotLayout {
public:
    TSlotGrid Grid;
    TSlotBinding Binding;
    std::vector<TSlotFixedRow> FixedRows;
    std::vector<TSlotFallbackRow> Fallback; // empty: an empty table leaves the panel as designed
    std::vector<TSlotPlacer> Placers;       // asked in order; the first that takes a row ends the chain
    TSlotPostPass PostPass;

    // Lays the panel out from the rows of an open layout query: from its first
    // row, the row count taken once; it is left after its last row. An empty
    // query gives the fallback. Ends with the post-pass. Runs once: a later
    // call changes nothing.
    void LoadFieldLayout(TDataSet& rows);
    // Offers one row to the placers in order; the control that took it, or null.
    QWidget* PlaceField(const QString& column, const QString& kind, const QString& caption, double slot);
    // The post-pass: hides empty captions, lays the overlay, widens recorded
    // controls over empty cells and closes the note row up.
    void HideUndefinedLabels();

    // The control entered in the slot table at a slot, or null.
    QWidget* SlotControl(int slot) const;
    bool Loaded() const { return m_loaded; }

private:
    QWidget* place(const TSlotPlacer& placer, const QString& column, const QString& kind,
                   const QString& caption, double slot);
    void bind(QWidget* control, const QString& field);
    void fixedRow(const TSlotFixedRow& row, const QString& caption);
    bool emptyCell(int slot) const;
    bool emptyRow(int row) const;

    std::map<int, QPointer<QWidget>> m_slotControls;
    bool m_loaded = false;
};

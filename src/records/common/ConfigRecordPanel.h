#pragma once
// The record area ("Panel1") of a configurable record's editor: a grid of 20
// slots in five rows of four cells with the note row (slot 21) below, a
// caption label per slot, one control per column of the module's pool (two
// for each text column: a plain edit and a pick-list edit; a date edit and a
// time edit for each date-and-time column), and the status panel at the
// bottom. As built, the record-number edit stands in slot 1, bound to its
// column but no tab stop; every other control lies below the visible part,
// unbound and no tab stop, except the time edits, which are bound to their
// time columns and tab stops after every slot control. RecordEditorLayout
// lays the panel out from the module's field layout.

#include "records/employee/SlotPanel.h"

#include <vector>

class QLabel;
class TDataSource;
class TQZDBComboEdit;
class TQZDBEdit;
struct TConfigRecordModule;

class TConfigRecordPanel : public TSlotPanel {
    Q_OBJECT
public:
    static constexpr int kSlotCount = 21; // the note row is the last
    static constexpr int kWidth = 807;
    static constexpr int kHeight = 165;
    static constexpr int kStatusHeight = 24;

    TConfigRecordPanel(const TConfigRecordModule& module, TDataSource* source, QWidget* parent = nullptr);

    const TConfigRecordModule& Module() const { return m_module; }

    // Label(n), the caption of slot n (1..21): Label1..Label21.
    // Text column n: QZDBEdit_<column> and QZDBComboEdit_<column>.
    TQZDBEdit* TextEdit(int n) const;
    TQZDBComboEdit* TextComboEdit(int n) const;
    // Date column n: QZDBComboEdit_<column>.
    TQZDBComboEdit* DateEdit(int n) const;
    // Number column n: QZDBEdit_<column>.
    TQZDBEdit* NumberEdit(int n) const;
    // Date-and-time pair i (the module's order): the date edit on its date
    // column and the time edit on its time column.
    TQZDBComboEdit* PairDateEdit(int i) const;
    TQZDBEdit* PairTimeEdit(int i) const;
    // The date edits with the date columns they write: the date columns', then the pairs'.
    TDateEditColumns DateEditColumns() const;

    TQZDBEdit* QZDBEdit41; // the record number, slot 1
    TQZDBEdit* NoteEdit;   // QZDBEdit_<note column>, four cells wide
    QLabel* Panel3;        // the status panel

private:
    const TConfigRecordModule& m_module;
    std::vector<TQZDBEdit*> m_textEdits, m_numberEdits, m_timeEdits;
    std::vector<TQZDBComboEdit*> m_textComboEdits, m_dateEdits, m_pairDateEdits;
};

// The editor's layout of the panel: the record-number row and the note row
// bound by the loader, the four placers (dates and date-and-time pairs, pick
// lists, plain texts and the note, numbers), no fallback, and the post-pass
// (empty captions hidden from slot 3, text controls widened over empty cells,
// the note row moved up under the last used row).
TSlotLayout RecordEditorLayout(TConfigRecordPanel& panel);

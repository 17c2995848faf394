#pragma once
// The field-layout designer of the configurable records: a mock-up of a record
// editor with one slot button per slot of the layout, each captioned with its
// slot's caption ("未定义" for an empty slot), over read-only sample controls
// that stand in their slots as the editor's controls would. Pressing a slot's
// button opens the slot dialog for that slot; after OK the button shows the new
// caption and, for the slots the placers serve, the column's sample moves into
// the slot. The designer never writes the layout table itself: the dialog does.
//
// A designer is described by a table (the slot buttons' grid, the fixed slots
// with their look-up by column and their defaults, the slots placed after OK,
// the hint) and a window of its kind that builds the samples, lays them out
// with an instance of the slot-layout engine and makes its slot dialog. The
// employee, attendance and rewards designers differ only in those.
//
// The opener sets FieldLayoutQuery to its open layout query (ordered by
// FIELD_ORDER), shows the window modally, reads LayoutChanged (true after any
// slot dialog, whatever it returned) and reloads its layout when it is set.

#include "records/employee/SlotLayout.h"

#include <QDialog>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class TDataSet;
class TSlotFieldDialog;

// The size of a slot's caption and edit in both designers' slot areas, and a
// control's object name numbered by its slot or column ("QZDBEdit_TEXT_FIELD3").
inline constexpr int kDesignerCellWidth = 135;
inline constexpr int kDesignerControlHeight = 20;
inline QString DesignerSlotName(const char* prefix, int n) {
    return QLatin1String(prefix) + QString::number(n);
}

// A slot whose dialog opens with defaults when the look-up finds no row.
struct TDesignerSlotDefault {
    enum TWhen {
        NoRow,            // the look-up found no row
        NoRowWhileLoaded, // the look-up found no row and the layout held rows when shown
        NotLoaded,        // the layout was empty when shown
    };
    int Slot;
    QString Column;
    QString Caption;
    QString FindKind;
    TWhen When = NoRow;
};

// A fixed slot: its button looks its row up by column, whatever the row's
// slot, is captioned by the loader from that row, and only re-captions after OK.
struct TDesignerFixedSlot {
    int Slot;
    QString Column;
    QString EmptyCaption; // the caption an empty layout shows; empty keeps "未定义"
};

struct TLayoutDesignerTable {
    QString Caption;     // the window caption
    QString LayoutTable; // a table name of the program's own
    int SlotCount = 0;   // slot buttons 1..SlotCount
    // Slot button n: Left ButtonLefts[(n - 1) mod 4], Top FirstTop + RowPitch * ((n - 1) div 4).
    std::vector<int> ButtonLefts;
    std::vector<int> ButtonWidths;
    int FirstTop = 10;
    int RowPitch = 20;
    int ButtonHeight = 20;
    int Width = 809;          // the slot area and the window
    int SlotAreaHeight = 260; // samples below it are out of sight
    int BottomHeight = 70;    // the panel of the close button
    QString Hint;             // Label10, red, under the slot rows
    QPoint HintPos;
    std::vector<TDesignerFixedSlot> FixedSlots;
    std::vector<TDesignerSlotDefault> Defaults;
    int FirstPlacedSlot = 3; // slots whose column is placed after OK
    int LastPlacedSlot = 36;
};

class TLayoutDesignerForm : public QDialog {
    Q_OBJECT
public:
    explicit TLayoutDesignerForm(TLayoutDesignerTable table, QWidget* parent = nullptr);
    ~TLayoutDesignerForm() override;

    // The opener's open layout query; read once, when the window is shown.
    TDataSet* FieldLayoutQuery = nullptr;
    bool LayoutLoaded = false;  // the layout query held rows when shown
    bool LayoutChanged = false; // a slot dialog ran

    QWidget* SlotPanel; // the mock-up
    QLabel* Label10;    // the hint
    QWidget* BottomPanel;
    QPushButton* Button_Close; // "关闭"

    // The button of slot n (1..SlotCount): SpeedButton<n>.
    QToolButton* SlotButton(int slot) const;
    const TLayoutDesignerTable& Table() const { return m_table; }
    // The samples' layout: the engine's tables for this designer.
    TSlotLayout& Layout() { return m_layout; }

    // Captions the fixed slots and places every layout row (no post-pass).
    void LoadFieldLayout();
    // Offers one row to the placers in order; the sample that took it, or null.
    QWidget* PlaceField(const QString& column, const QString& kind, const QString& caption, double slot);
    // The slot-button rule: the slot's row looked up (the table as it is now),
    // the dialog run on it, the button captioned and the column placed after
    // OK; LayoutChanged set whatever the dialog returned.
    void SpeedButtonClick(int slot);
    void Button_CloseClick();

protected:
    // The slot dialog of this designer, owned by the caller.
    virtual std::unique_ptr<TSlotFieldDialog> CreateSlotDialog() = 0;
    void showEvent(QShowEvent* event) override;

    TSlotLayout m_layout;

private:
    const TDesignerFixedSlot* fixedSlot(int slot) const;

    TLayoutDesignerTable m_table;
    std::vector<QToolButton*> m_buttons;
};

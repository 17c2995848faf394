#pragma once
// What the query component needs of things built on top of it: the two list
// grids, the window's data source and the data-aware controls. Those classes
// implement these interfaces; the query only calls them.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;
class TDataSource;

// The program's list grid with footers and saved column layouts.
class IQZNDBGrid {
public:
    virtual ~IQZNDBGrid() = default;
    virtual QWidget* GridWidget() = 0;
    virtual int GridTag() const = 0;
    // Resize and move notifications to the saved layout, on or off.
    virtual void SetColWidthChange(bool on) = 0;
    // Column set-up from the field descriptions, with footers; the guard lets it run again.
    virtual void ClearSetupGuard() = 0;
    virtual void ApplyFieldsData() = 0;
    // The next column set-up runs again (the query was closed).
    virtual void MarkColumnsStale() = 0;
    // The current user's saved layout: loads it into the lists below.
    virtual void LoadLayoutRows() = 0;
    virtual bool SaveColumnOrder() const = 0;
    QStringList LayoutFields, LayoutWidths, LayoutOrders;
    QStringList LoadedFields, LoadedWidths, LoadedOrders;
    virtual void DeleteFieldLayout(const QString& fieldName) = 0;
    // Footer sums.
    virtual bool FooterSumsActive() const = 0;
    virtual void RecomputeFooters() = 0;
    // Saves the current user's column layout (when its window goes).
    virtual void SaveLayout() {}
    // The window companion's styling: colour, font (unless selection-only, Tag 100).
    virtual void ApplyStyle(const QColor& color, const QFont& font) {
        Q_UNUSED(color)
        Q_UNUSED(font)
    }
};

// The plain data grid with memo and picture cells.
class IQZDBGrid {
public:
    virtual ~IQZDBGrid() = default;
    virtual QWidget* GridWidget() = 0;
    virtual int GridTag() const = 0;
    virtual void ClearSetupGuard() = 0;
    virtual void SetupColumns() = 0;
    virtual void MarkColumnsStale() = 0;
    // The window companion's styling: colour and font; a selection-only grid
    // (Tag 100) selects whole rows.
    virtual void ApplyStyle(const QColor& color, const QFont& font, bool selectionOnly) {
        Q_UNUSED(color)
        Q_UNUSED(font)
        Q_UNUSED(selectionOnly)
    }
};

// The window's data source that paints its controls by state.
class IQZDataSource {
public:
    virtual ~IQZDataSource() = default;
    virtual void SetActiveColor(bool on) = 0;
};

// A data-aware control: the data source and field it is bound to.
class IQZFieldControl {
public:
    virtual ~IQZFieldControl() = default;
    virtual TDataSource* BoundDataSource() const = 0;
    virtual QString BoundFieldName() const = 0;
    // Whether the control is one of the kinds the query focuses for a field
    // (data edits, data combo boxes, data combo edits, data lookup combo boxes).
    virtual bool FocusableForField() const { return true; }
    // Whether the control takes the query's focus colour on edit.
    virtual bool PaintableOnEdit() const { return true; }
};

// One of the program's own input controls, as the data source steers it by
// state: read-only, colours, and the button of a combo edit.
class IQZControl {
public:
    enum Kind {
        Edit,             // TQZEdit
        DBEdit,           // TQZDBEdit
        DBComboBox,       // TQZDBComboBox
        DBMemo,           // TQZDBMemo (and TQZMemo)
        ComboEdit,        // TQZComboEdit
        DBComboEdit,      // TQZDBComboEdit
        LComboEdit,       // TQZLComboEdit
        LDBComboEdit,     // TQZLDBComboEdit
        DBLookupListBox,  // TQZDBLookupListBox
        DBLookupComboBox, // TQZDBLookupComboBox
        ListBox,          // TQZListBox
        ComboBox,         // TQZComboBox
        Other,
    };
    virtual ~IQZControl() = default;
    virtual Kind ControlKind() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool IsReadOnly() const = 0;
    // The colour now, the colour it returns to after losing the focus, and the focus colour.
    virtual void SetStateColors(const QColor& color, const QColor& restoreColor,
                                const QColor& focusColor) = 0;
    // Combo edits: their button.
    virtual void SetButtonEnabled(bool) {}
};

#pragma once
// TQZGridView: what the two data grids share, the plain data grid (TQZDBGrid)
// and the list grid (TQZNDBGrid): a read-only table view over a data set
// through a TDataSetModel, one cell selected at a time; the focus colour; the
// window's colouring of each data cell (OnApplyCellAttr); and the window's
// field settings, shared with the window's array. Each grid draws its data
// cells itself and applies the field settings in its own way.

#include "Fun/QZFunTypes.h"
#include "component/QZGridCells.h"

#include <QHeaderView>
#include <QTableView>
#include <memory>
#include <optional>

class TDataSet;
class TDataSetModel;
class TDataSource;
class TField;

// A grid's own model over a data source: its errors go to the application's
// error handler (a refusal stays silent), as every entry point's do.
std::unique_ptr<TDataSetModel> NewGridModel();

// The column titles of a data grid. A title that the header would draw cut
// (some of its ink clipped to the place the style leaves for the label) is
// cut and ends in the mark, as the cells' texts do; a title drawn whole is
// drawn as the header always draws it, also where a line is wider than its
// place by a blank such as a full-width bracket's outer half. Clickable, and
// writing the titles of the columns that hold the selection in bold, as a
// table view's own header.
class TQZGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TQZGridHeader(QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

class TQZGridView : public QTableView {
    Q_OBJECT
public:
    explicit TQZGridView(QWidget* parent = nullptr);
    ~TQZGridView() override;

    // ---- the data shown
    // The model shown: the grid's own or one the window attached.
    TDataSetModel* DataSetModel() const;
    TDataSet* DataSet() const;
    // The field shown in a column, or null.
    TField* ColumnField(int column) const;

    // ---- look and events
    QColor ColorOnFocus;
    bool FocusColorChange = false; // the grid takes ColorOnFocus while it has the focus
    TApplyCellAttrEvent OnApplyCellAttr;

    // ---- the window's field settings
    // Shares the window's array (the query edits the same entries); not a copy.
    void SetFieldsData(TFieldsDataArray* array) { m_fieldsData = array; }
    TFieldsDataArray* FieldsData() const { return m_fieldsData; }
    bool FieldsApplied() const { return m_fieldsApplied; }

protected:
    // Shows the data source through the grid's own model (null: nothing).
    void showThroughOwnModel(TDataSource* source);
    // The grid's colour, also its focus colour, with the pointing cursor.
    void setGridColor(const QColor& color);

    // A data cell about to be drawn: its field, the data set standing behind
    // the grid, whether it is selected, and its style before the window's
    // colouring. None for a cell without a field or past the last record.
    struct TDataCell {
        TField* Field;
        const TDataSet* Rows;
        bool Selected;
        TCellStyle Style;
    };
    std::optional<TDataCell> dataCellAt(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Draws one data cell; false for a cell the grid does not draw itself
    // (the view draws it plain).
    virtual bool drawCell(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) = 0;
    // The window's colouring of one data cell; raises OnApplyCellAttr.
    virtual void ApplyCellAttr(TField* field, TCellStyle& style, bool selected);

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    TFieldsDataArray* m_fieldsData = nullptr;
    bool m_fieldsApplied = false;

private:
    class CellDelegate;
    TGridFocusColor m_focusColor;
    std::unique_ptr<TDataSetModel> m_ownModel;
};

#pragma once
// TQZDBGrid: the plain data grid. A table view over a data set (TDataSetModel)
// with the focus colour and the cell colouring of the list grid, the window's
// field settings applied to the columns when the first data cell is drawn,
// memo cells shortened with "...", picture cells showing the picture, money
// columns drawn as exactly DigitBoxes ledger boxes, and a click on a memo or
// picture cell showing the whole value in the shared pop-up "Memofield".
//
// A window shows its data source with SetDataSource (or attaches a
// TDataSetModel itself), calls SetFieldsData(&its array) and sets its query's
// DBGride to the grid.

#include "Fun/QZLinks.h"
#include "component/QZGridCells.h"
#include "component/QZGridView.h"

#include <QDialog>
#include <QLabel>
#include <memory>

class QFontMetrics;
class TDataSetModel;
class TDataSource;
class TFieldDataLink;
class TQZDBMemo;

// A memo cell's text: at least one character dropped from the end, more until
// the rest is narrower than the cell less the width of "..." and 2 pixels
// (at least 2 pixels), then "...".
QString MemoCellText(const QString& text, const QFontMetrics& metrics, int cellWidth);

// A picture field's picture, stretched over the control.
class TQZDBImage : public QLabel {
public:
    explicit TQZDBImage(QWidget* parent = nullptr);
    ~TQZDBImage() override;
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    // Whether a picture is shown.
    bool HasPicture() const;

private:
    void showField();
    std::unique_ptr<TFieldDataLink> m_link;
};

// The pop-up that shows a whole memo or picture of a grid cell.
class TFormMemo : public QDialog {
public:
    TFormMemo();
    TQZDBMemo* DBMemo1;
    TQZDBImage* DBImage1;
    // Drops both bindings.
    void Unbind();
};

// The one pop-up of the program, made the first time a grid needs it; with
// `create` false, null until then.
TFormMemo* FormMemo(bool create = true);

class TQZDBGrid : public TQZGridView, public IQZDBGrid {
    Q_OBJECT
public:
    explicit TQZDBGrid(QWidget* parent = nullptr);
    ~TQZDBGrid() override;

    // ---- the data shown
    // Shows the data source through the grid's own model (null: nothing).
    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const;

    // ---- events and settings
    bool MemoEditable = true; // the pop-up may edit a memo
    // Applies the field settings to the columns unless they were applied:
    // captions, widths, visibility.
    void ApplyFieldsData();
    // A click on a cell: a memo or picture shows in the pop-up.
    void CellClick(const QModelIndex& index);

    // ---- what the query and the window companion call
    QWidget* GridWidget() override { return this; }
    int GridTag() const override;
    void ClearSetupGuard() override { m_fieldsApplied = false; }
    void SetupColumns() override;
    void MarkColumnsStale() override { m_fieldsApplied = false; }
    void ApplyStyle(const QColor& color, const QFont& font, bool selectionOnly) override;

    void setModel(QAbstractItemModel* model) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool drawCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    class Link;
    friend class Link;
    void onModelReset();
    void dataSetClosed();

    bool m_shownPopup = false;
    std::unique_ptr<Link> m_link;
    QList<QMetaObject::Connection> m_modelConnections;
};

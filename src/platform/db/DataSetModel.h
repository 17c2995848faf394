#pragma once
// TDataSetModel: a table model that shows a data source's data set in a grid.
// One column per visible field, in field order, headed by the field's label;
// one row per record. A cell reads its row in place (TDataSet::ReadRow), so
// the cursor never moves and a repaint reads only the rows on screen, whatever
// the size of the data set.
//
// The model follows the data set through a data link: opening, closing and
// layout changes reset it; an appended, inserted or deleted record becomes a
// row insertion or removal; changed values become dataChanged. A view attached
// with AttachView keeps its current row on the data set's cursor, and moving
// the view's current row moves the cursor.

#include "DataSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class TDataSource;

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(QObject* parent = nullptr);
    explicit TDataSetModel(TDataSource* source, QObject* parent = nullptr);
    ~TDataSetModel() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;

    // The field shown in a column, or null.
    TField* ColumnField(int column) const;
    // The column that shows a field, or -1 when it is hidden or not in this data set.
    int ColumnOf(const TField* field) const;

    // Shows the model in the view (unless it already does) and ties the view's
    // current row to the data set's cursor, both ways.
    void AttachView(QAbstractItemView* view);
    void DetachView(QAbstractItemView* view);

    // A failure of a cursor move asked for by a view (such as a record that
    // cannot be posted): the view goes back to the data set's row and the
    // exception is handed here. EAbort is dropped silently; without a handler
    // the message goes to the log.
    std::function<void(std::exception_ptr)> OnError;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // The data set's cursor is on this row (-1 when there is none): after a
    // scroll, and after a change that may have moved it.
    void currentRowChanged(int row);

private:
    class Link;
    friend class Link;
    struct Column {
        int fieldIndex;
        TField* field;
    };

    std::vector<Column> visibleColumns() const;
    bool sameColumns(const std::vector<Column>& columns) const;
    TField* liveField(int column) const;
    int cursorRow() const;
    int dataSetRow(int row) const;

    void reset();
    void onActiveChanged();
    void onLayoutChanged();
    void onDataSetChanged();
    void onRecordChanged(TField* field);
    void onScrolled();
    void onCheckBrowseMode();
    void announceCursor();

    void syncView(QAbstractItemView* view);
    void syncViews();
    void onViewCurrentChanged(QAbstractItemView* view, const QModelIndex& current);
    void reportError(std::exception_ptr error);

    std::unique_ptr<Link> m_link;
    std::vector<Column> m_columns; // what the model has announced
    int m_rows = 0;                // what the model has announced
    int m_lastCursor = -1;         // the row last sent with currentRowChanged
    // A record inserted into or removed from the data set at this row while the
    // model announces it (-1: none); see dataSetRow.
    int m_gapAt = -1;
    bool m_gapInserted = false;
    // The record that a delete or a cancelled insert may take away: noted when
    // the data set checks its browse mode, so that the change that follows
    // becomes a removal of exactly that row.
    int m_leavingRow = -1;
    TBookmark m_leavingRecord;
    // Set while the model moves views or announces rows itself, so that a view's
    // own current-row change during that time is not sent back to the data set.
    bool m_syncing = false;

    struct Attached {
        QPointer<QAbstractItemView> view;
        QList<QMetaObject::Connection> connections;
    };
    std::vector<Attached> m_views;
};

#include "DataSetModel.h"

#include "DataSource.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QtDebug>

// The data link through which the model hears of its data set.
class TDataSetModel::Link : public TDataLink {
public:
    explicit Link(TDataSetModel* model) : m_model(model) {}
    void ActiveChanged() override { m_model->onActiveChanged(); }
    void DataSetChanged() override { m_model->onDataSetChanged(); }
    void DataSetScrolled(int) override { m_model->onScrolled(); }
    void LayoutChanged() override { m_model->onLayoutChanged(); }
    void RecordChanged(TField* field) override { m_model->onRecordChanged(field); }
    void CheckBrowseMode() override { m_model->onCheckBrowseMode(); }

private:
    TDataSetModel* m_model;
};

TDataSetModel::TDataSetModel(QObject* parent)
    : QAbstractTableModel(parent), m_link(std::make_unique<Link>(this)) {}

TDataSetModel::TDataSetModel(TDataSource* source, QObject* parent) : TDataSetModel(parent) {
    SetDataSource(source);
}

TDataSetModel::~TDataSetModel() {
    for (Attached& a : m_views)
        for (const QMetaObject::Connection& c : std::as_const(a.connections))
            disconnect(c);
}

TDataSource* TDataSetModel::DataSource() const {
    return m_link->DataSource();
}

void TDataSetModel::SetDataSource(TDataSource* source) {
    m_link->SetDataSource(source);
}

TDataSet* TDataSetModel::DataSet() const {
    return m_link->DataSet();
}

// ---------------------------------------------------------------- columns and rows

std::vector<TDataSetModel::Column> TDataSetModel::visibleColumns() const {
    std::vector<Column> out;
    if (!m_link->Active())
        return out;
    const TDataSet* ds = DataSet();
    for (int i = 0; i < ds->FieldCount(); ++i)
        if (ds->Fields(i)->Visible())
            out.push_back({i, ds->Fields(i)});
    return out;
}

bool TDataSetModel::sameColumns(const std::vector<Column>& columns) const {
    if (columns.size() != m_columns.size())
        return false;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].fieldIndex != m_columns[i].fieldIndex || columns[i].field != m_columns[i].field)
            return false;
    return true;
}

// The field of a column, checked against the data set: a layout changed while
// the data set's controls were disabled must not reach a field that is gone.
TField* TDataSetModel::liveField(int column) const {
    if (column < 0 || size_t(column) >= m_columns.size() || !m_link->Active())
        return nullptr;
    const Column& c = m_columns[size_t(column)];
    const TDataSet* ds = DataSet();
    if (c.fieldIndex >= ds->FieldCount() || ds->Fields(c.fieldIndex) != c.field)
        return nullptr;
    return c.field;
}

TField* TDataSetModel::ColumnField(int column) const {
    return liveField(column);
}

int TDataSetModel::ColumnOf(const TField* field) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field)
            return int(i);
    return -1;
}

int TDataSetModel::cursorRow() const {
    return m_link->Active() ? DataSet()->RecNo() - 1 : -1;
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

// The data set's row behind a model row. Between a change of the data set and
// its announcement the model still shows the rows as they were, so a view (or
// anything reading during the announcement) sees a consistent table.
int TDataSetModel::dataSetRow(int row) const {
    if (m_gapAt < 0 || row < m_gapAt)
        return row;
    if (m_gapInserted)
        return row + 1;
    return row == m_gapAt ? -1 : row - 1;
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows)
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return QVariant();
    const TField* f = liveField(index.column());
    if (!f)
        return QVariant();
    if (role == Qt::TextAlignmentRole) {
        Qt::Alignment a = f->Alignment;
        if (!(a & Qt::AlignVertical_Mask))
            a |= Qt::AlignVCenter;
        return QVariant::fromValue(a);
    }
    const TDataSet* ds = DataSet();
    const int row = dataSetRow(index.row());
    if (row < 0 || row >= ds->RecordCount())
        return QVariant();
    // A paint must not throw into the event loop: a value that cannot be shown
    // (a calculation or a display format that fails) shows as nothing.
    try {
        return ds->ReadRow(row, [f] { return f->DisplayText(); });
    } catch (...) {
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role != Qt::DisplayRole)
            return QVariant();
        const TField* f = liveField(section);
        return f ? QVariant(f->DisplayLabel()) : QVariant();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// ---------------------------------------------------------------- following the data set

void TDataSetModel::reset() {
    {
        const QScopedValueRollback guard(m_syncing, true);
        beginResetModel();
        m_columns = visibleColumns();
        m_rows = m_link->Active() ? DataSet()->RecordCount() : 0;
        m_gapAt = -1;
        m_leavingRow = -1;
        endResetModel();
    }
    m_lastCursor = -2; // a reset view has no current row: announce it again
    announceCursor();
}

void TDataSetModel::onActiveChanged() {
    reset();
}

void TDataSetModel::onLayoutChanged() {
    const std::vector<Column> columns = visibleColumns();
    if (!sameColumns(columns)) {
        reset();
        return;
    }
    // The same fields in the same places: only a label or a width changed.
    if (!m_columns.empty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void TDataSetModel::onDataSetChanged() {
    if (!m_link->Active() || !sameColumns(visibleColumns())) {
        reset();
        return;
    }
    TDataSet* ds = DataSet();
    const int count = ds->RecordCount();
    const int cursor = cursorRow();
    const int leaving = std::exchange(m_leavingRow, -1);
    if (count == m_rows + 1 && ds->State() == dsInsert && cursor >= 0) {
        // Append or Insert: the new record is the cursor's row.
        const QScopedValueRollback guard(m_syncing, true);
        m_gapAt = cursor;
        m_gapInserted = true;
        beginInsertRows(QModelIndex(), cursor, cursor);
        m_rows = count;
        m_gapAt = -1;
        endInsertRows();
    } else if (count == m_rows - 1 && leaving >= 0 && leaving < m_rows &&
               !ds->BookmarkValid(m_leavingRecord)) {
        // Delete, or a cancelled insert: the record the cursor was on is gone.
        const QScopedValueRollback guard(m_syncing, true);
        m_gapAt = leaving;
        m_gapInserted = false;
        beginRemoveRows(QModelIndex(), leaving, leaving);
        m_rows = count;
        m_gapAt = -1;
        endRemoveRows();
    } else if (count != m_rows) {
        // Rows changed in a way the model cannot tell (cached updates undone,
        // changes made while controls were disabled): show the data set anew.
        reset();
        return;
    }
    // Values may have changed anywhere; a view repaints only what it shows.
    if (m_rows > 0 && !m_columns.empty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1),
                           {Qt::DisplayRole, Qt::EditRole});
    announceCursor();
}

void TDataSetModel::onRecordChanged(TField* field) {
    if (!m_link->Active() || DataSet()->RecordCount() != m_rows)
        return; // a record not yet announced; the data set change that follows shows it
    const int row = cursorRow();
    if (row < 0 || m_columns.empty())
        return;
    // Calculated fields may follow any field, so the whole row is repainted.
    (void)field;
    Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1), {Qt::DisplayRole, Qt::EditRole});
}

void TDataSetModel::onScrolled() {
    m_leavingRow = -1;
    announceCursor();
}

void TDataSetModel::onCheckBrowseMode() {
    m_leavingRow = cursorRow();
    m_leavingRecord = m_link->Active() ? DataSet()->GetBookmark() : TBookmark();
}

void TDataSetModel::announceCursor() {
    syncViews();
    const int row = cursorRow() < m_rows ? cursorRow() : -1;
    if (row == m_lastCursor)
        return;
    m_lastCursor = row;
    Q_EMIT currentRowChanged(row);
}

// ---------------------------------------------------------------- views

void TDataSetModel::AttachView(QAbstractItemView* view) {
    if (!view)
        return;
    DetachView(view);
    if (view->model() != this)
        view->setModel(this);
    Attached a;
    a.view = view;
    a.connections << connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                             [this, view](const QModelIndex& current, const QModelIndex&) {
                                 onViewCurrentChanged(view, current);
                             });
    m_views.push_back(std::move(a));
    syncView(view);
}

void TDataSetModel::DetachView(QAbstractItemView* view) {
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (!it->view || it->view == view) {
            for (const QMetaObject::Connection& c : std::as_const(it->connections))
                disconnect(c);
            it = m_views.erase(it);
        } else {
            ++it;
        }
    }
}

void TDataSetModel::syncView(QAbstractItemView* view) {
    if (!view || view->model() != this || !view->selectionModel())
        return;
    const int row = cursorRow();
    if (row < 0 || row >= m_rows || m_columns.empty())
        return;
    const QModelIndex current = view->currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    const QScopedValueRollback guard(m_syncing, true);
    // The view keeps its column; its own selection mode decides what is selected.
    view->setCurrentIndex(index(row, current.isValid() ? current.column() : 0));
}

void TDataSetModel::syncViews() {
    // A view may be destroyed or given another model while attached.
    for (size_t i = 0; i < m_views.size(); ++i)
        syncView(m_views[i].view);
}

void TDataSetModel::onViewCurrentChanged(QAbstractItemView* view, const QModelIndex& current) {
    if (m_syncing || !current.isValid() || current.model() != this || !m_link->Active() ||
        view->model() != this)
        return;
    if (current.row() == cursorRow())
        return;
    std::exception_ptr error;
    try {
        // The clicked record is held by its bookmark: settling the record being
        // edited first may remove a row above it (a new record cancelled).
        const TBookmark clicked = DataSet()->BookmarkAt(current.row());
        DataSet()->CheckBrowseMode();
        if (DataSet()->BookmarkValid(clicked) && !(DataSet()->GetBookmark() == clicked))
            DataSet()->GotoBookmark(clicked);
    } catch (...) {
        error = std::current_exception();
    }
    // A refused move (or a handler that moved the cursor elsewhere) puts the
    // view back on the data set's row.
    syncViews();
    if (error)
        reportError(error);
}

void TDataSetModel::reportError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    if (OnError) {
        try {
            OnError(error);
        } catch (...) {
        }
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    } catch (...) {
        qWarning("unknown failure while moving the cursor");
    }
}

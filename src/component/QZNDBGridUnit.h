#pragma once
// TQZNDBGrid: the list grid of every list window and pick-list dialog. A table
// view over a data set (TDataSetModel) with a footer row below the data rows
// that follows the header's columns, and on top of that:
//   - a focus colour and the window's cell colouring (OnApplyCellAttr);
//   - the window's field settings applied to the columns: captions, hidden
//     columns (display width -1 or -2), footers ("@Sum", "@Count", a static text);
//   - the user's own column widths and positions, kept per user, window and
//     grid in one of the program's grid-layout tables: read when the window's
//     query opens, tracked while the user resizes and moves columns, written
//     once when the window goes (SaveLayout, called by the window companion);
//   - footer sums of money texts in exact decimals, read row by row in place,
//     without moving the data set's cursor;
//   - ruled empty rows below the last record, and money columns drawn as
//     ledger digit boxes.
//
// A window sets, in its creation handler before the query opens: FormName,
// UserId, DatabaseName, LayoutTable, SetSaveColumnOrder(true),
// SetFieldsData(&its array) and ShowEmptyRows; it shows its data source with
// SetDataSource (or attaches a TDataSetModel itself) and sets its query's
// DBNGride to the grid. The grid's objectName is its DBGRID_NAME.

#include "Fun/QZLinks.h"
#include "component/QZGridCells.h"
#include "component/QZGridView.h"

#include <QHash>
#include <QPointer>
#include <memory>

class TDataSetModel;
class TDataSource;
class TField;

class TQZNDBGrid;
// A grid named "DBGrid" that the user picks one whole row from: read-only,
// one row selected at a time, rows 20 high, and Tab leaves it.
TQZNDBGrid* NewRowPickGrid(QWidget* parent);

// The grid-layout tables of the program; a grid writes only to one of these.
const QStringList& GridLayoutTables();

class TQZNDBGrid : public TQZGridView, public IQZNDBGrid {
    Q_OBJECT
public:
    explicit TQZNDBGrid(QWidget* parent = nullptr);
    ~TQZNDBGrid() override;

    // ---- the data shown
    // Shows the data source through the grid's own model (null: nothing).
    void SetDataSource(TDataSource* source);
    // The column of the first field with this name, or -1.
    int ColumnOfField(const QString& fieldName) const;

    // ---- look
    // Fills the grid's height with ruled empty rows below the last record.
    bool ShowEmptyRows = false;
    // The footer row's colour; invalid: the grid's own.
    QColor FooterColor;

    // ---- the saved layout: set by the window before its query opens
    QString FormName; // empty: nothing is read, written, deleted or asked
    QString UserId;
    QString DatabaseName;
    QString LayoutTable; // one of GridLayoutTables()
    void SetSaveColumnOrder(bool on) { m_saveColumnOrder = on; }

    // Asks "是否恢复默认显示设置" and deletes the user's saved layout of this
    // grid; nothing is written when the window goes. The columns stay as they are.
    void RestoreUserLayout();
    // Deletes the saved layouts of this grid for every user, without asking.
    void ResetLayoutForAllUsers();
    bool LayoutReset() const { return m_layoutReset; }
    // Whether the layout lists exist (they go when written or reset, and come
    // again with the next load).
    bool LayoutListsExist() const { return m_listsExist; }

    // ---- footers
    // The sums and counts follow the data only while the sum list is active.
    void SetFooterSumsActive(bool on);
    // The footer of a column as it is drawn, and its definition.
    QString FooterText(int column) const;
    TFooterDef FooterDef(int column) const;
    int FooterHeight() const;

    // ---- what the query and the window companion call
    QWidget* GridWidget() override { return this; }
    int GridTag() const override;
    void SetColWidthChange(bool on) override { m_colWidthChange = on; }
    bool ColWidthChange() const { return m_colWidthChange; }
    void ClearSetupGuard() override { m_fieldsApplied = false; }
    // Applies the field settings to the columns: captions, hidden columns,
    // footers, then the user's saved widths. A second call without the guard
    // cleared in between only clears it.
    void ApplyFieldsData() override;
    void MarkColumnsStale() override { m_fieldsApplied = false; }
    void LoadLayoutRows() override;
    bool SaveColumnOrder() const override { return m_saveColumnOrder; }
    void DeleteFieldLayout(const QString& fieldName) override;
    bool FooterSumsActive() const override;
    // The full recalculation of the footer sums and counts.
    void RecomputeFooters() override;
    // Writes the user's changed column widths and positions (when the window
    // goes); a failure is logged, never thrown, since it runs while the window
    // is destroyed. The layout lists are gone afterwards.
    void SaveLayout() override;
    void ApplyStyle(const QColor& color, const QFont& font) override;

    void setModel(QAbstractItemModel* model) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    // False for a cell the grid does not draw itself (no field behind it).
    bool drawCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    class FooterRow;
    friend class FooterRow;

    // layout table
    QString layoutTable() const;
    QString whereUser() const;
    void readLayoutRows(const QString& orderBy);
    void clearLists(bool exist);
    void writeLayout();
    int findLayoutEntry(const QString& fieldName) const;
    void appendLayoutEntry(int column);

    // columns
    void setColumnShown(int column, bool shown);
    void hideKeepingWidth(int column);
    void hideWithWidthZero(int column);
    int trackedWidth(int column) const;
    void onSectionResized(int logical, int oldSize, int newSize);
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    // Runs `step` for every shown column with a field that has its entry in
    // the layout lists; a column without one gets a new entry instead.
    void forEachLayoutEntry(const std::function<void(int column, int entry)>& step);
    void onModelAboutToBeReset();
    void onModelReset();
    void applyFooter(int column, const TFieldsData& entry);

    // drawing
    void drawEmptyRows(QPainter& painter);
    void drawFooter(QPainter& painter, QWidget* on);
    QColor gridLineColor() const;
    void footersChanged();

    bool m_saveColumnOrder = false;
    bool m_colWidthChange = false; // on once the columns are set up
    bool m_layoutReset = false;
    bool m_listsExist = true;
    bool m_sumListActive = true;
    bool m_settingUp = false; // columns changed by the grid itself, not the user

    QPointer<QAbstractItemModel> m_connectedModel;
    QList<QMetaObject::Connection> m_modelConnections;
    // The fields of the columns since the last reset, and their widths and
    // hidden state kept across a reset while the data set stays open.
    QStringList m_columnNames;
    struct KeptColumn {
        int width;
        bool hidden;
    };
    QHash<QString, KeptColumn> m_kept;
    QHash<QString, int> m_hiddenWidths; // width of a column hidden with its width kept

    // footers by the field of their column
    QHash<QString, TFooterDef> m_footers;
    QHash<QString, QString> m_footerTexts;
    bool m_footersDirty = true;
    FooterRow* m_footerRow = nullptr;
};

/*
 * Shows a data set in a grid and gives it three extras: columns set up from per-field settings, a
 * column layout kept per user, form and grid, and a footer row of sums, counts or fixed text.
 * setModel hooks the model's reset signals. onModelAboutToBeReset remembers widths while the data
 * set stays open, and onModelReset rebuilds the column-name list that every other routine indexes
 * by. ApplyFieldsData then lays captions, hide rules, footers and saved widths over those columns.
 * Header resizes and moves update the Layout lists, and SaveLayout writes changed rows back.
 * Footer values are worked out lazily: footersChanged marks them dirty and drawFooter recomputes
 * them before it paints.
 */
#include "component/QZNDBGridUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "platform/Numbers.h"
#include "platform/Tag.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtDebug>
#include <optional>

// The only layout tables a grid reads or writes. layoutTable matches LayoutTable against them
// ignoring case and refuses any other, so only a name from this list is placed into SQL text.
const QStringList& GridLayoutTables() {
    static const QStringList tables{
        QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE"),
        QStringLiteral("SYS_EMPLOYEE_TIME_CARD_TABLE"),
        QStringLiteral("SYS_EMPLOYEE_REWARDS_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_TIME_CARD_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_REWARDS_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_TIME_CARD_FILE_TABLE"),
        QStringLiteral("SYS_SELECT_EMPLOYEE_REWARDS_FILE_TABLE"),
        QStringLiteral("SYS_EMPLOYEE_TIME_CARD_QUERY_TABLE"),
        QStringLiteral("SYS_EMPLOYEE_REWARDS_QUERY_TABLE"),
    };
    return tables;
}

namespace {

// Pixel widths and positions go into SQL as whole numbers, never as the text
// a list happens to hold.
QString sqlNumber(const QString& text) {
    // Parses the list text and rounds it with RoundHalfEven, so the value the SQL receives is
    // always an integer.
    return QString::number(RoundHalfEven(ParseMoneyText(text)));
}

// Converts pixels to the coarser unit that width comparisons use: 100 pixels gives 16, and 103
// pixels gives 16.48, which rounds to 16.
int widthUnits(const QString& pixels) {
    return RoundHalfEven(ParseMoneyText(pixels) * 0.16);
}

// Pads with empty strings until the index exists. For example, index 3 on a one-entry list adds
// three empty entries and then sets the last one.
void setAt(QStringList& list, int index, const QString& value) {
    while (list.size() <= index)
        list << QString();
    list[index] = value;
}

// Footers that total or count. In ApplyFieldsData, a column with such a footer and a narrow saved
// width stays shown at width 0 rather than being hidden.
bool countsOrSums(const TFieldsData& d) {
    return d.Footer == QLatin1String("@Sum") || d.Footer == QLatin1String("@Count");
}

} // namespace

// ---------------------------------------------------------------- drawing helpers

// The footer row below the data rows.
class TQZNDBGrid::FooterRow : public QWidget {
public:
    // A child of the grid; updateGeometries places it in the bottom margin under the viewport.
    explicit FooterRow(TQZNDBGrid* grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Painting is left to the grid, which may recompute dirty sums first.
        m_grid->drawFooter(painter, this);
    }

private:
    TQZNDBGrid* m_grid;
};

// ---------------------------------------------------------------- construction

TQZNDBGrid::TQZNDBGrid(QWidget* parent) : TQZGridView(parent) {
    DatabaseName = kProgramDatabaseName;
    horizontalHeader()->setSectionsMovable(true);
    // A column may be narrowed until it disappears (and kept at width 0).
    horizontalHeader()->setMinimumSectionSize(0);
    // Starts hidden; updateGeometries shows it only once some footer definition exists.
    m_footerRow = new FooterRow(this);
    m_footerRow->hide();
    QHeaderView* header = horizontalHeader();
    // Resizes and moves feed the Layout lists; both also repaint the footer, and geometriesChanged
    // repaints it so its cells follow the header sections.
    connect(header, &QHeaderView::sectionResized, this, &TQZNDBGrid::onSectionResized);
    connect(header, &QHeaderView::sectionMoved, this, &TQZNDBGrid::onSectionMoved);
    connect(header, &QHeaderView::geometriesChanged, m_footerRow, qOverload<>(&QWidget::update));
}

TQZNDBGrid::~TQZNDBGrid() {
    // Goes through this class's override, so the model's signals are disconnected and the column
    // lists cleared before the grid is torn down.
    setModel(nullptr);
}

TQZNDBGrid* NewRowPickGrid(QWidget* parent) {
    auto* grid = new TQZNDBGrid(parent);
    // The object name becomes DBGRID_NAME in whereUser, so it keys the saved layout rows of this
    // grid.
    grid->setObjectName(QStringLiteral("DBGrid"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setDefaultSectionSize(20);
    return grid;
}

void TQZNDBGrid::SetDataSource(TDataSource* source) {
    showThroughOwnModel(source);
}

// The first column whose field has this name. The answer is -1 when there is no data-set model,
// the name is empty, or no column matches.
int TQZNDBGrid::ColumnOfField(const QString& fieldName) const {
    TDataSetModel* m = DataSetModel();
    if (!m || fieldName.isEmpty())
        return -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (TField* f = m->ColumnField(c); f && f->FieldName() == fieldName)
            return c;
    return -1;
}

int TQZNDBGrid::GridTag() const {
    return TagOf(this);
}

void TQZNDBGrid::setModel(QAbstractItemModel* newModel) {
    // The old model's connections go first, so a replaced model no longer reaches this grid. The
    // names, kept widths and hidden widths describe the old columns and are dropped.
    for (const QMetaObject::Connection& c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    TQZGridView::setModel(newModel);
    m_columnNames.clear();
    m_kept.clear();
    m_hiddenWidths.clear();
    if (newModel) {
        // Connected after the header's own, so the header has its new sections
        // when the grid sets them up.
        m_modelConnections << connect(newModel, &QAbstractItemModel::modelAboutToBeReset, this,
                                      &TQZNDBGrid::onModelAboutToBeReset);
        m_modelConnections << connect(newModel, &QAbstractItemModel::modelReset, this,
                                      &TQZNDBGrid::onModelReset);
        m_modelConnections << connect(newModel, &QAbstractItemModel::rowsInserted, this,
                                      &TQZNDBGrid::footersChanged);
        m_modelConnections << connect(newModel, &QAbstractItemModel::rowsRemoved, this,
                                      &TQZNDBGrid::footersChanged);
        // A new model sends no reset signal of its own, so the columns are set up here directly.
        onModelReset();
    }
}

// ---------------------------------------------------------------- columns

void TQZNDBGrid::onModelAboutToBeReset() {
    // Emptied first, so widths kept by an earlier reset cannot reach this one.
    m_kept.clear();
    // A reset while the data set stays open (a refresh, a layout change) keeps
    // the columns as the user left them; after a close they come anew from the fields.
    const TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    // Only columns present in both the name list and the header are kept. With duplicate names,
    // the first column's width wins.
    const int count = horizontalHeader()->count();
    for (int c = 0; c < int(m_columnNames.size()) && c < count; ++c)
        if (!m_kept.contains(m_columnNames[c]))
            m_kept.insert(m_columnNames[c], {trackedWidth(c), isColumnHidden(c)});
}

void TQZNDBGrid::onModelReset() {
    // Keeps onSectionResized from recording the widths set during this rebuild; the old value
    // returns on exit, including on a throw.
    const QScopedValueRollback guard(m_settingUp, true);
    TDataSetModel* m = DataSetModel();
    m_columnNames.clear();
    QHash<QString, int> hiddenWidths;
    const int count = m ? m->columnCount() : 0;
    for (int c = 0; c < count; ++c) {
        TField* f = m->ColumnField(c);
        const QString name = f ? f->FieldName() : QString();
        m_columnNames << name;
        const auto kept = m_kept.constFind(name);
        // A kept column is shown before its width is set, then hidden again if it was hidden, with
        // its width remembered for when it is shown.
        if (kept != m_kept.constEnd()) {
            setColumnHidden(c, false);
            setColumnWidth(c, kept->width);
            if (kept->hidden) {
                hiddenWidths.insert(name, kept->width);
                setColumnHidden(c, true);
            }
            continue;
        }
        // A column made from its field: as wide as the field's display width.
        setColumnHidden(c, false);
        if (f)
            setColumnWidth(c, PixelWidthOfChars(fontMetrics(), f->DisplayWidth()));
    }
    // m_hiddenWidths now holds only the columns hidden at this moment, so entries for columns that
    // are gone are dropped.
    m_kept.clear();
    m_hiddenWidths = hiddenWidths;
    footersChanged();
}

// For a visible column, its current width. For a hidden one, the width it would come back with, or
// 0 when none is remembered.
int TQZNDBGrid::trackedWidth(int column) const {
    if (!isColumnHidden(column))
        return columnWidth(column);
    return m_hiddenWidths.value(m_columnNames.value(column), 0);
}

// Showing a column restores its remembered width, or 0 when none is remembered, so a column hidden
// with width 0 comes back with no width. The entry is removed whenever the column is to be shown.
void TQZNDBGrid::setColumnShown(int column, bool shown) {
    const QString name = m_columnNames.value(column);
    if (shown) {
        if (isColumnHidden(column)) {
            const int width = m_hiddenWidths.value(name, 0);
            setColumnHidden(column, false);
            setColumnWidth(column, width);
        }
        m_hiddenWidths.remove(name);
        return;
    }
    hideKeepingWidth(column);
}

void TQZNDBGrid::hideKeepingWidth(int column) {
    // Returns at once for a column that is already hidden, so the width remembered when it was
    // hidden is not overwritten.
    if (isColumnHidden(column))
        return;
    m_hiddenWidths.insert(m_columnNames.value(column), columnWidth(column));
    setColumnHidden(column, true);
}

// Hidden with width 0: the column keeps no width to come back with.
void TQZNDBGrid::hideWithWidthZero(int column) {
    // Overwrites any remembered width with 0.
    setColumnHidden(column, true);
    m_hiddenWidths.insert(m_columnNames.value(column), 0);
}

// ---------------------------------------------------------------- field settings

void TQZNDBGrid::ApplyFieldsData() {
    // A completed run sets this flag, and the next call only clears it and returns, so runs
    // alternate with calls that do nothing. ResetLayoutForAllUsers clears the flag, so the next
    // call after it runs.
    if (m_fieldsApplied) {
        m_fieldsApplied = false;
        return;
    }
    // Sums are switched off and resize recording stopped for the duration, so widths set here are
    // not taken as the user's and footers are not recomputed part-way through.
    const bool sumsWereActive = m_sumListActive;
    m_sumListActive = false;
    m_colWidthChange = false;
    {
        const QScopedValueRollback guard(m_settingUp, true);
        // Also when a step fails: the sum list back, the guard set, resizes recorded again.
        const auto restore = qScopeGuard([&] {
            m_sumListActive = sumsWereActive;
            m_fieldsApplied = true;
            m_colWidthChange = true;
        });
        TDataSetModel* m = DataSetModel();
        // With no settings or fewer than two columns, nothing is applied, but the guard still sets
        // the flags.
        if (!m || !m_fieldsData || m->columnCount() <= 1)
            return;
        const int columns = m->columnCount();
        // A DisplayWidth of -1 hides the column with width 0, and -2 hides it keeping its width.
        // Any other value leaves the column to Visible. Answers whether it hid the column.
        auto hideRule = [&](int c, const TFieldsData& d) {
            if (d.DisplayWidth == -1) {
                hideWithWidthZero(c);
                return true;
            }
            if (d.DisplayWidth == -2) {
                hideKeepingWidth(c);
                return true;
            }
            return false;
        };
        // 1. Captions, hidden columns and footers.
        for (const TFieldsData& d : std::as_const(*m_fieldsData)) {
            // Step 1 reaches only the first column of each field; step 3 covers every column of
            // it.
            const int c = ColumnOfField(d.FieldName);
            if (c < 0)
                continue;
            ColumnField(c)->SetDisplayLabel(d.DisplayLabel);
            if (!hideRule(c, d))
                setColumnShown(c, d.Visible);
            applyFooter(c, d);
        }
        // 2. The user's saved widths: a column narrowed below 11 pixels stays
        // hidden unless it carries a sum or a count.
        if (!FormName.isEmpty()) {
            // The saved rows are read once per filled list, sorted by FIELD_ORDER when the order
            // is saved, otherwise by FIELD_NAME.
            if (LayoutWidths.isEmpty())
                readLayoutRows(m_saveColumnOrder ? QStringLiteral("FIELD_ORDER")
                                                 : QStringLiteral("FIELD_NAME"));
            for (const TFieldsData& d : std::as_const(*m_fieldsData)) {
                if (!d.Visible || d.FieldName.isEmpty())
                    continue;
                for (int c = 0; c < columns; ++c) {
                    if (m_columnNames.value(c) != d.FieldName)
                        continue;
                    const int j = findLayoutEntry(d.FieldName);
                    if (j < 0)
                        continue;
                    // A saved "10" hides the column with width 0, while a saved "11" shows it at
                    // 11 pixels. A counting column saved at "5" stays shown at width 0.
                    const int saved = RoundHalfEven(ParseMoneyText(LayoutWidths.value(j)));
                    if (saved >= 11) {
                        // The saved pixels themselves: going through characters
                        // and back would move the width a little at every opening.
                        setColumnShown(c, true);
                        setColumnWidth(c, saved);
                    } else if (countsOrSums(d)) {
                        setColumnShown(c, true);
                        setColumnWidth(c, 0);
                    } else {
                        hideWithWidthZero(c);
                    }
                }
            }
        }
        // 3. Captions and the hiding widths once more, over every column of the field.
        for (const TFieldsData& d : std::as_const(*m_fieldsData)) {
            for (int c = 0; c < columns; ++c) {
                if (d.FieldName.isEmpty() || m_columnNames.value(c) != d.FieldName)
                    continue;
                if (TField* f = ColumnField(c))
                    f->SetDisplayLabel(d.DisplayLabel);
                hideRule(c, d);
            }
        }
    }
    // Runs after the guard has restored the flags, so the sum list is back on when
    // FooterSumsActive is asked.
    footersChanged();
    if (FooterSumsActive())
        RecomputeFooters();
}

// A sum may total another field named by FooterField. A count counts this column's own field and
// uses FooterFormat. A text footer is right-aligned only when the field's DataKind is "N".
void TQZNDBGrid::applyFooter(int column, const TFieldsData& d) {
    const QString field = m_columnNames.value(column);
    TFooterDef def;
    if (d.Footer == QLatin1String("@Sum")) {
        def.Kind = TFooterKind::Sum;
        def.FieldName = d.FooterField.isEmpty() ? field : d.FooterField;
        def.Alignment = Qt::AlignRight;
    } else if (d.Footer == QLatin1String("@Count")) {
        def.Kind = TFooterKind::Count;
        def.FieldName = field;
        def.Format = d.FooterFormat;
        def.Alignment = Qt::AlignRight;
    } else if (!d.Footer.isEmpty()) {
        def.Kind = TFooterKind::Text;
        def.Text = d.Footer;
        def.Alignment = d.DataKind == QLatin1String("N") ? Qt::AlignRight : Qt::AlignLeft;
    } else {
        return; // the footer stays as it is
    }
    // The first footer turns FooterHeight from 0 to a row's height, so the geometry is redone to
    // reserve the bottom margin.
    const bool first = m_footers.isEmpty();
    m_footers.insert(field, def);
    if (first)
        updateGeometries();
}

// ---------------------------------------------------------------- the saved layout

QString TQZNDBGrid::layoutTable() const {
    // Called before any SQL is built, so an unknown name ends with EDatabaseError and no statement
    // runs.
    for (const QString& table : GridLayoutTables())
        if (table.compare(LayoutTable, Qt::CaseInsensitive) == 0)
            return table;
    throw EDatabaseError(QStringLiteral("'%1' is not a grid layout table").arg(LayoutTable));
}

QString TQZNDBGrid::whereUser() const {
    // A layout row belongs to a user, a form and a grid's object name; each value is quoted.
    return QStringLiteral("USE_ID = ") + QuotedStr(UserId) + QStringLiteral(" AND FORM_NAME = ") +
           QuotedStr(FormName) + QStringLiteral(" AND DBGRID_NAME = ") + QuotedStr(objectName());
}

// The exist flag says whether the lists mirror the database. The resize and move handlers and
// writeLayout act only while it is set.
void TQZNDBGrid::clearLists(bool exist) {
    for (QStringList* list :
         {&LayoutWidths, &LayoutFields, &LayoutOrders, &LoadedWidths, &LoadedFields, &LoadedOrders})
        list->clear();
    m_listsExist = exist;
}

// The Layout lists are the working copy that resizes change. The Loaded lists are the snapshot
// that writeLayout compares against. Rows with an empty FIELD_NAME are skipped.
void TQZNDBGrid::readLayoutRows(const QString& orderBy) {
    clearLists(true);
    const QString sql = QStringLiteral("SELECT FIELD_WIDTH,FIELD_NAME") +
                        (m_saveColumnOrder ? QStringLiteral(",FIELD_ORDER") : QString()) +
                        QStringLiteral(" FROM ") + layoutTable() + QStringLiteral(" WHERE ") + whereUser() +
                        QStringLiteral(" ORDER BY ") + orderBy;
    const std::unique_ptr<TQuery> q = OpenBdeQuery(DatabaseName, sql);
    TField* width = q->FieldByName(QStringLiteral("FIELD_WIDTH"));
    TField* name = q->FieldByName(QStringLiteral("FIELD_NAME"));
    TField* order = m_saveColumnOrder ? q->FieldByName(QStringLiteral("FIELD_ORDER")) : nullptr;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString field = name->AsString();
        if (field.isEmpty())
            continue;
        LayoutWidths << width->AsString();
        LoadedWidths << width->AsString();
        LayoutFields << field;
        LoadedFields << field;
        if (order) {
            // The position is rounded to a whole number so that it compares equal to the
            // visual-index text that onSectionMoved writes.
            const QString position = sqlNumber(order->AsString());
            LayoutOrders << position;
            LoadedOrders << position;
        }
    }
}

void TQZNDBGrid::LoadLayoutRows() {
    // Reads only when a form name is set and nothing has been read yet.
    if (FormName.isEmpty() || !LayoutWidths.isEmpty())
        return;
    readLayoutRows(QStringLiteral("FIELD_NAME"));
}

int TQZNDBGrid::findLayoutEntry(const QString& fieldName) const {
    return int(LayoutFields.indexOf(fieldName));
}

void TQZNDBGrid::appendLayoutEntry(int column) {
    // The new entry takes the column's current width and, when the order is saved, its visual
    // position. The Loaded lists get "1" rather than the field name, so writeLayout does not find
    // a loaded width for this field.
    LayoutWidths << QString::number(trackedWidth(column));
    LayoutFields << m_columnNames.value(column);
    LoadedWidths << QStringLiteral("1");
    LoadedFields << QStringLiteral("1");
    LoadedOrders << QStringLiteral("1");
    if (m_saveColumnOrder)
        LayoutOrders << QString::number(horizontalHeader()->visualIndex(column));
}

void TQZNDBGrid::onSectionResized(int, int, int) {
    // The footer repaints on every resize. A width is recorded only outside setup, while recording
    // is on, the lists exist and the data set is open.
    m_footerRow->update();
    const TDataSet* ds = DataSet();
    if (m_settingUp || !m_colWidthChange || !m_listsExist || !ds || !ds->Active())
        return;
    forEachLayoutEntry([this](int c, int i) {
        const int pixels = trackedWidth(c);
        const int w = RoundHalfEven(pixels * 0.16);
        const int s = widthUnits(LayoutWidths.value(i));
        // Small changes of a wide column are not worth a row; every change of a narrow one is.
        if (s - w > 1 || s - w < -1 || w <= 10)
            setAt(LayoutWidths, i, QString::number(pixels));
    });
}

void TQZNDBGrid::onSectionMoved(int, int, int) {
    m_footerRow->update();
    // Records the visual index of each visible column, only when the order is saved and the lists
    // exist.
    if (!m_saveColumnOrder || !m_listsExist)
        return;
    forEachLayoutEntry([this](int c, int i) {
        setAt(LayoutOrders, i, QString::number(horizontalHeader()->visualIndex(c)));
    });
}

// A visible named column with no layout entry gets one appended, and the step is not called for
// it.
void TQZNDBGrid::forEachLayoutEntry(const std::function<void(int column, int entry)>& step) {
    for (int c = 0; c < int(m_columnNames.size()); ++c) {
        const QString& name = m_columnNames[c];
        // A hidden column is not the user's: a saved width would show a column
        // that the field settings hide (-2) at the next opening.
        if (name.isEmpty() || isColumnHidden(c))
            continue;
        const int i = findLayoutEntry(name);
        if (i < 0)
            appendLayoutEntry(c);
        else
            step(c, i);
    }
}

void TQZNDBGrid::writeLayout() {
    // Nothing is written without a form name, after a layout reset, or when no lists were read.
    if (FormName.isEmpty() || m_layoutReset || !m_listsExist)
        return;
    // The lists go, also when a step fails.
    const auto freeLists = qScopeGuard([this] { clearLists(false); });
    if (LayoutFields.size() <= 1)
        return;
    const QString table = layoutTable();
    // The rows of one grid are written together or not at all: a row the
    // database refuses ends the write silently, and the guard rolls back the
    // rows written before it.
    std::optional<TTransaction> transaction;
    // Without a registered database under that name there is no transaction, and each statement
    // stands on its own.
    if (TDatabase* db = TDatabase::Find(DatabaseName))
        transaction.emplace(*db);
    for (int i = 0; i < int(LayoutFields.size()); ++i) {
        const QString& field = LayoutFields[i];
        if (field.isEmpty())
            continue;
        const QString width = LayoutWidths.value(i);
        const QString position = LayoutOrders.value(i);
        // A field is skipped as unchanged when its loaded and current widths are within one unit,
        // the width is above 10 units, and the position matches. Loaded "100" (16) against "106"
        // (17) is skipped; any width of 10 units or less is always written.
        if (LoadedFields.size() > 1) {
            const int j = int(LoadedFields.indexOf(field));
            if (j >= 0) {
                const int a = widthUnits(LoadedWidths.value(j));
                const int b = widthUnits(width);
                if (a - b >= -1 && a - b <= 1 && b > 10 &&
                    (!m_saveColumnOrder || position == LoadedOrders.value(j)))
                    continue; // unchanged
            }
        }
        const QString where = QStringLiteral(" WHERE  ") + whereUser() +
                              QStringLiteral(" AND FIELD_NAME = ") + QuotedStr(field);
        QString sql;
        {
            const std::unique_ptr<TQuery> q = OpenBdeQuery(
                DatabaseName, QStringLiteral("SELECT FIELD_WIDTH") +
                                  (m_saveColumnOrder ? QStringLiteral(",FIELD_ORDER") : QString()) +
                                  QStringLiteral(" FROM ") + table + where);
            // With no row, one is inserted. With a row, it is updated unless the stored width and
            // order texts equal the listed ones exactly.
            if (q->IsEmpty()) {
                sql =
                    QStringLiteral("INSERT INTO ") + table +
                    (m_saveColumnOrder
                         ? QStringLiteral("(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH,FIELD_ORDER)")
                         : QStringLiteral("(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH)")) +
                    QStringLiteral(" VALUES(") + QuotedStr(UserId) + QLatin1Char(',') + QuotedStr(FormName) +
                    QLatin1Char(',') + QuotedStr(objectName()) + QLatin1Char(',') + QuotedStr(field) +
                    QLatin1Char(',') + sqlNumber(width) +
                    (m_saveColumnOrder ? QLatin1Char(',') + sqlNumber(position) : QString()) +
                    QLatin1Char(')');
            } else {
                const bool same = q->FieldByName(QStringLiteral("FIELD_WIDTH"))->AsString() == width &&
                                  (!m_saveColumnOrder ||
                                   q->FieldByName(QStringLiteral("FIELD_ORDER"))->AsString() == position);
                if (same)
                    continue;
                sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FIELD_WIDTH = ") +
                      sqlNumber(width) +
                      (m_saveColumnOrder ? QStringLiteral(",FIELD_ORDER = ") + sqlNumber(position)
                                         : QString()) +
                      where;
            }
        }
        if (!ExecBdeSql(DatabaseName, sql)) {
            qWarning("the column layout of %s was not saved", qPrintable(objectName()));
            return;
        }
    }
    if (transaction)
        transaction->Commit();
}

void TQZNDBGrid::SaveLayout() {
    // Every failure is caught and only logged, so saving the layout never stops the caller.
    try {
        writeLayout();
    } catch (const std::exception& e) {
        qWarning("the column layout of %s was not saved: %s", qPrintable(objectName()), e.what());
    } catch (...) {
        qWarning("the column layout of %s was not saved", qPrintable(objectName()));
    }
}

// Deletes this user's row for one field. When the delete fails, a message is shown and the lists
// stay as they are.
void TQZNDBGrid::DeleteFieldLayout(const QString& fieldName) {
    if (FormName.isEmpty())
        return;
    bool ok = false;
    try {
        ok = ExecBdeSql(DatabaseName, QStringLiteral("DELETE FROM ") + layoutTable() +
                                          QStringLiteral(" WHERE  ") + whereUser() +
                                          QStringLiteral(" AND FIELD_NAME = ") + QuotedStr(fieldName));
    } catch (const Exception&) {
        ok = false;
    }
    if (!ok) {
        ShowInfoBox(QStringLiteral("隐藏字段删除过程发生错误"));
        return;
    }
    // The field leaves the lists with its row, so closing the window does not
    // write the row back (the query's layout restore walks copies of them).
    for (;;) {
        const int at = int(LayoutFields.indexOf(fieldName));
        if (at < 0)
            break;
        // Every entry with the name goes, not just the first. The index is checked because
        // LayoutOrders is empty when the order is not saved.
        for (QStringList* list : {&LayoutFields, &LayoutWidths, &LayoutOrders})
            if (at < list->size())
                list->removeAt(at);
    }
    for (;;) {
        const int at = int(LoadedFields.indexOf(fieldName));
        if (at < 0)
            break;
        for (QStringList* list : {&LoadedFields, &LoadedWidths, &LoadedOrders})
            if (at < list->size())
                list->removeAt(at);
    }
}

void TQZNDBGrid::RestoreUserLayout() {
    if (FormName.isEmpty())
        return;
    // The user's rows are deleted only after the user confirms.
    if (!AskYesNo(QStringLiteral("是否恢复默认显示设置")))
        return;
    bool ok = false;
    try {
        ok = ExecBdeSql(DatabaseName, QStringLiteral("DELETE FROM ") + layoutTable() +
                                          QStringLiteral(" WHERE  ") + whereUser());
    } catch (const Exception&) {
        ok = false;
    }
    if (ok) {
        // Keeps writeLayout from writing the rows back at close, so the defaults appear when the
        // window is opened again.
        m_layoutReset = true;
        ShowInfoBox(QStringLiteral("请关闭窗口后再重新打开"));
    } else {
        ShowInfoBox(QStringLiteral("恢复默认显示设置过程发生错误"));
    }
}

// Deletes the layout rows of every user for this form and grid, without asking first.
void TQZNDBGrid::ResetLayoutForAllUsers() {
    if (FormName.isEmpty())
        return;
    bool ok = false;
    try {
        ok = ExecBdeSql(DatabaseName, QStringLiteral("DELETE FROM ") + layoutTable() +
                                          QStringLiteral(" WHERE FORM_NAME = ") + QuotedStr(FormName) +
                                          QStringLiteral(" AND DBGRID_NAME = ") + QuotedStr(objectName()));
    } catch (const Exception&) {
        ok = false;
    }
    if (ok) {
        m_layoutReset = true;
        // The next ApplyFieldsData call runs instead of being skipped.
        m_fieldsApplied = false;
    } else {
        ShowInfoBox(QStringLiteral("恢复默认显示设置过程发生错误"));
    }
    // The lists go whether or not the delete worked, so no further resizes are recorded and
    // nothing is written at close.
    clearLists(false);
}

// ---------------------------------------------------------------- footers

void TQZNDBGrid::SetFooterSumsActive(bool on) {
    const bool was = m_sumListActive;
    m_sumListActive = on;
    // Switching sums on marks the footers dirty, so the next footer paint recomputes them.
    if (on && !was)
        footersChanged();
}

bool TQZNDBGrid::FooterSumsActive() const {
    // True only when sums are switched on and at least one Sum or Count footer exists.
    if (!m_sumListActive)
        return false;
    for (const TFooterDef& def : m_footers)
        if (def.Kind == TFooterKind::Sum || def.Kind == TFooterKind::Count)
            return true;
    return false;
}

void TQZNDBGrid::footersChanged() {
    // No computing happens here; drawFooter recomputes the values the next time it paints, if they
    // are still dirty.
    m_footersDirty = true;
    m_footerRow->update();
}

void TQZNDBGrid::RecomputeFooters() {
    m_footersDirty = false;
    m_footerTexts.clear();
    // One item per summing or counting footer, in the order of the columns:
    // the decimals found by one item round the items after it.
    QStringList keys;
    QList<TFooterDef> items;
    for (const QString& column : std::as_const(m_columnNames)) {
        const auto it = m_footers.constFind(column);
        // A column name that appears twice yields one item.
        if (it == m_footers.constEnd() || keys.contains(column))
            continue;
        if (it->Kind == TFooterKind::Sum || it->Kind == TFooterKind::Count) {
            keys << column;
            items << *it;
        }
    }
    const TDataSet* ds = DataSet();
    // Without an open data set, or with no summing or counting footer, the texts stay empty.
    if (!ds || !ds->Active() || items.isEmpty()) {
        m_footerRow->update();
        return;
    }
    std::vector<TField*> fields;
    for (const TFooterDef& def : std::as_const(items))
        fields.push_back(ds->FindField(def.FieldName));
    TFooterSums sums(int(items.size()));
    const int rows = ds->RecordCount();
    // Each record is read in place: the cursor stays where it is and nothing repaints.
    for (int r = 0; r < rows; ++r)
        ds->ReadRow(r, [&] {
            for (int i = 0; i < int(items.size()); ++i) {
                const TField* f = fields[size_t(i)];
                if (items[i].Kind == TFooterKind::Count) {
                    // A count counts non-null values. When its field is not found, every record
                    // counts.
                    if (!f || !f->IsNull())
                        sums.AddCount(i);
                } else if (f && !f->IsNull()) {
                    // Sums are built from each value's text by TFooterSums, not from doubles.
                    sums.AddText(i, f->AsString());
                }
            }
        });
    for (int i = 0; i < int(items.size()); ++i)
        m_footerTexts.insert(keys[i], items[i].Kind == TFooterKind::Count
                                          ? FormatFooterNumber(items[i].Format, TDecimal(sums.Count(i)))
                                          : sums.Sum(i).ToString());
    m_footerRow->update();
}

TFooterDef TQZNDBGrid::FooterDef(int column) const {
    // A column without a definition gets the default, whose kind is None.
    return m_footers.value(m_columnNames.value(column));
}

QString TQZNDBGrid::FooterText(int column) const {
    const QString name = m_columnNames.value(column);
    const TFooterDef def = m_footers.value(name);
    QString text;
    switch (def.Kind) {
    case TFooterKind::None:
        return QString();
    case TFooterKind::Text:
        text = def.Text;
        break;
    case TFooterKind::Sum:
    case TFooterKind::Count:
        text = m_footerTexts.value(name);
        break;
    }
    // The raw text is shaped by NumberFooterText using the column's field settings entry.
    return NumberFooterText(text, FieldsDataEntry(m_fieldsData, name));
}

int TQZNDBGrid::FooterHeight() const {
    // As tall as a data row once any footer is defined, including a text-only one; otherwise 0,
    // which removes the row.
    return m_footers.isEmpty() ? 0 : verticalHeader()->defaultSectionSize();
}

// ---------------------------------------------------------------- look

void TQZNDBGrid::ApplyStyle(const QColor& color, const QFont& font) {
    setGridColor(color);
    // A grid tagged 100 keeps its own fonts and takes only the line colour.
    if (GridTag() != 100) {
        setFont(font);
        horizontalHeader()->setFont(font);
    }
}

// ---------------------------------------------------------------- painting

QColor TQZNDBGrid::gridLineColor() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Uses the style's grid-line colour, so the drawn empty rows and footer lines match the grid's
    // own lines.
    return QColor(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
}

bool TQZNDBGrid::drawCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Cells that dataCellAt does not handle return false, so they are painted the ordinary way.
    std::optional<TDataCell> cell = dataCellAt(option, index);
    if (!cell)
        return false;
    auto& [field, ds, selected, style] = *cell;
    const TFieldsData* entry = FieldsDataEntry(m_fieldsData, field->FieldName());
    const bool money = entry && entry->MoneyColumn;
    QString text, fieldText;
    // A paint must not throw: a value or a colouring that fails draws the cell plain.
    try {
        // The row's record is read in place. The attribute hook may change the style before the
        // text is taken.
        ds->ReadRow(index.row(), [&] {
            ApplyCellAttr(field, style, selected);
            text = field->DisplayText();
            if (money)
                fieldText = field->AsString();
        });
    } catch (...) {
        text.clear();
        fieldText.clear();
    }
    painter->save();
    painter->fillRect(option.rect, style.Brush);
    painter->setPen(style.FontColor);
    DrawCellText(*painter, CellTextRect(option.rect), field->Alignment, style.Font, text);
    // A money column also draws its digit boxes from the raw field text over the cell.
    if (money)
        DrawLedgerCell(*painter, option.rect,
                       LedgerDataCell(fieldText, entry->DigitBoxes, option.rect.width()), style.FontColor,
                       style.Brush);
    painter->restore();
    return true;
}

void TQZNDBGrid::paintEvent(QPaintEvent* event) {
    TQZGridView::paintEvent(event);
    // Empty rows are drawn over the viewport space below the last data row, after the base paint.
    if (!ShowEmptyRows)
        return;
    QPainter painter(viewport());
    drawEmptyRows(painter);
}

void TQZNDBGrid::drawEmptyRows(QPainter& painter) {
    QAbstractItemModel* m = model();
    const int rows = m ? m->rowCount() : 0;
    int y = 0;
    // Bands start under the last row, or at the top when there are no rows. Nothing is drawn when
    // the rows already fill the viewport.
    if (rows > 0)
        y = rowViewportPosition(rows - 1) + rowHeight(rows - 1);
    // At least 1, so the band loop always advances.
    const int h = std::max(1, verticalHeader()->defaultSectionSize());
    const int bottom = viewport()->height();
    if (y < 0 || y >= bottom)
        return;
    const QColor line = gridLineColor();
    const QBrush base = palette().brush(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    painter.setFont(font());
    const QHeaderView* header = horizontalHeader();
    // With a viewport 200 high, the last row ending at 150 and rows 20 high, bands start at 150,
    // 170 and 190.
    for (int top = y; top < bottom; top += h) {
        // Sections are walked in visual order, skipping hidden and zero-width columns.
        for (int v = 0; v < header->count(); ++v) {
            const int c = header->logicalIndex(v);
            if (header->isSectionHidden(c))
                continue;
            const int x = columnViewportPosition(c);
            const int w = columnWidth(c);
            if (w <= 0)
                continue;
            const QRect cell(x, top, w - 1, h - 1);
            painter.fillRect(cell, base);
            const TFieldsData* entry = FieldsDataEntry(m_fieldsData, m_columnNames.value(c));
            if (entry && entry->MoneyColumn)
                DrawLedgerCell(painter, cell, LedgerEmptyCell(entry->DigitBoxes, w), text, base);
            painter.setPen(line);
            painter.drawLine(x + w - 1, top, x + w - 1, top + h - 1);
            painter.drawLine(x, top + h - 1, x + w - 1, top + h - 1);
        }
    }
}

void TQZNDBGrid::drawFooter(QPainter& painter, QWidget* on) {
    const TDataSet* ds = DataSet();
    // Recomputes only while the data set is browsing, so an edit in progress does not trigger a
    // pass over every record.
    if (m_footersDirty && FooterSumsActive() && ds && ds->Active() && ds->State() == dsBrowse) {
        try {
            RecomputeFooters();
        } catch (...) {
            m_footersDirty = false; // shown as they were; the next change tries again
        }
    }
    const QColor fill = FooterColor.isValid() ? FooterColor : palette().color(QPalette::Base);
    painter.fillRect(on->rect(), fill);
    painter.setFont(font());
    const QColor line = gridLineColor();
    const QColor text = palette().color(QPalette::Text);
    // The footer row starts at the frame's left, so the column positions are shifted by the left
    // viewport margin.
    const int x0 = viewportMargins().left();
    const int h = on->height();
    const QHeaderView* header = horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (header->isSectionHidden(c))
            continue;
        const int w = columnWidth(c);
        if (w <= 0)
            continue;
        const int x = x0 + columnViewportPosition(c);
        const QRect cell(x, 0, w - 1, h - 1);
        const QString footer = FooterText(c);
        const TFieldsData* entry = FieldsDataEntry(m_fieldsData, m_columnNames.value(c));
        if (entry && entry->MoneyColumn) {
            DrawLedgerCell(painter, cell, LedgerFooterCell(footer, entry->DigitBoxes, w), text, fill);
        } else if (!footer.isEmpty()) {
            painter.setPen(text);
            DrawCellText(painter, CellTextRect(cell), FooterDef(c).Alignment, font(), footer);
        }
        painter.setPen(line);
        painter.drawLine(x + w - 1, 0, x + w - 1, h - 1);
    }
    painter.setPen(line);
    // A line across the top separates the footer from the data rows.
    painter.drawLine(0, 0, on->width() - 1, 0);
}

void TQZNDBGrid::updateGeometries() {
    TQZGridView::updateGeometries();
    // The footer row takes the bottom of the viewport's area, under the data rows.
    const int footer = FooterHeight();
    const QMargins margins = viewportMargins();
    if (margins.bottom() != footer)
        setViewportMargins(margins.left(), margins.top(), margins.right(), footer);
    if (footer <= 0) {
        m_footerRow->hide();
        return;
    }
    const QRect area = viewport()->geometry();
    // The row sits just under the viewport and reaches left over the vertical header. For example,
    // with a viewport left of 30, a left margin of 30 and a bottom of 199, the row goes to x 0, y
    // 200.
    m_footerRow->setGeometry(area.left() - viewportMargins().left(), area.bottom() + 1,
                             area.width() + viewportMargins().left(), footer);
    m_footerRow->show();
    m_footerRow->raise();
    m_footerRow->update();
}

void TQZNDBGrid::scrollContentsBy(int dx, int dy) {
    TQZGridView::scrollContentsBy(dx, dy);
    // Only a horizontal scroll moves the columns under the footer, so only that repaints it.
    if (dx != 0)
        m_footerRow->update();
}

/*
 * A read-only table view whose header cuts titles that would be clipped and whose delegate hands
 * every data cell to the subclass's drawCell. When drawCell returns false, the cell is painted
 * plain instead. dataCellAt gathers a cell's field, data set, selection and palette style for
 * drawCell, and ApplyCellAttr then lets the window change that style. The model shown is either
 * one the window attached or the grid's own, which is created on first use. Focus events pass
 * through TGridFocusColor before the table view handles them.
 */
#include "component/QZGridView.h"

#include "Fun/AppException.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyleOptionHeaderV2>
#include <QStyledItemDelegate>

std::unique_ptr<TDataSetModel> NewGridModel() {
    auto model = std::make_unique<TDataSetModel>();
    // Rethrowing the captured exception inside GuardedCall routes a model error the way the header
    // says entry-point errors go.
    model->OnError = [](std::exception_ptr error) { GuardedCall([&] { std::rethrow_exception(error); }); };
    return model;
}

// Draws every data cell through the grid.
class TQZGridView::CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TQZGridView* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // A false result means the grid leaves this cell to the plain delegate.
        if (!m_grid->drawCell(painter, option, index))
            QStyledItemDelegate::paint(painter, option, index);
    }

private:
    TQZGridView* m_grid;
};

TQZGridHeader::TQZGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(true);
}

void TQZGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    // The Button and Window brushes are read before the per-section options are applied. This lets
    // the later check see whether this section changed them.
    const QBrush button = option.palette.brush(QPalette::Button);
    const QBrush window = option.palette.brush(QPalette::Window);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    // The style writes the title of a column that holds the selection in bold:
    // it is measured as it is written.
    QFont font = painter->font();
    if (option.state & QStyle::State_On)
        font.setBold(true);
    // A title that the style draws whole in its place is drawn as ever; one
    // whose ink the style would clip shows the mark where it is cut.
    const QRect place = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    const QString shown = FitTitleText(font, place, option.textAlignment, *painter, option.text);
    // An unchanged text means nothing was cut, so the header paints the section exactly as usual.
    if (shown == option.text) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // As the header draws a section, with the cut title.
    option.text = shown;
    const QPointF origin = painter->brushOrigin();
    // The brush origin moves to the section's corner only when the section brought its own brush.
    // It is restored afterwards so the next sections are unaffected.
    if (option.palette.brush(QPalette::Button) != button || option.palette.brush(QPalette::Window) != window)
        painter->setBrushOrigin(rect.topLeft());
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->setBrushOrigin(origin);
}

TQZGridView::TQZGridView(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new TQZGridHeader(this));
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

TQZGridView::~TQZGridView() = default;

void TQZGridView::showThroughOwnModel(TDataSource* source) {
    // The own model is created once and reused; later calls only switch its data source.
    if (!m_ownModel)
        m_ownModel = NewGridModel();
    m_ownModel->SetDataSource(source);
    m_ownModel->AttachView(this);
}

TDataSetModel* TQZGridView::DataSetModel() const {
    // qobject_cast gives null for a model that is not a TDataSetModel. DataSet and ColumnField
    // then return null as well.
    return qobject_cast<TDataSetModel*>(model());
}

TDataSet* TQZGridView::DataSet() const {
    TDataSetModel* m = DataSetModel();
    return m ? m->DataSet() : nullptr;
}

TField* TQZGridView::ColumnField(int column) const {
    TDataSetModel* m = DataSetModel();
    return m ? m->ColumnField(column) : nullptr;
}

void TQZGridView::setGridColor(const QColor& color) {
    ColorOnFocus = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
}

std::optional<TQZGridView::TDataCell> TQZGridView::dataCellAt(const QStyleOptionViewItem& option,
                                                              const QModelIndex& index) const {
    TField* field = ColumnField(index.column());
    const TDataSet* rows = DataSet();
    // A row at or past RecordCount has no data cell: with 3 records, row 3 gives nullopt.
    if (!field || !rows || index.row() >= rows->RecordCount())
        return std::nullopt;
    const bool selected = option.state & QStyle::State_Selected;
    // A disabled grid takes its text and background colours from the Disabled palette group.
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    return TDataCell{
        field, rows, selected,
        TCellStyle{option.font,
                   option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text),
                   option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base)}};
}

void TQZGridView::ApplyCellAttr(TField* field, TCellStyle& style, bool selected) {
    if (OnApplyCellAttr)
        OnApplyCellAttr(field, style, selected);
}

void TQZGridView::focusInEvent(QFocusEvent* event) {
    // The focus colour is handled before the table view's own focus handling runs.
    m_focusColor.Enter(this, event, FocusColorChange, ColorOnFocus);
    QTableView::focusInEvent(event);
}

void TQZGridView::focusOutEvent(QFocusEvent* event) {
    m_focusColor.Leave(this, event, FocusColorChange);
    QTableView::focusOutEvent(event);
}

/*
 * The plain data grid's side: TQZDBGrid shows a data set through a TDataSetModel and draws every
 * data cell itself, as text, a shortened memo, a picture or a money ledger. The window's field
 * settings go onto the columns once after each model reset, either at the first paint that has a
 * data cell or through SetupColumns. A click on a memo or picture cell binds the single shared
 * TFormMemo pop-up to that field and marks the grid as its opener. That mark makes the grid's data
 * set closing, or the grid's destruction, unbind and close the pop-up.
 */
#include "component/QZDBGridUnit.h"

#include "Fun/AppException.h"
#include "component/QZEditUnit.h"
#include "component/QZNDBGridUnit.h"
#include "platform/Tag.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/DataSource.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// The do-while drops at least one character even when the text already fits, and a trailing low
// surrogate takes its pair with it. Example: cellWidth 50 with "..." 12 px wide gives limit 36, so
// characters go until the rest is narrower than 36 px. Empty text gives just "...".
QString MemoCellText(const QString& text, const QFontMetrics& metrics, int cellWidth) {
    const QString dots = QStringLiteral("...");
    const int limit = std::max(2, cellWidth - metrics.horizontalAdvance(dots) - 2);
    QString rest = text;
    do {
        rest.chop(rest.size() >= 2 && rest.at(rest.size() - 1).isLowSurrogate() ? 2 : 1);
    } while (!rest.isEmpty() && metrics.horizontalAdvance(rest) >= limit);
    return rest + dots;
}

// ---------------------------------------------------------------- the picture control

TQZDBImage::TQZDBImage(QWidget* parent) : QLabel(parent), m_link(std::make_unique<TFieldDataLink>()) {
    // The picture fills the whole label; its proportions are not kept.
    setScaledContents(true);
    setAlignment(Qt::AlignCenter);
    // The picture is reloaded both when the value changes and when the data set opens or closes.
    m_link->OnDataChange = [this] { showField(); };
    m_link->OnActiveChange = [this] { showField(); };
}

TQZDBImage::~TQZDBImage() = default;

TDataSource* TQZDBImage::DataSource() const {
    return m_link->DataSource();
}

void TQZDBImage::SetDataSource(TDataSource* source) {
    m_link->SetDataSource(source);
    // The picture for the new binding is shown at once.
    showField();
}

QString TQZDBImage::DataField() const {
    return m_link->FieldName();
}

void TQZDBImage::SetDataField(const QString& name) {
    m_link->SetFieldName(name);
    // The picture for the new field is shown at once.
    showField();
}

bool TQZDBImage::HasPicture() const {
    return !pixmap().isNull();
}

// When there is no field, the value is null, or the bytes are not a readable image, the label is
// cleared.
void TQZDBImage::showField() {
    const TField* f = m_link->Field();
    QImage image;
    if (f && !f->IsNull())
        image.loadFromData(f->Value().toByteArray());
    if (image.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(image));
}

// ---------------------------------------------------------------- the pop-up

TFormMemo::TFormMemo() : QDialog(nullptr) {
    setObjectName(QStringLiteral("FormMemo"));
    setWindowTitle(QStringLiteral("Memofield"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DBMemo1 = new TQZDBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBImage1 = new TQZDBImage(this);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    layout->addWidget(DBMemo1);
    layout->addWidget(DBImage1);
    resize(461, 161);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormMemo::Unbind() {
    DBMemo1->SetDataField(QString());
    DBMemo1->SetDataSource(nullptr);
    DBImage1->SetDataField(QString());
    DBImage1->SetDataSource(nullptr);
}

// The form has no parent. The QPointer turns null once the form is deleted, so a later call with
// create true makes a new one. The form is deleted through deleteLater when the application quits.
TFormMemo* FormMemo(bool create) {
    static QPointer<TFormMemo> form;
    if (!form && create) {
        form = new TFormMemo();
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, form, &QObject::deleteLater);
    }
    return form;
}

// ---------------------------------------------------------------- the grid

// Tells the grid when its data set closes.
class TQZDBGrid::Link : public TDataLink {
public:
    explicit Link(TQZDBGrid* grid) : m_grid(grid) {}
    // Only the closing of the data set is reported; its opening is ignored.
    void ActiveChanged() override {
        if (!Active())
            m_grid->dataSetClosed();
    }

private:
    TQZDBGrid* m_grid;
};

TQZDBGrid::TQZDBGrid(QWidget* parent) : TQZGridView(parent), m_link(std::make_unique<Link>(this)) {
    // Every click reaches CellClick inside GuardedCall.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { GuardedCall([&] { CellClick(index); }); });
}

TQZDBGrid::~TQZDBGrid() {
    // The shared pop-up does not outlive the grid's data on screen.
    if (TFormMemo* form = FormMemo(false);
        form && m_shownPopup && DataSource() &&
        (form->DBMemo1->DataSource() == DataSource() || form->DBImage1->DataSource() == DataSource())) {
        form->Unbind();
        form->close();
    }
    // The link is detached before the model, so dataSetClosed is no longer called for this grid.
    m_link->SetDataSource(nullptr);
    setModel(nullptr);
}

void TQZDBGrid::SetDataSource(TDataSource* source) {
    showThroughOwnModel(source);
    // The link follows the given source, so its closing reaches dataSetClosed.
    m_link->SetDataSource(source);
}

TDataSource* TQZDBGrid::DataSource() const {
    TDataSetModel* m = DataSetModel();
    return m ? m->DataSource() : nullptr;
}

int TQZDBGrid::GridTag() const {
    return TagOf(this);
}

void TQZDBGrid::setModel(QAbstractItemModel* newModel) {
    // The former model's reset connection is dropped, so its resets no longer touch these columns.
    // Only a TDataSetModel gets the link and the reset handling; any other model leaves the link
    // where it was.
    for (const QMetaObject::Connection& c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    TQZGridView::setModel(newModel);
    if (auto* m = qobject_cast<TDataSetModel*>(newModel)) {
        m_link->SetDataSource(m->DataSource());
        m_modelConnections << connect(m, &QAbstractItemModel::modelReset, this, &TQZDBGrid::onModelReset);
        onModelReset();
    }
}

// Columns made anew from the fields: as wide as their display widths; the
// settings are applied again at the next drawn cell.
void TQZDBGrid::onModelReset() {
    // Every column is shown again and sized from its field's DisplayWidth in characters. Clearing
    // m_fieldsApplied makes the next paint with data apply the settings again.
    for (int c = 0; c < horizontalHeader()->count(); ++c) {
        setColumnHidden(c, false);
        if (TField* f = ColumnField(c))
            setColumnWidth(c, PixelWidthOfChars(fontMetrics(), f->DisplayWidth()));
    }
    m_fieldsApplied = false;
}

void TQZDBGrid::ApplyFieldsData() {
    // Callers mark the settings as applied; this method only reads the flag. A setting is matched
    // by field name, and a setting whose field has no column is skipped. A model of one column or
    // fewer gets nothing.
    if (m_fieldsApplied || !m_fieldsData || m_fieldsData->empty())
        return;
    TDataSetModel* m = DataSetModel();
    if (!m)
        return;
    for (const TFieldsData& d : std::as_const(*m_fieldsData)) {
        if (m->columnCount() <= 1)
            break;
        int column = -1;
        for (int c = 0; c < m->columnCount() && column < 0; ++c)
            if (TField* f = m->ColumnField(c); f && f->FieldName() == d.FieldName)
                column = c;
        if (column < 0)
            continue;
        // The caption is set even for a column that is then hidden.
        m->ColumnField(column)->SetDisplayLabel(d.DisplayLabel);
        if (d.Visible) {
            // A positive DisplayWidth counts in characters. -1 gives 200 px, but only in a grid
            // tagged 100. Any other value keeps the column's width.
            if (d.DisplayWidth > 0)
                setColumnWidth(column, PixelWidthOfChars(fontMetrics(), d.DisplayWidth));
            else if (d.DisplayWidth == -1 && GridTag() == 100)
                setColumnWidth(column, 200);
        }
        setColumnHidden(column, !d.Visible);
    }
}

void TQZDBGrid::SetupColumns() {
    ApplyFieldsData();
    // Painting won't apply the settings again until a model reset, ClearSetupGuard or
    // MarkColumnsStale.
    m_fieldsApplied = true;
}

void TQZDBGrid::ApplyStyle(const QColor& color, const QFont& font, bool selectionOnly) {
    setGridColor(color);
    // With selectionOnly, whole rows are selected one at a time. Otherwise single cells are
    // selected and Tab moves between cells; the selection mode is left as it was.
    if (selectionOnly) {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
    } else {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setTabKeyNavigation(true);
    }
    setFont(font);
    horizontalHeader()->setFont(font);
}

void TQZDBGrid::paintEvent(QPaintEvent* event) {
    // The settings are applied when the first data cell is drawn.
    const QAbstractItemModel* m = model();
    // The settings wait until the model has at least one row and one column. A setting that throws
    // still counts as applied, so it is not retried on every paint.
    if (!m_fieldsApplied && m && m->rowCount() > 0 && m->columnCount() > 0) {
        try {
            ApplyFieldsData();
        } catch (...) {
        }
        m_fieldsApplied = true;
    }
    TQZGridView::paintEvent(event);
}

bool TQZDBGrid::drawCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Returns false when dataCellAt gives no cell. Otherwise the cell is drawn completely here and
    // true is returned.
    std::optional<TDataCell> cell = dataCellAt(option, index);
    if (!cell)
        return false;
    auto& [field, ds, selected, style] = *cell;
    const TFieldsData* money = nullptr;
    // The first setting with this field name and MoneyColumn set makes the cell a money cell.
    if (m_fieldsData)
        for (const TFieldsData& d : std::as_const(*m_fieldsData))
            if (d.FieldName == field->FieldName() && d.MoneyColumn) {
                money = &d;
                break;
            }
    const bool memo = field->DataType() == ftMemo;
    const bool picture = field->DataType() == ftBlob;
    QString text, fieldText;
    QByteArray bytes;
    try {
        // The values are read while the data set stands on the painted row, and ApplyCellAttr may
        // change the cell's style first. A picture reads only its bytes. If reading fails,
        // everything is emptied and only the style's background is drawn.
        ds->ReadRow(index.row(), [&] {
            ApplyCellAttr(field, style, selected);
            if (picture) {
                bytes = field->Value().toByteArray();
                return;
            }
            text = field->DisplayText();
            fieldText = field->AsString();
        });
    } catch (...) {
        text.clear();
        fieldText.clear();
        bytes.clear();
    }
    painter->save();
    painter->fillRect(option.rect, style.Brush);
    painter->setFont(style.Font);
    painter->setPen(style.FontColor);
    if (!picture && !memo)
        DrawCellText(*painter, CellTextRect(option.rect), field->Alignment, style.Font, text);
    // The ledger is built from AsString, not from the display text, and is drawn in black over the
    // cell.
    if (money)
        DrawLedgerCell(*painter, option.rect, LedgerExactCell(fieldText, money->DigitBoxes), Qt::black,
                       style.Brush);
    // A memo shows its shortened AsString at the top left, 2 px in. A picture is stretched over
    // the cell, and bytes that are not an image draw nothing more.
    if (memo) {
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignTop),
                          MemoCellText(fieldText, QFontMetrics(style.Font), option.rect.width()));
    } else if (picture && !bytes.isEmpty()) {
        QImage image;
        if (image.loadFromData(bytes))
            painter->drawImage(option.rect, image);
    }
    painter->restore();
    return true;
}

void TQZDBGrid::CellClick(const QModelIndex& index) {
    TDataSet* ds = DataSet();
    TField* field = index.isValid() ? ColumnField(index.column()) : nullptr;
    // Only memo and picture fields of an open data set are shown; every other click is ignored.
    if (!ds || !ds->Active() || !field)
        return;
    const bool memo = field->DataType() == ftMemo;
    if (field->DataType() != ftBlob && !memo)
        return;
    TFormMemo* form = FormMemo();
    form->setWindowTitle(field->DisplayLabel());
    if (memo) {
        // A change typed into the memo for another field is kept first.
        if (form->DBMemo1->DataField() != field->FieldName() &&
            (ds->State() == dsEdit || ds->State() == dsInsert))
            ds->Post();
        form->DBImage1->hide();
        form->DBMemo1->SetDataSource(DataSource());
        form->DBMemo1->SetDataField(field->FieldName());
        form->DBMemo1->setFont(font());
        // With MemoEditable false the memo is disabled, so the pop-up only shows the text.
        form->DBMemo1->setEnabled(MemoEditable);
        form->DBMemo1->show();
    } else {
        form->DBMemo1->hide();
        form->DBImage1->show();
        form->DBImage1->SetDataSource(DataSource());
        form->DBImage1->SetDataField(field->FieldName());
    }
    // This mark is what lets dataSetClosed and the destructor close the pop-up later.
    m_shownPopup = true;
    form->show();
    form->raise();
}

void TQZDBGrid::dataSetClosed() {
    // Only a grid that opened the pop-up closes it. The mark is cleared, so this happens once per
    // opening.
    if (!m_shownPopup)
        return;
    m_shownPopup = false;
    if (TFormMemo* form = FormMemo(false)) {
        form->Unbind();
        form->close();
    }
}

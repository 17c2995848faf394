/*
 * Provides a generic grid picker dialog and the column-width balancing it uses. The dialog shows
 * its own OwnQuery or a data set from the caller, through Source_Select and a TDataSetModel
 * attached to the grid. Before each showing, the member BalanceColumnWidths writes the free
 * function's widths back into the fields and sizes the grid's columns to match.
 */
#include "component/SelectFormUnit.h"

#include "Fun/AppException.h"
#include "component/QZGridCells.h"
#include "component/QZWidgetHelpers.h"
#include "platform/Numbers.h"
#include "platform/db/DataSetModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// When the total is short, every width grows by the same d: {10,20,30} sums to 60, d =
// RoundHalfEven(42/3 - 1) = 13, giving {23,33,43}. Otherwise wider columns shrink by larger
// multiples of d: {50,40,30} sums to 120, d = 5, giving {35,30,25}; a width not above 3*d is kept.
QList<int> BalanceColumnWidths(const QList<int>& widths) {
    QList<int> out = widths;
    const int n = int(widths.size());
    // With no columns the empty list comes back, and the division by n is never reached.
    if (n == 0)
        return out;
    int sum = 0;
    for (int w : widths)
        sum += w;
    if (sum < 102) {
        const int d = RoundHalfEven(double(102 - sum) / n - 1);
        for (int& w : out)
            w += d;
    } else {
        const int d = RoundHalfEven(double(sum - 102) / n - 1);
        for (int& w : out) {
            if (w > 10 * d)
                w -= 4 * d;
            else if (w > 8 * d)
                w -= 3 * d;
            else if (w > 6 * d)
                w -= 2 * d;
            else if (w > 3 * d)
                w -= d;
        }
    }
    return out;
}

TSelectForm::TSelectForm(QWidget* parent, TDataSet* dataSet)
    : QDialog(parent), Query_Select(dataSet ? dataSet : &OwnQuery), Source_Select(Query_Select) {
    setWindowTitle(QStringLiteral("数据选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(660, 384);
    OwnQuery.Name = QStringLiteral("Query_Select");
    Source_Select.Name = QStringLiteral("Source_Select");

    DBGrid = new TQZNDBGrid(this);
    DBGrid->ShowEmptyRows = true;
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->verticalHeader()->setDefaultSectionSize(DBGrid->fontMetrics().height() + 6);
    Model = new TDataSetModel(&Source_Select, this);
    Model->AttachView(DBGrid);

    Button_OK = new QPushButton(QStringLiteral("确认[F3]"), this);
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("关闭[F12]"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(buttons);

    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        GuardedCall([&] {
            // A double click on the ruled empty rows of an empty or closed list does not accept.
            if (Query_Select->Active() && Query_Select->RecordCount() >= 1)
                Button_OK->click();
        });
    });
}

TSelectForm::~TSelectForm() {
    delete Model; // the model lets go of the data source before it goes
    Model = nullptr;
    // Only the picker's own query is closed; a caller's data set is left open.
    OwnQuery.Close();
}

void TSelectForm::BalanceColumnWidths() {
    const int n = Query_Select->FieldCount();
    QList<int> widths;
    for (int i = 0; i < n; ++i)
        widths << Query_Select->Fields(i)->DisplayWidth();
    const QList<int> balanced = ::BalanceColumnWidths(widths);
    for (int i = 0; i < n; ++i) {
        TField* field = Query_Select->Fields(i);
        field->SetDisplayWidth(balanced[i]);
        // Fields without a model column (-1) keep their new display width but size no column.
        const int column = Model->ColumnOf(field);
        if (column >= 0)
            DBGrid->setColumnWidth(column, PixelWidthOfChars(DBGrid->fontMetrics(), balanced[i]));
    }
}

void TSelectForm::showEvent(QShowEvent* event) {
    // Balancing comes before the base showEvent, so the columns have their widths when the window
    // first appears.
    GuardedCall([&] { BalanceColumnWidths(); });
    QDialog::showEvent(event);
    DBGrid->setFocus();
}

// F3 and Enter take the row, F12 closes, from whichever control has the focus
// (the grid leaves these keys to its window); each only while its button is enabled.
void TSelectForm::keyPressEvent(QKeyEvent* event) {
    QPushButton* button = nullptr;
    if (IsPlainKey(event)) {
        switch (event->key()) {
        case Qt::Key_F3:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            button = Button_OK;
            break;
        case Qt::Key_F12:
            button = Button_Cancel;
            break;
        default:
            break;
        }
    }
    // When no key is mapped, or ClickButtonByKey declines, the key gets the dialog's usual
    // handling.
    if (!ClickButtonByKey(event, button))
        QDialog::keyPressEvent(event);
}

/*
 * Builds the designer window and runs its slot buttons. The constructor lays out one tool button
 * per slot from the table, adds the red hint and a bottom panel with the close button, and hands
 * the buttons to the slot-layout engine as its captions. On a non-spontaneous show,
 * LoadFieldLayout reads the opener's FieldLayoutQuery once: it captions the fixed slots and offers
 * every row to the placers. A button click looks up the slot's row in the layout table, fills a
 * fresh slot dialog from that row or from the table's defaults, and runs it modally; OK
 * re-captions the button and may place the column. FieldLayoutQuery must be set before the window
 * is shown.
 */
#include "records/employee_layout/LayoutDesigner.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/UiService.h"
#include "platform/db/Installer.h"
#include "platform/db/Query.h"
#include "records/employee_layout/SlotFieldDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

TLayoutDesignerForm::TLayoutDesignerForm(TLayoutDesignerTable table, QWidget* parent)
    : QDialog(parent), m_table(std::move(table)) {
    setWindowTitle(m_table.Caption);
    // a fixed single border with the system menu and the minimise box
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The window is exactly the slot area plus the bottom panel; with the defaults that is 809 by
    // 260 + 70 = 330.
    setFixedSize(m_table.Width, m_table.SlotAreaHeight + m_table.BottomHeight);

    SlotPanel = new QWidget(this);
    SlotPanel->setObjectName(QStringLiteral("Panel1"));
    SlotPanel->setGeometry(0, 0, m_table.Width, m_table.SlotAreaHeight);

    // The number of lefts is the number of cells per row. ButtonLefts must not be empty while
    // SlotCount is positive, and ButtonWidths needs at least as many entries.
    const int cells = int(m_table.ButtonLefts.size());
    for (int n = 1; n <= m_table.SlotCount; ++n) {
        auto* b = new QToolButton(SlotPanel);
        b->setObjectName(QStringLiteral("SpeedButton") + QString::number(n));
        b->setText(kUndefinedSlotCaption);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        // Slot n takes cell (n - 1) mod cells on row (n - 1) div cells. With the record designer's
        // four lefts {0, 196, 398, 600}, FirstTop 10 and RowPitch 20, slot 6 falls in cell 1 of
        // row 1, at Left 196 and Top 30.
        const int cell = (n - 1) % cells;
        b->setGeometry(m_table.ButtonLefts[size_t(cell)],
                       m_table.FirstTop + m_table.RowPitch * ((n - 1) / cells),
                       m_table.ButtonWidths[size_t(cell)], m_table.ButtonHeight);
        // Each button's lambda holds its own copy of n, so a click passes that button's slot
        // number.
        connect(b, &QToolButton::clicked, this,
                [this, n] { GuardedCall([this, n] { SpeedButtonClick(n); }); });
        m_buttons.push_back(b);
    }

    // The hint is placed at HintPos and sized to its text by adjustSize.
    Label10 = new QLabel(m_table.Hint, SlotPanel);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setStyleSheet(QStringLiteral("color: red;"));
    Label10->move(m_table.HintPos);
    Label10->adjustSize();

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("Panel2"));
    BottomPanel->setGeometry(0, m_table.SlotAreaHeight, m_table.Width, m_table.BottomHeight);
    Button_Close = new QPushButton(QStringLiteral("关闭"), BottomPanel);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setCursor(Qt::PointingHandCursor);
    // Centres the 75 by 25 close button in the bottom panel; with the defaults it sits at (809 -
    // 75) / 2 = 367 and (70 - 25) / 2 = 22.
    Button_Close->setGeometry((m_table.Width - 75) / 2, (m_table.BottomHeight - 25) / 2, 75, 25);
    connect(Button_Close, &QPushButton::clicked, this,
            [this] { GuardedCall([this] { Button_CloseClick(); }); });

    // The samples show no data: the placers set the data field only, and a
    // placed sample takes the cell's width and comes to the front.
    for (QToolButton* b : m_buttons)
        m_layout.Grid.Captions.push_back(b);
    m_layout.Binding.BindSource = false;
    m_layout.Binding.SizeAndRaise = true;
}

TLayoutDesignerForm::~TLayoutDesignerForm() = default;

QToolButton* TLayoutDesignerForm::SlotButton(int slot) const {
    // Returns null outside 1..SlotCount. LoadFieldLayout and SpeedButtonClick use the result
    // without a check, so every fixed slot and every clicked slot must lie in that range.
    return slot >= 1 && slot <= int(m_buttons.size()) ? m_buttons[size_t(slot - 1)] : nullptr;
}

// The first fixed slot with this number wins. Null means the slot is looked up by FIELD_ORDER
// instead of by column.
const TDesignerFixedSlot* TLayoutDesignerForm::fixedSlot(int slot) const {
    for (const TDesignerFixedSlot& f : m_table.FixedSlots)
        if (f.Slot == slot)
            return &f;
    return nullptr;
}

void TLayoutDesignerForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show made by the program loads the layout; a show from the window system, such as a
    // restore after minimising, does not reload.
    if (!event->spontaneous())
        GuardedCall([this] { LoadFieldLayout(); });
}

void TLayoutDesignerForm::LoadFieldLayout() {
    TDataSet* rows = FieldLayoutQuery;
    // With a null or empty query, LayoutLoaded stays false, and SpeedButtonClick later uses it to
    // choose defaults. A fixed slot takes its EmptyCaption only when that caption is non-empty;
    // every other button keeps "未定义".
    if (!rows || rows->IsEmpty()) {
        LayoutLoaded = false;
        for (const TDesignerFixedSlot& f : m_table.FixedSlots)
            if (!f.EmptyCaption.isEmpty())
                SlotButton(f.Slot)->setText(f.EmptyCaption);
        return;
    }
    // Walks RecordCount rows from the first. A fixed slot is captioned from whichever row carries
    // its column, whatever that row's FIELD_ORDER. Every row, fixed or not, is also offered to the
    // placers.
    rows->First();
    LayoutLoaded = true;
    const int count = rows->RecordCount();
    for (int i = 0; i < count; ++i) {
        const QString column = rows->FieldByName(QStringLiteral("FIELD_NAME"))->AsString();
        const QString caption = rows->FieldByName(QStringLiteral("FIELD_DISPLAY_NAME"))->AsString();
        for (const TDesignerFixedSlot& f : m_table.FixedSlots)
            if (f.Column == column)
                SlotButton(f.Slot)->setText(caption);
        // FIELD_ORDER is read as text and turned into the slot number by ParseMoneyText.
        PlaceField(column, rows->FieldByName(QStringLiteral("FIELD_FIND_TYPE"))->AsString(), caption,
                   ParseMoneyText(rows->FieldByName(QStringLiteral("FIELD_ORDER"))->AsString()));
        rows->Next();
    }
}

QWidget* TLayoutDesignerForm::PlaceField(const QString& column, const QString& kind, const QString& caption,
                                         double slot) {
    // Returns the engine's answer: the sample that took the row, or null when no placer did.
    return m_layout.PlaceField(column, kind, caption, slot);
}

void TLayoutDesignerForm::SpeedButtonClick(int slot) {
    // Each click makes a new dialog, owned here and destroyed before the method returns.
    std::unique_ptr<TSlotFieldDialog> dialog = CreateSlotDialog();

    // The slot's row as the table holds it now, so a slot bound while the
    // designer is open opens on its row.
    const TDesignerFixedSlot* fixed = fixedSlot(slot);
    // The look-up runs on every click, so it sees rows the dialog wrote earlier in the same
    // session.
    TQuery lookup;
    lookup.DatabaseName = kProgramDatabaseName;
    if (fixed) {
        lookup.SQL = QStringList{QStringLiteral("SELECT * FROM ") + m_table.LayoutTable +
                                 QStringLiteral(" WHERE FIELD_NAME = :FIELD_NAME")};
        lookup.ParamByName(QStringLiteral("FIELD_NAME")).SetAsString(fixed->Column);
    } else {
        lookup.SQL = QStringList{QStringLiteral("SELECT * FROM ") + m_table.LayoutTable +
                                 QStringLiteral(" WHERE FIELD_ORDER = :FIELD_ORDER")};
        lookup.ParamByName(QStringLiteral("FIELD_ORDER")).SetAsInteger(slot);
    }
    // If several rows match, only the first one fills the dialog.
    lookup.Open();
    bool sorted = false;
    if (!lookup.IsEmpty()) {
        lookup.First();
        dialog->ColumnName = lookup.FieldByName(QStringLiteral("FIELD_NAME"))->AsString();
        dialog->FieldCaption = lookup.FieldByName(QStringLiteral("FIELD_DISPLAY_NAME"))->AsString();
        dialog->FindKind = lookup.FieldByName(QStringLiteral("FIELD_FIND_TYPE"))->AsString();
        // The sort box is ticked only when FIELD_ORDER_TYPE is exactly "是".
        sorted = lookup.FieldByName(QStringLiteral("FIELD_ORDER_TYPE"))->AsString() == QStringLiteral("是");
    } else {
        // With no row, the first default for this slot whose condition holds fills the dialog. For
        // example, a NotLoaded default applies only when the layout was empty at show. If no
        // default applies, the dialog keeps the values it was built with.
        for (const TDesignerSlotDefault& d : m_table.Defaults) {
            const bool applies =
                d.Slot == slot && (d.When == TDesignerSlotDefault::NoRow ||
                                   (d.When == TDesignerSlotDefault::NoRowWhileLoaded && LayoutLoaded) ||
                                   (d.When == TDesignerSlotDefault::NotLoaded && !LayoutLoaded));
            if (applies) {
                dialog->ColumnName = d.Column;
                dialog->FieldCaption = d.Caption;
                dialog->FindKind = d.FindKind;
                break;
            }
        }
    }
    lookup.Close();
    // The dialog gets the slot as decimal text; slot 7 becomes "7".
    dialog->SlotText = QString::number(slot);
    dialog->CheckBox1->setChecked(sorted);

    ForceFocus(dialog.get());
    const int result = Ui().RunModal(*dialog);
    // On OK the button always takes the dialog's caption. The column is placed only for slots in
    // FirstPlacedSlot..LastPlacedSlot, so a fixed slot outside that range is only re-captioned and
    // its sample does not move.
    if (result == QDialog::Accepted) {
        SlotButton(slot)->setText(dialog->FieldCaption);
        if (slot >= m_table.FirstPlacedSlot && slot <= m_table.LastPlacedSlot)
            PlaceField(dialog->ColumnName, dialog->FindKind, dialog->FieldCaption, slot);
    }
    dialog.reset();
    // LayoutChanged is set whether the dialog was accepted or cancelled.
    LayoutChanged = true;
}

void TLayoutDesignerForm::Button_CloseClick() {
    // The opener decides whether to reload from LayoutChanged, not from this dialog's result.
    reject();
}

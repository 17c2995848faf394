/*
 * Fits the generic designer to a configurable record module. frameTable turns the module and its
 * TRecordDesignerTable into the frame's table. The constructor then builds read-only samples for
 * the id, the note and each column the module counts, and fills the engine's grid and placers.
 * BitBtn1 runs the module's title dialog. RecordSlotDialogTable builds the slot dialog's items and
 * rules from the module's columns plus the time columns it is given. RunLayoutDesigner points a
 * designer at the opener's query and returns LayoutChanged.
 */
#include "records/employee_layout/RecordLayoutDesigner.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZComboEditUnit.h"
#include "component/QZEditUnit.h"
#include "records/common/ConfigRecordModule.h"
#include "records/employee_layout/SlotFieldDialog.h"

#include <QLabel>
#include <QPushButton>

namespace {

// 21 slots: 20 grid slots on 5 rows of the 4 button lefts, then slot 21, the note.
constexpr int kSlotCount = 21; // 5 rows of 4, then the note
constexpr int kLastGridSlot = 20;
constexpr int kRecordFirstParkedTop = 200; // below the 160 of the slot area
const QString kCaptionSuffix = QStringLiteral("资料字段设置窗口");

// r.Module must be non-null, because it is dereferenced here.
TLayoutDesignerTable frameTable(const TRecordDesignerTable& r) {
    const TConfigRecordModule& m = *r.Module;
    TLayoutDesignerTable t;
    t.Caption = m.TitleText() + kCaptionSuffix;
    t.LayoutTable = m.LayoutTable;
    t.SlotCount = kSlotCount;
    t.ButtonLefts = {0, 196, 398, 600};
    t.ButtonWidths = {65, 70, 70, 70};
    t.Width = 809;
    t.SlotAreaHeight = r.SlotAreaHeight;
    t.BottomHeight = r.BottomHeight;
    t.Hint = r.Hint;
    t.HintPos = QPoint(150, 138);
    // Slots 1 and 21 are looked up by column. Their empty EmptyCaption means an empty layout shows
    // "未定义" on both. FirstPlacedSlot 2 and LastPlacedSlot 20 keep them out of the placed range, so
    // OK only re-captions them.
    t.FixedSlots = {{1, m.NumberColumn, QString()}, {kSlotCount, m.NoteColumn(), QString()}};
    t.Defaults = r.Defaults;
    t.FirstPlacedSlot = 2;
    t.LastPlacedSlot = kLastGridSlot;
    return t;
}

} // namespace

// The base is built first, so frameTable reads `table` before it is moved into m_record; swapping
// the two would leave frameTable an empty table.
TSetRecordFieldForm::TSetRecordFieldForm(TRecordDesignerTable table, QWidget* parent)
    : TLayoutDesignerForm(frameTable(table), parent), m_record(std::move(table)) {
    const TConfigRecordModule& m = *m_record.Module;
    QWidget* panel = SlotPanel;
    QFont f = font();
    f.setFamily(QStringLiteral("宋体"));
    setFont(f);

    // The samples out of sight lie in a grid of their own below the slot area.
    int parked = 0;
    // Parked sample k sits at Left 63 + 201 * (k mod 4) and Top 200 + 20 * (k div 4). For example,
    // k = 5 gives Left 264 and Top 220, below the slot area and out of sight.
    auto place = [&](QWidget* w, const QString& name) {
        w->setObjectName(name);
        w->setGeometry(63 + 201 * (parked % 4), kRecordFirstParkedTop + kDesignerControlHeight * (parked / 4),
                       kDesignerCellWidth, kDesignerControlHeight);
        ++parked;
    };
    auto edit = [&](const QString& name) {
        auto* e = new TQZDBEdit(panel);
        e->SetReadOnly(true);
        e->SetColor(Qt::white);
        e->setFocusPolicy(Qt::NoFocus);
        place(e, name);
        return e;
    };
    auto comboEdit = [&](const QString& name) {
        auto* e = new TQZDBComboEdit(panel);
        e->SetReadOnly(true);
        e->SetButtonEnabled(false);
        e->setEnabled(false);
        e->setFocusPolicy(Qt::NoFocus);
        place(e, name);
        return e;
    };

    // The id and note edits are first parked and then moved to fixed spots: the id on slot 1's
    // cell at (63, 10), the note across the note row at Top 109, 740 wide.
    m_idEdit = edit(QStringLiteral("QZDBEdit_") + m.NumberColumn);
    m_idEdit->setGeometry(63, 10, kDesignerCellWidth, kDesignerControlHeight);
    m_noteEdit = edit(QStringLiteral("QZDBEdit_TEXT_NOTE"));
    m_noteEdit->setGeometry(63, 109, 740, kDesignerControlHeight);
    // The counter is reset so the pool's samples start at the first hidden cell instead of after
    // the two moved edits.
    parked = 0;
    // The creation order decides the hidden cells: pair date edits first, then the date edits,
    // then each text column's plain and pick-list edits side by side, then the number edits.
    for (const TRecordDateTimePair& p : m.DateTimePairs)
        m_pairEdits.push_back(comboEdit(QStringLiteral("QZDBComboEdit_") + p.DateColumn));
    for (int n = 1; n <= m.DateColumns; ++n)
        m_dateEdits.push_back(comboEdit(DesignerSlotName("QZDBComboEdit_DATE_FIELD", n)));
    for (int n = 1; n <= m.TextColumns; ++n) {
        m_textEdits.push_back(edit(DesignerSlotName("QZDBEdit_TEXT_FIELD", n)));
        m_textComboEdits.push_back(comboEdit(DesignerSlotName("QZDBComboEdit_TEXT_FIELD", n)));
    }
    for (int n = 1; n <= m.NumberColumns; ++n)
        m_numberEdits.push_back(edit(DesignerSlotName("QZDBEdit_NUMBER_FIELD", n)));
    // Samples made after the hint would lie above it; raising it keeps the hint visible.
    Label10->raise();

    // The designer's grid: the editor's slots, with its own two right-hand lefts.
    TSlotLayout& l = m_layout;
    l.Grid.Lefts = {63, 264, 466, 668};
    l.Grid.CellWidth = kDesignerCellWidth;
    l.Grid.LastGridSlot = kLastGridSlot;
    l.Grid.NoteSlot = kSlotCount;
    l.Grid.NoteTop = 109;
    // The pair entries join the date placer after the plain date columns, each also carrying the
    // pair's DateColumn.
    TSlotPlacer dates{{QStringLiteral("D")}, {}, 2, kLastGridSlot};
    for (int n = 1; n <= m.DateColumns; ++n)
        dates.Columns.push_back({m.DateColumn(n), DateEdit(n)});
    for (size_t i = 0; i < m.DateTimePairs.size(); ++i)
        dates.Columns.push_back({m.DateTimePairs[i].Column, m_pairEdits[i], m.DateTimePairs[i].DateColumn});
    TSlotPlacer pickLists{{QStringLiteral("DT")}, {}, 2, kLastGridSlot};
    TSlotPlacer plainTexts{{QStringLiteral("T")}, {}, 2, kLastGridSlot};
    for (int n = 1; n <= m.TextColumns; ++n) {
        // Each text column is entered in both the pick-list and the plain placers, and each entry
        // also names the column's other sample.
        pickLists.Columns.push_back({m.TextColumn(n), TextComboEdit(n), {}, TextEdit(n)});
        plainTexts.Columns.push_back({m.TextColumn(n), TextEdit(n), {}, TextComboEdit(n)});
    }
    TSlotPlacer numbers{{QStringLiteral("T")}, {}, 2, kLastGridSlot};
    for (int n = 1; n <= m.NumberColumns; ++n)
        numbers.Columns.push_back({m.NumberColumnName(n), NumberEdit(n)});
    // The order of this list is the order in which rows are offered to the placers.
    l.Placers = {dates, pickLists, plainTexts, numbers};

    // The title and close buttons share one row, side by side at 329 and 404, replacing the base's
    // centred close button.
    BitBtn1 = new QPushButton(QStringLiteral("修改标题"), BottomPanel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setCursor(Qt::PointingHandCursor);
    BitBtn1->setGeometry(329, 18, 75, 25);
    Button_Close->setGeometry(404, 18, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn1Click(); }); });
}

namespace {
// Returns null outside the vector. The n-based accessors shift by one, so DateEdit(0) is null,
// while PairEdit counts from 0.
template <typename T> T* nth(const std::vector<T*>& v, int i) {
    return i >= 0 && i < int(v.size()) ? v[size_t(i)] : nullptr;
}
} // namespace

TQZDBComboEdit* TSetRecordFieldForm::PairEdit(int i) const {
    return nth(m_pairEdits, i);
}
TQZDBComboEdit* TSetRecordFieldForm::DateEdit(int n) const {
    return nth(m_dateEdits, n - 1);
}
TQZDBEdit* TSetRecordFieldForm::TextEdit(int n) const {
    return nth(m_textEdits, n - 1);
}
TQZDBComboEdit* TSetRecordFieldForm::TextComboEdit(int n) const {
    return nth(m_textComboEdits, n - 1);
}
TQZDBEdit* TSetRecordFieldForm::NumberEdit(int n) const {
    return nth(m_numberEdits, n - 1);
}

std::unique_ptr<TSlotFieldDialog> TSetRecordFieldForm::CreateSlotDialog() {
    return m_record.MakeDialog();
}

void TSetRecordFieldForm::BitBtn1Click() {
    BitBtn1->setEnabled(false);
    // The button comes back however the dialog ends.
    struct Enable {
        QPushButton* button;
        // The destructor re-enables the button on a normal return and also when the modal run
        // throws.
        ~Enable() { button->setEnabled(true); }
    } enable{BitBtn1};
    const TConfigRecordModule& m = *m_record.Module;
    TSetTitleNameForm dialog;
    // Each field of the title dialog is filled only when the table names it through a member
    // pointer.
    if (m_record.TitleText)
        dialog.*m_record.TitleText = m.TitleText();
    if (m_record.TitleModule)
        dialog.*m_record.TitleModule = &m;
    ForceFocus(&dialog);
    Ui().RunModal(dialog);
    // The caption is rebuilt from the module's title as it stands after the dialog, whether it
    // changed or not.
    setWindowTitle(m.TitleText() + kCaptionSuffix);
}

// Items are built in this order: text, date, number, time, record number, then note. The dialog's
// table must name slot "21" for the note, to match kSlotCount here.
TSlotDialogTable RecordSlotDialogTable(const TConfigRecordModule& m, const QStringList& timeColumns) {
    TSlotDialogTable t;
    t.LayoutTable = m.LayoutTable;
    const QString text = QStringLiteral("String");
    for (int n = 1; n <= m.TextColumns; ++n)
        t.Items.push_back({QString::number(n) + QStringLiteral("字符字段"), m.TextColumn(n), text, 50, 20,
                           QStringLiteral("T"), true});
    for (int n = 1; n <= m.DateColumns; ++n)
        t.Items.push_back({QString::number(n) + QStringLiteral("日期字段"), m.DateColumn(n),
                           QStringLiteral("Date"), 0, 10, QStringLiteral("D"), false, TKindLock::Locked});
    for (int n = 1; n <= m.NumberColumns; ++n)
        t.Items.push_back({QString::number(n) + QStringLiteral("数据字段"), m.NumberColumnName(n),
                           QStringLiteral("Float"), 0, 10, QStringLiteral("T")});
    QStringList times;
    // Two time columns give "1时间字段" and "2时间字段". Each is stored as kind "D" and also gets its own
    // change rule with Pick.
    for (qsizetype i = 0; i < timeColumns.size(); ++i) {
        times << QString::number(i + 1) + QStringLiteral("时间字段");
        t.Items.push_back(
            {times.last(), timeColumns[i], text, 17, 17, QStringLiteral("D"), false, TKindLock::Pick});
    }
    t.Items.push_back({QStringLiteral("编号字段"), m.NumberColumn, text, 20, 13, QStringLiteral("T"), false,
                       TKindLock::Direct, true});
    t.Items.push_back({QStringLiteral("备注字段"), m.NoteColumn(), text, 160, 80, QStringLiteral("T"), false,
                       TKindLock::Direct, true});

    t.ChangeRules = {{QStringLiteral("日期字段"), true, TKindLock::Pick},
                     {QStringLiteral("数据字段"), true, TKindLock::Direct},
                     {QStringLiteral("编号字段"), false, TKindLock::Direct},
                     {QStringLiteral("备注字段"), false, TKindLock::Direct}};
    for (const QString& time : times)
        t.ChangeRules.push_back({time, false, TKindLock::Pick});
    t.FixedSlots = {{QStringLiteral("编号字段"), QStringLiteral("1"), QStringLiteral("第一个字段才能是")},
                    {QStringLiteral("备注字段"), QStringLiteral("21"), QStringLiteral("最后一个字段才能是")}};
    return t;
}

bool RunLayoutDesigner(TLayoutDesignerForm& designer, TDataSet& fieldLayoutQuery) {
    // The query is set before the modal run, because showEvent reads it when the window appears.
    designer.FieldLayoutQuery = &fieldLayoutQuery;
    ForceFocus(&designer);
    Ui().RunModal(designer);
    return designer.LayoutChanged;
}

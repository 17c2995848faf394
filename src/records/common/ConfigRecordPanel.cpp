#include "records/common/ConfigRecordPanel.h"

#include "component/QZComboEditUnit.h"
#include "component/QZEditUnit.h"
#include "records/common/ConfigRecordModule.h"

#include <QEvent>
#include <QLabel>

namespace {

constexpr int kControlHeight = 20;
constexpr int kCaptionHeight = 12;
constexpr int kCaptionGap = 2;       // a caption ends this far left of its control
constexpr int kDateButtonWidth = 19; // the calendar button
constexpr int kPickButtonWidth = 19; // the pick-list button
constexpr int kNumberLength = 12;
constexpr int kTimeLength = 5;
constexpr int kFirstParkedTop = 200; // below the visible part of the panel
constexpr int kFirstTimeTab = 22;    // the time edits follow every slot control

TSlotGrid recordGrid() {
    TSlotGrid g;
    g.Lefts = {63, 264, 465, 666};
    g.LastGridSlot = 20;
    g.NoteSlot = TConfigRecordPanel::kSlotCount;
    g.NoteTop = 110;
    g.NoteLeft = 63;
    return g;
}

// A slot caption: right-aligned, sized to its text, its right edge fixed.
class TSlotLabel : public QLabel {
public:
    TSlotLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

protected:
    void changeEvent(QEvent* e) override {
        QLabel::changeEvent(e);
        if (e->type() == QEvent::FontChange)
            FitCaptionRight(this);
    }
};

} // namespace

TConfigRecordPanel::TConfigRecordPanel(const TConfigRecordModule& module, TDataSource* source,
                                       QWidget* parent)
    : QWidget(parent), m_module(module), m_source(source) {
    setObjectName(QStringLiteral("Panel1"));
    setFixedSize(kWidth, kHeight);
    const TSlotGrid grid = recordGrid();

    // Captions first, so that the controls lie above them.
    for (int s = 1; s <= kSlotCount; ++s) {
        const QString text = s == 1   ? QStringLiteral("档案编号")
                             : s == 2 ? QStringLiteral("档案名称")
                                      : kUndefinedSlotCaption;
        auto* label = new TSlotLabel(text, this);
        label->setObjectName(QStringLiteral("Label") + QString::number(s));
        const int left = s == kSlotCount ? grid.NoteLeft : grid.Left(s);
        const int top = (s == kSlotCount ? grid.NoteTop : grid.Top(s)) + grid.CaptionBelow;
        const int width = label->sizeHint().width();
        label->setGeometry(left - kCaptionGap - width, top, width, kCaptionHeight);
        m_labels.push_back(label);
    }

    int parked = 0;
    auto park = [&](QWidget* w, const QString& name, int width = 0) {
        w->setObjectName(name);
        w->setGeometry(grid.Lefts[size_t(parked % 4)], kFirstParkedTop + kControlHeight * (parked / 4),
                       width ? width : grid.CellWidth, kControlHeight);
        SetControlTabStop(w, false);
        ++parked;
    };

    QZDBEdit41 = new TQZDBEdit(this);
    QZDBEdit41->setObjectName(QStringLiteral("QZDBEdit41"));
    QZDBEdit41->setGeometry(grid.Left(1), grid.Top(1), grid.CellWidth, kControlHeight);
    QZDBEdit41->SetDataField(module.NumberColumn);
    QZDBEdit41->SetDataSource(source);
    SetControlTabStop(QZDBEdit41, false);

    for (int n = 1; n <= module.TextColumns; ++n) {
        const QString column = module.TextColumn(n);
        auto* plain = new TQZDBEdit(this);
        park(plain, QStringLiteral("QZDBEdit_") + column);
        m_textEdits.push_back(plain);
        auto* pick = new TQZDBComboEdit(this);
        pick->SetButtonWidth(kPickButtonWidth);
        park(pick, QStringLiteral("QZDBComboEdit_") + column);
        m_textComboEdits.push_back(pick);
    }
    auto dateEdit = [&](const QString& column, int width) {
        auto* e = new TQZDBComboEdit(this);
        e->SetEditType(etDate);
        e->SetButtonWidth(kDateButtonWidth);
        park(e, QStringLiteral("QZDBComboEdit_") + column, width);
        return e;
    };
    for (int n = 1; n <= module.DateColumns; ++n)
        m_dateEdits.push_back(dateEdit(module.DateColumn(n), 0));
    int timeTab = kFirstTimeTab;
    for (const TRecordDateTimePair& pair : module.DateTimePairs) {
        m_pairDateEdits.push_back(dateEdit(pair.DateColumn, kSlotPairDateWidth));
        auto* time = new TQZDBEdit(this);
        time->SetEditType(etTime);
        time->SetMaxLength(kTimeLength);
        park(time, QStringLiteral("QZDBEdit_") + pair.TimeColumn, kSlotPairTimeWidth);
        time->SetDataField(pair.TimeColumn);
        time->SetDataSource(source);
        SetControlTabStop(time, true);
        SetControlTabOrder(time, timeTab++);
        m_timeEdits.push_back(time);
    }
    if (module.DesignPairSlot > 0 && !module.DateTimePairs.empty()) {
        // The module's event stands in its slot before any layout.
        const int slot = module.DesignPairSlot;
        TQZDBComboEdit* date = m_pairDateEdits.front();
        date->move(grid.Left(slot), grid.Top(slot));
        date->SetDataField(module.DateTimePairs.front().DateColumn);
        date->SetDataSource(source);
        SetControlTabStop(date, true);
        SetControlTabOrder(date, slot);
        m_timeEdits.front()->move(grid.Left(slot) + kSlotPairDateWidth, grid.Top(slot));
    }
    for (int n = 1; n <= module.NumberColumns; ++n) {
        auto* e = new TQZDBEdit(this);
        e->SetEditType(etFloat);
        e->SetMaxLength(kNumberLength);
        park(e, QStringLiteral("QZDBEdit_") + module.NumberColumnName(n));
        m_numberEdits.push_back(e);
    }
    NoteEdit = new TQZDBEdit(this);
    parked += 4 - parked % 4; // a row of its own
    park(NoteEdit, QStringLiteral("QZDBEdit_") + module.NoteColumn(), grid.CellWidth + grid.ColumnPitch * 3);

    Panel3 = new QLabel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setGeometry(0, kHeight - kStatusHeight, kWidth, kStatusHeight);
}

namespace {
template <typename T> T* at(const std::vector<T*>& list, int n) {
    return n >= 1 && n <= int(list.size()) ? list[size_t(n - 1)] : nullptr;
}
} // namespace

QLabel* TConfigRecordPanel::Label(int slot) const {
    return at(m_labels, slot);
}

TQZDBEdit* TConfigRecordPanel::TextEdit(int n) const {
    return at(m_textEdits, n);
}

TQZDBComboEdit* TConfigRecordPanel::TextComboEdit(int n) const {
    return at(m_textComboEdits, n);
}

TQZDBComboEdit* TConfigRecordPanel::DateEdit(int n) const {
    return at(m_dateEdits, n);
}

TQZDBEdit* TConfigRecordPanel::NumberEdit(int n) const {
    return at(m_numberEdits, n);
}

TQZDBComboEdit* TConfigRecordPanel::PairDateEdit(int i) const {
    return at(m_pairDateEdits, i);
}

TQZDBEdit* TConfigRecordPanel::PairTimeEdit(int i) const {
    return at(m_timeEdits, i);
}

TSlotLayout RecordEditorLayout(TConfigRecordPanel& panel) {
    const TConfigRecordModule& m = panel.Module();
    TSlotLayout l;
    l.Grid = recordGrid();
    for (int s = 1; s <= TConfigRecordPanel::kSlotCount; ++s)
        l.Grid.Captions.push_back(panel.Label(s));
    l.Binding.Source = panel.DataSource();

    QWidget* note = panel.NoteEdit;
    l.FixedRows = {
        {m.NumberColumn, panel.QZDBEdit41, 1, 0},
        {m.NoteColumn(), note, TConfigRecordPanel::kSlotCount, TConfigRecordPanel::kSlotCount, true}};

    TSlotPlacer dates{{QStringLiteral("D")}, {}, 2, 20};
    for (int n = 1; n <= m.DateColumns; ++n)
        dates.Columns.push_back({m.DateColumn(n), panel.DateEdit(n)});
    for (int i = 1; i <= int(m.DateTimePairs.size()); ++i) {
        const TRecordDateTimePair& pair = m.DateTimePairs[size_t(i - 1)];
        dates.Columns.push_back(
            SlotDateTimeColumn(pair.Column, panel.PairDateEdit(i), pair.DateColumn, panel.PairTimeEdit(i)));
    }

    TSlotPlacer pickLists{{QStringLiteral("DT")}, {}, 2, 20};
    TSlotPlacer plainTexts{{QStringLiteral("T")}, {}, 2, 20};
    for (int n = 1; n <= m.TextColumns; ++n) {
        const QString column = m.TextColumn(n);
        pickLists.Columns.push_back({column, panel.TextComboEdit(n), {}, panel.TextEdit(n), true});
        plainTexts.Columns.push_back({column, panel.TextEdit(n), {}, panel.TextComboEdit(n), true});
    }
    plainTexts.Columns.push_back({m.NoteColumn(), note});

    TSlotPlacer numbers{{QStringLiteral("T")}, {}, 1, 20};
    for (int n = 1; n <= m.NumberColumns; ++n)
        numbers.Columns.push_back({m.NumberColumnName(n), panel.NumberEdit(n)});

    l.Placers = {dates, pickLists, plainTexts, numbers};

    l.PostPass.HideFrom = 3;
    l.PostPass.Widen = {{{5, 9, 13, 17}, 3}, {{2, 6, 10, 14, 18}, 2}, {{3, 7, 11, 15, 19}, 1}};
    l.PostPass.Note = note;
    // The note row moves under the last used row: the first test that holds decides.
    l.PostPass.NoteRules = {{{5}, {4}, 90, 94, true},
                            {{4}, {3}, 70, 74, true},
                            {{3}, {2}, 50, 54, true},
                            {{2}, {}, 30, 34, false}};
    return l;
}

#include "records/employee/EmployeeRecordPanel.h"

#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"

#include <QEvent>
#include <QLabel>

namespace {

constexpr int kPanelWidth = 950;
constexpr int kPanelHeight = 234;
constexpr int kControlHeight = 20;
constexpr int kCaptionHeight = 12;
constexpr int kCaptionGap = 2;       // a caption ends this far left of its control
constexpr int kDateButtonWidth = 19; // the calendar button
constexpr int kNumberLength = 12;

// The employee record's grid: nine rows of four cells and the note row.
TSlotGrid employeeGrid() {
    TSlotGrid g;
    g.Lefts = {63, 264, 465, 666};
    g.LastGridSlot = 36;
    g.NoteSlot = TEmployeeRecordPanel::kSlotCount;
    g.NoteTop = 190;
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

QString numbered(const char* prefix, int n) {
    return QLatin1String(prefix) + QString::number(n);
}

} // namespace

TEmployeeRecordPanel::TEmployeeRecordPanel(TDataSource* source, QWidget* parent)
    : QWidget(parent), m_source(source) {
    setObjectName(QStringLiteral("Panel1"));
    resize(kPanelWidth, kPanelHeight);
    const TSlotGrid grid = employeeGrid();

    // Captions first, so that the controls lie above them.
    for (int s = 1; s <= kSlotCount; ++s) {
        const QString text = s == 1   ? QStringLiteral("员工编号")
                             : s == 2 ? QStringLiteral("档案名称")
                                      : kUndefinedSlotCaption;
        auto* label = new TSlotLabel(text, this);
        label->setObjectName(numbered("Label", s));
        const int left = s == kSlotCount ? grid.NoteLeft : grid.Left(s);
        const int top = (s == kSlotCount ? grid.NoteTop : grid.Top(s)) + grid.CaptionBelow;
        const int width = label->sizeHint().width();
        label->setGeometry(left - kCaptionGap - width, top, width, kCaptionHeight);
        m_labels[size_t(s - 1)] = label;
    }

    // Parked controls lie in a hidden grid of their own below the panel's visible part.
    int parked = 0;
    auto park = [&](QWidget* w, const QString& name, int width = 0) {
        w->setObjectName(name);
        w->setGeometry(grid.Lefts[size_t(parked % 4)], kFirstParkedTop + kControlHeight * (parked / 4),
                       width ? width : grid.CellWidth, kControlHeight);
        SetControlTabStop(w, false);
        ++parked;
    };

    QZDBEdit41 = new TQZDBEdit(this);
    QZDBEdit5 = new TQZDBEdit(this);
    const std::pair<TQZDBEdit*, const char*> fixed[] = {{QZDBEdit41, "EMPLOYEE_ID"},
                                                        {QZDBEdit5, "EMPLOYEE_NAME"}};
    int slot = 1;
    for (const auto& [edit, column] : fixed) {
        edit->setObjectName(slot == 1 ? QStringLiteral("QZDBEdit41") : QStringLiteral("QZDBEdit5"));
        edit->setGeometry(grid.Left(slot), grid.Top(slot), grid.CellWidth, kControlHeight);
        edit->SetDataField(QLatin1String(column));
        edit->SetDataSource(source);
        SetControlTabStop(edit, false);
        ++slot;
    }

    for (int n = 1; n <= kTextColumns; ++n) {
        auto* plain = new TQZDBEdit(this);
        park(plain, numbered("QZDBEdit_EMPLOYEE_TEXT_FIELD", n));
        m_textEdits[size_t(n - 1)] = plain;
        auto* pick = new TQZDBComboEdit(this);
        park(pick, numbered("QZDBComboEdit_EMPLOYEE_TEXT_FIELD", n));
        m_textComboEdits[size_t(n - 1)] = pick;
    }
    auto dateEdit = [&](const QString& name) {
        auto* e = new TQZDBComboEdit(this);
        e->SetEditType(etDate);
        e->SetButtonWidth(kDateButtonWidth);
        park(e, name);
        return e;
    };
    for (int n = 1; n <= kDateColumns; ++n)
        m_dateEdits[size_t(n - 1)] = dateEdit(numbered("QZDBComboEdit_EMPLOYEE_DATE_FIELD", n));
    QZDBComboEdit_EMPLOYEE_BIRTHDAY = dateEdit(QStringLiteral("QZDBComboEdit_EMPLOYEE_BIRTHDAY"));
    for (int n = 1; n <= kNumberColumns; ++n) {
        auto* e = new TQZDBEdit(this);
        e->SetEditType(etFloat);
        e->SetMaxLength(kNumberLength);
        park(e, numbered("QZDBEdit_EMPLOYEE_NUMBER_FIELD", n));
        m_numberEdits[size_t(n - 1)] = e;
    }
    QZDBEdit_EMPLOYEE_CARD_ID = new TQZDBEdit(this);
    park(QZDBEdit_EMPLOYEE_CARD_ID, QStringLiteral("QZDBEdit_EMPLOYEE_CARD_ID"));

    // The overlay shows the value read-only; it starts behind the list, and the
    // post-pass lays it over the list, binds it and brings it to the front.
    QZDBEdit_EMPLOYEE_SEX = new TQZDBEdit(this);
    QZDBEdit_EMPLOYEE_SEX->SetDataField(QStringLiteral("EMPLOYEE_SEX"));
    QZDBEdit_EMPLOYEE_SEX->SetReadOnly(true);
    park(QZDBEdit_EMPLOYEE_SEX, QStringLiteral("QZDBEdit_EMPLOYEE_SEX"));
    QZDBComboBox_EMPLOYEE_SEX = new TQZDBComboBox(this);
    QZDBComboBox_EMPLOYEE_SEX->SetDropDownList();
    QZDBComboBox_EMPLOYEE_SEX->addItems({QStringLiteral("男"), QStringLiteral("女")});
    park(QZDBComboBox_EMPLOYEE_SEX, QStringLiteral("QZDBComboBox_EMPLOYEE_SEX"));

    QZDBEdit_EMPLOYEE_TEXT_NOTE = new TQZDBEdit(this);
    parked += 4 - parked % 4; // a row of its own
    park(QZDBEdit_EMPLOYEE_TEXT_NOTE, QStringLiteral("QZDBEdit_EMPLOYEE_TEXT_NOTE"),
         grid.CellWidth + grid.ColumnPitch * 3);
}

QLabel* TEmployeeRecordPanel::Label(int slot) const {
    return slot >= 1 && slot <= kSlotCount ? m_labels[size_t(slot - 1)] : nullptr;
}

TQZDBEdit* TEmployeeRecordPanel::TextEdit(int n) const {
    return n >= 1 && n <= kTextColumns ? m_textEdits[size_t(n - 1)] : nullptr;
}

TQZDBComboEdit* TEmployeeRecordPanel::TextComboEdit(int n) const {
    return n >= 1 && n <= kTextColumns ? m_textComboEdits[size_t(n - 1)] : nullptr;
}

TQZDBComboEdit* TEmployeeRecordPanel::DateEdit(int n) const {
    return n >= 1 && n <= kDateColumns ? m_dateEdits[size_t(n - 1)] : nullptr;
}

TQZDBEdit* TEmployeeRecordPanel::NumberEdit(int n) const {
    return n >= 1 && n <= kNumberColumns ? m_numberEdits[size_t(n - 1)] : nullptr;
}

namespace {

// The layout both windows share; `noteTab` and `fallbackNoteTab` are the
// note's tab orders with layout rows and in the fallback.
TSlotLayout employeeLayout(TEmployeeRecordPanel& panel, int noteTab, int fallbackNoteTab) {
    TSlotLayout l;
    l.Grid = employeeGrid();
    for (int s = 1; s <= TEmployeeRecordPanel::kSlotCount; ++s)
        l.Grid.Captions.push_back(panel.Label(s));
    l.Binding.Source = panel.DataSource();

    QWidget* note = panel.QZDBEdit_EMPLOYEE_TEXT_NOTE;
    const QString id = QStringLiteral("EMPLOYEE_ID");
    const QString name = QStringLiteral("EMPLOYEE_NAME");
    const QString noteColumn = QStringLiteral("EMPLOYEE_TEXT_NOTE");
    l.FixedRows = {{id, panel.QZDBEdit41, 1, 0},
                   {name, panel.QZDBEdit5, 2, 1},
                   {noteColumn, note, TEmployeeRecordPanel::kSlotCount, noteTab, true, true}};
    l.Fallback = {
        {1, QStringLiteral("员工编号"), panel.QZDBEdit41, id, 1},
        {2, QStringLiteral("员工名称"), panel.QZDBEdit5, name, 2},
        {TEmployeeRecordPanel::kSlotCount, QStringLiteral("备注"), note, noteColumn, fallbackNoteTab, true}};

    TSlotPlacer dates{{QStringLiteral("D")}, {}, 3, 36};
    for (int n = 1; n <= TEmployeeRecordPanel::kDateColumns; ++n)
        dates.Columns.push_back({numbered("EMPLOYEE_DATE_FIELD", n), panel.DateEdit(n)});
    dates.Columns.push_back({QStringLiteral("EMPLOYEE_BIRTHDAY"), panel.QZDBComboEdit_EMPLOYEE_BIRTHDAY});

    TSlotPlacer pickLists{{QStringLiteral("DT")}, {}, 3, 36};
    TSlotPlacer plainTexts{{QStringLiteral("T")}, {}, 3, 36};
    for (int n = 1; n <= TEmployeeRecordPanel::kTextColumns; ++n) {
        const QString column = numbered("EMPLOYEE_TEXT_FIELD", n);
        pickLists.Columns.push_back({column, panel.TextComboEdit(n), {}, panel.TextEdit(n), true});
        plainTexts.Columns.push_back({column, panel.TextEdit(n), {}, panel.TextComboEdit(n), true});
    }

    TSlotPlacer numbers{{QStringLiteral("T"), QStringLiteral("B")}, {}, 1, 36};
    for (int n = 1; n <= TEmployeeRecordPanel::kNumberColumns; ++n)
        numbers.Columns.push_back({numbered("EMPLOYEE_NUMBER_FIELD", n), panel.NumberEdit(n)});
    numbers.Columns.push_back({QStringLiteral("EMPLOYEE_CARD_ID"), panel.QZDBEdit_EMPLOYEE_CARD_ID});
    numbers.Columns.push_back({QStringLiteral("EMPLOYEE_SEX"), panel.QZDBComboBox_EMPLOYEE_SEX});

    l.Placers = {dates, pickLists, plainTexts, numbers};

    l.PostPass.HideFrom = 3;
    l.PostPass.Overlay = panel.QZDBEdit_EMPLOYEE_SEX;
    l.PostPass.Underlay = panel.QZDBComboBox_EMPLOYEE_SEX;
    l.PostPass.Widen = {{{5, 9, 13, 17, 21, 25, 29, 33}, 3},
                        {{6, 10, 14, 18, 22, 26, 30, 34}, 2},
                        {{3, 7, 11, 15, 19, 23, 27, 31, 35}, 1}};
    l.PostPass.Note = note;
    // The lowest empty row of 3..9 right under a used row takes the note;
    // failing that, row 2 when rows 2 and 3 are both empty.
    for (int row = 9; row >= 3; --row) {
        const int top = l.Grid.FirstTop + l.Grid.RowPitch * (row - 1);
        l.PostPass.NoteRules.push_back({{row}, {row - 1}, top, top + l.Grid.CaptionBelow, true});
    }
    l.PostPass.NoteRules.push_back({{2, 3}, {}, 30, 34, false});
    return l;
}

} // namespace

TSlotLayout EmployeeEditorLayout(TEmployeeRecordPanel& panel, QWidget* buttonType, QWidget* buttonCopy,
                                 QWidget* buttonPhoto) {
    TSlotLayout l = employeeLayout(panel, 37, 37);
    l.PostPass.Buttons = {{buttonType, false}, {buttonCopy, true}, {buttonPhoto, true}};
    return l;
}

TSlotLayout EmployeeViewerLayout(TEmployeeRecordPanel& panel) {
    return employeeLayout(panel, 22, 21);
}

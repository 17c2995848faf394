/*
 * Builds the employee record panel's controls and the layout that places them from the field
 * layout. The constructor fixes the ID and name edits and parks every other column control by
 * object name. The 1-based accessors hand those controls to employeeLayout, which pairs each
 * layout column with its control through four placers (dates, pick lists, plain texts, numbers)
 * and sets the post-pass that widens cells, places the sex overlay and the note, and sets buttons.
 * The editor and viewer layouts differ only in the note's tab orders and the editor's buttons.
 */
#include "records/employee/EmployeeRecordPanel.h"

#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"

#include <QLabel>

namespace {

// The employee record's grid: nine rows of four cells and the note row.
constexpr int kLastEmployeeGridSlot = TEmployeeRecordPanel::kSlotCount - 1;
// Passed with slot 36, the last slot of the nine-by-four grid, to RecordPanelGrid; the note's slot
// 37 is not counted in that grid.
constexpr int kEmployeeNoteTop = 190;

// Control names and column names are both built here, so ("EMPLOYEE_DATE_FIELD", 3) gives
// "EMPLOYEE_DATE_FIELD3" and the date edit of column 3 is named
// "QZDBComboEdit_EMPLOYEE_DATE_FIELD3".
QString employeeColumn(const char* prefix, int n) {
    return QLatin1String(prefix) + QString::number(n);
}

} // namespace

TEmployeeRecordPanel::TEmployeeRecordPanel(TDataSource* source, QWidget* parent)
    : TSlotPanel(RecordPanelGrid(kLastEmployeeGridSlot, kEmployeeNoteTop), kFirstParkedTop, source, parent) {
    setObjectName(QStringLiteral("Panel1"));
    resize(kWidth, kHeight);
    addSlotCaptions(QStringLiteral("员工编号"), QStringLiteral("档案名称"));

    // Only these two edits take slots now; every control below is parked until the layout places
    // it.
    QZDBEdit41 = addSlotEdit(QStringLiteral("QZDBEdit41"), 1, QStringLiteral("EMPLOYEE_ID"));
    QZDBEdit5 = addSlotEdit(QStringLiteral("QZDBEdit5"), 2, QStringLiteral("EMPLOYEE_NAME"));

    // Each text column gets both a plain edit and a pick-list edit, stored at index n - 1, so
    // column 1 is element 0.
    for (int n = 1; n <= kTextColumns; ++n) {
        auto* plain = new TQZDBEdit(this);
        park(plain, employeeColumn("QZDBEdit_EMPLOYEE_TEXT_FIELD", n));
        m_textEdits[size_t(n - 1)] = plain;
        auto* pick = new TQZDBComboEdit(this);
        park(pick, employeeColumn("QZDBComboEdit_EMPLOYEE_TEXT_FIELD", n));
        m_textComboEdits[size_t(n - 1)] = pick;
    }
    for (int n = 1; n <= kDateColumns; ++n)
        m_dateEdits[size_t(n - 1)] = parkDateEdit(employeeColumn("QZDBComboEdit_EMPLOYEE_DATE_FIELD", n));
    QZDBComboEdit_EMPLOYEE_BIRTHDAY = parkDateEdit(QStringLiteral("QZDBComboEdit_EMPLOYEE_BIRTHDAY"));
    for (int n = 1; n <= kNumberColumns; ++n)
        m_numberEdits[size_t(n - 1)] = parkNumberEdit(employeeColumn("QZDBEdit_EMPLOYEE_NUMBER_FIELD", n));
    // The card ID and the sex list follow the number edits because the numbers placer lists them
    // after EMPLOYEE_NUMBER_FIELD1..6.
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

    QZDBEdit_EMPLOYEE_TEXT_NOTE = parkNoteEdit(QStringLiteral("QZDBEdit_EMPLOYEE_TEXT_NOTE"));
}

// A column number outside 1..16, such as 0 or 17, yields null instead of reading past the array.
TQZDBEdit* TEmployeeRecordPanel::TextEdit(int n) const {
    return n >= 1 && n <= kTextColumns ? m_textEdits[size_t(n - 1)] : nullptr;
}

TQZDBComboEdit* TEmployeeRecordPanel::TextComboEdit(int n) const {
    return n >= 1 && n <= kTextColumns ? m_textComboEdits[size_t(n - 1)] : nullptr;
}

TQZDBComboEdit* TEmployeeRecordPanel::DateEdit(int n) const {
    return n >= 1 && n <= kDateColumns ? m_dateEdits[size_t(n - 1)] : nullptr;
}

TDateEditColumns TEmployeeRecordPanel::DateEditColumns() const {
    TDateEditColumns dates;
    for (int n = 1; n <= kDateColumns; ++n)
        dates.emplace_back(DateEdit(n), employeeColumn("EMPLOYEE_DATE_FIELD", n));
    dates.emplace_back(QZDBComboEdit_EMPLOYEE_BIRTHDAY, QStringLiteral("EMPLOYEE_BIRTHDAY"));
    return dates;
}

TQZDBEdit* TEmployeeRecordPanel::NumberEdit(int n) const {
    return n >= 1 && n <= kNumberColumns ? m_numberEdits[size_t(n - 1)] : nullptr;
}

namespace {

// The layout both windows share; `noteTab` and `fallbackNoteTab` are the
// note's tab orders with layout rows and in the fallback.
TSlotLayout employeeLayout(TEmployeeRecordPanel& panel, int noteTab, int fallbackNoteTab) {
    TSlotLayout l;
    l.Grid = panel.CaptionedGrid();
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

    // Dates placer: the five date columns and then the birthday, each paired with its own date
    // edit.
    TSlotPlacer dates{{QStringLiteral("D")}, {}, 3, 36};
    for (int n = 1; n <= TEmployeeRecordPanel::kDateColumns; ++n)
        dates.Columns.push_back({employeeColumn("EMPLOYEE_DATE_FIELD", n), panel.DateEdit(n)});
    dates.Columns.push_back({QStringLiteral("EMPLOYEE_BIRTHDAY"), panel.QZDBComboEdit_EMPLOYEE_BIRTHDAY});

    TSlotPlacer pickLists{{QStringLiteral("DT")}, {}, 3, 36};
    TSlotPlacer plainTexts{{QStringLiteral("T")}, {}, 3, 36};
    for (int n = 1; n <= TEmployeeRecordPanel::kTextColumns; ++n) {
        const QString column = employeeColumn("EMPLOYEE_TEXT_FIELD", n);
        // Each text column goes into both placers with its two controls swapped, so either placer
        // that takes the column names one edit and carries the other beside it.
        pickLists.Columns.push_back({column, panel.TextComboEdit(n), {}, panel.TextEdit(n), true});
        plainTexts.Columns.push_back({column, panel.TextEdit(n), {}, panel.TextComboEdit(n), true});
    }

    // Number columns, then card ID, then sex.
    TSlotPlacer numbers{{QStringLiteral("T"), QStringLiteral("B")}, {}, 1, 36};
    for (int n = 1; n <= TEmployeeRecordPanel::kNumberColumns; ++n)
        numbers.Columns.push_back({employeeColumn("EMPLOYEE_NUMBER_FIELD", n), panel.NumberEdit(n)});
    numbers.Columns.push_back({QStringLiteral("EMPLOYEE_CARD_ID"), panel.QZDBEdit_EMPLOYEE_CARD_ID});
    numbers.Columns.push_back({QStringLiteral("EMPLOYEE_SEX"), panel.QZDBComboBox_EMPLOYEE_SEX});

    l.Placers = {dates, pickLists, plainTexts, numbers};

    l.PostPass.HideFrom = 3;
    l.PostPass.Overlay = panel.QZDBEdit_EMPLOYEE_SEX;
    l.PostPass.Underlay = panel.QZDBComboBox_EMPLOYEE_SEX;
    // Slot s sits in cell (s - 1) % 4 + 1. Slot 5 is cell 1 and gets 3, slot 6 is cell 2 and gets
    // 2, slot 3 is cell 3 and gets 1, so each value is 4 minus the cell. Row 1 lists only cell 3,
    // because slots 1 and 2 hold the ID and name.
    l.PostPass.Widen = {{{5, 9, 13, 17, 21, 25, 29, 33}, 3},
                        {{6, 10, 14, 18, 22, 26, 30, 34}, 2},
                        {{3, 7, 11, 15, 19, 23, 27, 31, 35}, 1}};
    l.PostPass.Note = note;
    // The lowest empty row of 3..9 right under a used row takes the note;
    // failing that, row 2 when rows 2 and 3 are both empty.
    for (int row = 9; row >= 3; --row) {
        // Row 9's rule has top FirstTop + 8 × RowPitch. The rules are pushed from row 9 down to
        // row 3, so lower rows come first in the list.
        const int top = l.Grid.FirstTop + l.Grid.RowPitch * (row - 1);
        l.PostPass.NoteRules.push_back({{row}, {row - 1}, top, top + l.Grid.CaptionBelow, true});
    }
    // This rule uses fixed tops instead of the grid formula.
    l.PostPass.NoteRules.push_back({{2, 3}, {}, 30, 34, false});
    return l;
}

} // namespace

TSlotLayout EmployeeEditorLayout(TEmployeeRecordPanel& panel, QWidget* buttonType, QWidget* buttonCopy,
                                 QWidget* buttonPhoto) {
    TSlotLayout l = employeeLayout(panel, 37, 37);
    // Each button comes with its flag; the type button gets false and the copy and photo buttons
    // get true.
    l.PostPass.Buttons = {{buttonType, false}, {buttonCopy, true}, {buttonPhoto, true}};
    return l;
}

TSlotLayout EmployeeViewerLayout(TEmployeeRecordPanel& panel) {
    return employeeLayout(panel, 22, 21);
}

/*
 * Builds the employee record layout designer on TLayoutDesignerForm. designerTable supplies the
 * caption, the layout table, 37 slots, the button and hint positions, and the three fixed slots
 * (number, name and note), each with a default row of kind "T". The constructor creates one
 * read-only, unfocusable sample per employee column on SlotPanel. It pins the three fixed samples
 * at their slot positions and parks the others in a four-wide grid below the slot area. It then
 * fills m_layout with the slot grid and four placers, which tie find kinds to the samples for
 * slots 3..36. RunEmployeeLayoutDesigner runs the form modally on a layout query, and
 * InstallEmployeeLayoutDesigner hands that function to TEmployeeForm.
 */
#include "records/employee_layout/SetEmployeeFieldFormUnit.h"

#include "Fun/QZFun.h"
#include "Fun/QZQuery.h"
#include "Fun/UiService.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "records/employee/EmployeeFormUnit.h"
#include "records/employee_layout/SelectEmployeeFieldFormUnit.h"

#include <QLabel>

namespace {

// SlotAreaHeight is 260, so a parked sample whose top is 300 lies below every slot.
constexpr int kEmployeeFirstParkedTop = 300; // below the 260 of the slot area
// Serves both as the note's slot and as SlotCount, so the note is always the last slot.
constexpr int kNoteSlot = 37;

TLayoutDesignerTable designerTable() {
    TLayoutDesignerTable t;
    t.Caption = QStringLiteral("员工资料字段设置窗口");
    t.LayoutTable = QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE");
    t.SlotCount = kNoteSlot;
    t.ButtonLefts = {0, 196, 398, 600};
    t.ButtonWidths = {65, 70, 70, 70};
    t.Width = 809;
    t.SlotAreaHeight = 260;
    t.BottomHeight = 70;
    t.Hint = QStringLiteral(
        "备注字段、字符字段15、字符字段16可以输入160英文字符,其他字符字段可以输入50个英文字符");
    t.HintPos = QPoint(153, 223);
    // Fixed slots are listed once here and then copied into Defaults below, so the two lists
    // cannot disagree on slot, column or caption.
    t.FixedSlots = {{1, QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号")},
                    {2, QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名")},
                    {kNoteSlot, QStringLiteral("EMPLOYEE_TEXT_NOTE"), QStringLiteral("备注")}};
    for (const TDesignerFixedSlot& f : t.FixedSlots)
        t.Defaults.push_back({f.Slot, f.Column, f.EmptyCaption, QStringLiteral("T")});
    // The range 3..36 matches the first and last slot passed to each placer in the constructor.
    t.FirstPlacedSlot = 3;
    t.LastPlacedSlot = 36;
    return t;
}

} // namespace

TSetEmployeeFieldForm::TSetEmployeeFieldForm(QWidget* parent) : TLayoutDesignerForm(designerTable(), parent) {
    setObjectName(QStringLiteral("SetEmployeeFieldForm"));
    QWidget* panel = SlotPanel;

    // The samples out of sight lie in a grid of their own below the slot area.
    int parked = 0;
    // Each call takes the next cell of the parked grid, row by row, four per row. Example: with
    // parked at 5, the left is 63 + 201 * 1 = 264 and the top is 300 plus one control height.
    auto place = [&](QWidget* w, const QString& name, int width = kDesignerCellWidth) {
        w->setObjectName(name);
        w->setGeometry(63 + 201 * (parked % 4),
                       kEmployeeFirstParkedTop + kDesignerControlHeight * (parked / 4), width,
                       kDesignerControlHeight);
        ++parked;
    };
    auto edit = [&](const QString& name, int width = kDesignerCellWidth) {
        auto* e = new TQZDBEdit(panel);
        e->SetReadOnly(true);
        e->SetColor(Qt::white);
        e->setFocusPolicy(Qt::NoFocus);
        place(e, name, width);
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

    // The three fixed samples go through edit() for its settings and are then moved onto their
    // slots. That used parked cells 0..2, so parked is reset afterwards and the parked grid starts
    // at its first cell.
    QZDBEdit_EMPLOYEE_ID = edit(QStringLiteral("QZDBEdit_EMPLOYEE_ID"));
    QZDBEdit_EMPLOYEE_ID->setGeometry(63, 10, kDesignerCellWidth, kDesignerControlHeight);
    QZDBEdit_EMPLOYEE_NAME = edit(QStringLiteral("QZDBEdit_EMPLOYEE_NAME"));
    QZDBEdit_EMPLOYEE_NAME->setGeometry(264, 10, kDesignerCellWidth, kDesignerControlHeight);
    QZDBEdit_EMPLOYEE_TEXT_NOTE = edit(QStringLiteral("QZDBEdit_EMPLOYEE_TEXT_NOTE"));
    QZDBEdit_EMPLOYEE_TEXT_NOTE->setGeometry(63, 189, 740, kDesignerControlHeight);
    parked = 0;

    // The sixteen text columns take two parked cells each, filling the first eight parked rows
    // before the date samples.
    for (int n = 1; n <= 16; ++n) {
        // The ninth text column's sample is drawn across the row until placed.
        m_textEdits[size_t(n - 1)] =
            edit(DesignerSlotName("QZDBEdit_EMPLOYEE_TEXT_FIELD", n), n == 9 ? 738 : kDesignerCellWidth);
        m_textComboEdits[size_t(n - 1)] = comboEdit(DesignerSlotName("QZDBComboEdit_EMPLOYEE_TEXT_FIELD", n));
    }
    for (int n = 1; n <= 5; ++n)
        m_dateEdits[size_t(n - 1)] = comboEdit(DesignerSlotName("QZDBComboEdit_EMPLOYEE_DATE_FIELD", n));
    QZDBComboEdit_EMPLOYEE_BIRTHDAY = comboEdit(QStringLiteral("QZDBComboEdit_EMPLOYEE_BIRTHDAY"));
    for (int n = 1; n <= 6; ++n)
        m_numberEdits[size_t(n - 1)] = edit(DesignerSlotName("QZDBEdit_EMPLOYEE_NUMBER_FIELD", n));
    QZDBEdit_EMPLOYEE_CARD_ID = edit(QStringLiteral("QZDBEdit_EMPLOYEE_CARD_ID"));
    QZDBEdit_EMPLOYEE_SEX = edit(QStringLiteral("QZDBEdit_EMPLOYEE_SEX"));
    // The sex column has two samples. The disabled edit is the one given to a placer; the combo
    // box is only parked.
    QZDBEdit_EMPLOYEE_SEX->setEnabled(false);
    QZDBComboBox_EMPLOYEE_SEX = new TQZDBComboBox(panel);
    QZDBComboBox_EMPLOYEE_SEX->SetReadOnly(true);
    QZDBComboBox_EMPLOYEE_SEX->setEnabled(false);
    place(QZDBComboBox_EMPLOYEE_SEX, QStringLiteral("QZDBComboBox_EMPLOYEE_SEX"));
    // Widgets created later stack above earlier siblings, so Label10 is raised again to stay above
    // all the samples just created.
    Label10->raise();

    // The designer's grid: the editor's slots, with its own two right-hand lefts.
    TSlotLayout& l = m_layout;
    // These lefts are the four columns of the slot grid, which start at the same 63 and 264 used
    // for the number and name samples.
    l.Grid.Lefts = {63, 264, 466, 668};
    l.Grid.CellWidth = kDesignerCellWidth;
    l.Grid.LastGridSlot = 36;
    l.Grid.NoteSlot = kNoteSlot;
    TSlotPlacer dates{{QStringLiteral("D")}, {}, 3, 36};
    for (int n = 1; n <= 5; ++n)
        dates.Columns.push_back({DesignerSlotName("EMPLOYEE_DATE_FIELD", n), DateEdit(n)});
    dates.Columns.push_back({QStringLiteral("EMPLOYEE_BIRTHDAY"), QZDBComboEdit_EMPLOYEE_BIRTHDAY});
    // Each text column is listed in both of the next two placers with its two samples swapped.
    // Under "DT" its pick-list edit comes first; under "T" or "B" its plain edit comes first, and
    // the other sample is given as the entry's fourth member.
    TSlotPlacer pickLists{{QStringLiteral("DT")}, {}, 3, 36};
    TSlotPlacer plainTexts{{QStringLiteral("T"), QStringLiteral("B")}, {}, 3, 36};
    for (int n = 1; n <= 16; ++n) {
        const QString column = DesignerSlotName("EMPLOYEE_TEXT_FIELD", n);
        pickLists.Columns.push_back({column, TextComboEdit(n), {}, TextEdit(n)});
        plainTexts.Columns.push_back({column, TextEdit(n), {}, TextComboEdit(n)});
    }
    plainTexts.Columns.push_back({QStringLiteral("EMPLOYEE_CARD_ID"), QZDBEdit_EMPLOYEE_CARD_ID});
    plainTexts.Columns.push_back({QStringLiteral("EMPLOYEE_SEX"), QZDBEdit_EMPLOYEE_SEX});
    TSlotPlacer numbers{{QStringLiteral("T")}, {}, 3, 36};
    for (int n = 1; n <= 6; ++n)
        numbers.Columns.push_back({DesignerSlotName("EMPLOYEE_NUMBER_FIELD", n), NumberEdit(n)});
    // The placers are stored in this order: dates, pick lists, plain text, numbers.
    l.Placers = {dates, pickLists, plainTexts, numbers};
}

// Numbers outside 1..16 yield null rather than indexing the array; for example, TextEdit(17) is
// null.
TQZDBEdit* TSetEmployeeFieldForm::TextEdit(int n) const {
    return n >= 1 && n <= 16 ? m_textEdits[size_t(n - 1)] : nullptr;
}

TQZDBComboEdit* TSetEmployeeFieldForm::TextComboEdit(int n) const {
    return n >= 1 && n <= 16 ? m_textComboEdits[size_t(n - 1)] : nullptr;
}

TQZDBComboEdit* TSetEmployeeFieldForm::DateEdit(int n) const {
    return n >= 1 && n <= 5 ? m_dateEdits[size_t(n - 1)] : nullptr;
}

TQZDBEdit* TSetEmployeeFieldForm::NumberEdit(int n) const {
    return n >= 1 && n <= 6 ? m_numberEdits[size_t(n - 1)] : nullptr;
}

// Creates the employee slot dialog without a parent; the returned unique_ptr owns it.
std::unique_ptr<TSlotFieldDialog> TSetEmployeeFieldForm::CreateSlotDialog() {
    return std::make_unique<TSelectEmployeeFieldForm>();
}

// The designer lives on the stack only for the modal run. It keeps a pointer to the caller's
// query, which must stay open until RunModal returns; the result is whatever LayoutChanged holds
// afterwards.
bool RunEmployeeLayoutDesigner(TQZQuery& fieldLayoutQuery) {
    TSetEmployeeFieldForm designer;
    designer.FieldLayoutQuery = &fieldLayoutQuery;
    ForceFocus(&designer);
    Ui().RunModal(designer);
    return designer.LayoutChanged;
}

void InstallEmployeeLayoutDesigner() {
    TEmployeeForm::LayoutDesigner = RunEmployeeLayoutDesigner;
}

/*
 * Implements the shared editor frame in three parts. First, builders that a derived editor calls
 * while assembling its window: the header strip, the panel swap, the freed button bar and its own
 * buttons. Second, edit and navigation overrides that call the base first and then the editor's
 * hooks. Third, date and pick-list wiring that routes edit events back into this form. The
 * calendar and the pick dialog write through EditDataSet's fields, and only while it is adding or
 * editing. numberEdit, showCurrentRecord and PickTextFieldValue are the hooks an editor overrides;
 * without them, the overrides here behave like the base.
 */
#include "records/employee/RecordEditorForm.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZComboEditUnit.h"
#include "component/QZEditUnit.h"
#include "component/SelectEditFormUnit.h"

#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kEditorHeaderHeight = 32;
constexpr int kEditorRestoreTop = 160;
constexpr int kEditorShownTop = 50;

} // namespace

TRecordEditorForm::TRecordEditorForm(QWidget* parent) : TQZBasePopEditShowForm(parent) {}

void TRecordEditorForm::FormCreate() {
    TQZBasePopEditShowForm::FormCreate();
    // This is set after the base's FormCreate, so the base's own setup cannot overwrite it.
    QZChild->RestoreTop = kEditorRestoreTop;
}

// ---------------------------------------------------------------- the frame

TRecordEditorForm::THeaderStrip TRecordEditorForm::addHeaderStrip(int width, int labelWidth,
                                                                  const char* labelName) {
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Panel4"));
    strip->setFixedHeight(kEditorHeaderHeight);
    auto* inner = new QFrame(strip);
    inner->setObjectName(QStringLiteral("QZPanel1"));
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setGeometry(0, 0, width, kEditorHeaderHeight);
    auto* label = new TQZ3DLabel(inner);
    label->setObjectName(QLatin1String(labelName));
    // For example, width 940 and labelWidth 400 put the label at x 270, and 5 down leaves its 22
    // rows inside the 32-high strip.
    label->setGeometry((width - labelWidth) / 2, 5, labelWidth, 22);
    // Index 0 puts the strip above everything already in the form's layout. The cast yields null
    // unless that layout is a QVBoxLayout.
    qobject_cast<QVBoxLayout*>(layout())->insertWidget(0, strip);
    return {strip, inner, label};
}

void TRecordEditorForm::replaceFieldPanel(QWidget* panel) {
    QWidget* designed = Panel1;
    // replaceWidget hands back the layout item that held Panel1. Deleting that item does not
    // delete the widget, so the designed panel is deleted on its own line.
    delete layout()->replaceWidget(designed, panel);
    delete designed;
    // Panel1 now points at the new panel, so later code that uses Panel1 reaches it.
    Panel1 = panel;
}

void TRecordEditorForm::freeButtonBar(int height) {
    Panel2->setFixedHeight(height);
    // Deleting a layout leaves its widgets as children of Panel2, which are then free to be placed
    // by geometry.
    delete Panel2->layout();
}

QPushButton* TRecordEditorForm::addBarButton(const char* name, const char* caption, const QRect& geometry) {
    auto* b = new QPushButton(QString::fromUtf8(caption), Panel2);
    b->setObjectName(QLatin1String(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setGeometry(geometry);
    return b;
}

void TRecordEditorForm::placeRecordButtons(int left, int top, int width, int step) {
    // Buttons are placed left to right in this order. For example, left 10 and step 85 put the
    // first at 10 and the close button at 10 + 9 × 85 = 775.
    for (QPushButton* b : {Button_add, button_edit, button_delete, button_save, button_cancel, button1_first,
                           button1_prior, button1_next, button1_last, button_close}) {
        b->setFixedSize(width, 27);
        b->move(left, top);
        left += step;
    }
}

void TRecordEditorForm::hidePrintAndCheck() {
    button_Ok->setText(QStringLiteral("审核[F3]"));
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
}

void TRecordEditorForm::PlaceOverOpener() {
    // window() gives the opener's top-level window, so an opener that is a child widget still
    // centres the editor over its whole window.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over ? over->frameGeometry() : screen()->availableGeometry();
    // For example, an opener frame from x 100 to x 1300 has its centre at 700, so an editor 950
    // wide moves to x 225.
    move(area.center().x() - frameGeometry().width() / 2, kEditorShownTop);
}

void TRecordEditorForm::loadFieldLayout(TSlotLayout layout) {
    Layout = std::move(layout);
    // Without a layout query, Layout keeps only what was passed in.
    if (FieldLayoutQuery)
        Layout.LoadFieldLayout(*FieldLayoutQuery);
}

// ---------------------------------------------------------------- records

bool TRecordEditorForm::editing() const {
    return FormKit::IsEditing(EditDataSet);
}

void TRecordEditorForm::button_editClick() {
    TQZBasePopEditShowForm::button_editClick();
    // With the default numberEdit there is no edit, and the focus stays where the base left it.
    if (TQZDBEdit* edit = numberEdit())
        edit->setFocus();
}

void TRecordEditorForm::focusNumberEditForChecks() {
    TQZDBEdit* edit = numberEdit();
    if (!edit)
        return;
    // The rule holds the edit guarded, so a freed window leaves no target behind.
    if (CheckRules && !CheckRules->empty())
        CheckRules->front().Control = edit;
    edit->setFocus();
}

void TRecordEditorForm::button1_firstClick() {
    // The base moves first, so showCurrentRecord sees the new current record; the same order holds
    // in the three moves below.
    TQZBasePopEditShowForm::button1_firstClick();
    showCurrentRecord();
}

void TRecordEditorForm::button1_priorClick() {
    TQZBasePopEditShowForm::button1_priorClick();
    showCurrentRecord();
}

void TRecordEditorForm::button1_nextClick() {
    TQZBasePopEditShowForm::button1_nextClick();
    showCurrentRecord();
}

void TRecordEditorForm::button1_lastClick() {
    TQZBasePopEditShowForm::button1_lastClick();
    showCurrentRecord();
}

void TRecordEditorForm::requireText(TQZDBEdit* edit, const QString& caption) {
    // Because of trimmed, text of only blanks counts as empty.
    if (!edit->text().trimmed().isEmpty())
        return;
    ShowInfoBox(QStringLiteral("必须输入") + caption);
    edit->setFocus();
    // EAbort is thrown after the focus moves, ending the save with the cursor on the missing
    // field.
    throw EAbort();
}

// ---------------------------------------------------------------- dates and pick lists

void TRecordEditorForm::wireDateEdits(const TDateEditColumns& dates) {
    for (const auto& [edit, column] : dates) {
        // Structured bindings cannot be captured directly, so edit and column are copied by
        // init-capture; each edit keeps its own column after the loop.
        edit->OnButtonClick = [this, edit = edit, column = column] { DateButtonClick(edit, column); };
        edit->OnSelect = [this, edit = edit, column = column](bool& keepFocus) {
            DateSelect(edit, column, keepFocus);
        };
    }
}

void TRecordEditorForm::wirePickListEdits(int count, const std::function<TQZDBComboEdit*(int)>& edit) {
    // Slots count from 1, matching PickTextFieldValue's n. `edit` must return a non-null edit for
    // each slot.
    for (int n = 1; n <= count; ++n) {
        TQZDBComboEdit* e = edit(n);
        e->OnButtonClick = [this, n] { PickTextFieldValue(n); };
        e->OnSelect = [this, n](bool& keepFocus) { keepFocus = PickTextFieldValue(n); };
    }
}

void TRecordEditorForm::DateButtonClick(TQZDBComboEdit* edit, const QString& column) {
    // While the record is only browsed, the button does nothing, so the calendar cannot change it.
    if (!editing())
        return;
    const QString chosen = PickDate(edit->text(), Shared().TodayText);
    // An empty result means the calendar was cancelled, and the field is left as it was.
    if (!chosen.isEmpty())
        EditDataSet->FieldByName(column)->SetAsString(chosen);
}

void TRecordEditorForm::DateSelect(TQZDBComboEdit* edit, const QString& column, bool& keepFocus) {
    // An edit that already holds a date is left to the normal handling of Enter.
    if (!editing() || !edit->text().trimmed().isEmpty())
        return;
    const QString chosen = PickDate(edit->text(), Shared().TodayText);
    if (chosen.isEmpty()) {
        keepFocus = true;
        return;
    }
    keepFocus = false;
    EditDataSet->FieldByName(column)->SetAsString(chosen);
}

bool TRecordEditorForm::PickTextFieldValue(int) {
    // The default returns false, so Enter moves on as it would after a choice.
    return false;
}

bool TRecordEditorForm::pickListValue(const QString& column, const QString& caption, const QString& table,
                                      QWidget* owner) {
    if (!editing())
        return false;
    // The dialog lives on the stack and is freed when the function returns.
    TSelectEditForm dialog(owner);
    dialog.SetCodeTable(column, caption, table);
    dialog.Query->Open();
    ForceFocus(&dialog);
    // A cancelled or closed dialog returns true, so the caller keeps the focus in the edit.
    if (Ui().RunModal(dialog) != QDialog::Accepted)
        return true;
    // The value is read from the same column name in the dialog's query, so the pick table must
    // have a column named like the edited field.
    EditDataSet->FieldByName(column)->SetAsString(dialog.Query->FieldByName(column)->AsString());
    return false;
}

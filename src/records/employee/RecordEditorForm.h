#pragma once
// TRecordEditorForm: the frame of the modal record editors (employee records,
// the configurable records of attendance and rewards, staged intake rows) and
// of the employee record viewer. Each works on the current record of the data
// set its opener hands in (EditDataSet) and shows a record panel laid out from
// a field layout above a button bar of its own.
//
// What they share lives here once: the header strip above the record panel,
// the place of the record panel and the free button bar, the restore position,
// the date edits (the calendar behind a date edit's button and Enter), the
// pick-list edits (the pick-and-edit dialog of a text column), the check of a
// required text before saving, and the refresh after each move to another
// record. An editor names its own date columns, pick lists and refresh.

#include "Fun/QZFunTypes.h"
#include "component/QZBasePopFormUnit.h"
#include "records/employee/SlotLayout.h"
#include "records/employee/SlotPanel.h"

#include <QString>

#include <functional>

class QPushButton;
class QRect;
class TDataSet;
class TQZ3DLabel;
class TQZDBComboEdit;
class TQZDBEdit;

class TRecordEditorForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TRecordEditorForm(QWidget* parent = nullptr);

    // ---- handed over by the opener before the window is shown
    // The opener's open field-layout query, which lays out the record panel;
    // the window neither closes nor frees it.
    TDataSet* FieldLayoutQuery = nullptr;
    // The opener's check rules themselves, not a copy; the first checks the
    // record's number, and adding a record makes the window's number edit the
    // control it focuses, so that a taken number focuses that edit.
    TCheckDataArray* CheckRules = nullptr;

    // The layout of the record panel, loaded from FieldLayoutQuery.
    TSlotLayout Layout;

    void FormCreate() override;
    // The base's edit, then the focus on the number edit.
    void button_editClick() override;
    // The moves to the first, prior, next and last record, each followed by
    // the editor's refresh of what it shows beside the bound fields.
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;

    // ---- the date edits
    // The button of a date edit: while a record is edited, the calendar on
    // the edit's date (today when it holds none); the chosen day goes into
    // `column`, a cancelled calendar changes nothing.
    void DateButtonClick(TQZDBComboEdit* edit, const QString& column);
    // Enter in a date edit: while a record is edited and the edit is empty,
    // the calendar on today; a chosen day goes into `column` and the focus
    // moves on (keepFocus false), a cancelled calendar keeps the focus
    // (keepFocus true). Otherwise keepFocus is left as it came.
    void DateSelect(TQZDBComboEdit* edit, const QString& column, bool& keepFocus);

    // ---- the pick-list edits
    // The pick-and-edit dialog of text column n, which the editor names; true
    // when the dialog was shown and left without a choice (Enter then keeps
    // the focus in the edit), false while browsing or after a choice. A
    // window without pick lists offers none.
    virtual bool PickTextFieldValue(int n);

protected:
    // The header strip of an editor, 32 high, at the top of the window: the
    // frame "Panel4" holding the panel "QZPanel1" across the window's width,
    // and on it the centred caption label `labelName`, `labelWidth` wide.
    struct THeaderStrip {
        QWidget* Strip;
        QWidget* Inner;
        TQZ3DLabel* Label;
    };
    THeaderStrip addHeaderStrip(int width, int labelWidth, const char* labelName);
    // Puts `panel` in the place of the base's field panel (Panel1).
    void replaceFieldPanel(QWidget* panel);
    // Leaves the button bar (Panel2) `height` high and free for the editor to
    // lay out its buttons itself.
    void freeButtonBar(int height);
    // A button of the editor's own on the button bar.
    QPushButton* addBarButton(const char* name, const char* caption, const QRect& geometry);
    // Puts the ten record buttons (增加 … 末条, 关闭) in one row of the freed
    // button bar: the first at `left`, each `step` further, `width` x 27.
    void placeRecordButtons(int left, int top, int width, int step);
    // Hides the base's print button and its OK button ("审核[F3]"), so that
    // F11 and F3 do nothing.
    void hidePrintAndCheck();
    // Moves the window centred over the window it was opened from (the
    // screen without one), at Top 50.
    void PlaceOverOpener();

    // Whether the edited data set is adding or editing a record.
    bool editing() const;
    // The edit of the record's number (slot 1), which takes the focus when a
    // record is added or edited; none by default.
    virtual TQZDBEdit* numberEdit() const { return nullptr; }
    // The end of an add: the first check rule focuses the number edit, and
    // the number edit takes the focus now.
    void focusNumberEditForChecks();
    // Takes `layout` as the panel's layout and loads it from FieldLayoutQuery.
    void loadFieldLayout(TSlotLayout layout);
    // Wires the button and Enter of each date edit to its column.
    void wireDateEdits(const TDateEditColumns& dates);
    // Wires the button and Enter of pick-list edits 1..count to PickTextFieldValue.
    void wirePickListEdits(int count, const std::function<TQZDBComboEdit*(int)>& edit);
    // The pick-and-edit dialog of `column` over its pick-list table `table`,
    // titled by `caption`, with `owner` as its parent (none: a window of its
    // own). The result of PickTextFieldValue.
    bool pickListValue(const QString& column, const QString& caption, const QString& table,
                       QWidget* owner = nullptr);
    // The save's check of a text that must be entered: an edit holding only
    // blanks gets "必须输入" + `caption`, the focus, and the save ends.
    static void requireText(TQZDBEdit* edit, const QString& caption);
    // After a move to another record: what the editor shows beside the bound
    // fields (a header, a status, a photo). Nothing by default.
    virtual void showCurrentRecord() {}
};

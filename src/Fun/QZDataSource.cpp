/*
 * Steers a record window's controls and buttons from the state of its data set. HookStateChange
 * puts stateStep in front of whatever OnStateChange handler the window had already set, so each
 * state change first updates the window's controls and then runs the window's own handler.
 * stateStep does nothing until ActiveColor is set. Once it is, stateStep calls
 * ApplyStateToControls, then enables the navigation and command buttons only outside edit and
 * insert, enables save and cancel only inside them, and ends with ApplyRights. SetOwnerBlocked
 * changes only the Button_Close exception and applies the state again once hooked.
 */
#include "Fun/QZDataSource.h"

#include "platform/Colors.h"
#include "platform/Tag.h"

#include <initializer_list>

TQZDataSource::TQZDataSource(QWidget* owner)
    : BrowseColor(ColorFromBgr(14875896)), EditColor(Qt::white), ColorOnFocus(Qt::black), m_owner(owner) {
    AutoEdit = false; // typing never starts editing by itself
    // Owner belongs to the base class. m_owner is a QPointer, so a destroyed owner reads as null
    // and ApplyStateToControls then does nothing.
    Owner = owner;
}

void TQZDataSource::HookStateChange() {
    // The flag keeps a second call from moving the wrapper itself into m_windowStateChange, where
    // the wrapper would then call itself.
    if (!m_hooked) {
        // Only a handler set before this call is chained. Assigning OnStateChange afterwards
        // replaces the wrapper and ends the state step.
        m_windowStateChange = std::move(OnStateChange);
        OnStateChange = [this](TDataSource* source) {
            stateStep();
            if (m_windowStateChange)
                m_windowStateChange(source);
        };
        m_hooked = true;
    }
    // Runs once at once, so the controls match the current state without waiting for a change.
    stateStep();
}

void TQZDataSource::SetOwnerBlocked(bool blocked) {
    m_ownerBlocked = blocked;
    // Before hooking, only the flag is stored; it takes effect when HookStateChange runs
    // stateStep.
    if (m_hooked)
        stateStep();
}

void TQZDataSource::ApplyRights() {
    // A button is judged by its own enabled flag: inside a disabled panel
    // isEnabled() reads false, and taking that for the button's own state
    // would keep it disabled once the panel is enabled again.
    auto govern = [](bool right, std::initializer_list<QWidget*> buttons) {
        for (QWidget* b : buttons)
            if (b)
                b->setEnabled(!b->testAttribute(Qt::WA_ForceDisabled) && right);
    };
    govern(RightAdd, {ButtonNew, ButtonAdd, Button_Add, Button_New});
    govern(RightEdit, {ButtonEdit, Button_Edit});
    govern(RightPrint, {ButtonPrint, Button_Print});
    govern(RightCheck, {ButtonCheck, Button_Check});
    govern(RightDelete, {ButtonDelete, Button_Delete});
}

void TQZDataSource::stateStep() {
    // Until SetActiveColor(true), state changes leave every control and button as it is.
    if (!ActiveColor)
        return;
    ApplyStateToControls();
    const TDataSetState s = State();
    // Any state other than edit and insert counts as browsing, inactive included.
    const bool browsing = s != dsEdit && s != dsInsert;
    for (QWidget* b : {Button_Add.data(),   Button_New.data(),   Button_Edit.data(),  Button_Delete.data(),
                       Button_Prior.data(), Button_Next.data(),  Button_First.data(), Button_Last.data(),
                       Button_Print.data(), Button_Find.data(),  Button_Check.data(), Button_Close.data(),
                       ButtonNew.data(),    ButtonAdd.data(),    ButtonEdit.data(),   ButtonPrint.data(),
                       ButtonCheck.data(),  ButtonFind.data(),   ButtonOther.data(),  ButtonDelete.data(),
                       ButtonPrior.data(),  ButtonNext.data(),   ButtonFirst.data(),  ButtonLast.data(),
                       SpeedButton1.data(), SpeedButton2.data(), SpeedButton3.data(), SpeedButton4.data(),
                       SpeedButton5.data()})
        if (b)
            b->setEnabled(browsing || (m_ownerBlocked && b == Button_Close));
    // Save and cancel buttons do the reverse: enabled only while editing or inserting.
    for (QWidget* b : {Button_Save.data(), Button_Cancel.data(), ButtonCancel.data(), ButtonSave.data()})
        if (b)
            b->setEnabled(!browsing);
    // Rights go last, so a forbidden command stays disabled whatever the state made of it.
    ApplyRights();
}

void TQZDataSource::ApplyStateToControls() {
    // With no owner, or once the owner is destroyed, no control is touched.
    if (!m_owner)
        return;
    const TDataSetState s = State();
    const bool b = s != dsEdit && s != dsInsert;
    const QColor rest = b ? BrowseColor : EditColor;
    // While browsing, a focused control keeps the browse colour. While editing, only the focused
    // control takes ColorOnFocus.
    const QColor focus = b ? BrowseColor : ColorOnFocus;
    const bool master = IS_MASTER_CHANGE;
    // When both flags are set, master mode wins.
    const bool detail = IS_DETAIL_CHANGE && !master;
    // In detail mode, a control with Tag 503 is treated as Tag 3 and Tag 502 as Tag 2.
    const int off = detail ? 500 : 0; // the detail mode reads every Tag code 500 higher

    const QWidget* window = m_owner->window();
    // findChildren returns all descendants, not only direct children.
    for (QWidget* w : m_owner->findChildren<QWidget*>()) {
        if (w->window() != window)
            continue; // a window opened from the owner keeps its own state
        const int tag = TagOf(w);
        // 1. grids
        int gridTag = -1;
        if (auto* g = dynamic_cast<IQZNDBGrid*>(w))
            gridTag = g->GridTag();
        else if (auto* g2 = dynamic_cast<IQZDBGrid*>(w))
            gridTag = g2->GridTag();
        // A grid reporting GridTag 1 keeps its enabled state; any other non-negative value enables
        // it only while browsing. Grids take no further rules.
        if (gridTag >= 0) {
            if (gridTag != 1)
                w->setEnabled(b);
            continue;
        }
        // Master mode leaves detail controls (Tag 500 and up) alone, and detail mode leaves the
        // rest alone.
        if (master && tag > 499)
            continue;
        if (detail && tag < 500)
            continue;
        auto* c = dynamic_cast<IQZControl*>(w);
        const IQZControl::Kind kind = c ? c->ControlKind() : IQZControl::Other;
        // 2. Tag codes
        if (!master && !detail) {
            if (tag == 30 || tag == 5) {
                w->setEnabled(b);
                continue;
            }
            if (tag == 100)
                continue;
        }
        // A DBEdit with Tag 3 or 4 (plus the offset) is always read-only and reachable only by
        // click. Any other control with these tags is left alone.
        if (tag == 3 + off || tag == 4 + off) {
            if (kind == IQZControl::DBEdit) {
                c->SetReadOnly(true);
                w->setFocusPolicy(Qt::ClickFocus); // out of the tab order
            }
            continue;
        }
        if (tag == 2 + off && kind == IQZControl::DBEdit)
            c->SetReadOnly(true);
        // Widgets that are not IQZControl stop here.
        if (!c)
            continue;
        // 3. by class
        const bool comboEdit = kind == IQZControl::ComboEdit || kind == IQZControl::DBComboEdit ||
                               kind == IQZControl::LComboEdit || kind == IQZControl::LDBComboEdit;
        // In master mode, combo edits with Tag 5 keep their state.
        if (master && comboEdit && tag == 5)
            continue;
        switch (kind) {
        case IQZControl::Edit:
        case IQZControl::DBEdit:
        case IQZControl::DBComboBox:
        case IQZControl::DBMemo:
            c->SetReadOnly(b || tag == 2 + off);
            c->SetStateColors(rest, rest, focus);
            break;
        case IQZControl::ComboEdit:
        case IQZControl::DBComboEdit:
            c->SetReadOnly(b || tag == 2 + off);
            c->SetStateColors(rest, rest, focus);
            // Tag 6 enables the button only while browsing, and Tag 7 does the same with the text
            // always read-only. Any other tag enables the button only while editing.
            if (tag == 6 + off) {
                c->SetButtonEnabled(b);
            } else if (tag == 7 + off) {
                c->SetReadOnly(true);
                c->SetButtonEnabled(b);
            } else {
                c->SetButtonEnabled(!b);
            }
            break;
        case IQZControl::LComboEdit:
        case IQZControl::LDBComboEdit:
            // For these kinds, Tag 7 makes the text read-only in every state, and the button is
            // not touched.
            c->SetReadOnly(b || tag == 2 + off || tag == 7 + off);
            c->SetStateColors(rest, rest, focus);
            break;
        case IQZControl::DBLookupListBox:
        case IQZControl::DBLookupComboBox:
            // Tag 200 keeps a lookup writable in every state. In detail mode a lookup list box is
            // read-only while browsing or with Tag 502. Otherwise Tag 2 keeps it writable even
            // while browsing.
            if (tag == 200)
                c->SetReadOnly(false);
            else if (detail && kind == IQZControl::DBLookupListBox)
                c->SetReadOnly(b || tag == 502);
            else
                c->SetReadOnly(b && tag != 2 + off);
            c->SetStateColors(rest, rest, focus);
            break;
        case IQZControl::ListBox:
        case IQZControl::ComboBox:
            // A Tag 2 list or combo box is always enabled. Others are enabled while browsing and
            // disabled while editing.
            w->setEnabled(tag == 2 + off ? true : b);
            c->SetStateColors(rest, rest, focus);
            break;
        case IQZControl::Other:
            break;
        }
        // In either mode the data-bound combo edits come out of their Tag-7
        // read-only state while editing.
        if ((master || detail) && (kind == IQZControl::DBComboEdit || kind == IQZControl::LDBComboEdit)) {
            // For example, a master-mode DBComboEdit with Tag 7 is made read-only in the switch,
            // then becomes writable here while editing. The button state set in the switch is
            // kept.
            c->SetReadOnly(b || tag == 2 + off);
            c->SetStateColors(rest, rest, focus);
        }
    }
}

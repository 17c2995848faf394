#pragma once
// TQZDataSource: the data source of every record window. It follows its data
// set's state: in browse state the window's input controls are read-only and
// browse-coloured, while editing they are writable and edit-coloured; the
// window's buttons follow the state, and those the user's rights forbid stay
// disabled. Single controls are steered by their Tag. Only the owner window's
// own controls are steered: a dialog opened from it keeps its own state.

#include "Fun/QZLinks.h"
#include "platform/db/DataSource.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class TQZDataSource : public TDataSource, public IQZDataSource {
public:
    explicit TQZDataSource(QWidget* owner = nullptr);

    QColor BrowseColor;
    QColor EditColor;
    QColor ColorOnFocus;
    bool ActiveColor = false;

    // tool-bar buttons
    QPointer<QWidget> ButtonNew, ButtonAdd, ButtonEdit, ButtonPrint, ButtonCheck, ButtonDelete, ButtonCancel,
        ButtonSave, ButtonFind, ButtonOther, ButtonPrior, ButtonNext, ButtonFirst, ButtonLast;
    // dialog buttons
    QPointer<QWidget> Button_Add, Button_New, Button_Edit, Button_Delete, Button_Find, Button_Print,
        Button_Check, Button_Save, Button_Cancel, Button_Close, Button_Prior, Button_Next, Button_First,
        Button_Last;
    QPointer<QWidget> SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5;

    bool RightAdd = true, RightEdit = true, RightPrint = true, RightCheck = true, RightDelete = true;
    bool IS_MASTER_CHANGE = false;
    bool IS_DETAIL_CHANGE = false;

    // Puts the state step in front of the window's own state handler, once, and runs it.
    void HookStateChange();
    void ApplyRights();
    void ApplyStateToControls();
    // Whether a window opened over the owner runs and blocks it. Meanwhile
    // Button_Close stays enabled whatever the state: the edit is then that
    // window's (a record editor on the owner's query), and a press of the
    // button that reaches the owner all the same is answered by the owner's
    // refusal to close under a running window. The state is applied again.
    void SetOwnerBlocked(bool blocked);
    void SetActiveColor(bool on) override { ActiveColor = on; }
    QWidget* OwnerWindow() const { return m_owner; }

private:
    void stateStep();
    QPointer<QWidget> m_owner;
    bool m_hooked = false;
    bool m_ownerBlocked = false;
    std::function<void(TDataSource*)> m_windowStateChange;
};

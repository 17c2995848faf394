/*
 * Gives each program window a companion that handles the window's keys, close checks, first
 * showing, state changes and destruction, and that styles its controls and reads and writes users'
 * rights. TKeyPreview filters the whole application: it hands the first delivery of each key press
 * to the companion of the focus widget's window, and ownerKeyDown clicks a focused button or moves
 * the focus. Each companion filters its owner window's events, but only after AttachToOwner has
 * run; only the deferred delete is handled before that. The close check, the destroy step and the
 * state handler share m_formHandle, which announces the window to the main-window manager.
 */
#include "component/QZChildUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZDataSource.h"
#include "Fun/QZLinks.h"
#include "Fun/QZQuery.h"
#include "component/QZComboEditUnit.h"
#include "component/QZComboUnit.h"
#include "component/QZEditUnit.h"
#include "component/QZFormMessages.h"
#include "platform/Numbers.h"
#include "platform/Tag.h"
#include "platform/db/Installer.h"
#include "platform/db/SqlText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindowStateChangeEvent>

// Sees every key press before the control with the focus does, and hands it
// to the companion of that control's window, so every window sees its keys
// first ("key preview").
class TKeyPreview : public QObject {
public:
    // The filter is parented to the application object, so it lives as long as the application.
    // The static pointer makes later calls do nothing; if no application exists yet, nothing is
    // installed and a later call tries again.
    static void Install() {
        static TKeyPreview* preview = nullptr;
        if (!preview && qApp) {
            preview = new TKeyPreview(qApp);
            qApp->installEventFilter(preview);
        }
    }

protected:
    explicit TKeyPreview(QObject* parent) : QObject(parent) {}

    // The key presses handed over whose delivery may still travel on to the
    // parents of the widget that took them first.
    struct Handed {
        const QEvent* event;
        QPointer<QWidget> target;
    };
    QList<Handed> m_handed;
    int m_depth = 0; // handlers running

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A release that arrives while a handler runs, such as one delivered inside a modal window
        // the handler opened, must not clear the list, because the outer press is still travelling
        // to its parents.
        if (event->type() == QEvent::KeyRelease && m_depth == 0) {
            // Every press before this release has ended its travel.
            m_handed.clear();
            return false;
        }
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // A key the focus widget left unused travels on to its parents. When
        // its handler ran a modal window the focus may be gone by then, and the
        // window would take the same key for a new one (F10 would find twice).
        for (const Handed& h : m_handed)
            if (h.event == event && h.target && h.target != w && w->isAncestorOf(h.target))
                return false;
        // Only the first delivery: to the focus widget, or to a window without one.
        QWidget* focus = QApplication::focusWidget();
        // For example, in a dialog where no widget has the focus, the dialog window itself takes
        // the press.
        if (w != focus && !(focus == nullptr && w->isWindow()))
            return false;
        // The entry is matched later only by pointer identity, to recognise the same press
        // travelling upward. The list is capped at 32 entries, dropping the oldest.
        m_handed.append({event, w});
        if (m_handed.size() > 32)
            m_handed.removeFirst();
        bool used = false;
        // m_depth stays raised while the handler runs, so releases inside any modal loop it starts
        // leave m_handed alone.
        ++m_depth;
        // A window whose companion has not attached gets no preview, and its keys go straight to
        // the control.
        if (TQZChild* child = TQZChild::Of(w))
            if (child->m_attached)
                GuardedCall([&] { used = child->ownerKeyDown(static_cast<QKeyEvent*>(event)); });
        --m_depth;
        // Not consumed, so that the control and the window see the key too;
        // only an Enter that clicked the focused button is used up.
        return used;
    }
};

namespace {

// The dynamic property through which a window holds its companion; the constructor sets it, the
// destructor clears it and Of reads it.
const char* const kChildProperty = "qzChild";

// An empty companion database name falls back to kProgramDatabaseName.
QString database(const QString& name) {
    return name.isEmpty() ? kProgramDatabaseName : name;
}

// Checks that the trimmed text parses as a 64-bit integer and returns it trimmed, for use unquoted
// in SQL: " 12 " gives "12"; "12a" throws EConvertError quoting the untrimmed text.
QString checkedNumber(const QString& text) {
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return text.trimmed();
}

// The value is truncated by the qlonglong cast, so 7.9 gives "7".
QString numberText(double v) {
    return QString::number(qlonglong(v));
}

// The column of a right; an index outside the seven rights is refused.
QString rightColumn(int rightIndex) {
    // Index 7, one past the seven-entry array, throws ERangeError, as does any negative index.
    if (rightIndex < 0 || rightIndex >= int(std::size(TQZChild::RightColumns)))
        throw ERangeError(QStringLiteral("Range check error"));
    return QLatin1String(TQZChild::RightColumns[rightIndex]);
}

bool isGrid(QWidget* w) {
    return dynamic_cast<IQZNDBGrid*>(w) || dynamic_cast<IQZDBGrid*>(w);
}
bool isMemo(QWidget* w) {
    return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}
// A memo bound to a field: Enter stays inside it instead of moving the focus.
bool isDataMemo(QWidget* w) {
    return dynamic_cast<TQZDBMemo*>(w) || (isMemo(w) && dynamic_cast<IQZFieldControl*>(w));
}

// A button that Enter clicks while it has the focus.
QAbstractButton* pressableButton(QWidget* w) {
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b;
    if (auto* b = qobject_cast<QToolButton*>(w))
        return b;
    return nullptr;
}

// The OnSelect handler of the edits that have one.
TSelectEvent* selectHandler(QWidget* w) {
    if (auto* e = dynamic_cast<TQZEdit*>(w))
        return &e->OnSelect;
    if (auto* e = dynamic_cast<TQZMEdit*>(w))
        return &e->OnSelect;
    if (auto* e = dynamic_cast<TQZDBEdit*>(w))
        return &e->OnSelect;
    if (auto* e = dynamic_cast<TQZSideEdit*>(w))
        return &e->OnSelect;
    return nullptr;
}

// The next or previous control that takes the focus by Tab within the window.
void moveFocus(QWidget* from, bool forward) {
    if (!from)
        return;
    QWidget* window = from->window();
    QWidget* w = from;
    // The focus chain is circular, so the walk ends on coming back to `from` (or on null); a
    // window with no other tabbable control keeps its focus where it is.
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        // Skipped: widgets of other windows, disabled or hidden ones, and those without Tab focus.
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(window)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// Whether a modal window other than `window` is running and blocks it: the
// modal window is not `window` itself nor one that `window` was opened over.
bool blockedByModalWindow(const QWidget* window) {
    // Walks up from `window` through its parents: if the modal widget is the window or one of its
    // ancestors, the window is not blocked.
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w == modal)
            return false;
    return true;
}

} // namespace

// The duplicate check throws before anything changes, so the first companion keeps the property.
// Being parented to the owner makes the companion go with the window.
TQZChild::TQZChild(QWidget* owner) : QObject(owner), m_owner(owner) {
    if (owner && owner->property(kChildProperty).isValid())
        throw EInvalidOperation(QStringLiteral("TQZChild控件只能有一个"));
    if (owner) {
        owner->setProperty(kChildProperty, QVariant::fromValue(static_cast<QObject*>(this)));
        // From the start, so that the window's deletion is seen even before attaching.
        owner->installEventFilter(this);
    }
}

// The property is cleared only while the window still exists; m_owner is a QPointer.
TQZChild::~TQZChild() {
    if (m_owner)
        m_owner->setProperty(kChildProperty, QVariant());
}

// Looks the companion up on the widget's top-level window, so any control finds its window's
// companion. A property holding some other object gives null.
TQZChild* TQZChild::Of(const QWidget* widget) {
    if (!widget)
        return nullptr;
    const QVariant v = widget->window()->property(kChildProperty);
    return v.isValid() ? qobject_cast<TQZChild*>(v.value<QObject*>()) : nullptr;
}

// Calls after the first do nothing. The window's key is taken here, so the close and state
// messages need attachment.
void TQZChild::AttachToOwner() {
    if (!m_owner || m_attached)
        return;
    m_formHandle = FormKey(m_owner);
    m_attached = true;
    TKeyPreview::Install();
    StyleOwnerControls(m_owner);
}

bool TQZChild::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_owner)
        return false;
    // The destroy step runs before deletion, while all the window's parts still exist.
    // OwnerDestroy's own flag keeps a second caller, such as TFormDeleter, from repeating it.
    if (event->type() == QEvent::DeferredDelete) {
        // Freed by deleteLater: the window is still whole.
        OwnerDestroy();
        return false;
    }
    // Q_ASSERT_X checks only in debug builds; release builds show the window unattached.
    if (event->type() == QEvent::Show)
        Q_ASSERT_X(m_attached, "TQZChild", "a window is shown without its creation step (FormCreate)");
    // Before attachment, close, show and state events pass through untouched.
    if (!m_attached)
        return false;
    switch (event->type()) {
    case QEvent::Close: {
        // A check that fails (a silent abort included) keeps the window open.
        bool canClose = false;
        GuardedCall([&] { canClose = ownerCloseQuery(); });
        if (!canClose) {
            event->ignore();
            // Returning true keeps the owner's own closeEvent from running, so the window neither
            // hides nor ends a modal run.
            return true;
        }
        return false;
    }
    case QEvent::Show:
        // m_shownOnce is set inside ownerShow before OnShow runs, so later showings skip OnShow
        // even if the first call failed.
        if (!m_shownOnce)
            GuardedCall([&] { ownerShow(); });
        return false;
    case QEvent::WindowStateChange:
        GuardedCall(
            [&] { ownerWindowStateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState()); });
        return false;
    default:
        return false;
    }
}

bool TQZChild::ownerKeyDown(QKeyEvent* event) {
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    QWidget* active = QApplication::focusWidget();
    // Enter on a focused button clicks it, once, and moves nothing.
    if (QPointer<QAbstractButton> button = enter ? pressableButton(active) : nullptr) {
        if (OnKeyDown)
            OnKeyDown(event);
        // button is a QPointer, so if OnKeyDown deleted it (or its window), the click is skipped.
        // The press is still reported as used.
        if (button && button->isEnabled())
            button->click();
        return true;
    }
    // With EnterMove off or Options 0, only OnKeyDown runs and nothing moves.
    if (EnterMove && Options != 0) {
        // For example, with Options = moEnter only, Down falls through to OnKeyDown alone, while
        // Enter moves forward.
        if ((key == Qt::Key_Down && (Options & moUpDn)) || (enter && (Options & moEnter))) {
            // The select handler is looked up only for Enter, so Down in an edit with OnSelect
            // just moves the focus.
            TSelectEvent* select = enter ? selectHandler(active) : nullptr;
            if (key == Qt::Key_Down && (isGrid(active) || isMemo(active))) {
                // stays in the grid or memo
            } else if (select && *select) {
                // The OnSelect handler sets used to true to keep the focus in the edit; otherwise
                // the focus moves on.
                bool used = false;
                (*select)(used);
                if (!used && !isDataMemo(active))
                    moveFocus(active, true);
            } else if (!isDataMemo(active)) {
                moveFocus(active, true);
            }
        } else if (key == Qt::Key_Up && (Options & moUpDn)) {
            if (!isGrid(active) && !isMemo(active))
                moveFocus(active, false);
        }
    }
    if (OnKeyDown)
        OnKeyDown(event);
    // Returning false lets the control and the window still receive the key.
    return false;
}

// Checks run in order: blocking modal window, data sets still editing, the window's OnCloseQuery.
// The first refusal ends the check.
bool TQZChild::ownerCloseQuery() {
    // A modal window that blocks this one (a record editor on its list, a
    // picker, a message) was opened by a handler of this window, or of a
    // window below it, that still waits for it to end; the window cannot go
    // from under that run. Clicks cannot reach a window so blocked, but an
    // accessibility or automation press on its close button can.
    if (blockedByModalWindow(m_owner)) {
        ShowInfoBox(QStringLiteral("请先关闭打开的其它窗口"));
        return false;
    }
    bool canClose = true;
    for (TDataSet* ds : TDataSet::OwnedBy(m_owner)) {
        // Data sets with a nonzero Tag are left out of the editing check.
        if (ds->Tag != 0)
            continue;
        if (ds->State() == dsEdit || ds->State() == dsInsert) {
            ShowInfoBox(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            return false;
        }
    }
    if (OnCloseQuery)
        OnCloseQuery(canClose);
    // The Close message is posted once: the key is then zeroed, so FormHandle() gives 0 and later
    // state changes post nothing.
    if (canClose && m_formHandle) {
        PostFormMessage(TFormMessage::Close, m_formHandle);
        m_formHandle = 0;
    }
    return canClose;
}

void TQZChild::ownerShow() {
    m_shownOnce = true;
    if (OnShow)
        OnShow();
}

// With RestoreTop set, a window restored from minimised goes back to that y, keeping its x. The
// manager messages need the window's key.
void TQZChild::ownerWindowStateChanged(Qt::WindowStates old) {
    const Qt::WindowStates now = m_owner->windowState();
    const bool restoredFromMinimised = (old & Qt::WindowMinimized) && !(now & Qt::WindowMinimized);
    if (RestoreTop != 0 && restoredFromMinimised)
        m_owner->move(m_owner->x(), RestoreTop);
    if (!m_formHandle)
        return;
    // Minimising posts Hide. Restoring, or maximising, posts Show: old = Minimized and now =
    // Maximized counts as a restore and posts Show once.
    if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized)) {
        if (MainMenuChange)
            revealMainBars();
        PostFormMessage(TFormMessage::Hide, m_formHandle);
    } else if (restoredFromMinimised || ((now & Qt::WindowMaximized) && !(old & Qt::WindowMaximized))) {
        PostFormMessage(TFormMessage::Show, m_formHandle);
    }
}

// The main window's own bars and "MainPanel", not those of the module windows it owns.
void TQZChild::revealMainBars() {
    // With no main window nothing is revealed.
    QWidget* main = MessageTargetWindow();
    if (!main)
        return;
    for (QToolBar* bar : main->findChildren<QToolBar*>())
        if (bar->window() == main)
            bar->setVisible(true);
    for (QWidget* panel : main->findChildren<QWidget*>(QStringLiteral("MainPanel")))
        if (panel->window() == main) {
            panel->setVisible(true);
            // Only the first "MainPanel" belonging to the main window itself is shown.
            break;
        }
}

// Filtering by window leaves out the widgets of dialogs parented to the owner.
QList<QWidget*> TQZChild::ownControls() const {
    QList<QWidget*> own;
    if (!m_owner)
        return own;
    const QWidget* window = m_owner->window();
    for (QWidget* w : m_owner->findChildren<QWidget*>())
        if (w->window() == window)
            own << w;
    return own;
}

// Guarded by m_destroyed, since both the deferred delete and TFormDeleter reach this. The order
// keeps data available: grid layouts first, then the handler, then the data sets are closed.
void TQZChild::OwnerDestroy() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Each part runs on its own: a failure in one does not keep the others
    // from running, and nothing leaves the destroy step.
    for (QWidget* w : ownControls())
        if (auto* grid = dynamic_cast<IQZNDBGrid*>(w))
            GuardedCall([grid] { grid->SaveLayout(); });
    if (OnDestroy)
        GuardedCall(OnDestroy);
    for (TDataSet* ds : TDataSet::OwnedBy(m_owner))
        GuardedCall([ds] { ds->Close(); });
}

// After a completed destroy step the data sets are already closed, so nothing is done.
void TQZChild::OwnerDestroyedWithoutStep() {
    if (m_destroyed)
        return;
    for (TDataSet* ds : TDataSet::OwnedBy(m_owner))
        GuardedCall([ds] { ds->Close(); });
}

void TFormDeleter::operator()(QWidget* window) const {
    if (!window)
        return;
    // Of looks the companion up on the widget's window, so the isWindow test stops a plain control
    // from running its enclosing window's destroy step.
    if (TQZChild* child = TQZChild::Of(window); child && window->isWindow())
        child->OwnerDestroy();
    delete window;
}

// Worked example: main outer height 300, outer height 291 gives 4.5 + 5 = 9.5, which rounds to 10
// (under 90). Client width 603, outer width 600 gives 1.5 − 1 = 0.5, which rounds to 0 and is
// raised to 2. A tall main window caps top at 90.
QPoint TQZChild::ChildPosition(int mainOuterHeight, int mainClientWidth, int outerHeight, int outerWidth) {
    const int top = qMin(RoundHalfEven((mainOuterHeight - outerHeight) / 2.0 + 5), 90);
    const int left = qMax(RoundHalfEven((mainClientWidth - outerWidth) / 2.0 - 1), 2);
    return QPoint(left, top);
}

// Any exception abandons the showing: a Close message is posted for the window's key and 0 is
// returned.
quintptr TQZChild::ShowChild(int mode) {
    quintptr result = 0;
    try {
        QWidget* main = MessageTargetWindow();
        QPoint at(2, 0);
        if (main)
            at = ChildPosition(main->frameGeometry().height(), main->width(),
                               m_owner->frameGeometry().height(), m_owner->frameGeometry().width());
        result = FormKey(m_owner);
        // An attached window announces itself again to the manager each time it is shown.
        if (m_formHandle)
            PostFormMessage(TFormMessage::Show, m_formHandle);
        if (!m_owner->isVisible()) {
            // Windows are put on top for every mode but 1, unless NotTopShow is set; the flag is
            // changed only while the window is hidden.
            if (mode != 1 && !NotTopShow && !(m_owner->windowFlags() & Qt::WindowStaysOnTopHint))
                m_owner->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            m_owner->show();
        }
        const QPoint origin = main ? main->geometry().topLeft() : QPoint();
        // The position is relative to the main window's top-left. A window tagged 10 ignores the
        // computed point and sits 4 pixels up and left of that corner.
        m_owner->move(TagOf(m_owner) == 10 ? origin + QPoint(-4, -4) : origin + at);
    } catch (...) {
        PostFormMessage(TFormMessage::Close, FormKey(m_owner));
        return 0;
    }
    return result;
}

// "GB" picks one font at point size 9; any other language picks the other at size 10.
void TQZChild::StyleOwnerControls(QWidget* owner) {
    const bool gb = Language == QLatin1String("GB");
    QFont font(gb ? QStringLiteral("宋体") : QStringLiteral("新細明體"));
    font.setPointSize(gb ? 9 : 10);
    // Controls tagged 10 get the shared face but keep their own point size.
    auto fontKeepingSize = [&](QWidget* w) {
        QFont f = font;
        if (TagOf(w) == 10)
            f.setPointSize(w->font().pointSize());
        w->setFont(f);
    };
    for (TDataSet* ds : TDataSet::OwnedBy(owner)) {
        if (auto* q = dynamic_cast<TQZQuery*>(ds)) {
            q->SqlType = SqlType;
            q->ColorOnFocus = Color;
        }
        // A query gets the companion's database name only when one is set and the query has no
        // Database of its own yet.
        if (auto* q = dynamic_cast<TQuery*>(ds); q && !DataBaseName.isEmpty() && !q->Database)
            q->DatabaseName = DataBaseName;
    }
    for (TDataSource* s : TDataSource::OwnedBy(owner))
        if (auto* d = dynamic_cast<TQZDataSource*>(s)) {
            d->BrowseColor = Color;
            d->EditColor = EditColor;
        }
    const QWidget* window = owner->window();
    // Only the first matching branch styles a widget, so the order of the type tests decides which
    // style a control gets.
    for (QWidget* w : owner->findChildren<QWidget*>()) {
        if (w->window() != window)
            continue; // a window opened from this one styles its own controls
        const int tag = TagOf(w);
        // A tag of 100 is passed on to the grid as a flag.
        if (auto* g = dynamic_cast<IQZDBGrid*>(w)) {
            g->ApplyStyle(Color, font, tag == 100);
            continue;
        }
        if (auto* g = dynamic_cast<IQZNDBGrid*>(w)) {
            g->ApplyStyle(Color, font);
            continue;
        }
        if (auto* tree = qobject_cast<QTreeView*>(w)) {
            QPalette p = tree->palette();
            p.setColor(QPalette::Base, Color);
            tree->setPalette(p);
            tree->setFont(font);
            continue;
        }
        if (qobject_cast<QLabel*>(w)) {
            // Labels change font only with tag 0; their colours are left alone.
            if (tag == 0)
                w->setFont(font);
            continue;
        }
        // Tag 3 takes LabelColor, any other tag Color. With withTag100, tag 100 then overrides
        // with EditColor and ColorOnFocus.
        auto editColours = [&](TQZFocusStyle* s, bool withTag100) {
            if (tag == 3) {
                s->SetFocusColors(LabelColor, LabelColor, LabelColor);
            } else {
                s->SetFocusColors(Color, Color, Color);
            }
            if (withTag100 && tag == 100)
                s->SetFocusColors(EditColor, EditColor, ColorOnFocus);
        };
        if (auto* e = dynamic_cast<TQZEdit*>(w)) {
            editColours(e, true);
            fontKeepingSize(w);
        } else if (auto* e = dynamic_cast<TQZDBEdit*>(w)) {
            editColours(e, false);
            fontKeepingSize(w);
        } else if (auto* m = dynamic_cast<TQZDBMemo*>(w)) {
            editColours(m, false);
            // A memo tagged 10 keeps its own font entirely.
            if (tag != 10)
                w->setFont(font);
        } else if (auto* c = dynamic_cast<TQZListBox*>(w)) {
            c->SetFocusColors(Color, Color, Color);
            if (tag == 100)
                c->SetFocusColors(EditColor, EditColor, ColorOnFocus);
            w->setFont(font);
        } else if (auto* c = dynamic_cast<TQZDBComboBox*>(w)) {
            c->SetFocusColors(Color, Color, Color);
            w->setFont(font);
        } else if (auto* c = dynamic_cast<TQZComboBox*>(w)) {
            c->SetFocusColors(Color, Color, Color);
            if (tag == 100)
                c->SetFocusColors(EditColor, EditColor, ColorOnFocus);
            w->setFont(font);
        } else if (auto* c = dynamic_cast<TQZDBComboEdit*>(w)) {
            c->SetFocusColors(Color, Color, Color);
            w->setFont(font);
        } else if (auto* c = dynamic_cast<TQZComboEdit*>(w)) {
            c->SetFocusColors(Color, Color, Color);
            if (tag == 100)
                c->SetFocusColors(EditColor, EditColor, ColorOnFocus);
            fontKeepingSize(w);
        } else if (auto* c = dynamic_cast<TQZLDBComboEdit*>(w)) {
            c->SetFocusColors(Color, Color, Color);
            w->setFont(font);
        } else if (auto* c = dynamic_cast<TQZLComboEdit*>(w)) {
            c->SetFocusColors(Color, Color, Color);
            if (tag == 100)
                c->SetFocusColors(EditColor, EditColor, ColorOnFocus);
            fontKeepingSize(w);
        } else if (auto* c = dynamic_cast<TQZDBLookupListBox*>(w)) {
            c->SetFocusColors(Color, Color, Color);
            w->setFont(font);
        } else if (auto* c = dynamic_cast<TQZDBLookupComboBox*>(w)) {
            c->SetFocusColors(Color, Color, Color);
            w->setFont(font);
        }
    }
}

// ---------------------------------------------------------------- rights

TProgramRights TQZChild::GetRights(const QString& composeName, const QString& programName,
                                   const QString& userId) {
    // Fails softly: a missing program group or program shows a message, and no matching row leaves
    // every right false. Found is true only when the rights row was read.
    TProgramRights rights;
    const QString db = database(DataBaseName);
    const double compose =
        QueryBdeNumber(db, QStringLiteral("SELECT COMPOSE_ID FROM  SYS_COMPOSE_TABLE WHERE COMPOSE_NAME =") +
                               QuotedStr(composeName));
    // A lookup result of 0 is taken as not found.
    if (compose == 0) {
        ShowInfoBox(composeName + QStringLiteral("程序组找不到"));
        return rights;
    }
    const double program = QueryBdeNumber(
        db, QStringLiteral("SELECT PROGRAM_ID FROM  SYS_PROGRAM_TABLE WHERE PROGRAM_NAME =") +
                QuotedStr(programName) + QStringLiteral(" and COMPOSE_ID =") + numberText(compose));
    if (program == 0) {
        ShowInfoBox(programName + QStringLiteral("程序找不到"));
        return rights;
    }
    auto q = OpenBdeQuery(db, QStringLiteral("SELECT * FROM  SYS_RIGHT_TABLE WHERE COMPOSE_ID =") +
                                  numberText(compose) + QStringLiteral(" and PROGRAM_ID =") +
                                  numberText(program) + QStringLiteral(" and USE_ID =") + QuotedStr(userId));
    if (q->IsEmpty())
        return rights;
    auto yes = [&](const char* column) {
        // A right is true only when its column text is exactly "是"; anything else, empty included,
        // is false.
        return q->FieldByName(QLatin1String(column))->AsString() == QStringLiteral("是");
    };
    rights.AddRight = yes("ADD_RIGHT");
    rights.EditRight = yes("EDIT_RIGHT");
    rights.DeleteRight = yes("DELETE_RIGHT");
    rights.BrowseRight = yes("BROWSE_RIGHT");
    rights.PrintRight = yes("PRINT_RIGHT");
    rights.VerifyRight = yes("VERIFY_RIGHT");
    rights.CurrencyRight = yes("CURRENCY_RIGHT");
    rights.Found = true;
    return rights;
}

void TQZChild::GetRight(const QString& userId, const QString& composeId, QString& value, int rightIndex,
                        const QString& programId) {
    // Set first, so value is "否" also when the index or a number check throws, or when the row or
    // column value is missing or null.
    value = QStringLiteral("否");
    const QString column = rightColumn(rightIndex);
    // The column comes from the fixed list, the ids are checked integers and the user id goes
    // through QuotedStr.
    const QVariant v = QueryBdeValues(
        database(DataBaseName),
        QStringLiteral(
            "SELECT %1 FROM SYS_RIGHT_TABLE WHERE USE_ID = %2 AND COMPOSE_ID = %3 AND PROGRAM_ID = %4")
            .arg(column, QuotedStr(userId), checkedNumber(composeId), checkedNumber(programId)));
    if (v.isValid() && !v.isNull())
        value = v.toString();
}

bool TQZChild::SetRight(const QString& userId, const QString& composeId, const QString& value, int rightIndex,
                        const QString& programId) {
    const QString column = rightColumn(rightIndex);
    const QString db = database(DataBaseName);
    const QString compose = checkedNumber(composeId);
    const QString program = checkedNumber(programId);
    // A non-empty result means a row exists for the user, group and program. Only that right's
    // column is updated; otherwise a new row is inserted with just that right filled.
    const QString found = QueryBdeText(
        db, QStringLiteral(
                "SELECT * FROM SYS_RIGHT_TABLE WHERE USE_ID = %1 AND COMPOSE_ID = %2 AND PROGRAM_ID = %3")
                .arg(QuotedStr(userId), compose, program));
    if (!found.isEmpty())
        return ExecBdeSql(db, QStringLiteral("UPDATE SYS_RIGHT_TABLE SET %1 = %2 WHERE USE_ID = %3 AND "
                                             "COMPOSE_ID = %4 AND PROGRAM_ID = %5 ")
                                  .arg(column, QuotedStr(value), QuotedStr(userId), compose, program));
    return ExecBdeSql(
        db,
        QStringLiteral(" INSERT INTO SYS_RIGHT_TABLE(USE_ID,COMPOSE_ID,PROGRAM_ID, %1) VALUES(%2, %3,%4,%5)")
            .arg(column, QuotedStr(userId), compose, program, QuotedStr(value)));
}

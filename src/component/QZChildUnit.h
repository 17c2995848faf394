#pragma once
// TQZChild: the companion every window of the program carries once. It gives
// the window's controls the shared colours and fonts, moves the focus with
// Enter and the arrow keys, refuses to close the window while one of its data
// sets is being edited, closes the data sets and saves grid layouts when the
// window goes, lets the window's show handler run only at the first showing,
// places module windows on the main window, and tells the main-window manager
// about hiding, showing and closing. It also reads and writes users' rights.
// It works only on the controls of its own window: a dialog opened from the
// window is a window of its own, with its own companion.
//
// The window's destroy step (its destroy handler, the grid layouts, the data
// sets closed) runs while the window is still whole, before any of its parts
// is destroyed: when a window freed by deleteLater (a module window closed by
// its user) is about to be deleted, and when TFormDeleter frees a window (the
// opener's hold on a modal window, see TFormPtr).

#include "Fun/QZFun.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QKeyEvent;
class QWidget;
class TDataSet;

enum TMoveOption { moEnter = 1, moUpDn = 2 };
using TMoveOptions = int;

// One user's rights for one (program group, program) pair.
struct TProgramRights {
    bool AddRight = false;
    bool EditRight = false;
    bool DeleteRight = false;
    bool BrowseRight = false;
    bool PrintRight = false;
    bool VerifyRight = false;
    bool CurrencyRight = false;
    bool Found = false;
};

class TQZChild : public QObject {
    Q_OBJECT
public:
    // Refuses a second companion on the same window ("TQZChild控件只能有一个").
    explicit TQZChild(QWidget* owner);
    ~TQZChild() override;

    bool EnterMove = true;
    TMoveOptions Options = moEnter | moUpDn;
    bool NotTopShow = false;
    bool MainMenuChange = false;
    QString DataBaseName;
    QColor Color, LabelColor, EditColor, ColorOnFocus;
    QString Language = QStringLiteral("GB");
    TSqlType SqlType = urStandard;
    int RestoreTop = 0;

    // The window's own handlers, called after the companion's steps. The base
    // windows bind them to their virtual handlers (FormShow, FormKeyDown,
    // FormCloseQuery, FormDestroy), which the windows built on them override.
    std::function<void(QKeyEvent*)> OnKeyDown;
    std::function<void(QKeyEvent*)> OnKeyPress;
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void()> OnDestroy;
    std::function<void()> OnShow;

    static inline const char* const RightColumns[7] = {"ADD_RIGHT",     "EDIT_RIGHT",  "DElETE_RIGHT",
                                                       "BROWSE_RIGHT",  "PRINT_RIGHT", "VERIFY_RIGHT",
                                                       "CURRENCY_RIGHT"};

    // Takes over the window's events and styles its controls; once, after the properties are set.
    void AttachToOwner();
    void StyleOwnerControls(QWidget* owner);
    // The window's key as posted to the main window; 0 before attaching and once closed.
    quintptr FormHandle() const { return m_formHandle; }
    // Places and shows a module window on the main window; its key, or 0 on failure.
    quintptr ShowChild(int mode);
    // The window's destroy step, while the window is whole and about to be
    // deleted: saves the layouts of its grids (their data still there), calls
    // the window's destroy handler (its data sets still open), then closes its
    // data sets. Runs once.
    void OwnerDestroy();
    // For a base window's destructor, when the window is being deleted without
    // its destroy step (a plain delete, or its parent going): the parts of the
    // window derived from that base are destroyed already, so neither the
    // window's handler nor the grid layouts (whose data may be gone) are
    // touched; the data sets still there are closed.
    void OwnerDestroyedWithoutStep();

    TProgramRights GetRights(const QString& composeName, const QString& programName, const QString& userId);
    // One right as "是"/"否"; SetRight writes one. Both refuse a right index
    // outside 0..6 with ERangeError (GetRight's value is then "否").
    void GetRight(const QString& userId, const QString& composeId, QString& value, int rightIndex,
                  const QString& programId);
    // Writes one right; false when it could not be stored (the caller reports it).
    bool SetRight(const QString& userId, const QString& composeId, const QString& value, int rightIndex,
                  const QString& programId);

    // The companion of a window (or of the window a widget lies in), or null.
    static TQZChild* Of(const QWidget* widget);

    // The placement of a module window on the main window (halves to even).
    static QPoint ChildPosition(int mainOuterHeight, int mainClientWidth, int outerHeight, int outerWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TKeyPreview;
    // True when the key was used up (Enter clicked the focused button).
    bool ownerKeyDown(QKeyEvent* event);
    bool ownerCloseQuery();
    void ownerShow();
    void ownerWindowStateChanged(Qt::WindowStates old);
    void revealMainBars();
    // The widgets of the owner window itself, not those of windows opened from it.
    QList<QWidget*> ownControls() const;

    QPointer<QWidget> m_owner;
    quintptr m_formHandle = 0;
    bool m_attached = false;
    bool m_destroyed = false;
    bool m_shownOnce = false;
};

// Frees a window of the program: its companion's destroy step runs first,
// while the window is whole, then the window is deleted. A window without a
// companion is only deleted.
struct TFormDeleter {
    void operator()(QWidget* window) const;
};

// The opener's hold on a window it made (TQZBaseForm::Create, TQZAppPopForm::Create):
// a modal window is freed through its destroy step when the hold ends, also on failure.
template <typename T> using TFormPtr = std::unique_ptr<T, TFormDeleter>;

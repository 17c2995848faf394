#include "component/QZMainUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "Fun/UiService.h"
#include "component/QZFormMessages.h"
#include "component/QZPanelUnit.h"
#include "platform/AppPaths.h"
#include "platform/SingleInstance.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

const QString kOpenWindowsCaption = QStringLiteral("打开的窗口");

// The owner, once it is known to hold no manager yet.
QWidget* checkedOwner(QWidget* owner) {
    if (owner) {
        for (QObject* child : owner->children())
            if (qobject_cast<TQZMain*>(child))
                throw EInvalidOperation(QStringLiteral("TQZMain"));
    }
    return owner;
}

// A module window is known by its class: "T" followed by its window name.
QWidget* findModuleWindow(const QString& formName) {
    const QByteArray className = "T" + formName.toUtf8();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (className == w->metaObject()->className())
            return w;
    return nullptr;
}

// The system command "restore": a minimised window returns to the state it had
// before (maximised stays maximised), any other leaves maximised or full screen.
void restoreWindow(QWidget* window) {
    Qt::WindowStates state = window->windowState();
    if (state & Qt::WindowMinimized)
        state &= ~Qt::WindowMinimized;
    else
        state &= ~(Qt::WindowMaximized | Qt::WindowFullScreen);
    window->setWindowState(state);
}

// An id read as a number, written back into SQL text as a decimal number.
QString sqlNumber(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace

TQZMain::TQZMain(QWidget* owner) : QObject(checkedOwner(owner)), m_owner(owner) {
    IsHidePanel = true;
    if (m_owner)
        m_owner->installEventFilter(this);
}

TQZMain::~TQZMain() {
    if (m_owner && MessageTargetWindow() == m_owner)
        SetMessageTargetWindow(nullptr);
    for (TChildForm& child : m_children)
        delete child.MenuItem.data();
}

// ---------------------------------------------------------------- start and single instance

TStartResult TQZMain::Start() {
    return Start(QCoreApplication::applicationName());
}

TStartResult TQZMain::Start(const QString& title) {
    // The three message kinds are registered on first use.
    TQZFormMessageEvent::TypeOf(TFormMessage::Hide);
    if (!m_instance) {
        m_instance = new TSingleInstance(QStringLiteral("QZ") + title, this);
        connect(m_instance, &TSingleInstance::comeForwardRequested, this,
                [this] { GuardedCall([this] { bringOwnerForward(); }); });
    }
    if (!m_instance->TryBecomeFirst()) {
        ShowInfoBoxFor(nullptr, QStringLiteral("程序已经运行"));
        m_instance->AskFirstToComeForward();
        return TStartResult::SecondCopy;
    }
    // The module windows' companions post their messages to the main window.
    SetMessageTargetWindow(m_owner);
    return TStartResult::Continue;
}

// Another copy asked this one to come forward: restore the main window when it
// is minimised, else bring it to the top.
void TQZMain::bringOwnerForward() {
    if (!m_owner)
        return;
    if (m_owner->isMinimized()) {
        m_owner->setWindowState(m_owner->windowState() & ~Qt::WindowMinimized);
        return;
    }
    m_owner->raise();
    m_owner->activateWindow();
}

// ---------------------------------------------------------------- the main window's events

bool TQZMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_owner)
        return QObject::eventFilter(watched, event);
    if (TQZFormMessageEvent::IsFormMessage(event)) {
        const auto* message = static_cast<const TQZFormMessageEvent*>(event);
        GuardedCall([&] { handleFormMessage(message->Message(), message->LParam()); });
        return true;
    }
    if (event->type() == QEvent::Close) {
        bool mayClose = false;
        GuardedCall([&] {
            checkOwnerMayClose();
            mayClose = true;
        });
        if (!mayClose) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TQZMain::handleFormMessage(TFormMessage message, quintptr key) {
    const ChildIter it = findByKey(key);
    switch (message) {
    case TFormMessage::Hide:
        if (it != m_children.end())
            it->Shown = false;
        if (!anyShown())
            showPanelsAndBars();
        break;
    case TFormMessage::Show:
        if (it == m_children.end())
            break;
        if (!anyShown())
            hidePanelsAndBars();
        it->Shown = true;
        break;
    case TFormMessage::Close:
        if (it == m_children.end())
            break;
        ExclusiveChildOpen = false;
        it->Shown = false;
        if (!anyShown())
            showPanelsAndBars();
        dropChild(it);
        break;
    }
}

// The main window may close only when no registered module window is still
// open. Every record is looked at, so a record left by a window that vanished
// without its close message cannot hide an open one behind it.
void TQZMain::checkOwnerMayClose() {
    for (const TChildForm& child : m_children) {
        if (findModuleWindow(child.FormName)) {
            ShowInfoBoxFor(nullptr, QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
            hideMainPanels();
            throw EAbort();
        }
    }
}

// ---------------------------------------------------------------- the open-window list

TQZMain::ChildIter TQZMain::findByKey(quintptr key) {
    return std::find_if(m_children.begin(), m_children.end(),
                        [key](const TChildForm& c) { return c.Key == key; });
}

TQZMain::ChildIter TQZMain::findByName(const QString& formName) {
    return std::find_if(m_children.begin(), m_children.end(),
                        [&formName](const TChildForm& c) { return c.FormName == formName; });
}

bool TQZMain::anyShown() const {
    return std::any_of(m_children.begin(), m_children.end(), [](const TChildForm& c) { return c.Shown; });
}

QAction* TQZMain::openWindowsItem() const {
    if (!MainMenu)
        return nullptr;
    const QList<QAction*> items = MainMenu->actions();
    if (MainMenuIndex < 0 || MainMenuIndex >= items.size())
        return nullptr;
    return items.at(MainMenuIndex);
}

QMenu* TQZMain::OpenWindowsMenu() const {
    QAction* item = openWindowsItem();
    return item ? item->menu() : nullptr;
}

QStringList TQZMain::OpenFormNames() const {
    QStringList names;
    for (const TChildForm& child : m_children)
        names << child.FormName;
    return names;
}

void TQZMain::dropChild(ChildIter it) {
    if (QAction* entry = it->MenuItem.data()) {
        // The entry may be the one being chosen right now (its command found the
        // window gone), so it leaves the menu at once and is freed afterwards.
        if (QMenu* menu = qobject_cast<QMenu*>(entry->parent()))
            menu->removeAction(entry);
        entry->deleteLater();
    }
    m_children.erase(it);
    if (QAction* item = openWindowsItem()) {
        QMenu* menu = item->menu();
        if (!menu || menu->actions().isEmpty()) {
            item->setText(QString());
            item->setVisible(false);
        }
    }
}

void TQZMain::RegisterChild(const QString& formName, quintptr key, std::function<void()> onClick,
                            const QString& caption) {
    hidePanelsAndBars();
    TChildForm child;
    child.Key = key;
    child.FormName = formName;
    child.Shown = true;
    if (QAction* item = openWindowsItem()) {
        item->setText(kOpenWindowsCaption);
        item->setVisible(true);
        QMenu* menu = item->menu();
        if (!menu) {
            menu = new QMenu(MainMenu);
            item->setMenu(menu);
        }
        auto* entry = new QAction(caption, menu);
        menu->addAction(entry);
        connect(entry, &QAction::triggered, entry, [handler = std::move(onClick)] {
            GuardedCall([&] {
                if (handler)
                    handler();
            });
        });
        child.MenuItem = entry;
    }
    m_children.push_front(std::move(child));
}

int TQZMain::ActivateChild(const QString& formName) {
    const ChildIter it = findByName(formName);
    if (it == m_children.end())
        return 0;
    QWidget* window = findModuleWindow(formName);
    if (!window) {
        // Gone without its close message: forget it, so the caller opens it afresh.
        dropChild(it);
        return 0;
    }
    restoreWindow(window);
    window->raise();
    window->activateWindow();
    return 1;
}

// ---------------------------------------------------------------- the browse right

bool TQZMain::HasBrowseRight(const QString& group, const QString& program, const QString& user) {
    const double groupId = QueryBdeNumber(
        DataBaseName,
        QStringLiteral("SELECT COMPOSE_ID FROM  SYS_COMPOSE_TABLE WHERE COMPOSE_NAME =") + QuotedStr(group));
    if (groupId == 0) {
        ShowInfoBox(group + QStringLiteral("程序组找不到"));
        return false;
    }
    const double programId = QueryBdeNumber(
        DataBaseName, QStringLiteral("SELECT PROGRAM_ID FROM  SYS_PROGRAM_TABLE WHERE PROGRAM_NAME =") +
                          QuotedStr(program) + QStringLiteral(" and COMPOSE_ID =") + sqlNumber(groupId));
    if (programId == 0) {
        ShowInfoBox(program + QStringLiteral("程序找不到"));
        return false;
    }
    const auto rights = OpenBdeQuery(
        DataBaseName, QStringLiteral("SELECT * FROM  SYS_RIGHT_TABLE WHERE COMPOSE_ID =") +
                          sqlNumber(groupId) + QStringLiteral(" and PROGRAM_ID =") + sqlNumber(programId) +
                          QStringLiteral(" and USE_ID =") + QuotedStr(user));
    const bool browse =
        !rights->IsEmpty() &&
        rights->FieldByName(QStringLiteral("BROWSE_RIGHT"))->AsString() == QStringLiteral("是");
    rights->Close();
    return browse;
}

// ---------------------------------------------------------------- the background picture

bool TQZMain::openSettingsKey() {
    QSettings key(AppPaths::RegistryFile(), QSettings::IniFormat);
    // Writable also means the file can be created where it does not exist yet.
    if (key.status() == QSettings::NoError && key.isWritable())
        return true;
    ShowInfoBoxFor(nullptr, QStringLiteral("RIRUREDARI键打开或建立错误"));
    return false;
}

void TQZMain::ChooseBackgroundImage(QString& path) {
    path.clear();
    if (ImageFile.isEmpty() || !openSettingsKey())
        return;
    const QString chosen = Ui().OpenFileName(m_owner, QStringLiteral("BMP,JPG,JPEG (*.Bmp *.jpg *.Jpeg)"));
    if (chosen.isEmpty())
        return;
    const QFileInfo file(chosen);
    if (!file.isFile()) {
        ShowInfoBox(QStringLiteral("图像文件不存在"));
        return;
    }
    WriteRegString(ImageFile, file.absoluteFilePath());
    path = file.absoluteFilePath();
}

void TQZMain::ClearBackgroundImage() {
    if (ImageFile.isEmpty() || !openSettingsKey())
        return;
    DeleteRegValue(ImageFile);
}

void TQZMain::GetBackgroundImage(QString& path) {
    path.clear();
    if (ImageFile.isEmpty() || !openSettingsKey())
        return;
    QString stored;
    ReadRegString(ImageFile, stored);
    if (!stored.isEmpty() && QFileInfo(stored).isFile())
        path = stored;
}

// ---------------------------------------------------------------- panels and bars

// The main window's own widgets of a kind; the module windows it owns keep theirs.
template <typename T> QList<T*> TQZMain::ownWidgets(const QString& name) const {
    QList<T*> own;
    if (m_owner)
        for (T* w : m_owner->findChildren<T*>(name))
            if (w->window() == m_owner)
                own << w;
    return own;
}

void TQZMain::hideMainPanels() {
    if (!IsHidePanel)
        return;
    for (TQZPanel* panel : ownWidgets<TQZPanel>())
        panel->hide();
}

void TQZMain::showMainPanels() {
    if (!IsHidePanel)
        return;
    for (TQZPanel* panel : ownWidgets<TQZPanel>())
        panel->show();
}

void TQZMain::hideMainBars() {
    if (!HideToolBar)
        return;
    for (QToolBar* bar : ownWidgets<QToolBar>())
        bar->hide();
    for (QWidget* panel : ownWidgets<QWidget>(QStringLiteral("MainPanel")))
        panel->hide();
}

// The panel named "MainPanel" stays hidden: only the bars come back.
void TQZMain::showMainBars() {
    if (!HideToolBar)
        return;
    for (QToolBar* bar : ownWidgets<QToolBar>())
        bar->show();
}

void TQZMain::hidePanelsAndBars() {
    hideMainPanels();
    hideMainBars();
}

void TQZMain::showPanelsAndBars() {
    showMainPanels();
    showMainBars();
}

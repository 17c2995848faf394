/*
 * Builds and runs the main window: a menu bar, a desktop panel with a background picture, six
 * double-click icons, a tool bar and a two-part status bar. The constructor builds these.
 * setUpCommands then records each module command in m_commands and routes tool buttons and icons
 * to the menu items, and UpdateCommands hides whatever ModuleRegistry does not offer. Create must
 * run FormCreate after construction; FormCreate sizes the window, opens the database, starts
 * QZMain and stops early when another copy runs. The first showing runs FormShow once, and resize
 * events from two filtered panels keep the picture and the icon block in place.
 */
#include "app/MainFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/DMUnit.h"
#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "app/AboutFormUnit.h"
#include "app/ModuleRegistry.h"
#include "component/JpegImage.h"
#include "component/QZChildUnit.h"
#include "component/QZMainUnit.h"
#include "platform/Numbers.h"
#include "platform/db/Installer.h"
#include "records/common/SetTitleNameFormUnit.h"

#include <QAction>
#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The hint shown over every desktop icon.
const QString kDesktopHint = QStringLiteral("用鼠标左键双击图标");

// A picture for a tool button or a desktop icon: a rounded tile in the
// command's colour with one character naming it.
QPixmap tilePicture(const QString& glyph, const QColor& colour, int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, size);
    face.setColorAt(0, colour.lighter(135));
    face.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(face);
    // The corner radius is a sixth of the side: about 8.3 px on a 50-px desktop tile and about 4.7
    // px on a 28-px tool icon.
    const qreal radius = size / 6.0;
    // The rectangle is inset by half a pixel so that the 1-px pen stroke falls inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), radius, radius);
    QFont font(QStringLiteral("隶书"));
    // The glyph is five eighths of the side in integer arithmetic: 31 px on a 50-px tile and 17 px
    // on a 28-px tile.
    font.setPixelSize(size * 5 / 8);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return picture;
}

QString todayInWords() {
    // The month and day are zero-padded. The same text heads the status bar's date panel and the
    // birthday message.
    return QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
}

} // namespace

// ---------------------------------------------------------------- desktop icons

TDesktopIcon::TDesktopIcon(QWidget* parent) : QLabel(parent) {
    setFixedSize(50, 50);
    setCursor(Qt::PointingHandCursor);
    setToolTip(kDesktopHint);
    setAlignment(Qt::AlignCenter);
}

void TDesktopIcon::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only a left double-click runs the handler, and only when one is set. The event is accepted
    // either way, so it never passes on to the parent panel.
    if (event->button() == Qt::LeftButton && OnDblClick)
        GuardedCall([this] { OnDblClick(); });
    event->accept();
}

// ---------------------------------------------------------------- construction

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    // QZMain is made before the menus exist. Its MainMenu and MainMenuIndex are set after
    // buildMenu.
    QZMain = new TQZMain(this);
    QZMain->HideToolBar = false;
    QZMain->DataBaseName = kProgramDatabaseName;
    QZMain->IsHidePanel = false;
    QZMain->ImageFile = kRegBackgroundImage;
    AboutForm = new TAboutForm(this);

    // The order matters: setUpCommands uses the actions, icons and buttons made by buildMenu and
    // buildDesktop, and UpdateCommands needs m_commands filled.
    buildMenu();
    buildDesktop();
    buildStatusBar();
    QZMain->MainMenu = menuBar();
    // Index 3 is the fourth menu of the bar, the blank placeholder MenuOpenWindows added last in
    // buildMenu.
    QZMain->MainMenuIndex = 3;
    setUpCommands();
    UpdateCommands();
}

TMainForm::~TMainForm() {
    // The listener set in FormCreate captures this window, so it is cleared before anything else
    // is torn down.
    SetModuleTitleListener({});
    // Module windows still open when the program ends go through their destroy
    // step (their handler, saved grid layouts) while they and this window are whole.
    const QList<QWidget*> windows = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Only direct children that are windows and have a TQZChild go to TFormDeleter; other children
    // are left to Qt's parent deletion.
    for (QWidget* w : windows)
        if (w->isWindow() && TQZChild::Of(w))
            TFormDeleter()(w);
}

void TMainForm::buildMenu() {
    QMenuBar* bar = menuBar();
    // "人事管理": one line between every two items
    MenuPersonnel = bar->addMenu(QStringLiteral("人事管理"));
    MenuArchiveType = MenuPersonnel->addAction(QStringLiteral("部门资料录入编辑"));
    MenuPersonnel->addSeparator();
    N13 = MenuPersonnel->addAction(QStringLiteral("员工资料录入编辑"));
    MenuPersonnel->addSeparator();
    N1 = MenuPersonnel->addAction(QStringLiteral("员工考勤资料管理"));
    MenuPersonnel->addSeparator();
    N24 = MenuPersonnel->addAction(QStringLiteral("员工奖罚资料管理"));
    MenuPersonnel->addSeparator();
    N23 = MenuPersonnel->addAction(QStringLiteral("员工结构分析图表"));
    MenuPersonnel->addSeparator();
    EXCEL1 = MenuPersonnel->addAction(QStringLiteral("EXCEL资料导入管理"));

    // "系统管理": users, data safety, purge and repair, appearance (hidden), numbering, exit
    MenuSystem = bar->addMenu(QStringLiteral("系统管理"));
    USERMENU = MenuSystem->addAction(QStringLiteral("用户管理"));
    CHANGEPASSWORDMENU = MenuSystem->addAction(QStringLiteral("用户口令修改"));
    MenuSystem->addSeparator();
    N5 = MenuSystem->addAction(QStringLiteral("数据备份管理"));
    N22 = MenuSystem->addAction(QStringLiteral("数据恢复管理"));
    MenuSystem->addSeparator();
    N7 = MenuSystem->addAction(QStringLiteral("过时数据删除"));
    N26 = MenuSystem->addAction(QStringLiteral("数据修复管理"));
    // This separator is hidden together with the three appearance items below it, which keeps
    // their commands bound but unreachable from the menu.
    MenuSystem->addSeparator()->setVisible(false);
    N10 = MenuSystem->addAction(QStringLiteral("设置输入法"));
    N6 = MenuSystem->addAction(QStringLiteral("改变主窗口图像"));
    N11 = MenuSystem->addAction(QStringLiteral("改变主窗口颜色"));
    for (QAction* hidden : {N10, N6, N11})
        hidden->setVisible(false);
    MenuSystem->addSeparator();
    N28 = MenuSystem->addAction(QStringLiteral("编号方式设置修改"));
    MenuSystem->addSeparator();
    EXITMENU = MenuSystem->addAction(QStringLiteral("退出[T]"));
    EXITMENU->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));

    MenuHelp = bar->addMenu(QStringLiteral("帮助[F1]"));
    HelpItem = MenuHelp->addAction(QStringLiteral("帮助"));
    HelpItem->setShortcut(QKeySequence(Qt::Key_F1));
    N2 = MenuHelp->addAction(QStringLiteral("关于"));

    // The place of the manager's "打开的窗口".
    MenuOpenWindows = bar->addMenu(QStringLiteral(" "));

    // The object names let findChild find an action by name; the title listener set in FormCreate
    // relies on this.
    const std::pair<QAction*, const char*> names[] = {
        {MenuArchiveType, "MenuArchiveType"},
        {N13, "N13"},
        {N1, "N1"},
        {N24, "N24"},
        {N23, "N23"},
        {EXCEL1, "EXCEL1"},
        {USERMENU, "USERMENU"},
        {CHANGEPASSWORDMENU, "CHANGEPASSWORDMENU"},
        {N5, "N5"},
        {N22, "N22"},
        {N7, "N7"},
        {N26, "N26"},
        {N10, "N10"},
        {N6, "N6"},
        {N11, "N11"},
        {N28, "N28"},
        {EXITMENU, "EXITMENU"},
        {HelpItem, "HelpItem"},
        {N2, "N2"},
    };
    for (const auto& [action, name] : names)
        action->setObjectName(QLatin1String(name));
}

void TMainForm::buildDesktop() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    Panel1 = panel;
    setCentralWidget(Panel1);

    // The background picture lies under everything else on the panel.
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Image1 is kept out of the layout. eventFilter sizes it to Panel1's contents on each resize,
    // and lower() keeps the other children above it.
    Image1->setScaledContents(true);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->lower();

    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    CoolBar1 = new QFrame(Panel1);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setAutoFillBackground(true);
    auto* coolLayout = new QHBoxLayout(CoolBar1);
    coolLayout->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QToolBar(CoolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(28, 28));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    coolLayout->addWidget(ToolBar1);
    // The stretch holds the tool bar at the left of the cool bar.
    coolLayout->addStretch();
    layout->addWidget(CoolBar1);

    auto* line = new QFrame(Panel1);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    PanelMain = new QWidget(Panel1);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    // This is the only item with stretch 1, so PanelMain takes all the height left after the cool
    // bar and the line.
    layout->addWidget(PanelMain, 1);

    // PanelShow and PanelArchives are not in a layout; ArrangeDesktop sets their geometry by hand.
    PanelShow = new QFrame(PanelMain);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelShow->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelShow->setAutoFillBackground(true);
    QPalette white = PanelShow->palette();
    white.setColor(QPalette::Window, Qt::white);
    PanelShow->setPalette(white);

    PanelArchives = new QFrame(PanelShow);
    PanelArchives->setObjectName(QStringLiteral("PanelArchives"));
    // The icon block has a fixed size of 800×580; ArrangeDesktop centres it inside PanelShow.
    PanelArchives->setFixedSize(800, 580);
    PanelArchives->setAutoFillBackground(true);
    PanelArchives->setPalette(white);

    // Six icons in two rows of three, each with its caption under it.
    struct TIconPlace {
        TDesktopIcon** Icon;
        QLabel** Caption;
        const char* Name;
        const char* CaptionName;
        QString Text;
        QString Glyph;
        QColor Colour;
    };
    const TIconPlace places[6] = {
        {&IconDept, &LabelDept, "IconDept", "LabelDept", QStringLiteral("部门资料录入编辑"),
         QStringLiteral("部"), QColor(0x2E, 0x7D, 0x32)},
        {&IconEmployee, &LabelEmployee, "IconEmployee", "LabelEmployee", QStringLiteral("员工资料录入编辑"),
         QStringLiteral("员"), QColor(0x15, 0x65, 0xC0)},
        {&IconTimeCard, &Label43, "IconTimeCard", "Label43", QStringLiteral("员工考勤资料管理"),
         QStringLiteral("勤"), QColor(0xEF, 0x6C, 0x00)},
        {&IconRewards, &Label45, "IconRewards", "Label45", QStringLiteral("员工奖罚资料管理"),
         QStringLiteral("奖"), QColor(0xC6, 0x28, 0x28)},
        {&IconPicture, &LabelPicture, "IconPicture", "LabelPicture", QStringLiteral("员工结构分析图表"),
         QStringLiteral("图"), QColor(0x6A, 0x1B, 0x9A)},
        {&IconIntoArchive, &LabelIntoArchive, "IconIntoArchive", "LabelIntoArchive",
         QStringLiteral("EXCEL资料导入管理"), QStringLiteral("导"), QColor(0x00, 0x83, 0x8F)},
    };
    QFont captionFont(QStringLiteral("隶书"));
    captionFont.setPixelSize(16);
    for (int i = 0; i < 6; ++i) {
        const TIconPlace& place = places[i];
        // The column centres come from 800/6 = 133 in integer arithmetic, times 1, 3 and 5, giving
        // 133, 399 and 665.
        const int centreX = 800 / 6 * (2 * (i % 3) + 1);
        // The first three icons form the row at 150 and the last three the row at 350.
        const int top = i < 3 ? 150 : 350;
        auto* icon = new TDesktopIcon(PanelArchives);
        icon->setObjectName(QLatin1String(place.Name));
        icon->setPixmap(tilePicture(place.Glyph, place.Colour, 50));
        icon->move(centreX - 25, top);
        auto* caption = new QLabel(place.Text, PanelArchives);
        caption->setObjectName(QLatin1String(place.CaptionName));
        caption->setFont(captionFont);
        caption->setAlignment(Qt::AlignCenter);
        // The caption is 240 px wide and centred on the icon. Its top lies 58 px below the icon's
        // top, which is 8 px under the 50-px icon.
        caption->setGeometry(centreX - 120, top + 58, 240, 24);
        *place.Icon = icon;
        *place.Caption = caption;
    }

    // The tool buttons, each clicking its menu item.
    struct TToolPlace {
        QToolButton** Button;
        const char* Name;
        QString Hint;
        QString Glyph;
        QColor Colour;
    };
    const TToolPlace tools[6] = {
        {&ToolButton2, "ToolButton2", QStringLiteral("员工资料录入编辑"), QStringLiteral("员"),
         QColor(0x15, 0x65, 0xC0)},
        {&ToolButton5, "ToolButton5", QStringLiteral("员工考勤资料管理"), QStringLiteral("勤"),
         QColor(0xEF, 0x6C, 0x00)},
        {&ToolButton1, "ToolButton1", QStringLiteral("员工奖罚资料管理"), QStringLiteral("奖"),
         QColor(0xC6, 0x28, 0x28)},
        {&ToolButton6, "ToolButton6", QStringLiteral("员工结构分析图表"), QStringLiteral("图"),
         QColor(0x6A, 0x1B, 0x9A)},
        {&ToolButton3, "ToolButton3", QStringLiteral("数据备份"), QStringLiteral("备"),
         QColor(0x55, 0x8B, 0x2F)},
        {&ToolButton4, "ToolButton4", QStringLiteral("退出系统"), QStringLiteral("退"),
         QColor(0x61, 0x61, 0x61)},
    };
    for (int i = 0; i < 6; ++i) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(QLatin1String(tools[i].Name));
        button->setToolTip(tools[i].Hint);
        button->setAutoRaise(true);
        button->setIcon(QIcon(tilePicture(tools[i].Glyph, tools[i].Colour, 28)));
        button->setIconSize(QSize(28, 28));
        button->setFocusPolicy(Qt::NoFocus);
        // A widget placed on a QToolBar is shown or hidden through the QAction that addWidget
        // returns. UpdateCommands uses these kept actions for that.
        m_toolAction[i] = ToolBar1->addWidget(button);
        *tools[i].Button = button;
    }

    Panel1->installEventFilter(this);
    // Both panels report their resizes to eventFilter.
    PanelMain->installEventFilter(this);
}

void TMainForm::buildStatusBar() {
    QZStatusBar = statusBar();
    QZStatusBar->setObjectName(QStringLiteral("QZStatusBar"));
    QZStatusBar->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(QZStatusBar);
    StatusPanel1 = new QLabel(QZStatusBar);
    // Both panels go into the status bar; their widths are set in FormCreate from the screen size.
    for (QLabel* panel : {StatusPanel0, StatusPanel1}) {
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        QZStatusBar->addWidget(panel);
    }
}

void TMainForm::bindCommand(QAction* action, std::function<void()> command) {
    // The command is moved into the slot, and each trigger runs it inside GuardedCall.
    connect(action, &QAction::triggered, this, [command = std::move(command)] { GuardedCall(command); });
}

void TMainForm::setUpCommands() {
    using ModuleRegistry::kDeleteDataForm;
    const QString personnel = QStringLiteral("人事管理");
    // Returns a functor that reads the item's text when it is called. A renamed menu item
    // therefore gives its current name as the program whose right is checked.
    const auto caption = [](QAction* item) { return [item] { return item->text(); }; };
    auto add = [this](const QString& name, QAction* item, TModuleCommand::TCheck check, const QString& group,
                      std::function<QString()> program) {
        TModuleCommand c;
        c.FormName = name;
        c.MenuItem = item;
        c.Check = check;
        c.Group = group;
        c.Program = std::move(program);
        m_commands.push_back(std::move(c));
        // Every recorded command opens its window by form name when its menu item triggers.
        bindCommand(item, [this, name] { OpenModuleWindow(name); });
    };
    add(ModuleRegistry::kDeptForm, MenuArchiveType, TModuleCommand::BrowseRight, personnel,
        caption(MenuArchiveType));
    add(ModuleRegistry::kEmployeeForm, N13, TModuleCommand::BrowseRight, personnel, caption(N13));
    // The time-card and rewards programs take their names from the shared state at check time, so
    // the renamed titles are the ones checked.
    add(ModuleRegistry::kTimeCardForm, N1, TModuleCommand::BrowseRight, personnel,
        [] { return Shared().TimeCardProgramName; });
    add(ModuleRegistry::kRewardsForm, N24, TModuleCommand::BrowseRight, personnel,
        [] { return Shared().RewardsProgramName; });
    add(ModuleRegistry::kEmployeePictureForm, N23, TModuleCommand::BrowseRight, personnel, caption(N23));
    add(ModuleRegistry::kIntoArchiveForm, EXCEL1, TModuleCommand::BrowseRight, personnel, caption(EXCEL1));
    add(ModuleRegistry::kUserForm, USERMENU, TModuleCommand::SystemUser, QString(), caption(USERMENU));
    // The password change has no Program. With NoCheck, OpenModuleWindow never asks for one.
    add(ModuleRegistry::kPasswordChangeForm, CHANGEPASSWORDMENU, TModuleCommand::NoCheck, QString(), {});
    // The purge window is checked against the "系统管理" group, not "人事管理".
    add(kDeleteDataForm, N7, TModuleCommand::BrowseRight, QStringLiteral("系统管理"), caption(N7));

    bindCommand(N5, [this] { BackupCommand(); });
    bindCommand(N22, [this] { RestoreCommand(); });
    bindCommand(N26, [this] { RepairCommand(); });
    bindCommand(N28, [this] { NumberingCommand(); });
    bindCommand(N2, [this] { AboutCommand(); });
    bindCommand(EXITMENU, [this] { ExitCommand(); });
    bindCommand(N6, [this] { ChangeImageCommand(); });
    bindCommand(N11, [this] { ChangeColorCommand(); });
    bindCommand(N10, [this] { SetImeCommand(); });
    // "帮助" does nothing.

    const std::pair<QToolButton*, QAction*> clicks[] = {{ToolButton2, N13}, {ToolButton5, N1},
                                                        {ToolButton1, N24}, {ToolButton6, N23},
                                                        {ToolButton3, N5},  {ToolButton4, EXITMENU}};
    for (const auto& [button, item] : clicks)
        connect(button, &QToolButton::clicked, item, [item = item] { item->trigger(); });

    const std::pair<TDesktopIcon*, QAction*> icons[] = {
        {IconDept, MenuArchiveType}, {IconEmployee, N13}, {IconTimeCard, N1},
        {IconRewards, N24},          {IconPicture, N23},  {IconIntoArchive, EXCEL1}};
    for (const auto& [icon, item] : icons)
        icon->OnDblClick = [this, item = item] { DesktopIconDblClick(item); };
}

void TMainForm::UpdateCommands() {
    using namespace ModuleRegistry;
    // A command's menu item is shown only when ModuleRegistry has its form.
    for (const TModuleCommand& c : m_commands)
        c.MenuItem->setVisible(IsRegistered(c.FormName));
    N5->setVisible(IsRegistered(kBackupDatabase));
    N22->setVisible(IsRegistered(kRestoreDatabase));
    N26->setVisible(IsRegistered(kDataRebuildForm));

    const std::pair<QAction*, QAction*> tools[] = {{m_toolAction[0], N13}, {m_toolAction[1], N1},
                                                   {m_toolAction[2], N24}, {m_toolAction[3], N23},
                                                   {m_toolAction[4], N5},  {m_toolAction[5], EXITMENU}};
    // Tool buttons and icons copy their items' visibility, so this has to run after the item
    // visibilities above are set.
    for (const auto& [tool, item] : tools)
        tool->setVisible(item->isVisible());
    const std::tuple<TDesktopIcon*, QLabel*, QAction*> icons[] = {
        {IconDept, LabelDept, MenuArchiveType},
        {IconEmployee, LabelEmployee, N13},
        {IconTimeCard, Label43, N1},
        {IconRewards, Label45, N24},
        {IconPicture, LabelPicture, N23},
        {IconIntoArchive, LabelIntoArchive, EXCEL1}};
    for (const auto& [icon, caption, item] : icons) {
        icon->setVisible(item->isVisible());
        caption->setVisible(item->isVisible());
    }
    // A menu with nothing to offer is not shown at all.
    bool anyPersonnel = false;
    // Separators are skipped, so a menu left holding only separators counts as empty and is
    // hidden.
    for (QAction* item : MenuPersonnel->actions())
        anyPersonnel = anyPersonnel || (!item->isSeparator() && item->isVisible());
    MenuPersonnel->menuAction()->setVisible(anyPersonnel);
}

// ---------------------------------------------------------------- creation

std::unique_ptr<TMainForm> TMainForm::Create() {
    auto form = std::make_unique<TMainForm>();
    form->FormCreate();
    // When another copy is already running, the fully built form is dropped here and the caller
    // gets nullptr.
    if (form->FoundRunningCopy())
        return nullptr;
    return form;
}

void TMainForm::FormCreate() {
    // A renamed module's program name goes onto its menu item and tool-button
    // hint at once; the desktop icons take it at the next start.
    SetModuleTitleListener([this](const QString& menuItem, const QString& toolButton, const QString& name) {
        if (auto* item = findChild<QAction*>(menuItem))
            item->setText(name);
        if (auto* button = findChild<QToolButton*>(toolButton))
            button->setToolTip(name);
    });
    // 1. Size: a little beyond the screen's edges, then maximised.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
    // The window overhangs the screen by 4 px on the left and top. On a 1920×1080 screen it
    // becomes 1929×1045 at (-4,-4) before it is maximised.
    setGeometry(-4, -4, screenSize.width() + 9, screenSize.height() - 35);
    // The client area: the window inside its frame, below the menu bar.
    Shared().MainClientWidth = width();
    // The client size is read from the set geometry before maximising, less the menu bar's
    // preferred height.
    Shared().MainClientHeight = height() - menuBar()->sizeHint().height();
    setWindowState(windowState() | Qt::WindowMaximized);

    // 2.
    Shared().TempFolder = GetTempFolder();

    // 3. The status bar: three fifths of the screen for the status text, the rest for the date.
    const int width0 = RoundHalfEven(screenSize.width() / 5.0 * 3);
    StatusPanel0->setFixedWidth(width0);
    StatusPanel1->setFixedWidth(qMax(0, screenSize.width() - width0));
    StatusPanel0->setText(Shared().StatusBarText);
    StatusPanel1->setText(todayInWords());

    // 4. Dates and times are written as "yyyy-mm-dd" and "hh:mm" by the program's
    // own date routines; there is no run-wide format to set.

    // 5. The one database connection of the run.
    if (TDM* dm = DM(); dm && !dm->MainDatabase.Connected())
        dm->MainDatabase.Open();
    // The database is opened only when DM() gives a module that is not yet connected.
    QZMain->DataBaseName = kProgramDatabaseName;

    // 6. The database folder and the install folder above it.
    Shared().SetDatabaseFolder(GetAliasPath(kProgramAliasName));

    // 7. Loose table files left in the install folder itself; the database
    // file lies in the database folder and is never one of them.
    DeleteLooseTableFiles(Shared().DataRootFolder);

    // 8. Window messages and the one running copy.
    if (QZMain->Start() == TStartResult::SecondCopy) {
        // The flag is raised and the steps from the caption on are skipped; Create then discards
        // the form.
        m_foundRunningCopy = true;
        return;
    }

    // 9. The organisation's name in the caption.
    Shared().CompanyName = ReadCompanyName();
    // The caption is the organisation's name followed by the suffix. An empty name leaves only the
    // suffix, and FormShow sets the caption again.
    setWindowTitle(Shared().CompanyName + QStringLiteral("人事管理系统"));

    // 10. The module titles in the menu, on the desktop and in the hints.
    ReadModuleTitles();
    applyModuleTitles();

    // 11. and 12. The stored background picture and colour.
    QString picture;
    QZMain->GetBackgroundImage(picture);
    if (!picture.isEmpty())
        loadBackgroundImage(picture);
    if (const std::optional<QColor> colour = MachineSettings::BackgroundColor())
        setPanelColor(*colour);
}

QString TMainForm::ReadCompanyName() {
    // Reads the organisation row "G001", the row that the setup writes.
    return QueryBdeText(
        kProgramDatabaseName,
        QStringLiteral("SELECT COMPANY_NAME FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"));
}

void TMainForm::ReadModuleTitles() {
    const QString suffix = QStringLiteral("资料管理");
    // An empty title for either program falls back to the default name.
    const QString timeCard = GetProgramTitle(QStringLiteral("1"), QStringLiteral("3"), suffix);
    Shared().SetTimeCardTitle(timeCard.isEmpty() ? QStringLiteral("员工考勤") : timeCard);
    const QString rewards = GetProgramTitle(QStringLiteral("1"), QStringLiteral("4"), suffix);
    Shared().SetRewardsTitle(rewards.isEmpty() ? QStringLiteral("员工奖罚") : rewards);
}

// Only the time-card and rewards titles are renamable here, so only those menu items, captions and
// hints are set.
void TMainForm::applyModuleTitles() {
    N1->setText(Shared().TimeCardProgramName);
    Label43->setText(Shared().TimeCardProgramName);
    ToolButton5->setToolTip(Shared().TimeCardProgramName);
    N24->setText(Shared().RewardsProgramName);
    Label45->setText(Shared().RewardsProgramName);
    ToolButton1->setToolTip(Shared().RewardsProgramName);
}

void TMainForm::loadBackgroundImage(const QString& path) {
    QImage image;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // JPEG files go through LoadJpegFile and other types through QImage::load. When loading fails
    // the image stays null and the label shows no picture.
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        LoadJpegFile(path, image);
    else
        image.load(path);
    Image1->setPixmap(QPixmap::fromImage(image));
}

void TMainForm::setPanelColor(const QColor& color) {
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, color);
    Panel1->setPalette(palette);
}

// ---------------------------------------------------------------- showing

bool TMainForm::event(QEvent* event) {
    // The number is set on every activation of this window, before the base class handles the
    // event.
    if (event->type() == QEvent::WindowActivate)
        Shared().CurrentProgramNo = 2;
    return QMainWindow::event(event);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent fires on every showing, but FormShow runs only on the first one.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    GuardedCall([this] { FormShow(); });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // Panel1's resize stretches the picture over its contents; PanelMain's resize centres the
        // icon block again.
        if (watched == Panel1)
            Image1->setGeometry(Panel1->contentsRect());
        else if (watched == PanelMain)
            ArrangeDesktop();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormShow() {
    setWindowTitle(Shared().CompanyName + QStringLiteral("人事管理系统"));
    ArrangeDesktop();

    // The start-up backup, offered unless the option turns it off or first-run
    // setup has just run.
    if (const ModuleRegistry::TProcedure backup = ModuleRegistry::Procedure(ModuleRegistry::kStartUpBackup);
        backup && !Shared().SkipBackupPrompt && !GetYesNoOption(kOptionNoAutoBackup)) {
        if (AskYesNo(QStringLiteral("是否备份数据")))
            backup(this);
    }

    if (GetYesNoOption(kOptionBirthdayReminder)) {
        const int count = CountBirthdaysToday();
        // No message is shown when nobody has a birthday today.
        if (count > 0)
            ShowInfoBox(BirthdayMessage(count));
    }
}

void TMainForm::ArrangeDesktop() {
    // PanelShow starts 20 px down and is 20 px narrower and 40 px shorter than PanelMain.
    PanelShow->setGeometry(0, 20, PanelMain->width() - 20, PanelMain->height() - 40);
    // A 1000×620 PanelShow puts the block at (100,20). When PanelShow is smaller than 800×580 the
    // offset turns negative and the block is clipped on both sides.
    PanelArchives->move(RoundHalfEven((PanelShow->width() - PanelArchives->width()) / 2.0),
                        RoundHalfEven((PanelShow->height() - PanelArchives->height()) / 2.0));
}

int TMainForm::CountBirthdaysToday() {
    // The server date is refreshed first, so TodayText is current before it is cut up.
    RefreshServerDateTime();
    const QString today = Shared().TodayText;
    // The month and day are taken from positions 5–6 and 8–9 of a yyyy-mm-dd text.
    const QString month = today.mid(5, 2);
    const QString day = today.mid(8, 2);
    // Only employees of type "在职员工" are counted. The month and day digits are written into the SQL
    // text as they stand.
    return int(QueryBdeNumber(
        kProgramDatabaseName,
        QStringLiteral(
            "SELECT COUNT(EMPLOYEE_ID) FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_TYPE = '在职员工' AND "
            "(EXTRACT(MONTH FROM EMPLOYEE_BIRTHDAY) =") +
            month + QStringLiteral(" AND EXTRACT(DAY FROM EMPLOYEE_BIRTHDAY ) = ") + day +
            QStringLiteral(")")));
}

QString TMainForm::BirthdayMessage(int count) {
    return QStringLiteral("今天日期：") + todayInWords() + QStringLiteral("\r\n") + QStringLiteral("有 ") +
           QString::number(count) + QStringLiteral(" 个员工今天过生日");
}

// ---------------------------------------------------------------- appearance settings

void TMainForm::ChangeImageCommand() {
    const int choice = ChooseOneOfTwo(QStringLiteral("设置新的窗口背景图像"),
                                      QStringLiteral("清除窗口背景图像"), QStringLiteral("操作选择窗口"));
    // Choice 2 clears the picture and hides the label, and choice 1 picks a new picture; any other
    // result changes nothing.
    if (choice == 2) {
        QZMain->ClearBackgroundImage();
        Image1->hide();
    } else if (choice == 1) {
        QString path;
        QZMain->ChooseBackgroundImage(path);
        // An empty path means nothing was chosen, so the current picture stays.
        if (path.isEmpty())
            return;
        loadBackgroundImage(path);
        Image1->show();
        Panel1->update();
    }
}

void TMainForm::ChangeColorCommand() {
    QColor colour = Panel1->palette().color(QPalette::Window);
    if (!Ui().ChooseColor(this, colour))
        return;
    // The notice comes before the colour is applied, because a shown picture covers Panel1's
    // background.
    ShowInfoBox(QStringLiteral(
        "如果有主窗口图像，只有在\"改变主窗口图像\"菜单里清除窗口背景图像，才能看到主窗口颜色"));
    setPanelColor(colour);
    // The colour is stored in the machine settings, and FormCreate reads it back at the next
    // start.
    MachineSettings::SetBackgroundColor(colour);
}

void TMainForm::SetImeCommand() {
    QString name;
    if (!Ui().ChooseImeName(this, name))
        return;
    // The name goes into the shared state for this run and into the machine settings for later
    // runs.
    Shared().CurrentImeName = name;
    MachineSettings::SetImeName(name);
}

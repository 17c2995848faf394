/*
 * Runs the template designer window: a report grid in a scroll area, a menu and a tool bar whose
 * actions call the Click methods, a format bar and two field lists, with every action and signal
 * run through GuardedCall. A load binds the designer to a file, an opener's stream or a database
 * record through FileMode, StreamMode and RecordMode. Loads and saves end in markSaved, which
 * keeps a page snapshot that IsChanged compares with the current one. done asks CanClose before
 * the window closes. Zoom holds the shown scale, setScale clamps it, and Centre places the grid in
 * the scroll area.
 */
#include "VreportFormUnit.h"

#include "ReportControl.h"
#include "TemplateStorage.h"
#include "VreportDialogs.h"

#include "Fun/AppException.h"
#include "Fun/QZDataSource.h"
#include "Fun/QZFun.h"
#include "Fun/QZQuery.h"
#include "Fun/QZShell.h"
#include "Fun/UiService.h"
#include "component/QZBaseFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kNoTemplateCaption = QStringLiteral("[无报表]");
const QString kChooseCell = QStringLiteral("请选择单元格!!!");
const QString kChooseCellFirst = QStringLiteral("请先选择单元格!!!");
// Zoom in and zoom out move the scale by this many percent, and setScale then clamps the result.
constexpr int kZoomStep = 10;
// Used whenever a font size is missing, zero or unreadable.
constexpr int kDefaultFontPoints = 9;

// Connects an action to body, run through GuardedCall. context is the receiver, so the connection
// ends when the form goes.
template <typename F> void Guarded(QObject* context, QAction* action, F&& body) {
    QObject::connect(action, &QAction::triggered, context, [body] { GuardedCall(body); });
}

// Adds a raised tool button to the format row, with its text also as its tooltip. The format
// buttons are checkable, so their down state carries bold, italic, underline and alignment.
QToolButton* BarButton(QWidget* parent, QHBoxLayout* row, const QString& text, bool checkable = false) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(text);
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    row->addWidget(button);
    return button;
}

// The font names the box offers: the program's own names that the
// application maps to installed fonts, then the installed families.
QStringList FontNames() {
    // The substituted family names come first, sorted. Installed families not already listed
    // follow in database order, so no name appears twice.
    QStringList names = QFont::substitutions();
    names.sort();
    for (const QString& family : QFontDatabase::families())
        if (!names.contains(family))
            names << family;
    return names;
}

} // namespace

// The query and the update object are owned through unique pointers. Query and UpdateSQL1 are
// plain views of them for the rest of the code.
TVreportForm::TVreportForm(QWidget* owner)
    : QDialog(owner), m_query(std::make_unique<TQZQuery>(this)), m_update(std::make_unique<TUpdateSQL>()) {
    setObjectName(QStringLiteral("VreportForm"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(1000, 700);
    // The designer opens maximised; the size above is the restored one.
    setWindowState(windowState() | Qt::WindowMaximized);

    ReportRunTime1 = new TReportRunTime(this);
    ReportRunTime1->setObjectName(QStringLiteral("ReportRunTime1"));
    Query = m_query.get();
    UpdateSQL1 = m_update.get();
    m_dataSource = std::make_unique<TQZDataSource>(this);
    // Links query, data source and update object before the table and its key fields are set, then
    // installs the template record rules into the query.
    FormKit::LinkQuery(Query, m_dataSource.get(), UpdateSQL1);
    Query->SetTableName(QStringLiteral("SYS_PRINT_NAME_TABLE"));
    UpdateSQL1->SetForTable(QStringLiteral("SYS_PRINT_NAME_TABLE"),
                            {QStringLiteral("PRINT_INDEX"), QStringLiteral("PRINT_ID")});
    InstallTemplateRecordRules(*Query, m_checkData, m_insertData);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    // m_sheet is a plain widget that Centre sizes larger than the grid and moves the grid within,
    // so the scroll area can scroll around the page. Non-resizable mode keeps the scroll area from
    // resizing the sheet itself.
    m_sheet = new QWidget;
    ReportControl1 = new TReportControl(m_sheet);
    ReportControl1->setObjectName(QStringLiteral("ReportControl1"));
    ReportControl1->VreportEdit = true;
    ScrollBox1->setWidget(m_sheet);

    // The bars create fontbox and fontsize, which the lines below fill, so both builders run
    // before them.
    buildMenu();
    buildBars();

    setWindowTitle(kNoTemplateCaption);
    const QStringList fonts = FontNames();
    fontbox->addItems(fonts);
    // Index 1 is chosen when there are at least two names, but a 宋体 entry wins when one is
    // present.
    if (fontbox->count() > 1)
        fontbox->setCurrentIndex(1);
    fontsize->setCurrentText(QStringLiteral("9"));
    const int songti = fontbox->findText(QStringLiteral("宋体"));
    if (songti >= 0)
        fontbox->setCurrentIndex(songti);

    Zoom = 100;
    // A click on a scaled page brings it back to its own size: the view
    // follows, so the whole page can be scrolled to and zooming starts there.
    ReportControl1->OnMouseUp = [this] {
        if (ReportControl1->ReportScale != Zoom) {
            Zoom = ReportControl1->ReportScale;
            Centre();
        }
    };
    // A template named on the command line opens in every designer.
    const QStringList arguments = QCoreApplication::arguments();
    // Only the first argument is tried, and only when it names an existing file. A failed load
    // leaves the empty grid.
    if (arguments.size() > 1 && QFileInfo(arguments.at(1)).isFile())
        OpenFile(arguments.at(1));
    ReportControl1->UpdatePageSize();
    // The first snapshot is taken after UpdatePageSize, so it records the updated page size.
    m_savedBytes = Snapshot(TStreamKind::Page);
}

// Errors from closing the query are swallowed so that none leaves the destructor.
TVreportForm::~TVreportForm() {
    try {
        Query->Close();
    } catch (...) {
    }
}

void TVreportForm::buildMenu() {
    MainMenu = new QMenuBar(this);
    QMenu* file = MainMenu->addMenu(QStringLiteral("文件(&F)"));
    QMenu* edit = MainMenu->addMenu(QStringLiteral("编辑(&E)"));
    QMenu* format = MainMenu->addMenu(QStringLiteral("格式(&R)"));
    // Each menu item runs its body through Guarded. An empty QKeySequence gives an item with no
    // shortcut.
    auto item = [this](QMenu* menu, const QString& caption, const QKeySequence& keys, auto body) {
        QAction* action = menu->addAction(caption);
        action->setShortcut(keys);
        Guarded(this, action, body);
        return action;
    };
    item(file, QStringLiteral("打开(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenClick(); });
    item(file, QStringLiteral("保存"), QKeySequence(Qt::Key_F2), [this] { SaveTemplate(); });
    item(file, QStringLiteral("另存为(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveAs(); });
    item(file, QStringLiteral("关闭(&C)"), QKeySequence(), [this] { CloseTemplateClick(); });
    file->addSeparator();
    item(file, QStringLiteral("新建表格(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N),
         [this] { NewTableClick(); });
    item(file, QStringLiteral("报表属性设置(&M)"), QKeySequence(), [this] { PageSetupClick(); });
    file->addSeparator();
    item(file, QStringLiteral("退出(&X)"), QKeySequence(Qt::ALT | Qt::Key_F4), [this] { close(); });
    item(edit, QStringLiteral("插入行(&I)"), QKeySequence(), [this] { InsertLineClick(); });
    item(edit, QStringLiteral("添加行(&A)"), QKeySequence(), [this] { AddLineClick(); });
    item(edit, QStringLiteral("删除行(&D)"), QKeySequence(), [this] { DeleteLineClick(); });
    edit->addSeparator();
    item(edit, QStringLiteral("插入单元格"), QKeySequence(), [this] { InsertCellClick(); });
    item(edit, QStringLiteral("添加单元格"), QKeySequence(), [this] { AddCellClick(); });
    item(edit, QStringLiteral("删除单元格"), QKeySequence(), [this] { DeleteCellClick(); });
    edit->addSeparator();
    item(edit, QStringLiteral("合并单元格(&C)"), QKeySequence(), [this] { CombineCellsClick(); });
    item(edit, QStringLiteral("拆分单元格(&L)"), QKeySequence(), [this] { SplitCellClick(); });
    item(edit, QStringLiteral("纵向拆分单元格"), QKeySequence(), [this] { VSplitCellClick(); });
    item(format, QStringLiteral("边框线"), QKeySequence(), [this] { BorderClick(); });
    item(format, QStringLiteral("斜线"), QKeySequence(), [this] { DiagonalClick(); });
    item(format, QStringLiteral("字体..."), QKeySequence(), [this] { FontClick(); });
    item(format, QStringLiteral("颜色..."), QKeySequence(), [this] { ColorClick(); });
}

void TVreportForm::buildBars() {
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto tool = [this](const QString& hint, auto body) {
        QAction* action = ToolBar->addAction(hint);
        action->setToolTip(hint);
        action->setObjectName(hint);
        Guarded(this, action, body);
        return action;
    };
    tool(QStringLiteral("打开report文件"), [this] { OpenClick(); });
    tool(QStringLiteral("保存"), [this] { SaveTemplate(); });
    tool(QStringLiteral("关闭当前文件"), [this] { CloseTemplateClick(); });
    tool(QStringLiteral("新建表格"), [this] { NewTableClick(); });
    // widgetForAction returns the button the bar made for the action. The print and preview
    // buttons are kept so that RegisterTemplateDesigner can disable preview.
    PrintButton = qobject_cast<QToolButton*>(
        ToolBar->widgetForAction(tool(QStringLiteral("打印"), [this] { TrialPrintClick(); })));
    PreviewButton = qobject_cast<QToolButton*>(
        ToolBar->widgetForAction(tool(QStringLiteral("打印预览"), [this] { TrialPreviewClick(); })));
    tool(QStringLiteral("打印设置"), [this] { PageSetupClick(); });
    ToolBar->addSeparator();
    tool(QStringLiteral("插入一行表格"), [this] { InsertLineClick(); });
    tool(QStringLiteral("添加一行表格"), [this] { AddLineClick(); });
    tool(QStringLiteral("删除一行表格"), [this] { DeleteLineClick(); });
    tool(QStringLiteral("插入一个单元格"), [this] { InsertCellClick(); });
    tool(QStringLiteral("添加单元格"), [this] { AddCellClick(); });
    tool(QStringLiteral("删除单元格"), [this] { DeleteCellClick(); });
    tool(QStringLiteral("合并单元格"), [this] { CombineCellsClick(); });
    tool(QStringLiteral("纵向拆分单元格"), [this] { VSplitCellClick(); });
    ToolBar->addSeparator();
    tool(QStringLiteral("单元格边框设置"), [this] { BorderClick(); });
    tool(QStringLiteral("单元格斜线设置"), [this] { DiagonalClick(); });
    tool(QStringLiteral("字体设置"), [this] { FontClick(); });
    tool(QStringLiteral("单元格颜色设置"), [this] { ColorClick(); });
    tool(QStringLiteral("填图片"), [this] { FillPictureClick(); });
    tool(QStringLiteral("清图片"), [this] { ClearPictureClick(); });
    ToolBar->addSeparator();
    tool(QStringLiteral("宿放为窗口大小"), [this] { FitClick(); });
    tool(QStringLiteral("放大"), [this] { ZoomInClick(); });
    tool(QStringLiteral("缩小"), [this] { ZoomOutClick(); });
    tool(QStringLiteral("退出"), [this] { close(); });

    // The format bar.
    auto* formatBar = new QWidget(this);
    auto* row = new QHBoxLayout(formatBar);
    row->setContentsMargins(4, 0, 4, 0);
    fontbox = new QComboBox(formatBar);
    fontbox->setObjectName(QStringLiteral("fontbox"));
    fontbox->setMinimumWidth(160);
    fontsize = new QComboBox(formatBar);
    fontsize->setObjectName(QStringLiteral("fontsize"));
    fontsize->setEditable(true);
    fontsize->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                        QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"),
                        QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("22"),
                        QStringLiteral("24"), QStringLiteral("26"), QStringLiteral("28"),
                        QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")});
    row->addWidget(fontbox);
    row->addWidget(fontsize);
    BoldButton = BarButton(formatBar, row, QStringLiteral("B"), true);
    ItalicButton = BarButton(formatBar, row, QStringLiteral("I"), true);
    UnderlineButton = BarButton(formatBar, row, QStringLiteral("U"), true);
    const char* const horz[] = {"左对齐", "居中", "右对齐"};
    const char* const vert[] = {"顶端对齐", "垂直居中", "底端对齐"};
    for (size_t i = 0; i < 3; ++i)
        HorzButtons[i] = BarButton(formatBar, row, QString::fromUtf8(horz[i]), true);
    for (size_t i = 0; i < 3; ++i)
        VertButtons[i] = BarButton(formatBar, row, QString::fromUtf8(vert[i]), true);
    row->addWidget(new QLabel(QStringLiteral("数值格式:"), formatBar));
    CellDispFormt = new QComboBox(formatBar);
    CellDispFormt->setObjectName(QStringLiteral("CellDispFormt"));
    CellDispFormt->setEditable(true);
    CellDispFormt->addItems({QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"),
                             QStringLiteral("0,.00"), QStringLiteral("0,.000"), QStringLiteral("0,.0000"),
                             QStringLiteral("大写金额")});
    // Index -1 leaves the box blank until the user picks a format.
    CellDispFormt->setCurrentIndex(-1);
    row->addWidget(CellDispFormt);
    row->addWidget(new QLabel(QStringLiteral("变量与函数"), formatBar));
    Lsum = new QComboBox(formatBar);
    Lsum->setObjectName(QStringLiteral("Lsum"));
    Lsum->addItems({QStringLiteral("单位名称"), QStringLiteral("序号"), QStringLiteral("SumPage()"),
                    QStringLiteral("Sum()"), QStringLiteral("PageNum"), QStringLiteral("PageNum/"),
                    QStringLiteral("PageNum-"), QStringLiteral("Date"), QStringLiteral("Time"),
                    QStringLiteral("DateTime")});
    Lsum->setCurrentIndex(-1);
    row->addWidget(Lsum);
    row->addStretch(1);

    // Works like Guarded for any sender and signal. The signal's arguments are dropped because
    // body takes none.
    auto guardedSignal = [this](auto* sender, auto signal, auto body) {
        connect(sender, signal, this, [body] { GuardedCall(body); });
    };
    guardedSignal(fontbox, &QComboBox::activated, [this] { ApplyFormatFont(); });
    guardedSignal(fontsize, &QComboBox::activated, [this] { ApplyFormatFont(); });
    // A typed size is applied when editing finishes, and a listed size when it is activated.
    guardedSignal(fontsize->lineEdit(), &QLineEdit::editingFinished, [this] { ApplyFormatFont(); });
    for (QToolButton* b : {BoldButton, ItalicButton, UnderlineButton})
        guardedSignal(b, &QToolButton::clicked, [this] { ApplyFormatFont(); });
    for (auto* group : {&HorzButtons, &VertButtons})
        for (QToolButton* b : *group)
            connect(b, &QToolButton::clicked, this, [this, group, b] {
                // At most one button of a group is down.
                for (QToolButton* other : *group)
                    if (other != b)
                        other->setChecked(false);
                // AlignClick runs after the group's other buttons are cleared, so it sees at most
                // one button down per group. Clicking a down button again leaves none down, which
                // AlignClick reads as 3.
                GuardedCall([this] { AlignClick(); });
            });
    guardedSignal(CellDispFormt, &QComboBox::activated, [this] { DisplayFormatChosen(); });
    guardedSignal(Lsum, &QComboBox::activated, [this] { VariableChosen(); });

    // The field lists.
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("FieldListPanel"));
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(2, 2, 2, 2);
    sideLayout->addWidget(new QLabel(QStringLiteral("主表数据 字段"), side));
    MasterListBox = new QListWidget(side);
    MasterListBox->setObjectName(QStringLiteral("MasterListBox"));
    sideLayout->addWidget(MasterListBox, 1);
    MasterInsertButton = new QPushButton(QStringLiteral("将数据字段增加到报表中"), side);
    MasterInsertButton->setObjectName(QStringLiteral("MasterInsertButton"));
    sideLayout->addWidget(MasterInsertButton);
    sideLayout->addWidget(new QLabel(QStringLiteral("从表数据 字段"), side));
    DetailListBox = new QListWidget(side);
    DetailListBox->setObjectName(QStringLiteral("DetailListBox"));
    sideLayout->addWidget(DetailListBox, 1);
    DetailInsertButton = new QPushButton(QStringLiteral("将从表数据字段增加到报表中"), side);
    DetailInsertButton->setObjectName(QStringLiteral("DetailInsertButton"));
    sideLayout->addWidget(DetailInsertButton);
    for (QPushButton* b : {MasterInsertButton, DetailInsertButton})
        b->setAutoDefault(false);
    guardedSignal(MasterInsertButton, &QPushButton::clicked, [this] { InsertMasterFieldClick(); });
    guardedSignal(DetailInsertButton, &QPushButton::clicked, [this] { InsertDetailFieldClick(); });
    // The panel is sized once here and again in showEvent.
    fitFieldListPanel();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(ScrollBox1, 1);
    body->addWidget(side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(ToolBar);
    layout->addWidget(formatBar);
    layout->addLayout(body, 1);
}

// ---------------------------------------------------------------- showing and placement

// The field lists are 150 pixels wide, or as wide as their buttons' captions
// need in the window's font, so that both captions show whole.
void TVreportForm::fitFieldListPanel() {
    // The panel is the buttons' parent, reached through the detail button.
    QWidget* side = DetailInsertButton->parentWidget();
    const QMargins margins = side->layout() ? side->layout()->contentsMargins() : QMargins();
    int width = 150;
    for (QPushButton* b : {MasterInsertButton, DetailInsertButton})
        width = qMax(width, b->sizeHint().width() + margins.left() + margins.right());
    side->setFixedWidth(width);
}

void TVreportForm::showEvent(QShowEvent* event) {
    fitFieldListPanel(); // the font may have changed since the window was made
    QDialog::showEvent(event);
    // The code below runs only on the first show. It therefore reads PrintFields, the data set
    // names and DatabaseName as they are then, including settings made between construction and
    // showing.
    if (m_shown)
        return;
    m_shown = true;
    GuardedCall([this] {
        // An empty DatabaseName keeps the query's current one.
        Query->DatabaseName = DatabaseName.isEmpty() ? Query->DatabaseName : DatabaseName;
        setScale(Zoom);
        ReportRunTime1->PrintFields = PrintFields;
        MasterListBox->clear();
        DetailListBox->clear();
        // A field without a caption is left out of both lists, and a field may appear in both.
        for (const TPrintFields& field : PrintFields) {
            if (field.Caption.isEmpty())
                continue;
            if (field.InMasterList)
                MasterListBox->addItem(field.Caption);
            if (field.InDetailList)
                DetailListBox->addItem(field.Caption);
        }
        // One SetDataSet(name); line is built for each non-empty data set name, master first.
        ReportRunTime1->SetData.clear();
        if (!MasterDataSetName.isEmpty())
            ReportRunTime1->SetData << QStringLiteral("SetDataSet(") + MasterDataSetName +
                                           QStringLiteral(");");
        if (!DetailDataSetName.isEmpty())
            ReportRunTime1->SetData << QStringLiteral("SetDataSet(") + DetailDataSetName +
                                           QStringLiteral(");");
    });
}

void TVreportForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Every resize refits the page, so a zoom the user chose is replaced by the fitted one
    // whenever the window size changes.
    GuardedCall([this] { Fit(); });
}

void TVreportForm::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape belong to the grid's editor; neither closes the window.
    if (!FormKit::IgnoreDialogKey(event))
        QDialog::keyPressEvent(event);
}

// Returns the largest whole percentage, at most 100, at which the saved page fits the window,
// leaving 160 pixels of height and 171 of width aside. Each direction gives 100 when the page size
// is 0 or less, or when the page fits, and otherwise room/page*100 truncated. For a 1000-wide,
// 700-high window and a page 1000 wide and 1200 high, the height gives 540/1200 → 45 and the width
// gives 829/1000 → 82, so the result is 45.
int TVreportForm::FitZoom(QSize window, int savedPageWidth, int savedPageHeight) {
    auto along = [](int room, int page) {
        if (page <= 0 || room >= page)
            return 100;
        return int(double(room) / page * 100);
    };
    return std::min(along(window.height() - 160, savedPageHeight),
                    along(window.width() - 171, savedPageWidth));
}

void TVreportForm::setScale(int percent) {
    // Zoom keeps the clamped value that the control receives, so a step past a limit stops at
    // kMinReportScale or kMaxReportScale.
    Zoom = std::clamp(percent, kMinReportScale, kMaxReportScale);
    ReportControl1->SetScale(Zoom);
    Centre();
}

void TVreportForm::Fit() {
    // The grid is hidden while it is rescaled and placed again, then shown.
    ReportControl1->hide();
    setScale(FitZoom(size(), ReportControl1->SavedPageWidth, ReportControl1->SavedPageHeight));
    ReportControl1->show();
}

void TVreportForm::FitClick() {
    ReportControl1->CloseEditor();
    Fit();
}

void TVreportForm::ZoomInClick() {
    ReportControl1->CloseEditor();
    setScale(Zoom + kZoomStep);
}

void TVreportForm::ZoomOutClick() {
    ReportControl1->CloseEditor();
    setScale(Zoom - kZoomStep);
}

void TVreportForm::UpdateOldies() {
    // Only resets the scale to 100 %.
    setScale(100);
}

// Places the grid in the sheet. Horizontally, the grid is centred in the viewport with 20 pixels
// set aside when it is more than 20 narrower than the window, otherwise it sits at 5. Vertically,
// it sits at 5 plus half of what remains after 150 pixels, when that half is at least 1. A
// 600-wide grid in an 800-wide viewport of a 1000-wide window gets left = (800-600-20)/2 = 90. The
// sheet then grows to at least the viewport, and to the grid plus 20 on the right and at the
// bottom.
void TVreportForm::Centre() {
    const int w = ReportControl1->width(), h = ReportControl1->height();
    const int boxWidth = ScrollBox1->viewport()->width();
    const int left = w + 20 < width() ? std::max(5, (boxWidth - w - 20) / 2) : 5;
    const int half = (height() - h - 150) / 2;
    const int top = half >= 1 ? 5 + half : 5;
    ReportControl1->move(left, top);
    m_sheet->resize(std::max(boxWidth, left + w + 20),
                    std::max(ScrollBox1->viewport()->height(), top + h + 20));
}

// ---------------------------------------------------------------- loading and saving

QByteArray TVreportForm::Snapshot(TStreamKind kind) {
    // Writing the grid brings it to 100 %; the view goes back to the scale
    // it was shown at, so a look at the template never resets the zoom.
    const int scale = ReportControl1->ReportScale;
    QByteArray bytes;
    ReportControl1->SaveToStream(bytes, 0, kind);
    if (ReportControl1->ReportScale != scale) {
        ReportControl1->SetScale(scale);
        Centre();
    }
    return bytes;
}

// Saved and the page snapshot are set together, and IsChanged needs both to report no change.
void TVreportForm::markSaved() {
    Saved = true;
    m_savedBytes = Snapshot(TStreamKind::Page);
}

bool TVreportForm::OpenFile(const QString& fileName) {
    // A load through OpenFile counts as another template, so the record query is closed.
    return bindFile(fileName, true);
}

bool TVreportForm::bindFile(const QString& fileName, bool otherTemplate) {
    // A file that cannot be read or holds no template leaves the designer
    // bound to what it held before.
    if (!ReportControl1->LoadFromFile(fileName))
        return false;
    // With otherTemplate false, as SaveAs passes, the record query stays open for a later database
    // save of the same template.
    if (otherTemplate)
        forgetRecordQuery();
    FileMode = true;
    StreamMode = false;
    FileName = fileName;
    markSaved();
    setWindowTitle(fileName);
    return true;
}

void TVreportForm::OpenStream(QByteArray* stream) {
    // A null stream loads nothing but still puts the designer in stream mode with EditStream null,
    // and SaveTemplate then writes no stream.
    if (stream && !ReportControl1->LoadFromStream(*stream, 0, TStreamKind::Page))
        return;
    forgetRecordQuery();
    FileMode = false;
    StreamMode = true;
    EditStream = stream;
    markSaved();
}

void TVreportForm::forgetRecordQuery() {
    // The record query holds the record of the template last saved to the
    // database; another template must not be written over it.
    if (Query->Active())
        Query->Close();
}

namespace {

// A character as the save question names it: a combining mark on a dotted
// circle, a blank, control or format character, or one left out of the
// template, by its code, any other as itself.
QString NamedCharacter(const QString& character, bool dropped) {
    // Only the first code point of character is named, chosen by its Unicode category.
    const char32_t code = character.toUcs4().value(0);
    const auto byCode = [&] {
        // The code is written with at least four upper-case hex digits: 0xA0 gives U+00A0.
        return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
    };
    if (dropped)
        return byCode();
    switch (QChar::category(code)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        // A combining mark is shown on a dotted circle, so in the message it does not attach to
        // the text before it.
        return QStringLiteral("◌") + character;
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return byCode();
    default:
        return character;
    }
}

// The characters of a list as the question names them, the first few.
QString NamedCharacters(const QStringList& characters, bool dropped) {
    // At most 20 characters are named, joined by single spaces, and an ellipsis marks that more
    // follow.
    constexpr int kListedCharacters = 20;
    QStringList named;
    for (qsizetype k = 0; k < characters.size() && k < kListedCharacters; ++k)
        named << NamedCharacter(characters.at(k), dropped);
    if (characters.size() > kListedCharacters)
        named << QStringLiteral("……");
    return named.join(u' ');
}

// The question asked before a template whose texts the format cannot keep
// is stored: every such cell (the first few of them) with what becomes of
// what it cannot keep.
QString UnkeptTextsQuestion(const std::vector<TUnkeptText>& unkept) {
    // At most ten cells are listed, each by line and cell counted from 1, and more cells add a
    // total line. A cell with none of Replaced, Dropped or TooLong set is put down to a zero
    // character and what follows it.
    constexpr int kListedCells = 10;
    QStringList lines{QStringLiteral("报表模板不能按原样保存下列单元格中的文字：")};
    for (size_t i = 0; i < unkept.size() && i < size_t(kListedCells); ++i) {
        const TUnkeptText& u = unkept[i];
        QStringList lost;
        if (!u.Replaced.isEmpty())
            lost << NamedCharacters(u.Replaced, false) + QStringLiteral(" 保存为“?”");
        if (!u.Dropped.isEmpty())
            lost << NamedCharacters(u.Dropped, true) + QStringLiteral(" 不保存");
        if (u.TooLong)
            lost << QStringLiteral("超过3000字节的部分不保存");
        if (lost.isEmpty())
            lost << QStringLiteral("零字符及其后的部分不保存");
        lines << QStringLiteral("第%1行第%2格%3：%4")
                     .arg(u.Line + 1)
                     .arg(u.Cell + 1)
                     .arg(u.DisplayFormat ? QStringLiteral("的数值格式") : QString(), lost.join(u'；'));
    }
    if (unkept.size() > size_t(kListedCells))
        lines << QStringLiteral("……（共%1处）").arg(unkept.size());
    lines << QStringLiteral("按“是”照此保存报表模板；按“否”不保存报表模板。");
    // The lines are joined with CR LF.
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

bool TVreportForm::agreeToStoredTexts() {
    const std::vector<TUnkeptText> unkept = UnkeptTexts(ReportControl1->LineList());
    // With nothing unkept, no question is asked and the result is true. Otherwise the answer to
    // the cautious question decides.
    return unkept.empty() || Ui().Message(TMessageKind::CautiousQuestion, this, UnkeptTextsQuestion(unkept));
}

// After a save, replaces each cell's text and display format with what StoredTemplateText makes of
// them, so the grid shows what was stored. Cells already equal are skipped, and the lines are
// redone and repainted only when some cell changed.
void TVreportForm::showStoredTexts() {
    bool changed = false;
    for (TReportLine* line : ReportControl1->LineList())
        for (int c = 0; c < line->CellCount(); ++c) {
            TReportCell& cell = *line->Cell(c);
            const QString text = StoredTemplateText(cell.CellText);
            const QString format = StoredTemplateText(cell.DisplayFormat);
            if (text == cell.CellText && format == cell.DisplayFormat)
                continue;
            cell.SetCellText(text);
            cell.SetDisplayFormat(format);
            changed = true;
        }
    if (!changed)
        return;
    ReportControl1->UpdateLines();
    ReportControl1->update();
}

bool TVreportForm::SaveTemplate() {
    ReportControl1->CloseEditor();
    if (!RecordMode) {
        if (FileMode) {
            // In file mode with no name, as after CloseTemplateClick, the save asks for a place
            // through SaveAs.
            if (FileName.isEmpty())
                return SaveAs();
            if (!agreeToStoredTexts())
                return false;
            ReportControl1->SaveToFile(FileName);
            showStoredTexts();
            markSaved();
        } else if (StreamMode && EditStream) {
            // The opener's stream takes the template; the window still
            // counts it as unsaved, so closing asks again.
            ReportControl1->SaveToStream(*EditStream, 0, TStreamKind::Page);
            m_savedBytes = Snapshot(TStreamKind::Page);
        }
        return true;
    }
    // Record mode needs a record id and a folder or table before the unkept-text question is
    // asked.
    if (PrintId.isEmpty()) {
        ShowInfoBoxFor(this, QStringLiteral("没有报表模板记录编号,报表模板不能保存"));
        return false;
    }
    if (TemplateFolder.isEmpty() && TemplateTable.isEmpty()) {
        ShowInfoBoxFor(this, QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件"));
        return false;
    }
    if (!agreeToStoredTexts())
        return false;
    return writeRecordData();
}

bool TVreportForm::SaveAs() {
    ReportControl1->CloseEditor();
    // ChooseOneOfTwo's 1 saves to the database and 2 to a file. Any other value saves nothing and
    // returns false.
    const int where =
        ChooseOneOfTwo(QStringLiteral("将报表模板保存到数据库里"), QStringLiteral("将报表模板保存到其它地方"),
                       QStringLiteral("操作选择窗口"));
    if (where == 1)
        return saveToDatabase();
    if (where != 2)
        return false;
    if (!agreeToStoredTexts())
        return false;
    // The current file name is offered only in file mode.
    const QString chosen =
        Ui().SaveFileName(this, QStringLiteral("Tabulofile (*.Rep);;All Files (*)"),
                          FileMode ? FileName : QString(), QStringLiteral("保存Tabulo文件"));
    if (chosen.isEmpty())
        return false;
    ReportControl1->SaveToFile(chosen);
    // The file holds the same template, so the record it was last saved as
    // stays its record: a later database save renames and overwrites it.
    // Bound again, the designer shows what the file holds.
    showStoredTexts();
    bindFile(chosen, false);
    // Run after bindFile, UpdateOldies returns the view to 100 %.
    UpdateOldies();
    return true;
}

void TVreportForm::OpenClick() {
    const int where =
        ChooseOneOfTwo(QStringLiteral("打开保存在数据库里的报表模板"),
                       QStringLiteral("打开保存在其它地方的报表模板"), QStringLiteral("操作选择窗口"));
    if (where == 1) {
        openFromDatabase();
        return;
    }
    if (where != 2)
        return;
    const QString chosen = Ui().OpenFileName(this, QStringLiteral("Tabulo Files (*.Rep);;All Files (*)"),
                                             QStringLiteral("打开Tabulo文件"));
    if (chosen.isEmpty())
        return;
    if (!OpenFile(chosen))
        return;
    // The title is the file name without its folder and last suffix, so a.b.Rep gives a.b.
    TemplateTitle = QFileInfo(chosen).completeBaseName();
    UpdateOldies();
    // Opening a file leaves record mode, so SaveTemplate now writes to the file even though
    // PrintId is kept.
    RecordMode = false;
}

void TVreportForm::CloseTemplateClick() {
    if (!Ui().AskOkCancel(this, QStringLiteral("确实要关闭报表吗？")))
        return;
    // A change made before closing still asks to be saved when the window
    // closes; an unchanged template closed asks nothing.
    if (IsChanged())
        Saved = false;
    // After this, the designer is in file mode with no file name, so the next save goes through
    // SaveAs.
    forgetRecordQuery();
    StreamMode = false;
    FileMode = true;
    FileName.clear();
    ReportControl1->LastSelectedCell = nullptr;
    ReportControl1->CloseEditor();
    ReportControl1->ClearTemplate();
    // A saved width of 0 makes FitZoom treat the page width as unknown, giving 100 along that
    // direction.
    ReportControl1->SavedPageWidth = 0;
    ReportControl1->UpdatePageSize();
    setWindowTitle(kNoTemplateCaption);
    RecordMode = false;
    Fit();
    // The empty grid becomes the comparison base, but Saved keeps the value set above, so a change
    // made before closing still counts.
    m_savedBytes = Snapshot(TStreamKind::Page);
}

bool TVreportForm::IsChanged() {
    // The short-circuit means Snapshot is taken only when Saved is true.
    return !Saved || Snapshot(TStreamKind::Page) != m_savedBytes;
}

bool TVreportForm::CanClose() {
    ReportControl1->CloseEditor();
    if (!IsChanged())
        return true;
    // On Yes the window closes only if SaveTemplate returned true. An exception inside it is
    // caught by GuardedCall and leaves saved false.
    switch (Ui().AskYesNoCancel(this,
                                QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”"),
                                QStringLiteral("注意"))) {
    case TYesNoCancel::Yes: {
        bool saved = false;
        GuardedCall([&] { saved = SaveTemplate(); });
        return saved;
    }
    case TYesNoCancel::No:
        return true;
    case TYesNoCancel::Cancel:
        break;
    }
    return false;
}

void TVreportForm::done(int result) {
    // m_closing turns away a second close request that arrives while CanClose is still running.
    if (m_closing)
        return;
    m_closing = true;
    bool canClose = false;
    GuardedCall([&] { canClose = CanClose(); });
    m_closing = false;
    if (!canClose)
        return;
    // The query is closed before the dialog finishes, with any error contained by GuardedCall.
    GuardedCall([this] { Query->Close(); });
    QDialog::done(result);
}

// ---------------------------------------------------------------- commands

bool TVreportForm::hasCurrentCell() const {
    // LastSelectedCell is the cell the commands act on. Null means no cell is chosen, as after
    // CloseTemplateClick.
    return ReportControl1->LastSelectedCell != nullptr;
}

void TVreportForm::NewTableClick() {
    TfrmNewTable dialog(this);
    if (Ui().RunModal(dialog) == QDialog::Accepted) {
        // changed is called only when the grid goes from no lines to some, so a new table over
        // existing lines is not marked here.
        const bool empty = ReportControl1->LineCount() == 0;
        ReportControl1->NewTable(dialog.Columns(), dialog.Rows());
        if (empty && ReportControl1->LineCount() > 0)
            changed();
    }
    // FileMode and RecordMode are set whether or not the dialog was accepted.
    FileMode = true;
    RecordMode = false;
}

void TVreportForm::InsertLineClick() {
    ReportControl1->InsertLine();
    changed();
}

void TVreportForm::AddLineClick() {
    if (!hasCurrentCell())
        return;
    ReportControl1->AddLine();
    changed();
}

void TVreportForm::DeleteLineClick() {
    ReportControl1->DeleteLine();
    changed();
}

void TVreportForm::InsertCellClick() {
    ReportControl1->InsertCell();
    changed();
}

void TVreportForm::AddCellClick() {
    ReportControl1->AddCell();
    changed();
}

void TVreportForm::DeleteCellClick() {
    ReportControl1->DeleteCell();
    changed();
}

void TVreportForm::CombineCellsClick() {
    ReportControl1->CombineCells();
    changed();
}

void TVreportForm::SplitCellClick() {
    ReportControl1->SplitCell();
    // When a cell is current, the split cells get the font now shown in the format bar.
    ApplyFormatFont();
    changed();
}

void TVreportForm::VSplitCellClick() {
    if (!hasCurrentCell())
        return;
    TVSplitForm dialog(this);
    if (Ui().RunModal(dialog) != QDialog::Accepted)
        return;
    ReportControl1->VSplitCell(dialog.VSplitCount->value());
    changed();
}

void TVreportForm::BorderClick() {
    if (!hasCurrentCell()) {
        Ui().Message(TMessageKind::Info, this, kChooseCell, QStringLiteral("警告"));
        return;
    }
    TBorderForm dialog(this);
    // The dialog opens with the last selected cell's borders, and on OK the result goes to the
    // whole selection.
    dialog.PresetFrom(*ReportControl1->LastSelectedCell);
    if (Ui().RunModal(dialog) == QDialog::Accepted)
        ReportControl1->SetSelectedBorders(dialog.Lines[0]->isChecked(), dialog.Lines[1]->isChecked(),
                                           dialog.Lines[2]->isChecked(), dialog.Lines[3]->isChecked(),
                                           dialog.Widths[0]->value(), dialog.Widths[1]->value(),
                                           dialog.Widths[2]->value(), dialog.Widths[3]->value());
    changed();
}

void TVreportForm::DiagonalClick() {
    if (!hasCurrentCell())
        return;
    TDiagonalForm dialog(this);
    if (Ui().RunModal(dialog) != QDialog::Accepted)
        return;
    // The mask carries the left diagonals in bits 0 to 2 and the right ones in bits 8 to 10.
    ReportControl1->SetSelectedDiagonals(dialog.Mask());
    changed();
}

void TVreportForm::FontClick() {
    if (!hasCurrentCell()) {
        ShowInfoBoxFor(this, kChooseCell);
        return;
    }
    const TLogFont& current = ReportControl1->SelectionFont;
    QFont font(current.FaceName());
    // The size the cell is drawn at, whatever height its record holds.
    const int points =
        current.lfHeight == 0 ? 0 : int(std::lround(FontOfLogFont(current).pixelSize() * 72.0 / 96.0));
    font.setPointSize(points > 0 ? points : kDefaultFontPoints);
    if (!Ui().ChooseFont(this, font))
        return;
    ReportControl1->SetSelectedFont(LogFontOf(font));
    changed();
}

void TVreportForm::ColorClick() {
    if (!hasCurrentCell()) {
        ShowInfoBoxFor(this, kChooseCell);
        return;
    }
    TColorForm dialog(this);
    if (Ui().RunModal(dialog) != QDialog::Accepted)
        return;
    // Both colours are applied, so a colour the user did not choose is set to the dialog's
    // default.
    ReportControl1->SetSelectedColors(ColorRefOf(dialog.TextColor), ColorRefOf(dialog.BackColor));
    changed();
}

void TVreportForm::FillPictureClick() {
    if (!hasCurrentCell()) {
        ShowInfoBoxFor(this, kChooseCellFirst);
        return;
    }
    const QString file = Ui().OpenFileName(
        this, QStringLiteral("Bitmaps (*.bmp *.jpg *.jpeg *.ico);;*.bmp (*.bmp);;*.jpg (*.jpg);;"
                             "*.jpeg (*.jpeg);;*.ico (*.ico)"));
    if (file.isEmpty())
        return;
    // A picture that cannot be read is ignored.
    ReportControl1->LoadCellPicture(ReportControl1->LastSelectedCell, file);
    changed();
}

void TVreportForm::ClearPictureClick() {
    if (!hasCurrentCell()) {
        ShowInfoBoxFor(this, kChooseCellFirst);
        return;
    }
    ReportControl1->ClearCellPicture(ReportControl1->LastSelectedCell);
    // ClearCellPicture is followed by a repaint of the grid.
    ReportControl1->update();
    changed();
}

// ---------------------------------------------------------------- the format bar

TLogFont LogFontOf(const QFont& font) {
    // Starts from the default cell font, so every field not set below keeps its value.
    TLogFont log = DefaultCellFont();
    log.SetFaceName(font.family());
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : kDefaultFontPoints;
    // Points become pixels at 96 per inch, stored negated: 9 points gives -12, and 12 gives -16.
    log.lfHeight = -int(std::lround(points * 96.0 / 72.0));
    // Weight is 700 for bold and 400 otherwise, and each of the three flags is 1 or 0.
    log.lfWeight = font.bold() ? 700 : 400;
    log.lfItalic = font.italic() ? 1 : 0;
    log.lfUnderline = font.underline() ? 1 : 0;
    log.lfStrikeOut = font.strikeOut() ? 1 : 0;
    return log;
}

TLogFont TVreportForm::FormatFont() const {
    bool ok = false;
    // An unreadable, zero or negative size, such as "abc" or an empty box, falls back to 9 points.
    int points = fontsize->currentText().trimmed().toInt(&ok);
    if (!ok || points <= 0)
        points = kDefaultFontPoints;
    QFont font(fontbox->currentText());
    font.setPointSize(points);
    font.setBold(BoldButton->isChecked());
    font.setItalic(ItalicButton->isChecked());
    font.setUnderline(UnderlineButton->isChecked());
    return LogFontOf(font);
}

void TVreportForm::ApplyFormatFont() {
    if (!hasCurrentCell())
        return;
    ReportControl1->SetSelectedFont(FormatFont());
    changed();
}

void TVreportForm::AlignClick() {
    // Returns the index, 0 to 2, of the first down button in the group, or 3 when none is down.
    // HorzButtons are left, centre, right, and VertButtons are top, middle, bottom.
    auto down = [](const std::array<QToolButton*, 3>& group) {
        for (int i = 0; i < 3; ++i)
            if (group[size_t(i)]->isChecked())
                return i;
        return 3;
    };
    ReportControl1->SetSelectedAlign(down(HorzButtons), down(VertButtons));
    changed();
}

void TVreportForm::DisplayFormatChosen() {
    if (!hasCurrentCell())
        return;
    ReportControl1->SetSelectedDisplayFormat(CellDispFormt->currentText());
    changed();
}

void TVreportForm::VariableChosen() {
    // currentIndex stays -1 until a variable is picked, so the blank box inserts nothing.
    if (!hasCurrentCell() || Lsum->currentIndex() < 0)
        return;
    // The last selected cell must still be part of the selection. Otherwise nothing happens and no
    // message is shown.
    if (!ReportControl1->IsSelected(ReportControl1->LastSelectedCell))
        return;
    ReportControl1->CloseEditor();
    // The variable is wrapped in angle brackets, as insertField wraps fields in braces or square
    // brackets.
    ReportControl1->SetSelectedText(QStringLiteral("<") + Lsum->currentText() + QStringLiteral(">"));
    ApplyFormatFont();
    changed();
}

// Writes the chosen list item into the selected cells between open and close, then applies the
// format bar's font. Each failed check shows its own message and changes nothing.
void TVreportForm::insertField(QListWidget* list, const QString& open, const QString& close) {
    if (!hasCurrentCell()) {
        ShowInfoBoxFor(this, kChooseCellFirst);
        return;
    }
    QListWidgetItem* item = list->currentItem();
    if (!item) {
        ShowInfoBoxFor(this, QStringLiteral("没有选择数据字段"));
        return;
    }
    if (!ReportControl1->IsSelected(ReportControl1->LastSelectedCell)) {
        ShowInfoBoxFor(this, QStringLiteral("请先选择单元格"));
        return;
    }
    // The editor's text would otherwise come back over the field.
    ReportControl1->CloseEditor();
    ReportControl1->SetSelectedText(open + item->text() + close);
    ApplyFormatFont();
    changed();
}

void TVreportForm::InsertMasterFieldClick() {
    // Master fields are written as {name}, and detail fields as [name] by InsertDetailFieldClick.
    insertField(MasterListBox, QStringLiteral("{"), QStringLiteral("}"));
}

void TVreportForm::InsertDetailFieldClick() {
    insertField(DetailListBox, QStringLiteral("["), QStringLiteral("]"));
}

// ---------------------------------------------------------------- trial print and preview

void TVreportForm::loadTrialTemplate() {
    ReportControl1->CloseEditor();
    // The snapshot is written and loaded with the same stream kind, so the trial runs on what the
    // grid holds now, without saving it.
    const QByteArray bytes = Snapshot(shownKind());
    ReportRunTime1->PrintFields = PrintFields;
    ReportRunTime1->LoadTemplateFromStream(bytes, 0, shownKind());
    // The 单位名称 variable, also offered in the variable box, takes CompanyNameText.
    ReportRunTime1->SetVarValue(QStringLiteral("单位名称"), CompanyNameText);
    ReportRunTime1->ReportTitle = TemplateTitle;
    ReportRunTime1->DefaultDataSet = PrintDataSet;
}

void TVreportForm::TrialPrintClick() {
    loadTrialTemplate();
    ReportRunTime1->Print(1);
}

void TVreportForm::TrialPreviewClick() {
    loadTrialTemplate();
    ReportRunTime1->PrintPreview(true);
}

// ---------------------------------------------------------------- registration

void RegisterTemplateDesigner() {
    // Registers a function that builds a designer, opens the given stream or else the given file,
    // and runs it modally. With a stream, preview is disabled, and a save in stream mode writes
    // back into that stream.
    TemplateDesigner() = [](QWidget* owner, const QString& fileName, QByteArray* page) {
        TVreportForm designer(owner);
        if (page) {
            designer.OpenStream(page);
            designer.PreviewButton->setEnabled(false);
        } else if (!fileName.isEmpty()) {
            designer.OpenFile(fileName);
        }
        // The designer lives on the stack, so it goes when RunModal returns.
        Ui().RunModal(designer);
    };
}

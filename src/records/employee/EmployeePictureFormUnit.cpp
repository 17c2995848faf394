#include "records/employee/EmployeePictureFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZPickLists.h"
#include "Fun/QZShellData.h"
#include "Fun/Shared.h"
#include "Fun/UiService.h"
#include "component/FixedReport.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZFindFormUnit.h"
#include "component/QZTreeViewUnit.h"
#include "component/SelectDeptFormUnit.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"
#include "records/employee/EmployeeColumns.h"
#include "records/employee/EmployeeLayoutRows.h"
#include "records/employee/ListWindowKit.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLegend>
#include <QLinearGradient>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace {

const QString kDesignTitle = QStringLiteral("员工结构分析图");
const QString kDeptItem = QStringLiteral("COMPANY_DEPT_NAME");
// A condition no employee record meets: the chart stays empty until a find.
const QString kNoRecord = QStringLiteral(" A.EMPLOYEE_RECORD_ID = 'MONEY_TYPE'");
const QString kPrinterError = QStringLiteral("打印机错误或打印机驱动程序错误 !");
// The distance of a bar's mark above the bar, in pixels.
constexpr int kBarMarkDistance = 20;
// The height of the marks' and the legend's text on the screen, in pixels.
constexpr int kLabelPixels = 12;
// The smallest height of that text on paper, in points.
constexpr qreal kPrintedLabelPoints = 9;
// On the screen the legend's text shrinks to as little as this, in pixels,
// so that every group finds room in it.
constexpr int kSmallestLegendPixels = 7;

// Every text of the chart is set in the program's Song face, which the
// program maps to installed faces that give every ideograph a glyph of its
// own: a printed chart then reads back as the ideographs drawn, where a face
// sharing one glyph between an ideograph and its radical (女 and ⼥) gives
// the radical back.
QFont chartFont(int pixels, bool bold = false) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The least room between two texts of the chart, and between a text and a
// bar or slice, in pixels.
constexpr qreal kClearance = 2;
// A slice's mark: its line runs this far out from the slice's edge, and the
// text begins this far beyond the line's end, on the slice's side.
constexpr qreal kPieArm = 12;
constexpr qreal kArmToText = 3;
// The pie's radius as a share of the smaller side of its room: the design's
// size, and the smallest it shrinks to so that the marks beside it fit.
constexpr qreal kPieLargest = 0.3;
constexpr qreal kPieSmallest = 0.15;
// The legend: a coloured square before each text, the rows' spacing, the
// room between columns and between the legend and the series.
constexpr qreal kSwatch = 10;
constexpr qreal kSwatchToText = 4;
constexpr qreal kRowSpacing = 3;
constexpr qreal kColumnGap = 16;
constexpr qreal kLegendGap = 16;
// A legend beside the series takes at most this share of the room's width;
// one below them at most this share of its height.
constexpr qreal kLegendBesideShare = 0.4;
constexpr qreal kLegendBelowShare = 2.0 / 3;

// Whether `box` keeps kClearance from every one of `others`.
bool standsClear(const QRectF& box, const QList<QRectF>& others) {
    const QRectF padded = box.adjusted(-kClearance, -kClearance, kClearance, kClearance);
    for (const QRectF& other : others)
        if (padded.intersects(other))
            return false;
    return true;
}

// Whether the line touches the box.
bool crosses(const QLineF& line, const QRectF& box) {
    if (box.contains(line.p1()) || box.contains(line.p2()))
        return true;
    const QLineF edges[] = {{box.topLeft(), box.topRight()},
                            {box.topRight(), box.bottomRight()},
                            {box.bottomRight(), box.bottomLeft()},
                            {box.bottomLeft(), box.topLeft()}};
    for (const QLineF& edge : edges)
        if (line.intersects(edge, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

// Where the legend stands in `room`, the series' room without it.
struct LegendPlan {
    QRectF Box;          // the entries' area; empty for no legend
    int Rows = 0;        // entries per column, filled column by column
    qsizetype Shown = 0; // the entries that find room, from the first
    QMargins Taken;      // what the series give up of their room
};

// The legend stands beside the series, in as many columns as the room's
// height needs, while that takes at most kLegendBesideShare of its width;
// otherwise below them, in as many columns as the room's width holds, over
// at most kLegendBelowShare of its height. Only the entries that room holds
// show (`Shown`).
LegendPlan planLegend(const QRectF& room, qsizetype count, qreal columnWidth, qreal rowHeight) {
    LegendPlan plan;
    if (count == 0 || room.isEmpty())
        return plan;
    const auto widthOf = [&](qsizetype columns) {
        return qreal(columns) * columnWidth + qreal(columns - 1) * kColumnGap;
    };
    const qsizetype rowsBeside = qMax<qsizetype>(1, qsizetype(room.height() / rowHeight));
    qsizetype columns = (count + rowsBeside - 1) / rowsBeside;
    if (widthOf(columns) + kLegendGap <= room.width() * kLegendBesideShare) {
        plan.Rows = int((count + columns - 1) / columns);
        const qreal height = plan.Rows * rowHeight;
        plan.Box =
            QRectF(room.right() - widthOf(columns), room.center().y() - height / 2, widthOf(columns), height);
        plan.Shown = count;
        plan.Taken = QMargins(0, 0, int(std::ceil(plan.Box.width() + kLegendGap)), 0);
        return plan;
    }
    columns = qMax<qsizetype>(1, qsizetype((room.width() + kColumnGap) / (columnWidth + kColumnGap)));
    const qsizetype rowsBelow =
        qMax<qsizetype>(0, qsizetype((room.height() * kLegendBelowShare - kLegendGap) / rowHeight));
    plan.Rows = int(qMin((count + columns - 1) / columns, rowsBelow));
    plan.Shown = qMin(count, plan.Rows * columns);
    columns = plan.Rows > 0 ? qMin(columns, (count + plan.Rows - 1) / plan.Rows) : 1;
    const qreal height = plan.Rows * rowHeight;
    plan.Box =
        QRectF(room.center().x() - widthOf(columns) / 2, room.bottom() - height, widthOf(columns), height);
    plan.Taken = QMargins(0, 0, 0, int(std::ceil(height + kLegendGap)));
    return plan;
}

// Where the bars' marks stand in the plot area: every one level above its
// bar when none then touches another mark or a bar; otherwise every one
// upright, the bars lowered so that the longest fits above the highest,
// when none then touches; otherwise none, every bar's text left to the
// legend (a mark over every other bar would read as its neighbour's).
struct BarMarkPlan {
    qreal Range = 1; // the value at the top of the plot area
    bool Upright = false;
    QList<QRectF> Boxes; // in bar order; empty when the marks leave their texts to the legend
};

BarMarkPlan planBarMarks(const QRectF& plot, const QList<qreal>& values, const QList<QSizeF>& marks) {
    BarMarkPlan plan;
    const qsizetype n = qMin(values.size(), marks.size());
    qreal largest = 0;
    qreal longest = 0;
    for (qsizetype i = 0; i < n; ++i) {
        largest = qMax(largest, values[i]);
        longest = qMax(longest, marks[i].width());
    }
    plan.Range = largest > 0 ? largest * 1.25 : 1.0;
    // A bar series of one set draws each bar half its category wide, centred.
    const qreal category = n > 0 ? plot.width() / qreal(n) : 0;
    const auto centre = [&](qsizetype i) { return plot.left() + (qreal(i) + 0.5) * category; };
    const auto barsAt = [&](qreal range) {
        QList<QRectF> bars;
        for (qsizetype i = 0; i < n; ++i) {
            const qreal top = plot.bottom() - values[i] / range * plot.height();
            bars << QRectF(centre(i) - category / 4, top, category / 2, plot.bottom() - top);
        }
        return bars;
    };
    QList<QRectF> bars = barsAt(plan.Range);
    bool level = true;
    for (qsizetype i = 0; i < n && level; ++i) {
        const QSizeF size = marks[i];
        const QRectF box(centre(i) - size.width() / 2, bars[i].top() - kBarMarkDistance - size.height(),
                         size.width(), size.height());
        level = plot.contains(box) && standsClear(box, plan.Boxes) && standsClear(box, bars);
        plan.Boxes << box;
    }
    if (level)
        return plan;

    BarMarkPlan upright;
    upright.Upright = true;
    // As much room above the longest mark as between it and its bar.
    const qreal headroom = 2 * kBarMarkDistance + longest;
    upright.Range = plan.Range;
    if (largest > 0 && headroom < plot.height() * 0.6)
        upright.Range = qMax(plan.Range, largest * plot.height() / (plot.height() - headroom));
    bars = barsAt(upright.Range);
    for (qsizetype i = 0; i < n; ++i) {
        const QSizeF size = marks[i];
        const QRectF box(centre(i) - size.height() / 2, bars[i].top() - kBarMarkDistance - size.width(),
                         size.height(), size.width());
        if (!plot.contains(box) || !standsClear(box, upright.Boxes) || !standsClear(box, bars)) {
            // The bars keep their height.
            plan.Boxes.clear();
            return plan;
        }
        upright.Boxes << box;
    }
    return upright;
}

// Where the slices' marks stand: the pie as large as the design makes it
// while the widest mark fits beside it, down to kPieSmallest (the design's
// size again when no mark then finds room); each mark at
// the end of a short line out of its slice's middle, on its side of the
// pie, the largest slices' first. A mark that would leave the plot area or
// touch the pie, another mark or line is left to the legend (empty box).
struct PieMarkPlan {
    qreal Radius = 0;
    QList<QRectF> Boxes;
    QList<QLineF> Arms;
};

PieMarkPlan planPieMarks(const QRectF& plot, const QList<qreal>& values, const QList<qreal>& middles,
                         const QList<QSizeF>& marks) {
    PieMarkPlan plan;
    const qsizetype n = qMin(qMin(values.size(), middles.size()), marks.size());
    qreal widest = 0;
    qreal tallest = 0;
    for (qsizetype i = 0; i < n; ++i) {
        widest = qMax(widest, marks[i].width());
        tallest = qMax(tallest, marks[i].height());
    }
    const qreal side = qMin(plot.width(), plot.height());
    const qreal fits =
        qMin(plot.width() / 2 - kPieArm - kArmToText - widest, plot.height() / 2 - kPieArm - tallest / 2) -
        kClearance;
    plan.Radius = qBound(side * kPieSmallest, fits, side * kPieLargest);
    plan.Boxes.fill(QRectF(), n);
    plan.Arms.fill(QLineF(), n);
    QList<qsizetype> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return values[a] > values[b]; });
    const QPointF centre = plot.center();
    const qreal reach = plan.Radius + kClearance;
    QList<QRectF> placed;
    QList<QLineF> arms;
    for (const qsizetype i : order) {
        // Angles run clockwise from twelve o'clock.
        const qreal angle = qDegreesToRadians(middles[i]);
        const QPointF out(std::sin(angle), -std::cos(angle));
        const QLineF arm(centre + out * (plan.Radius + 1), centre + out * (plan.Radius + kPieArm));
        const QSizeF size = marks[i];
        const qreal left =
            out.x() >= 0 ? arm.p2().x() + kArmToText : arm.p2().x() - kArmToText - size.width();
        const QRectF box(left, arm.p2().y() - size.height() / 2, size.width(), size.height());
        const qreal dx = qMax(qMax(box.left() - centre.x(), centre.x() - box.right()), 0.0);
        const qreal dy = qMax(qMax(box.top() - centre.y(), centre.y() - box.bottom()), 0.0);
        bool clear = plot.contains(box) && dx * dx + dy * dy > reach * reach && standsClear(box, placed);
        const QRectF padded = box.adjusted(-kClearance, -kClearance, kClearance, kClearance);
        for (qsizetype k = 0; clear && k < arms.size(); ++k)
            clear = !crosses(arms[k], padded);
        for (qsizetype k = 0; clear && k < placed.size(); ++k)
            clear = !crosses(arm, placed[k].adjusted(-kClearance, -kClearance, kClearance, kClearance));
        if (!clear)
            continue;
        placed << box;
        arms << arm;
        plan.Boxes[i] = box;
        plan.Arms[i] = arm;
    }
    // With every mark left to the legend, the pie has nothing to make room
    // for: it keeps the design's size.
    if (placed.isEmpty())
        plan.Radius = side * kPieLargest;
    return plan;
}

// Whether `name` is a column of the employee table: only such names become
// chartable items, whose name the chart statement groups by.
bool isEmployeeColumn(const QString& name) {
    return TSchema::Program().Column(QStringLiteral("QZ_EMPLOYEE_TABLE"), name) != nullptr;
}

} // namespace

using ListWindowKit::kRootDeptId;

QString ChartMarkText(const QString& label, qint64 value, qint64 total) {
    // The share in hundredths of a percent, rounded half up, shown with at
    // most two decimals ("60 %", "33.33 %").
    const qint64 hundredths = total > 0 ? (value * 20000 + total) / (2 * total) : 0;
    QString percent = QString::number(hundredths / 100);
    const qint64 fraction = hundredths % 100;
    if (fraction != 0) {
        percent += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (percent.endsWith(QLatin1Char('0')))
            percent.chop(1);
    }
    return label + QLatin1Char(' ') + percent + QStringLiteral(" %");
}

TEmployeePictureForm::TEmployeePictureForm(QWidget* parent) : TQZDForm(parent) {
    setObjectName(QStringLiteral("EmployeePictureForm"));
    setWindowTitle(QStringLiteral("员工结构分析图表窗口"));
    resize(ListWindowKit::kModuleDesignWidth, ListWindowKit::kModuleDesignHeight);

    // The tool bar: find, the four steps, print and close. The record
    // commands stay hidden, and so do their keys: the chart is not edited.
    Button_Other->setText(QStringLiteral("移动"));
    button_check->setText(QStringLiteral("审核"));
    for (QToolButton* b :
         {button_add, button_edit, button_delete, button_save, button_cancel, Button_Other, button_check})
        b->setVisible(false);
    for (QToolButton* b : {button_First, button_Prior, button_next, button_Last})
        b->setVisible(true);

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);

    // The left panel: the item button above the department tree.
    const QColor panelColor = ColorFromBgr(0xE2FCF8);
    Panel3 = new QWidget(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedWidth(220);
    Panel3->setAutoFillBackground(true);
    QPalette panelPalette = Panel3->palette();
    panelPalette.setColor(QPalette::Window, panelColor);
    Panel3->setPalette(panelPalette);
    auto* left = new QVBoxLayout(Panel3);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    SpeedButton1 = new QToolButton(Panel3);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFixedHeight(25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet(QStringLiteral("color: blue;"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    left->addWidget(SpeedButton1);
    QZTreeView = new TQZTreeView(Panel3);
    QZTreeView->setObjectName(QStringLiteral("QZTreeView"));
    QZTreeView->setCursor(Qt::PointingHandCursor);
    QZTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QZTreeView->setRootIsDecorated(false);
    QPalette treePalette = QZTreeView->palette();
    treePalette.setColor(QPalette::Base, panelColor);
    // The selection stays visible while the tree has not the focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        treePalette.setColor(QPalette::Inactive, role, treePalette.color(QPalette::Active, role));
    QZTreeView->setPalette(treePalette);
    left->addWidget(QZTreeView, 1);
    body->addWidget(Panel3);

    // The chart area: the find caption, the chart, the two views below it.
    auto* right = new QWidget(Panel1);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel4 = new QWidget(right);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(24);
    auto* captionRow = new QHBoxLayout(Panel4);
    captionRow->setContentsMargins(0, 1, 0, 1);
    QZ3DLabel1 = new TQZ3DLabel(Panel4);
    QZ3DLabel1->setObjectName(QStringLiteral("QZ3DLabel1"));
    QZ3DLabel1->SetCaption(ListWindowKit::kFindCaption);
    QZ3DLabel1->SetAlignment(taCenter);
    captionRow->addWidget(QZ3DLabel1, 0, Qt::AlignHCenter);
    column->addWidget(Panel4);

    Chart = new QChart;
    Chart->setTitle(kDesignTitle);
    Chart->setTitleFont(chartFont(21, true));
    Chart->setAnimationOptions(QChart::NoAnimation);
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, Qt::white);
    background.setColorAt(1, QColor(0xE8, 0xE8, 0xE8));
    Chart->setBackgroundBrush(background);
    // The chart's own legend shows one column, cut at its foot: the window
    // draws its own (arrangeChart), in as many columns as it needs.
    Chart->legend()->setVisible(false);
    m_baseMargins = Chart->margins();
    m_plotMargins = m_baseMargins;
    m_legend = new QGraphicsRectItem(Chart);
    m_legend->setPen(Qt::NoPen);
    m_legend->setZValue(100);
    m_sliceArms = new QGraphicsPathItem(Chart);
    m_sliceArms->setPen(QPen(Qt::black, 1));
    m_sliceArms->setZValue(100);

    Series1 = new QPieSeries;
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setPieSize(0.6);
    Chart->addSeries(Series1);

    Series2 = new QBarSeries;
    Series2->setObjectName(QStringLiteral("Series2"));
    Series2Bars = new QBarSet(QString());
    Series2Bars->setColor(Qt::red);
    Series2->append(Series2Bars);
    Chart->addSeries(Series2);
    auto* categories = new QBarCategoryAxis;
    auto* values = new QValueAxis;
    Chart->addAxis(categories, Qt::AlignBottom);
    Chart->addAxis(values, Qt::AlignLeft);
    Series2->attachAxis(categories);
    Series2->attachAxis(values);
    for (QAbstractAxis* axis : Chart->axes()) {
        axis->setLabelsFont(chartFont(kLabelPixels));
        axis->setTitleFont(chartFont(kLabelPixels));
        axis->setVisible(false);
    }
    // The pie until a view is chosen.
    Series2->setVisible(false);

    DBChartSum1 = new QChartView(Chart, right);
    DBChartSum1->setObjectName(QStringLiteral("DBChartSum1"));
    DBChartSum1->setRenderHint(QPainter::Antialiasing);
    DBChartSum1->setRubberBand(QChartView::NoRubberBand);
    column->addWidget(DBChartSum1, 1);
    connect(Chart, &QChart::plotAreaChanged, this, [this] {
        // The margins this plot area was laid out with.
        m_plotMargins = Chart->margins();
        arrangeChart();
    });

    Panel7 = new QWidget(right);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setFixedHeight(24);
    Panel8 = new QWidget(Panel7);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    auto* radios = new QHBoxLayout(Panel8);
    radios->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = new QRadioButton(QStringLiteral("显示饼状图"), Panel8);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("显示柱状图"), Panel8);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    radios->addWidget(RadioButton1);
    radios->addWidget(RadioButton2);
    Panel8->setFixedSize(Panel8->sizeHint().width() + 10, 24);
    Panel7->installEventFilter(this);
    column->addWidget(Panel7);
    body->addWidget(right, 1);

    // The chart query: two fixed fields, read only (no update object).
    Query->SetCachedUpdates(false);
    Query->UpdateObject = nullptr;
    Query->DeclareDataField(QStringLiteral("SUM_NAME"), ftString, 50);
    Query->DeclareDataField(QStringLiteral("SUM_DATA"), ftInteger, 0);
    Query->AfterOpen = [this](TDataSet*) { fillSeries(); };
    Query->AfterClose = [this](TDataSet*) { fillSeries(); };

    // The field layout, written by FIELD_NAME.
    QyFieldName = ListWindowKit::NewLayoutQuery(this, QStringLiteral("QyFieldName"), kEmployeeLayoutSql,
                                                QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE"), UPFieldName);

    FindFormDialog = ListWindowKit::NewFindDialog(this, QStringLiteral("员工资料"),
                                                  [this](QString& value, QString& condition, QString& field) {
                                                      FindFormDialogPopupWindow(value, condition, field);
                                                  });
    FindFormDialog->FieldIndex = -1;
    FindFormDialog->ConnectionIndex = -1;

    QZTreeView->OnExpanding = [this](QTreeWidgetItem* node, bool& allow) {
        QZTreeViewExpanding(node, allow);
    };
    QZTreeView->OnChange = [this](QTreeWidgetItem* node) { QZTreeViewChange(node); };
    connect(QZTreeView, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { GuardedCall([&] { QZTreeViewCollapsing(node); }); });
    bindClick(button_find, [this] { button_findClick(); });
    bindClick(button_print, [this] { button_printClick(); });
    bindClick(SpeedButton1, [this] { SpeedButton1Click(); });
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            GuardedCall([this] { RadioButton1Click(); });
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            GuardedCall([this] { RadioButton2Click(); });
    });
}

TEmployeePictureForm::~TEmployeePictureForm() {
    // The chart goes with the window: a later closing of the query draws nothing.
    Query->AfterOpen = nullptr;
    Query->AfterClose = nullptr;
    // The chart view outlives this part of the window: its geometry changes
    // while it is torn down must not reach the bar marks, gone by then.
    disconnect(Chart, nullptr, this, nullptr);
    delete QyFieldName;
    delete UPFieldName;
}

// ---------------------------------------------------------------- creation and showing

void TEmployeePictureForm::FormCreate() {
    ListWindowKit::FitToMainClient(*this);
    TQZDForm::FormCreate();
    FieldsData.assign(48, TFieldsData{});
    PrintFields.assign(48, TPrintFields{});
    ComposeName = QStringLiteral("人事管理");
    ProgramName = QStringLiteral("员工结构分析图表");

    // A layout that cannot be read or seeded has been reported; the window
    // still opens, without find fields, items or tree.
    bool layoutRead = false;
    GuardedCall([&] {
        openFieldLayout();
        layoutRead = true;
    });
    if (!layoutRead)
        return;

    ListWindowKit::SetUpFindDialog(*FindFormDialog, QStringLiteral("QZ_EMPLOYEE_TABLE"));
    InitColumnDescriptors();

    ListWindowKit::SetUpDeptTree(*QZTreeView);
    NotYetActivated = true;
    DeptId = kRootDeptId;
}

void TEmployeePictureForm::openFieldLayout() {
    OpenSeededEmployeeLayout(*QyFieldName);
}

void TEmployeePictureForm::FormShow() {
    TQZDForm::FormShow();
    QZTreeView->CreateRootNode();
    if (QTreeWidgetItem* root = QZTreeView->RootNode()) {
        // Not drawn yet: the window has not been activated.
        QZTreeView->setCurrentItem(root);
        if (FindFormDialog->Execute())
            takeFindResult();
        else
            FindCondition = kNoRecord;
        Query->Close();
        ChooseChartItem();
    }
    RadioButton1->setChecked(true);
}

void TEmployeePictureForm::FormActivate() {
    NotYetActivated = false;
}

void TEmployeePictureForm::takeFindResult() {
    FindCondition = ListWindowKit::FindConditionOf(*FindFormDialog);
    QZ3DLabel1->SetCaption(ListWindowKit::FindCaptionOf(*FindFormDialog));
    QZ3DLabel1->setFixedWidth(qMax(0, Panel4->width() - 10));
    QZ3DLabel1->SetAlignment(taCenter);
}

// ---------------------------------------------------------------- the columns

void TEmployeePictureForm::InitColumnDescriptors() {
    for (TFieldsData& d : FieldsData)
        d = TFieldsData{};
    for (TPrintFields& p : PrintFields)
        p = TPrintFields{};
    TFieldsData& dept = ColumnEntry(FieldsData, 0);
    dept.FieldName = kDeptItem;
    dept.DisplayLabel = QStringLiteral("部门名称");
    dept.DisplayWidth = 20;
    dept.DataKind = QStringLiteral("C");
    dept.Visible = true;
    TPrintFields& item = ColumnEntry(PrintFields, 0);
    item.FieldName = kDeptItem;
    item.Caption = QStringLiteral("部门名称");
    BuildColumnDescriptors();
    Query->SetFieldsData(&FieldsData);
    FindFormDialog->SetFieldsData(FieldsData);
}

void TEmployeePictureForm::BuildColumnDescriptors() {
    TDataSet& layout = *QyFieldName;
    int d = 1;
    int p = 1;
    if (layout.Active()) {
        for (layout.First(); !layout.Eof(); layout.Next()) {
            TFieldsData& e = ColumnEntry(FieldsData, d++);
            e = LayoutRowDescriptor(layout);
            e.TableAlias = QStringLiteral("A");
            const QString name = e.FieldName;
            const QString caption = e.DisplayLabel;
            const bool chartable =
                e.DataKind == QLatin1String("C") && !caption.isEmpty() && isEmployeeColumn(name) &&
                name != QLatin1String("EMPLOYEE_ID") && name != QLatin1String("EMPLOYEE_NAME") &&
                name != QLatin1String("EMPLOYEE_BIRTHDAY") && name != QLatin1String("EMPLOYEE_CARD_ID");
            if (name == QLatin1String("EMPLOYEE_BIRTHDAY"))
                ColumnEntry(FieldsData, d++) = BirthdayFindDescriptor("A");
            if (chartable) {
                TPrintFields& item = ColumnEntry(PrintFields, p++);
                item.FieldName = name;
                item.Caption = caption;
            }
        }
    }
    ColumnEntry(FieldsData, d++) = ColumnDescriptor("EMPLOYEE_NOTE", "员工附注", 0, "C", "", false, false);
    for (const TFieldsData& row : BookkeepingDescriptors("A"))
        ColumnEntry(FieldsData, d++) = row;
}

void TEmployeePictureForm::TypeLetterOfFieldType(const QString& fieldType, QString& letter) {
    ::TypeLetterOfFieldType(fieldType, letter);
}

void TEmployeePictureForm::StoreColumnCaption(const QString& column, const QString& caption) {
    ::StoreColumnCaption(column, caption);
}

// ---------------------------------------------------------------- the chart

void TEmployeePictureForm::ChooseChartItem() {
    QStringList captions;
    for (const TPrintFields& item : PrintFields)
        if (!item.FieldName.isEmpty())
            captions << item.Caption;
    QString chosen;
    if (!Ui().ChooseStatus(this, QStringLiteral("员工分析项目选择"), captions, chosen))
        return;
    const qsizetype index = captions.indexOf(chosen);
    if (index < 0)
        return;
    // The item charted now stays; the item the button has just emptied is drawn again.
    if (chosen == SpeedButton1->text() && Query->Active())
        return;
    SpeedButton1->setText(chosen);
    int n = 0;
    for (const TPrintFields& item : PrintFields)
        if (!item.FieldName.isEmpty() && n++ == index) {
            ChartField = item.FieldName;
            break;
        }
    RefreshChartQuery(ChartField, chosen);
}

void TEmployeePictureForm::RefreshChartQuery(const QString& column, const QString& caption) {
    if (column.isEmpty() || caption.isEmpty()) {
        Query->Close();
        return;
    }
    if (Query->Active() && ChartedDeptId == DeptId)
        return;
    // Only the chartable items' own names reach the statement.
    bool known = false;
    for (const TPrintFields& item : PrintFields)
        known = known || (!item.FieldName.isEmpty() && item.FieldName == column);
    if (!known) {
        Query->Close();
        return;
    }
    const QTreeWidgetItem* node = QZTreeView->currentItem();
    const int level = node ? TQZTreeView::NodeLevel(node) : 0;
    const bool byDept = column == kDeptItem;
    // Both tables of the department statement have COMPANY_ID: its subtree
    // condition names the employee table's.
    const QString dept =
        level > 0 ? BuildDeptSubtreeCondition(DeptId, level, byDept ? QStringLiteral("A") : QString())
                  : QString();
    ChartedDeptId = DeptId;
    QString where;
    if (!dept.isEmpty() && !FindCondition.isEmpty())
        where = dept + QStringLiteral(" AND ") + FindCondition;
    else
        where = dept.isEmpty() ? FindCondition : dept;

    QString sql;
    if (!byDept) {
        sql = QStringLiteral("SELECT A.") + column +
              QStringLiteral(" AS SUM_NAME,COUNT(A.EMPLOYEE_RECORD_ID) AS SUM_DATA  FROM QZ_EMPLOYEE_TABLE A "
                             "WHERE A.EMPLOYEE_TYPE = '在职员工'");
        if (where.isEmpty())
            sql += QStringLiteral(" GROUP BY  A.") + column;
        else
            sql += QStringLiteral(" AND ") + where + QStringLiteral(" GROUP BY A.") + column;
    } else {
        const QString head =
            QStringLiteral("SELECT B.COMPANY_NAME AS SUM_NAME,COUNT(A.EMPLOYEE_RECORD_ID) AS "
                           "SUM_DATA  FROM QZ_EMPLOYEE_TABLE A,SYS_COMPANY_TABLE B WHERE ");
        if (where.isEmpty())
            sql = head +
                  QStringLiteral("A.COMPANY_ID = B.COMPANY_ID AND A.EMPLOYEE_TYPE = '在职员工' GROUP BY  "
                                 "B.COMPANY_NAME");
        else
            sql = head +
                  QStringLiteral(" A.COMPANY_ID = B.COMPANY_ID AND A.EMPLOYEE_TYPE = '在职员工' AND ") +
                  where + QStringLiteral(" GROUP BY B.COMPANY_NAME");
    }
    sql += QStringLiteral(" ORDER BY SUM_DATA");

    Query->Close();
    Query->SQL = QStringList{sql};
    Query->Open();
    Chart->setTitle(QStringLiteral("员工") + caption + QStringLiteral("分析图"));
}

void TEmployeePictureForm::fillSeries() {
    Series1->clear();
    Series2Bars->remove(0, Series2Bars->count());
    auto* categories = qobject_cast<QBarCategoryAxis*>(Chart->axes(Qt::Horizontal).value(0));
    QStringList labels;
    QList<qint64> counts;
    if (Query->Active()) {
        const TField* name = Query->FindField(QStringLiteral("SUM_NAME"));
        const TField* data = Query->FindField(QStringLiteral("SUM_DATA"));
        for (int r = 0; name && data && r < Query->RecordCount(); ++r)
            Query->ReadRow(r, [&] {
                labels << name->AsString();
                counts << data->Value().toLongLong();
            });
    }
    qint64 total = 0;
    for (qint64 c : counts)
        total += c;
    // All slices and bars go in at once: the series restyle every slice on
    // each append, which a slice at a time makes quadratic.
    QList<QPieSlice*> slices;
    QList<qreal> values;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // The slice keeps its mark's text; the window draws the mark
        // (arrangeChart), which the chart would cut short with "...".
        auto* slice = new QPieSlice(ChartMarkText(labels[i], counts[i], total), qreal(counts[i]));
        slice->setLabelVisible(false);
        slices << slice;
        values << qreal(counts[i]);
    }
    if (!Series1->append(slices))
        qDeleteAll(slices);
    Series2Bars->append(values);
    if (categories) {
        categories->clear();
        // Category names must differ; the bar's own text is its mark.
        QStringList names;
        for (qsizetype i = 0; i < labels.size(); ++i)
            names << QString::number(i + 1);
        categories->append(names);
    }
    // The bars' scale is set where their marks are placed (arrangeChart).

    // Each group's mark above its bar, beside its slice and in the legend.
    for (QList<QGraphicsSimpleTextItem*>* texts : {&m_barMarks, &m_sliceMarks, &m_legendTexts}) {
        qDeleteAll(*texts);
        texts->clear();
    }
    qDeleteAll(m_legendSwatches);
    m_legendSwatches.clear();
    m_legendPixels = kLabelPixels;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString text = ChartMarkText(labels[i], counts[i], total);
        for (QList<QGraphicsSimpleTextItem*>* texts : {&m_barMarks, &m_sliceMarks}) {
            auto* mark = new QGraphicsSimpleTextItem(text, Chart);
            mark->setFont(chartFont(kLabelPixels));
            mark->setZValue(100);
            mark->setVisible(false);
            *texts << mark;
        }
        auto* swatch = new QGraphicsRectItem(m_legend);
        swatch->setPen(QPen(Qt::darkGray, 0));
        m_legendSwatches << swatch;
        auto* entry = new QGraphicsSimpleTextItem(text, m_legend);
        entry->setFont(chartFont(kLabelPixels));
        m_legendTexts << entry;
    }
    arrangeChart();
}

void TEmployeePictureForm::arrangeChart() {
    // The series' room without the legend: the plot area as last laid
    // out, given back what the legend took of it then.
    const QMargins taken = m_plotMargins - m_baseMargins;
    const QRectF room =
        Chart->plotArea().adjusted(-taken.left(), -taken.top(), taken.right(), taken.bottom());
    const bool pie = Series1->isVisible();
    const bool bars = Series2->isVisible();
    const qsizetype count = m_legendTexts.size();
    QList<qreal> values;
    for (int i = 0; i < Series2Bars->count(); ++i)
        values << Series2Bars->at(i);
    QList<QSizeF> barMarks;
    for (const QGraphicsSimpleTextItem* mark : m_barMarks)
        barMarks << mark->boundingRect().size();

    // The legend lists every group beside the pie, and beside the bars when
    // a bar leaves its text to it. Without a legend the bars' plan for the
    // whole room stands.
    std::optional<BarMarkPlan> barPlan;
    if (bars && !pie && !room.isEmpty())
        barPlan = planBarMarks(room, values, barMarks);
    const bool listed = !room.isEmpty() && count > 0 && (pie || (barPlan && barPlan->Boxes.isEmpty()));
    // On paper the legend's text is as large as the marks' (a legend that
    // finds no room makes the printed chart larger, PrintChart). On the
    // screen it shrinks, down to kSmallestLegendPixels, until every group
    // finds room.
    int pixels = kLabelPixels;
    if (listed && !m_onPaper) {
        for (; pixels > kSmallestLegendPixels; --pixels) {
            const QFontMetricsF metrics(chartFont(pixels));
            qreal widest = 0;
            for (const QGraphicsSimpleTextItem* entry : m_legendTexts)
                widest = qMax(widest, metrics.horizontalAdvance(entry->text()));
            const qreal swatch = qMin(kSwatch, metrics.height());
            // A pixel to spare for the drawn text's own measure.
            const LegendPlan trial = planLegend(room, count, swatch + kSwatchToText + widest + 1,
                                                metrics.height() + 1 + kRowSpacing);
            if (trial.Shown == count && trial.Box.width() <= room.width())
                break;
        }
    }
    if (pixels != m_legendPixels) {
        m_legendPixels = pixels;
        for (QGraphicsSimpleTextItem* entry : m_legendTexts)
            entry->setFont(chartFont(pixels));
    }
    qreal widest = 0;
    qreal textHeight = 0;
    for (const QGraphicsSimpleTextItem* entry : m_legendTexts) {
        widest = qMax(widest, entry->boundingRect().width());
        textHeight = qMax(textHeight, entry->boundingRect().height());
    }
    const qreal swatch = qMin(kSwatch, textHeight);
    const qreal columnWidth = swatch + kSwatchToText + widest;
    const qreal rowHeight = textHeight + kRowSpacing;
    const LegendPlan legend = listed ? planLegend(room, count, columnWidth, rowHeight) : LegendPlan{};
    m_legendWhole = !listed || (legend.Shown == count && legend.Box.width() <= room.width());
    m_legend->setVisible(listed);
    // A legend that holds fewer than every group even so (on a small screen)
    // lists the largest, which come last.
    const qsizetype first = count - legend.Shown;
    const QList<QPieSlice*> slices = Series1->slices();
    for (qsizetype k = 0; k < count; ++k) {
        const bool shown = listed && k >= first;
        m_legendSwatches[k]->setVisible(shown);
        m_legendTexts[k]->setVisible(shown);
        if (!shown)
            continue;
        const qsizetype place = k - first;
        const qreal x = legend.Box.left() + qreal(place / legend.Rows) * (columnWidth + kColumnGap);
        const qreal y = legend.Box.top() + qreal(place % legend.Rows) * rowHeight;
        m_legendSwatches[k]->setBrush(pie && k < slices.size() ? slices[k]->brush().color()
                                                               : Series2Bars->color());
        m_legendSwatches[k]->setRect(x, y + (rowHeight - swatch) / 2, swatch, swatch);
        m_legendTexts[k]->setPos(x + swatch + kSwatchToText,
                                 y + (rowHeight - m_legendTexts[k]->boundingRect().height()) / 2);
    }
    const QRectF plot = room.adjusted(0, 0, -legend.Taken.right(), -legend.Taken.bottom());

    QPainterPath armsPath;
    if (pie && !plot.isEmpty() && count > 0) {
        QList<qreal> middles;
        QList<QSizeF> sizes;
        for (const QPieSlice* slice : slices)
            middles << slice->startAngle() + slice->angleSpan() / 2;
        for (const QGraphicsSimpleTextItem* mark : m_sliceMarks)
            sizes << mark->boundingRect().size();
        const PieMarkPlan marks = planPieMarks(plot, values, middles, sizes);
        Series1->setPieSize(2 * marks.Radius / qMin(plot.width(), plot.height()));
        for (qsizetype i = 0; i < m_sliceMarks.size(); ++i) {
            const bool shown = i < marks.Boxes.size() && !marks.Boxes[i].isEmpty();
            m_sliceMarks[i]->setVisible(shown);
            if (!shown)
                continue;
            m_sliceMarks[i]->setPos(marks.Boxes[i].topLeft());
            armsPath.moveTo(marks.Arms[i].p1());
            armsPath.lineTo(marks.Arms[i].p2());
        }
    } else {
        for (QGraphicsSimpleTextItem* mark : m_sliceMarks)
            mark->setVisible(false);
    }
    m_sliceArms->setPath(armsPath);

    if (bars && !plot.isEmpty()) {
        const BarMarkPlan marks = barPlan && !listed ? *barPlan : planBarMarks(plot, values, barMarks);
        if (auto* axis = qobject_cast<QValueAxis*>(Chart->axes(Qt::Vertical).value(0)))
            axis->setRange(0, marks.Range);
        for (qsizetype i = 0; i < m_barMarks.size(); ++i) {
            const QRectF box = marks.Boxes.value(i);
            m_barMarks[i]->setVisible(!box.isEmpty());
            // Upright, the text reads upwards: its top edge turns to the left.
            m_barMarks[i]->setRotation(marks.Upright ? -90 : 0);
            m_barMarks[i]->setPos(marks.Upright ? box.bottomLeft() : box.topLeft());
        }
    } else {
        for (QGraphicsSimpleTextItem* mark : m_barMarks)
            mark->setVisible(false);
    }

    // The series give up to the legend what it takes of their room: the
    // chart lays them out again (and this runs once more).
    const QMargins wanted = m_baseMargins + legend.Taken;
    if (Chart->margins() != wanted)
        Chart->setMargins(wanted);
}

QStringList TEmployeePictureForm::BarMarkTexts() const {
    QStringList texts;
    for (const QGraphicsSimpleTextItem* mark : m_barMarks)
        texts << mark->text();
    return texts;
}

void TEmployeePictureForm::RadioButton1Click() {
    Series2->setVisible(false);
    Series1->setVisible(true);
    arrangeChart();
}

void TEmployeePictureForm::RadioButton2Click() {
    Series1->setVisible(false);
    Series2->setVisible(true);
    arrangeChart();
}

void TEmployeePictureForm::SpeedButton1Click() {
    Query->Close();
    ChooseChartItem();
}

// ---------------------------------------------------------------- find, tree, keys

void TEmployeePictureForm::button_findClick() {
    if (!QZTreeView->currentItem()) {
        ShowInfoBox(QStringLiteral("必须选择一个单位部门(节点)"));
        return;
    }
    if (!FindFormDialog->Execute())
        return;
    takeFindResult();
    ChartedDeptId.clear();
    Query->Close();
    RefreshChartQuery(ChartField, SpeedButton1->text());
}

void TEmployeePictureForm::FindFormDialogPopupWindow(QString& value, QString& condition, QString& fieldName) {
    ListWindowKit::PickEmployeeFindValue(value, condition, fieldName);
}

void TEmployeePictureForm::QZTreeViewChange(QTreeWidgetItem* node) {
    if (node) {
        DeptId = QZTreeView->GetNodeId(node);
        if (!NotYetActivated)
            RefreshChartQuery(ChartField, SpeedButton1->text());
    } else {
        Query->Close();
        DeptId = kRootDeptId;
    }
}

void TEmployeePictureForm::QZTreeViewExpanding(QTreeWidgetItem* node, bool&) {
    SetDeptLevelQueries(QZTreeView, node, kRootDeptId);
}

void TEmployeePictureForm::QZTreeViewCollapsing(QTreeWidgetItem* node) {
    QZTreeView->SetImageIndex(node, 0);
}

void TEmployeePictureForm::Panel7Resize() {
    Panel8->move(RoundHalfEven((Panel7->width() - Panel8->width()) / 2.0), 0);
}

bool TEmployeePictureForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel7 && event->type() == QEvent::Resize)
        GuardedCall([this] { Panel7Resize(); });
    return TQZDForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- printing

void TEmployeePictureForm::layOutChart(const QSizeF& size) {
    // The room a legend took at another size would hold the chart at least
    // that large (its minimum size): the legend's room is planned afresh.
    Chart->setMargins(m_baseMargins);
    Chart->resize(size);
    // The layout runs now, not at the next turn of the event loop: a print
    // draws the chart at once. A legend that takes other room than before
    // lays the chart out once more.
    Chart->layout()->activate();
    for (int turn = 0; turn < 3 && !Chart->layout()->isActivated(); ++turn)
        Chart->layout()->activate();
}

QPrinter& TEmployeePictureForm::Printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TEmployeePictureForm::button_printClick() {
    if (!Query->Active() || Query->IsEmpty())
        return;
    PrintChart(Printer());
}

bool TEmployeePictureForm::PrintChart(QPrinter& printer) {
    // Without a printer, after the printer message, the chart goes into a PDF
    // file chosen in the save dialog, as every print of the program does
    // then. The file is this print's only: `printer` is left as it was.
    std::unique_ptr<QPrinter> pdf;
    QPrinter* device = &printer;
    if (!PrinterReady(printer)) {
        ShowInfoBox(kPrinterError);
        pdf = IdlePrinterLike(printer);
        if (!ChoosePdfFile(this, *pdf))
            return false;
        device = pdf.get();
    }
    QPainter painter;
    if (!painter.begin(device)) {
        ShowInfoBox(kPrinterError);
        return false;
    }
    // The chart prints inside the page less a tenth on every side.
    const QRectF page(0, 0, device->width(), device->height());
    const QRectF inner =
        page.adjusted(page.width() / 10, page.height() / 10, -page.width() / 10, -page.height() / 10);
    // The scale, in dots of the paper per pixel of the chart, at which the
    // marks print kPrintedLabelPoints high.
    const qreal readable = kPrintedLabelPoints / kLabelPixels * device->logicalDpiY() / 72.0;
    const QSizeF shown = Chart->size();
    // On paper the legend's text keeps the marks' size, whatever the
    // screen's legend needed.
    m_onPaper = true;
    arrangeChart();
    layOutChart(shown);
    const auto fit = [](const QSizeF& chart, const QSizeF& room) {
        return qMin(room.width() / chart.width(), room.height() / chart.height());
    };
    qreal scale = shown.isEmpty() ? 0 : fit(shown, inner.size());
    // A chart small enough, its legend whole, prints as shown (laid out
    // above), in its own proportions.
    if (scale < readable || !m_legendWhole) {
        // Any other, in its own shape, would print its marks too small to
        // read, or, far wider than high, as a strip, or its legend lacks
        // entries: it is laid out for the paper instead, in the shape of the
        // room inside the margins and at the size where its marks print
        // readable. Should it take more room (its own minimum size), it
        // reaches into the margins rather than print smaller.
        QSizeF asked = inner.size() / readable;
        layOutChart(asked);
        // A legend that finds no room for every group: the chart grows
        // taller, into the margins, as far as the sheet; should that not
        // do, larger still, to be printed smaller, every group listed.
        if (!m_legendWhole) {
            asked.setHeight(page.height() / readable);
            layOutChart(asked);
        }
        for (int turn = 0; turn < 20 && !m_legendWhole; ++turn) {
            asked *= 1.25;
            layOutChart(asked);
        }
        const QSizeF taken = Chart->size();
        scale = qMax(fit(taken, inner.size()), qMin(readable, fit(taken, page.size())));
    }
    const QSizeF size = Chart->size() * scale;
    const QRectF area(inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2,
                      size.width(), size.height());
    Chart->scene()->render(&painter, area, Chart->sceneBoundingRect(), Qt::KeepAspectRatio);
    // The chart on the screen as it was.
    m_onPaper = false;
    arrangeChart();
    layOutChart(shown);
    if (!painter.end()) {
        ShowInfoBox(kPrinterError);
        return false;
    }
    return true;
}

#pragma once
// Small helpers the tests of the program's windows share.

#include "Fun/QZShell.h"
#include "Fun/Shared.h"
#include "ModalRun.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "component/QZGridCells.h"
#include "component/QZNDBGridUnit.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTemporaryFile>
#include <QTest>
#include <algorithm>
#include <memory>

// A test database with scripted message boxes; the shared state is reset
// before and after, and the machine's stored input method is 五笔型.
struct WindowFixture {
    TestEnv env;
    std::unique_ptr<TDatabase> db = env.OpenDatabase();
    ScriptedUi ui;
    WindowFixture() {
        Shared().Reset();
        WriteRegString(kRegImeName, QStringLiteral("五笔型"));
    }
    ~WindowFixture() { Shared().Reset(); }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;
};

// Gives the offscreen platform a screen at each of `ratios` (device pixels
// to a pixel), side by side, the first where its own screen stands, so that
// a test can draw its windows at those scales; for a static initialiser, as
// the platform reads its screens when the application object is made.
// Nothing on another platform.
inline bool OffscreenScreensAtPixelRatios(const QList<qreal>& ratios) {
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return false;
    static QTemporaryFile config;
    if (!config.open())
        return false;
    QJsonArray screens;
    int x = 0;
    for (const qreal ratio : ratios) {
        const int width = qRound(800 * ratio), height = qRound(600 * ratio);
        screens.append(
            QJsonObject{{QStringLiteral("name"), QStringLiteral("Offscreen%1").arg(screens.size() + 1)},
                        {QStringLiteral("x"), x},
                        {QStringLiteral("y"), 0},
                        {QStringLiteral("width"), width},
                        {QStringLiteral("height"), height},
                        {QStringLiteral("logicalDpi"), 96},
                        {QStringLiteral("logicalBaseDpi"), 96},
                        {QStringLiteral("dpr"), ratio}});
        x += width;
    }
    config.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), screens}}).toJson());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    return true;
}

// The screen at the pixel ratio `ratio`, or null.
inline QScreen* ScreenAtPixelRatio(qreal ratio) {
    for (QScreen* screen : QGuiApplication::screens())
        if (qFuzzyCompare(screen->devicePixelRatio(), ratio))
            return screen;
    return nullptr;
}

// Shows the window and waits until it is the active one.
inline void showAndFocus(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// A key as the user presses it: to the control with the focus.
inline void press(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key);
}

// The bounds of the pixels of `image` that differ from its top left pixel (a
// cell's background): its ink. Null when there is none (its right edge -1).
inline QRect InkBounds(const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A grid cell as drawn, cut out of a grab: its pixels without the grid line,
// and where in them the cell writes its text.
struct TGrabbedCell {
    QImage Pixels;
    QRect Place;
    QFont Font;
    QColor Pen;
};

// The data cell at `index`, scrolled into view, drawn in the grid's font and
// text colour (its colour on the selection when it is selected).
inline TGrabbedCell GrabDataCell(QTableView* grid, const QModelIndex& index) {
    grid->scrollTo(index);
    const QRect cell = grid->visualRect(index);
    const bool selected = grid->selectionModel() && grid->selectionModel()->isSelected(index);
    return {grid->viewport()->grab(cell).toImage(), CellTextRect(QRect(QPoint(0, 0), cell.size())),
            grid->font(), grid->palette().color(selected ? QPalette::HighlightedText : QPalette::Text)};
}

// The footer cell of a column of the list grid (the column is scrolled into
// view first), without the line above the footer row.
inline TGrabbedCell GrabFooterCell(TQZNDBGrid* grid, int column) {
    const QModelIndex top = grid->indexAt(QPoint(0, 0));
    grid->scrollTo(grid->model()->index(std::max(0, top.row()), column));
    const QRect viewport = grid->viewport()->geometry();
    const QRect cell(viewport.left() + grid->columnViewportPosition(column), viewport.bottom() + 1,
                     grid->columnWidth(column) - kGridLineWidth, grid->FooterHeight() - kGridLineWidth);
    return {grid->grab(cell.adjusted(0, 1, 0, 0)).toImage(), CellTextRect(QRect(QPoint(0, -1), cell.size())),
            grid->font(), grid->palette().color(QPalette::Text)};
}

// `text` drawn unclipped with `alignment`, centred vertically, at the cell's
// text place in `font`, on the cell's background (its top left pixel).
inline QImage TextDrawnUnclipped(const TGrabbedCell& cell, const QFont& font, Qt::Alignment alignment,
                                 const QString& text) {
    QImage image(cell.Pixels.size(), cell.Pixels.format());
    image.fill(cell.Pixels.pixel(0, 0));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(cell.Pen);
    painter.drawText(cell.Place, int(alignment | Qt::AlignVCenter | Qt::TextDontClip), text);
    return image;
}

// Whether the ink of `image` stands within the text place of `cell`.
inline bool InkInPlace(const TGrabbedCell& cell, const QImage& image) {
    const QRect ink = InkBounds(image);
    return !ink.isNull() && ink.left() >= cell.Place.left() && ink.right() <= cell.Place.right();
}

// The pixel size at which the cell shows `text` whole: its pixels are those of
// the text drawn unclipped in the cell's font, at its own size or smaller down
// to 7 pixels (a smaller one at any height in the cell), and that ink stands
// within the text place and clear of the cell's top and bottom. 0 when no
// size gives the cell's pixels (a part of the text is cut off or missing).
inline int PixelSizeShownWhole(TGrabbedCell cell, Qt::Alignment alignment, const QString& text) {
    const int own = QFontInfo(cell.Font).pixelSize();
    const QRect ink = InkBounds(cell.Pixels);
    if (ink.isNull() || ink.top() <= 0 || ink.bottom() >= cell.Pixels.height() - 1)
        return 0;
    const int inkTop = ink.top();
    const QRect place = cell.Place;
    for (int pixels = own; pixels >= 7; --pixels) {
        QFont font = cell.Font;
        if (pixels != own)
            font.setPixelSize(pixels);
        cell.Place = place;
        QImage wanted = TextDrawnUnclipped(cell, font, alignment, text);
        if (pixels != own) {
            cell.Place.translate(0, inkTop - InkBounds(wanted).top());
            wanted = TextDrawnUnclipped(cell, font, alignment, text);
        }
        if (wanted == cell.Pixels)
            return InkInPlace(cell, wanted) ? pixels : 0;
    }
    return 0;
}

// What is wrong with a cell that shows `text` cut: empty when its pixels are
// those of the text cut to the text place with Qt's elision mark on `side`,
// drawn on one line in the cell's font within the place; else what differs.
inline QString CutMarkMissing(const TGrabbedCell& cell, Qt::Alignment alignment, Qt::TextElideMode side,
                              QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString cut = QFontMetricsF(cell.Font).elidedText(text, side, cell.Place.width());
    if (cut == text || cut.isEmpty())
        return QStringLiteral("%1 is not cut to %2 pixels").arg(text).arg(cell.Place.width());
    const QImage wanted = TextDrawnUnclipped(cell, cell.Font, alignment, cut);
    if (wanted != cell.Pixels)
        return QStringLiteral("%1: the cell does not show %2").arg(text, cut);
    if (!InkInPlace(cell, wanted))
        return QStringLiteral("%1: %2 reaches past the text place").arg(text, cut);
    return QString();
}

// The section of `column` in the grid's header as drawn (the column is
// scrolled into view first).
inline QImage GrabTitle(QTableView* grid, int column) {
    const QModelIndex top = grid->indexAt(QPoint(0, 0));
    grid->scrollTo(grid->model()->index(std::max(0, top.row()), column));
    const QHeaderView* header = grid->horizontalHeader();
    const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                        header->viewport()->height());
    return header->viewport()->grab(section).toImage();
}

// The font the header of `grid` writes the title of `column` in: bold where
// the column holds a selected cell.
inline QFont TitleFont(QTableView* grid, int column) {
    QFont font = grid->horizontalHeader()->font();
    if (grid->horizontalHeader()->highlightSections() && grid->selectionModel() &&
        grid->selectionModel()->columnIntersectsSelection(column, grid->rootIndex()))
        font.setBold(true);
    return font;
}

// The width of the place in the header section of `column` that its title is
// written in, within the section's margins.
inline int TitlePlaceWidth(QTableView* grid, int column) {
    const QHeaderView* header = grid->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.rect = QRect(0, 0, header->sectionSize(column), header->height());
    return header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
}

// A style that draws as `base` draws, except that it never clips a text at
// the sides of its place: where `base` clips a text reaching past its place
// to the place, this one clips it only above and below the place. A header in
// it shows each title with all of its ink across, where the style itself
// would cut a title at the sides of its place.
class TUnclippedAcrossStyle : public QProxyStyle {
public:
    explicit TUnclippedAcrossStyle(const QString& base) : QProxyStyle(base) {}
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override {
        painter->save();
        if (!(flags & Qt::TextDontClip) &&
            !QRectF(rect).contains(painter->boundingRect(QRectF(rect), flags, text)))
            painter->setClipRect(QRect(rect.left() - 10000, rect.top(), rect.width() + 20000, rect.height()),
                                 Qt::IntersectClip);
        QProxyStyle::drawItemText(painter, rect, flags | Qt::TextDontClip, palette, enabled, text, role);
        painter->restore();
    }
};

// A plain table view beside a grid, in its window, set up as the grid: the
// same font, palette, titles of the columns, widths, order, hidden and
// selected columns, its header in `style` (or the grid's header's own
// style). It draws a title as a table's own header draws it. The plain
// header centres its titles, as the grids do: a title aligned otherwise is
// not compared here.
class TPlainHeader {
public:
    explicit TPlainHeader(QTableView* grid, QStyle* style = nullptr)
        : m_grid(grid), m_titles(1, grid->horizontalHeader()->count()),
          m_plain(new QTableView(grid->window())) {
        const QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            m_titles.setHorizontalHeaderItem(
                c, new QStandardItem(grid->model()->headerData(c, Qt::Horizontal).toString()));
        m_plain->setModel(&m_titles);
        m_plain->setPalette(grid->palette());
        m_plain->setFont(grid->font());
        QHeaderView* plainHeader = m_plain->horizontalHeader();
        if (style)
            plainHeader->setStyle(style);
        plainHeader->setPalette(header->palette());
        plainHeader->setFont(header->font());
        plainHeader->setMinimumSectionSize(0);
        for (int v = 0; v < header->count(); ++v)
            plainHeader->moveSection(plainHeader->visualIndex(header->logicalIndex(v)), v);
        Follow();
        m_plain->show();
    }
    ~TPlainHeader() { delete m_plain; }
    TPlainHeader(const TPlainHeader&) = delete;
    TPlainHeader& operator=(const TPlainHeader&) = delete;

    // Takes the widths, hidden and selected columns of the grid's header again.
    void Follow() {
        const QHeaderView* header = m_grid->horizontalHeader();
        QHeaderView* plainHeader = m_plain->horizontalHeader();
        m_plain->clearSelection();
        for (int c = 0; c < header->count(); ++c) {
            plainHeader->resizeSection(c, header->sectionSize(c));
            plainHeader->setSectionHidden(c, header->isSectionHidden(c));
            if (m_grid->selectionModel() &&
                m_grid->selectionModel()->columnIntersectsSelection(c, m_grid->rootIndex()))
                m_plain->selectionModel()->select(m_titles.index(0, c), QItemSelectionModel::Select);
        }
        m_plain->setGeometry(0, 0, header->length() + 100, m_grid->height());
    }

    // The plain header's pixels, with `shown` as the title of `column`, from
    // `lead` pixels before the section to the section's end; `height` gets
    // the plain header's height.
    QImage Section(int column, const QString& shown, int lead, int* height) {
        if (m_titles.horizontalHeaderItem(column)->text() != shown)
            m_titles.horizontalHeaderItem(column)->setText(shown);
        QApplication::processEvents();
        const QHeaderView* plainHeader = m_plain->horizontalHeader();
        *height = plainHeader->height();
        const QRect section(plainHeader->sectionViewportPosition(column) - lead, 0,
                            plainHeader->sectionSize(column) + lead, plainHeader->viewport()->height());
        return plainHeader->viewport()->grab(section).toImage();
    }

private:
    QTableView* m_grid;
    QStandardItemModel m_titles;
    QTableView* m_plain;
};

// The section of `column` as a plain header of a table view draws it with
// `shown` as that column's title (in `style`, or the grid's header's own
// style), set up as TPlainHeader sets it up. `height` gets the plain
// header's height.
inline QImage PlainTitleSection(QTableView* grid, int column, const QString& shown, int* height,
                                QStyle* style = nullptr) {
    TPlainHeader plain(grid, style);
    return plain.Section(column, shown, 0, height);
}

// What differs between the header section of `column` and the section a plain
// header of a table view draws with `shown` as that column's title, `shown`
// fitting there: the same window, font, palette, titles of the other columns,
// widths, order and selected columns. Empty when they are the same pixels.
inline QString TitleNotShownAs(QTableView* grid, int column, const QString& shown) {
    const QImage drawn = GrabTitle(grid, column);
    const QHeaderView* header = grid->horizontalHeader();
    int plainHeight = 0;
    const QImage plain = PlainTitleSection(grid, column, shown, &plainHeight);
    if (plainHeight != header->height())
        return QStringLiteral("%1: the header is %2 high, a plain one %3")
            .arg(shown)
            .arg(header->height())
            .arg(plainHeight);
    if (plain != drawn)
        return QStringLiteral("%1: the title is not drawn as a plain header draws it").arg(shown);
    return QString();
}

// Whether a plain header, set up as in TitleNotShownAs, draws `title` cut
// in the section of `column`: its section differs from the one it draws when
// its style never clips the title at the sides of its place, so some of the
// title's ink is lost there.
inline bool PlainHeaderCutsTitle(QTableView* grid, int column, const QString& title) {
    int height = 0;
    const QImage clipped = PlainTitleSection(grid, column, title, &height);
    TUnclippedAcrossStyle unclipped(grid->horizontalHeader()->style()->name());
    return PlainTitleSection(grid, column, title, &height, &unclipped) != clipped;
}

// What is wrong with the title of `column` in the grid's header, `title` too
// wide for its place: empty when the section shows the title cut to the place
// with Qt's mark at its end, drawn as a plain header draws that text.
// A title of more lines is cut line by line.
inline QString TitleMarkMissing(QTableView* grid, int column, const QString& title) {
    const int width = TitlePlaceWidth(grid, column);
    const QFontMetricsF metrics(TitleFont(grid, column));
    QStringList lines = title.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = metrics.elidedText(line, Qt::ElideRight, width);
        if (line.isEmpty())
            return QStringLiteral("%1: no character fits in %2 pixels").arg(title).arg(width);
    }
    const QString cut = lines.join(QLatin1Char('\n'));
    if (cut == title)
        return QStringLiteral("%1 is not cut to %2 pixels").arg(title).arg(width);
    return TitleNotShownAs(grid, column, cut);
}

// The ways `title` may be shown cut to a place `width` pixels wide in the
// font of `metrics`: some of its lines wider than the place cut to it with
// Qt's mark at their end.
inline QStringList MarkedTitles(const QFontMetricsF& metrics, int width, const QString& title) {
    const QStringList lines = title.split(QLatin1Char('\n'));
    QList<qsizetype> wide;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (metrics.horizontalAdvance(lines[i]) > width)
            wide << i;
    QStringList out;
    for (int cut = 1; cut < 1 << wide.size(); ++cut) {
        QStringList shown = lines;
        for (qsizetype k = 0; k < wide.size(); ++k)
            if (cut & 1 << k)
                shown[wide[k]] = metrics.elidedText(lines[wide[k]], Qt::ElideRight, width);
        out << shown.join(QLatin1Char('\n'));
    }
    return out;
}

// What is wrong with the title of `column` in the grid's header: empty when
// it is drawn as a plain header draws it where that header shows all of its
// ink across, and, where a plain header would cut some of it, when it shows
// the title with some of its lines wider than the place cut to the place with
// Qt's mark at their end, drawn as a plain header draws that text whole. For
// widths where the mark itself still fits: in a column narrower than the
// mark the grid shows part of the mark, which Qt's elided text does not.
inline QString TitleWholeOrMarked(QTableView* grid, int column, const QString& title) {
    if (!PlainHeaderCutsTitle(grid, column, title))
        return TitleNotShownAs(grid, column, title);
    const int width = TitlePlaceWidth(grid, column);
    for (const QString& text : MarkedTitles(QFontMetricsF(TitleFont(grid, column)), width, title))
        if (TitleNotShownAs(grid, column, text).isEmpty())
            return PlainHeaderCutsTitle(grid, column, text) ? text + QStringLiteral(": drawn cut")
                                                            : QString();
    return QStringLiteral("%1: a plain header cuts it, and it is not shown cut to %2 pixels with the mark")
        .arg(title)
        .arg(width);
}

// What a data grid cuts of the left-aligned `text` it draws in the cell at
// `index`, as it shows on screen: empty when the cell has the same ink as the
// text drawn unclipped in the grid's font at the cell's text place, and that
// ink stands within the cell's margins; else what differs.
inline QString CellTextCut(QTableView* grid, const QModelIndex& index, const QString& text) {
    grid->scrollTo(index);
    // The cell as the view hands it to the grid, without the grid line.
    const QRect cell = grid->visualRect(index);
    if (!grid->viewport()->rect().contains(cell))
        return QStringLiteral("the cell is out of view");
    const QImage drawn = grid->viewport()->grab(cell).toImage();
    QImage whole(cell.width() + 200, cell.height(), drawn.format());
    whole.fill(drawn.pixel(0, 0));
    const QRect place = CellTextRect(QRect(QPoint(0, 0), cell.size()));
    {
        QPainter painter(&whole);
        painter.setFont(grid->font());
        painter.setPen(grid->palette().color(QPalette::Text));
        painter.drawText(place, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip), text);
    }
    const int wanted = InkBounds(whole).right(), shown = InkBounds(drawn).right();
    if (wanted > place.right() || shown != wanted)
        return QStringLiteral("%1: ink to %2 of a text place to %3, shown to %4")
            .arg(text)
            .arg(wanted)
            .arg(place.right())
            .arg(shown);
    return QString();
}

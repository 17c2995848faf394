// The panel, the 3D label and the web label: where the panel paints its
// shadow, face, border and caption, how the 3D label sizes itself and where
// each effect puts its copies of the caption, and what the web label does when
// the desktop opens its link or refuses it.

#include "ScriptedUi.h"
#include "component/QZ3DLabelUnit.h"
#include "component/QZFonts.h"
#include "component/QZPanelUnit.h"
#include "component/WebLabelUnit.h"
#include "platform/Exceptions.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

// Checks the panel, 3D label and web label widgets through Qt Test by painting each widget to an
// RGB32 image and locating its parts by exact colour. ColorBox turns each colour into a bounding
// box, and VerifyCopyOffset reads where a shifted copy of the caption sits from two such boxes.
// Each test slot with a _data partner runs once per row of that table, and the metatype
// declarations here let the widgets' enum types serve as table columns. The web label tests point
// the desktop's http and mailto handlers at openLink, which appends to m_opened; each of those
// tests clears m_opened first and unsets the handlers before its checks.
Q_DECLARE_METATYPE(TBorderLine)
Q_DECLARE_METATYPE(TTextStyle)
Q_DECLARE_METATYPE(TDrawType)
Q_DECLARE_METATYPE(TAlignment)

namespace {

// A CJK face drawn without smoothing, so every pixel of a caption has exactly
// the colour it was drawn in.
QFont CaptionFont(int pixels = 24) {
    QFont font(QStringLiteral("宋体"));
    // Pixel size rather than point size keeps every measurement and expected offset independent of
    // the screen's resolution.
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage Render(QWidget* widget) {
    // grab paints the widget and its children into a pixmap; converting to RGB32 makes pixel()
    // return opaque values that match QColor::rgb() exactly.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel of exactly this colour (null when none).
QRect ColorBox(const QImage& image, const QColor& color) {
    // QColor::rgb() carries a full alpha byte, the same as every pixel of an RGB32 image, so a
    // plain equality test is enough.
    const QRgb wanted = color.rgb();
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == wanted)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Where a copy of the caption lies against the caption itself: a copy moved up
// and left shows beyond the caption's top-left corner, one moved down and right
// beyond its bottom-right corner (the caption covers the rest of the copy).
void VerifyCopyOffset(const QRect& copy, const QRect& caption, int offset, const char* what) {
    // Offset zero means the colour must not appear anywhere in the image.
    if (offset == 0) {
        QVERIFY2(copy.isNull(), what);
    } else if (offset < 0) {
        QVERIFY2(!copy.isNull(), what);
        // The same offset is checked on both axes, so each copy is expected to be shifted
        // diagonally. Example: caption left edge at 10 and copy left edge at 9 gives -1.
        QCOMPARE(copy.left() - caption.left(), offset);
        QCOMPARE(copy.top() - caption.top(), offset);
    } else {
        QVERIFY2(!copy.isNull(), what);
        // right() and bottom() are inclusive in QRect, so a copy one pixel down and right gives
        // exactly 1 here.
        QCOMPARE(copy.right() - caption.right(), offset);
        QCOMPARE(copy.bottom() - caption.bottom(), offset);
    }
}

// The size of a caption as the label measures it when it does not wrap.
QSize CaptionSize(const QString& text, bool showAccelChar = true) {
    // An empty bounding rectangle means no width limit, so the text is measured on one line.
    int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;
    // With the mnemonic flag an ampersand marks the next letter and takes no width; without it the
    // ampersand is measured as an ordinary character.
    if (showAccelChar)
        flags |= Qt::TextShowMnemonic;
    return QFontMetrics(CaptionFont()).boundingRect(QRect(), flags, text).size();
}

// Indexes the colors array in panelPanels' check, so this order must match that array's order.
enum PanelPart { Background, Shadow, Face, High, Low };

// Every part gets its own colour, so one pixel's colour identifies the part it belongs to.
const QColor kBackground(10, 200, 10), kShadow(60, 60, 60), kFace(250, 240, 200), kHigh(255, 0, 0),
    kLow(0, 0, 255), kText(0, 0, 0);

} // namespace

class TestLabels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void panelShadowWidthIsHeld_data();
    void panelShadowWidthIsHeld();
    void panelPixels_data();
    void panelPixels();
    void panelCaption_data();
    void panelCaption();
    void panelChildArea_data();
    void panelChildArea();
    void panelClicks();

    void labelAutoSize_data();
    void labelAutoSize();
    void labelRefitsOnlyWhenItShould_data();
    void labelRefitsOnlyWhenItShould();
    void labelWordWrapMeasuresWithinWidth();
    void labelRightJustifiedGrowsLeftward();
    void labelDrawTypes_data();
    void labelDrawTypes();
    void labelTransparency_data();
    void labelTransparency();
    void labelAccelerator_data();
    void labelAccelerator();
    void labelMouseEnterLeave();

    void webLabelOpensLink_data();
    void webLabelOpensLink();
    void webLabelRefusedLink_data();
    void webLabelRefusedLink();
    void webLabelOtherButtons();
    void webLabelHover_data();
    void webLabelHover();

public Q_SLOTS:
    // Public slot so QDesktopServices::setUrlHandler can call it by name; it records the full URL
    // text that the desktop was asked to open.
    void openLink(const QUrl& url) { m_opened << url.toString(); }

private:
    // URLs handed to openLink, in order; the web label tests clear it before clicking.
    QStringList m_opened;
};

void TestLabels::initTestCase() {
    InstallFontSubstitutions();
    // Stops the run early if the caption font resolves to any other family, since every pixel
    // offset and measured size below depends on that face.
    QVERIFY(QFontInfo(CaptionFont()).family().startsWith(QStringLiteral("AR PL UMing")));
}

// ---- panel

void TestLabels::panelShadowWidthIsHeld_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("held");
    QTest::newRow("within") << 3 << 3;
    QTest::newRow("none") << 0 << 0;
    // Values are held to the range 0 to 10: 25 is stored as 10 and -4 as 0.
    QTest::newRow("above ten") << 25 << 10;
    QTest::newRow("below zero") << -4 << 0;
}

void TestLabels::panelShadowWidthIsHeld() {
    QFETCH(int, value);
    QFETCH(int, held);
    TQZPanel panel;
    panel.SetShadowWidth(value);
    // Only the getter is checked here; nothing is painted.
    QCOMPARE(panel.ShadowWidth(), held);
}

void TestLabels::panelPixels_data() {
    QTest::addColumn<int>("shadowWidth");
    QTest::addColumn<TBorderLine>("border");
    QTest::addColumn<QPoint>("point");
    // The part is carried as an int because PanelPart has no declared metatype.
    QTest::addColumn<int>("part");

    // A 60 by 30 panel. The shadow runs from (2d, 2d) to the far corner, the
    // face lies s up and left of it; the border is one pixel round the face.
    QTest::newRow("no shadow: face at the top-left") << 0 << blNone << QPoint(0, 0) << int(Face);
    // With no shadow the face fills the whole 60 by 30 panel, out to its last pixel (59, 29).
    QTest::newRow("no shadow: face at the far corner") << 0 << blNone << QPoint(59, 29) << int(Face);
    // For width 2 the face ends at (57, 27); the shadow fills what lies to its right and below, as
    // far as (59, 29), and starts at x or y equal to 2.
    QTest::newRow("width 2: face ends") << 2 << blNone << QPoint(57, 27) << int(Face);
    QTest::newRow("width 2: shadow beyond the face") << 2 << blNone << QPoint(58, 28) << int(Shadow);
    QTest::newRow("width 2: shadow corner") << 2 << blNone << QPoint(59, 29) << int(Shadow);
    QTest::newRow("width 2: background above the shadow") << 2 << blNone << QPoint(59, 1) << int(Background);
    QTest::newRow("width 2: shadow's top edge") << 2 << blNone << QPoint(59, 2) << int(Shadow);
    QTest::newRow("width 2: background left of the shadow")
        << 2 << blNone << QPoint(1, 29) << int(Background);
    // For width 3 the face still covers (0, 0) and ends at (56, 26); the shadow starts at 57
    // beyond the face and at 2 along its edges.
    QTest::newRow("width 3: face from (-1, -1)") << 3 << blNone << QPoint(0, 0) << int(Face);
    QTest::newRow("width 3: face ends at W - 3") << 3 << blNone << QPoint(56, 26) << int(Face);
    QTest::newRow("width 3: shadow from W - 3") << 3 << blNone << QPoint(57, 27) << int(Shadow);
    QTest::newRow("width 3: background at (57, 1)") << 3 << blNone << QPoint(57, 1) << int(Background);
    QTest::newRow("width 3: shadow from (2, 2)") << 3 << blNone << QPoint(2, 29) << int(Shadow);
    // For width 10 the face ends at (49, 19) and the shadow begins at 10, so (9, 29) is still
    // background.
    QTest::newRow("width 10: face ends at (49, 19)") << 10 << blNone << QPoint(49, 19) << int(Face);
    QTest::newRow("width 10: shadow from (10, 10)") << 10 << blNone << QPoint(10, 29) << int(Shadow);
    QTest::newRow("width 10: background left of it") << 10 << blNone << QPoint(9, 29) << int(Background);

    // Raised: light up the left side and along the top, dark down the right
    // side and back along the bottom; each stroke stops short of its end point.
    QTest::newRow("raised: left side") << 2 << blRaised << QPoint(0, 14) << int(High);
    QTest::newRow("raised: top-left corner") << 2 << blRaised << QPoint(0, 0) << int(High);
    QTest::newRow("raised: top") << 2 << blRaised << QPoint(30, 0) << int(High);
    // The top stroke stops before the right edge, so the top-right corner takes the dark stroke
    // down the right side.
    QTest::newRow("raised: top-right corner is dark") << 2 << blRaised << QPoint(57, 0) << int(Low);
    QTest::newRow("raised: right side") << 2 << blRaised << QPoint(57, 14) << int(Low);
    QTest::newRow("raised: bottom-right corner") << 2 << blRaised << QPoint(57, 27) << int(Low);
    QTest::newRow("raised: bottom") << 2 << blRaised << QPoint(30, 27) << int(Low);
    // The bottom stroke stops before the left edge, so the bottom-left corner keeps the light
    // stroke of the left side.
    QTest::newRow("raised: bottom-left corner is light") << 2 << blRaised << QPoint(0, 27) << int(High);
    QTest::newRow("raised: inside is face") << 2 << blRaised << QPoint(1, 1) << int(Face);
    QTest::newRow("lowered: left side") << 2 << blLowered << QPoint(0, 14) << int(Low);
    QTest::newRow("lowered: right side") << 2 << blLowered << QPoint(57, 14) << int(High);
    QTest::newRow("lowered: bottom") << 2 << blLowered << QPoint(30, 27) << int(High);
    // Without a shadow the face reaches the panel's edges, so the bevel sits on x = 59 and y = 29.
    QTest::newRow("no shadow: border on the outer pixels") << 0 << blRaised << QPoint(59, 14) << int(Low);
    QTest::newRow("no shadow: bottom-left corner") << 0 << blRaised << QPoint(0, 29) << int(High);
    QTest::newRow("no border: the edge is face") << 2 << blNone << QPoint(0, 14) << int(Face);
}

void TestLabels::panelPixels() {
    QFETCH(int, shadowWidth);
    QFETCH(TBorderLine, border);
    QFETCH(QPoint, point);
    QFETCH(int, part);

    TQZPanel panel;
    panel.resize(60, 30);
    panel.SetColor(kBackground);
    panel.SetShadowColor(kShadow);
    panel.SetFaceColor(kFace);
    panel.SetColor_High(kHigh);
    panel.SetColor_Low(kLow);
    panel.SetBorderLine(border);
    panel.SetShadowWidth(shadowWidth);
    // QColor is built from the RGB32 pixel and compared with the entry that part indexes.
    const QColor colors[] = {kBackground, kShadow, kFace, kHigh, kLow};
    QCOMPARE(QColor(Render(&panel).pixel(point)), colors[part]);
}

void TestLabels::panelCaption_data() {
    QTest::addColumn<TTextStyle>("style");
    QTest::addColumn<int>("copyOffset");
    QTest::newRow("none: drawn once") << txNone << 0;
    // The raised style draws the light copy one pixel up and left of the caption; lowered draws it
    // one pixel down and right.
    QTest::newRow("raised: light copy up and left") << txRaised << -1;
    QTest::newRow("lowered: light copy down and right") << txLowered << 1;
}

void TestLabels::panelCaption() {
    QFETCH(TTextStyle, style);
    QFETCH(int, copyOffset);

    TQZPanel panel;
    panel.resize(120, 50);
    panel.setFont(CaptionFont());
    panel.SetBorderLine(blNone);
    panel.SetFaceColor(kFace);
    panel.SetColor_High(kHigh);
    panel.SetFontColor(kText);
    panel.SetTextStyle(style);
    // The caption mixes a CJK character with a Latin W, so its ink fits within one line of text.
    panel.SetCaption(QStringLiteral("青W"));
    const QImage image = Render(&panel);
    // The caption is the only thing painted in kText, and the light copy the only thing in kHigh,
    // so each box locates one drawing.
    const QRect caption = ColorBox(image, kText);
    QVERIFY(!caption.isNull());
    VerifyCopyOffset(ColorBox(image, kHigh), caption, copyOffset, "light copy");

    // The caption lies in a band one line of "W" high, centred in the face
    // (0, 0)-(118, 48), and in the middle of the face across.
    const int lineHeight = QFontMetrics(CaptionFont()).height();
    // Example: a line height of 28 would give top = (48 - 28) / 2 = 10, so the caption's ink must
    // lie in rows 10 to 37.
    const int top = (0 + 48 - lineHeight) / 2;
    QVERIFY(caption.top() >= top && caption.bottom() < top + lineHeight);
    // 59 is the middle column of the face's span 0 to 118; three pixels allow for uneven glyph
    // ink.
    QVERIFY(qAbs(caption.center().x() - 59) <= 3);
}

void TestLabels::panelChildArea_data() {
    QTest::addColumn<int>("shadowWidth");
    QTest::addColumn<QRect>("area");
    // The panel's own area inside its one-pixel bevel, (1, 1)-(W - 1, H - 1),
    // grown by d and moved d up and left.
    QTest::newRow("no shadow") << 0 << QRect(1, 1, 78, 38);
    // Width 2 moves the area to (-1, -1) and widens it to 80 by 40; width 5 gives (-3, -3) with
    // size 82 by 42.
    QTest::newRow("width 2") << 2 << QRect(-1, -1, 80, 40);
    QTest::newRow("width 5") << 5 << QRect(-3, -3, 82, 42);
}

void TestLabels::panelChildArea() {
    QFETCH(int, shadowWidth);
    QFETCH(QRect, area);

    QWidget window;
    auto* panel = new TQZPanel(&window);
    panel->setGeometry(10, 10, 80, 40);
    auto* layout = new QVBoxLayout(panel);
    // Zero margins make the child's geometry equal the panel's child area, so the two can be
    // compared directly.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* child = new QWidget;
    layout->addWidget(child);
    window.show();
    // The window is shown and exposed first so the layout has run once; the shadow width is then
    // changed on a live panel, which must lay its children out again.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    panel->SetShadowWidth(shadowWidth);
    QCOMPARE(panel->ChildArea(), area);
    QCOMPARE(child->geometry(), area);

    // It follows the panel's size, and a child added later shares it.
    panel->resize(100, 50);
    // Resizing from 80 by 40 to 100 by 50 adds 20 to the area's width and 10 to its height and
    // leaves its top-left corner where it was.
    const QRect grown = area.adjusted(0, 0, 20, 10);
    QCOMPARE(child->geometry(), grown);
    auto* second = new QWidget;
    layout->addWidget(second);
    // Adding a widget only posts a layout request; flushing posted events makes the layout place
    // both children before the checks.
    QCoreApplication::sendPostedEvents(); // the layout's request to run again
    QCOMPARE(child->geometry().topLeft(), grown.topLeft());
    QCOMPARE(child->geometry().width(), grown.width());
    // The vertical layout stacks the two children: the first keeps the area's top-left corner and
    // width, and the second ends at its bottom-right corner.
    QCOMPARE(second->geometry().bottomRight(), grown.bottomRight());
}

void TestLabels::panelClicks() {
    TQZPanel panel;
    int clicks = 0, doubleClicks = 0;
    // QCOMPARE inside the handler returns from the handler on failure and records that failure in
    // the test's result.
    panel.OnClick = [&](QObject* sender) {
        QCOMPARE(sender, &panel);
        ++clicks;
        // The panel must absorb the thrown EAbort: the test goes on, and ScriptedUi records no
        // shown message.
        throw EAbort(); // a refusal inside the handler ends there
    };
    panel.OnDblClick = [&](QObject*) { ++doubleClicks; };
    ScriptedUi ui;
    QTest::mouseClick(&panel, Qt::LeftButton);
    // A right click must not call OnClick, so the count stays at one.
    QTest::mouseClick(&panel, Qt::RightButton);
    QCOMPARE(clicks, 1);
    QTest::mouseDClick(&panel, Qt::LeftButton);
    QCOMPARE(doubleClicks, 1);
    // Shown counts messages put up while ui exists; zero means neither the abort nor the clicks
    // made the panel show anything.
    QCOMPARE(ui.Shown.size(), 0);
}

// ---- 3D label

void TestLabels::labelAutoSize_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("showAccelChar");
    QTest::addColumn<TDrawType>("drawType");
    QTest::addColumn<int>("indent");
    QTest::addColumn<QSize>("expected");

    const QString title = QStringLiteral("查找条件：全部数据");
    // Measured with accelerators shown, matching the label's default used in most rows.
    const QSize size = CaptionSize(title);
    // The measured caption, plus its offset, plus 2 (or the shadow's indent).
    QTest::newRow("light raised: 2 more") << title << true << dtLightRaised << 2 << size + QSize(2, 2);
    QTest::newRow("heavy insert: 2 more") << title << true << dtHeavyInsert << 2 << size + QSize(2, 2);
    QTest::newRow("none: 2 more") << title << true << dtNone << 2 << size + QSize(2, 2);
    QTest::newRow("shadow 3: 3 more") << title << true << dtShadow << 3 << size + QSize(3, 3);
    // A negative indent of -3 adds twice its size, 6, to each side of the measured caption; an
    // indent of 0 adds nothing.
    QTest::newRow("shadow -3: 6 more") << title << true << dtShadow << -3 << size + QSize(6, 6);
    QTest::newRow("shadow 0: exactly the caption") << title << true << dtShadow << 0 << size;

    const QSize blank = CaptionSize(QStringLiteral(" ")) + QSize(2, 2);
    // An empty caption and a lone ampersand are both measured as one blank, so the label never
    // shrinks to nothing.
    QTest::newRow("empty caption: one blank") << QString() << true << dtLightRaised << 2 << blank;
    QTest::newRow("lone &: one blank") << QStringLiteral("&") << true << dtLightRaised << 2 << blank;
    QTest::newRow("lone & shown as it is") << QStringLiteral("&") << false << dtLightRaised << 2
                                           << CaptionSize(QStringLiteral("&"), false) + QSize(2, 2);
    QTest::newRow("accelerator mark takes no room")
        << QStringLiteral("姓名(&N)") << true << dtLightRaised << 2
        << CaptionSize(QStringLiteral("姓名(&N)")) + QSize(2, 2);
    QTest::newRow("without accelerators & takes room")
        << QStringLiteral("姓名(&N)") << false << dtLightRaised << 2
        << CaptionSize(QStringLiteral("姓名(&N)"), false) + QSize(2, 2);
    // Two bytes a character in the users' code page: 127 characters fit 255 bytes.
    QTest::newRow("long caption cut at 255 bytes")
        << QString(200, QChar(0x4EBA)) << true << dtLightRaised << 2
        << CaptionSize(QString(127, QChar(0x4EBA))) + QSize(2, 2);
}

void TestLabels::labelAutoSize() {
    QFETCH(QString, caption);
    QFETCH(bool, showAccelChar);
    QFETCH(TDrawType, drawType);
    QFETCH(int, indent);
    QFETCH(QSize, expected);

    TQZ3DLabel label;
    // The label is moved before the caption is set, so the final position shows which edge
    // auto-size kept.
    label.move(30, 40);
    label.setFont(CaptionFont());
    label.SetShowAccelChar(showAccelChar);
    label.SetShadowIndent(indent);
    label.SetDrawType(drawType);
    // Setting "x" first makes the tested caption a real change even when that caption is empty, so
    // the label sizes itself for it.
    label.SetCaption(QStringLiteral("x"));
    label.SetCaption(caption);
    QCOMPARE(label.size(), expected);
    QCOMPARE(label.pos(), QPoint(30, 40)); // a left-justified label keeps its left edge
}

void TestLabels::labelRefitsOnlyWhenItShould_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("refits");
    QTest::newRow("caption changed") << "caption" << true;
    QTest::newRow("font changed") << "font" << true;
    QTest::newRow("draw type set, even to the same") << "drawType" << true;
    QTest::newRow("ignored indent on a shadow label") << "indent60Shadow" << true;
    QTest::newRow("ignored indent on a raised label") << "indent60Raised" << false;
    QTest::newRow("alignment changed") << "alignment" << false;
    QTest::newRow("colours changed") << "colors" << false;
    QTest::newRow("caption changed without auto-size") << "captionNoAutoSize" << false;
    QTest::newRow("auto-size switched on") << "autoSizeOn" << true;
}

void TestLabels::labelRefitsOnlyWhenItShould() {
    QFETCH(QString, action);
    QFETCH(bool, refits);

    TQZ3DLabel label;
    // A 12-pixel, two-character caption fits far inside 200 by 100, so a label that shrinks below
    // that from 300 by 200 has been refitted.
    label.setFont(CaptionFont(12));
    // Only the indent60Shadow row starts with a shadow label; every other row starts raised, which
    // matters for the indent rows.
    label.SetDrawType(action == QLatin1String("indent60Shadow") ? dtShadow : dtLightRaised);
    label.SetCaption(QStringLiteral("部门"));
    const QSize big(300, 200);
    label.resize(big);

    if (action == QLatin1String("caption")) {
        label.SetCaption(QStringLiteral("部门名称"));
    } else if (action == QLatin1String("font")) {
        label.setFont(CaptionFont(20));
    } else if (action == QLatin1String("drawType")) {
        label.SetDrawType(dtLightRaised);
    } else if (action.startsWith(QLatin1String("indent60"))) {
        label.SetShadowIndent(60);
        // 60 is held to 2 on both draw types, yet only the shadow label refits after the call.
        QCOMPARE(label.ShadowIndent(), 2);
    } else if (action == QLatin1String("alignment")) {
        label.SetAlignment(taCenter);
    } else if (action == QLatin1String("colors")) {
        label.SetLightColor(Qt::red);
        label.SetDarkColor(Qt::blue);
    } else if (action == QLatin1String("captionNoAutoSize")) {
        label.SetAutoSize(false);
        label.SetCaption(QStringLiteral("部门名称"));
    } else if (action == QLatin1String("autoSizeOn")) {
        label.SetAutoSize(false);
        label.resize(big);
        // Switching auto-size back on refits straight away, without waiting for a caption change.
        label.SetAutoSize(true);
    }
    if (refits)
        QVERIFY(label.width() < 200 && label.height() < 100);
    else
        QCOMPARE(label.size(), big);
}

void TestLabels::labelWordWrapMeasuresWithinWidth() {
    TQZ3DLabel label;
    label.setFont(CaptionFont());
    label.SetCaption(QStringLiteral("查找条件：部门名称"));
    // With auto-size on, the label already fits the caption on one line after SetCaption.
    const QSize oneLine = label.size();
    label.resize(oneLine.width() / 2, oneLine.height());
    label.SetWordWrap(true);
    // The wrapped label keeps the width it was given, give or take the 2 pixels auto-size adds.
    QVERIFY(label.width() <= oneLine.width() / 2 + 2);
    // oneLine.height() - 2 is one line of caption, so the text must now take at least two lines.
    QVERIFY(label.height() >= 2 * (oneLine.height() - 2));
}

void TestLabels::labelRightJustifiedGrowsLeftward() {
    TQZ3DLabel label;
    label.setFont(CaptionFont());
    label.SetAlignment(taRightJustify);
    label.SetCaption(QStringLiteral("部门"));
    label.move(400, 20);
    // The right edge is recorded after the move, since the move itself changes x.
    const int right = label.x() + label.width();
    label.SetCaption(QStringLiteral("部门：人事处"));
    // The new caption is wider than all but its last character, so the label has truly grown.
    QVERIFY(label.width() > CaptionSize(QStringLiteral("部门：人事")).width());
    // The growth goes to the left; the right edge stays.
    QCOMPARE(label.x() + label.width(), right);
    label.SetCaption(QStringLiteral("部"));
    // Shrinking also keeps the right edge, so x moves right by the width that was lost.
    QCOMPARE(label.x() + label.width(), right);
    QCOMPARE(label.y(), 20);
}

void TestLabels::labelDrawTypes_data() {
    QTest::addColumn<TDrawType>("drawType");
    QTest::addColumn<int>("indent");
    // Each offset is read as VerifyCopyOffset reads it: negative means up and left, positive down
    // and right.
    QTest::addColumn<int>("lightOffset"); // where the light copy lies against the caption; 0: none
    QTest::addColumn<int>("darkOffset");

    QTest::newRow("none") << dtNone << 2 << 0 << 0;
    QTest::newRow("shadow 3: dark copy down and right") << dtShadow << 3 << 0 << 3;
    // With indent -3 the dark copy sits 3 pixels up and left of the caption: the caption is the
    // one moved down and right.
    QTest::newRow("shadow -3: caption moves instead") << dtShadow << -3 << 0 << -3;
    QTest::newRow("light raised") << dtLightRaised << 2 << -1 << 0;
    // The heavy types add a dark copy opposite the light one; insert swaps both sides compared
    // with raised.
    QTest::newRow("heavy raised") << dtHeavyRaised << 2 << -1 << 1;
    QTest::newRow("light insert") << dtLightInsert << 2 << 1 << 0;
    QTest::newRow("heavy insert") << dtHeavyInsert << 2 << 1 << -1;
}

void TestLabels::labelDrawTypes() {
    QFETCH(TDrawType, drawType);
    QFETCH(int, indent);
    QFETCH(int, lightOffset);
    QFETCH(int, darkOffset);

    const QColor light(255, 0, 0), dark(0, 0, 255);
    TQZ3DLabel label;
    // Auto-size is off so the label stays 200 by 60, and (199, 59) lies beyond the caption, on
    // background.
    label.SetAutoSize(false);
    label.setGeometry(0, 0, 200, 60);
    label.setFont(CaptionFont());
    label.SetColor(kBackground);
    label.SetFontColor(kText);
    label.SetLightColor(light);
    label.SetDarkColor(dark);
    label.SetShadowIndent(indent);
    label.SetDrawType(drawType);
    // The caption is set last so every colour and effect is in place when it is painted.
    label.SetCaption(QStringLiteral("人事W"));

    QImage image = Render(&label);
    const QRect caption = ColorBox(image, kText);
    QVERIFY(!caption.isNull());
    QCOMPARE(QColor(image.pixel(199, 59)), kBackground);
    VerifyCopyOffset(ColorBox(image, light), caption, lightOffset, "light copy");
    VerifyCopyOffset(ColorBox(image, dark), caption, darkOffset, "dark copy");

    // Disabled: the caption once, in the grey text colour, without any effect.
    label.setEnabled(false);
    image = Render(&label);
    QVERIFY(ColorBox(image, light).isNull());
    QVERIFY(ColorBox(image, dark).isNull());
    QVERIFY(ColorBox(image, kText).isNull());
    // GrayTextColor supplies the colour the disabled caption is expected in; neither effect colour
    // nor kText may appear.
    const QRect gray = ColorBox(image, GrayTextColor());
    QVERIFY(!gray.isNull());
    // A disabled label draws the caption where its top-left corner would be without any effect.
    // For a shadow with indent -3 the enabled caption had been moved 3 down and right, so the grey
    // caption lies 3 up and left of it; every other type draws it in the same place.
    QCOMPARE(gray.topLeft(), caption.topLeft() - QPoint(drawType == dtShadow && indent < 0 ? 3 : 0,
                                                        drawType == dtShadow && indent < 0 ? 3 : 0));
}

void TestLabels::labelTransparency_data() {
    QTest::addColumn<bool>("transparent");
    QTest::newRow("opaque: its own colour") << false;
    QTest::newRow("transparent: the parent shows") << true;
}

void TestLabels::labelTransparency() {
    QFETCH(bool, transparent);
    const QColor parentColor(255, 255, 0);
    QWidget parent;
    parent.resize(100, 60);
    QPalette p = parent.palette();
    p.setColor(QPalette::Window, parentColor);
    parent.setPalette(p);
    // Auto-fill makes the parent paint its Window colour, which is what a transparent label must
    // let through.
    parent.setAutoFillBackground(true);
    auto* label = new TQZ3DLabel(&parent);
    label->setFont(CaptionFont());
    label->SetCaption(QStringLiteral("人"));
    // Before SetColor the label reports the parent's Window colour.
    QCOMPARE(label->Color(), parentColor); // the parent's colour until set
    label->SetColor(kBackground);
    label->SetTransparent(transparent);
    const QImage image = Render(&parent);
    // The label sits at the parent's origin, so its bottom-right corner has the same coordinates
    // in the parent's image; with a one-character caption that corner holds no text.
    const QPoint corner(label->width() - 1, label->height() - 1);
    QCOMPARE(QColor(image.pixel(corner)), transparent ? parentColor : kBackground);
}

void TestLabels::labelAccelerator_data() {
    QTest::addColumn<bool>("showAccelChar");
    QTest::addColumn<bool>("labelEnabled");
    QTest::addColumn<bool>("targetEnabled");
    QTest::addColumn<bool>("focused");
    QTest::newRow("focuses its control") << true << true << true << true;
    QTest::newRow("not without accelerators") << false << true << true << false;
    QTest::newRow("not while disabled") << true << false << true << false;
    QTest::newRow("not when the control cannot take the focus") << true << true << false << false;
}

void TestLabels::labelAccelerator() {
    QFETCH(bool, showAccelChar);
    QFETCH(bool, labelEnabled);
    QFETCH(bool, targetEnabled);
    QFETCH(bool, focused);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    auto* label = new TQZ3DLabel;
    auto* target = new QLineEdit;
    layout->addWidget(other);
    layout->addWidget(label);
    layout->addWidget(target);
    label->SetCaption(QStringLiteral("姓名(&N)"));
    // Each row turns off at most one of the conditions, so any one of them alone blocks the focus
    // change.
    label->SetFocusControl(target);
    label->SetShowAccelChar(showAccelChar);
    label->setEnabled(labelEnabled);
    target->setEnabled(targetEnabled);
    window.show();
    window.activateWindow();
    // Alt key presses only reach the label's accelerator handling while the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on another line edit so a move to the target can be seen.
    other->setFocus();
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(target->hasFocus(), focused);

    // The control going away clears the label's reference to it, and the
    // accelerator then focuses nothing.
    delete target;
    // The reference is expected to clear itself when the target is destroyed; the label is never
    // told directly.
    QCOMPARE(label->FocusControl(), nullptr);
    other->setFocus();
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    // After the control is gone Alt+N must leave focus where it was.
    QVERIFY(other->hasFocus());
}

void TestLabels::labelMouseEnterLeave() {
    TQZ3DLabel label;
    QStringList seen;
    label.OnMouseEnter = [&](QObject* sender) { seen << (sender == &label ? "enter" : "?"); };
    label.OnMouseLeave = [&](QObject* sender) { seen << (sender == &label ? "leave" : "?"); };
    // The events go straight to the label, so no real pointer or shown window is needed; each
    // handler records only if it receives the label as sender.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&label, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &leave);
    QCOMPARE(seen, QStringList({"enter", "leave"}));
}

// ---- web label

void TestLabels::webLabelOpensLink_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    QTest::newRow("web address") << "http://www.example.com/a?b=1"
                                 << "http://www.example.com/a?b=1";
    QTest::newRow("bare host") << "www.example.com"
                               << "http://www.example.com";
    QTest::newRow("mail link") << "mailto:hr@example.com"
                               << "mailto:hr@example.com";
}

void TestLabels::webLabelOpensLink() {
    QFETCH(QString, link);
    QFETCH(QString, opened);

    // The desktop's handlers for these schemes are this test's own.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openLink");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openLink");
    // m_opened is shared by the web label tests, so it starts empty for each row.
    m_opened.clear();

    TWebLabel label;
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    // A new web label shows a pointing-hand cursor and blue text before any link is set.
    QCOMPARE(label.FontColor(), ColorFromBgr(clBlue));
    label.SetURLAdd(link);
    QStringList events;
    label.OnClick = [&](QObject*) { events << "click"; };
    label.OnErrorLoading = [&](QObject*, const QString& message) { events << message; };
    QTest::mouseClick(&label, Qt::LeftButton);

    // The handlers are removed before any check, so a failing comparison cannot leave them
    // installed for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(m_opened, QStringList{opened});
    // A link that opens fires OnClick only, and OnErrorLoading stays silent.
    QCOMPARE(events, QStringList{"click"});
    // After the release the text is blue again.
    QCOMPARE(label.FontColor(), ColorFromBgr(clBlue));
}

void TestLabels::webLabelRefusedLink_data() {
    QTest::addColumn<QString>("link");
    QTest::newRow("no link") << QString();
    // The test platform opens nothing by itself: a scheme without a handler is refused.
    QTest::newRow("scheme nobody takes") << "qz-no-such-scheme:x";
}

void TestLabels::webLabelRefusedLink() {
    QFETCH(QString, link);
    // An empty link is refused on every platform; a real scheme is only sure to be refused on the
    // offscreen platform.
    if (!link.isEmpty() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("only the offscreen platform refuses every scheme without a handler");

    ScriptedUi ui;
    TWebLabel label;
    label.SetURLAdd(link);
    const QColor before(0, 128, 0);
    label.SetFontColor(before);
    QStringList errors;
    label.OnErrorLoading = [&](QObject* sender, const QString& message) {
        QCOMPARE(sender, &label);
        errors << message;
    };

    QTest::mousePress(&label, Qt::LeftButton);
    // The text turns red while the button is held and goes back on release.
    QCOMPARE(label.FontColor(), ColorFromBgr(clRed)); // the click colour while held down
    QTest::mouseRelease(&label, Qt::LeftButton);
    // A refused link reports a fixed message to OnErrorLoading, naming the label as sender.
    QCOMPARE(errors, QStringList{"Unable to load browser"});
    QCOMPARE(label.FontColor(), before);
    QCOMPARE(ui.Shown.size(), 0); // the label itself shows no message

    // Without a handler for the refusal nothing else happens, and a refusal
    // raised inside the handler stops there.
    label.OnErrorLoading = [](QObject*, const QString&) { throw EAbort(); };
    // This handler throws EAbort, which must stop inside the label; the second click checks that a
    // null handler is allowed too.
    QTest::mouseClick(&label, Qt::LeftButton);
    label.OnErrorLoading = nullptr;
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(ui.Shown.size(), 0);
}

void TestLabels::webLabelOtherButtons() {
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openLink");
    m_opened.clear();
    TWebLabel label;
    label.SetURLAdd(QStringLiteral("http://www.example.com"));
    // A right press leaves the colour at blue and the right release opens nothing.
    QTest::mousePress(&label, Qt::RightButton);
    QCOMPARE(label.FontColor(), ColorFromBgr(clBlue));
    QTest::mouseRelease(&label, Qt::RightButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QVERIFY(m_opened.isEmpty());

    // A right press still records the colour that a left release restores.
    label.SetFontColor(Qt::darkMagenta);
    QTest::mousePress(&label, Qt::RightButton);
    label.SetFontColor(Qt::darkYellow);
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openLink");
    // A left release still opens the link and restores the colour saved at the right press, not
    // darkYellow, which was set afterwards.
    QTest::mouseRelease(&label, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(label.FontColor(), QColor(Qt::darkMagenta));
    QCOMPARE(m_opened.size(), 1);
}

void TestLabels::webLabelHover_data() {
    QTest::addColumn<bool>("enableHover");
    QTest::newRow("hover on") << true;
    QTest::newRow("hover off") << false;
}

void TestLabels::webLabelHover() {
    QFETCH(bool, enableHover);
    TWebLabel label;
    label.SetEnableHover(enableHover);
    int hovers = 0;
    label.OnHover = [&](QObject* sender) {
        QCOMPARE(sender, &label);
        ++hovers;
    };
    // Two moves give two hover calls, so every move reports, not only the first.
    for (int x : {2, 3}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 2), QPointF(x, 2), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&label, &move);
    }
    QCOMPARE(hovers, enableHover ? 2 : 0);
    // While hovering the text turns teal; with hover off it stays at the default blue.
    QCOMPARE(label.FontColor(), ColorFromBgr(enableHover ? clTeal : clBlue));
    // Leaving does not bring the colour back.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &leave);
    QCOMPARE(label.FontColor(), ColorFromBgr(enableHover ? clTeal : clBlue));
}

// Builds the application object and runs every private slot in declaration order; the moc include
// is needed because TestLabels is declared in this source file.
QTEST_MAIN(TestLabels)
#include "tst_labels.moc"

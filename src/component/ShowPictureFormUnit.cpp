/*
 * Shows one picture in a maximised dialog and lets the left mouse button drag it about.
 * LoadPicture decodes a BMP or JPEG into m_picture and into the hidden label Image1, then shows
 * it. showEvent and resizeEvent call FitPicture, which places Image1 by FitPictureRect. A
 * transparent TPictureMouseLayer covers the whole panel, catches every mouse event and passes it
 * through its callbacks to mouseDown, mouseMove and mouseUp, which move Image1 and set m_moved.
 */
#include "component/ShowPictureFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "component/JpegImage.h"
#include "platform/Numbers.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

QRect FitPictureRect(const QSize& picture, const QSize& panel) {
    const int pw = panel.width(), ph = panel.height();
    const int iw = picture.width(), ih = picture.height();
    int width = iw, height = ih;
    // Worked case: a 2000×1000 picture in a 1000×800 panel is too wide, so w=1000 and h=500. The
    // height check is skipped because 500 is within 770. Centring then gives x=0 and
    // y=(770−500)/2=135.
    if (iw > pw || ih > ph - 30) {
        int w = 0, h = 0;
        if (iw > pw) {
            w = pw;
            h = RoundHalfEven(double(pw) / iw * ih);
        }
        // The height limit is applied when the width never forced a shrink, or when the
        // width-scaled height is still taller than the panel less 30.
        if (ih > ph - 30 && (w == 0 || h > ph - 30)) {
            h = ph - 30;
            w = RoundHalfEven(double(ph - 30) / ih * iw);
        }
        // If rounding makes a side 0, as with a hair-thin picture, the picture keeps its own size.
        if (w != 0 && h != 0) {
            width = w;
            height = h;
        }
    }
    const double left = (pw - width) / 2.0;
    const int x = left > 0 ? RoundHalfEven(left) : 0;
    // When the panel has no more than 30 pixels to spare below the picture, it sits at the top.
    const int y = ph - height > 30 ? RoundHalfEven((ph - 30 - height) / 2.0) : 0;
    return QRect(x, y, width, height);
}

// ---------------------------------------------------------------- TPictureMouseLayer

void TPictureMouseLayer::mousePressEvent(QMouseEvent* e) {
    GuardedCall([&] {
        // Each handler is called only when the form has set it.
        if (OnMouseDown)
            OnMouseDown(e);
    });
}

void TPictureMouseLayer::mouseMoveEvent(QMouseEvent* e) {
    GuardedCall([&] {
        if (OnMouseMove)
            OnMouseMove(e);
    });
}

void TPictureMouseLayer::mouseReleaseEvent(QMouseEvent* e) {
    GuardedCall([&] {
        if (OnMouseUp)
            OnMouseUp(e);
    });
}

// ---------------------------------------------------------------- TShowPictureForm

TShowPictureForm::TShowPictureForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("图片浏览"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);

    Panel2 = new QFrame(this);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    Panel2->setAutoFillBackground(true);
    QPalette pal = Panel2->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel2->setPalette(pal);

    Image1 = new QLabel(Panel2);
    Image1->setScaledContents(true);
    Image1->setAlignment(Qt::AlignCenter);
    // Image1 stays hidden until a picture loads, so insideImage refuses every point before then.
    Image1->hide();

    // The layer is created after Image1, so it sits above it and receives the clicks.
    Label1 = new TPictureMouseLayer(Panel2);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->OnMouseDown = [this](QMouseEvent* e) { mouseDown(e); };
    Label1->OnMouseMove = [this](QMouseEvent* e) { mouseMove(e); };
    Label1->OnMouseUp = [this](QMouseEvent* e) { mouseUp(e); };
    Panel2->setGeometry(rect());
    Label1->setGeometry(Panel2->rect());
}

bool TShowPictureForm::LoadPicture(const QString& fileName, const QString& typeName) {
    // The kind comes from typeName's extension: "photo.jpeg" gives "JPEG".
    const QString kind = QFileInfo(typeName).suffix().toUpper();
    QImage image;
    bool ok = true;
    if (kind == QLatin1String("BMP"))
        ok = image.load(fileName, "BMP");
    else if (kind == QLatin1String("JPG") || kind == QLatin1String("JPEG"))
        ok = LoadJpegFile(fileName, image);
    else
        return true; // a kind the viewer does not show: nothing to load
    if (!ok || image.isNull()) {
        ShowInfoBox(QStringLiteral("图形文件装载过程发生错误"));
        return false;
    }
    m_picture = image;
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->resize(image.size());
    Image1->show();
    // The mouse layer is raised again so the shown image never covers it.
    Label1->raise();
    return true;
}

void TShowPictureForm::FitPicture() {
    if (m_picture.isNull())
        return;
    Image1->setGeometry(FitPictureRect(m_picture.size(), Panel2->size()));
}

void TShowPictureForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ForceFocus(this);
    // The drag flag is cleared on each show so the picture is fitted again.
    m_moved = false;
    FitPicture();
}

// The panel fills the window; until the user drags the picture, a new size
// (the window reaching its maximised size) fits it again.
void TShowPictureForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Panel2->setGeometry(rect());
    Label1->setGeometry(Panel2->rect());
    if (isVisible() && !m_moved)
        FitPicture();
}

// The right and bottom edges count as inside, one pixel past geometry's right() and bottom().
bool TShowPictureForm::insideImage(const QPoint& p) const {
    const QRect r = Image1->geometry();
    return !Image1->isHidden() && p.x() >= r.left() && p.x() <= r.left() + r.width() && p.y() >= r.top() &&
           p.y() <= r.top() + r.height();
}

void TShowPictureForm::mouseDown(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->button() != Qt::LeftButton || !insideImage(p))
        return;
    m_startPoint = p;
    m_startImage = Image1->pos();
    m_dragging = true;
    // After a drag, resizeEvent no longer refits the picture.
    m_moved = true;
}

void TShowPictureForm::mouseMove(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    Label1->setCursor(insideImage(p) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The image keeps its offset from the press: pressing at (100,100) with the image at (20,30),
    // then moving to (110,95), puts it at (30,25).
    if (m_dragging)
        Image1->move(p.x() + m_startImage.x() - m_startPoint.x(),
                     p.y() + m_startImage.y() - m_startPoint.y());
}

void TShowPictureForm::mouseUp(QMouseEvent*) {
    m_dragging = false;
}

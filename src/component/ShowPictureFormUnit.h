#pragma once
// TShowPictureForm: the picture viewer "图片浏览". LoadPicture reads a BMP or a
// JPEG file (the kind named by another name's extension, since stored pictures
// have none of their own); the caller then shows the window modally. On show
// the picture is fitted into the panel (shrunk to fit, never enlarged) and
// centred; the left mouse button drags it about.

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <functional>

class QFrame;
class QLabel;

// Where a picture of the given size goes in a panel of the given size: shrunk
// proportionally when it is wider than the panel or taller than the panel less
// 30 pixels, then centred (the 30 pixels kept free at the bottom).
QRect FitPictureRect(const QSize& picture, const QSize& panel);

// The transparent layer over the whole panel that takes the mouse.
class TPictureMouseLayer : public QWidget {
    Q_OBJECT
public:
    explicit TPictureMouseLayer(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }
    std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class TShowPictureForm : public QDialog {
    Q_OBJECT
public:
    explicit TShowPictureForm(QWidget* parent = nullptr);

    QFrame* Panel2;
    QLabel* Image1;
    TPictureMouseLayer* Label1;

    // Loads the file as a bitmap (".BMP") or a JPEG (".JPG", ".JPEG") by the
    // upper-cased extension of typeName; another extension loads nothing.
    // False, after the message "图形文件装载过程发生错误", when reading failed.
    bool LoadPicture(const QString& fileName, const QString& typeName);
    // The picture loaded (null when none).
    QImage Picture() const { return m_picture; }
    // Fits the picture into the panel as it is now sized.
    void FitPicture();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool insideImage(const QPoint& p) const;
    void mouseDown(QMouseEvent* e);
    void mouseMove(QMouseEvent* e);
    void mouseUp(QMouseEvent* e);

    QImage m_picture;
    bool m_dragging = false;
    bool m_moved = false; // the user dragged the picture: a resize leaves it where it is
    QPoint m_startPoint;
    QPoint m_startImage;
};

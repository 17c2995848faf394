/*
 * Draws the progress window's animation by hand: a timer steps a frame counter every 80 ms, and
 * each paint maps the frame to a position from 0 to 1. TThreadForm builds a fixed-size window with
 * three hidden bars and a stop button that only sets Stopped, and it refuses to be closed.
 * TQZThread keeps bar visibility and bar 1's maximum while no window exists. Each Start creates a
 * new worker and window and applies those settings, and Finish deletes them. All of it runs on the
 * UI thread, where processEvents calls let the window paint and the stop button respond.
 */
#include "Fun/QZThread.h"

#include "Fun/ScreenCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>

// ---------------------------------------------------------------- TAnimate

TAnimate::TAnimate(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    // Twenty frames at 80 ms each make one cycle of 1.6 seconds.
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, &TAnimate::advance);
}

void TAnimate::SetKind(TOptionKind kind) {
    m_kind = kind;
    // Resetting the frame restarts the new picture from its beginning.
    m_frame = 0;
    update();
}

void TAnimate::Play() {
    m_timer->start();
}

void TAnimate::Stop() {
    m_timer->stop();
}

bool TAnimate::Playing() const {
    return m_timer->isActive();
}

void TAnimate::advance() {
    // The frame wraps from 19 back to 0.
    m_frame = (m_frame + 1) % FrameCount;
    update();
}

namespace {

void drawFolder(QPainter& p, const QRectF& r) {
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(255, 214, 90));
    QPainterPath path;
    path.moveTo(r.left(), r.top() + 4);
    path.lineTo(r.left() + r.width() * 0.4, r.top() + 4);
    path.lineTo(r.left() + r.width() * 0.5, r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.drawPath(path);
}

void drawPage(QPainter& p, const QPointF& centre, double scale) {
    const QRectF r(centre.x() - 6 * scale, centre.y() - 8 * scale, 12 * scale, 16 * scale);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QColor(0, 0, 160));
    for (int i = 1; i <= 3; ++i)
        p.drawLine(QPointF(r.left() + 2 * scale, r.top() + 4 * i * scale),
                   QPointF(r.right() - 2 * scale, r.top() + 4 * i * scale));
}

void drawBin(QPainter& p, const QRectF& r) {
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(192, 192, 192));
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right() - 4, r.bottom());
    path.lineTo(r.left() + 4, r.bottom());
    path.closeSubpath();
    p.drawPath(path);
}

} // namespace

void TAnimate::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    // Dividing by 19 makes frame 0 give t = 0 and frame 19 give t = 1, so the moving item reaches
    // its end exactly on the last frame.
    const double t = double(m_frame) / (FrameCount - 1); // 0 .. 1
    const double h = height();
    const double top = h / 2 - 14;
    switch (m_kind) {
    case crCopy: {
        drawFolder(p, QRectF(20, top + 6, 40, 26));
        drawFolder(p, QRectF(width() - 60, top + 6, 40, 26));
        // The page travels from x = 40 to width − 40, which is 297 at the strip's width of 337. It
        // arcs up to 10 pixels higher at t = 0.5.
        const double x = 40 + t * (width() - 80);
        const double y = top + 14 - std::sin(t * M_PI) * 10;
        drawPage(p, QPointF(x, y), 1.0);
        break;
    }
    case crDelete: {
        drawFolder(p, QRectF(20, top + 6, 40, 26));
        drawBin(p, QRectF(width() - 56, top + 8, 30, 26));
        const double x = 40 + t * (width() - 100);
        const double y = top + 14 - std::sin(t * M_PI) * 10;
        // The page shrinks from full size to half size as it nears the bin.
        drawPage(p, QPointF(x, y), 1.0 - 0.5 * t);
        break;
    }
    case crFind: {
        drawFolder(p, QRectF(width() / 2.0 - 30, top + 6, 60, 30));
        // The lens circles once per cycle on an ellipse 36 pixels wide and 6 pixels tall.
        const double angle = t * 2 * M_PI;
        const QPointF c(width() / 2.0 + std::cos(angle) * 36, top + 18 + std::sin(angle) * 6);
        p.setPen(QPen(QColor(64, 64, 64), 2));
        p.setBrush(QColor(200, 230, 255, 160));
        p.drawEllipse(c, 8, 8);
        p.drawLine(c + QPointF(6, 6), c + QPointF(13, 13));
        break;
    }
    }
}

// ---------------------------------------------------------------- TThreadForm

TThreadForm::TThreadForm() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // The worker's unique_ptr owns the window, so Qt must not delete it on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowModality(Qt::ApplicationModal);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(355, DesignClientHeight);

    Panel1 = new QWidget(this);
    Panel1->setGeometry(0, 0, 355, 126);
    Animate1 = new TAnimate(Panel1);
    Animate1->setGeometry(8, 12, 337, 45);
    auto makeBar = [this](int top) {
        auto* bar = new QProgressBar(Panel1);
        bar->setGeometry(8, top, 337, 18);
        bar->setTextVisible(false);
        // A range of 0 to 0 makes QProgressBar show a busy indicator until Start sets a real
        // maximum.
        bar->setRange(0, 0);
        bar->hide();
        return bar;
    };
    // Bar 3 sits at the top and bar 1 at the bottom.
    ProgressBar3 = makeBar(66);
    ProgressBar2 = makeBar(86);
    ProgressBar1 = makeBar(106);

    Button_Stop = new QPushButton(QStringLiteral("停止"), this);
    Button_Stop->setGeometry(139, 129, 76, 27);
    Button_Stop->setCursor(Qt::PointingHandCursor);
    // The click only sets the flag, and the running operation sees it through CheckStop.
    connect(Button_Stop, &QPushButton::clicked, this, [this] { Stopped = true; });
}

void TThreadForm::SetWindowHeight(int height) {
    // An outer height of 194 gives the designed 169, and 158 gives 133. qMax keeps a small height
    // from going negative.
    setFixedSize(355, qMax(0, height - FrameHeight));
}

void TThreadForm::showEvent(QShowEvent* event) {
    setCursor(Qt::ArrowCursor);
    // Clearing the flag on each show keeps a stop from an earlier run from ending the next one.
    Stopped = false;
    QWidget::showEvent(event);
}

// The window goes only with Finish; the operation still owns it.
void TThreadForm::closeEvent(QCloseEvent* event) {
    // The window is destroyed only by Finish resetting the worker.
    event->ignore();
}

// ---------------------------------------------------------------- TQZThread

// The worker the component hands its work to. It holds the window; its work
// runs directly on the user-interface thread.
class TQZThread::TMyThread {
public:
    TMyThread() : Form(std::make_unique<TThreadForm>()) {}

    std::unique_ptr<TThreadForm> Form;
    TOptionKind Kind = crCopy;

    void Execute() {
        Form->Animate1->SetKind(Kind);
        QCoreApplication::processEvents();
        Form->Animate1->Play();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // The window is centred on the primary screen's available area, and stays where it is
            // when there is no screen.
            Form->move(area.center() - QPoint(Form->width() / 2, Form->height() / 2));
        }
        Form->show();
    }
};

TQZThread::TQZThread(QObject* owner) : QObject(owner) {}

TQZThread::~TQZThread() = default;

TThreadForm* TQZThread::Form() const {
    return m_worker ? m_worker->Form.get() : nullptr;
}

QProgressBar* TQZThread::bar(int n) const {
    TThreadForm* form = Form();
    if (!form)
        return nullptr;
    // Any number other than 1 or 2 selects bar 3.
    return n == 1 ? form->ProgressBar1 : n == 2 ? form->ProgressBar2 : form->ProgressBar3;
}

bool TQZThread::barShown(int n) const {
    QProgressBar* b = bar(n);
    return b && !b->isHidden();
}

void TQZThread::setBar(int n, bool on) {
    // The stored value is applied to the next window even when no window is open now.
    m_bars[n - 1] = on;
    if (QProgressBar* b = bar(n))
        b->setVisible(on);
}

void TQZThread::Start() {
    // A second Start while active is ignored, so the open window is not replaced.
    if (m_active)
        return;
    // Set before anything can throw, so that Finish still releases the worker after a failed show.
    m_started = true;
    m_worker = std::make_unique<TMyThread>();
    TThreadForm* form = m_worker->Form.get();
    for (int n = 1; n <= 3; ++n) {
        QProgressBar* b = bar(n);
        b->setVisible(m_bars[n - 1]);
        // Only SetMax1 changes a stored maximum, so bars 2 and 3 keep the 0-to-0 busy indicator.
        b->setRange(0, m_max[n - 1]);
        b->setValue(0);
    }
    form->setWindowTitle(Caption);
    form->SetWindowHeight(TallWindow ? 194 : 158);
    QCoreApplication::processEvents();
    m_worker->Kind = Kind;
    form->Panel1->repaint();
    form->repaint();
    QCoreApplication::processEvents();
    // An exception while showing is swallowed. The window object stays until Finish, because
    // m_started is already true.
    try {
        m_worker->Execute();
        m_active = true;
        SetScreenCursor(Qt::WaitCursor);
    } catch (...) {
        m_active = false;
        ResetScreenCursor();
    }
}

void TQZThread::Finish() {
    if (m_started) {
        // Destroying the worker deletes the window together with its bars.
        m_worker.reset();
        m_started = false;
    }
    m_active = false;
    // The cursor is reset even when nothing was started.
    ResetScreenCursor();
}

bool TQZThread::CheckStop() {
    // Letting events run is what delivers a click on "停止" before the flag is read. Without it, the
    // flag could not change during a long operation.
    QCoreApplication::processEvents();
    TThreadForm* form = Form();
    return form && form->Stopped;
}

void TQZThread::SetMax1(int value) {
    if (QProgressBar* b = bar(1)) {
        b->setRange(0, value);
        b->setValue(0);
    } else {
        // The open window's maximum is not copied here, so the next Start uses this stored value.
        m_max[0] = value;
    }
}

void TQZThread::SetPosition1(int value) {
    // Without a window the position is dropped, not stored.
    if (QProgressBar* b = bar(1))
        b->setValue(value);
}

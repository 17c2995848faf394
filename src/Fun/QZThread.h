#pragma once
// TQZThread: the progress window of long operations (backup, restore, first-run
// setup, purge, a counted query, Excel import). Start shows a small window on
// top with an animation, up to three progress bars and the stop button
// "停止"; the operation goes on in the same user-interface thread, moves bar 1
// and asks CheckStop between its steps, and Finish removes the window.
//
// Nothing runs concurrently: the window stays responsive only because Start and
// CheckStop let pending events run. While it is shown the window is
// application-modal, so no other command can start in the middle of the
// operation, while its own stop button keeps working.

#include <QObject>
#include <QString>
#include <QWidget>
#include <memory>

class QProgressBar;
class QPushButton;
class QTimer;

// Which animation the progress window plays.
enum TOptionKind { crCopy = 0, crDelete = 1, crFind = 2 };

// The animation strip of the progress window: twenty frames of a small
// picture (a page flying between two folders, a page falling into a bin, a
// lens sweeping over a folder).
class TAnimate : public QWidget {
    Q_OBJECT
public:
    explicit TAnimate(QWidget* parent = nullptr);
    static constexpr int FrameCount = 20;

    TOptionKind Kind() const { return m_kind; }
    void SetKind(TOptionKind kind);
    void Play();
    void Stop();
    bool Playing() const;
    int Frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void advance();

    TOptionKind m_kind = crCopy;
    int m_frame = 0;
    QTimer* m_timer;
};

// The window itself. It holds the stop flag: "停止" sets it, showing the
// window clears it.
class TThreadForm : public QWidget {
    Q_OBJECT
public:
    TThreadForm();

    QWidget* Panel1;
    TAnimate* Animate1;
    QProgressBar* ProgressBar1;
    QProgressBar* ProgressBar2;
    QProgressBar* ProgressBar3;
    QPushButton* Button_Stop;

    bool Stopped = false;

    // Client heights: the designed one, and the one a window of the given
    // outer height has (the caption bar takes 25 pixels of it).
    static constexpr int DesignClientHeight = 169;
    static constexpr int FrameHeight = 25;
    void SetWindowHeight(int height);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

class TQZThread : public QObject {
    Q_OBJECT
public:
    explicit TQZThread(QObject* owner = nullptr);
    ~TQZThread() override;

    QString Caption;
    TOptionKind Kind = crCopy;
    // Set by the Excel import: the window is 194 pixels high instead of 158,
    // so its stop button shows in full.
    bool TallWindow = false;

    // Whether each bar is shown. Setting one while the window is open shows or
    // hides that bar at once; the value is kept for the next start. Reading
    // answers whether the bar of the open window is visible (false without one).
    bool ProgressBar1() const { return barShown(1); }
    bool ProgressBar2() const { return barShown(2); }
    bool ProgressBar3() const { return barShown(3); }
    void SetProgressBar1(bool on) { setBar(1, on); }
    void SetProgressBar2(bool on) { setBar(2, on); }
    void SetProgressBar3(bool on) { setBar(3, on); }

    // True while a started window is open.
    bool Active() const { return m_active; }

    // Shows the window; nothing when it is already active. A failure while
    // showing it is swallowed and leaves the component inactive.
    void Start();
    // Removes the window (when one was started); Active becomes false and the
    // screen cursor goes back to the default.
    void Finish();
    // Lets pending events run, then answers whether "停止" was pressed
    // (false without a window).
    bool CheckStop();
    // With an open window: bar 1's maximum, position back to 0. Otherwise the
    // maximum bar 1 gets at the next start.
    void SetMax1(int value);
    // With an open window: bar 1's position. Otherwise nothing.
    void SetPosition1(int value);

    // The open window, or null.
    TThreadForm* Form() const;

private:
    class TMyThread;

    bool barShown(int bar) const;
    void setBar(int bar, bool on);
    QProgressBar* bar(int n) const;

    bool m_bars[3] = {false, false, false};
    int m_max[3] = {0, 0, 0};
    bool m_active = false;
    bool m_started = false;
    std::unique_ptr<TMyThread> m_worker;
};

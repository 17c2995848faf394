/*
 * A tab widget that checks with its guard before the user changes page. Its tab bar, and Ctrl with
 * Tab, Backtab, PageUp or PageDown, first ask MayChange, which runs OnChanging inside GuardedCall;
 * the page stays unless the handler allows the change. HookChanging puts GuardChanging in front of
 * the window's own handler. That guard refuses a change while any of the seven data sources is
 * editing or inserting, or while the master query is empty and the first page is shown.
 */
#include "component/QZPageControlUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"
#include "Fun/QZQuery.h"
#include "platform/db/DataSource.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QWheelEvent>

namespace {

// The tab bar asks its page control before the user moves to another page.
class TGuardedTabBar : public QTabBar {
public:
    explicit TGuardedTabBar(TQZPageControl* pages) : QTabBar(pages), m_pages(pages) {}

protected:
    // Only a left click on a different tab is checked; a click on the current tab or outside any
    // tab goes straight to the tab bar.
    void mousePressEvent(QMouseEvent* event) override {
        const int at = tabAt(event->position().toPoint());
        if (at >= 0 && at != currentIndex() && event->button() == Qt::LeftButton && !m_pages->MayChange())
            return;
        QTabBar::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && !m_pages->MayChange())
            return;
        QTabBar::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        if (!m_pages->MayChange())
            return;
        QTabBar::wheelEvent(event);
    }

private:
    TQZPageControl* m_pages;
};

} // namespace

TQZPageControl::TQZPageControl(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new TGuardedTabBar(this));
}

void TQZPageControl::HookChanging() {
    // The flag keeps a second call from wrapping GuardChanging around itself, which would lose the
    // window's own handler.
    if (!m_hooked) {
        m_windowChanging = std::move(OnChanging);
        OnChanging = [this](bool& allow) { GuardChanging(allow); };
        m_hooked = true;
    }
    tabBar()->setCursor(Qt::PointingHandCursor);
}

void TQZPageControl::GuardChanging(bool& allowChange) {
    for (TDataSource* ds :
         {DataSource1, DataSource2, DataSource3, DataSource4, DataSource5, DataSource6, DataSource7}) {
        if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
            ShowInfoBox(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            allowChange = false;
            return;
        }
    }
    // With no master record the window's handler is skipped: leaving the first page is refused,
    // and a change from any other page is allowed.
    if (QyMaster && QyMaster->IsEmpty()) {
        if (currentIndex() == 0) {
            ShowInfoBox(QStringLiteral("没有主档数据记录，不能改变页面"));
            allowChange = false;
        }
        return;
    }
    if (m_windowChanging)
        m_windowChanging(allowChange);
}

bool TQZPageControl::MayChange() {
    // A guard that fails (a silent abort included) keeps the page.
    bool allow = false;
    GuardedCall([&] {
        bool allowChange = true;
        if (OnChanging)
            OnChanging(allowChange);
        allow = allowChange;
    });
    return allow;
}

void TQZPageControl::keyPressEvent(QKeyEvent* event) {
    const bool pageKey = (event->modifiers() & Qt::ControlModifier) &&
                         (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab ||
                          event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown);
    if (pageKey && !MayChange())
        return;
    QTabWidget::keyPressEvent(event);
}

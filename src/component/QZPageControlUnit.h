#pragma once
// TQZPageControl: a page control that will not change pages while one of its
// linked data sets is being edited, nor leave its first page while its master
// query is empty. Only the user's page changes are guarded; code may set the
// page freely.

#include <QColor>
#include <QTabWidget>
#include <functional>

class TDataSource;
class TQZQuery;

class TQZPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TQZPageControl(QWidget* parent = nullptr);

    TDataSource *DataSource1 = nullptr, *DataSource2 = nullptr, *DataSource3 = nullptr,
                *DataSource4 = nullptr, *DataSource5 = nullptr, *DataSource6 = nullptr,
                *DataSource7 = nullptr;
    TQZQuery* QyMaster = nullptr;
    QColor Color;

    // The window's own guard of a page change; it may refuse by clearing allowChange.
    std::function<void(bool& allowChange)> OnChanging;

    // Puts the guard in front of the window's handler (called by the window's create handler).
    void HookChanging();
    void GuardChanging(bool& allowChange);
    // Whether the user may change to another page now (runs the guard; a
    // guard that raises means no).
    bool MayChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_hooked = false;
    std::function<void(bool&)> m_windowChanging;
};

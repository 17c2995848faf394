#pragma once
// Small helpers the tests of the program's windows share.

#include "Fun/QZShell.h"
#include "Fun/Shared.h"
#include "ModalRun.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "component/QZGridCells.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <QTest>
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

// The rightmost pixel column of `image` that differs from its top left pixel
// (a cell's background), or -1 for none.
inline int InkRight(const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background)
                return x;
    return -1;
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
    const int wanted = InkRight(whole), shown = InkRight(drawn);
    if (wanted > place.right() || shown != wanted)
        return QStringLiteral("%1: ink to %2 of a text place to %3, shown to %4")
            .arg(text)
            .arg(wanted)
            .arg(place.right())
            .arg(shown);
    return QString();
}

#include "Fun/QZFun.h"
#include "Fun/QZShell.h"
#include "Fun/UiService.h"
#include "ScriptedUi.h"
#include "TestEnv.h"
#include "component/DateFormUnit.h"
#include "component/DirOpenFormUnit.h"
#include "component/SelectFormUnit.h"
#include "component/SelectImesFormUnit.h"
#include "component/SelectItemFormUnit.h"
#include "component/SelectReportFormUnit.h"
#include "component/ShowPictureFormUnit.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Installer.h"

#include "component/QZComboUnit.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

using DateSteps = std::function<void(TDateForm*)>;
Q_DECLARE_METATYPE(DateSteps)

namespace {

// Acts on the modal dialog of type T as soon as its modal run has started,
// the way a user would, from inside that run. A dialog the act left open is
// closed (with a warning), so that a failing step ends its run.
template <typename T> void onModal(std::function<void(T*)> act, int tries = 100) {
    QTimer::singleShot(0, [act, tries] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            QPointer<T> open(dialog);
            act(dialog);
            if (open && open->isVisible()) {
                qWarning("the dialog was left open");
                open->reject();
            }
            return;
        }
        if (tries > 0)
            onModal<T>(act, tries - 1);
        else
            qWarning("no modal dialog of the expected kind appeared");
    });
}

void sendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A fresh home folder for the standard file dialogs, which start there; their
// own settings stay out of the user's. It is named after its user, as a home
// folder is, and the dialogs' side bar lists it by that name.
struct TempHome {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zhangxiaoming"));
    QByteArray saved = qgetenv("HOME");
    TempHome() {
        if (!QDir().mkpath(path))
            qFatal("cannot make the home folder");
        qputenv("HOME", path.toUtf8());
        QStandardPaths::setTestModeEnabled(true);
    }
    ~TempHome() {
        qputenv("HOME", saved);
        QStandardPaths::setTestModeEnabled(false);
    }
    QString put(const QString& name, qsizetype size = 16) const {
        QFile file(QDir(path).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size)
            qFatal("cannot write the test file");
        return file.fileName();
    }
};

// The names a file dialog lists in its folder, as its detail view shows them.
QStringList listedNames(QFileDialog* dialog) {
    QStringList names;
    if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    return names;
}

// The widest a column of a file dialog's detail view needs to be to show the
// text of each of the first `rows` rows of its folder whole (every row: -1),
// each row measured by itself: the view's own column hint measures a sample
// of about a thousand rows, and would miss the very rows that are cut.
int rowsNeed(const QTreeView* view, int column, int rows = -1) {
    const auto* items = static_cast<const QAbstractItemView*>(view);
    const int count = view->model()->rowCount(view->rootIndex());
    int widest = 0;
    for (int row = 0; row < (rows < 0 ? count : qMin(rows, count)); ++row)
        widest = qMax(widest,
                      items->sizeHintForIndex(view->model()->index(row, column, view->rootIndex())).width());
    return widest;
}

// The first column of a file dialog's detail view that is narrower than the
// text of one of its rows or ends past the view's right edge; empty when
// every column fits. The name column is held to `nameHeld` pixels instead
// where that is not negative (a long name cut to leave room for the others).
QString columnMisfit(const QTreeView* view, int nameHeld) {
    const QHeaderView* header = view->header();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int wanted = column > 0 || nameHeld < 0 ? rowsNeed(view, column) : nameHeld;
        const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
        if (wanted <= 0 || header->sectionSize(column) < wanted || right > view->viewport()->width())
            return QStringLiteral("column %1: %2 wide of %3, ends at %4 of %5")
                .arg(column)
                .arg(header->sectionSize(column))
                .arg(wanted)
                .arg(right)
                .arg(view->viewport()->width());
    }
    if (view->horizontalScrollBar()->isVisible())
        return QStringLiteral("a horizontal scroll bar");
    return QString();
}

// Opens the folder `name` listed in a file dialog with a double click, as
// the desktop delivers one.
void openListedFolder(QFileDialog* dialog, const QString& name) {
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(view);
    QTRY_VERIFY(listedNames(dialog).contains(name));
    const QModelIndex folder =
        view->model()->index(int(listedNames(dialog).indexOf(name)), 0, view->rootIndex());
    view->scrollTo(folder); // a long folder may list it out of sight
    const QPoint at = view->visualRect(folder).center();
    for (const QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
          QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        sendMouse(view->viewport(), type, at, Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
    QTRY_COMPARE(dialog->directory().dirName(), name);
}

// Presses a file dialog's back or forward button, which is to take it to `folder`.
void pressHistoryButton(QFileDialog* dialog, const char* button, const QString& folder) {
    auto* pressed = dialog->findChild<QToolButton*>(QLatin1String(button));
    QVERIFY(pressed);
    QVERIFY(pressed->isEnabled());
    pressed->click();
    QTRY_COMPARE(dialog->directory().absolutePath(), QDir(folder).absolutePath());
}

// Types `text` into `box` as the clerk does: keys for the Latin characters,
// the input method's commits for the Chinese.
void typeInto(QLineEdit* box, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(box, &commit);
        }
    }
}

// Types `path` into a file dialog's file name box and presses Enter, which
// is to take the dialog to the folder.
void typeFolder(QFileDialog* dialog, const QString& path) {
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(box);
    box->setFocus();
    box->clear();
    typeInto(box, path);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(dialog->directory().absolutePath(), QDir(path).absolutePath());
}

QString makeImage(const QString& folder, const QString& name, QSize size, const char* format, QColor color,
                  QImage::Format imageFormat = QImage::Format_RGB32) {
    QImage image(size, imageFormat);
    image.fill(color);
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path, format, 95))
        qFatal("cannot write the test picture");
    return path;
}

} // namespace

class TestSmallDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void datePicker_data();
    void datePicker();
    void balanceColumnWidths_data();
    void balanceColumnWidths();
    void gridPicker();
    void fitPictureRect_data();
    void fitPictureRect();
    void pictureViewerLoadsAndFits_data();
    void pictureViewerLoadsAndFits();
    void pictureViewerRefusesBadFiles();
    void pictureDrag();
    void radioChoosers();
    void folderChooser();
    void standardDialogsStartInTheUsersFolders();
    void fileDialogFilterForms_data();
    void fileDialogFilterForms();
    void fileDialogSizeTexts_data();
    void fileDialogSizeTexts();
    void fileDialogsListTheirFiles_data();
    void fileDialogsListTheirFiles();
    void fileDialogColumnsShowTheirTexts_data();
    void fileDialogColumnsShowTheirTexts();
    void fileDialogFitsEveryRow();
    void fileDialogShowsAFolderFromItsTop_data();
    void fileDialogShowsAFolderFromItsTop();
    void inputMethodAndOptionDialogs();
};

// ---------------------------------------------------------------- calendar

void TestSmallDialogs::datePicker_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<DateSteps>("steps");
    QTest::addColumn<QString>("title"); // the title when the calendar shows
    QTest::addColumn<QString>("result");
    QTest::newRow("F3 in the calendar takes the date") << "2025-01-02 08:30" << DateSteps([](TDateForm* d) {
        QTest::keyClick(d->Calendar->findChild<QTableView*>(), Qt::Key_F3); // reaches the window
    }) << "2025-01-02"
                                                       << "2025-01-02";
    QTest::newRow("month and year buttons") << "2025-01-31" << DateSteps([](TDateForm* d) {
        d->NextMonthBtn->click(); // the 31st becomes February's last day
        d->SpeedButton1->click(); // a year back
        QTest::keyClick(d, Qt::Key_F3);
    }) << "2025-01-31"
                                            << "2024-02-28";
    QTest::newRow("F4 closes without a date")
        << "2025-06-15" << DateSteps([](TDateForm* d) { QTest::keyClick(d, Qt::Key_F4); }) << "2025-06-15"
        << "";
    QTest::newRow("double click takes the date") << "2025-06-15" << DateSteps([](TDateForm* d) {
        d->PrevMonthBtn->click();
        auto* view = d->Calendar->findChild<QTableView*>();
        const QRect cell = view->visualRect(view->currentIndex());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }) << "2025-06-15"
                                                 << "2025-05-15";
}

void TestSmallDialogs::datePicker() {
    QFETCH(QString, text);
    QFETCH(DateSteps, steps);
    QFETCH(QString, title);
    QFETCH(QString, result);
    QString seen, last;
    Qt::DayOfWeek firstDay = Qt::Monday;
    onModal<TDateForm>([&](TDateForm* d) {
        firstDay = d->Calendar->firstDayOfWeek();
        seen = d->TitleLabel->text();
        steps(d);
        last = d->TitleLabel->text();
    });
    QCOMPARE(PickDate(text, QString()), result); // the standard service: the real calendar
    QCOMPARE(firstDay, Qt::Sunday);
    QCOMPARE(seen, title);
    QCOMPARE(last, result.isEmpty() ? title : result); // the title follows the calendar
}

// ---------------------------------------------------------------- grid picker

void TestSmallDialogs::balanceColumnWidths_data() {
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("balanced");
    QTest::newRow("short: d = 35") << QList<int>{10, 20} << QList<int>{45, 55};
    QTest::newRow("exactly 102: d = -1, all grow by 4") << QList<int>{50, 52} << QList<int>{54, 56};
    QTest::newRow("long: only the widest shrinks") << QList<int>{100, 50, 10} << QList<int>{82, 50, 10};
    QTest::newRow("long: d = 1.5 rounds to 2") << QList<int>{7, 100} << QList<int>{5, 92};
    QTest::newRow("short: d = -0.5 rounds to 0") << QList<int>{25, 25, 25, 25} << QList<int>{25, 25, 25, 25};
    QTest::newRow("long: d = 0.5 rounds to 0") << QList<int>{5, 100} << QList<int>{5, 100};
    QTest::newRow("no columns") << QList<int>() << QList<int>();
}

void TestSmallDialogs::balanceColumnWidths() {
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, balanced);
    QCOMPARE(BalanceColumnWidths(widths), balanced);
}

void TestSmallDialogs::gridPicker() {
    TestEnv env;
    auto db = env.OpenDatabase();
    db->Execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, NOTE) VALUES "
                               "('A01', '张三', 'x'), ('A02', '李四', 'y'), ('A03', '王五', 'z')"));
    TQuery query;
    query.DatabaseName = kProgramDatabaseName;
    query.SQL = QStringList{QStringLiteral("SELECT USE_ID, NOTE FROM SYS_USER_TABLE ORDER BY USE_ID")};
    query.Open();
    QCOMPARE(query.Fields(0)->DisplayWidth() + query.Fields(1)->DisplayWidth(), 6 + 30);

    // Enter takes the grid's current row; the columns were balanced on show.
    int columnWidth0 = 0, columnWidth1 = 0;
    onModal<TSelectForm>([&](TSelectForm* d) {
        columnWidth0 = d->DBGrid->columnWidth(0);
        columnWidth1 = d->DBGrid->columnWidth(1);
        d->DBGrid->setCurrentIndex(d->Model->index(1, 0));
        QTest::keyClick(d->DBGrid, Qt::Key_Return);
    });
    QVERIFY(Ui().SelectRecord(nullptr, query, Qt::white));
    QCOMPARE(query.FieldByName(QStringLiteral("USE_ID"))->AsString(), QStringLiteral("A02"));
    QCOMPARE(query.Fields(0)->DisplayWidth(), 38); // d = round(66 / 2 - 1) = 32
    QCOMPARE(query.Fields(1)->DisplayWidth(), 62);
    QVERIFY(columnWidth1 > columnWidth0);

    // F12 closes without a row; F3 and a double click take one.
    onModal<TSelectForm>([](TSelectForm* d) { QTest::keyClick(d, Qt::Key_F12); });
    QVERIFY(!Ui().SelectRecord(nullptr, query, Qt::white));
    onModal<TSelectForm>([](TSelectForm* d) {
        d->DBGrid->setCurrentIndex(d->Model->index(2, 0));
        QTest::keyClick(d, Qt::Key_F3);
    });
    QVERIFY(Ui().SelectRecord(nullptr, query, Qt::white));
    QCOMPARE(query.RecNo(), 3);
    onModal<TSelectForm>([](TSelectForm* d) {
        const QRect cell = d->DBGrid->visualRect(d->Model->index(0, 1));
        QTest::mouseClick(d->DBGrid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(d->DBGrid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    });
    QVERIFY(Ui().SelectRecord(nullptr, query, Qt::white));
    QCOMPARE(query.RecNo(), 1);
    QVERIFY(query.Active()); // the caller's data set stays open for reading
}

// ---------------------------------------------------------------- picture viewer

void TestSmallDialogs::fitPictureRect_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QRect>("placed");
    const QSize panel(1000, 800);
    QTest::newRow("too wide") << QSize(2000, 1000) << panel << QRect(0, 135, 1000, 500);
    QTest::newRow("too tall: 192.5 to the even 192") << QSize(500, 2000) << panel << QRect(404, 0, 192, 770);
    QTest::newRow("too wide and too tall") << QSize(3000, 3000) << panel << QRect(115, 0, 770, 770);
    QTest::newRow("small: centred, not enlarged") << QSize(100, 50) << panel << QRect(450, 360, 100, 50);
    QTest::newRow("centre 448.5 to the even 448") << QSize(103, 50) << panel << QRect(448, 360, 103, 50);
    QTest::newRow("exactly the free height") << QSize(200, 770) << panel << QRect(400, 0, 200, 770);
}

void TestSmallDialogs::fitPictureRect() {
    QFETCH(QSize, picture);
    QFETCH(QSize, panel);
    QFETCH(QRect, placed);
    QCOMPARE(FitPictureRect(picture, panel), placed);
}

void TestSmallDialogs::pictureViewerLoadsAndFits_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("JPEG, too wide") << "JPG"
                                    << "photo.JPG" << QSize(2000, 1000) << false << QRect(0, 135, 1000, 500);
    QTest::newRow("grey JPEG, .jpeg") << "JPG"
                                      << "scan.jpeg" << QSize(500, 2000) << true << QRect(404, 0, 192, 770);
    QTest::newRow("BMP, too tall") << "BMP"
                                   << "picture.bmp" << QSize(500, 2000) << false << QRect(404, 0, 192, 770);
    QTest::newRow("BMP, small") << "BMP"
                                << "a.b.BMP" << QSize(100, 50) << false << QRect(450, 360, 100, 50);
}

void TestSmallDialogs::pictureViewerLoadsAndFits() {
    QFETCH(QString, format);
    QFETCH(QString, typeName);
    QFETCH(QSize, size);
    QFETCH(bool, grey);
    QFETCH(QRect, placed);
    QTemporaryDir dir;
    const QColor color = grey ? QColor(90, 90, 90) : QColor(200, 40, 60);
    // Stored pictures have no extension of their own: the kind comes from typeName.
    const QString file = makeImage(dir.path(), QStringLiteral("P0001"), size, qPrintable(format), color,
                                   grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    ScriptedUi ui;
    TShowPictureForm viewer;
    QVERIFY(viewer.LoadPicture(file, typeName));
    QCOMPARE(viewer.Picture().size(), size);
    const QColor decoded = viewer.Picture().pixelColor(size.width() / 2, size.height() / 2);
    QVERIFY2(qAbs(decoded.red() - color.red()) <= 4 && qAbs(decoded.green() - color.green()) <= 4 &&
                 qAbs(decoded.blue() - color.blue()) <= 4,
             qPrintable(decoded.name()));
    QVERIFY(!viewer.Image1->isHidden());
    viewer.Panel2->resize(1000, 800);
    viewer.FitPicture();
    QCOMPARE(viewer.Image1->geometry(), placed);
    QVERIFY(ui.Shown.isEmpty());
}

void TestSmallDialogs::pictureViewerRefusesBadFiles() {
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk"));
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
    f.close();
    ScriptedUi ui;
    {
        TShowPictureForm viewer;
        QVERIFY(!viewer.LoadPicture(junk, QStringLiteral("x.jpg")));
        QVERIFY(!viewer.LoadPicture(junk, QStringLiteral("x.bmp")));
        QVERIFY(!viewer.LoadPicture(dir.filePath(QStringLiteral("missing")), QStringLiteral("x.jpg")));
    }
    QCOMPARE(ui.Texts(), QStringList(3, QStringLiteral("info: 图形文件装载过程发生错误")));
    ui.Clear();
    TShowPictureForm viewer; // a kind the viewer does not show loads nothing and is no error
    QVERIFY(viewer.LoadPicture(junk, QStringLiteral("x.gif")));
    QVERIFY(viewer.Picture().isNull());
    QVERIFY(viewer.Image1->isHidden());
    QVERIFY(ui.Shown.isEmpty());
}

void TestSmallDialogs::pictureDrag() {
    QTemporaryDir dir;
    const QString file = makeImage(dir.path(), QStringLiteral("P"), QSize(200, 100), "BMP", Qt::blue);
    TShowPictureForm viewer;
    QVERIFY(viewer.LoadPicture(file, QStringLiteral("p.bmp")));
    viewer.Panel2->resize(1000, 800);
    viewer.Label1->resize(1000, 800);
    viewer.FitPicture();
    QCOMPARE(viewer.Image1->geometry(), QRect(400, 335, 200, 100));
    QWidget* layer = viewer.Label1;

    sendMouse(layer, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    QCOMPARE(layer->cursor().shape(), Qt::ArrowCursor);
    sendMouse(layer, QEvent::MouseMove, QPoint(600, 435), Qt::NoButton,
              Qt::NoButton); // the corner counts as inside
    QCOMPARE(layer->cursor().shape(), Qt::PointingHandCursor);

    sendMouse(layer, QEvent::MouseButtonPress, QPoint(410, 340), Qt::LeftButton, Qt::LeftButton);
    sendMouse(layer, QEvent::MouseMove, QPoint(460, 370), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(viewer.Image1->pos(), QPoint(450, 365));
    sendMouse(layer, QEvent::MouseButtonRelease, QPoint(460, 370), Qt::LeftButton, Qt::NoButton);
    sendMouse(layer, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    QCOMPARE(viewer.Image1->pos(), QPoint(450, 365)); // released: no longer follows

    // A press outside the picture, or with the right button, drags nothing.
    sendMouse(layer, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(layer, QEvent::MouseMove, QPoint(30, 30), Qt::NoButton, Qt::LeftButton);
    sendMouse(layer, QEvent::MouseButtonRelease, QPoint(30, 30), Qt::LeftButton, Qt::NoButton);
    sendMouse(layer, QEvent::MouseButtonPress, QPoint(460, 370), Qt::RightButton, Qt::RightButton);
    sendMouse(layer, QEvent::MouseMove, QPoint(480, 380), Qt::NoButton, Qt::RightButton);
    QCOMPARE(viewer.Image1->pos(), QPoint(450, 365));
}

// ---------------------------------------------------------------- choosers

void TestSmallDialogs::radioChoosers() {
    // The OK-only chooser with its preset: Enter takes it.
    int groupHeight = 0;
    onModal<TSelectItemForm>([&](TSelectItemForm* d) {
        groupHeight = d->RadioGroup->height();
        QTest::keyClick(d, Qt::Key_Return);
    });
    QCOMPARE(ChooseOneOfTwoDefault(2, QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("标题")), 2);
    QCOMPARE(groupHeight, 89);

    // Without a preset the first item is chosen on show; Escape clicks OK.
    onModal<TSelectItemQueryForm>([&](TSelectItemQueryForm* d) {
        groupHeight = d->RadioGroup->height();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(ChooseOneOfThree(QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                              QStringLiteral("标题")),
             1);
    QCOMPARE(groupHeight, 113);

    // "关闭", and closing the window, choose nothing.
    onModal<TSelectItemQueryForm>([](TSelectItemQueryForm* d) {
        d->RadioGroup->SetItemIndex(1);
        d->Button_Close->click();
    });
    QCOMPARE(ChooseOneOfTwo(QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("标题")), 0);
    QString orderBy = QStringLiteral("x");
    int items = 0, windowHeight = 0;
    onModal<TSelectItemForm>([&](TSelectItemForm* d) {
        items = d->RadioGroup->Count();
        groupHeight = d->RadioGroup->height();
        windowHeight = d->height();
        d->close();
    });
    QStringList captions, fields;
    for (int i = 1; i <= 14; ++i) {
        captions << QString::number(i);
        fields << QStringLiteral("F%1").arg(i);
    }
    ChooseSortOrder(captions, fields, QString(), orderBy, QStringLiteral("排序"));
    QCOMPARE(orderBy, QString());
    QCOMPARE(items, 12);
    QCOMPARE(groupHeight, 166);
    QCOMPARE(windowHeight, 252 - 25);

    // OK without a chosen item is refused.
    ScriptedUi ui;
    TSelectItemForm empty;
    empty.show();
    empty.Button_ok->click();
    QCOMPARE(ui.Texts(), QStringList{"info: 必须选择一个选项"});
    QVERIFY(empty.isVisible());
}

void TestSmallDialogs::folderChooser() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("DATA/SUB")));
    TOpenDirDialog chooser;
    TDirOpenForm* form = chooser.Form();
    QString folder;

    form->DirectoryListBox1->SetDirectory(QDir::rootPath());
    chooser.GetDirectory(folder);
    QCOMPARE(folder, QDir::toNativeSeparators(QDir::rootPath())); // the root keeps its one separator

    const QString data = QDir(dir.path()).filePath(QStringLiteral("DATA"));
    form->DirectoryListBox1->SetDirectory(data);
    chooser.GetDirectory(folder);
    QCOMPARE(folder, QDir::toNativeSeparators(data + QLatin1Char('/')));
    QCOMPARE(form->DirectoryListBox1->ItemPath(form->DirectoryListBox1->count() - 1),
             QDir(data).filePath(QStringLiteral("SUB"))); // the sub-folders follow the path
    form->SpeedButton1->click();                          // one item up: the parent folder
    QCOMPARE(form->Edit1->text(), QDir::toNativeSeparators(dir.path()));

    ScriptedUi ui;
    form->Edit1->clear();
    form->button_ok->click();
    QCOMPARE(ui.Texts(), QStringList{"info: 必须选择一个目录"});

    QString caption;
    onModal<TDirOpenForm>([&](TDirOpenForm* d) {
        caption = d->windowTitle();
        d->DirectoryListBox1->SetDirectory(data);
        d->button_ok->click();
    });
    chooser.DialogType = Save;
    QVERIFY(chooser.Execute());
    QCOMPARE(caption, QStringLiteral("选择要存放的目录"));
    onModal<TDirOpenForm>([&](TDirOpenForm* d) {
        caption = d->windowTitle();
        d->button_close->click();
    });
    chooser.DialogType = Open;
    QVERIFY(!chooser.Execute());
    QCOMPARE(caption, QStringLiteral("选择要保存的目录"));
}

void TestSmallDialogs::inputMethodAndOptionDialogs() {
    qputenv("QT_IM_MODULE", "fcitx");
    QStringList offered;
    onModal<TSelectImesForm>([&](TSelectImesForm* d) {
        for (int i = 0; i < d->QZComboBox1->count(); ++i)
            offered << d->QZComboBox1->itemText(i);
        QTest::keyClick(d, Qt::Key_Escape); // Escape clicks OK
    });
    QString name = QStringLiteral("x");
    QVERIFY(Ui().ChooseImeName(nullptr, name));
    QCOMPARE(name, QStringLiteral("fcitx"));
    QCOMPARE(offered.first(), QStringLiteral("fcitx"));
    QCOMPARE(offered.mid(offered.size() - 3),
             QStringList(3, QString())); // three empty entries close the list
    onModal<TSelectImesForm>([](TSelectImesForm* d) { d->Button_Close->click(); });
    QVERIFY(!Ui().ChooseImeName(nullptr, name));
    qunsetenv("QT_IM_MODULE");

    QString first;
    onModal<TSelectReportForm>([&](TSelectReportForm* d) {
        first = d->RadioButton1->text();
        d->RadioButton2->setChecked(true);
        d->Button_ok->click();
    });
    QCOMPARE(Ui().ChooseOption(nullptr, QStringLiteral("操作选择窗口"),
                               QStringLiteral("设置新的窗口背景图像"), QStringLiteral("清除窗口背景图像")),
             2);
    QCOMPARE(first, QStringLiteral("设置新的窗口背景图像"));

    ScriptedUi ui; // nothing checked: OK is refused
    TSelectReportForm report;
    report.RadioButton1->setAutoExclusive(false);
    report.RadioButton1->setChecked(false);
    report.show();
    report.Button_ok->click();
    QCOMPARE(ui.Texts(), QStringList{"info: 必须选择一个选项"});
    QVERIFY(report.isVisible());
}

// The standard file and folder dialogs start in the user's home folder, never
// in the working folder; then in the folder last chosen in the same dialog,
// while it exists. A file name suggested with a folder of its own starts there.
void TestSmallDialogs::standardDialogsStartInTheUsersFolders() {
    QTemporaryDir home, work;
    const QString pictures = QDir(home.path()).filePath(QStringLiteral("Pictures"));
    const QString old = QDir(pictures).filePath(QStringLiteral("Old"));
    QVERIFY(QDir().mkpath(old));
    const QString picture = makeImage(pictures, QStringLiteral("a.jpg"), QSize(4, 4), "JPG", Qt::red);
    const QByteArray savedHome = qgetenv("HOME");
    const QString savedWork = QDir::currentPath();
    qputenv("HOME", home.path().toUtf8());
    QDir::setCurrent(work.path());
    QStandardPaths::setTestModeEnabled(true); // the dialogs' own settings stay out of the user's
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", savedHome);
        QDir::setCurrent(savedWork);
        QStandardPaths::setTestModeEnabled(false);
    });
    QVERIFY(!SetUiService(nullptr)); // the standard dialogs

    QString started, offered;
    auto look = [&](QFileDialog* d) {
        started = d->directory().absolutePath();
        offered = d->selectedFiles().value(0);
    };
    const QString photos = QStringLiteral("JPG (*.jpg)");
    onModal<QFileDialog>([&](QFileDialog* d) {
        look(d);
        d->selectFile(picture);
        static_cast<QDialog*>(d)->accept(); // as the dialog's own button does
    });
    QCOMPARE(Ui().OpenFileName(nullptr, photos), picture);
    QCOMPARE(started, home.path());
    onModal<QFileDialog>([&](QFileDialog* d) {
        look(d);
        d->reject();
    });
    QCOMPARE(Ui().OpenFileName(nullptr, photos), QString());
    QCOMPARE(started, pictures); // where the last choice was made
    onModal<QFileDialog>([&](QFileDialog* d) {
        look(d);
        d->reject();
    });
    Ui().OpenFileName(nullptr, QStringLiteral("Excel|*.xls"));
    QCOMPARE(started, home.path()); // another dialog has its own memory

    onModal<QFileDialog>([&](QFileDialog* d) {
        look(d);
        d->reject();
    });
    QCOMPARE(Ui().SaveFileName(nullptr, QStringLiteral("PDF (*.pdf)"), QStringLiteral("报表.pdf")),
             QString());
    QCOMPARE(started, home.path());
    QCOMPARE(offered, QDir(home.path()).filePath(QStringLiteral("报表.pdf")));
    const QString ownFolder = QDir(old).filePath(QStringLiteral("模板.Rep"));
    onModal<QFileDialog>([&](QFileDialog* d) {
        look(d);
        d->reject();
    });
    Ui().SaveFileName(nullptr, QStringLiteral("Tabulofile (*.Rep)"), ownFolder);
    QCOMPARE(started, old);
    QCOMPARE(offered, ownFolder);

    QString folder;
    onModal<TDirOpenForm>([&](TDirOpenForm* d) {
        started = d->DirectoryListBox1->Directory();
        d->DirectoryListBox1->SetDirectory(old);
        d->button_ok->click();
    });
    QVERIFY(Ui().ChooseDirectory(nullptr, folder));
    QCOMPARE(started, home.path());
    QCOMPARE(folder, QDir::toNativeSeparators(old + QLatin1Char('/')));
    onModal<TDirOpenForm>([&](TDirOpenForm* d) {
        started = d->DirectoryListBox1->Directory();
        d->button_close->click();
    });
    QVERIFY(!Ui().ChooseDirectory(nullptr, folder));
    QCOMPARE(started, old);
    // A remembered folder that is gone: the home folder again.
    QVERIFY(QDir(pictures).removeRecursively());
    onModal<TDirOpenForm>([&](TDirOpenForm* d) {
        started = d->DirectoryListBox1->Directory();
        d->button_close->click();
    });
    QVERIFY(!Ui().ChooseDirectory(nullptr, folder));
    QCOMPARE(started, home.path());
    onModal<QFileDialog>([&](QFileDialog* d) {
        look(d);
        d->reject();
    });
    Ui().OpenFileName(nullptr, photos);
    QCOMPARE(started, home.path());
}

// Every filter reaches the dialogs in Qt's form: the pipe form of the
// templates ("Excel|*.xls") is read as pairs of a type name and its patterns.
void TestSmallDialogs::fileDialogFilterForms_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    QTest::newRow("pipe pair") << "Excel|*.xls"
                               << "Excel (*.xls)";
    QTest::newRow("patterns, every file, name with its patterns") << "Text (*.txt)|*.txt; *.log|全部|*.*"
                                                                  << "Text (*.txt *.log);;全部 (*)";
    QTest::newRow("brackets that are not patterns stay") << "工资表(2024)|*.xls"
                                                         << "工资表(2024) (*.xls)";
    QTest::newRow("no name") << "|*.xls"
                             << "*.xls (*.xls)";
    QTest::newRow("pairs without patterns left out") << "Excel||Lone"
                                                     << "";
    QTest::newRow("Qt form as it is") << "Tabulo Files (*.Rep);;All Files (*)"
                                      << "Tabulo Files (*.Rep);;All Files (*)";
    QTest::newRow("none") << ""
                          << "";
}

void TestSmallDialogs::fileDialogFilterForms() {
    QFETCH(QString, given);
    QFETCH(QString, shown);
    QCOMPARE(FileDialogFilter(given), shown);
}

// The size column's texts: bytes below 1 KB, then three figures of the
// largest unit of 1024 that keeps the number below 1000 once rounded: the
// figures counted after the rounding, so that a size just below 10 or 100 of
// a unit does not read with four figures, nor one just below 1024 KB as
// "1,000 KB" to "1,023 KB" (it reads "0.98 MB" to "1.00 MB"). Only the largest
// unit goes on past 999.
void TestSmallDialogs::fileDialogSizeTexts_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << qint64(0) << "0 字节";
    QTest::newRow("bytes") << qint64(16) << "16 字节";
    QTest::newRow("one byte short of 1 KB") << qint64(1023) << "1023 字节";
    QTest::newRow("1 KB") << qint64(1024) << "1.00 KB";
    QTest::newRow("two decimals") << qint64(1198) << "1.17 KB";
    QTest::newRow("the most below 10 KB that keeps two decimals") << qint64(10234) << "9.99 KB";
    QTest::newRow("rounds up to 10 KB") << qint64(10235) << "10.0 KB";
    QTest::newRow("one decimal") << qint64(10240) << "10.0 KB";
    QTest::newRow("the most below 100 KB that keeps one decimal") << qint64(102348) << "99.9 KB";
    QTest::newRow("rounds up to 100 KB") << qint64(102349) << "100 KB";
    QTest::newRow("whole KB") << qint64(117 * 1024) << "117 KB";
    QTest::newRow("the most that stays in KB") << qint64(1023487) << "999 KB";
    QTest::newRow("rounds up to 1,000 KB") << qint64(1023488) << "0.98 MB";
    QTest::newRow("1,000 KB") << qint64(1000 * 1024) << "0.98 MB";
    QTest::newRow("rounds to 1,023 KB") << qint64(1023 * 1024 + 511) << "1.00 MB";
    QTest::newRow("rounds up to the next unit") << qint64(1024 * 1024 - 1) << "1.00 MB";
    QTest::newRow("rounds up to 10 MB") << qint64(10 * 1024 * 1024 - 1) << "10.0 MB";
    QTest::newRow("rounds up to 100 MB") << qint64(100 * 1024 * 1024 - 1) << "100 MB";
    QTest::newRow("1,000 MB") << qint64(1000) * 1024 * 1024 << "0.98 GB";
    QTest::newRow("MB") << qint64(1234567) << "1.18 MB";
    QTest::newRow("GB") << qint64(5) * 1024 * 1024 * 1024 << "5.00 GB";
    QTest::newRow("TB") << qint64(3) * 1024 * 1024 * 1024 * 1024 / 2 << "1.50 TB";
    QTest::newRow("beyond TB") << qint64(2048) * 1024 * 1024 * 1024 * 1024 << "2,048 TB";
    QTest::newRow("negative, from a broken listing") << qint64(-1) << "0 字节";
}

void TestSmallDialogs::fileDialogSizeTexts() {
    QFETCH(qint64, bytes);
    QFETCH(QString, shown);
    const QLocale savedLocale;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(savedLocale); });
    QCOMPARE(FileDialogSize(bytes), shown);
}

// Each filter the program hands the standard dialogs, on a folder holding a
// file it takes and one it does not: the dialog lists the first, and the
// second only where the filter takes every file. Its type box shows no pipe.
void TestSmallDialogs::fileDialogsListTheirFiles_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("file");   // a file the filter takes
    QTest::addColumn<bool>("everyFile"); // the first type takes every file
    QTest::newRow("Excel import") << "Excel|*.xls" << false << "人员.xls" << false;
    QTest::newRow("error list") << "txt (*.txt)" << true << "错误.txt" << false;
    QTest::newRow("pictures of an employee")
        << "BMP JPG JPEG (*.BMP *.JPG *.JPEG)" << false << "照片.jpg" << false;
    QTest::newRow("main window picture")
        << "BMP,JPG,JPEG (*.Bmp *.jpg *.Jpeg)" << false << "背景.BMP" << false;
    QTest::newRow("template saved") << "Tabulofile (*.Rep);;All Files (*)" << true << "工资.Rep" << false;
    QTest::newRow("template opened") << "Tabulo Files (*.Rep);;All Files (*)" << false << "工资.Rep" << false;
    QTest::newRow("cell picture") << "Bitmaps (*.bmp *.jpg *.jpeg *.ico);;*.bmp (*.bmp);;*.jpg (*.jpg);;"
                                     "*.jpeg (*.jpeg);;*.ico (*.ico)"
                                  << false << "logo.ico" << false;
    QTest::newRow("PDF") << "PDF (*.pdf)" << true << "报表.pdf" << false;
    QTest::newRow("photo, restore, documents") << "" << false << "备份.qzb" << true;
    QTest::newRow("photo and document exported") << "" << true << "备份.qzb" << true;
}

void TestSmallDialogs::fileDialogsListTheirFiles() {
    QFETCH(QString, filter);
    QFETCH(bool, save);
    QFETCH(QString, file);
    QFETCH(bool, everyFile);
    TempHome home;
    home.put(file);
    home.put(QStringLiteral("其它.dat"));
    QVERIFY(!SetUiService(nullptr)); // the standard dialogs
    QStringList listed, types;
    onModal<QFileDialog>([&](QFileDialog* d) {
        QTRY_VERIFY(listedNames(d).contains(file));
        listed = listedNames(d);
        types = d->nameFilters();
        d->reject();
    });
    if (save)
        Ui().SaveFileName(nullptr, filter);
    else
        Ui().OpenFileName(nullptr, filter);
    QVERIFY2(listed.contains(file), qPrintable(listed.join(QLatin1Char(','))));
    QCOMPARE(listed.contains(QStringLiteral("其它.dat")), everyFile);
    for (const QString& type : types)
        QVERIFY2(!type.contains(QLatin1Char('|')), qPrintable(type));
}

// The detail view of a standard file dialog shows the size, kind and time
// columns whole and inside the view at its opening size, and the name column
// each name whole where there is room; a long name is cut rather than
// pushing the time, which a backup is picked by, out of sight, and a short
// name beside it still shows whole. A folder longer than the view shows the
// vertical scroll bar beside the columns and no horizontal one. The side bar
// shows each of its places' names whole. Sizes read in the program's
// language ("16 字节", "117 KB"), as the kind and time columns do.
// Where the clerk moves between folders, each folder the dialog shows is
// fitted so, whether its listing was read before or not: one opened by a
// double click, one gone back to, one whose path is typed into the file name
// box (read already by the box's completion list while the dialog still
// showed another folder) and "/" typed there. Whenever the dialog grows, it
// grows about its centre and stays on the screen, also where it gets less
// width than it wants (held narrower, as a window manager may hold it).
void TestSmallDialogs::fileDialogColumnsShowTheirTexts_data() {
    QTest::addColumn<QString>("backup"); // the folder's longest name
    QTest::addColumn<bool>("nameWhole"); // the name column shows it whole
    QTest::addColumn<int>("more");       // further files, beyond what the view shows
    QTest::addColumn<bool>("moved");     // the files stand in a folder the clerk opens from HOME
    QTest::addColumn<int>("held");       // the widest the dialog may be, as a window manager may
                                         // hold it; 0: the screen's width
    const QString fits = QStringLiteral("青竹人事管理系统数据备份20260114全部员工档案.zip");
    QTest::newRow("names that fit") << fits << true << 0 << false << 0;
    QTest::newRow("a 72-character name")
        << "青竹人事管理系统数据备份_某某市某某区人力资源和社会保障局机关事务管理服务中心_"
           "全部在职及离退休员工档案与电子文档_20260114_1.zip"
        << false << 0 << false << 0;
    QTest::newRow("a folder of 40 files") << fits << true << 38 << false << 0;
    QTest::newRow("a folder of 40 files, opened from HOME") << fits << true << 38 << true << 0;
    QTest::newRow("a folder of 40 files, opened from HOME, the dialog held narrower")
        << fits << false << 38 << true << 700;
}

void TestSmallDialogs::fileDialogColumnsShowTheirTexts() {
    QFETCH(QString, backup);
    QFETCH(bool, nameWhole);
    QFETCH(int, more);
    QFETCH(bool, moved);
    QFETCH(int, held);
    const QString roster = QStringLiteral("员工花名册.xls");
    TempHome home;
    // Where the files are to be opened from HOME, it holds their folder and another.
    const QString backups = QStringLiteral("数据备份");
    const QString in = moved ? backups + QLatin1Char('/') : QString();
    const QString older = QStringLiteral("旧备份");
    if (moved) {
        QVERIFY(QDir(home.path).mkdir(backups));
        QVERIFY(QDir(home.path).mkdir(older));
        home.put(older + QStringLiteral("/旧.zip"));
    }
    home.put(in + backup, 117 * 1024);
    home.put(in + roster, 1234567);
    for (int n = 1; n <= more; ++n)
        home.put(in + QStringLiteral("员工照片%1.jpg").arg(n, 2, 10, QLatin1Char('0')), 2048 * n);
    QVERIFY(QDir(home.path).mkdir(in + QStringLiteral("电子文档")));
    const QLocale savedLocale;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(savedLocale); });
    // With QZ_FILEDIALOG_SHOTS naming a folder, the dialog is saved there as
    // shown in each state checked.
    const QString shots = qEnvironmentVariable("QZ_FILEDIALOG_SHOTS");
    const QString row =
        QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    QVERIFY(!SetUiService(nullptr));
    for (const bool save : {false, true}) {
        bool checked = false;
        onModal<QFileDialog>([&](QFileDialog* d) {
            auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(view);
            const QHeaderView* header = view->header();
            const auto* items = static_cast<QAbstractItemView*>(view);
            // The width a name needs in the name column, as the view draws it.
            auto nameNeeds = [&](const QString& name) {
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
                    if (index.data().toString() == name)
                        return items->sizeHintForIndex(index).width() + view->indentation();
                }
                return -1;
            };
            // The first column that is narrower than one of its texts or ends
            // past the view's right edge; empty when every column fits. The
            // name column is held to the short name, and to every name where
            // the long one is to show whole or is not in the folder.
            auto misfit = [&] {
                const int rosterNeeds = nameNeeds(roster);
                return columnMisfit(view, nameWhole || rosterNeeds < 0 ? -1 : rosterNeeds);
            };
            // The first place of the side bar whose name is cut; empty when none is.
            auto* sidebar = d->findChild<QListView*>(QStringLiteral("sidebar"));
            QVERIFY(sidebar);
            QVERIFY(sidebar->model()->rowCount() >= 2); // the computer and the home folder
            auto cutPlace = [&] {
                for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
                    const QModelIndex place = sidebar->model()->index(row, 0);
                    const int wanted =
                        static_cast<QAbstractItemView*>(sidebar)->sizeHintForIndex(place).width();
                    if (wanted > sidebar->viewport()->width())
                        return QStringLiteral("%1: %2 wide of %3")
                            .arg(place.data().toString())
                            .arg(sidebar->viewport()->width())
                            .arg(wanted);
                }
                return sidebar->horizontalScrollBar()->isVisible() ? QStringLiteral("a horizontal scroll bar")
                                                                   : QString();
            };
            // The size column's texts of the named files; the first size
            // written in English units or other than in the program's form.
            auto sizeOf = [&](const QString& name) {
                const int row = int(listedNames(d).indexOf(name));
                return row < 0 ? QStringLiteral("(not listed)")
                               : view->model()->index(row, 1, view->rootIndex()).data().toString();
            };
            static const QRegularExpression sizeForm(QStringLiteral("^(\\d+ 字节|\\d[\\d,.]* [KMGT]B)?$"));
            auto foreignSize = [&] {
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                    const QString size = view->model()->index(row, 1, view->rootIndex()).data().toString();
                    if (!sizeForm.match(size).hasMatch() || size.contains(QLatin1String("bytes")) ||
                        size.contains(QLatin1String("iB")))
                        return size;
                }
                return QString();
            };
            // The dialog opens centred on the screen; however often it grows
            // after, it keeps that centre and stays on the screen.
            QTRY_VERIFY(d->isVisible() && view->isVisible());
            if (held > 0)
                d->setMaximumWidth(held);
            const QPoint centre = d->frameGeometry().center();
            // The folder shown is fitted: every column whole, the long folder
            // with its vertical scroll bar (bar < 0: either), the side bar's
            // places whole, the dialog on the screen about its first centre.
            auto fitted = [&](const QString& state, int bar) {
                // The dialog as shown in this state, also where a check fails.
                const auto shoot = qScopeGuard([&] {
                    if (!shots.isEmpty())
                        d->grab().save(QDir(shots).filePath(
                            QStringLiteral("%1-%2-%3.png")
                                .arg(row, save ? QStringLiteral("save") : QStringLiteral("open"), state)));
                });
                if (bar >= 0)
                    QTRY_COMPARE(view->verticalScrollBar()->isVisible(), bar > 0);
                QTRY_VERIFY2(misfit().isEmpty(), qPrintable(state + QStringLiteral(": ") + misfit()));
                QTRY_VERIFY2(cutPlace().isEmpty(), qPrintable(state + QStringLiteral(": ") + cutPlace()));
                QVERIFY2(foreignSize().isEmpty(), qPrintable(state + QStringLiteral(": ") + foreignSize()));
                const QRect frame = d->frameGeometry();
                const QString where = QStringLiteral("%1: the dialog at %2,%3 %4x%5, opened about x=%6")
                                          .arg(state)
                                          .arg(frame.x())
                                          .arg(frame.y())
                                          .arg(frame.width())
                                          .arg(frame.height())
                                          .arg(centre.x());
                if (const QScreen* screen = d->screen())
                    QVERIFY2(screen->availableGeometry().contains(frame), qPrintable(where));
                QVERIFY2(qAbs(frame.center().x() - centre.x()) <= 2, qPrintable(where));
            };
            auto open = [&](const QString& name) { openListedFolder(d, name); };
            auto back = [&] { pressHistoryButton(d, "backButton", home.path); };
            if (moved) {
                // Shown in HOME first, the clerk opens the folder with a double click, goes
                // back, looks into another folder and back into the first, which the dialog
                // then lists at once.
                open(backups);
                QTRY_COMPARE(listedNames(d).size(), 3 + more);
                back();
                open(older);
                QTRY_COMPARE(listedNames(d), QStringList{"旧.zip"});
                back();
                open(backups);
            }
            QTRY_COMPARE(listedNames(d).size(), 3 + more);
            fitted(QStringLiteral("files"), more);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(sizeOf(backup), QStringLiteral("117 KB"));
            QCOMPARE(sizeOf(roster), QStringLiteral("1.18 MB"));
            QCOMPARE(sizeOf(QStringLiteral("电子文档")), QString());
            // The columns are headed as on a Chinese desktop, with or without Qt's translation.
            QStringList headings;
            for (int column = 0; column < header->count(); ++column)
                headings << header->model()->headerData(column, Qt::Horizontal).toString();
            QCOMPARE(headings, (QStringList{"名称", "大小", "类型", "修改日期"}));
            if (more > 0)
                QCOMPARE(sizeOf(QStringLiteral("员工照片05.jpg")), QStringLiteral("10.0 KB"));
            if (moved) {
                // A folder of one short name, then the long folder typed into the
                // file name box as its completion list gives it, with a trailing
                // "/", and Enter; the box lists the folder before Enter. Then "/".
                auto* box = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(box);
                // The listings the dialog's file model completes, for the box's
                // completion list as for the folders the dialog shows.
                auto* files = d->findChild<QFileSystemModel*>();
                QVERIFY(files);
                QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
                auto wasLoaded = [&](const QString& folder) {
                    return std::any_of(loaded.cbegin(), loaded.cend(), [&](const QList<QVariant>& signal) {
                        return QDir::cleanPath(signal.value(0).toString()) == QDir::cleanPath(folder);
                    });
                };
                // A folder the dialog left is read again for the completion list.
                auto type = [&](const QString& path, bool readAgain) {
                    box->setFocus();
                    box->clear();
                    loaded.clear();
                    typeInto(box, path);
                    // The completion list has read the folder before the clerk presses Enter.
                    if (readAgain)
                        QTRY_VERIFY(wasLoaded(path));
                    QTRY_VERIFY(box->completer()->completionCount() > 0);
                    QTest::keyClick(box, Qt::Key_Return);
                    QTRY_COMPARE(d->directory().absolutePath(), QDir(path).absolutePath());
                };
                back();
                open(older);
                QTRY_COMPARE(listedNames(d), QStringList{"旧.zip"});
                // Its name column narrows to its one short name.
                QTRY_COMPARE(header->sectionSize(0), qMax(rowsNeed(view, 0), header->sectionSizeHint(0)));
                fitted(QStringLiteral("short"), 0);
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(sizeOf(QStringLiteral("旧.zip")), QStringLiteral("16 字节"));
                type(QDir(home.path).filePath(backups) + QLatin1Char('/'), true);
                if (QTest::currentTestFailed())
                    return;
                QTRY_COMPARE(listedNames(d).size(), 3 + more);
                fitted(QStringLiteral("typed"), more);
                if (QTest::currentTestFailed())
                    return;
                type(QStringLiteral("/"), false);
                if (QTest::currentTestFailed())
                    return;
                QTRY_VERIFY(!listedNames(d).isEmpty());
                fitted(QStringLiteral("root"), -1);
                if (QTest::currentTestFailed())
                    return;
            }
            checked = true;
            d->reject();
        });
        if (save)
            Ui().SaveFileName(nullptr, QString());
        else
            Ui().OpenFileName(nullptr, QString());
        QVERIFY(checked);
    }
}

// A folder of more files than the view's own column hint measures (a sample
// of about a thousand rows from the top), whose longest names, sizes and
// kinds sort last: each column shows the text of every row whole, on the
// first visit and where the clerk goes back and forward into the folder,
// which the dialog has read and sorted by then. The folders the clerk passes
// through on the way have narrower columns, so that the folder's own fit
// is what widens them again.
void TestSmallDialogs::fileDialogFitsEveryRow() {
    TempHome home;
    const QString folder = QStringLiteral("数据备份");
    const QString documents = QStringLiteral("电子文档");
    QVERIFY(QDir(home.path).mkpath(folder + QLatin1Char('/') + documents));
    home.put(folder + QLatin1Char('/') + documents + QStringLiteral("/照片.jpg"));
    // Every name starts with its number, which orders the folder's files
    // whatever the collation: the short names first, then the long ones.
    constexpr int shortFiles = 1000;
    constexpr int longFiles = 100;
    const QString longName = QStringLiteral("%1 青竹人事管理系统数据备份全部员工档案.xls");
    for (int n = 1; n <= shortFiles; ++n)
        home.put(folder + QStringLiteral("/%1.txt").arg(n, 4, 10, QLatin1Char('0')), 1 + n % 9);
    for (int n = shortFiles + 1; n <= shortFiles + longFiles; ++n)
        home.put(folder + QLatin1Char('/') + longName.arg(n), 1000 + n % 24);
    const int rows = 1 + shortFiles + longFiles; // with the documents' folder
    const QLocale savedLocale;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(savedLocale); });
    QVERIFY(!SetUiService(nullptr));
    bool checked = false;
    onModal<QFileDialog>([&](QFileDialog* d) {
        auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        const QHeaderView* header = view->header();
        QTRY_VERIFY(d->isVisible() && view->isVisible());
        const QString inFolder = QDir(home.path).filePath(folder);
        auto fitted = [&](const QString& state) {
            QTRY_COMPARE(listedNames(d).size(), rows);
            QTRY_VERIFY2(columnMisfit(view, -1).isEmpty(),
                         qPrintable(state + QStringLiteral(": ") + columnMisfit(view, -1)));
        };
        openListedFolder(d, folder);
        fitted(QStringLiteral("opened"));
        if (QTest::currentTestFailed())
            return;
        // The files arrive unsorted and are sorted after: then the documents'
        // folder comes first, and the widest name, size and kind after the
        // first thousand rows.
        QTRY_COMPARE(listedNames(d).constFirst(), documents);
        QTRY_COMPARE(listedNames(d).constLast(), longName.arg(shortFiles + longFiles));
        for (int column = 0; column < 3; ++column)
            QVERIFY2(rowsNeed(view, column, shortFiles) < rowsNeed(view, column),
                     qPrintable(QStringLiteral("column %1").arg(column)));
        fitted(QStringLiteral("sorted"));
        if (QTest::currentTestFailed())
            return;
        const int nameNeeds = rowsNeed(view, 0);
        // A folder of short names on the way: its name column narrows to them.
        auto narrowed = [&](const QString& shown) {
            QTRY_COMPARE(listedNames(d), QStringList{shown});
            QTRY_COMPARE(header->sectionSize(0), qMax(rowsNeed(view, 0), header->sectionSizeHint(0)));
            QVERIFY(header->sectionSize(0) < nameNeeds);
        };
        openListedFolder(d, documents);
        narrowed(QStringLiteral("照片.jpg"));
        pressHistoryButton(d, "backButton", inFolder);
        fitted(QStringLiteral("back"));
        if (QTest::currentTestFailed())
            return;
        pressHistoryButton(d, "backButton", home.path);
        narrowed(folder);
        pressHistoryButton(d, "forwardButton", inFolder);
        fitted(QStringLiteral("forward"));
        if (QTest::currentTestFailed())
            return;
        checked = true;
        d->reject();
    });
    Ui().OpenFileName(nullptr, QString());
    QVERIFY(checked);
}

// A folder the dialog moves into shows from its first row, however the clerk
// goes there, after a long folder scrolled to its end: the view's first row
// is the folder's first, the scroll bar stands at its top, and the window
// shows the first row's name where the view places the first row. Going back
// (or forward) into the long folder, left scrolled to its end, shows it from
// its top as well. The folder moved into may hold names long enough for the
// dialog to grow.
void TestSmallDialogs::fileDialogShowsAFolderFromItsTop_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("grows");
    for (const char* way : {"typed", "root", "back", "forward", "double click", "up"})
        QTest::newRow(way) << QString::fromLatin1(way) << false;
    // Ways into a folder other than the one the dialog opened in (and has grown for).
    for (const char* way : {"typed", "forward", "double click"})
        QTest::newRow(qPrintable(QString::fromLatin1(way) + QStringLiteral(", the dialog growing")))
            << QString::fromLatin1(way) << true;
}

void TestSmallDialogs::fileDialogShowsAFolderFromItsTop() {
    QFETCH(QString, way);
    QFETCH(bool, grows);
    TempHome home;
    // HOME: the long folder, another folder and enough files of its own to
    // scroll. The long folder's last subfolder holds files to scroll too.
    const QString big = QStringLiteral("数据备份");
    const QString other = QStringLiteral("员工照片");
    const QString branch = QStringLiteral("分部40");
    const QString longName =
        QStringLiteral("%1 青竹人事管理系统数据备份某某市某某区人力资源和社会保障局机关事务"
                       "管理服务中心全部员工档案.xls");
    for (int n = 1; n <= 40; ++n) {
        QVERIFY(QDir(home.path).mkpath(big + QStringLiteral("/分部%1").arg(n, 2, 10, QLatin1Char('0'))));
        home.put(QStringLiteral("花名册%1.xls").arg(n, 2, 10, QLatin1Char('0')));
    }
    QVERIFY(QDir(home.path).mkdir(other));
    for (int n = 1; n <= 60; ++n) {
        home.put(other + QStringLiteral("/照片%1.jpg").arg(n, 2, 10, QLatin1Char('0')));
        home.put(big + QLatin1Char('/') + branch +
                 QStringLiteral("/照片%1.jpg").arg(n, 2, 10, QLatin1Char('0')));
    }
    if (grows)
        for (const QString& in : {other, big + QLatin1Char('/') + branch})
            home.put(in + QLatin1Char('/') + longName.arg(1));
    constexpr int files = 1100;
    for (int n = 1; n <= files; ++n)
        home.put(big + QStringLiteral("/%1.txt").arg(n, 4, 10, QLatin1Char('0')));
    const QString bigPath = QDir(home.path).filePath(big);
    const QString otherPath = QDir(home.path).filePath(other);
    QVERIFY(!SetUiService(nullptr));
    bool checked = false;
    onModal<QFileDialog>([&](QFileDialog* d) {
        auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QScrollBar* bar = view->verticalScrollBar();
        QTRY_VERIFY(d->isVisible() && view->isVisible());
        auto rowsIn = [&](const QString& folder) {
            return int(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
        };
        // The folder shown, read whole, scrolled to its last row.
        auto scrolledToEnd = [&](const QString& folder) {
            QTRY_COMPARE(listedNames(d).size(), rowsIn(folder));
            QTRY_VERIFY(bar->maximum() > 0);
            view->scrollToBottom();
            QTRY_COMPARE(bar->value(), bar->maximum());
            const QModelIndex last =
                view->model()->index(view->model()->rowCount(view->rootIndex()) - 1, 0, view->rootIndex());
            QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(last)));
        };
        // The folder shown from its first row, as the view places it and as
        // the window shows it. Where the clerk goes back (or forward) into a
        // folder, the dialog selects again the file or folder the clerk had
        // selected there, the folder last opened from it: the view then shows
        // the folder from as near its first row as shows that row too.
        auto fromTop = [&](const QString& state, const QString& folder) {
            QTRY_COMPARE(d->directory().absolutePath(), QDir(folder).absolutePath());
            QTRY_VERIFY(!listedNames(d).isEmpty());
            if (folder != QStringLiteral("/"))
                QTRY_COMPARE(listedNames(d).size(), rowsIn(folder));
            QCoreApplication::processEvents(); // the folder's fit, queued after the move, has run
            const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
            const QModelIndex top = view->indexAt(QPoint(1, 1));
            QModelIndexList selected = view->selectionModel()->selectedRows();
            selected.removeIf([&](const QModelIndex& row) { return row.parent() != view->rootIndex(); });
            if (selected.isEmpty()) {
                QVERIFY2(bar->value() == 0, qPrintable(QStringLiteral("%1: the scroll bar at %2 of %3")
                                                           .arg(state)
                                                           .arg(bar->value())
                                                           .arg(bar->maximum())));
                QVERIFY2(top == first, qPrintable(QStringLiteral("%1: row %2 (%3) first, not %4")
                                                      .arg(state)
                                                      .arg(top.row())
                                                      .arg(top.data().toString(), first.data().toString())));
            } else {
                const QRect chosen = view->visualRect(selected.constFirst());
                QVERIFY2(view->viewport()->rect().contains(chosen),
                         qPrintable(state + QStringLiteral(": the selected row out of sight")));
                QVERIFY2(top == first || chosen.bottom() + chosen.height() > view->viewport()->height(),
                         qPrintable(QStringLiteral("%1: row %2 first, the selected row %3 well in sight")
                                        .arg(state)
                                        .arg(top.row())
                                        .arg(selected.constFirst().row())));
            }
            // The first row in sight, its name as the window shows it and as the view draws it there.
            QVERIFY(top.isValid());
            const QRect cell = view->visualRect(top);
            QVERIFY(cell.top() <= 1 && cell.height() > 0);
            const QRect shown(view->viewport()->mapTo(d, cell.topLeft()), cell.size());
            QTRY_VERIFY(d->windowHandle() && d->windowHandle()->isExposed());
            // The window's pixels follow once its pending repaints are done.
            const auto windowShowsIt = [&] {
                const QImage onScreen =
                    d->screen()
                        ->grabWindow(d->winId(), shown.x(), shown.y(), shown.width(), shown.height())
                        .toImage();
                const QImage drawn = view->viewport()->grab(cell).toImage();
                return onScreen.convertToFormat(QImage::Format_RGB32) ==
                       drawn.convertToFormat(QImage::Format_RGB32);
            };
            QTRY_VERIFY2(windowShowsIt(), qPrintable(state + QStringLiteral(": the window does not show ") +
                                                     top.data().toString() + QStringLiteral(" first")));
        };
        // Where the dialog is to grow as it moves, it is held to its width till then.
        if (grows)
            d->setMaximumWidth(d->width());
        openListedFolder(d, big);
        if (way == QStringLiteral("forward")) {
            typeFolder(d, otherPath);
            pressHistoryButton(d, "backButton", bigPath);
        }
        scrolledToEnd(bigPath);
        if (QTest::currentTestFailed())
            return;
        const int width = d->width();
        d->setMaximumWidth(QWIDGETSIZE_MAX);
        QString to;
        if (way == QStringLiteral("typed")) {
            typeFolder(d, to = otherPath);
        } else if (way == QStringLiteral("root")) {
            typeFolder(d, to = QStringLiteral("/"));
        } else if (way == QStringLiteral("back")) {
            pressHistoryButton(d, "backButton", to = home.path);
        } else if (way == QStringLiteral("forward")) {
            pressHistoryButton(d, "forwardButton", to = otherPath);
        } else if (way == QStringLiteral("double click")) {
            // The long folder scrolls back to its last subfolder, which it lists first.
            openListedFolder(d, branch);
            to = QDir(bigPath).filePath(branch);
        } else {
            auto* up = d->findChild<QToolButton*>(QStringLiteral("toParentButton"));
            QVERIFY(up);
            up->click();
            to = home.path;
        }
        if (QTest::currentTestFailed())
            return;
        fromTop(way, to);
        if (QTest::currentTestFailed())
            return;
        if (grows)
            QTRY_VERIFY2(d->width() > width,
                         qPrintable(QStringLiteral("%1 wide, as before").arg(d->width())));
        // Into the long folder again, from the folder moved into scrolled to its end.
        if (bar->maximum() > 0)
            scrolledToEnd(to);
        if (QTest::currentTestFailed())
            return;
        if (way == QStringLiteral("back"))
            pressHistoryButton(d, "forwardButton", bigPath);
        else
            pressHistoryButton(d, "backButton", bigPath);
        if (QTest::currentTestFailed())
            return;
        fromTop(way + QStringLiteral(", then the long folder again"), bigPath);
        if (QTest::currentTestFailed())
            return;
        checked = true;
        d->reject();
    });
    Ui().OpenFileName(nullptr, QString());
    QVERIFY(checked);
}

QTEST_MAIN(TestSmallDialogs)
#include "tst_smalldialogs.moc"

// The standard user-interface service: the real message boxes, the desktop's
// file, colour, font and print dialogs, and the program's own dialogs (the
// calendar, the choosers, the grid picker, the picture viewer).

#include "component/StandardServices.h"

#include "Fun/QZFun.h"
#include "Fun/UiService.h"
#include "component/DateFormUnit.h"
#include "component/DirOpenFormUnit.h"
#include "component/QZComboUnit.h"
#include "component/SelectFormUnit.h"
#include "component/SelectImesFormUnit.h"
#include "component/SelectItemFormUnit.h"
#include "component/SelectReportFormUnit.h"
#include "component/SetStatusFormUnit.h"
#include "component/ShowPictureFormUnit.h"

#include <QApplication>
#include <QColorDialog>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QUrl>
#include <QWidget>

namespace {

// The kind names of the file dialogs' type column in the program's language:
// Qt's translations name a folder, a drive and a link in English; the kinds of
// files come from the desktop's file-type list in the default locale's language.
class DialogIconProvider : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (QDir(info.absoluteFilePath()).isRoot())
            return QStringLiteral("驱动器");
        if (info.isFile())
            return QFileIconProvider::type(info);
        if (info.isSymLink())
            return QStringLiteral("快捷方式");
        return QStringLiteral("文件夹");
    }
};

// The dialogs' file list with the sizes (FileDialogSize) and the
// modification times in the program's language and the default locale's
// form: Qt writes the times in the desktop's form, English in a C locale,
// and the sizes as "16 bytes" and "117.00 KiB". A folder shows no size.
// The columns are headed as a Chinese desktop heads them: Qt's translation
// heads the size "体积", and without its translation every heading is English.
class DialogFilesModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const QStringList headings{QStringLiteral("名称"), QStringLiteral("大小"),
                                          QStringLiteral("类型"), QStringLiteral("修改日期")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < headings.size() && qobject_cast<const QFileSystemModel*>(sourceModel()))
            return headings.at(section);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && (index.column() == 1 || index.column() == 3))
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                if (index.column() == 1)
                    return files->isDir(source) ? QString() : FileDialogSize(files->size(source));
                const QDateTime modified = files->lastModified(source);
                return modified.isValid() ? QLocale().toString(modified, QLocale::ShortFormat) : QString();
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// A file dialog as the program shows it: every caller's filter read by
// FileDialogFilter, the kind names and times above, the detail view's
// columns fitted so that no date, kind or size is cut, and the side bar wide
// enough for its places' names.
// An open dialog chooses an existing file and its patterns match names in any
// letter case ("*.jpg" also offers "PHOTO.JPG", as the program's users
// expect); a save dialog takes any name.
class TFileDialog : public QFileDialog {
public:
    TFileDialog(QWidget* owner, const QString& title, const QString& start, const QString& nameFilter,
                AcceptMode mode)
        : QFileDialog(owner, title, start, FileDialogFilter(nameFilter)) {
        static DialogIconProvider provider;
        setIconProvider(&provider);
        setProxyModel(new DialogFilesModel(this));
        setFileMode(mode == AcceptOpen ? ExistingFile : AnyFile);
        setAcceptMode(mode);
        if (mode == AcceptOpen)
            setFilter(filter() & ~QDir::CaseSensitive);
        // The columns and the dialog are fitted again for every folder the
        // dialog shows. A folder's files arrive from a background thread: a
        // folder the model has not read yet is fitted once its list is
        // complete. A folder read before (by the file name box's completion
        // list, as the parent of the folder shown, or by an earlier visit)
        // is not listed again, so the dialog's move into it fits it as well;
        // queued, so that the view shows the folder's rows by then.
        if (auto* files = findChild<QFileSystemModel*>()) {
            connect(files, &QFileSystemModel::rootPathChanged, this, &TFileDialog::showFromTop);
            connect(proxyModel(), &QAbstractItemModel::layoutChanged, this, &TFileDialog::keepPlace);
            for (QAbstractItemView* view : fileViews())
                connect(view->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
                        [this] { m_placing = false; });
            connect(files, &QFileSystemModel::directoryLoaded, this, &TFileDialog::fitColumns);
            connect(files, &QFileSystemModel::rootPathChanged, this, &TFileDialog::fitColumns,
                    Qt::QueuedConnection);
        }
        // The name column follows the view's width: the dialog growing or
        // resized, the scroll bar coming or going. The column hints that
        // fitColumns reads measure every row of the folder: by default they
        // measure only about a thousand rows around those in sight, and a
        // folder's widest texts may sort past them (a thousand photos, then
        // the backups with their long names). A row's measure is cheap: a
        // folder of a few thousand files is fitted in a small fraction of a
        // second.
        if (QTreeView* view = detailView()) {
            view->viewport()->installEventFilter(this);
            view->header()->setResizeContentsPrecision(-1);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched->parent() == detailView())
            fitNameColumn();
        return QFileDialog::eventFilter(watched, event);
    }

    void showEvent(QShowEvent* event) override {
        QFileDialog::showEvent(event);
        fitSideBar();
        growToColumns();
        fitNameColumn();
    }

private:
    QTreeView* detailView() const { return findChild<QTreeView*>(QStringLiteral("treeView")); }

    // A folder the dialog moves into shows from its first row, however the
    // clerk went there (a typed path, back, forward, a double click, up). The
    // views keep their scroll bars' values when they are given another
    // folder: a folder left scrolled would show the next from the same row,
    // or from its last where it is shorter, its first rows out of sight. The
    // views are put back to their top as the model takes the new folder, before
    // they show it; back and forward then bring a file the clerk had selected
    // in the folder into sight, as the dialog does by itself.
    void showFromTop() {
        m_placing = true;
        for (QAbstractItemView* view : fileViews())
            toTop(view);
    }

    static void toTop(QAbstractItemView* view) {
        view->verticalScrollBar()->setValue(0);
        view->horizontalScrollBar()->setValue(0);
    }

    // The model sorts a folder's rows a moment after it lists them, and again
    // as it reads their details, after back or forward brought the selected
    // row into sight: until the clerk scrolls, each sorting shows the folder
    // again as the move did, from its first row, or from as near it as shows
    // the selected row.
    void keepPlace() {
        if (!m_placing)
            return;
        for (QAbstractItemView* view : fileViews()) {
            QModelIndexList selected = view->selectionModel()->selectedRows();
            selected.removeIf([&](const QModelIndex& row) { return row.parent() != view->rootIndex(); });
            // From the top, so that the folder shows from as near its first
            // row as shows the selected row.
            toTop(view);
            if (!selected.isEmpty())
                view->scrollTo(selected.constFirst());
        }
    }

    // The two views of the folder's files: the details and the list.
    QList<QAbstractItemView*> fileViews() const {
        QList<QAbstractItemView*> views;
        if (QTreeView* details = detailView())
            views << details;
        if (auto* list = findChild<QListView*>(QStringLiteral("listView")))
            views << list;
        return views;
    }

    // Widens the side bar, at the detail view's cost, until each of its
    // places (the computer, the home folder) shows its name whole; never past
    // a quarter of the screen. The dialog then grows for the columns.
    void fitSideBar() {
        auto* sidebar = findChild<QListView*>(QStringLiteral("sidebar"));
        auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
        if (!sidebar || !splitter || splitter->count() != 2 || splitter->widget(0) != sidebar)
            return;
        int wanted =
            static_cast<const QAbstractItemView*>(sidebar)->sizeHintForColumn(0) + 2 * sidebar->frameWidth();
        if (sidebar->verticalScrollBar()->isVisible())
            wanted += sidebar->verticalScrollBar()->width();
        if (const QScreen* shown = screen())
            wanted = qMin(wanted, shown->availableGeometry().width() / 4);
        QList<int> sizes = splitter->sizes();
        const int extra = wanted - sizes[0];
        if (extra <= 0)
            return;
        sizes[0] += extra;
        sizes[1] -= extra;
        splitter->setSizes(sizes);
    }

    // Sets the size, kind and time columns to the width of their header and
    // of the texts of every row, and the name column to the room that is left
    // (see fitNameColumn).
    // A long file name (a backup named after the whole organisation) would
    // otherwise push the time, which the clerk picks a backup by, out of sight.
    void fitColumns(const QString& folder) {
        QTreeView* view = detailView();
        if (!view || QDir::cleanPath(folder) != QDir::cleanPath(directory().absolutePath()))
            return;
        QHeaderView* header = view->header();
        m_othersWidth = 0;
        m_nameWidth = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const int wanted = qMax(static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column),
                                    header->sectionSizeHint(column));
            if (column == 0) {
                m_nameWidth = wanted;
            } else {
                header->resizeSection(column, wanted);
                m_othersWidth += wanted;
            }
        }
        growToColumns();
        fitNameColumn();
    }

    // The width the detail view's columns have beside the vertical scroll
    // bar, which a folder longer than the view shows (counted before the view
    // has laid its rows out and shown the bar).
    int columnsRoom(const QTreeView* view) const {
        int bar = 0;
        const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
        if (!view->verticalScrollBar()->isVisible() && first.isValid()) {
            const int rows = view->model()->rowCount(view->rootIndex());
            if (qint64(rows) * view->sizeHintForIndex(first).height() > view->viewport()->height())
                bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        }
        return view->viewport()->width() - bar;
    }

    // Gives the name column the room the other columns leave: the longest
    // name whole where it fits, else as much as there is, the names cut with
    // "…", and never narrower than about sixteen characters.
    void fitNameColumn() {
        QTreeView* view = detailView();
        if (!view || m_nameWidth == 0 || view->header()->isSectionHidden(0))
            return;
        const int least = view->fontMetrics().horizontalAdvance(QString(16, QChar(0x6587))) +
                          style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        const int room = columnsRoom(view) - m_othersWidth;
        view->header()->resizeSection(0, qMin(m_nameWidth, qMax(room, least)));
    }

    // While the dialog shows with its columns measured, at its first showing
    // and for every folder it shows after: it grows, within the screen and
    // its own widest, as far as the columns need to fit side by side. It
    // never shrinks, so a folder of short names leaves it as wide as the
    // clerk had it. It grows about its centre: it moves left by half the
    // width it gains, not half the width it wanted (moving by what it wanted
    // where the screen or its widest refused it, it would creep to the
    // screen's left edge, folder by folder), and stays on the screen, its
    // frame too.
    void growToColumns() {
        QTreeView* view = detailView();
        if (m_nameWidth == 0 || !isVisible() || !view)
            return;
        const int shortfall = m_othersWidth + m_nameWidth - columnsRoom(view);
        if (shortfall <= 0)
            return;
        const QRect before = geometry();
        // The window's own frame (its title bar's borders) takes room too.
        const int leftBorder = before.left() - frameGeometry().left();
        const int rightBorder = frameGeometry().right() - before.right();
        const QScreen* shown = screen();
        const QRect room = shown ? shown->availableGeometry() : QRect();
        int width = qMin(before.width() + shortfall, maximumWidth());
        if (shown)
            width = qMin(width, room.width() - leftBorder - rightBorder);
        const int grown = width - before.width();
        if (grown <= 0)
            return;
        int left = before.left() - grown / 2;
        if (shown)
            left = qMax(qMin(left, room.right() - rightBorder - width + 1), room.left() + leftBorder);
        setGeometry(left, before.top(), width, before.height());
    }

    bool m_placing = false; // a move's place is kept while the folder is sorted (keepPlace)
    int m_othersWidth = 0;  // the size, kind and time columns together
    int m_nameWidth = 0;    // the name column's header and longest name
};

// Message boxes as the program shows them: modal, on top, with fixed captions
// and icons; questions answer Yes or No.
class TStandardUiService : public IUiService {
public:
    bool Message(TMessageKind kind, QWidget* owner, const QString& text, const QString& caption) override {
        QMessageBox box(owner);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        box.setText(text);
        switch (kind) {
        case TMessageKind::Info:
            box.setWindowTitle(QStringLiteral("提示信息"));
            box.setIcon(QMessageBox::Warning); // the exclamation icon
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case TMessageKind::Error:
            box.setWindowTitle(QStringLiteral("错误信息"));
            box.setIcon(QMessageBox::Critical);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case TMessageKind::Question:
        case TMessageKind::CautiousQuestion:
            box.setWindowTitle(QStringLiteral("提示信息"));
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(kind == TMessageKind::Question ? QMessageBox::Yes : QMessageBox::No);
            break;
        }
        if (!caption.isEmpty())
            box.setWindowTitle(caption);
        return box.exec() == QMessageBox::Yes;
    }

    bool AskOkCancel(QWidget* owner, const QString& text) override {
        QMessageBox box(owner);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        box.setWindowTitle(QStringLiteral("提示信息"));
        box.setIcon(QMessageBox::Information);
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok;
    }

    // The calendar dialog: OK (F3, a double click) takes its date, F4 closes.
    bool PickDate(QWidget* owner, const QDate& initial, QDate& chosen) override {
        TDateForm dialog(owner);
        dialog.SetDate(initial);
        ForceFocus(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        chosen = dialog.Date();
        return true;
    }

    QString SaveFileName(QWidget* owner, const QString& filter, const QString& suggested,
                         const QString& title) override {
        const QString key = QStringLiteral("save|") + filter + QLatin1Char('|') + title;
        // A suggestion in a folder of its own starts there; a bare name, none,
        // or one whose folder is gone, in the dialog's start folder.
        const QFileInfo given(suggested);
        const QString start = given.isAbsolute() && QFileInfo(given.absolutePath()).isDir()
                                  ? suggested
                                  : QDir(DialogStartFolder(key)).filePath(given.fileName());
        TFileDialog dialog(owner, title, start, filter, QFileDialog::AcceptSave);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        const QString chosen = dialog.selectedFiles().constFirst();
        RememberDialogFolder(key, QFileInfo(chosen).absolutePath());
        return chosen;
    }

    QString OpenFileName(QWidget* owner, const QString& filter, const QString& title) override {
        const QString key = QStringLiteral("open|") + filter + QLatin1Char('|') + title;
        TFileDialog dialog(owner, title, DialogStartFolder(key), filter, QFileDialog::AcceptOpen);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        const QString chosen = dialog.selectedFiles().constFirst();
        RememberDialogFolder(key, QFileInfo(chosen).absolutePath());
        return chosen;
    }

    int ChooseItemWithClose(QWidget*, const QString& caption, const QStringList& items) override {
        TSelectItemQueryForm dialog;
        return runChooser(dialog, caption, items, 0);
    }

    int ChooseItem(QWidget*, const QString& caption, const QStringList& items, int preset,
                   bool tall) override {
        TSelectItemForm dialog;
        if (tall)
            dialog.SetTall();
        return runChooser(dialog, caption, items, preset);
    }

    bool ChooseDirectory(QWidget*, QString& folder) override {
        const QString key = QStringLiteral("folder");
        TOpenDirDialog dialog;
        dialog.Form()->DirectoryListBox1->SetDirectory(DialogStartFolder(key));
        if (!dialog.Execute())
            return false;
        dialog.GetDirectory(folder);
        RememberDialogFolder(key, QDir::fromNativeSeparators(folder));
        return true;
    }

    bool SelectRecord(QWidget* owner, TDataSet& dataSet, const QColor& gridColor) override {
        TSelectForm dialog(owner, &dataSet);
        QPalette pal = dialog.DBGrid->palette();
        pal.setColor(QPalette::Base, gridColor);
        dialog.DBGrid->setPalette(pal);
        ForceFocus(&dialog);
        return dialog.exec() == QDialog::Accepted;
    }

    bool ShowPicture(QWidget* owner, const QString& caption, const QString& fileName,
                     const QString& typeName) override {
        TShowPictureForm viewer(owner);
        viewer.setWindowTitle(caption);
        if (!viewer.LoadPicture(fileName, typeName))
            return false;
        ForceFocus(&viewer);
        viewer.exec();
        return true;
    }

    bool ChooseImeName(QWidget* owner, QString& name) override {
        TSelectImesForm dialog(owner);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        name = dialog.QZComboBox1->currentText();
        return true;
    }

    int ChooseOption(QWidget* owner, const QString& caption, const QString& option1,
                     const QString& option2) override {
        TSelectReportForm dialog(owner);
        dialog.setWindowTitle(caption);
        dialog.RadioButton1->setText(option1);
        dialog.RadioButton2->setText(option2);
        ForceFocus(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        return dialog.CheckedOption();
    }

    bool ChooseColor(QWidget* owner, QColor& color) override {
        const QColor chosen = QColorDialog::getColor(color, owner);
        if (!chosen.isValid())
            return false;
        color = chosen;
        return true;
    }

    int RunModal(QDialog& dialog) override { return dialog.exec(); }

    // Created without owner, freed when its modal run ends.
    bool ChooseStatus(QWidget*, const QString& caption, const QStringList& items, QString& chosen) override {
        TSetStatusForm dialog;
        if (!caption.isEmpty())
            dialog.setWindowTitle(caption);
        dialog.QZComboBox1->addItems(items);
        ForceFocus(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        chosen = dialog.QZComboBox1->currentText();
        return true;
    }

    bool PrintDialog(QWidget* owner, QPrinter& printer) override {
        QPrintDialog dialog(&printer, owner);
        ForceFocus(&dialog);
        return dialog.exec() == QDialog::Accepted;
    }

    QStringList PrinterNames() override { return QPrinterInfo::availablePrinterNames(); }

    TYesNoCancel AskYesNoCancel(QWidget* owner, const QString& text, const QString& caption) override {
        QMessageBox box(owner);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        box.setWindowTitle(caption.isEmpty() ? QStringLiteral("提示信息") : caption);
        box.setIcon(QMessageBox::Question);
        box.setText(text);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return TYesNoCancel::Yes;
        case QMessageBox::No:
            return TYesNoCancel::No;
        default:
            return TYesNoCancel::Cancel;
        }
    }

    bool ChooseFont(QWidget* owner, QFont& font) override {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, owner);
        if (ok)
            font = chosen;
        return ok;
    }

    bool PrintPageRange(QWidget* owner, QPrinter& printer, int pageCount, int& fromPage,
                        int& toPage) override {
        QPrintDialog dialog(&printer, owner);
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange);
        dialog.setMinMax(1, pageCount);
        printer.setFromTo(1, pageCount);
        ForceFocus(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        fromPage = 1;
        toPage = pageCount;
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            fromPage = qBound(1, printer.fromPage(), pageCount);
            toPage = qBound(fromPage, printer.toPage() > 0 ? printer.toPage() : pageCount, pageCount);
        }
        return true;
    }

    bool PrinterSetup(QWidget* owner, QPrinter& printer) override {
        QPageSetupDialog dialog(&printer, owner);
        ForceFocus(&dialog);
        return dialog.exec() == QDialog::Accepted;
    }

    bool OpenWithDesktop(const QString& fileName) override {
        // The desktop's opener starts whether or not a program handles the
        // file, so the program for its type is asked first: none is a failure.
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (!xdgMime.isEmpty()) {
            QProcess query;
            query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                                  QMimeDatabase().mimeTypeForFile(fileName).name()});
            if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit ||
                query.exitCode() != 0 || query.readAllStandardOutput().trimmed().isEmpty())
                return false;
        }
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    }

private:
    // The radio choosers, created without owner: items in order, `preset`
    // chosen first (from 1), the chosen number on OK, 0 otherwise.
    static int runChooser(TSelectItemFormBase& dialog, const QString& caption, const QStringList& items,
                          int preset) {
        dialog.RadioGroup->SetItems(items);
        if (preset >= 1)
            dialog.RadioGroup->SetItemIndex(preset - 1);
        dialog.setWindowTitle(caption);
        ForceFocus(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        return dialog.Choice;
    }
};

} // namespace

IUiService& StandardUiService() {
    static TStandardUiService service;
    return service;
}

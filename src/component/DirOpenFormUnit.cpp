/*
 * Implements the folder chooser. TDirectoryListBox rebuilds its items on each SetDirectory and
 * keeps, in m_paths, the full path of each row in the same order, so a row index maps to its
 * folder; it then emits DirectoryChanged. TDirOpenForm places the drive combo, the list and a
 * read-only edit at fixed positions, and any change of the list's current row, a click, or a
 * rebuilt list copies the current item's path into the edit. OK closes the form only while that
 * edit is not empty. TOpenDirDialog owns a single form for its whole life, captions it and sets
 * its font on each Execute, and reads the edit back in GetDirectory.
 */
#include "component/DirOpenFormUnit.h"

#include "Fun/AppException.h"
#include "Fun/QZFun.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

// ---------------------------------------------------------------- TDirectoryListBox

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    // Single selection keeps one current row, and that row's path is what the form reads.
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { GuardedCall([&] { SetDirectory(ItemPath(row(item))); }); });
}

void TDirectoryListBox::SetDirectory(const QString& path) {
    // The path is made absolute and cleaned, so "/home/user/../user" opens the same list as
    // "/home/user". The items and m_paths are cleared together so that they stay aligned by index.
    const QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    clear();
    m_paths.clear();
    m_directory = dir;

    // The path from the root down: "/", "/home", "/home/user", ...
    QStringList ancestors;
    // Walks upward with QFileInfo::path and prepends each step, so the root comes first:
    // /home/user gives /, /home, /home/user. The second test also ends the loop once path() stops
    // changing.
    for (QString p = dir;; p = QFileInfo(p).path()) {
        ancestors.prepend(p);
        if (QDir(p).isRoot() || QFileInfo(p).path() == p)
            break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int level = 0;
    for (const QString& p : ancestors) {
        // A root keeps its full native text, such as C:\; every other level shows only its last
        // name. Each level is indented two spaces more than the one above it.
        const QString name = QDir(p).isRoot() ? QDir::toNativeSeparators(p) : QFileInfo(p).fileName();
        addItem(new QListWidgetItem(open, QString(level * 2, QLatin1Char(' ')) + name));
        m_paths << p;
        ++level;
    }
    // The opened folder is the last ancestor row, so it becomes the current item and no sub-folder
    // does. Sub-folders exclude . and .., are sorted by name with case ignored, and are indented
    // one level below the opened folder.
    const int current = count() - 1;
    const QStringList children =
        QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children) {
        addItem(new QListWidgetItem(closed, QString(level * 2, QLatin1Char(' ')) + child));
        m_paths << QDir(dir).filePath(child);
    }
    setCurrentRow(current);
    Q_EMIT DirectoryChanged(dir);
}

QString TDirectoryListBox::ItemPath(int index) const {
    // A negative index stands for the current row. An index out of range, or no current row, gives
    // an empty string, which leaves the form's edit empty.
    const int i = index < 0 ? currentRow() : index;
    return i >= 0 && i < m_paths.size() ? m_paths[i] : QString();
}

// ---------------------------------------------------------------- TDirOpenForm

TDirOpenForm::TDirOpenForm() : QDialog(nullptr) {
    setWindowTitle(QStringLiteral("选择要保存的目录"));
    // With no parent, the form belongs to TOpenDirDialog's unique_ptr rather than to Qt's parent
    // tree, and the stays-on-top hint keeps it above other windows.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(430, 222);

    Label1 = new QLabel(QStringLiteral("目录搜寻"), this);
    Label1->setGeometry(12, 12, 60, 20);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setGeometry(76, 10, 306, 22);
    for (const QFileInfo& drive : QDir::drives())
        DriveComboBox1->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setGeometry(388, 9, 26, 24);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    SpeedButton1->setToolTip(QStringLiteral("上一级"));
    DirectoryListBox1 = new TDirectoryListBox(this);
    DirectoryListBox1->setGeometry(76, 38, 338, 112);
    Label2 = new QLabel(QStringLiteral("目录名称"), this);
    Label2->setGeometry(12, 160, 60, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(76, 158, 338, 22);
    // The edit only mirrors the list's current item. Because it is read-only and takes no focus,
    // the folder can be changed only through the list or the drive combo.
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    button_ok = new QPushButton(QStringLiteral("确定"), this);
    button_ok->setGeometry(252, 188, 75, 25);
    button_ok->setDefault(true);
    button_close = new QPushButton(QStringLiteral("取消"), this);
    button_close->setGeometry(339, 188, 75, 25);

    connect(DriveComboBox1, &QComboBox::activated, this, [this](int index) {
        GuardedCall([&] {
            // Choosing a drive opens its root; fromNativeSeparators turns the combo's native text
            // back into the form that QDir works with.
            DirectoryListBox1->SetDirectory(QDir::fromNativeSeparators(DriveComboBox1->itemText(index)));
        });
    });
    // Three signals feed the edit: a new current row, a click on the row that is already current,
    // and a list rebuilt by SetDirectory.
    connect(DirectoryListBox1, &TDirectoryListBox::currentRowChanged, this, [this] { showCurrentItem(); });
    connect(DirectoryListBox1, &TDirectoryListBox::itemClicked, this, [this] { showCurrentItem(); });
    connect(DirectoryListBox1, &TDirectoryListBox::DirectoryChanged, this, [this] { showCurrentItem(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { GuardedCall([&] { upOneItem(); }); });
    connect(button_ok, &QPushButton::clicked, this, [this] { GuardedCall([&] { okClick(); }); });
    connect(button_close, &QPushButton::clicked, this, &QDialog::reject);

    // The user's own folder, never the program's working folder.
    DirectoryListBox1->SetDirectory(QDir::homePath());
}

void TDirOpenForm::showEvent(QShowEvent* event) {
    showCurrentItem();
    QDialog::showEvent(event);
}

void TDirOpenForm::showCurrentItem() {
    Edit1->setText(QDir::toNativeSeparators(DirectoryListBox1->ItemPath()));
}

void TDirOpenForm::upOneItem() {
    // Moves the current row up one and stops at the first row. Because ancestors come first, from
    // the opened folder this reaches its parent (for example /home/user to /home) without
    // rebuilding the list.
    DirectoryListBox1->setCurrentRow(qMax(0, DirectoryListBox1->currentRow() - 1));
    showCurrentItem();
}

void TDirOpenForm::okClick() {
    // OK is refused while the edit shows no folder, for example when the list has no current row.
    if (Edit1->text().trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("必须选择一个目录"));
        return;
    }
    accept();
}

// ---------------------------------------------------------------- TOpenDirDialog

TOpenDirDialog::TOpenDirDialog(QObject* owner) : QObject(owner), m_form(std::make_unique<TDirOpenForm>()) {}

TOpenDirDialog::~TOpenDirDialog() = default;

bool TOpenDirDialog::Execute() {
    // The form is reused, so the caption is set again from DialogType on each Execute.
    m_form->setWindowTitle(DialogType == Open ? QStringLiteral("选择要保存的目录")
                                              : QStringLiteral("选择要存放的目录"));
    // GB uses a 9-point font and BIG5 an 11-point one; setting the font on the form reaches its
    // child widgets as well.
    QFont font = Language == GB ? QFont(QStringLiteral("宋体"), 9) : QFont(QStringLiteral("新細明體"), 11);
    m_form->setFont(font);
    ForceFocus(m_form.get());
    return m_form->exec() == QDialog::Accepted;
}

void TOpenDirDialog::GetDirectory(QString& dir) const {
    // The text is taken from the edit in native form. Example: C:\Data gives C:\Data\, and a root
    // that already ends with the separator is left as it is.
    dir = m_form->Edit1->text().trimmed();
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
}

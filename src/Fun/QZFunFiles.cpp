// Dates picked from the calendar, files and folders, and the command groups
// enabled by Tag.

#include "Fun/QZFun.h"
#include "Fun/UiService.h"
#include "platform/Tag.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// Year, month and day joined by "-" or "/", with one- or two-digit month and day and surrounding
// blanks ignored; anything else gives an invalid date.
QDate parseDateText(const QString& text) {
    for (const char* f : {"yyyy-M-d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return QDate();
}

bool copyFile(const QString& from, const QString& to) {
    // QFile::copy does not overwrite, so an existing target is removed first; a target that cannot
    // be removed fails the copy.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}

// Copies the folder `from` into `to`. `copyRoot` is the real path of the
// copy's top folder: a copy made inside the folder it copies is passed over,
// so it is never copied into itself.
bool copyFolder(const QString& from, const QString& to, const QString& copyRoot) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // A link to a folder is copied as a file rather than followed, so a link cycle cannot
        // recurse.
        const bool folder = entry.isDir() && !entry.isSymLink();
        // Copying folder A into A/B: when A is listed, B's canonical path equals copyRoot, so B is
        // skipped.
        if (folder && entry.canonicalFilePath() == copyRoot)
            continue;
        const QString target = QDir(to).filePath(entry.fileName());
        const bool ok =
            folder ? copyFolder(entry.filePath(), target, copyRoot) : copyFile(entry.filePath(), target);
        // The copy stops at the first failure; whatever was already copied stays.
        if (!ok)
            return false;
    }
    return true;
}

// Sets the Enabled state of the second-level menu items and the tool-bar
// commands whose Tag is in `tags`.
void setTagged(QToolBar* toolBar, QMenuBar* menu, const QList<int>& menuTags, const QList<int>& toolTags,
               bool enabled) {
    // Only items one level under the menu bar are visited; deeper submenus are not. The tool bar
    // is optional, but the menu must be non-null.
    for (QAction* top : menu->actions())
        if (QMenu* m = top->menu())
            for (QAction* item : m->actions())
                if (menuTags.contains(TagOf(item)))
                    item->setEnabled(enabled);
    if (toolBar)
        for (QAction* a : toolBar->actions())
            if (toolTags.contains(TagOf(a)))
                a->setEnabled(enabled);
}

// The nesting counter: the first disable request disables, only the last
// matching enable request enables again.
void countedSwitch(int& count, bool enable, const std::function<void(bool)>& apply) {
    // Two disables make the count 2 and disable once. The first enable lowers it to 1 and changes
    // nothing; the second reaches 0 and enables. An enable at 0 enables again and keeps the count
    // at 0.
    if (enable) {
        if (count > 0)
            --count;
        if (count == 0)
            apply(true);
    } else {
        if (count == 0)
            apply(false);
        ++count;
    }
}

} // namespace

QString PickDate(const QString& text, const QString& defaultDate) {
    QString t = text;
    // A time after the date is cut off at the blank before the hour, whether
    // the hour has one digit or two.
    const int colon = t.indexOf(QLatin1Char(':'));
    // From "D 9:30" the search backwards from the colon finds the blank before 9, leaving "D". A
    // blank at the start, or none, empties the text, so defaultDate is used.
    if (colon >= 0) {
        const int blank = t.lastIndexOf(QLatin1Char(' '), colon);
        t = blank > 0 ? t.left(blank).trimmed() : QString();
    }
    // A text that cannot be parsed gives the calendar an invalid starting date.
    const QDate initial = parseDateText(t.isEmpty() ? defaultDate : t);
    QDate chosen;
    // A cancelled calendar or an invalid choice gives an empty text.
    if (!Ui().PickDate(QApplication::activeWindow(), initial, chosen) || !chosen.isValid())
        return QString();
    return chosen.toString(QStringLiteral("yyyy-MM-dd"));
}

void PickMonthDayCondition(QString& dateText, QString& condition, const QString& fieldName,
                           TSqlType sqlType) {
    QDate chosen;
    if (!Ui().PickDate(QApplication::activeWindow(), QDate(), chosen) || !chosen.isValid())
        return;
    dateText = chosen.toString(QStringLiteral("yyyy-MM-dd"));
    const QString mm = chosen.toString(QStringLiteral("MM"));
    const QString dd = chosen.toString(QStringLiteral("dd"));
    // Month and day are zero-padded two-digit texts. For urAccess the condition is left unchanged,
    // though dateText has already been set.
    if (sqlType == urStandard)
        condition = QStringLiteral(" (EXTRACT(MONTH FROM %1) =%2 AND EXTRACT(DAY FROM %1) = %3) ")
                        .arg(fieldName, mm, dd);
    else if (sqlType == urSql_Server)
        condition =
            QStringLiteral(" (DATEPART(MM, %1) =%2 AND DATEPART(DD, %1) = %3) ").arg(fieldName, mm, dd);
}

bool FolderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString GetTempFolder() {
    QString t = QDir::tempPath();
    // QDir::tempPath uses "/" as the separator, so "/" is the closing separator added.
    if (!t.endsWith(QLatin1Char('/')))
        t += QLatin1Char('/');
    return t;
}

void DeleteLooseTableFiles(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    // Only files directly in the folder are looked at; subfolders are not searched.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        // Names are compared in upper case, so "qz_x.mb" matches. suffix() is the part after the
        // last dot.
        const QString name = f.fileName().toUpper();
        const QString suffix = f.suffix().toUpper();
        if (suffix != QLatin1String("DB") && suffix != QLatin1String("MB"))
            continue;
        if (!name.startsWith(QLatin1String("QZ_")) && !name.startsWith(QLatin1String("SYS_")))
            continue;
        if (name == QLatin1String("SYS_BACK_TABLE.DB"))
            continue;
        QFile::remove(f.filePath());
    }
}

bool ShellCopyFiles(const QString& fromPath, const QString& toPath) {
    const QFileInfo from(fromPath);
    if (!from.exists() || toPath.isEmpty())
        return false;
    if (from.isDir()) {
        if (!QDir().mkpath(toPath))
            return false;
        // mkpath runs first because canonicalFilePath of a path that does not exist is empty, and
        // then no copy would be recognised as the root.
        return copyFolder(from.filePath(), toPath, QFileInfo(toPath).canonicalFilePath());
    }
    QString target = toPath;
    // An existing folder receives the file under its own name. Otherwise toPath is the target file
    // name, and its parent folder is created.
    if (QFileInfo(toPath).isDir())
        target = QDir(toPath).filePath(from.fileName());
    else if (!QDir().mkpath(QFileInfo(toPath).absolutePath()))
        return false;
    return copyFile(from.filePath(), target);
}

void EnableTaggedCommands(QToolBar* toolBar, QMenuBar* menu, bool enable, bool second, int& count200,
                          int& count100) {
    if (!menu)
        return;
    // The second group counts in count200 and switches menu items tagged 200 or 300 but only Tag
    // 200 tool-bar commands. The first group switches Tag 100 and Tag 300 in both. Tag 300 items
    // follow whichever group switches last.
    if (second)
        countedSwitch(count200, enable, [&](bool on) { setTagged(toolBar, menu, {200, 300}, {200}, on); });
    else
        countedSwitch(count100, enable, [&](bool on) {
            setTagged(toolBar, menu, {100, 300}, {100, 300}, on);
        });
}

void EnableTaggedSubCommands(QToolBar* toolBar, QMenuBar* menu, bool enable, bool second, int& count20,
                             int& count10) {
    if (!menu)
        return;
    // Same scheme one level down, with Tags 20 and 10 sharing Tag 300 items.
    if (second)
        countedSwitch(count20, enable, [&](bool on) { setTagged(toolBar, menu, {20, 300}, {20, 300}, on); });
    else
        countedSwitch(count10, enable, [&](bool on) { setTagged(toolBar, menu, {10, 300}, {10, 300}, on); });
}

/*
 * Gathers helpers around the shared UI service. They cover choosing among items, reopening a query
 * behind a wait window with a count of what was found, and storing machine settings in an INI
 * file. They also set input-method names on a form's controls and pick or check a backup folder.
 * The settings file is opened anew for each access, and readers clear their output first and leave
 * it empty on failure. Input-method handling needs SetImeControls to have been called before
 * ApplyImeName is given a form.
 */
#include "Fun/QZShell.h"

#include "Fun/QZFun.h"
#include "Fun/QZLinks.h"
#include "Fun/QZQuery.h"
#include "Fun/QZThread.h"
#include "Fun/ScreenCursor.h"
#include "Fun/UiService.h"
#include "platform/AppPaths.h"
#include "platform/Colors.h"
#include "platform/Tag.h"

#include <QDir>
#include <QSettings>
#include <QWidget>
#include <memory>

// ---------------------------------------------------------------- choosers

int ChooseOneOfThree(const QString& item1, const QString& item2, const QString& item3,
                     const QString& caption) {
    // Returns whatever ChooseItemWithClose reports for the three items.
    return Ui().ChooseItemWithClose(nullptr, caption, {item1, item2, item3});
}

int ChooseOneOfTwo(const QString& item1, const QString& item2, const QString& caption) {
    return Ui().ChooseItemWithClose(nullptr, caption, {item1, item2});
}

int ChooseOneOfTwoDefault(int preset, const QString& item1, const QString& item2, const QString& caption) {
    return Ui().ChooseItem(nullptr, caption, {item1, item2}, preset, false);
}

void ChooseSortOrder(const QStringList& captions, const QStringList& fieldNames, const QString& prefix,
                     QString& orderBy, const QString& caption) {
    orderBy.clear();
    QStringList items;
    for (const QString& c : captions.mid(0, 12))
        items << QStringLiteral("按") + c + QStringLiteral("排序");
    // Only the first 12 captions are offered, and the last argument is set when there are more
    // than 8. The result n counts from 1, so n=2 picks fieldNames[1]. A result of 0 or beyond
    // fieldNames leaves orderBy empty. With prefix "A", the result is " ORDER BY A." followed by
    // the field name.
    const int n = Ui().ChooseItem(nullptr, caption, items, 0, captions.size() > 8);
    if (n < 1 || n > fieldNames.size())
        return;
    orderBy = QStringLiteral(" ORDER BY ") + (prefix.isEmpty() ? QString() : prefix + QLatin1Char('.')) +
              fieldNames[n - 1];
}

// ---------------------------------------------------------------- counted reopen

void ReopenQueryShowCount(TQZQuery& query, const QString& sql) {
    SetScreenCursor(Qt::WaitCursor);
    TQZThread thread;
    // The window goes and the cursor comes back however the open ends.
    struct Cleanup {
        TQZThread& thread;
        ~Cleanup() {
            thread.Finish();
            ResetScreenCursor();
        }
    } cleanup{thread};
    thread.Caption = QStringLiteral("正在读取数据，请稍候.....");
    thread.Kind = crFind;
    thread.Start();

    query.Close();
    query.SQL = QStringList{sql};
    query.Open();
    // The wait window is finished before any message box is shown.
    thread.Finish();

    if (query.IsEmpty()) {
        ShowInfoBoxFor(nullptr, QStringLiteral("没有找到符合条件的纪录"));
        return;
    }
    query.Next();
    query.Prior();
    ShowInfoBoxFor(nullptr, QStringLiteral("共找到 ") + QString::number(query.RecordCount()) +
                                QStringLiteral(" 个符合条件的纪录"));
}

// ---------------------------------------------------------------- machine settings

namespace {

// The key: the settings file, opened anew for every access. Null (after the
// message "注册表打开错误") when the file cannot be read.
std::unique_ptr<QSettings> openKey() {
    // The file's status is checked right after it is opened; any error gives null.
    auto key = std::make_unique<QSettings>(AppPaths::RegistryFile(), QSettings::IniFormat);
    if (key->status() != QSettings::NoError)
        return nullptr;
    return key;
}

std::unique_ptr<QSettings> openKeyOrTell() {
    auto key = openKey();
    if (!key)
        ShowInfoBoxFor(nullptr, QStringLiteral("注册表打开错误"));
    return key;
}

// A stored value as text: INI text with commas reads back as a list.
QString storedText(const QSettings& key, const QString& name) {
    const QVariant v = key.value(name);
    // INI text holding commas reads back as a string list, so joining the list with commas
    // restores the stored text, such as "a,b".
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

// Writes and checks that the file took it.
void writeValue(const QString& name, const QString& value) {
    auto key = openKeyOrTell();
    if (!key)
        return;
    key->setValue(name, value);
    // sync writes the file, and the status read after it reports a failed write.
    key->sync();
    if (key->status() != QSettings::NoError)
        ShowInfoBoxFor(nullptr, QStringLiteral("注册表打开错误"));
}

} // namespace

void WriteRegString(const QString& name, const QString& value) {
    writeValue(name, value);
}

// The number is stored as text; only the reader checks that it parses.
void WriteRegNumber(const QString& name, const QString& value) {
    writeValue(name, value);
}

void ReadRegString(const QString& name, QString& value) {
    value.clear();
    auto key = openKeyOrTell();
    if (key)
        value = storedText(*key, name);
}

// Only stored text that parses as an int is returned: "12" is kept, while "12a" gives empty.
void ReadRegNumber(const QString& name, QString& value) {
    value.clear();
    QString text;
    ReadRegString(name, text);
    bool ok = false;
    text.toInt(&ok);
    if (ok)
        value = text;
}

void DeleteRegValue(const QString& name) {
    auto key = openKeyOrTell();
    if (!key)
        return;
    key->remove(name);
    key->sync();
}

namespace MachineSettings {

namespace {
// A stored value as text; empty when it is missing or the key cannot be opened.
QString readString(const QString& name) {
    QString v;
    ReadRegString(name, v);
    return v;
}
} // namespace

QString BackgroundImageFile() {
    return readString(kRegBackgroundImage);
}

void SetBackgroundImageFile(const QString& file) {
    WriteRegString(kRegBackgroundImage, file);
}

void ClearBackgroundImageFile() {
    DeleteRegValue(kRegBackgroundImage);
}

// An empty or non-numeric stored value gives nullopt; otherwise the number is read as a BGR
// colour.
std::optional<QColor> BackgroundColor() {
    QString v;
    ReadRegNumber(kRegBackgroundColor, v);
    if (v.isEmpty())
        return std::nullopt;
    return ColorFromBgr(uint32_t(v.toInt()));
}

void SetBackgroundColor(const QColor& color) {
    WriteRegNumber(kRegBackgroundColor, QString::number(BgrFromColor(color)));
}

QString ImeName() {
    return readString(kRegImeName);
}

void SetImeName(const QString& name) {
    WriteRegString(kRegImeName, name);
}

QString BackupFolder() {
    return readString(kRegBackupFolder);
}

void SetBackupFolder(const QString& folder) {
    WriteRegString(kRegBackupFolder, folder);
}

} // namespace MachineSettings

// ---------------------------------------------------------------- input methods

namespace {
IImeControls* g_imeControls = nullptr;
} // namespace

void SetImeControls(IImeControls* controls) {
    g_imeControls = controls;
}

// Sets input-method names on all of the form's child objects. Widgets tagged 100 are skipped and
// grids get no input method. The two find dialogs get the given name. Edit and combo kinds get it
// only when TakesText holds, and list, memo and lookup kinds always get it. Other objects are left
// as they are. Stops with qFatal when no controls were installed.
void ApplyImeName(QWidget* form, const QString& imeName) {
    if (!form)
        return;
    if (!g_imeControls)
        qFatal("no input-method controls installed");
    IImeControls& controls = *g_imeControls;
    const QString none;
    for (QObject* object : form->findChildren<QObject*>()) {
        if (object->isWidgetType() && TagOf(object) == 100)
            continue;
        if (dynamic_cast<IQZDBGrid*>(object) || dynamic_cast<IQZNDBGrid*>(object)) {
            controls.SetImeName(object, none); // no input method in grids
            continue;
        }
        if (object->inherits("TFindSimpleFormDialog") || object->inherits("TFindFormDialog")) {
            controls.SetImeName(object, imeName); // their dialogs hand it on to their own controls
            continue;
        }
        const auto* control = dynamic_cast<IQZControl*>(object);
        if (!control)
            continue;
        switch (control->ControlKind()) {
        case IQZControl::Edit:
        case IQZControl::DBEdit:
        case IQZControl::ComboBox:
        case IQZControl::DBComboBox:
        case IQZControl::ComboEdit:
        case IQZControl::DBComboEdit:
            controls.SetImeName(object, controls.TakesText(object) ? imeName : none);
            break;
        case IQZControl::ListBox:
        case IQZControl::DBMemo:
        case IQZControl::DBLookupListBox:
        case IQZControl::DBLookupComboBox:
            controls.SetImeName(object, imeName);
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------- backup folder

namespace {

// The folder with exactly one closing separator, in this platform's form.
QString withSeparator(const QString& folder) {
    // Trailing separators are cut down to one, so "/data//" becomes "/data/" and a lone "/" stays
    // as it is.
    QString f = QDir::fromNativeSeparators(folder);
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return QDir::toNativeSeparators(f);
}

// Runs the folder chooser; true with the chosen folder on OK.
bool chooseFolder(QString& folder) {
    QString chosen;
    if (!Ui().ChooseDirectory(nullptr, chosen))
        return false;
    folder = chosen;
    return true;
}

} // namespace

// Reads the stored folder. With ask, the user confirms the stored folder or, when declining or
// when none is stored, chooses a new one. Without ask, a chooser opens only when none is stored. A
// chosen folder is stored back. Cancelling the chooser after declining or with nothing stored
// leaves folder empty. When the file cannot be opened, a message is shown and folder stays empty.
void GetBackupFolder(const QString& valueName, bool ask, QString& folder) {
    folder.clear();
    auto key = openKey();
    if (!key) {
        ShowInfoBoxFor(nullptr, QStringLiteral("数据备份保存位置读取错误"));
        return;
    }
    QString s = storedText(*key, valueName);
    bool choose = false;
    if (ask) {
        if (!s.isEmpty() && !AskYesNo(QStringLiteral("是否备份文件保存到:\r") + s)) {
            s.clear();
            choose = true;
        } else if (s.isEmpty()) {
            choose = true;
        }
    } else if (s.isEmpty()) {
        ShowInfoBoxFor(nullptr, QStringLiteral("必须选择数据备份保存位置"));
        choose = true;
    }
    if (choose && chooseFolder(s)) {
        key->setValue(valueName, s);
        key->sync();
    }
    folder = s;
}

void CheckBackupFolder(const QString& valueName, const QString& path, bool askNew, QString& folder) {
    folder.clear();
    const QString p = QDir::fromNativeSeparators(path);
    const int cut = p.lastIndexOf(QLatin1Char('/'));
    // Takes the directory part of the path: "/a/b/file.bak" gives "/a/b", "/file" gives "/", and
    // text without a separator is used whole.
    QString d = cut < 0 ? p : cut == 0 ? QStringLiteral("/") : p.left(cut);
    if (FolderExists(d)) {
        folder = withSeparator(d);
        return;
    }
    const QString shown = QDir::toNativeSeparators(d);
    if (!askNew) {
        ShowInfoBox(QStringLiteral("指定保存数据备份文件的路径是:") + shown + QStringLiteral("\n\r") +
                    QStringLiteral("此路径不存在,不能保存数据备份文件"));
        return;
    }
    const QString noNewFolder = QStringLiteral("没有指定新的保存数据备份文件的路径\n\r不能备份数据");
    if (!AskYesNo(QStringLiteral("指定保存数据备份文件的路径是:") + shown + QStringLiteral("\n\r") +
                  QStringLiteral("此路径不存在,是否选择新的保存数据备份文件的路径"))) {
        ShowInfoBox(noNewFolder);
        return;
    }
    // After a chosen folder is stored, it is checked again; folder is set only when it exists.
    if (!chooseFolder(d)) {
        ShowInfoBox(noNewFolder);
        return;
    }
    auto key = openKey();
    if (!key) {
        ShowInfoBoxFor(nullptr, QStringLiteral("数据备份保存位置读取错误"));
        return;
    }
    key->setValue(valueName, d);
    key->sync();
    if (FolderExists(d))
        folder = withSeparator(d);
    else
        ShowInfoBox(QStringLiteral("选择的保存数据备份文件的路径是:") + d + QStringLiteral("\n\r") +
                    QStringLiteral("此路径不存在,不能保存数据备份文件"));
}

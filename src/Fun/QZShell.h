#pragma once
// Free routines every subsystem's windows call: the radio choosers and the
// sort-order chooser, a query reopen that reports how many rows it found, the
// machine settings (the registry key "SOFTWARE\RIRUREDARI", kept as an INI
// file), pushing the chosen input method into a window's text controls, and
// obtaining and checking the folder for database backups.

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QObject;
class QWidget;
class TQZQuery;

// ---- choosers: the chosen item's number from 1, or 0 when the dialog was
// left other than by OK

int ChooseOneOfThree(const QString& item1, const QString& item2, const QString& item3,
                     const QString& caption);
int ChooseOneOfTwo(const QString& item1, const QString& item2, const QString& caption);
// OK only; item `preset` (from 1) is chosen before the dialog shows.
int ChooseOneOfTwoDefault(int preset, const QString& item1, const QString& item2, const QString& caption);

// Offers "按" + caption + "排序" for each of the first 12 captions (a list
// longer than 8 gets the taller window). On OK, orderBy becomes " ORDER BY "
// followed by the chosen field, prefixed by "prefix." when a prefix is given;
// otherwise it stays empty. fieldNames are the program's own column names, in
// the order of the captions.
void ChooseSortOrder(const QStringList& captions, const QStringList& fieldNames, const QString& prefix,
                     QString& orderBy, const QString& caption);

// ---- a counted reopen

// Reopens the query on the statement behind a progress window, then tells how
// many rows it found ("共找到 n 个符合条件的纪录", or "没有找到符合条件的纪录").
// A failure to open travels on to the caller after the clean-up.
void ReopenQueryShowCount(TQZQuery& query, const QString& sql);

// ---- machine settings

// The names of the values kept under the key.
inline const QString kRegBackgroundImage = QStringLiteral("DADurazuve");
inline const QString kRegBackgroundColor = QStringLiteral("DADurazuveColor");
inline const QString kRegImeName = QStringLiteral("DADurazuveImes");
inline const QString kRegBackupFolder = QStringLiteral("DADurazuveData");

// Write a value as text; the second is for numbers already turned into decimal text.
void WriteRegString(const QString& name, const QString& value);
void WriteRegNumber(const QString& name, const QString& value);
// The text stored under the name (empty when there is none).
void ReadRegString(const QString& name, QString& value);
// As ReadRegString, but only a text that is an integer comes back.
void ReadRegNumber(const QString& name, QString& value);
// Removes the value (nothing when it does not exist).
void DeleteRegValue(const QString& name);

// One typed accessor per value of the key.
namespace MachineSettings {
// The main window's background picture (a BMP or JPEG file); clearing removes the value.
QString BackgroundImageFile();
void SetBackgroundImageFile(const QString& file);
void ClearBackgroundImageFile();
// The main window's background colour; none when unset or not a number.
std::optional<QColor> BackgroundColor();
void SetBackgroundColor(const QColor& color);
// The input method text controls switch to.
QString ImeName();
void SetImeName(const QString& name);
// The folder for database backups, with its closing separator.
QString BackupFolder();
void SetBackupFolder(const QString& folder);
} // namespace MachineSettings

// ---- input methods

// Gives the window's text controls the input method `imeName`: the plain-text
// edits, combo boxes and combo edits, list boxes, memos, lookup controls and
// the find dialogs. Grids, and controls typed for numbers or dates, get none;
// controls with Tag 100 are left alone. A component that is none of the
// program's controls takes the name as its "ImeName" property.
void ApplyImeName(QWidget* form, const QString& imeName);

// What ApplyImeName needs of the program's controls, which are built on these
// routines: the controls' library implements it and the program installs it
// at start-up.
class IImeControls {
public:
    virtual ~IImeControls() = default;
    // Gives one component the input method `name`: one of the program's
    // controls keeps it with its focus style, anything else takes it as its
    // "ImeName" property. A component that has the focus (or holds it)
    // switches at once, the others when they get it.
    virtual void SetImeName(QObject* object, const QString& name) = 0;
    // Whether a typed control takes plain text: the combo boxes and the edits
    // (the combo edits among them) by their own content type, anything else
    // by its "EditType" property.
    virtual bool TakesText(QObject* object) = 0;
};
// Installs the controls' side of ApplyImeName.
void SetImeControls(IImeControls* controls);

// ---- the folder for database backups

// The folder stored under `valueName`, or a new one from the folder chooser
// (stored back). With `ask` a stored folder is offered in a question first;
// without it a stored folder is taken as it is, and a missing one is asked for
// after a notice. Empty when no folder was chosen.
void GetBackupFolder(const QString& valueName, bool ask, QString& folder);
// The folder of `path` (the part before its last separator) with one closing
// separator when it exists. Otherwise a notice, or with `askNew` the offer to
// choose another folder (stored under `valueName`). Empty without a usable folder.
void CheckBackupFolder(const QString& valueName, const QString& path, bool askNew, QString& folder);

#pragma once
// The start every benchmark shares: its numeric options, and a fresh program
// database in a temporary folder of its own.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Sets the offscreen platform unless QT_QPA_PLATFORM names one, so that the
// benchmarks with windows run without a display; call before QApplication.
void PreferOffscreenPlatform();

// The number after `name` ("--rows 5000") in `args`, or `fallback` when the
// option is not there.
int BenchOption(const QStringList& args, const QString& name, int fallback);

// A temporary folder with its own alias and settings files (QZ_ALIAS_FILE and
// QZ_REGISTRY_FILE point into it). With --keep in `args` the folder stays
// after the run and its path is printed ("folder …").
class TBenchFolder {
public:
    explicit TBenchFolder(const QStringList& args);

    QString Path() const;
    QString FilePath(const QString& name) const;

    // Installs a fresh program database into `subfolder` of the folder; prints
    // "installer failed: …" and returns false when the installer refuses.
    bool Install(const QString& subfolder = QStringLiteral("Database")) const;

private:
    QTemporaryDir dir_;
};

// Opens the program's database through the alias the installer wrote.
void OpenProgramDatabase(TDatabase& db);

/*
 * Defines the shared settings' colour constants, the setters that keep derived fields in step, and
 * Shared(), which hands out one TShared made on its first call and kept for the run.
 */
#include "Fun/Shared.h"

#include "platform/Colors.h"

#include <QDir>
#include <QFileInfo>

const QColor TShared::BrowseColor = ColorFromBgr(0xF1FAFE);
const QColor TShared::FocusColor = ColorFromBgr(0xF8F7C7);
const QColor TShared::EditColor = ColorFromBgr(0xFDFDEE);
const QColor TShared::LabelColor = ColorFromBgr(0xB7FDBE);

QString ParentFolder(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    const QString parent = QFileInfo(clean).path();
    // A bare name such as "db" has the parent ".", which is returned as empty; "/data/db/" is
    // cleaned to "/data/db" and gives "/data".
    return parent == QLatin1String(".") ? QString() : parent;
}

void TShared::SetDatabaseFolder(const QString& folder) {
    DatabaseFolder = QDir::cleanPath(folder);
    DataRootFolder = ParentFolder(DatabaseFolder);
}

void TShared::SetTimeCardTitle(const QString& title) {
    TimeCardTitle = title;
    // The program name always follows the title: "考勤" gives "考勤资料管理".
    TimeCardProgramName = title + QStringLiteral("资料管理");
}

void TShared::SetRewardsTitle(const QString& title) {
    RewardsTitle = title;
    RewardsProgramName = title + QStringLiteral("资料管理");
}

// Assigns a freshly constructed object, so every instance field returns to its start value; the
// static constants are untouched.
void TShared::Reset() {
    *this = TShared();
}

TShared& Shared() {
    static TShared shared;
    return shared;
}

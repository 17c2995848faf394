#include "UiService.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QtGlobal>

#include <cmath>
#include <iterator>

namespace {

// The service the program installed at start-up, and the one in force.
IUiService* g_standard = nullptr;
IUiService* g_current = nullptr;

// The folder each dialog last made its choice in, during this run.
QHash<QString, QString>& lastFolders() {
    static QHash<QString, QString> folders;
    return folders;
}

} // namespace

QString FileDialogFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& given : parts.at(i + 1).split(QLatin1Char(';'))) {
            const QString pattern = given.trimmed();
            if (pattern == QLatin1String("*.*"))
                patterns << QStringLiteral("*");
            else if (!pattern.isEmpty())
                patterns << pattern;
        }
        if (patterns.isEmpty())
            continue;
        const QString list = patterns.join(QLatin1Char(' '));
        // A name that already shows its patterns in brackets ("Text (*.txt)")
        // loses them, so that they are not shown twice.
        QString name = parts.at(i).trimmed();
        static const QRegularExpression shown(QStringLiteral("\\s*\\([^()]*[*?][^()]*\\)$"));
        name.remove(shown);
        entries << (name.isEmpty() ? list : name) + QStringLiteral(" (") + list + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

QString FileDialogSize(qint64 bytes) {
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(qMax<qint64>(bytes, 0));
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024;
    for (std::size_t unit = 0;; ++unit, value /= 1024) {
        // Three figures, counted once rounded: 9.996 reads "10.0", 99.96
        // "100"; one that rounds to 1000 or more reads in the next unit
        // ("0.98 MB" for 1,000 KB). Only the largest unit goes on past
        // three figures.
        int decimals = 2;
        double shown = std::round(value * 100) / 100;
        if (shown >= 10) {
            decimals = 1;
            shown = std::round(value * 10) / 10;
        }
        if (shown >= 100) {
            decimals = 0;
            shown = std::round(value);
        }
        if (shown < 1000 || unit + 1 == std::size(units))
            return QLocale().toString(shown, 'f', decimals) + QLatin1Char(' ') + QLatin1String(units[unit]);
    }
}

QString DialogStartFolder(const QString& dialog) {
    const QString last = lastFolders().value(dialog);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

void RememberDialogFolder(const QString& dialog, const QString& folder) {
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return;
    lastFolders().insert(dialog, QDir::cleanPath(folder));
}

IUiService& Ui() {
    // Without a service no refusal could be shown: a program that forgot to
    // install one at start-up stops here rather than going on unseen.
    if (!g_current)
        qFatal("no user-interface service installed");
    return *g_current;
}

void SetStandardUiService(IUiService* service) {
    if (g_current == g_standard)
        g_current = service;
    g_standard = service;
}

IUiService* SetUiService(IUiService* service) {
    IUiService* previous = g_current;
    g_current = service ? service : g_standard;
    return previous == g_standard ? nullptr : previous;
}

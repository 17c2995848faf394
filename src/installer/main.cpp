// qz-install [database folder]
// Creates the program's database in the folder (default: the user's data folder)
// and registers its alias. An existing database is left untouched.

#include "platform/AppPaths.h"
#include "platform/db/Installer.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        QTextStream(stderr) << "usage: qz-install [database folder]\n";
        return 2;
    }
    const QString folder = args.size() == 2 ? args[1] : AppPaths::DefaultDatabaseFolder();
    const TInstallOutcome outcome = InstallDatabase(folder);
    QTextStream(outcome.Ok ? stdout : stderr) << outcome.Message << '\n';
    return outcome.Ok ? 0 : 1;
}

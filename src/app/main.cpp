// The program's entry point. Until the start-up sequence is in place it opens
// the (still empty) main window.

#include "Fun/AppException.h"
#include "component/QZFonts.h"

#include <QMainWindow>

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("青竹人事管理系统"));
    InstallFontSubstitutions();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("青竹人事管理系统"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

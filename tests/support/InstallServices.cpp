// Every test program starts with the standard services the program installs
// at start-up, before its first test runs; a test that scripts the user's
// answers puts a ScriptedUi in front of the standard service. Once the
// application object exists, the program's font names are mapped as the
// program maps them, so what a test measures or prints is what the clerk gets.

#include "component/QZFonts.h"
#include "component/StandardServices.h"

#include <QCoreApplication>

namespace {
const bool g_servicesInstalled = [] {
    InstallStandardServices();
    return true;
}();

void installFonts() {
    InstallFontSubstitutions();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFonts)

// Every test program starts with the standard services the program installs
// at start-up, before its first test runs; a test that scripts the user's
// answers puts a ScriptedUi in front of the standard service.

#include "component/StandardServices.h"

namespace {
const bool g_servicesInstalled = [] {
    InstallStandardServices();
    return true;
}();
} // namespace

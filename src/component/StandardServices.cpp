/*
 * Installs the standard user-interface and input-method services.
 */
#include "component/StandardServices.h"

#include "Fun/QZShell.h"
#include "Fun/UiService.h"

void InstallStandardServices() {
    SetStandardUiService(&StandardUiService());
    SetImeControls(&StandardImeControls());
}

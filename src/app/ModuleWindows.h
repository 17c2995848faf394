#pragma once
// The module windows the program has, registered by name with ModuleRegistry
// before the main window is made, so that the main window offers their menu
// items, tool buttons and desktop icons.

void RegisterModuleWindows();

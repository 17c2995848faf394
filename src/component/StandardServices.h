#pragma once
// The standard answers to the routines' seams: the user-interface service that
// shows the real message boxes and dialogs (the program's own dialogs among
// them) and the controls' side of the input-method walk. The routines cannot
// reach the controls and dialogs built on them, so the program installs these
// at start-up; the tests' support library installs them before every test,
// which may then put a scripted service in front.

class IImeControls;
class IUiService;

IUiService& StandardUiService();
IImeControls& StandardImeControls();

// Installs both as the routines' standard ones.
void InstallStandardServices();

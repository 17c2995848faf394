#pragma once
// The font names of the original program stay in the code ("宋体", "隶书",
// "新細明體"); on this desktop they are drawn with the Noto CJK faces.

// Maps the original's Chinese font names to the installed Noto CJK families.
// Call once after the application object exists; calling again does no harm.
void InstallFontSubstitutions();

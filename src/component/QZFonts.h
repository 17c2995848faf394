#pragma once
// The program names its fonts by their Chinese names ("宋体", "隶书",
// "新細明體"); on this desktop they are drawn with AR PL UMing, falling back
// to the Noto CJK faces for characters it lacks.

// Maps the program's Chinese font names to the installed families.
// Call once after the application object exists; calling again does no harm.
void InstallFontSubstitutions();

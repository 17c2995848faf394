#pragma once
// The program's start-up sequence: the splash for three seconds, the data
// module with its alias check, the database folder's lock shared for the run
// and a restore left half done finished or undone (the start ends while a
// restore runs in another copy), the main window and
// the about box, then logon (or first-run setup on a database without an
// administrator). Only a successful logon or setup enters the event loop.

#include <QWidget>
#include <functional>
#include <memory>

class TDM;

// The windows the sequence makes; the program passes the real ones, tests their own.
struct TStartUpParts {
    int SplashMilliseconds = 3000;
    // The main window, made after the data module; null ends the start-up
    // (for a second running copy, which has already called the first forward).
    std::function<std::unique_ptr<QWidget>()> CreateMainWindow;
    // The logon and first-run setup dialogs; true when they ended with OK.
    std::function<bool()> RunLogon;
    std::function<bool()> RunEnrol;
    // The event loop (the application's exec in the program).
    std::function<int()> RunEventLoop;
};

// Runs the sequence; the process's exit code.
int RunStartUp(const TStartUpParts& parts);

// Loads Qt's own simplified-Chinese translations into the application, so that
// standard buttons and dialogs read "确定", "取消", "是", "否". The program calls
// it once, before its first window; a second call changes nothing. False when
// the translation file is not installed (the texts stay English).
bool InstallTranslations();

// Makes Chinese (China) the application's default locale, so that the standard
// dialogs show dates, sizes and file types as a Chinese desktop does. The
// program calls it before its first window. What the program stores or parses
// (ISO dates, numbers with a point) does not follow the default locale.
void InstallChineseLocale();

// How the last start-up went, for tests.
// RestorePending: a restore running in another copy, one left half done that
// could not be undone, or one whose folder of old files holds the database's
// journal, kept the database closed.
enum class TStartUpOutcome {
    NotRun,
    AliasMissing,
    SecondCopy,
    Cancelled,
    EventLoop,
    CountFailed,
    RestorePending
};
TStartUpOutcome LastStartUpOutcome();

#pragma once
// The one place every exception from an event-loop entry point ends. Database
// engine errors of six kinds become fixed Chinese messages, conversion errors
// ask for the date format, a silent abort shows nothing, and anything else is
// shown raw as "ClassName:message".

#include "platform/Exceptions.h"

#include <QApplication>
#include <exception>
#include <utility>

void HandleAppException(const Exception& e);
// For exceptions that are not the program's own (a std::exception or unknown).
void HandleForeignException(const char* what);

// Runs an entry point's body: a silent abort ends it quietly, every other
// exception goes to the error handler. Nothing crosses the event loop.
template <typename F> void GuardedCall(F&& body) {
    try {
        std::forward<F>(body)();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        HandleAppException(e);
    } catch (const std::exception& e) {
        HandleForeignException(e.what());
    } catch (...) {
        HandleForeignException(nullptr);
    }
}

// The application object: its event delivery is the safety net behind the
// guards, so an exception a handler let through still reaches the error handler.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

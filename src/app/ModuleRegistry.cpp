/*
 * Keeps one process-wide table of named window factories, dialog factories and procedures. Each
 * registration first removes the name from all three kinds, so a name belongs to at most one kind.
 * Lookups hand back a copy of the stored function.
 */
#include "app/ModuleRegistry.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

namespace ModuleRegistry {

namespace {

struct TEntries {
    QHash<QString, TWindowFactory> Windows;
    QHash<QString, TDialogFactory> Dialogs;
    QHash<QString, TProcedure> Procedures;

    void Remove(const QString& name) {
        Windows.remove(name);
        Dialogs.remove(name);
        Procedures.remove(name);
    }
};

// The function-local static is built on the first call, so units registering during their own
// static initialisation find the table ready.
TEntries& entries() {
    static TEntries registered;
    return registered;
}

} // namespace

void RegisterWindow(const QString& name, TWindowFactory factory) {
    entries().Remove(name);
    // An empty factory is not stored, so registering one just removes the name and leaves
    // IsRegistered false.
    if (factory)
        entries().Windows.insert(name, std::move(factory));
}

void RegisterDialog(const QString& name, TDialogFactory factory) {
    entries().Remove(name);
    if (factory)
        entries().Dialogs.insert(name, std::move(factory));
}

void RegisterProcedure(const QString& name, TProcedure procedure) {
    entries().Remove(name);
    if (procedure)
        entries().Procedures.insert(name, std::move(procedure));
}

void Unregister(const QString& name) {
    entries().Remove(name);
}

TWindowFactory Window(const QString& name) {
    // QHash::value yields a default-constructed, empty std::function when the name is absent.
    return entries().Windows.value(name);
}
TDialogFactory Dialog(const QString& name) {
    return entries().Dialogs.value(name);
}
TProcedure Procedure(const QString& name) {
    return entries().Procedures.value(name);
}

bool IsRegistered(const QString& name) {
    const TEntries& e = entries();
    return e.Windows.contains(name) || e.Dialogs.contains(name) || e.Procedures.contains(name);
}

} // namespace ModuleRegistry

#include "ScriptedUi.h"

#include <QTest>

bool ScriptedUi::Message(TMessageKind kind, QWidget*, const QString& text) {
    Shown.append({kind, text});
    if (kind != TMessageKind::Question)
        return false;
    if (Answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unscripted question: ") + text), __FILE__, __LINE__);
        return false;
    }
    return Answers.takeFirst();
}

bool ScriptedUi::PickDate(QWidget*, const QDate& initial, QDate& chosen) {
    LastInitialDate = initial;
    if (Dates.isEmpty())
        return false;
    chosen = Dates.takeFirst();
    return chosen.isValid();
}

QString ScriptedUi::SaveFileName(QWidget*, const QString&) {
    return SaveNames.isEmpty() ? QString() : SaveNames.takeFirst();
}

QStringList ScriptedUi::Texts() const {
    QStringList out;
    for (const auto& s : Shown) {
        const char* prefix = s.first == TMessageKind::Info ? "info: " : s.first == TMessageKind::Error ? "error: " : "ask: ";
        out << QLatin1String(prefix) + s.second;
    }
    return out;
}

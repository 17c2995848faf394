#pragma once
// A user-interface service for tests: records every message box as
// (kind, text), answers questions and dialogs from queues, and fails the test
// when a question comes that nobody scripted.

#include "Fun/UiService.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QStringList>

class ScriptedUi : public IUiService {
public:
    ScriptedUi() { m_previous = SetUiService(this); }
    ~ScriptedUi() override { SetUiService(m_previous); }

    QList<QPair<TMessageKind, QString>> Shown;
    QList<bool> Answers;           // for questions, in order
    QList<QDate> Dates;            // for the calendar; an invalid date cancels
    QStringList SaveNames;         // for save dialogs; empty cancels

    bool Message(TMessageKind kind, QWidget*, const QString& text) override;
    bool PickDate(QWidget*, const QDate& initial, QDate& chosen) override;
    QString SaveFileName(QWidget*, const QString&) override;

    QDate LastInitialDate;
    // The texts shown, in order, each prefixed with "info: ", "error: " or "ask: ".
    QStringList Texts() const;
    void Clear() { Shown.clear(); }

private:
    IUiService* m_previous = nullptr;
};

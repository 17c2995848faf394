// The page building the report benchmarks time; see ReportPages.h.

#include "ReportPages.h"

#include <QElapsedTimer>
#include <cstdio>

TTimedPages::TTimedPages(TDatabase& db, const QString& sql, const QByteArray& templateBytes, bool fillPage) {
    Data.Database = &db;
    Data.SQL = QStringList{sql};
    // The query is opened and then registered as data set D before the timer starts, so only
    // PreparePages is timed.
    Data.Open();
    RunTime.OnMessage = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    RunTime.AddSpace = fillPage;
    if (!RunTime.LoadTemplateFromStream(templateBytes, 0))
        qFatal("the template does not load");
    RunTime.AddDataSet(QStringLiteral("D"), &Data);
    QElapsedTimer timer;
    timer.start();
    Pages = RunTime.PreparePages();
    Ns = timer.nsecsElapsed();
}

bool PrintPageTarget(qint64 ns, qint64 referenceNs, double ratioTarget, double secondsTarget) {
    const double ratio = double(ns) / double(referenceNs);
    // Both conditions must hold. For example, ns 3e9 against a reference of 2e9 gives a ratio of
    // 1.5: this is met with a 1.5 target and a 5 s limit, and missed with a 1.4 target.
    const bool met = ratio <= ratioTarget && ns < qint64(secondsTarget * 1e9);
    std::printf("ratio %.2f (target at most %.1f, and under %.0f s) %s\n", ratio, ratioTarget, secondsTarget,
                met ? "met" : "MISSED");
    return met;
}

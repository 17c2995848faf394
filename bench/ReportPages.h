#pragma once
// The page building the report benchmarks time: a template over one data set
// D, both building passes (count and write).

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "report/ReportRunTime.h"

#include <QByteArray>
#include <QString>
#include <algorithm>

// Opens `sql` as data set D, loads the template and builds its pages; the
// pages stay in RunTime to be read back. Messages go to stderr.
struct TTimedPages {
    TTimedPages(TDatabase& db, const QString& sql, const QByteArray& templateBytes, bool fillPage = false);

    TQuery Data;
    TReportRunTime RunTime;
    int Pages = 0;
    qint64 Ns = 0; // the building alone, without the query and the template load
};

// Runs `build` `repeat` times; returns the first run's result with the best
// of the runs' times in its `ns`.
template <class Build> auto BestOf(int repeat, Build build) {
    auto best = build();
    for (int r = 1; r < repeat; ++r)
        best.ns = std::min(best.ns, build().ns);
    return best;
}

// Prints "ratio … (target at most …, and under … s) met|MISSED" and returns
// whether the build of `ns` met both: the ratio to `referenceNs` and the time.
bool PrintPageTarget(qint64 ns, qint64 referenceNs, double ratioTarget, double secondsTarget);

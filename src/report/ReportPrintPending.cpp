// Printing and the preview of the run time, until their own unit joins.
#include "ReportRunTime.h"

void TReportRunTime::Print(int) {}

void TReportRunTime::PrintPreview(bool) {}

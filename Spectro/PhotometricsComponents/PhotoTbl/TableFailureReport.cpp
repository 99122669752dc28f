/*
 * Holds one process-wide pointer to the current failure report. Installing swaps it and hands back
 * the old one, which a scoped report restores at its end, so nested scopes must end in reverse
 * order.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"

#include <QtGlobal>

namespace PhotoTbl {

namespace {
// User-interface thread only, as the model itself.
ITableFailureReport* g_report = nullptr;
} // namespace

ITableFailureReport::~ITableFailureReport() = default;

ITableFailureReport* InstallTableFailureReport(ITableFailureReport* report)
{
    ITableFailureReport* previous = g_report;
    g_report = report;
    return previous;
}

ScopedTableFailureReport::ScopedTableFailureReport(ITableFailureReport& report)
    : m_previous(InstallTableFailureReport(&report))
{
}

ScopedTableFailureReport::~ScopedTableFailureReport()
{
    InstallTableFailureReport(m_previous);
}

void ReportTableFailure(const QString& text, const QString& detail)
{
    // Without a detail there is no trailing line break; "A" with "B" gives "A\nB".
    const QString message = detail.isEmpty() ? text : text + QLatin1Char('\n') + detail;
    if (g_report)
        g_report->ReportFailure(message);
    else
        qWarning("%s", qUtf8Printable(message));
}

} // namespace PhotoTbl

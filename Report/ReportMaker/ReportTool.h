// What the report generator's command-line programs (orvexa-report-print, orvexa-default-reports)
// share at start: they show nothing, so they run without a display, and they take one argument.
#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace ReportMaker {

// Makes the offscreen platform the application's unless one is chosen; before the application is made.
inline void RunWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The program's one argument; empty, with the usage line on standard error, when it has none or more.
inline QString SoleArgument(const char* usage)
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 2 && !arguments[1].isEmpty())
        return arguments[1];
    std::fprintf(stderr, "usage: %s\n", usage);
    return {};
}

} // namespace ReportMaker

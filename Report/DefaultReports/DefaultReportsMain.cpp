// orvexa-default-reports FOLDER: writes every module item's default report below FOLDER
// ("<module>/<item key>.rpt") and prints one line per report written, "<module>\t<item key>\t<path>",
// which scripts/register records as the item's default. Exit 1 when any report could not be made,
// with the reason on standard error.
#include "Report/DefaultReports/DefaultReports.h"
#include "Report/ReportMaker/ReportTool.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    ReportMaker::RunWithoutDisplay();
    QApplication application(argc, argv);
    const QString argument = ReportMaker::SoleArgument("orvexa-default-reports FOLDER");
    if (argument.isEmpty())
        return 2;
    const QDir folder(argument);
    int failed = 0;
    for (const DefaultReports::DefaultReport& report : DefaultReports::DefaultReportList()) {
        const QString path = folder.absoluteFilePath(DefaultReports::DefaultReportFile(report));
        QString why;
        if (!DefaultReports::WriteDefaultReport(report, path, why)) {
            std::fprintf(stderr, "orvexa-default-reports: %s\n", qPrintable(why));
            ++failed;
            continue;
        }
        std::printf("%s\t%s\t%s\n", qPrintable(report.module), qPrintable(report.itemKey), qPrintable(path));
    }
    return failed ? 1 : 0;
}

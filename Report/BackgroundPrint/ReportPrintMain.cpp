// orvexa-report-print COPY: prints a report's background copy, as the report generator's window
// prints it, and deletes the copy ("RPT..." in the temporary folder), printed or not. Exit 0 when every page
// was printed, with the line "printed to: <PDF file or printer>" on standard output; otherwise
// non-zero with the reason on standard error.
#include "Report/BackgroundPrint/ReportPrint.h"
#include "Report/ReportMaker/ReportTool.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    ReportMaker::RunWithoutDisplay();
    QApplication application(argc, argv);
    const QString copy = ReportMaker::SoleArgument("orvexa-report-print COPY");
    if (copy.isEmpty())
        return BackgroundPrint::kUsage;
    QString why, target;
    const BackgroundPrint::PrintResult result = BackgroundPrint::PrintReportCopy(copy, why, target);
    // The copy is the printer's own: it goes whatever happened. A file that is no background copy
    // (one named by hand) is printed and kept.
    if (BackgroundPrint::IsBackgroundCopy(copy))
        QFile::remove(copy);
    if (result != BackgroundPrint::kPrinted)
        std::fprintf(stderr, "orvexa-report-print: %s: %s\n", qPrintable(copy), qPrintable(why));
    else
        std::printf("%s%s\n", BackgroundPrint::kPrintedToPrefix, qPrintable(target));
    return result;
}

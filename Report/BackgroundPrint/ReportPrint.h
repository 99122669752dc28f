// What orvexa-report-print does with a background copy of a report: the report generator made by
// its class id in this process, under a container of the program's own that offers nothing but the
// report generator and its registry key; silent mode on; the copy opened in a hidden report window
// and printed without a dialog on the current printer (PDF files go to "<reports folder>/Printed",
// named after the report the copy was made from).
#pragma once

#include <QString>

namespace BackgroundPrint {

// Exit codes of the program.
enum PrintResult : int {
    kPrinted = 0,
    kUsage = 2,         // no copy named
    kNoReportMaker = 3, // the report generator cannot be made
    kNotOpened = 4,     // the copy does not open as a report
    kNotPrinted = 5,    // the printer did not take every page
};

// Whether path names a background copy ("RPT..." in the temporary folder), which is the
// printer's to delete.
bool IsBackgroundCopy(const QString& path);

// Prints the copy at path (which the caller deletes); on failure `why` says what failed. `target`
// is where the pages went: the PDF file written or the printer's name (empty when none was chosen).
PrintResult PrintReportCopy(const QString& path, QString& why, QString& target);

// The line by which the program tells its caller where the report went, on standard output.
inline constexpr char kPrintedToPrefix[] = "printed to: ";

} // namespace BackgroundPrint

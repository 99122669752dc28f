// The background printer's texts, by their string ids. They are the report generator's printing
// texts: a language library registered for the report generator replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

namespace Platform::Resources {
class ResourceModule;
}

namespace BackgroundPrint {

enum : UINT {
    IDS_PROGRAM_MISSING = 30960,      // "the printing program %s is missing"
    IDS_PROGRAM_NOT_RUNNABLE = 30961, // "the printing program %s may not be run"
    IDS_PROGRAM_NOT_STARTED = 30962,  // the program did not start: (program, the system's reason)
    IDS_REPORT_PRINTED_TO = 30963,    // "The report was printed to %s."
    IDS_REPORT_PRINTED = 30964,       // "The report was printed."
    IDS_PROGRAM_CRASHED = 30965,      // not printed: the program ended unexpectedly
    IDS_PROGRAM_EXIT_CODE = 30966,    // why not printed: the program's exit code
    IDS_REPORT_NOT_PRINTED = 30967,   // "The report was not printed: %s."
};

// The text with this id, each %s filled with the next argument: the report generator's language
// library's when one serves the thread's locale, else the built-in (English) one.
QString printString(UINT id, const QStringList& arguments = {});
const Platform::Resources::ResourceModule& printBuiltInResources();

} // namespace BackgroundPrint

#include "Common/TevUtil/MessageService.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Import/LegacyFiles/LegacyFilesStrings.h"
#include "Import/LegacyFiles/MethodRows.h"

#include <array>

namespace LegacyFiles {

namespace {

// Slit widths by code: the first table of the earlier package, the second of the RX-610 and its
// emulation mode; an empty text is a code the first table lacks.
struct SlitRow {
    const char* first;
    const char* second;
};
constexpr std::array<SlitRow, 12> kSlitTable = {{
    {"0.1", "0.1"},
    {"0.2", "0.2"},
    {"", "0.5"},
    {"0.5", "0.8"},
    {"", "1.0"},
    {"1.0", "2.0"},
    {"2.0", "3.0"},
    {"5.0", "5.0"},
    {"", "8.0"},
    {"", "(12)"},
    {"", "(20)"},
    {"", "(30)"},
}};

} // namespace

QString GetSlitWidthText(short slitCode, WORD fileFlag)
{
    if (slitCode < 0 || slitCode >= short(kSlitTable.size()))
        return QString();
    const SlitRow& row = kSlitTable[size_t(slitCode)];
    const QString first = QString::fromLatin1(row.first);
    const QString second = QString::fromLatin1(row.second);
    if (first.isEmpty())
        return second;
    if (first == second || fileFlag == kRx230FileFlag)
        return first;
    TevUtil::Message question;
    question.text = text(IDS_SLIT_QUESTION);
    question.id = IDS_SLIT_QUESTION;
    question.style = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    return TevUtil::messageService().show(question) == IDYES ? second : first;
}

} // namespace LegacyFiles

/*
 * A text is looked up by its id, first in the report generator's language library for the thread's
 * locale, then in the built-in English table, and its placeholders are filled afterwards. A
 * translation must therefore keep the %s marks in the same order as the English text.
 */
#include "Report/BackgroundPrint/PrintStrings.h"

#include "Common/TevUtil/TevUtil.h"
#include "Platform/Com/Guid.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Resources/Resources.h"

namespace BackgroundPrint {

namespace {

// The report generator, whose language libraries carry the printing texts.
constexpr GUID kReportGeneratorClassId = makeGuid("{FEAC08E0-2826-11D0-BFE1-080009A418EF}");

const OrvexaStringEntry kStrings[] = {
    {IDS_PROGRAM_MISSING, "the printing program %s is missing"},
    {IDS_PROGRAM_NOT_RUNNABLE, "the printing program %s may not be run"},
    {IDS_PROGRAM_NOT_STARTED, "the printing program %s did not start: %s"},
    {IDS_REPORT_PRINTED_TO, "The report was printed to %s."},
    {IDS_REPORT_PRINTED, "The report was printed."},
    {IDS_PROGRAM_CRASHED,
     "The report was not printed: the printing program orvexa-report-print ended unexpectedly."},
    {IDS_PROGRAM_EXIT_CODE, "the printing program orvexa-report-print ended with code %s"},
    {IDS_REPORT_NOT_PRINTED, "The report was not printed: %s."},
};

} // namespace

const Platform::Resources::ResourceModule& printBuiltInResources()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("BackgroundPrint"), kStrings);
    return builtIn;
}

QString printString(UINT id, const QStringList& arguments)
{
    QString text;
    if (!Platform::Resources::loadString(
            TevUtil::GetResourceHandle(kReportGeneratorClassId, Platform::Locale::threadLocale()), id, text))
        printBuiltInResources().findString(id, text);
    // Filled in turn, so that an argument holding "%s" stays as it is.
    qsizetype from = 0;
    for (const QString& argument : arguments) {
        // With the arguments "a%s" and "b", the first goes in at position 21 of
        // IDS_PROGRAM_NOT_STARTED and the search resumes at 24, past its own "%s", so "b" fills
        // the second mark. Surplus arguments are dropped; surplus marks stay in the text.
        const qsizetype at = text.indexOf(QStringLiteral("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, argument);
        from = at + argument.size();
    }
    return text;
}

} // namespace BackgroundPrint

/*
 * Turns a field number and a set of document facts into the text shown for that field, and finds
 * the version of the module this code runs in. Page numbers, times, path and version come from the
 * facts passed in, so the caller fills those before asking for a text. Fixed wording comes from
 * the string resources.
 */
#include "Report/ReportMaker/OwnFields.h"

#include "Common/TevUtil/IntlDateTime.h"
#include "Platform/Resources/Resources.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"

#include <QFile>

#include <dlfcn.h>

namespace ReportMaker {

namespace {

// "%d" markers filled in order.
QString withNumbers(QString format, std::initializer_list<int> numbers)
{
    // Each number replaces the first marker left: "%d / %d" with 3 and 12 gives "3 / 12". Inserted
    // digits cannot form a new marker, and numbers beyond the last marker are ignored.
    for (const int n : numbers)
        if (const qsizetype at = format.indexOf(QStringLiteral("%d")); at >= 0)
            format.replace(at, 2, QString::number(n));
    return format;
}

QString dateText(const QDateTime& when)
{
    return TevUtil::CIntlDateTime(when).DateFormat();
}

QString timeText(const QDateTime& when)
{
    return TevUtil::CIntlDateTime(when).TimeFormat();
}

} // namespace

BOOL OwnFieldText(int field, const COwnFieldFacts& facts, QString* text)
{
    if (!text)
        return TRUE;
    // One choice serves the page fields below, so "page" and "page of pages" agree while printing
    // as well as in the layout view.
    const int page = facts.printingOrPreview ? facts.printingPage : facts.currentPage;
    switch (field) {
    case FIELD_PAGE:
        *text = QString::number(page);
        break;
    case FIELD_PAGE_LABEL:
        *text = withNumbers(reportString(IDS_PAGE_LABEL), {page});
        break;
    case FIELD_PAGE_OF_PAGES:
        *text = withNumbers(reportString(IDS_PAGE_OF_PAGES), {page, facts.pageCount});
        break;
    case FIELD_PAGE_COUNT:
        *text = QString::number(facts.pageCount);
        break;
    case FIELD_PRINT_DATE:
        *text = dateText(facts.now);
        break;
    case FIELD_PRINT_TIME:
        *text = timeText(facts.now);
        break;
    case FIELD_CREATION_DATE:
        *text = dateText(facts.created);
        break;
    case FIELD_CREATION_TIME:
        *text = timeText(facts.created);
        break;
    case FIELD_MODIFY_DATE:
        *text = dateText(facts.modified);
        break;
    case FIELD_MODIFY_TIME:
        *text = timeText(facts.modified);
        break;
    case FIELD_VERSION:
        *text =
            facts.version.isEmpty() ? reportString(IDS_UNKNOWN_VERSION) : QStringLiteral("v") + facts.version;
        break;
    case FIELD_FILE_NAME:
        *text = facts.path.isEmpty() ? reportString(IDS_UNTITLED) : facts.path;
        break;
    default:
        break;
    }
    return TRUE;
}

QString ReportGeneratorVersion()
{
    // The library that holds this code; linked into a program without a version of its own, the
    // version compiled into the platform layer of the same build.
    Dl_info info{};
    // Passing the function's own address makes dladdr report the module that contains it. The path
    // comes as raw bytes, which decodeName turns into a QString.
    if (::dladdr(reinterpret_cast<const void*>(&ReportGeneratorVersion), &info) && info.dli_fname) {
        const QString version = Platform::Resources::componentVersion(QFile::decodeName(info.dli_fname));
        if (!version.isEmpty())
            return version;
    }
    return Platform::Resources::platformVersion();
}

} // namespace ReportMaker

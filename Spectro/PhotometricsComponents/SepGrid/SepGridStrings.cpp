/*
 * Builds the SEP table's texts into one text module and looks them up by id. joinResourceChain
 * puts that module on the resource chain together with the language library for the thread's
 * locale; sepString loads by way of the module's handle, and sepHistoryVerb maps its code to an id
 * first.
 */
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableTexts.h"
#include "Spectro/PhotometricsComponents/SepGrid/ISepGrid.h"

#include <iterator>

namespace SepGrid {

namespace {

const OrvexaStringEntry kStrings[] = {
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.table.inc"
};
const PhotoTbl::TableTexts kTexts{"SepGrid", kStrings};

} // namespace

Platform::Resources::ResourceHandle sepGridBuiltInResources()
{
    return PhotoTbl::tableTextModule<kTexts>();
}

void joinResourceChain()
{
    Platform::Resources::addToResourceChain(
        {sepGridBuiltInResources(),
         TevUtil::GetResourceHandle(CLSID_SepGridCtrl, Platform::Locale::threadLocale())});
}

QString sepString(UINT id)
{
    QString text;
    Platform::Resources::loadComponentString(sepGridBuiltInResources(), id, text);
    return text;
}

QString sepHistoryVerb(int code)
{
    // The range check guards the array index: with seven verbs, 6 is the last code, while -1 and 7
    // give an empty string.
    return code >= 0 && code < int(kSepHistoryVerbs.size()) ? sepString(kSepHistoryVerbs[size_t(code)])
                                                            : QString();
}

} // namespace SepGrid

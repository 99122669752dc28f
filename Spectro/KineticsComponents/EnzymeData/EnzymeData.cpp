/*
 * Supplies the library's own texts and joins them to the resource chain. Initialisation adds the
 * built-in table and the language library for the thread's locale, then starts regresslib; later
 * text lookups pass the built-in table's handle and the text's id to the resource loader.
 */
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"

#include "Common/RegressLib/RegressLib.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/KineticsComponents/EnzymeData/EnzymeStrings.h"

namespace EnzymeData::EnzymeStrings {

namespace {

const OrvexaStringEntry kStrings[] = {
    {ProductName, "Orvexa"},
    {OlderVersion, "1.1X 以前"},
};

} // namespace

Platform::Resources::ResourceHandle builtIn()
{
    // A function-local static, built on the first call; its address stays good as a handle until
    // the program ends.
    static const Platform::Resources::ResourceModule module(QStringLiteral("enzymedata"), kStrings);
    return &module;
}

// The enzyme analysis control's class id: its language library carries these texts as well.
inline constexpr CLSID kLanguageClass = makeGuid("{937B4366-F6CA-11D0-9DCC-080009EC5D5D}");

QString text(Id id)
{
    QString out;
    Platform::Resources::loadComponentString(builtIn(), id, out);
    return out;
}

} // namespace EnzymeData::EnzymeStrings

CKineVersionCB::~CKineVersionCB() = default;

void InitEnzymeData()
{
    Platform::Resources::addToResourceChain(
        {EnzymeData::EnzymeStrings::builtIn(),
         TevUtil::GetResourceHandle(EnzymeData::EnzymeStrings::kLanguageClass,
                                    Platform::Locale::threadLocale())});
    RegressLib::InitRegressLibDLL();
}

#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"

#include "Common/RegressLib/RegressLib.h"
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
    static const Platform::Resources::ResourceModule module(QStringLiteral("enzymedata"), kStrings);
    return &module;
}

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
    Platform::Resources::addToResourceChain({EnzymeData::EnzymeStrings::builtIn(), nullptr});
    RegressLib::InitRegressLibDLL();
}

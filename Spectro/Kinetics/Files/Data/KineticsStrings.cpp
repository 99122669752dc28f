#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"

namespace Kinetics {

namespace {

const OrvexaStringEntry kDataStrings[] = {
#include "Spectro/Kinetics/Files/Data/KineticsStrings.table.inc"
};

} // namespace

Platform::Resources::ResourceHandle KineticsDataStrings()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticsdata"), kDataStrings);
    return &module;
}

QString KineticsText(UINT id)
{
    QString out;
    Platform::Resources::loadComponentString(KineticsDataStrings(), id, out);
    return out;
}

} // namespace Kinetics

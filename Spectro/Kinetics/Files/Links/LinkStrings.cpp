/*
 * Builds the resource module around the compiled-in string table and loads single texts from it by
 * id.
 */
#include "Spectro/Kinetics/Files/Links/LinkStrings.h"

namespace Kinetics {

namespace {

const OrvexaStringEntry kLinkStrings[] = {
#include "Spectro/Kinetics/Files/Links/LinkStrings.table.inc"
};

} // namespace

Platform::Resources::ResourceHandle KineticsLinkStrings()
{
    // Built on the first call and kept until the program ends, so the returned handle stays valid.
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticslinks"), kLinkStrings);
    return &module;
}

QString KineticsLinkText(UINT id)
{
    QString out;
    Platform::Resources::loadComponentString(KineticsLinkStrings(), id, out);
    return out;
}

} // namespace Kinetics

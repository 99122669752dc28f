/*
 * Wraps a compiled-in string table in a resource module and looks its texts up by id through the
 * resource chain.
 */
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"

#include "Import/LegacyFiles/LegacyFilesStrings.h"
#include "Spectro/ModuleFramework/BaselineRangeDialog.h"

namespace Kinetics {

namespace {

const OrvexaStringEntry kDocStrings[] = {
#include "Spectro/Kinetics/Document/KineticsDocStrings.table.inc"
};

} // namespace

Platform::Resources::ResourceHandle KineticsDocStrings()
{
    // Built on the first call and kept until exit, so the returned handle stays valid.
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticsdocument"), kDocStrings);
    return &module;
}

QString KineticsDocText(UINT id)
{
    QString out;
    Platform::Resources::loadComponentString(KineticsDocStrings(), id, out);
    return out;
}

} // namespace Kinetics

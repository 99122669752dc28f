/*
 * Serves the method sheet's texts from a built-in table through the resource chain, falling back
 * to the document's texts for ids not found there. Messages take the same lookup before they are
 * shown.
 */
#include "Spectro/Kinetics/Method/KineMethodStrings.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/ModuleFramework/UserMessages.h"

namespace Kinetics {

namespace {

constexpr unsigned d(UINT templateId, int control)
{
    return Spectrum::dialogTextId(templateId, control);
}

const OrvexaStringEntry kMethodStrings[] = {
#include "Spectro/Kinetics/Method/KineMethodStrings.table.inc"
};

} // namespace

Platform::Resources::ResourceHandle KineticsMethodStrings()
{
    // Built on the first call and kept until the program ends, so the returned handle stays valid.
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticsmethod"), kMethodStrings);
    return &module;
}

QString KineticsMethodText(UINT id)
{
    QString out;
    if (!Platform::Resources::loadComponentString(KineticsMethodStrings(), id, out))
        return KineticsDocText(id); // the module's texts that its document shows too
    return out;
}

int KineticsMethodMessage(UINT id, UINT style, QWidget* parent)
{
    return Spectrum::ShowModuleMessage(id, KineticsMethodText(id), style, parent);
}

} // namespace Kinetics

/*
 * Serves the wizard's texts by id from a table compiled into the program, through one shared
 * resource module.
 */
#include "Spectro/Kinetics/Files/Dialogs/SaveWizardStrings.h"

#include "Spectro/ModuleFramework/DialogTextId.h"

namespace Kinetics {

namespace {

using Spectrum::dialogTextId;

const OrvexaStringEntry kSaveStrings[] = {
#include "Spectro/Kinetics/Files/Dialogs/SaveWizardStrings.table.inc"
};

} // namespace

Platform::Resources::ResourceHandle SaveWizardStrings()
{
    // Built once, on the first call; being static, it keeps the returned handle valid for later
    // callers.
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticssavewizard"),
                                                            kSaveStrings);
    return &module;
}

QString SaveWizardText(UINT id)
{
    QString out;
    Platform::Resources::loadComponentString(SaveWizardStrings(), id, out);
    return out;
}

} // namespace Kinetics

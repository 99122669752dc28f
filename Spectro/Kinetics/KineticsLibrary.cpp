/*
 * Makes the module's library object on first use and reads its resource handle through it.
 * Start-up brings up the enzyme data and dialog libraries before the module's own.
 */
#include "Spectro/Kinetics/KineticsLibrary.h"

#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogs.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"

namespace Kinetics {

Spectrum::CModuleLibrary& moduleLibrary()
{
    static Spectrum::CModuleLibrary library(CLSID_KineticsModule, moduleBuiltInResources());
    return library;
}

void startLibrary()
{
    static bool started = false;
    if (started)
        return;
    // Set before the calls below, so a call that re-enters during start-up returns at once.
    started = true;
    InitEnzymeData();
    InitKineDialogs();
    moduleLibrary().Start();
}

Platform::Resources::ResourceHandle moduleResources()
{
    return moduleLibrary().Resources();
}

Platform::Resources::ResourceHandle moduleBuiltInResources()
{
    return KineticsWindowStrings();
}

} // namespace Kinetics

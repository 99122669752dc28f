/*
 * Keeps the one module library object, built on first use from the class id and the built-in
 * texts, behind its start-up and resource handle.
 */
#include "Spectro/Spectrum/SpectrumLibrary.h"

#include "Spectro/ModuleFramework/ModuleLibrary.h"

namespace Spectrum {

CModuleLibrary& moduleLibrary()
{
    static CModuleLibrary library(CLSID_SpectrumModule, moduleBuiltInResources());
    return library;
}

void startLibrary()
{
    moduleLibrary().Start();
}

Platform::Resources::ResourceHandle moduleResources()
{
    return moduleLibrary().Resources();
}

} // namespace Spectrum

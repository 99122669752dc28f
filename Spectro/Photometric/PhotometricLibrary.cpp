/*
 * Keeps one CModuleLibrary for the module and sends start-up, the resource handle and text lookups
 * through it.
 */
#include "Spectro/Photometric/PhotometricLibrary.h"

#include "Spectro/ModuleFramework/ModuleLibrary.h"

namespace Photometric {

using Spectrum::CModuleLibrary;

CModuleLibrary& moduleLibrary()
{
    // Built on the first call, so callers need no set-up order.
    static CModuleLibrary library(CLSID_PhotometricModule, moduleBuiltInResources());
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

QString photometricString(UINT id)
{
    return moduleLibrary().String(id);
}

} // namespace Photometric

#include "Spectro/Photometric/PhotometricLibrary.h"

#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"

namespace Photometric {

namespace {

Platform::Resources::ExtensionModule& record()
{
    static Platform::Resources::ExtensionModule module{moduleBuiltInResources(), nullptr};
    return module;
}

} // namespace

void startLibrary()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Platform::Resources::ExtensionModule& module = record();
    module.resources = TevUtil::GetResourceHandle(CLSID_PhotometricModule, Platform::Locale::threadLocale());
    Platform::Resources::addToResourceChain(module);
    InitTevUI();
    TevUtil::InitTevUtil();
}

Platform::Resources::ResourceHandle moduleResources()
{
    const Platform::Resources::ExtensionModule& module = record();
    return module.resources ? module.resources : module.builtIn;
}

QString photometricString(UINT id)
{
    // The module's language library serves its texts even where a caller has not made the
    // module's resources current.
    QString text;
    if (const Platform::Resources::ResourceHandle library = moduleResources();
        library != moduleBuiltInResources() && library->findString(id, text))
        return text;
    return Spectrum::moduleString(*moduleBuiltInResources(), id);
}

} // namespace Photometric

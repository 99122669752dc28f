#include "Spectro/Spectrum/SpectrumLibrary.h"

#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"

namespace Spectrum {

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
    module.resources = TevUtil::GetResourceHandle(CLSID_SpectrumModule, Platform::Locale::threadLocale());
    Platform::Resources::addToResourceChain(module);
    InitTevUI();
    TevUtil::InitTevUtil();
}

Platform::Resources::ResourceHandle moduleResources()
{
    const Platform::Resources::ExtensionModule& module = record();
    return module.resources ? module.resources : module.builtIn;
}

} // namespace Spectrum

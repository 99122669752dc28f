/*
 * Lookups prefer the language library that Start stores in m_module and otherwise use the built-in
 * texts, so they also answer before Start has run.
 */
#include "Spectro/ModuleFramework/ModuleLibrary.h"

#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"

#include <dlfcn.h>

namespace Spectrum {

CModuleLibrary::CModuleLibrary(REFCLSID clsid, Platform::Resources::ResourceHandle builtIn)
    : m_clsid(clsid), m_module{builtIn, nullptr}
{
}

void CModuleLibrary::Start()
{
    if (m_started)
        return;
    m_started = true;
    m_module.resources = TevUtil::GetResourceHandle(m_clsid, Platform::Locale::threadLocale());
    // The language handle is filled in first, so the record joins the chain complete.
    Platform::Resources::addToResourceChain(m_module);
    InitTevUI();
    TevUtil::InitTevUtil();
}

Platform::Resources::ResourceHandle CModuleLibrary::Resources() const
{
    return m_module.resources ? m_module.resources : m_module.builtIn;
}

QString CModuleLibrary::String(UINT id) const
{
    QString text;
    // With no language library Resources() returns the built-in handle, and the lookup goes
    // straight to moduleString.
    if (const Platform::Resources::ResourceHandle library = Resources();
        library != m_module.builtIn && library->findString(id, text))
        return text;
    return moduleString(*m_module.builtIn, id);
}

void KeepLibraryLoaded(const void* address)
{
    Dl_info info{};
    // RTLD_NOLOAD only finds a library already in memory; RTLD_NODELETE then keeps it mapped
    // through later dlclose calls.
    if (::dladdr(address, &info) && info.dli_fname)
        ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace Spectrum

// The module of a kinetics control library (main table, activity table, event table, enzyme
// analysis): one library names its control, its property pages, its row and data-set classes
// and its type library; KINETICS_CONTROL_MODULE_EXPORTS turns it into the library's six exports.
// A control finds its language library by its own class id (CTevOleControl::OnSetClientSite).
#pragma once

#include "Common/TevOcx/TevOcx.h"
#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/ControlRegistration.h"

#include <span>

namespace KineticsControls {

// The registration flags of a kinetics control: activate when visible, set client site first,
// inside out, can't link inside, recompose on resize.
inline constexpr DWORD kControlMiscStatus = 0x20191;

using ClassFactoryMaker = HRESULT (*)(REFIID riid, void** ppv);

// The control of a library: insertable and apartment-threaded, version 1.0.
constexpr Platform::Com::ServerClass Control(CLSID clsid, const char* typeName, const char* progId,
                                             ClassFactoryMaker factory)
{
    return {clsid,
            typeName,
            progId,
            nullptr,
            "1.0",
            factory,
            false,
            kControlMiscStatus,
            Platform::Com::kRegInsertable | Platform::Com::kRegApartment};
}

// A property page, a row class or a data-set class: registered by class id with its name (and
// program id when it has one).
constexpr Platform::Com::ServerClass Object(CLSID clsid, const char* name, const char* progId,
                                            ClassFactoryMaker factory)
{
    return {clsid, name, progId, nullptr, progId ? "1.0" : nullptr, factory};
}

// Row and data-set classes start with one reference of their own (TevGrid's grid classes).
template <class T> HRESULT createGridFactoryFor(REFIID riid, void** ppv)
{
    ComPtr<Platform::Com::ClassFactory<T, true>> f(new (std::nothrow) Platform::Com::ClassFactory<T, true>());
    if (!f)
        return E_OUTOFMEMORY;
    return f->QueryInterface(riid, ppv);
}

// The start of a kinetics library, once before its first class object: tevutil's texts, then
// tevocx's (its stock pages), join the resource chain.
inline void StartControlModule()
{
    TevUtil::InitTevUtil();
    TevOcx::InitTevOcx();
}

// Registers the server (type library first: SELFREG_E_TYPELIB, then the classes: SELFREG_E_CLASS)
// and marks the row and data-set classes as classes that files may name.
inline HRESULT RegisterControlModule(const Platform::Com::ControlServer& module,
                                     std::span<const CLSID> loadable, const QString& libraryPath)
{
    const HRESULT hr = Platform::Com::registerServerClasses(module, libraryPath);
    if (FAILED(hr))
        return hr;
    for (const CLSID& clsid : loadable)
        if (!MarkClassLoadable(clsid))
            return SELFREG_E_CLASS;
    return hr;
}

} // namespace KineticsControls

// DllGetClassObject, DllCanUnloadNow, DllRegisterServer, DllUnregisterServer, and the secure-object
// entry points of the control (the module's first class).
#define KINETICS_CONTROL_MODULE_EXPORTS(module, loadable)                                                    \
    ORVEXA_COM_SERVER_MODULE()                                                                               \
    extern "C" ORVEXA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)              \
    {                                                                                                        \
        return Platform::Com::serverGetClassObject(module, clsid, riid, ppv);                                \
    }                                                                                                        \
    extern "C" ORVEXA_EXPORT HRESULT DllCanUnloadNow()                                                       \
    {                                                                                                        \
        return Platform::Com::thisModule().canUnload() ? S_OK : S_FALSE;                                     \
    }                                                                                                        \
    extern "C" ORVEXA_EXPORT HRESULT DllRegisterServer()                                                     \
    {                                                                                                        \
        return KineticsControls::RegisterControlModule(                                                      \
            module, loadable, libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer)));             \
    }                                                                                                        \
    extern "C" ORVEXA_EXPORT HRESULT DllUnregisterServer()                                                   \
    {                                                                                                        \
        return Platform::Com::unregisterServerClasses(                                                       \
            module, libraryPathOf(reinterpret_cast<const void*>(&DllUnregisterServer)));                     \
    }                                                                                                        \
    TEV_SECURE_OBJECT_EXPORTS(module.classes.front().clsid)

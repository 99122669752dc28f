// The exports of the securitystore server library.
#include "Security/SecurityStore/ComRegistration.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SecurityStore/SecurityStoreIds.h"

#include "Platform/Com/Activation.h"

using namespace Security;

// Lets a client obtain a class factory for the security store, ask whether the library may be
// unloaded, and enter or remove the class's registration.
ORVEXA_COM_SERVER_MODULE()

extern "C" ORVEXA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (clsid != CLSID_SecurityStore)
        return CLASS_E_CLASSNOTAVAILABLE;
    // The ComPtr gives up its reference on return, so the factory survives only through the
    // reference that a successful QueryInterface hands to the caller.
    ComPtr<IClassFactory> factory(new Platform::Com::ClassFactory<CSecurityStore>);
    return factory->QueryInterface(riid, ppv);
}

extern "C" ORVEXA_EXPORT HRESULT DllCanUnloadNow()
{
    return Platform::Com::thisModule().canUnload() ? S_OK : S_FALSE;
}

extern "C" ORVEXA_EXPORT HRESULT DllRegisterServer()
{
    // The address of this very function serves to find the library's own path for the
    // registration.
    return RegisterComServer(libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer)),
                             CLSID_SecurityStore, kSecurityStoreName, kSecurityStoreVersionIndependentProgId,
                             kSecurityStoreProgId, kSecurityStoreVersion);
}

extern "C" ORVEXA_EXPORT HRESULT DllUnregisterServer()
{
    return UnregisterComServer(CLSID_SecurityStore, kSecurityStoreName,
                               kSecurityStoreVersionIndependentProgId, kSecurityStoreProgId);
}

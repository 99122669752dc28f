// The exports of the securitystore server library.
#include "Security/SecurityStore/ComRegistration.h"
#include "Security/SecurityStore/SecurityStoreIds.h"

#include "Platform/Com/Activation.h"

using namespace Security;

ORVEXA_COM_SERVER_MODULE()

// The store object itself joins the class table with the store's interface; until then no class
// of this library can be created.
extern "C" ORVEXA_EXPORT HRESULT DllGetClassObject(REFCLSID, REFIID, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" ORVEXA_EXPORT HRESULT DllCanUnloadNow()
{
    return Platform::Com::thisModule().canUnload() ? S_OK : S_FALSE;
}

extern "C" ORVEXA_EXPORT HRESULT DllRegisterServer()
{
    return RegisterComServer(libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer)),
                             CLSID_SecurityStore, kSecurityStoreName, kSecurityStoreVersionIndependentProgId,
                             kSecurityStoreProgId, kSecurityStoreVersion);
}

extern "C" ORVEXA_EXPORT HRESULT DllUnregisterServer()
{
    return UnregisterComServer(CLSID_SecurityStore, kSecurityStoreName,
                               kSecurityStoreVersionIndependentProgId, kSecurityStoreProgId);
}

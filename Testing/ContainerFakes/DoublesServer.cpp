// The in-process server that serves the container doubles by class id.
#include "Testing/ContainerFakes/ContainerDoubles.h"

ORVEXA_COM_SERVER_MODULE()

extern "C" ORVEXA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    return Platform::Com::serverGetClassObject(Testing::containerDoubleClasses(), clsid, riid, ppv);
}

// The doubles' code lives in the fakes library that this server links, which counts their objects
// apart from this module: stay loaded.
extern "C" ORVEXA_EXPORT HRESULT DllCanUnloadNow()
{
    return S_FALSE;
}

extern "C" ORVEXA_EXPORT HRESULT DllRegisterServer()
{
    return Testing::registerContainerDoubles(true);
}

extern "C" ORVEXA_EXPORT HRESULT DllUnregisterServer()
{
    return Platform::Com::unregisterServerClasses(Testing::containerDoubleClasses());
}

// The in-process server that serves the analysis pane fakes by class id.
#include "Testing/AnalysisPaneFakes/AnalysisPaneFakes.h"

#include "Platform/Com/ComServer.h"

ORVEXA_COM_SERVER_MODULE()

extern "C" ORVEXA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    return Testing::analysisPaneGetClassObject(clsid, riid, ppv);
}

// The fakes' code lives in the library that this server links, which counts their objects apart
// from this module: stay loaded.
extern "C" ORVEXA_EXPORT HRESULT DllCanUnloadNow()
{
    return S_FALSE;
}

extern "C" ORVEXA_EXPORT HRESULT DllRegisterServer()
{
    return Testing::registerAnalysisPaneFakes();
}

extern "C" ORVEXA_EXPORT HRESULT DllUnregisterServer()
{
    return Testing::unregisterAnalysisPaneFakes();
}

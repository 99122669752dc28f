// The control library's exports: the calibration-curve control served by class id.
#include "Spectro/PhotometricsComponents/CurveView/CurveViewLibrary.h"

ORVEXA_COM_SERVER_MODULE()

extern "C" ORVEXA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    // Done before any factory is handed out, so every control made through this export finds its
    // libraries ready. Later calls cost next to nothing, as start-up runs once.
    CurveView::StartCurveViewLibrary();
    return Platform::Com::serverGetClassObject(CurveView::CurveViewClasses(), clsid, riid, ppv);
}

extern "C" ORVEXA_EXPORT HRESULT DllCanUnloadNow()
{
    return Platform::Com::thisModule().canUnload() ? S_OK : S_FALSE;
}

extern "C" ORVEXA_EXPORT HRESULT DllRegisterServer()
{
    // The function's own address identifies the module it lies in, so the path registered is this
    // library's and not that of the program that loaded it.
    return CurveView::RegisterCurveViewLibrary(
        libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
}

extern "C" ORVEXA_EXPORT HRESULT DllUnregisterServer()
{
    // The path limits removal to classes registered for this library.
    return CurveView::UnregisterCurveViewLibrary(
        libraryPathOf(reinterpret_cast<const void*>(&DllUnregisterServer)));
}

extern "C" ORVEXA_EXPORT LONG DllRegisterSecureObject(const char* parent)
{
    return CurveView::RegisterCurveViewSecureObject(parent);
}

extern "C" ORVEXA_EXPORT LONG DllUnregisterSecureObject(const char* parent)
{
    return CurveView::UnregisterCurveViewSecureObject(parent);
}

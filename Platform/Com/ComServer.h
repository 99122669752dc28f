// What an in-process server library needs: its class table, the standard exports' bodies and
// its registration in the classes hive.
#pragma once

#include "Platform/Com/Activation.h"

#include <span>

namespace Platform::Com {

// Registration flags of a class: a control's "Insertable" key, and "ThreadingModel" "Apartment"
// on InprocServer32.
inline constexpr DWORD kRegInsertable = 1;
inline constexpr DWORD kRegApartment = 2;
// A control that documents may hold (a report's linked table) though Insert Object does not offer it.
inline constexpr DWORD kRegLoadable = 4;

struct ServerClass {
    CLSID clsid;
    const char* name;                     // default value of the class keys
    const char* progId;                   // "SPECTRUM.SPECTRUMMODULE.1", or null
    const char* versionIndependentProgId; // "SPECTRUM.SPECTRUMMODULE", or null
    const char* version;                  // "1.0", or null
    HRESULT (*createFactory)(REFIID riid, void** ppv); // null: registered, not made (yet)
    bool registerNameKey = false; // also a key named after the class name, holding "CLSID"
    DWORD miscStatus = 0;         // nonzero: a control, with the keys "Control" and "MiscStatus"
    DWORD regFlags = kRegInsertable | kRegApartment; // "Insertable" applies to controls only
};

template <class T>
HRESULT createFactoryFor(REFIID riid, void** ppv)
{
    ComPtr<ClassFactory<T>> f(new (std::nothrow) ClassFactory<T>());
    if (!f)
        return E_OUTOFMEMORY;
    return f->QueryInterface(riid, ppv);
}

// The body of DllGetClassObject: CLASS_E_CLASSNOTAVAILABLE for a class not in the table.
ORVEXA_EXPORT HRESULT serverGetClassObject(std::span<const ServerClass> classes, REFCLSID clsid, REFIID riid,
                                           void** ppv);
// Writes below CLASSES_ROOT: CLSID\{...} (name; InprocServer32 = libraryPath; ProgID;
// VersionIndependentProgID; Version), the ProgIDs with CLSID and CurVer, and the name key when asked.
// An insertable or loadable control is marked loadable (MarkClassLoadable): files may name it.
ORVEXA_EXPORT HRESULT registerServerClasses(std::span<const ServerClass> classes, const QString& libraryPath);
// Deletes what registerServerClasses wrote. Given the library's path, only the classes whose
// InprocServer32 names that library (or that have none) and their program ids: libraries that
// share a class id leave each other's registration alone.
ORVEXA_EXPORT HRESULT unregisterServerClasses(std::span<const ServerClass> classes,
                                              const QString& libraryPath = QString());
// Whether CLSID\{clsid}\InprocServer32 names another library than libraryPath.
ORVEXA_EXPORT bool classServedElsewhere(REFCLSID clsid, const QString& libraryPath);

} // namespace Platform::Com

// Defines the four standard exports of a server library from its class table (or a control
// library's Platform::Com::ControlServer, ControlRegistration.h), and its module.
#define ORVEXA_COM_SERVER_EXPORTS(classTable)                                                                \
    ORVEXA_COM_SERVER_MODULE()                                                                               \
    extern "C" ORVEXA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)              \
    {                                                                                                        \
        return Platform::Com::serverGetClassObject(classTable, clsid, riid, ppv);                            \
    }                                                                                                        \
    extern "C" ORVEXA_EXPORT HRESULT DllCanUnloadNow()                                                       \
    {                                                                                                        \
        return Platform::Com::thisModule().canUnload() ? S_OK : S_FALSE;                                     \
    }                                                                                                        \
    extern "C" ORVEXA_EXPORT HRESULT DllRegisterServer()                                                     \
    {                                                                                                        \
        return Platform::Com::registerServerClasses(                                                         \
            classTable, libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer)));                   \
    }                                                                                                        \
    extern "C" ORVEXA_EXPORT HRESULT DllUnregisterServer()                                                   \
    {                                                                                                        \
        return Platform::Com::unregisterServerClasses(                                                       \
            classTable, libraryPathOf(reinterpret_cast<const void*>(&DllUnregisterServer)));                 \
    }

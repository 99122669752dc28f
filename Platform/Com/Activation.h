// Creating objects by class id: in-process servers named in the classes hive, loaded on demand.
#pragma once

#include "Platform/Com/Unknown.h"

enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_ALL = 0x17,
};

// CLASSES_ROOT "CLSID\{...}\InprocServer32" names the shared library; it is loaded and asked
// through its exported DllGetClassObject. Classes registered in this process come first.
// REGDB_E_CLASSNOTREG when the class is not registered, CO_E_DLLNOTFOUND when the library does
// not load, CO_E_ERRORINDLL when it lacks DllGetClassObject.
ORVEXA_EXPORT HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, REFIID riid, void** ppv);
ORVEXA_EXPORT HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** ppv);

template <class T>
HRESULT CoCreateInstance(REFCLSID clsid, ComPtr<T>& out, DWORD context = CLSCTX_INPROC_SERVER)
{
    return CoCreateInstance(clsid, nullptr, context, T::iid, out.putVoid());
}
// By ProgID (CLSIDFromProgID first); CO_E_CLASSSTRING when the ProgID is unknown.
ORVEXA_EXPORT HRESULT CoCreateInstanceByProgID(const QString& progId, REFIID riid, void** ppv);

// Makes a class factory of this process answer for clsid (the container's own classes, fakes).
ORVEXA_EXPORT HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD* cookie);
ORVEXA_EXPORT HRESULT CoRevokeClassObject(DWORD cookie);

// Classes whose objects may be created from a class id read out of a file or a clipboard copy
// (OleLoad, OleLoadFromStream, VARIANT records, controls from storages): those registered in this
// process, and those whose class key names CATID_LoadableFromFile under "Implemented Categories"
// (a server's registration writes it with MarkClassLoadable). Any other class id in a file is
// refused, so a file cannot make the program load whatever library the registry names.
inline constexpr GUID CATID_LoadableFromFile = makeGuid("{5C0E7A31-2B9D-4E6F-8A14-93D2B7C6E015}");
ORVEXA_EXPORT void RegisterLoadableClass(REFCLSID clsid);
ORVEXA_EXPORT void UnregisterLoadableClass(REFCLSID clsid);
ORVEXA_EXPORT BOOL MarkClassLoadable(REFCLSID clsid);
ORVEXA_EXPORT bool IsLoadableClass(REFCLSID clsid);
// E_ACCESSDENIED with the error information "... names the class {...}, which is not created from
// files" (what names the class: a file, a storage, a stream) unless clsid is loadable; else S_OK.
ORVEXA_EXPORT HRESULT CheckLoadableClass(REFCLSID clsid, const QString& holder);

// Unloads every loaded server library whose DllCanUnloadNow answers S_OK.
ORVEXA_EXPORT void CoFreeUnusedLibraries();
// Whether the library at path is loaded in this process (by anyone).
ORVEXA_EXPORT bool CoIsLibraryLoaded(const QString& path);

// The full path of the shared library that holds address (for self-registration).
ORVEXA_EXPORT QString libraryPathOf(const void* address);

// Task allocator: memory handed across interfaces and freed by the receiver.
ORVEXA_EXPORT void* CoTaskMemAlloc(size_t size);
ORVEXA_EXPORT void* CoTaskMemRealloc(void* p, size_t size);
ORVEXA_EXPORT void CoTaskMemFree(void* p);

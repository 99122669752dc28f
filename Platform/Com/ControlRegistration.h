// Registration of a control library: its classes (ComServer.h), the type library they name and,
// for each control class, "ToolboxBitmap32" and "TypeLib". The control and table libraries share it.
#pragma once

#include "Platform/Com/ComServer.h"

#include <mutex>

namespace Platform::Com {

inline constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200);

struct TypeLibrary {
    GUID libid;
    const char* version; // "1.0"
    const char* name;    // the library's help string, the default value of its version key
};

// Writes TypeLib\{libid}\<version> (name, "0\win32" = the library's path, "FLAGS" 0, "HELPDIR")
// first: SELFREG_E_TYPELIB when it cannot be written. Then the classes; for each control class
// (miscStatus set) "ToolboxBitmap32" ("<library>, <toolboxResource>") and "TypeLib" (the libid):
// SELFREG_E_CLASS when a key cannot be written.
ORVEXA_EXPORT HRESULT registerControlLibrary(std::span<const ServerClass> classes,
                                             const TypeLibrary& typeLibrary, const QString& libraryPath,
                                             int toolboxResource = 1);
// Removes the type library's version key (SELFREG_E_TYPELIB, and nothing else touched, when it is
// not there), then the classes' entries (given the library's path, only those it serves).
ORVEXA_EXPORT HRESULT unregisterControlLibrary(std::span<const ServerClass> classes,
                                               const TypeLibrary& typeLibrary,
                                               const QString& libraryPath = QString());

// A control library as ORVEXA_COM_SERVER_EXPORTS serves it: its classes (the control first), their
// type library and the library's start, run once before its first class object is handed out.
struct ControlServer {
    std::span<const ServerClass> classes;
    TypeLibrary typeLibrary;
    void (*start)() = nullptr;
    mutable std::once_flag started{};
};

ORVEXA_EXPORT HRESULT serverGetClassObject(const ControlServer& server, REFCLSID clsid, REFIID riid,
                                           void** ppv);
ORVEXA_EXPORT HRESULT registerServerClasses(const ControlServer& server, const QString& libraryPath);
ORVEXA_EXPORT HRESULT unregisterServerClasses(const ControlServer& server, const QString& libraryPath);

} // namespace Platform::Com

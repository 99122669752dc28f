// The frame every analysis control library has around its control: its class table with the
// control's registration, the module start, the secure-object exports and its default texts with
// their language library. A library's server file declares one ControlLibraryFrame and expands
// SPECTRO_CONTROL_LIBRARY_EXPORTS with it.
#pragma once

#include "Common/TevUtil/SecureObject.h"
#include "Platform/Com/ComServer.h"
#include "Platform/Resources/Resources.h"

#include <QString>

#include <span>

namespace SpectroControl {

// The registration flags of an analysis control class: activate when visible, ignore activate
// when visible, insides out, can link inside, set client site first, recompose on resize.
inline constexpr DWORD kAnalysisControlMiscStatus = 131473; // 0x20191
// The toolbox picture a control class names (resource 1 of its library).
inline constexpr int kToolboxBitmapResource = 1;

struct ControlLibraryFrame {
    const char* name;                                    // the library's file stem: "peakfinder"
    std::span<const Platform::Com::ServerClass> classes; // the control first
    CLSID typeLibrary;
    const OrvexaStringEntry* strings; // the built-in texts (Chinese or English)
    size_t stringCount;
    UINT captionId;      // the message caption: string 128 or the type name (string 1)
    bool usesIndexStrip; // starts the tab-index strip library
};

// The library's built-in texts.
ORVEXA_EXPORT Platform::Resources::ResourceHandle BuiltInResources(const ControlLibraryFrame& frame);
// Module start, once per library: the language library registered for the control's class and
// the thread's language joins the resource chain (else the built-in texts), then the index strip
// when the library uses it, tevutil and tevocx. Leaves the process's locale alone.
ORVEXA_EXPORT void StartControlLibrary(const ControlLibraryFrame& frame);
// The caption of the library's message boxes, from its language library when it has one.
ORVEXA_EXPORT QString ControlLibraryCaption(const ControlLibraryFrame& frame);
// A text of the library, from its language library when it has one.
ORVEXA_EXPORT QString ControlLibraryString(const ControlLibraryFrame& frame, UINT id);

// DllRegisterServer's body: the classes with their keys, and for the control "ToolboxBitmap32".
// S_OK, or SELFREG_E_CLASS when a key cannot be written.
ORVEXA_EXPORT HRESULT RegisterControlLibrary(const ControlLibraryFrame& frame, const QString& libraryPath);
// DllUnregisterServer's body: given the library's path, only the classes whose InprocServer32 names
// it (or that have none): a library that shares a class id leaves the other's registration alone.
ORVEXA_EXPORT HRESULT UnregisterControlLibrary(const ControlLibraryFrame& frame,
                                               const QString& libraryPath = QString());

} // namespace SpectroControl

// The exports of an analysis control library from its frame (a ControlLibraryFrame object).
#define SPECTRO_CONTROL_LIBRARY_EXPORTS(frame)                                                               \
    ORVEXA_COM_SERVER_MODULE()                                                                               \
    extern "C" ORVEXA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)              \
    {                                                                                                        \
        static const bool started = (SpectroControl::StartControlLibrary(frame), true);                      \
        (void)started;                                                                                       \
        return Platform::Com::serverGetClassObject(frame.classes, clsid, riid, ppv);                         \
    }                                                                                                        \
    extern "C" ORVEXA_EXPORT HRESULT DllCanUnloadNow()                                                       \
    {                                                                                                        \
        return Platform::Com::thisModule().canUnload() ? S_OK : S_FALSE;                                     \
    }                                                                                                        \
    extern "C" ORVEXA_EXPORT HRESULT DllRegisterServer()                                                     \
    {                                                                                                        \
        return SpectroControl::RegisterControlLibrary(                                                       \
            frame, libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer)));                        \
    }                                                                                                        \
    extern "C" ORVEXA_EXPORT HRESULT DllUnregisterServer()                                                   \
    {                                                                                                        \
        return SpectroControl::UnregisterControlLibrary(                                                     \
            frame, libraryPathOf(reinterpret_cast<const void*>(&DllUnregisterServer)));                      \
    }                                                                                                        \
    TEV_SECURE_OBJECT_EXPORTS(frame.classes.front().clsid)

// CModuleLibrary: the language start-up of a measurement module library and the lookup of its
// texts. When the library loads, the module looks up the language library registered for its
// class id and the thread's language, joins the resource chain with it (or with its own built-in
// texts) and initialises tevui and tevutil. Resources() is then the module resource handle that
// serves the module's dialogs, menus and strings; operations that show them make it current:
//     Platform::Resources::ResourceScope scope(library.Resources());
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Guid.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace Spectrum {

class ORVEXA_EXPORT CModuleLibrary {
public:
    // builtIn: the module's own texts. The object lives to the end of the process (the resource
    // chain keeps its record): a module holds it as a function-local static.
    CModuleLibrary(REFCLSID clsid, Platform::Resources::ResourceHandle builtIn);
    CModuleLibrary(const CModuleLibrary&) = delete;
    CModuleLibrary& operator=(const CModuleLibrary&) = delete;

    // Once per process; later calls do nothing.
    void Start();
    // The language library found by Start, else the built-in texts.
    Platform::Resources::ResourceHandle Resources() const;
    Platform::Resources::ResourceHandle BuiltInResources() const { return m_module.builtIn; }
    // One of the module's texts: from its language library when that has it, even where no caller
    // made the module's resources current (a sheet's title is read before the sheet opens); else
    // the current handle's, else the built-in one.
    QString String(UINT id) const;

private:
    CLSID m_clsid;
    Platform::Resources::ExtensionModule m_module;
    bool m_started = false;
};

// Keeps the shared library that holds address loaded to the end of the process: a module library
// calls it at load, since the resource chain then keeps records that live in it.
ORVEXA_EXPORT void KeepLibraryLoaded(const void* address);

} // namespace Spectrum

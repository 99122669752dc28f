// The spectrum module library: its identity, its registration texts and its start-up. The module
// resource handle serves the module's dialogs, menus and strings: the language library registered
// for the module's class id and the thread's language when there is one, else the module's own
// texts. Operations that show module resources make it current for their length:
//     Platform::Resources::ResourceScope scope(Spectrum::moduleResources());
#pragma once

#include "Platform/Com/Guid.h"
#include "Platform/Resources/Resources.h"

namespace Spectrum {

class CModuleLibrary;

// Also the name of the module's registry key, its version record in data files and its
// language library.
inline constexpr CLSID CLSID_SpectrumModule = makeGuid("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");
inline constexpr char kModuleName[] = "Spectrum";
inline constexpr char kModuleProgId[] = "SPECTRUM.SPECTRUMMODULE.1";
inline constexpr char kModuleVersionIndependentProgId[] = "SPECTRUM.SPECTRUMMODULE";
inline constexpr char kModuleVersion[] = "1.0";

// The module library's language start-up and texts (the framework's start-up for this module).
CModuleLibrary& moduleLibrary();
// The library's start-up, once per process (later calls do nothing): finds the language library
// for the module and the thread locale, joins the resource chain with it (or with the module's own
// texts), then initialises tevui and tevutil.
void startLibrary();
// The module resource handle (the module's own texts before startLibrary).
Platform::Resources::ResourceHandle moduleResources();
// The module's own texts.
Platform::Resources::ResourceHandle moduleBuiltInResources();

} // namespace Spectrum

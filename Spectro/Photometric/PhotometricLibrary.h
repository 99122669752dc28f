// The photometric module library: its identity, its registration texts and its start-up. The
// module resource handle serves the module's dialogs, menus and strings: the language library
// registered for the module's class id and the thread's language when there is one, else the
// module's own (English) texts. Operations that show module resources make it current for their
// length:
//     Spectrum::CTEVManageState state(Photometric::moduleResources());
#pragma once

#include "Platform/Com/Guid.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace Spectrum {
class CModuleLibrary;
}

namespace Photometric {

// Also the name of the module's registry key, its version record in data files and its
// language library.
inline constexpr CLSID CLSID_PhotometricModule = makeGuid("{E75387AD-5412-11D0-ACA7-444553540000}");
inline constexpr char kModuleName[] = "Photometric";
inline constexpr char kModuleProgId[] = "PHOTOMETRIC.PHOTOMETRICMODULE.1";
inline constexpr char kModuleVersionIndependentProgId[] = "PHOTOMETRIC.PHOTOMETRICMODULE";
inline constexpr char kModuleVersion[] = "1.0";

// The module library's language start-up and texts (the framework's start-up for this module).
Spectrum::CModuleLibrary& moduleLibrary();
// The library's start-up, once per process (later calls do nothing): finds the language library
// for the module and the thread locale, joins the resource chain with it (or with the module's own
// texts), then initialises tevui and tevutil.
void startLibrary();
// The module resource handle (the module's own texts before startLibrary).
Platform::Resources::ResourceHandle moduleResources();
// The module's own texts.
Platform::Resources::ResourceHandle moduleBuiltInResources();
// One of the module's texts: from its language library when one serves it, else its own.
QString photometricString(UINT id);

} // namespace Photometric

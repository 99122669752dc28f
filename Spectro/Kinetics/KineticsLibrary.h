// The kinetics module library: its identity, its start-up and its texts. The module resource
// handle serves the module's menus and strings: the language library registered for the module's
// class id and the thread's language when there is one, else the module's own (English) texts.
// Operations that show module resources make it current for their length:
//     Spectrum::CTEVManageState state(Kinetics::moduleResources());
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Guid.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"

#include <QString>

namespace Spectrum {
class CModuleLibrary;
}

namespace Kinetics {

// The registration names; the class name is also the name under the container's "Modules" key.
inline constexpr char kModuleName[] = "Kinetics";
inline constexpr char kModuleProgId[] = "KINETICS.KINETICSMODULE.1";
inline constexpr char kModuleVersionIndependentProgId[] = "KINETICS.KINETICSMODULE";
inline constexpr char kModuleVersion[] = "1.0";

ORVEXA_EXPORT Spectrum::CModuleLibrary& moduleLibrary();
// The library's start-up, once per process (later calls do nothing): the enzyme data and kinetics
// dialog libraries, then the module's language library for the thread locale (or its own texts),
// tevui and tevutil.
ORVEXA_EXPORT void startLibrary();
// The module resource handle (the module's own texts before startLibrary).
ORVEXA_EXPORT Platform::Resources::ResourceHandle moduleResources();
// The module's own texts.
ORVEXA_EXPORT Platform::Resources::ResourceHandle moduleBuiltInResources();

} // namespace Kinetics

// The report generator library: its identity, its registration texts and its start-up. The
// module resource handle serves the report generator's dialogs, menus and strings: the language
// library registered for the module's class id and the thread's language when there is one, else
// the library's own (English) texts. Operations that show them make it current for their length:
//     Spectrum::CTEVManageState state(ReportMaker::moduleResources());
// Names that report files and other modules keep (the own text group and its field names) always
// come from the library's own texts.
#pragma once

#include "Platform/Com/Guid.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace Spectrum {
class CModuleLibrary;
}

namespace ReportMaker {

// The module object's class id; also the interface id of ITEVReportMaker, the client id of the
// report generator's own text group, the class id of its version record and of its language
// library.
inline constexpr CLSID CLSID_RGModule = makeGuid("{FEAC08E0-2826-11D0-BFE1-080009A418EF}");
inline constexpr char kModuleName[] = "ReportMaker";
inline constexpr char kModuleProgId[] = "REPORTMAKER.RGMODULE.1";
inline constexpr char kModuleVersionIndependentProgId[] = "REPORTMAKER.RGMODULE";
inline constexpr char kModuleVersion[] = "1.0";

Spectrum::CModuleLibrary& moduleLibrary();
// Once per process (later calls do nothing): the language library for the module and the thread
// locale joins the resource chain (else the library's own texts), then tevui and tevutil start.
void startLibrary();
// The module resource handle (the library's own texts before startLibrary).
Platform::Resources::ResourceHandle moduleResources();
Platform::Resources::ResourceHandle moduleBuiltInResources();
// One of the report generator's texts: from its language library when one serves it, else its own.
QString reportString(UINT id);
// One of the library's own texts, whatever language library serves it.
QString builtInReportString(UINT id);

} // namespace ReportMaker

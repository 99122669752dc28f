/*
 * Channels start-up, the resource handle and text lookups through one library object built on
 * first use, except that builtInReportString reads the module's own table directly and so bypasses
 * a language library.
 */
#include "Report/ReportMaker/ReportMakerLibrary.h"

#include "Spectro/ModuleFramework/ModuleLibrary.h"

namespace ReportMaker {

using Spectrum::CModuleLibrary;

CModuleLibrary& moduleLibrary()
{
    // Built on the first call, because startLibrary already runs from a static initializer while
    // the library loads.
    static CModuleLibrary library(CLSID_RGModule, moduleBuiltInResources());
    return library;
}

void startLibrary()
{
    moduleLibrary().Start();
}

Platform::Resources::ResourceHandle moduleResources()
{
    return moduleLibrary().Resources();
}

QString reportString(UINT id)
{
    return moduleLibrary().String(id);
}

QString builtInReportString(UINT id)
{
    QString text;
    Platform::Resources::loadString(moduleBuiltInResources(), id, text);
    return text;
}

} // namespace ReportMaker

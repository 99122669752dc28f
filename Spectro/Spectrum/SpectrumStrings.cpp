/*
 * Gathers the string tables of the document, the windows and the module into one array and wraps
 * it as the module's built-in resources. The module library is constructed with that wrapper, and
 * spectrumString asks the library rather than the array, so a language library's text can take
 * precedence.
 */
#include "Spectro/Spectrum/SpectrumStrings.h"

#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/FilePropStrings.h"
#include "Spectro/Spectrum/Document/InstrumentStrings.h"
#include "Spectro/Spectrum/Document/OpenStrings.h"
#include "Spectro/Spectrum/Document/ScanStrings.h"
#include "Spectro/Spectrum/Window/ReportClientStrings.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"

namespace Spectrum {

namespace {

const OrvexaStringEntry kStrings[] = {
#include "Spectro/Spectrum/Document/DocumentStrings.table.inc"
#include "Spectro/Spectrum/Document/FilePropStrings.table.inc"
#include "Spectro/Spectrum/Document/InstrumentStrings.table.inc"
#include "Spectro/Spectrum/Document/OpenStrings.table.inc"
#include "Spectro/Spectrum/Document/ScanStrings.table.inc"
#include "Spectro/Spectrum/SpectrumStrings.table.inc"
#include "Spectro/Spectrum/Window/ReportClientStrings.table.inc"
#include "Spectro/Spectrum/Window/WindowStrings.table.inc"
};

} // namespace

Platform::Resources::ResourceHandle moduleBuiltInResources()
{
    // moduleLibrary passes this handle to the library's constructor, so the wrapper is complete
    // before the library exists and is destroyed after it.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("Spectrum"), kStrings);
    return &builtIn;
}

QString spectrumString(UINT id)
{
    return moduleLibrary().String(id);
}

} // namespace Spectrum

// The module framework's texts of the spectrum module, by their string ids. A language library
// registered for the spectrum module replaces them (through the resource chain).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

#include "Spectro/ModuleFramework/FrameworkStrings.ids.h"

class QWidget;

namespace Platform::Resources {
class ResourceModule;
}

namespace Spectrum {

// The text of a framework string: a language library's when one serves it, else the built-in one.
ORVEXA_EXPORT QString frameworkString(UINT id);
// Shows a framework string (its id recorded with the message); the answer.
ORVEXA_EXPORT int frameworkMessage(UINT id, UINT style, QWidget* parent = nullptr,
                                   const QString& detail = {});
// The framework's own texts (what a language library for the module replaces).
ORVEXA_EXPORT const Platform::Resources::ResourceModule& frameworkBuiltInResources();
// The same lookup for a module's own built-in table.
ORVEXA_EXPORT QString moduleString(const Platform::Resources::ResourceModule& builtIn, UINT id);

} // namespace Spectrum

// The spectrum module's texts of its data model, by their string ids.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

#include "Spectro/Spectrum/SpectrumStrings.ids.h"

namespace Spectrum {

// The module's text for an id (a language library's when one serves it).
QString spectrumString(UINT id);

} // namespace Spectrum

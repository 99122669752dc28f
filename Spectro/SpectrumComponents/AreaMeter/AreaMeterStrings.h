// The built-in texts of areameter.
#pragma once

#include "Platform/Resources/Resources.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"

#include <cstddef>
#include <iterator>

namespace AreaMeter {

extern const OrvexaStringEntry kAreaMeterStrings[];
extern const size_t kAreaMeterStringCount;
// The same texts as a resource module (for the language tests).
Platform::Resources::ResourceHandle areaMeterBuiltInResources();

} // namespace AreaMeter

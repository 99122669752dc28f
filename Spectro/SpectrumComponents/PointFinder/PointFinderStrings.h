// The built-in texts of pointfinder.
#pragma once

#include "Platform/Resources/Resources.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderIds.h"

#include <cstddef>
#include <iterator>

namespace PointFinder {

extern const OrvexaStringEntry kPointFinderStrings[];
extern const size_t kPointFinderStringCount;
// The same texts as a resource module (for the language tests).
Platform::Resources::ResourceHandle pointFinderBuiltInResources();
// A text of the library: its language library when it has one, else the built-in one.
QString PointFinderText(unsigned id);

} // namespace PointFinder

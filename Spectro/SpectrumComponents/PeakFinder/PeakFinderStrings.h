// The built-in texts of peakfinder.
#pragma once

#include "Platform/Resources/Resources.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"

#include <cstddef>
#include <iterator>

namespace PeakFinder {

extern const OrvexaStringEntry kPeakFinderStrings[];
extern const size_t kPeakFinderStringCount;
// The same texts as a resource module (for the language tests).
Platform::Resources::ResourceHandle peakFinderBuiltInResources();
// A text of the library: its language library when it has one, else the built-in one.
QString PeakFinderText(UINT id);

} // namespace PeakFinder

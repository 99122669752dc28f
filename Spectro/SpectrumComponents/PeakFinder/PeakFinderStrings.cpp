// The built-in texts of peakfinder (Chinese).
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderStrings.h"

namespace PeakFinder {

const OrvexaStringEntry kPeakFinderStrings[] = {
    {IDS_TYPE_NAME, "Tessarin峰值检测控件"},
    {IDS_CAPTION, "峰值检测"},
    {IDS_DEBUG_PAGE, "Debug"},
    {IDS_DEBUG_PAGE_NAME, "Peak Finder Property Page - Debug"},
};
const size_t kPeakFinderStringCount = std::size(kPeakFinderStrings);

Platform::Resources::ResourceHandle peakFinderBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("peakfinder"),
                                                             kPeakFinderStrings);
    return &builtIn;
}

} // namespace PeakFinder

// The built-in texts of peakfinder (Chinese).
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderStrings.h"

namespace PeakFinder {

const OrvexaStringEntry kPeakFinderStrings[] = {
    {IDS_TYPE_NAME, "Tessarin峰值检测控件"},
    {IDS_CAPTION, "峰值检测"},
    {IDS_DEBUG_PAGE, "Debug"},
    {IDS_DEBUG_PAGE_NAME, "Peak Finder Property Page - Debug"},
    {IDS_HEADING_ABS, "吸收值"},
    {IDS_HEADING_T, "T%"},
    {IDS_HEADING_R, "R%"},
    {IDS_HEADING_ENERGY, "能量"},
    {IDS_HEADING_INTENSITY, "强度"},
    {IDS_HEADING_NONE, "..."},
};
const size_t kPeakFinderStringCount = std::size(kPeakFinderStrings);

Platform::Resources::ResourceHandle peakFinderBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("peakfinder"),
                                                             kPeakFinderStrings);
    return &builtIn;
}

} // namespace PeakFinder

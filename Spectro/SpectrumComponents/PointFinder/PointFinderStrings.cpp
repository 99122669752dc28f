// The built-in texts of pointfinder (English).
#include "Spectro/SpectrumComponents/PointFinder/PointFinderStrings.h"

namespace PointFinder {

const OrvexaStringEntry kPointFinderStrings[] = {
    {IDS_TYPE_NAME, "Tessarin PointFinder Control"},
    {IDS_PAGE_NAME, "Tessarin PointFinder Property Page"},
};
const size_t kPointFinderStringCount = std::size(kPointFinderStrings);

Platform::Resources::ResourceHandle pointFinderBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("pointfinder"),
                                                             kPointFinderStrings);
    return &builtIn;
}

} // namespace PointFinder

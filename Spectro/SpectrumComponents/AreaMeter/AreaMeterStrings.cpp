// The built-in texts of areameter (Chinese).
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterStrings.h"

namespace AreaMeter {

const OrvexaStringEntry kAreaMeterStrings[] = {
    {IDS_TYPE_NAME, "Tessarin峰面积控件"},
    {IDS_DEBUG_PAGE_NAME, "Debug Property Page"},
    {IDS_DEBUG_PAGE, "Debug"},
};
const size_t kAreaMeterStringCount = std::size(kAreaMeterStrings);

Platform::Resources::ResourceHandle areaMeterBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("areameter"), kAreaMeterStrings);
    return &builtIn;
}

} // namespace AreaMeter

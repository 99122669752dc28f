#include "Spectro/Spectrum/SpectrumStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"

namespace Spectrum {

namespace {

const OrvexaStringEntry kStrings[] = {
    {IDS_DATA_RAW, "原始的"},
    {IDS_DATA_MODIFIED, "修改的"},
    {IDS_MODE_GLP, "GLP 模式"},
    {IDS_MODE_SECURITY, "安全模式"},
    {IDS_MODE_REGULAR, "常规方式"},
    {IDS_MODE_INVALID, "无效方式"},
    {IDS_VERSION_OLD, "1.1 或更早"},
    {IDS_RX230_SERIES, "RX-230 系列"},
};

} // namespace

Platform::Resources::ResourceHandle moduleBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("Spectrum"), kStrings);
    return &builtIn;
}

QString spectrumString(UINT id)
{
    return moduleString(*moduleBuiltInResources(), id);
}

} // namespace Spectrum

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
    {IDS_INSERT_TIME, "时间\n时间"},
    {IDS_INSERT_DATE, "日期\n日期"},
    {IDS_ANALYST_REQUIRED, "在GLP模式下需要分析者名"},
    {IDS_WAVELENGTHS_MUST_DIFFER, "波长必需不同."},
    {IDS_ANALYST_COMMENT_TITLE, "分析者名及注释"},
    {IDS_ANALYST_LABEL, "分析者(&A):"},
    {IDS_COMMENT_LABEL, "注释(&C):"},
    {IDS_BASELINE_TITLE, "基线参数"},
    {IDS_BASELINE_RANGE, "波长范围"},
    {IDS_BASELINE_START, "开始(&S):"},
    {IDS_BASELINE_END, "结束(&E):"},
    {IDS_SAMPLE_WEIGHT, "重量"},
    {IDS_SAMPLE_VOLUME, "体积"},
    {IDS_SAMPLE_DILUTION, "稀释"},
    {IDS_SAMPLE_PATH_LENGTH, "光程长"},
    {IDS_SAMPLE_ADDITIONAL_INFO, "附加信息"},
    {IDS_SAMPLE_PREP_TITLE, "样品准备属性"},
    {IDS_SAMPLE_PREP_CAPTION, "样品准备"},
    {IDS_SAMPLE_PREP_HEADING, "请输入样品准备信息:"},
    {IDS_SAMPLE_WEIGHT_LABEL, "重量(&W):"},
    {IDS_SAMPLE_DILUTION_LABEL, "稀释(&D):"},
    {IDS_SAMPLE_VOLUME_LABEL, "体积(&V):"},
    {IDS_SAMPLE_PATH_LABEL, "光程长(&P):"},
    {IDS_SAMPLE_INFO_LABEL, "附加信息(&A):"},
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

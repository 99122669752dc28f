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
    {IDS_X_COLUMN, "波长(nm)"},
    {IDS_NUMBER_HEADING, "No."},
    {IDS_KIND_HEADING, "P/V"},
    {IDS_DESCRIPTION_HEADING, "描述"},
    {IDS_HISTORY_THRESHOLD, "峰值检测 - 改变阈值到 %.3f"},
    {IDS_HISTORY_INTERPOLATED, "峰值检测 - 数据插入到 %.2f %s"},
    {IDS_HISTORY_AVERAGED, "峰值检测 - 运行平均值用来查询峰值和峰谷"},
    {IDS_HISTORY_POINTS, "峰值检测 - 改变用来查找峰值和峰谷点的个数到 %d"},
    {IDS_HISTORY_PEAK_DESCRIPTION, "峰值检测 - 改变峰的描述"},
    {IDS_HISTORY_VALLEY_DESCRIPTION, "峰值检测 - 改变谷的描述"},
    {IDS_HISTORY_AVERAGING_OFF, "峰值检测 - 停止运行平均算法"},
    {IDS_HISTORY_INTERPOLATION_OFF, "峰值检测 - 停止使用内插法"},
};
const size_t kPeakFinderStringCount = std::size(kPeakFinderStrings);

Platform::Resources::ResourceHandle peakFinderBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("peakfinder"),
                                                             kPeakFinderStrings);
    return &builtIn;
}

} // namespace PeakFinder

// The built-in texts of areameter (Chinese).
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterStrings.h"

namespace AreaMeter {

// Pairs each id with its text. In the history texts the placeholders must keep their types and
// order, because the arguments are matched by position. "%.*f" takes two of them, an int for the
// decimals and then the value: 2 and 1.5 give "1.50". The heading entries have three fields parted
// by commas, so a translation may change only the middle one and must not add a comma.
const OrvexaStringEntry kAreaMeterStrings[] = {
    {IDS_TYPE_NAME, "Tessarin峰面积控件"},
    {IDS_PAGE_NAME, "Tessarin峰面积属性页"},
    {IDS_PAGE_GENERAL, "常规"},
    {IDS_PAGE_FACTOR, "因子(&F):"},
    {IDS_PAGE_ZERO_BASELINE, "基线到零(&B):"},
    {IDS_INVALID_INTERVAL, "间隔必须大于零."},
    {IDS_INVALID_NUMBER, "浮点数中使用了无效的字符!"},
    {IDS_DEBUG_PAGE_NAME, "Debug Property Page"},
    {IDS_DEBUG_PAGE, "Debug"},
    {IDS_HEADING_REGION, ",区域,64"},
    {IDS_HEADING_COLOUR, ",颜色,64"},
    {IDS_HEADING_START, ",开始,64"},
    {IDS_HEADING_END, ",结束,64"},
    {IDS_HEADING_DIVISOR, ",除数,64"},
    {IDS_HEADING_AREA, ",面积,64"},
    {IDS_HEADING_RESULT, ",结果,64"},
    {IDS_HEADING_DESCRIPTION, ",描述,100"},
    {IDS_HISTORY_FACTOR, "峰面积 - 改变因子. 从: %.2f  到: %.2f"},
    {IDS_HISTORY_ZERO_BASELINE, "峰面积 - 改变零基线设置. 从: %s  到: %s"},
    {IDS_ON, "打开"},
    {IDS_OFF, "关闭"},
    {IDS_RANGE_OUTSIDE_DATA, "指定的开始/结束范围值无效.数值超出数据集的限制."},
    {IDS_CAPTION, "峰面积"},
    {IDS_HISTORY_ADD, "峰面积 - 加入区域 %d. 开始: %.*f, 结束: %.*f"},
    {IDS_HISTORY_REMOVE, "峰面积 - 除去区域 %d. 开始: %.*f, 结束: %.*f"},
    {IDS_HISTORY_RANGE,
     "峰面积 - 修改区域 %d. 旧开始值: %.*f,  旧结束值: %.*f --  新开始值: %.*f,  新结束值: %.*f"},
    {IDS_HISTORY_DESCRIPTION, "峰面积 - 修改区域 %d的说明."},
    {IDS_UNDO_ZERO_BASELINE, "零基线"},
    {IDS_UNDO_FACTOR, "因子"},
    {IDS_UNDO_ADD_REGION, "加入区域"},
    {IDS_UNDO_REMOVE_REGION, "除去区域"},
    {IDS_UNDO_RANGE, "改变区域"},
    {IDS_UNDO_COLOUR, "改变颜色"},
    {IDS_UNDO_DESCRIPTION, "改变描述"},
    {IDS_UNDO_DIVISOR, "改变除数"},
    {IDS_RIGHT_EDIT, "编辑"},
    {IDS_RIGHT_DELETE, "删除区域"},
    {IDS_RIGHT_CLIPBOARD, "剪贴板操作"},
    {IDS_HISTORY_DIVISOR, "峰面积 - 修改区域 %d. 旧除数值: %.*f, 新除数值: %.*f"},
    {IDS_ZERO_DIVISOR, "无效除数值! 请输入一个非零值."},
    {IDS_ASK_REMOVE, "是否除去 %d到%d的区域?"},
    {IDS_REGIONS_SKIPPED, "由于一些区域超出数据集的范围,因此不能加载到表中."},
    {ID_COPY, "复制(&C)"},
    {ID_DELETE_REGIONS, "删除域(&D)"},
    {ID_SELECT_ALL, "全选(&S)"},
};
// Taken from the array itself, so it follows when entries are added or removed.
const size_t kAreaMeterStringCount = std::size(kAreaMeterStrings);

// Hands out a pointer to one shared module, which callers must not delete.
Platform::Resources::ResourceHandle areaMeterBuiltInResources()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // between calls.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("areameter"), kAreaMeterStrings);
    return &builtIn;
}

} // namespace AreaMeter

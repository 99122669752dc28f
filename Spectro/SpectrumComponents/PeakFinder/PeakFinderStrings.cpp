// The built-in texts of peakfinder (Chinese).
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderStrings.h"

namespace PeakFinder {

// Texts with a % place are printf patterns, so an edited text must keep the places, their types
// and their order: the text for IDS_HISTORY_INTERPOLATED takes a floating-point value and then a
// string. An & marks the letter after it as the access key. The menu texts use C, S, K, V, H and
// W, so a new command needs another letter to stay unambiguous.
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
    {IDS_PROPERTIES_TITLE, "峰值检测属性"},
    {IDS_KIND_PEAK, "峰"},
    {IDS_KIND_VALLEY, "谷"},
    {IDS_RIGHT_CLIPBOARD, "剪贴板操作"},
    {IDS_RIGHT_EDIT, "编辑"},
    {IDS_UNDO_THRESHOLD, "设置阈值"},
    {IDS_UNDO_POINTS, "设置点"},
    {IDS_UNDO_INTERPOLATE, "设置内插值"},
    {IDS_UNDO_INTERVAL, "设置间隔"},
    {IDS_UNDO_AVERAGE, "设置平均值"},
    {IDS_UNDO_VLY_LABEL, "设置谷标注"},
    {IDS_UNDO_VLY_MARK, "设置谷标记"},
    {IDS_UNDO_PK_LABEL, "设置峰标注"},
    {IDS_UNDO_PK_MARK, "设置峰标记"},
    {IDS_UNDO_DESCRIPTION, "改变描述"},
    {ID_COPY, "复制(&C)"},
    {ID_SELECT_ALL, "全选(&S)"},
    {ID_MARK_PEAKS, "标记峰(&K)"},
    {ID_MARK_VALLEYS, "标记谷(&V)"},
    {ID_LIST_PEAKS, "显示峰值(&H)"},
    {ID_LIST_VALLEYS, "显示谷值(&W)"},
    {IDS_PAGE_NAME, "峰值检测属性页"},
    {IDS_PAGE_GENERAL, "常规"},
    {IDS_PEAKS_PAGE_NAME, "峰属性页"},
    {IDS_PEAKS_PAGE, "峰"},
    {IDS_VALLEYS_PAGE_NAME, "谷属性页"},
    {IDS_VALLEYS_PAGE, "谷"},
    {IDS_LABEL_NUMBER, "编号"},
    {IDS_LABEL_Y, "Y 值"},
    {IDS_LABEL_DESCRIPTION, "描述"},
    {145, "无"},
    {146, "三角形"},
    {147, "菱形"},
    {148, "框"},
    {149, "细线"},
    {150, "粗线"},
    {151, "加号"},
    {152, "交叉线"},
    {153, "向上箭头"},
    {154, "向下箭头"},
    {IDS_LABEL_X, "X 值"},
    {IDS_PAGE_THRESHOLD, "阈值(&T):"},
    {IDS_PAGE_POINTS, "点(&P):"},
    {IDS_PAGE_INTERPOLATE, "内插(&I):"},
    {IDS_PAGE_INTERVAL, "间隔(&N)"},
    {IDS_PAGE_AVERAGE, "平均值(&A)"},
    {IDS_PAGE_LABELS, "标注(&L):"},
    {IDS_PAGE_MARKS, "标记类型(&M):"},
    {IDS_DEBUG_ADD, "加入数据"},
    {IDS_DEBUG_REMOVE, "删除数据"},
    {IDS_DEBUG_REMOVE_ALL, "删除全部数据"},
    {IDS_DEBUG_SAVE_ASCII, "另存为ASCII"},
    {IDS_DEBUG_SELECT_ALL, "全选"},
    {IDS_DEBUG_SECURITY, "启用安全"},
    {IDS_DEBUG_X_TEXT, "X列文本:"},
    {IDS_DEBUG_X_DECIMALS, "X小数位数:"},
    {IDS_DEBUG_Y_DECIMALS, "Y小数位数:"},
    {IDS_DEBUG_OK, "确 定"},
};
// std::size works here because the full table is defined above. The result is a constant
// expression, so the count is set before any dynamic initialization, and a global object in
// another source file can read it whatever the order of construction.
const size_t kPeakFinderStringCount = std::size(kPeakFinderStrings);

Platform::Resources::ResourceHandle peakFinderBuiltInResources()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // between calls. The language makes this initialization happen once even when threads call
    // together.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("peakfinder"),
                                                             kPeakFinderStrings);
    return &builtIn;
}

QString PeakFinderText(UINT id)
{
    // The library's own texts: its small ids meet other libraries' texts along the resource chain.
    QString s;
    // The call's result is not looked at. s starts empty and is returned as the call leaves it, so
    // an id for which nothing is loaded gives an empty text instead of an error.
    Platform::Resources::loadComponentString(peakFinderBuiltInResources(), id, s);
    return s;
}

} // namespace PeakFinder

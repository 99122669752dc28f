#include "Spectro/Spectrum/SpectrumStrings.h"

#include "Spectro/Spectrum/Document/DocumentStrings.h"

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
    // The folder separator and the filter syntax are the platform's.
    {IDS_MEASURE_FILE_FILTER, "光谱文件 (*.spc);;所有文件 (*)"},
    {IDS_MEASURE_ON, "启用"},
    {IDS_MEASURE_OFF, "停用"},
    {IDS_MEASURE_TITLE, "测定属性"},
    {IDS_MEASURE_TO, "到"},
    {IDS_MEASURE_MODE_AUTO, "自动"},
    {IDS_MEASURE_MODE_REPEAT, "重复"},
    {IDS_MEASURE_MODE_SINGLE, "单个"},
    {IDS_MEASURE_TEXT_RANGE, "波长范围 (nm.)"},
    {IDS_MEASURE_TEXT_RANGE + 1, "扫描速度"},
    {IDS_MEASURE_TEXT_RANGE + 2, "采样间隔"},
    {IDS_MEASURE_TEXT_RANGE + 3, "自动采样间隔"},
    {IDS_MEASURE_TEXT_RANGE + 4, "扫描模式"},
    {IDS_MEASURE_INVALID_REPORT, "报告无效, 选择另一个报告."},
    {IDS_MEASURE_PHOTOMETER_SETTINGS, "光度计设置"},
    {IDS_MEASURE_CAPTION, "测定"},
    {IDS_METHOD_SHEET_TITLE, "光谱方法"},
    {IDS_METHOD_FOLDER_MISSING,
     "在该方法文件的自动和重复扫描方式中指定的文件夹'%1'不存在.请在方法中编辑文件名或手工设定文件夹."},
    {IDS_METHOD_REPORT_MISSING, "该方法中自动打印指定的报告文件'%1'不存在.\n因为测量开始后自动打印不能工作,"
                                "所以请在方法中编辑文件名或通过报告生成器手工指定文件."},
    {IDS_MEASURE_RANGE, "波长范围(nm):"},
    {IDS_MEASURE_START, "开始(&S):"},
    {IDS_MEASURE_END, "结束(&E):"},
    {IDS_MEASURE_SPEED, "扫描速度(&C):"},
    {IDS_MEASURE_INTERVAL, "采样间隔(&I) (nm):"},
    {IDS_MEASURE_AUTO_INTERVAL, "自动采样间隔(&O)"},
    {IDS_MEASURE_MODE, "扫描方式"},
    {IDS_MEASURE_SINGLE, "单个(&G)"},
    {IDS_MEASURE_AUTO, "自动(&A)"},
    {IDS_MEASURE_REPEAT, "重复(&R)"},
    {IDS_MEASURE_REPEAT_COUNT, "重复次数(&P):"},
    {IDS_MEASURE_TIME_INTERVAL, "时间间隔(&T):"},
    {IDS_MEASURE_SECONDS, "秒"},
    {IDS_MEASURE_FILE, "文件名(&F):"},
    {IDS_MEASURE_AUTO_PRINT, "自动打印报告(&U):"},
    {IDS_MEASURE_REPORT_FILE, "报告文件名(&N):"},
    // The spectrum document.
    {IDS_NONE, "无"},
    {IDS_FILE_LOAD_FAILED, "加载文件失败 %s."},
    {IDS_SUMMARY_ITEM, "插入光谱概要\n光谱概要"},
    {IDS_SUMMARY_MENU, "概要(&S)"},
    {IDS_GRAPH_MENU, "图象(&G)"},
    {IDS_PEAK_AREA_MENU, "峰面积表(&A)"},
    {IDS_PEAK_FINDER_MENU, "峰值检测报表(&P)"},
    {IDS_POINT_FINDER_MENU, "选点检测报表(&O)"},
    {IDS_DATA_LIST_MENU, "数据打印报表(&D)"},
    {IDS_METHOD_MENU, "方法参数(&M)"},
    {IDS_HISTORY_MENU, "历史数据集(&H)"},
    {IDS_REPORT_CLIENT_MENU, "光谱(&S)"},
    {IDS_LOAD_FILE_ERROR, "加载文件出错!"},
    {IDS_SAVE_FILE_FAILED, "失败保存文件 %s!"},
    {IDS_UNSAVED_DATA_QUESTION, "一些光谱数据还没有保存!\n您要继续退出并丢失未保存的修改吗?"},
    {IDS_PANE_DATA_LIST, "数据打印"},
    {IDS_PANE_PEAK_FINDER, "峰值检测"},
    {IDS_PANE_POINT_FINDER, "选点检测"},
    {IDS_PANE_PEAK_AREA, "峰面积"},
    {IDS_PANE_MANIPULATOR, "处理"},
    {IDS_PANE_SPLICER, "Splicer"},
    {IDS_GRAPH_ITEM, "插入光谱图象\n光谱图象"},
    {IDS_PEAK_AREA_ITEM, "插入光谱峰面积表\n光谱峰面积"},
    {IDS_PEAK_FINDER_ITEM, "插入光谱峰值检测表\n光谱峰值检测"},
    {IDS_POINT_FINDER_ITEM, "插入光谱选点检测表\n光谱选点检测"},
    {IDS_DATA_LIST_ITEM, "插入光谱数据打印表\n光谱数据打印"},
    {IDS_METHOD_ITEM, "插入光谱方法参数文本对象\n光谱方法"},
    {IDS_HISTORY_ITEM, "插入一个光谱数据集历史对象\n光谱历史"},
    {IDS_CREATE_SINGLE_GRAPH_FAILED, "创建单个光谱图象失败"},
    {IDS_CREATE_OVERLAY_GRAPH_FAILED, "创建重叠光谱图象失败"},
    {IDS_CREATE_PEAK_AREA_FAILED, "创建峰面积表失败"},
    {IDS_CREATE_PEAK_FINDER_FAILED, "创建峰值检测表失败"},
    {IDS_CREATE_POINT_FINDER_FAILED, "创建选点检测表失败"},
    {IDS_CREATE_MANIPULATOR_FAILED, "创建处理对话框失败"},
    {IDS_CREATE_DATA_LIST_FAILED, "创建数据打印表失败"},
    {IDS_CREATE_SPLICER_FAILED, "创建Splicer对话框失败"},
    {IDS_CREATE_METHOD_VIEW_FAILED, "创建方法视图失败"},
    {IDS_SAVING_FILE, "保存文件 %s"},
    {IDS_SPECTRUM_TEXT_GROUP, "光谱"},
    {IDS_LINK_ACTIVE, "激活光谱文件"},
    {IDS_LINK_OVERLAY, "重叠光谱文件"},
    {IDS_LINK_STACKED, "堆叠光谱文件"},
    {IDS_LINK_RECENT, "最近光谱文件"},
    {IDS_VIEW_LINKS, "查看联接"},
    {IDS_STOP_ACQUISITION_FIRST, "关闭之前请停止数据采集?"},
    {IDS_OPEN_NEW_FILE_ERROR, "打开新的光谱数据文件出错."},
    {IDS_UNITS_NM, "nm."},
    {IDS_LEGEND_ITEM, "插入光谱图例\n光谱图例"},
    {IDS_LEGEND_MENU, "图例(&L)"},
    {IDS_MODE_AXIS_TITLES, "Dummy\nT%\n吸收值\n能量\nR%"},
};

} // namespace

Platform::Resources::ResourceHandle moduleBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("Spectrum"), kStrings);
    return &builtIn;
}

QString spectrumString(UINT id)
{
    // The module's own language library serves its texts even where a caller has not made the
    // module's resources current (a sheet's title is read before the sheet opens).
    QString text;
    if (const Platform::Resources::ResourceHandle library = moduleResources();
        library != moduleBuiltInResources() && library->findString(id, text))
        return text;
    return moduleString(*moduleBuiltInResources(), id);
}

} // namespace Spectrum

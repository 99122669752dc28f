#include "Spectro/Spectrum/Document/DocumentStrings.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

namespace Spectrum {

namespace {

const OrvexaStringEntry kStrings[] = {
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

const Platform::Resources::ResourceModule& builtIn()
{
    static const Platform::Resources::ResourceModule table(QStringLiteral("SpectrumDocument"), kStrings);
    return table;
}

} // namespace

QString documentString(UINT id)
{
    return moduleString(builtIn(), id);
}

QString documentString(UINT id, const QString& fill)
{
    QString text = documentString(id);
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, fill);
    return text;
}

int documentMessage(UINT id, UINT style, const QString& text)
{
    TevUtil::Message message;
    message.text = text.isEmpty() ? documentString(id) : text;
    message.style = style;
    message.id = id;
    return TevUtil::messageService().show(message);
}

} // namespace Spectrum

/*
 * Holds the control's built-in Chinese texts by string id and serves them as a single resource
 * module, which the property page's captions fall back on.
 */
#include "Report/LegendCtl/ILegendCtl.h"

namespace LegendCtl {

namespace {

const OrvexaStringEntry kStrings[] = {
    {IDS_LEGENDCTL, "Tessarin图例控件"},
    {IDS_LEGENDCTL_PPG, "Tessarin图例属性页"},
    {IDS_CAPTION, "图象图例"},
    {IDS_PAGE_GENERAL, "常规"},
    {IDS_HEADER, "0图象图例"},
    {IDS_MENU_SELECT_ALL, "全选(&S)"},
    {IDS_SELECT_ALL_PROMPT, "在图例中选择所有项目"},
};

} // namespace

Platform::Resources::ResourceHandle legendBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("LegendCtl"), kStrings);
    return &builtIn;
}

} // namespace LegendCtl

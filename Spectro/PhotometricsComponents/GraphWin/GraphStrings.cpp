#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"

#include <atomic>

namespace GraphWin {

namespace {

const OrvexaStringEntry kStrings[] = {
    {IDS_GRAPH_LOCK, "锁定(&K)"},
    {IDS_GRAPH_UNLOCK, "解锁(&K)"},
    {IDS_GRAPH_LINE_NAME, "线 %d"},
    {IDS_GRAPH_DEFAULT_BUTTON, "缺省(&F)"},
    {IDS_GRAPH_DATA_LABEL, "数据(&A):"},
    {IDS_GRAPH_DATA_BUTTON, "数据(&T):"},
    {IDS_GRAPH_DEFAULT_LABEL, "缺省(&E):"},
    {IDS_GRAPH_OTHER_COLOR, "其他(&O)..."},
    {IDS_GRAPH_MAJOR_MINOR, "主、次刻度线"},
    {IDS_GRAPH_CROSSHAIR_MENU, "十字游标(&H)"},
    {IDS_GRAPH_LABEL_TEXT, "文本"},
    {IDS_GRAPH_LABEL_FACE, "宋体"},
    {IDS_GRAPH_PROPERTIES, "图象属性"},
    {IDS_GRAPH_LEGEND_PROPERTIES, "图例属性"},
};

std::atomic<Platform::Resources::ResourceHandle> g_resources{nullptr};

} // namespace

Platform::Resources::ResourceHandle graphBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("GraphWin"), kStrings);
    return &builtIn;
}

void setGraphResources(Platform::Resources::ResourceHandle handle)
{
    g_resources.store(handle);
}

Platform::Resources::ResourceHandle graphResources()
{
    const auto handle = g_resources.load();
    return handle ? handle : graphBuiltInResources();
}

QString graphString(UINT id)
{
    QString text;
    if (const auto handle = g_resources.load(); handle && Platform::Resources::loadString(handle, id, text))
        return text;
    graphBuiltInResources()->findString(id, text);
    return text;
}

} // namespace GraphWin

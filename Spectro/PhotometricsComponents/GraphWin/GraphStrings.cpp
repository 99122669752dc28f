/*
 * Holds the graph library's built-in Chinese texts and decides, for each request, whether a text
 * comes from them or from a language library. One table maps string ids to texts and is wrapped
 * once as a resource module. A shared handle, null at start, names the language library's
 * resources; setGraphResources replaces it and the lookups read it. graphString asks that handle
 * first and turns to the built-in module when there is no handle or it has no text for the id, so
 * a partly translated library still works. Texts are fetched at each call, so a new handle affects
 * later lookups and not strings already handed out.
 */
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"

#include "Spectro/PhotometricsComponents/GraphWin/GraphDialogs.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"

#include <atomic>

namespace GraphWin {

namespace {

// Menu and dialog texts have computed ids. For the graph's menu, 14604 is 0x390C, so menuTextId
// gives 0xC390C000 plus the low 12 bits of the item; two items of one menu that are 4096 apart
// would get the same id. The literals are not ASCII, so the encoding this source is saved in
// matters. The line name carries a %d that a replacement text has to keep, and the label face
// entry is a font's name, not a text to translate freely.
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
    {IDS_GRAPH_LEGEND_PROPERTIES_ITEM, "属性(&R)"},
    {IDS_GRAPH_LEGEND_TOP, "顶端(&T)"},
    {IDS_GRAPH_LEGEND_BOTTOM, "底部(&B)"},
    {IDS_GRAPH_LEGEND_LEFT, "左边(&L)"},
    {IDS_GRAPH_LEGEND_RIGHT, "右边(&H)"},
    // The graph's menu.
    {menuTextId(IDR_GRAPH_MENU, ID_GRAPH_COPY), "复制(&O)"},
    {menuTextId(IDR_GRAPH_MENU, ID_GRAPH_AUTO_SCALE), "自动标尺(&A)"},
    {menuTextId(IDR_GRAPH_MENU, ID_GRAPH_CROSSHAIR_SHOW), "显示(&D)"},
    {menuTextId(IDR_GRAPH_MENU, ID_GRAPH_ADD_LABEL), "标注(&L)"},
    {menuTextId(IDR_GRAPH_MENU, ID_GRAPH_LEGEND), "界限(&E)"},
    {menuTextId(IDR_GRAPH_MENU, ID_GRAPH_PROPERTIES), "属性(&R)"},
    // The floating label editor's menu.
    {menuTextId(IDR_LABEL_EDIT_MENU, ID_LABEL_CUT), "剪切(&T)"},
    {menuTextId(IDR_LABEL_EDIT_MENU, ID_LABEL_COPY), "复制(&C)"},
    {menuTextId(IDR_LABEL_EDIT_MENU, ID_LABEL_PASTE), "粘贴(&P)"},
    {menuTextId(IDR_LABEL_EDIT_MENU, ID_LABEL_DELETE), "删除标注(&D)"},
    {menuTextId(IDR_LABEL_EDIT_MENU, ID_LABEL_SELECT_ALL), "全选(&A)"},
    {menuTextId(IDR_LABEL_EDIT_MENU, ID_LABEL_COLOR), "选择颜色(&O)..."},
    {menuTextId(IDR_LABEL_EDIT_MENU, ID_LABEL_FONT), "选择字体(&F)..."},
    // Limits page.
    {dialogTextId(IDD_LIMITS_PAGE, 0), "限制"},
    {dialogTextId(IDD_LIMITS_PAGE, 1059), "X轴"},
    {dialogTextId(IDD_LIMITS_PAGE, 1052), "最小(&I):"},
    {dialogTextId(IDD_LIMITS_PAGE, 1053), "最大(&M):"},
    {dialogTextId(IDD_LIMITS_PAGE, 1060), "Y轴"},
    {dialogTextId(IDD_LIMITS_PAGE, 1058), "左"},
    {dialogTextId(IDD_LIMITS_PAGE, 1054), "最小(&N):"},
    {dialogTextId(IDD_LIMITS_PAGE, 1055), "最大(&A):"},
    {dialogTextId(IDD_LIMITS_PAGE, 1043), "右"},
    {dialogTextId(IDD_LIMITS_PAGE, 1045), "最小(&N):"},
    {dialogTextId(IDD_LIMITS_PAGE, 1044), "最大(&X):"},
    {dialogTextId(IDD_LIMITS_PAGE, 1061), "自动标尺"},
    {dialogTextId(IDD_LIMITS_PAGE, 1014), "X轴(&S):"},
    {dialogTextId(IDD_LIMITS_PAGE, 1016), "Y轴(&Y):"},
    {dialogTextId(IDD_LIMITS_PAGE, 1056), "百分比(&P):"},
    {dialogTextId(IDD_LIMITS_PAGE, 1057), "百分比(&E):"},
    // Settings page.
    {dialogTextId(IDD_SETTINGS_PAGE, 0), "设置"},
    {dialogTextId(IDD_SETTINGS_PAGE, 1068), "栅格"},
    {dialogTextId(IDD_SETTINGS_PAGE, 1062), "类型(&S):"},
    {dialogTextId(IDD_SETTINGS_PAGE, kListItemBase), "无"},
    {dialogTextId(IDD_SETTINGS_PAGE, kListItemBase + 1), "主刻度线"},
    {dialogTextId(IDD_SETTINGS_PAGE, 1001), "主刻度线(&R):"},
    {dialogTextId(IDD_SETTINGS_PAGE, 1002), "次刻度线(&M):"},
    // Legend options page.
    {dialogTextId(IDD_LEGEND_OPTIONS, 0), "显示"},
    {dialogTextId(IDD_LEGEND_OPTIONS, 1015), "自动隐藏"},
    // Line colours page.
    {dialogTextId(IDD_LINE_COLORS_PAGE, 0), "线条颜色"},
    {dialogTextId(IDD_LINE_COLORS_PAGE, 1064), "基本颜色(&B):"},
    {dialogTextId(IDD_LINE_COLORS_PAGE, 1023), "标记(&A):"},
    {dialogTextId(IDD_LINE_COLORS_PAGE, 1067), "线条(&L):"},
    {dialogTextId(IDD_LINE_COLORS_PAGE, 1066), "宽度(&W):"},
    {dialogTextId(IDD_LINE_COLORS_PAGE, 1065), "自定义颜色(&C):"},
    {dialogTextId(IDD_LINE_COLORS_PAGE, 1025), "设置自定义颜色(&D)..."},
    // Colour dialog.
    {dialogTextId(IDD_COLOR_DIALOG, 0), "对话框"},
    {dialogTextId(IDD_COLOR_DIALOG, 730), "颜色|纯色"},
    {dialogTextId(IDD_COLOR_DIALOG, 723), "色调(&E):"},
    {dialogTextId(IDD_COLOR_DIALOG, 724), "饱和度(&S):"},
    {dialogTextId(IDD_COLOR_DIALOG, 725), "亮度(&L):"},
    {dialogTextId(IDD_COLOR_DIALOG, 726), "红(&R):"},
    {dialogTextId(IDD_COLOR_DIALOG, 727), "绿(&G):"},
    {dialogTextId(IDD_COLOR_DIALOG, 728), "蓝(&U):"},
    {dialogTextId(IDD_COLOR_DIALOG, 1), "关闭(&C)"},
    {dialogTextId(IDD_COLOR_DIALOG, 14807), "加入颜色(&A)"},
    // Appearance page.
    {dialogTextId(IDD_APPEARANCE_PAGE, 0), "外观"},
    {dialogTextId(IDD_APPEARANCE_PAGE, 1063), "项目(&I):"},
    {dialogTextId(IDD_APPEARANCE_PAGE, kListItemBase), "轴标记, 图象标题"},
    {dialogTextId(IDD_APPEARANCE_PAGE, kListItemBase + 1), "背景"},
    {dialogTextId(IDD_APPEARANCE_PAGE, kListItemBase + 2), "栅格,刻度线,框架"},
    {dialogTextId(IDD_APPEARANCE_PAGE, 1040), "颜色(&C):"},
    {dialogTextId(IDD_APPEARANCE_PAGE, 1041), "线条(&L)"},
    {dialogTextId(IDD_APPEARANCE_PAGE, 1037), "字体(&F):"},
    {dialogTextId(IDD_APPEARANCE_PAGE, 1038), "大小(&E):"},
    {dialogTextId(IDD_APPEARANCE_PAGE, 1039), "颜色(&R):"},
    {dialogTextId(IDD_APPEARANCE_PAGE, 1030), "B"},
    {dialogTextId(IDD_APPEARANCE_PAGE, 1031), "I"},
};

// Not owned: whoever sets it keeps the module alive for as long as a lookup may still use it. Null
// means that only the built-in texts serve. It is atomic because it may be set while another
// thread looks up a text.
std::atomic<Platform::Resources::ResourceHandle> g_resources{nullptr};

} // namespace

Platform::Resources::ResourceHandle graphBuiltInResources()
{
    // Made at the first call, which the language makes safe when several threads arrive together,
    // and the same address is returned from then on.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("GraphWin"), kStrings);
    return &builtIn;
}

void setGraphResources(Platform::Resources::ResourceHandle handle)
{
    // Null is allowed and brings back the built-in texts. The store does not wait for a lookup
    // that has already loaded the former handle, so that module has to outlive such lookups.
    g_resources.store(handle);
}

Platform::Resources::ResourceHandle graphResources()
{
    // Loaded once into a local, so the handle tested is the handle returned even if another thread
    // sets a new one in between. The answer is never null.
    const auto handle = g_resources.load();
    return handle ? handle : graphBuiltInResources();
}

QString graphString(UINT id)
{
    QString text;
    // The handle is read once here too, and a failed lookup falls through to the built-in module
    // instead of ending the search.
    if (const auto handle = g_resources.load(); handle && Platform::Resources::loadString(handle, id, text))
        return text;
    // The result is not tested, so an id missing from both places is not reported to the caller.
    graphBuiltInResources()->findString(id, text);
    return text;
}

} // namespace GraphWin

/*
 * Supplies the built-in texts of the control and its property page, looked up by id through one
 * shared resource module.
 */
#include "Report/MethodView/IMethodView.h"

namespace MethodView {

namespace {

// An "&" marks a menu's access key. CMethodViewCtrl::copyCommandName cuts exactly "(&C)" from the
// copy entry, so keep that form.
const OrvexaStringEntry kStrings[] = {
    {IDS_METHODVIEW, "Tessarin方法控件"},
    {IDS_METHODVIEW_PAGE, "Tessarin方法属性页"},
    {IDS_PAGE_GENERAL, "常规"},
    {IDS_PROPERTIES_CAPTION, "Tessarin方法"},
    {IDS_SHOWN, "显示"},
    {IDS_HIDDEN, "隐藏"},
    {IDS_COLUMN_ORDER, "顺序"},
    {IDS_COLUMN_TITLE, "描述"},
    {IDS_COLUMN_SHOW, "显示"},
    {IDS_CAPTION, "方法"},
    {IDS_EMPTY_TEXT, "方法参数"},
    {IDS_MENU_COPY, "复制(&C)"},
    {IDS_MENU_PRINT, "打印(&P)"},
    {IDS_MENU_SELECT_ALL, "全选(&S)"},
    {IDS_MENU_PROPERTIES, "属性(&R)"},
};

} // namespace

Platform::Resources::ResourceHandle methodViewBuiltInResources()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // for callers.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("MethodView"), kStrings);
    return &builtIn;
}

} // namespace MethodView

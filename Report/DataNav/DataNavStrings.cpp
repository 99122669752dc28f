/*
 * Keeps the control's built-in Chinese texts and serves them as one resource module, made on the
 * first call and kept until exit, so the returned handle stays valid.
 */
#include "Report/DataNav/IDataNav.h"

namespace DataNav {

namespace {

const OrvexaStringEntry kStrings[] = {
    {IDS_DATANAV, "Tessarin数据树控件"},
    {IDS_TOKEN_MODIFY, "修改"},
    {IDS_DATANAV_PPG, "常规"},
    {IDS_PAGE_CANONICAL, "用规范名称通知(&N)"},
    {IDS_PAGE_SHORTFILENAMES, "短文件名(&S)"},
    {IDS_PAGE_SHOWSELALWAYS, "总是显示选择(&A)"},
    {IDS_PAGE_APPEARANCE, "立体边框(&B)"},
};

} // namespace

Platform::Resources::ResourceHandle dataNavBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("DataNav"), kStrings);
    return &builtIn;
}

} // namespace DataNav

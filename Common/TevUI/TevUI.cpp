/*
 * Serves the library's texts from one shared record that pairs the built-in table with an optional
 * language library. InitTevUI looks for that library and joins the record to the resource chain;
 * TevUIString searches the chain first and then the record itself, so texts are found even before
 * InitTevUI has run.
 */
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"

#include <span>

namespace TevUI {

namespace {

// The delimiter and qualifier radio ids must stay consecutive, because the text-export page adds a
// loop index to the first id. The characters in the two list strings must follow the order of
// those radios.
const OrvexaStringEntry kTevUIStrings[] = {
    {IDS_TEVUI_OK, "确定"},
    {IDS_TEVUI_CANCEL, "取消"},
    {IDS_TEVUI_ABORT, "中止(&A)"},
    {IDS_TEVUI_RETRY, "重试(&R)"},
    {IDS_TEVUI_IGNORE, "忽略(&I)"},
    {IDS_TEVUI_YES, "是(&Y)"},
    {IDS_TEVUI_NO, "否(&N)"},
    {IDS_TEVUI_DONT_ASK_AGAIN, "以后不再显示该提示"},
    {IDS_TEVUI_TEXT_EXPORT, "另存为文本"},
    {IDS_TEVUI_DELIMITER_GROUP, "分隔符(&D)"},
    {IDS_TEVUI_DELIMITER_TAB, "制表符(&T)"},
    {IDS_TEVUI_DELIMITER_TAB + 1, "逗号(&C)"},
    {IDS_TEVUI_DELIMITER_TAB + 2, "空格(&S)"},
    {IDS_TEVUI_DELIMITER_TAB + 3, "分号(&M)"},
    {IDS_TEVUI_DELIMITER_TAB + 4, "其它(&O)"},
    {IDS_TEVUI_QUALIFIER_GROUP, "文本限定符(&Q)"},
    {IDS_TEVUI_QUALIFIER_DOUBLE, "双引号(&B)"},
    {IDS_TEVUI_QUALIFIER_DOUBLE + 1, "单引号(&G)"},
    {IDS_TEVUI_QUALIFIER_DOUBLE + 2, "无(&N)"},
    {IDS_TEVUI_DELIMITERS, "\t, ;"},
    {IDS_TEVUI_QUALIFIERS, "\"'"},
    {IDS_TEVUI_MAX_CHARS, "Please enter no more than %1 characters."},
};

Platform::Resources::ExtensionModule& moduleRecord()
{
    // Both objects are built on the first call. The record keeps the address of builtIn, so both
    // are static.
    static const Platform::Resources::ResourceModule builtIn(
        QStringLiteral("tevui"), std::span<const OrvexaStringEntry>(kTevUIStrings));
    static Platform::Resources::ExtensionModule record{&builtIn, nullptr};
    return record;
}

} // namespace

const Platform::Resources::ExtensionModule& TevUIModule()
{
    return moduleRecord();
}

QString TevUIString(UINT id)
{
    QString text;
    if (Platform::Resources::loadString(id, text))
        return text;
    const auto& m = moduleRecord();
    // The language library is asked before the built-in table, so a replaced text wins and an id
    // it lacks still gets the built-in one.
    if (Platform::Resources::loadString(m.resources, id, text) ||
        Platform::Resources::loadString(m.builtIn, id, text))
        return text;
    return {};
}

void ResetTevUILanguage()
{
    moduleRecord().resources = nullptr;
}

} // namespace TevUI

const Platform::Resources::ExtensionModule* InitTevUI()
{
    auto& record = TevUI::moduleRecord();
    // A failed lookup leaves the record's library as it was; the record joins the chain either
    // way.
    if (auto handle = TevUtil::GetResourceHandle(TevUI::CLSID_TevUI, Platform::Locale::threadLocale()))
        record.resources = handle;
    Platform::Resources::addToResourceChain(record);
    return &record;
}

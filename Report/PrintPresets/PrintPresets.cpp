/*
 * Reads and writes, in the registry under a module's key, which report file prints each of its
 * items, and makes the page that edits these choices. Reading tries the "Custom" value first and
 * falls back to the key's unnamed value, the default; writing mirrors this, so that a stored
 * custom path hides the default until it is emptied. The page's texts come from here too, from a
 * language library or the built-in table.
 */
#include "Report/PrintPresets/PrintPresets.h"

#include "Common/TevUtil/TevUtil.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Locale/Locale.h"
#include "Report/PrintPresets/PrintPresetsPPG.h"

namespace PrintPresets {

namespace {

const OrvexaStringEntry kStrings[] = {
    {IDD_PRINT_PRESETS, "打印预设"},    {IDS_INVALID_REPORT, "报告无效,请选择其它报告。"},
    {IDC_ITEMS_LABEL, "打印项目(&P):"}, {IDC_REPORT_LABEL, "缺省报告(&D):"},
    {IDC_BROWSE, "浏览(&B)"},           {IDC_RESET, "重置(&R)"},
};

const QString kCustom = QStringLiteral("Custom");

QString itemSubKey(const QString& itemKey)
{
    return QStringLiteral("PrintPresets\\") + itemKey;
}

} // namespace

Platform::Resources::ResourceHandle builtInResources()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("printpresets"), kStrings);
    return &module;
}

QString presetsString(UINT id)
{
    // Resolved once, by the first call: the locale of the thread that makes it decides the
    // language for later calls from other threads too.
    static const Platform::Resources::ResourceHandle language =
        TevUtil::GetResourceHandle(CLSID_PrintPresets, Platform::Locale::threadLocale());
    QString text;
    // The fallback works text by text: an id the language library lacks still comes from the
    // built-in table.
    if ((language && Platform::Resources::loadString(language, id, text)) ||
        Platform::Resources::loadString(builtInResources(), id, text))
        return text;
    return {};
}

QString ReadDefaultReport(const CLSID& module, const QString& itemKey)
{
    QString path;
    CTEVModuleRegKey(module).GetRegistryString(itemSubKey(itemKey), QString(), path, QString());
    return path;
}

ReportChoice ReadReportChoice(const CLSID& module, const QString& itemKey)
{
    QString custom;
    CTEVModuleRegKey(module).GetRegistryString(itemSubKey(itemKey), kCustom, custom, QString());
    // An empty "Custom" counts as none, which is how WriteReportChoice cancels one without
    // deleting the value.
    if (!custom.isEmpty())
        return {custom, QString::fromLatin1(kStateCustom)};
    return {ReadDefaultReport(module, itemKey), QString::fromLatin1(kStateDefault)};
}

BOOL WriteReportChoice(const CLSID& module, const QString& itemKey, const ReportChoice& choice)
{
    const CTEVModuleRegKey key(module);
    const QString sub = itemSubKey(itemKey);
    if (choice.state == QLatin1String(kStateCustom))
        return key.SetRegistryString(sub, kCustom, choice.path);
    const BOOL path = key.SetRegistryString(sub, QString(), choice.path);
    // Written even if the default failed, since the results are joined only afterwards.
    const BOOL custom = key.SetRegistryString(sub, kCustom, QString());
    return path && custom;
}

HRESULT CPrintPresets::CreatePage(QWidget** page, IPrintPresetsPPG** presets)
{
    if (!page || !presets)
        return E_POINTER;
    auto* made = new CPrintPresetsPPG;
    *page = made;
    *presets = made->presetsInterface();
    return made->hasReportMaker() ? S_OK : S_FALSE;
}

BOOL CPrintPresets::GetReportPath(const CLSID* module, const QString& itemKey, QString* path)
{
    if (path)
        *path = module ? ReadReportChoice(*module, itemKey).path : QString();
    return 1;
}

} // namespace PrintPresets

#include "Spectro/Instruments/InstrumentBar/InstrumentBarResources.h"

#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"

namespace InstrumentBar {

namespace {

const OrvexaStringEntry kStrings[] = {
    {IDS_INSTRUMENT_BAR, "Instrument Bar"},
    {IDS_INSTRUMENT_GROUP, "Instrument Group"},
    {IDS_ACTIVE_INSTRUMENT_INFO, "Active Instrument Information"},
    {IDS_SERIAL_NO, "Serial No."},
    {IDS_INSTRUMENT_NAME, "Instrument Name"},
    {IDS_INSTRUMENT_TYPE, "Instrument Type"},
    {IDS_BAR_NAME, "Tessarin Spectroscopy Instrument Bar"},
    {IDS_VIEW_MENU_ITEM, "&Instrument Bar"},
    {IDS_REPORT_MENU_TEXT, "&Instrument Bar"},
    {IDS_TOKEN_ADD, "Add Instrument"},
    {IDS_TOKEN_REMOVE, "Remove Instrument"},
    {IDS_TOKEN_CONFIGURE, "Configure Instrument"},
    {IDS_NAME_NOT_LOADED,
     "The instrument \"%1\" was not loaded: its name cannot be an instrument name. Its registry key is kept."},
    {IDR_TAB_MENU, "Instrument Bar"},
    {IDR_BAR_MENU, "Instrument Bar"},
    {ID_INSTRUMENT_ACTIVATE, "&Activate"},
    {ID_INSTRUMENT_CONFIGURE, "&Configure..."},
    {ID_BAR_ALLOW_DOCKING, "Allow &Docking"},
    {ID_BAR_HIDE, "&Hide"},
};

} // namespace

Platform::Resources::ResourceHandle builtInResources()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("instrumentbar"), kStrings);
    return &module;
}

Platform::Resources::ResourceHandle barResources()
{
    static const Platform::Resources::ResourceHandle handle = [] {
        const auto found = TevUtil::GetResourceHandle(CLSID_InstrumentBar, Platform::Locale::threadLocale());
        return found ? found : builtInResources();
    }();
    return handle;
}

QString barString(UINT id)
{
    QString text;
    if (Platform::Resources::loadString(barResources(), id, text) ||
        Platform::Resources::loadString(builtInResources(), id, text))
        return text;
    return {};
}

} // namespace InstrumentBar

/*
 * Supplies the instrument bar's texts from a built-in table or from a registered language library.
 * builtInResources() wraps the table in a module, barResources() picks the source once, and
 * barString() looks a text up there and falls back to the table. Both handles are kept in
 * function-local statics, so they are set up on first use and stay valid until the process ends.
 */
#include "Spectro/Instruments/InstrumentBar/InstrumentBarResources.h"

#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"

namespace InstrumentBar {

namespace {

// Callers fill %1 and %2 through QString::arg, so a replacement text has to keep these markers. An
// ampersand marks the access key of a menu text.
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
    {IDS_LOG_MOVED_ASIDE,
     "The history log file %1 could not be read. It was moved to %2 and a new history log was started."},
    {IDS_LOG_STARTED_AFTER_DAMAGE, "New history log: %1 could not be read and was kept as %2."},
    {IDS_REMOVE_TITLE, "Remove Instrument"},
    {IDS_REMOVE_PROMPT, "&Select which Instrument to remove:"},
    {IDS_HISTORY_DATE, "Date/Time"},
    {IDS_HISTORY_USER, "User"},
    {IDS_HISTORY_DESCRIPTION, "Description"},
    {IDS_CLEAR_QUESTION, "Clear cannot be undone; Information will be lost permanently! Continue?"},
    {IDS_LOG_OPEN_ERROR, "Error opening history log file for current instrument."},
    {IDS_HISTORY_TAB, "Instrument History"},
    {IDS_TRANSFER_FAILED, "Failed to transfer D.B. ..."},
    {IDS_TRANSFER_QUESTION, "Are you sure you want to transfer D.B.?"},
    {IDS_TRANSFER_DONE, "Instrument History was Transferred to D.B.."},
    {IDS_TRANSFER_ATTEMPT, "Attempting to transfer Instrument History to D.B.."},
    {IDS_TRANSFER_FAILED_EVENT, "Failed to transfer Instrument History to D.B.."},
    {IDR_HISTORY_MENU, "InstrumentHistory"},
    {ID_HISTORY_COPY, "Copy"},
    {ID_HISTORY_CLEAR, "Clear"},
    {ID_HISTORY_TRANSFER, "Transfer to D.B. ..."},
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
    // The returned handle is the address of this object, which is why it is static.
    static const Platform::Resources::ResourceModule module(QStringLiteral("instrumentbar"), kStrings);
    return &module;
}

Platform::Resources::ResourceHandle barResources()
{
    // The lambda runs once: the locale of the first calling thread decides for the whole process,
    // and a later change of locale is not noticed.
    static const Platform::Resources::ResourceHandle handle = [] {
        const auto found = TevUtil::GetResourceHandle(CLSID_InstrumentBar, Platform::Locale::threadLocale());
        return found ? found : builtInResources();
    }();
    return handle;
}

QString barString(UINT id)
{
    QString text;
    // The fallback works for each text separately, so a language library that lacks one id still
    // gives its other texts. An id that neither source has yields an empty string.
    if (Platform::Resources::loadString(barResources(), id, text) ||
        Platform::Resources::loadString(builtInResources(), id, text))
        return text;
    return {};
}

} // namespace InstrumentBar

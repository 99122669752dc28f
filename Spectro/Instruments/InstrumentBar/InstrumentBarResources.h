// The instrument bar library's ids and texts: built in, replaced by the language library
// registered for the bar's class id when there is one.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Guid.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace InstrumentBar {

inline constexpr CLSID CLSID_InstrumentBar = makeGuid("{9CC85544-BAEB-11D0-ACA7-444553540000}");
inline constexpr CLSID CLSID_SpectroInstrumentHistory = makeGuid("{88E49143-CF92-11D0-9D90-0020AF233A70}");

enum : UINT {
    // Strings.
    IDS_INSTRUMENT_BAR = 13221,
    IDS_INSTRUMENT_GROUP = 13232,
    IDS_ACTIVE_INSTRUMENT_INFO = 13233,
    IDS_SERIAL_NO = 13234,
    IDS_INSTRUMENT_NAME = 13239,
    IDS_INSTRUMENT_TYPE = 13240,
    IDS_BAR_NAME = 13241,
    IDS_VIEW_MENU_ITEM = 13243,
    IDS_REPORT_MENU_TEXT = 13244,
    IDS_TOKEN_ADD = 13264,
    IDS_TOKEN_REMOVE = 13265,
    IDS_TOKEN_CONFIGURE = 13266,
    IDS_NAME_NOT_LOADED = 13267,
    IDS_LOG_MOVED_ASIDE = 13268,
    IDS_REMOVE_TITLE = 13269,
    IDS_REMOVE_PROMPT = 13270,
    IDS_LOG_STARTED_AFTER_DAMAGE = 13271,
    IDS_HISTORY_DATE = 13214,
    IDS_HISTORY_USER = 13216,
    IDS_HISTORY_DESCRIPTION = 13217,
    IDS_CLEAR_QUESTION = 13218,
    IDS_LOG_OPEN_ERROR = 13219,
    IDS_HISTORY_TAB = 13222,
    IDS_TRANSFER_FAILED = 13258,
    IDS_TRANSFER_QUESTION = 13259,
    IDS_TRANSFER_DONE = 13260,
    IDS_TRANSFER_ATTEMPT = 13261,
    IDS_TRANSFER_FAILED_EVENT = 13262,
    IDR_HISTORY_MENU = 13203,
    ID_HISTORY_COPY = 13206,
    ID_HISTORY_CLEAR = 13207,
    ID_HISTORY_TRANSFER = 13257,
    IDC_HISTORY_LIST = 1414,
    // Menus and their commands (the command ids are also the ids of the items' texts).
    IDR_TAB_MENU = 13201,
    IDR_BAR_MENU = 13202,
    ID_INSTRUMENT_ACTIVATE = 13204,
    ID_INSTRUMENT_CONFIGURE = 13205,
    ID_BAR_ALLOW_DOCKING = 43040,
    ID_BAR_HIDE = 43041,
    // The tab control's child id (its objectName).
    IDC_INSTRUMENT_TABS = 1011,
};

// The rights tokens of the bar.
enum : UINT { TOKEN_ADD_INSTRUMENT = 0, TOKEN_REMOVE_INSTRUMENT = 1, TOKEN_CONFIGURE_INSTRUMENT = 2 };

Platform::Resources::ResourceHandle builtInResources();
// The language library for the thread's locale when one is registered, else the built-in table.
Platform::Resources::ResourceHandle barResources();
QString barString(UINT id);

// Every call into the library's interfaces runs under its resources.
class BarResourceScope {
public:
    BarResourceScope() : m_scope(barResources()) {}

private:
    Platform::Resources::ResourceScope m_scope;
};

} // namespace InstrumentBar

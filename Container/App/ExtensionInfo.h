// The record of one extension of the container: the configuration object, the instrument bar or
// an extension under "Extensions".
#pragma once

#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Platform/Base/Export.h"
#include "Platform/Registry/Registry.h"

#include <QString>

namespace Container {

// Command ids of the extensions' View-menu items.
enum : UINT {
    ID_EXTENSION_CONFIGURATION = 30400, // outside the View-menu range
    ID_EXTENSION_INSTRUMENT_BAR = 30401,
    ID_EXTENSION_FIRST = 30402, // plus the enumeration index under "Extensions"
    ID_EXTENSION_LAST = 30442,
};

// A value type: copies share the object, the View-menu interface and the registry key.
struct ORVEXA_EXPORT ExtensionInfo {
    UINT commandId = 0;
    QString keyName;
    Platform::Registry::Key key;
    CLSID clsid = GUID_NULL;
    ComPtr<IUnknown> object;
    ComPtr<ITEVViewMenu> viewMenu;
    QString caption;
};

} // namespace Container

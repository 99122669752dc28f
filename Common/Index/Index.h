// index: the library of the tab-index strip. It has no language library of its own; its few
// resources (the tab font's face name) join the resource chain when a client initialises it.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

// Joins index's resources to the resource chain; clients call it once.
extern "C" ORVEXA_EXPORT void InitializeIndexDLL();

namespace Index {

enum : UINT {
    IDS_INDEX_TAB_FONT = 16300, // face name of the tab font
};

ORVEXA_EXPORT const Platform::Resources::ExtensionModule& IndexModule();
// A text of index: along the resource chain, else index's own.
ORVEXA_EXPORT QString IndexString(UINT id);

} // namespace Index

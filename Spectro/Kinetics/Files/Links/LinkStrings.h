// The link managers' texts by their string ids, kept in the code and served through the resource
// chain (a language library registered for the kinetics module replaces them).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace Kinetics {

enum : UINT {
    IDS_LINK_ACTIVE_FIRST = 23462,      // time course, Michaelis-Menten, inhibitor, Hill
    IDS_LINK_OVERLAY_FIRST = 23466,     // the same four
    IDS_LINK_STACKED_FIRST = 23470,     // the same four
    IDS_LINK_MOST_RECENT_FIRST = 23474, // the same four
};

Platform::Resources::ResourceHandle KineticsLinkStrings();
// The text of id: the kinetics language library's when one joined the chain, else the own table's.
QString KineticsLinkText(UINT id);

} // namespace Kinetics

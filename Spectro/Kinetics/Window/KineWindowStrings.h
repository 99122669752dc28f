// The kinetics window's command ids and texts (module object, frame, tool bars, views), kept in
// the code and served through the module's resource handle.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

#include "Spectro/Kinetics/Window/KineWindowStrings.ids.h"

namespace Kinetics {

inline constexpr int kPrintItemCount = 23;
// The printable items' keys, in the order of their display names.
extern const char* const kPrintItemKeys[kPrintItemCount];
// The 15 data-set name formats of the "Misc." page's list, by index.
inline constexpr int kNameFormatCount = 15;
constexpr UINT nameFormatTextId(int index)
{
    return Spectrum::dialogTextId(IDD_MISC_SETTINGS, 0xE00 + index);
}

// The property of a menu or tool-bar action that holds its command id.
inline constexpr char kCommandId[] = "commandId";

// The module's built-in table.
Platform::Resources::ResourceHandle KineticsWindowStrings();
// A text of the module: from its language library when one serves it, else its own.
QString kineticsString(UINT id);

} // namespace Kinetics

// The SEP table's own texts, by their string ids (kept in SepGridStrings.json; Chinese, as its
// string table ships them; the framework's are in PhotoTbl/PhotoTblStrings.h). A language library
// registered for the control's class id replaces them once the library has joined the resource chain.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.ids.h"

#include <array>

namespace SepGrid {

// The built-in texts.
Platform::Resources::ResourceHandle sepGridBuiltInResources();
// The library's start: its texts join the resource chain with the control's language library for
// the thread's language (the grid, its history and its messages have no control at hand).
void joinResourceChain();
QString sepString(UINT id);

// The verbs of the history action codes, 0 added ... 6 cleared all.
inline constexpr std::array<UINT, 7> kSepHistoryVerbs{IDS_SEP_ADDED,      IDS_SEP_DELETED, IDS_SEP_UNDELETED,
                                                      IDS_SEP_MODIFIED,   IDS_SEP_SAVED,   IDS_SEP_NOT_SAVED,
                                                      IDS_SEP_CLEARED_ALL};
// A code's verb; empty for any other.
QString sepHistoryVerb(int code);

} // namespace SepGrid

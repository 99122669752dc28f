// The LCIDs this system knows, with their locale names and ANSI code pages.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <span>

namespace Platform::Locale {

struct LcidEntry {
    LCID lcid;
    const char* name;  // BCP 47
    UINT ansiCodePage; // 0: Unicode only
};

std::span<const LcidEntry> lcidTable();
const LcidEntry* findLcid(LCID lcid);
const LcidEntry* findLcidByName(const char* name);

} // namespace Platform::Locale

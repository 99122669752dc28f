// The memory snapshot and the data-set limit check that run before data are added to memory.
//
// The three values live as REG_DWORD under HKEY_LOCAL_MACHINE
// "Software\Tessarin\Orvexa\AmbientProps": "MemoryUsageLimit" (percent, default 80),
// "DataSetsAllowed" (default 150) and "DataSetsLoaded", which only the spectrum module writes.
// The limits stop nothing on this platform (only the oldest Windows family had to refuse new
// data); the check records the number of data sets loaded.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace Spectrum {

// The machine's memory in the platform's record form (32-bit values, clamped).
struct MEMORYSTATUS {
    DWORD dwLength = sizeof(MEMORYSTATUS);
    DWORD dwMemoryLoad = 0; // percent of physical memory in use
    DWORD dwTotalPhys = 0;
    DWORD dwAvailPhys = 0;
    DWORD dwTotalPageFile = 0;
    DWORD dwAvailPageFile = 0;
    DWORD dwTotalVirtual = 0;
    DWORD dwAvailVirtual = 0;
};

extern const QString AmbientPropsKey; // "Software\Tessarin\Orvexa\AmbientProps"

class CMemoryStatusInfo {
public:
    // The caller sets the three limit fields before Refresh (normally to 0).
    void Refresh();

    MEMORYSTATUS m_memoryStatus;
    DWORD m_nMemoryUsageLimit = 0;
    DWORD m_nDataSetsAllowed = 0;
    DWORD m_nDataSetsLoaded = 0; // as last recorded; no default
};

// Run after each data set loaded and before new data are acquired, opened or computed: records
// loadedDataSets as "DataSetsLoaded" and answers whether to go on (always, here). The registry
// is written once per event-loop turn with the newest count, as a load of many data sets would
// otherwise rewrite the hive for each one; without an event loop it is written at once.
BOOL CheckDataSetLimits(DWORD loadedDataSets);
// Writes a pending "DataSetsLoaded" now (a document that closes records 0 and flushes).
void FlushDataSetsLoaded();

} // namespace Spectrum

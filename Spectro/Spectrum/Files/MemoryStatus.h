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

#include <cstdint>

struct sysinfo;

namespace Spectrum {

// The machine's memory in bytes, as the system gives it (64-bit: machines hold more than 4 GiB).
struct MemoryFigures {
    DWORD memoryLoad = 0; // percent of physical memory in use
    std::uint64_t totalPhys = 0, availPhys = 0;
    std::uint64_t totalPageFile = 0, availPageFile = 0; // physical memory and swap together
    std::uint64_t totalVirtual = 0, availVirtual = 0;
};

// The figures of a sysinfo record; all zero when the record holds no memory.
MemoryFigures MemoryFiguresOf(const struct sysinfo& info);

// The machine's memory in the platform's record form: 32-bit values, each saturated at 0xFFFFFFFF.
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

MEMORYSTATUS SaturatedMemoryStatus(const MemoryFigures& figures);

extern const QString AmbientPropsKey; // "Software\Tessarin\Orvexa\AmbientProps"

class CMemoryStatusInfo {
public:
    // The caller sets the three limit fields before Refresh (normally to 0).
    void Refresh();
    // Reads the recorded "DataSetsLoaded" into m_nDataSetsLoaded (kept when it cannot be read).
    DWORD ReadDataSetsLoaded();

    MEMORYSTATUS m_memoryStatus;
    MemoryFigures m_memory; // the same figures, uncapped
    DWORD m_nMemoryUsageLimit = 0;
    DWORD m_nDataSetsAllowed = 0;
    DWORD m_nDataSetsLoaded = 0; // as last recorded; no default
};

// Run after each data set loaded and before new data are acquired, opened or computed: records
// loadedDataSets as "DataSetsLoaded" and answers whether to go on (always, here). The registry
// is written once per event-loop turn with the newest count, as a load of many data sets would
// otherwise rewrite the hive for each one; without an event loop, or from another thread, it is
// written at once. Callable from any thread.
BOOL CheckDataSetLimits(DWORD loadedDataSets);
// Writes a pending "DataSetsLoaded" now (a document that closes records 0 and flushes).
void FlushDataSetsLoaded();
// Lowers the recorded "DataSetsLoaded" by one after a data set left memory, never below 0 (a
// count already at 0 stays there). Writes nothing when the ambient key does not exist.
void RecordDataSetRemoved();

} // namespace Spectrum

/*
 * Takes a snapshot of memory figures and registry limits, and records how many data sets are
 * loaded. A check on the application's thread only stores the count and queues one flush, which
 * writes the newest value later; off that thread, or without an application object, the count is
 * written at once. The pending count is shared by the check and the flush, and its presence means
 * that a flush is already queued.
 */
#include "Spectro/Spectrum/MemoryStatus.h"

#include "Platform/Registry/Registry.h"

#include <QCoreApplication>
#include <QThread>

#include <sys/sysinfo.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace Spectrum {

const QString AmbientPropsKey = QStringLiteral("Software\\Tessarin\\Orvexa\\AmbientProps");

namespace {

using Platform::Registry::Key;

// These stand in only when a value cannot be read; a stored 0 is kept as it is.
constexpr DWORD DefaultMemoryUsageLimit = 80;
constexpr DWORD DefaultDataSetsAllowed = 150;

DWORD clamp32(unsigned long long bytes)
{
    // Caps instead of wrapping: 8 GiB becomes 4294967295, where a plain cast would give 0.
    return DWORD(std::min<unsigned long long>(bytes, 0xFFFFFFFFull));
}

// Reads up to 4 bytes of a value of any type into target; false when the key or the value cannot
// be read (a longer value cannot).
bool readFourBytes(const QString& name, DWORD& target)
{
    Key key;
    if (Key::localMachine().open(AmbientPropsKey, key, Platform::Registry::Access::Read) != ERROR_SUCCESS)
        return false;
    unsigned char buffer[4];
    // The buffer starts with the target's bytes, so a value shorter than four bytes replaces only
    // the first ones and leaves the rest as the caller set them.
    std::memcpy(buffer, &target, sizeof buffer);
    DWORD size = sizeof buffer;
    Platform::Registry::ValueType type;
    if (key.queryValue(name, &type, buffer, &size) != ERROR_SUCCESS)
        return false;
    std::memcpy(&target, buffer, sizeof buffer);
    return true;
}

void writeDataSetsLoaded(DWORD count)
{
    Key key;
    if (Key::localMachine().open(AmbientPropsKey, key, Platform::Registry::Access::ReadWrite) != ERROR_SUCCESS)
        return;
    key.setDWord(QStringLiteral("DataSetsLoaded"), count);
}

// The newest count waiting for the end of the event-loop turn.
std::optional<DWORD> g_pendingCount;

} // namespace

void CMemoryStatusInfo::Refresh()
{
    m_memoryStatus = MEMORYSTATUS();
    struct sysinfo info;
    // If the call fails, the record keeps its zeros and only the registry values are filled.
    if (sysinfo(&info) == 0) {
        // The counts come in units of mem_unit bytes; a unit of 0 is taken as 1.
        const unsigned long long unit = info.mem_unit ? info.mem_unit : 1;
        const unsigned long long total = info.totalram * unit;
        const unsigned long long available = (info.freeram + info.bufferram) * unit;
        m_memoryStatus.dwTotalPhys = clamp32(total);
        m_memoryStatus.dwAvailPhys = clamp32(available);
        // The division rounds down, so the load rounds up: 3 of 8 parts available gives 100 - 37 =
        // 63. A total of 0 must not reach it.
        m_memoryStatus.dwMemoryLoad = total ? DWORD(100 - available * 100 / total) : 0;
        m_memoryStatus.dwTotalPageFile = clamp32(total + info.totalswap * unit);
        m_memoryStatus.dwAvailPageFile = clamp32(available + info.freeswap * unit);
        m_memoryStatus.dwTotalVirtual = 0xFFFFFFFFu;
        m_memoryStatus.dwAvailVirtual = 0xFFFFFFFFu;
    }
    if (!readFourBytes(QStringLiteral("MemoryUsageLimit"), m_nMemoryUsageLimit))
        m_nMemoryUsageLimit = DefaultMemoryUsageLimit;
    if (!readFourBytes(QStringLiteral("DataSetsAllowed"), m_nDataSetsAllowed))
        m_nDataSetsAllowed = DefaultDataSetsAllowed;
    readFourBytes(QStringLiteral("DataSetsLoaded"), m_nDataSetsLoaded);
}

BOOL CheckDataSetLimits(DWORD loadedDataSets)
{
    CMemoryStatusInfo status;
    status.Refresh();
    status.m_nDataSetsLoaded = loadedDataSets;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        g_pendingCount.reset();
        writeDataSetsLoaded(loadedDataSets);
        return TRUE;
    }
    // Read before the new count is stored, or every call would look already scheduled. Counts 1, 2
    // and 3 in one turn queue a single flush, which writes 3.
    const bool scheduled = g_pendingCount.has_value();
    g_pendingCount = loadedDataSets;
    if (!scheduled)
        QMetaObject::invokeMethod(app, &FlushDataSetsLoaded, Qt::QueuedConnection);
    return TRUE;
}

void FlushDataSetsLoaded()
{
    // After an early direct call, the flush still queued finds nothing and writes nothing.
    if (!g_pendingCount)
        return;
    const DWORD count = *g_pendingCount;
    // Without this reset, later checks would take a flush as still queued and never schedule
    // another.
    g_pendingCount.reset();
    writeDataSetsLoaded(count);
}

} // namespace Spectrum

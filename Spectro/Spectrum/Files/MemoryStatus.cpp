#include "Spectro/Spectrum/Files/MemoryStatus.h"

#include "Platform/Registry/Registry.h"

#include <QCoreApplication>
#include <QThread>

#include <sys/sysinfo.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Spectrum {

const QString AmbientPropsKey = QStringLiteral("Software\\Tessarin\\Orvexa\\AmbientProps");

namespace {

using Platform::Registry::Key;

constexpr DWORD DefaultMemoryUsageLimit = 80;
constexpr DWORD DefaultDataSetsAllowed = 150;

DWORD saturated(std::uint64_t bytes)
{
    return DWORD(std::min<std::uint64_t>(bytes, 0xFFFFFFFFull));
}

// a * b, or the largest value where the product does not fit.
std::uint64_t times(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

std::uint64_t plus(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

// Reads up to 4 bytes of a value of any type into target; false when the key or the value cannot
// be read (a longer value cannot).
bool readFourBytes(const QString& name, DWORD& target)
{
    Key key;
    if (Key::localMachine().open(AmbientPropsKey, key, Platform::Registry::Access::Read) != ERROR_SUCCESS)
        return false;
    unsigned char buffer[4];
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
    if (Key::localMachine().open(AmbientPropsKey, key, Platform::Registry::Access::ReadWrite) !=
        ERROR_SUCCESS)
        return;
    key.setDWord(QStringLiteral("DataSetsLoaded"), count);
}

// The newest count waiting for the end of the event-loop turn, kNoCount for none. Written by
// whichever thread runs the check, so one atomic value carries both the count and its presence.
constexpr std::int64_t kNoCount = -1;
std::atomic<std::int64_t> g_pendingCount{kNoCount};

} // namespace

MemoryFigures MemoryFiguresOf(const struct sysinfo& info)
{
    MemoryFigures m;
    const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    m.totalPhys = times(info.totalram, unit);
    m.availPhys = std::min(m.totalPhys, times(plus(info.freeram, info.bufferram), unit));
    // memory load = used / total, in percent
    m.memoryLoad = m.totalPhys ? DWORD(100 - (unsigned __int128)m.availPhys * 100 / m.totalPhys) : 0;
    m.totalPageFile = plus(m.totalPhys, times(info.totalswap, unit));
    m.availPageFile = plus(m.availPhys, times(info.freeswap, unit));
    // A 64-bit process has far more address space than any of these figures.
    m.totalVirtual = m.availVirtual = UINT64_MAX;
    return m;
}

MEMORYSTATUS SaturatedMemoryStatus(const MemoryFigures& m)
{
    MEMORYSTATUS s;
    s.dwMemoryLoad = m.memoryLoad;
    s.dwTotalPhys = saturated(m.totalPhys);
    s.dwAvailPhys = saturated(m.availPhys);
    s.dwTotalPageFile = saturated(m.totalPageFile);
    s.dwAvailPageFile = saturated(m.availPageFile);
    s.dwTotalVirtual = saturated(m.totalVirtual);
    s.dwAvailVirtual = saturated(m.availVirtual);
    return s;
}

void CMemoryStatusInfo::Refresh()
{
    m_memory = MemoryFigures();
    struct sysinfo info;
    if (sysinfo(&info) == 0)
        m_memory = MemoryFiguresOf(info);
    m_memoryStatus = SaturatedMemoryStatus(m_memory);
    if (!readFourBytes(QStringLiteral("MemoryUsageLimit"), m_nMemoryUsageLimit))
        m_nMemoryUsageLimit = DefaultMemoryUsageLimit;
    if (!readFourBytes(QStringLiteral("DataSetsAllowed"), m_nDataSetsAllowed))
        m_nDataSetsAllowed = DefaultDataSetsAllowed;
    ReadDataSetsLoaded();
}

DWORD CMemoryStatusInfo::ReadDataSetsLoaded()
{
    readFourBytes(QStringLiteral("DataSetsLoaded"), m_nDataSetsLoaded);
    return m_nDataSetsLoaded;
}

BOOL CheckDataSetLimits(DWORD loadedDataSets)
{
    CMemoryStatusInfo status;
    status.Refresh();
    status.m_nDataSetsLoaded = loadedDataSets;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        // This count is newer than any waiting one, which must not overwrite it later.
        g_pendingCount.store(kNoCount);
        writeDataSetsLoaded(loadedDataSets);
        return TRUE;
    }
    if (g_pendingCount.exchange(loadedDataSets) == kNoCount)
        QMetaObject::invokeMethod(app, &FlushDataSetsLoaded, Qt::QueuedConnection);
    return TRUE;
}

void FlushDataSetsLoaded()
{
    const std::int64_t count = g_pendingCount.exchange(kNoCount);
    if (count != kNoCount)
        writeDataSetsLoaded(DWORD(count));
}

void RecordDataSetRemoved()
{
    // A count still waiting for the end of the turn is the one to lower.
    FlushDataSetsLoaded();
    CMemoryStatusInfo status;
    const DWORD loaded = status.ReadDataSetsLoaded();
    writeDataSetsLoaded(loaded > 0 ? loaded - 1 : 0);
}

} // namespace Spectrum

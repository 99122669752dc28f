/*
 * Keeps the settings, entries, results and cell blanks of one photometric reading behind a single
 * mutex, so that the user-interface and reading threads can share them. Settings and entries are
 * filled in first, results are appended as the reading goes on, and both lists are read back by
 * index with a type check. Cell blanks have a life of their own: they outlast a reset and go only
 * when replaced, cleared or destroyed with the record.
 */
#include "Spectro/Photometric/Measurement/MeasurementRun.h"

#include "Platform/Timer/TickClock.h"

namespace Photometric {

using Lock = std::lock_guard<std::mutex>;

CMeasurementRun& CMeasurementRun::Instance()
{
    // Built on the first call; the language makes that initialization thread-safe.
    static CMeasurementRun run;
    return run;
}

CMeasurementRun::CMeasurementRun() = default;

CMeasurementRun::~CMeasurementRun()
{
    const Lock lock(m_lock);
    resetLocked();
    m_cellBlanks.reset();
}

// The caller must hold m_lock. The mutex is not recursive, so calling a public accessor from here
// would lock it twice. A new per-run member has to be reset here too, or its value carries over
// into the next run.
void CMeasurementRun::resetLocked()
{
    m_active = FALSE;
    m_owner = nullptr;
    m_sampleName.clear();
    m_concentration = 0.0;
    m_delayedStart = FALSE;
    m_startDelay = 0;
    m_autoScan = FALSE;
    m_autoScanStart = m_autoScanEnd = 0.0;
    m_autoScanSpeed = 0;
    m_autoScanPending = FALSE;
    m_promptBeforeRepeat = TRUE;
    m_repeatTotal = m_repeatsLeft = 0;
    m_timedRepeat = FALSE;
    m_repeatInterval = 0;
    m_timing = FALSE;
    m_timingValue = 0;
    m_timingWindow = nullptr;
    m_tableKind = -1;
    m_wavelengthNames.clear();
    m_entries.clear();
    m_results.clear();
}

void CMeasurementRun::ResetForRun()
{
    const Lock lock(m_lock);
    resetLocked();
}

void CMeasurementRun::ClearResults()
{
    const Lock lock(m_lock);
    // The entries and repeat counts stay, so another pass can fill the results for the same plan.
    m_results.clear();
}

// The plain accessors: one value each under the lock.
#define RUN_VALUE(Type, Get, Set, member)                                                                    \
    Type CMeasurementRun::Get() const                                                                        \
    {                                                                                                        \
        const Lock lock(m_lock);                                                                             \
        return member;                                                                                       \
    }                                                                                                        \
    void CMeasurementRun::Set(Type value)                                                                    \
    {                                                                                                        \
        const Lock lock(m_lock);                                                                             \
        member = value;                                                                                      \
    }

// Each line makes a getter and a setter that copy one value under the lock. Nothing is
// range-checked, and two calls are two separate locks, so a pair such as the auto-scan start and
// end can change between them.
RUN_VALUE(BOOL, IsActive, SetActive, m_active)
RUN_VALUE(const void*, GetOwner, SetOwner, m_owner)
RUN_VALUE(int, GetTableKind, SetTableKind, m_tableKind)
RUN_VALUE(double, GetSampleConcentration, SetSampleConcentration, m_concentration)
RUN_VALUE(BOOL, IsDelayedStart, SetDelayedStart, m_delayedStart)
RUN_VALUE(int, GetStartDelay, SetStartDelay, m_startDelay)
RUN_VALUE(BOOL, IsAutoScan, SetAutoScan, m_autoScan)
RUN_VALUE(BOOL, IsAutoScanPending, SetAutoScanPending, m_autoScanPending)
RUN_VALUE(double, GetAutoScanStart, SetAutoScanStart, m_autoScanStart)
RUN_VALUE(double, GetAutoScanEnd, SetAutoScanEnd, m_autoScanEnd)
RUN_VALUE(int, GetAutoScanSpeed, SetAutoScanSpeed, m_autoScanSpeed)
RUN_VALUE(BOOL, IsPromptBeforeRepeat, SetPromptBeforeRepeat, m_promptBeforeRepeat)
RUN_VALUE(BOOL, IsTimedRepeat, SetTimedRepeat, m_timedRepeat)
RUN_VALUE(int, GetRepeatInterval, SetRepeatInterval, m_repeatInterval)

#undef RUN_VALUE

void CMeasurementRun::SetSampleName(const QString& name)
{
    const Lock lock(m_lock);
    m_sampleName = name;
}

QString CMeasurementRun::GetSampleName() const
{
    const Lock lock(m_lock);
    return m_sampleName;
}

// The count left comes first and the total second; neither is checked against the other.
void CMeasurementRun::SetRepeats(int left, int total)
{
    const Lock lock(m_lock);
    m_repeatsLeft = left;
    m_repeatTotal = total;
}

int CMeasurementRun::GetRepeatCount() const
{
    const Lock lock(m_lock);
    return m_repeatTotal;
}

int CMeasurementRun::GetRepeatsLeft() const
{
    const Lock lock(m_lock);
    return m_repeatsLeft;
}

int CMeasurementRun::DecrementRepeatsLeft()
{
    const Lock lock(m_lock);
    // Testing, lowering and returning happen under one lock, so the caller gets the count its own
    // call produced. From 2, successive calls return 1, 0 and then 0 again.
    if (m_repeatsLeft > 0)
        --m_repeatsLeft;
    return m_repeatsLeft;
}

void CMeasurementRun::AddWavelengthNames(const QStringList& names)
{
    const Lock lock(m_lock);
    // Names are appended to those already there; only a reset empties the list.
    m_wavelengthNames += names;
}

int CMeasurementRun::GetWavelengthNameCount() const
{
    const Lock lock(m_lock);
    return int(m_wavelengthNames.size());
}

QString CMeasurementRun::GetWavelengthName(int i) const
{
    const Lock lock(m_lock);
    return m_wavelengthNames.value(i);
}

void CMeasurementRun::AddFixedEntry(double nm)
{
    const Lock lock(m_lock);
    // The second wavelength is unused for a fixed entry and is stored as 0.
    m_entries.push_back({EntryFixed, nm, 0.0});
}

void CMeasurementRun::AddScanEntry(double nm1, double nm2)
{
    const Lock lock(m_lock);
    m_entries.push_back({EntryScan, nm1, nm2});
}

int CMeasurementRun::GetEntryCount() const
{
    const Lock lock(m_lock);
    return int(m_entries.size());
}

int CMeasurementRun::GetEntryType(int i) const
{
    const Lock lock(m_lock);
    // Since an index out of range also answers fixed, callers should bound their loop by
    // GetEntryCount or rely on the result of GetFixedEntry.
    return i >= 0 && i < int(m_entries.size()) ? int(m_entries[std::size_t(i)].type) : int(EntryFixed);
}

BOOL CMeasurementRun::GetFixedEntry(int i, double* nm) const
{
    const Lock lock(m_lock);
    // On FALSE the caller's variable is left untouched. A scan entry is refused here rather than
    // handed out as its first wavelength.
    if (!nm || i < 0 || i >= int(m_entries.size()) || m_entries[std::size_t(i)].type != EntryFixed)
        return FALSE;
    *nm = m_entries[std::size_t(i)].nm1;
    return TRUE;
}

BOOL CMeasurementRun::GetScanEntry(int i, double* nm1, double* nm2) const
{
    const Lock lock(m_lock);
    // Both pointers are required; if either is null, nothing is written.
    if (!nm1 || !nm2 || i < 0 || i >= int(m_entries.size()) || m_entries[std::size_t(i)].type != EntryScan)
        return FALSE;
    *nm1 = m_entries[std::size_t(i)].nm1;
    *nm2 = m_entries[std::size_t(i)].nm2;
    return TRUE;
}

void CMeasurementRun::AddFixedResult(double value)
{
    const Lock lock(m_lock);
    m_results.push_back({EntryFixed, value, nullptr});
}

void CMeasurementRun::AddScanResult(const double* x, const double* y, int count)
{
    // The points are copied before the lock is taken, so a long scan does not hold up the other
    // thread. With no usable points an empty scan is still appended, which keeps the index of
    // later results in step with the calls.
    auto scan = std::make_shared<CScanResult>();
    if (count > 0 && x && y) {
        scan->x.assign(x, x + count);
        scan->y.assign(y, y + count);
    }
    const Lock lock(m_lock);
    m_results.push_back({EntryScan, 0.0, std::move(scan)});
}

BOOL CMeasurementRun::GetFixedResult(int i, double* value) const
{
    const Lock lock(m_lock);
    if (!value || i < 0 || i >= int(m_results.size()) || m_results[std::size_t(i)].type != EntryFixed)
        return FALSE;
    *value = m_results[std::size_t(i)].value;
    return TRUE;
}

std::shared_ptr<const CScanResult> CMeasurementRun::GetScanResult(int i) const
{
    const Lock lock(m_lock);
    // A scan stored without points comes back as a non-null result with count 0, so null means
    // only a bad index or a fixed result. The returned pointer shares ownership, and ClearResults
    // drops just the record's own reference.
    if (i < 0 || i >= int(m_results.size()) || m_results[std::size_t(i)].type != EntryScan)
        return nullptr;
    return m_results[std::size_t(i)].scan;
}

int CMeasurementRun::GetResultCount() const
{
    const Lock lock(m_lock);
    return int(m_results.size());
}

void CMeasurementRun::SetCellBlanks(const CBlankCellArray& blanks)
{
    // The copy is made outside the lock, and the record owns it; later changes to the caller's
    // array do not reach it.
    auto copy = std::make_unique<CBlankCellArray>(blanks);
    const Lock lock(m_lock);
    m_cellBlanks = std::move(copy);
}

void CMeasurementRun::ClearCellBlanks()
{
    const Lock lock(m_lock);
    m_cellBlanks.reset();
}

BOOL CMeasurementRun::HasCellBlanks() const
{
    const Lock lock(m_lock);
    return m_cellBlanks != nullptr;
}

BOOL CMeasurementRun::GetCellBlank(int cell, int wavelength, double* blank, int* mode) const
{
    const Lock lock(m_lock);
    if (!m_cellBlanks)
        return FALSE;
    // The mode is written before the blank is looked up, so it is set even when GetBlank then
    // answers FALSE.
    if (mode)
        *mode = m_cellBlanks->GetMode();
    return m_cellBlanks->GetBlank(cell, wavelength, blank);
}

BOOL CMeasurementRun::GetCellChangerUse(int* used) const
{
    const Lock lock(m_lock);
    // The return value tells whether blanks exist and used tells whether they were read with the
    // changer, so TRUE with 0 means blanks taken without it.
    if (used)
        *used = m_cellBlanks ? int(m_cellBlanks->GetCellChangerUse()) : 0;
    return m_cellBlanks ? TRUE : FALSE;
}

void CMeasurementRun::StartTiming(QWidget* window)
{
    // The tick is taken before waiting for the lock. It is held in m_timingValue, which
    // FinishTiming later overwrites with the result.
    const DWORD now = Platform::Timer::GetTickCount();
    const Lock lock(m_lock);
    m_timing = TRUE;
    m_timingWindow = window;
    m_timingValue = now;
}

void CMeasurementRun::FinishTiming()
{
    const DWORD now = Platform::Timer::GetTickCount();
    const Lock lock(m_lock);
    // Without a StartTiming since the last reset there is no start tick, and the value stays as it
    // is. Call this once per StartTiming, as the start tick is replaced below; m_timing stays TRUE
    // until a reset.
    if (!m_timing)
        return;
    // Tick counts wrap: compare by unsigned difference.
    const double seconds = double(DWORD(now - m_timingValue)) * 0.001;
    // Adding 0.5 before the cast rounds to the nearest second. For 4600 ms and 3 entries, 4.6 +
    // 0.5 is cut to 5, and the value becomes 8.
    m_timingValue = DWORD(seconds + 0.5) + DWORD(m_entries.size());
}

BOOL CMeasurementRun::IsTiming() const
{
    const Lock lock(m_lock);
    return m_timing;
}

DWORD CMeasurementRun::GetTimingValue() const
{
    const Lock lock(m_lock);
    // Between StartTiming and FinishTiming this is a raw tick count; only afterwards is it a
    // number of seconds.
    return m_timingValue;
}

QWidget* CMeasurementRun::GetTimingWindow() const
{
    const Lock lock(m_lock);
    return m_timingWindow;
}

} // namespace Photometric

/*
 * Plays the part of a spectrometer driver for tests: its COM-style members answer from plain
 * fields instead of from a device. Members built on the FAKE_ macros or simple() pass through
 * enter(), which logs the name and may hand back a scripted result, and through leave() when they
 * return. After that come the checks for registry set-up, connection, lost link and a run in
 * progress, which share the flags connected, linkLost and running. InitFromRegistry has to come
 * before Connect, and a connection before StartMeasurement; IsBusy then counts the run down. Load
 * and Save carry the settings as a length followed by bytes, and RecordingHistorySink collects the
 * history texts sent to it.
 */
#include "Testing/ContainerFakes/ContainerFakes.h"

#include "Platform/Com/Automation.h"
#include "Platform/Com/Runtime.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <cstring>

namespace Testing {

namespace {

// A one-dimensional VT_ARRAY | VT_BSTR value, also for an empty list.
HRESULT putTexts(VARIANT* out, const QStringList& texts)
{
    return Platform::Com::PutBstrVector(out, texts);
}

// Stores through an optional out parameter: a null pointer is skipped without an error, so a
// caller may ask for just some of the values. The value is converted to the target type first,
// which lets an int literal fill a long.
template <class T, class V> void put(T* out, V value)
{
    if (out)
        *out = T(value);
}

} // namespace

// Draws the first character of the text in white on a 16 by 16 dark cyan square. An empty text
// gives the bare square, since left(1) is then empty too.
QIcon letterIcon(const QString& text)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::darkCyan);
    QPainter p(&pm);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, text.left(1));
    // The painter has to finish before the pixmap is copied into the icon; a pixmap should not be
    // shared while it is still being painted on.
    p.end();
    return QIcon(pm);
}

// One call inside the driver: entered on construction, left on destruction.
class FakeDriver::Call {
public:
    // Logs the call and fetches its scripted result in one step. The destructor matches it with
    // leave() on each way out of the member, early refusals included, so the number of calls
    // inside stays balanced.
    Call(FakeDriver* driver, const char* name) : m_driver(driver), scripted(driver->enter(name)) {}
    ~Call() { m_driver->leave(); }
    // A copy would run leave() a second time for a single enter() and spoil the overlap count.
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

private:
    FakeDriver* m_driver;

public:
    // Holds the result the member must return at once; when empty, the member runs its own code.
    std::optional<HRESULT> scripted;
};

// Declares a local named call, so it belongs at the top level of a member body, once, where the
// guard lives until the member returns. The final return lacks its semicolon because the place of
// use supplies it. A scripted result leaves before any code after the macro, so counters and state
// there stay unchanged.
#define FAKE_CALL(name)                                                                                      \
    Call call(this, name);                                                                                   \
    if (call.scripted)                                                                                       \
    return *call.scripted

// A member that needs the registry (a connected driver has been initialised).
#define FAKE_SETTING_CALL(name)                                                                              \
    FAKE_CALL(name);                                                                                         \
    if (!initialised())                                                                                      \
    return INSTR_E_NOT_AVAILABLE

// The link's checks of a member that talks to the instrument: a lost link answers once with a
// time-out and closes.
#define FAKE_LINKED_CALL_CHECKS                                                                              \
    if (!connected)                                                                                          \
        return E_HANDLE;                                                                                     \
    if (linkLost) {                                                                                          \
        linkLost = false;                                                                                    \
        connected = running = false;                                                                         \
        return INSTR_E_TIMEOUT;                                                                              \
    }                                                                                                        \
    do {                                                                                                     \
    } while (false)

// The order decides which refusal is seen: scripted result, registry set-up, connection, then lost
// link. A call turned away by one of the first two leaves linkLost set, so the time-out still
// awaits a later call.
#define FAKE_LINKED_CALL(name)                                                                               \
    FAKE_SETTING_CALL(name);                                                                                 \
    FAKE_LINKED_CALL_CHECKS

// An instrument member that a run refuses.
#define FAKE_IDLE_CALL(name)                                                                                 \
    FAKE_LINKED_CALL(name);                                                                                  \
    if (running)                                                                                             \
    return INSTR_E_BUSY

// Queues hr for the next calls of that name, or fixes it for good when times is negative. With
// times 2 the next two calls return hr and the third runs normally, unless a fixed result exists.
// Zero adds nothing. The name must match the string given to the FAKE_ macro or simple().
void FakeDriver::scriptResult(const QString& call, HRESULT hr, int times)
{
    std::lock_guard lock(m_mutex);
    if (times < 0) {
        // A later fixed result for the same name replaces the earlier one, whereas queued results
        // add up.
        m_always[call] = hr;
        return;
    }
    for (int i = 0; i < times; ++i)
        m_script[call].push_back(hr);
}

// Returns a copy made under the lock, so the caller can read it while other threads go on calling
// the driver.
QStringList FakeDriver::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// Empties the log only; queued and fixed results stay in force.
void FakeDriver::clearCalls()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

// Counts the caller in, logs the name, runs the whileInside hook and then looks for a scripted
// result. Returning nullopt tells the member to carry on with its own code.
std::optional<HRESULT> FakeDriver::enter(const char* name)
{
    // fetch_add returns the count before this call, so anything above 0 means another call has not
    // left yet. A nested call on the same thread counts as an overlap as well.
    if (m_inside.fetch_add(1) > 0)
        ++m_overlaps;
    std::unique_lock lock(m_mutex);
    const QString call = QString::fromLatin1(name);
    m_calls << call;
    if (whileInside) {
        // The lock is dropped around the hook so that it can block, or use calls() and
        // scriptResult(), which take the same mutex. The call still counts as inside meanwhile, so
        // a second call arriving now is recorded as an overlap.
        lock.unlock();
        whileInside(call);
        lock.lock();
    }
    // Queued results come before the fixed one and are used up in order. The lookup follows the
    // hook, so a result the hook scripts for this name can already apply to this call.
    if (auto it = m_script.find(call); it != m_script.end() && !it->second.empty()) {
        const HRESULT hr = it->second.front();
        it->second.pop_front();
        return hr;
    }
    // Reached when the queue is missing or used up; a fixed result is not consumed.
    if (auto it = m_always.find(call); it != m_always.end())
        return it->second;
    return std::nullopt;
}

void FakeDriver::leave()
{
    --m_inside;
}

// Serves members that have nothing to do beyond being logged and scriptable; they need neither
// registry set-up nor a connection.
HRESULT FakeDriver::simple(const char* name)
{
    FAKE_CALL(name);
    return S_OK;
}

// Hides one chosen interface, so a test can see how a caller copes without it. It does not go
// through enter(), so queries are neither logged nor scriptable.
HRESULT FakeDriver::QueryInterface(REFIID riid, void** ppv)
{
    // A null ppv skips this branch and is left to the base class.
    if (ppv && missingInterface && riid == *missingInterface) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(riid, ppv);
}

// ---- ISpectroInstrument -------------------------------------------------------------------------

HRESULT FakeDriver::ShowConfigDialog(QWidget*)
{
    FAKE_CALL("ShowConfigDialog");
    ++configDialogs;
    return S_OK;
}

// Needs InitFromRegistry first, then takes its outcome from connectResult. The attempt is counted
// before that check, so a refused one counts too.
HRESULT FakeDriver::Connect()
{
    FAKE_CALL("Connect");
    ++connects;
    if (!initializedFromRegistry)
        return INSTR_E_NOT_AVAILABLE;
    // Assigned from the result rather than just set, so a failed attempt on an open connection
    // also leaves the driver disconnected.
    connected = SUCCEEDED(connectResult);
    // A serial driver names the port, its device and the reason, as a real one does.
    if (FAILED(connectResult) && !connectFailureWords.isEmpty())
        SetErrorInfo(connectResult, connectFailureWords);
    return connectResult;
}

HRESULT FakeDriver::Disconnect()
{
    FAKE_CALL("Disconnect");
    ++disconnects;
    if (!connected)
        return E_HANDLE;
    // Closing the link ends a run as well, so running is not left true without a connection. A
    // second Disconnect gets E_HANDLE.
    connected = running = false;
    return S_OK;
}

HRESULT FakeDriver::GetIcons(QIcon* small, QIcon* large)
{
    FAKE_CALL("GetIcons");
    // Both sizes receive the same icon. With no letter set it is a null icon, and the call still
    // succeeds.
    const QIcon icon = iconLetter.isEmpty() ? QIcon() : letterIcon(iconLetter);
    if (small)
        *small = icon;
    if (large)
        *large = icon;
    return S_OK;
}

HRESULT FakeDriver::Reserved(void* items)
{
    FAKE_CALL("Reserved");
    // An unset serialItems means the driver does not offer the list; a list that is set but empty
    // still succeeds. The untyped pointer must point to a VARIANT.
    if (!serialItems)
        return E_NOTIMPL;
    return putTexts(static_cast<VARIANT*>(items), *serialItems);
}

HRESULT FakeDriver::GetName(char* buffer, int size)
{
    FAKE_CALL("GetName");
    if (!buffer || size <= 0)
        return E_POINTER;
    const QByteArray text = name.toLocal8Bit();
    // One byte is kept for the terminator, so a longer name is cut: with size 4, "Lambda" arrives
    // as "Lam". The cut is not reported, and S_OK is returned all the same.
    const int n = std::min(int(text.size()), size - 1);
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = 0;
    return S_OK;
}

HRESULT FakeDriver::InitFromRegistry(const Platform::Registry::Key&, const char* key)
{
    FAKE_CALL("InitFromRegistry");
    // Connect refuses to work until this flag is set.
    initializedFromRegistry = true;
    // A null key is stored as an empty string, because the conversion is given "" instead.
    instrumentKey = QString::fromLocal8Bit(key ? key : "");
    return S_OK;
}

HRESULT FakeDriver::InitializeInstrument(QWidget*)
{
    FAKE_CALL("InitializeInstrument");
    ++initializations;
    if (!connected)
        return E_HANDLE;
    if (running)
        return INSTR_E_BUSY;
    // A failing result leaves the flag as it was, so an instrument initialised earlier still
    // reports so in GetInitStatus.
    if (SUCCEEDED(initializeResult))
        instrumentInitialized = true;
    return initializeResult;
}

HRESULT FakeDriver::CheckCommunication()
{
    FAKE_IDLE_CALL("CheckCommunication");
    return S_OK;
}

// Each poll also moves the simulated run forward, so the number of polls, not elapsed time,
// decides when it ends.
HRESULT FakeDriver::IsBusy(BOOL* busy)
{
    FAKE_LINKED_CALL("IsBusy");
    // With runLength 2 the first two polls report busy and leave 1, then 0; the third finds 0,
    // ends the run and leaves -1. A negative runLength is not counted down, so such a run lasts
    // until it is stopped or the link closes.
    if (running && runLength >= 0 && runLength-- == 0)
        running = false;
    put(busy, running ? TRUE : FALSE);
    return S_OK;
}

HRESULT FakeDriver::GetInitStatus(BOOL* initialized)
{
    FAKE_LINKED_CALL("GetInitStatus");
    if (running)
        return INSTR_E_BUSY;
    put(initialized, instrumentInitialized ? TRUE : FALSE);
    return S_OK;
}

// Uses the plain call macro and its own checks so that starts also counts attempts refused below.
// A scripted result returns before the counter.
HRESULT FakeDriver::StartMeasurement()
{
    FAKE_CALL("StartMeasurement");
    ++starts;
    if (!initialised())
        return INSTR_E_NOT_AVAILABLE;
    if (!connected)
        return E_HANDLE;
    if (running)
        return INSTR_E_BUSY;
    running = true;
    return S_OK;
}

HRESULT FakeDriver::StopMeasurement()
{
    FAKE_CALL("StopMeasurement");
    ++stops;
    if (!connected)
        return E_HANDLE;
    // Stopping without a run is an error here, which also applies once IsBusy has ended the run by
    // itself.
    if (!running)
        return INSTR_E_NOT_AVAILABLE;
    running = false;
    return S_OK;
}

// ---- ISpectroInstrumentAdvise -------------------------------------------------------------------

HRESULT FakeDriver::Advise(IUnknown* sink)
{
    FAKE_CALL("Advise");
    // The old sink is dropped before the new one is looked at, so a null sink or one without the
    // interface leaves no sink at all.
    history.reset();
    if (!sink)
        return E_POINTER;
    IHistoryAdviseSink* s = nullptr;
    const HRESULT hr = sink->QueryInterface(IHistoryAdviseSink::iid, reinterpret_cast<void**>(&s));
    if (SUCCEEDED(hr))
        history = ComPtr<IHistoryAdviseSink>::attach(s);
    return hr;
}

HRESULT FakeDriver::Unadvise()
{
    FAKE_CALL("Unadvise");
    history.reset();
    return S_OK;
}

// ---- ISpectroInstrumentSettings -----------------------------------------------------------------

HRESULT FakeDriver::AutoZero()
{
    // Refused during a run, and counted only when it gets past all the checks.
    FAKE_IDLE_CALL("AutoZero");
    ++autoZeros;
    return S_OK;
}

HRESULT FakeDriver::GetMeasurementMode(int* mode)
{
    FAKE_SETTING_CALL("GetMeasurementMode");
    put(mode, measurementMode);
    return S_OK;
}

HRESULT FakeDriver::GetMeasurementModeList(VARIANT* names)
{
    FAKE_SETTING_CALL("GetMeasurementModeList");
    return putTexts(names, {QStringLiteral("Spectrum"), QStringLiteral("Time course")});
}

// Walks the points by index and reports the position through state: 0 while more follow, 1 at the
// last point, 2 outside the list. With three points, indexes 0 and 1 give 0, index 2 gives 1 and
// index 3 gives 2.
HRESULT FakeDriver::GetDataPoint(double* x, double* y, long index, long* state)
{
    FAKE_SETTING_CALL("GetDataPoint");
    if (index < 0 || size_t(index) >= points.size()) {
        // An index out of range is no error: S_OK is returned, x and y stay untouched, and the
        // caller has to look at state.
        put(state, 2);
        return S_OK;
    }
    put(x, points[size_t(index)].first);
    put(y, points[size_t(index)].second);
    put(state, size_t(index) + 1 == points.size() ? 1 : 0);
    return S_OK;
}

HRESULT FakeDriver::GetLightSourceList(VARIANT* names)
{
    FAKE_SETTING_CALL("GetLightSourceList");
    return putTexts(names, {QStringLiteral("D2"), QStringLiteral("WI")});
}

HRESULT FakeDriver::GetLampStatus(long, BOOL* on)
{
    FAKE_IDLE_CALL("GetLampStatus");
    put(on, TRUE);
    return S_OK;
}

HRESULT FakeDriver::GetPhotometricMode(int* mode)
{
    FAKE_SETTING_CALL("GetPhotometricMode");
    put(mode, photometricMode);
    return S_OK;
}

HRESULT FakeDriver::GetPhotometricModeList(VARIANT* names, VARIANT* units)
{
    FAKE_SETTING_CALL("GetPhotometricModeList");
    // Names and units are separate arrays; if the names fail, units is not written.
    if (HRESULT hr = putTexts(names, photometricModes); FAILED(hr))
        return hr;
    return putTexts(units, photometricUnits);
}

HRESULT FakeDriver::HasPropertyPage(long page, BOOL* has)
{
    FAKE_CALL("HasPropertyPage");
    // Page 0 alone exists, which agrees with the single name from GetPropertyPageNames.
    put(has, page == 0 ? TRUE : FALSE);
    return S_OK;
}

HRESULT FakeDriver::ReadSettings()
{
    return simple("ReadSettings");
}

HRESULT FakeDriver::GetPropertyPageNames(VARIANT* names)
{
    FAKE_CALL("GetPropertyPageNames");
    return putTexts(names, {QStringLiteral("Instrument")});
}

HRESULT FakeDriver::GetPropertyPage(long, IUnknown** out)
{
    FAKE_CALL("GetPropertyPage");
    // The out pointer is cleared although the call fails, so the caller is not left with a stale
    // one.
    put(out, nullptr);
    return E_NOTIMPL;
}

HRESULT FakeDriver::GetSamplingInterval(int* index)
{
    FAKE_SETTING_CALL("GetSamplingInterval");
    put(index, samplingInterval);
    return S_OK;
}

HRESULT FakeDriver::GetSamplingIntervalList(VARIANT* texts)
{
    FAKE_SETTING_CALL("GetSamplingIntervalList");
    return putTexts(texts, samplingIntervals);
}

HRESULT FakeDriver::GetScanSpeed(int* index)
{
    FAKE_SETTING_CALL("GetScanSpeed");
    put(index, scanSpeed);
    return S_OK;
}

HRESULT FakeDriver::GetScanSpeedList(VARIANT* names)
{
    FAKE_SETTING_CALL("GetScanSpeedList");
    return putTexts(names, scanSpeeds);
}

HRESULT FakeDriver::GetTimeInterval(double* seconds)
{
    FAKE_SETTING_CALL("GetTimeInterval");
    put(seconds, 1.0);
    return S_OK;
}

HRESULT FakeDriver::GetMinTimeInterval(double* seconds)
{
    FAKE_SETTING_CALL("GetMinTimeInterval");
    put(seconds, 0.1);
    return S_OK;
}

HRESULT FakeDriver::GetMeasurementTime(double* seconds)
{
    FAKE_SETTING_CALL("GetMeasurementTime");
    put(seconds, 60.0);
    return S_OK;
}

HRESULT FakeDriver::SetMeasurementMode(int mode)
{
    FAKE_SETTING_CALL("SetMeasurementMode");
    // Only the two indexes that GetMeasurementModeList names are accepted.
    if (mode != 0 && mode != 1)
        return E_INVALIDARG;
    measurementMode = mode;
    return S_OK;
}

HRESULT FakeDriver::SetLampStatus(long, BOOL)
{
    FAKE_IDLE_CALL("SetLampStatus");
    return S_OK;
}

HRESULT FakeDriver::SetPhotometricMode(int mode)
{
    FAKE_SETTING_CALL("SetPhotometricMode");
    // The index has to lie within photometricModes, so an empty list refuses each value.
    if (mode < 0 || mode >= photometricModes.size())
        return E_INVALIDARG;
    photometricMode = mode;
    // Marks the settings as changed until Load succeeds or Save is asked to clear the mark.
    dirty = true;
    return S_OK;
}

HRESULT FakeDriver::ApplySettings()
{
    FAKE_IDLE_CALL("ApplySettings");
    // Counts the settings applied while connected and idle; the setters have already stored their
    // values by then.
    ++applied;
    return S_OK;
}

HRESULT FakeDriver::SetSamplingInterval(int index)
{
    FAKE_SETTING_CALL("SetSamplingInterval");
    // -1 is let through as well as the list's own indexes, and the next step turns it into 0. With
    // three intervals, -1 to 2 pass and 3 is refused.
    if (index < -1 || index >= samplingIntervals.size())
        return E_INVALIDARG;
    samplingInterval = std::max(index, 0);
    return S_OK;
}

HRESULT FakeDriver::SetScanSpeed(int index)
{
    FAKE_SETTING_CALL("SetScanSpeed");
    if (index < -1 || index >= scanSpeeds.size())
        return E_INVALIDARG;
    // As with the sampling interval, -1 is stored as 0, so a negative index is not read back.
    scanSpeed = std::max(index, 0);
    return S_OK;
}

HRESULT FakeDriver::SetTimeInterval(double)
{
    return simple("SetTimeInterval");
}

HRESULT FakeDriver::SetMeasurementTime(double)
{
    return simple("SetMeasurementTime");
}

// ---- ISpectroInstrumentScan ---------------------------------------------------------------------

HRESULT FakeDriver::StartBaselineCorrection(double, double)
{
    FAKE_LINKED_CALL("StartBaselineCorrection");
    if (running)
        return INSTR_E_BUSY;
    ++baselines;
    return S_OK;
}

HRESULT FakeDriver::GetCurrentData(double* wl, double* value)
{
    FAKE_LINKED_CALL("GetCurrentData");
    put(wl, wavelength);
    put(value, reading);
    return S_OK;
}

HRESULT FakeDriver::GetScanRange(double* start, double* end)
{
    FAKE_SETTING_CALL("GetScanRange");
    put(start, scanStart);
    put(end, scanEnd);
    return S_OK;
}

HRESULT FakeDriver::GetSlitWidth(int* index)
{
    FAKE_SETTING_CALL("GetSlitWidth");
    put(index, slitWidth);
    return S_OK;
}

HRESULT FakeDriver::GetSlitWidthList(VARIANT* texts)
{
    FAKE_SETTING_CALL("GetSlitWidthList");
    return putTexts(texts, slitWidths);
}

HRESULT FakeDriver::GetWavelengthRange(double* minimum, double* maximum)
{
    FAKE_SETTING_CALL("GetWavelengthRange");
    put(minimum, minWavelength);
    put(maximum, maxWavelength);
    return S_OK;
}

HRESULT FakeDriver::SetScanRange(double wl1, double wl2)
{
    FAKE_SETTING_CALL("SetScanRange");
    // The limits are checked on the sorted pair, so a downward scan is allowed. With limits 200
    // and 900, the pair 700 and 400 passes and is stored in that order, start 700 and end 400.
    if (std::min(wl1, wl2) < minWavelength || std::max(wl1, wl2) > maxWavelength)
        return E_INVALIDARG;
    scanStart = wl1;
    scanEnd = wl2;
    return S_OK;
}

HRESULT FakeDriver::SetSlitWidth(int index)
{
    FAKE_SETTING_CALL("SetSlitWidth");
    // Unlike the scan speed, -1 is not accepted here.
    if (index < 0 || index >= slitWidths.size())
        return E_INVALIDARG;
    slitWidth = index;
    return S_OK;
}

HRESULT FakeDriver::GoToWavelength(double nm)
{
    FAKE_IDLE_CALL("GoToWavelength");
    if (nm < minWavelength || nm > maxWavelength)
        return E_INVALIDARG;
    // GetCurrentData reports this wavelength from now on; the move is instant.
    wavelength = nm;
    return S_OK;
}

HRESULT FakeDriver::GetWavelengthMoveTime(double from, double to, double* ms)
{
    FAKE_CALL("GetWavelengthMoveTime");
    put(ms, wavelengthMoveMs(from, to));
    return S_OK;
}

HRESULT FakeDriver::GetInstrumentStatus(long* out)
{
    FAKE_LINKED_CALL("GetInstrumentStatus");
    put(out, status);
    return S_OK;
}

HRESULT FakeDriver::GetLampChangeWavelength(double* nm)
{
    FAKE_CALL("GetLampChangeWavelength");
    put(nm, lampChangeWavelength);
    return S_OK;
}

// ---- ISpectroInstrumentCellChanger --------------------------------------------------------------

HRESULT FakeDriver::GetCellPosition(long* cell)
{
    FAKE_SETTING_CALL("GetCellPosition");
    if (!cellChangerAttached)
        return INSTR_E_NO_ACCESSORY;
    FAKE_LINKED_CALL_CHECKS;
    put(cell, cellPosition);
    return S_OK;
}

HRESULT FakeDriver::GetCellCount(long* count)
{
    FAKE_SETTING_CALL("GetCellCount");
    // Writes 0 before the error is returned, so a caller that reads the count despite the failure
    // sees no cells.
    put(count, cellChangerAttached ? cellCount : 0);
    if (!cellChangerAttached)
        return INSTR_E_NO_ACCESSORY;
    return S_OK;
}

HRESULT FakeDriver::GetUsedCellCount(long* count)
{
    FAKE_SETTING_CALL("GetUsedCellCount");
    if (!cellChangerAttached)
        return INSTR_E_NO_ACCESSORY;
    put(count, usedCellCount);
    return S_OK;
}

// Takes a cell index counted from 0, or a negative command. Other negative values than those
// handled below leave the position alone and still succeed.
HRESULT FakeDriver::MoveToCell(long cell)
{
    FAKE_SETTING_CALL("MoveToCell");
    if (!cellChangerAttached)
        return INSTR_E_NO_ACCESSORY;
    FAKE_LINKED_CALL_CHECKS;
    if (cell >= cellCount)
        return E_INVALIDARG;
    // With four used cells, -1 moves from 1 to 2 and from 3 back to 0. The test on usedCellCount
    // avoids a remainder by zero and keeps the position.
    if (cell >= 0)
        cellPosition = cell;
    else if (cell == -1) // the next used cell, round to the first
        cellPosition = usedCellCount > 0 ? (cellPosition + 1) % usedCellCount : cellPosition;
    else if (cell == -3) // the first cell
        cellPosition = 0;
    return S_OK;
}

HRESULT FakeDriver::GetCellMoveTime(long* ms)
{
    FAKE_CALL("GetCellMoveTime");
    put(ms, cellMoveMs);
    return S_OK;
}

HRESULT FakeDriver::GetCellTravelTime(long cells, long* ms)
{
    FAKE_CALL("GetCellTravelTime");
    // Travel time grows in proportion to the distance: at 250 ms per cell, three cells take 750
    // ms.
    put(ms, cellTravelMsPerCell * cells);
    return S_OK;
}

HRESULT FakeDriver::IsCellChangerAttached(BOOL* attached)
{
    FAKE_CALL("IsCellChangerAttached");
    put(attached, cellChangerAttached ? TRUE : FALSE);
    return S_OK;
}

HRESULT FakeDriver::InitializeCellChanger()
{
    FAKE_LINKED_CALL("InitializeCellChanger");
    cellPosition = 0;
    return S_OK;
}

// ---- ISpectroInstrumentSipper -------------------------------------------------------------------

HRESULT FakeDriver::ControlAutoSampleChanger(long)
{
    return simple("ControlAutoSampleChanger");
}

HRESULT FakeDriver::DrivePump(long, long, double)
{
    return simple("DrivePump");
}

HRESULT FakeDriver::AdvanceSipperSequence(long* state, long)
{
    FAKE_CALL("AdvanceSipperSequence");
    // Steps to the state the test prepared, which GetSipperSequenceStatus then reports too.
    sipperState = sipperNextState;
    put(state, sipperNextState);
    return S_OK;
}

HRESULT FakeDriver::ExecuteSipperOperation(long operation, BOOL)
{
    FAKE_CALL("ExecuteSipperOperation");
    return operation >= 1 && operation <= 4 ? S_OK : E_INVALIDARG;
}

HRESULT FakeDriver::GetSipperSequenceStatus(long* state, long* remaining)
{
    FAKE_CALL("GetSipperSequenceStatus");
    put(state, sipperState);
    put(remaining, 0);
    return S_OK;
}

HRESULT FakeDriver::GetSipperOperationList(VARIANT* names)
{
    FAKE_CALL("GetSipperOperationList");
    return putTexts(names, {QStringLiteral("Sip"), QStringLiteral("Sip and rinse"), QStringLiteral("Rinse")});
}

HRESULT FakeDriver::GetPumpSpeedList(VARIANT* texts)
{
    FAKE_CALL("GetPumpSpeedList");
    return putTexts(texts, pumpSpeeds);
}

HRESULT FakeDriver::GetStartKeyStatus(BOOL* pressed)
{
    FAKE_LINKED_CALL("GetStartKeyStatus");
    put(pressed, startKeyPressed ? TRUE : FALSE);
    // Reading uses up the key press, so one press is reported once. It is cleared even if the
    // caller passed null.
    startKeyPressed = false;
    return S_OK;
}

HRESULT FakeDriver::IsSipperAttached(BOOL* attached)
{
    FAKE_CALL("IsSipperAttached");
    put(attached, sipperAttached ? TRUE : FALSE);
    return S_OK;
}

HRESULT FakeDriver::StopPump()
{
    return simple("StopPump");
}

HRESULT FakeDriver::GetSipperType(long* type)
{
    FAKE_CALL("GetSipperType");
    // Without a sipper the caller gets both -1 and E_FAIL, so either one shows that it is absent.
    put(type, sipperAttached ? sipperType : -1);
    return sipperAttached ? S_OK : E_FAIL;
}

// ---- IPersistStream -----------------------------------------------------------------------------

HRESULT FakeDriver::GetClassID(CLSID* out)
{
    if (!out)
        return E_POINTER;
    *out = clsid;
    return S_OK;
}

// Reads a 32-bit length and then that many bytes, the layout Save writes. The settings are
// replaced only once everything has been read, so a failure keeps the old ones.
HRESULT FakeDriver::Load(IStream* stream)
{
    FAKE_CALL("Load");
    if (!stream)
        return E_POINTER;
    quint32 size = 0;
    ULONG read = 0;
    // A stream may succeed and still deliver fewer bytes, so the count is checked as well; a short
    // read becomes STG_E_READFAULT.
    if (HRESULT hr = stream->Read(&size, sizeof size, &read); FAILED(hr) || read != sizeof size)
        return FAILED(hr) ? hr : STG_E_READFAULT;
    // A stored size larger than what follows is a damaged stream, not a reason to allocate it.
    ULARGE_INTEGER here{}, end{};
    // Finds how much is left by seeking to the end, then goes back to just after the length so the
    // data read starts in the right place.
    if (FAILED(stream->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &here)) ||
        FAILED(stream->Seek(makeLargeInteger(0), STREAM_SEEK_END, &end)) ||
        FAILED(stream->Seek(makeLargeInteger(LONGLONG(here.QuadPart)), STREAM_SEEK_SET, nullptr)))
        return STG_E_READFAULT;
    // If the length says 10 and only 6 bytes follow, the load stops here.
    if (size > end.QuadPart - here.QuadPart)
        return STG_E_READFAULT;
    QByteArray bytes(qsizetype(size), '\0');
    if (HRESULT hr = stream->Read(bytes.data(), size, &read); FAILED(hr) || read != size)
        return FAILED(hr) ? hr : STG_E_READFAULT;
    settings = bytes;
    dirty = false;
    return S_OK;
}

HRESULT FakeDriver::Save(IStream* stream, BOOL clearDirty)
{
    FAKE_CALL("Save");
    if (!stream)
        return E_POINTER;
    // The length goes first, because Load needs it to know how much to read.
    const quint32 size = quint32(settings.size());
    if (HRESULT hr = stream->Write(&size, sizeof size, nullptr); FAILED(hr))
        return hr;
    if (HRESULT hr = stream->Write(settings.constData(), size, nullptr); FAILED(hr))
        return hr;
    // The mark is cleared only after both writes succeeded and only on request, so saving a copy
    // can leave the settings marked as changed.
    if (clearDirty)
        dirty = false;
    return S_OK;
}

HRESULT FakeDriver::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    // Counts the length field too: 10 bytes of settings need 14 in the stream.
    size->QuadPart = sizeof(quint32) + ULONGLONG(settings.size());
    return S_OK;
}

#undef FAKE_IDLE_CALL
#undef FAKE_LINKED_CALL_CHECKS
#undef FAKE_LINKED_CALL
#undef FAKE_SETTING_CALL
#undef FAKE_CALL

// ---- History sink -------------------------------------------------------------------------------

HRESULT RecordingHistorySink::AddHistory(VARIANT* value)
{
    ++calls;
    if (!value)
        return E_FAIL;
    if (value->vt == VT_BSTR) {
        lines << QStringFromBSTR(value->bstrVal);
        return S_OK;
    }
    if (value->vt == (VT_BSTR | VT_BYREF)) {
        lines << QStringFromBSTR(value->pbstrVal ? *value->pbstrVal : nullptr);
        return S_OK;
    }
    if (value->vt != (VT_ARRAY | VT_BSTR))
        return E_FAIL;
    SAFEARRAY* array = value->parray;
    // These starting bounds describe an empty range; an array without elements also has its upper
    // bound one below the lower, so the loop is skipped and S_OK returned.
    LONG low = 0, high = -1;
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &low)) ||
        FAILED(SafeArrayGetUBound(array, 1, &high)))
        return S_FALSE;
    // The bounds are taken from the array, as it need not start at 0. If an element fails, the
    // lines added before it stay.
    for (LONG i = low; i <= high; ++i) {
        BSTR text = nullptr;
        if (FAILED(SafeArrayGetElement(array, &i, &text)))
            return S_FALSE;
        lines << QStringFromBSTR(text);
        // SafeArrayGetElement hands out a copy of the string, which has to be freed here.
        SysFreeString(text);
    }
    return S_OK;
}

} // namespace Testing

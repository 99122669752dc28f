/*
 * Passes a module's requests to a COM instrument driver and turns the answers into kept state,
 * messages and stored settings. Plain requests go through call, which takes the shared lock,
 * stores the result and reacts to a time-out; requests that may open a driver window run unlocked
 * and hand their result to call afterwards. Failure words travel beside the results: call files
 * them under the wrapper's address, ReportError fetches them for port errors and showMessage
 * appends them. Settings pass through nested layers (lock bytes, compound file, stream,
 * IPersistStream), each leaving its result in m_hrLast.
 */
#include "Spectro/ModuleFramework/Instrument.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ISpectroInstrumentBaseline.h"
#include "Platform/Com/Runtime.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"

#include <QCoreApplication>
#include <QThread>

#include <map>
#include <mutex>
#include <utility>

namespace Spectrum {

// Part of the stored format: saving and loading both look the stream up by this name, so settings
// saved under another name would no longer be found.
const QString CInstrument::SettingsStreamName = QStringLiteral("Instrument Settings");

namespace {

// Modes of the compound file and stream that hold the driver's settings.
constexpr DWORD CreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE; // 0x1012
// Structured storage opens a stream only with exclusive sharing, so the sharing flag has to stay
// even for reading.
constexpr DWORD ReadMode = STGM_SHARE_EXCLUSIVE | STGM_READ;                      // 0x10

// One driver result with its message in two forms. A wrapper shows either the string of the id or
// the English text, depending on its Texts value, so both must say the same.
struct ErrorEntry {
    HRESULT hr;
    UINT id; // the spectrum module's string
    const char* english;
};

// Searched from the top by errorTextOf, where the first matching code wins. The general COM codes
// in it get an instrument text too, whichever driver call returned them.
constexpr ErrorEntry kErrors[] = {
    {INSTR_E_TIMEOUT, IDS_INSTR_TIMEOUT, "Communications timeout has occurred."},
    {INSTR_E_RETRY, IDS_INSTR_RETRY, "Retry limit exceeded."},
    {INSTR_E_HARDWARE, IDS_INSTR_HARDWARE, "An instrument hardware error has occurred."},
    {INSTR_E_BUSY, IDS_INSTR_BUSY, "The instrument is currently busy."},
    {INSTR_E_NOT_AVAILABLE, IDS_INSTR_INVALID_COMMAND, "An invalid command was received by the instrument."},
    {E_INVALIDARG, IDS_INSTR_INVALID_PARAMETER, "An invalid parameter was received by the instrument."},
    {E_HANDLE, IDS_INSTR_INVALID_HANDLE, "An invalid instrument handle was used."},
    {INSTR_E_NO_COMMUNICATION, IDS_INSTR_NO_COMMUNICATION, "Cannot establish communications."},
    {E_OUTOFMEMORY, IDS_INSTR_MEMORY, "A memory error occurred with the last instrument operation."},
    {INSTR_E_TYPE, IDS_INSTR_TYPE, "Invalid instrument type."},
    {INSTR_E_TIMER, IDS_INSTR_TIMER, "An internal timer error has occurred."},
    {INSTR_E_PORT_SETUP, IDS_INSTR_PORT_SETUP, "DCB Initialization Failure!"},
    {INSTR_E_PORT_OPEN, IDS_INSTR_PORT_OPEN, "Failure Opening Communications Port!"},
};
// The answer for a code that the table lacks. Its own hr is never compared, so it serves only to
// fill the field.
constexpr ErrorEntry kUnknownError = {E_FAIL, IDS_INSTR_UNKNOWN,
                                      "An undetermined error occurred with the instrument."};

// The driver locks by identity. An entry lives while a wrapper holds its lock; a wrapper also
// holds a reference on its driver, so an identity cannot be reused while its entry is alive.
std::mutex g_locksMutex;
std::map<IUnknown*, std::weak_ptr<std::recursive_mutex>> g_locks;

// The lock is never held across a member during which the driver may open a window of its own
// (its initialisation dialog, a message box): InitializeInstrument, GetInitStatus and
// StartBaselineCorrection. The driver answers every other caller busy while its window is open, so
// that the photometer bar and a scan worker get their answer at once instead of waiting for the
// user. The driver is called outside the lock; keep(hr) then keeps its result under the lock.
template <class I, class F, class Keep> HRESULT callWithWindow(const ComPtr<I>& iface, F&& f, Keep&& keep)
{
    // Read without the lock, which works because the interface pointers are set in the constructor
    // and released only there or in the destructor. A missing interface skips keep, so the last
    // result stays as it was.
    if (!iface)
        return E_NOINTERFACE;
    return keep(f(iface.get()));
}

// The words of a driver on each wrapper's last failed connection (the port, its device, the
// reason), and the words the next message of this thread adds to its text.
std::mutex g_failuresMutex;
// Keyed by the wrapper's address and guarded by its own mutex, so the words can be read while
// another thread is inside the driver under the driver lock.
std::map<const void*, QString> g_connectionFailures;
// Set by ReportError and taken by the showMessage call that follows on the same thread. Being
// thread-local, it cannot end up in a message that another thread is building.
thread_local QString t_messageDetail;

void setConnectionFailure(const void* wrapper, const QString& words)
{
    std::lock_guard guard(g_failuresMutex);
    // Empty words remove the entry, so the map holds only wrappers that have something to tell.
    if (words.isEmpty())
        g_connectionFailures.erase(wrapper);
    else
        g_connectionFailures[wrapper] = words;
}

// A driver that names the port and the reason of a failure leaves them for the message.
void keepFailureWords(const void* wrapper, HRESULT hr)
{
    // COM keeps error information per thread, so this has to run on the calling thread right after
    // the driver call. The comparison of the codes rejects information left by some other failure.
    // A successful call leaves earlier words in place.
    if (FAILED(hr))
        if (ErrorInfo info; GetErrorInfo(info) && info.hr == hr)
            setConnectionFailure(wrapper, info.description);
}

QString connectionFailure(const void* wrapper)
{
    std::lock_guard guard(g_failuresMutex);
    const auto it = g_connectionFailures.find(wrapper);
    return it == g_connectionFailures.end() ? QString() : it->second;
}

// Without an application object there is no event loop to queue a box to, so the current thread
// then counts as the right one.
bool onUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

// ---- CInstrumentUserInfo ----------------------------------------------------------------------

CInstrumentUserInfo::~CInstrumentUserInfo() = default;

CInstrumentUserInfo CInstrumentUserInfo::fromInstrumentBar(const QString& name)
{
    CInstrumentUserInfo info;
    info.m_strName = name;
    TEVGetInstrumentUserInfo(name, info.m_strInfo, info.m_arrItemNames, info.m_arrItemValues);
    return info;
}

// ---- Construction ----------------------------------------------------------------------------

std::shared_ptr<std::recursive_mutex> CInstrument::driverLock(IUnknown* driver)
{
    // COM promises the same IUnknown pointer for one object whichever interface is asked, so this
    // pointer and not the one passed in serves as the key. A driver that refuses it gets a private
    // lock, as a null one does.
    ComPtr<IUnknown> identity;
    if (!driver || FAILED(driver->QueryInterface(IUnknown::iid, identity.putVoid())) || !identity)
        return std::make_shared<std::recursive_mutex>();
    // Held from the clean-up to the end, so two wrappers built at the same moment on one driver
    // cannot each create a lock.
    std::lock_guard guard(g_locksMutex);
    for (auto it = g_locks.begin(); it != g_locks.end();) // forget the locks nobody holds
        it = it->second.expired() ? g_locks.erase(it) : std::next(it);
    // A new key starts with an empty weak pointer, and lock() then yields null just as for an
    // expired one; both cases create the mutex below. The map keeps only the weak pointer, so the
    // wrappers alone decide how long the lock lives.
    std::weak_ptr<std::recursive_mutex>& entry = g_locks[identity.get()];
    std::shared_ptr<std::recursive_mutex> lock = entry.lock();
    if (!lock) {
        lock = std::make_shared<std::recursive_mutex>();
        entry = lock;
    }
    return lock;
}

CInstrument::CInstrument(IUnknown* driver, const CInstrumentUserInfo* info, Texts texts) : m_texts(texts)
{
    if (driver) {
        // The chain stops at the first interface the driver lacks, leaving the later pointers
        // null. Releasing those already obtained gives the rule the rest relies on: all six
        // interfaces or none, which is why testing m_pInstrument is enough to know whether there
        // is a driver.
        const bool all =
            SUCCEEDED(driver->QueryInterface(ISpectroInstrument::iid, m_pInstrument.putVoid())) &&
            SUCCEEDED(driver->QueryInterface(ISpectroInstrumentSettings::iid, m_pSettings.putVoid())) &&
            SUCCEEDED(driver->QueryInterface(ISpectroInstrumentScan::iid, m_pScan.putVoid())) &&
            SUCCEEDED(driver->QueryInterface(ISpectroInstrumentCellChanger::iid, m_pCellChanger.putVoid())) &&
            SUCCEEDED(driver->QueryInterface(ISpectroInstrumentSipper::iid, m_pSipper.putVoid())) &&
            SUCCEEDED(driver->QueryInterface(ISpectroInstrumentAdvise::iid, m_pAdvise.putVoid()));
        if (!all)
            releaseInterfaces();
    }
    // Only a complete driver shares its lock: a wrapper without interfaces never calls it.
    m_cs = driverLock(m_pInstrument ? driver : nullptr);
    if (info)
        m_userInfo = *info;
}

CInstrument::~CInstrument()
{
    // Waits until no other wrapper is inside the driver before its references are dropped. The
    // guard ends with this body, before the member m_cs is destroyed, so the mutex still exists
    // when it is unlocked.
    std::lock_guard lock(*m_cs);
    // A later wrapper may be created at the same address and would otherwise inherit these words.
    setConnectionFailure(this, QString());
    releaseInterfaces();
}

void CInstrument::releaseInterfaces()
{
    m_pSettings.reset();
    m_pScan.reset();
    m_pInstrument.reset();
    m_pCellChanger.reset();
    m_pSipper.reset();
    m_pAdvise.reset();
}

void CInstrument::GetUserInfo(CInstrumentUserInfo* out) const
{
    std::lock_guard lock(*m_cs);
    // A null target is ignored, and copying the member onto itself is skipped.
    if (out && out != &m_userInfo)
        *out = m_userInfo;
}

// Tells the last known state without asking the driver; CheckCommunication does ask. Because of
// the shared lock it waits while a locked call of any wrapper on this driver is running.
BOOL CInstrument::IsConnected() const
{
    std::lock_guard lock(*m_cs);
    return m_bConnected;
}

// The result belongs to this wrapper only: calls made through another wrapper of the same driver
// do not show up here.
HRESULT CInstrument::GetLastResult() const
{
    std::lock_guard lock(*m_cs);
    return m_hrLast;
}

// Every plain operation: under the lock, E_NOINTERFACE without the interface, the result kept,
// a time-out disconnects.
template <class I, class F> HRESULT CInstrument::call(const ComPtr<I>& iface, F&& f, bool timeoutHandling)
{
    // The lock has to be re-entrant, because methods such as Connect and SetPhotometricMode
    // already hold it when they come here, and OnTimeout takes it once more.
    std::lock_guard lock(*m_cs);
    // Returns before m_hrLast is touched, so GetLastResult still reports the previous call and not
    // E_NOINTERFACE.
    if (!iface)
        return E_NOINTERFACE;
    m_hrLast = f(iface.get());
    // With timeoutHandling false the time-out is still kept and returned, but the connection flag
    // and the busy count stay as they are.
    if (timeoutHandling && m_hrLast == INSTR_E_TIMEOUT)
        OnTimeout();
    keepFailureWords(this, m_hrLast);
    return m_hrLast;
}

// Takes only the mutex of the words and not the driver lock, so it answers at once even during a
// long driver call.
QString CInstrument::FailureWords() const
{
    return connectionFailure(this);
}

void CInstrument::OnTimeout()
{
    std::lock_guard lock(*m_cs);
    m_nBusyCount = 0;
    m_bConnected = FALSE;
}

void CInstrument::DecrementBusyCount()
{
    // A job that ends after a time-out has already been counted out.
    int count = m_nBusyCount.load();
    // A failed exchange reloads count with the current value, so the test for above 0 is repeated
    // on fresh data. If two threads lower a count of 1 together, one brings it to 0 and the other
    // then leaves the loop.
    while (count > 0 && !m_nBusyCount.compare_exchange_weak(count, count - 1)) {
    }
}

// ---- ISpectroInstrument ----------------------------------------------------------------------

HRESULT CInstrument::Connect()
{
    // Held over the whole step so that clearing the old error, connecting and setting the flag
    // cannot mix with another wrapper's call. ClearErrorInfo comes first, or information from an
    // earlier failure with the same code could pass for this one's.
    std::lock_guard lock(*m_cs);
    ClearErrorInfo();
    // The words of an earlier failure go; those of this one (the port, its device, the reason)
    // are kept by call, which takes the driver's error information: asking for it again here
    // would find it taken and drop the words.
    setConnectionFailure(this, QString());
    const HRESULT hr = call(m_pInstrument, [](ISpectroInstrument* i) { return i->Connect(); });
    // Only S_OK counts as connected, so another success code such as S_FALSE leaves the flag
    // FALSE.
    if (m_pInstrument)
        m_bConnected = hr == S_OK ? TRUE : FALSE;
    return hr;
}

HRESULT CInstrument::Disconnect()
{
    std::lock_guard lock(*m_cs);
    const HRESULT hr = call(m_pInstrument, [](ISpectroInstrument* i) { return i->Disconnect(); });
    // The flag falls whatever the driver answered, so a failed disconnect also leaves the wrapper
    // disconnected.
    if (m_pInstrument)
        m_bConnected = FALSE;
    return hr;
}

HRESULT CInstrument::GetName(char* buffer, int size)
{
    const HRESULT hr = call(m_pInstrument, [&](ISpectroInstrument* i) { return i->GetName(buffer, size); });
    // The box comes after call has given back its hold on the lock, so that waiting for the user
    // need not block other threads. A missing driver is passed to the caller without a box.
    if (FAILED(hr) && hr != E_NOINTERFACE)
        ReportError(hr);
    return hr;
}

HRESULT CInstrument::InitializeInstrument(QWidget* parent)
{
    // The second lambda feeds the finished result through call, which makes no further driver call
    // but does the usual bookkeeping: last result, time-out and failure words.
    return callWithWindow(
        m_pInstrument, [&](ISpectroInstrument* i) { return i->InitializeInstrument(parent); },
        [this](HRESULT hr) { return call(m_pInstrument, [hr](ISpectroInstrument*) { return hr; }); });
}

HRESULT CInstrument::GetInitStatus(BOOL* status)
{
    // The serial generation may tell of an accessory it cannot serve in a box.
    return callWithWindow(
        m_pInstrument, [&](ISpectroInstrument* i) { return i->GetInitStatus(status); },
        [this](HRESULT hr) { return call(m_pInstrument, [hr](ISpectroInstrument*) { return hr; }); });
}

HRESULT CInstrument::IsBusy(BOOL* busy)
{
    return call(m_pInstrument, [&](ISpectroInstrument* i) { return i->IsBusy(busy); });
}

HRESULT CInstrument::StartMeasurement()
{
    return call(m_pInstrument, [](ISpectroInstrument* i) { return i->StartMeasurement(); });
}

HRESULT CInstrument::StopMeasurement()
{
    return call(m_pInstrument, [](ISpectroInstrument* i) { return i->StopMeasurement(); });
}

HRESULT CInstrument::ConnectAndInitialize(QWidget* parent)
{
    // Not one locked step: the initialisation is a window of the driver.
    HRESULT hr = Connect();
    // A failed connection or a missing driver ends here, and the driver is not asked for its
    // state.
    if (hr != S_OK)
        return hr;
    BOOL status = FALSE;
    hr = GetInitStatus(&status);
    // The dialog is opened only when the driver has clearly answered that it is not initialised.
    // If the query itself fails, its error is returned and no window appears.
    if (hr == S_OK && status == 0)
        hr = InitializeInstrument(parent);
    return hr;
}

BOOL CInstrument::CheckCommunication()
{
    std::lock_guard lock(*m_cs);
    if (!m_pInstrument) {
        m_bConnected = FALSE;
        return m_bConnected;
    }
    // Called directly and not through call, because a busy answer must still count as connected
    // and the flag is worked out anew from every result. A time-out also clears the busy count
    // through OnTimeout; other failures only drop the flag.
    m_hrLast = m_pInstrument->CheckCommunication();
    if (m_hrLast == INSTR_E_TIMEOUT)
        OnTimeout();
    m_bConnected = m_hrLast == S_OK || m_hrLast == INSTR_E_BUSY ? TRUE : FALSE;
    return m_bConnected;
}

// ---- ISpectroInstrumentScan ------------------------------------------------------------------

HRESULT CInstrument::StartBaselineCorrection(double wl1, double wl2)
{
    // The newer generation warns of the detector in a box before the baseline starts.
    return callWithWindow(
        m_pScan, [&](ISpectroInstrumentScan* s) { return s->StartBaselineCorrection(wl1, wl2); },
        [this](HRESULT hr) { return call(m_pScan, [hr](ISpectroInstrumentScan*) { return hr; }); });
}

// The index counts the entries of GetSlitWidthList from 0; GetSlitWidthText relies on this.
HRESULT CInstrument::GetSlitWidth(int* index)
{
    return call(m_pScan, [&](ISpectroInstrumentScan* s) { return s->GetSlitWidth(index); });
}

HRESULT CInstrument::GetSlitWidthList(VARIANT* texts)
{
    return call(m_pScan, [&](ISpectroInstrumentScan* s) { return s->GetSlitWidthList(texts); });
}

HRESULT CInstrument::GetSlitWidthText(QString& text)
{
    text.clear();
    Platform::Com::Variant list;
    HRESULT hr = GetSlitWidthList(&list);
    if (FAILED(hr))
        return hr;
    QStringList texts;
    // A list that cannot be unpacked ends with the driver's success code and an empty text, so
    // callers have to test the text as well as the result.
    if (!TevUtil::CVariant::CreateCStringArray(list, texts))
        return hr;
    // Starts outside the list, so a driver that succeeds without writing an index yields an empty
    // text and not the first entry.
    int index = -1;
    hr = GetSlitWidth(&index);
    if (SUCCEEDED(hr) && index >= 0 && index < int(texts.size()))
        text = texts[index];
    return hr;
}

HRESULT CInstrument::GetWavelengthRange(double* minimum, double* maximum)
{
    return call(m_pScan, [&](ISpectroInstrumentScan* s) { return s->GetWavelengthRange(minimum, maximum); });
}

HRESULT CInstrument::GetScanRange(double* start, double* end)
{
    return call(m_pScan, [&](ISpectroInstrumentScan* s) { return s->GetScanRange(start, end); });
}

HRESULT CInstrument::SetScanRange(double wl1, double wl2)
{
    return call(m_pScan, [&](ISpectroInstrumentScan* s) { return s->SetScanRange(wl1, wl2); });
}

HRESULT CInstrument::SetSlitWidth(int index)
{
    return call(m_pScan, [&](ISpectroInstrumentScan* s) { return s->SetSlitWidth(index); });
}

HRESULT CInstrument::GoToWavelength(double nm)
{
    // One lock covers the check and the move, so no other wrapper can slip a command in between
    // them.
    std::lock_guard lock(*m_cs);
    if (m_pInstrument) {
        // Asks the driver directly and not through the member CheckCommunication, so only a
        // time-out changes the connection flag here; any other failure ends the move and leaves
        // the flag alone.
        m_hrLast = m_pInstrument->CheckCommunication();
        if (m_hrLast != S_OK && m_hrLast != INSTR_E_BUSY) {
            if (m_hrLast == INSTR_E_TIMEOUT)
                OnTimeout();
            // This branch does not pass through call, so the driver's words have to be collected
            // here or they would be lost for the message.
            keepFailureWords(this, m_hrLast);
            return m_hrLast;
        }
    }
    return call(m_pScan, [&](ISpectroInstrumentScan* s) { return s->GoToWavelength(nm); });
}

HRESULT CInstrument::GetInstrumentStatus(long* status)
{
    const HRESULT hr =
        call(m_pScan, [&](ISpectroInstrumentScan* s) { return s->GetInstrumentStatus(status); });
    // As in GetName, the box follows after the lock is given back, and a missing interface stays
    // silent.
    if (FAILED(hr) && hr != E_NOINTERFACE)
        ReportError(hr);
    return hr;
}

HRESULT CInstrument::GetCurrentData(double* wavelength, double* value)
{
    return call(m_pScan, [&](ISpectroInstrumentScan* s) { return s->GetCurrentData(wavelength, value); });
}

// ---- ISpectroInstrumentSettings --------------------------------------------------------------

HRESULT CInstrument::AutoZero()
{
    return call(m_pSettings, [](ISpectroInstrumentSettings* s) { return s->AutoZero(); });
}

HRESULT CInstrument::GetDataPoint(double* x, double* y, long index, long* state)
{
    return call(m_pSettings,
                [&](ISpectroInstrumentSettings* s) { return s->GetDataPoint(x, y, index, state); });
}

HRESULT CInstrument::GetPhotometricMode(int* mode)
{
    return call(m_pSettings, [&](ISpectroInstrumentSettings* s) {
        const HRESULT hr = s->GetPhotometricMode(mode);
        // Only a successful answer is shifted: the driver's 0 becomes 1 and its 1 becomes 2. After
        // a failure the value has no meaning in either numbering.
        if (SUCCEEDED(hr) && mode)
            *mode += 1;
        return hr;
    });
}

HRESULT CInstrument::SetPhotometricMode(int mode)
{
    // Setting, checking and applying form one locked step, so another wrapper cannot change the
    // driver's settings halfway. Mode 2 of the caller goes to the driver as 1.
    std::lock_guard lock(*m_cs);
    const HRESULT hr =
        call(m_pSettings, [&](ISpectroInstrumentSettings* s) { return s->SetPhotometricMode(mode - 1); });
    if (FAILED(hr))
        return hr;
    // An instrument that does not answer is not treated as a failed mode change: the driver has
    // taken the mode, and S_OK is returned without applying it. GetLastResult then holds the
    // result of the check, not S_OK.
    if (!CheckCommunication())
        return S_OK;
    return ApplySettings();
}

HRESULT CInstrument::GetPhotometricModeList(VARIANT* names, VARIANT* units)
{
    return call(m_pSettings,
                [&](ISpectroInstrumentSettings* s) { return s->GetPhotometricModeList(names, units); });
}

HRESULT CInstrument::GetSamplingInterval(int* index)
{
    return call(m_pSettings, [&](ISpectroInstrumentSettings* s) { return s->GetSamplingInterval(index); });
}

HRESULT CInstrument::GetSamplingIntervalList(VARIANT* texts)
{
    return call(m_pSettings,
                [&](ISpectroInstrumentSettings* s) { return s->GetSamplingIntervalList(texts); });
}

HRESULT CInstrument::GetScanSpeed(int* index)
{
    return call(m_pSettings, [&](ISpectroInstrumentSettings* s) { return s->GetScanSpeed(index); });
}

HRESULT CInstrument::GetBaselineUsesScanSettings(BOOL* uses)
{
    if (!uses)
        return E_POINTER;
    *uses = FALSE;
    // This interface is optional and not one of the six, so it is queried on each request. A
    // driver without it keeps the FALSE set above and leaves the last result untouched.
    ComPtr<ISpectroInstrumentBaseline> baseline;
    if (!m_pInstrument ||
        FAILED(m_pInstrument->QueryInterface(ISpectroInstrumentBaseline::iid, baseline.putVoid())) ||
        !baseline)
        return S_OK;
    return call(baseline,
                [&](ISpectroInstrumentBaseline* b) { return b->GetBaselineUsesScanSettings(uses); });
}

HRESULT CInstrument::GetScanSpeedList(VARIANT* names)
{
    return call(m_pSettings, [&](ISpectroInstrumentSettings* s) { return s->GetScanSpeedList(names); });
}

HRESULT CInstrument::SetMeasurementMode(int mode)
{
    return call(m_pSettings, [&](ISpectroInstrumentSettings* s) { return s->SetMeasurementMode(mode); });
}

HRESULT CInstrument::ApplySettings()
{
    return call(m_pSettings, [](ISpectroInstrumentSettings* s) { return s->ApplySettings(); });
}

HRESULT CInstrument::SetSamplingInterval(int index)
{
    return call(m_pSettings, [&](ISpectroInstrumentSettings* s) { return s->SetSamplingInterval(index); });
}

HRESULT CInstrument::SetScanSpeed(int index)
{
    return call(m_pSettings, [&](ISpectroInstrumentSettings* s) { return s->SetScanSpeed(index); });
}

HRESULT CInstrument::HasPropertyPage(long page, BOOL* has)
{
    return call(m_pSettings, [&](ISpectroInstrumentSettings* s) { return s->HasPropertyPage(page, has); });
}

HRESULT CInstrument::GetPropertyPageNames(VARIANT* names)
{
    return call(m_pSettings, [&](ISpectroInstrumentSettings* s) { return s->GetPropertyPageNames(names); });
}

HRESULT CInstrument::GetPropertyPage(long page, IUnknown** out)
{
    return call(m_pSettings, [&](ISpectroInstrumentSettings* s) { return s->GetPropertyPage(page, out); });
}

// Works only on a list sorted from small to large, since the search stops at the first entry that
// is too small. On failure the index is -1 and value keeps what the caller had in it; either
// pointer may be null.
BOOL CInstrument::GetSamplingIntervalValue(double* value, int* index, double rangeWidth)
{
    if (index)
        *index = -1;
    Platform::Com::Variant list;
    QStringList texts;
    if (FAILED(GetSamplingIntervalList(&list)) || !TevUtil::CVariant::CreateCStringArray(list, texts))
        return FALSE;
    // An empty list has no interval to offer (reading entry -1 would be out of bounds).
    if (texts.isEmpty())
        return FALSE;
    // Aims at no more than about 1800 points over the range. A width of 899 gives 900 / 1800 =
    // 0.5.
    const double target = (rangeWidth + 1.0) / 1800.0;
    const int count = int(texts.size());
    int chosen = -1;
    // From the second-to-last entry down: the last entry is the fallback and is never compared.
    for (int i = count - 2; i >= 0; --i) {
        // Equality counts as a fit. With the list 0.1, 0.2, 0.5, 1, 2 and a target of 0.5, the
        // walk accepts 1, then 0.5, and stops at 0.2, so index 2 is chosen.
        if (target <= texts[i].toDouble()) {
            chosen = i;
            continue;
        }
        // The entry above the first one that is too small is the answer. If that happens on the
        // first pass, it is the last entry: a width of 3599 gives a target of 2, which 1 does not
        // reach, so index 4 is taken.
        chosen = i + 1;
        break;
    }
    // Still -1 only for a list with one entry, where the loop does not run; that entry, index 0,
    // is then the answer.
    if (chosen == -1)
        chosen = count - 1;
    if (index)
        *index = chosen;
    if (value)
        *value = texts[chosen].toDouble();
    return TRUE;
}

// ---- ISpectroInstrumentCellChanger -----------------------------------------------------------

HRESULT CInstrument::GetCellPosition(long* cell)
{
    return call(m_pCellChanger, [&](ISpectroInstrumentCellChanger* c) { return c->GetCellPosition(cell); });
}

HRESULT CInstrument::GetCellCount(long* count)
{
    return call(m_pCellChanger, [&](ISpectroInstrumentCellChanger* c) { return c->GetCellCount(count); });
}

HRESULT CInstrument::GetUsedCellCount(long* count)
{
    return call(m_pCellChanger, [&](ISpectroInstrumentCellChanger* c) { return c->GetUsedCellCount(count); });
}

HRESULT CInstrument::MoveToCell(long cell)
{
    return call(m_pCellChanger, [&](ISpectroInstrumentCellChanger* c) { return c->MoveToCell(cell); });
}

HRESULT CInstrument::IsCellChangerAttached(BOOL* attached)
{
    // The false keeps a time-out of this query from disconnecting the instrument or clearing its
    // busy count; the result is still stored.
    return call(
        m_pCellChanger, [&](ISpectroInstrumentCellChanger* c) { return c->IsCellChangerAttached(attached); },
        false);
}

HRESULT CInstrument::InitializeCellChanger()
{
    return call(m_pCellChanger, [](ISpectroInstrumentCellChanger* c) { return c->InitializeCellChanger(); });
}

// ---- ISpectroInstrumentSipper ----------------------------------------------------------------

HRESULT CInstrument::ExecuteSipperOperation(long operation, BOOL flag)
{
    return call(m_pSipper,
                [&](ISpectroInstrumentSipper* s) { return s->ExecuteSipperOperation(operation, flag); });
}

HRESULT CInstrument::AdvanceSipperSequence(long* state, long parameter)
{
    return call(m_pSipper,
                [&](ISpectroInstrumentSipper* s) { return s->AdvanceSipperSequence(state, parameter); });
}

HRESULT CInstrument::GetSipperSequenceStatus(long* state, long* remaining)
{
    return call(m_pSipper,
                [&](ISpectroInstrumentSipper* s) { return s->GetSipperSequenceStatus(state, remaining); });
}

HRESULT CInstrument::GetPumpSpeedList(VARIANT* texts)
{
    return call(m_pSipper, [&](ISpectroInstrumentSipper* s) { return s->GetPumpSpeedList(texts); });
}

HRESULT CInstrument::SetTimeInterval(double seconds)
{
    return call(m_pSettings, [&](ISpectroInstrumentSettings* s) { return s->SetTimeInterval(seconds); });
}

HRESULT CInstrument::SetMeasurementTime(double seconds)
{
    return call(m_pSettings, [&](ISpectroInstrumentSettings* s) { return s->SetMeasurementTime(seconds); });
}

HRESULT CInstrument::GetWavelengthMoveTime(double from, double to, double* ms)
{
    std::lock_guard lock(*m_cs);
    return m_pScan ? m_pScan->GetWavelengthMoveTime(from, to, ms) : E_NOINTERFACE;
}

HRESULT CInstrument::GetLampChangeWavelength(double* nm)
{
    std::lock_guard lock(*m_cs);
    return m_pScan ? m_pScan->GetLampChangeWavelength(nm) : E_NOINTERFACE;
}

HRESULT CInstrument::GetCellMoveTime(long* ms)
{
    return call(
        m_pCellChanger, [&](ISpectroInstrumentCellChanger* c) { return c->GetCellMoveTime(ms); }, false);
}

HRESULT CInstrument::GetCellTravelTime(long cells, long* ms)
{
    return call(
        m_pCellChanger, [&](ISpectroInstrumentCellChanger* c) { return c->GetCellTravelTime(cells, ms); },
        false);
}

HRESULT CInstrument::IsCellChangerBusy(BOOL* busy)
{
    return call(m_pCellChanger, [&](ISpectroInstrumentCellChanger* c) { return c->IsBusy(busy); });
}

HRESULT CInstrument::IsSipperBusy(BOOL* busy)
{
    return call(m_pSipper, [&](ISpectroInstrumentSipper* s) { return s->IsBusy(busy); });
}

HRESULT CInstrument::GetStartKeyStatus(BOOL* pressed)
{
    return call(m_pSipper, [&](ISpectroInstrumentSipper* s) { return s->GetStartKeyStatus(pressed); });
}

HRESULT CInstrument::IsSipperAttached(BOOL* attached)
{
    // As with the cell changer's query, a time-out here is stored but does not disconnect.
    return call(
        m_pSipper, [&](ISpectroInstrumentSipper* s) { return s->IsSipperAttached(attached); }, false);
}

HRESULT CInstrument::StopPump()
{
    return call(m_pSipper, [](ISpectroInstrumentSipper* s) { return s->StopPump(); });
}

HRESULT CInstrument::GetSipperType(long* type)
{
    return call(
        m_pSipper, [&](ISpectroInstrumentSipper* s) { return s->GetSipperType(type); }, false);
}

// ---- ISpectroInstrumentAdvise ----------------------------------------------------------------

HRESULT CInstrument::AdviseHistory(IUnknown* sink)
{
    return call(m_pAdvise, [&](ISpectroInstrumentAdvise* a) { return a->Advise(sink); });
}

HRESULT CInstrument::UnadviseHistory()
{
    // Unadvise takes no argument that would name a sink, so this call cannot say which
    // registration it means to end.
    return call(m_pAdvise, [](ISpectroInstrumentAdvise* a) { return a->Unadvise(); });
}

// ---- Messages --------------------------------------------------------------------------------

int CInstrument::showMessage(UINT id, const QString& english, UINT style)
{
    // Takes the words and empties the variable in one step, so they appear in one box and not
    // again in the next message of this thread.
    const QString detail = std::exchange(t_messageDetail, QString());
    TevUtil::Message message;
    message.style = style;
    if (m_texts == Texts::Spectrum) {
        message.id = id;
        message.text = frameworkString(id);
    } else {
        message.text = english;
    }
    if (!detail.isEmpty())
        message.text += QStringLiteral("\n\n") + detail;
    // Only on this path does the return value come from the user. A prompt whose Cancel matters
    // must therefore be called on the user-interface thread.
    if (onUiThread())
        return TevUtil::messageService().show(message);
    // The message is captured by value, because this method has returned and its locals are gone
    // by the time the queued box is shown.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [message] { TevUtil::messageService().show(message); },
        Qt::QueuedConnection);
    return IDOK;
}

namespace {
const ErrorEntry& errorTextOf(HRESULT hr)
{
    // A linear search is enough for so short a table. The returned reference stays valid, since
    // both the table and the fallback are constants with static lifetime.
    for (const ErrorEntry& e : kErrors)
        if (e.hr == hr)
            return e;
    return kUnknownError;
}
} // namespace

QString CInstrument::ErrorText(HRESULT hr) const
{
    // Uses the same lookup as ReportError, so the text returned and the text shown agree. The
    // driver's own words are not part of it; FailureWords gives those.
    const ErrorEntry& text = errorTextOf(hr);
    return m_texts == Texts::Spectrum ? frameworkString(text.id) : QString::fromUtf8(text.english);
}

int CInstrument::ReportError(HRESULT hr)
{
    if (hr == S_OK)
        return 0;
    // A time-out may already have been handled by call, and doing it again only repeats the same
    // reset. The retry limit is not handled there, so this is where it disconnects the instrument.
    if (hr == INSTR_E_TIMEOUT || hr == INSTR_E_RETRY)
        OnTimeout();
    // Only the two port errors carry the driver's words into the box. They have to be stored
    // before showMessage, which takes them.
    if (hr == INSTR_E_PORT_OPEN || hr == INSTR_E_PORT_SETUP)
        t_messageDetail = connectionFailure(this);
    const ErrorEntry& text = errorTextOf(hr);
    return showMessage(text.id, QString::fromUtf8(text.english), MB_OK);
}

int CInstrument::PromptCellChangerInitialization()
{
    long count = 0;
    // More than 6 cells selects the micro cuvette text, with 12 as the exception: 8 or 16 cells
    // ask for an empty micro cuvette, while 6 or 12 ask to remove all cuvettes. If the count
    // cannot be read, the second text is used as well.
    const bool micro = SUCCEEDED(GetCellCount(&count)) && count > 6 && count != 12;
    if (micro)
        return showMessage(
            IDS_INSTR_PREPARE_MICRO_CELL,
            QStringLiteral("Please place an empty micro cuvette in the cell positioner\n and close "
                           "the sample compartment. Select \"OK\" to continue."),
            MB_OKCANCEL | MB_ICONINFORMATION);
    return showMessage(
        IDS_INSTR_EMPTY_CELL_CHANGER,
        QStringLiteral("Please remove all cuvettes from the cell positioner and\n close the sample "
                       "compartment. Select \"OK\" to continue."),
        MB_OKCANCEL | MB_ICONINFORMATION);
}

int CInstrument::PromptSipperInstallation()
{
    return showMessage(
        IDS_INSTR_CONFIRM_SIPPER,
        QStringLiteral("Please confirm installation of the sipper.\nSelect \"OK\" to continue."),
        MB_OKCANCEL | MB_ICONINFORMATION);
}

// ---- Settings persistence --------------------------------------------------------------------

HRESULT CInstrument::GetPersistStream(IPersistStream** out)
{
    std::lock_guard lock(*m_cs);
    // Set beforehand so that an early return without a driver reports a failure and not the result
    // of some earlier call.
    m_hrLast = E_UNEXPECTED;
    if (!out)
        return m_hrLast = E_POINTER;
    *out = nullptr;
    if (!m_pInstrument)
        return m_hrLast;
    // On success the caller receives a reference that it must release; the methods below leave
    // that to a ComPtr. After a failure the pointer is null again, whatever the driver wrote
    // there.
    m_hrLast = m_pInstrument->QueryInterface(IPersistStream::iid, reinterpret_cast<void**>(out));
    if (FAILED(m_hrLast))
        *out = nullptr;
    return m_hrLast;
}

HRESULT CInstrument::SaveToStream(IStream* stream)
{
    std::lock_guard lock(*m_cs);
    m_hrLast = E_UNEXPECTED;
    if (!m_pInstrument)
        return m_hrLast;
    ComPtr<IPersistStream> persist;
    // The nested call takes the same lock again and has already stored its own error in m_hrLast,
    // so returning that member passes on the exact cause.
    if (FAILED(GetPersistStream(persist.put())))
        return m_hrLast;
    // TRUE asks the driver to clear its mark for unsaved changes. Nothing here writes a class id
    // ahead of the driver's data, so loading does not check which driver they came from.
    return m_hrLast = persist->Save(stream, TRUE);
}

HRESULT CInstrument::LoadFromStream(IStream* stream)
{
    std::lock_guard lock(*m_cs);
    m_hrLast = E_UNEXPECTED;
    if (!m_pInstrument || !stream)
        return m_hrLast;
    ComPtr<IPersistStream> persist;
    if (FAILED(GetPersistStream(persist.put())))
        return m_hrLast;
    // Reads from the stream's current position, so a caller passing its own stream has to place it
    // at the start of the driver's data.
    return m_hrLast = persist->Load(stream);
}

HRESULT CInstrument::SaveSettingsToStorage(IStorage* storage)
{
    std::lock_guard lock(*m_cs);
    m_hrLast = E_UNEXPECTED;
    if (!m_pInstrument || !storage)
        return m_hrLast;
    ComPtr<IStream> stream;
    // The create flag replaces a stream of this name that is already in the storage, so saving
    // twice leaves one set of settings, the later one.
    m_hrLast = storage->CreateStream(olestr(SettingsStreamName), CreateMode, 0, 0, stream.put());
    if (FAILED(m_hrLast))
        return m_hrLast;
    // The stream is released as this method returns, so it is already closed when SaveSettings
    // commits the storage.
    return SaveToStream(stream.get());
}

HRESULT CInstrument::LoadSettingsFromStorage(IStorage* storage)
{
    std::lock_guard lock(*m_cs);
    m_hrLast = E_UNEXPECTED;
    if (!m_pInstrument || !storage)
        return m_hrLast;
    ComPtr<IStream> stream;
    // A storage without this stream makes the open fail; the driver is then not called and keeps
    // its current settings.
    m_hrLast = storage->OpenStream(olestr(SettingsStreamName), nullptr, ReadMode, 0, stream.put());
    if (FAILED(m_hrLast))
        return m_hrLast;
    return LoadFromStream(stream.get());
}

HRESULT CInstrument::SaveSettings(ILockBytes** lockBytes)
{
    std::lock_guard lock(*m_cs);
    m_hrLast = E_UNEXPECTED;
    if (!m_pInstrument || !lockBytes)
        return m_hrLast;
    // Remembers who supplied the lock bytes, since the error path may release only those created
    // here.
    const bool created = *lockBytes == nullptr;
    if (created) {
        // The null handle asks for a new memory block, and TRUE ties that block to the lock bytes:
        // their last Release frees it.
        m_hrLast = CreateILockBytesOnHGlobal(nullptr, TRUE, lockBytes);
        if (FAILED(m_hrLast)) {
            *lockBytes = nullptr;
            return m_hrLast;
        }
    }
    ComPtr<IStorage> storage;
    // The create flag discards what caller-supplied lock bytes held, so the old settings are gone
    // even if a later step fails.
    m_hrLast = StgCreateDocfileOnILockBytes(*lockBytes, CreateMode, 0, storage.put());
    if (FAILED(m_hrLast)) {
        // New lock bytes are released and the caller's pointer set back to null, so nothing is
        // left to free; lock bytes the caller brought along stay untouched.
        if (created) {
            (*lockBytes)->Release();
            *lockBytes = nullptr;
        }
        return m_hrLast;
    }
    if (FAILED(SaveSettingsToStorage(storage.get())))
        return m_hrLast;
    // Flushes the compound file into the lock bytes before the storage closes. It must come last,
    // after the stream has been written, and its result becomes the result of the whole save.
    return m_hrLast = storage->Commit(STGC_DEFAULT);
}

HRESULT CInstrument::LoadSettings(ILockBytes* lockBytes)
{
    std::lock_guard lock(*m_cs);
    m_hrLast = E_UNEXPECTED;
    if (!m_pInstrument || !lockBytes)
        return m_hrLast;
    ComPtr<IStorage> storage;
    // Opens the compound file for reading only. Bytes that do not hold one make this fail, and the
    // driver is then not touched. The lock bytes remain the caller's.
    m_hrLast = StgOpenStorageOnILockBytes(lockBytes, nullptr, ReadMode, nullptr, 0, storage.put());
    if (FAILED(m_hrLast))
        return m_hrLast;
    return LoadSettingsFromStorage(storage.get());
}

} // namespace Spectrum

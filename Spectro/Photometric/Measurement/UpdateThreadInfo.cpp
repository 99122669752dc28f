/*
 * Runs photometric reading passes on a worker thread that sleeps between them. Start hands over
 * the host, status sink and instrument and wakes WorkStep, which checks the instrument, walks the
 * run's entries through readFixed and readScan, returns to the first wavelength and reports one
 * result code. Scans and their points are obtained from the document by request and answer, with
 * the pending kind and the reply guarded by one lock. Inside the reading steps a stop or an
 * instrument failure travels as internal_exception and is turned back into a code before the pass
 * ends.
 */
#include "Spectro/Photometric/Measurement/UpdateThreadInfo.h"

#include "Container/Interfaces/IPhotometerStatus.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"

#include <algorithm>
#include <cmath>

namespace Photometric {

namespace {

// The driver's one-point reading mode, switched on around each fixed reading and off again.
constexpr int kOnePointMode = 2;
constexpr int kOnePointModeOff = -1;

} // namespace

CUpdateThreadInfo::CUpdateThreadInfo(CMeasurementRun& run) : m_run(run)
{
    // The events and flags are already built when this body runs, so the worker can wait on them
    // as soon as its thread begins.
    if (!StartWorker())
        m_quitting.store(TRUE); // no thread: every pass is refused
}

CUpdateThreadInfo::~CUpdateThreadInfo()
{
    // The thread must be gone before the events, the lock and the host are destroyed, since
    // WorkStep uses them.
    Quit();
}

BOOL CUpdateThreadInfo::Start(int mode, Host host, IPhotometerStatus* status,
                              Spectrum::CInstrument* instrument)
{
    if (m_quitting.load() || !m_idle.isSet())
        return FALSE;
    // The host has no lock of its own; it is replaced only while idle is set, when no pass is
    // reading it.
    m_host = std::move(host);
    m_status.store(status);
    m_instrument.store(instrument);
    m_mode.store(mode);
    m_stopRequested.store(FALSE);
    // WorkStep lowers this count again at the end of the pass, before it sets idle.
    if (instrument)
        instrument->IncrementBusyCount();
    // Running from here on, so that a Stop that comes before the worker wakes is kept.
    m_stop.reset();
    m_idle.reset();
    // Set last, because the worker reads the mode, the host and the pointers as soon as it wakes.
    m_start.set();
    return TRUE;
}

void CUpdateThreadInfo::Stop()
{
    if (m_idle.isSet())
        return;
    m_stopRequested.store(TRUE);
    // The stop event only wakes the worker's own waits, so a scan in progress has to be ended
    // through the host as well.
    if (m_scanRunning.load() && m_host.stopScan)
        m_host.stopScan();
    m_stop.set();
}

void CUpdateThreadInfo::SignalStopIfRunning()
{
    if (!m_idle.isSet())
        m_stop.set();
}

void CUpdateThreadInfo::Quit()
{
    if (!HasWorker())
        return;
    // Raised before the thread is asked to end, so that Start refuses, new requests fail at once
    // and a pass that is just ending no longer calls done.
    m_quitting.store(TRUE);
    EndWorker();
}

void CUpdateThreadInfo::RequestEnd()
{
    if (m_scanRunning.load() && m_host.stopScan)
        m_host.stopScan();
    // Quit comes before start: a worker woken by start then finds quit set and leaves its loop. In
    // the other order it could consume the start, see no quit and go back to waiting.
    m_quit.set();
    m_stop.set();
    m_start.set();
}

void CUpdateThreadInfo::OnScanFinished(int code)
{
    // The code is stored before the event is set, so the worker that wakes in readScan reads the
    // code of this scan.
    m_scanResult.store(code);
    m_scanRunning.store(FALSE);
    m_scanDone.set();
}

// The pending request's kinds: an answer to anything else (a request given up after a stop) is
// dropped.
enum PendingRequest : int { PendingNone = 0, PendingStart = 1, PendingData = 2 };

void CUpdateThreadInfo::AnswerScanStart(bool started)
{
    std::lock_guard lock(m_answerLock);
    // A late answer must not set m_answer, or the next request would take it for its own.
    if (m_pending != PendingStart)
        return;
    m_scanStarted = started;
    m_pending = PendingNone;
    m_answer.set();
}

void CUpdateThreadInfo::AnswerScanData(std::optional<ScanData> data)
{
    std::lock_guard lock(m_answerLock);
    if (m_pending != PendingData)
        return;
    m_scanData = std::move(data);
    m_pending = PendingNone;
    m_answer.set();
}

// With an absorbance of 0.75 and a blank of 0.125 the result is 0.625; with 47.5 T% and a blank of
// 0.95 it is 50. The dividing modes need a blank that is not zero.
double CUpdateThreadInfo::ApplyBlank(double value, double blank, int mode)
{
    switch (mode) {
    case 2: // Abs
    case 3: // energy
        return value - blank;
    case 1: // T%
    case 4: // R%
        return value / blank;
    default:
        return value;
    }
}

int CUpdateThreadInfo::ResultCode(HRESULT hr)
{
    // The time-out is singled out before the sign test, which would otherwise be free to report it
    // as a plain error.
    if (hr == INSTR_E_TIMEOUT)
        return ResultTimeout;
    return hr < 0 ? ResultError : ResultOk;
}

// The stop event is manual-reset, so a stop stays visible to each later check until the next Start
// clears it.
void CUpdateThreadInfo::CheckStop()
{
    if (m_stop.isSet())
        throw internal_exception{ResultStopped};
}

void CUpdateThreadInfo::CheckResult(HRESULT hr)
{
    if (const int code = ResultCode(hr))
        throw internal_exception{code};
}

// The awaited event stands first in the list, so only its own wake gives WAIT_OBJECT_0; a stop, a
// quit or a failed wait gives false.
bool CUpdateThreadInfo::waitFor(Platform::Sync::Event& event, bool stopWakes)
{
    if (stopWakes)
        return Platform::Sync::waitForMultiple({&event, &m_quit, &m_stop}, false, INFINITE) == WAIT_OBJECT_0;
    return Platform::Sync::waitForMultiple({&event, &m_quit}, false, INFINITE) == WAIT_OBJECT_0;
}

bool CUpdateThreadInfo::requestScanStart(const ScanRequest& request)
{
    if (m_quitting.load() || !m_host.startScan)
        return false;
    {
        // The request is marked pending before the host is called, since the answer may arrive
        // before the wait begins. The lock is released first, because the answering thread needs
        // it.
        std::lock_guard lock(m_answerLock);
        m_pending = PendingStart;
        m_scanStarted = false;
    }
    m_host.startScan(request);
    const bool answered = waitFor(m_answer, true);
    std::lock_guard lock(m_answerLock);
    // An answer can still slip in between the wake and this lock. Clearing both the pending kind
    // and the event keeps it from satisfying the next request.
    if (!answered) {
        m_pending = PendingNone;
        m_answer.reset();
        return false;
    }
    return m_scanStarted;
}

// With stopWakes false the wait outlasts a stop that is already set, which readScan needs when it
// clears up after a stopped scan; quit still ends the wait.
std::optional<CUpdateThreadInfo::ScanData> CUpdateThreadInfo::requestScanData(bool stopWakes)
{
    if (m_quitting.load() || !m_host.takeScanData)
        return std::nullopt;
    {
        std::lock_guard lock(m_answerLock);
        m_pending = PendingData;
        m_scanData.reset();
    }
    m_host.takeScanData();
    const bool answered = waitFor(m_answer, stopWakes);
    std::lock_guard lock(m_answerLock);
    if (!answered) {
        m_pending = PendingNone;
        m_answer.reset();
        return std::nullopt;
    }
    return std::move(m_scanData);
}

void CUpdateThreadInfo::WorkStep()
{
    for (;;) {
        if (m_start.wait(INFINITE) != WAIT_OBJECT_0 || m_quit.isSet())
            break;
        int result = ResultOk;
        // A wake in any other mode reads nothing and reports nothing, but still goes through the
        // clean-up below and sets idle.
        const bool read = m_mode.load() == ModeRead;
        if (read)
            result = runPass();
        const auto done = m_host.done; // Start may replace the host once idle is set
        if (Spectrum::CInstrument* instrument = m_instrument.exchange(nullptr))
            instrument->DecrementBusyCount();
        m_mode.store(ModeIdle);
        m_status.store(nullptr);
        // Idle before the document hears of the end, so that it may start the next pass at once.
        m_idle.set();
        if (read && done && !m_quitting.load())
            done(result);
        if (m_quit.isSet())
            break;
    }
    // A quit seen right after the start wait skips the set inside the loop, so idle is set here
    // for whoever waits on it.
    m_idle.set();
}

int CUpdateThreadInfo::prepareInstrument()
{
    Spectrum::CInstrument* instrument = m_instrument.load();
    if (!instrument)
        return ResultError;
    if (!instrument->CheckCommunication())
        return instrument->GetLastResult() == INSTR_E_TIMEOUT ? ResultTimeout : ResultError;
    BOOL busy = FALSE;
    if (const HRESULT hr = instrument->IsBusy(&busy); FAILED(hr))
        return hr == INSTR_E_TIMEOUT ? ResultTimeout : ResultError;
    if (busy)
        return ResultBusy;
    if (m_host.applySettings) {
        if (IPhotometerStatus* status = m_status.load())
            status->SetText(m_host.setupText);
        // A driver without settings of its own answers a failure; only a silent line ends the pass.
        if (instrument->ApplySettings() == INSTR_E_TIMEOUT)
            return ResultTimeout;
    }
    if (m_host.timeFromFirstWavelength && m_run.GetEntryCount() > 0) {
        double first = 0.0, end = 0.0;
        // A scan entry starts at its first limit, so a range from 800 to 400 sends the instrument
        // to 800 before the clock starts.
        if (m_run.GetEntryType(0) == CMeasurementRun::EntryFixed ? !m_run.GetFixedEntry(0, &first)
                                                                 : !m_run.GetScanEntry(0, &first, &end))
            return ResultError;
        instrument->GoToWavelength(first);
        m_run.StartTiming(m_run.GetTimingWindow());
    }
    return ResultOk;
}

int CUpdateThreadInfo::runPass()
{
    Spectrum::CInstrument* instrument = m_instrument.load();
    const int n = m_run.GetEntryCount();
    double firstWavelength = 0.0;
    int fixedIndex = 0;
    int result = prepareInstrument();
    if (result != ResultOk)
        return result;
    try {
        for (int i = 0; i < n; ++i) {
            CheckStop();
            // Preset so that an entry the run cannot supply ends the pass as an error through the
            // plain break.
            result = ResultError;
            if (m_run.GetEntryType(i) == CMeasurementRun::EntryScan) {
                double nm1 = 0.0, nm2 = 0.0;
                if (!m_run.GetScanEntry(i, &nm1, &nm2))
                    break;
                if (i == 0)
                    firstWavelength = nm1;
                ScanData data;
                result = readScan(nm1, nm2, data);
                if (result != ResultOk)
                    break;
                // Only complete pairs are stored: 401 x values with 400 y values give 400 points.
                const int count = int(std::min(data.x.size(), data.y.size()));
                m_run.AddScanResult(data.x.data(), data.y.data(), count);
            } else {
                double nm = 0.0;
                if (!m_run.GetFixedEntry(i, &nm))
                    break;
                if (i == 0)
                    firstWavelength = nm;
                double value = 0.0;
                result = readFixed(nm, fixedIndex, &value);
                if (result != ResultOk)
                    break;
                ++fixedIndex;
                m_run.AddFixedResult(value);
            }
        }
    } catch (const internal_exception& e) {
        result = e.code;
    }
    // Only a complete pass returns to the start. A failure here replaces the result code, though
    // the values already appended stay in the run.
    if (result == ResultOk && instrument) {
        try {
            if (IPhotometerStatus* status = m_status.load())
                status->SetText(m_host.slewingText);
            // The monochromator waits at the first wavelength for the next sample.
            CheckResult(instrument->GoToWavelength(firstWavelength));
        } catch (const internal_exception& e) {
            result = e.code;
        }
    }
    return result;
}

// The index counts fixed entries only, because the blanks are looked up by it: in a run of fixed,
// scan, fixed, the last entry uses blank 1, not 2.
int CUpdateThreadInfo::readFixed(double nm, int fixedIndex, double* out)
{
    Spectrum::CInstrument* instrument = m_instrument.load();
    try {
        if (!instrument)
            throw internal_exception{ResultError};
        long cell = 0;
        double blank = 1.0;
        int blankMode = 0;
        bool known = false;
        int changer = 0;
        // Without a changer, or with no cells in use, the blank of cell 0 applies.
        if (m_run.GetCellChangerUse(&changer)) {
            if (changer) {
                long used = 1;
                CheckResult(instrument->GetUsedCellCount(&used));
                if (used > 0)
                    CheckResult(instrument->GetCellPosition(&cell));
                else
                    cell = 0;
            }
            known = m_run.GetCellBlank(int(cell), fixedIndex, &blank, &blankMode) != FALSE;
        }
        if (IPhotometerStatus* status = m_status.load())
            status->SetText(m_host.slewingText);
        CheckStop();
        CheckResult(instrument->GoToWavelength(nm));
        CheckStop();
        instrument->SetMeasurementMode(kOnePointMode);
        double readAt = nm, value = 0.0;
        const HRESULT hr = instrument->GetCurrentData(&readAt, &value);
        // The mode is switched off before the reading's result is checked, so a failed reading
        // does not leave it on.
        instrument->SetMeasurementMode(kOnePointModeOff);
        CheckResult(hr);
        if (known && blankMode >= 1 && blankMode <= 4)
            value = ApplyBlank(value, blank, blankMode);
        *out = value;
        if (IPhotometerStatus* status = m_status.load())
            status->SetData(readAt, value);
        // A stop that came during the reading makes runPass drop this value, although the status
        // bar has already shown it.
        CheckStop();
    } catch (const internal_exception& e) {
        return e.code;
    }
    return ResultOk;
}

int CUpdateThreadInfo::readScan(double nm1, double nm2, ScanData& data)
{
    Spectrum::CInstrument* instrument = m_instrument.load();
    int result = ResultOk;
    try {
        if (!instrument)
            throw internal_exception{ResultError};
        ScanRequest request;
        request.start = nm1;
        request.end = nm2;
        // The width is passed without its sign, as a range may run downwards: 800 to 400 gives
        // 400.
        if (!instrument->GetSamplingIntervalValue(&request.interval, &request.intervalIndex,
                                                  std::fabs(nm2 - nm1)))
            throw internal_exception{ResultError};
        request.speed = m_host.defaultScanSpeed;
        int speed = 0;
        if (SUCCEEDED(instrument->GetScanSpeed(&speed)))
            request.speed = speed;
        // A speed outside 0 to 3, whether from the host's default or from the instrument, falls
        // back to 0.
        if (request.speed < 0 || request.speed > 3)
            request.speed = 0;
        m_scanResult.store(ResultOk);
        // A scan given up after a stop may have set this event with nobody waiting; left set, it
        // would end the new scan's wait at once.
        m_scanDone.reset();
        m_scanRunning.store(TRUE);
        if (!requestScanStart(request))
            throw internal_exception{m_stop.isSet() ? ResultStopped : ResultError};
        if (!waitFor(m_scanDone, true))
            throw internal_exception{ResultStopped};
        m_scanRunning.store(FALSE);
        if (const int code = m_scanResult.load()) {
            SignalStopIfRunning();
            throw internal_exception{code == ResultStopped || code == ResultTimeout ? code : ResultError};
        }
        std::optional<ScanData> taken = requestScanData(true);
        if (!taken)
            throw internal_exception{m_stop.isSet() ? ResultStopped : ResultError};
        data = std::move(*taken);
    } catch (const internal_exception& e) {
        result = e.code;
        m_scanRunning.store(FALSE);
        // The partial data set leaves the graph; its points go with the answer.
        requestScanData(false);
    }
    // Reached after success and failure alike, so both calls are made however the scan ended.
    if (instrument) {
        instrument->SetSamplingInterval(-1);
        instrument->SetScanSpeed(-1);
    }
    return result;
}

} // namespace Photometric

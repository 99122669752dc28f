/*
 * Drives one instrument over a single link handle: opening and closing, settings transfer,
 * initialisation, baseline, scans, cell changer, sippers and X-Y stage. m_state names the long job
 * that holds the link, and run() lets a short command through in Idle only. A scan hands the link
 * to a worker thread that fills m_buffer and publishes the count in m_received; PollBusy() notices
 * its end and joins it. Blocking waits set m_waiting, which turns other commands away meanwhile.
 * An exchange that fails outright closes the link, while an error code from a working exchange
 * leaves it open.
 */
#include "Spectro/Instruments/UVComSrc/RX62X/VantorDevice.h"

#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <new>

namespace {

// The progress word of a job that still goes on. PollBusy() takes any other word as the end; the
// blocking waits take only 0 as a good end and answer E_UNEXPECTED for the rest.
constexpr WORD ProgressRunning = 0xFFF3;
// Reads in a row that bring no point. The count runs on from the running phase, but it is compared
// with this limit only after the instrument has reported the end of the scan.
constexpr int EmptyReadLimit = 10;
// Exchanges of the worker and of the waits start at least this far apart, so that an instantly
// answering instrument gets at most 200 a second.
constexpr auto PollPause = std::chrono::milliseconds(5);
// Used when the registry holds no usable Timeout: the blocking waits then give up after 60
// seconds.
constexpr int DefaultWaitTimeoutMs = 60000;

// Set while a wait runs: every other call into the link is refused meanwhile.
class WaitScope {
public:
    // The destructor clears the flag on each way out of a wait, early returns included. The checks
    // inside a wait call the Uv3 functions directly, because run() would refuse them while the
    // flag is set.
    explicit WaitScope(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
    ~WaitScope() { m_flag = false; }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    std::atomic<bool>& m_flag;
};

// Notes the application's quit request while a stage wait processes events on the GUI thread.
class QuitWatch : public QObject {
public:
    // Qt accepts an event filter only from an object of the same thread, so a wait on another
    // thread installs none and its flag stays false. The flag is cleared first, so that a quit
    // seen by an earlier wait does not end this one. The QObject destructor removes the filter.
    explicit QuitWatch(std::atomic<bool>* seen) : m_seen(seen)
    {
        *m_seen = false;
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread())
            app->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Quit)
            *m_seen = true;
        // The event is only noted: false passes it on, so the application still gets its quit.
        return false;
    }

private:
    std::atomic<bool>* m_seen;
};

bool onGuiThread()
{
    // Without an application object there is no GUI thread and the answer is false;
    // PumpWaitMessages() then sleeps without processing events.
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// "Timeout" of the instrument key's command settings, in milliseconds, as cmdlink3 reads it.
int linkTimeoutMs(const char* instrumentKey)
{
    using Platform::Registry::Access;
    using Platform::Registry::Key;
    Key key;
    const QString path = QString::fromLocal8Bit(instrumentKey ? instrumentKey : "") + QStringLiteral("\\CommandDLLSettings");
    DWORD timeout = 0;
    // A value of 0 would end a wait at once and one above 0x7FFFFFFF would turn negative as an
    // int, so both count as missing.
    if (Key::localMachine().open(path, key, Access::Read) == ERROR_SUCCESS &&
        key.queryDWord(QStringLiteral("Timeout"), timeout) == ERROR_SUCCESS && timeout > 0 && timeout <= 0x7FFFFFFF)
        return int(timeout);
    return DefaultWaitTimeoutMs;
}

// The worker's message goes to the GUI thread, queued: the worker never waits for the box.
void postNoDataMessage()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app, [] { TevUtil::AfxMessageBox(IDS_NO_SCAN_DATA, MB_OK); }, Qt::QueuedConnection);
}

} // namespace

// Holds each exchange back until PollPause has passed since the one before.
class CVantorDevice::Pacer {
public:
    // The next start is counted from the start of this exchange, not from its end: after an
    // exchange of 2 ms the next call sleeps about 3 ms, after one of 8 ms it does not sleep at
    // all. m_next begins at the clock's epoch, so the first call normally goes straight through.
    void pace()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now < m_next)
            std::this_thread::sleep_until(m_next);
        m_next = std::chrono::steady_clock::now() + PollPause;
    }

private:
    std::chrono::steady_clock::time_point m_next{};
};

// Looks the code up in a small table. 0 gives S_OK, so callers may map a last error without
// testing it first, and a code that the table does not know gives E_UNEXPECTED.
HRESULT MapUv3Error(int code)
{
    // Codes that cmdlink3 passes on from the protocol library, and one the serial map keeps.
    constexpr int ProtocolRetry = 2;     // the handshake or a block refused "Retry" times
    constexpr int ProtocolPortSetup = 3; // the port refuses its settings
    constexpr int InstrumentBusy = 4;
    struct Row {
        int code;
        HRESULT hr;
    };
    static constexpr Row map[] = {
        {UV3ERR_NONE, S_OK},
        {UV3ERR_TIMEOUT, INSTR_E_TIMEOUT},
        {ProtocolRetry, INSTR_E_RETRY},
        {ProtocolPortSetup, INSTR_E_HARDWARE},
        {InstrumentBusy, INSTR_E_BUSY},
        {UV3ERR_NOT_SUPPORTED, INSTR_E_NOT_AVAILABLE},
        {UV3ERR_ARGUMENT, E_INVALIDARG},
        {UV3ERR_NULL_HANDLE, E_HANDLE},
        {UV3ERR_NO_INSTRUMENT, INSTR_E_NO_COMMUNICATION},
        {UV3ERR_OUT_OF_MEMORY, E_OUTOFMEMORY},
        {UV3ERR_REFUSED, INSTR_S_REFUSED}, // a refusal on a link that still works
        {UV3ERR_WRONG_MODEL, INSTR_E_TYPE},
    };
    for (const Row& row : map)
        if (row.code == code)
            return row.hr;
    return E_UNEXPECTED;
}

CVantorDevice::CVantorDevice() = default;

CVantorDevice::~CVantorDevice()
{
    CloseStageStatus();
    // closeLink() is called instead of Close(), which would refuse while m_waiting is set and
    // leave the handle open.
    if (m_handle)
        closeLink();
    // Destroying a std::thread that is still joinable ends the program, so the worker is joined
    // whether or not there was a link to close.
    joinWorker();
}

// The gate before each command that needs a free link. A missing link is reported ahead of a busy
// one, and S_OK means that this thread may talk to the instrument now.
HRESULT CVantorDevice::ready() const
{
    if (!m_handle)
        return E_HANDLE;
    return idle() ? S_OK : INSTR_E_BUSY;
}

// Many methods test their arguments as "idle() and bad argument". Without a link, or during a job,
// that test is skipped and run() reports E_HANDLE or INSTR_E_BUSY instead; its command is not
// executed then, so a null pointer is not touched.
bool CVantorDevice::idle() const
{
    return m_handle && m_state == Idle && !m_waiting;
}

// Turns the link's last error into the result of the call. The code is read before closeLink()
// because the handle is gone afterwards. With exchanged FALSE the link is closed and later calls
// get E_HANDLE; with exchanged TRUE, for instance after a refusal, the handle and m_state stay as
// they were.
HRESULT CVantorDevice::fail(BOOL exchanged)
{
    const HRESULT hr = m_handle ? MapUv3Error(GetLastUv3SystemError(m_handle, nullptr)) : E_HANDLE;
    if (!exchanged && m_handle)
        closeLink();
    return hr;
}

// Sends one short command. The callable gets a pointer for the error code and returns whether the
// exchange took place; only a completed exchange with error 0 is S_OK. As fail() may close the
// link, m_handle has to be taken as possibly null after any other result.
template <class Command>
HRESULT CVantorDevice::run(Command command)
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    int error = 0;
    const BOOL exchanged = command(&error);
    if (exchanged && error == 0)
        return S_OK;
    return fail(exchanged);
}

void CVantorDevice::joinWorker()
{
    if (m_worker.joinable()) {
        // The flag makes a worker that is still scanning cancel the acquisition, so the join ends
        // soon. For a worker that has already finished it has no effect, and StartAcquisition()
        // clears it for the next scan.
        m_job.stop = true;
        m_worker.join();
    }
}

// Opening again replaces the link: the old one is closed with its job first. The wait timeout is
// read from the same instrument key, so it belongs to the link being opened.
HRESULT CVantorDevice::Open(const char* instrumentKey)
{
    if (m_waiting)
        return INSTR_E_BUSY;
    if (m_handle)
        closeLink();
    m_waitTimeoutMs = linkTimeoutMs(instrumentKey);
    int error = 0;
    m_handle = Uv3OpenCommunication(instrumentKey, &error);
    if (!m_handle)
        return MapUv3Error(error);
    // The state has to be Idle before the two stage commands below, because both go through run().
    m_state = Idle;
    Uv3XYStageVersionInfo version{};
    // The version query doubles as the test for a stage: the command that makes the emergency stop
    // effective follows only if the stage has answered.
    if (GetXYStageVersion(&version) == S_OK && SetEmergencyStopDisable(FALSE) == S_OK)
        m_emergencyStopDisabled = false;
    return S_OK;
}

HRESULT CVantorDevice::Close()
{
    if (!m_handle)
        return E_HANDLE;
    // A wait further up the call stack still uses the handle; it may get here through the events
    // that PumpWaitMessages() processes.
    if (m_waiting)
        return INSTR_E_BUSY;
    return closeLink();
}

// Takes the link down in a fixed order: end the job, join the worker, release the buffer, put the
// instrument back, close the handle. It does not look at m_waiting, so a wait whose exchange has
// failed can close the link through fail().
HRESULT CVantorDevice::closeLink()
{
    // The comparison relies on the order of the state enum: the job states have to lie from
    // Initialising to Baseline. endJob() is called with false, the form that does not come back
    // here through fail().
    if (m_state >= Initialising && m_state <= Baseline)
        endJob(false);
    // The worker may still use the buffer and the link: it ends before either goes away.
    joinWorker();
    m_buffer.reset();
    m_job.buffer = nullptr;
    CloseStageStatus();
    // These two overrides end with the link. Unless they are set again, the next ApplySettings()
    // sends filter mode -1 and mirror protection disable 0.
    m_settings.filterNormal = 0;
    m_settings.mirrorProtectDisabled = 0;
    // The parting commands go out only if the last exchange left no error; otherwise the handle is
    // just closed. Their own results are not looked at, since the link goes away in either case.
    if (GetLastUv3SystemError(m_handle, nullptr) == 0) {
        int error = 0;
        WORD progress = 0;
        // A stage sequence runs in the instrument without a state of its own in m_state, so it has
        // to be asked for here and cancelled, or the stage would go on after the link is closed.
        if (Uv3CheckXYStageSequence(m_handle, &error, &progress) && error == 0 && progress == ProgressRunning)
            Uv3CancelXYStageSequence(m_handle, &error);
        Uv3SetMirrorProtectDisable(m_handle, &error, 0);
        Uv3SetXYEmergencyStopDisable(m_handle, &error, 0);
        Uv3SetStartSwitchLEDStatus(m_handle, &error, FALSE);
        Uv3ChangeN85Protocol(m_handle, &error);
    }
    Uv3CloseCommunication(m_handle);
    m_handle = nullptr;
    m_state = NoLink;
    return S_OK;
}

// Asks how the current job stands and sets m_state back to Idle once it has ended. A job that
// finishes by itself is noticed here and nowhere else, so the caller has to keep polling: until
// then run() answers INSTR_E_BUSY even if the instrument is already done.
HRESULT CVantorDevice::PollBusy(BOOL* busy)
{
    if (!m_handle)
        return E_HANDLE;
    if (!busy)
        return E_INVALIDARG;
    if (m_waiting) {
        *busy = TRUE;
        return INSTR_E_BUSY;
    }
    int error = 0;
    WORD progress = 0;
    switch (m_state) {
    case Idle:
        *busy = FALSE;
        return S_OK;
    case Initialising: {
        const BOOL exchanged = Uv3CheckInitialization(m_handle, &error, &progress);
        if (!exchanged || error != 0)
            return fail(exchanged);
        *busy = progress == ProgressRunning;
        if (!*busy)
            m_state = Idle;
        return S_OK;
    }
    case Baseline: {
        const BOOL exchanged = Uv3CheckBaseline(m_handle, &error, &progress);
        if (!exchanged || error != 0)
            return fail(exchanged);
        *busy = progress == ProgressRunning;
        // This end word is kept in m_baselineEndStatus; after any other end the member still holds
        // the 0 from StartBaseline().
        if (progress == 0xFFE8)
            m_baselineEndStatus = progress;
        if (!*busy)
            m_state = Idle;
        return S_OK;
    }
    case WavelengthScan:
    case TimeScan: {
        // The link is not touched while the worker runs, because the worker alone exchanges data
        // on it during a scan.
        if (m_job.running) {
            *busy = TRUE;
            return S_OK;
        }
        *busy = FALSE;
        // The join comes before lastError and failed are read: it guarantees that the worker's
        // last writes are visible to this thread.
        joinWorker();
        const HRESULT hr = MapUv3Error(m_job.lastError);
        // Only a failed exchange costs the link. After a plain error code the state returns to
        // Idle and the code is still handed to the caller, once.
        if (m_job.failed)
            closeLink();
        else
            m_state = Idle;
        return hr;
    }
    default:
        *busy = TRUE;
        return S_OK;
    }
}

HRESULT CVantorDevice::ValidateScanSettings()
{
    // An interval of 0 is refused for both kinds of scan, although only the wavelength scan
    // divides by it. Negative values are caught in StartAcquisition().
    return m_settings.samplingInterval == 0 ? E_INVALIDARG : S_OK;
}

// Starts a wavelength scan (kind 0) or a time scan (kind 1) and returns while it runs. The
// settings are checked and the buffer is sized first, then the instrument is started on the
// calling thread, and the worker is created last. On an error before that point the state stays
// Idle or, after a failed exchange, the link is closed.
HRESULT CVantorDevice::StartAcquisition(int kind)
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    if (kind != 0 && kind != 1)
        return E_INVALIDARG;
    if (const HRESULT hr = ValidateScanSettings(); hr != S_OK)
        return hr;
    const Settings& s = m_settings;
    int points = 0;
    if (kind == 1) {
        if (s.timeInterval <= 0 || s.measurementTime < 0)
            return E_INVALIDARG;
        // Both ends count: a measurement time of 600 with an interval of 100 gives 600 / 100 + 1 =
        // 7 points, and a time of 0 gives one.
        points = s.measurementTime / s.timeInterval + 1;
    } else {
        // Wavelength scans run downwards, so the start may not lie below the end. From 80000 to
        // 20000 in steps of 100 there are 60000 / 100 + 1 = 601 points; equal ends give one point.
        if (s.samplingInterval < 0 || s.scanStart < s.scanEnd)
            return E_INVALIDARG;
        points = (s.scanStart - s.scanEnd) / s.samplingInterval + 1;
    }
    // The last worker has ended before its buffer is replaced.
    joinWorker();
    // The empty parentheses set the points to zero, and nothrow turns a lack of memory into a null
    // pointer, which is answered with E_OUTOFMEMORY before anything is sent to the instrument.
    m_buffer.reset(new (std::nothrow) float[points]());
    if (!m_buffer)
        return E_OUTOFMEMORY;

    int error = 0;
    BOOL exchanged = TRUE;
    if (kind == 0) {
        exchanged = Uv3SetWLScanParam(m_handle, &error, s.scanStart, s.scanEnd, s.samplingInterval);
    } else {
        // The worker owns the link during the scan: the wavelength is read now and answered then.
        int wavelength = 0;
        exchanged = Uv3GetWavelength(m_handle, &error, &wavelength);
        // A refusal does not stop the start here: the wavelength is kept as it stands and the
        // error is cleared, since the steps below run only with error 0.
        if (exchanged && (error == 0 || error == UV3ERR_REFUSED)) {
            m_timeScanWavelength = wavelength;
            error = 0;
        }
    }
    if (exchanged && error == 0)
        exchanged = Uv3StartDataAcquisition(m_handle, &error, kind, FALSE);
    WORD progress = 0;
    // One check on the calling thread lets an acquisition that fails at once be reported as the
    // result of this call, before a worker exists.
    if (exchanged && error == 0)
        exchanged = Uv3CheckDataAcquisition(m_handle, &error, &progress);
    if (!exchanged || error != 0) {
        // m_scanKind and m_received still describe the scan before this one; GetDataPoint()
        // refuses its points from now on because the buffer is gone.
        m_buffer.reset();
        return fail(exchanged);
    }

    // The scan's own copies of the settings. GetDataPoint() and GetCurrentWavelength() calculate
    // from them, so a change of m_settings during or after the scan does not shift the axis of
    // points already taken.
    m_scanKind = kind;
    m_scanPhotometricMode = s.photometricMode;
    m_received = 0;
    if (kind == 1) {
        m_scanTimeInterval = s.timeInterval;
        m_state = TimeScan;
    } else {
        m_scanStart = s.scanStart;
        m_scanEnd = s.scanEnd;
        m_scanInterval = s.samplingInterval;
        m_state = WavelengthScan;
    }
    // The record is complete before the thread starts, as the worker reads it without further
    // arrangement. In particular running has to be true already, or PollBusy() could take the new
    // scan for a finished one.
    m_job.handle = m_handle;
    m_job.points = points;
    m_job.running = true;
    m_job.stop = false;
    m_job.stairCorrection = s.stairCorrection;
    m_job.buffer = m_buffer.get();
    m_job.received = &m_received;
    m_job.lastError = 0;
    m_job.failed = false;
    m_worker = std::thread(&CVantorDevice::ScanThreadProc, &m_job);
    return S_OK;
}

// Appends the next block of points behind those already received. On an error it fills lastError
// and failed and returns false; the caller then clears running, which has to come last.
bool CVantorDevice::FetchScanData(ScanJob* job, int* emptyReads, Pacer* pacer)
{
    const int have = job->received->load();
    // Goes in as the room that is left and comes back as the number delivered: with 601 points
    // planned and 200 received, up to 401 are asked for and written from index 200 on. The first
    // read of a scan is marked with 0, later ones with 1.
    int count = job->points - have;
    int state = 0, first = 0, acquired = 0, error = 0;
    pacer->pace();
    const BOOL exchanged = Uv3GetScanData(job->handle, &error, job->stairCorrection, have == 0 ? 0 : 1, &count,
                                          &state, &first, &acquired, job->buffer + have);
    if (!exchanged || error != 0) {
        job->lastError = GetLastUv3SystemError(job->handle, nullptr);
        job->failed = !exchanged;
        return false;
    }
    // The count is held between 0 and the room left, so that m_received neither falls nor passes
    // the length of the buffer. Both the next write position and the index test in GetDataPoint()
    // depend on this.
    if (count < 0)
        count = 0;
    if (count > job->points - have)
        count = job->points - have;
    // The points are in the buffer; the count publishes them.
    job->received->fetch_add(count);
    *emptyReads = count > 0 ? 0 : *emptyReads + 1;
    return true;
}

// The worker of one scan. Each round passes on a stop request, asks for the progress and, while
// the acquisition runs, fetches what is new. When the instrument reports the end, or after a
// cancel, it collects the remaining points and finishes. It works on the job record only, not on
// the device object.
void CVantorDevice::ScanThreadProc(ScanJob* job)
{
    int emptyReads = 0;
    Pacer pacer;
    // running is cleared last: PollBusy() and endJob() take it as the sign that the other two
    // fields are final.
    auto endWithError = [job](BOOL exchanged) {
        job->lastError = GetLastUv3SystemError(job->handle, nullptr);
        job->failed = !exchanged;
        job->running = false;
    };
    bool cancelled = false;
    for (;;) {
        int error = 0;
        // The cancel is sent once. The loop then makes one more progress check and goes on to the
        // last read even if the instrument still reports that it is running.
        if (job->stop && !cancelled) {
            pacer.pace();
            const BOOL exchanged = Uv3CancelDataAcquisition(job->handle, &error);
            if (!exchanged || error != 0)
                return endWithError(exchanged);
            cancelled = true;
        }
        WORD progress = 0;
        pacer.pace();
        const BOOL exchanged = Uv3CheckDataAcquisition(job->handle, &error, &progress);
        if (!exchanged || error != 0)
            return endWithError(exchanged);
        if (progress == ProgressRunning && !cancelled) {
            // With all points received nothing more is read, but the loop goes on checking until
            // the instrument itself reports the end.
            if (*job->received < job->points && !FetchScanData(job, &emptyReads, &pacer)) {
                job->running = false;
                return;
            }
            continue;
        }
        // Complete (or cancelled): one more read at most after a stop, else all that is missing.
        while (*job->received < job->points) {
            if (!FetchScanData(job, &emptyReads, &pacer)) {
                job->running = false;
                return;
            }
            // Here the scan ends with fewer points than planned and the user is told. It does not
            // count as an error: lastError stays 0, and GetReceivedCount() tells how many points
            // came.
            if (emptyReads >= EmptyReadLimit) {
                postNoDataMessage();
                break;
            }
            if (job->stop)
                break;
        }
        job->running = false;
        return;
    }
}

HRESULT CVantorDevice::Stop()
{
    // Without a link the call goes on to endJob(), which answers E_HANDLE.
    if (m_handle && m_waiting)
        return INSTR_E_BUSY;
    return endJob(true);
}

HRESULT CVantorDevice::Cancel()
{
    if (m_handle && m_waiting)
        return INSTR_E_BUSY;
    return endJob(false);
}

// Common end of Stop() (stopping true) and Cancel() or closeLink() (false). Stop() waits for a
// scan's worker no longer than m_stopWaitMs and leaves initialisation or baseline in any case; the
// other form waits until the worker has ended and keeps the state if the instrument does not
// accept the cancel.
HRESULT CVantorDevice::endJob(bool stopping)
{
    if (!m_handle)
        return E_HANDLE;
    int error = 0;
    switch (m_state) {
    case Initialising:
    case Baseline: {
        const BOOL exchanged = m_state == Initialising ? Uv3CancelInitialization(m_handle, &error)
                                                       : Uv3CancelBaseline(m_handle, &error);
        if (exchanged && error == 0) {
            m_state = Idle;
            return S_OK;
        }
        // fail() is avoided here: it could call closeLink(), which may be the caller, and the two
        // would call each other again.
        if (!stopping)
            return MapUv3Error(GetLastUv3SystemError(m_handle, nullptr));
        // The state is set before fail(), so that a closeLink() from there finds no job and does
        // not send the cancel a second time.
        m_state = Idle;
        return fail(exchanged);
    }
    case WavelengthScan:
    case TimeScan: {
        // The worker sees the flag between two exchanges and sends the cancel itself, as this
        // thread may not use the link while the worker runs.
        m_job.stop = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_stopWaitMs);
        while (m_job.running) {
            // After this timeout the state is still that of the scan and the worker goes on
            // ending; a later PollBusy() joins it and returns to Idle.
            if (stopping && std::chrono::steady_clock::now() > deadline)
                return INSTR_E_TIMEOUT;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        joinWorker();
        // After a failed exchange the state is left alone, so that the next PollBusy() finds the
        // failed job and closes the link.
        if (!m_job.failed)
            m_state = Idle;
        return MapUv3Error(m_job.lastError);
    }
    default:
        return INSTR_E_NOT_AVAILABLE;
    }
}

// Answers from the worker's counter without using the link, so it works while a scan runs. Before
// the first scan m_scanKind is neither 0 nor 1 and there is nothing to count.
HRESULT CVantorDevice::GetReceivedCount(int* count)
{
    if (m_waiting)
        return INSTR_E_BUSY;
    if (!count)
        return E_INVALIDARG;
    if (m_scanKind != 0 && m_scanKind != 1)
        return INSTR_E_NOT_AVAILABLE;
    *count = m_received;
    return S_OK;
}

HRESULT CVantorDevice::GetDataPoint(int index, double* x, double* y)
{
    if (m_waiting)
        return INSTR_E_BUSY;
    if (!x || !y)
        return E_INVALIDARG;
    // Points below m_received are finished, as the worker writes only behind them, so they can be
    // read during the scan. For x, wavelengths are counted down in hundredths: start 80000,
    // interval 100 and index 3 give (80000 - 300) * 0.01 = 797. In a time scan with interval 100,
    // index 3 gives 300.
    if ((m_scanKind != 0 && m_scanKind != 1) || !m_buffer || index < 0 || index >= m_received)
        return INSTR_E_NOT_AVAILABLE;
    *y = m_buffer[index];
    *x = m_scanKind == 0 ? (m_scanStart - double(index) * m_scanInterval) * 0.01
                         : double(index) * m_scanTimeInterval;
    return S_OK;
}

// Polls first, so a job that has just ended is wound up here too. A free link is asked for a fresh
// value; during a scan the newest point is given instead, during a baseline 0, and during
// initialisation the call is refused.
HRESULT CVantorDevice::GetCurrentData(float* value)
{
    if (!value)
        return E_INVALIDARG;
    BOOL busy = FALSE;
    if (const HRESULT hr = PollBusy(&busy); FAILED(hr))
        return hr;
    if (!busy) {
        // PollBusy() can close the link when it winds up a scan, so the handle is tested again
        // before it is used.
        if (!m_handle)
            return E_HANDLE;
        int error = 0;
        BOOL exchanged = TRUE;
        if (m_tcReading) {
            // The reading has to be started once before it can be fetched. The flag is cleared
            // only after the start has succeeded, so a failed start is repeated by the next call.
            if (m_tcFirstPending) {
                exchanged = Uv3TcCurrentDataExec(m_handle, &error);
                if (!exchanged || error != 0)
                    return fail(exchanged);
                m_tcFirstPending = false;
            }
            exchanged = Uv3TcCurrentDataCheck(m_handle, &error, value);
        } else {
            exchanged = Uv3GetCurrentData(m_handle, &error, value);
        }
        return exchanged && error == 0 ? S_OK : fail(exchanged);
    }
    switch (m_state) {
    case WavelengthScan:
    case TimeScan: {
        // The count is read once, so that the test and the index use the same number although the
        // worker may raise it in between.
        const int received = m_received;
        *value = received > 0 ? m_buffer[received - 1] : 0.0f;
        return S_OK;
    }
    case Baseline:
        *value = 0.0f;
        return S_OK;
    default:
        return INSTR_E_BUSY;
    }
}

// During a scan the answer is calculated, because the worker has the link: start 80000, interval
// 100 and 25 points received give 77500. The result stays in the instrument's hundredths, unlike x
// in GetDataPoint().
HRESULT CVantorDevice::GetCurrentWavelength(int* wavelength)
{
    if (!wavelength)
        return E_INVALIDARG;
    BOOL busy = FALSE;
    if (const HRESULT hr = PollBusy(&busy); FAILED(hr))
        return hr;
    if (busy) {
        switch (m_state) {
        case Initialising:
            return INSTR_E_BUSY;
        case WavelengthScan:
            *wavelength = m_scanStart - m_received * m_scanInterval;
            return S_OK;
        case TimeScan:
            *wavelength = m_timeScanWavelength;
            return S_OK;
        default:
            // What is left is the baseline. It has no worker, so the instrument can be asked
            // directly below.
            break;
        }
    }
    if (!m_handle)
        return E_HANDLE;
    int error = 0;
    const BOOL exchanged = Uv3GetWavelength(m_handle, &error, wavelength);
    if (exchanged && error == 0)
        return S_OK;
    WORD status = 0;
    // A refusal with this status word still counts as an answer, and the wavelength is left as the
    // query gave it. Any other error goes through fail().
    if (exchanged && GetLastUv3SystemError(m_handle, &status) == UV3ERR_REFUSED && status == 0xFFEB)
        return S_OK;
    return fail(exchanged);
}

HRESULT CVantorDevice::GetXYStageVersion(Uv3XYStageVersionInfo* record)
{
    if (!record && m_handle && m_state == Idle)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetXYStageVersionInfo(m_handle, e, record); });
}

HRESULT CVantorDevice::SetEmergencyStopDisable(BOOL disable)
{
    return run([&](int* e) { return Uv3SetXYEmergencyStopDisable(m_handle, e, disable ? 1 : 0); });
}

HRESULT CVantorDevice::GetInstrumentType(char* text, int size)
{
    if ((!text || size <= 0) && m_handle && m_state == Idle)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetInstrumentType(m_handle, e, text, size); });
}

namespace {

// The chain of a settings transfer: stops at the first command that fails.
struct Chain {
    // Used as c(Uv3Set...(m_handle, &c.error, ...)): the command has run and filled error before
    // operator() looks at it. Joined with ||, the calls stop at the first failure, and exchanged
    // then tells fail() whether the link has to go.
    int error = 0;
    BOOL exchanged = TRUE;
    bool operator()(BOOL result)
    {
        exchanged = result;
        return result && error == 0;
    }
};

// The instrument's data unit of a photometric mode: 1 absorbance, 2 energy, 0 the others.
int dataUnitOf(int photometricMode)
{
    // ReadSettings() maps back the same way, so a mode other than 1 and 2 returns from the
    // instrument as 0.
    return photometricMode == 1 ? 1 : photometricMode == 2 ? 2 : 0;
}

// Only detector 0 keeps its gain as an index into GainSteps; the instrument gets the step's value.
// The gains of the other detectors, and an index outside 0 to 7, are sent as they are.
int gainValue(int unitDetector, int gain)
{
    if (unitDetector != 0)
        return gain;
    return gain >= 0 && gain < 8 ? CVantorDevice::GainSteps[gain] : gain;
}

// The reverse for detector 0 when settings are read back. A value that is not one of the eight
// steps becomes index 0.
int gainIndex(int value)
{
    for (int i = 0; i < 8; ++i)
        if (CVantorDevice::GainSteps[i] == value)
            return i;
    return 0;
}

} // namespace

// Lists the detectors present in a unit with their change wavelengths, last detector first, and
// returns how many there are. With changes {900, 700} and three detectors the table is {700, 2},
// {900, 1}, {10000, 0}. The changes are counted by detectors present, not by number: without
// detector 1 it becomes {900, 2}, {10000, 0}. A gain of -1 marks a missing detector.
int CVantorDevice::BuildDetectorChangeTable(int unit, WavelengthEntry table[3]) const
{
    WavelengthEntry entries[3] = {};
    int n = 0;
    for (int detector = 0; detector < 3; ++detector) {
        if (m_settings.gains[unit][detector] == -1)
            continue;
        const int wavelength = n == 0 ? 10000 : m_settings.detectorChangeWL[unit][n - 1];
        entries[n++] = {wavelength, detector};
    }
    for (int i = 0; i < n; ++i)
        table[i] = entries[n - 1 - i];
    return n;
}

HRESULT CVantorDevice::sendLightSource()
{
    const int source = m_settings.lightSource;
    // Source 0 becomes mode -1 and needs both lamps, 2 becomes mode 0 with lamp 0 alone, 3 becomes
    // mode 1 with lamp 1 alone. Any other source becomes mode 2, where no lamp is needed and both
    // are switched off.
    const int mode = source == 0 ? -1 : source == 2 ? 0 : source == 3 ? 1 : 2;
    Chain c;
    if (!c(Uv3SetLampMirrorPosMode(m_handle, &c.error, mode)))
        return fail(c.exchanged);
    const bool needed[2] = {mode == -1 || mode == 0, mode == -1 || mode == 1};
    for (int lamp = 0; lamp < 2; ++lamp) {
        if (needed[lamp]) {
            int status = 0;
            if (!c(Uv3GetLampStatusMode(m_handle, &c.error, lamp, &status)))
                return fail(c.exchanged);
            // A lamp that already reports 1 (on) is not switched on again.
            if (status != 1 && !c(Uv3SetLampStatusMode(m_handle, &c.error, lamp, 1)))
                return fail(c.exchanged);
        } else if (!c(Uv3SetLampStatusMode(m_handle, &c.error, lamp, 0))) {
            return fail(c.exchanged);
        }
    }
    return S_OK;
}

HRESULT CVantorDevice::sendDetectorUnit(int unit)
{
    const Settings& s = m_settings;
    const bool energy = s.photometricMode == 2;
    Chain c;
    // Mode -1 changes detectors by wavelength and needs the table first. Outside energy mode a
    // stored detector mode counts only with fixedDetector set: detectorModes 2 and fixedDetector 0
    // send -1 in absorbance, but 2 in energy mode, where the gains follow as well.
    if (s.detectorModes[unit] == -1 || (!energy && s.fixedDetector[unit] == 0)) {
        WavelengthEntry table[3];
        const int n = BuildDetectorChangeTable(unit, table);
        if (!c(Uv3SetDetectorChangeWL(m_handle, &c.error, unit, table, n)))
            return fail(c.exchanged);
        if (!c(Uv3SetDetectorMode(m_handle, &c.error, unit, -1)))
            return fail(c.exchanged);
    } else if (!c(Uv3SetDetectorMode(m_handle, &c.error, unit, s.detectorModes[unit]))) {
        return fail(c.exchanged);
    }
    return energy ? sendGains(unit, false) : S_OK;
}

// Sends the gain of each detector present in the unit. With zero set, a plain 0 goes out instead
// of the stored gain and m_settings keeps its values, so that a second call with false restores
// them.
HRESULT CVantorDevice::sendGains(int unit, bool zero)
{
    Chain c;
    for (int detector = 0; detector < 3; ++detector) {
        const int gain = m_settings.gains[unit][detector];
        if (gain == -1)
            continue;
        if (!c(Uv3SetDetectorGainMode(m_handle, &c.error, unit, detector, zero ? 0 : gainValue(detector, gain))))
            return fail(c.exchanged);
    }
    return S_OK;
}

// Sends the whole of m_settings except the wavelength range, which goes out with each scan or
// baseline. The transfer stops at the first command that fails; what was sent before it stays in
// force in the instrument.
HRESULT CVantorDevice::ApplySettings()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    const Settings& s = m_settings;
    Chain c;
    if (!c(Uv3SetTimeScanParam(m_handle, &c.error, 0, s.measurementTime, s.timeInterval)))
        return fail(c.exchanged);
    {
        // Neither the result nor the error is looked at: an instrument that refuses the sector
        // speed still gets the remaining settings.
        int ignored = 0;
        Uv3SetSectorSpeed(m_handle, &ignored, m_measurementMode == 1 ? 1 : 0);
    }
    // Some values change their form on the way: slitProgramOff is sent inverted, and filterNormal
    // becomes 0 when set and -1 when not. ReadSettings() has to undo exactly these conversions.
    if (!c(Uv3SetTimeConstant(m_handle, &c.error, s.timeConstant, -1))
        || !c(Uv3SetDataUnit(m_handle, &c.error, dataUnitOf(s.photometricMode)))
        || !c(Uv3SetSlitProgramMode(m_handle, &c.error, s.slitProgramOff ? 0 : 1))
        || !c(Uv3SetSlitWidthMode(m_handle, &c.error, s.slitWidth))
        || !c(Uv3SetFilterMode(m_handle, &c.error, s.filterNormal ? 0 : -1))
        || !c(Uv3SetMirrorProtectDisable(m_handle, &c.error, s.mirrorProtectDisabled ? 1 : 0))
        || !c(Uv3SetAccumulationCount(m_handle, &c.error, s.accumulation))
        || !c(Uv3SetBeamMode(m_handle, &c.error, s.beamMode))
        || !c(Uv3SetDataSRMode(m_handle, &c.error, s.sampleReferenceData ? 1 : 0)))
        return fail(c.exchanged);
    if (const HRESULT hr = sendLightSource(); hr != S_OK)
        return hr;
    // Same form as the detector table: the change wavelength comes first and the fixed 10000
    // closes the list, so lamp 1 has the lower entry and lamp 0 the last.
    const WavelengthEntry lamps[2] = {{s.lampChangeWL, 1}, {10000, 0}};
    if (!c(Uv3SetLampChangeWL(m_handle, &c.error, lamps, 2)))
        return fail(c.exchanged);
    if (!c(Uv3SetDetectorUnit(m_handle, &c.error, 0, s.sampleDetectorUnit)))
        return fail(c.exchanged);
    if (const HRESULT hr = sendDetectorUnit(s.sampleDetectorUnit); hr != S_OK)
        return hr;
    if (!c(Uv3SetDetectorUnit(m_handle, &c.error, 1, s.referenceDetectorUnit)))
        return fail(c.exchanged);
    // If both beams use the same unit, its detector settings have already been sent with the
    // sample side.
    if (s.referenceDetectorUnit != s.sampleDetectorUnit) {
        if (const HRESULT hr = sendDetectorUnit(s.referenceDetectorUnit); hr != S_OK)
            return hr;
    }
    const WavelengthEntry gratings[2] = {{s.gratingChangeWL, 1}, {10000, 0}};
    // Both grating indexes get the same table, which is why ReadSettings() needs to ask for one of
    // them only.
    for (int grating = 0; grating < 2; ++grating)
        if (!c(Uv3SetGratingChangeWL(m_handle, &c.error, grating, gratings, 2)))
            return fail(c.exchanged);
    return m_stageSequenceCleanup ? cleanUpStageSequence() : S_OK;
}

// Removes stored stage sequence data after a transfer, if word[2] of the status is not 0. Once
// that is settled the flag is cleared and later transfers skip the query.
HRESULT CVantorDevice::cleanUpStageSequence()
{
    Uv3XYStageSequenceStatus status{};
    Chain c;
    if (!c(Uv3GetXYStageSequenceStatus(m_handle, &c.error, &status)))
        return c.exchanged ? S_OK : fail(c.exchanged); // a stage that cannot tell keeps the flag
    if (status.word[2] != 0 && !c(Uv3DeleteXYStageSequenceData(m_handle, &c.error)))
        return fail(c.exchanged);
    m_stageSequenceCleanup = false;
    return S_OK;
}

// The counterpart of ApplySettings(), which also reads the wavelength range. Each value goes into
// m_settings as soon as it arrives, so after an error part of the record is new and the rest old.
// Members without a query here, such as stairCorrection, keep their values.
HRESULT CVantorDevice::ReadSettings()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    Settings& s = m_settings;
    Chain c;
    int a = 0, b = 0, d = 0;
    BYTE last = 0;
    if (!c(Uv3GetWLScanParam(m_handle, &c.error, &a, &b, &d, &last)))
        return fail(c.exchanged);
    s.scanStart = a, s.scanEnd = b, s.samplingInterval = d;
    if (!c(Uv3GetTimeScanParam(m_handle, &c.error, &a, &b, &d)))
        return fail(c.exchanged);
    // The first value of the answer is not kept; ApplySettings() sends 0 in its place.
    s.measurementTime = b, s.timeInterval = d;
    if (!c(Uv3GetTimeConstant(m_handle, &c.error, &a, &b)))
        return fail(c.exchanged);
    s.timeConstant = a;
    if (!c(Uv3GetDataUnit(m_handle, &c.error, &a)))
        return fail(c.exchanged);
    s.photometricMode = a == 1 ? 1 : a == 2 ? 2 : 0;
    if (!c(Uv3GetSlitProgramMode(m_handle, &c.error, &a)))
        return fail(c.exchanged);
    s.slitProgramOff = a != 1;
    if (!c(Uv3GetSlitWidthMode(m_handle, &c.error, &a)))
        return fail(c.exchanged);
    s.slitWidth = a;
    if (!c(Uv3GetFilterMode(m_handle, &c.error, &a)))
        return fail(c.exchanged);
    s.filterNormal = a != -1;
    if (!c(Uv3GetMirrorProtectDisable(m_handle, &c.error, &a)))
        return fail(c.exchanged);
    s.mirrorProtectDisabled = a == 1;
    if (!c(Uv3GetAccumulationCount(m_handle, &c.error, &a)))
        return fail(c.exchanged);
    s.accumulation = a;
    if (!c(Uv3GetBeamMode(m_handle, &c.error, &a)))
        return fail(c.exchanged);
    s.beamMode = a;
    if (!c(Uv3GetDataSRMode(m_handle, &c.error, &a)))
        return fail(c.exchanged);
    s.sampleReferenceData = a != 0;
    if (!c(Uv3GetLampMirrorPosMode(m_handle, &c.error, &a)))
        return fail(c.exchanged);
    // Reverse of the mapping in sendLightSource(). Mode 2 stands for several sources and cannot be
    // mapped back, so lightSource then stays as it was.
    if (a == 0)
        s.lightSource = 2;
    else if (a == 1)
        s.lightSource = 3;
    else if (a == -1)
        s.lightSource = 0;
    WavelengthEntry table[3] = {};
    // Goes in as the room in the table and is read afterwards as the number of entries, so it is
    // set to 3 again before each such query.
    int count = 3;
    if (!c(Uv3GetLampChangeWL(m_handle, &c.error, table, &count)))
        return fail(c.exchanged);
    if (count > 0)
        s.lampChangeWL = table[0].wavelength;
    if (!c(Uv3GetDetectorUnit(m_handle, &c.error, 0, &a)))
        return fail(c.exchanged);
    s.sampleDetectorUnit = a;
    if (!c(Uv3GetDetectorUnit(m_handle, &c.error, 1, &a)))
        return fail(c.exchanged);
    s.referenceDetectorUnit = a;
    const int unit = s.sampleDetectorUnit;
    // The unit numbers index arrays of three below, so an answer outside 0 to 2 ends the reading
    // here.
    if (unit < 0 || unit > 2 || s.referenceDetectorUnit < 0 || s.referenceDetectorUnit > 2)
        return E_UNEXPECTED;
    if (!c(Uv3GetDetectorMode(m_handle, &c.error, unit, &a)))
        return fail(c.exchanged);
    s.detectorModes[unit] = a;
    count = 3;
    if (!c(Uv3GetDetectorChangeWL(m_handle, &c.error, unit, table, &count)))
        return fail(c.exchanged);
    // Undoes BuildDetectorChangeTable(): from {700, 2}, {900, 1}, {10000, 0} the changes become
    // {900, 700}. With two entries there is one change and the second is marked -1. The closing
    // 10000 is not stored.
    if (count == 3) {
        s.detectorChangeWL[unit][0] = table[1].wavelength;
        s.detectorChangeWL[unit][1] = table[0].wavelength;
    } else if (count == 2) {
        s.detectorChangeWL[unit][0] = table[0].wavelength;
        s.detectorChangeWL[unit][1] = -1;
    }
    auto readGains = [&](int u) {
        for (int detector = 0; detector < 3; ++detector) {
            // A gain of -1 says that the detector is missing. It is not overwritten, because the
            // change table and sendGains() depend on the mark.
            if (s.gains[u][detector] == -1)
                continue;
            int value = 0;
            if (!c(Uv3GetDetectorGain(m_handle, &c.error, u, detector, &value)))
                return false;
            s.gains[u][detector] = detector == 0 ? gainIndex(value) : value;
        }
        return true;
    };
    if (!readGains(unit))
        return fail(c.exchanged);
    if (s.referenceDetectorUnit != unit && !readGains(s.referenceDetectorUnit))
        return fail(c.exchanged);
    count = 3;
    if (!c(Uv3GetGratingChangeWL(m_handle, &c.error, 1, table, &count)))
        return fail(c.exchanged);
    if (count > 0)
        s.gratingChangeWL = table[0].wavelength;
    return S_OK;
}

// Lamp status 1 means on; IsLampOverheated() asks the same query for 2. The output is written only
// on S_OK.
HRESULT CVantorDevice::IsLampOn(int lamp, BOOL* on)
{
    if (idle() && (!on || lamp < 0 || lamp > 1))
        return E_INVALIDARG;
    int status = 0;
    const HRESULT hr = run([&](int* e) { return Uv3GetLampStatus(m_handle, e, lamp, &status); });
    if (hr == S_OK)
        *on = status == 1;
    return hr;
}

HRESULT CVantorDevice::SetLampOn(int lamp, BOOL on)
{
    if (idle() && (lamp < 0 || lamp > 1))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3SetLampStatusMode(m_handle, e, lamp, on ? 1 : 0); });
}

// Repeats a check until the operation reports its end. No events are processed, so a wait on the
// GUI thread holds the window up. After a timeout the link stays open and no cancel is sent,
// unlike in waitStage().
template <class Check>
HRESULT CVantorDevice::waitOperation(Check check)
{
    const WaitScope scope(m_waiting);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_waitTimeoutMs);
    Pacer pacer;
    for (;;) {
        int error = 0;
        WORD progress = 0;
        pacer.pace();
        const BOOL exchanged = check(&error, &progress);
        if (!exchanged || error != 0)
            return fail(exchanged);
        if (progress == 0)
            return S_OK;
        if (progress != ProgressRunning)
            return E_UNEXPECTED;
        // The deadline is looked at after a check, so even a very short timeout asks the
        // instrument at least once.
        if (std::chrono::steady_clock::now() > deadline)
            return INSTR_E_TIMEOUT;
    }
}

HRESULT CVantorDevice::GoToWavelength(int wavelength)
{
    // The start goes through run() before waitOperation() sets m_waiting; the other way round
    // run() would refuse it. The other methods that wait for an end keep the same order.
    if (const HRESULT hr = run([&](int* e) { return Uv3SetWavelength(m_handle, e, wavelength); }); hr != S_OK)
        return hr;
    return waitOperation([&](int* e, WORD* p) { return Uv3CheckSetWavelength(m_handle, e, p); });
}

HRESULT CVantorDevice::StartBaseline(int start, int end, int interval)
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    // The PbS temperature is left out only when both beams use unit 2. State 4 brings up a notice,
    // but the baseline starts all the same, and an error code from this query is passed over as
    // long as the exchange itself worked.
    if (!(m_settings.sampleDetectorUnit == 2 && m_settings.referenceDetectorUnit == 2)) {
        int error = 0, pbs = 0;
        const BOOL exchanged = Uv3PbSTempPIDCheck(m_handle, &error, &pbs);
        if (!exchanged)
            return fail(exchanged);
        if (error == 0 && pbs == 4)
            showNotice(IDS_PBS_TOO_HOT);
    }
    Chain c;
    if (!c(Uv3SetWLScanParam(m_handle, &c.error, start, end, interval)) || !c(Uv3ExecuteBaseline(m_handle, &c.error)))
        return fail(c.exchanged);
    // Cleared before the state changes, so that an end word found later by PollBusy() belongs to
    // this baseline.
    m_baselineEndStatus = 0;
    m_state = Baseline;
    return S_OK;
}

HRESULT CVantorDevice::IsInitialized(BOOL* initialized)
{
    if (idle() && !initialized)
        return E_INVALIDARG;
    BYTE status[2048] = {};
    const HRESULT hr = run([&](int* e) { return Uv3GetInitializationStatus(m_handle, e, status, sizeof status); });
    if (!initialized)
        return hr;
    *initialized = FALSE;
    if (hr != S_OK)
        return hr;
    // Byte 0 holds the number of items and each item takes four bytes, so item 2 starts at byte 1
    // + 4 * 2 = 9. The upper bound, 2047 / 4 = 511 items, keeps the loop inside the buffer.
    const int items = std::min<int>(status[0], (int(sizeof status) - 1) / 4);
    BOOL result = TRUE;
    for (int i = 0; i < items; ++i) {
        const BYTE* item = status + 1 + 4 * i;
        // Bytes 2 and 3 of an item are its status, high byte first. One item with this status is
        // enough for FALSE; a list without items gives TRUE.
        if (((item[2] << 8) | item[3]) == 0xFFEC)
            result = FALSE;
    }
    *initialized = result;
    return S_OK;
}

int CVantorDevice::MultiCellTypeOf(int attachmentType)
{
    // Indexed by attachment type: type 2 gives cell changer 5 and type 6 gives 3. Types outside 1
    // to 6 are no cell changers and give 0, which InitializeMultiCell() refuses.
    static constexpr int types[7] = {0, 1, 5, 6, 2, 4, 3};
    return attachmentType >= 1 && attachmentType <= 6 ? types[attachmentType] : 0;
}

HRESULT CVantorDevice::InitializeMultiCell(int attachmentType)
{
    if (idle() && MultiCellTypeOf(attachmentType) == 0)
        return E_INVALIDARG;
    const int type = MultiCellTypeOf(attachmentType);
    if (const HRESULT hr = run([&](int* e) { return Uv3ExecuteMultiCellInitialization(m_handle, e, type); });
        hr != S_OK)
        return hr;
    return waitOperation([&](int* e, WORD* p) { return Uv3CheckMultiCellInitialization(m_handle, e, p); });
}

HRESULT CVantorDevice::GetMultiCellType(int* type)
{
    if (idle() && !type)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetMultiCellType(m_handle, e, type); });
}

// The type is asked first, and a type below 1 means that there is no changer to move. S_OK says
// that the command was accepted; the end of the movement is not waited for.
HRESULT CVantorDevice::MoveToCell(int cell)
{
    int type = 0;
    if (const HRESULT hr = GetMultiCellType(&type); hr != S_OK)
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    return run([&](int* e) { return Uv3SetMultiCellPosition(m_handle, e, cell); });
}

HRESULT CVantorDevice::CheckCommunication()
{
    // The firmware's check text with its terminating zero; it answers with its status only.
    namespace P = CmdLink3::Protocol;
    BYTE check[P::CheckText.size() + 1] = {};
    std::copy(P::CheckText.begin(), P::CheckText.end(), check);
    return run([&](int* e) { return Uv3CheckCommunication(m_handle, e, check, int(sizeof check)); });
}

HRESULT CVantorDevice::GetSystemVersion(SystemVersionRecord* record)
{
    if (idle() && !record)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetSystemVersion(m_handle, e, record); });
}

// The state changes only after the instrument has accepted the command. From then on the link
// counts as busy until PollBusy() sees the end or the job is stopped.
HRESULT CVantorDevice::StartInitialization(BOOL mode)
{
    const HRESULT hr = run(
        [&](int* e) { return Uv3ExecuteInitialization(m_handle, e, mode ? 1 : 0, m_settings.sampleDetectorUnit); });
    if (hr == S_OK)
        m_state = Initialising;
    return hr;
}

HRESULT CVantorDevice::AutoZero(BOOL mode)
{
    return run([&](int* e) { return Uv3ExecuteAutoZero(m_handle, e, mode ? 1 : 0); });
}

HRESULT CVantorDevice::GetCellPosition(int* cell)
{
    if (idle() && !cell)
        return E_INVALIDARG;
    // The cell is 0 after any failure, even one from the type query before the position is read.
    if (cell)
        *cell = 0;
    int type = 0;
    if (const HRESULT hr = GetMultiCellType(&type); hr != S_OK)
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    return run([&](int* e) { return Uv3GetMultiCellPosition(m_handle, e, cell); });
}

// Does not go through run(), because it also has to work during initialisation and baseline, where
// run() answers INSTR_E_BUSY. A partly finished initialisation can be followed this way.
HRESULT CVantorDevice::GetInitializationStatus(BYTE* buffer, int size)
{
    if (!m_handle)
        return E_HANDLE;
    // The worker owns the link during an acquisition.
    if (m_waiting || m_state == WavelengthScan || m_state == TimeScan)
        return INSTR_E_BUSY;
    if (!buffer || size <= 0)
        return E_INVALIDARG;
    std::fill(buffer, buffer + size, BYTE(0));
    int error = 0;
    const BOOL exchanged = Uv3GetInitializationStatus(m_handle, &error, buffer, size);
    return exchanged && error == 0 ? S_OK : fail(exchanged);
}

HRESULT CVantorDevice::IsLampOverheated(int lamp, BOOL* overheated)
{
    if (idle() && (!overheated || lamp < 0 || lamp > 1))
        return E_INVALIDARG;
    int status = 0;
    const HRESULT hr = run([&](int* e) { return Uv3GetLampStatus(m_handle, e, lamp, &status); });
    if (hr == S_OK)
        *overheated = status == 2;
    return hr;
}

HRESULT CVantorDevice::GetLampUsedTime(int lamp, int* time)
{
    if (idle() && (!time || lamp < 0 || lamp > 1))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetLampUsedTime(m_handle, e, lamp, time); });
}

HRESULT CVantorDevice::ResetLampUsedTime(int lamp)
{
    if (idle() && (lamp < 0 || lamp > 1))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3ResetLampUsedTime(m_handle, e, lamp); });
}

HRESULT CVantorDevice::LockSystem()
{
    return run([&](int* e) { return Uv3ExecuteSystemLock(m_handle, e); });
}

// Sets up the light of order zero: energy as data unit, lamp 1 on and selected, the gains of all
// units at 0, then wavelength 0. m_settings is not changed, and RestoreOpticalSettings() relies on
// that.
HRESULT CVantorDevice::SetZeroOrderLight()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    Chain c;
    int wi = 0;
    if (!c(Uv3SetDataUnit(m_handle, &c.error, 2)) || !c(Uv3GetLampStatus(m_handle, &c.error, 1, &wi)))
        return fail(c.exchanged);
    if (wi != 1 && !c(Uv3SetLampStatusMode(m_handle, &c.error, 1, 1)))
        return fail(c.exchanged);
    if (!c(Uv3SetLampMirrorPosMode(m_handle, &c.error, 1)))
        return fail(c.exchanged);
    for (int unit = 0; unit < 3; ++unit)
        if (const HRESULT hr = sendGains(unit, true); hr != S_OK)
            return hr;
    if (!c(Uv3SetWavelength(m_handle, &c.error, 0)))
        return fail(c.exchanged);
    return waitOperation([&](int* e, WORD* p) { return Uv3CheckSetWavelength(m_handle, e, p); });
}

// Sends gains, data unit and light source again from m_settings. The wavelength is not part of it:
// it stays at 0 until the caller moves it.
HRESULT CVantorDevice::RestoreOpticalSettings()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    for (int unit = 0; unit < 3; ++unit)
        if (const HRESULT hr = sendGains(unit, false); hr != S_OK)
            return hr;
    Chain c;
    if (!c(Uv3SetDataUnit(m_handle, &c.error, dataUnitOf(m_settings.photometricMode))))
        return fail(c.exchanged);
    return sendLightSource();
}

// Acts on the instrument only. m_settings.filterNormal keeps its value, so the next
// ApplySettings() sends that one again.
HRESULT CVantorDevice::ReleaseFilterLock(BOOL filter)
{
    return run([&](int* e) { return Uv3SetFilterMode(m_handle, e, filter ? 0 : -1); });
}

HRESULT CVantorDevice::SetMirrorProtectDisable(BOOL disable)
{
    return run([&](int* e) { return Uv3SetMirrorProtectDisable(m_handle, e, disable ? 1 : 0); });
}

HRESULT CVantorDevice::GetMirrorProtectDisable(BOOL* disable)
{
    if (idle() && !disable)
        return E_INVALIDARG;
    int value = 0;
    const HRESULT hr = run([&](int* e) { return Uv3GetMirrorProtectDisable(m_handle, e, &value); });
    if (hr == S_OK)
        *disable = value != 0;
    return hr;
}

HRESULT CVantorDevice::GetPbSTemperatureState(int* state)
{
    if (idle() && !state)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3PbSTempPIDCheck(m_handle, e, state); });
}

HRESULT CVantorDevice::ResetPbSTemperatureControl()
{
    return run([&](int* e) { return Uv3PbSTempPIDExec(m_handle, e); });
}

HRESULT CVantorDevice::SetSampleChangerSignal(int signal)
{
    if (idle() && (signal < 0 || signal > 2))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3SetASCSignalStatus(m_handle, e, signal); });
}

HRESULT CVantorDevice::ControlSipper(int speed, int time, int direction)
{
    if (idle() && (speed < 0 || time < 0 || direction < 0 || direction > 2))
        return E_INVALIDARG;
    // The caller's directions 0, 1 and 2 become 1, 2 and 0 for the instrument. The range test
    // above runs only when idle, and the lambda that indexes the table runs only then too.
    static constexpr int directions[3] = {1, 2, 0};
    return run([&](int* e) { return Uv3ControlSipper(m_handle, e, speed, time, directions[direction]); });
}

HRESULT CVantorDevice::InitializeSyringeSipper()
{
    if (const HRESULT hr = run([&](int* e) { return Uv3ExecuteSyringeSipperInitialization(m_handle, e); });
        hr != S_OK)
        return hr;
    return waitOperation([&](int* e, WORD* p) { return Uv3CheckSyringeSipperInitialization(m_handle, e, p); });
}

HRESULT CVantorDevice::ControlSyringeSipper(int speed, int amount, int mode)
{
    if (idle() && (speed < 0 || mode < 0 || mode > 1))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3ControlSyringeSipper(m_handle, e, speed, amount, mode); });
}

HRESULT CVantorDevice::IsSyringeSipperInitialized(BOOL* initialized)
{
    if (idle() && !initialized)
        return E_INVALIDARG;
    // Starts at -1 because 0 is the value that means initialised.
    int status = -1;
    const HRESULT hr = run([&](int* e) { return Uv3GetSyringeSipperInitializationStatus(m_handle, e, &status); });
    if (hr == S_OK)
        *initialized = status == 0;
    return hr;
}

HRESULT CVantorDevice::SetSipperLED(BOOL on)
{
    return run([&](int* e) { return Uv3SetSipperLEDStatus(m_handle, e, on ? TRUE : FALSE); });
}

HRESULT CVantorDevice::GetSipperKey(int* pressed)
{
    if (idle() && !pressed)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetSipperKeyStatus(m_handle, e, pressed); });
}

HRESULT CVantorDevice::SetStartSwitchLED(BOOL on)
{
    return run([&](int* e) { return Uv3SetStartSwitchLEDStatus(m_handle, e, on ? TRUE : FALSE); });
}

// X-Y stage ---------------------------------------------------------------------------------------

HRESULT CVantorDevice::ShowStageStatus(int mode)
{
    if (mode != IStageStatusWindow::Moving && mode != IStageStatusWindow::OriginSearch)
        return E_INVALIDARG;
    // An open window is closed first, so that it is opened again in the new mode. Without a window
    // object the call still succeeds, and the waits run without a display or a way to cancel.
    CloseStageStatus();
    if (m_stageWindow) {
        m_stageWindow->open(mode);
        m_stageWindowOpen = true;
    }
    return S_OK;
}

void CVantorDevice::CloseStageStatus()
{
    // The flag makes a second call harmless: when an exchange fails in a wait, closeLink() closes
    // the window and waitStage() calls here once more.
    if (m_stageWindow && m_stageWindowOpen)
        m_stageWindow->close();
    m_stageWindowOpen = false;
}

void CVantorDevice::showNotice(UINT id)
{
    if (m_noticeHandler)
        m_noticeHandler(id);
    else
        TevUtil::AfxMessageBox(id, MB_OK);
}

// One pause of a stage wait. On the GUI thread it keeps the window alive and lets the cancel
// button work; calls that come in through those events are refused by m_waiting. FALSE tells the
// wait to end because the application is quitting.
BOOL CVantorDevice::PumpWaitMessages()
{
    if (onGuiThread()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (m_quitSeen || QCoreApplication::closingDown())
            return FALSE;
    }
    std::this_thread::sleep_for(PollPause);
    return TRUE;
}

// Sends the cancel if the open status window asks for it. S_FALSE means that nothing was asked,
// S_OK that the cancel was accepted, anything else that it failed, perhaps together with the link.
// run() is not used, since waitStage() calls this with m_waiting set.
template <class CancelCommand>
HRESULT CVantorDevice::cancelIfRequested(CancelCommand cancel)
{
    if (!m_stageWindow || !m_stageWindowOpen || !m_stageWindow->cancelRequested())
        return S_FALSE;
    int error = 0;
    const BOOL exchanged = cancel(&error);
    return exchanged && error == 0 ? S_OK : fail(exchanged);
}

// Waits for a stage movement with the status window open. Each round checks the progress, then the
// cancel request, then processes events, then looks at the deadline. ended is written only if the
// movement came to its own end, so callers can tell that from a wait left early by the value they
// put in.
template <class Check, class CancelCommand>
HRESULT CVantorDevice::waitStage(int mode, Check check, CancelCommand cancel, WORD* ended, bool* cancelled)
{
    const WaitScope scope(m_waiting);
    const QuitWatch quit(&m_quitSeen);
    *cancelled = false;
    ShowStageStatus(mode);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_waitTimeoutMs);
    HRESULT hr = S_OK;
    for (;;) {
        int error = 0;
        WORD progress = 0;
        const BOOL exchanged = check(&error, &progress);
        if (!exchanged || error != 0) {
            hr = fail(exchanged);
            break;
        }
        if (progress != ProgressRunning) {
            *ended = progress;
            hr = progress == 0 ? S_OK : E_UNEXPECTED;
            break;
        }
        const HRESULT cancelHr = cancelIfRequested(cancel);
        if (cancelHr == S_OK) {
            *cancelled = true;
            // hr is still S_OK here: a cancel by the user is no error and shows only in the flag.
            break;
        }
        if (!m_handle) { // the cancel's exchange failed and took the link with it
            hr = cancelHr;
            break;
        }
        // If the instrument did not accept the cancel but the link lives, the wait simply goes on
        // and the request is tried again in the next round.
        if (!PumpWaitMessages())
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            // The stage does not go on moving unattended.
            int ignored = 0;
            cancel(&ignored);
            hr = INSTR_E_TIMEOUT;
            break;
        }
    }
    CloseStageStatus();
    return hr;
}

HRESULT CVantorDevice::InitializeXYStage(BOOL* cancelled)
{
    if (idle() && !cancelled)
        return E_INVALIDARG;
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    *cancelled = FALSE;
    if (const HRESULT hr = run([&](int* e) { return Uv3ExecuteXYStageInitialization(m_handle, e); }); hr != S_OK)
        return hr;
    WORD ended = 0;
    bool wasCancelled = false;
    const HRESULT hr = waitStage(
        IStageStatusWindow::OriginSearch,
        [&](int* e, WORD* p) { return Uv3CheckXYStageInitialization(m_handle, e, p); },
        [&](int* e) { return Uv3CancelXYStageInitialization(m_handle, e); }, &ended, &wasCancelled);
    *cancelled = wasCancelled ? TRUE : FALSE;
    return hr;
}

HRESULT CVantorDevice::IsXYStageInitialized(BOOL* initialized)
{
    if (idle() && !initialized)
        return E_INVALIDARG;
    Uv3XYStageInitStatus status{};
    const HRESULT hr = run([&](int* e) { return Uv3GetXYStageInitializationStatus(m_handle, e, &status); });
    // Word 0 of the status is 0 for a stage that is initialised.
    if (hr == S_OK)
        *initialized = status.word[0] == 0;
    return hr;
}

HRESULT CVantorDevice::MoveXYStage(int x, int y)
{
    if (const HRESULT hr = run([&](int* e) { return Uv3MoveXYStagePosition(m_handle, e, x, y); }); hr != S_OK)
        return hr;
    WORD ended = 0;
    bool cancelled = false;
    return waitStage(
        IStageStatusWindow::Moving, [&](int* e, WORD* p) { return Uv3CheckMoveXYStagePosition(m_handle, e, p); },
        [&](int* e) { return Uv3CancelMoveXYStagePosition(m_handle, e); }, &ended, &cancelled);
}

// Common part of the moves to the base and the detach position, which differ only in their three
// commands. They are passed as plain function pointers and called with the current handle.
HRESULT CVantorDevice::moveStageTo(BOOL* reached, Uv3Action move, Uv3Check check, Uv3Action cancel)
{
    if (idle() && !reached)
        return E_INVALIDARG;
    if (reached)
        *reached = FALSE;
    if (const HRESULT hr = run([&](int* e) { return move(m_handle, e); }); hr != S_OK)
        return hr;
    // Starts as running, so that a move that is cancelled or times out does not count as reached.
    WORD ended = ProgressRunning;
    bool cancelled = false;
    const HRESULT hr = waitStage(
        IStageStatusWindow::Moving, [&](int* e, WORD* p) { return check(m_handle, e, p); },
        [&](int* e) { return cancel(m_handle, e); }, &ended, &cancelled);
    *reached = ended == 0 ? TRUE : FALSE;
    return hr;
}

HRESULT CVantorDevice::MoveXYStageToBase(BOOL* reached)
{
    return moveStageTo(reached, Uv3MoveXYStageBasePosition, Uv3CheckMoveXYStageBasePosition,
                       Uv3CancelMoveXYStageBasePosition);
}

HRESULT CVantorDevice::MoveXYStageToDetach(BOOL* reached)
{
    return moveStageTo(reached, Uv3MoveXYStageDetachPosition, Uv3CheckMoveXYStageDetachPosition,
                       Uv3CancelMoveXYStageDetachPosition);
}

HRESULT CVantorDevice::GetXYStagePosition(int* first, int* second, int* third, int* fourth)
{
    if (idle() && (!first || !second || !third || !fourth))
        return E_INVALIDARG;
    Uv3XYStageStatus status{};
    const HRESULT hr = run([&](int* e) { return Uv3GetXYStagePositionStatus(m_handle, e, &status); });
    if (hr == S_OK) {
        *first = status.value[0];
        *second = status.value[1];
        *third = status.value[2];
        *fourth = status.value[3];
    }
    return hr;
}

HRESULT CVantorDevice::SetXYStageAxisType(int type)
{
    if (idle() && (type < 0 || type > 1))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3SetXYStageAxisType(m_handle, e, type); });
}

HRESULT CVantorDevice::SetXYStageMeasurementMode(int mode)
{
    if (idle() && (mode < 0 || mode > 1))
        return E_INVALIDARG;
    if (const HRESULT hr = run([&](int* e) { return Uv3SetXYStageMeasurementMode(m_handle, e, mode); }); hr != S_OK)
        return hr;
    // The change of mode takes time in the stage, so the call returns only when it is complete or
    // has failed.
    return waitOperation([&](int* e, WORD* p) { return Uv3CheckSetXYStageMeasurementMode(m_handle, e, p); });
}

HRESULT CVantorDevice::SetXYStageSequenceFlag(BOOL flag)
{
    return run([&](int* e) { return Uv3SetXYStageSequenceFlag(m_handle, e, flag ? 1 : 0); });
}

HRESULT CVantorDevice::GetXYStageSequenceFlag(BOOL* flag)
{
    if (idle() && !flag)
        return E_INVALIDARG;
    int value = 0;
    const HRESULT hr = run([&](int* e) { return Uv3GetXYStageSequenceFlag(m_handle, e, &value); });
    if (hr == S_OK)
        *flag = value != 0;
    return hr;
}

HRESULT CVantorDevice::WriteXYStageSequence(const BYTE* data, int length)
{
    if (idle() && (!data || length <= 0))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3WriteXYStageSequenceData(m_handle, e, data, length); });
}

HRESULT CVantorDevice::DeleteXYStageSequence()
{
    return run([&](int* e) { return Uv3DeleteXYStageSequenceData(m_handle, e); });
}

// Returns once the sequence has been accepted. m_state stays Idle while it runs in the instrument,
// so other commands are still let through. Its end is found with CheckXYStageSequence() or
// WaitXYStageSequence().
HRESULT CVantorDevice::StartXYStageSequence(int mode, int value)
{
    if (idle() && (mode < 0 || mode > 1))
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3ExecuteXYStageSequence(m_handle, e, mode, value); });
}

HRESULT CVantorDevice::CheckXYStageSequence(WORD* progress)
{
    if (idle() && !progress)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3CheckXYStageSequence(m_handle, e, progress); });
}

HRESULT CVantorDevice::CancelXYStageSequence()
{
    return run([&](int* e) { return Uv3CancelXYStageSequence(m_handle, e); });
}

HRESULT CVantorDevice::GetXYStageSequenceStatus(Uv3XYStageSequenceStatus* status)
{
    if (idle() && !status)
        return E_INVALIDARG;
    return run([&](int* e) { return Uv3GetXYStageSequenceStatus(m_handle, e, status); });
}

// Waits for a sequence that StartXYStageSequence() has started before; it starts nothing itself. A
// cancel from the status window gives S_OK with cancelled set to TRUE.
HRESULT CVantorDevice::WaitXYStageSequence(BOOL* cancelled)
{
    if (idle() && !cancelled)
        return E_INVALIDARG;
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    *cancelled = FALSE;
    WORD ended = 0;
    bool wasCancelled = false;
    const HRESULT hr = waitStage(
        IStageStatusWindow::Moving, [&](int* e, WORD* p) { return Uv3CheckXYStageSequence(m_handle, e, p); },
        [&](int* e) { return Uv3CancelXYStageSequence(m_handle, e); }, &ended, &wasCancelled);
    *cancelled = wasCancelled ? TRUE : FALSE;
    return hr;
}

HRESULT CVantorDevice::GetXYStageEmergencyStop(BOOL* first, BOOL* second)
{
    if (idle() && (!first || !second))
        return E_INVALIDARG;
    int a = 0, b = 0;
    const HRESULT hr = run([&](int* e) { return Uv3GetXYStageEmergencyStopStatus(m_handle, e, &a, &b); });
    if (hr == S_OK) {
        *first = a != 0;
        *second = b != 0;
    }
    return hr;
}

HRESULT CVantorDevice::CancelPositionMoveIfRequested()
{
    // For callers that step a movement themselves instead of using waitStage(). It needs a free
    // link, so it is refused during a wait; S_FALSE means that the window has not asked for a
    // cancel.
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    return cancelIfRequested([&](int* e) { return Uv3CancelMoveXYStagePosition(m_handle, e); });
}

HRESULT CVantorDevice::CancelDetachMoveIfRequested()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    return cancelIfRequested([&](int* e) { return Uv3CancelMoveXYStageDetachPosition(m_handle, e); });
}

HRESULT CVantorDevice::CancelBaseMoveIfRequested()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    return cancelIfRequested([&](int* e) { return Uv3CancelMoveXYStageBasePosition(m_handle, e); });
}

HRESULT CVantorDevice::CancelStageInitializationIfRequested()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    return cancelIfRequested([&](int* e) { return Uv3CancelXYStageInitialization(m_handle, e); });
}

HRESULT CVantorDevice::CancelSequenceIfRequested()
{
    if (const HRESULT hr = ready(); hr != S_OK)
        return hr;
    const HRESULT hr = cancelIfRequested([&](int* e) { return Uv3CancelXYStageSequence(m_handle, e); });
    // Once the request has been acted on it is withdrawn, whether or not the cancel succeeded.
    // Otherwise the next call would send the cancel again, perhaps to a later sequence.
    if (hr != S_FALSE && m_stageWindow)
        m_stageWindow->clearCancelRequest();
    return hr;
}

BOOL CVantorDevice::EnableMainWindow(BOOL enable)
{
    // One remembered widget for the whole process, so disabling and enabling have to come in
    // pairs. QPointer turns null if the widget is destroyed in between.
    static QPointer<QWidget> focus;
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    QWidget* main = app ? app->mainWindow() : nullptr;
    if (!main)
        return FALSE;
    if (!onGuiThread()) {
        // A module's worker steps the stage sequence: the window changes on its own thread, in order.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [enable] { EnableMainWindow(enable); },
                                  Qt::QueuedConnection);
        // The change is only queued at this point: TRUE says that there is a main window, not that
        // it has already changed.
        return TRUE;
    }
    if (!enable) {
        // The focus is noted before the window is disabled, because a disabled widget loses it.
        focus = QApplication::focusWidget();
        main->setEnabled(false);
    } else {
        // The window is enabled first, as a widget in a disabled window cannot take the focus.
        main->setEnabled(true);
        if (focus)
            focus->setFocus();
        focus = nullptr;
    }
    return TRUE;
}

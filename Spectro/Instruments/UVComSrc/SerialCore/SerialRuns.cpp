// CSerialRuns: starting, polling, stopping and reading the background runs.
#include "Spectro/Instruments/UVComSrc/SerialCore/SerialRuns.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include "Platform/Timer/TickClock.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

namespace UVCom {

namespace {

// Extra values a run buffer holds beyond those the run is expected to deliver, and the bytes
// beyond the values: the header and the first value.
constexpr size_t RunBufferSlack = 260;
// A floor added to the header's own size in startBaseline, so the baseline buffer has room beyond
// the header.
constexpr size_t BaselineBufferBytes = 256;
// Stopping a run: how long to wait for it, how often to look, and what counts as a clock jump.
constexpr DWORD StopWaitMs = 60000;
// A gap longer than this between two polls means this thread or the machine stood still, so stop
// does not count it against the run.
constexpr DWORD StopClockJumpMs = 1000;
constexpr auto StopPollInterval = std::chrono::milliseconds(5);

} // namespace

// Null stands for "no scan buffer", which the callers test instead of a separate flag. The buffer
// is made of 64-bit words so that the header laid over its start is aligned.
BkgMeasurementHeader* CSerialRuns::scanHeader()
{
    return m_scanBuffer.empty() ? nullptr : reinterpret_cast<BkgMeasurementHeader*>(m_scanBuffer.data());
}

const BkgMeasurementHeader* CSerialRuns::scanHeader() const
{
    return m_scanBuffer.empty() ? nullptr
                                : reinterpret_cast<const BkgMeasurementHeader*>(m_scanBuffer.data());
}

BkgBaselineHeader* CSerialRuns::baselineHeader()
{
    return m_baselineBuffer.empty() ? nullptr : reinterpret_cast<BkgBaselineHeader*>(m_baselineBuffer.data());
}

const BkgBaselineHeader* CSerialRuns::baselineHeader() const
{
    return m_baselineBuffer.empty() ? nullptr
                                    : reinterpret_cast<const BkgBaselineHeader*>(m_baselineBuffer.data());
}

// The link must be idle: assign rewrites the buffer and may move it, while a running scan still
// writes through the pointer it was given.
HRESULT CSerialRuns::startScan(const Plan& plan)
{
    const long n = plan.values;
    // A negative count is treated as zero. For 601 values this gives 4 * 601 + 260 = 2664 bytes,
    // and the assign below takes 2664 / 8 + 1 = 334 words (2672 bytes), so the division never
    // leaves the buffer short of the size passed on.
    const size_t bytes = 4 * size_t(std::max<long>(n, 0)) + RunBufferSlack;
    try {
        m_scanBuffer.assign(bytes / sizeof(std::uint64_t) + 1, 0);
    } catch (const std::bad_alloc&) {
        m_scanBuffer.clear();
        return E_OUTOFMEMORY;
    }
    m_scanBytes = bytes;
    BkgMeasurementHeader* job = scanHeader();
    const UVSystemHandle link = m_link.handle();
    const BOOL started =
        plan.timeCourse ? ExecuteUVBkgTMCMeasurement(link, job, DWORD(bytes), int(n) + 1, plan.timeInterval,
                                                     0, nullptr, 0)
                        : ExecuteUVBkgSPCMeasurement(link, job, DWORD(bytes), WORD(plan.start),
                                                     WORD(plan.end), BYTE(plan.samplingCode), 0, nullptr, 0);
    if (!started) {
        // The error is fetched while the link is still open, because closing gives up the handle
        // it is asked from.
        const HRESULT hr = translateLinkError(GetLastUVSystemError(link));
        m_scanBuffer.clear();
        m_scanBytes = 0;
        m_link.close();
        return hr;
    }
    // Kept apart from the link's state, which poll sets back to Idle at the end of the run;
    // dataPoint still needs the kind, start and mode to convert the values afterwards.
    m_runPhotometricMode = plan.photometricMode;
    m_runKind = plan.timeCourse ? TimeCourseRun : SpectrumRun;
    m_link.setState(m_runKind);
    m_runStart = plan.start;
    m_runSampling = plan.samplingIndex;
    return S_OK;
}

HRESULT CSerialRuns::startBaseline(bool fine, int start, int end)
{
    try {
        // Both divisions round down, and the extra word makes up for the remainder of the header's
        // size.
        m_baselineBuffer.assign(
            BaselineBufferBytes / sizeof(std::uint64_t) + sizeof(BkgBaselineHeader) / 8 + 1, 0);
    } catch (const std::bad_alloc&) {
        m_baselineBuffer.clear();
        return E_OUTOFMEMORY;
    }
    BkgBaselineHeader* job = baselineHeader();
    const UVSystemHandle link = m_link.handle();
    const BOOL started =
        fine ? ExecuteUVBkgBLCorrectionFine(link, job, 0, nullptr, 0)
             : ExecuteUVBkgBLCorrectionCoarse(link, job, WORD(start), WORD(end), 0, nullptr, 0);
    if (!started) {
        const HRESULT hr = translateLinkError(GetLastUVSystemError(link));
        m_baselineBuffer.clear();
        m_link.close();
        return hr;
    }
    m_link.setState(BaselineRun);
    return S_OK;
}

// The end of a run is noticed here and nowhere else, so the link's state stays at the run until
// somebody polls. Without a link busy is not written.
HRESULT CSerialRuns::poll(BOOL* busy)
{
    if (!m_link.handle())
        return E_HANDLE;
    bool running = false;
    switch (m_link.state()) {
    case Idle:
        break;
    case SpectrumRun:
    case TimeCourseRun:
        // A missing buffer counts as a run that has ended.
        running = scanHeader() && scanHeader()->running.load() != 0;
        if (!running)
            m_link.setState(Idle); // the buffer stays for dataPoint
        break;
    case BaselineRun:
        running = baselineHeader() && baselineHeader()->running.load() != 0;
        // Unlike a scan, a baseline leaves no points to fetch, so its buffer goes at once and
        // baselineWavelength answers 0 from then on.
        if (!running) {
            m_baselineBuffer.clear();
            m_link.setState(Idle);
        }
        break;
    // A state not listed above is reported as busy, so that nothing new is started over it.
    default:
        running = true;
    }
    if (busy)
        *busy = running ? TRUE : FALSE;
    return S_OK;
}

HRESULT CSerialRuns::stop()
{
    // Relies on the run states being numbered from SpectrumRun upwards, with the idle state below
    // them.
    if (m_link.state() < SpectrumRun)
        return INSTR_E_NOT_AVAILABLE;
    BOOL busy = FALSE;
    if (HRESULT hr = poll(&busy); FAILED(hr))
        return hr;
    if (!busy) {
        m_link.setState(Idle);
        ++m_stopCounts.runEnded;
        return S_OK;
    }
    // The flag is a request: the run goes on until its worker clears the running flag, which the
    // loop below watches through poll.
    if (m_link.state() == BaselineRun)
        baselineHeader()->stopRequest.store(1);
    else
        scanHeader()->stopRequest.store(1);
    DWORD start = Platform::Timer::GetTickCount();
    DWORD last = start;
    for (;;) {
        if (HRESULT hr = poll(&busy); FAILED(hr))
            return hr;
        if (!busy) {
            ++m_stopCounts.runEnded;
            return S_OK;
        }
        const DWORD now = Platform::Timer::GetTickCount();
        // With last at 10000 and now at 15000 the gap is 5000 ms, so the full wait begins again
        // from 15000. The unsigned differences stay right when the tick count wraps past zero.
        if (DWORD(now - last) > StopClockJumpMs)
            start = now;
        last = now;
        if (DWORD(now - start) > StopWaitMs) {
            ++m_stopCounts.waitRanOut;
            m_link.close(); // cmdlink32 ends the run before it frees the port
            return INSTR_E_TIMEOUT;
        }
        std::this_thread::sleep_for(StopPollInterval);
    }
}

HRESULT CSerialRuns::dataPoint(double* x, double* y, long index, long* state,
                               const std::vector<unsigned>& intervals, int timeInterval)
{
    // Set first, so that the early returns below, failures included, report "no point".
    if (state)
        *state = 2;
    if (!scanHeader())
        return INSTR_E_NOT_AVAILABLE;
    // Polling first lets a run that has just ended go to Idle; its buffer and values remain
    // readable.
    BOOL busy = FALSE;
    if (FAILED(poll(&busy))) {
        m_link.close();
        return INSTR_E_TIMEOUT;
    }
    if (m_runKind != SpectrumRun && m_runKind != TimeCourseRun)
        return INSTR_E_NOT_AVAILABLE;
    BkgMeasurementHeader* job = scanHeader();
    // The code is copied out of the buffer before the link may be closed, since closing lets the
    // buffer go. Errors other than a time-out leave the link open.
    if (const LONG error = job->error.load(); error != 0) {
        const HRESULT hr = translateLinkError(error);
        if (error == UVERR_TIMEOUT)
            m_link.close();
        return hr;
    }
    if (index < 0)
        return E_INVALIDARG; // never before the buffer
    // Read once, so that the range check and the newest-point test agree even if the worker adds a
    // value in between. The count is itself a valid index, that of the newest point.
    const LONG count = job->count.load();
    if (index > count)
        return S_OK; // not measured yet
    const double value = BkgMeasurementValues(job)[index];
    // Mode 1 passes the value through; the other modes scale it to percent, 0.5 becoming 50.
    if (y)
        *y = m_runPhotometricMode == 1 ? value : value * 100.0;
    if (state)
        *state = index == count ? 1 : 0;
    if (x) {
        // A spectrum runs downwards from its start: start 8000, index 3 and an interval of 100
        // give 800.0 - 3.0 = 797.0 nm. The plan's sampling index must lie within intervals. For a
        // time course, index 10 at interval 5 gives 50, which is 5 s.
        if (m_runKind == SpectrumRun)
            *x = m_runStart * 0.1 - double(index) * intervals[size_t(m_runSampling)] * 0.01;
        else
            *x = double(index) * timeInterval; // tenths of a second
    }
    return S_OK;
}

int CSerialRuns::baselineWavelength() const
{
    return baselineHeader() ? baselineHeader()->currentWavelength.load() : 0;
}

// Still answers after the run has ended, because the scan buffer stays until the next start or
// release.
long CSerialRuns::scanCount() const
{
    return scanHeader() ? scanHeader()->count.load() : 0;
}

// Sets the flag and returns without waiting, unlike stop; does nothing when no run is on.
void CSerialRuns::requestStop()
{
    const int state = m_link.state();
    if (state == SpectrumRun || state == TimeCourseRun) {
        if (BkgMeasurementHeader* h = scanHeader())
            h->stopRequest.store(1);
    } else if (state == BaselineRun) {
        if (BkgBaselineHeader* h = baselineHeader())
            h->stopRequest.store(1);
    }
}

// The worker must have finished with the buffers by now. Afterwards dataPoint answers
// INSTR_E_NOT_AVAILABLE, whatever run kind is still remembered.
void CSerialRuns::release()
{
    m_scanBuffer.clear();
    m_scanBytes = 0;
    m_baselineBuffer.clear();
}

} // namespace UVCom

/*
 * Runs the polling loop on its own thread and offers the calls that steer it from outside. Start
 * fills the pending run under the lock and sets m_hStart; WorkStep wakes, moves that run into its
 * own copy, polls the instrument through RunScanStep or RunBaselinePass, calls the notifier and
 * only then sets m_hIdle. The loop checks exit first, then stop, then done. Failures inside a scan
 * travel as internal_exception and become the run's end code.
 */
#include "Spectro/ModuleFramework/ScanDataThreadInfo.h"

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Spectro/ModuleFramework/Instrument.h"

#include <QLocale>

namespace Spectrum {

using Platform::Sync::waitForMultiple;

const char* const CScanDataThreadInfo::kMarkers[7] = {"---   ", " ---  ", "  --- ", "   ---",
                                                      "    --", "     -", "      "};

CScanDataThreadInfo::CScanDataThreadInfo(Pause pause) : m_pause(std::move(pause))
{
    if (!StartWorker())
        m_hExited.set(); // no thread: nothing runs and nothing is waited for
}

CScanDataThreadInfo::~CScanDataThreadInfo()
{
    // Must happen here and not in the base class: the loop uses this class's events, which are
    // destroyed once this body ends.
    EndWorker();
}

void CScanDataThreadInfo::RequestEnd()
{
    if (!m_hExited.isSet()) {
        // A run in progress ends as stopped: its owner is going and waits for the thread.
        m_hStop.set();
        // m_hExit comes before m_hStart: a thread woken first could finish its pass, find no exit
        // and wait again for good.
        m_hExit.set();
        m_hStart.set();
    }
}

void CScanDataThreadInfo::Start(int mode, WORD tag, int points, Notify notify, IPhotometerStatus* status,
                                CInstrument* instrument, SpectrumGraph::IScanGraphData* liveData,
                                const QString& name)
{
    std::lock_guard lock(m_lock);
    m_pending.mode = mode;
    m_pending.tag = tag;
    m_pending.points = points;
    m_pending.notify = std::move(notify);
    m_pending.instrument = instrument;
    m_pending.liveData = ComPtr<SpectrumGraph::IScanGraphData>(liveData);
    m_pending.name = name;
    m_pStatus = status;
    m_hasPending = true;
    // Cleared here rather than by the worker, so that a stop right after the start is not lost.
    m_hUserStop.reset();
    m_hStop.reset();
    m_hDone.reset();
    // Cleared under the lock that WorkStep takes before it sets m_hIdle, so a run started while
    // the previous one is being reported is not marked idle.
    m_hIdle.reset();
    // Set last: a stop or done event left from the previous run would end the new one at once.
    m_hStart.set();
}

void CScanDataThreadInfo::Stop()
{
    if (!m_hIdle.isSet())
        m_hStop.set();
}

void CScanDataThreadInfo::RequestUserStop()
{
    if (!m_hIdle.isSet())
        m_hUserStop.set();
}

BOOL CScanDataThreadInfo::IsIdle() const
{
    return m_hIdle.isSet() ? TRUE : FALSE;
}

BOOL CScanDataThreadInfo::IsDone() const
{
    return m_hDone.isSet() ? TRUE : FALSE;
}

void CScanDataThreadInfo::CheckResult(HRESULT hr)
{
    if (hr == INSTR_E_TIMEOUT)
        throw internal_exception{ScanTimedOut, hr};
    if (FAILED(hr))
        throw internal_exception{ScanFailed, hr};
}

// Does not block: it throws when a stop is already set and returns otherwise.
void CScanDataThreadInfo::WaitForStop()
{
    if (m_hStop.isSet())
        throw internal_exception{ScanStopped};
}

void CScanDataThreadInfo::pause(DWORD ms)
{
    if (m_pause)
        m_pause(ms);
    else
        waitForMultiple({&m_hStop, &m_hExit}, false, ms);
}

void CScanDataThreadInfo::WorkStep()
{
    for (;;) {
        if (m_hStart.wait(INFINITE) != WAIT_OBJECT_0)
            break;
        Run run;
        {
            std::lock_guard lock(m_lock);
            // RequestEnd also wakes the thread without a pending run; the copy then keeps mode 0
            // and no message is sent.
            if (m_hasPending)
                run = std::move(m_pending);
            m_pending = Run{};
            m_hasPending = false;
        }
        m_lastFailure = S_OK;
        bool exiting = false, stopped = false;
        End end;
        for (;;) {
            if (m_hExit.isSet()) {
                exiting = true;
                break;
            }
            if (m_hStop.isSet()) {
                stopped = true;
                break;
            }
            if (m_hDone.isSet())
                break;
            if (run.mode == ScanMode) {
                const int result = RunScanStep(run);
                // A stopped scan (code 1) with tag 5 gives 0x00050001.
                end = {ScanRun, ScanEndParam(WORD(result), run.tag)};
                if (result == ScanCompleted)
                    m_hDone.set();
                else
                    m_hStop.set();
                continue;
            }
            // A run of no known kind has nothing to poll: it ends at once instead of spinning.
            if (run.mode != BaselineMode)
                break;
            RunBaselinePass(run, end);
        }
        // A run stopped before its first step still ends with its message: the document waits for it.
        if (stopped && run.mode == BaselineMode && end.kind == 0)
            end = {BaselineRun, ScanStopped};
        if (stopped && run.mode == ScanMode && end.kind == 0)
            end = {ScanRun, ScanEndParam(WORD(ScanStopped), run.tag)};
        if (run.liveData) { // a scan that never began its loop still closes its data set
            run.liveData->EndLiveData(run.name.toUtf8().constData());
            run.liveData = nullptr;
        }
        const Notify notify = std::move(run.notify);
        run = Run{};
        // m_hIdle is not set yet, so a notifier that called WaitIdle without a limit would never
        // return.
        if (end.kind != 0 && notify)
            notify(end.kind, end.lParam);
        {
            std::lock_guard lock(m_lock);
            if (!m_hasPending)
                m_hIdle.set();
        }
        if (exiting || m_hExit.isSet())
            break;
    }
    m_hExited.set();
}

int CScanDataThreadInfo::RunScanStep(Run& run)
{
    int result = ScanCompleted;
    const QByteArray name = run.name.toUtf8();
    try {
        double start = 0.0, end = 0.0;
        CheckResult(run.instrument->GetScanRange(&start, &end));
        long index = 0;
        for (;;) {
            WaitForStop();
            double x = 0.0, y = 0.0;
            long state = 0;
            BOOL busy = FALSE;
            CheckResult(run.instrument->GetDataPoint(&x, &y, index, &state));
            CheckResult(run.instrument->IsBusy(&busy));
            // State 2 means no point at this index: while the instrument is busy the same index is
            // asked again, and once it is idle the scan is over. index moves on only after a point
            // was taken, which keeps the points in order. A scan of 801 points thus ends when
            // index 801 gives state 2.
            if (state == 2) {
                if (!busy)
                    break;
                pause(10); // the point is not there yet
                continue;
            }
            if (run.liveData)
                run.liveData->AddPoint(name.constData(), x, y);
            // One load serves both the test and the call, as SetStatus can change the pointer on
            // another thread.
            if (IPhotometerStatus* status = m_pStatus)
                status->SetData(x, y);
            ++index;
        }
        WaitForStop();
    } catch (const internal_exception& e) {
        result = e.code;
        m_lastFailure = e.hr;
    }
    if (result == ScanCompleted && m_hUserStop.isSet()) {
        // The user asked to stop just as the scan ended: it counts as stopped.
        if (m_hStop.wait(INFINITE) != WAIT_OBJECT_0)
            m_hStop.set();
        result = ScanStopped;
    }
    if (run.liveData) {
        run.liveData->EndLiveData(name.constData());
        run.liveData = nullptr;
    }
    return result;
}

void CScanDataThreadInfo::RunBaselinePass(Run& run, End& end)
{
    BOOL busy = FALSE;
    const HRESULT busyResult = run.instrument->IsBusy(&busy);
    if (FAILED(busyResult)) {
        // The instrument cannot say whether the baseline goes on: it failed, not completed.
        end = {BaselineRun, DWORD(busyResult == INSTR_E_TIMEOUT ? ScanTimedOut : ScanFailed)};
        m_lastFailure = busyResult;
        m_hStop.set();
        return;
    }
    if (!busy) {
        if (!m_hUserStop.isSet()) {
            end = {BaselineRun, ScanCompleted};
            m_hDone.set();
        } else {
            // Idle after a user stop is not a completed baseline; the wait lets StopScan reach its
            // last step, Stop, before the end is reported.
            if (m_hStop.wait(INFINITE) != WAIT_OBJECT_0)
                m_hStop.set();
            end = {BaselineRun, ScanStopped};
        }
        return;
    }
    double wavelength = 0.0, value = 0.0;
    // A failed reading only skips this marker step; whether the baseline goes on is decided by
    // IsBusy alone.
    if (SUCCEEDED(run.instrument->GetCurrentData(&wavelength, &value))) {
        // At 546.1 nm with m_marker at 9, 9 % 7 = 2 picks the third marker.
        const QString text = QStringLiteral("%1 %2").arg(QLocale().toString(wavelength, 'f', 1),
                                                         QLatin1String(kMarkers[m_marker % 7]));
        if (IPhotometerStatus* status = m_pStatus)
            status->SetText(text);
        ++m_marker;
    }
    pause(100);
}

} // namespace Spectrum

// CScanDataThreadInfo: the worker thread of a scan controller. It lives as long as its controller,
// waits between runs, and during a run polls the instrument: a scan hands every point, in order,
// to the graph's live data and the status bar; a baseline shows a moving marker on the status bar
// until the instrument is no longer busy. It touches no widget (the graph's live data and the
// status bar may be called from any thread) and reports the end of a run through the notifier its
// starter hands in, once per run.
#pragma once

#include "Container/Interfaces/IPhotometerStatus.h"
#include "Platform/Base/Export.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Sync/Event.h"
#include "Spectro/ModuleFramework/WorkerThread.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

namespace Spectrum {

class CInstrument;

// What a run is (its mode), and how it ended, as the end message carries it.
enum ScanRunMode : int { BaselineMode = 1, ScanMode = 2 };
enum ScanRunKind : int { ScanRun = 1, BaselineRun = 2 };
enum ScanEndCode : int { ScanCompleted = 0, ScanStopped = 1, ScanTimedOut = 2, ScanFailed = 3 };
// A scan's end: the code in the low word, the run's tag in the high word.
constexpr DWORD ScanEndParam(WORD code, WORD tag)
{
    return DWORD(code) | (DWORD(tag) << 16);
}

class ORVEXA_EXPORT CScanDataThreadInfo : private CWorkerThread {
public:
    // Called on the worker thread when a run ends: (1, ScanEndParam(code, tag)) after a scan,
    // (2, code) after a baseline. The receiver posts it on to its own thread.
    using Notify = std::function<void(int kind, DWORD lParam)>;
    // The worker's pause between polls of an instrument that has nothing new; it returns early on
    // a stop or exit. Tests replace it to count the pauses.
    using Pause = std::function<void(DWORD ms)>;

    struct internal_exception {
        int code;          // 1 stopped, 2 communication time-out, 3 other instrument failure
        HRESULT hr = S_OK; // the driver's answer that ended the run (codes 2 and 3)
    };

    explicit CScanDataThreadInfo(Pause pause = {});
    // Ends the thread; a run in progress is stopped first (its end is still reported).
    ~CScanDataThreadInfo() override;

    // Starts a run (mode 1 baseline, 2 scan). The worker holds one reference on liveData.
    void Start(int mode, WORD tag, int points, Notify notify, IPhotometerStatus* status,
               CInstrument* instrument, SpectrumGraph::IScanGraphData* liveData, const QString& name);
    void Stop();
    void RequestUserStop();
    BOOL IsIdle() const;
    BOOL IsDone() const;
    // Waits until no run is active: WAIT_OBJECT_0 or WAIT_TIMEOUT.
    DWORD WaitIdle(DWORD timeoutMs) { return m_hIdle.wait(timeoutMs); }
    void SetStatus(IPhotometerStatus* status) { m_pStatus = status; }
    // The driver's answer that ended the last run that failed (a time-out or another failure),
    // kept for its end message whatever the instrument is asked afterwards; S_OK after a run
    // that did not fail.
    HRESULT LastFailure() const { return m_lastFailure; }

    static void CheckResult(HRESULT hr);
    void WaitForStop();

    // The seven texts of the moving marker of a baseline.
    static const char* const kMarkers[7];

private:
    struct Run {
        int mode = 0;
        WORD tag = 0;
        int points = 0;
        Notify notify;
        CInstrument* instrument = nullptr;
        ComPtr<SpectrumGraph::IScanGraphData> liveData;
        QString name;
    };
    struct End {
        int kind = 0;
        DWORD lParam = 0;
    };

    // The worker's loop: waits for a run, polls it to its end, reports it, until told to exit.
    void WorkStep() override;
    void RequestEnd() override;
    int RunScanStep(Run& run);
    // One poll of a baseline; sets end when the baseline is over.
    void RunBaselinePass(Run& run, End& end);
    void pause(DWORD ms);

    Pause m_pause;
    Platform::Sync::Event m_hStart{Platform::Sync::Event::Reset::Automatic, false};
    Platform::Sync::Event m_hUserStop{Platform::Sync::Event::Reset::Manual, true};
    Platform::Sync::Event m_hStop{Platform::Sync::Event::Reset::Manual, true};
    Platform::Sync::Event m_hExit{Platform::Sync::Event::Reset::Manual, false};
    Platform::Sync::Event m_hExited{Platform::Sync::Event::Reset::Manual, false};
    Platform::Sync::Event m_hDone{Platform::Sync::Event::Reset::Manual, false};
    Platform::Sync::Event m_hIdle{Platform::Sync::Event::Reset::Manual, true};
    std::atomic<IPhotometerStatus*> m_pStatus{nullptr};
    std::atomic<HRESULT> m_lastFailure{S_OK};
    // The next run, handed over under the lock; the worker works on its own copy.
    std::mutex m_lock;
    Run m_pending;
    bool m_hasPending = false;
    unsigned m_marker = 0; // the marker's counter, never reset
};

} // namespace Spectrum

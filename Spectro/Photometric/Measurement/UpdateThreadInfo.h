// CUpdateThreadInfo: the photometric document's reading worker. The document owns one for its
// whole life and starts it once per reading: one pass reads every wavelength entry of the
// measurement run in order (a fixed wavelength as one value with the cell blank applied, a scan
// range as a spectrum scanned by the document's scan controller), appends the values to the run's
// results, returns the monochromator to the first wavelength and tells the document the pass's
// result (0 done, 1 stopped, 2 time-out, 3 error, 4 instrument busy).
//
// It is the module framework's worker whose one work step waits for passes until Quit, as the scan
// worker does.
//
// Threads: Start, Stop, Quit and the answers (OnScanFinished, AnswerScanStart, AnswerScanData)
// come from the user-interface thread; the pass runs on the worker's own thread, which calls the
// instrument only through CInstrument, the run only through its own lock, the status bar only
// through SetText and SetData (safe from any thread), and the document only through the Host's
// calls, each of which must post and return at once. A request the worker makes of the document
// is answered by the matching Answer call; every wait for an answer, and for the scan's end, also
// wakes on stop and on quit, and a request made while quitting fails at once, so a document that
// goes away in the middle of a scan never hangs. Start marks the worker running before it wakes
// it, so a Stop that follows a Start at once is never lost.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Sync/Event.h"
#include "Spectro/ModuleFramework/WorkerThread.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

struct IPhotometerStatus;

namespace Spectrum {
class CInstrument;
}

namespace Photometric {

class CMeasurementRun;

class CUpdateThreadInfo : private Spectrum::CWorkerThread {
public:
    enum Mode : int { ModeIdle = 0, ModeRead = 2 };
    // ResultBusy: the instrument answered that it is busy with work of its own.
    enum Result : int { ResultOk = 0, ResultStopped = 1, ResultTimeout = 2, ResultError = 3, ResultBusy = 4 };

    // What the scan of a scan-range entry needs on the user-interface thread.
    struct ScanRequest {
        double start = 0.0, end = 0.0; // nm
        int speed = 0;                 // 0..3
        double interval = 0.0;         // nm
        int intervalIndex = 0;
    };
    // The points of a scan handed over by the document.
    struct ScanData {
        std::vector<double> x, y;
    };
    // The document's side; each call is made on the worker's thread and must only post.
    struct Host {
        std::function<void(int result)> done;              // the pass ended (0x464, wParam 1)
        std::function<void(const ScanRequest&)> startScan; // 0x59A: AnswerScanStart follows
        std::function<void()> takeScanData;                // 0x59B: AnswerScanData follows
        std::function<void()> stopScan;                    // from Stop, on the caller's thread
        int defaultScanSpeed = 0;                          // the module's "Scan Speed" setting
        QString slewingText = QStringLiteral("Slewing ...");
        // Before the first entry the pass asks whether the instrument answers and is free (the
        // window's thread never waits for the line); a new run sends its settings first, and a
        // timed one starts its clock again once the first wavelength is reached.
        bool applySettings = false;
        bool timeFromFirstWavelength = false;
        QString setupText = QStringLiteral("Photometer Setup");
    };

    // The code a pass ends with, raised by CheckStop and CheckResult.
    struct internal_exception {
        int code;
    };

    explicit CUpdateThreadInfo(CMeasurementRun& run);
    // Quit: stops a pass, waits for the thread.
    ~CUpdateThreadInfo() override;
    CUpdateThreadInfo(const CUpdateThreadInfo&) = delete;
    CUpdateThreadInfo& operator=(const CUpdateThreadInfo&) = delete;

    // One pass of the run (mode 2) with the instrument (its busy count raised until the pass
    // ends). FALSE, nothing started, while a pass runs or after Quit.
    BOOL Start(int mode, Host host, IPhotometerStatus* status, Spectrum::CInstrument* instrument);
    // Nothing while idle; otherwise the pass ends with code 1 (a scan in progress is stopped).
    void Stop();
    BOOL IsIdle() const { return m_idle.isSet(); }
    void SignalStopIfRunning();
    void SetStatusSink(IPhotometerStatus* status) { m_status.store(status); }
    // The scan of the current scan-range entry ended with its code.
    void OnScanFinished(int code);
    // The document's answers to startScan and takeScanData (no data: the hand-over failed).
    void AnswerScanStart(bool started);
    void AnswerScanData(std::optional<ScanData> data);
    // Stops a pass and ends the thread (requests fail at once from now); waits for it. Once.
    void Quit();
    BOOL IsScanRunning() const { return m_scanRunning.load(); }

    // The blank correction of one reading: Abs and energy subtract the blank, T% and R% (whose
    // blanks are fractions) divide by it; other modes leave the value.
    static double ApplyBlank(double value, double blank, int mode);
    // 2 for a communication time-out, 3 for any other failure, 0 for success (S_FALSE too).
    static int ResultCode(HRESULT hr);

    // Set while no pass runs (tests wait on it).
    Platform::Sync::Event& IdleEvent() { return m_idle; }

private:
    // The worker's loop: waits for a pass, runs it and reports it, until Quit.
    void WorkStep() override;
    void RequestEnd() override;
    int runPass();
    int prepareInstrument();
    int readFixed(double nm, int fixedIndex, double* out);
    int readScan(double nm1, double nm2, ScanData& data);
    void CheckStop();
    void CheckResult(HRESULT hr);
    // Waits for the event, a stop (when stopWakes) or quit: true when the event came.
    bool waitFor(Platform::Sync::Event& event, bool stopWakes);
    // A request to the document and its answer; false when quitting or stopped meanwhile.
    bool requestScanStart(const ScanRequest& request);
    std::optional<ScanData> requestScanData(bool stopWakes);

    CMeasurementRun& m_run;
    Host m_host; // written by Start while idle, read by the pass and by Stop
    std::atomic<IPhotometerStatus*> m_status{nullptr};
    std::atomic<Spectrum::CInstrument*> m_instrument{nullptr};
    std::atomic<int> m_mode{ModeIdle};
    std::atomic<BOOL> m_stopRequested{FALSE};
    std::atomic<BOOL> m_scanRunning{FALSE};
    std::atomic<BOOL> m_quitting{FALSE};
    std::atomic<int> m_scanResult{0};
    std::mutex m_answerLock;
    int m_pending = 0; // the request awaiting its answer
    bool m_scanStarted = false;
    std::optional<ScanData> m_scanData;
    Platform::Sync::Event m_start{Platform::Sync::Event::Reset::Automatic, false};
    Platform::Sync::Event m_stop{Platform::Sync::Event::Reset::Manual, true};
    Platform::Sync::Event m_idle{Platform::Sync::Event::Reset::Manual, true};
    Platform::Sync::Event m_quit{Platform::Sync::Event::Reset::Manual, false};
    Platform::Sync::Event m_scanDone{Platform::Sync::Event::Reset::Automatic, false};
    Platform::Sync::Event m_answer{Platform::Sync::Event::Reset::Automatic, false};
};

} // namespace Photometric

// The multi-cell time course and its clock. Unlike the single-cell run, the worker times every
// reading itself: each cycle visits every cell (one or two wavelengths), moves the changer on and
// waits for the next cycle. Two CTimeCycle objects keep the schedule on the 64-bit millisecond
// tick clock (Platform::Timer, which tests replace); the reading times written to the graph are
// the nominal ones, so a pause moves the schedule but not the times. A cycle that overruns its
// period by more than a fifth stops the run and leaves a report in the file "result" of the
// current folder.
//
// A paused worker waits for Resume, Stop or the end of the object, so closing never hangs.
#pragma once

#include "Spectro/Kinetics/Measurement/TimeCrsScan.h"

#include <atomic>
#include <functional>

class QDialog;

namespace Kinetics {

class CTimeCycle {
public:
    virtual ~CTimeCycle() = default;

    // start = now, next target = now + period, count 0.
    BOOL Begin();
    // next target = now + period; start and count stay.
    void Restart();
    // next target = start + (count + 1) x period.
    void Advance();
    // start = now - count x period, then Advance: the schedule goes on from now.
    BOOL Rebase();
    // Due once now is past the next target; with tolerance only past the late target, and then
    // the report goes to "result". remaining: ms to the next target, 0 when due.
    BOOL Check(BOOL withTolerance, ULONGLONG* remaining);
    // The late target follows the next target (next + period x tolerance).
    void SetNextTarget(ULONGLONG target);

    ULONGLONG m_period = 0; // ms
    ULONGLONG m_start = 0;
    ULONGLONG m_count = 0;
    BOOL m_bDue = FALSE;
    ULONGLONG m_nextTarget = 0;
    ULONGLONG m_lateTarget = 0;
    double m_tolerance = 0.2;

private:
    void WriteReport(ULONGLONG now) const;
};

class CMultiCellScan final : public CBaseTimeCrsScan {
public:
    // Fewer cycles than this make the run incomplete.
    static constexpr int kMinimumCycles = 11;
    // How a wait for a timer passes time (ms); by default it sleeps, ending early on a stop.
    using Sleeper = std::function<void(DWORD ms)>;
    // How the scan's dialogs run (the delay wizard, the record-event dialog); by default modally.
    using DialogRunner = std::function<int(QDialog&)>;

    CMultiCellScan(QObject* notify, Spectrum::CInstrument* instrument, IPhotometerStatus* statusBar,
                   CMethodPropSheet* method);
    ~CMultiCellScan() override;

    // The base's start, then the event "Start data acquisition." when events are recorded.
    BOOL Start() override;
    // Signals the stop and lowers the instrument's measurement count; the instrument measures
    // nothing of its own to stop.
    BOOL Stop() override;
    void Pause();
    // Ends a recorded event's length at now and wakes the worker.
    void Resume();
    // On the pause message: the record-event dialog on a copy of the events; OK keeps them. A
    // cancelled dialog resumes the run. FALSE when no dialog could be shown.
    BOOL RecordEvent();
    BOOL IsEventRecorded() const { return m_bEventRecorded; }
    BOOL IsPaused() const { return m_pauseEvent.isSet() ? TRUE : FALSE; }

    void SetSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    void SetDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }
    LONG GetCycleTimeMs() const { return m_nCycleTimeMs; }
    LONG GetCellIntervalMs() const { return m_nCellIntervalMs; }

    // The blank of a cell at its first or second wavelength (1.0 or 0.0 without one).
    double GetBlank(int cell, bool second) const;

protected:
    // The base's preparation, the timing, and with "Enable Delay" the delay wizard.
    BOOL Prepare() override;
    BOOL StartInstrument() override { return TRUE; }
    void Run() override;

private:
    HRESULT MoveToCell(int cell);
    HRESULT GoToWavelength(double nm);
    // One reading at the current wavelength, blank applied; false (and failed) on a failure.
    bool Read(int cell, bool second, double& value);
    // Waits until the timer is due or the run stops.
    void WaitFor(CTimeCycle& timer);
    void Sleep(DWORD ms);
    int RunDialog(QDialog& dialog);

    LONG m_nCycleTimeMs = 0;
    LONG m_nCellIntervalMs = 0;
    Platform::Sync::Event m_pauseEvent{Platform::Sync::Event::Reset::Manual, false};
    Platform::Sync::Event m_resumeEvent{Platform::Sync::Event::Reset::Manual, false};
    CTimeCycle m_cycleTimer;
    CTimeCycle m_cellTimer;
    std::atomic<BOOL> m_bEventRecorded{FALSE};
    bool m_bModeNeeded = true;
    Sleeper m_sleeper;
    DialogRunner m_dialogRunner;
};

} // namespace Kinetics

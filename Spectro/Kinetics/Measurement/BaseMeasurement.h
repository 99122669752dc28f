// CBaseMeasurement: what every kinetics measurement shares. The document makes the object on the
// user-interface thread, starts it (idle test, Prepare, StartInstrument, then the worker), may
// stop it, and deletes it when the worker's end message (WM_USER+100 with the kind and outcome)
// has reached the frame. The worker touches no widget: it posts to the frame and sets the status
// bar's text, which is safe from any thread. The flags and results that both threads read are
// atomic.
#pragma once

#include "Container/Interfaces/IPhotometerStatus.h"
#include "Spectro/Kinetics/Measurement/ThinThread.h"
#include "Spectro/ModuleFramework/Instrument.h"

#include <QPointer>

#include <atomic>
#include <functional>

class QDialog;
class QObject;

namespace Kinetics {

class CMethodPropSheet;

class CBaseMeasurement : public CThinThread {
public:
    enum Kind : WORD { KindBaseline = 1, KindTimeCourse = 2, KindMultiCell = 3, KindCellBlank = 4 };
    enum Outcome : int { Complete = 1, Stopped = 2, Failed = 3 };
    // How long IsIdle(TRUE) waits for a busy instrument.
    static constexpr DWORD kIdleWaitMs = 3000;

    // The status bar's own updating pauses for the life of the object.
    CBaseMeasurement(QObject* notify, Spectrum::CInstrument* instrument, IPhotometerStatus* statusBar,
                     CMethodPropSheet* method, WORD kind);
    ~CBaseMeasurement() override;

    // Idle test, Prepare, StartInstrument, then the worker and the run event; FALSE, no worker,
    // at the first that fails.
    virtual BOOL Start();
    // Asks the run to stop and stops the instrument's measurement.
    virtual BOOL Stop();
    virtual BOOL AfterRun(BOOL outcome);
    // Without wait one busy query; with wait the instrument is polled until it is idle or
    // kIdleWaitMs have passed (FALSE then, and also when any poll failed).
    virtual BOOL IsIdle(BOOL wait);
    virtual void SetStatusBar(IPhotometerStatus* statusBar);

    WORD GetKind() const { return m_nKind; }
    HRESULT GetLastResult() const { return m_hrLast; }
    UINT GetMessageId() const { return m_nMessageId; }
    BOOL IsMessageShown() const { return m_bMessageShown; }
    BOOL IsStopRequested() const { return m_bStopRequested; }
    BOOL IsStopped() const { return m_bStopped; }
    BOOL IsFailed() const { return m_bFailed; }
    // The outcome the end message carries.
    int GetOutcome() const { return m_bFailed ? Failed : m_bStopped ? Stopped : Complete; }
    // The changer to its first cell by the home move (-3), the short way: nothing moves when it
    // is there already; a unit whose home move is a step back (the serial drivers' carousels)
    // steps back on from a cell of its first half and goes forward by index from the others, so
    // the next readings are the first cell's.
    static HRESULT MoveHome(Spectrum::CInstrument* instrument);

protected:
    virtual BOOL Prepare() = 0;
    virtual BOOL StartInstrument() = 0;
    // Posts the end message.
    void ExitInstance() override;
    // Wakes a worker that waits for the run event or tests the stop event.
    void RequestEnd() override;

    // A message to the frame (CKineWorkerEvent), from any thread.
    void Post(UINT message, quintptr wParam, qintptr lParam = 0) const;
    // The stop event tested without waiting; signalled: stopped.
    bool TestStop();
    void Fail(HRESULT hr)
    {
        m_hrLast = hr;
        m_bFailed = TRUE;
    }
    IPhotometerStatus* StatusBar() const { return m_pStatusBar.load(); }

    QPointer<QObject> m_pNotify;
    Spectrum::CInstrument* m_pInstrument;
    CMethodPropSheet* m_pMethod;
    Platform::Sync::Event m_runEvent{Platform::Sync::Event::Reset::Automatic, false};
    Platform::Sync::Event m_stopEvent{Platform::Sync::Event::Reset::Automatic, false};
    std::atomic<HRESULT> m_hrLast{S_OK};
    std::atomic<UINT> m_nMessageId{0};
    std::atomic<BOOL> m_bMessageShown{FALSE};
    std::atomic<BOOL> m_bStopRequested{FALSE};
    std::atomic<BOOL> m_bFailed{FALSE};
    std::atomic<BOOL> m_bStopped{FALSE};

private:
    std::atomic<IPhotometerStatus*> m_pStatusBar;
    WORD m_nKind;
};

// A modal dialog of the measurements and their commands: the runner's answer when there is one
// (tests), else the dialog's own modal run.
int RunMeasureDialog(QDialog& dialog, const std::function<int(QDialog&)>& runner);

} // namespace Kinetics

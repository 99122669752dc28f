// The photometric module's measurement workers on CThinThreadPho: CBaseMeasPho (start, stop,
// readiness of the instrument, the end message) and CCellBlankPho, the cell-blank run. The cell
// blank reads every fixed wavelength of the method 13 times in each cell of the cell changer (or
// in the current cell when the method uses none) and keeps the mean of the last ten readings.
//
// Thread contract: made, prepared, started, stopped, waited for and deleted on the user-interface
// thread; the work runs on the worker's own thread, reaches the instrument only through its
// wrapper and the document only through the Host's calls, each of which must post and return at
// once. The destructor waits for the worker.
#pragma once

#include "Spectro/Photometric/Measurement/BlankCellArray.h"
#include "Spectro/Photometric/Measurement/ThinThreadPho.h"

#include <atomic>
#include <functional>
#include <vector>

struct IPhotometerStatus;

namespace Spectrum {
class CInstrument;
}

namespace Photometric {

class CPhotoMethodSht;

class CBaseMeasPho : public CThinThreadPho {
public:
    // Completion results (the end message's lParam).
    enum Result : int { ResultDone = 1, ResultStopped = 2, ResultError = 3 };
    // The worker's messages to the document's window.
    struct Host {
        std::function<void(int kind, int result)> done; // 0x464
        std::function<void(int cell)> cellMoved;        // 0x465
        std::function<void(UINT text)> status;          // 0x466
    };

    // The status sink's updates stop while the worker exists.
    CBaseMeasPho(Host host, Spectrum::CInstrument* instrument, IPhotometerStatus* status,
                 CPhotoMethodSht* sheet, int kind);
    ~CBaseMeasPho() override;

    // The instrument ready and both checks met: the worker begins and the instrument counts a job.
    virtual BOOL Start();
    virtual void Stop();
    virtual BOOL IsComplete() { return TRUE; }
    // FALSE without an instrument or when it does not answer; wait: polls the busy state for up to
    // 3000 ms of the tick clock (a failed poll before the idle answer counts as not ready).
    virtual BOOL IsReady(BOOL wait);
    virtual BOOL CanStart() = 0;
    virtual BOOL IsPrepared() = 0;
    void SetStatusSink(IPhotometerStatus* status) { m_status.store(status); }

    // What the ended work recorded (read after the end message).
    HRESULT GetLastDriverError() const { return m_lastError; }
    UINT GetErrorMessageId() const { return m_errorMessage; }
    BOOL IsFailed() const { return m_error ? TRUE : FALSE; }
    BOOL IsStopped() const { return m_stopped ? TRUE : FALSE; }

protected:
    int Init() override { return 1; }
    // Posts the end (3 after an error, 2 when stopped, else 1) and gives back the instrument's job.
    int Finish() override;
    // The stop event (zero wait) or a stop request marks the run stopped.
    bool checkStop();
    void pause(int ms);
    void fail(HRESULT hr, UINT message = 0);

    Host m_host;
    Spectrum::CInstrument* m_pInstrument;
    std::atomic<IPhotometerStatus*> m_status;
    CPhotoMethodSht* m_pSheet;
    Platform::Sync::Event m_start{Platform::Sync::Event::Reset::Automatic, false};
    Platform::Sync::Event m_stop{Platform::Sync::Event::Reset::Automatic, false};
    HRESULT m_lastError = S_OK;
    UINT m_errorMessage = 0;
    std::atomic<bool> m_stopRequested{false};
    int m_kind;
    bool m_error = false;
    bool m_stopped = false;
};

class CCellBlankPho final : public CBaseMeasPho {
public:
    static constexpr int kKind = 4;
    static constexpr int kReadings = 13; // per cell and wavelength
    static constexpr int kDiscarded = 3; // the first readings, before the value settles

    CCellBlankPho(Host host, Spectrum::CInstrument* instrument, IPhotometerStatus* status,
                  CPhotoMethodSht* sheet);
    ~CCellBlankPho() override;

    // The cells and the method's fixed wavelengths into the store; FALSE without a method sheet
    // or when the instrument's mode or cell changer cannot be read.
    BOOL Prepare();
    // The same from a plan: the method's fixed wavelengths and multi-cell count.
    BOOL Prepare(const std::vector<double>& wavelengths, int methodCells);
    // Marks the stop; no instrument call.
    void Stop() override;
    BOOL CanStart() override { return TRUE; }
    BOOL IsPrepared() override { return TRUE; }

    // The blanks (complete only after a done end).
    const CBlankCellArray& GetBlanks() const { return m_blanks; }
    int GetCellsToRead() const { return m_nCells; }

protected:
    int Work() override;

private:
    bool moveTo(int cell);

    CBlankCellArray m_blanks;
    int m_nCells = 0;
    BOOL m_bCellChanger = FALSE;
};

} // namespace Photometric

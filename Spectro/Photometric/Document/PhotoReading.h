// CPhotoReading: the photometric document's reading road: the read and stop commands, connecting
// and the instrument lock, preparing a run from the active table and the method, starting the
// reading worker or the auto scan, the ends of passes, scans and baselines (PhotoReadingEnds.cpp),
// the repeats and the frame's two timers. One per document; it reaches the tables, the
// instrument and the method through the document.
//
// Everything here runs on the user-interface thread. The worker reaches the document only by the
// end message posted to the frame and by queued calls for the scans of scan-range entries.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QObject;
class QWidget;

namespace Spectrum {
class CScanEndPoster;
class CSpectrum;
} // namespace Spectrum

namespace Photometric {

class CPhotoDoc;
class CTableLink;
class CUpdateThreadInfo;

class CPhotoReading {
public:
    explicit CPhotoReading(CPhotoDoc& document);
    ~CPhotoReading();
    CPhotoReading(const CPhotoReading&) = delete;
    CPhotoReading& operator=(const CPhotoReading&) = delete;

    // What the window does for a reading, installed by the frame; without one no reading starts.
    struct ReadingWindow {
        QObject* target = nullptr;                        // receives the end messages (0x464)
        std::function<BOOL(UINT id, UINT ms)> startTimer; // the one measurement timer
        std::function<BOOL()> stopTimer;
        std::function<UINT()> runningTimer;                // 0 while none runs
        std::function<void(int mode)> setReadButton;       // 0 connect, 1 standard, 2 sample, 3 SEP
        std::function<void(int mode)> setStopButton;       // 0 disconnect, 1 stop acquisition
        std::function<void(int mode)> setAccessoryButtons; // 0 none, 1 cell changer, 2 sipper
        std::function<Spectrum::CSpectrum*()> scanGraph;   // the auto-scan window's graph
        std::function<void()> showScanBar;                 // refreshed, and shown for the active frame
        std::function<std::pair<LONG, SHORT>()> scanLine;  // colour and style of the scanned line
        std::function<int()> accessoryMode;                // the accessory buttons shown now
        std::function<void(UINT message)> post;            // a message to the window (0x597)
        std::function<void(int view)> activateView;        // 0 standard table, 1 sample table, 4 SEP table
    };
    void SetReadingWindow(ReadingWindow window);
    const ReadingWindow& GetReadingWindow() const { return m_readingWindow; }
    // Posts the ends of the document's scans to the window (null before a window was installed).
    Spectrum::CScanEndPoster* GetReadingPoster() const { return m_pReadingPoster.get(); }
    // F9 and the read and connect buttons; the update answers whether the command is enabled.
    void OnAcquire() { Acquire(); }
    BOOL OnUpdateAcquire();
    BOOL OnUpdateStop();
    // F10: stops what runs, or disconnects an idle instrument.
    void OnStopAcquisition();
    void Acquire();
    BOOL IsConnectAllowed() const;
    BOOL IsReadAllowed();
    // Every condition of a reading but a sample to read in the active table.
    BOOL IsReadAllowedButForTheSample();
    BOOL LockInstrument();
    BOOL UnlockInstrument();
    DWORD GetLockCookie() const { return m_dwLockCookie; }
    void SetTablesReadingMode(BOOL on);
    BOOL CanStartReading();
    // A named file whose SEP set is complete goes on in a new copy (the question, the new name for
    // the next save); FALSE when the user declines.
    BOOL ConfirmNewCopyForSepData();
    // The file's folder and name, "_", the time and its extension.
    static QString NewCopyPath(const QString& path, const QString& time);
    BOOL StartReading(CTableLink& link, BOOL continueRun, BOOL timing = FALSE, QWidget* requester = nullptr);
    BOOL PrepareRun(CTableLink& link);
    BOOL StartAutoScan();
    void EndReading();
    void RefreshInstrumentState();
    BOOL MoveCell(int cell); // -3 home, -1 next, n a cell
    void OnTimingRequest(QWidget* requester, BOOL start);
    // The end of a reading pass, a scan (its tag in the high word), a baseline (2) or a cell
    // blank (4); 1 when a scan within a reading ended.
    qintptr OnMeasurementDone(quintptr wParam, qintptr lParam);
    void OnDelayTimer();
    void OnRepeatTimer();
    // 0x59A and 0x59B of a scan-range entry.
    BOOL OnAutoScanStartMessage(int kind);
    BOOL TakeScanData(std::vector<double>& x, std::vector<double>& y);
    CUpdateThreadInfo& GetReadingThread();
    BOOL IsNextRepeatDue() const { return m_bNextRepeatDue; }
    // The standards were all read when the file was loaded.
    BOOL AreStandardsCompleted() const { return m_bCompletedStandards; }
    void SetStandardsCompleted(BOOL completed) { m_bCompletedStandards = completed; }
    // A reading was taken since the document was made or opened.
    BOOL AreReadingsTaken() const { return m_bReadingsTaken; }
    void SetReadingsTaken(BOOL taken) { m_bReadingsTaken = taken; }

    // The read, stop and accessory buttons follow the instrument's state.
    void RefreshButtons() { refreshButtons(); }
    // A closing document stops its reading: the worker, the timers and the lock.
    void StopReadingForClose() { stopReadingForClose(); }

private:
    BOOL hasSampleToRead();
    // F9 with nothing to read: which sample is missing and how to give one.
    void explainNothingToRead();
    // A reading that ended on a lost instrument: which instrument, its port and why.
    void reportLostInstrument();
    void stopReadingForClose();
    void readingFailed(const CTableLink& link);
    void handOverReadings(qintptr lParam);
    void continueRepeat(CTableLink& link);
    void requestScan(double start, double end, int speed, double interval, int intervalIndex);
    void refreshButtons();
    int readModeOfActiveTable() const;

    CPhotoDoc& m_doc;
    ReadingWindow m_readingWindow;
    std::unique_ptr<Spectrum::CScanEndPoster> m_pReadingPoster;
    std::unique_ptr<CUpdateThreadInfo> m_pReadingThread;
    DWORD m_dwLockCookie = 0;
    BOOL m_bNextRepeatDue = FALSE;
    BOOL m_bMissingBlankDontAsk = FALSE;
    // What the next pass's worker does first for a new run (a delayed start reaches the worker
    // later).
    BOOL m_bSettingsDue = FALSE;
    BOOL m_bTimeFromFirstWavelength = FALSE;
    BOOL m_bCompletedStandards = FALSE;
    BOOL m_bReadingsTaken = FALSE;
};

} // namespace Photometric

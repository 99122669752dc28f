// What follows each stored scan of an automatic or repeated series: the next scan (at once, or
// when the repeat timer starts the next round), or the end of the series with its GLP save, its
// report and the cell changer's move back.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Container/Interfaces/IPhotometerStatus.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Spectrum/Document/ScanStrings.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"

namespace Spectrum {

namespace {

// The end codes of a run as the series sees them.
enum : int { kCompleted = 0, kTimedOut = 2, kFailed = 3 };

} // namespace

// ---- Automatic series -------------------------------------------------------------------------------

void CSpectrumDoc::AutoScanProcessing(int status, const QString& fileName)
{
    CTEVManageState state(moduleResources());
    if (status == kTimedOut || status == kFailed) {
        endAutoSeries(status);
        return;
    }
    if (!fileName.isEmpty() && m_bGLPCompliant)
        m_scanStore.SaveScanFile(fileName, "AutoScanProcessing");
    if (!IsCellChangerAttached()) {
        endAutoSeries(status);
        return;
    }
    long used = 0, position = 0;
    if (FAILED(m_pInstrument->GetUsedCellCount(&used)) || FAILED(m_pInstrument->GetCellPosition(&position)) ||
        position >= used - 1 || status != kCompleted) {
        endAutoSeries(status);
        return;
    }
    // The next cell gets a file of its own: the series time is the time of its start.
    MoveCell(FALSE, FALSE);
    RefreshCellPosition();
    m_strSeriesTime = SeriesTimeNow();
    m_strSeriesFileName.clear();
    if (!PrepareAndStartScan(m_nAutoScanIndex))
        EndAcquisition();
}

void CSpectrumDoc::endAutoSeries(int status)
{
    UnlockInstrument();
    if (status != kTimedOut && IsCellChangerAttached()) {
        // On to the next cell, or back to the first after the last used one.
        MoveCell(FALSE, FALSE);
        RefreshCellPosition();
    }
    StartStatusUpdate();
    m_bAcquiring = AcqIdle;
    m_strPendingNameCopy.clear();
    if (CScanFrameSite* frame = GetSpectrumFrame())
        frame->SetStopButtonMode(0);
    m_strSeriesTime.clear();
    m_strSeriesFileName.clear();
    m_scanStore.ReturnToStartWavelength();
}

// ---- Repeated series --------------------------------------------------------------------------------

void CSpectrumDoc::RepeatScanProcessing(int scanNumber, int status, const QString& reportFile,
                                        const QString& fileName)
{
    CTEVManageState state(moduleResources());
    m_scanStore.ReturnToStartWavelength();
    int repeatCount = 1;
    if (m_pMethodSheet)
        m_pMethodSheet->GetRepeatCount(&repeatCount);
    m_nRepeatScansDone = scanNumber + 1;
    long cells = 0;
    if (!m_pInstrument || FAILED(m_pInstrument->GetUsedCellCount(&cells)) || cells <= 0) {
        cells = 1;
    } else if (status != kTimedOut && IsCellChangerAttached()) {
        MoveCell(FALSE, FALSE);
        RefreshCellPosition();
    }
    const bool cellChanger = IsCellChangerAttached();
    if (m_nRepeatScansDone >= cells * repeatCount || status != kCompleted) {
        endRepeatSeries(status, reportFile, fileName, true);
        return;
    }
    // Within a round of cells the next scan starts at once; a new round waits for the timer.
    if (!(cellChanger && m_nRepeatScansDone % cells != 0) && IsRepeatTimerRunning()) {
        ShowStatusText(IDS_SCAN_STATUS_WAITING);
        m_bWaitingForTimer = TRUE;
        return;
    }
    if (!PrepareAndStartScan(m_nRepeatScansDone))
        endRepeatSeries(status, QString(), fileName, false);
}

void CSpectrumDoc::endRepeatSeries(int status, const QString& reportFile, const QString& fileName,
                                   bool complete)
{
    if (CScanFrameSite* frame = GetSpectrumFrame())
        frame->StopRepeatTimer();
    if (complete && status != kTimedOut)
        m_scanStore.AdvanceSipperAfterScan();
    UnlockInstrument();
    if (status != kTimedOut)
        RefreshCellPosition();
    StartStatusUpdate();
    if (CScanFrameSite* frame = GetSpectrumFrame()) {
        if (!complete)
            frame->SetStartButtonMode(1);
        frame->SetStopButtonMode(0);
    }
    m_bAcquiring = AcqIdle;
    m_strPendingNameCopy.clear();
    // Under GLP the scans of a series are saved however it ends; the report is for a series that
    // ran to its end or was stopped.
    if (!fileName.isEmpty() && m_bGLPCompliant)
        m_scanStore.SaveScanFile(fileName, "RepeatScanProcessing:2");
    if (complete && !reportFile.isEmpty())
        if (ITEVReportMaker* reports = GetReportMaker())
            reports->PrintReport(&reportFile, 1);
    if (complete)
        ++m_nRepeatSeriesIndex;
    m_nRepeatScansDone = 0;
    m_nRepeatCellNumber = 1;
    m_strSeriesStorageBase.clear();
    m_strSeriesTime.clear();
    m_strSeriesFileName.clear();
    m_bWaitingForTimer = FALSE;
}

} // namespace Spectrum

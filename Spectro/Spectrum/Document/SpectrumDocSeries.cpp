// What follows each stored scan of an automatic or repeated series: the next scan (at once, or
// when the repeat timer starts the next round), or the end of the series with its GLP save, its
// report and the cell changer's move back.
#include "Spectro/Spectrum/Document/SpectrumDocSeries.h"

#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Files/RenameDialogs.h"

#include "Container/Interfaces/IPhotometerStatus.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Spectrum/Document/ScanStrings.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace Spectrum {

namespace {

// The end codes of a run as the series sees them.
enum : int { kCompleted = 0, kTimedOut = 2, kFailed = 3 };

} // namespace

// ---- Automatic series -------------------------------------------------------------------------------

void CScanSeries::AutoScanProcessing(int status, const QString& fileName)
{
    CTEVManageState state(moduleResources());
    if (status == kTimedOut || status == kFailed) {
        endAutoSeries(status);
        return;
    }
    if (!fileName.isEmpty() && m_doc.IsGLPCompliant())
        m_doc.GetScanStore().SaveScanFile(fileName, "AutoScanProcessing");
    if (!m_doc.GetCellChanger().IsAttached()) {
        endAutoSeries(status);
        return;
    }
    long used = 0, position = 0;
    if (FAILED(m_doc.GetInstrument()->GetUsedCellCount(&used)) ||
        FAILED(m_doc.GetInstrument()->GetCellPosition(&position)) || position >= used - 1 ||
        status != kCompleted) {
        endAutoSeries(status);
        return;
    }
    // The next cell gets a file of its own: the series time is the time of its start.
    m_doc.GetCellChanger().Move(FALSE, FALSE);
    m_doc.GetCellChanger().Refresh();
    m_strSeriesTime = m_doc.SeriesTimeNow();
    m_strSeriesFileName.clear();
    if (!m_doc.PrepareAndStartScan(m_nAutoScanIndex))
        m_doc.EndAcquisition();
}

void CScanSeries::endAutoSeries(int status)
{
    m_doc.UnlockInstrument();
    if (status != kTimedOut && m_doc.GetCellChanger().IsAttached()) {
        // On to the next cell, or back to the first after the last used one.
        m_doc.GetCellChanger().Move(FALSE, FALSE);
        m_doc.GetCellChanger().Refresh();
    }
    m_doc.StartStatusUpdate();
    m_doc.SetAcquisitionState(CSpectrumDoc::AcqIdle);
    m_doc.SetPendingNameCopy(QString());
    if (CScanFrameSite* frame = m_doc.GetFrameLink().GetSpectrumFrame())
        frame->SetStopButtonMode(0);
    m_strSeriesTime.clear();
    m_strSeriesFileName.clear();
    m_doc.GetScanStore().ReturnToStartWavelength();
}

// ---- Repeated series --------------------------------------------------------------------------------

void CScanSeries::RepeatScanProcessing(int scanNumber, int status, const QString& reportFile,
                                       const QString& fileName)
{
    CTEVManageState state(moduleResources());
    m_doc.GetScanStore().ReturnToStartWavelength();
    int repeatCount = 1;
    if (CMethodPropSheet* sheet = m_doc.GetMethodSheet())
        sheet->GetRepeatCount(&repeatCount);
    m_nRepeatScansDone = scanNumber + 1;
    long cells = 0;
    if (!m_doc.GetInstrument() || FAILED(m_doc.GetInstrument()->GetUsedCellCount(&cells)) || cells <= 0) {
        cells = 1;
    } else if (status != kTimedOut && m_doc.GetCellChanger().IsAttached()) {
        m_doc.GetCellChanger().Move(FALSE, FALSE);
        m_doc.GetCellChanger().Refresh();
    }
    const bool cellChanger = m_doc.GetCellChanger().IsAttached();
    if (m_nRepeatScansDone >= cells * repeatCount || status != kCompleted) {
        endRepeatSeries(status, reportFile, fileName, true);
        return;
    }
    // Within a round of cells the next scan starts at once; a new round waits for the timer.
    if (!(cellChanger && m_nRepeatScansDone % cells != 0) && m_doc.GetFrameLink().IsRepeatTimerRunning()) {
        m_doc.ShowStatusText(IDS_SCAN_STATUS_WAITING);
        m_bWaitingForTimer = TRUE;
        return;
    }
    if (!m_doc.PrepareAndStartScan(m_nRepeatScansDone))
        endRepeatSeries(status, QString(), fileName, false);
}

void CScanSeries::endRepeatSeries(int status, const QString& reportFile, const QString& fileName,
                                  bool complete)
{
    if (CScanFrameSite* frame = m_doc.GetFrameLink().GetSpectrumFrame())
        frame->StopRepeatTimer();
    if (complete && status != kTimedOut)
        m_doc.GetScanStore().AdvanceSipperAfterScan();
    m_doc.UnlockInstrument();
    if (status != kTimedOut)
        m_doc.GetCellChanger().Refresh();
    m_doc.StartStatusUpdate();
    if (CScanFrameSite* frame = m_doc.GetFrameLink().GetSpectrumFrame()) {
        if (!complete)
            frame->SetStartButtonMode(1);
        frame->SetStopButtonMode(0);
    }
    m_doc.SetAcquisitionState(CSpectrumDoc::AcqIdle);
    m_doc.SetPendingNameCopy(QString());
    // Under GLP the scans of a series are saved however it ends; the report is for a series that
    // ran to its end or was stopped.
    if (!fileName.isEmpty() && m_doc.IsGLPCompliant())
        m_doc.GetScanStore().SaveScanFile(fileName, "RepeatScanProcessing:2");
    if (complete && !reportFile.isEmpty())
        if (ITEVReportMaker* reports = m_doc.GetReportMaker())
            reports->PrintReport(&reportFile, 1);
    if (complete)
        ++m_nRepeatSeriesIndex;
    m_nRepeatScansDone = 0;
    m_nRepeatCellNumber = 1;
    m_strStorageBase.clear();
    m_strSeriesTime.clear();
    m_strSeriesFileName.clear();
    m_bWaitingForTimer = FALSE;
}

// ---- The series' start --------------------------------------------------------------------------------

void CScanSeries::Begin(const QString& time)
{
    m_strSeriesTime = time;
    m_strSeriesFileName.clear();
}

BOOL CScanSeries::CheckSeriesFile(int mode)
{
    QString file = m_doc.GetScanStore().MakeSeriesFileName();
    const bool firstOfSeries = mode == CSpectrumDoc::ScanAutomatic || m_nRepeatScansDone == 0;
    if (!firstOfSeries)
        return TRUE;
    if (m_doc.GetMemoryManager().FileExists(file)) {
        if (documentMessage(IDS_SCAN_FILE_LOADED, MB_YESNO | MB_ICONQUESTION,
                            documentString(IDS_SCAN_FILE_LOADED, file)) != IDYES)
            return FALSE;
        // The user names the series' file; it keeps that name until the series ends.
        CRenameFileDlg dialog(file, QApplication::activeWindow());
        dialog.m_pMemory = &m_doc.GetMemoryManager();
        if (dialog.DoModal() != IDOK)
            return FALSE;
        file = dialog.m_strNewName;
        m_strSeriesFileName = file;
    }
    if (mode == CSpectrumDoc::ScanRepeat && QFileInfo::exists(file)) {
        DWORD notify = 1;
        m_doc.GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"), &notify, 1);
        if (notify) {
            if (documentMessage(IDS_OVERWRITE_FILE, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                                documentString(IDS_OVERWRITE_FILE, file)) != IDYES)
                return FALSE;
            if (!QFile::remove(file)) {
                documentMessage(IDS_SCAN_OVERWRITE_FAILED, MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }
        }
    }
    return TRUE;
}

} // namespace Spectrum

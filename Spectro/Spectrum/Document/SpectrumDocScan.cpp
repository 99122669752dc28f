// The spectrum document's hold on the instrument and the start of a scan: taking and letting go of
// the current instrument with the frame's activation, the container's instrument lock, connect and
// start (F9), stop and disconnect (F10), the repeat timer's next round and the tool bar's modes.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevUtil/SecureObject.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Container/Interfaces/TEVCommandIds.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentCommandLock.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/InstrumentStrings.h"
#include "Spectro/Spectrum/Document/ScanStrings.h"
#include "Spectro/Spectrum/Files/RenameDialogs.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QApplication>
#include <QFileInfo>

namespace Spectrum {

namespace {

// The module's rights token for acquiring data.
constexpr UINT kAcquireRight = 15;

} // namespace

// ---- The instrument ------------------------------------------------------------------------------

HRESULT CSpectrumDoc::takeCurrentInstrument(BOOL sendDefaults)
{
    // The caller gets S_OK only when a wrapper was made. An S_OK without a driver is turned into
    // TEV_E_NO_INSTRUMENT, and on every failure m_pInstrument and the remembered name stay as they
    // were.
    IUnknown* driver = nullptr;
    QString name;
    const HRESULT hr = TEVGetCurrentInstrument(driver, name);
    if (hr != S_OK || !driver) {
        // A driver handed out together with a failure code still carries a reference, which must
        // be given back here.
        if (driver)
            driver->Release();
        return hr == S_OK ? TEV_E_NO_INSTRUMENT : hr;
    }
    const CInstrumentUserInfo info = CInstrumentUserInfo::fromInstrumentBar(name);
    m_pInstrument = std::make_unique<CInstrument>(driver, &info, CInstrument::Texts::Spectrum);
    driver->Release();
    // The defaults go in before the stored settings are loaded, so that for the same instrument
    // the load has the last word. Acquiring on activation asks for them; the start command does
    // not.
    if (sendDefaults) {
        m_pInstrument->SetSamplingInterval(-1);
        m_pInstrument->SetScanSpeed(-1);
    }
    // The settings of a released wrapper belong to its instrument only.
    if (name == m_strInstrumentName && m_pInstrumentSettings)
        m_pInstrument->LoadSettings(m_pInstrumentSettings.get());
    // The name is stored after the comparison above: set any earlier, it would match every time
    // and load one instrument's settings into another. Locking and unlocking later address the
    // instrument by this name.
    m_strInstrumentName = name;
    return S_OK;
}

// Takes the instrument if none is held, hands it to the method sheet while no run is on, then sets
// up the status pane. The result tells whether a wrapper existed before the call, not whether one
// was obtained: a first successful take answers FALSE.
BOOL CSpectrumDoc::AcquireInstrument()
{
    CTEVManageState state(moduleResources());
    const BOOL hadWrapper = m_pInstrument ? TRUE : FALSE;
    m_bLockedByOther = FALSE;
    BOOL mayUse = FALSE;
    // Three cases set mayUse. Without a wrapper, any outcome except a foreign lock allows use,
    // even finding no instrument. A wrapper under this document's own lock allows it too. A
    // wrapper without that lock leaves mayUse FALSE and only finds out whether the instrument is
    // locked.
    if (!m_pInstrument) {
        const HRESULT hr = takeCurrentInstrument(TRUE);
        m_bLockedByOther = hr == TEV_E_INSTRUMENT_LOCKED ? TRUE : FALSE;
        mayUse = !m_bLockedByOther;
    } else if (IsCurrentInstrumentHeldBy(m_dwInstrumentLock)) {
        mayUse = TRUE;
    } else {
        m_bLockedByOther = IsCurrentInstrumentLocked() ? TRUE : FALSE;
    }

    // The method sheet is touched only while idle, because opening the method file and applying
    // settings would reach into a running scan. The state is tested again after the file is
    // opened, before anything is sent to the instrument.
    if (m_bAcquiring == AcqIdle && m_pMethodSheet) {
        if (!m_pInstrument) {
            m_pMethodSheet->DetachInstrument();
        } else {
            m_pInstrument->SetMeasurementMode(0);
            m_pMethodSheet->SetInstrument(m_pInstrument.get());
            if (m_pMethodSheet->OpenMethodFile(m_pMethodSheet->GetConfigFilePath(), FALSE) &&
                m_bAcquiring == AcqIdle) {
                if (m_pInstrument->CheckCommunication())
                    m_pInstrument->ApplySettings();
                m_cells.Refresh();
            }
            m_pMethodSheet->SetDocument(this);
        }
    }
    if (m_bAcquiring == AcqIdle) {
        m_cells.Refresh();
        UpdateInstrumentState();
    }

    if (!m_pPhotometerStatus)
        m_pPhotometerStatus = GetPhotometerStatus();
    if (IPhotometerStatus* status = m_pPhotometerStatus.get()) {
        if (mayUse) {
            m_pScanController->SetClient(status);
            status->Advise(m_sinks.StatusBarSink());
        }
        // A foreign lock goes first and replaces the live readings with a text. Otherwise an idle
        // document shows live readings and a series between two rounds shows the waiting text; a
        // scan in progress leaves the pane alone.
        if (m_bLockedByOther) {
            status->StopUpdate();
            status->SetText(documentString(IDS_SCAN_STATUS_LOCKED));
        } else if (m_bAcquiring == AcqIdle) {
            status->StartUpdate();
        } else if (m_bAcquiring == AcqScan && m_series.IsWaitingForTimer()) {
            status->SetText(documentString(IDS_SCAN_STATUS_WAITING));
        }
    }
    return hadWrapper;
}

// Gives up the wrapper, its lock and the status pane. The answer is TRUE whenever the document was
// idle, even with no wrapper to release. During a run the wrapper and the lock are kept and the
// answer is FALSE, but the status pane is still let go.
BOOL CSpectrumDoc::ReleaseInstrument()
{
    CTEVManageState state(moduleResources());
    BOOL released = FALSE;
    // A stopped run's worker may still be inside the driver through the wrapper until it is idle.
    if (m_bAcquiring == AcqIdle && m_pScanController->worker().IsIdle()) {
        if (m_pInstrument) {
            // The sheet was given the bare wrapper pointer, so it must drop it before the wrapper
            // is destroyed below.
            if (m_pMethodSheet)
                m_pMethodSheet->DetachInstrument();
            ILockBytes* bytes = m_pInstrumentSettings.get();
            // Storage left from an earlier release is written again. The first time, SaveSettings
            // supplies the storage through the pointer, and attach takes over that reference
            // without adding another.
            if (bytes) {
                m_pInstrument->SaveSettings(&bytes);
            } else if (SUCCEEDED(m_pInstrument->SaveSettings(&bytes)) && bytes) {
                m_pInstrumentSettings = ComPtr<ILockBytes>::attach(bytes);
            }
        }
        // A refused unlock keeps the cookie: the next release or the close gives it back, so other
        // modules are not locked out for good.
        UnlockInstrument();
        m_pInstrument.reset();
        released = TRUE;
    }
    // The scan controller and the status object lose their links to each other before the
    // document's reference goes, so neither is left with a pointer set up by AcquireInstrument.
    // The next activation fetches the status object again.
    if (m_pPhotometerStatus) {
        m_pScanController->SetClient(nullptr);
        m_pPhotometerStatus->Advise(nullptr);
        m_pPhotometerStatus.reset();
    }
    // With the wrapper gone this marks the instrument as not connected and not busy and brings the
    // tool bar in line.
    UpdateInstrumentState();
    return released;
}

BOOL CSpectrumDoc::LockInstrument()
{
    // Without a wrapper the lock call is not made at all, so the cookie keeps its value.
    return m_pInstrument && LockNamedInstrument(m_strInstrumentName, m_dwInstrumentLock) ? TRUE : FALSE;
}

BOOL CSpectrumDoc::UnlockInstrument()
{
    // A zero cookie means that no lock is held. The early return lets the clean-up paths call this
    // without knowing whether a lock was taken, and it writes no message.
    if (m_dwInstrumentLock == 0)
        return FALSE;
    const HRESULT hr = UnlockNamedInstrument(m_strInstrumentName, m_dwInstrumentLock);
    if (hr == S_OK)
        return TRUE;
    QString text = documentString(IDS_SCAN_UNLOCK_FAILED);
    // The two placeholders are filled in order: the name takes the first, which makes the second
    // the next one found. The result code is cast to unsigned and padded to eight digits, so 5
    // reads 0x00000005.
    text.replace(text.indexOf(QStringLiteral("%s")), 2, m_strInstrumentName);
    text.replace(text.indexOf(QStringLiteral("%s")), 2,
                 QStringLiteral("0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0')));
    WriteOutput(text);
    return FALSE;
}

void CSpectrumDoc::WriteOutput(const QString& text)
{
    // The container reference returned here is owned by this call, so attach takes it over. With
    // no container or no output window the text is dropped silently.
    const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    ComPtr<ITEVOutputWindow> output;
    if (container && SUCCEEDED(container->GetOutputWindow(output.put())) && output) {
        BSTR line = SysAllocQString(text + QLatin1Char('\n'));
        output->AddText(line);
        SysFreeString(line);
    }
}

// Asks the instrument for its state and passes it to the tool bar. Without a frame it returns
// before any query, so the connected and busy flags keep their last values.
BOOL CSpectrumDoc::UpdateInstrumentState()
{
    CScanFrameSite* frame = m_frame.GetSpectrumFrame();
    if (!frame)
        return TRUE;
    BOOL sipper = FALSE, cellChanger = FALSE;
    if (m_pInstrument) {
        m_bInstrumentConnected = m_pInstrument->CheckCommunication();
        BOOL busy = FALSE;
        // A busy instrument counts as connected even if the communication check just failed. A
        // failed busy query counts as not busy and leaves the connected flag to that check.
        if (SUCCEEDED(m_pInstrument->IsBusy(&busy))) {
            m_bInstrumentBusy = busy;
            if (busy)
                m_bInstrumentConnected = TRUE;
        } else {
            m_bInstrumentBusy = FALSE;
        }
        if (FAILED(m_pInstrument->IsSipperAttached(&sipper)))
            sipper = FALSE;
        if (FAILED(m_pInstrument->IsCellChangerAttached(&cellChanger)))
            cellChanger = FALSE;
    } else {
        m_bInstrumentConnected = FALSE;
        m_bInstrumentBusy = FALSE;
    }
    // A sipper wins over a cell changer when both answer, and an instrument that is not connected
    // shows neither.
    m_instrumentCommands.SetAccessoryShown(
        m_bInstrumentConnected && sipper        ? CInstrumentCommands::AccessorySipper
        : m_bInstrumentConnected && cellChanger ? CInstrumentCommands::AccessoryCellChanger
                                                : CInstrumentCommands::AccessoryNone);
    frame->SetAccessoryButtons(m_instrumentCommands.GetAccessoryShown());
    const BOOL active = m_bInstrumentConnected || m_bInstrumentBusy;
    frame->SetStartButtonMode(active ? 1 : 0);
    // Stop needs more than a connection: a connected, idle instrument gives start 1 and stop 0,
    // and a series waiting for its timer gives 1 and 1. Without a connection both are 0.
    frame->SetStopButtonMode(active && (m_bInstrumentBusy || m_series.IsWaitingForTimer()) ? 1 : 0);
    frame->RefreshToolBar();
    return TRUE;
}

BOOL CSpectrumDoc::ShowStatusText(UINT id)
{
    IPhotometerStatus* status = m_pPhotometerStatus.get();
    if (!status)
        return FALSE;
    CTEVManageState state(moduleResources());
    return status->SetText(documentString(id)) == S_OK ? TRUE : FALSE;
}

void CSpectrumDoc::endMeasuringForClose()
{
    // The worker is asked to stop and given a limited time to become idle before the lock and the
    // sinks go. The result of the wait is not looked at, so closing goes on even when the time
    // runs out.
    if (!m_pScanController->worker().IsIdle()) {
        m_pScanController->StopScan();
        m_pScanController->worker().WaitIdle(5000);
    }
    // A timer left running could ask for another round while the document is closing.
    if (CScanFrameSite* frame = m_frame.GetSpectrumFrame())
        frame->StopRepeatTimer();
    m_bAcquiring = AcqIdle;
    m_series.SetWaitingForTimer(FALSE);
    UnlockInstrument();
    m_sinks.Unadvise();
}

// ---- Small shared steps --------------------------------------------------------------------------

int CSpectrumDoc::GetScanMode() const
{
    // Without a method sheet the mode is a single scan, so callers need no check of their own.
    int mode = ScanSingle;
    if (m_pMethodSheet)
        m_pMethodSheet->GetScanMode(&mode);
    return mode;
}

QString CSpectrumDoc::SeriesTimeNow() const
{
    // The time is read once, so that hour, minute and second belong to the same moment. A clock
    // set in m_clock takes the place of the system time.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    // The table's form is strftime's; only the hour, minute and second fields occur.
    QString format = documentString(IDS_SCAN_SERIES_TIME);
    // At five past two in the afternoon and nine seconds, a form of %H:%M:%S becomes 14:05:09:
    // 24-hour time, each field with two digits.
    format.replace(QStringLiteral("%H"), now.toString(QStringLiteral("HH")));
    format.replace(QStringLiteral("%M"), now.toString(QStringLiteral("mm")));
    format.replace(QStringLiteral("%S"), now.toString(QStringLiteral("ss")));
    return format;
}

void CSpectrumDoc::StartStatusUpdate()
{
    if (m_pPhotometerStatus)
        m_pPhotometerStatus->StartUpdate();
}

void CSpectrumDoc::StopStatusUpdate()
{
    if (m_pPhotometerStatus)
        m_pPhotometerStatus->StopUpdate();
}

// Ends a run from the repeat timer's side: the lock is given back, live readings resume and the
// pending name is dropped, so that it cannot carry over to a later scan.
void CSpectrumDoc::EndAcquisition()
{
    UnlockInstrument();
    StartStatusUpdate();
    m_bAcquiring = AcqIdle;
    m_strPendingNameCopy.clear();
    m_frame.SetButtonModes(1, 0);
}

// ---- Start and stop ------------------------------------------------------------------------------

BOOL CSpectrumDoc::mayAcquire() const
{
    if (!m_bSecurityEnabled || !m_pModule)
        return TRUE;
    ComPtr<ISecurity> security;
    if (FAILED(m_pModule->QueryInterface(ISecurity::iid, security.putVoid())) || !security)
        return TRUE;
    return security->IsTokenEnabled(kAcquireRight) ? TRUE : FALSE;
}

void CSpectrumDoc::OnUpdateStartScan(CCmdUI* ui)
{
    if (!ui)
        return;
    if (!m_bInstrumentConnected)
        m_frame.SetButtonModes(0, 0);
    // The busy flag is that of the last state refresh; a run of this document counts as busy too.
    const BOOL busy = m_bInstrumentBusy || m_bAcquiring != AcqIdle;
    // Not connected, the command stands for connecting and needs only that no other holder has the
    // instrument. Connected, it stands for scanning and needs an instrument that is not busy. A
    // running repeat timer or a missing right disables both.
    ui->Enable(!m_frame.IsRepeatTimerRunning() && (!m_bInstrumentConnected || !busy) && mayAcquire() &&
               (m_bInstrumentConnected || !m_bLockedByOther));
}

void CSpectrumDoc::OnUpdateStopScan(CCmdUI* ui)
{
    // The command stays enabled on an idle instrument, since stopping then means disconnecting.
    if (ui)
        ui->Enable(m_pInstrument && m_bInstrumentConnected ? TRUE : FALSE);
}

void CSpectrumDoc::OnStartScan()
{
    CTEVManageState state(moduleResources());
    // The start key and the menu reach here without the update handler: the same checks again.
    if (!mayAcquire() || m_frame.IsRepeatTimerRunning() || m_bAcquiring != AcqIdle)
        return;
    BOOL newWrapper = FALSE;
    if (!m_pInstrument) {
        // Only a foreign lock has its own message here. Any other failure leaves m_pInstrument
        // empty and is reported by the next check.
        if (takeCurrentInstrument(FALSE) == TEV_E_INSTRUMENT_LOCKED) {
            documentMessage(IDS_SCAN_LOCKED_BY_OTHER, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        newWrapper = m_pInstrument ? TRUE : FALSE;
    }
    if (!m_pInstrument) {
        documentMessage(IDS_SCAN_NO_INSTRUMENT, MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    if (!m_pInstrument->CheckCommunication()) {
        // The connect road: this F9 connects and initialises; the next one scans.
        if (m_pInstrument->CheckCommunication() && !newWrapper)
            return;
        // Connecting is tried only if the instrument still does not answer. A wrapper made just
        // now that has begun to answer skips it and goes straight to the set-up below, while an
        // older wrapper has already returned.
        if (!m_pInstrument->CheckCommunication()) {
            const HRESULT hr =
                m_pInstrument->ConnectAndInitialize(GetFirstView() ? GetFirstView()->window() : nullptr);
            if (hr != S_OK) {
                m_pInstrument->ReportError(hr);
                return;
            }
        }
        // The settings are sent only once communication is confirmed. Whatever the outcome, the
        // return below keeps this key press from starting a scan.
        if (m_pInstrument->CheckCommunication()) {
            m_cells.Refresh();
            if (m_pMethodSheet)
                m_pMethodSheet->SetDocument(this);
            m_bInstrumentConnected = TRUE;
            m_pInstrument->ApplySettings();
            m_frame.SetButtonModes(1, 0);
            StartStatusUpdate();
        }
        return;
    }

    m_bInstrumentConnected = TRUE;
    int mode = GetScanMode();
    // Under GLP a series needs an analyst's name before it starts; a single scan is let through
    // without one.
    if ((mode == ScanAutomatic || mode == ScanRepeat) && m_bGLPCompliant && m_pMethodSheet &&
        m_pMethodSheet->GetAnalyst().isEmpty()) {
        documentMessage(IDS_ANALYST_REQUIRED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_frame.SetButtonModes(1, 1);
    if (LockInstrument()) {
        StopStatusUpdate();
        // Set before the preparation begins: the check at the top of this method then turns away a
        // second start that arrives in the meantime.
        m_bAcquiring = AcqScan;
        mode = GetScanMode();
        // An automatic series numbers its scan from its own counter. Other modes start with 0, and
        // the later rounds of a repeat series get their number in OnRepeatTimer.
        const int scanNumber = mode == ScanAutomatic ? m_series.GetAutoScanNumber() : 0;
        if (mode == ScanAutomatic || mode == ScanRepeat)
            m_series.Begin(SeriesTimeNow());
        // Undoes the steps taken since the lock. The lock must not outlast a start that failed, or
        // other modules would stay shut out.
        const auto cleanUp = [this] {
            m_frame.SetButtonModes(1, 0);
            StartStatusUpdate();
            m_bAcquiring = AcqIdle;
            UnlockInstrument();
        };
        bool ready = true;
        // The position itself is not used; the query shows whether the cell changer answers. A
        // series then moves the changer before its first scan, but only if cells are in use, and a
        // failure in either step ends the start.
        if (m_cells.IsAttached()) {
            long position = 0;
            if (FAILED(m_pInstrument->GetCellPosition(&position))) {
                documentMessage(IDS_SCAN_CELL_MOVE_FAILED, MB_OK | MB_ICONEXCLAMATION);
                cleanUp();
                ready = false;
            } else if (mode == ScanAutomatic || mode == ScanRepeat) {
                long used = 0;
                if (SUCCEEDED(m_pInstrument->GetUsedCellCount(&used)) && used > 0) {
                    if (const HRESULT hr = m_pInstrument->MoveToCell(-3); FAILED(hr)) {
                        m_pInstrument->ReportError(hr);
                        cleanUp();
                        ready = false;
                    }
                }
            }
        }
        if (ready) {
            m_cells.Refresh();
            if (m_nStoreMode == 1)
                m_strPendingNameCopy = m_strStoreName;
            // After a successful start the lock stays held when this method returns, and it is
            // given back when the run is stopped or ended.
            if (!PrepareAndStartScan(scanNumber)) {
                UnlockInstrument();
                StartStatusUpdate();
                m_bAcquiring = AcqIdle;
                m_frame.SetButtonModes(1, 0);
            }
        }
    }
    if (CScanFrameSite* frame = m_frame.GetSpectrumFrame())
        frame->RefreshToolBar();
}

void CSpectrumDoc::OnStopScan()
{
    CTEVManageState state(moduleResources());
    if (!m_pInstrument)
        return;
    BOOL busy = FALSE;
    const bool timerRunning = m_frame.IsRepeatTimerRunning();
    // Stop works in two stages. With a scan running or the repeat timer on, it ends the run and
    // keeps the connection; with nothing running, it disconnects.
    if ((SUCCEEDED(m_pInstrument->IsBusy(&busy)) && busy) || timerRunning) {
        if (CScanFrameSite* frame = m_frame.GetSpectrumFrame())
            frame->StopRepeatTimer();
        m_pScanController->StopScan();
    } else {
        m_pInstrument->Disconnect();
        m_bInstrumentConnected = FALSE;
        ShowStatusText(IDS_SCAN_STATUS_OFF);
    }
    if (GetScanMode() == ScanRepeat && m_series.IsWaitingForTimer()) {
        QString report;
        if (m_pMethodSheet)
            m_pMethodSheet->GetReportFileName(&report);
        // The index is passed less one: with the repeat index at 3, the call gets 2.
        m_series.RepeatScanProcessing(m_series.GetRepeatIndex() - 1, 1, report, m_strRepeatName);
    } else if (m_bInstrumentConnected) {
        UnlockInstrument();
    }
    if (m_bInstrumentConnected) {
        m_frame.SetButtonModes(1, 0);
    } else {
        m_frame.SetButtonModes(0, 0);
        UpdateInstrumentState();
    }
    m_bAcquiring = AcqIdle;
}

BOOL CSpectrumDoc::PrepareAndStartScan(int scanNumber)
{
    CTEVManageState state(moduleResources());
    // FALSE from here on means that no scan was started. The callers have already locked the
    // instrument and marked the run, so they must undo both.
    if (!m_pInstrument || !m_pMethodSheet)
        return FALSE;
    // The memory limits belong to the oldest platform family only: nothing is refused here.
    const int mode = GetScanMode();
    QString curve = documentString(IDS_SCAN_RAW_DATA);
    if (mode == ScanAutomatic || mode == ScanRepeat) {
        // The number gets at least three digits: scan 7 adds -007, while scan 1234 adds -1234 in
        // full.
        curve += QString::asprintf("-%.3d", scanNumber);
        if (!m_series.CheckSeriesFile(mode))
            return FALSE;
    }
    double first = 0.0, second = 0.0, interval = 0.0;
    int intervalIndex = 0, speed = 0;
    m_pMethodSheet->GetScanRange(&first, &second);
    m_pMethodSheet->GetSamplingInterval(&interval);
    m_pMethodSheet->GetSamplingIntervalIndex(&intervalIndex);
    m_pMethodSheet->GetScanSpeedIndex(&speed);
    CScanFrameSite* frame = m_frame.GetSpectrumFrame();
    if (frame)
        frame->ShowOverlayGraph();
    // The live curve is optional: with no overlay graph, or one without a control, the pointer
    // stays null and the scan is still set up.
    ComPtr<SpectrumGraph::IScanGraphData> live;
    if (CSpectrum* graph = m_panes.GetOverlayGraph(); graph && graph->GetControlUnknown())
        graph->GetControlUnknown()->QueryInterface(SpectrumGraph::IScanGraphData::iid, live.putVoid());
    // The controller gets bare pointers to the wrapper and the status object. This is why
    // ReleaseInstrument waits for an idle worker before it destroys the wrapper.
    m_pScanController->Setup(m_pInstrument.get(), m_pPhotometerStatus.get(), curve, m_frame.ScanNotifier(),
                             first, second, live.get(), DWORD(scanNumber), speed, interval, intervalIndex, 0,
                             1);
    m_series.SetWaitingForTimer(FALSE);

    // These starting values mean no timer if the method sheet leaves them unset.
    int repeatCount = 1, seconds = 0;
    m_pMethodSheet->GetRepeatCount(&repeatCount);
    m_pMethodSheet->GetTimeInterval(&seconds);
    // The timer spaces whole rounds, not single cells. With 4 cells in use it is started at repeat
    // index 0, 4 or 8, but not at 5. It starts before the scan does, so the interval includes the
    // scan time; 30 seconds are passed as 30000.
    if (mode == ScanRepeat && repeatCount > 1 && seconds > 0 && !m_frame.IsRepeatTimerRunning()) {
        bool roundStarts = true;
        if (m_cells.IsAttached()) {
            long used = 0;
            if (SUCCEEDED(m_pInstrument->GetUsedCellCount(&used)) && used > 0)
                roundStarts = m_series.GetRepeatIndex() % used == 0;
        }
        if (roundStarts && (!frame || !frame->StartRepeatTimer(UINT(seconds) * 1000u)))
            return FALSE;
    }
    return m_pScanController->StartScan(2);
}

void CSpectrumDoc::OnRepeatTimer()
{
    CTEVManageState state(moduleResources());
    if (!m_pInstrument)
        return;
    // A tick starts a scan only when the instrument answers that it is free. If that start fails,
    // the run is ended here, since nothing else would release the lock for it.
    BOOL busy = FALSE;
    const HRESULT hr = m_pInstrument->IsBusy(&busy);
    if (SUCCEEDED(hr)) {
        // A busy instrument: the scan's own end message starts the next round.
        if (!busy && !PrepareAndStartScan(m_series.GetRepeatIndex()))
            EndAcquisition();
        return;
    }
    // Only a timeout ends the run; other failures of the busy query leave its state unchanged.
    if (hr == INSTR_E_TIMEOUT) {
        documentMessage(IDS_SCAN_TIMEOUT, MB_OK | MB_ICONEXCLAMATION);
        EndAcquisition();
    }
}

// ---- Status pane -----------------------------------------------------------------------------------

void CSpectrumDoc::OnUpdateRepeatPane(CCmdUI* ui)
{
    if (!ui)
        return;
    switch (GetScanMode()) {
    case ScanAutomatic:
        ui->Enable(TRUE);
        ui->SetText(m_bAcquiring != AcqIdle ? documentString(IDS_SCAN_AUTO_PANE) : QString());
        break;
    case ScanRepeat: {
        ui->Enable(TRUE);
        QString text;
        if (m_pInstrument && (m_frame.IsRepeatTimerRunning() || m_bAcquiring != AcqIdle)) {
            // The repeat index counts from 0, so the first scan is shown as 1. With cells in use,
            // the round over all cells is shown instead of the single scan.
            const int shown = m_cells.IsAttached() && m_cells.GetUsedCellCount() >= 1
                                  ? m_series.GetCellRound()
                                  : m_series.GetRepeatIndex() + 1;
            text = documentString(IDS_SCAN_REPEAT_PANE).replace(QStringLiteral("%d"), QString::number(shown));
        }
        ui->SetText(text);
        break;
    }
    default:
        ui->Enable(FALSE);
        ui->SetText(QString());
        break;
    }
}

// ---- Commands --------------------------------------------------------------------------------------

namespace {

enum : UINT {
    ID_START_SCAN = 21046,
    ID_STOP_SCAN = 21047,
    ID_CONNECT = 21087,
    ID_DISCONNECT = 21088,
};

// One row ties a command to its two handlers. The run handler may be null, but update is called
// without a check, so every row must supply it.
struct DocCommand {
    UINT id;
    void (*run)(CSpectrumDoc&);
    void (*update)(CSpectrumDoc&, CCmdUI*);
};
// The properties command has no run: the frame shows the properties, the document only decides
// whether they may be shown.
const DocCommand kDocCommands[] = {
    {ID_START_SCAN, [](CSpectrumDoc& d) { d.OnStartScan(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.OnUpdateStartScan(ui); }},
    {ID_CONNECT, [](CSpectrumDoc& d) { d.OnStartScan(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.OnUpdateStartScan(ui); }},
    {ID_STOP_SCAN, [](CSpectrumDoc& d) { d.OnStopScan(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.OnUpdateStopScan(ui); }},
    {ID_DISCONNECT, [](CSpectrumDoc& d) { d.OnStopScan(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.OnUpdateStopScan(ui); }},
    {CDocumentSaving::ID_SAVE_COMMAND, [](CSpectrumDoc& d) { d.GetSaving().OnFileSave(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.GetSaving().OnUpdateFileSave(ui); }},
    {CDocumentSaving::ID_SAVE_ALL_COMMAND, [](CSpectrumDoc& d) { d.GetSaving().OnFileSaveAll(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.GetSaving().OnUpdateFileSaveAll(ui); }},
    {CDocumentSaving::ID_SAVE_AS_COMMAND, [](CSpectrumDoc& d) { d.GetSaving().OnFileSaveAs(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.GetSaving().OnUpdateFileSaveAs(ui); }},
    {TEVCommand::ID_FILE_OPEN, [](CSpectrumDoc& d) { d.GetOpening().OnFileOpen(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.GetOpening().OnUpdateFileOpen(ui); }},
    {CMethodAndPrintCommands::ID_EDIT_METHOD_COMMAND, [](CSpectrumDoc& d) { d.GetCommands().OnEditMethod(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.GetCommands().OnUpdateEditMethod(ui); }},
    {CMethodAndPrintCommands::ID_FILE_PROPERTIES_COMMAND,
     [](CSpectrumDoc& d) { d.GetCommands().OnFileProperties(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.GetCommands().OnUpdateFileProperties(ui); }},
    {CMethodAndPrintCommands::ID_SETTINGS_COMMAND, [](CSpectrumDoc& d) { d.GetCommands().OnSettings(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.GetCommands().OnUpdateSettings(ui); }},
    {CMethodAndPrintCommands::ID_PROPERTIES_COMMAND, nullptr,
     [](CSpectrumDoc& d, CCmdUI* ui) { d.GetCommands().OnUpdateProperties(ui); }},
    {CMethodAndPrintCommands::ID_PRINT_COMMAND, [](CSpectrumDoc& d) { d.GetCommands().OnFilePrint(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.GetCommands().OnUpdateFilePrint(ui); }},
    {CMethodAndPrintCommands::ID_PRINT_DIRECT_COMMAND,
     [](CSpectrumDoc& d) { d.GetCommands().OnFilePrintDirect(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.GetCommands().OnUpdateFilePrint(ui); }},
    {CMethodAndPrintCommands::ID_PRINT_PREVIEW_COMMAND,
     [](CSpectrumDoc& d) { d.GetCommands().OnFilePrintPreview(); },
     [](CSpectrumDoc& d, CCmdUI* ui) { d.GetCommands().OnUpdateFilePrint(ui); }},
};

// Null means that the command is not in the table; both callers then pass it on to the instrument
// commands.
const DocCommand* findDocCommand(UINT id)
{
    for (const DocCommand& command : kDocCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

} // namespace

BOOL CSpectrumDoc::OnDocumentCommand(UINT id)
{
    const DocCommand* command = findDocCommand(id);
    if (!command)
        return m_instrumentCommands.OnInstrumentCommand(id);
    if (!command->run)
        return FALSE;
    // The update handler is asked first through a temporary CCmdUI, so a command reached by key
    // obeys the same conditions as its menu item. A handler that never calls Enable counts as
    // allowing the command.
    CCmdUI ui(id);
    command->update(*this, &ui);
    if (!ui.enableSet() || ui.enabled())
        command->run(*this);
    // TRUE says that the command belongs to the document, even when it was disabled and nothing
    // ran.
    return TRUE;
}

BOOL CSpectrumDoc::OnUpdateDocumentCommand(UINT id, CCmdUI* ui)
{
    const DocCommand* command = findDocCommand(id);
    if (!command)
        return m_instrumentCommands.OnUpdateInstrumentCommand(id, ui);
    // The null check applies to the table's commands; for other ids the pointer has already been
    // passed on as it came.
    if (!ui)
        return FALSE;
    command->update(*this, ui);
    return TRUE;
}

} // namespace Spectrum

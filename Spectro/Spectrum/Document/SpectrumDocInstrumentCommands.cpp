// The spectrum document's instrument utility commands: auto zero (F6), baseline correction (F7),
// go to wavelength (F8), the cell changer (next cell, first cell, initialise) and the sipper (sip,
// wash, reset), the accessory keys F11, F12 and Ctrl+F12 that act on whichever accessory the tool
// bar shows, and the end of a baseline correction. Each command takes the instrument lock only
// while it acts; only the baseline keeps it until its end message.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentCommandLock.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/GotoWLDialog.h"
#include "Spectro/Spectrum/Document/InstrumentStrings.h"
#include "Spectro/Spectrum/Document/ScanStrings.h"
#include "Spectro/Spectrum/Method/BaselineParamsDialog.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QApplication>
#include <QWidget>

namespace Spectrum {

namespace {

// The module's rights tokens of the three instrument commands.
enum : UINT { kAutoZeroRight = 12, kBaselineRight = 13, kGoToWavelengthRight = 14 };

// Sipper types and operations of the driver.
enum : long { kSipper = 1, kSyringeSipper = 2 };
// These are the operation codes for ExecuteSipperOperation. The last is sent only when the wash
// that follows a sip has failed.
enum : long { kSip = 1, kWash = 3, kAfterFailedWash = 4 };

using CommandLock = Spectrum::CInstrumentCommandLock<CSpectrumDoc>;

// The spectrum module's texts of a run (the run's own message stays the controller's).
CScanController::Texts spectrumRunTexts()
{
    CScanController::Texts texts;
    texts.scanStart = documentString(IDS_MEASURE_PHOTOMETER_SETTINGS);
    texts.baselineStart = documentString(IDS_SLEWING);
    texts.baselineHistory = documentString(IDS_BASELINE_HISTORY);
    texts.baselineHistoryWithSpeed = documentString(IDS_BASELINE_HISTORY_SPEED);
    texts.unknownSlit = documentString(IDS_SLIT_UNKNOWN);
    return texts;
}

// The main window owns the command's dialogs.
QWidget* dialogParent()
{
    // The result is null while no window of the program is active, and the dialog then has no
    // parent.
    return QApplication::activeWindow();
}

} // namespace

// ---- Command table --------------------------------------------------------------------------------

const CInstrumentCommands::InstrumentCommandRow* CInstrumentCommands::findInstrumentCommand(UINT id)
{
    // Each row ties a command to the method that runs it and the one that enables it. The three
    // cell changer commands share one condition. A command without a row is reported as not
    // handled.
    static const InstrumentCommandRow rows[] = {
        {ID_AUTO_ZERO_COMMAND, &CInstrumentCommands::OnAutoZero, &CInstrumentCommands::OnUpdateAutoZero},
        {ID_BASELINE_COMMAND, &CInstrumentCommands::OnBaseline, &CInstrumentCommands::OnUpdateBaseline},
        {ID_GOTO_WAVELENGTH_COMMAND, &CInstrumentCommands::OnGoToWavelength,
         &CInstrumentCommands::OnUpdateGoToWavelength},
        {ID_NEXT_CELL_COMMAND, &CInstrumentCommands::OnNextCell, &CInstrumentCommands::OnUpdateCellCommand},
        {ID_CELL_START_COMMAND, &CInstrumentCommands::OnCellStartPosition,
         &CInstrumentCommands::OnUpdateCellCommand},
        {ID_RUN_SIPPER_COMMAND, &CInstrumentCommands::OnRunSipper, &CInstrumentCommands::OnUpdateRunSipper},
        {ID_WASH_SIPPER_COMMAND, &CInstrumentCommands::OnWashSipper,
         &CInstrumentCommands::OnUpdateWashSipper},
        {ID_INIT_CELL_CHANGER_COMMAND, &CInstrumentCommands::OnInitializeCellChanger,
         &CInstrumentCommands::OnUpdateCellCommand},
        {ID_RESET_SIPPER_COMMAND, &CInstrumentCommands::OnResetSipper,
         &CInstrumentCommands::OnUpdateResetSipper},
        {ID_ACCESSORY_F11_COMMAND, &CInstrumentCommands::OnAccessoryKeyF11,
         &CInstrumentCommands::OnUpdateAccessoryKeyF11},
        {ID_ACCESSORY_F12_COMMAND, &CInstrumentCommands::OnAccessoryKeyF12,
         &CInstrumentCommands::OnUpdateAccessoryKeyF12},
        {ID_ACCESSORY_RESET_COMMAND, &CInstrumentCommands::OnAccessoryReset,
         &CInstrumentCommands::OnUpdateAccessoryReset},
    };
    for (const InstrumentCommandRow& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

BOOL CInstrumentCommands::OnInstrumentCommand(UINT id)
{
    // FALSE means that the command is unknown here. A known but disabled command is swallowed and
    // still answers TRUE.
    const InstrumentCommandRow* row = findInstrumentCommand(id);
    if (!row)
        return FALSE;
    // A key reaches the handler only while its command is enabled, as a menu item would.
    CCmdUI ui(id);
    (this->*row->update)(&ui);
    // An update method that never calls Enable leaves the command allowed. This happens with F11
    // and F12 when neither accessory is shown, and runAccessoryKey then does nothing.
    if (!ui.enableSet() || ui.enabled())
        (this->*row->run)();
    return TRUE;
}

BOOL CInstrumentCommands::OnUpdateInstrumentCommand(UINT id, CCmdUI* ui)
{
    const InstrumentCommandRow* row = findInstrumentCommand(id);
    if (!row || !ui)
        return FALSE;
    (this->*row->update)(ui);
    return TRUE;
}

// ---- Conditions ---------------------------------------------------------------------------------

BOOL CInstrumentCommands::commandRightEnabled(UINT token) const
{
    // The right counts as granted when security is off, when there is no module, or when the
    // module offers no security interface. Only the token check itself can refuse.
    if (!m_doc.IsSecurityEnabled() || !m_doc.GetModule())
        return TRUE;
    ComPtr<ISecurity> security;
    if (FAILED(m_doc.GetModule()->QueryInterface(ISecurity::iid, security.putVoid())) || !security)
        return TRUE;
    return security->IsTokenEnabled(token) ? TRUE : FALSE;
}

void CInstrumentCommands::refreshBusyFlags()
{
    // The document's two flags, connected and busy, are renewed from the driver. A missing
    // instrument or a failed query gives not connected and not busy; an answer gives connected
    // with the busy state just read.
    if (!m_doc.GetInstrument()) {
        m_doc.SetInstrumentState(FALSE, FALSE);
        return;
    }
    BOOL busy = FALSE;
    if (FAILED(m_doc.GetInstrument()->IsBusy(&busy)))
        m_doc.SetInstrumentState(FALSE, FALSE);
    else
        m_doc.SetInstrumentState(TRUE, busy);
}

// Asks the driver now instead of relying on the stored flags. A missing instrument and a failed
// query both count as not idle, so callers may use the instrument after a TRUE. The report
// argument decides whether a failed query is shown; a missing instrument is passed over silently.
BOOL CInstrumentCommands::instrumentIdleNow(BOOL report)
{
    if (!m_doc.GetInstrument())
        return FALSE;
    BOOL busy = TRUE;
    const HRESULT hr = m_doc.GetInstrument()->IsBusy(&busy);
    if (FAILED(hr)) {
        if (report)
            m_doc.GetInstrument()->ReportError(hr);
        return FALSE;
    }
    return busy ? FALSE : TRUE;
}

// The driver is asked last, and only if the cheaper conditions hold.
BOOL CInstrumentCommands::cellCommandPossible()
{
    // A wrapper that communicates and a busy check that answers idle.
    return m_doc.GetInstrument() && !m_doc.GetFrameLink().IsRepeatTimerRunning() &&
                   m_doc.IsInstrumentConnected() && instrumentIdleNow(FALSE)
               ? TRUE
               : FALSE;
}

long CInstrumentCommands::sipperType() const
{
    // The value -1 stands for no answer. It equals neither sipper type, so commands that depend on
    // a type stay disabled.
    long type = -1;
    if (!m_doc.GetInstrument() || FAILED(m_doc.GetInstrument()->GetSipperType(&type)))
        return -1;
    return type;
}

BOOL CInstrumentCommands::isSipperAttached() const
{
    BOOL attached = FALSE;
    return m_doc.GetInstrument() && SUCCEEDED(m_doc.GetInstrument()->IsSipperAttached(&attached)) && attached
               ? TRUE
               : FALSE;
}

// ---- Auto zero, baseline, go to wavelength --------------------------------------------------------

void CInstrumentCommands::OnUpdateAutoZero(CCmdUI* ui)
{
    // The flags must be renewed before Enable reads them, or the command would follow an outdated
    // state.
    refreshBusyFlags();
    ui->Enable(m_doc.IsInstrumentConnected() && !m_doc.GetFrameLink().IsRepeatTimerRunning() &&
               !m_doc.IsInstrumentBusy() && commandRightEnabled(kAutoZeroRight));
}

void CInstrumentCommands::OnAutoZero()
{
    CTEVManageState state(moduleResources());
    // This check also covers a missing instrument, so the calls below need no test of their own.
    if (!instrumentIdleNow(TRUE))
        return;
    CommandLock lock(&m_doc);
    if (!lock)
        return;
    HRESULT hr = S_OK;
    {
        // The inner block ends the wait cursor before an error message can appear.
        TevUtil::CWaitCursor wait;
        hr = m_doc.GetInstrument()->AutoZero();
    }
    if (SUCCEEDED(hr))
        AddInstrumentHistoryEntry(documentString(IDS_AUTO_ZERO_DONE).toUtf8().constData());
    else
        m_doc.GetInstrument()->ReportError(hr);
}

void CInstrumentCommands::OnUpdateBaseline(CCmdUI* ui)
{
    refreshBusyFlags();
    ui->Enable(!m_doc.GetFrameLink().IsRepeatTimerRunning() && m_doc.IsInstrumentConnected() &&
               !m_doc.IsInstrumentBusy() && commandRightEnabled(kBaselineRight));
}

void CInstrumentCommands::OnBaseline()
{
    CTEVManageState state(moduleResources());
    // No scoped lock is used here, because the lock has to outlast this method while the baseline
    // runs. Once the run has started, OnBaselineNotify releases it.
    if (!m_doc.LockInstrument())
        return;
    // The dialog starts from the measurement page's scan range; without a method sheet, from the
    // range remembered in the module's key.
    double start = CScanController::NoRange, end = CScanController::NoRange;
    // Without a method sheet both limits stay at NoRange.
    if (CMethodPropSheet* method = m_doc.GetMethodSheet())
        method->GetScanRange(&start, &end);
    CScanController& controller = m_doc.GetScanController();
    controller.SetTexts(spectrumRunTexts());
    controller.Setup(m_doc.GetInstrument(), m_doc.GetPhotometerStatusBar(), QString(),
                     m_doc.GetFrameLink().ScanNotifier(), start, end, nullptr, 0, 0, CScanController::NoRange,
                     0, 0, 1);
    // The controller gets the range through this callback, so the dialog is put up here and not in
    // the controller.
    const CScanController::AskBaselineRange ask = [](double minimum, double maximum, double& start,
                                                     double& end) {
        return CBaselineParamsDialog::AskRange(dialogParent(), minimum, maximum, start, end);
    };
    // True means that the run has started, not that it has finished. The method then leaves with
    // the lock held and the state set to AcqBaseline.
    if (controller.DoBaseline(m_doc.GetModuleKey(), ask, BaselineMode)) {
        m_doc.SetAcquisitionState(CSpectrumDoc::AcqBaseline);
        if (CScanFrameSite* frame = m_doc.GetFrameLink().GetSpectrumFrame()) {
            frame->SetStopButtonMode(1);
            frame->RefreshToolBar();
        }
        return;
    }
    // The run did not start, so no end message will follow and the lock has to be given back here.
    m_doc.UnlockInstrument();
}

void CSpectrumDoc::OnBaselineNotify(int status)
{
    CTEVManageState state(moduleResources());
    // Only status 1 counts as stopped; every other value is recorded as completed.
    QString text = documentString(status == 1 ? IDS_BASELINE_STOPPED : IDS_BASELINE_COMPLETED);
    if (m_pInstrument) {
        // Only the bit 0x8000 is tested: a status of 0x8001 adds the overflow text after a dash,
        // 0x0001 does not. If the status cannot be read, the plain text is recorded.
        long instrumentStatus = 0;
        if (SUCCEEDED(m_pInstrument->GetInstrumentStatus(&instrumentStatus)) && (instrumentStatus & 0x8000))
            text += QStringLiteral(" - ") + documentString(IDS_BASELINE_OVERFLOW);
    }
    AddInstrumentHistoryEntry(text.toUtf8().constData());
    // The settings are sent while the lock taken in OnBaseline is still held. Only then is the
    // instrument unlocked, the state set to idle and the status display started again.
    if (m_pInstrument)
        m_pInstrument->ApplySettings();
    UnlockInstrument();
    m_bAcquiring = AcqIdle;
    StartStatusUpdate();
    if (CScanFrameSite* frame = m_frame.GetSpectrumFrame()) {
        frame->SetStopButtonMode(0);
        frame->RefreshToolBar();
    }
    m_cells.Refresh();
}

void CInstrumentCommands::OnUpdateGoToWavelength(CCmdUI* ui)
{
    refreshBusyFlags();
    ui->Enable(!m_doc.GetFrameLink().IsRepeatTimerRunning() && m_doc.IsInstrumentConnected() &&
               !m_doc.IsInstrumentBusy() && commandRightEnabled(kGoToWavelengthRight));
}

void CInstrumentCommands::OnGoToWavelength()
{
    CTEVManageState state(moduleResources());
    if (!instrumentIdleNow(TRUE))
        return;
    // The lock is held while the dialog is open, and each early return below gives it back.
    CommandLock lock(&m_doc);
    if (!lock)
        return;
    // The dialog needs the instrument's limits, so the command ends if they cannot be read.
    double minimum = 0.0, maximum = 0.0;
    if (const HRESULT hr = m_doc.GetInstrument()->GetWavelengthRange(&minimum, &maximum); FAILED(hr)) {
        m_doc.GetInstrument()->ReportError(hr);
        return;
    }
    // The wavelength starts at the lower limit, which the dialog shows if the current one cannot
    // be read: with a range of 200 to 900 that would be 200. The measured value is only there
    // because the call demands it.
    double current = minimum, value = 0.0;
    m_doc.GetInstrument()->GetCurrentData(&current, &value);
    CGotoWLDialog dialog(GotoWLTemplate(), minimum, maximum, dialogParent());
    dialog.m_dWavelength = current;
    if (dialog.DoModal() != IDOK)
        return;
    m_doc.ShowStatusText(IDS_SLEWING);
    HRESULT hr = S_OK;
    {
        TevUtil::CWaitCursor wait;
        hr = m_doc.GetInstrument()->GoToWavelength(dialog.m_dWavelength);
    }
    // The move's failure is said, not left for the user to notice on the status bar.
    if (FAILED(hr))
        m_doc.GetInstrument()->ReportError(hr);
}

// ---- Cell changer -----------------------------------------------------------------------------------

void CInstrumentCommands::OnUpdateCellCommand(CCmdUI* ui)
{
    ui->Enable(cellCommandPossible());
}

void CInstrumentCommands::OnNextCell()
{
    CTEVManageState state(moduleResources());
    // The conditions are tested again because the state may have changed since the command was
    // enabled. If one fails, the command does nothing and shows no message.
    if (m_doc.GetInstrument() && m_doc.GetInstrument()->CheckCommunication() && instrumentIdleNow(FALSE))
        m_doc.GetCellChanger().Move(FALSE, TRUE);
}

void CInstrumentCommands::OnCellStartPosition()
{
    CTEVManageState state(moduleResources());
    // The first argument is the only difference from OnNextCell: TRUE moves to the start position
    // instead of the next cell.
    if (m_doc.GetInstrument() && m_doc.GetInstrument()->CheckCommunication() && instrumentIdleNow(FALSE))
        m_doc.GetCellChanger().Move(TRUE, TRUE);
}

// Asks for confirmation first and takes the lock only after OK, so the instrument is not held
// while the user decides. True means that the call was made, even if it failed and its error was
// shown; false means that it never took place.
bool CInstrumentCommands::runConfirmedAccessoryCall(int (CInstrument::*prompt)(),
                                                    HRESULT (CInstrument::*call)())
{
    CTEVManageState state(moduleResources());
    if (!m_doc.GetInstrument() || !m_doc.GetInstrument()->CheckCommunication() || !instrumentIdleNow(FALSE))
        return false;
    if ((m_doc.GetInstrument()->*prompt)() != IDOK)
        return false;
    CommandLock lock(&m_doc);
    if (!lock)
        return false;
    HRESULT hr = S_OK;
    {
        TevUtil::CWaitCursor wait;
        hr = (m_doc.GetInstrument()->*call)();
    }
    if (FAILED(hr))
        m_doc.GetInstrument()->ReportError(hr);
    return true;
}

void CInstrumentCommands::OnInitializeCellChanger()
{
    // A failed initialisation refreshes the display too, as the changer may have moved before the
    // failure.
    if (runConfirmedAccessoryCall(&CInstrument::PromptCellChangerInitialization,
                                  &CInstrument::InitializeCellChanger))
        m_doc.GetCellChanger().Refresh();
}

BOOL CInstrumentCommands::RefreshCellChangerState()
{
    m_doc.UpdateInstrumentState();
    if (!m_doc.GetInstrument() || !m_doc.GetInstrument()->CheckCommunication())
        return FALSE;
    // The value -1 marks what is not known. If the count cannot be read, the position is not asked
    // for and both are -1; with six cells and an unreadable position the state is 6 and -1. FALSE
    // is returned only when there is no communication.
    long used = -1, position = -1;
    if (FAILED(m_doc.GetInstrument()->GetUsedCellCount(&used))) {
        m_doc.GetCellChanger().SetState(-1, -1);
        return TRUE;
    }
    if (FAILED(m_doc.GetInstrument()->GetCellPosition(&position)))
        position = -1;
    m_doc.GetCellChanger().SetState(used, position);
    return TRUE;
}

// ---- Sipper ------------------------------------------------------------------------------------------

void CInstrumentCommands::OnUpdateRunSipper(CCmdUI* ui)
{
    ui->Enable(!m_doc.GetFrameLink().IsRepeatTimerRunning() && m_doc.IsInstrumentConnected() &&
               !m_doc.IsInstrumentBusy());
}

void CInstrumentCommands::OnRunSipper()
{
    CTEVManageState state(moduleResources());
    m_doc.StopStatusUpdate();
    m_doc.ShowStatusText(IDS_SIPPING);
    // A lock that is refused skips the work but not the end of the method, so the status display
    // stopped above is always started again.
    if (CommandLock lock(&m_doc); lock) {
        if (FAILED(m_doc.GetInstrument()->ExecuteSipperOperation(kSip, FALSE))) {
            documentMessage(IDS_SIP_FAILED, MB_OK | MB_ICONEXCLAMATION);
        } else if (sipperType() == kSipper) {
            m_doc.ShowStatusText(IDS_SCAN_WASHING);
            if (FAILED(m_doc.GetInstrument()->ExecuteSipperOperation(kWash, FALSE))) {
                documentMessage(IDS_WASH_FAILED, MB_OK | MB_ICONEXCLAMATION);
                // The result is not checked: the user has already been told that the wash failed.
                m_doc.GetInstrument()->ExecuteSipperOperation(kAfterFailedWash, FALSE);
            }
        }
    }
    m_doc.StartStatusUpdate();
}

void CInstrumentCommands::OnUpdateWashSipper(CCmdUI* ui)
{
    ui->Enable(m_doc.GetInstrument() && sipperType() == kSyringeSipper &&
               !m_doc.GetFrameLink().IsRepeatTimerRunning() && m_doc.IsInstrumentConnected() &&
               !m_doc.IsInstrumentBusy());
}

void CInstrumentCommands::OnWashSipper()
{
    CTEVManageState state(moduleResources());
    m_doc.StopStatusUpdate();
    m_doc.ShowStatusText(IDS_SCAN_WASHING);
    if (CommandLock lock(&m_doc); lock) {
        if (FAILED(m_doc.GetInstrument()->ExecuteSipperOperation(kWash, FALSE)))
            documentMessage(IDS_WASH_FAILED, MB_OK | MB_ICONEXCLAMATION);
    }
    m_doc.StartStatusUpdate();
}

void CInstrumentCommands::OnUpdateResetSipper(CCmdUI* ui)
{
    // The syringe sipper cannot be reset, so its type leaves this command disabled.
    ui->Enable(m_doc.GetInstrument() && sipperType() == kSipper && cellCommandPossible());
}

void CInstrumentCommands::OnResetSipper()
{
    // The result is not needed, since no cell state has to be read again after the pump stops.
    runConfirmedAccessoryCall(&CInstrument::PromptSipperInstallation, &CInstrument::StopPump);
}

// ---- Accessory keys -------------------------------------------------------------------------------

void CInstrumentCommands::updateAccessoryKey(CCmdUI* ui, void (CInstrumentCommands::*cellChanger)(CCmdUI*),
                                             void (CInstrumentCommands::*sipper)(CCmdUI*))
{
    // When neither accessory is shown, the command is left untouched instead of being disabled.
    if (m_nAccessoryShown == AccessoryCellChanger)
        (this->*cellChanger)(ui);
    else if (m_nAccessoryShown == AccessorySipper)
        (this->*sipper)(ui);
}

void CInstrumentCommands::runAccessoryKey(void (CInstrumentCommands::*cellChanger)(),
                                          void (CInstrumentCommands::*sipper)())
{
    if (!m_doc.GetInstrument())
        return;
    // The choice must follow the same member as updateAccessoryKey, or a key could be enabled for
    // one accessory and act on the other.
    if (m_nAccessoryShown == AccessoryCellChanger)
        (this->*cellChanger)();
    else if (m_nAccessoryShown == AccessorySipper)
        (this->*sipper)();
}

void CInstrumentCommands::OnUpdateAccessoryKeyF11(CCmdUI* ui)
{
    updateAccessoryKey(ui, &CInstrumentCommands::OnUpdateCellCommand,
                       &CInstrumentCommands::OnUpdateRunSipper);
}

void CInstrumentCommands::OnAccessoryKeyF11()
{
    // With the cell changer shown F11 moves to the next cell, with the sipper shown it sips.
    runAccessoryKey(&CInstrumentCommands::OnNextCell, &CInstrumentCommands::OnRunSipper);
}

void CInstrumentCommands::OnUpdateAccessoryKeyF12(CCmdUI* ui)
{
    updateAccessoryKey(ui, &CInstrumentCommands::OnUpdateCellCommand,
                       &CInstrumentCommands::OnUpdateWashSipper);
}

void CInstrumentCommands::OnAccessoryKeyF12()
{
    // F12 moves the cell changer to its start position or washes the sipper.
    runAccessoryKey(&CInstrumentCommands::OnCellStartPosition, &CInstrumentCommands::OnWashSipper);
}

void CInstrumentCommands::OnUpdateAccessoryReset(CCmdUI* ui)
{
    // Unlike F11 and F12, this command goes by what is attached and not by what is shown, and the
    // sipper comes first. An attached syringe sipper therefore disables it even if a cell changer
    // is attached as well.
    if (!m_doc.GetInstrument())
        ui->Enable(FALSE);
    else if (isSipperAttached())
        OnUpdateResetSipper(ui);
    else if (m_doc.GetCellChanger().IsAttached())
        OnUpdateCellCommand(ui);
    else
        ui->Enable(FALSE);
}

void CInstrumentCommands::OnAccessoryReset()
{
    if (!m_doc.GetInstrument())
        return;
    // The order of the tests must match OnUpdateAccessoryReset, so that the accessory that enabled
    // the command is the one reset.
    if (isSipperAttached())
        OnResetSipper();
    else if (m_doc.GetCellChanger().IsAttached())
        OnInitializeCellChanger();
}

} // namespace Spectrum

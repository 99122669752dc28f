// The spectrum document's instrument utility commands: auto zero (F6), baseline correction (F7),
// go to wavelength (F8), the cell changer (next cell, first cell, initialise) and the sipper (sip,
// wash, reset), the accessory keys F11, F12 and Ctrl+F12 that act on whichever accessory the tool
// bar shows, and the end of a baseline correction. Each command takes the instrument lock only
// while it acts; only the baseline keeps it until its end message.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevUtil/SecureObject.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Spectrum/BaselineParamsDialog.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/InstrumentStrings.h"
#include "Spectro/Spectrum/Document/ScanStrings.h"
#include "Spectro/Spectrum/GotoWLDialog.h"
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
enum : long { kSip = 1, kWash = 3, kAfterFailedWash = 4 };

// The wait cursor for a short instrument call made on the user-interface thread.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The instrument lock for one command: given back when the command ends.
class CommandLock {
public:
    explicit CommandLock(CSpectrumDoc* doc) : m_doc(doc), m_locked(doc->LockInstrument()) {}
    ~CommandLock()
    {
        if (m_locked)
            m_doc->UnlockInstrument();
    }
    CommandLock(const CommandLock&) = delete;
    CommandLock& operator=(const CommandLock&) = delete;
    explicit operator bool() const { return m_locked; }

private:
    CSpectrumDoc* m_doc;
    BOOL m_locked;
};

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
    return QApplication::activeWindow();
}

} // namespace

// ---- Command table --------------------------------------------------------------------------------

const CSpectrumDoc::InstrumentCommandRow* CSpectrumDoc::findInstrumentCommand(UINT id)
{
    static const InstrumentCommandRow rows[] = {
        {ID_AUTO_ZERO_COMMAND, &CSpectrumDoc::OnAutoZero, &CSpectrumDoc::OnUpdateAutoZero},
        {ID_BASELINE_COMMAND, &CSpectrumDoc::OnBaseline, &CSpectrumDoc::OnUpdateBaseline},
        {ID_GOTO_WAVELENGTH_COMMAND, &CSpectrumDoc::OnGoToWavelength, &CSpectrumDoc::OnUpdateGoToWavelength},
        {ID_NEXT_CELL_COMMAND, &CSpectrumDoc::OnNextCell, &CSpectrumDoc::OnUpdateCellCommand},
        {ID_CELL_START_COMMAND, &CSpectrumDoc::OnCellStartPosition, &CSpectrumDoc::OnUpdateCellCommand},
        {ID_RUN_SIPPER_COMMAND, &CSpectrumDoc::OnRunSipper, &CSpectrumDoc::OnUpdateRunSipper},
        {ID_WASH_SIPPER_COMMAND, &CSpectrumDoc::OnWashSipper, &CSpectrumDoc::OnUpdateWashSipper},
        {ID_INIT_CELL_CHANGER_COMMAND, &CSpectrumDoc::OnInitializeCellChanger,
         &CSpectrumDoc::OnUpdateCellCommand},
        {ID_RESET_SIPPER_COMMAND, &CSpectrumDoc::OnResetSipper, &CSpectrumDoc::OnUpdateResetSipper},
        {ID_ACCESSORY_F11_COMMAND, &CSpectrumDoc::OnAccessoryKeyF11, &CSpectrumDoc::OnUpdateAccessoryKeyF11},
        {ID_ACCESSORY_F12_COMMAND, &CSpectrumDoc::OnAccessoryKeyF12, &CSpectrumDoc::OnUpdateAccessoryKeyF12},
        {ID_ACCESSORY_RESET_COMMAND, &CSpectrumDoc::OnAccessoryReset, &CSpectrumDoc::OnUpdateAccessoryReset},
    };
    for (const InstrumentCommandRow& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

BOOL CSpectrumDoc::OnInstrumentCommand(UINT id)
{
    const InstrumentCommandRow* row = findInstrumentCommand(id);
    if (!row)
        return FALSE;
    // A key reaches the handler only while its command is enabled, as a menu item would.
    CCmdUI ui(id);
    (this->*row->update)(&ui);
    if (!ui.enableSet() || ui.enabled())
        (this->*row->run)();
    return TRUE;
}

BOOL CSpectrumDoc::OnUpdateInstrumentCommand(UINT id, CCmdUI* ui)
{
    const InstrumentCommandRow* row = findInstrumentCommand(id);
    if (!row || !ui)
        return FALSE;
    (this->*row->update)(ui);
    return TRUE;
}

// ---- Conditions ---------------------------------------------------------------------------------

BOOL CSpectrumDoc::commandRightEnabled(UINT token) const
{
    if (!m_bSecurityEnabled || !m_pModule)
        return TRUE;
    ComPtr<ISecurity> security;
    if (FAILED(m_pModule->QueryInterface(ISecurity::iid, security.putVoid())) || !security)
        return TRUE;
    return security->IsTokenEnabled(token) ? TRUE : FALSE;
}

void CSpectrumDoc::refreshBusyFlags()
{
    if (!m_pInstrument) {
        m_bInstrumentConnected = FALSE;
        m_bInstrumentBusy = FALSE;
        return;
    }
    BOOL busy = FALSE;
    if (FAILED(m_pInstrument->IsBusy(&busy))) {
        m_bInstrumentConnected = FALSE;
        m_bInstrumentBusy = FALSE;
    } else {
        m_bInstrumentConnected = TRUE;
        m_bInstrumentBusy = busy;
    }
}

BOOL CSpectrumDoc::instrumentIdleNow(BOOL report)
{
    if (!m_pInstrument)
        return FALSE;
    BOOL busy = TRUE;
    const HRESULT hr = m_pInstrument->IsBusy(&busy);
    if (FAILED(hr)) {
        if (report)
            m_pInstrument->ReportError(hr);
        return FALSE;
    }
    return busy ? FALSE : TRUE;
}

BOOL CSpectrumDoc::cellCommandPossible()
{
    // A wrapper that communicates and a busy check that answers idle.
    return m_pInstrument && !IsRepeatTimerRunning() && m_bInstrumentConnected && instrumentIdleNow(FALSE)
               ? TRUE
               : FALSE;
}

long CSpectrumDoc::sipperType() const
{
    long type = -1;
    if (!m_pInstrument || FAILED(m_pInstrument->GetSipperType(&type)))
        return -1;
    return type;
}

BOOL CSpectrumDoc::isSipperAttached() const
{
    BOOL attached = FALSE;
    return m_pInstrument && SUCCEEDED(m_pInstrument->IsSipperAttached(&attached)) && attached ? TRUE : FALSE;
}

// ---- Auto zero, baseline, go to wavelength --------------------------------------------------------

void CSpectrumDoc::OnUpdateAutoZero(CCmdUI* ui)
{
    refreshBusyFlags();
    ui->Enable(m_bInstrumentConnected && !IsRepeatTimerRunning() && !m_bInstrumentBusy &&
               commandRightEnabled(kAutoZeroRight));
}

void CSpectrumDoc::OnAutoZero()
{
    CTEVManageState state(moduleResources());
    if (!instrumentIdleNow(TRUE))
        return;
    CommandLock lock(this);
    if (!lock)
        return;
    HRESULT hr = S_OK;
    {
        WaitCursor wait;
        hr = m_pInstrument->AutoZero();
    }
    if (SUCCEEDED(hr))
        AddInstrumentHistoryEntry(documentString(IDS_AUTO_ZERO_DONE).toUtf8().constData());
    else
        m_pInstrument->ReportError(hr);
}

void CSpectrumDoc::OnUpdateBaseline(CCmdUI* ui)
{
    refreshBusyFlags();
    ui->Enable(!IsRepeatTimerRunning() && m_bInstrumentConnected && !m_bInstrumentBusy &&
               commandRightEnabled(kBaselineRight));
}

void CSpectrumDoc::OnBaseline()
{
    CTEVManageState state(moduleResources());
    if (!LockInstrument())
        return;
    // The method has no baseline range of its own: the user starts from the remembered one.
    CScanController& controller = GetScanController();
    controller.SetTexts(spectrumRunTexts());
    controller.Setup(m_pInstrument.get(), m_pPhotometerStatus.get(), QString(), scanNotifier(),
                     CScanController::NoRange, CScanController::NoRange, nullptr, 0, 0,
                     CScanController::NoRange, 0, 0, 1);
    const CScanController::AskBaselineRange ask = [](double minimum, double maximum, double& start,
                                                     double& end) {
        return CBaselineParamsDialog::AskRange(dialogParent(), minimum, maximum, start, end);
    };
    if (controller.DoBaseline(GetModuleKey(), ask, BaselineMode)) {
        m_bAcquiring = AcqBaseline;
        if (CScanFrameSite* frame = GetSpectrumFrame()) {
            frame->SetStopButtonMode(1);
            frame->RefreshToolBar();
        }
        return;
    }
    UnlockInstrument();
}

void CSpectrumDoc::OnBaselineNotify(int status)
{
    CTEVManageState state(moduleResources());
    QString text = documentString(status == 1 ? IDS_BASELINE_STOPPED : IDS_BASELINE_COMPLETED);
    if (m_pInstrument) {
        long instrumentStatus = 0;
        if (SUCCEEDED(m_pInstrument->GetInstrumentStatus(&instrumentStatus)) && (instrumentStatus & 0x8000))
            text += QStringLiteral(" - ") + documentString(IDS_BASELINE_OVERFLOW);
    }
    AddInstrumentHistoryEntry(text.toUtf8().constData());
    if (m_pInstrument)
        m_pInstrument->ApplySettings();
    UnlockInstrument();
    m_bAcquiring = AcqIdle;
    StartStatusUpdate();
    if (CScanFrameSite* frame = GetSpectrumFrame()) {
        frame->SetStopButtonMode(0);
        frame->RefreshToolBar();
    }
    RefreshCellPosition();
}

void CSpectrumDoc::OnUpdateGoToWavelength(CCmdUI* ui)
{
    refreshBusyFlags();
    ui->Enable(!IsRepeatTimerRunning() && m_bInstrumentConnected && !m_bInstrumentBusy &&
               commandRightEnabled(kGoToWavelengthRight));
}

void CSpectrumDoc::OnGoToWavelength()
{
    CTEVManageState state(moduleResources());
    if (!instrumentIdleNow(TRUE))
        return;
    CommandLock lock(this);
    if (!lock)
        return;
    double minimum = 0.0, maximum = 0.0;
    if (const HRESULT hr = m_pInstrument->GetWavelengthRange(&minimum, &maximum); FAILED(hr)) {
        m_pInstrument->ReportError(hr);
        return;
    }
    double current = minimum, value = 0.0;
    m_pInstrument->GetCurrentData(&current, &value);
    CGotoWLDialog dialog(minimum, maximum, dialogParent());
    dialog.m_dWavelength = current;
    if (dialog.DoModal() != IDOK)
        return;
    ShowStatusText(IDS_SLEWING);
    HRESULT hr = S_OK;
    {
        WaitCursor wait;
        hr = m_pInstrument->GoToWavelength(dialog.m_dWavelength);
    }
    // The move's failure is said, not left for the user to notice on the status bar.
    if (FAILED(hr))
        m_pInstrument->ReportError(hr);
}

// ---- Cell changer -----------------------------------------------------------------------------------

void CSpectrumDoc::OnUpdateCellCommand(CCmdUI* ui)
{
    ui->Enable(cellCommandPossible());
}

void CSpectrumDoc::OnNextCell()
{
    CTEVManageState state(moduleResources());
    if (m_pInstrument && m_pInstrument->CheckCommunication() && instrumentIdleNow(FALSE))
        MoveCell(FALSE, TRUE);
}

void CSpectrumDoc::OnCellStartPosition()
{
    CTEVManageState state(moduleResources());
    if (m_pInstrument && m_pInstrument->CheckCommunication() && instrumentIdleNow(FALSE))
        MoveCell(TRUE, TRUE);
}

bool CSpectrumDoc::runConfirmedAccessoryCall(int (CInstrument::*prompt)(), HRESULT (CInstrument::*call)())
{
    CTEVManageState state(moduleResources());
    if (!m_pInstrument || !m_pInstrument->CheckCommunication() || !instrumentIdleNow(FALSE))
        return false;
    if ((m_pInstrument.get()->*prompt)() != IDOK)
        return false;
    CommandLock lock(this);
    if (!lock)
        return false;
    HRESULT hr = S_OK;
    {
        WaitCursor wait;
        hr = (m_pInstrument.get()->*call)();
    }
    if (FAILED(hr))
        m_pInstrument->ReportError(hr);
    return true;
}

void CSpectrumDoc::OnInitializeCellChanger()
{
    if (runConfirmedAccessoryCall(&CInstrument::PromptCellChangerInitialization,
                                  &CInstrument::InitializeCellChanger))
        RefreshCellPosition();
}

BOOL CSpectrumDoc::RefreshCellChangerState()
{
    UpdateInstrumentState();
    if (!m_pInstrument || !m_pInstrument->CheckCommunication())
        return FALSE;
    if (FAILED(m_pInstrument->GetUsedCellCount(&m_nUsedCellCount))) {
        m_nUsedCellCount = -1;
        m_nCellPosition = -1;
        return TRUE;
    }
    if (FAILED(m_pInstrument->GetCellPosition(&m_nCellPosition)))
        m_nCellPosition = -1;
    return TRUE;
}

// ---- Sipper ------------------------------------------------------------------------------------------

void CSpectrumDoc::OnUpdateRunSipper(CCmdUI* ui)
{
    ui->Enable(!IsRepeatTimerRunning() && m_bInstrumentConnected && !m_bInstrumentBusy);
}

void CSpectrumDoc::OnRunSipper()
{
    CTEVManageState state(moduleResources());
    StopStatusUpdate();
    ShowStatusText(IDS_SIPPING);
    if (CommandLock lock(this); lock) {
        if (FAILED(m_pInstrument->ExecuteSipperOperation(kSip, FALSE))) {
            documentMessage(IDS_SIP_FAILED, MB_OK | MB_ICONEXCLAMATION);
        } else if (sipperType() == kSipper) {
            ShowStatusText(IDS_SCAN_WASHING);
            if (FAILED(m_pInstrument->ExecuteSipperOperation(kWash, FALSE))) {
                documentMessage(IDS_WASH_FAILED, MB_OK | MB_ICONEXCLAMATION);
                m_pInstrument->ExecuteSipperOperation(kAfterFailedWash, FALSE);
            }
        }
    }
    StartStatusUpdate();
}

void CSpectrumDoc::OnUpdateWashSipper(CCmdUI* ui)
{
    ui->Enable(m_pInstrument && sipperType() == kSyringeSipper && !IsRepeatTimerRunning() &&
               m_bInstrumentConnected && !m_bInstrumentBusy);
}

void CSpectrumDoc::OnWashSipper()
{
    CTEVManageState state(moduleResources());
    StopStatusUpdate();
    ShowStatusText(IDS_SCAN_WASHING);
    if (CommandLock lock(this); lock) {
        if (FAILED(m_pInstrument->ExecuteSipperOperation(kWash, FALSE)))
            documentMessage(IDS_WASH_FAILED, MB_OK | MB_ICONEXCLAMATION);
    }
    StartStatusUpdate();
}

void CSpectrumDoc::OnUpdateResetSipper(CCmdUI* ui)
{
    ui->Enable(m_pInstrument && sipperType() == kSipper && cellCommandPossible());
}

void CSpectrumDoc::OnResetSipper()
{
    runConfirmedAccessoryCall(&CInstrument::PromptSipperInstallation, &CInstrument::StopPump);
}

// ---- Accessory keys -------------------------------------------------------------------------------

void CSpectrumDoc::updateAccessoryKey(CCmdUI* ui, void (CSpectrumDoc::*cellChanger)(CCmdUI*),
                                      void (CSpectrumDoc::*sipper)(CCmdUI*))
{
    if (m_nAccessoryShown == AccessoryCellChanger)
        (this->*cellChanger)(ui);
    else if (m_nAccessoryShown == AccessorySipper)
        (this->*sipper)(ui);
}

void CSpectrumDoc::runAccessoryKey(void (CSpectrumDoc::*cellChanger)(), void (CSpectrumDoc::*sipper)())
{
    if (!m_pInstrument)
        return;
    if (m_nAccessoryShown == AccessoryCellChanger)
        (this->*cellChanger)();
    else if (m_nAccessoryShown == AccessorySipper)
        (this->*sipper)();
}

void CSpectrumDoc::OnUpdateAccessoryKeyF11(CCmdUI* ui)
{
    updateAccessoryKey(ui, &CSpectrumDoc::OnUpdateCellCommand, &CSpectrumDoc::OnUpdateRunSipper);
}

void CSpectrumDoc::OnAccessoryKeyF11()
{
    runAccessoryKey(&CSpectrumDoc::OnNextCell, &CSpectrumDoc::OnRunSipper);
}

void CSpectrumDoc::OnUpdateAccessoryKeyF12(CCmdUI* ui)
{
    updateAccessoryKey(ui, &CSpectrumDoc::OnUpdateCellCommand, &CSpectrumDoc::OnUpdateWashSipper);
}

void CSpectrumDoc::OnAccessoryKeyF12()
{
    runAccessoryKey(&CSpectrumDoc::OnCellStartPosition, &CSpectrumDoc::OnWashSipper);
}

void CSpectrumDoc::OnUpdateAccessoryReset(CCmdUI* ui)
{
    if (!m_pInstrument)
        ui->Enable(FALSE);
    else if (isSipperAttached())
        OnUpdateResetSipper(ui);
    else if (IsCellChangerAttached())
        OnUpdateCellCommand(ui);
    else
        ui->Enable(FALSE);
}

void CSpectrumDoc::OnAccessoryReset()
{
    if (!m_pInstrument)
        return;
    if (isSipperAttached())
        OnResetSipper();
    else if (IsCellChangerAttached())
        OnInitializeCellChanger();
}

} // namespace Spectrum

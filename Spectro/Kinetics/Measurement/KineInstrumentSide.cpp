// Short instrument calls run here on the user-interface thread, bounded by the driver's time-out;
// the measurements run on their workers.
#include "Spectro/Kinetics/Measurement/KineInstrumentSide.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevUI/Dialog.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Platform/Base/CNumeric.h"
#include "Platform/Com/Automation.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/Files/Data/TimeUnit.h"
#include "Spectro/Kinetics/Measurement/BaselineScan.h"
#include "Spectro/Kinetics/Measurement/BlankDataListDlg.h"
#include "Spectro/Kinetics/Measurement/CellBlank.h"
#include "Spectro/Kinetics/Measurement/KineticsRuns.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"
#include "Spectro/KineticsComponents/Activity/ActivityTable.h"
#include "Spectro/ModuleFramework/GotoWLDialog.h"
#include "Spectro/ModuleFramework/InstrumentCommandLock.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/ModuleBasePropPage.h"
#include "Spectro/ModuleFramework/UserMessages.h"
#include "Spectro/SpectrumComponents/DataList/IDataList.h"

#include <QApplication>
#include <QPointer>

#include <cmath>
#include <limits>

namespace Kinetics {

// The method's texts (their header's unit names clash with the data files').
QString KineticsMethodText(UINT id);

namespace {

using Platform::Com::Variant;

constexpr UINT kMethodCaption = 23310;

// Sipper types and operations of the driver.
enum : long { kSipper = 1, kSyringeSipper = 2 };
// kAfterFailure is sent after a sip or purge that failed; its own result is not looked at.
enum : long { kSip = 1, kPurge = 3, kAfterFailure = 4 };

using CommandLock = Spectrum::CInstrumentCommandLock<CKineInstrumentSide>;

// Shows a module message whose number also selects the text. The text function can be exchanged
// for messages that live in another string table, as OnEditMethod does with KineticsText.
int docMessage(UINT id, UINT style = MB_OK, QString (*text)(UINT) = &KineticsDocText)
{
    return Spectrum::ShowModuleMessage(id, text(id), style);
}

void addHistory(UINT id)
{
    Spectrum::AddInstrumentHistoryEntry(KineticsDocText(id).toUtf8().constData());
}

// A number in the document's time decimals, printed and read back in the C locale.
double roundToDecimals(double value, int decimals)
{
    // Builds the format first, so 2 decimals give "%.2f"; 1.66667 is then printed as "1.67" and
    // read back as 1.67.
    const QByteArray format = Platform::cFormat("%%.%df", decimals);
    return Platform::cAtof(Platform::cFormat(format.constData(), value).constData());
}

// Reads a control's property by its dispatch number and converts whatever type comes back to a
// double. On failure ok is false and the result is 0.0.
double getDouble(IDispatch* control, DISPID member, bool& ok)
{
    Variant result, number;
    ok = SUCCEEDED(TevOcx::InvokeMember(control, member, DISPATCH_PROPERTYGET, {}, &result)) &&
         SUCCEEDED(VariantChangeType(&number, &result, 0, VT_R8));
    return ok ? number.dblVal : 0.0;
}

Spectrum::ModuleDialogTemplate gotoWLTemplate()
{
    return {IDD_KINE_GOTO_WL, IDC_KINE_GOTO_WL_LABEL, &KineticsDocText, &KineticsDocStrings};
}

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// The document's window, the method sheet's parent; null without one.
QWidget* frameWindow(const CKineticsDoc& document)
{
    CKineFrameSite* frame = document.GetChildFrame();
    return frame ? frame->FrameWindow() : nullptr;
}

} // namespace

// ---- The document's side ----------------------------------------------------------------------

CKineInstrumentSide& CKineticsDoc::GetInstrumentSide() const
{
    // Created on first use, which is why a const method has to cast the document. The deleter is
    // supplied here, where the class is complete, so that deleting the pointer runs its
    // destructor.
    if (!m_pInstrumentSide)
        m_pInstrumentSide =
            decltype(m_pInstrumentSide)(new CKineInstrumentSide(const_cast<CKineticsDoc&>(*this)),
                                        [](CKineInstrumentSide* side) { delete side; });
    return *m_pInstrumentSide;
}

// ---- The instrument side -----------------------------------------------------------------------

CKineInstrumentSide::~CKineInstrumentSide()
{
    // The worker ends before anything it uses.
    m_pMeasurement.reset();
    // Comes after the measurement, which was handed a raw pointer to this sheet. Deleting a null
    // pointer does nothing, so a sheet that was never created needs no test.
    delete m_pMethod.data();
}

// The method sheet, the wavelength and baseline dialogs and the blank list are all run through
// here, so that m_dialogRunner applies to each of them.
int CKineInstrumentSide::run(QDialog& dialog)
{
    return RunMeasureDialog(dialog, m_dialogRunner);
}

// The old controls are released before the new ones are queried. A null argument leaves its
// pointer empty, and ConvertRegionTimes then skips that control.
void CKineInstrumentSide::SetRegionControls(IUnknown* activity, IUnknown* dataList)
{
    m_pActivity.reset();
    m_pDataList.reset();
    if (activity)
        activity->QueryInterface(IDispatch::iid, m_pActivity.putVoid());
    if (dataList)
        dataList->QueryInterface(IDispatch::iid, m_pDataList.putVoid());
}

// ---- Taking and giving back the instrument -----------------------------------------------------

BOOL CKineInstrumentSide::RefreshInstrument()
{
    // Takes the current instrument if none is held, then brings method, accessories and photometer
    // display in line with it. The result is FALSE only when no instrument was held and none could
    // be taken. An instrument that is already held gives TRUE even if another holder has the lock;
    // m_bLockedElsewhere reports that case.
    Spectrum::CTEVManageState state(KineticsDocStrings());
    m_bLockedElsewhere = FALSE;
    BOOL usable = FALSE;
    BOOL result = TRUE;
    IUnknown* driver = nullptr;
    QString name;
    if (!heldInstrument()) {
        const HRESULT hr = TEVGetCurrentInstrument(driver, name);
        result = FALSE;
        if (hr == S_OK && driver) {
            const Spectrum::CInstrumentUserInfo info = Spectrum::CInstrumentUserInfo::fromInstrumentBar(name);
            m_doc.SetInstrument(std::make_unique<COrvexaInstrument>(driver, &info));
            heldInstrument()->SetSamplingInterval(-1);
            heldInstrument()->SetScanSpeed(-1);
            // Saved settings belong to the instrument they came from only.
            if (name == m_strInstrumentName && m_pSavedSettings)
                heldInstrument()->LoadSettings(m_pSavedSettings.get());
            // Assigned only after the comparison above, which needs the name of the instrument
            // that the saved settings came from.
            m_strInstrumentName = name;
            result = TRUE;
        }
        // Gives back the reference received from TEVGetCurrentInstrument, whether or not an
        // instrument was built on it.
        if (driver)
            driver->Release();
        m_bLockedElsewhere = hr == TEV_E_INSTRUMENT_LOCKED ? TRUE : FALSE;
        usable = !m_bLockedElsewhere;
    } else if (Spectrum::IsCurrentInstrumentHeldBy(m_dwCookie)) {
        usable = TRUE;
    } else {
        m_bLockedElsewhere = Spectrum::IsCurrentInstrumentLocked() ? TRUE : FALSE;
    }

    // During a measurement the method and the accessories are left alone, because the worker is
    // using the instrument.
    if (!m_pMeasurement) {
        if (CMethodPropSheet* method = m_pMethod.data()) {
            if (heldInstrument()) {
                heldInstrument()->SetMeasurementMode(1);
                method->SetInstrument(heldInstrument());
                // The method's file is read again with the instrument attached, and only a
                // successful load is applied to instrument and document.
                if (method->OpenMethodFile(method->GetConfigFilePath(), FALSE))
                    ApplyMethodChanges();
            } else {
                method->DetachInstrument();
            }
        }
        CheckAccessories();
    }

    if (!m_doc.GetPhotometerStatus())
        m_doc.SetPhotometerStatus(Spectrum::GetPhotometerStatus().get());
    if (IPhotometerStatus* status = m_doc.GetPhotometerStatus()) {
        if (usable) {
            // Updating stops while the display is handed over. It resumes at once when nothing is
            // being measured; a running measurement gets the display for its own texts instead.
            status->StopUpdate();
            if (m_pMeasurement)
                m_pMeasurement->SetStatusBar(status);
            status->Advise(m_doc.GetAdviseSink());
            if (!m_pMeasurement)
                status->StartUpdate();
        } else if (m_bLockedElsewhere) {
            status->StopUpdate();
            status->SetText(KineticsDocText(IDS_INSTRUMENT_LOCKED));
        } else {
            // Reached when an instrument is held and the current one is locked neither by this
            // document nor by anyone else.
            status->StartUpdate();
        }
    }
    return result;
}

BOOL CKineInstrumentSide::ReleaseInstrument()
{
    // Gives the instrument back unless a measurement is running. In that case instrument and lock
    // stay for the worker and the result is FALSE, but the photometer display is still let go
    // below.
    Spectrum::CTEVManageState state(KineticsDocStrings());
    BOOL released = FALSE;
    if (!m_pMeasurement) {
        if (heldInstrument()) {
            // The sheet drops its pointer before SetInstrument(nullptr) further down takes the
            // instrument away.
            if (m_pMethod)
                m_pMethod->DetachInstrument();
            // A storage from an earlier release is written again. Without one SaveSettings hands
            // out a new storage, and attach takes over that reference without adding another.
            ILockBytes* bytes = m_pSavedSettings.get();
            if (bytes)
                heldInstrument()->SaveSettings(&bytes);
            else if (SUCCEEDED(heldInstrument()->SaveSettings(&bytes)) && bytes)
                m_pSavedSettings = ComPtr<ILockBytes>::attach(bytes);
        }
        UnlockInstrument();
        m_doc.SetInstrument(nullptr);
        released = TRUE;
    }
    if (IPhotometerStatus* status = m_doc.GetPhotometerStatus()) {
        // The worker's pointer to the display is cleared before the document forgets the display.
        if (m_pMeasurement)
            m_pMeasurement->SetStatusBar(nullptr);
        status->Advise(nullptr);
        m_doc.SetPhotometerStatus(nullptr);
    }
    if (!m_pMeasurement)
        UpdateInstrumentToolBar();
    return released;
}

BOOL CKineInstrumentSide::LockInstrument()
{
    // Needs a held instrument. Name and cookie together identify the lock, and UnlockInstrument
    // has to be called with the same pair.
    return heldInstrument() && Spectrum::LockNamedInstrument(m_strInstrumentName, m_dwCookie) ? TRUE : FALSE;
}

BOOL CKineInstrumentSide::UnlockInstrument()
{
    return Spectrum::UnlockNamedInstrument(m_strInstrumentName, m_dwCookie) == S_OK ? TRUE : FALSE;
}

// ---- The tool bar ------------------------------------------------------------------------------

BOOL CKineInstrumentSide::UpdateInstrumentToolBar()
{
    CKineFrameSite* frame = m_doc.GetChildFrame();
    if (!frame)
        return FALSE;
    if (heldInstrument() && heldInstrument()->CheckCommunication()) {
        // Both start at -1 so that a question left unanswered matches neither 0 nor 1. An
        // accessory is shown only when exactly one of the two is attached and also answers a
        // question of its own; both together count as none.
        BOOL changer = -1, sipper = -1;
        heldInstrument()->IsCellChangerAttached(&changer);
        heldInstrument()->IsSipperAttached(&sipper);
        int accessory = KineInstrumentState::NoAccessory;
        if (changer == 1 && sipper == 0) {
            long used = -1;
            if (SUCCEEDED(heldInstrument()->GetUsedCellCount(&used)) && used != -1)
                accessory = KineInstrumentState::CellChanger;
        } else if (changer == 0 && sipper == 1) {
            BOOL pressed = -1;
            if (SUCCEEDED(heldInstrument()->GetStartKeyStatus(&pressed)) && pressed != -1)
                accessory = KineInstrumentState::Sipper;
        }
        frame->SetInstrumentState(KineInstrumentState::Idle, 0, accessory);
    } else {
        frame->SetInstrumentState(KineInstrumentState::NotConnected, 0, KineInstrumentState::NoAccessory);
    }
    return TRUE;
}

BOOL CKineInstrumentSide::CheckAccessories()
{
    // The tool bar is updated first so that it shows the missing connection even when no
    // instrument is held.
    const BOOL bar = UpdateInstrumentToolBar();
    if (!heldInstrument())
        return FALSE;
    return heldInstrument()->RefreshCellInfo() && bar ? TRUE : FALSE;
}

void CKineInstrumentSide::ClearCellBlanks()
{
    // Returning early on an empty table keeps the history free of entries for blanks that never
    // existed.
    if (!m_blanks.HasValues())
        return;
    m_blanks.RemoveAll();
    addHistory(IDS_CELL_BLANK_DELETED);
}

// ---- Update rules ------------------------------------------------------------------------------

BOOL CKineInstrumentSide::OnUpdateInstrumentCommand(UINT id, CCmdUI* ui)
{
    // Commands outside this range are left to other handlers by returning FALSE. The test relies
    // on the handled numbers lying between these two.
    if (id < ID_CELL_BLANK || id > ID_RESET_SIPPER || !ui)
        return FALSE;
    CKineFrameSite* frame = m_doc.GetChildFrame();
    // Without a frame all three stay 0, and the rules below work on these values.
    int state = 0, subState = 0, accessory = 0;
    if (frame)
        frame->GetInstrumentState(state, subState, accessory);
    const bool idle = state == KineInstrumentState::Idle;
    const bool measuring = m_pMeasurement != nullptr;
    COrvexaInstrument* instrument = heldInstrument();
    // Asked only where a rule needs it: it talks to the instrument.
    auto notBusy = [&] { return !instrument || !instrument->IsAnyBusy(); };
    auto sipperType = [&] {
        long type = 0;
        return instrument && SUCCEEDED(instrument->GetSipperType(&type)) ? type : 0L;
    };
    bool on = false;
    switch (id) {
    case ID_CELL_BLANK:
        on = idle && notBusy() && m_doc.IsRightEnabled(RightCellBlank);
        break;
    case ID_AUTO_ZERO:
        on = idle && notBusy() && m_doc.IsRightEnabled(RightAutoZero);
        break;
    case ID_BASELINE:
        on = idle && notBusy() && m_doc.IsRightEnabled(RightBaseline);
        break;
    case ID_GOTO_WL:
        on = idle && notBusy() && m_doc.IsRightEnabled(RightGoToWavelength);
        break;
    case ID_START: {
        if (!frame || measuring)
            break;
        BOOL busy = TRUE;
        // The start needs two answers: IsBusy has to succeed, and the refreshed busy state has to
        // be false. A missing, silent or busy instrument all count as not ready.
        const bool ready = instrument && SUCCEEDED(instrument->IsBusy(&busy)) &&
                           SUCCEEDED(instrument->RefreshBusy()) && !instrument->GetBusy();
        if (!ready) {
            // The tool bar falls back to not connected once this update is over.
            QCoreApplication::postEvent(frame->FrameWindow(),
                                        new CKineWorkerEvent(CKineWorkerEvent::NotConnected, 0, 0));
            break;
        }
        on = m_doc.IsRightEnabled(RightAcquire) != FALSE;
        break;
    }
    case ID_STOP:
        // A time course can be stopped only in sub-state 1, the one that also allows a pause. In
        // sub-state 2 only resuming is offered.
        on = (state == KineInstrumentState::TimeCourse && subState == 1) ||
             state == KineInstrumentState::Baseline || state == KineInstrumentState::CellBlank;
        break;
    case ID_PAUSE:
        on = state == KineInstrumentState::TimeCourse && subState == 1 && m_pMethod &&
             m_pMethod->IsRecordEvents();
        break;
    case ID_RESUME:
        on = state == KineInstrumentState::TimeCourse && subState == 2;
        break;
    case ID_CELL_UP:
    case ID_CELL_HOME:
        on = !measuring && idle && accessory == KineInstrumentState::CellChanger;
        break;
    case ID_SIP:
        on = !measuring && idle && accessory == KineInstrumentState::Sipper && notBusy();
        break;
    case ID_PURGE:
        // Purging by hand is offered for the syringe sipper only; with the other type a sip is
        // followed by a purge of its own in OnInstrumentCommand.
        on = !measuring && idle && accessory == KineInstrumentState::Sipper && notBusy() &&
             sipperType() == kSyringeSipper;
        break;
    case ID_CONNECT:
        on = state == KineInstrumentState::NotConnected && !m_bLockedElsewhere;
        break;
    case ID_DISCONNECT:
        on = idle;
        break;
    case ID_INIT_MULTICELL:
        on = !measuring && notBusy() && idle;
        break;
    case ID_RESET_SIPPER:
        on = !measuring && idle && instrument && notBusy() && sipperType() == kSipper;
        break;
    default:
        break;
    }
    ui->Enable(on ? TRUE : FALSE);
    return TRUE;
}

// ---- Commands ----------------------------------------------------------------------------------

BOOL CKineInstrumentSide::OnInstrumentCommand(UINT id)
{
    // A refused command also returns TRUE, as it has been dealt with; FALSE means that the number
    // is not one of those below. Each branch that works the instrument takes a CommandLock, which
    // gives the lock back on leaving the branch unless keep was called.
    Spectrum::CTEVManageState state(KineticsDocStrings());
    COrvexaInstrument* instrument = heldInstrument();
    IPhotometerStatus* status = m_doc.GetPhotometerStatus();
    CKineFrameSite* frame = m_doc.GetChildFrame();
    auto ready = [&] {
        // Starts as TRUE so that an instrument that leaves the value untouched counts as busy.
        BOOL busy = TRUE;
        return instrument && SUCCEEDED(instrument->IsBusy(&busy)) && !busy;
    };
    auto text = [&](UINT textId) {
        if (status)
            status->SetText(KineticsDocText(textId));
    };
    auto keepState = [&](int runState, int subState) {
        if (!frame)
            return;
        // Changes the run state alone; the accessory is read back and passed on so that the tool
        // bar keeps it.
        int old = 0, oldSub = 0, accessory = 0;
        frame->GetInstrumentState(old, oldSub, accessory);
        frame->SetInstrumentState(runState, subState, accessory);
    };
    // A measurement that did not start: the user hears of it unless it said so itself.
    auto notStarted = [&](CommandLock& lock) {
        // The message flag is read before the measurement is destroyed. keep takes the lock away
        // from the guard because UnlockInstrument releases it here, ahead of the tool bar update,
        // and it must not be released twice.
        if (!m_pMeasurement->IsMessageShown())
            docMessage(IDS_ACQUISITION_START_FAILED);
        m_pMeasurement.reset();
        m_doc.SetMeasurementRunning(false);
        lock.keep();
        UnlockInstrument();
        UpdateInstrumentToolBar();
    };

    switch (id) {
    case ID_AUTO_ZERO: {
        Spectrum::CPreventUpdate frozen(status);
        ClearCellBlanks();
        if (!ready())
            return TRUE;
        CommandLock lock(this);
        if (!lock)
            return TRUE;
        const HRESULT hr = instrument->AutoZero();
        if (SUCCEEDED(hr))
            addHistory(IDS_AUTO_ZERO_HISTORY);
        else
            instrument->ReportError(hr);
        return TRUE;
    }
    case ID_CELL_BLANK:
    case ID_BASELINE: {
        const bool blank = id == ID_CELL_BLANK;
        // The end message comes through the frame: without one the lock would never come back.
        if (!frame)
            return TRUE;
        if (blank) {
            int runState = 0, sub = 0, accessory = 0;
            frame->GetInstrumentState(runState, sub, accessory);
            if (runState == KineInstrumentState::CellBlank)
                return TRUE;
        }
        if (!ready())
            return TRUE;
        // A leftover measurement is destroyed before the lock is taken and a new one is built on
        // the same instrument.
        m_pMeasurement.reset();
        CommandLock lock(this);
        if (!lock)
            return TRUE;
        if (blank) {
            auto cellBlank =
                std::make_unique<CCellBlank>(frame->FrameWindow(), instrument, status, m_pMethod.data());
            ClearCellBlanks();
            // Setup reads the method and lays out the table, so it has to succeed before Start. On
            // failure nothing is running yet: the lock goes back by hand and the tool bar is
            // refreshed.
            if (!cellBlank->Setup()) {
                cellBlank.reset();
                lock.keep();
                UnlockInstrument();
                UpdateInstrumentToolBar();
                return TRUE;
            }
            m_pMeasurement = std::move(cellBlank);
            keepState(KineInstrumentState::CellBlank, 0);
        } else {
            // The scan asks for its range through this callback. Start and end change only when
            // the dialog is confirmed; cancelling returns false and leaves them as they were.
            m_pMeasurement = std::make_unique<CBaseLineScan>(
                frame->FrameWindow(), instrument, status, m_pMethod.data(),
                [this](double minimum, double maximum, double& start, double& end) {
                    CBaselineParamsDialog dialog(minimum, maximum, QApplication::activeWindow());
                    dialog.m_dStart = start;
                    dialog.m_dEnd = end;
                    if (run(dialog) != IDOK)
                        return false;
                    start = dialog.m_dStart;
                    end = dialog.m_dEnd;
                    return true;
                });
            keepState(KineInstrumentState::Baseline, 0);
        }
        // State and running flag are set before Start, so they are already in place when the
        // worker begins. notStarted takes both back if it does not.
        m_doc.SetMeasurementRunning(true);
        if (!m_pMeasurement->Start()) {
            notStarted(lock);
            return TRUE;
        }
        // The lock is the end message's to give back.
        lock.keep();
        // A baseline drops the blanks only once it has started, so a cancelled or failed start
        // keeps them. The cell blank dropped them before its Setup.
        if (!blank)
            ClearCellBlanks();
        return TRUE;
    }
    case ID_GOTO_WL: {
        if (!ready())
            return TRUE;
        CommandLock lock(this);
        if (!lock)
            return TRUE;
        // The lock is held while the dialog is open, so the instrument stays reserved until the
        // slew is over. The dialog opens at the current wavelength if that can be read, and
        // otherwise at its own default.
        double minimum = 0.0, maximum = 0.0, wavelength = 0.0, value = 0.0;
        instrument->GetWavelengthRange(&minimum, &maximum);
        Spectrum::CGotoWLDialog dialog(gotoWLTemplate(), minimum, maximum, QApplication::activeWindow());
        if (SUCCEEDED(instrument->GetCurrentData(&wavelength, &value)))
            dialog.m_dWavelength = wavelength;
        if (run(dialog) == IDOK) {
            text(IDS_SLEWING);
            TevUtil::CWaitCursor wait;
            instrument->GoToWavelength(dialog.m_dWavelength);
        }
        return TRUE;
    }
    case ID_STOP:
        // Repeated presses are ignored once a stop has been requested. The measurement ends later
        // through its end message, which also returns the lock.
        if (m_pMeasurement && !m_pMeasurement->IsStopRequested())
            m_pMeasurement->Stop();
        return TRUE;
    case ID_CELL_UP:
    case ID_CELL_HOME: {
        if (m_pMeasurement || !instrument)
            return TRUE;
        CommandLock lock(this);
        if (!lock)
            return TRUE;
        Spectrum::CPreventUpdate frozen(status);
        text(IDS_MOVING_CELLS);
        TevUtil::CWaitCursor wait;
        if (!(id == ID_CELL_UP ? instrument->CellUp() : instrument->CellHome()))
            docMessage(IDS_CELL_MOVE_ERROR, MB_ICONEXCLAMATION);
        return TRUE;
    }
    case ID_SIP:
    case ID_PURGE: {
        if (m_pMeasurement || !instrument)
            return TRUE;
        Spectrum::CPreventUpdate frozen(status);
        const bool sip = id == ID_SIP;
        text(sip ? IDS_SIPPING : IDS_PURGING);
        CommandLock lock(this);
        if (!lock)
            return TRUE;
        TevUtil::CWaitCursor wait;
        // A purge command always purges. A sip starts with false and turns it on only after
        // succeeding with type kSipper, so a failed sip is not followed by a purge, and neither is
        // one on the syringe sipper.
        bool purge = !sip;
        if (sip) {
            if (FAILED(instrument->ExecuteSipperOperation(kSip, FALSE))) {
                docMessage(IDS_SIP_FAILED, MB_ICONEXCLAMATION);
                instrument->ExecuteSipperOperation(kAfterFailure, FALSE);
            } else {
                long type = 0;
                purge = SUCCEEDED(instrument->GetSipperType(&type)) && type == kSipper;
                if (purge)
                    text(IDS_PURGING);
            }
        }
        if (purge && FAILED(instrument->ExecuteSipperOperation(kPurge, FALSE))) {
            docMessage(IDS_PURGE_FAILED, MB_ICONEXCLAMATION);
            instrument->ExecuteSipperOperation(kAfterFailure, FALSE);
        }
        return TRUE;
    }
    case ID_CONNECT: {
        if (!instrument) {
            // This first query only finds out which message applies, and its reference is released
            // at once. RefreshInstrument fetches the driver again for itself.
            IUnknown* driver = nullptr;
            QString name;
            const HRESULT hr = TEVGetCurrentInstrument(driver, name);
            if (driver)
                driver->Release();
            if (hr == S_OK) {
                if (!RefreshInstrument())
                    docMessage(IDS_LOCKED_BY_OTHER_MODULE, MB_ICONEXCLAMATION);
            } else {
                docMessage(hr == TEV_E_INSTRUMENT_LOCKED ? IDS_LOCKED_BY_OTHER_MODULE : IDS_NO_INSTRUMENT,
                           MB_ICONEXCLAMATION);
            }
            return TRUE;
        }
        // With an instrument held, the order is connect, check the communication, send the
        // settings. If the settings fail, accessories and display are left as they are.
        TevUtil::CWaitCursor wait;
        instrument->Connect();
        instrument->CheckCommunication();
        if (FAILED(instrument->ApplySettings())) {
            docMessage(IDS_UNDETERMINED_ERROR, MB_ICONEXCLAMATION);
            return TRUE;
        }
        CheckAccessories();
        if (status)
            status->StartUpdate();
        return TRUE;
    }
    case ID_DISCONNECT:
        if (!frame || !instrument)
            return TRUE;
        // The display stops updating before the connection under it is closed.
        if (status)
            status->StopUpdate();
        instrument->Disconnect();
        frame->SetInstrumentState(KineInstrumentState::NotConnected, 0, KineInstrumentState::NoAccessory);
        text(IDS_INSTRUMENT_OFF);
        return TRUE;
    case ID_INIT_MULTICELL:
    case ID_RESET_SIPPER: {
        Spectrum::CPreventUpdate frozen(status);
        if (!ready())
            return TRUE;
        const bool changer = id == ID_INIT_MULTICELL;
        // The user is asked before the lock is taken, so declining leaves the instrument
        // untouched.
        if ((changer ? instrument->PromptCellChangerInitialization()
                     : instrument->PromptSipperConfirmation()) != IDOK)
            return TRUE;
        CommandLock lock(this);
        if (!lock)
            return TRUE;
        TevUtil::CWaitCursor wait;
        const HRESULT hr = changer ? instrument->InitializeCellChanger() : instrument->StopPump();
        if (FAILED(hr))
            instrument->ReportError(hr);
        return TRUE;
    }
    case ID_START:
    case ID_PAUSE:
    case ID_RESUME:
        // Time course commands need the acquisition logic, and its result is passed on unchanged.
        return m_doc.GetRuns().OnAcquisitionCommand(id);
    default:
        return FALSE;
    }
}

// ---- The end of a measurement ------------------------------------------------------------------

void CKineInstrumentSide::OnMeasurementDone(int kind, int outcome)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    CBaseMeasurement* measurement = m_pMeasurement.get();
    // The message counts only if its kind matches the measurement held now. A late one from a
    // measurement already replaced by another kind falls through and ends at the sipper flag.
    if (measurement && measurement->GetKind() == kind &&
        (kind == CBaseMeasurement::KindCellBlank || kind == CBaseMeasurement::KindBaseline)) {
        bool driverFailure = false;
        if (outcome == CBaseMeasurement::Failed) {
            // A failure may carry a driver result, a message or both. Only a failed driver result
            // counts as a lost connection; a cell move error, for which the cell blank sets just a
            // message, is not treated as one by that message alone.
            const HRESULT hr = measurement->GetLastResult();
            driverFailure = FAILED(hr);
            if (heldInstrument() && hr != S_OK)
                heldInstrument()->ReportError(hr);
            if (measurement->GetMessageId() != 0)
                docMessage(measurement->GetMessageId(), MB_ICONEXCLAMATION);
        } else if (kind == CBaseMeasurement::KindBaseline) {
            measurement->AfterRun(outcome);
        } else if (outcome == CBaseMeasurement::Complete) {
            if (measurement->AfterRun(FALSE)) {
                // The cast is valid because the kind was matched above and the baseline was
                // handled in an earlier branch.
                auto* blank = static_cast<CCellBlank*>(measurement);
                // Copied while the measurement still exists, since the reset below destroys its
                // table.
                m_blanks.Assign(blank->m_blankTable);
                CBlankDataListDlg list(QApplication::activeWindow());
                list.m_blankArray.Assign(m_blanks);
                list.m_strMode = KineticsDocText(IDS_MODE_NAME_BASE + UINT(m_blanks.m_nPhotometricMode + 1));
                // The list is modal and runs before the clean-up below, so measurement and lock
                // are still held until the user closes it.
                run(list);
                addHistory(IDS_CELL_BLANK_DONE);
            }
        } else if (outcome == CBaseMeasurement::Stopped) {
            if (measurement->AfterRun(TRUE))
                docMessage(IDS_CELL_BLANK_CANCELLED, MB_ICONINFORMATION);
        }
        // The measurement goes before the lock, so that its worker has ended by the time others
        // can take the instrument.
        m_pMeasurement.reset();
        m_doc.SetMeasurementRunning(false);
        UnlockInstrument();
        // After a driver failure the instrument counts as disconnected.
        if (driverFailure) {
            // The state is set directly, without asking the instrument again as
            // UpdateInstrumentToolBar would.
            if (CKineFrameSite* frame = m_doc.GetChildFrame())
                frame->SetInstrumentState(KineInstrumentState::NotConnected, 0,
                                          KineInstrumentState::NoAccessory);
            m_doc.ShowPhotometerText(IDS_INSTRUMENT_OFF);
        } else {
            UpdateInstrumentToolBar();
        }
    } else if (measurement && measurement->GetKind() == kind &&
               (kind == CBaseMeasurement::KindTimeCourse || kind == CBaseMeasurement::KindMultiCell)) {
        // Time courses skip the clean-up above; their end is handled by the runs object.
        m_doc.GetRuns().OnTimeCourseDone(outcome);
    }
    m_bUseSipper = FALSE;
}

void CKineInstrumentSide::OnUpdateCellPosition(CCmdUI* ui)
{
    if (!ui)
        return;
    if (!heldInstrument()) {
        ui->Enable(FALSE);
        ui->SetText(QString());
        return;
    }
    if (!heldInstrument()->IsConnected()) {
        ui->SetText(QString());
        return;
    }
    ui->Enable(TRUE);
    // A count of -1 leaves the pane's text as it is. Positions count from 0 in the instrument and
    // from 1 in the text, so position 0 shows as 1.
    if (heldInstrument()->GetUsedCells() != -1)
        ui->SetText(
            KineticsDocText(IDS_CELL_POSITION)
                .replace(QLatin1String("%s"), QString::number(heldInstrument()->GetCurrentCell() + 1)));
}

// ---- The method --------------------------------------------------------------------------------

BOOL CKineInstrumentSide::CreateMethodSheet()
{
    // Calling this again is harmless: an existing sheet is kept.
    if (m_pMethod)
        return TRUE;
    Spectrum::CTEVManageState state(KineticsDocStrings());
    m_pMethod = new CMethodPropSheet(KineticsMethodText(kMethodCaption), frameWindow(m_doc), 0);
    m_pMethod->CreatePages();
    // Holds a reference to the sheet and calls ApplyMethodChanges through the callback. The
    // document keeps only a raw pointer to it, so the connection below clears that pointer as soon
    // as the sheet is destroyed.
    m_pMethodFiles = std::make_unique<CMethodSheetFiles>(*m_pMethod, [this] { return ApplyMethodChanges(); });
    m_doc.SetMethodFiles(m_pMethodFiles.get());
    QObject::connect(m_pMethod.data(), &QObject::destroyed, &m_doc,
                     [doc = &m_doc] { doc->SetMethodFiles(nullptr); });
    QString user, fullName, group;
    m_doc.GetLoggedOnUser(user, fullName, group);
    m_pMethod->SetAnalystOverride(fullName);
    return TRUE;
}

void CKineInstrumentSide::OnUpdateEditMethod(CCmdUI* ui)
{
    ui->Enable(m_pMethod && !m_pMeasurement && m_doc.IsRightEnabled(RightEditMethod) ? TRUE : FALSE);
}

void CKineInstrumentSide::OnEditMethod()
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    CMethodPropSheet* method = m_pMethod.data();
    if (!method || !heldInstrument()) {
        docMessage(IDS_INSTRUMENT_NEEDED_FOR_METHOD, MB_ICONEXCLAMATION);
        return;
    }
    // Everything the sheet depends on is renewed before each opening, as the instrument, the user
    // and the loaded files may have changed since the last one. The time unit warning matters with
    // files loaded, because a new unit makes ApplyMethodChanges clear their views.
    method->SetInstrument(heldInstrument());
    method->SetTimeUnitWarning(m_doc.HasTmcFiles());
    QString user, fullName, group;
    m_doc.GetLoggedOnUser(user, fullName, group);
    method->SetAnalystOverride(fullName);
    method->SetAnalystRequired(m_doc.IsGLPMode());
    method->SetIncrementCallback(&m_doc.GetIncrementNumber());
    // The memory warnings belong to systems without virtual memory management; none here.
    if (run(*method) != IDOK)
        return;
    if (!method->IsTimingCurrent()) {
        // The new timing exists only in memory until the configuration file is written. A failed
        // write is reported, but the method is applied all the same.
        method->RecalculateTiming();
        docMessage(IDS_TIMING_RECALCULATED, MB_ICONINFORMATION);
        if (!method->SaveConfigFile(method->GetConfigFilePath()))
            docMessage(IDS_CREATE_FILE_FAILED, MB_ICONEXCLAMATION, &KineticsText);
    }
    ApplyMethodChanges();
    // Comes after the method was applied, because the test asks the instrument for its current
    // photometric mode.
    if (IsBlankTableStale()) {
        docMessage(IDS_CELL_BLANK_DATA_DELETED, MB_ICONINFORMATION);
        ClearCellBlanks();
    }
}

BOOL CKineInstrumentSide::ApplyMethodChanges()
{
    // Carries the method over to the instrument, the document and the views. Without a reachable
    // instrument the first step is skipped and the rest still runs, so the result is FALSE only
    // when there is no sheet.
    CMethodPropSheet* method = m_pMethod.data();
    if (!method)
        return FALSE;
    if (heldInstrument() && heldInstrument()->CheckCommunication()) {
        m_doc.ShowPhotometerText(IDS_PHOTOMETER_SETUP);
        heldInstrument()->ApplySettings();
        m_doc.ShowPhotometerText(IDS_SLEWING);
        heldInstrument()->GoToWavelength(method->GetWavelength1());
    }
    const int newUnit = method->GetTimeUnit();
    // The old unit is read before SetTimeUnit replaces it. On the first call no unit has been set
    // yet, so old equals new and nothing is converted.
    const int oldUnit = m_bTimeUnitSet ? m_doc.GetTimeUnit() : newUnit;
    m_doc.SetTimeUnit(newUnit);
    m_bTimeUnitSet = true;
    if (CKineFrameSite* frame = m_doc.GetChildFrame())
        frame->ApplyMethodToViews();
    if (newUnit != oldUnit) {
        // The views are emptied before the region times change and the data sets are loaded again
        // afterwards, so that they come back under the new unit.
        m_doc.GetTmcViews().ClearTmcViews();
        m_doc.GetTmcViews().AddTimeUnitHistory();
        ConvertRegionTimes(newUnit, oldUnit);
        m_doc.GetTmcViews().ReloadTmcDataSets();
    }
    CheckAccessories();
    m_doc.ClearUndoHistory();
    return TRUE;
}

void CKineInstrumentSide::ConvertRegionTimes(int newUnit, int oldUnit)
{
    // Only the first entry is used here. It is set to 2 again when the query fails, in case the
    // array was partly written.
    int decimals[7] = {2, 0, 0, 0, 0, 0, 0};
    if (!m_doc.GetTimeDecimals(7, decimals))
        decimals[0] = 2;
    const int d = decimals[0];
    auto convert = [&](IDispatch* control, DISPID member, double& out) {
        bool ok = false;
        const double value = getDouble(control, member, ok);
        // Converted first and rounded second, so the decimals apply to the value in the new unit:
        // with two decimals 1.66667 becomes 1.67.
        out = roundToDecimals(ConvertTimeUnit(value, oldUnit, newUnit), d);
        return ok;
    };
    if (IDispatch* activity = m_pActivity.get()) {
        double pitch = 0.0, start = 0.0, end = 0.0;
        convert(activity, ::Activity::DISPID_ACT_DISPLAYPITCH, pitch);
        convert(activity, ::Activity::DISPID_ACT_STARTTIME, start);
        convert(activity, ::Activity::DISPID_ACT_ENDTIME, end);
        // The three times are set in one call, in the order start, end, pitch, which differs from
        // the order they were read in.
        const Variant a = Variant::fromDouble(start), b = Variant::fromDouble(end),
                      c = Variant::fromDouble(pitch);
        TevOcx::InvokeMember(activity, ::Activity::DISPID_ACT_SETTIMEDATA, DISPATCH_METHOD, {&a, &b, &c},
                             nullptr);
    }
    if (IDispatch* list = m_pDataList.get()) {
        double interval = 0.0, start = 0.0, end = 0.0;
        convert(list, DataList::DISPID_INTERVAL, interval);
        convert(list, DataList::DISPID_STARTVALUE, start);
        convert(list, DataList::DISPID_ENDVALUE, end);
        const Variant on = Variant::fromBool(true), off = Variant::fromBool(false);
        // All three values have been read by now. Updates are frozen around the writes so that the
        // list does not work with old and new times mixed, and the last call has to lift the
        // freeze again.
        TevOcx::InvokeMember(list, DataList::DISPID_FREEZEUPDATE, DISPATCH_METHOD, {&on}, nullptr);
        const std::pair<DISPID, double> values[] = {{DataList::DISPID_INTERVAL, interval},
                                                    {DataList::DISPID_STARTVALUE, start},
                                                    {DataList::DISPID_ENDVALUE, end}};
        for (const auto& [member, value] : values) {
            const Variant v = Variant::fromDouble(value);
            TevOcx::InvokeMember(list, member, DISPATCH_PROPERTYPUT, {&v}, nullptr);
        }
        TevOcx::InvokeMember(list, DataList::DISPID_FREEZEUPDATE, DISPATCH_METHOD, {&off}, nullptr);
    }
}

// Tells whether the blanks no longer fit the conditions they were measured in. An empty table is
// never stale, while a missing method, a missing instrument or an unreadable mode makes a filled
// one stale, since the match cannot be shown.
BOOL CKineInstrumentSide::IsBlankTableStale()
{
    const CBlankCellArray& blanks = m_blanks;
    if (!blanks.HasValues())
        return FALSE;
    CMethodPropSheet* method = m_pMethod.data();
    if (!method)
        return TRUE;
    int mode = 0;
    if (!heldInstrument() || FAILED(heldInstrument()->GetPhotometricMode(&mode)) ||
        mode != blanks.m_nPhotometricMode)
        return TRUE;
    // Mirrors CCellBlank::Setup, which measures one blank when the method uses no cells: 0 cells
    // in use match a table of size 1.
    const int cells = std::max(1, method->GetUsedCellCount());
    if (cells != blanks.GetSize())
        return TRUE;
    if (method->GetWavelengthType() != blanks.m_nWavelengthMode)
        return TRUE;
    // Neighbouring doubles near 500 are further apart than this epsilon, so for such wavelengths
    // the test amounts to exact equality.
    if (std::fabs(method->GetWavelength1() - blanks.m_dWavelength1) >= kEpsilon)
        return TRUE;
    // In single wavelength mode the second wavelength was never measured, so a change to it does
    // not matter.
    if (blanks.m_nWavelengthMode == 0)
        return FALSE;
    return std::fabs(method->GetWavelength2() - blanks.m_dWavelength2) >= kEpsilon ? TRUE : FALSE;
}

} // namespace Kinetics

/*
 * Runs the instrument commands of a photometric document, and attaches and releases the instrument
 * they work on. A command id is looked up in one table that pairs its handler with the condition
 * that enables it; OnCommand refreshes the connection and busy state, asks the condition and only
 * then runs the handler. Auto zero, go to wavelength and the sipper commands lock the instrument
 * and unlock it before they return. Cell blank and baseline return with the lock held and the
 * document no longer idle; the end of a cell blank comes back through OnCellBlankDone, which
 * restores the idle state.
 */
#include "Spectro/Photometric/Document/PhotoInstrumentCommands.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Platform/Base/UserData.h"
#include "Spectro/ModuleFramework/GotoWLDialog.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentCommandLock.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/ModuleBasePropPage.h"
#include "Spectro/ModuleFramework/ScanEndEvent.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/InstrumentSettingsFile.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/ReadingStrings.h"
#include "Spectro/Photometric/Measurement/BlankDialogs.h"
#include "Spectro/Photometric/Measurement/CellBlankPho.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Spectro/Photometric/Measurement/UpdateThreadInfo.h"
#include "Spectro/Photometric/Method/ModuleDialogs.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/ScanController.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>

#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/Photometric/Document/PhotoStatusBar.h"
#include "Spectro/Photometric/Document/ReadingSupport.h"

namespace Photometric {

using Spectrum::CTEVManageState;

namespace {

// These texts are the keys given to HasRight, not captions: changing or translating one asks for a
// different right.
const QString kAutoZeroRight = QStringLiteral("Perform Auto Zero");
const QString kBaselineRight = QStringLiteral("Perform Baseline");
const QString kGoToRight = QStringLiteral("Go To Wavelength");
const QString kAcquireRight = QStringLiteral("Acquire Data");
const QString kCellBlankRight = QStringLiteral("Perform Cell Blank");

enum : UINT {
    ID_CELL_BLANK = 24007,
    ID_AUTO_ZERO = 22968,
    ID_BASELINE = 22969,
    ID_GOTO_WAVELENGTH = 22970,
    ID_SIP = 22920,
    ID_PURGE = 22926,
    ID_CELL_UP = 22923,
    ID_CELL_HOME = 22924,
    ID_CELL_INIT = 24078,
    ID_SIPPER_RESET = 24079,
};
// Compared with what sipperType returns; its -1 for an unknown type equals neither, so commands
// tied to one type stay off.
enum : long { kPlainSipper = 1, kSyringeSipper = 2 };
// Operation codes for ExecuteSipperOperation. The last one is sent only by OnSip, after its purge
// has failed.
enum : long { kSip = 1, kPurge = 3, kAfterFailedPurge = 4 };
// The accessory mode as the reading window reports it; it decides what F11 and F12 do.
enum : int { kNoAccessory = 0, kCellChanger = 1, kSipper = 2 };
constexpr UINT kStartKeyMessage = 0x597;
constexpr int kStopOn = 1;
constexpr UINT kSimpleBeep = 0xFFFFFFFF;

// "photometric.cfg" reaches the first instrument this process attaches to.
std::atomic<bool> s_configLoaded{false};

// The main window's active child is a photometric window.
bool photometricFrameActive()
{
    // Without an application, a main window or an active child the answer is false. The frame is
    // recognised by its class name as a string, so renaming that class means changing the text
    // below too.
    auto* main =
        qobject_cast<TevUI::CMDIFrameWnd*>(TevUI::AfxGetApp() ? TevUI::AfxGetApp()->mainWindow() : nullptr);
    TevUI::CMDIChildWnd* active = main ? main->MDIGetActive() : nullptr;
    return active && active->inherits("Photometric::CPhotoChildFrame");
}

} // namespace

// One command: its id, what it does and whether it is enabled now. A new command needs a row in
// findRow and nothing in OnCommand or OnUpdateCommand.
struct CPhotoInstrumentCommands::Row {
    UINT id;
    void (CPhotoInstrumentCommands::*run)();
    BOOL (CPhotoInstrumentCommands::*update)();
};

CPhotoInstrumentCommands::CPhotoInstrumentCommands(CPhotoDoc& document) : m_doc(document) {}

// Defined here because deleting m_pCellBlank needs the complete type CCellBlankPho, which this
// source file includes.
CPhotoInstrumentCommands::~CPhotoInstrumentCommands() = default;

// Null for an id that is not one of these commands; OnCommand and OnUpdateCommand then return
// FALSE, which leaves the id to others.
const CPhotoInstrumentCommands::Row* CPhotoInstrumentCommands::findRow(UINT id)
{
    using C = CPhotoInstrumentCommands;
    // Cell up and cell home share one condition. The three accessory rows are keys whose meaning
    // depends on the accessory; their handlers pass on to the sipper or cell changer commands
    // above them.
    static const Row rows[] = {
        {ID_CELL_BLANK, &C::OnCellBlank, &C::updateCellBlank},
        {ID_AUTO_ZERO, &C::OnAutoZero, &C::updateAutoZero},
        {ID_BASELINE, &C::OnBaseline, &C::updateBaseline},
        {ID_GOTO_WAVELENGTH, &C::OnGoToWavelength, &C::updateGoToWavelength},
        {ID_SIP, &C::OnSip, &C::updateSip},
        {ID_PURGE, &C::OnPurge, &C::updatePurge},
        {ID_CELL_UP, &C::OnCellUp, &C::updateCell},
        {ID_CELL_HOME, &C::OnCellHome, &C::updateCell},
        {ID_CELL_INIT, &C::OnInitializeCellChanger, &C::updateInitializeCellChanger},
        {ID_SIPPER_RESET, &C::OnResetSipper, &C::updateResetSipper},
        {ID_ACCESSORY_F11, &C::onAccessoryF11, &C::updateAccessoryF11},
        {ID_ACCESSORY_F12, &C::onAccessoryF12, &C::updateAccessoryF12},
        {ID_ACCESSORY_CTRL_F12, &C::onAccessoryCtrlF12, &C::updateAccessoryCtrlF12},
    };
    for (const Row& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// TRUE means that the id belongs here, not that the command ran: a disabled command is swallowed
// without effect.
BOOL CPhotoInstrumentCommands::OnCommand(UINT id)
{
    const Row* row = findRow(id);
    if (!row)
        return FALSE;
    CTEVManageState state(moduleResources());
    // A key reaches a command only while it is enabled, as its menu item would.
    RefreshState();
    if ((this->*row->update)())
        (this->*row->run)();
    return TRUE;
}

// The instrument is asked for its state only when the auto zero item is updated; the other items
// use the state stored then, so a pass over the menu does not query the instrument's busy state
// for each entry.
BOOL CPhotoInstrumentCommands::OnUpdateCommand(UINT id, CCmdUI* ui)
{
    const Row* row = findRow(id);
    if (!row || !ui)
        return FALSE;
    // While a reading runs the worker holds the instrument: asking it whether it is busy would
    // wait for the worker's exchange with the instrument, and every command here is off anyway.
    if (id == ID_AUTO_ZERO && m_doc.GetAcquisitionState() == CPhotoDoc::StateIdle)
        RefreshState();
    ui->Enable((this->*row->update)());
    return TRUE;
}

// ---- Conditions ---------------------------------------------------------------------------------

BOOL CPhotoInstrumentCommands::rightHeld(const QString& right) const
{
    return m_doc.ContainerLinks().HasRight(right);
}

// Judges by the state stored in the link and does not ask the instrument, so it is as fresh as the
// last RefreshState. idleNow is the check that asks directly.
BOOL CPhotoInstrumentCommands::commonConditions() const
{
    return m_doc.IsConnected() && m_doc.GetAcquisitionState() == CPhotoDoc::StateIdle &&
                   !m_doc.Link().IsBusy()
               ? TRUE
               : FALSE;
}

// The window's callback may be unset, so it is tested before it is called. A running timer other
// than the repeat timer does not count.
BOOL CPhotoInstrumentCommands::repeatTimerRunning() const
{
    return m_doc.Reading().GetReadingWindow().runningTimer &&
                   m_doc.Reading().GetReadingWindow().runningTimer() == Reading::kRepeatTimer
               ? TRUE
               : FALSE;
}

// Brings the link's connected and busy flags up to date. It can take the connection away but does
// not set it.
void CPhotoInstrumentCommands::RefreshState()
{
    if (!m_doc.GetInstrument()) {
        m_doc.Link().Lose();
        return;
    }
    // A busy check that fails means the instrument no longer answers; an explicit connect (F9)
    // is the only way back to connected.
    BOOL busy = FALSE;
    // The busy flag is set back after a failed query, so a lost connection is not stored as a busy
    // instrument as well.
    if (FAILED(m_doc.GetInstrument()->IsBusy(&busy))) {
        m_doc.Link().SetConnected(FALSE);
        busy = FALSE;
    }
    m_doc.Link().SetBusy(busy);
}

// Asks the instrument itself, just before a command uses it. The optional result tells the two
// kinds of FALSE apart: a busy instrument leaves a success code there, a failed query or a missing
// instrument (E_POINTER) a failure.
BOOL CPhotoInstrumentCommands::idleNow(HRESULT* result)
{
    // Starts as TRUE so that a call that leaves it unwritten does not pass for idle.
    BOOL busy = TRUE;
    const HRESULT hr = m_doc.GetInstrument() ? m_doc.GetInstrument()->IsBusy(&busy) : E_POINTER;
    if (result)
        *result = hr;
    return SUCCEEDED(hr) && !busy ? TRUE : FALSE;
}

// Gives -1 both without an instrument and when the query fails.
long CPhotoInstrumentCommands::sipperType() const
{
    long type = -1;
    if (!m_doc.GetInstrument() || FAILED(m_doc.GetInstrument()->GetSipperType(&type)))
        return -1;
    return type;
}

// A window that has not set the callback counts as one without an accessory, which switches F11
// and F12 off.
int CPhotoInstrumentCommands::accessoryMode() const
{
    return m_doc.Reading().GetReadingWindow().accessoryMode
               ? m_doc.Reading().GetReadingWindow().accessoryMode()
               : kNoAccessory;
}

BOOL CPhotoInstrumentCommands::updateCellBlank()
{
    return CanCellBlank();
}

BOOL CPhotoInstrumentCommands::updateAutoZero()
{
    return rightHeld(kAutoZeroRight) && commonConditions() && !repeatTimerRunning() ? TRUE : FALSE;
}

BOOL CPhotoInstrumentCommands::updateBaseline()
{
    return rightHeld(kBaselineRight) && commonConditions() && !repeatTimerRunning() ? TRUE : FALSE;
}

BOOL CPhotoInstrumentCommands::updateGoToWavelength()
{
    return rightHeld(kGoToRight) && commonConditions() && !repeatTimerRunning() ? TRUE : FALSE;
}

BOOL CPhotoInstrumentCommands::updateSip()
{
    return commonConditions() && !repeatTimerRunning() ? TRUE : FALSE;
}

BOOL CPhotoInstrumentCommands::updatePurge()
{
    // The sipper type comes last because it is a call to the instrument: it is made only when the
    // stored state says connected and idle.
    return commonConditions() && !repeatTimerRunning() && sipperType() == kSyringeSipper ? TRUE : FALSE;
}

BOOL CPhotoInstrumentCommands::updateCell()
{
    // The repeat timer is not part of this condition, so the cell can be moved while that timer
    // runs.
    return commonConditions();
}

BOOL CPhotoInstrumentCommands::updateInitializeCellChanger()
{
    return commonConditions() && !repeatTimerRunning() ? TRUE : FALSE;
}

BOOL CPhotoInstrumentCommands::updateResetSipper()
{
    return commonConditions() && !repeatTimerRunning() && sipperType() == kPlainSipper ? TRUE : FALSE;
}

// Follows the same accessory mode as onAccessoryF11, so the key is enabled by the condition of the
// very command it will run.
BOOL CPhotoInstrumentCommands::updateAccessoryF11()
{
    switch (accessoryMode()) {
    case kCellChanger:
        return updateCell();
    case kSipper:
        return updateSip();
    default:
        return FALSE;
    }
}

// As for F11, but the sipper's command here is the purge, which is on for a syringe sipper only.
BOOL CPhotoInstrumentCommands::updateAccessoryF12()
{
    switch (accessoryMode()) {
    case kCellChanger:
        return updateCell();
    case kSipper:
        return updatePurge();
    default:
        return FALSE;
    }
}

// Unlike F11 and F12 this asks the instrument what is attached, not the window. The sipper is
// asked first, so with both attached the key resets the sipper, and the changer is not considered
// even if the reset is disabled.
BOOL CPhotoInstrumentCommands::updateAccessoryCtrlF12()
{
    BOOL sipper = FALSE, changer = FALSE;
    if (m_doc.GetInstrument() && SUCCEEDED(m_doc.GetInstrument()->IsSipperAttached(&sipper)) && sipper)
        return updateResetSipper();
    if (m_doc.GetInstrument() && SUCCEEDED(m_doc.GetInstrument()->IsCellChangerAttached(&changer)) && changer)
        return updateInitializeCellChanger();
    return FALSE;
}

void CPhotoInstrumentCommands::onAccessoryF11()
{
    if (accessoryMode() == kCellChanger)
        OnCellUp();
    else if (accessoryMode() == kSipper)
        OnSip();
}

void CPhotoInstrumentCommands::onAccessoryF12()
{
    if (accessoryMode() == kCellChanger)
        OnCellHome();
    else if (accessoryMode() == kSipper)
        OnPurge();
}

// The changer needs no test in the else branch: OnCommand gets here only after
// updateAccessoryCtrlF12 has found one of the two attached.
void CPhotoInstrumentCommands::onAccessoryCtrlF12()
{
    BOOL sipper = FALSE;
    if (m_doc.GetInstrument() && SUCCEEDED(m_doc.GetInstrument()->IsSipperAttached(&sipper)) && sipper)
        OnResetSipper();
    else
        OnInitializeCellChanger();
}

// The counterpart of StopUpdate: a command that stopped the status display calls this on its way
// out, or the display would stand still. Without a status object there is nothing to restart.
void CPhotoInstrumentCommands::restartStatus()
{
    if (m_doc.StatusBar().GetPhotometerStatus()) {
        m_doc.StatusBar().GetPhotometerStatus()->StartUpdate();
        m_doc.StatusBar().UpdateStatusBarControls();
    }
}

// ---- Cell blank ---------------------------------------------------------------------------------

BOOL CPhotoInstrumentCommands::CanCellBlank()
{
    if (!rightHeld(kCellBlankRight) || !m_doc.IsConnected())
        return FALSE;
    // All three tables are needed before the next test, which asks each of them in turn.
    if (!m_doc.GetStandardGrid() || !m_doc.GetSampleGrid() || !m_doc.GetSepGrid())
        return FALSE;
    // One table with calibration data is enough; calibration type 3 passes with none.
    if (!m_doc.GetStandardGrid()->HaveCalibrationData() && !m_doc.GetSampleGrid()->HaveCalibrationData() &&
        !m_doc.GetSepGrid()->HaveCalibrationData() && m_doc.GetCalibrationType() != 3)
        return FALSE;
    if (!m_doc.GetMethodSheet())
        return FALSE;
    // The method must hold at least one wavelength entry of kind 0. Kinds 1, 0, 2 give true; an
    // empty list or one without a 0 gives false.
    bool fixed = false;
    for (const auto& entry : m_doc.GetMethodSheet()->GetWavelengthList().Entries)
        fixed = fixed || entry->Kind == 0;
    return fixed && m_doc.GetAcquisitionState() == CPhotoDoc::StateIdle && !m_doc.Link().IsBusy() &&
                   !repeatTimerRunning()
               ? TRUE
               : FALSE;
}

// Starts the measurement and returns while it runs. On success the lock, the state and the tables'
// reading mode stay set until endCellBlank; on failure the lock is given back at the bottom.
void CPhotoInstrumentCommands::OnCellBlank()
{
    CTEVManageState state(moduleResources());
    // The end reaches the document through its window: without one nothing starts.
    if (!rightHeld(kCellBlankRight) || m_doc.GetAcquisitionState() == CPhotoDoc::StateCellBlank ||
        !m_doc.Reading().GetReadingWindow().target || !m_doc.Reading().GetReadingPoster())
        return;
    // What is left of a former run goes before the lock is asked for, so a refused lock leaves no
    // old object that StopCellBlank or OnCellBlankDone could take for a running one.
    m_pCellBlank.reset();
    if (!m_doc.Reading().LockInstrument())
        return;
    // The callbacks may come from the measurement's thread. The two that touch the document are
    // queued to it and run later in its own thread; Qt drops those still waiting if the document
    // is destroyed.
    CBaseMeasPho::Host host;
    // The notifier itself is captured, so reporting the end does not go back through the reading
    // object. It carries the kind and the result as a DWORD.
    host.done = [notify = m_doc.Reading().GetReadingPoster()->Notifier()](int kind, int result) {
        notify(kind, DWORD(result));
    };
    CPhotoDoc* doc = &m_doc;
    host.cellMoved = [doc](int cell) {
        QMetaObject::invokeMethod(
            doc, [doc, cell] { doc->Link().SetCellPosition(cell); }, Qt::QueuedConnection);
    };
    host.status = [doc](UINT text) {
        QMetaObject::invokeMethod(
            doc, [doc, text] { doc->StatusBar().SetStatusBarText(text); }, Qt::QueuedConnection);
    };
    m_pCellBlank =
        std::make_unique<CCellBlankPho>(std::move(host), m_doc.GetInstrument(),
                                        m_doc.StatusBar().GetPhotometerStatus(), m_doc.GetMethodSheet());
    // The old blanks are deleted only after Prepare has agreed, so a refusal there keeps them.
    // Once past this point they are gone, even if Start fails.
    if (m_pCellBlank->Prepare()) {
        m_doc.Blanks().DeleteCellBlanks();
        if (m_pCellBlank->Start()) {
            m_doc.SetAcquisitionState(CPhotoDoc::StateCellBlank);
            if (m_doc.Reading().GetReadingWindow().setStopButton)
                m_doc.Reading().GetReadingWindow().setStopButton(kStopOn);
            m_doc.Reading().SetTablesReadingMode(TRUE);
            // Leaves with the lock held and the object alive: both belong to the running
            // measurement now.
            return;
        }
        TevUtil::AfxMessageBox(readingString(IDS_CMD_START_FAILED), MB_OK);
    }
    // Reached when Prepare refused or Start failed. The object goes before the lock is released,
    // and the refresh brings the display back in line.
    m_pCellBlank.reset();
    m_doc.Reading().UnlockInstrument();
    m_doc.Reading().RefreshInstrumentState();
}

// Only asks the measurement to stop. The object must stay until its end is reported, and
// OnCellBlankDone then cleans up.
void CPhotoInstrumentCommands::StopCellBlank()
{
    if (m_pCellBlank)
        m_pCellBlank->Stop();
}

// Receives the end of the run, whether done, stopped or failed. Each case deals with the blanks
// and the messages, then all go through endCellBlank.
void CPhotoInstrumentCommands::OnCellBlankDone(int result)
{
    CTEVManageState state(moduleResources());
    // A notice that arrives when no run exists is ignored; without this the cases below would use
    // a null pointer.
    if (!m_pCellBlank)
        return;
    switch (result) {
    case CBaseMeasPho::ResultDone: {
        // The document gets an array of its own and the measurement run is given the blanks too,
        // because m_pCellBlank, which holds the results, is deleted in endCellBlank.
        m_doc.Blanks().DeleteCellBlanks();
        m_doc.Blanks().SetCellBlanks(std::make_unique<CBlankCellArray>(m_pCellBlank->GetBlanks()));
        CMeasurementRun::Instance().SetCellBlanks(m_pCellBlank->GetBlanks());
        // The list is modal, and while it is open the state is still StateCellBlank and the lock
        // is held. The commands that need an idle document therefore stay off until the user
        // closes it.
        CBlankDataListDlg list;
        list.SetBlanks(m_pCellBlank->GetBlanks());
        list.DoModal();
        Spectrum::AddInstrumentHistoryEntry(readingString(IDS_CMD_CELL_BLANK_HISTORY).toUtf8().constData());
        break;
    }
    case CBaseMeasPho::ResultStopped:
        TevUtil::AfxMessageBox(readingString(IDS_CMD_CELL_BLANK_CANCELLED), MB_OK);
        m_doc.Blanks().DeleteCellBlanks();
        break;
    default:
        // The driver's error and the measurement's own message are independent, so a failure can
        // show both, one or neither. The blanks need no deleting here, as OnCellBlank did that
        // before the start.
        if (m_pCellBlank->GetLastDriverError() != S_OK && m_doc.GetInstrument())
            m_doc.GetInstrument()->ReportError(m_pCellBlank->GetLastDriverError());
        if (const UINT message = m_pCellBlank->GetErrorMessageId())
            TevUtil::AfxMessageBox(readingString(message), MB_OK);
        break;
    }
    endCellBlank();
}

void CPhotoInstrumentCommands::endCellBlank()
{
    // The worker has to be finished before the object it runs on is deleted, and the instrument is
    // unlocked only when nobody uses it any more.
    m_pCellBlank->Wait();
    m_pCellBlank.reset();
    m_doc.Reading().UnlockInstrument();
    // Whatever the end, the document is idle again: nothing stays in reading mode or locked.
    m_doc.SetAcquisitionState(CPhotoDoc::StateIdle);
    m_doc.Reading().SetTablesReadingMode(FALSE);
    m_doc.Reading().RefreshButtons();
}

// ---- Commands -----------------------------------------------------------------------------------

void CPhotoInstrumentCommands::OnAutoZero()
{
    CTEVManageState state(moduleResources());
    if (!rightHeld(kAutoZeroRight) || !m_doc.GetInstrument())
        return;
    // Stays a success code when the instrument is merely busy or the lock is refused, so the
    // report at the end carries a failure only if the query or the auto zero itself failed.
    HRESULT hr = S_OK;
    if (idleNow(&hr) && m_doc.Reading().LockInstrument()) {
        {
            // The inner block ends the wait cursor before the beeps and the history entry.
            TevUtil::CWaitCursor wait;
            hr = m_doc.GetInstrument()->AutoZero();
        }
        // One beep tells success and two tell failure. The cell blanks are dropped only after a
        // successful auto zero; after a failed one they remain.
        if (SUCCEEDED(hr)) {
            TevUI::MessageBeep(kSimpleBeep);
            Spectrum::AddInstrumentHistoryEntry(
                readingString(IDS_CMD_AUTO_ZERO_HISTORY).toUtf8().constData());
            m_doc.Blanks().DeleteCellBlanks();
        } else {
            TevUI::MessageBeep(kSimpleBeep);
            TevUI::MessageBeep(kSimpleBeep);
        }
        m_doc.Reading().UnlockInstrument();
    }
    // Reported after the unlock, so the instrument is not kept locked while the error is dealt
    // with.
    m_doc.GetInstrument()->ReportError(hr);
}

void CPhotoInstrumentCommands::OnBaseline()
{
    CTEVManageState state(moduleResources());
    // The lock is the last test: when an earlier one fails nothing was locked, and the plain
    // return is enough.
    if (!rightHeld(kBaselineRight) || !m_doc.Reading().GetReadingWindow().target ||
        !m_doc.Reading().LockInstrument())
        return;
    using Controller = Spectrum::CScanController;
    // The scan controller is told which window to report to, which is why a missing target ended
    // the command above. No range is given for the baseline.
    m_doc.GetScanController().Setup(m_doc.GetInstrument(), m_doc.StatusBar().GetPhotometerStatus(), QString(),
                                    m_doc.Reading().GetReadingWindow().target, Controller::NoRange,
                                    Controller::NoRange, nullptr, 0, 0, Controller::NoRange, 0, 0, 0);
    // A baseline that does not start gives the lock back and changes nothing else. The blanks, the
    // state and the tables are touched only after a successful start, and the method then returns
    // with the lock held.
    if (!m_doc.GetScanController().DoBaseline(CLSID_PhotometricModule, 1)) {
        m_doc.Reading().UnlockInstrument();
        return;
    }
    m_doc.Blanks().DeleteCellBlanks();
    m_doc.SetAcquisitionState(CPhotoDoc::StateScan);
    if (m_doc.Reading().GetReadingWindow().setStopButton)
        m_doc.Reading().GetReadingWindow().setStopButton(kStopOn);
    m_doc.Reading().SetTablesReadingMode(TRUE);
}

void CPhotoInstrumentCommands::OnGoToWavelength()
{
    CTEVManageState state(moduleResources());
    if (!rightHeld(kGoToRight) || !m_doc.GetInstrument() || !idleNow(nullptr) ||
        !m_doc.Reading().LockInstrument())
        return;
    // The range limits what the dialog accepts, so without it the dialog is not shown and the lock
    // is simply released.
    double minimum = 0.0, maximum = 0.0;
    if (SUCCEEDED(m_doc.GetInstrument()->GetWavelengthRange(&minimum, &maximum))) {
        Spectrum::CGotoWLDialog dialog(GotoWLTemplate(), minimum, maximum, QApplication::activeWindow());
        // The dialog opens with the wavelength the instrument stands at. If that cannot be read it
        // keeps its own initial value.
        double current = 0.0, value = 0.0;
        if (SUCCEEDED(m_doc.GetInstrument()->GetCurrentData(&current, &value)))
            dialog.m_dWavelength = current;
        // The lock is held while the dialog is open, so the instrument checked as idle above is
        // still this document's when the user confirms. Cancel sends nothing.
        if (dialog.DoModal() == IDOK) {
            m_doc.StatusBar().SetStatusBarText(IDS_SLEWING);
            TevUtil::CWaitCursor wait;
            m_doc.GetInstrument()->GoToWavelength(dialog.m_dWavelength);
        }
    }
    m_doc.Reading().UnlockInstrument();
}

// The way for code that already has a wavelength: there is no dialog, and nm goes to the
// instrument as given. When the instrument is missing, busy or cannot be locked the call ends
// silently.
void CPhotoInstrumentCommands::GoToWavelength(double nm)
{
    CTEVManageState state(moduleResources());
    if (!m_doc.GetInstrument() || !idleNow(nullptr) || !m_doc.Reading().LockInstrument())
        return;
    m_doc.StatusBar().SetStatusBarText(IDS_SLEWING);
    {
        TevUtil::CWaitCursor wait;
        m_doc.GetInstrument()->GoToWavelength(nm);
    }
    m_doc.Reading().UnlockInstrument();
}

void CPhotoInstrumentCommands::OnSip()
{
    CTEVManageState state(moduleResources());
    Spectrum::CInstrument* instrument = m_doc.GetInstrument();
    // The conditions are checked again because this handler can be reached without OnCommand.
    // LockInstrument stands last, so an early return has nothing to unlock.
    if (!instrument || !m_doc.IsConnected() || m_doc.GetAcquisitionState() != CPhotoDoc::StateIdle ||
        !idleNow(nullptr) || !m_doc.Reading().LockInstrument())
        return;
    // The status display is stopped for the whole operation, so its updates do not run alongside
    // the sipper commands; restartStatus at the end resumes them.
    if (m_doc.StatusBar().GetPhotometerStatus())
        m_doc.StatusBar().GetPhotometerStatus()->StopUpdate();
    m_doc.StatusBar().SetStatusBarText(IDS_STATUS_SIPPING);
    {
        TevUtil::CWaitCursor wait;
        if (FAILED(instrument->ExecuteSipperOperation(kSip, FALSE))) {
            TevUtil::AfxMessageBox(readingString(IDS_CMD_SIP_FAILED), MB_OK);
        } else if (sipperType() == kPlainSipper) {
            // With a plain sipper the purge belongs to the sip and follows at once. A syringe
            // sipper is purged by a command of its own, see updatePurge.
            m_doc.StatusBar().SetStatusBarText(IDS_STATUS_PURGING);
            if (FAILED(instrument->ExecuteSipperOperation(kPurge, FALSE))) {
                TevUtil::AfxMessageBox(readingString(IDS_CMD_PURGE_FAILED), MB_OK);
                // Sent while the lock is still held, and its result is not evaluated: the user has
                // already been told that the purge failed.
                instrument->ExecuteSipperOperation(kAfterFailedPurge, FALSE);
            }
        }
        m_doc.Reading().UnlockInstrument();
    }
    restartStatus();
}

void CPhotoInstrumentCommands::OnPurge()
{
    CTEVManageState state(moduleResources());
    Spectrum::CInstrument* instrument = m_doc.GetInstrument();
    if (!instrument || !m_doc.IsConnected() || m_doc.GetAcquisitionState() != CPhotoDoc::StateIdle ||
        !idleNow(nullptr))
        return;
    // The display is stopped before the lock is tried, so restartStatus has to run on both paths,
    // also when the lock is refused and no purge takes place.
    if (m_doc.StatusBar().GetPhotometerStatus())
        m_doc.StatusBar().GetPhotometerStatus()->StopUpdate();
    m_doc.StatusBar().SetStatusBarText(IDS_STATUS_PURGING);
    if (m_doc.Reading().LockInstrument()) {
        if (FAILED(instrument->ExecuteSipperOperation(kPurge, FALSE)))
            TevUtil::AfxMessageBox(readingString(IDS_CMD_PURGE_FAILED), MB_OK);
        m_doc.Reading().UnlockInstrument();
    }
    restartStatus();
}

// The busy query serves here to show that the instrument answers; its value is not looked at. The
// move itself, with any further checks, is left to MoveCell.
void CPhotoInstrumentCommands::OnCellUp()
{
    BOOL busy = FALSE;
    if (m_doc.GetInstrument() && m_doc.GetInstrument()->CheckCommunication() &&
        SUCCEEDED(m_doc.GetInstrument()->IsBusy(&busy)))
        m_doc.Reading().MoveCell(-1);
}

void CPhotoInstrumentCommands::OnCellHome()
{
    BOOL busy = FALSE;
    if (m_doc.GetInstrument() && m_doc.GetInstrument()->CheckCommunication() &&
        SUCCEEDED(m_doc.GetInstrument()->IsBusy(&busy)))
        m_doc.Reading().MoveCell(-3);
}

void CPhotoInstrumentCommands::OnInitializeCellChanger()
{
    CTEVManageState state(moduleResources());
    Spectrum::CInstrument* instrument = m_doc.GetInstrument();
    // TRUE until the instrument says otherwise, so only a clear answer lets the initialization go
    // on.
    BOOL busy = TRUE;
    if (!instrument || !instrument->CheckCommunication() || FAILED(instrument->IsBusy(&busy)))
        return;
    // Holds the status updates back until the method returns, through the prompt and the
    // initialization, on each way out.
    Spectrum::CPreventUpdate hold(m_doc.StatusBar().GetPhotometerStatus());
    // The user is asked before the lock is taken: a cancelled prompt leaves nothing to release.
    if (!busy && instrument->PromptCellChangerInitialization() == IDOK && m_doc.Reading().LockInstrument()) {
        TevUtil::CWaitCursor wait;
        instrument->ReportError(instrument->InitializeCellChanger());
        // The changer stands at a cell of its own now: the window shows it at once, not only when
        // the photometer bar's poll next reports a change (no poll runs while that bar is hidden).
        long position = -1;
        // A position that cannot be read is stored as -1, unknown, and CellPane then shows nothing
        // instead of the former cell.
        m_doc.Link().SetCellPosition(SUCCEEDED(instrument->GetCellPosition(&position)) ? int(position) : -1);
        m_doc.Reading().UnlockInstrument();
    }
}

// Built like the cell changer's initialization: check, hold the display, ask, lock, act. The reset
// itself consists of stopping the pump.
void CPhotoInstrumentCommands::OnResetSipper()
{
    CTEVManageState state(moduleResources());
    Spectrum::CInstrument* instrument = m_doc.GetInstrument();
    BOOL busy = TRUE;
    if (!instrument || !instrument->CheckCommunication() || FAILED(instrument->IsBusy(&busy)))
        return;
    Spectrum::CPreventUpdate hold(m_doc.StatusBar().GetPhotometerStatus());
    if (!busy && instrument->PromptSipperInstallation() == IDOK && m_doc.Reading().LockInstrument()) {
        TevUtil::CWaitCursor wait;
        instrument->ReportError(instrument->StopPump());
        m_doc.Reading().UnlockInstrument();
    }
}

// ---- Status panes -------------------------------------------------------------------------------

QString CPhotoInstrumentCommands::FileNamePane() const
{
    // An alternate save path takes precedence over the document's own path. With neither, the pane
    // shows the untitled name; otherwise only the file name, without its folder.
    const QString path =
        m_doc.GetAlternateSavePath().isEmpty() ? m_doc.GetPathName() : m_doc.GetAlternateSavePath();
    const QString name = path.isEmpty() ? documentString(IDS_UNTITLED) : QFileInfo(path).fileName();
    return readingString(IDS_CMD_FILE_NAME, name);
}

// Empty while idle and for a single reading. A pending automatic scan is shown in preference to
// the repeat count.
QString CPhotoInstrumentCommands::RepeatPane() const
{
    if (m_doc.GetAcquisitionState() == CPhotoDoc::StateIdle)
        return QString();
    const CMeasurementRun& run = CMeasurementRun::Instance();
    if (run.IsAutoScan() && run.IsAutoScanPending())
        return readingString(IDS_CMD_AUTO_SCAN);
    // Turns the repeats left into the number of the current one: with 5 repeats, 5 left gives 5 -
    // 5 + 1 = 1 of 5, and 1 left gives 5 of 5.
    if (run.GetRepeatCount() > 1)
        return TevUtil::FormatTextOf(readingString(IDS_CMD_REPEAT),
                                     run.GetRepeatCount() - run.GetRepeatsLeft() + 1, run.GetRepeatCount());
    return QString();
}

// Cells are counted from 0 inside and from 1 in the pane, so position 0 reads as 1. A count or
// position of -1 means unknown and gives an empty, disabled pane.
QString CPhotoInstrumentCommands::CellPane(BOOL* enabled) const
{
    const bool known =
        m_doc.IsConnected() && m_doc.Link().GetCellCount() != -1 && m_doc.Link().GetCellPosition() != -1;
    if (enabled)
        *enabled = known ? TRUE : FALSE;
    return known ? TevUtil::FormatTextOf(readingString(IDS_CMD_CELL_POSITION),
                                         m_doc.Link().GetCellPosition() + 1)
                 : QString();
}

// ---- The instrument side ------------------------------------------------------------------------

void CPhotoInstrumentCommands::OnStartKey()
{
    CTEVManageState state(moduleResources());
    // The key is ignored while a modal dialog is open, since it comes from the instrument and not
    // through the window that the dialog blocks.
    if (QApplication::activeModalWidget() || !rightHeld(kAcquireRight))
        return;
    // Only an idle document has to be able to start a reading; in another state the key is let
    // through to the sequence below.
    if (m_doc.GetAcquisitionState() == CPhotoDoc::StateIdle && !m_doc.Reading().CanStartReading())
        return;
    Spectrum::CInstrument* instrument = m_doc.GetInstrument();
    long flags = 0, count = 0;
    if (!instrument || FAILED(instrument->GetSipperSequenceStatus(&flags, &count)))
        return;
    VARIANT speeds;
    VariantInit(&speeds);
    // The flags are tested as bits and the lowest one set decides the text: 6 (2 and 4) shows
    // rinsing. Bit 8 suppresses the text altogether.
    if (SUCCEEDED(instrument->GetPumpSpeedList(&speeds)) && !(flags & 8)) {
        if (flags & 1)
            m_doc.StatusBar().SetStatusBarText(IDS_STATUS_SIPPING);
        else if (flags & 2)
            m_doc.StatusBar().SetStatusBarText(IDS_STATUS_RINSING);
        else if (flags & 4)
            m_doc.StatusBar().SetStatusBarText(IDS_STATUS_PURGING);
    }
    // Frees the list the instrument may have put into the VARIANT. It stands outside the condition
    // so that it runs whether or not a text was shown.
    VariantClear(&speeds);
    if (m_doc.StatusBar().GetPhotometerStatus())
        m_doc.StatusBar().GetPhotometerStatus()->StopUpdate();
    long next = 0;
    // The reading goes on only if the sequence answers with step 1. In any other case the display
    // stopped just above is started again and the key has no further effect.
    if (FAILED(instrument->AdvanceSipperSequence(&next, 1)) || next != 1) {
        restartStatus();
        return;
    }
    // Set before the message is posted, because AfterSipperRead relies on it to know that the
    // reading came from the start key.
    m_doc.Link().SetStartKeyRepeat(TRUE);
    // With a window the display stays stopped, as the posted message carries the work on. Without
    // one nothing would follow, so it is restarted here.
    if (m_doc.Reading().GetReadingWindow().post)
        m_doc.Reading().GetReadingWindow().post(kStartKeyMessage);
    else
        restartStatus();
}

void CPhotoInstrumentCommands::OnCellPositionChanged(long cell)
{
    m_doc.Link().SetCellPosition(int(cell));
}

// The second half of the start key: after the reading it moves the sipper sequence on if bit 4,
// the purge, is set. Readings begun in another way return at once.
void CPhotoInstrumentCommands::AfterSipperRead()
{
    if (!m_doc.Link().IsStartKeyRepeat())
        return;
    Spectrum::CInstrument* instrument = m_doc.GetInstrument();
    long flags = 0, count = 0;
    if (instrument && SUCCEEDED(instrument->GetSipperSequenceStatus(&flags, &count)) && (flags & 4)) {
        VARIANT speeds;
        VariantInit(&speeds);
        if (SUCCEEDED(instrument->GetPumpSpeedList(&speeds)))
            m_doc.StatusBar().SetStatusBarText(IDS_STATUS_PURGING);
        VariantClear(&speeds);
        long next = 0;
        instrument->AdvanceSipperSequence(&next, 1);
    }
    // Cleared even if the sequence could not be advanced, so that one press of the key counts for
    // one reading only.
    m_doc.Link().SetStartKeyRepeat(FALSE);
}

// S_FALSE refuses the change. It is a success code too, so a caller has to compare with S_OK;
// SUCCEEDED would accept both answers.
HRESULT CPhotoInstrumentCommands::CanChangeInstrument() const
{
    // Refused only when all three hold: a measurement runs, this object is not itself selecting an
    // instrument, and a photometric window is in front.
    if (m_doc.GetAcquisitionState() != CPhotoDoc::StateIdle && !m_bSelectingInstrument &&
        photometricFrameActive())
        return S_FALSE;
    return S_OK;
}

QString CPhotoInstrumentCommands::InstrumentName() const
{
    return m_doc.Link().GetName();
}

// Makes the current instrument the document's own, or takes up the one it kept during a
// measurement, and then brings the method sheet, the graphs, the tables and the status display
// into line. Returns FALSE when another holder has the instrument locked.
BOOL CPhotoInstrumentCommands::AttachCurrentInstrument()
{
    CTEVManageState state(moduleResources());
    bool changed = false;
    bool lockedByOther = false;
    if (m_doc.GetInstrument()) {
        // An instrument is still here if ReleaseInstrument ran during a measurement. The lock
        // cookie tells whether the lock is this document's own or somebody else's.
        if (Spectrum::IsCurrentInstrumentHeldBy(m_doc.Reading().GetLockCookie()))
            changed = true;
        else
            lockedByOther = Spectrum::IsCurrentInstrumentLocked();
    } else {
        IUnknown* driver = nullptr;
        QString name;
        const HRESULT hr = TEVGetCurrentInstrument(driver, name);
        if (hr == S_OK && driver) {
            const Spectrum::CInstrumentUserInfo info = Spectrum::CInstrumentUserInfo::fromInstrumentBar(name);
            auto instrument = std::make_unique<Spectrum::CInstrument>(driver, &info);
            instrument->SetSamplingInterval(-1);
            instrument->SetScanSpeed(-1);
            // exchange returns the former value, so just the first instrument attached in the
            // process loads the file, even if two documents attach at once.
            if (!s_configLoaded.exchange(true))
                CInstrumentSettingsFile(instrument.get())
                    .LoadInstrumentSettingsFile(CInstrumentSettingsFile::ConfigFilePath());
            // Settings saved by this document come after the configuration file and so win over
            // it, but only if they belong to an instrument of this name. The question is put
            // before SetName stores the new name.
            if (m_doc.Link().HasSettingsFor(name))
                instrument->LoadSettings(m_doc.Link().GetSavedSettings());
            m_doc.Link().SetName(name);
            m_doc.SetInstrument(std::move(instrument));
        }
        // The reference received from TEVGetCurrentInstrument is given back whatever the result
        // was, also when no CInstrument was made from it.
        if (driver)
            driver->Release();
        lockedByOther = hr == TEV_E_INSTRUMENT_LOCKED;
        // Each result but a foreign lock counts as a change, also one that brought no instrument:
        // the display then has to follow that as well.
        changed = !lockedByOther;
    }
    m_doc.Link().SetLockedByOther(lockedByOther ? TRUE : FALSE);

    const bool idle = m_doc.GetAcquisitionState() == CPhotoDoc::StateIdle;
    if (m_doc.GetMethodSheet() && m_doc.GetInstrument()) {
        m_doc.GetMethodSheet()->SetInstrument(m_doc.GetInstrument());
        // The instrument's mode is set only while idle, as a running measurement depends on it. A
        // valid record is applied to the instrument; without one the record is filled from it.
        if (idle) {
            m_doc.GetInstrument()->SetMeasurementMode(0);
            if (m_doc.GetInstrumentModeRecord().valid)
                m_doc.GetInstrumentModeRecord().Apply(m_doc.GetInstrument());
            else
                m_doc.GetInstrumentModeRecord().Capture(m_doc.GetInstrument());
        }
    }
    if (idle)
        RefreshAfterInstrumentChange();

    if (!m_doc.StatusBar().GetPhotometerStatus())
        m_doc.StatusBar().SetPhotometerStatus(Spectrum::GetPhotometerStatus());
    if (IPhotometerStatus* status = m_doc.StatusBar().GetPhotometerStatus()) {
        // The reading thread and the document are tied to the status object only on a change; the
        // interface pointer is released at the end of the block.
        if (changed) {
            m_doc.Reading().GetReadingThread().SetStatusSink(status);
            ComPtr<ISpectroInstrumentAdviseSink> sink;
            if (SUCCEEDED(m_doc.GetControllingUnknown()->QueryInterface(ISpectroInstrumentAdviseSink::iid,
                                                                        sink.putVoid())))
                status->Advise(sink.get());
        }
        if (lockedByOther) {
            // While somebody else holds the instrument the updates stop and the text says so.
            // Otherwise they resume only when idle or waiting for a key, so that they do not get
            // in the way of a reading.
            status->StopUpdate();
            m_doc.StatusBar().SetStatusBarText(IDS_STATUS_LOCKED);
        } else if (idle || m_doc.GetAcquisitionState() == CPhotoDoc::StateWaitingForKey) {
            restartStatus();
        } else if (m_doc.GetAcquisitionState() == CPhotoDoc::StateReading &&
                   m_doc.Reading().IsNextRepeatDue()) {
            m_doc.StatusBar().SetStatusBarText(IDS_STATUS_WAITING);
        }
    }
    return changed ? TRUE : FALSE;
}

// Gives the instrument up while keeping its settings, both in the document's link and in the
// configuration file, for a later AttachCurrentInstrument.
void CPhotoInstrumentCommands::ReleaseInstrument()
{
    CTEVManageState state(moduleResources());
    if (Spectrum::CInstrument* instrument = m_doc.GetInstrument()) {
        // The sheet lets go of the pointer first, because the instrument may be deleted further
        // down.
        if (m_doc.GetMethodSheet())
            m_doc.GetMethodSheet()->SetInstrument(nullptr);
        // Storage kept from an earlier release is written again. Otherwise SaveSettings creates
        // it, and attach takes over that one reference without adding another.
        ILockBytes* bytes = m_doc.Link().GetSavedSettings();
        if (bytes) {
            instrument->SaveSettings(&bytes);
        } else if (SUCCEEDED(instrument->SaveSettings(&bytes)) && bytes) {
            m_doc.Link().SetSavedSettings(ComPtr<ILockBytes>::attach(bytes));
        }
        const QString config = CInstrumentSettingsFile::ConfigFilePath();
        // The folder is made ready before the file is written into it.
        Platform::makePrivateFolder(QFileInfo(config).absolutePath());
        CInstrumentSettingsFile(instrument).SaveInstrumentSettingsFile(config);
        // During a measurement the instrument and its lock stay with the document, since the
        // worker still uses them. The next attach then finds the instrument present and takes its
        // first branch.
        if (m_doc.GetAcquisitionState() == CPhotoDoc::StateIdle && !m_pCellBlank) {
            m_doc.Reading().UnlockInstrument();
            m_doc.SetInstrument(nullptr);
        }
        m_doc.Reading().RefreshInstrumentState();
    }
    if (IPhotometerStatus* status = m_doc.StatusBar().GetPhotometerStatus()) {
        // The reading thread loses its sink before the document drops the status object, so it
        // does not go on reporting to it. The controls are enabled again for whoever uses the bar
        // next.
        m_doc.Reading().GetReadingThread().SetStatusSink(nullptr);
        status->Advise(nullptr);
        status->EnableControls(TRUE);
        m_doc.StatusBar().SetPhotometerStatus({});
    }
}

// Carries the attached instrument's mode and cells into the document's display. It also runs
// without an instrument, in which case the labels are still refreshed and the cells forgotten.
void CPhotoInstrumentCommands::RefreshAfterInstrumentChange()
{
    Spectrum::CInstrument* instrument = m_doc.GetInstrument();
    if (instrument)
        m_doc.GetInstrumentModeRecord().Capture(instrument);
    m_doc.Graphs().SetCurveAxisLabels();
    int mode = 0;
    // The tables change their mode only when the instrument could tell it; otherwise they keep the
    // one they have. Each table is tested, as its view may not have been made.
    if (instrument && SUCCEEDED(instrument->GetPhotometricMode(&mode))) {
        if (m_doc.GetStandardGrid())
            m_doc.GetStandardGrid()->SetMeasuringMode(SHORT(mode));
        if (m_doc.GetSampleGrid())
            m_doc.GetSampleGrid()->SetMeasuringMode(SHORT(mode));
        if (m_doc.GetSepGrid())
            m_doc.GetSepGrid()->SetMeasuringMode(SHORT(mode));
    }
    m_doc.Graphs().SetSampleGraphAxisLabels();
    m_doc.Reading().RefreshInstrumentState();
    long count = -1, position = -1;
    // Without a cell count a position would mean nothing, so both are forgotten together.
    if (!instrument || FAILED(instrument->GetUsedCellCount(&count))) {
        m_doc.Link().ForgetCells();
        return;
    }
    m_doc.Link().SetCellCount(int(count));
    // A failed position query does not discard the count: the position alone becomes -1, and the
    // pane stays empty until a cell is reported.
    m_doc.Link().SetCellPosition(SUCCEEDED(instrument->GetCellPosition(&position)) ? int(position) : -1);
}

} // namespace Photometric

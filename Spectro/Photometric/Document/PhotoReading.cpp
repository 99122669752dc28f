// The reading road from the commands to a started run: the read and stop commands, connecting, the
// instrument lock, preparing the run from the active table and the method, starting the reading
// worker or the auto scan, stopping, and the minimum-repeat-time reading. Its ends are taken in
// PhotoReadingEnds.cpp.
#include "Spectro/Photometric/Document/PhotoReading.h"

#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"

#include "Common/TevUI/DocView.h"
#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentCommandLock.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/ScanEndEvent.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoInstrumentCommands.h"
#include "Spectro/Photometric/Document/ReadingStrings.h"
#include "Spectro/Photometric/Measurement/BlankCellArray.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Spectro/Photometric/Measurement/UpdateThreadInfo.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/ScanController.h"
#include "Spectro/Photometric/Method/TimingEvents.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/PhotoStatusBar.h"
#include "Spectro/Photometric/Document/ReadingSupport.h"

namespace Photometric {

using Spectrum::CTEVManageState;
using namespace Reading;

namespace {

const QString kAcquireRight = QStringLiteral("Acquire Data");
constexpr UINT kDelayTimer = 503;
// The read button's mode without a connection, and the fallback for an active table of no known
// kind. Modes 1 to 3 come from readModeOfActiveTable.
constexpr int kReadConnect = 0;
constexpr int kStopOn = 1;

// A method's time (its value and unit: 0 seconds, 1 minutes, 2 hours) in milliseconds; any other
// unit leaves the value as it is.
int toMilliseconds(int value, int unit)
{
    // A value of 2 with unit 1 gives 120000. The result is an int, so hours fit up to 596.
    switch (unit) {
    case 0:
        return value * 1000;
    case 1:
        return value * 60000;
    case 2:
        return value * 3600000;
    default:
        return value;
    }
}

// The module's remembered scan speed ("Scan Speed"\"Setting"), 0 when there is none.
int rememberedScanSpeed()
{
    int speed = 0;
    CTEVModuleRegKey(CLSID_PhotometricModule)
        .GetRegistryInt(QStringLiteral("Scan Speed"), QStringLiteral("Setting"), speed, 0);
    return speed;
}

} // namespace

// ---- Set-up -------------------------------------------------------------------------------------

CPhotoReading::CPhotoReading(CPhotoDoc& document) : m_doc(document) {}

CPhotoReading::~CPhotoReading() = default;

// StartReading takes the worker's notifier from the poster made here, and it refuses to start
// without a target, so the window has to be set before the first run. Later calls keep the poster
// and change only its target.
void CPhotoReading::SetReadingWindow(ReadingWindow window)
{
    m_readingWindow = std::move(window);
    if (!m_pReadingPoster)
        m_pReadingPoster = std::make_unique<Spectrum::CScanEndPoster>();
    m_pReadingPoster->SetWindow(m_readingWindow.target);
}

// The worker is built on first use over the module's one shared run, so what PrepareRun writes
// into that run is what the worker reads.
CUpdateThreadInfo& CPhotoReading::GetReadingThread()
{
    if (!m_pReadingThread)
        m_pReadingThread = std::make_unique<CUpdateThreadInfo>(CMeasurementRun::Instance());
    return *m_pReadingThread;
}

// The order matters: the worker is ended first, then the poster loses its window so that no late
// result is sent to a closing one, and the instrument lock is released last, when nothing of this
// document uses the instrument.
void CPhotoReading::stopReadingForClose()
{
    // The scan and the pass stop before the worker is waited for; requests fail from now on.
    if (m_pReadingThread) {
        m_pReadingThread->Stop();
        m_pReadingThread->Quit();
    }
    if (m_pReadingPoster)
        m_pReadingPoster->SetWindow(nullptr);
    // The run is shared between documents. An idle document must leave the active flag alone, or
    // closing it would end the reading of another window.
    if (m_doc.GetAcquisitionState() != CPhotoDoc::StateIdle &&
        CMeasurementRun::Instance().GetTableKind() >= 0)
        CMeasurementRun::Instance().SetActive(FALSE);
    UnlockInstrument();
}

int CPhotoReading::readModeOfActiveTable() const
{
    switch (m_doc.GetActiveTable()) {
    case CPhotoDoc::StandardTable:
        return 1;
    case CPhotoDoc::SampleTable:
        return 2;
    case CPhotoDoc::SepTable:
        return 3;
    default:
        return kReadConnect;
    }
}

// The read button shows what its next press does: connect without a link, otherwise read the
// active table. The stop button is switched off each time, so code that starts something has to
// switch it on afterwards.
void CPhotoReading::refreshButtons()
{
    if (m_readingWindow.setReadButton)
        m_readingWindow.setReadButton(m_doc.IsConnected() ? readModeOfActiveTable() : kReadConnect);
    if (m_readingWindow.setStopButton)
        m_readingWindow.setStopButton(kStopOff);
}

// ---- Commands -----------------------------------------------------------------------------------

BOOL CPhotoReading::IsConnectAllowed() const
{
    // With an instrument object the link decides, and connecting is offered while it is down.
    // Without one, only a lock held elsewhere stands in the way.
    if (m_doc.GetInstrument())
        return m_doc.Link().IsConnected() ? FALSE : TRUE;
    return m_doc.Link().IsLockedByOther() ? FALSE : TRUE;
}

BOOL CPhotoReading::IsReadAllowed()
{
    return IsReadAllowedButForTheSample() && hasSampleToRead();
}

BOOL CPhotoReading::hasSampleToRead()
{
    CTableLink link = CTableLink::ForKind(m_doc.GetActiveTable(), m_doc.GetStandardGrid(),
                                          m_doc.GetSampleGrid(), m_doc.GetSepGrid());
    // An empty standards table counts as readable when blanks are chosen for it, because
    // PrepareRun then adds the blank's row itself.
    if (link.GetKind() == CPhotoDoc::StandardTable && link.CountSamples() == 0 &&
        !m_doc.Blanks().GetBlankList(CPhotoDoc::StandardTable).isEmpty())
        return TRUE;
    return link.HasSampleToRead();
}

void CPhotoReading::explainNothingToRead()
{
    CTableLink link = CTableLink::ForKind(m_doc.GetActiveTable(), m_doc.GetStandardGrid(),
                                          m_doc.GetSampleGrid(), m_doc.GetSepGrid());
    const QString next = link.GetNextSampleIDToRead();
    // The next sample without a concentration is the more precise reason and is named first;
    // otherwise the message says that the table has nothing left to read.
    if (!next.isEmpty() && !link.HasConcentration(next)) {
        TevUtil::AfxMessageBox(readingString(IDS_READ_NO_CONCENTRATION, next), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const UINT table = link.GetKind() == CPhotoDoc::StandardTable ? IDS_WINDOW_STANDARD_TABLE
                       : link.GetKind() == CPhotoDoc::SepTable    ? IDS_WINDOW_SEP_TABLE
                                                                  : IDS_WINDOW_SAMPLE_TABLE;
    TevUtil::AfxMessageBox(readingString(IDS_READ_NOTHING_TO_READ, documentString(table)),
                           MB_OK | MB_ICONINFORMATION);
}

// Every condition for a reading except a waiting sample. It is kept apart from IsReadAllowed so
// that the command stays enabled and Acquire can explain what is missing.
BOOL CPhotoReading::IsReadAllowedButForTheSample()
{
    if (!m_doc.ContainerLinks().HasRight(kAcquireRight) || !m_doc.IsConnected())
        return FALSE;
    if (!m_doc.GetStandardGrid() || !m_doc.GetSampleGrid() || !m_doc.GetSepGrid())
        return FALSE;
    // Calibration data in one of the three tables is enough, whichever table is active;
    // calibration type 3 needs none.
    if (!m_doc.GetStandardGrid()->HaveCalibrationData() && !m_doc.GetSampleGrid()->HaveCalibrationData() &&
        !m_doc.GetSepGrid()->HaveCalibrationData() && m_doc.GetCalibrationType() != 3)
        return FALSE;
    if (m_doc.GetAcquisitionState() != CPhotoDoc::StateIdle || m_doc.Link().IsBusy())
        return FALSE;
    // A running repeat timer means that the next repeat is already scheduled, so another start is
    // refused until it has fired or been stopped.
    if (m_readingWindow.runningTimer && m_readingWindow.runningTimer() == kRepeatTimer)
        return FALSE;
    return TRUE;
}

BOOL CPhotoReading::OnUpdateAcquire()
{
    if (!m_doc.IsConnected()) {
        refreshButtons();
        return IsConnectAllowed();
    }
    // Without a sample to read F9 stays at hand to say why nothing is read.
    return IsReadAllowedButForTheSample();
}

// Stop is offered to an idle document too, because there it disconnects the instrument.
BOOL CPhotoReading::OnUpdateStop()
{
    return m_doc.IsConnected();
}

// The cookie filled in here is what UnlockInstrument needs to release the lock, so it has to
// survive until the run ends.
BOOL CPhotoReading::LockInstrument()
{
    return m_doc.GetInstrument() && Spectrum::LockNamedInstrument(m_doc.Link().GetName(), m_dwLockCookie)
               ? TRUE
               : FALSE;
}

BOOL CPhotoReading::UnlockInstrument()
{
    return Spectrum::UnlockNamedInstrument(m_doc.Link().GetName(), m_dwLockCookie) == S_OK ? TRUE : FALSE;
}

void CPhotoReading::SetTablesReadingMode(BOOL on)
{
    if (m_doc.GetStandardGrid())
        m_doc.GetStandardGrid()->SetInstrumentReading(on);
    if (m_doc.GetSampleGrid())
        m_doc.GetSampleGrid()->SetInstrumentReading(on);
    if (m_doc.GetSepGrid())
        m_doc.GetSepGrid()->SetInstrumentReading(on);
}

// One command with three outcomes, tried in this order: continue a series that waits, connect, or
// start a new reading. A press that had to connect returns afterwards, so reading takes a second
// press. Before a new run the status updates are stopped, the instrument is locked, the cell is
// moved and the tables are switched to reading mode; from the lock onwards every failure goes
// through EndReading, which undoes all of that.
void CPhotoReading::Acquire()
{
    CTEVManageState state(moduleResources());
    CMeasurementRun& run = CMeasurementRun::Instance();
    if (run.IsActive()) {
        // The module reads one run at a time: another window's reading is refused, with why.
        if (run.GetOwner() && run.GetOwner() != &m_doc)
            TevUtil::AfxMessageBox(readingString(IDS_READ_OTHER_WINDOW), MB_OK | MB_ICONINFORMATION);
        return; // else a previous reading of this window is still being handed over
    }
    CTableLink link = CTableLink::ForKind(m_doc.GetActiveTable(), m_doc.GetStandardGrid(),
                                          m_doc.GetSampleGrid(), m_doc.GetSepGrid());
    // A continued run keeps its sample, wavelengths and remaining repeats: TRUE makes StartReading
    // clear the results and skip PrepareRun.
    if (m_doc.GetAcquisitionState() != CPhotoDoc::StateIdle) {
        // The start key or F9 continues a series that waits.
        if (!StartReading(link, TRUE))
            EndReading();
        return;
    }

    bool fresh = false;
    if (!m_doc.GetInstrument()) {
        IUnknown* driver = nullptr;
        QString name;
        const HRESULT hr = TEVGetCurrentInstrument(driver, name);
        if (hr == S_OK && driver) {
            const Spectrum::CInstrumentUserInfo info = Spectrum::CInstrumentUserInfo::fromInstrumentBar(name);
            auto instrument = std::make_unique<Spectrum::CInstrument>(driver, &info);
            // The reference from TEVGetCurrentInstrument belongs to this method and is given back
            // on both branches, here only after the CInstrument has been built from the pointer.
            driver->Release();
            // Saved settings are loaded only when they were stored for an instrument of this name.
            if (m_doc.Link().HasSettingsFor(name))
                instrument->LoadSettings(m_doc.Link().GetSavedSettings());
            m_doc.Link().SetName(name);
            m_doc.Link().SetLockedByOther(FALSE);
            m_doc.SetInstrument(std::move(instrument));
            // The link's flag may still stem from an earlier instrument, so a new object is taken
            // as unlinked and goes through the whole set-up below.
            fresh = true;
        } else {
            if (driver)
                driver->Release();
            // A lock has its own message; any other failure leaves the document without an
            // instrument and is reported by the check below.
            if (hr == TEV_E_INSTRUMENT_LOCKED) {
                m_doc.Link().SetLockedByOther(TRUE);
                TevUtil::AfxMessageBox(readingString(IDS_READ_INSTRUMENT_LOCKED), MB_OK);
                return;
            }
        }
    }
    if (!m_doc.GetInstrument()) {
        TevUtil::AfxMessageBox(readingString(IDS_READ_NO_INSTRUMENT), MB_OK);
        return;
    }

    // A linked instrument is asked by the reading worker's pass (the window never waits for the
    // line); one that no longer answers there unlinks, and the next F9 connects again.
    const bool linked = !fresh && m_doc.Link().IsConnected();
    // An instrument that already answers here skips ConnectAndInitialize but still gets its
    // settings applied, since it is not linked yet.
    const BOOL answered = linked ? TRUE : m_doc.GetInstrument()->CheckCommunication();
    if (!answered || !linked) {
        // A connect never starts a reading.
        if (!answered) {
            const HRESULT hr = m_doc.GetInstrument()->ConnectAndInitialize(
                TevUI::AfxGetApp() ? TevUI::AfxGetApp()->mainWindow() : nullptr);
            if (FAILED(hr)) {
                m_doc.Link().SetConnected(FALSE);
                m_doc.GetInstrument()->ReportError(hr);
                m_doc.Graphs().SetCurveAxisLabels();
                m_doc.Graphs().SetSampleGraphAxisLabels();
                refreshButtons();
                return;
            }
        }
        // The instrument is asked again, as ConnectAndInitialize may just have run. Settings go in
        // before the state is read back, and the connected flag is set explicitly because
        // RefreshInstrumentState returns early without a reading window.
        if (m_doc.GetInstrument()->CheckCommunication()) {
            m_doc.StatusBar().SetStatusBarText(IDS_PHOTOMETER_SETUP);
            m_doc.GetInstrument()->ApplySettings();
            RefreshInstrumentState();
            m_doc.Link().SetConnected(TRUE);
            refreshButtons();
            if (m_doc.StatusBar().GetPhotometerStatus()) {
                m_doc.StatusBar().GetPhotometerStatus()->StartUpdate();
                m_doc.StatusBar().UpdateStatusBarControls();
            }
        }
        return;
    }

    // This comes before CanStartReading, which would refuse the same situation without a word.
    if (m_doc.ContainerLinks().HasRight(kAcquireRight) && IsReadAllowedButForTheSample() &&
        !hasSampleToRead()) {
        explainNothingToRead();
        return;
    }
    if (!m_doc.ContainerLinks().HasRight(kAcquireRight) || !CanStartReading() ||
        !Files(m_doc).Properties().CheckAnalyst())
        return;
    // Status updates pause before the instrument is taken for the run. A failed lock starts them
    // again here, later failures through EndReading.
    if (m_doc.StatusBar().GetPhotometerStatus())
        m_doc.StatusBar().GetPhotometerStatus()->StopUpdate();
    if (!LockInstrument()) {
        if (m_doc.StatusBar().GetPhotometerStatus())
            m_doc.StatusBar().GetPhotometerStatus()->StartUpdate();
        return;
    }
    // The cell is moved under the lock, before the first value is read. A single cell whose
    // position is 0 or unknown (-1) is left where it is, and so is everything when the count is
    // -1.
    if (m_doc.Link().GetCellCount() > 1 ||
        (m_doc.Link().GetCellCount() == 1 && m_doc.Link().GetCellPosition() > 0)) {
        if (!MoveCell(-3)) {
            EndReading();
            return;
        }
    }
    SetTablesReadingMode(TRUE);
    if (!StartReading(link, FALSE))
        EndReading();
}

// Runs the last checks before a reading and may ask the user two questions, so it belongs to the
// command itself and not to the update handlers, which use the silent checks.
BOOL CPhotoReading::CanStartReading()
{
    if (!IsReadAllowed())
        return FALSE;
    CTableLink link = CTableLink::ForKind(m_doc.GetActiveTable(), m_doc.GetStandardGrid(),
                                          m_doc.GetSampleGrid(), m_doc.GetSepGrid());
    // The missing blank matters only at the start of a series: the standards table is active, its
    // blank list is empty, the check is still due and the next sample stands in position 1. From
    // position 2 on, nothing is asked.
    if (link.GetKind() == CPhotoDoc::StandardTable &&
        m_doc.Blanks().GetBlankList(CPhotoDoc::StandardTable).isEmpty() && m_doc.Blanks().IsBlankCheckDue() &&
        link.GetSampleIDTblPos(link.GetNextSampleIDToRead()) == 1) {
        BOOL result = TRUE;
        if (!m_bMissingBlankDontAsk) {
            CDontAskAgainDlg box;
            if (box.DoMessageBox(readingString(IDS_READ_NO_BLANK), QString(),
                                 MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDNO)
                result = FALSE;
            // The tick counts with either answer, and from then on the question is skipped and the
            // reading goes ahead.
            if (box.OptionSelected())
                m_bMissingBlankDontAsk = TRUE;
        }
        // The check is settled by asking, even when the answer was No, so the next attempt is not
        // questioned until the check becomes due again.
        m_doc.Blanks().SetBlankCheckDue(FALSE);
        if (!result)
            return FALSE;
    }
    return ConfirmNewCopyForSepData();
}

BOOL CPhotoReading::ConfirmNewCopyForSepData()
{
    CTableLink sep(m_doc.GetSepGrid());
    // The question is needed only when a finished SEP calculation already lies in a named file.
    // Once an alternate path is set, further readings pass without asking.
    if (!sep.IsSepCalcComplete() || m_doc.GetPathName().isEmpty() || !m_doc.HasName() ||
        !m_doc.GetAlternateSavePath().isEmpty())
        return TRUE;
    if (TevUtil::AfxMessageBox(readingString(IDS_READ_SEP_DONE), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    const QString time = TevUtil::CIntlDateTime::GetCurrentTime().Format(readingString(IDS_READ_COPY_TIME));
    const QString copy = NewCopyPath(m_doc.GetPathName(), time);
    TevUtil::AfxMessageBox(readingString(IDS_READ_NEW_COPY, copy), MB_OK | MB_ICONINFORMATION);
    // No file is written here. The path is only noted for the next save, and the modified flag
    // makes the document ask for one.
    m_doc.SetAlternateSavePath(copy);
    m_doc.SetModifiedFlag(TRUE);
    return TRUE;
}

// Inserts the time before the last extension: "/data/run.1.pho" with "101530" gives
// "/data/run.1_101530.pho". A name without an extension gets no trailing dot.
QString CPhotoReading::NewCopyPath(const QString& path, const QString& time)
{
    const QFileInfo file(path);
    QString name = file.completeBaseName() + QLatin1Char('_') + time;
    if (!file.suffix().isEmpty())
        name += QLatin1Char('.') + file.suffix();
    return file.dir().filePath(name);
}

// Fills the shared run from the table and the method: sample and concentration, wavelengths,
// delay, auto scan, repeats. StartReading must have reset the run and set its timing state first,
// since both are relied on here. A FALSE leaves the run partly filled, and the caller has to end
// the reading.
BOOL CPhotoReading::PrepareRun(CTableLink& link)
{
    CMeasurementRun& run = CMeasurementRun::Instance();
    const int kind = link.GetKind();
    run.SetTableKind(kind);
    // The run applies this document's cell blanks, never those of a document read before.
    if (m_doc.Blanks().GetCellBlanks())
        run.SetCellBlanks(*m_doc.Blanks().GetCellBlanks());
    else
        run.ClearCellBlanks();
    // A timing run belongs to no sample, so it takes neither a name nor a concentration from the
    // table.
    if (!run.IsTiming()) {
        // With blanks chosen, row 1 of the standards table stands for the blank. It is created in
        // an empty table and otherwise taken as it is.
        if (kind == CPhotoDoc::StandardTable &&
            !m_doc.Blanks().GetBlankList(CPhotoDoc::StandardTable).isEmpty()) {
            QString row;
            if (link.CountSamples() == 0) {
                row = readingString(IDS_READ_BLANK_ROW);
                if (FAILED(link.AddRow(row)))
                    return FALSE;
            } else {
                row = link.GetSampleIDByRowPos(1);
            }
            // The concentration 0.0 is written before the next sample is looked up, so the blank
            // passes the concentration check below. AddData returns 0 on success.
            if (link.AddData(link.GetConcColName(), row, doubleValue(0.0)) != 0)
                return FALSE;
        }
        const QString next = link.GetNextSampleIDToRead();
        if (next.isEmpty())
            return FALSE;
        run.SetSampleName(next);
        if (link.HasConcentrationColumn()) {
            // Starting from the missing mark makes an unreadable cell and a stored missing value
            // end the same way, with the message and no reading.
            double concentration = kMissingValue;
            if (!link.GetNumericCell(next, link.GetConcColName(), concentration) ||
                concentration == kMissingValue) {
                TevUtil::AfxMessageBox(readingString(IDS_READ_NO_CONCENTRATION, next), MB_OK);
                return FALSE;
            }
            run.SetSampleConcentration(concentration);
        }
    }
    QStringList names;
    if (!VariantToStringArray(link.GetWLColNames(), names))
        return FALSE;
    run.AddWavelengthNames(names);
    for (const QString& name : names) {
        LONG type = -1, range = 0;
        double start = 0.0, end = 0.0;
        if (FAILED(link.GetWavelengthColParams(name, &type, &range, &start, &end)))
            return FALSE;
        // A fixed wavelength uses the start value alone, a scan both ends. Any other type, also
        // the initial -1, refuses the whole run.
        if (type == CMeasurementRun::EntryFixed)
            run.AddFixedEntry(start);
        else if (type == CMeasurementRun::EntryScan)
            run.AddScanEntry(start, end);
        else
            return FALSE;
    }
    if (!m_doc.GetMethodSheet())
        return FALSE;
    // Only the sample table has measurement settings of its own; the SEP table is read with those
    // of the standards.
    const CMeasurementData& params = kind == CPhotoDoc::SampleTable
                                         ? m_doc.GetMethodSheet()->Method().SamplesMeasurement()
                                         : m_doc.GetMethodSheet()->Method().StandardsMeasurement();
    run.SetDelayedStart(params.DelayEnabled ? TRUE : FALSE);
    run.SetStartDelay(toMilliseconds(params.DelayTime, params.DelayUnit));
    run.SetAutoScan(params.AutoScanEnabled ? TRUE : FALSE);
    if (params.AutoScanEnabled) {
        // Enabled says that the method wants a scan, pending that it has not been done yet.
        // StartReading and the stop command look at the pending flag to tell the scan from the
        // readings after it.
        run.SetAutoScanPending(TRUE);
        run.SetAutoScanStart(params.ScanStart);
        run.SetAutoScanEnd(params.ScanEnd);
        run.SetAutoScanSpeed(params.ScanSpeed);
    }
    const int repeats = link.GetRepeatCount();
    if (run.IsTiming() || repeats < 2) {
        run.SetRepeats(1, 1);
    } else {
        const int position = link.GetCurrentSampleRepeatPos(link.GetCurrentSampleRepeatName());
        // A series broken off earlier is resumed where it stands: with 3 repeats and the current
        // one at position 2, 3 - (2 - 1) = 2 are left of 3.
        run.SetRepeats(repeats - (position - 1), repeats);
        // Timed repeats and the prompt exclude each other: with a fixed interval the next repeat
        // starts by itself, so nobody is asked.
        run.SetTimedRepeat(params.RepeatEnabled ? TRUE : FALSE);
        if (params.RepeatEnabled) {
            run.SetRepeatInterval(toMilliseconds(params.RepeatTime, params.RepeatTimeUnit));
            run.SetPromptBeforeRepeat(FALSE);
        } else {
            run.SetPromptBeforeRepeat(params.PromptBeforeRepeat ? TRUE : FALSE);
        }
    }
    return TRUE;
}

// Takes a prepared or continued run to its first action, which is a delay timer, the auto scan or
// the worker, in that order of precedence. TRUE means that one of these is under way, not that
// anything has been measured. On FALSE the run may already be marked active, so the callers follow
// it with EndReading.
BOOL CPhotoReading::StartReading(CTableLink& link, BOOL continueRun, BOOL timing, QWidget* requester)
{
    if (!m_doc.GetInstrument())
        return FALSE;
    // Whether the instrument answers and is free, and the new run's settings, are asked by the
    // reading worker's pass: the window never waits for the line.
    CMeasurementRun& run = CMeasurementRun::Instance();
    if (continueRun) {
        run.ClearResults();
    } else {
        // StartTiming has to come between the reset and PrepareRun, because PrepareRun asks
        // IsTiming to decide whether a sample is needed.
        run.ResetForRun();
        if (timing)
            run.StartTiming(requester);
        if (!link.IsValid()) {
            TevUtil::AfxMessageBox(readingString(IDS_READ_NO_ACTIVE_TABLE), MB_OK);
            return FALSE;
        }
        if (!PrepareRun(link))
            return FALSE;
        m_doc.StatusBar().SetStatusBarText(IDS_PHOTOMETER_SETUP);
        // Kept as a member because a delayed start returns below without reaching the worker; the
        // settings then stay due until a later call starts it.
        m_bSettingsDue = TRUE;
        // The measured time leaves out the move to the first wavelength.
        m_bTimeFromFirstWavelength = timing && run.GetEntryCount() > 0;
        if (run.IsAutoScan() && run.IsAutoScanPending()) {
            // The scan before the readings runs on the scan controller's own worker.
            m_doc.GetInstrument()->ApplySettings();
            m_bSettingsDue = FALSE;
        }
    }
    if (!m_readingWindow.target)
        return FALSE;
    if (m_readingWindow.setStopButton)
        m_readingWindow.setStopButton(kStopOn);
    // The owner lets Acquire in another window tell a foreign reading from its own and explain the
    // refusal.
    run.SetOwner(&m_doc);
    run.SetActive(TRUE);
    m_doc.SetAcquisitionState(CPhotoDoc::StateReading);
    if (m_doc.Blanks().CellBlanksOutOfDate())
        m_doc.Blanks().DeleteCellBlanks();
    // Nothing is measured yet on this way out. A window that offers no timer, or whose timer fails
    // to start, makes the start fail.
    if (run.IsDelayedStart()) {
        if (!m_readingWindow.startTimer ||
            !m_readingWindow.startTimer(kDelayTimer, UINT(run.GetStartDelay())))
            return FALSE;
        m_doc.StatusBar().SetStatusBarText(IDS_STATUS_DELAY_WAITING);
        return TRUE;
    }
    if (run.IsAutoScan() && run.IsAutoScanPending()) {
        StartAutoScan();
        return TRUE;
    }
    // The timer starts together with the reading, so the interval runs from one start to the next
    // and not from the end of a reading. The last repeat has no successor and needs no timer.
    if (run.IsTimedRepeat() && run.GetRepeatsLeft() != 1 &&
        (!m_readingWindow.startTimer ||
         !m_readingWindow.startTimer(kRepeatTimer, UINT(run.GetRepeatInterval()))))
        return FALSE;

    // The worker reaches the document through these callbacks. Starting a scan and fetching its
    // data touch the window's graph, so both are queued to the document's thread and answered
    // later through AnswerScanStart and AnswerScanData.
    CUpdateThreadInfo::Host host;
    host.done = [notify = m_pReadingPoster->Notifier()](int result) { notify(1, DWORD(result)); };
    host.startScan = [this](const CUpdateThreadInfo::ScanRequest& r) {
        // The document is the context: a call queued for a document that went is dropped.
        QMetaObject::invokeMethod(
            &m_doc, [this, r] { requestScan(r.start, r.end, r.speed, r.interval, r.intervalIndex); },
            Qt::QueuedConnection);
    };
    host.takeScanData = [this] {
        QMetaObject::invokeMethod(
            &m_doc,
            [this] {
                // The answer is sent in either case; an empty one tells the worker that there is
                // no usable scan data.
                CUpdateThreadInfo::ScanData data;
                const BOOL taken = TakeScanData(data.x, data.y);
                GetReadingThread().AnswerScanData(taken ? std::optional(std::move(data)) : std::nullopt);
            },
            Qt::QueuedConnection);
    };
    host.stopScan = [this] { m_doc.GetScanController().StopScan(); };
    host.defaultScanSpeed = rememberedScanSpeed();
    host.slewingText = photometricString(IDS_SLEWING);
    host.setupText = photometricString(IDS_PHOTOMETER_SETUP);
    host.applySettings = m_bSettingsDue != FALSE;
    host.timeFromFirstWavelength = m_bTimeFromFirstWavelength != FALSE;
    // The host has its copies now. Clearing the flags keeps a continued run from applying the
    // settings a second time.
    m_bSettingsDue = FALSE;
    m_bTimeFromFirstWavelength = FALSE;
    return GetReadingThread().Start(CUpdateThreadInfo::ModeRead, std::move(host),
                                    m_doc.StatusBar().GetPhotometerStatus(), m_doc.GetInstrument());
}

// The scan that precedes the readings. It runs on the scan controller without the reading worker,
// so the sampling interval is asked from the instrument here.
BOOL CPhotoReading::StartAutoScan()
{
    CMeasurementRun& run = CMeasurementRun::Instance();
    if (!run.IsAutoScan() || !m_readingWindow.target || !m_doc.GetInstrument())
        return FALSE;
    if (m_readingWindow.showScanBar)
        m_readingWindow.showScanBar();
    const double start = run.GetAutoScanStart(), end = run.GetAutoScanEnd();
    double interval = 0.0;
    int index = 0;
    // The width is passed without its sign, so a scan from 700 down to 400 asks for the interval
    // of 300.
    if (!m_doc.GetInstrument()->GetSamplingIntervalValue(&interval, &index, std::fabs(end - start)))
        return FALSE;
    int speed = run.GetAutoScanSpeed();
    // A speed outside 0 to 3 is replaced by 0.
    if (speed < 0 || speed > 3)
        speed = 0;
    Spectrum::CSpectrum* graph = m_readingWindow.scanGraph ? m_readingWindow.scanGraph() : nullptr;
    ComPtr<SpectrumGraph::IScanGraphData> live;
    // The live curve is optional: without a graph or its control the pointer stays null and is
    // handed on like that.
    if (graph && graph->GetControlUnknown())
        graph->GetControlUnknown()->QueryInterface(SpectrumGraph::IScanGraphData::iid, live.putVoid());
    const auto line =
        m_readingWindow.scanLine ? m_readingWindow.scanLine() : std::pair<LONG, SHORT>(0xFF0000, 0);
    m_doc.GetScanController().Setup(m_doc.GetInstrument(), m_doc.StatusBar().GetPhotometerStatus(),
                                    readingString(IDS_READ_SCAN_DATA), m_readingWindow.target, start, end,
                                    live.get(), CPhotoDoc::ScanTagAuto, speed, interval, index, line.first,
                                    line.second);
    if (m_doc.GetScanController().StartScan(2) && m_readingWindow.setStopButton)
        m_readingWindow.setStopButton(kStopOn);
    return TRUE;
}

// Starts a scan entry on behalf of the reading worker, on the document's thread. Speed and
// interval arrive with the request, so the instrument is not asked for them here, and the worker
// gets its answer whether or not the scan started.
void CPhotoReading::requestScan(double start, double end, int speed, double interval, int intervalIndex)
{
    CTEVManageState state(moduleResources());
    if (m_readingWindow.showScanBar)
        m_readingWindow.showScanBar();
    Spectrum::CSpectrum* graph = m_readingWindow.scanGraph ? m_readingWindow.scanGraph() : nullptr;
    ComPtr<SpectrumGraph::IScanGraphData> live;
    if (graph) {
        graph->SetXRange(start, end);
        if (graph->GetControlUnknown())
            graph->GetControlUnknown()->QueryInterface(SpectrumGraph::IScanGraphData::iid, live.putVoid());
    }
    const auto line =
        m_readingWindow.scanLine ? m_readingWindow.scanLine() : std::pair<LONG, SHORT>(0xFF0000, 0);
    // ScanTagEntry marks a scan within the run, as opposed to ScanTagAuto for the one before it.
    m_doc.GetScanController().Setup(m_doc.GetInstrument(), m_doc.StatusBar().GetPhotometerStatus(),
                                    readingString(IDS_READ_SCAN_DATA), m_readingWindow.target, start, end,
                                    live.get(), CPhotoDoc::ScanTagEntry, speed, interval, intervalIndex,
                                    line.first, line.second);
    GetReadingThread().AnswerScanStart(OnAutoScanStartMessage(2) != FALSE);
}

BOOL CPhotoReading::OnAutoScanStartMessage(int kind)
{
    if (!m_doc.GetScanController().StartScan(kind))
        return FALSE;
    // The state changes only after a successful start. The stop command relies on it to know that
    // a worker stands behind the scan.
    m_doc.SetAcquisitionState(CPhotoDoc::StateScanInReading);
    return TRUE;
}

// Moves the finished scan out of the graph into the two arrays. The name has to be the one given
// to the scan controller's Setup, and the curve is removed so that the next scan finds the name
// free.
BOOL CPhotoReading::TakeScanData(std::vector<double>& x, std::vector<double>& y)
{
    Spectrum::CSpectrum* graph = m_readingWindow.scanGraph ? m_readingWindow.scanGraph() : nullptr;
    if (!graph)
        return FALSE;
    const QString name = readingString(IDS_READ_SCAN_DATA);
    long count = 0;
    if (!graph->GetDataArrays(name, &x, &y, &count))
        return FALSE;
    graph->RemoveData(name);
    graph->update();
    // Empty arrays or arrays of different length count as no data, although the curve is already
    // gone from the graph by then.
    return !x.empty() && x.size() == y.size() ? TRUE : FALSE;
}

// The common way back to idle, also for a start that failed halfway. It releases the lock, frees
// the shared run for other windows, and gives tables, status updates and buttons back to the user.
void CPhotoReading::EndReading()
{
    CMeasurementRun& run = CMeasurementRun::Instance();
    // A scan outside a reading has moved no cell, started no timer and added no repeat row, so
    // this part is skipped for it.
    if (m_doc.GetAcquisitionState() != CPhotoDoc::StateScan) {
        if (m_doc.Link().GetCellCount() > 1)
            MoveCell(-3);
        if (m_readingWindow.stopTimer)
            m_readingWindow.stopTimer();
        m_bNextRepeatDue = FALSE;
        if (run.GetRepeatCount() > 1 && run.GetRepeatsLeft() > 0) {
            // The incomplete repeat row goes.
            CTableLink link = CTableLink::ForKind(run.GetTableKind(), m_doc.GetStandardGrid(),
                                                  m_doc.GetSampleGrid(), m_doc.GetSepGrid());
            link.DeleteRow(run.GetSampleName());
        }
    }
    // The lock goes only after the cell has been moved back, since that move still uses the
    // instrument.
    UnlockInstrument();
    run.SetActive(FALSE);
    m_doc.SetAcquisitionState(CPhotoDoc::StateIdle);
    SetTablesReadingMode(FALSE);
    if (m_doc.StatusBar().GetPhotometerStatus()) {
        m_doc.StatusBar().GetPhotometerStatus()->StartUpdate();
        m_doc.StatusBar().UpdateStatusBarControls();
    }
    refreshButtons();
}

// Ends a reading after a failure in the table it was given. Unlike EndReading it leaves the cell
// and the window's timer alone, and it deletes the row of a repeat series without looking at the
// repeats left.
void CPhotoReading::readingFailed(const CTableLink& failed)
{
    CMeasurementRun& run = CMeasurementRun::Instance();
    CTableLink link = failed;
    UnlockInstrument();
    run.SetActive(FALSE);
    m_doc.SetAcquisitionState(CPhotoDoc::StateIdle);
    SetTablesReadingMode(FALSE);
    if (run.GetRepeatCount() > 1)
        link.DeleteRow(run.GetSampleName());
    if (m_doc.StatusBar().GetPhotometerStatus()) {
        m_doc.StatusBar().GetPhotometerStatus()->StartUpdate();
        m_doc.StatusBar().UpdateStatusBarControls();
    }
    refreshButtons();
}

// What stopping means depends on the state: an idle document disconnects, while a busy one ends
// whatever runs, through the worker, the scan controller or directly. Where a worker or scan is
// told to stop, this method does not wait, and the clean-up follows when its end is reported.
void CPhotoReading::OnStopAcquisition()
{
    CTEVManageState state(moduleResources());
    if (!m_doc.GetInstrument())
        return;
    if (m_doc.GetAcquisitionState() == CPhotoDoc::StateCellBlank) {
        // The cell blank's worker may be inside the driver: its stop asks nothing of the instrument.
        m_doc.GetInstrumentCommands().StopCellBlank();
        return;
    }
    // Only an idle document asks the instrument (a reading's worker holds it, and the answer
    // would wait for the worker's exchange).
    BOOL busy = FALSE;
    const HRESULT hr =
        m_doc.GetAcquisitionState() == CPhotoDoc::StateIdle ? m_doc.GetInstrument()->IsBusy(&busy) : S_OK;
    // For a document that is not idle, the hr and busy values above are mere defaults, so the
    // state has to be tested here as well. An idle document whose instrument is busy passes on to
    // the switch, which does nothing for it.
    if ((FAILED(hr) || !busy) && m_doc.GetAcquisitionState() == CPhotoDoc::StateIdle) {
        m_doc.GetInstrument()->Disconnect();
        m_doc.Link().SetConnected(FALSE);
        RefreshInstrumentState();
        if (m_doc.StatusBar().GetPhotometerStatus())
            m_doc.StatusBar().GetPhotometerStatus()->StopUpdate();
        m_doc.StatusBar().SetStatusBarText(IDS_STATUS_OFF);
        refreshButtons();
        return;
    }
    CUpdateThreadInfo& thread = GetReadingThread();
    switch (m_doc.GetAcquisitionState()) {
    case CPhotoDoc::StateReading:
        // While a timer runs, the worker may have nothing to do. Then no end would ever be
        // reported, so the reading is ended here; a working one is told to stop and reports
        // itself.
        if (m_readingWindow.runningTimer && m_readingWindow.runningTimer() != 0) {
            // A delayed start or a repeat waiting for its time ends at once.
            if (thread.IsIdle())
                EndReading();
            else
                thread.Stop();
        } else if (CMeasurementRun::Instance().IsAutoScanPending()) {
            m_doc.GetScanController().StopScan();
        } else {
            thread.Stop();
        }
        break;
    case CPhotoDoc::StateScan:
        m_doc.GetScanController().StopScan();
        break;
    // This scan was requested by the worker, so the worker is stopped and not the controller; it
    // has the host's stopScan for the scan itself.
    case CPhotoDoc::StateScanInReading:
        thread.Stop();
        break;
    // Neither worker nor timer is running while the series waits for the key, so it can be ended
    // on the spot.
    case CPhotoDoc::StateWaitingForKey:
        EndReading();
        break;
    default:
        break;
    }
}

// Asks the instrument for its link, accessories and cells and brings the link object and the
// buttons in line with the answers. It speaks to the driver directly, and without a reading window
// it changes nothing.
void CPhotoReading::RefreshInstrumentState()
{
    if (!m_readingWindow.target)
        return;
    if (!m_doc.GetInstrument()) {
        m_doc.Link().Lose();
    } else {
        m_doc.Link().SetConnected(m_doc.GetInstrument()->CheckCommunication());
    }
    if (m_doc.Link().IsConnected()) {
        // The start values stand for "no answer": a failed query leaves a sipper or changer as not
        // attached.
        BOOL sipper = FALSE, changer = FALSE, key = -1;
        long used = -1;
        m_doc.GetInstrument()->IsSipperAttached(&sipper);
        m_doc.GetInstrument()->IsCellChangerAttached(&changer);
        const bool keyAnswered = SUCCEEDED(m_doc.GetInstrument()->GetStartKeyStatus(&key));
        const bool usedAnswered = changer && SUCCEEDED(m_doc.GetInstrument()->GetUsedCellCount(&used));
        int accessory = 0;
        // A changer alone gives 1 if its cell count was answered, a sipper alone gives 2 if the
        // start key was answered. Both together, or neither, give 0.
        if (changer)
            accessory = sipper ? 0 : usedAnswered ? 1 : 0;
        else if (sipper && keyAnswered)
            accessory = 2;
        if (m_readingWindow.setAccessoryButtons)
            m_readingWindow.setAccessoryButtons(accessory);
        // The count -1 means that no cell changer can be used, and MoveCell then treats each move
        // as done.
        m_doc.Link().SetCellCount(usedAnswered ? int(used) : -1);
        long position = -1;
        m_doc.Link().SetCellPosition(
            changer && SUCCEEDED(m_doc.GetInstrument()->GetCellPosition(&position)) ? int(position) : -1);
        if (m_readingWindow.setReadButton)
            m_readingWindow.setReadButton(readModeOfActiveTable());
        // Between repeats or while waiting for the key the instrument itself may be free, yet
        // there is still a series to stop.
        const bool stoppable = m_doc.GetInstrument()->GetBusyCount() != 0 || m_bNextRepeatDue ||
                               m_doc.GetAcquisitionState() == CPhotoDoc::StateWaitingForKey;
        if (m_readingWindow.setStopButton)
            m_readingWindow.setStopButton(stoppable ? kStopOn : kStopOff);
    } else {
        if (m_readingWindow.setAccessoryButtons)
            m_readingWindow.setAccessoryButtons(0);
        refreshButtons();
    }
}

// TRUE also when there is nothing to move, so callers can treat FALSE as a real failure that the
// user has already been told about.
BOOL CPhotoReading::MoveCell(int cell)
{
    if (m_doc.Link().GetCellCount() == -1 || !m_doc.GetInstrument())
        return TRUE;
    m_doc.StatusBar().SetStatusBarText(IDS_STATUS_MOVING_CELL);
    if (FAILED(m_doc.GetInstrument()->MoveToCell(cell))) {
        TevUtil::AfxMessageBox(readingString(IDS_READ_CELL_FAILED), MB_OK);
        return FALSE;
    }
    long position = -1;
    // The position is read back instead of being taken from the request; -1 records that it could
    // not be read.
    m_doc.Link().SetCellPosition(SUCCEEDED(m_doc.GetInstrument()->GetCellPosition(&position)) ? int(position)
                                                                                              : -1);
    return TRUE;
}

// Starts or stops a time measurement for the control that asked for it. The run then has a
// requester in place of a sample, and stopping takes the same road as the stop command.
void CPhotoReading::OnTimingRequest(QWidget* requester, BOOL start)
{
    CTEVManageState state(moduleResources());
    if (!m_doc.GetInstrument())
        return;
    BOOL busy = FALSE;
    // An instrument that does not answer but reports itself busy is let through, so a request to
    // stop still gets past this check during a measurement.
    if (!m_doc.GetInstrument()->CheckCommunication() &&
        (FAILED(m_doc.GetInstrument()->IsBusy(&busy)) || !busy))
        return;
    if (!start) {
        OnStopAcquisition();
        return;
    }
    if (m_doc.StatusBar().GetPhotometerStatus())
        m_doc.StatusBar().GetPhotometerStatus()->StopUpdate();
    if (!LockInstrument())
        return;
    SetTablesReadingMode(TRUE);
    CTableLink link = CTableLink::ForKind(m_doc.GetActiveTable(), m_doc.GetStandardGrid(),
                                          m_doc.GetSampleGrid(), m_doc.GetSepGrid());
    // The requester is told of the failure with a result of 0, after EndReading has released the
    // lock and the run.
    if (!StartReading(link, FALSE, TRUE, requester)) {
        EndReading();
        postTimingResult(requester, 0);
    }
}

} // namespace Photometric

// The end of the reading road: the end of every pass, scan and baseline (readings into the table,
// repeats, the cell changer's advance) and the two frame timers.
#include "Spectro/Photometric/Document/PhotoReading.h"

#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Common/TevUI/DocView.h"
#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/ScanEndEvent.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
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

#include <cmath>

#include "Spectro/Photometric/Document/PhotoStatusBar.h"
#include "Spectro/Photometric/Document/ReadingSupport.h"

namespace Photometric {

using Spectrum::CTEVManageState;
using namespace Reading;

namespace {

// Copies the values into a one-dimensional array with lower bound 0, so the loop index is also the
// element index. An empty vector still gives an array variant, with no elements.
Platform::Com::Variant doubleArray(const std::vector<double>& values)
{
    Platform::Com::Variant v;
    v.vt = VT_ARRAY | VT_R8;
    v.parray = SafeArrayCreateVector(VT_R8, 0, ULONG(values.size()));
    for (LONG i = 0; i < LONG(values.size()); ++i) {
        // SafeArrayPutElement takes the address of the element and copies from there, so a local
        // copy of the const value is handed over.
        double value = values[size_t(i)];
        SafeArrayPutElement(v.parray, &i, &value);
    }
    return v;
}

} // namespace

// ---- Ends ---------------------------------------------------------------------------------------

qintptr CPhotoReading::OnMeasurementDone(quintptr wParam, qintptr lParam)
{
    CTEVManageState state(moduleResources());
    CMeasurementRun& run = CMeasurementRun::Instance();
    // The table follows the kind stored in the run, not the table active in the window, so the
    // readings reach the table the run belongs to even if the user has since turned to another
    // one.
    CTableLink link = CTableLink::ForKind(run.GetTableKind(), m_doc.GetStandardGrid(), m_doc.GetSampleGrid(),
                                          m_doc.GetSepGrid());
    if (wParam == 2) {
        // A baseline ended.
        QString text = readingString(lParam == 1 ? IDS_READ_BASELINE_STOPPED : IDS_READ_BASELINE_DONE);
        // The status bit is tested only after a successful query. If the query fails or there is
        // no instrument, the history entry keeps its plain text and no warning appears.
        long status = 0;
        if (m_doc.GetInstrument() && SUCCEEDED(m_doc.GetInstrument()->GetInstrumentStatus(&status)) &&
            (status & 0x8000)) {
            const QString over = readingString(IDS_READ_ENERGY_OVER);
            TevUtil::AfxMessageBox(over, MB_OK);
            text += QStringLiteral(" - ") + over;
        }
        Spectrum::AddInstrumentHistoryEntry(text.toUtf8().constData());
        if (m_doc.GetInstrument())
            m_doc.GetInstrument()->ApplySettings();
        EndReading();
        return 0;
    }
    if (wParam == 4) {
        m_doc.GetInstrumentCommands().OnCellBlankDone(int(lParam));
        return 0;
    }
    if (wParam != 1)
        return 0;

    // The high word names the scan and the low word the result. An lParam of 0x00020003, for
    // example, gives tag 2 and code 3. The mask also means that code is never negative here, so
    // results must fit in 16 bits.
    const WORD tag = WORD(DWORD(lParam) >> 16);
    const int code = int(lParam & 0xFFFF);
    if (tag == CPhotoDoc::ScanTagEntry) {
        // The scan of a scan-range entry ended; the pass goes on.
        if (m_doc.GetAcquisitionState() != CPhotoDoc::StateScanInReading)
            return 0; // its reading was stopped meanwhile
        // The state goes back to reading before the worker's object hears of the scan's end. The
        // table is not touched here: the scan belongs to one entry, and the readings are handed
        // over when the whole pass ends.
        m_doc.SetAcquisitionState(CPhotoDoc::StateReading);
        GetReadingThread().OnScanFinished(code);
        return 1;
    }
    // The end of an auto scan can arrive after its run was closed. Dropping it here keeps it from
    // showing failure messages or starting a reading for a run that is no longer active.
    if (tag == CPhotoDoc::ScanTagAuto && !run.IsActive())
        return 0;
    if (m_doc.GetAcquisitionState() == CPhotoDoc::StateScanInReading)
        m_doc.SetAcquisitionState(CPhotoDoc::StateReading); // the pass ended while its scan ran
    // Every result but 0 ends the run without writing to the table. A timeout and a busy
    // instrument get their own message and skip the sipper step; the other codes do that step
    // first, and only ResultError goes on to check for a lost instrument.
    if (code != 0) {
        if (code == CUpdateThreadInfo::ResultTimeout) {
            // The next F9 connects again.
            m_doc.Link().SetConnected(FALSE);
            TevUtil::AfxMessageBox(readingString(IDS_READ_TIMED_OUT), MB_OK);
        } else if (code == CUpdateThreadInfo::ResultBusy) {
            TevUtil::AfxMessageBox(readingString(IDS_READ_INSTRUMENT_BUSY).arg(m_doc.Link().GetName()),
                                   MB_OK | MB_ICONINFORMATION);
        } else {
            m_doc.GetInstrumentCommands().AfterSipperRead();
            if (code == CUpdateThreadInfo::ResultError)
                reportLostInstrument();
        }
        // The same two calls follow a completed auto scan further down, so a failed run leaves the
        // instrument with the same scan settings as one that went through.
        if (run.IsAutoScan() && m_doc.GetInstrument()) {
            m_doc.GetInstrument()->SetSamplingInterval(-1);
            m_doc.GetInstrument()->SetScanSpeed(-1);
        }
        // Both values are taken from the run before EndReading and used after it, so the answer to
        // the requesting window does not depend on what ending does to the run.
        const bool timing = run.IsTiming();
        QWidget* requester = run.GetTimingWindow();
        EndReading();
        if (timing)
            postTimingResult(requester, 0);
        return 0;
    }
    // A timing pass only measures how long a reading takes: its result is posted to the requester
    // and nothing goes into the table. The run is closed step by step here instead of through
    // EndReading, and FinishTiming comes before the value is read.
    if (run.IsTiming()) {
        run.FinishTiming();
        postTimingResult(run.GetTimingWindow(), long(run.GetTimingValue()));
        run.SetActive(FALSE);
        m_doc.SetAcquisitionState(CPhotoDoc::StateIdle);
        SetTablesReadingMode(FALSE);
        UnlockInstrument();
        if (m_doc.Link().GetCellCount() > 1)
            MoveCell(-3);
        if (m_doc.StatusBar().GetPhotometerStatus()) {
            m_doc.StatusBar().GetPhotometerStatus()->StartUpdate();
            m_doc.StatusBar().UpdateStatusBarControls();
        }
        if (m_readingWindow.setStopButton)
            m_readingWindow.setStopButton(kStopOff);
        return 0;
    }
    if (tag == CPhotoDoc::ScanTagAuto && run.IsAutoScanPending()) {
        // The run's auto scan has ended: its data set keeps its name, and the readings follow.
        run.SetAutoScanPending(FALSE);
        if (Spectrum::CSpectrum* graph = m_readingWindow.scanGraph ? m_readingWindow.scanGraph() : nullptr) {
            const QString name = readingString(IDS_READ_SCAN_DATA);
            graph->Invoke55(name, name);
        }
        if (m_doc.GetInstrument()) {
            m_doc.GetInstrument()->SetSamplingInterval(-1);
            m_doc.GetInstrument()->SetScanSpeed(-1);
        }
        // TRUE continues the run that made the scan instead of beginning a new one.
        if (!StartReading(link, TRUE))
            readingFailed(link);
        return 0;
    }
    handOverReadings(lParam);
    return 0;
}

void CPhotoReading::reportLostInstrument()
{
    Spectrum::CInstrument* instrument = m_doc.GetInstrument();
    if (!instrument)
        return;
    // The result and the words of the failure are fetched before CheckCommunication, because that
    // call talks to the instrument again and could replace them.
    const HRESULT hr = instrument->GetLastResult();
    const QString words = instrument->FailureWords();
    // An instrument that still answers reported a failure of its own.
    if (instrument->CheckCommunication())
        return;
    // The next F9 connects again; the readings made stay where they are.
    m_doc.Link().SetConnected(FALSE);
    refreshButtons();
    QString reason = words.isEmpty() ? instrument->ErrorText(hr) : words;
    // Strips any mix of closing full stops and blanks so the reason fits into the message: "No
    // answer. ." loses three characters and a last one, ending as "No answer". An empty reason
    // ends the loop at once.
    while (reason.endsWith(u'.') || reason.endsWith(u' '))
        reason.chop(1);
    TevUtil::AfxMessageBox(readingString(IDS_READ_INSTRUMENT_LOST).arg(m_doc.Link().GetName(), reason),
                           MB_OK | MB_ICONEXCLAMATION);
}

// Writes the finished pass into the run's table, then decides how to go on: another repeat, the
// next cell, a wait for the start key, or the end. The parameter is not used; all data comes from
// the run.
void CPhotoReading::handOverReadings(qintptr)
{
    CMeasurementRun& run = CMeasurementRun::Instance();
    try {
        const TevUtil::CIntlDateTime now = TevUtil::CIntlDateTime::GetCurrentTime();
        const QString sample = run.GetSampleName();
        const int kind = run.GetTableKind();
        CTableLink link =
            CTableLink::ForKind(kind, m_doc.GetStandardGrid(), m_doc.GetSampleGrid(), m_doc.GetSepGrid());
        // With no active run there is nothing to store, and the state is left alone.
        if (!run.IsActive())
            return;
        if (!link.IsValid())
            throw TevUtil::CUserException(); // the table is gone
        // Taken before the readings are added, since adding them can change which position is
        // next. The same row is needed again below to remove its blank entry.
        const int row = link.GetNextSamplePosition();
        // A reference, so the erase further down changes the document's own list.
        CBlankArray& pending = m_doc.Blanks().GetBlankList(size_t(kind));
        const auto matches = [&](const Blank& b) {
            // The cell position counts from 0 and the blank's cell index from 1: at position 2, an
            // entry for cell 3 matches.
            return (b.kind == Blank::KindRow && b.index == row) ||
                   (b.kind == Blank::KindCell && b.index == m_doc.Link().GetCellPosition() + 1);
        };
        const bool blank = std::any_of(pending.cbegin(), pending.cend(), matches);
        const QString type = link.GetReadingTypeCode(blank ? TRUE : FALSE);
        for (int i = 0; i < run.GetEntryCount(); ++i) {
            const QString column = run.GetWavelengthName(i);
            if (run.GetEntryType(i) == CMeasurementRun::EntryFixed) {
                double value = 0.0;
                // An entry without a result is skipped; the other wavelengths of the pass are
                // still stored.
                if (!run.GetFixedResult(i, &value))
                    continue;
                const Platform::Com::Variant v = doubleValue(value);
                link.AddInstrumentReading(column, sample, type, v, v, now);
            } else if (const auto scan = run.GetScanResult(i)) {
                link.AddInstrumentReading(column, sample, type, doubleArray(scan->x), doubleArray(scan->y),
                                          now);
            }
        }
        // Cleared before anything new is started, so a late auto-scan end is ignored by
        // OnMeasurementDone.
        run.SetActive(FALSE);
        SetReadingsTaken(TRUE);

        if (run.DecrementRepeatsLeft() == 0) {
            m_doc.GetInstrumentCommands().AfterSipperRead();
            // The copy must come before the erase below, which can remove the entry just measured.
            if (blank && kind == CPhotoDoc::StandardTable)
                m_doc.Blanks().CopyStandardBlankToSampleTable();
            // Blanks are used up only after the last repeat, so each repeat is still recognised as
            // a blank. A row entry always goes; a cell entry stays if its keep flag is set.
            pending.erase(std::remove_if(pending.begin(), pending.end(),
                                         [&](const Blank& b) {
                                             return (b.kind == Blank::KindRow && b.index == row) ||
                                                    (b.kind == Blank::KindCell && !b.keep &&
                                                     b.index == m_doc.Link().GetCellPosition() + 1);
                                         }),
                          pending.end());
            // The cell changer moves on to the next sample by itself.
            if (m_doc.Link().GetCellCount() >= 2 && m_doc.Link().GetCellPosition() >= 0 &&
                m_doc.Link().GetCellPosition() < m_doc.Link().GetCellCount() - 1 &&
                link.CountSamplesToRead() > 0 && MoveCell(-1) && m_doc.Link().GetCellPosition() >= 1 &&
                m_doc.Link().GetCellPosition() <= m_doc.Link().GetCellCount() - 1) {
                // With six cells, positions 0 to 4 can advance and position 5 ends the run. The
                // changer moves only if samples remain, and the position is checked again after
                // the move. FALSE starts a new run for the next sample.
                if (!StartReading(link, FALSE))
                    EndReading();
            } else {
                EndReading();
            }
            return;
        }
        if (run.IsPromptBeforeRepeat()) {
            if (m_doc.Link().IsStartKeyRepeat()) {
                m_doc.GetInstrumentCommands().AfterSipperRead();
                if (m_doc.StatusBar().GetPhotometerStatus()) {
                    m_doc.StatusBar().GetPhotometerStatus()->StartUpdate();
                    m_doc.StatusBar().UpdateStatusBarControls();
                }
                // Returns without EndReading, so the run keeps its remaining repeats while it
                // waits for the key.
                m_doc.SetAcquisitionState(CPhotoDoc::StateWaitingForKey);
                return;
            }
            if (TevUtil::AfxMessageBox(readingString(IDS_READ_NEXT_REPEAT), MB_OKCANCEL) == IDCANCEL) {
                readingFailed(link);
                return;
            }
        }
        continueRepeat(link);
    } catch (const TevUtil::CUserException&) {
        // Nothing may stay locked or in reading mode when the hand-over fails.
        EndReading();
    }
}

void CPhotoReading::continueRepeat(CTableLink& link)
{
    CMeasurementRun& run = CMeasurementRun::Instance();
    // If the repeat timer is still running, the pass was quicker than the interval: the flag is
    // set and OnRepeatTimer starts the next pass. Otherwise the next pass starts at once.
    if (run.IsTimedRepeat() && m_readingWindow.runningTimer &&
        m_readingWindow.runningTimer() == kRepeatTimer) {
        m_bNextRepeatDue = TRUE;
        m_doc.StatusBar().SetStatusBarText(IDS_STATUS_WAITING);
        return;
    }
    if (!StartReading(link, TRUE))
        readingFailed(link);
}

void CPhotoReading::OnDelayTimer()
{
    CTEVManageState state(moduleResources());
    CMeasurementRun& run = CMeasurementRun::Instance();
    // Cleared first, so the run no longer counts as delayed when the scan or the reading starts.
    run.SetDelayedStart(FALSE);
    CTableLink link = CTableLink::ForKind(run.GetTableKind(), m_doc.GetStandardGrid(), m_doc.GetSampleGrid(),
                                          m_doc.GetSepGrid());
    const BOOL started = run.IsAutoScan() ? StartAutoScan() : StartReading(link, TRUE);
    if (!started)
        EndReading();
}

void CPhotoReading::OnRepeatTimer()
{
    CTEVManageState state(moduleResources());
    // A tick during a running pass finds the flag unset and does nothing, so passes never overlap
    // through this timer.
    if (!m_bNextRepeatDue)
        return;
    // Reset before the start, so one due repeat gives one pass.
    m_bNextRepeatDue = FALSE;
    CMeasurementRun& run = CMeasurementRun::Instance();
    CTableLink link = CTableLink::ForKind(run.GetTableKind(), m_doc.GetStandardGrid(), m_doc.GetSampleGrid(),
                                          m_doc.GetSepGrid());
    if (!StartReading(link, TRUE))
        EndReading();
}

} // namespace Photometric

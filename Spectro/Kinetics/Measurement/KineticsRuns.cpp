// The kinetics document's time courses: Start makes the single-cell run (the instrument times it)
// or the multi-cell run (the worker times it: more cells, two wavelengths, start delays or
// recorded events), Pause and Resume steer the multi-cell run, the pause message opens the
// record-event dialog, and the end message keeps the run and gives the instrument back. The
// lock taken by Start stays held until the end message.
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Document/OrvexaInstrument.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/Kinetics/Measurement/KineInstrumentSide.h"
#include "Spectro/Kinetics/Measurement/KineticsRuns.h"
#include "Spectro/Kinetics/Measurement/MeasureStrings.h"
#include "Spectro/Kinetics/Measurement/MultiCellScan.h"
#include "Spectro/Kinetics/Measurement/TimeCourseRun.h"
#include "Spectro/Kinetics/Measurement/TimeCrsScan.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/UserMessages.h"

namespace Kinetics {

namespace {

// The id both selects the text and travels with the message. The service's answer is handed back,
// though the callers here ignore it.
int acquisitionMessage(UINT id, UINT style = MB_OK)
{
    TevUtil::Message message;
    // The runs' own texts first, then the document's.
    message.text = KineticsMeasureText(id);
    if (message.text.isEmpty())
        message.text = KineticsDocText(id);
    message.id = id;
    message.style = style;
    return TevUtil::messageService().show(message);
}

// What storing reads of a finished run.
CTimeCourseRun DescribeRun(const CBaseTimeCrsScan& scan)
{
    CTimeCourseRun run;
    run.cellCount = scan.GetCellCount();
    run.wavelengthMode = scan.GetWavelengthMode();
    run.wavelength1 = scan.GetWavelength1();
    run.wavelength2 = scan.GetWavelength2();
    run.timeUnit = scan.GetTimeUnit();
    scan.GetActivityRegion(run.activityStart, run.activityEnd);
    run.factor = scan.GetFactor();
    run.correctionFactor = scan.GetCorrectionFactor();
    run.autoIncrement = scan.IsAutoIncrement();
    run.sameFile = scan.IsSameFile();
    run.fileNameBase = scan.GetFileNameBase();
    run.analyst = scan.GetAnalyst();
    run.comments = scan.GetComments();
    for (int cell = 0; cell < run.cellCount; ++cell) {
        // A cell without info still adds an empty list, so the list at index n belongs to cell n.
        // If the middle one of three cells has no info, the last cell's names still sit at index
        // 2.
        QStringList names;
        const CCellInfo* info = scan.GetCellInfo(cell);
        for (int i = 0; info && i < info->GetCount(); ++i)
            names << scan.GetSeriesName(cell, i);
        run.seriesNames.push_back(names);
    }
    // The run takes the addresses of the scan's tables, not copies, so the description must not be
    // used after the scan is destroyed. An empty table is passed as null.
    run.blanks = scan.GetBlankTable().HasValues() ? &scan.GetBlankTable() : nullptr;
    run.events = scan.GetEventTable().GetCount() > 0 ? &scan.GetEventTable() : nullptr;
    run.methodControl = scan.GetMethodControl() ? scan.GetMethodControl()->GetControlUnknown() : nullptr;
    return run;
}

} // namespace

// A store set here takes over both ways of saving in OnTimeCourseDone; an empty function brings
// them back. The instrument side holds it, so it stays in force from run to run.
void CKineticsRuns::SetTimeCourseStore(std::function<void(CBaseTimeCrsScan&, int outcome)> store)
{
    m_doc.GetInstrumentSide().m_timeCourseStore = std::move(store);
}

// The caller must already hold the instrument's lock and must release it when this returns FALSE;
// no path in here unlocks.
BOOL CKineticsRuns::StartAcquisition()
{
    CKineInstrumentSide& s = m_doc.GetInstrumentSide();
    CMethodPropSheet* method = s.m_pMethod.data();
    if (!method || !m_doc.m_pInstrument)
        return FALSE;
    // An auto-increment run is saved at its end without the wizard, so in GLP mode a missing
    // analyst refuses the start before anything is changed.
    if (m_doc.m_bGLPMode && method->IsAutoIncrement()) {
        QString analyst;
        method->GetAnalyst(analyst);
        if (analyst.isEmpty()) {
            acquisitionMessage(IDS_ANALYST_REQUIRED, MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    s.m_pMeasurement.reset();
    CKineFrameSite* frame = m_doc.GetChildFrame();
    QWidget* window = frame ? frame->FrameWindow() : nullptr;
    IPhotometerStatus* status = m_doc.m_pPhotometerStatus.get();
    const int cells = method->GetUsedCellCount();
    std::unique_ptr<CBaseTimeCrsScan> scan;
    // The single-cell run needs all four conditions. One cell at wavelength type 0 with a start
    // delay already goes to the multi-cell run, the only kind that Pause and Resume reach.
    if (cells <= 1 && !method->IsRecordEvents() && method->GetWavelengthType() == 0 &&
        !method->IsDelayEnabled()) {
        scan = std::make_unique<CTimeCrsScan>(window, m_doc.m_pInstrument.get(), status, method);
    } else {
        auto multi = std::make_unique<CMultiCellScan>(window, m_doc.m_pInstrument.get(), status, method);
        // Capturing the instrument side by reference holds because that side owns the scan once it
        // is started.
        multi->SetDialogRunner([&s](QDialog& dialog) { return s.run(dialog); });
        scan = std::move(multi);
    }
    // Stale blanks must go before Initialize, which is handed the address of this same table.
    if (s.IsBlankTableStale())
        s.ClearCellBlanks();
    // The scan is still owned locally here and the document is not yet marked as running, so a
    // failure needs no further undoing than the sipper flag.
    if (!scan->Initialize(m_doc.GetTmcViews().GetTmcOverlayGraph(), &s.m_blanks, s.m_bUseSipper)) {
        s.m_bUseSipper = FALSE;
        acquisitionMessage(IDS_ACQUISITION_START_FAILED);
        return FALSE;
    }
    // The plain pointer is taken before the move empties the owner. The measurement is in place
    // before Start because OnTimeCourseDone returns at once when it finds none, and would then
    // leave the lock held.
    CBaseTimeCrsScan* started = scan.get();
    s.m_pMeasurement = std::move(scan);
    m_doc.SetMeasurementRunning(true);
    if (!started->Start()) {
        // The run may have told the user already, so a second message is avoided. This has to be
        // asked before the reset below destroys the run.
        if (!started->IsMessageShown())
            acquisitionMessage(IDS_ACQUISITION_START_FAILED);
        s.m_pMeasurement.reset();
        m_doc.SetMeasurementRunning(false);
        s.m_bUseSipper = FALSE;
        return FALSE;
    }
    ShowLiveSeriesInLegend(*started);
    return TRUE;
}

void CKineticsRuns::ShowLiveSeriesInLegend(const CBaseTimeCrsScan& scan)
{
    // The growing curves are named in the legend from the start, in their own colours; the data
    // sets stored from them take their place after the run.
    Spectrum::CTEVLegend* legend = m_doc.GetTmcViews().GetLegend();
    if (!legend)
        return;
    CTmcCustomGraph* overlay = m_doc.GetTmcViews().GetTmcOverlayGraph();
    const long back = overlay ? overlay->GetBackColor() : 0;
    for (int cell = 0; cell < scan.GetCellCount(); ++cell) {
        const CCellInfo* info = scan.GetCellInfo(cell);
        for (int i = 0; info && i < info->GetCount(); ++i) {
            const QString name = scan.GetSeriesName(cell, i);
            legend->AddItem(name, scan.GetSeriesColour(cell, i), 0, 1, 0, back, 0);
            legend->CheckItem(name, 1);
        }
    }
}

// TRUE means the id is one of these commands, not that it succeeded: a refused Start returns TRUE
// as well.
BOOL CKineticsRuns::OnAcquisitionCommand(UINT id)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    CKineInstrumentSide& s = m_doc.GetInstrumentSide();
    CKineFrameSite* frame = m_doc.GetChildFrame();
    // Null when nothing is measured and also during a single-cell run, so Pause and Resume then
    // leave the measurement alone.
    auto* multi = dynamic_cast<CMultiCellScan*>(s.m_pMeasurement.get());
    switch (id) {
    case ID_START: {
        // Busy starts as TRUE and a failed query also refuses the start. The lock is tried last,
        // so a refusal by an earlier condition leaves nothing to unlock.
        BOOL busy = TRUE;
        // The end message comes through the frame: without one the lock would never come back.
        if (!frame || !m_doc.m_pInstrument || FAILED(m_doc.m_pInstrument->IsBusy(&busy)) || busy ||
            !s.LockInstrument())
            return TRUE;
        // The current state is read only to pass the accessory on unchanged while the run state
        // switches to the time course.
        int runState = 0, subState = 0, accessory = 0;
        frame->GetInstrumentState(runState, subState, accessory);
        frame->SetInstrumentState(KineInstrumentState::TimeCourse, 1, accessory);
        // On failure the tool bar is set again from the instrument, undoing the state set above,
        // and the lock is returned. On success OnTimeCourseDone returns it.
        if (!StartAcquisition()) {
            s.UpdateInstrumentToolBar();
            s.UnlockInstrument();
        }
        return TRUE;
    }
    case ID_PAUSE:
        if (multi)
            multi->Pause();
        return TRUE;
    case ID_RESUME:
        if (frame) {
            int runState = 0, subState = 0, accessory = 0;
            frame->GetInstrumentState(runState, subState, accessory);
            frame->SetInstrumentState(KineInstrumentState::TimeCourse, 1, accessory);
        }
        if (multi)
            multi->Resume();
        return TRUE;
    default:
        return FALSE;
    }
}

void CKineticsRuns::OnAcquisitionPaused()
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    auto* multi = dynamic_cast<CMultiCellScan*>(m_doc.GetInstrumentSide().m_pMeasurement.get());
    if (!multi)
        return;
    multi->RecordEvent();
    // Without a recorded event the frame keeps sub-state 1; with one it goes to 2, and the Resume
    // command sets it back to 1.
    if (!multi->IsEventRecorded())
        return;
    if (CKineFrameSite* frame = m_doc.GetChildFrame()) {
        int runState = 0, subState = 0, accessory = 0;
        frame->GetInstrumentState(runState, subState, accessory);
        frame->SetInstrumentState(KineInstrumentState::TimeCourse, 2, accessory);
    }
}

void CKineticsRuns::ReportLostInstrument(HRESULT hr, int readings)
{
    COrvexaInstrument* instrument = m_doc.m_pInstrument.get();
    // A line that no longer answers counts as disconnected: the next F9 connects again.
    if (instrument && (hr == INSTR_E_TIMEOUT || hr == INSTR_E_RETRY))
        instrument->OnTimeout();
    QString name = m_doc.GetInstrumentSide().m_strInstrumentName;
    if (name.isEmpty() && instrument) {
        Spectrum::CInstrumentUserInfo info;
        instrument->GetUserInfo(&info);
        name = info.m_strName;
    }
    // The driver's words name the port, its device and the reason; without them, the reason.
    QString reason = instrument ? instrument->FailureWords() : QString();
    if (reason.isEmpty() && instrument)
        reason = instrument->ErrorText(hr);
    // The unsigned cast and the padding give eight hex digits, so E_FAIL reads 0x80004005.
    if (reason.isEmpty())
        reason = QStringLiteral("0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
    // Both values are filled in by one call, so a percent sign followed by a digit in the name is
    // not taken for the place of the reason.
    const QString line = KineticsMeasureText(IDS_RUN_INSTRUMENT_LOST).arg(name, reason);
    Spectrum::TellOutputWindow(line);
    TevUtil::Message message;
    message.text = line;
    // Only the message box mentions the kept readings, and only when there are some; the output
    // window gets the loss alone.
    if (readings > 0)
        message.text += QStringLiteral("\n\n") + KineticsMeasureText(IDS_RUN_READINGS_KEPT).arg(readings);
    message.id = IDS_RUN_INSTRUMENT_LOST;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    TevUtil::messageService().show(message);
}

void CKineticsRuns::OnTimeCourseDone(int outcome)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    CKineInstrumentSide& s = m_doc.GetInstrumentSide();
    auto* scan = dynamic_cast<CBaseTimeCrsScan*>(s.m_pMeasurement.get());
    // Returning here leaves the lock and the running flag as they are, since the measurement held
    // is not a time course.
    if (!scan)
        return;
    scan->RemoveSeries();
    scan->AfterRun(FALSE);
    // Kept while the scan, and its series in the overlay graph, still exist.
    const auto keep = [&] {
        if (s.m_timeCourseStore) {
            s.m_timeCourseStore(*scan, outcome);
            return;
        }
        const CTimeCourseRun run = DescribeRun(*scan);
        if (run.autoIncrement)
            SaveAutomatically(run);
        else
            SaveWithWizard(run);
    };
    bool driverFailure = false;
    if (outcome == CBaseMeasurement::Complete || outcome == CBaseMeasurement::Stopped) {
        keep();
    } else if (outcome == CBaseMeasurement::Failed) {
        // Three cases follow: a failure code means the instrument was lost, a success code other
        // than S_OK such as S_FALSE goes to ReportError, and S_OK leaves only the run's own
        // message, if it has one.
        const HRESULT hr = scan->GetLastResult();
        driverFailure = FAILED(hr);
        if (driverFailure) {
            // The instrument went away mid-run: the user learns which, where and why, and the
            // readings it gave are stored like those of a stopped run.
            const int readings = CountReadings(DescribeRun(*scan));
            ReportLostInstrument(hr, readings);
            if (readings > 0)
                keep();
        } else if (m_doc.m_pInstrument && hr != S_OK) {
            m_doc.m_pInstrument->ReportError(hr);
        }
        if (scan->GetMessageId() != 0)
            acquisitionMessage(scan->GetMessageId(), MB_ICONEXCLAMATION);
    }
    // This destroys the scan, so everything read from it has to come earlier. The clean-up from
    // here on runs for every outcome, including those that store nothing.
    s.m_pMeasurement.reset();
    m_doc.GetTmcViews().RebuildLegend();
    m_doc.SetMeasurementRunning(false);
    s.UnlockInstrument();
    // After a driver failure the frame is set to not connected directly, instead of checking the
    // accessories of an instrument that has just failed.
    if (driverFailure) {
        if (CKineFrameSite* frame = m_doc.GetChildFrame())
            frame->SetInstrumentState(KineInstrumentState::NotConnected, 0, KineInstrumentState::NoAccessory);
        m_doc.ShowPhotometerText(IDS_INSTRUMENT_OFF);
    } else {
        s.CheckAccessories();
    }
}

} // namespace Kinetics

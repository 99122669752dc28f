/*
 * Measures several cells in repeated cycles on a worker and keeps the readings to a fixed time
 * grid. Prepare turns the method's times into milliseconds and may ask for a delay per cell; Run
 * then loops over cycles and cells, takes blank-corrected readings through Read and passes them on
 * as live points. Pause, Resume and Stop do not touch the loop directly: they set events that the
 * worker looks at between steps or waits on. One timer paces the cycles and another the cells
 * within a cycle. However the loop ends, Run gives the reading mode back before it judges the
 * result.
 */
#include "Spectro/Kinetics/Measurement/MultiCellScan.h"

#include "Common/TevUI/Dialog.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Measurement/DelayWizard.h"
#include "Spectro/Kinetics/Measurement/KineWorkerEvent.h"
#include "Spectro/Kinetics/Measurement/MeasureStrings.h"
#include "Spectro/Kinetics/Measurement/RecordEventDlg.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"

#include <QFile>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Kinetics {

namespace {

// Single readings, and back to the driver's own mode; the drivers refuse both, so their
// answers are not looked at.
constexpr int kMultiCellReadingMode = 2;
constexpr int kMultiCellPreviousMode = -1;
// A wait sleeps in steps of this while more than kWaitSlackMs remain.
constexpr DWORD kWaitStepMs = 100;
constexpr ULONGLONG kWaitSlackMs = 150;
// Any value but SingleWavelength takes two readings per cell, and Run treats whatever is neither
// single nor Difference as a ratio.
enum WavelengthMode { SingleWavelength = 0, Difference = 1, Ratio = 2 };

ULONGLONG tickNow()
{
    return Platform::Timer::GetTickCount64();
}

} // namespace

// ---- The schedule ------------------------------------------------------------------------------

void CTimeCycle::SetNextTarget(ULONGLONG target)
{
    m_nextTarget = target;
    // With a period of 10000 ms and the tolerance of 0.2, the late target lies 2000 ms after the
    // next one.
    m_lateTarget = target + ULONGLONG(double(m_period) * m_tolerance);
}

BOOL CTimeCycle::Begin()
{
    m_start = tickNow();
    m_count = 0;
    m_bDue = FALSE;
    SetNextTarget(m_start + m_period);
    return TRUE;
}

void CTimeCycle::Restart()
{
    SetNextTarget(tickNow() + m_period);
}

// Targets are counted from the start and not from now, so a cycle that ends a little late does not
// push back the ones after it. Count must be raised first: with count 1 the target is start + 2
// periods.
void CTimeCycle::Advance()
{
    SetNextTarget(m_start + (m_count + 1) * m_period);
}

BOOL CTimeCycle::Rebase()
{
    // Moves the start so that the cycles already done seem to have just ended. With count 4 and a
    // period of 10000 ms, start becomes now - 40000 and the next target now + 10000, which gives
    // the resumed cycle its full period.
    m_start = tickNow() - m_count * m_period;
    Advance();
    return TRUE;
}

BOOL CTimeCycle::Check(BOOL withTolerance, ULONGLONG* remaining)
{
    const ULONGLONG t = tickNow();
    m_bDue = FALSE;
    // The target itself is not yet due, only the tick after it; at the target both the answer is
    // FALSE and the remaining time 0.
    if (t > m_nextTarget) {
        if (!withTolerance) {
            m_bDue = TRUE;
        } else if (t > m_lateTarget) {
            m_bDue = TRUE;
            WriteReport(t);
        }
    }
    if (remaining)
        *remaining = m_bDue || t >= m_nextTarget ? 0 : m_nextTarget - t;
    return m_bDue;
}

// Truncating keeps just the latest overrun in the report.
void CTimeCycle::WriteReport(ULONGLONG t) const
{
    // The report is a help for the user only: a folder that cannot be written changes nothing.
    QFile file(QStringLiteral("result"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QString text = QStringLiteral("Period = %1 \r\nInterrunp Count = %2 \r\nNext Target = %3 \r\n"
                                        "Target with Tol= %4 \r\nCurrent Time = %5 \r\n")
                             .arg(m_period)
                             .arg(m_count)
                             .arg(m_nextTarget)
                             .arg(m_lateTarget)
                             .arg(t);
    file.write(text.toLatin1());
}

// ---- The run -----------------------------------------------------------------------------------

CMultiCellScan::CMultiCellScan(QObject* notify, Spectrum::CInstrument* instrument,
                               IPhotometerStatus* statusBar, CMethodPropSheet* method)
    : CBaseTimeCrsScan(notify, instrument, statusBar, method, KindMultiCell)
{
}

// The worker runs this class's Run and uses its events and timers, so it has to end here, before
// those members are destroyed.
CMultiCellScan::~CMultiCellScan()
{
    // The end request sets the stop event, which also ends a paused worker's wait.
    EndWorker();
}

int CMultiCellScan::RunDialog(QDialog& dialog)
{
    return RunMeasureDialog(dialog, m_dialogRunner);
}

BOOL CMultiCellScan::Prepare()
{
    if (!CBaseTimeCrsScan::Prepare() || m_bMessageShown)
        return FALSE;
    // Adding 0.5 rounds to the nearest millisecond, so that 2499.9996 gives 2500 and not 2499.
    m_nCycleTimeMs = LONG(ToSeconds(m_dCycleTime) * 1000.0 + 0.5);
    m_nCellIntervalMs = m_pMethod ? LONG(m_pMethod->GetMinCycleMs()) : 0;
    if (!m_bEnableDelay)
        return TRUE;
    CDelayWizard wizard(m_nCellCount, qobject_cast<QWidget*>(m_pNotify.data()));
    if (RunDialog(wizard) != IDOK) {
        // The user chose not to start: nothing more to say.
        m_bMessageShown = TRUE;
        return FALSE;
    }
    // A cell for which the wizard gives no delay keeps the one it had.
    for (int cell = 0; cell < m_nCellCount; ++cell) {
        double delay = 0.0;
        if (wizard.GetDelay(cell, &delay))
            m_cells[size_t(cell)]->m_dDelay = delay;
    }
    return TRUE;
}

BOOL CMultiCellScan::Start()
{
    if (!CBaseTimeCrsScan::Start())
        return FALSE;
    if (m_bRecordEvents) {
        // Start and end are the same time, so the entry marks a moment and has no length.
        const TevUtil::CIntlDateTime time = TevUtil::CIntlDateTime::GetCurrentTime();
        m_eventTable.AddEvent(time, time, KineticsMeasureText(IDS_START_ACQUISITION_EVENT));
    }
    return TRUE;
}

BOOL CMultiCellScan::Stop()
{
    if (!m_pInstrument)
        return FALSE;
    m_stopEvent.set();
    m_pInstrument->DecrementBusyCount();
    return TRUE;
}

// The worker looks at this event only at the top of a cycle. A cycle under way is finished, with
// its wait, before the run pauses, and a pause asked for during the last cycle has no effect.
void CMultiCellScan::Pause()
{
    if (m_pInstrument)
        m_pauseEvent.set();
}

void CMultiCellScan::Resume()
{
    if (!m_pInstrument)
        return;
    if (m_bEventRecorded && m_eventTable.GetCount() > 0) {
        // The last event lasted until now.
        CEventArray events;
        // The table is rebuilt entry by entry with a new end for the last one, and is in place
        // before the worker is woken.
        for (int i = 0; i < m_eventTable.GetCount(); ++i) {
            TevUtil::CIntlDateTime start, end;
            QString text;
            m_eventTable.GetEvent(i, start, end, text);
            if (i == m_eventTable.GetCount() - 1)
                end = TevUtil::CIntlDateTime::GetCurrentTime();
            events.AddEvent(start, end, text);
        }
        m_eventTable = events;
    }
    m_resumeEvent.set();
}

// The flag is cleared before the dialog opens, so the Resume after a Cancel leaves the last
// event's end as it was. After OK the run stays paused until Resume is called from outside.
BOOL CMultiCellScan::RecordEvent()
{
    // The flag tells of this pause only.
    m_bEventRecorded = FALSE;
    CRecordEvent dialog(qobject_cast<QWidget*>(m_pNotify.data()));
    dialog.m_events = m_eventTable;
    if (RunDialog(dialog) == IDOK) {
        m_eventTable = dialog.m_events;
        m_bEventRecorded = TRUE;
    } else {
        // Without a note there is nothing to wait for: the run goes on.
        Resume();
    }
    return TRUE;
}

double CMultiCellScan::GetBlank(int cell, bool second) const
{
    // The neutral value for a cell without a blank: dividing by 1.0 or subtracting 0.0 leaves the
    // reading unchanged.
    double blank = IsDividingMode(m_nPhotometricMode) ? 1.0 : 0.0;
    if (cell >= 0 && cell < m_blankCells.GetSize()) {
        double value = 0.0;
        if (second ? m_blankCells[cell].GetValue2(value) : m_blankCells[cell].GetValue1(value))
            blank = value;
    }
    return blank;
}

HRESULT CMultiCellScan::MoveToCell(int cell)
{
    Post(CKineWorkerEvent::ShowText, IDS_MOVING_CELLS);
    long position = 0;
    // The position is not used; the query only has to succeed before the changer is moved. Cell 0
    // is reached by the home move, the others by their index.
    HRESULT hr = m_pInstrument->GetCellPosition(&position);
    if (SUCCEEDED(hr))
        hr = cell == 0 ? MoveHome(m_pInstrument) : m_pInstrument->MoveToCell(long(cell));
    if (SUCCEEDED(hr))
        Post(CKineWorkerEvent::CellMoved, quintptr(cell));
    return hr;
}

HRESULT CMultiCellScan::GoToWavelength(double nm)
{
    Post(CKineWorkerEvent::ShowText, IDS_SLEWING);
    return m_pInstrument->GoToWavelength(nm);
}

bool CMultiCellScan::Read(int cell, bool second, double& value)
{
    // The mode is set only when a reading is due. Run raises the flag at its start, after a pause
    // and after each wavelength or cell move, so several moves in a row cost one mode call.
    if (m_bModeNeeded) {
        m_pInstrument->SetMeasurementMode(kMultiCellReadingMode);
        m_bModeNeeded = false;
    }
    double wavelength = 0.0;
    const HRESULT hr = m_pInstrument->GetCurrentData(&wavelength, &value);
    if (FAILED(hr)) {
        Fail(hr);
        return false;
    }
    const double blank = GetBlank(cell, second);
    // In a dividing mode a reading of 80 with a blank of 100 gives 0.8; otherwise 0.75 with a
    // blank of 0.05 gives 0.70.
    value = IsDividingMode(m_nPhotometricMode) ? value / blank : value - blank;
    return true;
}

void CMultiCellScan::Sleep(DWORD ms)
{
    // A replaced sleeper does not watch the stop event; WaitFor finds the stop at its next
    // TestStop.
    if (m_sleeper) {
        m_sleeper(ms);
        return;
    }
    if (m_stopEvent.wait(ms) == WAIT_OBJECT_0)
        m_bStopped = TRUE;
}

// With 350 ms left it sleeps 100 ms twice, then 151 ms in one go. The extra millisecond is needed
// because Check is due only past the target.
void CMultiCellScan::WaitFor(CTimeCycle& timer)
{
    for (;;) {
        if (TestStop())
            return;
        ULONGLONG remaining = 0;
        if (timer.Check(FALSE, &remaining))
            return;
        // Long waits in steps, the last stretch to just past the target.
        Sleep(remaining > kWaitSlackMs ? kWaitStepMs : DWORD(remaining) + 1);
    }
}

void CMultiCellScan::Run()
{
    // The schedule begins after this event, so time spent waiting for it does not count towards
    // the first cycle.
    m_runEvent.wait(INFINITE);
    m_cycleTimer.m_period = ULONGLONG(std::max<LONG>(m_nCycleTimeMs, 0));
    m_cycleTimer.Begin();
    m_bModeNeeded = true;
    const bool two = m_nWavelengthMode != SingleWavelength;
    const bool moveCells = m_bMultiCell && m_nCellCount > 1;
    int begun = 0;
    while (int(m_cycleTimer.m_count) < m_nReadings && !m_bFailed && !TestStop()) {
        if (m_pauseEvent.isSet()) {
            Post(CKineWorkerEvent::AcquisitionPaused, 0);
            // Resume, a stop or the end of the object.
            const DWORD woken =
                Platform::Sync::waitForMultiple({&m_resumeEvent, &m_stopEvent}, false, INFINITE);
            // Anything but the resume event ends the loop, yet the closing steps below it still
            // run.
            if (woken != WAIT_OBJECT_0) {
                m_bStopped = TRUE;
                break;
            }
            m_bModeNeeded = true;
            // Both events are manual-reset: left set, they would pause the next cycle again or let
            // a later pause end at once.
            m_pauseEvent.reset();
            m_resumeEvent.reset();
            m_cycleTimer.Rebase();
        }
        ++begun;
        m_cellTimer.m_period = ULONGLONG(std::max<LONG>(m_nCellIntervalMs, 0));
        m_cellTimer.m_count = 0;
        m_cellTimer.Restart();
        const ULONGLONG cycle = m_cycleTimer.m_count;
        for (int cell = 0; cell < m_nCellCount && !m_bFailed && !m_bStopped; ++cell) {
            // The nominal time, not the measured one. In cycle 2 with a cycle time of 30000 ms,
            // cell 1 at an interval of 5000 ms and a delay of 3 s gives 3 + (60000 + 5000) / 1000
            // = 68 s.
            const double seconds =
                m_cells[size_t(cell)]->m_dDelay +
                (double(cycle) * double(m_nCycleTimeMs) + double(cell) * double(m_nCellIntervalMs)) / 1000.0;
            const double time = ToMethodUnit(seconds);
            double shown = 0.0;
            double value1 = 0.0;
            if (!Read(cell, false, value1))
                break;
            if (!two) {
                AddLivePoint(cell, 0, time, value1);
                shown = value1;
            } else {
                AddLivePoint(cell, 0, time, value1);
                HRESULT hr = GoToWavelength(m_dWavelength2);
                m_bModeNeeded = true;
                if (FAILED(hr)) {
                    Fail(hr);
                    break;
                }
                double value2 = 0.0;
                if (!Read(cell, true, value2))
                    break;
                AddLivePoint(cell, 1, time, value2);
                // Back to the first wavelength, where the next cell's first reading is taken.
                hr = GoToWavelength(m_dWavelength1);
                m_bModeNeeded = true;
                if (FAILED(hr)) {
                    Fail(hr);
                    break;
                }
                // Series 0 and 1 hold the two readings, series 2 the result. A second reading too
                // close to zero to divide by gives a ratio of 0.0.
                if (m_nWavelengthMode == Difference)
                    shown = value1 - value2;
                else
                    shown = std::fabs(value2) < FLT_MIN ? 0.0 : value1 / value2;
                AddLivePoint(cell, 2, time, shown);
            }
            ShowPoint(time, shown);
            if (moveCells) {
                // After the last cell the changer returns to cell 0, so four cells give the moves
                // 1, 2, 3, 0 and the next cycle finds its first cell in place.
                const HRESULT hr = MoveToCell(cell + 1 < m_nCellCount ? cell + 1 : 0);
                m_bModeNeeded = true;
                if (FAILED(hr)) {
                    Fail(hr);
                    break;
                }
                ShowPoint(time, shown);
            }
            if (cell + 1 < m_nCellCount)
                WaitFor(m_cellTimer);
            // Counted on from the old target, so one slow cell does not delay the targets of those
            // after it.
            m_cellTimer.SetNextTarget(m_cellTimer.m_nextTarget + m_cellTimer.m_period);
            m_cellTimer.m_bDue = FALSE;
        }
        if (!m_bFailed) {
            // The overrun test comes before the wait, as it measures the work alone. With a period
            // of 10 s, work of 11 s passes and the next cycle begins at once, while work of more
            // than 12 s ends the run. The last cycle is not waited out.
            if (m_cycleTimer.Check(TRUE, nullptr)) {
                m_nMessageId = IDS_SAMPLING_INTERVAL_EXCEEDED;
                m_bFailed = TRUE;
            } else if (int(m_cycleTimer.m_count) + 1 < m_nReadings) {
                WaitFor(m_cycleTimer);
            }
        }
        ++m_cycleTimer.m_count;
        m_cycleTimer.m_bDue = FALSE;
        m_cycleTimer.Advance();
    }
    m_pInstrument->SetMeasurementMode(kMultiCellPreviousMode);
    // Cycles begun are counted, including one broken off by a stop: 10 are too few, 11 are enough.
    if (!m_bFailed && begun < kMinimumCycles) {
        m_nMessageId = IDS_DATA_SET_INCOMPLETE;
        m_bFailed = TRUE;
    }
    // Tests the instrument's result and not m_bFailed, so the changer also goes home after an
    // overrun or a short run, but is left alone after an instrument error.
    if (m_hrLast == S_OK && moveCells) {
        const HRESULT hr = MoveToCell(0);
        if (FAILED(hr))
            Fail(hr);
    }
}

} // namespace Kinetics

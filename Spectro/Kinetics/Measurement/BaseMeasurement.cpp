#include "Spectro/Kinetics/Measurement/BaseMeasurement.h"

#include "Common/TevUI/Dialog.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Kinetics/Measurement/KineWorkerEvent.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace Kinetics {

namespace {
// The changer's home position as MoveToCell takes it.
constexpr long kHomeCell = -3;
// The largest changer's cells: no way home takes more home moves.
constexpr int kMaxHomeSteps = 16;
// Between two busy polls of IsIdle(TRUE).
constexpr auto kIdlePollPause = std::chrono::milliseconds(50);
} // namespace

CBaseMeasurement::CBaseMeasurement(QObject* notify, Spectrum::CInstrument* instrument,
                                   IPhotometerStatus* statusBar, CMethodPropSheet* method, WORD kind)
    : m_pNotify(notify), m_pInstrument(instrument), m_pMethod(method), m_pStatusBar(statusBar), m_nKind(kind)
{
    if (statusBar)
        statusBar->StopUpdate();
}

CBaseMeasurement::~CBaseMeasurement()
{
    EndWorker();
    if (IPhotometerStatus* status = StatusBar(); status && m_hrLast == S_OK)
        status->StartUpdate();
}

BOOL CBaseMeasurement::Start()
{
    if (!IsIdle(FALSE) || !Prepare())
        return FALSE;
    m_bMessageShown = FALSE;
    if (!StartInstrument())
        return FALSE;
    if (!CThinThread::Start())
        return FALSE;
    m_runEvent.set();
    return TRUE;
}

BOOL CBaseMeasurement::Stop()
{
    if (!m_pInstrument)
        return FALSE;
    m_bStopRequested = TRUE;
    m_stopEvent.set();
    m_pInstrument->StopMeasurement();
    return TRUE;
}

BOOL CBaseMeasurement::AfterRun(BOOL)
{
    return TRUE;
}

BOOL CBaseMeasurement::IsIdle(BOOL wait)
{
    if (!m_pInstrument || !m_pInstrument->CheckCommunication())
        return FALSE;
    if (!wait) {
        BOOL busy = TRUE;
        return SUCCEEDED(m_pInstrument->IsBusy(&busy)) && !busy;
    }
    const DWORD started = Platform::Timer::timeGetTime();
    bool pollFailed = false;
    for (;;) {
        BOOL busy = TRUE;
        if (FAILED(m_pInstrument->IsBusy(&busy)))
            pollFailed = true;
        else if (!busy)
            return pollFailed ? FALSE : TRUE;
        if (Platform::Timer::timeGetTime() - started >= kIdleWaitMs)
            return FALSE;
        std::this_thread::sleep_for(kIdlePollPause);
    }
}

HRESULT CBaseMeasurement::MoveHome(Spectrum::CInstrument* instrument)
{
    // Most units take the home move as one step back, and a move to the first cell as steps
    // forward round the unit: at the first cell nothing moves, from a cell in its first half the
    // home move is repeated, from the other half the unit goes on forward.
    long position = -1, count = 0;
    const bool known = SUCCEEDED(instrument->GetCellPosition(&position));
    if (known && position == 0)
        return S_OK;
    if (!known || FAILED(instrument->GetCellCount(&count)) || count < 1)
        count = kMaxHomeSteps;
    if (known && 2 * position > count)
        return instrument->MoveToCell(0);
    HRESULT hr = instrument->MoveToCell(kHomeCell);
    for (int step = 1; SUCCEEDED(hr) && step < kMaxHomeSteps; ++step) {
        if (FAILED(instrument->GetCellPosition(&position)) || position == 0)
            return hr;
        if (2 * position > count)
            return instrument->MoveToCell(0);
        hr = instrument->MoveToCell(kHomeCell);
    }
    return hr;
}

void CBaseMeasurement::SetStatusBar(IPhotometerStatus* statusBar)
{
    m_pStatusBar = statusBar;
}

void CBaseMeasurement::ExitInstance()
{
    Post(CKineWorkerEvent::MeasurementDone, m_nKind, GetOutcome());
}

void CBaseMeasurement::RequestEnd()
{
    m_bStopRequested = TRUE;
    m_stopEvent.set();
    m_runEvent.set();
}

void CBaseMeasurement::Post(UINT message, quintptr wParam, qintptr lParam) const
{
    if (QObject* target = m_pNotify.data())
        QCoreApplication::postEvent(target, new CKineWorkerEvent(message, wParam, lParam));
}

bool CBaseMeasurement::TestStop()
{
    if (m_stopEvent.wait(0) == WAIT_OBJECT_0 || m_bStopRequested)
        m_bStopped = TRUE;
    return m_bStopped;
}

int RunMeasureDialog(QDialog& dialog, const std::function<int(QDialog&)>& runner)
{
    if (runner)
        return runner(dialog);
    if (auto* d = qobject_cast<CDialog*>(&dialog))
        return d->DoModal();
    return dialog.exec();
}

} // namespace Kinetics

/*
 * Runs the cell-blank measurement on a worker thread and reports how it ended. The base class
 * pauses the status updates, starts the worker only when the instrument is idle, counts the run as
 * an instrument job and sends the end result; the derived class plans the cells and wavelengths,
 * moves the cells, and reads and averages. Prepare must come before Start, because Work loops over
 * the cell count and wavelengths it stores. Errors and stops are kept as flags that the loops
 * test, so the worker leaves at its next check rather than at once.
 */
#include "Spectro/Photometric/Measurement/CellBlankPho.h"

#include "Container/Interfaces/IPhotometerStatus.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/ReadingStrings.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricStrings.h"

#include <chrono>
#include <thread>

namespace Photometric {

namespace {

// The driver's one-point reading mode, switched on around the readings and off again.
constexpr int kOnePointMode = 2;
constexpr int kOnePointModeOff = -1;
constexpr long kHome = -3;
constexpr DWORD kReadyWaitMs = 3000;

} // namespace

// ---- CBaseMeasPho -------------------------------------------------------------------------------

CBaseMeasPho::CBaseMeasPho(Host host, Spectrum::CInstrument* instrument, IPhotometerStatus* status,
                           CPhotoMethodSht* sheet, int kind)
    : m_host(std::move(host)), m_pInstrument(instrument), m_status(status), m_pSheet(sheet), m_kind(kind)
{
    if (status)
        status->StopUpdate();
}

CBaseMeasPho::~CBaseMeasPho()
{
    // The worker must have ended before m_lastError is read. Updates resume only if no driver
    // error was recorded; a failure noted with S_OK, such as a failed cell move, still lets them
    // resume.
    Wait();
    if (m_lastError == S_OK)
        if (IPhotometerStatus* status = m_status.load())
            status->StartUpdate();
}

BOOL CBaseMeasPho::IsReady(BOOL wait)
{
    if (!m_pInstrument || !m_pInstrument->CheckCommunication())
        return FALSE;
    BOOL busy = TRUE;
    if (!wait)
        return SUCCEEDED(m_pInstrument->IsBusy(&busy)) && !busy ? TRUE : FALSE;
    const DWORD start = Platform::Timer::timeGetTime();
    bool failed = false;
    for (;;) {
        // Set back to TRUE before each poll, so that only an explicit idle answer ends the wait.
        busy = TRUE;
        if (FAILED(m_pInstrument->IsBusy(&busy)))
            failed = true;
        else if (!busy)
            return failed ? FALSE : TRUE;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        if (Platform::Timer::timeGetTime() - start >= kReadyWaitMs)
            return FALSE;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

BOOL CBaseMeasPho::Start()
{
    if (!IsReady(FALSE) || !CanStart() || !IsPrepared())
        return FALSE;
    // The thread is started first but Work blocks on m_start. The busy count is therefore raised
    // before the work can end and Finish can lower it; setting m_start earlier would break that
    // order.
    if (!CThinThreadPho::Start(0, 0, 0))
        return FALSE;
    m_pInstrument->IncrementBusyCount();
    m_start.set();
    return TRUE;
}

void CBaseMeasPho::Stop()
{
    m_stopRequested.store(true);
    m_stop.set();
    if (m_pInstrument) {
        m_pInstrument->StopMeasurement();
        m_pInstrument->DecrementBusyCount();
    }
}

int CBaseMeasPho::Finish()
{
    // An error outranks a stop: with both flags set the result is 3.
    const int result = m_error ? ResultError : m_stopped ? ResultStopped : ResultDone;
    if (m_host.done)
        m_host.done(m_kind, result);
    if (m_pInstrument)
        m_pInstrument->DecrementBusyCount();
    return 0;
}

bool CBaseMeasPho::checkStop()
{
    // The event resets itself when the wait succeeds, so the signal is seen once; m_stopped keeps
    // the answer for the rest of the run.
    if (m_stop.wait(0) == WAIT_OBJECT_0 || m_stopRequested.load())
        m_stopped = true;
    return m_stopped;
}

void CBaseMeasPho::pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CBaseMeasPho::fail(HRESULT hr, UINT message)
{
    // The first failing driver code is kept and later ones are ignored, while a later non-zero
    // message replaces an earlier one. Passing S_OK marks the run failed without recording a
    // driver error.
    if (FAILED(hr) && m_lastError == S_OK)
        m_lastError = hr;
    if (message)
        m_errorMessage = message;
    m_error = true;
}

// ---- CCellBlankPho ------------------------------------------------------------------------------

CCellBlankPho::CCellBlankPho(Host host, Spectrum::CInstrument* instrument, IPhotometerStatus* status,
                             CPhotoMethodSht* sheet)
    : CBaseMeasPho(std::move(host), instrument, status, sheet, kKind)
{
}

CCellBlankPho::~CCellBlankPho()
{
    // The work uses this class's members until the worker has ended.
    Stop();
    Wait();
}

BOOL CCellBlankPho::Prepare()
{
    if (!m_pSheet)
        return FALSE;
    // Only entries of Kind 0 are taken, in list order, and that order gives the wavelength index
    // used in the blank store.
    std::vector<double> fixed;
    for (const auto& entry : m_pSheet->GetWavelengthList().Entries)
        if (entry->Kind == 0)
            fixed.push_back(entry->Wavelength);
    return Prepare(fixed, m_pSheet->GetUsedCellCount());
}

BOOL CCellBlankPho::Prepare(const std::vector<double>& wavelengths, int methodCells)
{
    if (!m_pInstrument)
        return FALSE;
    int mode = 0;
    if (FAILED(m_pInstrument->GetPhotometricMode(&mode)))
        return FALSE;
    BOOL attached = FALSE;
    if (FAILED(m_pInstrument->IsCellChangerAttached(&attached)))
        return FALSE;
    int current = -1;
    // With no cells in the method, one blank is read wherever the changer stands and nothing is
    // moved. A count of 0 gives m_nCells 1 and current set to the position read, or -1 if there is
    // no changer or it cannot be read.
    if (methodCells < 1) {
        m_nCells = 1;
        long position = -1;
        if (attached && SUCCEEDED(m_pInstrument->GetCellPosition(&position)))
            current = int(position);
        m_bCellChanger = FALSE;
    } else {
        m_nCells = methodCells;
        m_bCellChanger = attached;
    }
    if (!m_blanks.Init(mode, m_nCells, int(wavelengths.size()), current))
        return FALSE;
    for (int i = 0; i < int(wavelengths.size()); ++i)
        m_blanks.SetWavelength(i, wavelengths[size_t(i)]);
    m_blanks.SetCellChangerUse(m_bCellChanger);
    return TRUE;
}

void CCellBlankPho::Stop()
{
    // Unlike the base method this leaves the busy count alone; Finish gives the job back when the
    // worker ends.
    m_stopRequested.store(true);
    m_stop.set();
}

bool CCellBlankPho::moveTo(int cell)
{
    if (m_host.status)
        m_host.status(IDS_STATUS_MOVING_CELL);
    // The position itself is not used; the query only has to succeed before the move is tried.
    long position = -1;
    if (FAILED(m_pInstrument->GetCellPosition(&position))) {
        fail(S_OK, IDS_READ_CELL_FAILED);
        return false;
    }
    // The first cell is reached by the home move.
    if (FAILED(m_pInstrument->MoveToCell(cell == 0 ? kHome : cell))) {
        fail(S_OK, IDS_READ_CELL_FAILED);
        return false;
    }
    if (m_host.cellMoved)
        m_host.cellMoved(cell);
    return true;
}

int CCellBlankPho::Work()
{
    m_start.wait();
    pause(10);
    const int wavelengths = m_blanks.GetWavelengthCount();
    for (int cell = 0; cell < m_nCells && !m_stopped && !m_error; ++cell) {
        checkStop();
        pause(10);
        if (m_bCellChanger && !m_stopped)
            moveTo(cell);
        checkStop();
        pause(100);
        // The continue goes back to the loop condition, which ends the run because one of the
        // flags is set.
        if (m_error || m_stopped)
            continue;
        for (int w = 0; w < wavelengths && !m_stopped && !m_error; ++w) {
            double nm = 0.0;
            if (!m_blanks.GetWavelength(w, &nm)) {
                fail(S_OK);
                break;
            }
            if (m_host.status)
                m_host.status(IDS_SLEWING);
            HRESULT hr = m_pInstrument->GoToWavelength(nm);
            if (FAILED(hr)) {
                fail(hr);
                break;
            }
            m_pInstrument->SetMeasurementMode(kOnePointMode); // its answer is not used
            double readings[kReadings] = {};
            // A stop is not looked at during the 13 readings, only after them. A failed reading
            // leaves just this loop, so the one-point mode is still switched off below before the
            // outer loops see m_error.
            for (int r = 0; r < kReadings; ++r) {
                double x = 0.0;
                hr = m_pInstrument->GetCurrentData(&x, &readings[r]);
                if (FAILED(hr)) {
                    fail(hr);
                    break;
                }
            }
            m_pInstrument->SetMeasurementMode(kOnePointModeOff);
            if (!m_error) {
                double sum = 0.0;
                // Readings 3 to 12 are summed, ten in all, and 0.1 turns the sum into the mean:
                // ten readings of 0.25 give 2.5, then 0.25. The factor must change with kReadings
                // or kDiscarded.
                for (int r = kDiscarded; r < kReadings; ++r)
                    sum += readings[r];
                m_blanks.SetBlank(cell, w, sum * 0.1);
            }
            checkStop();
            pause(10);
        }
    }
    // A run cut short is neither finalized nor moved home; the changer stays at the last cell
    // reached.
    if (m_error || m_stopped)
        return 0;
    m_blanks.Finalize();
    if (m_bCellChanger) {
        if (m_host.status)
            m_host.status(IDS_STATUS_MOVING_CELL);
        long position = -1;
        m_pInstrument->GetCellPosition(&position);
        // If the home move fails the run ends as an error, although the blanks are already
        // finalized.
        const HRESULT hr = m_pInstrument->MoveToCell(kHome);
        if (FAILED(hr))
            fail(hr);
        else if (m_host.cellMoved)
            m_host.cellMoved(0);
    }
    return 0;
}

} // namespace Photometric

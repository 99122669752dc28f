/*
 * Measures blanks on a worker thread and collects them in m_blankTable. Setup has to succeed
 * before the run starts: it copies the method's conditions and creates one empty entry per cell,
 * which Run then fills in place. For each cell Run moves the changer if needed, then MeasureAt
 * slews to a wavelength and ReadBlank averages the readings. Stop and failure are checked between
 * the steps, so a cut-short run leaves the later entries unmeasured.
 */
#include "Spectro/Kinetics/Measurement/CellBlank.h"

#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Measurement/KineWorkerEvent.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"

#include <chrono>
#include <thread>

namespace Kinetics {

namespace {
// Single readings, and back to the driver's own mode.
constexpr int kSingleReadingMode = 2;
constexpr int kPreviousMode = -1;
} // namespace

CCellBlank::CCellBlank(QObject* notify, Spectrum::CInstrument* instrument, IPhotometerStatus* statusBar,
                       CMethodPropSheet* method)
    : CBaseMeasurement(notify, instrument, statusBar, method, KindCellBlank)
{
}

CCellBlank::~CCellBlank()
{
    // The worker writes the table: it ends before the table goes.
    EndWorker();
}

BOOL CCellBlank::Setup()
{
    if (!m_pInstrument || !m_pMethod)
        return FALSE;
    m_nWavelengthMode = m_pMethod->GetWavelengthType();
    m_dWavelength1 = m_pMethod->GetWavelength1();
    m_dWavelength2 = m_pMethod->GetWavelength2();
    int mode = 0;
    m_pInstrument->GetPhotometricMode(&mode);
    m_nPhotometricMode = mode;
    m_nCellsInUse = m_pMethod->GetUsedCellCount();

    BOOL attached = FALSE;
    if (m_pInstrument->IsCellChangerAttached(&attached) != S_OK)
        return FALSE;
    int position = 0;
    // Without cells in use a single blank is taken wherever the changer stands, and nothing is
    // moved. The entry carries that position, or 0 when there is no changer or its position cannot
    // be read.
    if (m_nCellsInUse < 1) {
        m_nBlankCount = 1;
        long cell = 0;
        if (attached && SUCCEEDED(m_pInstrument->GetCellPosition(&cell)))
            position = int(cell);
        m_bMoveCells = FALSE;
    } else {
        m_nBlankCount = m_nCellsInUse;
        m_bMoveCells = TRUE;
    }

    m_blankTable.RemoveAll();
    m_blankTable.m_nWavelengthMode = m_nWavelengthMode;
    m_blankTable.m_nPhotometricMode = m_nPhotometricMode;
    m_blankTable.m_dWavelength1 = m_dWavelength1;
    m_blankTable.m_dWavelength2 = m_dWavelength2;
    for (int i = 0; i < m_nBlankCount; ++i) {
        CBlankCell cell;
        cell.m_nCell = m_bMoveCells ? i : position;
        m_blankTable.Add(cell);
    }
    return TRUE;
}

BOOL CCellBlank::Stop()
{
    if (!m_pInstrument)
        return FALSE;
    m_stopEvent.set();
    return TRUE;
}

void CCellBlank::Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void CCellBlank::Run()
{
    m_runEvent.wait(INFINITE);
    Pause();
    for (int i = 0; i < m_blankTable.GetSize() && !m_bStopped && !m_bFailed; ++i) {
        // The reference stays valid because Setup has already added every entry; adding to the
        // table during the run could move its storage.
        CBlankCell& cell = m_blankTable[i];
        TestStop();
        Pause();
        if (m_bMoveCells && !m_bFailed && !m_bStopped) {
            Post(CKineWorkerEvent::ShowText, IDS_MOVING_CELLS);
            long position = 0;
            // The position itself is not used; reading it only proves that the changer answers
            // before it is told to move. The first cell is reached by homing, the others by index.
            if (SUCCEEDED(m_pInstrument->GetCellPosition(&position)) &&
                SUCCEEDED(i == 0 ? MoveHome(m_pInstrument) : m_pInstrument->MoveToCell(long(i)))) {
                Post(CKineWorkerEvent::CellMoved, quintptr(i));
            } else {
                m_nMessageId = IDS_CELL_MOVE_ERROR;
                m_bFailed = TRUE;
            }
        }
        TestStop();
        Pause();
        double value = 0.0;
        // When MeasureAt fails, the cell keeps its flag unset and m_bFailed skips the remaining
        // steps.
        if (!m_bFailed && !m_bStopped && MeasureAt(m_dWavelength1, value))
            cell.SetValue1(value);
        TestStop();
        Pause();
        if (!m_bFailed && !m_bStopped && m_nWavelengthMode != 0 && MeasureAt(m_dWavelength2, value))
            cell.SetValue2(value);
    }
    if (m_bFailed)
        return;
    // Reached after a stop too, so the values measured until then become fractions; a failed run
    // has returned above with its raw readings and the changer left where it was.
    m_blankTable.ToFractions();
    if (m_bMoveCells) {
        Post(CKineWorkerEvent::ShowText, IDS_MOVING_CELLS);
        long position = 0;
        HRESULT hr = m_pInstrument->GetCellPosition(&position);
        if (hr == S_OK)
            hr = MoveHome(m_pInstrument);
        if (SUCCEEDED(hr))
            Post(CKineWorkerEvent::CellMoved, 0);
        else
            Fail(hr);
    }
}

bool CCellBlank::MeasureAt(double nm, double& value)
{
    Post(CKineWorkerEvent::ShowText, IDS_SLEWING);
    const HRESULT hr = m_pInstrument->GoToWavelength(nm);
    if (FAILED(hr)) {
        Fail(hr);
        return false;
    }
    return ReadBlank(value);
}

bool CCellBlank::ReadBlank(double& value)
{
    // The single-reading mode's answers are not looked at: a driver without it reads as it is.
    m_pInstrument->SetMeasurementMode(kSingleReadingMode);
    double readings[kReadings] = {};
    bool ok = true;
    for (double& reading : readings) {
        double wavelength = 0.0;
        const HRESULT hr = m_pInstrument->GetCurrentData(&wavelength, &reading);
        if (FAILED(hr)) {
            Fail(hr);
            ok = false;
            break;
        }
    }
    // The loop breaks instead of returning so that the earlier mode is restored after a failed
    // reading as well.
    m_pInstrument->SetMeasurementMode(kPreviousMode);
    if (!ok)
        return false;
    double sum = 0.0;
    for (int i = kDiscarded; i < kReadings; ++i)
        sum += readings[i];
    // The factor is one over the ten kept readings, 13 - 3, and has to change together with
    // kReadings or kDiscarded. A sum of 985 gives a blank of 98.5.
    value = sum * 0.1;
    return true;
}

} // namespace Kinetics

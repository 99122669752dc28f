// CUVControl's run slots (spectrum, time course, baseline; CSerialRuns runs them) and the scan slots
// around them.
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControlSlots.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/InitializationDlg.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/AttachmentPPage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/ConfigSheet.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/LampTimePage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/MaintenancePage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/InstrumentPPage.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Resources/Resources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <thread>

namespace UVCom {

using namespace SerialSlots;

// ---- Runs -------------------------------------------------------------------------------------

HRESULT CUVControl::StartMeasurement()
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (m_measurementMode != 0 && m_measurementMode != 1)
        return E_INVALIDARG;
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    // Besides refusing bad settings, validate() puts a reversed range in order and refuses an
    // interval of zero or less. The arithmetic below relies on both: the span cannot come out
    // negative and the division has a non-zero divisor.
    if (HRESULT hr = validate(); FAILED(hr))
        return hr;
    const bool timeCourse = m_measurementMode == 1;
    long n = 0;
    if (timeCourse) {
        // Both values are whole tenths of a second, so the quotient is a plain count. 60 s at 0.5
        // s is 600 / 5 = 120, and a remainder is dropped.
        n = m_measurementTime / m_timeInterval;
    } else {
        // The span in tenths of a nanometre is the number of 0.1 nm steps, which code 2 keeps as
        // it is. The other codes scale it: code 1 doubles it for 0.05 nm steps, code 5 divides by
        // 10 for 1 nm steps. A scan from 800.0 to 200.0 nm gives 8000 - 2000 = 6000, and 600 with
        // code 5.
        n = m_scanStart - m_scanEnd;
        switch (samplingCode()) {
        case 1:
            n *= 2;
            break;
        case 3:
            n /= 2;
            break;
        case 4:
            n /= 5;
            break;
        case 5:
            n /= 10;
            break;
        case 6:
            n /= 20;
            break;
        default:
            break;
        }
    }
    CSerialRuns::Plan plan;
    plan.timeCourse = timeCourse;
    plan.values = n;
    plan.start = m_scanStart;
    plan.end = m_scanEnd;
    plan.samplingCode = samplingCode();
    plan.samplingIndex = m_samplingIndex;
    plan.timeInterval = m_timeInterval;
    // The mode last sent to or read from the instrument, not the stored one, which may have been
    // changed since without being applied.
    plan.photometricMode = m_appliedPhotometricMode;
    return m_runs.startScan(plan);
}

HRESULT CUVControl::StopMeasurement()
{
    ENTER_SLOT(m_gate, NeedInitialised | NeedLink);
    return m_runs.stop();
}

HRESULT CUVControl::GetDataPoint(double* x, double* y, long index, long* state)
{
    ENTER_SLOT(m_gate, NeedInitialised | NeedLink);
    return dataPointLocked(x, y, index, state);
}

HRESULT CUVControl::dataPointLocked(double* x, double* y, long index, long* state)
{
    return m_runs.dataPoint(x, y, index, state, m_samplingIntervals, m_timeInterval);
}

// ---- Scan -------------------------------------------------------------------------------------

bool CUVControl::rangeInTenths(double wl1, double wl2, int* a, int* b)
{
    // The limits go through the same truncation as the arguments, so a wavelength equal to a limit
    // passes. 1100.07 becomes 11000 and still meets a limit of 1100.0 nm. Both outputs are written
    // even when the result is false.
    double low = 0, high = 0;
    GetWavelengthRange(&low, &high);
    *a = tenths(wl1);
    *b = tenths(wl2);
    return *a >= tenths(low) && *a <= tenths(high) && *b >= tenths(low) && *b <= tenths(high);
}

HRESULT CUVControl::StartBaselineCorrection(double wl1, double wl2)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    int a = 0, b = 0;
    if (!rangeInTenths(wl1, wl2, &a, &b))
        return E_INVALIDARG;
    // startBaseline() checks and uses the stored scan range, so the baseline's own range stands in
    // for it during the call. The saved range goes back on success and on failure alike, and the
    // settings are not marked as changed.
    const int savedStart = m_scanStart, savedEnd = m_scanEnd;
    // Runs go from the longer wavelength to the shorter one, whichever way round the caller gave
    // them.
    m_scanStart = std::max(a, b);
    m_scanEnd = std::min(a, b);
    const HRESULT hr = startBaseline(false);
    m_scanStart = savedStart;
    m_scanEnd = savedEnd;
    return hr;
}

HRESULT CUVControl::StartFineBaseline()
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!m_model->fineBaseline)
        return INSTR_E_NOT_AVAILABLE;
    // Takes no range of its own: it covers the stored scan range.
    return startBaseline(true);
}

HRESULT CUVControl::startBaseline(bool fine)
{
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    // Has to come before the range is passed on, because validate() may swap the two ends.
    if (HRESULT hr = validate(); FAILED(hr))
        return hr;
    return m_runs.startBaseline(fine, m_scanStart, m_scanEnd);
}

HRESULT CUVControl::GetCurrentData(double* wavelength, double* value)
{
    ENTER_SLOT(m_gate, NeedInitialised | NeedLink);
    BOOL busy = FALSE;
    // Polling first brings the run state up to date; whether the instrument may be asked directly
    // depends on it.
    if (HRESULT hr = m_runs.poll(&busy); FAILED(hr))
        return hr;
    if (busy) {
        // A baseline run has a position but no reading to offer, so the value is reported as 0.
        if (m_link.state() == BaselineRun) {
            if (wavelength)
                *wavelength = m_runs.baselineWavelength() * 0.1;
            if (value)
                *value = 0;
            return S_OK;
        }
        long state = 0;
        // During a scan the answer comes from the run's own data, at the index of its current
        // count. The point's state is dropped, as this slot has no output for it.
        return dataPointLocked(wavelength, value, m_runs.scanCount(), &state);
    }
    short wl = 0;
    double reading = 0;
    if (!GetUVScanWavelength(m_link.handle(), &wl) || !GetUVOneData(m_link.handle(), &reading))
        return m_link.fail();
    if (wavelength)
        *wavelength = wl * 0.1;
    // Mode 1, absorbance, is passed on as read. In the other modes the reading is a fraction and
    // is given in percent, so 0.45 becomes 45.
    if (value)
        *value = m_appliedPhotometricMode == 1 ? reading : reading * 100.0;
    return S_OK;
}

HRESULT CUVControl::GetScanRange(double* start, double* end)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (start)
        *start = m_scanStart * 0.1;
    if (end)
        *end = m_scanEnd * 0.1;
    return S_OK;
}

HRESULT CUVControl::GetSlitWidth(int* index)
{
    return readStored(index, m_slitIndex);
}

HRESULT CUVControl::GetSlitWidthList(VARIANT* texts)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!m_initialised || m_slitWidths.empty())
        return INSTR_E_NOT_AVAILABLE;
    return textArray(texts, m_slitWidths);
}

HRESULT CUVControl::SetScanRange(double wl1, double wl2)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    int a = 0, b = 0;
    if (!rangeInTenths(wl1, wl2, &a, &b))
        return E_INVALIDARG;
    // The larger wavelength becomes the start, the order that StartMeasurement() needs for its
    // count.
    m_scanStart = std::max(a, b);
    m_scanEnd = std::min(a, b);
    m_settingsChanged = true;
    return S_OK;
}

HRESULT CUVControl::SetSlitWidth(int index)
{
    // While the slit list is still empty, every index is refused.
    return storeSetting(m_slitIndex, index, index >= 0 && index < int(m_slitWidths.size()));
}

HRESULT CUVControl::GoToWavelength(double nm)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    return goToWavelengthLocked(nm);
}

HRESULT CUVControl::goToWavelengthLocked(double nm)
{
    const int target = tenths(nm);
    const int t = m_link.systemType();
    // A negative type is let through here and gets the general 1100.0 nm limit of
    // wavelengthInRange().
    if (t >= 0 && !typeKnown(t))
        return INSTR_E_TYPE;
    if (!wavelengthInRange(target))
        return E_INVALIDARG;
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    // The range check above keeps the target between 1900 and 32000, so the conversion to WORD
    // loses nothing.
    return SetUVScanWavelength(m_link.handle(), WORD(target)) ? S_OK : m_link.fail();
}

HRESULT CUVControl::GetInstrumentStatus(long* status)
{
    ENTER_SLOT(m_gate, NeedInstrument);
    short word = 0;
    if (!GetUVSystemStatus(m_link.handle(), &word))
        return m_link.fail();
    // The caller's value is read as well as written, so it must be set before the call. Masking
    // the word removes its sign extension: -1 fills just the low half as 0xFFFF instead of setting
    // the high half too.
    if (status)
        *status = (*status & ~0xFFFFL) | (long(word) & 0xFFFF); // the high half is not written
    return S_OK;
}

HRESULT CUVControl::GetLampChangeWavelength(double* nm)
{
    return readStored(nm, m_lampChangeWavelength * 0.1);
}

} // namespace UVCom

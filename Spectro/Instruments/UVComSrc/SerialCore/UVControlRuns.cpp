// CUVControl's runs (spectrum, time course, baseline) and the scan slots around them.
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

namespace {

// Extra values a run buffer holds beyond those the run is expected to deliver, and the bytes
// beyond the values: the header and the first value.
constexpr size_t RunBufferSlack = 260;
constexpr size_t BaselineBufferBytes = 256;
// Stopping a run: how long to wait for it, how often to look, and what counts as a clock jump.
constexpr DWORD StopWaitMs = 60000;
constexpr DWORD StopClockJumpMs = 1000;
constexpr auto StopPollInterval = std::chrono::milliseconds(5);

} // namespace

using namespace SerialSlots;

// ---- Runs -------------------------------------------------------------------------------------

BkgMeasurementHeader* CUVControl::scanHeader()
{
    return m_scanBuffer.empty() ? nullptr : reinterpret_cast<BkgMeasurementHeader*>(m_scanBuffer.data());
}

HRESULT CUVControl::StartMeasurement()
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (m_measurementMode != 0 && m_measurementMode != 1)
        return E_INVALIDARG;
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    if (HRESULT hr = validate(); FAILED(hr))
        return hr;
    const bool timeCourse = m_measurementMode == 1;
    long n = 0;
    if (timeCourse) {
        n = m_measurementTime / m_timeInterval;
    } else {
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
    const size_t bytes = 4 * size_t(std::max<long>(n, 0)) + RunBufferSlack;
    try {
        m_scanBuffer.assign(bytes / sizeof(std::uint64_t) + 1, 0);
    } catch (const std::bad_alloc&) {
        m_scanBuffer.clear();
        return E_OUTOFMEMORY;
    }
    m_scanBytes = bytes;
    BkgMeasurementHeader* job = scanHeader();
    const BOOL started =
        timeCourse ? ExecuteUVBkgTMCMeasurement(m_link.handle(), job, DWORD(bytes), int(n) + 1,
                                                m_timeInterval, 0, nullptr, 0)
                   : ExecuteUVBkgSPCMeasurement(m_link.handle(), job, DWORD(bytes), WORD(m_scanStart),
                                                WORD(m_scanEnd), BYTE(samplingCode()), 0, nullptr, 0);
    if (!started) {
        const HRESULT hr = translateLinkError(GetLastUVSystemError(m_link.handle()));
        m_scanBuffer.clear();
        m_scanBytes = 0;
        m_link.close();
        return hr;
    }
    m_runPhotometricMode = m_appliedPhotometricMode;
    m_runKind = timeCourse ? TimeCourseRun : SpectrumRun;
    m_link.setState(m_runKind);
    m_runStart = m_scanStart;
    m_runEnd = m_scanEnd;
    m_runSampling = m_samplingIndex;
    return S_OK;
}

HRESULT CUVControl::stopLocked()
{
    if (m_link.state() < SpectrumRun)
        return INSTR_E_NOT_AVAILABLE;
    BOOL busy = FALSE;
    if (HRESULT hr = isBusyLocked(&busy); FAILED(hr))
        return hr;
    if (!busy) {
        m_link.setState(Idle);
        return S_OK;
    }
    if (m_link.state() == BaselineRun)
        reinterpret_cast<BkgBaselineHeader*>(m_baselineBuffer.data())->stopRequest.store(1);
    else
        scanHeader()->stopRequest.store(1);
    DWORD start = Platform::Timer::GetTickCount();
    DWORD last = start;
    for (;;) {
        if (HRESULT hr = isBusyLocked(&busy); FAILED(hr))
            return hr;
        if (!busy)
            return S_OK;
        const DWORD now = Platform::Timer::GetTickCount();
        if (DWORD(now - last) > StopClockJumpMs)
            start = now;
        last = now;
        if (DWORD(now - start) > StopWaitMs) {
            m_link.close(); // cmdlink32 ends the run before it frees the port
            return INSTR_E_TIMEOUT;
        }
        std::this_thread::sleep_for(StopPollInterval);
    }
}

HRESULT CUVControl::StopMeasurement()
{
    ENTER_SLOT(m_gate, NeedInitialised | NeedLink);
    return stopLocked();
}

HRESULT CUVControl::GetDataPoint(double* x, double* y, long index, long* state)
{
    ENTER_SLOT(m_gate, NeedInitialised | NeedLink);
    return dataPointLocked(x, y, index, state);
}

HRESULT CUVControl::dataPointLocked(double* x, double* y, long index, long* state)
{
    if (state)
        *state = 2;
    if (!scanHeader())
        return INSTR_E_NOT_AVAILABLE;
    BOOL busy = FALSE;
    if (FAILED(isBusyLocked(&busy))) {
        m_link.close();
        return INSTR_E_TIMEOUT;
    }
    if (m_runKind != SpectrumRun && m_runKind != TimeCourseRun)
        return INSTR_E_NOT_AVAILABLE;
    BkgMeasurementHeader* job = scanHeader();
    if (const LONG error = job->error.load(); error != 0) {
        const HRESULT hr = translateLinkError(error);
        if (error == UVERR_TIMEOUT)
            m_link.close();
        return hr;
    }
    if (index < 0)
        return E_INVALIDARG; // never before the buffer
    const LONG count = job->count.load();
    if (index > count)
        return S_OK; // not measured yet
    const double value = BkgMeasurementValues(job)[index];
    if (y)
        *y = m_runPhotometricMode == 1 ? value : value * 100.0;
    if (state)
        *state = index == count ? 1 : 0;
    if (x) {
        if (m_runKind == SpectrumRun)
            *x = m_runStart * 0.1 - double(index) * m_samplingIntervals[size_t(m_runSampling)] * 0.01;
        else
            *x = double(index) * m_timeInterval; // tenths of a second
    }
    return S_OK;
}

// ---- Scan -------------------------------------------------------------------------------------

bool CUVControl::rangeInTenths(double wl1, double wl2, int* a, int* b)
{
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
    const int savedStart = m_scanStart, savedEnd = m_scanEnd;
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
    return startBaseline(true);
}

HRESULT CUVControl::startBaseline(bool fine)
{
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    if (HRESULT hr = validate(); FAILED(hr))
        return hr;
    try {
        m_baselineBuffer.assign(BaselineBufferBytes / sizeof(std::uint64_t) + sizeof(BkgBaselineHeader) / 8 + 1, 0);
    } catch (const std::bad_alloc&) {
        m_baselineBuffer.clear();
        return E_OUTOFMEMORY;
    }
    auto* job = reinterpret_cast<BkgBaselineHeader*>(m_baselineBuffer.data());
    const BOOL started = fine ? ExecuteUVBkgBLCorrectionFine(m_link.handle(), job, 0, nullptr, 0)
                              : ExecuteUVBkgBLCorrectionCoarse(m_link.handle(), job, WORD(m_scanStart),
                                                               WORD(m_scanEnd), 0, nullptr, 0);
    if (!started) {
        const HRESULT hr = translateLinkError(GetLastUVSystemError(m_link.handle()));
        m_baselineBuffer.clear();
        m_link.close();
        return hr;
    }
    m_link.setState(BaselineRun);
    return S_OK;
}

HRESULT CUVControl::GetCurrentData(double* wavelength, double* value)
{
    ENTER_SLOT(m_gate, NeedInitialised | NeedLink);
    BOOL busy = FALSE;
    if (HRESULT hr = isBusyLocked(&busy); FAILED(hr))
        return hr;
    if (busy) {
        if (m_link.state() == BaselineRun) {
            if (wavelength)
                *wavelength = reinterpret_cast<BkgBaselineHeader*>(m_baselineBuffer.data())->currentWavelength.load() * 0.1;
            if (value)
                *value = 0;
            return S_OK;
        }
        long state = 0;
        return dataPointLocked(wavelength, value, scanHeader()->count.load(), &state);
    }
    short wl = 0;
    double reading = 0;
    if (!GetUVScanWavelength(m_link.handle(), &wl) || !GetUVOneData(m_link.handle(), &reading))
        return m_link.fail();
    if (wavelength)
        *wavelength = wl * 0.1;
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
    m_scanStart = std::max(a, b);
    m_scanEnd = std::min(a, b);
    m_settingsChanged = true;
    return S_OK;
}

HRESULT CUVControl::SetSlitWidth(int index)
{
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
    if (t >= 0 && !typeKnown(t))
        return INSTR_E_TYPE;
    if (!wavelengthInRange(target))
        return E_INVALIDARG;
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    return SetUVScanWavelength(m_link.handle(), WORD(target)) ? S_OK : m_link.fail();
}

HRESULT CUVControl::GetInstrumentStatus(long* status)
{
    ENTER_SLOT(m_gate, NeedInstrument);
    short word = 0;
    if (!GetUVSystemStatus(m_link.handle(), &word))
        return m_link.fail();
    if (status)
        *status = (*status & ~0xFFFFL) | (long(word) & 0xFFFF); // the high half is not written
    return S_OK;
}

HRESULT CUVControl::GetLampChangeWavelength(double* nm)
{
    return readStored(nm, m_lampChangeWavelength * 0.1);
}

} // namespace UVCom

// CVantorControl's scan slots: ranges, slit, wavelength moves, the baseline and the current value.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include "Spectro/Instruments/UVComSrc/VantorCore/AttachmentPpg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/CommConfigPpg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/InstrumentPpg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/ConfigPps.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/MaintenancePages.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageConfig.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/SystemInitDlg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStatusDlg.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace UVCom {

namespace {

// Wavelengths are compared and stored as whole hundredths, which keeps the limits exact: 15000 is
// 150 nm and 350000 is 3500 nm, both inclusive.
constexpr int WavelengthMin = 15000, WavelengthMax = 350000; // hundredths of a nanometre
// The highest index SetSlitWidth takes; with 0 included that makes eleven slit settings.
constexpr int MaxSlitIndex = 10;
// Unsigned on purpose of the comparison in GetInstrumentStatus: widened to long it stays positive,
// 65512.
constexpr WORD BaselineEndStatus = 0xFFE8;

} // namespace

// ---- ISpectroInstrumentScan -------------------------------------------------------------------

HRESULT CVantorControl::StartBaselineCorrection(double wl1, double wl2)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // The two ends may come in either order, as they are sorted into high and low before use.
    const int a = hundredths(wl1), b = hundredths(wl2);
    int high = std::max(a, b), low = std::min(a, b);
    const int step = m_device.settings().samplingInterval;
    // With a step of 100 (1 nm), two ends at 500 nm become 50000 down to 49900. At 150 nm the
    // lower end would be 14900, below WavelengthMin, so the upper end moves instead and the range
    // is 15100 down to 15000.
    if (high - low < step) {
        // Narrower than one step: widened to exactly one, downward when the range allows it.
        if (high - step >= WavelengthMin)
            low = high - step;
        else
            high = low + step;
    }
    // The detector warning waits for the user outside the lock.
    m_device.setNoticeHandler([&](UINT id) { m_gate.runWindow(guard, [id] { TevUtil::AfxMessageBox(id, MB_OK); }); });
    const HRESULT hr = UVCom::toHResult(m_device.StartBaseline(high, low, step));
    // The handler refers to this call's guard, so it has to be removed before the slot returns; a
    // later notice would otherwise reach a variable that no longer exists.
    m_device.setNoticeHandler({});
    return hr;
}

HRESULT CVantorControl::GetCurrentData(double* wavelength, double* value)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    const auto wl = m_device.GetCurrentWavelength();
    if (HRESULT hr = UVCom::toHResult(wl); FAILED(hr))
        return hr;
    // A null wavelength ends the call with S_OK: the reading is not fetched and value is not
    // written.
    if (!wavelength)
        return S_OK;
    *wavelength = wl.valueOr(0) * 0.01;
    const auto reading = m_device.GetCurrentData();
    // When only the reading fails, *wavelength has already been set, so the caller must go by the
    // result and not by the outputs.
    if (HRESULT hr = UVCom::toHResult(reading); FAILED(hr))
        return hr;
    if (value)
        *value = double(reading.valueOr(0.0f));
    return S_OK;
}

HRESULT CVantorControl::GetScanRange(double* start, double* end)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // Start is the higher end, since SetScanRange stores the range that way round. Either pointer
    // may be null.
    if (start)
        *start = m_device.settings().scanStart * 0.01;
    if (end)
        *end = m_device.settings().scanEnd * 0.01;
    return S_OK;
}

HRESULT CVantorControl::GetSlitWidth(int* index)
{
    return readStored(index, m_device.settings().slitWidth);
}

HRESULT CVantorControl::GetSlitWidthList(VARIANT* texts)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    QStringList list;
    // A positive width is shown with its unit and a negative one as its magnitude in brackets: 2
    // gives "2.0 nm" and -2 gives "(2)".
    for (float w : m_slitWidths)
        list << (w > 0 ? QString::asprintf("%.1f nm", double(w)) : QString::asprintf("(%g)", double(-w)));
    return textArray(texts, list);
}

HRESULT CVantorControl::GetWavelengthRange(double* minimum, double* maximum)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // These are the fixed limits that SetScanRange and GoToWavelength check against, not the range
    // currently set.
    if (minimum)
        *minimum = WavelengthMin * 0.01;
    if (maximum)
        *maximum = WavelengthMax * 0.01;
    return S_OK;
}

HRESULT CVantorControl::SetScanRange(double wl1, double wl2)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    const int a = hundredths(wl1), b = hundredths(wl2);
    auto inRange = [](int v) { return v >= WavelengthMin && v <= WavelengthMax; };
    // Both ends are checked before either is stored, so a refused call leaves the previous range
    // whole.
    if (!inRange(a) || !inRange(b))
        return E_INVALIDARG;
    // The scan runs downward, so the larger end becomes the start: 400 and 700 nm are stored as
    // 70000 and 40000, whichever came first.
    m_device.settings().scanStart = std::max(a, b);
    m_device.settings().scanEnd = std::min(a, b);
    markChanged();
    return S_OK;
}

HRESULT CVantorControl::SetSlitWidth(int index)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // -1 picks the default slit from the settings; the range test applies only to an index given
    // by the caller.
    if (index == -1)
        index = m_device.settings().defaultSlit;
    else if (index < 0 || index > MaxSlitIndex)
        return E_INVALIDARG;
    m_device.settings().slitWidth = index;
    markChanged();
    return S_OK;
}

HRESULT CVantorControl::GoToWavelength(double nm)
{
    ENTER_SLOT(m_gate, NeedNothing);
    const int target = hundredths(nm);
    // The test is made after the conversion to hundredths, so it sees the same value that the
    // device is sent.
    if (target < WavelengthMin || target > WavelengthMax)
        return E_INVALIDARG;
    return UVCom::toHResult(m_device.GoToWavelength(target));
}

HRESULT CVantorControl::GetInstrumentStatus(long* status)
{
    ENTER_SLOT(m_gate, NeedNothing);
    // The caller gets either BaselineEndStatus or 0; every other end status of the device is
    // reported as 0.
    if (!status)
        return E_INVALIDARG;
    *status = m_device.baselineEndStatus() == BaselineEndStatus ? long(BaselineEndStatus) : 0;
    return S_OK;
}

HRESULT CVantorControl::GetLampChangeWavelength(double* nm)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!nm)
        return E_INVALIDARG;
    *nm = m_device.settings().lampChangeWL * 0.01;
    return S_OK;
}

} // namespace UVCom
